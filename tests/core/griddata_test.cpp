/*
 * Tests GridData and the vv functions that work on it. Row 0 holds the header, data rows start at
 * 1, and each row has ColCount visible columns plus a hidden key column at index ColCount. Any
 * extra values past the key are kept. A new grid has the header and one empty row, which the first
 * append fills. Deleting never drops below those two rows. Row heights are 18 px per wrapped line,
 * taken only from the columns the grid's name measures. Amounts are summed as integer cents with
 * dot thousands and comma decimals, and bad or overflowing input throws VvError. Views get one set
 * of signals per operation.
 */
#include "core/griddata.h"

#include "common/testsupport.h"
#include "core/presupuesto.h"
#include "core/textutil.h"
#include "core/vverror.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using vv::GridData;

namespace {

// A grid named `name` with `cols` visible columns and the given data rows (cells may reach the
// hidden key column).
std::unique_ptr<GridData> makeGrid(const QString &name, int cols,
                                   const QList<QStringList> &rows = {})
{
    // Rows are appended one by one through AnadirFila, so they follow its rules: the first row
    // fills the empty row, and a value at index cols becomes the hidden key.
    auto g = std::make_unique<GridData>(name, cols);
    for (const QStringList &r : rows)
        vv::AnadirFila(*g, r);
    return g;
}

QStringList column(const GridData &g, int col)
{
    // Starts at row 1, so the header is never part of the list.
    QStringList out;
    for (int r = 1; r < g.RowCount(); ++r)
        out << g.cell(col, r);
    return out;
}

struct WrapCase {
    const char *label;
    QString text;
    int maxChars;
    int lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, CountsWrappedLines)
{
    const WrapCase &c = GetParam();
    EXPECT_EQ(vv::wrappedLineCount(c.text, c.maxChars), c.lines) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTest,
    ::testing::Values(
        WrapCase{"empty", "", 10, 1},
        WrapCase{"three four-letter words", "abcd efgh ijkl", 10, 2},
        WrapCase{"fits exactly", "abcd efghi", 10, 1},
        WrapCase{"one line break", "ab\r\ncd", 10, 2},
        WrapCase{"two line breaks", "a\r\nb\r\nc", 10, 3},
        WrapCase{"long word never split", QString(40, QLatin1Char('x')), 10, 1},
        WrapCase{"long word then a word", QString(15, QLatin1Char('x')) + " yy", 10, 2},
        WrapCase{"trailing blanks stay", "abcdefghij     ", 10, 1},
        WrapCase{"break chars after a cut dropped", "abcdefghij ,\r\nk", 10, 2},
        WrapCase{"comma hyphen and full stop break", "aaaa,bbbb-cccc.dddd", 4, 4},
        WrapCase{"break at first char ignored", " abcdefghijkl", 10, 1},
        WrapCase{"quotes have no meaning", "'abcd efgh' ijkl", 10, 2},
        WrapCase{"zero width: a word a line", "ab cd ef", 0, 3}),
    [](const auto &info) {
        // Turns the label into a CamelCase name of letters and digits only, as gtest requires. For
        // example, "three four-letter words" becomes "ThreeFourLetterWords".
        std::string s = info.param.label;
        std::string out;
        bool up = true;
        for (char ch : s) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                up = true;
                continue;
            }
            out += up ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
            up = false;
        }
        return out;
    });

TEST(GridDataTest, ColumnOfSeventyTwoPixelsHoldsTenCharacters)
{
    // These widths are the values later tests rely on, such as 72 px giving 10 characters per
    // line.
    EXPECT_EQ(vv::charsPerLine(72), 10);
    EXPECT_EQ(vv::charsPerLine(64), 8);
    EXPECT_EQ(vv::charsPerLine(0), 0);
    EXPECT_EQ(vv::charsPerLine(36), 5);
}

