/*
 * Holds the rules of the participant company pages. ReglasEmpresa is a child of the form found by
 * object name. It reads and writes the company frame's controls through its registry.
 * enlazarReglasEmpresa binds its handlers to declaration boxes, measure and group boxes, the type
 * combo, the declaration grids' buttons and double-clicks, and the picker buttons. User edits mark
 * the company changed, while computed totals are written with their change handler detached. A
 * company-type change that crosses "organisme intermedi" needs confirmation, empties the expense
 * grids and reruns the form's budget. AplicarTipoEmpresa then sets which fields are enabled and
 * required. Many steps check cargando() so that loading a company does not count as an edit.
 */
#include "form/reglasempresa.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/utf8.h"
#include "core/widgets/camposedicion.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfbuscacodigo.h"
#include "dialogs/tfdeclaracion.h"
#include "dialogs/tfseleccion.h"
#include "form/accionesgrid.h"
#include "form/ayudasgrid.h"
#include "form/codigo.h"
#include "form/comprobaciones_comun.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAbstractButton>
#include <QAction>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>

#include <utility>

namespace vv::form {

namespace {


// The company pages' four declaration pairs, each with the confirmation it shows.
// enlazarReglasEmpresa binds both boxes of each pair to ParClick with a reference into this array.
const ParDeclaracion kParesEmpresa[4] = {
    {"fsol1", "fsol2", "AdvTabSheet3", 36,
     "Ha modificat la declaració d'ajudes rebudes i/o sol·licitades pel mateix projecte, això pot afectar a "
     "les dades descrites al full adjunt, desitja continuar?",
     nullptr, nullptr, false},
    {"fsol3", "fsol4", "AdvTabSheet5", 90,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis, això pot afectar "
     "a les dades descrites al full adjunt, desitja continuar?",
     nullptr, nullptr, false},
    {"fsol3_1", "fsol4_1", "AdvTabSheet11", 91,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector "
     "pesquer, això pot afectar a les dades descrites al full adjunt, desitja continuar?",
     nullptr, nullptr, false},
    // The company validation asks for a measure while "yes" is checked; the group itself stays
    // optional.
    {"fsol3_2", "fsol4_2", "AdvTabSheet8", 79,
     "Ha modificat la declaració dels mitjans adoptats per prevenir i detectar casos d'assetjament sexual i "
     "d'assetjament per raó de sexe, això pot afectar a les dades descrites al full adjunt, desitja continuar?",
     nullptr, "fmesures", false},
};

// Asked when the company type moves into or out of "organisme intermedi"; accepting empties the
// applicant's expense grids.
const QString kPreguntaTipo = QString::fromUtf8(
    "Aquest canvi suposa esborrar les dades dels requadres de despeses del sol·licitant. Desitja continuar?");

// Index of "organisme intermedi" among the company types.
constexpr int kOrganismo = 4;

const QColor kAmarilloEmpresa = QColor::fromRgb(kColorEditable);
const QColor kBlancoEmpresa = QColor::fromRgb(kColorComputed);
const QColor kGrisEmpresa = QColor::fromRgb(kColorNotApplicable);

// Null-safe. The color is applied only to controls that have a DataControl.
void aspectoEmpresa(QWidget *w, bool habilitado, const QColor &color)
{
    if (!w)
        return;
    w->setEnabled(habilitado);
    if (DataControl *dc = DataControl::of(w))
        dc->setColor(color);
}

bool contieneOrganismoEmpresa(const QString &tipo)
{
    // Case-insensitive, so any type text containing "Organisme" counts.
    return tipo.contains(QLatin1String("organisme"), Qt::CaseInsensitive);
}

// The rows of a grid as they are now, to tell whether an action changed them.
QList<QStringList> filas(const GridData &g)
{
    // Rows from 1 on are compared, so row 0 never decides whether an action changed the grid.
    QList<QStringList> out;
    for (int r = 1; r < g.RowCount(); ++r)
        out << g.rowCells(r);
    return out;
}

} // namespace

const QList<GridDeclaracionEmpresa> &GridsDeclaracionEmpresa()
{
    // Built once on first call. Each entry gives a declaration grid, the scroll area holding its
    // buttons, its key column, which dialog adds rows, and the total fields fed from its columns.
    static const QList<GridDeclaracionEmpresa> k = {
        {"mem2_7", "sc9", 2, true,
         {{"mem2_7_11_4", 4}, {"mem2_7_11_6", 6}, {"mem2_7_11_7", 7}, {"mem2_7_11_8", 8}, {"mem2_7_11_9", 9}}},
        {"mem2_8", "sc5", 1, false, {{"mem2_8_11_2", 3}, {"mem2_8_11_3", 4}, {"mem2_8_11_4", 5}, {"mem2_8_11_5", 6}}},
        {"mem2_9", "sc5b", 1, false, {{"mem2_9_11_2", 3}, {"mem2_9_11_3", 4}, {"mem2_9_11_4", 5}, {"mem2_9_11_5", 6}}},
    };
    return k;
}

const ParDeclaracion (&ParesDeclaracionEmpresa())[4] { return kParesEmpresa; }

namespace {

const GridDeclaracionEmpresa *declaracion(const QString &grid)
{
    // Linear lookup by grid name; other grids give nullptr.
    for (const GridDeclaracionEmpresa &d : GridsDeclaracionEmpresa())
        if (grid == QLatin1String(d.grid))
            return &d;
    return nullptr;
}

} // namespace

ReglasEmpresa::ReglasEmpresa(TFPIC &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("ReglasEmpresa"));
}

