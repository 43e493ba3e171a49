// The amount, number and date converters on text from outside (typed, pasted or stored).
// Input: eight bytes of a double, eight of a count of cents, then the text (Windows-1252), "|"
// separating a second date. Properties: none of them crashes, and a valid value written and
// read back gives itself (amounts within the 15 digits every conversion keeps).
#include "fuzz/fuzz_check.h"

#include "core/cp1252.h"
#include "core/textutil.h"
#include "core/vverror.h"

#include <QDate>
#include <cstring>

using namespace vv;

namespace {

constexpr qint64 kExactos = 999'999'999'999'999; // 15 digits

void centimos(qint64 c)
{
    if (c < -kExactos || c > kExactos)
        return;
    const QString texto = CentimosATexto(c);
    VV_FUZZ_CHECK(TextoACentimos(texto) == c);
    VV_FUZZ_CHECK(ImporteATexto(TextoAImporte(texto)) == texto);
}

void numero(double v)
{
    NumeroATexto(v);
    ImporteATexto(v);
    if (const auto c = ImporteACentimos(v)) {
        VV_FUZZ_CHECK(ImporteATexto(v) == CentimosATexto(*c));
        centimos(*c);
    }
    // Near the largest double, 15 digits round past it and the text no longer reads: a number
    // no field can hold.
    if (std::isfinite(v) && std::fabs(v) < 1e308) {
        // The shortest text is a fixed point.
        const QString t = NumeroATexto(v);
        VV_FUZZ_CHECK(NumeroATexto(TextoAImporte(t)) == t);
    }
}

void texto(const QString &t, const QString &otra)
{
    try {
        numero(TextoAImporte(t));
    } catch (const VvError &) {
    }
    try {
        centimos(TextoACentimos(t));
    } catch (const VvError &) {
    }
    if (const auto n = TextoAEntero(t)) {
        VV_FUZZ_CHECK(TextoAEntero(QString::number(*n)) == n);
        EnteroATexto(*n);
    }
    QuitarDecimalesCero(t);
    NormalizarImporte(t);
    QuitarSeparadores(t);
    try {
        const QDate d = TextoAFecha(t);
        VV_FUZZ_CHECK(d.isValid());
        VV_FUZZ_CHECK(TextoAFecha(FechaATexto(d)) == d);
    } catch (const VvError &) {
    }
    QString a = t, codigo;
    ValidarFecha(a, codigo);
    if (codigo.isEmpty() && !a.isEmpty()) {
        // A date it accepted is left as dd/mm/yyyy and accepted again unchanged.
        QString b = a, otro;
        VV_FUZZ_CHECK(ValidarFecha(b, otro) && otro.isEmpty() && b == a);
    }
    QString c = t;
    ValidarFecha2000(c, codigo);
    AnosEntreFechas(t, otra);
    RellenarCerosIzquierda(t, 9);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 16)
        return 0;
    double v;
    qint64 c;
    std::memcpy(&v, data, 8);
    std::memcpy(&c, data + 8, 8);
    numero(v);
    centimos(c);
    const QString t = cp1252::decode(entradaFuzz(data + 16, size - 16));
    const qsizetype barra = t.indexOf(QLatin1Char('|'));
    texto(barra < 0 ? t : t.left(barra), barra < 0 ? QString() : t.mid(barra + 1));
    return 0;
}
