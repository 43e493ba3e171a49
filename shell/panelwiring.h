#pragma once
// The shell services behind the main window's actions for documents and settings: the
// documents panel, the new-document dialog, import and export, the configuration panel, the
// connection and Java dialogs (the start-up Java check is the base class's).
#include "shell/shellservices.h"
#include "shell/tupanel.h"

namespace vv::shell {

class TFPrincipal;

class ServiciosDocumentos : public ShellServices {
public:
    // `crear` makes the application form for a document to be opened (opening throws
    // ParteNoInstalada when empty).
    explicit ServiciosDocumentos(TUPanel::CreadorVentana crear = {});

    void abrirPanel(QWidget *parent) override;
    void nuevaSolicitud(QWidget *parent) override;
    void importar(QWidget *parent) override;
    void exportar(QWidget *parent) override;
    void configuracionCentral(QWidget *parent) override;
    void conexionInternet(QWidget *parent) override;
    void configuracionJava(QWidget *parent) override;
    DocumentWindow *abrirDocumento(const QString &nombre, DocumentWindowList &lista) override;

private:
    TUPanel::CreadorVentana m_crear;
};

// Connects the settings dialogs to the main window: "&Actualitzar Acrobat" of the PDF reader
// warning runs the window's "Configurar Impressió" action.
void instalarServiciosShell(TFPrincipal &principal);

} // namespace vv::shell
