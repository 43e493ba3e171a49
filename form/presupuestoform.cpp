/*
 * Connects the form's widgets to the budget calculator. PresupuestoPIC is a child object of the
 * form. It serves the Presupuesto as its data source, reading texts, checkbox answers, grids and
 * stored companies from either the form or the company pages, and it writes computed values back.
 * It is also the form's budget part, forwarding each calculation step to m_presupuesto.
 * enlazarPresupuesto hooks named fields to handlers that rerun only the sums that field feeds. It
 * also hooks the applicant's answer boxes that govern budget grids to a full rerun.
 * instalarPresupuesto reuses a budget already present, found by its object name.
 */
#include "form/presupuestoform.h"

#include "core/widgets/controls.h"
#include "form/comprobaciones_comun.h"
#include "form/declaraciones.h"
#include "form/preguntas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QLabel>
#include <QSet>

#include <algorithm>

#include <utility>

namespace vv::form {

namespace {

// Field names bound to each change handler. enlazarPresupuesto looks each name up on the form and
// skips any name that has no widget.
const char *const kImp3[] = {"Imp2", "Imp3", "Imp5", "Imp7", "Imp8", "Imp_gesper", "edt_totppp_1", "edt_totppp_2"};
const char *const kImp6[] = {"Imp4", "Imp6", "Imp9"};
const char *const kTotcostsub[] = {"totcostsub",    "a1",          "a2",          "a3",
                                   "a4",            "perstotalsol", "coltotalsol", "adqtotalsol",
                                   "alttotalsol",   "destotalsol", "despertotalsol", "colexttotalsol",
                                   "indtotalsol"};
// Indirect-cost fields re-sum the applicant's breakdowns and then recompute the whole budget.
const char *const kIndirectos[] = {"indrecercasol", "inddesensol", "indgensol"};

} // namespace

// The budget is built over this object as its data source. m_form is declared before
// m_presupuesto, so the form reference is already set while the budget is constructed. The form is
// the parent, so both go away with it.
PresupuestoPIC::PresupuestoPIC(TFPIC &form) : QObject(&form), m_form(form), m_presupuesto(*this)
{
    // de() and instalarPresupuesto find the budget by this object name.
    setObjectName(QStringLiteral("PresupuestoPIC"));
}

PresupuestoPIC *PresupuestoPIC::de(const TFPIC &form)
{
    // Only direct children are searched. The result is nullptr when no budget is installed.
    return form.findChild<PresupuestoPIC *>(QStringLiteral("PresupuestoPIC"), Qt::FindDirectChildrenOnly);
}

// Formulario looks the name up on the form itself. Every other place looks in the company pages'
// registry, which gives nullptr while the form has no company frame.
QObject *PresupuestoPIC::componente(Lugar lugar, const QString &nombre) const
{
    if (lugar == Formulario)
        return m_form.component(nombre);
    const TFrame_empresas *frame = m_form.Frame_empresas1();
    return frame ? frame->registry().find(nombre) : nullptr;
}

QString PresupuestoPIC::texto(Lugar lugar, const QString &campo) const
{
    // A label gives its visible text. Any other widget is read through its DataControl, and a
    // widget without one reads as an empty string.
    if (auto *l = qobject_cast<QLabel *>(componente(lugar, campo)))
        return l->text();
    auto *w = qobject_cast<QWidget *>(componente(lugar, campo));
    DataControl *dc = w ? DataControl::of(w) : nullptr;
    return dc ? dc->fieldText() : QString();
}

QString PresupuestoPIC::respuesta(Lugar lugar, const QString &nombre) const
{
    // A checkbox answers "S" when checked and "N" otherwise. Anything else answers with its text.
    if (auto *c = qobject_cast<TCheckBoxEx *>(componente(lugar, nombre)))
        return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    return texto(lugar, nombre);
}

void PresupuestoPIC::escribir(Lugar lugar, const QString &campo, const QString &texto)
{
    // A line the budget writes under a table (not a stored field).
    if (auto *l = qobject_cast<QLabel *>(componente(lugar, campo))) {
        l->setText(texto);
        // An empty line hides the label, so a table with nothing to report shows no blank line.
        l->setVisible(!texto.isEmpty());
        return;
    }
    auto *w = qobject_cast<QWidget *>(componente(lugar, campo));
    DataControl *dc = w ? DataControl::of(w) : nullptr;
    // Rewriting an equal text is skipped, so unchanged totals fire no change handlers.
    if (!dc || dc->fieldText() == texto)
        return;
    // A computed total on the company pages is not an edit of the company: it follows its grids.
    auto *edit = lugar == Empresa ? qobject_cast<TPBEditEx *>(w) : nullptr;
    // Swapping a default-constructed handler in detaches OnCambio during the write. The second
    // swap puts the original handler back.
    NotifyEvent cambio;
    if (edit)
        std::swap(cambio, edit->OnCambio);
    dc->setFieldText(texto);
    if (edit)
        std::swap(cambio, edit->OnCambio);
}

GridData *PresupuestoPIC::grid(Lugar lugar, const QString &nombre) const
{
    if (lugar == Formulario)
        return m_form.grid(nombre);
    const TFrame_empresas *frame = m_form.Frame_empresas1();
    return frame ? frame->registry().gridData(nombre) : nullptr;
}

bool PresupuestoPIC::componenteEmpresa(const QString &nombre) const
{
    return componente(Empresa, nombre) != nullptr;
}

// The stored companies come from the form's annexes node. A form without annexes passes a null
// node.
std::vector<EmpresaGuardada> PresupuestoPIC::empresas() const
{
    const auto anexos = m_form.Anexos();
    return LeerEmpresasGuardadas(anexos ? anexos->node() : nullptr);
}

void PresupuestoPIC::Imp3Change() { m_presupuesto.SumarDesglosesSolicitante(); }
void PresupuestoPIC::Imp6Change() { m_presupuesto.SumarDesglosesSolicitante(); }
void PresupuestoPIC::totcostsubChange() { m_presupuesto.TotalesParticipantes(); }

// The breakdown sums run first so that the full calculation sees the fresh applicant totals.
void PresupuestoPIC::indrecercasolChange()
{
    m_presupuesto.SumarDesglosesSolicitante();
    m_presupuesto.CalcularPresupuesto();
}

// All three steps run, because an answer can govern grids on the applicant's breakdowns and on the
// participants' totals.
void PresupuestoPIC::respuestaChange()
{
    m_presupuesto.SumarDesglosesSolicitante();
    m_presupuesto.TotalesParticipantes();
    m_presupuesto.CalcularPresupuesto();
}

void PresupuestoPIC::fintotalChange()
{
    // Mirrors the total financing into solinvpre each time fintotal changes.
    escribir(Formulario, QStringLiteral("solinvpre"), texto(Formulario, QStringLiteral("fintotal")));
}

// Adapts a control registry to the getter and setter form of TotalesDeGrids. The setter ignores
// controls without a DataControl. The lambdas capture by reference, so they are valid only during
// this call.
void TotalesDeGrids(Titular titular, const ComponentRegistry &registro,
                    const std::function<const GridData *(const QString &)> &grid)
{
    TotalesDeGrids(
        titular, grid, [&](const QString &c) { return controlText(registro.widget(c)); },
        [&](const QString &c, const QString &t) {
            if (DataControl *d = DataControl::of(registro.widget(c)))
                d->setFieldText(t);
        });
}

PresupuestoPIC &instalarPresupuesto(TFPIC &form)
{
    // Installing twice returns the first budget and binds nothing again.
    if (PresupuestoPIC *ya = PresupuestoPIC::de(form))
        return *ya;
    auto *p = new PresupuestoPIC(form);
    enlazarPresupuesto(form, *p);
    return *p;
}

void enlazarPresupuesto(TFPIC &form, PresupuestoPIC &presupuesto)
{
    PresupuestoPIC *p = &presupuesto;
    // Each name is bound through a member pointer. The raw p stays valid because the budget is a
    // child of the form whose widgets call it.
    const auto enlazar = [&form, p](const auto &nombres, void (PresupuestoPIC::*handler)()) {
        for (const char *n : nombres)
            if (auto *w = qobject_cast<QWidget *>(form.component(QString::fromLatin1(n))))
                comprobacion::alCambiar(w, [p, handler](QWidget *) { (p->*handler)(); });
    };
    enlazar(kImp3, &PresupuestoPIC::Imp3Change);
    enlazar(kImp6, &PresupuestoPIC::Imp6Change);
    enlazar(kTotcostsub, &PresupuestoPIC::totcostsubChange);
    enlazar(kIndirectos, &PresupuestoPIC::indrecercasolChange);
    enlazar(std::initializer_list<const char *>{"fintotal"}, &PresupuestoPIC::fintotalChange);
    // The boxes of the applicant's answers that govern grids the budget sums: the sums follow
    // the answer. The opening runs the whole budget once all is loaded.
    QSet<QString> casillas;
    // Only questions the applicant answers that have a "yes" box count, and only if one of the
    // grids they govern is a budget grid. Both the "yes" and "no" boxes of such a question are
    // collected.
    for (const PreguntaRige &q : PreguntasQueRigen()) {
        if (q.responde != Titular::Solicitante || q.si.isEmpty())
            continue;
        const bool suma = std::any_of(q.grids.begin(), q.grids.end(),
                                      [](const GridRegido &g) { return GridsDelPresupuesto().contains(g.nombre); });
        if (suma)
            casillas << q.si << q.no;
    }
    // Drops the empty name that a question without a "no" box contributes.
    casillas.remove(QString());
    TFPIC *f = &form;
    for (const QString &n : casillas)
        if (auto *c = qobject_cast<TCheckBoxEx *>(form.component(n)))
            // Every change of the box, the "No" confirmation's own included.
            encadenarClick(c, [f, p](QWidget *) {
                // While the application is opening the handler does nothing.
                if (!f->FAbriendoSolicitud)
                    p->respuestaChange();
            });

    // Registers this object as the form's budget part, the one ReglasEmpresa and others reach
    // through partes().
    form.partes().instalar<PartePresupuesto>(presupuesto);
}

} // namespace vv::form
