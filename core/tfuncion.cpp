/*
 * Sums a form's amount fields into its result fields. Calcular reads each contributing field
 * through ComponentTexts, converts it with the twin helpers defined here, and writes one formatted
 * total to every result field. With no form set it does nothing.
 */
#include "core/tfuncion.h"

#include "core/textutil.h"

namespace vv {

QString FormatImporte(double valor) { return ImporteATexto(valor); }
QString QuitarPuntosImporte(const QString &texto) { return QuitarPuntos(texto); }
QString QuitarCentimosCero(const QString &texto) { return QuitarDecimalesCero(texto); }
QString LimpiarImporte(const QString &texto) { return NormalizarImporte(texto); }
double StrToImporte(const QString &texto) { return TextoAImporte(texto); }

QString TCamposItem::DisplayName() const
{
    return Campo.isEmpty() ? QStringLiteral("TCamposItem") : Campo;
}

// Returns a reference into the vector, and a later Add may reallocate it, leaving earlier
// references dangling.
TCamposItem &TCamposCollection::Add()
{
    m_items.emplace_back();
    return m_items.back();
}

void TFuncion::Calcular()
{
    if (!m_formActua)
        return;
    // A dotted name points inside a frame, whose controls the form does not own.
    const auto propio = [](const QString &nombre) { return !nombre.contains(QLatin1Char('.')); };

    double total = 0;
    for (const TCamposItem &item : m_campos) {
        if (item.CampoResultado || !propio(item.Campo))
            continue;
        const std::optional<QString> texto = m_formActua->componentText(item.Campo);
        if (!texto || texto->isEmpty())
            continue;
        // Grouping dots are removed first, so 1.234,50 is read as 1234.5. A throw here leaves
        // every result field untouched, since writing starts only after this loop.
        const double importe = StrToImporte(LimpiarImporte(*texto));
        total += item.Signo == sgPositivo ? importe : -importe;
    }
    const QString resultado = FormatImporte(total);
    for (const TCamposItem &item : m_campos)
        if (item.CampoResultado && propio(item.Campo))
            m_formActua->setComponentText(item.Campo, resultado);
}

} // namespace vv
