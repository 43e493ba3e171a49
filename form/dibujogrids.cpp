#include "form/dibujogrids.h"

#include "core/widgets/builder.h"
#include "core/widgets/gridview.h"

namespace vv::form {

namespace {

QList<int> desde(int primera, int ultima)
{
    QList<int> c;
    for (int i = primera; i <= ultima; ++i)
        c << i;
    return c;
}

VarianteDibujo arial(QList<int> centradas, QList<int> derecha, QColor resaltado = kLila)
{
    VarianteDibujo v;
    v.centradas = std::move(centradas);
    v.derecha = std::move(derecha);
    v.resaltado = resaltado;
    return v;
}

VarianteDibujo courier(QList<int> centradas, QList<int> derecha, bool cabeceraCentrada, bool desplazar)
{
    VarianteDibujo v;
    v.fuenteDatos = QStringLiteral("Courier New");
    v.centradas = std::move(centradas);
    v.derecha = std::move(derecha);
    v.cabeceraCentrada = cabeceraCentrada;
    v.resaltado = kGrisAzulado;
    v.desplazarConBarra = desplazar;
    return v;
}

QList<FilaDibujo> construir()
{
    const VarianteDibujo aep = arial({2, 3}, desde(4, 6) << 9);
    const VarianteDibujo d = arial({1, 2}, {3, 4});
    const VarianteDibujo maa = arial({2, 11}, desde(3, 5) << 9);
    const VarianteDibujo capital = courier({7, 8}, desde(1, 3), false, true);
    const VarianteDibujo mismosCostes = courier({3, 5}, QList<int>{4} << desde(6, 9), true, false);
    return {
        {"aepDrawCell", false, {"aep", "dpc", "dpcp"}, aep},
        {"aepDrawCell", true, {"dpc2", "dmi2"}, aep},
        {"dmiDrawCell", false, {"dmi"}, arial({2, 3}, desde(4, 6))},
        {"dDrawCell", false, {"dad", "ddg", "dcd2", "dce"}, d},
        {"dDrawCell", true, {"dcd3", "dce2", "dad2"}, d},
        {"ddv1DrawCell", false, {"ddv1", "daud"}, arial({1}, {2, 3})},
        {"pppDrawCell", false, {"ppp", "lliu"}, arial({1, 11}, desde(2, 5) << 9)},
        {"maaDrawCell", false, {"maa", "per"}, maa},
        {"maaDrawCell", true, {"perp"}, maa},
        {"actDrawCell", false, {"act", "rolActivitat", "rolActivitatGes", "gridImp", "gridImp2", "gridImp3"},
         arial({0, 11}, desde(2, 5) << 9)},
        {"gridResumActivitatsDrawCell", false, {"gridResumActivitats", "gridResActSol"},
         arial({0, 11}, desde(1, 9))},
        {"dspDrawCell", false, {"dsp"}, arial({10, 11}, desde(1, 9), QColor())},
        {"mem2_5DrawCell", false, {"mem2_5"}, mismosCostes},
        {"mem2_6DrawCell", false, {"mem2_6", "mem2_5_1", "mem2_7"}, courier({7, 8}, desde(3, 6), false, true)},
        {"GridCapitalDrawCell", false, {"GridCapital"}, capital},
        // The company pages' own handlers.
        {"GridCapital_parDrawCell", true, {"GridCapital_par"}, courier({}, desde(1, 3), false, true)},
        {"gridResActParDrawCell", true, {"gridResActPar"}, arial({0, 11}, desde(1, 7))},
        {"mem2_8DrawCell", true, {"mem2_7", "mem2_8", "mem2_9", "mem2_7_1"}, mismosCostes},
    };
}

} // namespace

const QList<FilaDibujo> &TablaDibujo()
{
    static const QList<FilaDibujo> tabla = construir();
    return tabla;
}

void DibujarGrids(const ComponentRegistry &registro, bool empresa)
{
    for (const FilaDibujo &f : TablaDibujo()) {
        if (f.empresa != empresa)
            continue;
        for (const QString &n : f.grids)
            if (auto *view = registro.get<GridView>(n))
                view->setDibujo(f.variante);
    }
}

} // namespace vv::form
