#pragma once
// The documents panel: lists the documents of the documents folder and creates, opens,
// deletes, duplicates, renames, imports and exports them.
#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vv {
class XmlDocument;
}

namespace vv::shell {

class DocumentWindow;
class DocumentWindowList;

class TUPanel : public QDialog {
    Q_OBJECT
public:
    // Creates the application form, empty, for a document to be opened into it.
    using CreadorVentana = std::function<DocumentWindow *()>;

    // `ventanas`: the open document windows (none when null); `crear`: the form creator
    // (opening a document throws ParteNoInstalada when empty).
    explicit TUPanel(DocumentWindowList *ventanas, CreadorVentana crear = {}, QWidget *parent = nullptr);

    bool Ascendente = true;

    QTreeWidget *cuadro = nullptr;
    QLabel *Ltotales = nullptr;
    QTextBrowser *ayuda = nullptr;
    QAction *Nova = nullptr;
    QAction *Obrir = nullptr;
    QAction *Eliminar = nullptr;
    QAction *Importar = nullptr;
    QAction *Exportar = nullptr;
    QAction *Salir = nullptr;
    QAction *Renombrar = nullptr;
    QAction *Duplicar = nullptr;

    void RefrescarLista();
    // 0 this program and version, -1 not this program's (or values missing), 1 another version.
    // Failures to read, decrypt or parse are thrown.
    int ComprobarVersionSolicitud(const QString &nombre) const;
    static int ComprobarVersionFichero(const QString &ruta);
    int NumSeleccionadas() const;
    bool EliminarSeleccionadas();
    // Deletes a folder with everything in it; only inside the documents folder.
    bool BorrarCarpeta(const QString &ruta) const;
    void OrdenarPorNombre(bool ascendente);
    void OrdenarPorFecha(bool ascendente);

    // The names in the list, top to bottom, and the selected one (empty when none).
    QStringList nombres() const;
    QString seleccionada() const;
    bool seleccionar(const QString &nombre);
    DocumentWindowList *ventanas() const { return m_ventanas; }

    // Holds the document `nombre` while the panel replaces, deletes or renames it (`uso`):
    // another program that has it open would write it back at its next save. Null, the user
    // told why, while another program holds it, or, for an import or a delete, while a window
    // of this program has it open (a rename carries such windows along).
    std::unique_ptr<BloqueoDocumento> reservar(const QString &nombre, UsoDocumento uso) const;

public slots:
    void NovaExecute();
    void ObrirExecute();
    void EliminarExecute();
    void ImportarExecute();
    void ExportarExecute();
    void SalirExecute();
    void RenombrarExecute();
    void DuplicarExecute();
    void cuadroColumnClick(int column);

protected:
    void showEvent(QShowEvent *event) override;

private:
    static int comprobarVersion(XmlDocument &doc, bool fechaAnterior);
    // ComprobarVersionSolicitud, and what the file checked was (none when it changed while it
    // was read).
    int comprobarVersionLeida(const QString &nombre, std::optional<Identidad> &leido) const;
    // A stored document that this program cannot use is deleted (its file only): the user is
    // told, then the file `leido` goes, only while its name can be held and still is that file.
    void descartar(const QString &nombre, int resultado, bool puntoFinal, const std::optional<Identidad> &leido);
    // Duplicating and renaming: a document of another program or version is discarded (its
    // file deleted, the user told) and the action goes no further.
    bool descartadaPorVersion(const QString &nombre);
    void abrirVentana(const QString &nombre);
    void ajustarColumnas();
    void mostrarFlecha(int column, bool ascendente);
    QToolButton *boton(QAction *action);
    // An action started from a tool-bar button first clears the button's pressed state.
    void soltarBoton(QAction *action);

    DocumentWindowList *m_ventanas;
    CreadorVentana m_crear;
    int m_flecha = 0; // the column that shows a sort picture, -1 for none
};

} // namespace vv::shell
