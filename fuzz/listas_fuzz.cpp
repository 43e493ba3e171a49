// The shipped line lists from outside, once deciphered: the classification lists, the postal
// codes, the month and year lists and the SIC codes, each read by its own reader and then
// searched as the pickers search them.
#include "fuzz/fuzz_check.h"

#include "core/codelists.h"
#include "core/cp1252.h"
#include "core/listas.h"
#include "dialogs/busquedamunicipio.h"
#include "dialogs/codigosactividad.h"
#include "dialogs/tfmeses.h"

using namespace vv;
using namespace vv::dialogs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = entradaFuzz(data, size);
    const QStringList datos = lineasDeLista(bytes, UltimaLinea::Dato);
    const QStringList cierre = lineasDeLista(bytes, UltimaLinea::Cierre);
    VV_FUZZ_CHECK(cierre.size() == qMax<qsizetype>(0, datos.size() - 1));

    const L_registros registros = parseCodeList(bytes);
    VV_FUZZ_CHECK(registros.size() == datos.size());
    // A search text taken from the list itself.
    const QString buscado = registros.isEmpty() ? QString() : registros.last().descripcion.left(6);
    RegistrosCoincidentes(registros, buscado);
    for (const registro &r : registros) {
        LineasActividad(r.descripcion, 400, 80);
        DividirCodigo(r.codigo);
    }

    const QList<FilaMunicipio> municipios = leerCodigosPostales(bytes);
    VV_FUZZ_CHECK(municipios.size() == cierre.size());
    if (!municipios.isEmpty())
        filasDelCodigo(municipios, clavePostal(municipios.first().codigoPostal));

    const auto meses = leerListaPicker(bytes);
    VV_FUZZ_CHECK(meses.size() == cierre.size());

    const QList<FilaCodiSic> sic = LeerCodisSIC(bytes);
    VV_FUZZ_CHECK(sic.size() == cierre.size());
    return 0;
}
