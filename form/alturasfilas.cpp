/*
 * Gives the form and the company pages their own names for row-height adjustment and column sums
 * over GridData, each passing on to the shared helpers.
 */
#include "form/alturasfilas.h"

#include "core/griddata.h"
#include "core/presupuesto.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

namespace vv::form {

int LineasFila(const GridData &grid, int fila) { return NumeroLineasFila(fila, grid); }

void AjustarAltoFilas(GridData &grid) { AjustarFilasGrid(grid); }

void AjustarAltoFilasCapital(GridData &grid) { AjustarAltoFilas(grid); }

void AjustarAltoFilasDeclaracion(TFPIC &form)
{
    // Nothing happens when the form has no mem2_5 grid.
    if (GridData *g = form.grid(QStringLiteral("mem2_5")))
        AjustarAltoFilas(*g);
}

// The first line, row 0 of the column, is dropped before summing.
qint64 SumarColumna(const QStringList &lineas) { return SumaImportes(lineas.mid(1)); }

qint64 SumarColumna(const GridData &grid, int col) { return SumarColumna(LineasColumna(grid, col)); }

void AjustarAltoFilasEmpresa(GridData &grid) { AjustarAltoFilas(grid); }

void AjustarAltoFilasDeclaracionEmpresa(TFrame_empresas &paginas)
{
    if (GridData *g = paginas.registry().gridData(QStringLiteral("mem2_7")))
        AjustarAltoFilas(*g);
}

qint64 SumarColumnaEmpresa(const QStringList &lineas) { return SumarColumna(lineas); }

// Collects one line per row, row 0 included, so SumarColumna(grid, col) sums rows 1 onward.
QStringList LineasColumna(const GridData &grid, int col)
{
    QStringList lineas;
    lineas.reserve(grid.RowCount());
    for (int r = 0; r < grid.RowCount(); ++r)
        lineas << grid.cell(col, r);
    return lineas;
}

} // namespace vv::form