TEST(GridDataTest, RowHeightIsEighteenPixelsPerLine)
{
    auto g = makeGrid("dad", 2);
    // At 72 px, column 0 holds 10 characters, so the 14-character text wraps to 2 lines and the
    // row is 36 px high. The header row stays at one line, 18 px.
    g->setColWidth(0, 72);
    vv::AnadirFila(*g, {"abcd efgh ijkl", "x"});
    EXPECT_EQ(g->rowHeight(1), 36);
    EXPECT_EQ(g->rowHeight(0), 18);
    // Only column 0 is rewritten, and its three explicit lines give 54 px.
    vv::ModificarFila(*g, 1, {"a\r\nb\r\nc"});
    EXPECT_EQ(g->rowHeight(1), 54);
    g->setColWidth(0, 400);
    // AjustarFilasGrid recomputes the heights after the width change, and the forced breaks still
    // give three lines.
    vv::AjustarFilasGrid(*g);
    EXPECT_EQ(g->rowHeight(1), 54) << "explicit breaks count whatever the width";
}

struct MeasuredCase {
    const char *grid;
    int longTextColumn;
    int expectedLines;
};

class MeasuredColumnsTest : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredColumnsTest, OnlyTheGridsMeasuredColumnsCount)
{
    const MeasuredCase &c = GetParam();
    auto g = makeGrid(c.grid, 4);
    for (int col = 0; col < 4; ++col)
        g->setColWidth(col, 72);
    // The sized constructor gives four empty strings, so only one column holds text.
    QStringList row(4);
    // At 10 characters per line this 24-character text needs 3 lines, but only if the grid
    // measures that column. Otherwise the row stays at 1 line.
    row[c.longTextColumn] = "abcd efgh ijkl mnop qrst";
    vv::AnadirFila(*g, row);
    EXPECT_EQ(vv::NumeroLineasFila(1, *g), c.expectedLines) << c.grid << " col " << c.longTextColumn;
}

INSTANTIATE_TEST_SUITE_P(Grids, MeasuredColumnsTest,
                         ::testing::Values(MeasuredCase{"aep", 0, 3}, MeasuredCase{"aep", 1, 1},
                                           MeasuredCase{"act", 1, 3}, MeasuredCase{"per", 2, 1},
                                           MeasuredCase{"perp", 1, 3},
                                           MeasuredCase{"dpc", 3, 3}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.grid); });

TEST(GridDataTest, HiddenZeroWidthColumnStillCounts)
{
    auto g = makeGrid("dpc", 2);
    // A width of 0 gives 0 characters per line, so each of the three words takes its own line.
    g->setColWidth(1, 0);
    vv::AnadirFila(*g, {"a", "ab cd ef"});
    EXPECT_EQ(vv::NumeroLineasFila(1, *g), 3);
}

TEST(GridDataTest, HiddenKeyColumnIsNotMeasured)
{
    auto g = makeGrid("ent", 1);
    g->setColWidth(0, 72);
    // With one visible column, index 1 is the hidden key, so its long text adds no lines.
    vv::AnadirFila(*g, {"a", "abcd efgh ijkl mnop qrst"});
    EXPECT_EQ(vv::NumeroLineasFila(1, *g), 1);
}

TEST(GridDataTest, AppendingFillsTheEmptyRowThenGrows)
{
    auto g = makeGrid("g", 2);
    ASSERT_TRUE(vv::GridVacio(g.get()));
    // The first append fills the empty row instead of adding one, so there are still two rows.
    EXPECT_FALSE(vv::AnadirFila(*g, {"a", "b"}));
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_FALSE(vv::GridVacio(g.get()));
    vv::AnadirFila(*g, {"c", "d", "7"});
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->cell(2, 2), "7") << "ColCount + 1 values set the hidden key";
    EXPECT_EQ(g->cell(2, 1), "") << "ColCount values leave the key empty";
    EXPECT_TRUE(vv::GridVacio(nullptr));
}

