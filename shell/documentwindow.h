#pragma once
// A document window: one open application document, shown as a child of the main window's MDI
// area. The shell reaches every document through this interface; the application form
// implements it. The document operations keep the order in which the document form declares
// them.
#include <QList>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>

class TXMLTFORMS; // the annex package, owned by whoever asks for it

namespace vv::shell {

using VectorControles = QList<QWidget *>;

class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~DocumentWindow() override;

    // Opens the named document (the file name without folder and extension) into the window.
    // Failures throw VvError.
    virtual bool AbrirSolicitud(const QString &nombre) = 0;
    // Moves the window's contents into the document tree and refreshes its digest; the
    // application form also writes the file.
    virtual void GuardarSolicitud() = 0;
    // Whole-document validation: adds one entry per problem to the error list.
    virtual void ValidarSolicitud() = 0;
    // Whether the focus could leave the field being edited (its pending check ran and passed).
    // Every document action of the main window asks first and stops on false.
    virtual bool PuedeContinuar() = 0;
    // Reports the empty required fields among `controles` into the error list.
    virtual void ValidarObligatorios(const VectorControles &controles) = 0;
    // The windowed controls inside `contenedor`, in tab order.
    virtual VectorControles ObtenerControles(QWidget *contenedor) = 0;
    // Brings the control into view (its pages selected) and focuses it.
    virtual void IrAControl(QWidget *control) = 0;
    // IrAControl on the component of that name (exact comparison); nothing when none matches.
    virtual void IrAControlPorNombre(const QString &nombre) = 0;
    // True when the contents equal what was last loaded or saved.
    virtual bool SinCambios() = 0;
    // The annex operations: the package belongs to the caller.
    virtual std::unique_ptr<TXMLTFORMS> ConstruirFormularios(bool borrador, const QString &codigo) = 0;
    virtual std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(bool borrador, const QString &codigo) = 0;
    virtual void GenerarPDF(bool borrador, TXMLTFORMS *paquete) = 0;
    virtual void GenerarPDFDefinitivo() = 0;

    // Name and state that the shell reads.
    virtual QString NombreSolicitud() const = 0;
    // "", "PresentadaM" or "Presentada".
    virtual QString Estado() const = 0;
    virtual void SetEstado(const QString &estado) = 0;
    // Whether the code field `codZEVEZ_S_1` holds text (the document has a control code); the
    // main window enables "Editar" exactly then.
    virtual bool TieneCodigo() const = 0;

    // The application form's operations that the main window's actions call. A window that
    // does not provide one throws ParteNoInstalada from it.
    // Gives the document its control code, saves it, produces the final annex and locks it.
    virtual void GenerarSolicitud();
    // The unlock button: discards the control code and unlocks the document.
    virtual void Desbloquear();
    // Empties `codigoZEVEZ` in the document's header.
    virtual void VaciarCodigoCabecera();
    // Clears the shown code after a failed presentation.
    virtual void LimpiarCodigo();
    // Shows the last submission failure and offers printing without a code.
    virtual void MostrarErrorPresentacion();
    // Makes `fila` the current row of the grid named `grid` and runs its double-click action;
    // the error list calls it for entries that name a grid row. Does nothing by default.
    virtual void SeleccionarFilaGrid(const QString &grid, int fila);
};

// The open document windows of the main window, in window order.
class DocumentWindowList {
public:
    virtual ~DocumentWindowList() = default;
    virtual QList<DocumentWindow *> ventanas() const = 0;
    // The first open window whose document name equals `nombre`, or nullptr.
    DocumentWindow *buscar(const QString &nombre) const;
    virtual DocumentWindow *activa() const = 0;
    virtual void activar(DocumentWindow *ventana) = 0;
    // Adds a newly created window as a child of the MDI area and shows it.
    virtual void agregar(DocumentWindow *ventana) = 0;
    bool hayVentanas() const { return !ventanas().isEmpty(); }
};

// What the user is told when a document cannot be opened: the fixed text, then the real cause
// in Catalan when the failure carries one (damaged, the disk). A document another program holds
// is told by that reason alone.
QString textoNoSePudoAbrir(const std::exception &fallo);
// `texto`, then the failure's cause in Catalan on the next line when it carries one; a lock file
// that is no plain file is told by its own text alone.
QString textoConCausa(const QString &texto, const std::exception &fallo);

} // namespace vv::shell
