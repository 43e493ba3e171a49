/*
 * Runs the new, edit and delete row actions of the form's grids and of the company pages' grids,
 * each described by an `AccionGrid` from `accionesGrids()`. `instalar` links each action, found by
 * name, and each grid's double-click or Enter to `Nuevo`, `Editar`, `Eliminar` or `Despachar`.
 * Each of these resolves the grid and its owner through `gridDe` and `propietarioDe`, opens a row
 * dialog and then runs `despues`, which writes the column totals into their fields and
 * recalculates the budget. Company grids resolve to null while `Frame_empresas1()` is absent, and
 * their handlers then do nothing.
 */
#include "form/filasgrid.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "dialogs/tfdeclaracion.h"
#include "dialogs/tfgridfila.h"
#include "form/ayudasgrid.h"
#include "form/declaraciones.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAction>
#include <QLabel>

namespace vv::form {

namespace {

// Returns the first descendant action whose object name matches `nombre`, ignoring case, or null
// when none matches; every caller skips or ignores a null.
QAction *accion(const TFPIC &form, const QString &nombre)
{
    // Action bars create the actions they raise; the form and its company pages hold them all.
    for (QAction *a : form.findChildren<QAction *>())
        if (a->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// The company pages as the owner of their grids, as the row dialogs see them: their grids and
// controls first, then the form's (the activities and staff the pickers copy).
class PropietarioPaginas : public dialogs::PropietarioGrid {
public:
    // Passed to the row dialogs of company grids, so a lookup by name searches the company pages
    // before falling back to the form.
    explicit PropietarioPaginas(TFPIC &form) : m_form(form) {}
    GridData *GridPorNombre(const QString &nombre) const override
    {
        GridData *g = m_form.Frame_empresas1() ? m_form.Frame_empresas1()->registry().gridData(nombre) : nullptr;
        return g ? g : m_form.grid(nombre);
    }
    QString TextoControl(const QString &nombre) const override
    {
        QWidget *w = m_form.Frame_empresas1() ? m_form.Frame_empresas1()->registry().widget(nombre) : nullptr;
        return w ? controlText(w) : m_form.TextoControl(nombre);
    }
    bool EsSolicitante() const override { return false; }

private:
    TFPIC &m_form;
};

} // namespace

FilasGridPIC::FilasGridPIC(TFPIC &form)
    : QObject(&form), m_form(form), m_paginas(std::make_unique<PropietarioPaginas>(form))
{
}

FilasGridPIC::~FilasGridPIC() = default;

// Company grids come from the company pages' registry and are null without those pages; all other
// grids come from the form.
GridData *FilasGridPIC::gridDe(const AccionGrid &a) const
{
    if (a.empresa)
        return m_form.Frame_empresas1() ? m_form.Frame_empresas1()->registry().gridData(a.grid) : nullptr;
    return m_form.grid(a.grid);
}

dialogs::PropietarioGrid *FilasGridPIC::propietarioDe(const AccionGrid &a) const
{
    if (a.empresa)
        return m_paginas.get();
    return &m_form;
}

// Actions are linked even for company grids while the company pages are absent, because their
// handlers tolerate a null grid. Only the double-click and Enter links need the grid view and are
// skipped.
void FilasGridPIC::instalar()
{
    for (const AccionGrid &a : accionesGrids()) {
        if (QAction *n = accion(m_form, a.nuevo))
            alDisparar(n, [this, &a] { Nuevo(a); });
        if (QAction *e = accion(m_form, a.editar))
            alDisparar(e, [this, &a] { Editar(a); });
        if (QAction *d = accion(m_form, a.eliminar))
            alDisparar(d, [this, &a] { Eliminar(a); });
        if (a.empresa && !m_form.Frame_empresas1())
            continue;
        const ComponentRegistry &reg = a.empresa ? m_form.Frame_empresas1()->registry() : m_form.registry();
        if (auto *vista = reg.get<GridView>(a.grid)) {
            const QString nombre = a.grid;
            if (a.dobleClic)
                conectarProtegido(vista, &GridView::rowDoubleClicked, this, [this, nombre] { Despachar(nombre); });
            if (a.intro)
                conectarProtegido(vista, &GridView::enterPressed, this, [this, nombre] { Despachar(nombre); });
        }
    }
    // Links "per_editar_addicional" and "perp_editar_addicional" when those actions exist, each
    // editing the extra detail of its own grid.
    for (const char *g : {"per", "perp"})
        if (QAction *ad = accion(m_form, QLatin1String(g) + QStringLiteral("_editar_addicional"))) {
            const QString nombre = QLatin1String(g);
            alDisparar(ad, [this, nombre] { EditarAddicional(nombre); });
        }
}

// An explicit title wins. Otherwise the text of the named label is used, taken from the company
// pages unless `etiquetaFormulario` points it at the form. With neither title nor label, the
// dialog keeps its own title.
QString FilasGridPIC::titulo(const AccionGrid &a) const
{
    if (!a.titulo.isEmpty())
        return a.titulo;
    if (a.etiqueta.isEmpty())
        return {};
    const ComponentRegistry &reg =
        a.empresa && !a.etiquetaFormulario ? m_form.Frame_empresas1()->registry() : m_form.registry();
    auto *l = reg.get<QLabel>(a.etiqueta);
    return l ? l->text() : QString();
}

// `modo` is 0 for a new row and 1 for editing the selected one. A `libre` action gives the dialog
// no form as its third argument.
void FilasGridPIC::abrir(const AccionGrid &a, int modo)
{
    GridData *g = gridDe(a);
    if (!g)
        return;
    auto dialogo = dialogs::crearDialogoFila(a.dialogo, propietarioDe(a), a.libre ? nullptr : &m_form);
    dialogo->AsignarGrid(g);
    dialogo->AsignarModo(modo);
    const QString t = titulo(a);
    if (!t.isEmpty())
        dialogo->setWindowTitle(t);
    execDialog(*dialogo);
}

// Gathers the applicant type, company type, project type, whether the activities grid is still
// blank (its first data cell empty) and whether management expenses are absent. A non-empty
// message from `comprobarPrecondiciones` is shown and stops the action before any dialog opens.
void FilasGridPIC::Nuevo(const AccionGrid &a)
{
    DatosPrecondicion datos;
    datos.tipoSolicitante = controlText(m_form.registry().widget(QStringLiteral("dadesmida")));
    if (m_form.Frame_empresas1())
        datos.tipoEmpresa = controlText(m_form.Frame_empresas1()->registry().widget(QStringLiteral("fitxempsoltip")));
    datos.tipoProyecto = controlText(m_form.registry().widget(QStringLiteral("projtipus")));
    if (GridData *act = m_form.grid(QStringLiteral("act")))
        datos.actividadesVacio = act->cell(1, 1).isEmpty();
    datos.sinDespesesGestio = SinDespesesGestio(m_form.registry());
    const QString mensaje = comprobarPrecondiciones(a, datos);
    if (!mensaje.isEmpty()) {
        prompter().message(mensaje);
        return;
    }
    abrir(a, 0);
    if (a.seguimiento == Seguimiento::CascadaActividad)
        CascadaActividadAnadir(*this);
    despues(a);
}

// An empty first data cell in `columnaVacio` means the grid holds only its blank row, so there is
// nothing to edit. An entity cascade runs on the row that is selected after the dialog closes.
void FilasGridPIC::Editar(const AccionGrid &a)
{
    GridData *g = gridDe(a);
    if (!g || g->cell(a.columnaVacio, 1).isEmpty())
        return;
    abrir(a, 1);
    if (a.seguimiento == Seguimiento::CascadaEntidad)
        CascadaEntidadEditar(*this, g->Row());
    else if (a.seguimiento == Seguimiento::CascadaActividad)
        CascadaActividadEditar(*this);
    despues(a);
}

// Row 0 is the header, so a selected row at or below it deletes nothing.
void FilasGridPIC::Eliminar(const AccionGrid &a)
{
    GridData *g = gridDe(a);
    if (!g || g->Row() <= 0)
        return;
    // Each cascade case returns, so the totals and the grid closing below run only after a plain
    // row deletion.
    switch (a.seguimiento) {
    case Seguimiento::CascadaEntidad:
        CascadaEntidadEliminar(*this, g->Row());
        return;
    case Seguimiento::CascadaActividad:
        CascadaActividadEliminar(*this, g->Row());
        return;
    case Seguimiento::CascadaPersona:
        CascadaPersonaEliminar(*this, a.empresa, g->Row());
        return;
    default:
        EliminarFila(*g, g->Row());
        despues(a);
    }
    // A grid that a "No" keeps open only for deleting its rows closes with the last of them.
    const ComponentRegistry &reg = m_form.registry();
    if (a.grid == QLatin1String("ppp"))
        CerrarGridsPrototipos(reg);
    else if ((a.grid == QLatin1String("ddg") || a.grid == QLatin1String("dpcp")) && SinDespesesGestio(reg))
        HabilitarGridsGestio(reg, m_form.ProyectoColaborativo() ? AreaParticipantes::Abierta
                                                                : AreaParticipantes::Cerrada);
}

// Opens the staff detail dialog in edit mode on the selected row of "per" or "perp". It is skipped
// when the name has no `AccionGrid` or the grid's first data cell is empty.
void FilasGridPIC::EditarAddicional(const QString &nombre)
{
    const AccionGrid *a = accionGrid(nombre);
    GridData *g = a ? gridDe(*a) : nullptr;
    if (!g || g->cell(1, 1).isEmpty())
        return;
    auto dialogo = dialogs::crearDialogoFila(QStringLiteral("TFGridDetallPersonal"), propietarioDe(*a), nullptr);
    dialogo->AsignarGrid(g);
    dialogo->AsignarModo(1);
    execDialog(*dialogo);
}

// Each listed total is the sum of a grid column, written into a form field or a company field. A
// company recalculation also stores the shown company, with `conEmisor` set, so the pages and the
// record stay in step.
void FilasGridPIC::despues(const AccionGrid &a)
{
    GridData *g = gridDe(a);
    for (const TotalGrid &t : a.totales)
        if (g) {
            if (a.empresa)
                ponerCampoEmpresa(t.campo, TotalColumna(*g, t.columna));
            else
                ponerCampo(t.campo, TotalColumna(*g, t.columna));
        }
    if (a.seguimiento == Seguimiento::RecalcularSolicitante) {
        sumarDesglosesSolicitante();
        calcularPresupuesto();
    } else if (a.seguimiento == Seguimiento::RecalcularEmpresa) {
        sumarDesglosesParticipante();
        calcularPresupuesto();
        guardarEmpresa();
    }
}

// The grid decides which action to raise through `accionDespacho`; a missing grid or action does
// nothing.
void FilasGridPIC::Despachar(const QString &nombre)
{
    try {
        const AccionGrid *a = accionGrid(nombre);
        GridData *g = a ? gridDe(*a) : nullptr;
        if (!g)
            return;
        if (QAction *act = accion(m_form, accionDespacho(*g)))
            act->trigger();
    } catch (...) {
        // The dispatch swallows every failure.
    }
}

// A name without an `AccionGrid` is looked up directly on the form.
void FilasGridPIC::SeleccionarFilaGrid(const QString &nombre, int fila)
{
    const AccionGrid *a = accionGrid(nombre);
    GridData *g = a ? gridDe(*a) : m_form.grid(nombre);
    if (!g)
        return;
    g->setRow(fila, true);
}

// The grid's owner is decided by where it is found: a form grid belongs to the applicant, and any
// other name is looked up on the company pages.
void FilasGridPIC::VaciarGrid(const QString &nombre)
{
    GridData *g = m_form.grid(nombre);
    const Titular titular = g ? Titular::Solicitante : Titular::Empresa;
    if (!g && m_form.Frame_empresas1())
        g = m_form.Frame_empresas1()->registry().gridData(nombre);
    if (!g)
        return;
    form::VaciarGrid(*g);
    // An emptied declaration grid shows "0,00" in its totals.
    if (dialogs::gridDeclaracion(titular == Titular::Solicitante, nombre))
        RecalcularTotalesDeclaracion(m_form, titular, nombre);
}

void FilasGridPIC::VaciarGestionEmpresas() { form::VaciarGestionEmpresas(*this); }

// Throws rather than returning null, for callers that need the grid to exist.
GridData &FilasGridPIC::grid(const QString &nombre)
{
    GridData *g = m_form.grid(nombre);
    if (!g)
        throw std::logic_error("grid not on the form: " + nombre.toStdString());
    return *g;
}

void FilasGridPIC::ponerCampo(const QString &nombre, const QString &valor)
{
    if (DataControl *d = DataControl::of(m_form.registry().widget(nombre)))
        d->setFieldText(valor);
}

// The list ends with the "<nova empresa>" row, and one more row is subtracted along with it. For
// example, five rows give 3 companies. When the first data row is already "<nova empresa>", the
// count is 0.
int FilasGridPIC::empresas() const
{
    const GridData *l = m_form.grid(QStringLiteral("empresaspp"));
    if (!l || l->cell(0, 1) == kNovaEmpresa)
        return 0;
    return l->RowCount() - 2;
}

int FilasGridPIC::filaEmpresa() const
{
    const GridData *l = m_form.grid(QStringLiteral("empresaspp"));
    return l ? l->Row() : 0;
}

// Moves the list's selection with `false` as its second argument, then asks the company part to
// show the company in that row.
void FilasGridPIC::seleccionarEmpresa(int fila)
{
    if (GridData *l = m_form.grid(QStringLiteral("empresaspp"))) {
        l->setRow(fila, false);
        m_form.partes().empresas().MostrarEmpresaSeleccionada();
    }
}

// Throws when the company pages or the named grid are absent.
GridData &FilasGridPIC::gridEmpresa(const QString &nombre)
{
    GridData *g = m_form.Frame_empresas1() ? m_form.Frame_empresas1()->registry().gridData(nombre) : nullptr;
    if (!g)
        throw std::logic_error("grid not on the company pages: " + nombre.toStdString());
    return *g;
}

void FilasGridPIC::ponerCampoEmpresa(const QString &nombre, const QString &valor)
{
    if (DataControl *d = DataControl::of(m_form.Frame_empresas1()->registry().widget(nombre)))
        d->setFieldText(valor);
}

void FilasGridPIC::guardarEmpresa() { m_form.partes().empresas().GuardarEmpresa(true); }
// Sets the shown company's `preguntar` flag.
void FilasGridPIC::preguntarEmpresa(bool on) { m_form.partes().empresas().Mostrada().preguntar = on; }
void FilasGridPIC::sumarDesglosesSolicitante() { m_form.partes().presupuesto().SumarDesglosesSolicitante(); }
void FilasGridPIC::sumarDesglosesParticipante() { m_form.partes().presupuesto().SumarDesglosesParticipante(); }
void FilasGridPIC::calcularPresupuesto() { m_form.partes().presupuesto().CalcularPresupuesto(); }
void FilasGridPIC::totalesParticipantes() { m_form.partes().presupuesto().TotalesParticipantes(); }

// Turns the capital grid, its three buttons and "BitBtn2" on or off together, skipping any that
// are absent. Disabling also empties the grid.
void HabilitarGridCapital(TFPIC &form, bool habilitar)
{
    for (const char *n : {"GridCapital", "btnCapitalAfegir", "btnCapitalEliminar", "btnCapitalEditar", "BitBtn2"})
        if (QWidget *w = form.registry().widget(QLatin1String(n)))
            w->setEnabled(habilitar);
    if (!habilitar)
        if (GridData *g = form.grid(QStringLiteral("GridCapital")))
            form::VaciarGrid(*g);
}

} // namespace vv::form

namespace vv::form {

// The form's parts take ownership of the handler before its actions and grid events are linked.
void instalarFilasGrid(TFPIC &form)
{
    form.partes().adoptar<ParteFilasGrid>(std::make_unique<FilasGridPIC>(form)).instalar();
}

} // namespace vv::form
