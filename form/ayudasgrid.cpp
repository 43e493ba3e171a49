/*
 * Connects the application form's shareholder and aid-declaration grids to the shared declaration
 * dialogs. PropietarioDeclaracionPIC presents either the form or its company pages
 * (Frame_empresas1) as a dialogs::PropietarioDeclaracion, looking up grids and total fields in
 * that owner's registry. The free row functions each build a temporary owner, run one dialog
 * operation and then rewrite the grid's totals. AyudasGridPIC, a child object of the form found
 * again by its object name, binds the form's actions, speed buttons, tool-bar actions, double
 * clicks and capital buttons in instalar. Speed buttons raise their action through pulsar, which
 * records the raising button so that the handler can find its grid from the enclosing scroll box.
 */
#include "form/ayudasgrid.h"
#include "form/alturasfilas.h"

#include "core/griddata.h"
#include "core/presupuesto.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "form/partes.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAbstractButton>
#include <QAction>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

namespace vv::form {

namespace {

// The form or its company pages as the owner of their declaration and capital grids. The row
// heights and column sums of these grids are taken here and nowhere else.
class PropietarioDeclaracionPIC : public dialogs::PropietarioDeclaracion {
public:
    // Only the titular is stored. The registry is resolved again on every call, so lookups follow
    // whether the form has company pages at that moment.
    PropietarioDeclaracionPIC(TFPIC &form, Titular titular)
        : m_form(form), m_empresa(titular == Titular::Empresa)
    {
    }

    bool EsSolicitante() const override { return !m_empresa; }
    // Null when the owner has no registry or no grid of that name; each caller in this file checks
    // for null before using the grid.
    GridData *GridDeclaracion(const QString &nombre) const override
    {
        const ComponentRegistry *r = registro();
        return r ? r->gridData(nombre) : nullptr;
    }
    // Writes nothing when the owner has no registry, when the field is missing, or when the widget
    // is not a data control.
    void PonerTotal(const QString &campo, const QString &texto) override
    {
        const ComponentRegistry *r = registro();
        if (DataControl *d = r ? DataControl::of(r->widget(campo)) : nullptr)
            d->setFieldText(texto);
    }
    // Form grids and company-page grids go through different row-height operations. The sum below
    // is the same one for both owners.
    void AjustarAltoFilas(GridData &grid) override
    {
        if (m_empresa)
            form::AjustarAltoFilasEmpresa(grid);
        else
            form::AjustarAltoFilas(grid);
    }
    qint64 SumarColumna(const GridData &grid, int columna) const override
    {
        return form::SumarColumna(grid, columna);
    }

private:
    // Solicitante uses the form's own registry. Empresa uses the company pages' registry, or null
    // when the form has none, which makes every lookup above return nothing.
    const ComponentRegistry *registro() const
    {
        if (!m_empresa)
            return &m_form.registry();
        return m_form.Frame_empresas1() ? &m_form.Frame_empresas1()->registry() : nullptr;
    }
    TFPIC &m_form;
    bool m_empresa;
};

// Parent widget for the dialogs: the company pages when they are asked for and exist, otherwise
// the form.
QWidget *padreDe(TFPIC &form, Titular titular)
{
    if (titular == Titular::Empresa && form.Frame_empresas1())
        return form.Frame_empresas1();
    return &form;
}

GridData *gridDe(const dialogs::PropietarioDeclaracion &p, const QString &nombre)
{
    return p.GridDeclaracion(nombre);
}

QAbstractButton *boton(const ComponentRegistry &r, const char *nombre)
{
    return r.get<QAbstractButton>(QLatin1String(nombre));
}

// The pressed state of the action's button on a tool bar of `raiz` is cleared.
void soltarBoton(QWidget *raiz, QAction *accion)
{
    if (!raiz || !accion)
        return;
    for (QToolBar *bar : raiz->findChildren<QToolBar *>())
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(accion)))
            b->setDown(false);
}

} // namespace

std::unique_ptr<dialogs::PropietarioDeclaracion> propietarioDeclaracion(TFPIC &form, Titular titular)
{
    return std::make_unique<PropietarioDeclaracionPIC>(form, titular);
}

