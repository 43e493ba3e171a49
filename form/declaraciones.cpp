/*
 * Handles the declaration checkboxes of the form: the yes/no pairs that show or hide a tab page,
 * the ten "mesura" boxes, the prototype question and the management-cost question.
 * enlazarDeclaraciones chains each handler after any OnClick already on a box.
 * instalarDeclaraciones creates a single DeclaracionesPIC as a child of the form and wires it in.
 * When a change would discard rows or data, the user is asked first. A refusal puts the earlier
 * answer back under a flag (m_devolviendo, m_restaurando) so that the click this causes returns
 * early; an acceptance empties the affected grids and fields and recomputes totals.
 */
#include "form/declaraciones.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/utf8.h"
#include "core/widgets/controls.h"
#include "dialogs/tfayuda00.h"
#include "form/preguntas.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"

#include <QAction>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <utility>
#include <QTabWidget>

namespace vv::form {

namespace {

// Each entry holds the two checkboxes, the tab page, a help number, the confirmation question, an
// optional group, an optional flag field and whether the group becomes mandatory, as ParClick
// reads them; a null group or flag means the pair has none.
const ParDeclaracion kPares[4] = {
    {"sol1", "sol2", "pagina6", 36,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses, això pot "
     "afectar a les dades descrites al full adjunt, desitja continuar?",
     "C_152", nullptr, false},
    {"sol3", "sol4", "pagina7_minimis", 90,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis, això pot afectar "
     "a les dades descrites al full adjunt, desitja continuar?",
     nullptr, nullptr, false},
    {"sol3_1", "sol4_1", "pagina7b_minimis", 91,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector "
     "pesquer, això pot afectar a les dades descrites al full adjunt, desitja continuar?",
     "C_153", nullptr, false},
    {"sol3_2", "sol4_2", "AdvTabSheet6", 79,
     "Ha modificat la declaració dels mitjans adoptats per prevenir i detectar casos d'assetjament sexual i "
     "d'assetjament per raó de sexe, això pot afectar a les dades descrites al full adjunt, desitja continuar?",
     nullptr, "mesures", true},
};

// The colours of the "altres_mesures" memo when it is enabled and mandatory, and when it is
// disabled; mesura1Click switches between them.
const QColor kColorObligado(254, 244, 205);
const QColor kColorApagado(239, 239, 239);


// Walks up from the page rather than taking its direct parent, because QTabWidget places its pages
// inside an internal stacked widget; a null page or one outside any tab widget gives nullptr.
QTabWidget *pestanas(QWidget *pagina)
{
    for (QWidget *p = pagina ? pagina->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(p))
            return t;
    return nullptr;
}

// A missing grid counts as empty, so callers can pass a grid lookup that failed.
bool filaUnoLlena(const GridData *g) { return g && !GridVacio(g); }

void habilitar(TFPIC &form, const char *nombre, bool on)
{
    if (QWidget *w = form.registry().widget(utf8(nombre)))
        w->setEnabled(on);
}

// Deletes the rows carrying the selected row's key; rows without keys all go.
void borrarFilas(GridData &g)
{
    // With no selected data row (Row() below 1), row 1 is used; the key is read from the last
    // column.
    const int fila = g.Row() >= 1 ? g.Row() : 1;
    EliminarFilasPorClave(g, g.cell(g.ColCount(), fila));
}

void ponerTexto(const ComponentRegistry &r, const char *campo, const QString &texto)
{
    if (auto *w = r.widget(utf8(campo)))
        if (DataControl *dc = DataControl::of(w))
            dc->setFieldText(texto);
}

void ponerTexto(TFPIC &form, const char *campo, const QString &texto) { ponerTexto(form.registry(), campo, texto); }

} // namespace

void encadenarClick(TCheckBoxEx *box, std::function<void(QWidget *)> f)
{
    if (!box)
        return;
    // The earlier handler is moved into the new one, so repeated calls build a chain that runs in
    // the order the handlers were attached.
    box->OnClick = [anterior = std::move(box->OnClick), f = std::move(f)](QWidget *sender) {
        if (anterior)
            anterior(sender);
        f(sender);
    };
}

bool SinDespesesGestio(const ComponentRegistry &r)
{
    auto *no = r.get<TCheckBoxEx>(QStringLiteral("noeranet"));
    // A form without the "noeranet" box behaves as if the management costs were declared.
    return no && no->isChecked();
}

namespace {

// "Afegir" and "Editar" of a grid's tool bar (and its double click and Enter, which raise them).
void accionesAlta(const ComponentRegistry &r, const char *grid, bool on)
{
    // The actions are named after the grid, e.g. "ppp_nuevo" and "ppp_editar" for the grid "ppp".
    for (const char *sufijo : {"_nuevo", "_editar"})
        if (QAction *a = r.action(utf8(grid) + QLatin1String(sufijo)))
            a->setEnabled(on);
}

// A grid under its question's "No": nothing is added or edited; rows left there can still be
// deleted (the validation asks for that), so the grid and its tool bar stay as they are while
// it holds rows and are disabled once it is empty.
void cerrarBajoNo(const ComponentRegistry &r, const char *grid, const char *barra)
{
    accionesAlta(r, grid, false);
    // Deleting stays possible under "No" even while adding and editing are off, so leftover rows
    // can be removed.
    if (QAction *eliminar = r.action(utf8(grid) + QStringLiteral("_eliminar")))
        eliminar->setEnabled(true);
    if (!GridVacio(r.gridData(utf8(grid))))
        return;
    for (const char *n : {grid, barra})
        if (QWidget *w = r.widget(utf8(n)))
            w->setEnabled(false);
}

// The applicant's management grids as the management question governs them, each with its
// tool bar ("M_" and the grid's name).
std::vector<std::pair<QByteArray, QByteArray>> gridsGestio()
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    // With no "gestio" question the list is empty and HabilitarGridsGestio changes nothing.
    if (const PreguntaRige *p = PreguntaPorClave(QStringLiteral("gestio")))
        for (const GridRegido &g : p->grids)
            out.emplace_back(g.nombre.toLatin1(), QByteArrayLiteral("M_") + g.nombre.toLatin1());
    return out;
}

} // namespace

