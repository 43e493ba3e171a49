#include "core/listas.h"

#include "core/cp1252.h"

#include <QRegularExpression>

namespace vv {

QStringList lineasDeLista(const QByteArray &plain, UltimaLinea ultima)
{
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\n|\r"));
    QStringList lineas = cp1252::decode(plain).split(finLinea);
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast(); // the final line end
    const qsizetype fuera = ultima == UltimaLinea::Cierre ? 2 : 1;
    if (lineas.size() <= fuera)
        return {};
    return lineas.mid(1, lineas.size() - fuera);
}

} // namespace vv