// Four columns put the key at index 4. The sixth value lands at index 5 and is still stored.
TEST(GridDataTest, ValuesBeyondTheHiddenKeyAreKept)
{
    auto g = makeGrid("dad3", 4);
    vv::AnadirFila(*g, {"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(g->cell(5, 1), "f");
}

TEST(GridDataTest, ModifyingTheHeaderWritesNothing)
{
    auto g = makeGrid("g", 2);
    g->setHeader({"T1", "T2"});
    // Row 0 is refused, so the header keeps its text.
    EXPECT_FALSE(vv::ModificarFila(*g, 0, {"x", "y"}));
    EXPECT_EQ(g->cell(0, 0), "T1");
    vv::AnadirFila(*g, {"a", "b", "k"});
    // ModificarFila writes only as many cells as it is given, so "b" and the key "k" stay.
    vv::ModificarFila(*g, 1, {"z"});
    EXPECT_EQ(g->rowCells(1), (QStringList{"z", "b", "k"}));
}

TEST(GridDataTest, DeletingRowsMovesLaterRowsAndKeepsTwoRows)
{
    auto g = makeGrid("g", 1, {{"a", "1"}, {"b", "2"}});
    vv::EliminarFila(*g, 1);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->rowCells(1), (QStringList{"b", "2"}));
    // Deleting the only data row clears its cells, key included, instead of removing it, so the
    // grid keeps two rows.
    vv::EliminarFila(*g, 1);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->cell(0, 1), "");
    EXPECT_EQ(g->cell(1, 1), "") << "the hidden key is cleared with the only row";
    EXPECT_TRUE(vv::GridVacio(g.get()));
}

TEST(GridDataTest, DeletingByKeyOrValueGoesFromTheBottomUp)
{
    // The key sits at index 2. Deleting by "5" removes rows x and z and leaves y.
    auto g = makeGrid("g", 2, {{"x", "1", "5"}, {"y", "2", "6"}, {"z", "1", "5"}});
    vv::EliminarFilasPorClave(*g, "5");
    EXPECT_EQ(column(*g, 0), (QStringList{"y"}));
    vv::EliminarFilasPorClave(*g, "6");
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_TRUE(vv::GridVacio(g.get()));

    auto h = makeGrid("h", 2, {{"x", "1"}, {"y", "2"}, {"z", "1"}});
    vv::EliminarFilasPorValor(*h, "1", 1);
    EXPECT_EQ(column(*h, 0), (QStringList{"y"}));
    // "Y" does not match "y", so nothing is deleted.
    vv::EliminarFilasPorValor(*h, "Y", 0);
    EXPECT_EQ(column(*h, 0), (QStringList{"y"})) << "matching is exact";
}

TEST(GridDataTest, UpdatingByKeyWritesEveryMatchingRow)
{
    auto g = makeGrid("g", 2, {{"a", "old", "3"}, {"b", "old", "4"}, {"c", "old", "3"}});
    // Both rows with key "3" get "new" in column 1, and the row with key "4" stays unchanged.
    EXPECT_FALSE(vv::ActualizarColumnaPorClave(*g, "3", 1, "new"));
    EXPECT_EQ(column(*g, 1), (QStringList{"new", "old", "new"}));
}

TEST(GridDataTest, RenumberingSkipsRowsWithoutColumnOne)
{
    auto g = makeGrid("g", 2, {{"9", "a"}, {"9", ""}, {"9", "c"}});
    // Column 0 gets the row number only where column 1 has text, so row 2 keeps "9".
    vv::RenumerarFilas(*g);
    EXPECT_EQ(column(*g, 0), (QStringList{"1", "9", "3"}));
}

struct DecrementCase {
    const char *label;
    QStringList cells;
    int number;
    QStringList expected;
    bool failure;
};

class DecrementTest : public ::testing::TestWithParam<DecrementCase> {};

TEST_P(DecrementTest, LowersNumbersAboveTheDeletedOne)
{
    const DecrementCase &c = GetParam();
    auto g = makeGrid("g", 2);
    for (const QString &cell : c.cells)
        vv::AnadirFila(*g, {"r", cell});
    // A case with no cells still gets one empty data row.
    if (c.cells.isEmpty())
        vv::AnadirFila(*g, {"r", ""});
    // DecrementarNumeros returns true when a cell is not a number. The cases show that it still
    // lowers the numbers in the rows after that cell.
    EXPECT_EQ(vv::DecrementarNumeros(*g, c.number, 1), c.failure) << c.label;
    EXPECT_EQ(column(*g, 1), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Columns, DecrementTest,
    ::testing::Values(
        DecrementCase{"plain", {"1", "3", "4"}, 2, {"1", "2", "3"}, false},
        DecrementCase{"empty first row changes nothing", {"", "3"}, 1, {"", "3"}, false},
        // An empty cell in the middle must not leave the later rows unrenumbered.
        DecrementCase{"empty cell skipped", {"1", "", "4"}, 2, {"1", "", "3"}, false},
        DecrementCase{"non-number reported, later rows done", {"3", "x", "4"}, 2,
                      {"2", "x", "3"}, true}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.label); });

