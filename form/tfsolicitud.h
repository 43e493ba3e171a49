#pragma once
// The base of every document window: one open application document. It keeps the document's
// name, state and tree while the window is open, moves the values of the window's own data
// controls and grids into the `solicitud` tree and back, knows the digest of the contents as
// last loaded or saved, reports empty required fields, brings any control into view, and runs
// the close question.
//
// The descendant builds the widgets and hands over the registry of its own components (those
// of page frames belong to the frames); everything here walks that registry in component order.
#include "core/bloqueodocumento.h"
#include "core/xmltree.h"
#include "shell/documentwindow.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QTabWidget;

namespace vv::FicheroDatos {
class TXMLCamposType;
class TXMLSolicitudType;
class TXMLTablasType;
} // namespace vv::FicheroDatos

namespace vv::shell {
class TFPrincipal;
}

namespace vv {
class ComponentRegistry;
}

namespace vv::form {

// What a document window needs of the main window: the error list, the exit flag and the
// enabled state of the actions. The main window's implementation is hostDe(); tests supply
// their own.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // One entry of the error list; `control` names the control (row -1 for every field).
    virtual void AnadirError(const QString &documento, const QString &mensaje, QObject *control,
                             int fila) = 0;
    // Set when a window refuses to close, cleared when it closes; the exit reads it.
    virtual void SetCierreCancelado(bool valor) = 0;
    virtual bool ErroresVisibles() const = 0;
    virtual void OcultarErrores() = 0;
    // Recomputes the enabled actions (a window was activated or its code changed).
    virtual void ActualizarAcciones() = 0;
};

// The main window as host; it must outlive the returned object.
std::unique_ptr<DocumentHost> hostDe(shell::TFPrincipal &principal);

class TFSolicitud : public shell::DocumentWindow {
    Q_OBJECT
public:
    // `registro` holds the window's own components and `host` the main window's services;
    // neither is owned and both may be set later (before the document is opened).
    explicit TFSolicitud(ComponentRegistry *registro = nullptr, DocumentHost *host = nullptr,
                         QWidget *parent = nullptr);
    ~TFSolicitud() override;

    void setRegistro(ComponentRegistry *registro) { m_registro = registro; }
    ComponentRegistry *registro() const { return m_registro; }
    void setHost(DocumentHost *host) { m_host = host; }
    DocumentHost *host() const { return m_host; }

    // Caption kind: 0 gives "Expediente: ", 1 and 2 "Sol·licitud: ".
    quint8 TipoTitulo() const { return m_tipoTitulo; }
    void SetTipoTitulo(quint8 tipo) { m_tipoTitulo = tipo; }

    QString NombreSolicitud() const override { return m_nombreSolicitud; }
    // The documents panel renames open documents through this, once their file has moved. The
    // document's lock follows it (BloqueoDocumento::renombrar: throws VvError, name and lock
    // unchanged, when the new name's lock is held elsewhere).
    Q_INVOKABLE void SetNombreSolicitud(const QString &nombre);
    QString Estado() const override { return m_estado; }
    void SetEstado(const QString &estado) override { m_estado = estado; }
    // Whether `codZEVEZ_S_1` holds text.
    bool TieneCodigo() const override;

    // The document tree; valid once a document was opened (Abierta()).
    XmlDocument &Documento() { return m_documento; }
    FicheroDatos::TXMLSolicitudType Raiz() const;
    // Digest of the contents as last loaded or saved; empty for a document no window saved.
    QString HashGuardado() const { return m_hashGuardado; }
    void SetHashGuardado(const QString &hash) { m_hashGuardado = hash; }
    // True once AbrirSolicitud succeeded. A window whose opening failed is never saved: its
    // save throws and it closes without asking.
    bool Abierta() const { return m_abierta; }

    // ---- Document operations, in slot order ----

