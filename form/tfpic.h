#pragma once

#include "core/solicitud.h"
#include "core/widgets/builder.h"
#include "dialogs/tfdialogofila.h"
#include "form/parteanexo.h"
#include "form/partes.h"
#include "form/tfsolicitud.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QTabWidget;

namespace vv {
class GridData;
class XmlElement;
} // namespace vv

namespace vv::dialogs {
class TFBarraEspera;
}

namespace vv::form {

class TFrame_empresas;

// What the application form needs of the main window beyond the document host: the error
// list as a whole (cleared, docked at the bottom or hidden) and the main window's enabled
// state while a long operation runs. crearfpic.h implements it for the main window.
class FormHost {
public:
    virtual ~FormHost();
    // The list's language becomes Catalan and its entries are removed.
    virtual void LimpiarErrores() = 0;
    virtual bool HayErrores() const = 0;
    // Docks the list into the main window's bottom panel and shows it.
    virtual void AcoplarErrores() = 0;
    virtual void OcultarErrores() = 0;
    virtual void SetPrincipalHabilitada(bool habilitada) = 0;
};

// The application form: every page, field and grid of an application document, with the
// company pages on the participants page, and the document's life in it: opening with the
// grids set up and the state that depends on the document, saving to the encrypted file,
// the unsaved-changes test, the focus test every action runs first, closing with the clean-up
// of the document's folder, and the wait bar of long operations.
//
// The company pages, the budget, the declarations, the code and lock, the validation, the grid
// row actions, the annex and the online route are parts reached through `partes()`; a part
// called before it was installed throws ParteNoInstalada.
class TFPIC : public TFSolicitud, public dialogs::PropietarioGrid {
    Q_OBJECT
public:
    explicit TFPIC(QWidget *parent = nullptr);
    ~TFPIC() override;

    // The form's own components (not those of the company pages) by name, in component order.
    ComponentRegistry &registry() { return m_registry; }
    const ComponentRegistry &registry() const { return m_registry; }
    QObject *component(const QString &name) const { return m_registry.find(name); }
    QList<QObject *> components() const { return m_registry.components(); }
    // The cells of a grid of the form, or nullptr.
    GridData *grid(const QString &name) const { return m_registry.gridData(name); }

    TFrame_empresas *Frame_empresas1() const { return m_frame; }
    QTabWidget *AdvPageControl1() const { return m_pages; }

    // The main window's error list and enabled state; not owned (see adoptarHosts).
    void setFormHost(FormHost *host) { m_formHost = host; }
    FormHost *formHost() const { return m_formHost; }
    // Hands over hosts the form owns from then on (the main window's adapters).
    void adoptarHosts(std::unique_ptr<DocumentHost> host, std::unique_ptr<FormHost> formHost);

    // ---- State read by the other handlers of the form ----

    // True while AbrirSolicitud runs: handlers then skip dialogs, questions and side effects.
    bool FAbriendoSolicitud = false;
    // True while SinCambios rebuilds the document; the company store reads it.
    bool ComprobandoCambios = false;
    dialogs::TFBarraEspera *FBarraEspera = nullptr;
    // The document's company annexes; nothing while no document is open.
    std::optional<FicheroDatos::TXMLAnexosType> Anexos() const;

    // ---- The parts of the form (partes.h), each installed by its part ----
    PartesFormulario &partes() { return m_partes; }
    const PartesFormulario &partes() const { return m_partes; }

    // ---- The owner of the form's grids, as the row dialogs see it ----
    GridData *GridPorNombre(const QString &nombre) const override { return grid(nombre); }
    QString TextoControl(const QString &nombre) const override;
    bool EsSolicitante() const override { return true; }

    // ---- Document operations ----

