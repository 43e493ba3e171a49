#include "form/declaraciones.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/widgets/controls.h"
#include "dialogs/tfayuda00.h"
#include "form/tfpic.h"

#include <QTabWidget>

namespace vv::form {

namespace {

const ParDeclaracion kPares[4] = {
    {"sol1", "sol2", "pagina6", 36,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses, això pot "
     "afectar a les dades descrites al full adjunt, desitja continuar?",
     "mem2_5", "C_152"},
    {"sol3", "sol4", "pagina7_minimis", 90,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis, això pot afectar "
     "a les dades descrites al full adjunt, desitja continuar?",
     "mem2_6", nullptr},
    {"sol3_1", "sol4_1", "pagina7b_minimis", 91,
     "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector "
     "pesquer, això pot afectar a les dades descrites al full adjunt, desitja continuar?",
     "mem2_7", "C_153"},
    {"sol3_2", "sol4_2", "AdvTabSheet6", 79,
     "Ha modificat la declaració dels mitjans adoptats per prevenir i detectar casos d'assetjament sexual i "
     "d'assetjament per raó de sexe, això pot afectar a les dades descrites al full adjunt, desitja continuar?",
     nullptr, nullptr},
};

const QColor kColorObligado(254, 244, 205);
const QColor kColorApagado(239, 239, 239);

QString n(const char *s) { return QString::fromUtf8(s); }

void encadenarClick(TCheckBoxEx *box, NotifyEvent f)
{
    if (!box)
        return;
    box->OnClick = [anterior = std::move(box->OnClick), f = std::move(f)](QWidget *sender) {
        if (anterior)
            anterior(sender);
        f(sender);
    };
}

QTabWidget *pestanas(QWidget *pagina)
{
    for (QWidget *p = pagina ? pagina->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(p))
            return t;
    return nullptr;
}

bool filaUnoLlena(const GridData *g) { return g && !GridVacio(g); }

void habilitar(TFPIC &form, const char *nombre, bool on)
{
    if (QWidget *w = form.registry().widget(n(nombre)))
        w->setEnabled(on);
}

// Deletes the rows carrying the selected row's key; rows without keys all go.
void borrarFilas(GridData &g)
{
    const int fila = g.Row() >= 1 ? g.Row() : 1;
    EliminarFilasPorClave(g, g.cell(g.ColCount(), fila));
}

void ponerTexto(TFPIC &form, const char *campo, const QString &texto)
{
    if (auto *w = form.registry().widget(n(campo)))
        if (DataControl *dc = DataControl::of(w))
            dc->setFieldText(texto);
}

} // namespace

const ParDeclaracion (&ParesDeclaracion())[4] { return kPares; }

DeclaracionesPIC::DeclaracionesPIC(TFPIC &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("DeclaracionesPIC"));
}

DeclaracionesPIC *DeclaracionesPIC::de(const TFPIC &form)
{
    return form.findChild<DeclaracionesPIC *>(QStringLiteral("DeclaracionesPIC"), Qt::FindDirectChildrenOnly);
}

bool DeclaracionesPIC::PaginaVisible(const QString &pagina) const
{
    QWidget *p = m_form.registry().widget(pagina);
    QTabWidget *t = pestanas(p);
    return t && t->isTabVisible(t->indexOf(p));
}

void DeclaracionesPIC::MostrarPagina(const QString &pagina, bool mostrar)
{
    QWidget *p = m_form.registry().widget(pagina);
    if (QTabWidget *t = pestanas(p))
        t->setTabVisible(t->indexOf(p), mostrar);
}

void DeclaracionesPIC::AjustarAltoFilasDeclaracion(GridData &grid) { AjustarFilasGrid(grid); }

void DeclaracionesPIC::MostrarAyuda(int numero)
{
    try {
        dialogs::MostrarAyuda(&m_form, 200, 350, QStringLiteral("ajuda%1.rvf").arg(numero));
    } catch (...) {
        // The help never stops the declaration.
    }
}

void DeclaracionesPIC::ParClick(const ParDeclaracion &par)
{
    const ComponentRegistry &r = m_form.registry();
    auto *si = r.get<TCheckBoxEx>(n(par.si));
    if (!si)
        return;
    const QString pagina = n(par.pagina);
    if (!si->isChecked()) {
        if (!PaginaVisible(pagina))
            return;
        if (!prompter().confirm(n(par.pregunta))) {
            si->setChecked(true);
            return;
        }
        MostrarPagina(pagina, false);
        if (par.bandera)
            ponerTexto(m_form, par.bandera, QString());
        if (par.grid) {
            m_form.partes().filasGrid().VaciarGrid(n(par.grid));
            if (GridData *g = m_form.grid(n(par.grid)))
                m_form.partes().declaraciones().AjustarAltoFilasDeclaracion(*g);
        } else if (auto *mesures = qobject_cast<TGrupoEx *>(r.find(QStringLiteral("mesures")))) {
            mesures->SetObligado(false);
            mesures->clear();
        }
        return;
    }
    if (par.ayuda && !PaginaVisible(pagina) && !m_form.FAbriendoSolicitud)
        MostrarAyuda(par.ayuda);
    MostrarPagina(pagina, true);
    if (par.bandera)
        ponerTexto(m_form, par.bandera, QStringLiteral("1"));
    if (!par.grid)
        if (auto *mesures = qobject_cast<TGrupoEx *>(r.find(QStringLiteral("mesures"))))
            mesures->SetObligado(true);
}