    // Takes the document's lock (a document open in another running program is refused with
    // textoDocumentoEnUso), reads and deciphers the document in memory (no plain copy on disk),
    // binds the tree, takes the stored digest, then loads the fields and the grids. Throws
    // VvError; the caller then closes the window without saving. Answers true.
    bool AbrirSolicitud(const QString &nombre) override;
    // Moves the fields and grids into the tree and refreshes the digest; writes no file.
    // Throws VvError when no document was opened.
    void GuardarSolicitud() override;
    // The lock step of every write of the stored document (a save, "Editar", the online
    // route), before anything is written: a document opened without its lock takes it now, and
    // is refused (VvError) while another program holds it or when another program saved it
    // since it was opened here (BloqueoDocumento::tomarAlDesar); `uso` names the write.
    void ReservarParaEscribir(UsoDocumento uso = UsoDocumento::Desar);
    // Reports the empty required fields among `controles` into the error list.
    void ValidarObligatorios(const shell::VectorControles &controles) override;
    // The controls inside `contenedor` in tab order, each followed by its own, recursively.
    // Only the owners' components are listed (the window's, or a frame's inside a frame).
    shell::VectorControles ObtenerControles(QWidget *contenedor) override;
    // Shows the window, brings the pages on the control's chain to the front, scrolls it into
    // view and focuses it when it can take the focus.
    void IrAControl(QWidget *control) override;
    // IrAControl on the first component of that exact name; frames are searched inside, in
    // their place in the component order. Nothing happens when no name matches.
    void IrAControlPorNombre(const QString &nombre) override;
    // The annex operations are the descendant's; the base has none.
    std::unique_ptr<TXMLTFORMS> ConstruirFormularios(bool borrador, const QString &codigo) override;
    std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(bool borrador, const QString &codigo) override;
    void GenerarPDF(bool borrador, TXMLTFORMS *paquete) override;
    void GenerarPDFDefinitivo() override;

    // ---- Storage of the window's own controls ----

    // Empties `campos` (always: the clear flag is kept for the callers' sake) and appends one
    // `campo` per data control in component order.
    virtual void GuardarCampos(const FicheroDatos::TXMLCamposType &campos, bool limpiar);
    // One `tabla` per grid but `empresaspp` and `mem2_8`: RowCount `fila` entries (grid rows 1
    // to RowCount, the last one the row below the grid) of ColCount + 1 `columna` values. An
    // existing `tabla` of the grid's name (the last, when several) is refilled in place; the
    // others are never removed or reordered.
    virtual void GuardarTablas(const FicheroDatos::TXMLTablasType &tablas, bool limpiar);
    // Applies the entries in document order to the controls of those names (letter case
    // ignored); unknown names are skipped.
    virtual void CargarCampos(const FicheroDatos::TXMLCamposType &campos);
    // Fills the grids of those names: RowCount := number of `fila` entries (at least 2), and
    // every stored `columna` into its cell, the last entry into the row below the grid.
    virtual void CargarTablas(const FicheroDatos::TXMLTablasType &tablas);

    // ---- Window handlers ----

    // Every scroll box to its top, every page control to its first page. Runs when the window
    // is first shown (not when it is later restored or maximised).
    virtual void FormShow();
    // Lets the main window recompute "Editar" for this document. Runs when activated.
    virtual void FormActivate();
    // The close question; answers whether the window closes. A field whose check refuses its
    // text keeps the window open without a question; so does the question withdrawn (Escape,
    // the box closed): only its No discards. Sets or clears the main window's CierreCancelado
    // and hides a visible error list.
    virtual bool FormClose();

    // The caption for the current kind and name.
    QString Titulo() const;
    // The required-field message for a field's name.
    QString MensajeObligatorio(const QString &nombreCampo) const;

protected:
    // The page control that takes the focus on closing (`AdvPageControl1` by default).
    virtual QWidget *PaginaPrincipal() const;
    // Moves the focus to the main page control, running the pending exit check of the field
    // being left; answers false when that check kept the focus in its field.
    virtual bool MoverFocoAPaginaPrincipal();
    // The control that holds the focus inside the window, or nullptr.
    virtual QWidget *ControlConFoco() const;
    // For a descendant's extension of the opening that fails after the base succeeded.
    void setAbierta(bool abierta) { m_abierta = abierta; }
    // GuardarSolicitud(), answering the document's bytes as its file holds them: the digest
    // and the file's text come from one serialisation.
    QByteArray GuardarEnDocumento();

    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

    ComponentRegistry *m_registro = nullptr;
    DocumentHost *m_host = nullptr;

private:
    void informar(const QString &mensaje, QObject *control);

    quint8 m_tipoTitulo = 0;
    QString m_nombreSolicitud;
    QString m_estado;
    XmlDocument m_documento;
    QString m_hashGuardado;
    // resumenDocumento of the file's bytes as read at opening.
    QByteArray m_resumenLeido;
    bool m_abierta = false;
    // Held from the opening until the window closes.
    std::unique_ptr<BloqueoDocumento> m_bloqueo;
    bool m_activacionConectada = false;
    bool m_mostrada = false;
};

// Grids never stored with the window's tables: the participant list, rebuilt from the annexes,
// and `mem2_8`.
bool esGridNoGuardado(const QString &nombre);

} // namespace vv::form