// Nothing happens when the named grid is not found in the owner's registry.
void RecalcularTotalesDeclaracion(TFPIC &form, Titular titular, const QString &nombre)
{
    PropietarioDeclaracionPIC p(form, titular);
    if (GridData *g = gridDe(p, nombre))
        dialogs::TotalesDeclaracion(p, *g);
}

// The result of AnadirDeclaracion is ignored here, so the totals are rewritten whether or not the
// dialog added a row.
void AnadirFilaDeclaracion(TFPIC &form, Titular titular, const QString &nombre)
{
    PropietarioDeclaracionPIC p(form, titular);
    if (GridData *g = gridDe(p, nombre)) {
        dialogs::AnadirDeclaracion(padreDe(form, titular), p, *g);
        dialogs::TotalesDeclaracion(p, *g);
    }
}

// Both the grid and its registered description are needed, because the description supplies the
// key column passed to EliminarDeclaracion. When either one is missing, nothing is deleted and the
// totals are left as they were.
void EliminarFilaDeclaracion(TFPIC &form, Titular titular, const QString &nombre)
{
    PropietarioDeclaracionPIC p(form, titular);
    GridData *g = gridDe(p, nombre);
    const dialogs::GridDeclaracionInfo *info = dialogs::gridDeclaracion(titular == Titular::Solicitante, nombre);
    if (!g || !info)
        return;
    dialogs::EliminarDeclaracion(*g, info->columnaClave);
    dialogs::TotalesDeclaracion(p, *g);
}

void EditarFilaDeclaracion(TFPIC &form, Titular titular, const QString &nombre)
{
    PropietarioDeclaracionPIC p(form, titular);
    if (GridData *g = gridDe(p, nombre)) {
        dialogs::EditarDeclaracion(padreDe(form, titular), p, *g);
        dialogs::TotalesDeclaracion(p, *g);
    }
}

void MarcarCambioEmpresa(TFPIC &form)
{
    if (TFrame_empresas *paginas = form.Frame_empresas1())
        paginas->MarcarCambio();
}

// The form is the parent, so this object is destroyed with the form. The object name set here is
// what de() searches for.
AyudasGridPIC::AyudasGridPIC(TFPIC &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("AyudasGridPIC"));
}

// Only direct children of the form are searched. Null until instalarAyudasGrid has run for this
// form.
AyudasGridPIC *AyudasGridPIC::de(const TFPIC &form)
{
    return form.findChild<AyudasGridPIC *>(QStringLiteral("AyudasGridPIC"), Qt::FindDirectChildrenOnly);
}

// Example: a button inside the scroll box "sc6" maps to "mem2_6". Any other box name gives an
// empty string, and the actions treat that as no grid.
QString AyudasGridPIC::GridDePagina(const QString &pagina)
{
    if (pagina == QLatin1String("sc7"))
        return QStringLiteral("mem2_5");
    if (pagina == QLatin1String("sc6"))
        return QStringLiteral("mem2_6");
    if (pagina == QLatin1String("sc6b"))
        return QStringLiteral("mem2_7");
    return {};
}

// Walks up the parents of the raising button, and the first QScrollArea decides. When no button is
// recorded, for example because the action was triggered directly or the button has been deleted
// and the QPointer has become null, the result is empty.
QString AyudasGridPIC::gridDelBoton() const
{
    for (QWidget *w = m_boton; w; w = w->parentWidget())
        if (qobject_cast<QScrollArea *>(w))
            return GridDePagina(w->objectName());
    return {};
}

// The grid is always looked up as the Solicitante's, that is, in the form's own registry.
void AyudasGridPIC::Action1Execute()
{
    const QString grid = gridDelBoton();
    if (!grid.isEmpty())
        AnadirFilaDeclaracion(m_form, Titular::Solicitante, grid);
}

void AyudasGridPIC::Action2Execute()
{
    const QString grid = gridDelBoton();
    if (!grid.isEmpty())
        EliminarFilaDeclaracion(m_form, Titular::Solicitante, grid);
}

void AyudasGridPIC::Action3Execute()
{
    const QString grid = gridDelBoton();
    if (!grid.isEmpty())
        EditarFilaDeclaracion(m_form, Titular::Solicitante, grid);
}

// The double-click path names its grid directly and does not depend on m_boton.
void AyudasGridPIC::Action3Execute(const QString &grid) { EditarFilaDeclaracion(m_form, Titular::Solicitante, grid); }

