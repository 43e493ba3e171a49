#pragma once
// A document of about 2 MB: 600 fields and 20 grids of 200 rows of 12 cells. Each variant
// changes every value, so two variants differ throughout (the benchmarks and the kill tests).
#include "core/solicitud.h"

namespace vvtest {

inline vv::XmlDocument documentoGrande(int variante = 0)
{
    using namespace vv::FicheroDatos;
    vv::XmlDocument doc = newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                               QStringLiteral("1.0"));
    TXMLSolicitudType sol = GetSolicitud(doc);
    TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    for (int i = 0; i < 600; ++i) {
        TXMLCampoType c = campos.Add();
        c.Set_Nombre(QStringLiteral("camp%1").arg(i));
        c.Set_Valor(QString::fromUtf8("Valor %1 del camp %2 amb accents: Sol·licitud, ç, à").arg(variante).arg(i));
    }
    TXMLTablasType tablas = sol.Get_Datos().Get_Tablas();
    for (int t = 0; t < 20; ++t) {
        TXMLTablaType tabla = tablas.Add();
        tabla.Set_Id(QStringLiteral("grid%1").arg(t));
        TXMLFilasType filas = tabla.Get_Filas();
        for (int r = 0; r < 200; ++r) {
            TXMLFilaType fila = filas.Add();
            for (int c = 0; c < 12; ++c)
                fila.Add(c % 3 ? QStringLiteral("%1.234,%2").arg(r + variante).arg(c, 2, 10, QChar(u'0'))
                               : QString::fromUtf8("Descripció %1 de la fila %2 columna %3 & més").arg(variante).arg(r).arg(c));
        }
    }
    updateHash(sol);
    return doc;
}

} // namespace vvtest