ReglasEmpresa &ReglasEmpresa::de(const TFPIC &form)
{
    // Unlike PresupuestoPIC::de, a missing part throws ParteNoInstalada instead of returning
    // nullptr.
    auto *r = form.findChild<ReglasEmpresa *>(QStringLiteral("ReglasEmpresa"), Qt::FindDirectChildrenOnly);
    if (!r)
        throw ParteNoInstalada("ReglasEmpresa");
    return *r;
}

TFrame_empresas &ReglasEmpresa::paginas() const
{
    TFrame_empresas *p = m_form.Frame_empresas1();
    // Every registry access goes through here, so each rule throws while the form has no company
    // frame.
    if (!p)
        throw std::logic_error("Frame_empresas1 missing");
    return *p;
}

const ComponentRegistry &ReglasEmpresa::Registro() const { return paginas().registry(); }

bool ReglasEmpresa::cargando() const { return m_form.partes().empresas().CargandoEmpresa(); }

GridData *ReglasEmpresa::gridDatos(const char *nombre) const { return Registro().gridData(utf8(nombre)); }

void ReglasEmpresa::poner(const char *campo, const QString &valor) const
{
    // Unlike ponerCalculado, this keeps the field's change handler attached.
    if (DataControl *dc = DataControl::of(Registro().widget(utf8(campo))))
        dc->setFieldText(valor);
}

void ReglasEmpresa::ponerCalculado(const char *campo, const QString &valor) const
{
    // A total follows its grid: the grid's own change is what marks the company changed.
    auto *e = Registro().get<TPBEditEx>(utf8(campo));
    if (!e || e->text() == valor)
        return;
    // The handler is restored after the write even when setText changed nothing else. Equal text
    // was skipped above, so unchanged totals fire nothing.
    NotifyEvent cambio = std::exchange(e->OnCambio, nullptr);
    e->setText(valor);
    e->OnCambio = std::move(cambio);
}

QString ReglasEmpresa::texto(const char *campo) const { return controlText(Registro().widget(utf8(campo))); }

void ReglasEmpresa::MarcarCambio() { MarcarCambioEmpresa(m_form); }

// ---- Declaration pairs ----

bool ReglasEmpresa::RetiradaMuda() const { return cargando(); }

bool ReglasEmpresa::Limpiando() const { return paginas().FLimpiando; }

bool ReglasEmpresa::AyudaPermitida(const ParDeclaracion &par, const TCheckBoxEx &si) const
{
    // The pair whose yes box is fsol2 allows help whenever no company is loading. Every other pair
    // needs its yes box to hold focus.
    if (QLatin1String(par.si) == QLatin1String("fsol2"))
        return !cargando();
    return si.hasFocus();
}

void ReglasEmpresa::VaciarGridDeclaracion(const QString &grid)
{
    VaciarGridEmpresa(grid);
    // Emptying recomputes the grid's totals, then the row count is adjusted.
    if (GridData *g = Registro().gridData(grid))
        AjustarFilasGrid(*g);
}

