#pragma once
// The budget's arithmetic over the grids, widget-free and exact: every amount is read once into
// whole cents (TextoACentimos) and summed as integers, never as double. The form's totals, its
// field checks and validation, the budget part and the export all sum through here.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vv {

class GridData;

// Total of an amount column over the data rows (row 1 to RowCount - 1) in cents; empty cells
// add nothing. Throws VvError("1001") for a cell that is no amount or a total beyond the
// largest amount.
qint64 TotalColumnaCentimos(const GridData &grid, int col);
// Total of amount texts (fields) in cents; empty texts add nothing; the same failures.
qint64 SumaImportes(const QStringList &textos);
// The sum of two totals in cents, refused as "1001" beyond the largest amount.
qint64 SumarCentimos(qint64 a, qint64 b);
// The product of two amounts in cents (hours by a rate), rounded to cents half away from zero;
// refused as "1001" beyond the largest amount.
qint64 MultiplicarCentimos(qint64 a, qint64 b);

// The capital distribution grids (`GridCapital`, `GridCapital_par`): the "% Participació"
// column, and the whole in hundredths of a percent.
inline constexpr int kColumnaParticipacion = 3;
inline constexpr qint64 kParticipacionCompleta = 100'00;
// The participation total of a capital grid in hundredths of a percent, as the field check and
// the validation both read it; a total that is not positive counts as 0.
qint64 TotalParticipacion(const GridData &capital);

} // namespace vv
