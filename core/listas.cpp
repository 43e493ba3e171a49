#include "core/listas.h"

#include "core/cp1252.h"

namespace vv {

namespace {

// The lines of a text, each line end being "\r\n", "\n" or "\r".
QStringList lineas(const QString &texto)
{
    QStringList out;
    const QChar *p = texto.constData();
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        out.append(texto.mid(inicio, i - inicio));
        if (c == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    out.append(texto.mid(inicio));
    return out;
}

} // namespace

QStringList lineasDeLista(const QByteArray &plain, UltimaLinea ultima)
{
    QStringList lineas = vv::lineas(cp1252::decode(plain));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast(); // the final line end
    const qsizetype fuera = ultima == UltimaLinea::Cierre ? 2 : 1;
    if (lineas.size() <= fuera)
        return {};
    return lineas.mid(1, lineas.size() - fuera);
}

} // namespace vv
