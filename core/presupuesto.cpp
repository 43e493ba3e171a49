/*
 * Sums and multiplies amounts held as whole cents and refuses any result beyond kCentimosMaximos
 * with VvError("1001"). The column, text-list and participation totals all add through
 * SumarCentimos, so the running total is checked after every addition.
 */
#include "core/presupuesto.h"

#include "core/griddata.h"
#include "core/textutil.h"
#include "core/vverror.h"

namespace vv {

qint64 SumarCentimos(qint64 a, qint64 b)
{
    const qint64 suma = a + b; // both within the largest amount: no overflow here
    if (suma > kCentimosMaximos || suma < -kCentimosMaximos)
        throw VvError(QStringLiteral("1001"));
    return suma;
}

qint64 MultiplicarCentimos(qint64 a, qint64 b)
{
    // Cents by cents are ten-thousandths; 128 bits hold any product of two amounts.
    const __int128 p = static_cast<__int128>(a) * b;
    // Removes the extra factor of 100 and rounds half away from zero: 150 by 250 is 37500, and
    // (37500+50)/100 gives 375 cents; -37550 gives (-37600)/100, which is -376.
    const __int128 centimos = (p >= 0 ? p + 50 : p - 50) / 100;
    if (centimos > kCentimosMaximos || centimos < -kCentimosMaximos)
        throw VvError(QStringLiteral("1001"));
    return static_cast<qint64>(centimos);
}

qint64 TotalColumnaCentimos(const GridData &grid, int col)
{
    qint64 total = 0;
    // Row 0 is not summed; the data starts at row 1.
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString celda = grid.cell(col, r);
        if (!celda.isEmpty())
            total = SumarCentimos(total, TextoACentimos(celda));
    }
    return total;
}

qint64 SumaImportes(const QStringList &textos)
{
    qint64 total = 0;
    for (const QString &t : textos)
        if (!t.isEmpty())
            total = SumarCentimos(total, TextoACentimos(t));
    return total;
}

qint64 TotalParticipacion(const GridData &capital)
{
    const qint64 total = TotalColumnaCentimos(capital, kColumnaParticipacion);
    return total > 0 ? total : 0;
}

} // namespace vv
