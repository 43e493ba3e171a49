#pragma once
// The main window's hooks into the parts of the program that live elsewhere: the documents
// panel, the settings dialogs, the help windows, opening a document into a new application
// form, and the online route. The shell's own windows (about box, web help, the notice before
// the final annex, the start-up Java check) are the defaults; the others throw
// ParteNoInstalada until the part that provides them derives and overrides.
#include <QString>

class QWidget;

namespace vv::shell {

class DocumentWindow;
class DocumentWindowList;

class ShellServices {
public:
    virtual ~ShellServices();

    // "Panell de control" and the first activation: the documents panel, modal.
    virtual void abrirPanel(QWidget *parent);
    // "Nova": the new-document dialog, then the documents panel when a document was created.
    virtual void nuevaSolicitud(QWidget *parent);
    // Import and export of documents (offered by the documents panel).
    virtual void importar(QWidget *parent);
    virtual void exportar(QWidget *parent);
    // "Configuració" (Ctrl+G): a new configuration panel, modal.
    virtual void configuracionCentral(QWidget *parent);
    // "Conf. Internet": the connection settings dialog, modal.
    virtual void conexionInternet(QWidget *parent);
    // "Configurar Impressió": the Java dialog captioned "Configuració", modal.
    virtual void configuracionJava(QWidget *parent);
    // Start-up Java check: a hidden Java dialog looks the runtime up in the registry and, when
    // found, takes it and accepts it, which stores its path in the settings. Answers whether one
    // was found.
    virtual bool buscarJava();
    // Creates the application form, opens the named document in it, adds it to `lista` and
    // shows it; nullptr when it could not be opened (the failure was reported).
    virtual DocumentWindow *abrirDocumento(const QString &nombre, DocumentWindowList &lista);
    // The about box, the web help and the notice shown before the final annex (the one
    // instance of the run), each modal through the dialog factory.
    virtual void acercaDe(QWidget *parent);
    virtual void ayudaWeb(QWidget *parent);
    virtual void avisoImprimir(QWidget *parent);
    // "Web de DUDAV": the agency's web page in the default browser.
    virtual void abrirWeb();
};

// The online route's dialogs and requests on the active document.
class OnlineRoute {
public:
    virtual ~OnlineRoute();
    // The confirmation dialog: true when the user accepted.
    virtual bool confirmar(QWidget *parent);
    // Requests the agency's code; 1 on success.
    virtual int ObtenerCodigo(DocumentWindow &documento);
    // Sends the document's data package.
    virtual void EnviarDatos(DocumentWindow &documento);
    virtual QString UltimoErrorEnvio() const;
};

// The agency's web address opened by "Web de DUDAV".
QString direccionWebAgencia();

} // namespace vv::shell
