/*
 * Checks, derives and binds the indicator table. ComprobarIndicador and AcumularIndicadores see
 * only texts through CamposIndicadores, and CamposRegistro adapts that interface to the edits of
 * one owner, found by prefix plus field name. enlazarIndicadores attaches key filters, entry help
 * and an exit handler to every indicator edit. The exit handler checks the value, clears and
 * refocuses a refused field, then reruns the whole accumulation. instalarIndicadores does this
 * once per form: once for the form's own table and once for the company frame's table, whose names
 * are prefixed with "f".
 */
#include "form/indicadores.h"

#include "core/mensajes.h"
#include "core/presupuesto.h"
#include "core/prompter.h"
#include "core/textutil.h"
#include "core/validators.h"
#include "core/vverror.h"
#include "core/widgets/builder.h"
#include "core/widgets/camposedicion.h"
#include "core/widgets/focuscontroller.h"
#include "form/comprobaciones.h"
#include "form/comprobaciones_comun.h"
#include "form/description.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace vv::form {

using comprobacion::alEntrar;
using comprobacion::alSalir;
using comprobacion::importeAlEntrar;
using comprobacion::mostrarAyudaCampo;

namespace {

const QString kSoloCeroOUno = QStringLiteral("Només poden posar 0 o 1");
const QString kSoloCero = QStringLiteral("Només poden posar 0");
const QString kSoloUno = QStringLiteral("Només poden posar 1");
// Message code given to VvError when an integer indicator holds text that does not parse.
const QString kErrorNumero = QStringLiteral("1001");
constexpr int kLineasMemo = 5;

// Empty text counts as zero cents, so a blank indicator adds nothing to a sum or an accumulation.
qint64 centimos(const QString &texto)
{
    return texto.isEmpty() ? 0 : TextoACentimos(texto);
}

// Empty text counts as 0. Any other text that TextoAEntero rejects aborts the run with VvError,
// and values already written stay as they are.
qint64 entero(const QString &texto)
{
    if (texto.isEmpty())
        return 0;
    const std::optional<int> n = TextoAEntero(texto);
    if (!n)
        throw VvError(kErrorNumero);
    return *n;
}

// Indicator `total` of year y from the two indicators it adds up.
void sumarIndicadores(CamposIndicadores &c, int total, int a, int b, int y)
{
    const QString ta = c.texto(nombreIndicador(a, y));
    const QString tb = c.texto(nombreIndicador(b, y));
    if (ta.isEmpty() && tb.isEmpty())
        c.poner(nombreIndicador(total, y), QString());
    else
        c.poner(nombreIndicador(total, y), CentimosATexto(SumarCentimos(centimos(ta), centimos(tb))));
}

// The accumulated text of indicator n up to year y, from its value a and the accumulation b of
// the year before (nothing for the first year).
QString acumulado(int n, const QString &a, const std::optional<QString> &b)
{
    // Amounts add in cents: 150 plus a previous 250 gives the text of 400. For Never, the first
    // year answers its own value; later years answer the sum while it is at most 0, else 0 (a =
    // "1", b = "0" gives "0"). YesNo and Always cap at 1 after the first year: a = "1", b = "1"
    // gives s = 2, and "1" is answered.
    switch (indicatorKind(n)) {
    case IndicatorKind::Amount:
        return CentimosATexto(b ? SumarCentimos(centimos(a), centimos(*b)) : centimos(a));
    case IndicatorKind::Never: {
        const qint64 s = entero(a) + (b ? entero(*b) : 0);
        return QString::number(!b || s <= 0 ? s : 0);
    }
    case IndicatorKind::YesNo:
    case IndicatorKind::Always: {
        const qint64 s = entero(a) + (b ? entero(*b) : 0);
        return QString::number(!b || s < 2 ? s : 1);
    }
    }
    // Reached only for a kind outside the four named cases; the answer is then the empty text.
    return {};
}

} // namespace

QString nombreIndicador(int n, int anyo)
{
    return QStringLiteral("ind%1%2").arg(n).arg(anyo);
}

QString nombreAcumulado(int n, int anyo)
{
    return QStringLiteral("acumind%1%2").arg(n).arg(anyo);
}

QStringList ComprobarIndicador(int n, QString &texto)
{
    if (texto.isEmpty())
        return {};
    QString codigo;
    const IndicatorKind tipo = indicatorKind(n);
    if (tipo == IndicatorKind::Amount) {
        QStringList mensajes;
        if (!vImporte(texto, codigo))
            mensajes << ObtenerMensajeError(codigo, QStringLiteral("cat"));
        // Also after a refused amount, on the text as the amount check left it.
        QString aviso;
        // The length limit comes per indicator from indicatorLength, and it is checked even when
        // vImporte already refused the text.
        if (!vLongitudMaxima(texto, indicatorLength(n), aviso))
            mensajes << aviso;
        return mensajes;
    }
    // Non-amount kinds must be integers first. A non-integer gives that single message and skips
    // the range check below.
    if (!vEntero(texto, codigo))
        return {ObtenerMensajeError(codigo, QStringLiteral("cat"))};
    switch (tipo) {
    case IndicatorKind::YesNo:
        return texto == QLatin1String("0") || texto == QLatin1String("1") ? QStringList()
                                                                          : QStringList{kSoloCeroOUno};
    case IndicatorKind::Never:
        return texto == QLatin1String("0") ? QStringList() : QStringList{kSoloCero};
    // Any remaining kind, Always among them, accepts only "1".
    default:
        return texto == QLatin1String("1") ? QStringList() : QStringList{kSoloUno};
    }
}

CamposIndicadores::~CamposIndicadores() = default;

