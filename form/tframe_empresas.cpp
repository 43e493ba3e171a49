#include "core/utf8.h"
#include "form/description.h"
#include "form/dibujogrids.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include "core/griddata.h"
#include "core/presupuesto.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"

#include <QTabWidget>

namespace vv::form {

TFrame_empresas::TFrame_empresas(QWidget *parent, const ComponentRegistry *actionSource)
    : TFrame_base(parent)
{
    setObjectName(companyPages().name);
    FormBuilder builder(companyPages(), m_registry);
    builder.setActionSource(actionSource);
    m_pages = builder.build(this);
    DibujarGrids(m_registry, Titular::Empresa);
    AlinearTotales(m_registry, Titular::Empresa);
    // New pages show what a cleared company shows: no amount is blank before anything is summed.
    for (const char *n : kTotalesPaginasEmpresa)
        if (DataControl *d = DataControl::of(m_registry.widget(QLatin1String(n))))
            d->setFieldText(QStringLiteral("0,00"));
}

// ---- The change marker, the capital total and the company check ----

namespace {


// Grids that report their own changes: the budget computes the first (what it writes there is
// no edit of the company); the actions of the capital and declaration grids mark a change only
// when their row count or rows really changed.
const char *const kGridsCalculados[] = {"gridResActPar", "GridCapital_par", "mem2_7", "mem2_8", "mem2_9",
                                        "mem2_7_1"};

} // namespace

void TFrame_empresas::setFormulario(TFPIC *form)
{
    m_form = form;
    // Check boxes and grids carry no change notification of their own: every change of their
    // state or contents reaches the company change hook as an edit's does (a measure box or a
    // grid row changed alone would otherwise be neither stored nor asked about). The marker
    // below stays for the handlers that report a change themselves.
    for (QObject *o : m_registry.components()) {
        if (auto *caja = qobject_cast<TCheckBoxEx *>(o)) {
            conectarProtegido(caja, &QCheckBox::toggled, this, [this, caja] { avisarCambio(caja); });
        } else if (auto *vista = qobject_cast<GridView *>(o)) {
            bool calculado = false;
            for (const char *n : kGridsCalculados)
                calculado = calculado || vista->objectName() == QLatin1String(n);
            GridData *grid = vista->grid();
            if (calculado || !grid)
                continue;
            conectarProtegido(grid, &GridData::shapeChanged, this, [this, vista] { avisarCambio(vista); });
            conectarProtegido(grid, &GridData::cellsChanged, this, [this, vista](int, int ultima) {
                if (ultima >= 1) // titles are no data
                    avisarCambio(vista);
            });
        }
    }
}

void TFrame_empresas::avisarCambio(QWidget *origen)
{
    // Before the form's company part exists there is no company to mark; the hook itself is
    // silent while a company is being loaded.
    if (m_form && m_form->partes().instalada<ParteEmpresas>())
        m_form->partes().empresas().CambioEmpresa(origen);
}

void TFrame_empresas::MarcarCambio()
{
    if (m_form && m_form->partes().empresas().CargandoEmpresa())
        return;
    if (auto *validat = m_registry.get<TPBEditEx>(QStringLiteral("validat")))
        validat->setText(validat->text() == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
}

double TFrame_empresas::SumaCapital() const
{
    const GridData *capital = m_registry.gridData(QStringLiteral("GridCapital_par"));
    return capital ? double(TotalParticipacion(*capital)) / 100.0 : 0.0;
}

bool TFrame_empresas::ValidarObligatorios(DocumentHost *errores, const QString &documento)
{
    bool correcto = true;
    const auto error = [&](const QString &mensaje, const QString &control) {
        correcto = false;
        if (errores)
            errores->AnadirError(documento, mensaje, m_registry.find(control), -1);
    };
    // The capital applies while the company type leaves its grid enabled.
    const QString nombreCapital = QStringLiteral("GridCapital_par");
    QWidget *vistaCapital = m_registry.widget(nombreCapital);
    const GridData *capital = m_registry.gridData(nombreCapital);
    if (vistaCapital && capital && !vistaCapital->testAttribute(Qt::WA_ForceDisabled)) {
        if (capital->RowCount() == 2 && capital->cell(1, 1).isEmpty())
            error(utf8("El camp \"distribució de capital\" no pot estar buit."), nombreCapital);
        else if (TotalParticipacion(*capital) != kParticipacionCompleta)
            error(utf8("Ha de reomplir el quadre de la distribució del capital fins que s'especifiqui el 100% "
                    "de participació."),
                  nombreCapital);
    }
    const QString contribucion = controlText(m_registry.widget(QStringLiteral("ea5")));
    if (contribucion.isEmpty() || contribucion == QLatin1String("0,00"))
        error(utf8("La contribució al pressupost del projecte de l'empresa/entitat participant ha de ser més "
                "gran que zero."),
              QStringLiteral("dcd3"));
    return correcto;
}

} // namespace vv::form