    // Opens the named document and sets the form up for it (grids, totals, companies, lock or
    // editable state). Throws VvError; the window is then never saved and is closed by the
    // caller. Answers false, as the callers ignore the answer.
    bool AbrirSolicitud(const QString &nombre) override;
    // Stores the state, moves the contents into the tree, refreshes the digest, writes the
    // encrypted file atomically and cleans the document's folder; then stores a changed
    // company. Throws VvError when no document is open or the file cannot be written; the
    // digest then stays that of the file, so the contents still count as changed.
    void GuardarSolicitud() override;
    void ValidarSolicitud() override;
    // Moves the focus to AdvPageControl1, running the pending check of the field being left;
    // false when that check kept the focus in its field.
    bool PuedeContinuar() override;
    // True when a save now would store the same contents as the last load or save.
    bool SinCambios() override;
    // The annex commands, run by the installed annex part (VvError when none is installed). The
    // package building is reached through parteAnexo(), where the package type is known.
    void GenerarPDF(bool borrador, TXMLTFORMS *paquete) override;
    void GenerarPDFDefinitivo() override;
    void setParteAnexo(std::unique_ptr<ParteAnexo> parte) { m_anexo = std::move(parte); }
    ParteAnexo &parteAnexo() const;

    void GenerarSolicitud() override;
    void Desbloquear() override;
    void VaciarCodigoCabecera() override;
    void LimpiarCodigo() override;
    void MostrarErrorPresentacion() override;
    void SeleccionarFilaGrid(const QString &grid, int fila) override;

    // Whether `projtipus` names a collaborative project ("Col·laboratius", any letter case).
    bool ProyectoColaborativo() const;
    // The participants area (member and participant grids, the company list, its bars and
    // panel, the company count): usable only in an editable collaborative project, disabled
    // in the form definition.
    void HabilitarParticipantes(bool habilitar);

    // ---- Steps of opening and of SinCambios ----

    // Titles, widths and "ID" key column of the listed grids (form and company pages) from
    // their descriptions, and their row heights.
    void CabecerasGrids();
    void CabecerasGridsDeclaracion();
    // Row heights of one grid: every row LineasFila x 18 pixels.
    void AjustarFilasGrid(GridData &grid);
    // Checks that the attached report named by `ruta` is in the document's folder; docks the
    // error list when it holds an entry, hides it otherwise.
    void VerificarMemoria();
    // One `campo` per data control of the form's scroll boxes (but `sc4`), box by box: the
    // same list GuardarCampos makes.
    void GuardarCamposPaginas(const FicheroDatos::TXMLCamposType &campos);
    // Files of the document's folder, without folder.
    QStringList ObtenerFicherosDeDirectorio() const;
    void ComprobarIntegridadDirectorio();
    void ComprobarIntegridadDirectorioGuardar();

    // ---- Window handlers ----

    void FormCreate();
    void FormShow() override;
    bool FormClose() override;

    // Turns the form's pages forward (1) or back (-1), skipping hidden tabs; the first field
    // of the new page takes the focus.
    void PasarPagina(int paso);

    // The wait bar: the main window is disabled while it shows.
    void MostrarEspera(const QString &mensaje);
    void OcultarEspera();

    // One notch of the mouse wheel moves a scroll box by this many pixels.
    static constexpr int kPasoRueda = 5;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void conectarRuedas();
    void ajustarListaEmpresas();
    void configurarGrids(const QStringList &form, const QStringList &empresa);
    void recalcularTotalesDesgloses();
    // With the selected company row "validada": stores the shown company into its annex
    // without saving the document, and answers true.
    bool GuardarEmpresaValidadaEnAnexo();
    // The digest of the tree as a save would write it now (the shown company's annex as it
    // stands); throws when it cannot be made.
    QString resumenComoGuardado();
    bool desplazar(QScrollArea *box, int notches);
    ComponentRegistry m_registry;
    std::unique_ptr<ParteAnexo> m_anexo;
    PartesFormulario m_partes;
    TFrame_empresas *m_frame = nullptr;
    QTabWidget *m_pages = nullptr;
    FormHost *m_formHost = nullptr;
    std::unique_ptr<DocumentHost> m_hostPropio;
    std::unique_ptr<FormHost> m_formHostPropio;
    int m_restoRueda = 0; // wheel delta short of a whole notch
};

// Shows the form's wait bar for the lifetime of the object; hides it and enables the main
// window again also when the operation fails.
class EsperaFormulario {
public:
    EsperaFormulario(TFPIC &form, const QString &mensaje) : m_form(&form)
    {
        form.MostrarEspera(mensaje);
    }
    ~EsperaFormulario()
    {
        if (m_form)
            m_form->OcultarEspera();
    }
    EsperaFormulario(const EsperaFormulario &) = delete;
    EsperaFormulario &operator=(const EsperaFormulario &) = delete;

private:
    QPointer<TFPIC> m_form;
};

} // namespace vv::form