// Only the dialog is run here. No totals are rewritten and no change marker is set.
void AyudasGridPIC::btnCapitalAfegirClick()
{
    PropietarioDeclaracionPIC p(m_form, Titular::Solicitante);
    if (GridData *g = gridDe(p, QStringLiteral("GridCapital")))
        dialogs::AnadirDeclaracion(&m_form, p, *g);
}

// Takes the grid straight from the form and uses column 1 as the key column.
void AyudasGridPIC::btnCapitalEliminarClick()
{
    if (GridData *g = m_form.grid(QStringLiteral("GridCapital")))
        dialogs::EliminarDeclaracion(*g, 1);
}

void AyudasGridPIC::btnCapitalEditarClick()
{
    PropietarioDeclaracionPIC p(m_form, Titular::Solicitante);
    if (GridData *g = gridDe(p, QStringLiteral("GridCapital")))
        dialogs::EditarDeclaracion(&m_form, p, *g);
}

void AyudasGridPIC::btnCapitalAfegir_parClick()
{
    PropietarioDeclaracionPIC p(m_form, Titular::Empresa);
    // Marked on any change of the rows, not of their count: the first shareholder of an empty
    // grid leaves two rows, as before.
    if (GridData *g = gridDe(p, QStringLiteral("GridCapital_par")))
        if (dialogs::AnadirDeclaracion(padreDe(m_form, Titular::Empresa), p, *g, true))
            MarcarCambioEmpresa(m_form);
}

// The company change marker is set even when the grid is missing or nothing was deleted.
void AyudasGridPIC::btnCapitalEliminar_parClick()
{
    PropietarioDeclaracionPIC p(m_form, Titular::Empresa);
    if (GridData *g = gridDe(p, QStringLiteral("GridCapital_par")))
        dialogs::EliminarDeclaracion(*g, 1);
    MarcarCambioEmpresa(m_form);
}

// The change marker is set only when the dialog reports an edit.
void AyudasGridPIC::btnCapitalEditar_parClick()
{
    PropietarioDeclaracionPIC p(m_form, Titular::Empresa);
    if (GridData *g = gridDe(p, QStringLiteral("GridCapital_par")))
        if (dialogs::EditarDeclaracion(padreDe(m_form, Titular::Empresa), p, *g))
            MarcarCambioEmpresa(m_form);
}

// The previous button is restored after the trigger, so a pulsar nested inside another one hands
// the outer button back once it returns.
void AyudasGridPIC::pulsar(QAbstractButton *boton, QAction *accion)
{
    // The action learns the button (and so the page) that raised it.
    const QPointer<QAbstractButton> antes = m_boton;
    m_boton = boton;
    accion->trigger();
    m_boton = antes;
}