TEST(GridDataTest, ColumnTotalAddsAmounts)
{
    // 1.000,50 + 2,25 = 1.002,75 in the same format. The empty cell adds nothing, and an empty
    // grid totals "0,00".
    auto g = makeGrid("g", 2, {{"a", "1.000,50"}, {"b", ""}, {"c", "2,25"}});
    EXPECT_EQ(vv::TotalColumna(*g, 1), "1.002,75");
    EXPECT_EQ(vv::TotalColumna(*makeGrid("e", 2), 1), "0,00");
}

TEST(GridDataTest, ColumnTotalRefusesANonAmount)
{
    auto g = makeGrid("g", 2, {{"a", "1,00"}, {"b", "abc"}});
    try {
        vv::TotalColumna(*g, 1);
        FAIL() << "no error";
    } catch (const VvError &e) {
        // The error carries the text "1001".
        EXPECT_EQ(e.text(), "1001");
    }
}

TEST(GridDataTest, ClearingLeavesHeaderAndOneEmptyRow)
{
    auto g = makeGrid("g", 1, {{"a", "1"}, {"b", "2"}});
    g->setHeader({"T"});
    vv::LimpiarGrid(*g);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->rowCells(1), QStringList());
    EXPECT_EQ(g->cell(0, 0), "T");
    // Row 2 lies beyond RowCount, since the grid was shrunk to two rows.
    EXPECT_EQ(g->cell(0, 2), "") << "the row below the grid is cleared too";
}

TEST(GridDataTest, SortingIsStableByLowerCaseCodeAndKeepsTheHiddenColumn)
{
    auto g = makeGrid("g", 1, {{"b", "k1"}, {"A", "k2"}, {"a", "k3"}, {"\u00e0", "k4"}, {"z", "k5"}});
    // The keys are the lower-case codes. "A" and "a" tie and keep their order, and U+00E0 sorts
    // after "z" because its code is higher.
    vv::OrdenarGrid(*g, 0);
    EXPECT_EQ(column(*g, 0), (QStringList{"A", "a", "b", "z", "\u00e0"}));
    // Only the visible column is reordered: the hidden key column keeps its original order k1 to
    // k5.
    EXPECT_EQ(column(*g, 1), (QStringList{"k1", "k2", "k3", "k4", "k5"}));
}

TEST(GridDataTest, RowBelowTheGridHoldsCells)
{
    GridData g("g", 1);
    // Rows beyond RowCount can hold cells: with three rows, row 3 is outside the grid but still
    // stores "below".
    g.setRowCount(3);
    g.setCell(0, 3, "below");
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.cell(0, 3), "below");
    g.setRowCount(4);
    EXPECT_EQ(g.cell(0, 3), "") << "a row that comes into the grid starts empty";
}

TEST(GridDataTest, SelectingARowFromCodeRunsTheClickHandler)
{
    auto g = makeGrid("g", 1, {{"a"}, {"b"}});
    QList<int> clicks;
    g->setClickHandler([&] { clicks << g->Row(); });
    // setRow(2) runs the handler with row 2. setRow(1, false) selects without running it, and
    // click(1) runs it with row 1, giving {2, 1}.
    g->setRow(2);
    g->setRow(1, false);
    g->click(1);
    EXPECT_EQ(clicks, (QList<int>{2, 1}));
    // Row 7 is outside the grid, so the selection stays on row 1.
    g->setRow(7);
    EXPECT_EQ(g->Row(), 1) << "a row outside the grid is not selected";
}