// Open area with "No" ticked: each grid and its bar are enabled, and cerrarBajoNo then disables
// them only if the grid is empty. Otherwise adding and editing follow the answer, and the grid is
// enabled only in an open area without "No". The bar is disabled under "No" and left as it is
// otherwise. Example: closed area, "No" not ticked, so the grid is disabled, its add/edit actions
// are enabled and its bar is untouched.
void HabilitarGridsGestio(const ComponentRegistry &r, AreaParticipantes area)
{
    const bool abierta = area == AreaParticipantes::Abierta;
    const bool sin = SinDespesesGestio(r);
    for (const auto &[g, b] : gridsGestio()) {
        const char *grid = g.constData();
        const char *barra = b.constData();
        if (sin && abierta) {
            for (const char *n : {grid, barra})
                if (QWidget *w = r.widget(utf8(n)))
                    w->setEnabled(true);
            cerrarBajoNo(r, grid, barra);
            continue;
        }
        accionesAlta(r, grid, !sin);
        if (QWidget *w = r.widget(utf8(grid)))
            w->setEnabled(abierta && !sin);
        if (sin)
            if (QWidget *w = r.widget(utf8(barra)))
                w->setEnabled(false);
    }
}

void CerrarGridsPrototipos(const ComponentRegistry &r)
{
    auto *no = r.get<TCheckBoxEx>(QStringLiteral("prop2"));
    // Only an explicit "No" on the prototype question closes the grid; an unanswered question
    // leaves it as it is.
    if (no && no->isChecked())
        cerrarBajoNo(r, "ppp", "M_ppp");
}