void ReglasEmpresa::MostrarAyuda(int numero)
{
    try {
        dialogs::MostrarAyuda(&paginas(), 200, 350, QStringLiteral("ajuda%1.rvf").arg(numero));
    } catch (...) {
        // The help never stops the declaration.
    }
}

// ---- Declaration grids ----

const GridDeclaracionEmpresa *ReglasEmpresa::gridDeBoton(QAbstractButton *boton) const
{
    // Only the nearest scroll area above the button is checked. A button outside every scroll
    // area, or a null button, gives nullptr.
    for (QWidget *w = boton; w; w = w->parentWidget())
        if (auto *caja = qobject_cast<QScrollArea *>(w)) {
            for (const GridDeclaracionEmpresa &d : GridsDeclaracionEmpresa())
                if (caja->objectName() == QLatin1String(d.caja))
                    return &d;
            return nullptr;
        }
    return nullptr;
}

void ReglasEmpresa::TotalesGrid(const QString &grid)
{
    const GridDeclaracionEmpresa *d = declaracion(grid);
    GridData *g = Registro().gridData(grid);
    if (!d || !g)
        return;
    // Each total field takes the sum of its column, written without marking the company changed.
    for (const auto &[campo, columna] : d->totales)
        ponerCalculado(campo, TotalColumna(*g, columna));
}

void ReglasEmpresa::VaciarGridEmpresa(const QString &grid)
{
    if (GridData *g = Registro().gridData(grid)) {
        VaciarGrid(*g);
        // Totals are recomputed so they match the emptied grid.
        TotalesGrid(grid);
    }
}

void ReglasEmpresa::Action1Execute(QAbstractButton *boton)
{
    const GridDeclaracionEmpresa *d = gridDeBoton(boton);
    GridData *g = d ? gridDatos(d->grid) : nullptr;
    if (!g)
        return;
    const QList<QStringList> antes = filas(*g);
    // A blank row 1 is reused. Otherwise a row is appended, and the last row is selected for the
    // dialog.
    if (g->RowCount() > 1 && !g->cell(d->columnaClave, 1).isEmpty())
        g->setRowCount(g->RowCount() + 1);
    g->setRow(g->RowCount() - 1);
    // A cancelled dialog drops the appended row. Example: 3 rows grow to 4 with row 3 selected,
    // and cancelling returns to 3. With 2 rows and row 1 blank, nothing was appended and nothing
    // is dropped.
    if (!DialogoNuevo(*d, *g) && g->RowCount() > 2)
        g->setRowCount(g->RowCount() - 1);
    TotalesGrid(utf8(d->grid));
    // The company is marked changed only if the rows really differ from before the action.
    if (filas(*g) != antes)
        MarcarCambio();
}

void ReglasEmpresa::Action2Execute(QAbstractButton *boton)
{
    const GridDeclaracionEmpresa *d = gridDeBoton(boton);
    GridData *g = d ? gridDatos(d->grid) : nullptr;
    if (!g)
        return;
    const QList<QStringList> antes = filas(*g);
    // With several data rows the selected one goes, unless the header row is selected. With one
    // data row it goes only when its key is filled, so the blank row is never removed.
    if (g->RowCount() > 2 && g->Row() > 0)
        EliminarFila(*g, g->Row());
    else if (g->RowCount() == 2 && !g->cell(d->columnaClave, 1).isEmpty())
        EliminarFila(*g, 1);
    TotalesGrid(utf8(d->grid));
    if (filas(*g) != antes)
        MarcarCambio();
}

void ReglasEmpresa::Action3Execute(QAbstractButton *boton)
{
    // The third action edits the selected row, the same as a double-click.
    if (const GridDeclaracionEmpresa *d = gridDeBoton(boton))
        mem2_7DblClick(utf8(d->grid));
}

void ReglasEmpresa::mem2_7DblClick(const QString &grid)
{
    const GridDeclaracionEmpresa *d = declaracion(grid);
    GridData *g = d ? gridDatos(d->grid) : nullptr;
    if (!g)
        return;
    const int fila = g->Row();
    // Only a selected data row with a filled key opens the editor. The totals are recomputed
    // either way.
    if (fila > 0 && fila < g->RowCount() && !g->cell(d->columnaClave, fila).isEmpty()
        && DialogoEditar(*d, *g))
        MarcarCambio();
    TotalesGrid(grid);
}