void DeclaracionesPIC::mesura1Click(TCheckBoxEx *box)
{
    if (!box || box->objectName() != QLatin1String("mesura10"))
        return;
    auto *memo = m_form.registry().widget(QStringLiteral("altres_mesures"));
    FieldControl *fc = memo ? FieldControl::of(memo) : nullptr;
    if (!fc)
        return;
    const bool on = box->isChecked();
    memo->setEnabled(on);
    fc->SetObligado(on);
    if (!on)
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
    if (prop1->isChecked()) {
        habilitar(m_form, "M_ppp", true);
        habilitar(m_form, "ppp", true);
    }
    if (!(prop2->isChecked() || !prop1->isChecked()) || !box->hasFocus())
        return;
    habilitar(m_form, "M_ppp", false);
    GridData *ppp = m_form.grid(QStringLiteral("ppp"));
    if (!filaUnoLlena(ppp)) {
        habilitar(m_form, "ppp", false);
        return;
    }
    if (!prompter().confirm(n("Aquest canvi suposa esborrar les dades de la taula Desenvolupament de prototips "
                              "o plantes pilot, desitja continuar?"))) {
        prop1->setChecked(true);
        prop1->setFocus();
        return;
    }
    borrarFilas(*ppp);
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
    if (box->isChecked()) {
        if (box->objectName() != QLatin1String("noeranet"))
            return;
    } else if (box != si || !box->hasFocus()) {
        return;
    }
    GridData *ddg = m_form.grid(QStringLiteral("ddg"));
    GridData *dpcp = m_form.grid(QStringLiteral("dpcp"));
    if (!filaUnoLlena(ddg) && !filaUnoLlena(dpcp))
        return;
    if (!prompter().confirm(n("Aquest canvi suposa esborrar les dades de les taules Desglossament de les "
                              "despeses derivades de la gestió del projecte, desitja continuar?"))) {
        si->setChecked(true);
        return;
    }
    if (ddg) {
        borrarFilas(*ddg);
        ponerTexto(m_form, "Imp5", TotalColumna(*ddg, 3));
    }
    if (dpcp) {
        borrarFilas(*dpcp);
        ponerTexto(m_form, "Imp_gesper", TotalColumna(*dpcp, 6));
    }
    PartePresupuesto &presupuesto = m_form.partes().presupuesto();
    presupuesto.SumarDesglosesSolicitante();
    presupuesto.CalcularPresupuesto();
}

void enlazarDeclaraciones(TFPIC &form, DeclaracionesPIC &d)
{
    const ComponentRegistry &r = form.registry();
    DeclaracionesPIC *p = &d;
    for (const ParDeclaracion &par : kPares)
        for (const char *caja : {par.no, par.si})
            encadenarClick(r.get<TCheckBoxEx>(n(caja)), [p, &par](QWidget *) { p->ParClick(par); });
    for (int i = 1; i <= 10; ++i)
        encadenarClick(r.get<TCheckBoxEx>(QStringLiteral("mesura%1").arg(i)),
                       [p](QWidget *w) { p->mesura1Click(qobject_cast<TCheckBoxEx *>(w)); });
    for (const char *caja : {"prop1", "prop2"})
        encadenarClick(r.get<TCheckBoxEx>(n(caja)),
                       [p](QWidget *w) { p->prop1Click(qobject_cast<TCheckBoxEx *>(w)); });
    for (const char *caja : {"sieranet", "noeranet"})
        encadenarClick(r.get<TCheckBoxEx>(n(caja)),
                       [p](QWidget *w) { p->sieranetClick(qobject_cast<TCheckBoxEx *>(w)); });
}

DeclaracionesPIC &instalarDeclaraciones(TFPIC &form)
{
    if (DeclaracionesPIC *ya = DeclaracionesPIC::de(form))
        return *ya;
    auto *d = new DeclaracionesPIC(form);
    enlazarDeclaraciones(form, *d);
    form.partes().instalar<ParteDeclaraciones>(*d);
    return *d;
}

} // namespace vv::form