// ---- The pair engine ----

PaginasDeclaracion::~PaginasDeclaracion() = default;

bool PaginasDeclaracion::PaginaVisible(const QString &pagina) const
{
    QWidget *p = Registro().widget(pagina);
    QTabWidget *t = pestanas(p);
    // False when the page is missing or is not inside a tab widget.
    return t && t->isTabVisible(t->indexOf(p));
}

void PaginasDeclaracion::MostrarPagina(const QString &pagina, bool mostrar)
{
    QWidget *p = Registro().widget(pagina);
    if (QTabWidget *t = pestanas(p))
        t->setTabVisible(t->indexOf(p), mostrar);
}

void PaginasDeclaracion::ParClick(const ParDeclaracion &par)
{
    const ComponentRegistry &r = Registro();
    auto *si = r.get<TCheckBoxEx>(utf8(par.si));
    // m_devolviendo is raised while a refusal restores the previous answer, so the click that
    // restoring triggers is ignored here.
    if (!si || m_devolviendo)
        return;
    const QString pagina = utf8(par.pagina);
    auto *grupo = par.grupo ? qobject_cast<TGrupoEx *>(r.find(utf8(par.grupo))) : nullptr;
    if (!si->isChecked()) {
        if (RetiradaMuda())
            return;
        // While a request is being opened the page is hidden without asking and without marking
        // the company changed.
        if (Abriendo()) {
            MostrarPagina(pagina, false);
            return;
        }
        // The page shows exactly while "yes" stands; a "No" ticked with the page hidden still
        // finds rows it excludes where a document made elsewhere or a page the form never shows
        // left them.
        const bool mostrada = PaginaVisible(pagina);
        auto *no = r.get<TCheckBoxEx>(utf8(par.no));
        const PreguntaRige *regida = PreguntaPorSi(utf8(par.si));
        const auto conFilas = [&] {
            if (grupo && grupo->anyChecked())
                return true;
            if (regida)
                for (const GridRegido &g : regida->grids)
                    if (!GridVacio(r.gridData(g.nombre)))
                        return true;
            return false;
        };
        // The page is hidden, but "No" is ticked and the group or one of the governed grids still
        // holds data, so there is something to remove.
        const bool ocultas = !mostrada && no && no->isChecked() && conFilas();
        // Nothing is shown and nothing would be lost: the change is recorded without a question.
        if (!mostrada && !ocultas) {
            MarcarCambio();
            return;
        }
        // While clearing (Limpiando), no question is asked and the withdrawal is always accepted.
        if (!Limpiando() && !prompter().confirm(utf8(par.pregunta))) {
            // The answer goes back to what it was: "yes" while its page showed, none otherwise.
            // The pages stand as before the click, so the company is not marked changed.
            const QScopedValueRollback<bool> devolviendo(m_devolviendo, true);
            if (mostrada)
                si->setChecked(true);
            else
                no->setChecked(false);
            return;
        }
        // Accepted: the page is hidden, the flag field is emptied, the governed grids are emptied
        // and the group stops being mandatory and is cleared.
        MostrarPagina(pagina, false);
        if (par.bandera)
            ponerTexto(r, par.bandera, QString());
        if (regida)
            for (const GridRegido &g : regida->grids)
                if (r.gridData(g.nombre))
                    VaciarGridDeclaracion(g.nombre);
        if (grupo) {
            grupo->SetObligado(false);
            grupo->clear();
        }
    } else {
        // A "yes" whose page already shows changes nothing: the click on "No" that a refused
        // withdrawal gave "yes" back to ends here.
        const bool yaMostrada = PaginaVisible(pagina);
        // Help appears only when the page is newly shown and AyudaPermitida allows it, so
        // re-ticking an already shown page does not repeat it.
        if (par.ayuda && !yaMostrada && AyudaPermitida(par, *si))
            MostrarAyuda(par.ayuda);
        MostrarPagina(pagina, true);
        if (par.bandera)
            ponerTexto(r, par.bandera, QStringLiteral("1"));
        if (grupo && par.grupoObligado)
            grupo->SetObligado(true);
        if (yaMostrada)
            return;
    }
    // Reached after an accepted withdrawal or after a page is newly shown.
    MarcarCambio();
}