bool ReglasEmpresa::DialogoNuevo(const GridDeclaracionEmpresa &d, GridData &grid)
{
    const std::unique_ptr<dialogs::PropietarioDeclaracion> propietario = propietarioDeclaracion(m_form, Titular::Empresa);
    std::unique_ptr<dialogs::TFDeclaracion> dialogo;
    // The grid's flag chooses which declaration dialog adds the row.
    if (d.mismosCostes)
        dialogo = createDialog<dialogs::TFmem2_5>(propietario.get(), &paginas());
    else
        dialogo = createDialog<dialogs::TFmem2_6>(propietario.get(), &paginas());
    dialogo->Grid = &grid;
    // dialogo is declared after propietario, so it is destroyed first and never outlives the owner
    // it was given.
    return dialogo->Nuevo();
}

bool ReglasEmpresa::DialogoEditar(const GridDeclaracionEmpresa &, GridData &grid)
{
    const std::unique_ptr<dialogs::PropietarioDeclaracion> propietario = propietarioDeclaracion(m_form, Titular::Empresa);
    return dialogs::EditarDeclaracion(&paginas(), *propietario, grid);
}

// ---- Boxes ----

void ReglasEmpresa::fsol5Click(TCheckBoxEx *box)
{
    // Every box of the bound groups marks a change. Only the two legal-person boxes reapply the
    // company type, and not while loading.
    MarcarCambio();
    if (box && (box->objectName() == QLatin1String("fitxemppj1") || box->objectName() == QLatin1String("fitxemppj2"))
        && !cargando())
        AplicarTipoEmpresa();
}

void ReglasEmpresa::fsol39Click(TCheckBoxEx *)
{
    // Bound to both fsol39 and fsol40, but the memo always follows whether fsol39 is checked.
    // Checked makes it enabled, yellow and required. Unchecked makes it disabled, white, optional
    // and cleared.
    auto *si = Registro().get<TCheckBoxEx>(QStringLiteral("fsol39"));
    QWidget *memo = Registro().widget(QStringLiteral("fobservacions1"));
    if (FieldControl *fc = FieldControl::of(memo)) {
        const bool on = si && si->isChecked();
        aspectoEmpresa(memo, on, on ? kAmarilloEmpresa : kBlancoEmpresa);
        fc->SetObligado(on);
        if (!on)
            fc->setFieldText(QString());
    }
    MarcarCambio();
}

void ReglasEmpresa::fmesura1Click(TCheckBoxEx *box)
{
    // Only fmesura10 governs the other-measures memo, which turns grey and is cleared when
    // unchecked.
    if (box && box->objectName() == QLatin1String("fmesura10")) {
        QWidget *memo = Registro().widget(QStringLiteral("faltres_mesures"));
        if (FieldControl *fc = FieldControl::of(memo)) {
            const bool on = box->isChecked();
            aspectoEmpresa(memo, on, on ? kAmarilloEmpresa : kGrisEmpresa);
            fc->SetObligado(on);
            if (!on)
                fc->setFieldText(QString());
        }
    }
    // Every measure checked or unchecked is a change of the company, so that it is stored.
    MarcarCambio();
}

void ReglasEmpresa::faltresmesuresChange() { MarcarCambio(); }

// ---- Company type ----

void ReglasEmpresa::fitxempsoltipChange()
{
    auto *tipo = Registro().get<TComboBoxExt>(QStringLiteral("fitxempsoltip"));
    if (!tipo)
        return;
    const int nuevo = tipo->ItemIndex();
    // The stored copy in fitxempsoltip2 holds the last accepted type text, so cambia tells a real
    // change of type.
    const bool cambia = tipo->currentText() != texto("fitxempsoltip2");
    if (!cargando()) {
        // Crossing means moving between index 4 and indices 0 to 3. Example: from 4 to 2 crosses,
        // while from 1 to 3, or from -1, does not.
        const bool cruza = (FTipoAnterior == kOrganismo && nuevo >= 0 && nuevo < kOrganismo)
                           || (FTipoAnterior >= 0 && FTipoAnterior < kOrganismo && nuevo == kOrganismo);
        if (cruza) {
            // A refused change leaves the company as it was: not even its validation is withdrawn.
            if (!prompter().confirm(kPreguntaTipo)) {
                // Returning here leaves FTipoAnterior and the stored copy untouched.
                tipo->setItemIndex(FTipoAnterior);
                return;
            }
            if (cambia)
                MarcarCambio();
            RecalcularPresupuesto();
            // The legal-entity type is cleared, since its list depends on whether the type is an
            // organism.
            poner("fitxemptipus", QString());
        } else if (cambia) {
            MarcarCambio();
        }
    }
    // Stores the accepted index and text, then applies the type. While loading it keeps the shown
    // values.
    FTipoAnterior = nuevo;
    poner("fitxempsoltip2", tipo->currentText());
    AplicarTipoEmpresa(cargando());
}