void AcumularIndicadores(CamposIndicadores &c)
{
    // Totals 7 and 11 are written before the accumulation because the loop below reads them like
    // any other indicator.
    for (int y = kFirstIndicatorYear; y <= kLastIndicatorYear; ++y) {
        sumarIndicadores(c, 7, 5, 6, y);
        sumarIndicadores(c, 11, 12, 13, y);
    }
    for (int n = 1; n <= kIndicatorCount; ++n)
        for (int y = kFirstIndicatorYear; y <= kLastIndicatorYear; ++y) {
            // Years run upward, so the previous year's accumulation is already written when it is
            // read. The first year has no predecessor and accumulates only its own value.
            std::optional<QString> anterior;
            if (y > kFirstIndicatorYear)
                anterior = c.texto(nombreAcumulado(n, y - 1));
            c.poner(nombreAcumulado(n, y), acumulado(n, c.texto(nombreIndicador(n, y)), anterior));
        }
}

// ---- Binding to the fields of one owner ----

namespace {

// The table's edits of one owner. Values written here are derived, not the user's edits: they
// do not report a change of the shown company.
class CamposRegistro : public CamposIndicadores {
public:
    // Holds a reference to the registry, so it must not outlive the registry.
    CamposRegistro(const ComponentRegistry &r, const QString &prefijo) : m_r(r), m_prefijo(prefijo) {}

    QString texto(const QString &nombre) const override
    {
        TPBEditEx *e = comprobacion::edit(m_r, m_prefijo + nombre);
        return e ? e->text() : QString();
    }

    void poner(const QString &nombre, const QString &texto) override
    {
        TPBEditEx *e = comprobacion::edit(m_r, m_prefijo + nombre);
        // Missing fields are ignored, and an unchanged text is left alone.
        if (!e || e->text() == texto)
            return;
        // OnCambio is swapped out around setText and then swapped back in, so the derived write
        // does not fire the change handler.
        NotifyEvent cambio;
        std::swap(cambio, e->OnCambio);
        e->setText(texto);
        std::swap(cambio, e->OnCambio);
    }

private:
    const ComponentRegistry &m_r;
    QString m_prefijo;
};

// Exit handler of indicator n. When the value is refused, every message is shown, the field is
// cleared, brought back into view and its exit refused. The accumulation runs in both cases, so a
// cleared field then counts as empty.
void salir(const EnlaceIndicadores &enlace, int n, TPBEditEx *campo)
{
    QString texto = campo->text();
    const QStringList mensajes = ComprobarIndicador(n, texto);
    if (mensajes.isEmpty()) {
        // Writes back only when the check rewrote the text into its normal form.
        if (texto != campo->text())
            campo->setText(texto);
    } else {
        for (const QString &m : mensajes)
            prompter().message(m);
        campo->setText(QString());
        enlace.irAControl(campo);
        FocusController::refuseExitOf(campo);
    }
    CamposRegistro campos(enlace.registro, enlace.prefijo);
    AcumularIndicadores(campos);
}

} // namespace

void enlazarIndicadores(const EnlaceIndicadores &enlace)
{
    // irAControl is required because a refused exit calls it unconditionally; ayuda may be empty.
    if (!enlace.irAControl)
        throw std::logic_error("enlazarIndicadores: no IrAControl");
    // The handlers keep their own copy of the binding; the registry lives as long as its fields.
    const auto e = std::make_shared<const EnlaceIndicadores>(enlace);
    for (int n = 1; n <= kIndicatorCount; ++n) {
        const bool importe = indicatorKind(n) == IndicatorKind::Amount;
        for (int y = kFirstIndicatorYear; y <= kLastIndicatorYear; ++y) {
            TPBEditEx *campo = comprobacion::edit(e->registro, e->prefijo + nombreIndicador(n, y));
            // Fields missing from the owner's registry are skipped.
            if (!campo)
                continue;
            filtrarTeclas(campo, importe ? FiltroTeclas::Importe : FiltroTeclas::Digitos);
            if (importe)
                importeAlEntrar(campo);
            // Entry help is attached only to first-year fields, and only when the owner supplies
            // an ayuda handler.
            if (y == kFirstIndicatorYear && e->ayuda)
                alEntrar(campo, e->ayuda);
            // Each handler captures the shared binding and its own n, so each field is checked by
            // the rules of its own indicator.
            alSalir(campo, [e, n](QWidget *w) { salir(*e, n, static_cast<TPBEditEx *>(w)); });
        }
    }
    for (const char *memo : {"memris", "memfeder"})
        limitarLineasMemo(e->registro.get<TMemoEx>(e->prefijo + QLatin1String(memo)), kLineasMemo);
}

void instalarIndicadores(TFPIC &form)
{
    // A dynamic property on the form marks it as bound, so a repeated call does not attach every
    // handler twice.
    const char *const propiedad = "vvIndicadores";
    if (form.property(propiedad).toBool())
        return;
    form.setProperty(propiedad, true);
    TFPIC *f = &form;
    enlazarIndicadores({form.registry(), QString(), [f](QWidget *w) { f->IrAControl(w); },
                        [f](QWidget *w) {
                            // No help is shown while FAbriendoSolicitud is set.
                            if (!f->FAbriendoSolicitud)
                                mostrarAyudaCampo(w, TamanoAyudaFormulario);
                        }});
    // The company frame gets the "f"-prefixed binding with no entry help. It is skipped when the
    // form has no company frame.
    if (TFrame_empresas *frame = form.Frame_empresas1())
        enlazarIndicadores({frame->registry(), QStringLiteral("f"),
                            [frame](QWidget *w) { frame->IrAControl(w); }, {}});
}

} // namespace vv::form