const ParDeclaracion (&ParesDeclaracion())[4] { return kPares; }

DeclaracionesPIC::DeclaracionesPIC(TFPIC &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("DeclaracionesPIC"));
}

DeclaracionesPIC *DeclaracionesPIC::de(const TFPIC &form)
{
    // Only direct children with this object name are searched, which lets instalarDeclaraciones
    // detect an earlier install.
    return form.findChild<DeclaracionesPIC *>(QStringLiteral("DeclaracionesPIC"), Qt::FindDirectChildrenOnly);
}

void DeclaracionesPIC::AjustarAltoFilasDeclaracion(GridData &grid) { AjustarFilasGrid(grid); }

void DeclaracionesPIC::MostrarAyuda(int numero)
{
    // Any exception from showing the help is swallowed.
    try {
        dialogs::MostrarAyuda(&m_form, 200, 350, QStringLiteral("ajuda%1.rvf").arg(numero));
    } catch (...) {
        // The help never stops the declaration.
    }
}

const ComponentRegistry &DeclaracionesPIC::Registro() const { return m_form.registry(); }

bool DeclaracionesPIC::AyudaPermitida(const ParDeclaracion &, const TCheckBoxEx &) const
{
    // No help pops up while a request is being opened.
    return !m_form.FAbriendoSolicitud;
}

bool DeclaracionesPIC::Abriendo() const { return m_form.FAbriendoSolicitud; }

void DeclaracionesPIC::VaciarGridDeclaracion(const QString &grid)
{
    // Emptying changes the rows, so the row heights are adjusted afterwards through the form's
    // declarations part.
    m_form.partes().filasGrid().VaciarGrid(grid);
    if (GridData *g = m_form.grid(grid))
        m_form.partes().declaraciones().AjustarAltoFilasDeclaracion(*g);
}

void DeclaracionesPIC::mesura1Click(TCheckBoxEx *box)
{
    // Only "mesura10" controls the memo; clicks on the other nine boxes return here.
    if (!box || box->objectName() != QLatin1String("mesura10"))
        return;
    auto *memo = m_form.registry().widget(QStringLiteral("altres_mesures"));
    FieldControl *fc = memo ? FieldControl::of(memo) : nullptr;
    if (!fc)
        return;
    const bool on = box->isChecked();
    memo->setEnabled(on);
    fc->SetObligado(on);
    // During an opening the memo text is kept, so a loaded value survives the box being unticked.
    if (!on && !m_form.FAbriendoSolicitud)
        fc->setFieldText(QString());
    fc->setColor(on ? kColorObligado : kColorApagado);
}

