#pragma once
// Row heights and column sums of the grids of both owners, the application form and the company
// pages: the declaration and shareholder dialogs call them on the owner of the grid they changed,
// the declarations when they empty a page, the form when it opens a document. One line count
// (the grid operations' NumeroLineasFila) and one sum in cents serve both owners; the company
// pages' names are the same operations.
//
// The drawn grids wrap every column that is not centred or right-aligned (dibujogrids.h), so
// fitting a row is only its height: LineasFila x 18 pixels.
#include <QStringList>
#include <QtGlobal>

namespace vv {
class GridData;
}

namespace vv::form {

class TFPIC;
class TFrame_empresas;

// Lines row `fila` of the grid needs (at least 1), over the columns the grid's name measures.
int LineasFila(const GridData &grid, int fila);

// Every row, heading included, LineasFila x 18 pixels high.
void AjustarAltoFilas(GridData &grid);
// The shareholder grids `GridCapital` and `GridCapital_par`.
void AjustarAltoFilasCapital(GridData &grid);
// The form's declaration grid `mem2_5` (nothing when the form has none).
void AjustarAltoFilasDeclaracion(TFPIC &form);

// The sum of a column given as its lines, heading first: entries 1 to the last that are not
// empty, thousands points ignored, in cents. VvError("1001") for an entry that is no amount.
qint64 SumarColumna(const QStringList &lineas);
// The same over column `col` of the grid (its lines as LineasColumna gives them).
qint64 SumarColumna(const GridData &grid, int col);

// The company pages' names of the same operations; the declaration grid of the pages is `mem2_7`.
void AjustarAltoFilasEmpresa(GridData &grid);
void AjustarAltoFilasDeclaracionEmpresa(TFrame_empresas &paginas);
qint64 SumarColumnaEmpresa(const QStringList &lineas);

// The lines of one column as SumarColumna takes them: the heading, then rows 1 to RowCount-1.
QStringList LineasColumna(const GridData &grid, int col);

} // namespace vv::form
