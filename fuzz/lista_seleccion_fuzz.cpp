// The selection lists behind the pick-list dialog from outside: read element by element as the
// dialog loads them (a failure keeps what was read), then drawn and filtered as the dialog does.
#include "fuzz/fuzz_check.h"

#include "core/vverror.h"
#include "dialogs/listaseleccion.h"

using namespace vv;
using namespace vv::dialogs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ListaSeleccion lista;
    try {
        leerListaSeleccion(entradaFuzz(data, size), lista);
    } catch (const VvError &) {
    }
    const QList<int> exportadas = lista.columnasExportadas();
    const QList<int> busqueda = lista.columnasBusqueda();
    for (int c : exportadas)
        VV_FUZZ_CHECK(c >= 0 && c < lista.columnas.size());
    for (int c : busqueda)
        VV_FUZZ_CHECK(c >= 0 && c < lista.columnas.size());
    for (int fila = 1; fila <= lista.filas.size(); ++fila) {
        filaCrema(lista, fila);
        celdaRepetida(lista, fila);
        const QStringList &celdas = lista.filas.at(fila - 1);
        for (int c : exportadas)
            if (c < celdas.size())
                valorExportado(celdas.at(c));
    }
    return 0;
}