void DeclaracionesPIC::prop1Click(TCheckBoxEx *box)
{
    const ComponentRegistry &r = m_form.registry();
    auto *prop1 = r.get<TCheckBoxEx>(QStringLiteral("prop1"));
    auto *prop2 = r.get<TCheckBoxEx>(QStringLiteral("prop2"));
    if (!prop1 || !prop2 || !box)
        return;
    // A ticked "Sí" always reopens the grid, its bar and its add/edit actions before anything else
    // is checked.
    if (prop1->isChecked()) {
        habilitar(m_form, "M_ppp", true);
        habilitar(m_form, "ppp", true);
        accionesAlta(r, "ppp", true);
    }
    // "Sí" unticked by ticking "No": the refusal below gives "Sí" back, any other gives none.
    // Only as the user's own click on "No" does it: a "Sí" unticked from code leaves no memory.
    if (box == prop1 && !prop1->isChecked() && prop2->isChecked() && prop2->hasFocus())
        m_prototipoEraSi = true;
    // Continues only for a focused user click that leaves "No" ticked or "Sí" unticked, and not
    // while a refusal is restoring the boxes.
    if (m_restaurando || !(prop2->isChecked() || !prop1->isChecked()) || !box->hasFocus())
        return;
    // The flag is consumed here, whatever happens next; a click on prop1 itself always means the
    // answer was "Sí".
    const bool eraSi = std::exchange(m_prototipoEraSi, false) || box == prop1;
    QWidget *barra = m_form.registry().widget(QStringLiteral("M_ppp"));
    // The bar's state is saved before it is disabled, so that refusing an unticked "No" can put it
    // back.
    const bool barraHabilitada = barra && barra->isEnabled();
    habilitar(m_form, "M_ppp", false);
    GridData *ppp = m_form.grid(QStringLiteral("ppp"));
    // An empty grid has nothing to lose: it is disabled without a question.
    if (!filaUnoLlena(ppp)) {
        habilitar(m_form, "ppp", false);
        return;
    }
    if (!prompter().confirm(utf8("Aquest canvi suposa esborrar les dades de la taula Desenvolupament de prototips "
                              "o plantes pilot, desitja continuar?"))) {
        // m_restaurando makes the clicks caused by setChecked and setFocus return at the guard
        // above.
        const QScopedValueRollback<bool> restaurando(m_restaurando, true);
        if (eraSi) {
            prop1->setChecked(true);
            prop1->setFocus();
        } else {
            prop2->setChecked(false);
            habilitar(m_form, "M_ppp", barraHabilitada);
        }
        return;
    }
    borrarFilas(*ppp);
    // The totals are recomputed from columns 2 and 3 of the remaining rows.
    ponerTexto(m_form, "edt_totppp_1", TotalColumna(*ppp, 2));
    ponerTexto(m_form, "edt_totppp_2", TotalColumna(*ppp, 3));
    habilitar(m_form, "ppp", false);
}