void ReglasEmpresa::RecalcularPresupuesto()
{
    // The four expense grids of the company and the total each feeds.
    const std::pair<const char *, const char *> grids[] = {
        {"dcd3", "Imp5"}, {"dpc2", "Imp2"}, {"dce2", "Imp9"}, {"dmi2", "Imp6"}};
    for (const auto &[grid, total] : grids) {
        VaciarGridEmpresa(utf8(grid));
        ponerCalculado(total, QStringLiteral("0,00"));
    }
    // This form's own budget and document: the company is stored and this document saved.
    PartePresupuesto &presupuesto = m_form.partes().presupuesto();
    // The participant sums run before the company is stored, so the stored record follows the
    // emptied grids. The full calculation, the applicant sums and the participants' totals then
    // follow.
    presupuesto.SumarDesglosesParticipante();
    m_form.partes().empresas().GuardarEmpresa(true);
    presupuesto.CalcularPresupuesto();
    presupuesto.SumarDesglosesSolicitante();
    presupuesto.TotalesParticipantes();
}

void ReglasEmpresa::HabilitarCamposTipo() { form::HabilitarCamposTipo(Registro(), CamposTipoEmpresa()); }

void ReglasEmpresa::DeshabilitarCamposTipo(ValoresTipo valores)
{
    // valores tells the shared helper whether the disabled fields keep or lose their values.
    form::DeshabilitarCamposTipo(Registro(), CamposTipoEmpresa(), valores);
}

void ReglasEmpresa::HabilitarCapital(bool habilitado)
{
    for (const char *nombre :
         {"btnCapitalAfegir_par", "btnCapitalEliminar_par", "btnCapitalEditar_par", "GridCapital_par", "BitBtn3"})
        if (QWidget *w = Registro().widget(utf8(nombre)))
            w->setEnabled(habilitado);
    // A company shown as stored keeps its rows: what its type excludes is the validation's to name.
    if (!habilitado && !m_mostrando)
        VaciarGridEmpresa(QStringLiteral("GridCapital_par"));
}

