#pragma once
// The two versions that the save loop writes in turn, for the loop and for the test that kills
// it: a document of about 2 MB, and the settings with two proxy passwords.
#include "common/documentogrande.h"
#include "core/xmltree.h"

#include <QByteArray>

namespace vvtest {

inline QByteArray ajustesBase()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<ini><proxy><activo>si</activo><server>proxy.local</server><pport>3128</pport>"
        "<autentificacion>si</autentificacion><user>usuari</user><pwd>x</pwd></proxy>"
        "<servlet><servidor>127.0.0.1</servidor><puerto>8780</puerto><obtener>/o</obtener>"
        "<procesar>/p</procesar><registrar/><datosempresa/><modo>True</modo></servlet>"
        "<acrobat><valor/></acrobat><java><valor>java</valor></java></ini>");
}

// The proxy password of each version.
inline QString claveProxy(int variante)
{
    return QStringLiteral("ClauProxy-%1-%2").arg(variante).arg(QString(400, QLatin1Char(variante ? 'b' : 'a')));
}

} // namespace vvtest