void DeclaracionesPIC::sieranetClick(TCheckBoxEx *box)
{
    const ComponentRegistry &r = m_form.registry();
    auto *si = r.get<TCheckBoxEx>(QStringLiteral("sieranet"));
    if (!box || !si)
        return;
    // Whatever the answer ends as (a refused question checks "Sí" again), the grids follow it.
    const auto seguir = qScopeGuard([&] {
        if (!SinDespesesGestio(r))
            for (const char *barra : {"M_ddg", "M_dpcp"})
                habilitar(m_form, barra, true);
        HabilitarGridsGestio(r, m_form.ProyectoColaborativo() ? AreaParticipantes::Abierta
                                                              : AreaParticipantes::Cerrada);
    });
    // An opening asks nothing: rows under "No" are left for the validation to name.
    if (m_form.FAbriendoSolicitud)
        return;
    auto *no = r.get<TCheckBoxEx>(QStringLiteral("noeranet"));
    // "Sí" unticked by ticking "No": a refusal gives "Sí" back; after no answer it gives none.
    if (box == si && !si->isChecked() && no && no->isChecked() && no->hasFocus())
        m_gestioEraSi = true;
    // A ticked box proceeds only if it is "noeranet"; an unticked box proceeds only if it is
    // "sieranet" with focus.
    if (box->isChecked()) {
        if (box->objectName() != QLatin1String("noeranet"))
            return;
    } else if (box != si || !box->hasFocus()) {
        return;
    }
    const bool eraSi = std::exchange(m_gestioEraSi, false) || box == si;
    GridData *ddg = m_form.grid(QStringLiteral("ddg"));
    GridData *dpcp = m_form.grid(QStringLiteral("dpcp"));
    // The companies' management rows count as the applicant's do, and no page shows them.
    const auto anexos = m_form.Anexos();
    const QList<EmpresaConFilas> empresas =
        anexos && anexos->node() ? empresasConFilas(*anexos->node(), QStringLiteral("dad3")) : QList<EmpresaConFilas>();
    // With no rows for the applicant or any company, the answer changes without a question.
    if (!filaUnoLlena(ddg) && !filaUnoLlena(dpcp) && empresas.isEmpty())
        return;
    QStringList de;
    for (const EmpresaConFilas &e : empresas)
        de << entidadParticipante(e);
    const bool solicitante = filaUnoLlena(ddg) || filaUnoLlena(dpcp);
    // Example: applicant rows plus companies A and B give "…gestió del projecte, també les de A i
    // de B, desitja continuar?"; only companies give "…gestió del projecte de A i de B, desitja
    // continuar?".
    QString pregunta = solicitante ? utf8("Aquest canvi suposa esborrar les dades de les taules Desglossament de les "
                                       "despeses derivades de la gestió del projecte")
                                   : utf8("Aquest canvi suposa esborrar les despeses derivades de la gestió del projecte");
    if (!de.isEmpty())
        pregunta += (solicitante ? utf8(", també les de ") : utf8(" de ")) + de.join(utf8(" i de "));
    if (!prompter().confirm(pregunta + utf8(", desitja continuar?"))) {
        // Restores "Sí" when it was the earlier answer or when there is no "No" box; otherwise
        // unticks "No".
        if (eraSi || !no)
            si->setChecked(true);
        else
            no->setChecked(false);
        return;
    }
    if (ddg) {
        borrarFilas(*ddg);
        // Each total is recomputed from its grid's amount column after the deletion: column 3 for
        // "ddg", column 6 for "dpcp".
        ponerTexto(m_form, "Imp5", TotalColumna(*ddg, 3));
    }
    if (dpcp) {
        borrarFilas(*dpcp);
        ponerTexto(m_form, "Imp_gesper", TotalColumna(*dpcp, 6));
    }
    if (!empresas.isEmpty())
        m_form.partes().filasGrid().VaciarGestionEmpresas();
    PartePresupuesto &presupuesto = m_form.partes().presupuesto();
    // The applicant's breakdowns are summed before the whole budget is recalculated, which depends
    // on those sums.
    presupuesto.SumarDesglosesSolicitante();
    presupuesto.CalcularPresupuesto();
}

void enlazarDeclaraciones(TFPIC &form, DeclaracionesPIC &d)
{
    const ComponentRegistry &r = form.registry();
    DeclaracionesPIC *p = &d;
    for (const ParDeclaracion &par : kPares)
        for (const char *caja : {par.no, par.si})
            encadenarClick(r.get<TCheckBoxEx>(utf8(caja)), [p, &par](QWidget *) { p->ParClick(par); });
    for (int i = 1; i <= 10; ++i)
        encadenarClick(r.get<TCheckBoxEx>(QStringLiteral("mesura%1").arg(i)),
                       [p](QWidget *w) { p->mesura1Click(qobject_cast<TCheckBoxEx *>(w)); });
    for (const char *caja : {"prop1", "prop2"})
        encadenarClick(r.get<TCheckBoxEx>(utf8(caja)),
                       [p](QWidget *w) { p->prop1Click(qobject_cast<TCheckBoxEx *>(w)); });
    for (const char *caja : {"sieranet", "noeranet"})
        encadenarClick(r.get<TCheckBoxEx>(utf8(caja)),
                       [p](QWidget *w) { p->sieranetClick(qobject_cast<TCheckBoxEx *>(w)); });
}

DeclaracionesPIC &instalarDeclaraciones(TFPIC &form)
{
    // Installing again returns the existing instance, so the handlers are never chained twice on
    // the same form.
    if (DeclaracionesPIC *ya = DeclaracionesPIC::de(form))
        return *ya;
    // The form is the QObject parent and deletes the instance with itself.
    auto *d = new DeclaracionesPIC(form);
    enlazarDeclaraciones(form, *d);
    form.partes().instalar<ParteDeclaraciones>(*d);
    return *d;
}

} // namespace vv::form