// Only the form's own registry is read here, and the company pages' registry is read only at the
// end. Any action, button or view that is missing is skipped without an error.
void AyudasGridPIC::instalar()
{
    const ComponentRegistry &r = m_form.registry();
    auto accion = [&r](const char *n) { return r.action(QLatin1String(n)); };
    QAction *a1 = accion("Action1");
    QAction *a2 = accion("Action2");
    QAction *a3 = accion("Action3");
    if (a1)
        alDisparar(a1, [this] { Action1Execute(); });
    if (a2)
        alDisparar(a2, [this] { Action2Execute(); });
    if (a3)
        alDisparar(a3, [this] { Action3Execute(); });
    // The speed buttons of the three pages raise the three actions.
    const std::pair<const char *, QAction *> botones[] = {
        {"SpeedButton1", a1},  {"SpeedButton2", a2},  {"SpeedButton3", a3},
        {"SpeedButton4", a1},  {"SpeedButton5", a2},  {"SpeedButton6", a3},
        {"SpeedButton10", a1}, {"SpeedButton11", a2}, {"SpeedButton12", a3}};
    // Each group of three speed buttons raises Action1, Action2 and Action3 in that order. A pair
    // is bound only when both the button and its action exist.
    for (const auto &[nombre, a] : botones)
        if (QAbstractButton *b = boton(r, nombre); b && a)
            conectarProtegido(b, &QAbstractButton::clicked, this, [this, b, a = a] { pulsar(b, a); });

    // Tool-bar actions: each clears its button on its tool bar, then presses a speed button of
    // the form (hidden ones included) or of the company pages.
    TFrame_empresas *paginas = m_form.Frame_empresas1();
    // Table of tool-bar actions: the action's name, the speed button it presses, and whether that
    // button lives on the company pages.
    const struct {
        const char *accion;
        const char *boton;
        bool empresa;
    } barras[] = {{"Action4", "SpeedButton1", false},       {"Action5", "SpeedButton2", false},
                  {"Action6", "SpeedButton3", false},       {"mem2_6_Afegir", "SpeedButton4", false},
                  {"mem2_6_Eliminar", "SpeedButton5", false}, {"mem2_6_Editar", "SpeedButton6", false},
                  {"Action7", "SpeedButton7", true},        {"Action8", "SpeedButton8", true},
                  {"Action9", "SpeedButton9", true},        {"mem2_8_Afegir", "SpeedButton1", true},
                  {"mem2_8_Eliminar", "SpeedButton2", true},  {"mem2_8_Editar", "SpeedButton3", true}};
    // Company entries are skipped when the form has no company pages at install time.
    for (const auto &b : barras) {
        QAction *a = accion(b.accion);
        if (!a || (b.empresa && !paginas))
            continue;
        const bool empresa = b.empresa;
        const QString nombre = QLatin1String(b.boton);
        // The tool button's pressed look is cleared first, and then the named speed button is
        // clicked. For the form's entries, that button is one of those bound above, so the action
        // runs through pulsar with the button recorded and therefore knows its page.
        alDisparar(a, [this, a, empresa, nombre] {
            TFrame_empresas *pags = m_form.Frame_empresas1();
            soltarBoton(empresa ? static_cast<QWidget *>(pags) : &m_form, a);
            const ComponentRegistry &reg = empresa ? pags->registry() : m_form.registry();
            if (auto *sb = reg.get<QAbstractButton>(nombre))
                sb->click();
        });
    }

    // Double clicks on the declaration grids edit the clicked grid's row.
    for (const char *g : {"mem2_5", "mem2_6", "mem2_5_1", "mem2_7"})
        if (auto *vista = r.get<GridView>(QLatin1String(g))) {
            const QString nombre = QLatin1String(g);
            conectarProtegido(vista, &GridView::rowDoubleClicked, this, [this, nombre] { Action3Execute(nombre); });
        }

    // The capital buttons.
    auto alPulsar = [this](const ComponentRegistry &reg, const char *nombre, void (AyudasGridPIC::*f)()) {
        if (QAbstractButton *b = boton(reg, nombre))
            conectarProtegido(b, &QAbstractButton::clicked, this, [this, f] { (this->*f)(); });
    };
    alPulsar(r, "btnCapitalAfegir", &AyudasGridPIC::btnCapitalAfegirClick);
    alPulsar(r, "btnCapitalEliminar", &AyudasGridPIC::btnCapitalEliminarClick);
    alPulsar(r, "btnCapitalEditar", &AyudasGridPIC::btnCapitalEditarClick);
    if (auto *vista = r.get<GridView>(QStringLiteral("GridCapital")))
        conectarProtegido(vista, &GridView::rowDoubleClicked, this, [this] { btnCapitalEditarClick(); });
    // Without company pages the install stops here, so the `_par` capital buttons stay unbound.
    if (!paginas)
        return;
    const ComponentRegistry &rp = paginas->registry();
    alPulsar(rp, "btnCapitalAfegir_par", &AyudasGridPIC::btnCapitalAfegir_parClick);
    alPulsar(rp, "btnCapitalEliminar_par", &AyudasGridPIC::btnCapitalEliminar_parClick);
    alPulsar(rp, "btnCapitalEditar_par", &AyudasGridPIC::btnCapitalEditar_parClick);
    if (auto *vista = rp.get<GridView>(QStringLiteral("GridCapital_par")))
        conectarProtegido(vista, &GridView::rowDoubleClicked, this, [this] { btnCapitalEditar_parClick(); });
}

// A second call returns the existing object without binding again, so no connection is made twice.
AyudasGridPIC &instalarAyudasGrid(TFPIC &form)
{
    if (AyudasGridPIC *ya = AyudasGridPIC::de(form))
        return *ya;
    auto *a = new AyudasGridPIC(form);
    a->instalar();
    return *a;
}

} // namespace vv::form