TEST(GridDataTest, OneOperationNotifiesViewsOnce)
{
    auto g = makeGrid("g", 2, {{"a", "b"}});
    QSignalSpy shape(g.get(), &GridData::shapeChanged);
    QSignalSpy before(g.get(), &GridData::aboutToChangeShape);
    QSignalSpy cells(g.get(), &GridData::cellsChanged);
    // An append changes the shape, so it gives one aboutToChangeShape and one shapeChanged, and no
    // cellsChanged.
    vv::AnadirFila(*g, {"c", "d"});
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(shape.count(), 1);
    EXPECT_EQ(cells.count(), 0) << "a reset already covers the new cells";
    // Rewriting an existing row keeps the shape and emits cellsChanged once.
    vv::ModificarFila(*g, 2, {"e"});
    EXPECT_EQ(cells.count(), 1);
}

} // namespace

TEST(PresupuestoTest, TotalsAreExactInCents)
{
    // A double sum of these drifts; the cents never do.
    auto g = makeGrid("g", 2, {{"a", "0,10"}, {"b", "0,20"}, {"c", "1.000.000.000.000,01"}, {"d", ""}});
    // 10 + 20 + 100000000000001 cents = 100000000000031, and the empty cell counts as zero.
    EXPECT_EQ(vv::TotalColumnaCentimos(*g, 1), 100'000'000'000'031);
    EXPECT_EQ(vv::TotalColumna(*g, 1), "1.000.000.000.000,31");
    // 3333 + 3333 + 3334 = 10000 cents, and the empty string adds nothing.
    EXPECT_EQ(vv::SumaImportes({"33,33", "33,33", "", "33,34"}), 10000);
    // A total beyond the largest amount is refused, never wrapped.
    auto enorme = makeGrid("h", 2, {{"a", "9.000.000.000.000.000"}, {"b", "9.000.000.000.000.000"}});
    // Two amounts of 9.000.000.000.000.000 would pass the largest allowed total, so the sum
    // throws.
    EXPECT_THROW(vv::TotalColumnaCentimos(*enorme, 1), VvError);
}

TEST(PresupuestoTest, HoursByRateAreRoundedToCentsAndBoundedExactly)
{
    EXPECT_EQ(vv::MultiplicarCentimos(1000, 2550), 25500);  // 10 x 25,50
    // 150 × 3333 = 499950, which is 4999,50 in hundredths of a cent, and it rounds to 5000.
    EXPECT_EQ(vv::MultiplicarCentimos(150, 3333), 5000);    // 49,995 rounds up
    EXPECT_EQ(vv::MultiplicarCentimos(-150, 3333), -5000);  // half away from zero
    // 999999 × 9999999 = 9999989000001, and dividing by 100 with rounding gives 99999890000.
    EXPECT_EQ(vv::MultiplicarCentimos(999999, 9999999), 99'999'890'000);
    // Products that would overflow 64 bits, or pass the largest amount, are refused.
    EXPECT_THROW(vv::MultiplicarCentimos(vv::kCentimosMaximos, vv::kCentimosMaximos), VvError);
    // kCentimosMaximos × 101 fits in 64 bits but passes the largest amount, so it is refused too.
    EXPECT_THROW(vv::MultiplicarCentimos(vv::kCentimosMaximos, 101), VvError);
}

TEST(PresupuestoTest, TheCapitalIsWholeAtExactlyAHundredPercent)
{
    const struct {
        QStringList shares;
        qint64 total;
    } casos[] = {
        {{"33,33", "33,33", "33,34"}, vv::kParticipacionCompleta},
        {{"50", "50,01"}, 10001},
        {{"-10", "5"}, 0}, // not positive: nothing
        {{}, 0},
    };
    for (const auto &c : casos) {
        vv::GridData capital;
        capital.setColCount(4);
        // At least two rows, so the case with no shares still has the header and one empty data
        // row.
        capital.setRowCount(std::max<int>(2, int(c.shares.size()) + 1));
        for (int i = 0; i < c.shares.size(); ++i)
            capital.setCell(vv::kColumnaParticipacion, i + 1, c.shares.at(i));
        EXPECT_EQ(vv::TotalParticipacion(capital), c.total) << c.shares.join('+').toStdString();
    }
}