void ReglasEmpresa::AplicarTipoEmpresa(bool alMostrar)
{
    // m_mostrando stays raised for the whole call and is restored on return. Nested calls such as
    // HabilitarCapital see it, and an outer raise is never lowered here.
    const QScopedValueRollback<bool> mostrando(m_mostrando, m_mostrando || alMostrar);
    const ComponentRegistry &r = Registro();
    auto *pj1 = r.get<TCheckBoxEx>(QStringLiteral("fitxemppj1"));
    auto *pj2 = r.get<TCheckBoxEx>(QStringLiteral("fitxemppj2"));
    auto *tipo = r.get<TComboBoxExt>(QStringLiteral("fitxempsoltip"));
    auto *iae = r.get<TPBEditEx>(QStringLiteral("fitxempiae"));
    // Type fields are enabled only for the second legal-person box. Otherwise they are disabled,
    // keeping their values only while showing.
    if (pj2 && pj2->isChecked())
        HabilitarCamposTipo();
    else
        DeshabilitarCamposTipo(m_mostrando ? ValoresTipo::Conservar : ValoresTipo::Vaciar);

    const QString textoTipo = tipo ? tipo->currentText() : QString();
    const bool organismo = contieneOrganismoEmpresa(textoTipo);
    auto habilitar = [&](const char *nombre, bool on) {
        if (QWidget *w = r.widget(utf8(nombre)))
            w->setEnabled(on);
    };
    auto grupoFep = [&](bool on) {
        if (TGrupoEx *fep = r.group(QStringLiteral("fep")))
            fep->SetObligado(on);
    };
    // An organism enables both legal-person boxes and checks the first when neither is checked. It
    // disables capital, the IAE field and its picker, enables the two fep boxes and makes their
    // group required.
    if (organismo) {
        for (TCheckBoxEx *b : {pj1, pj2})
            if (b)
                b->setEnabled(true);
        if (pj1 && !pj1->isChecked() && !(pj2 && pj2->isChecked()))
            pj1->setChecked(true);
        for (const char *b : {"BitBtn3", "btnCapitalAfegir_par", "btnCapitalEliminar_par", "btnCapitalEditar_par",
                              "GridCapital_par"})
            habilitar(b, false);
        if (!m_mostrando)
            VaciarGridEmpresa(QStringLiteral("GridCapital_par"));
        if (iae) {
            aspectoEmpresa(iae, false, kGrisEmpresa);
            iae->SetObligado(false);
            if (!m_mostrando)
                iae->clear();
        }
        habilitar("BitBtnfitxempiae", false);
        habilitar("fep1", true);
        habilitar("fep2", true);
        grupoFep(true);
    } else if (tipo && tipo->ItemIndex() != -1) {
        for (TCheckBoxEx *b : {pj1, pj2})
            if (b)
                b->setEnabled(false);
        if (pj1)
            pj1->setChecked(true);
        if (iae) {
            aspectoEmpresa(iae, false, kBlancoEmpresa);
            iae->SetObligado(true);
        }
        habilitar("BitBtnfitxempiae", true);
        for (const char *b : {"BitBtn3", "btnCapitalAfegir_par", "btnCapitalEliminar_par", "btnCapitalEditar_par",
                              "GridCapital_par"})
            habilitar(b, true);
        for (const char *b : {"fep1", "fep2"})
            if (auto *caja = r.get<TCheckBoxEx>(utf8(b))) {
                caja->setChecked(false);
                caja->setEnabled(false);
            }
        grupoFep(false);
    }
    // With no type text, capital stays off and neither legal-person box can be changed.
    if (!textoTipo.isEmpty()) {
        HabilitarCapital(!organismo);
    } else {
        HabilitarCapital(false);
        for (TCheckBoxEx *b : {pj1, pj2})
            if (b)
                b->setEnabled(false);
    }
}

// ---- Pickers ----

void ReglasEmpresa::elegirLista(const QString &lista, const char *campo)
{
    // The chooser starts from the field's value, and the field is written only when a value is
    // chosen.
    if (const auto valor = dialogs::ElegirDeLista(&paginas(), lista, texto(campo), 500))
        poner(campo, *valor);
}

void ReglasEmpresa::BitBtn_entjurClick()
{
    // The organism list is chosen from the stored copy of the type text.
    elegirLista(contieneOrganismoEmpresa(texto("fitxempsoltip2")) ? QStringLiteral("TipoEmpresaOI")
                                                           : QStringLiteral("TipoEmpresa"),
                "fitxemptipus");
}

void ReglasEmpresa::BitBtndimensio_parClick() { elegirLista(QStringLiteral("dimensio"), "dimensio_par"); }

void ReglasEmpresa::btnBitBtncnae2Click()
{
    if (const auto c = dialogs::ElegirCodigo(dialogs::ListaCodigos::CCAE, texto("fitxempdadescnae_1"), QString()))
        poner("fitxempdadescnae_1", c->codigo);
}

// ---- Installation ----

void enlazarReglasEmpresa(ReglasEmpresa &reglas)
{
    ReglasEmpresa *p = &reglas;
    const ComponentRegistry &r = reglas.Registro();
    auto caja = [&r](const QString &nombre) { return r.get<TCheckBoxEx>(nombre); };

    // Each box is bound with a reference into the static array, which outlives every binding.
    for (const ParDeclaracion &par : kParesEmpresa)
        for (const char *b : {par.no, par.si})
            encadenarClick(caja(utf8(b)), [p, &par](QWidget *) { p->ParClick(par); });
    for (int i = 1; i <= 10; ++i)
        encadenarClick(caja(QStringLiteral("fmesura%1").arg(i)),
                       [p](QWidget *w) { p->fmesura1Click(qobject_cast<TCheckBoxEx *>(w)); });
    // Every box of these groups is bound. A group missing from the pages is skipped.
    for (const char *grupo : {"FSeguretat", "fetic", "FCorreo", "fseg", "fep", "innovacio", "FGlopd", "Fpers_juridica"})
        if (TGrupoEx *g = r.group(utf8(grupo)))
            for (TCheckBoxEx *b : g->Casillas())
                encadenarClick(b, [p](QWidget *w) { p->fsol5Click(qobject_cast<TCheckBoxEx *>(w)); });
    for (const char *b : {"fsol39", "fsol40"})
        encadenarClick(caja(utf8(b)), [p](QWidget *w) { p->fsol39Click(qobject_cast<TCheckBoxEx *>(w)); });

    if (QWidget *memo = r.widget(QStringLiteral("faltres_mesures"))) {
        // The other-measures memo is limited to two lines.
        limitarLineasMemo(qobject_cast<TMemoEx *>(memo), 2);
        comprobacion::alCambiar(memo, [p](QWidget *) { p->faltresmesuresChange(); });
    }
    if (auto *tipo = r.get<TComboBoxExt>(QStringLiteral("fitxempsoltip")))
        tipo->OnChange = [p, anterior = std::move(tipo->OnChange)](QWidget *sender) {
            if (anterior)
                anterior(sender);
            p->fitxempsoltipChange();
        };

    // The declaration grids' speed buttons raise the pages' actions; the action reads which
    // button raised it to choose its grid.
    static const char *const kAcciones[] = {"Action1", "Action2", "Action3"};
    void (ReglasEmpresa::*const handlers[])(QAbstractButton *) = {
        &ReglasEmpresa::Action1Execute, &ReglasEmpresa::Action2Execute, &ReglasEmpresa::Action3Execute};
    // The shared slot holds the clicked button only while its action runs. An action triggered
    // another way reads a null button, which selects no grid, so nothing happens. The QPointer
    // clears itself if the button is destroyed.
    auto boton = std::make_shared<QPointer<QAbstractButton>>();
    for (int i = 0; i < 3; ++i) {
        QAction *accion = r.action(utf8(kAcciones[i]));
        if (!accion)
            continue;
        alDisparar(accion, [p, boton, h = handlers[i]] { (p->*h)(boton->data()); });
        // Every tool button whose description names this action is routed through it.
        for (QObject *o : r.components()) {
            auto *b = qobject_cast<QToolButton *>(o);
            const ControlDesc *d = b ? r.description(b->objectName()) : nullptr;
            if (d && d->action == QLatin1String(kAcciones[i]))
                conectarProtegido(b, &QAbstractButton::clicked, p, [boton, b, accion] {
                    *boton = b;
                    accion->trigger();
                    *boton = nullptr;
                });
        }
    }
    // Double-clicking a declaration grid edits its selected row.
    for (const GridDeclaracionEmpresa &d : GridsDeclaracionEmpresa())
        if (auto *vista = r.get<GridView>(utf8(d.grid)))
            conectarProtegido(vista, &GridView::rowDoubleClicked, p,
                              [p, grid = utf8(d.grid)] { p->mem2_7DblClick(grid); });

    const std::pair<const char *, void (ReglasEmpresa::*)()> botones[] = {
        {"BitBtn_entjur", &ReglasEmpresa::BitBtn_entjurClick},
        {"BitBtndimensio_par", &ReglasEmpresa::BitBtndimensio_parClick},
        {"btnBitBtncnae2", &ReglasEmpresa::btnBitBtncnae2Click}};
    for (const auto &[nombre, h] : botones)
        if (auto *b = r.get<QAbstractButton>(utf8(nombre)))
            conectarProtegido(b, &QAbstractButton::clicked, p, [p, h = h] { (p->*h)(); });
}

ReglasEmpresa &instalarReglasEmpresa(TFPIC &form)
{
    // Installing twice returns the first rules without binding again. findChild is used directly
    // because de() throws when none exists.
    if (auto *ya = form.findChild<ReglasEmpresa *>(QStringLiteral("ReglasEmpresa"), Qt::FindDirectChildrenOnly))
        return *ya;
    auto *reglas = new ReglasEmpresa(form);
    enlazarReglasEmpresa(*reglas);
    return *reglas;
}

} // namespace vv::form
