// Row heights and column sums of the form's and the company pages' grids: the line count as a
// table of cases, the heights each owner's operations fit, and the sums in cents.
#include "core/utf8.h"
#include "form/alturasfilas.h"

#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/vverror.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// One LineasFila case: the column widths in pixels, the cells of row 1 and the expected line
// count. The grid name decides which columns count, as the cases show: dcd2 skips its key, aep
// counts only the name, and act and perp count only their first two columns.
struct CasoLineas {
    const char *nombre;
    const char *grid;
    QList<int> anchos;  // one per visible column
    QStringList celdas; // row 1, may reach the hidden key column
    int lineas;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoLineas &c, std::ostream *os) { *os << c.nombre; }

class LineasFilaTest : public ::testing::TestWithParam<CasoLineas> {};

TEST_P(LineasFilaTest, CountsTheLinesOfTheRow)
{
    const CasoLineas &c = GetParam();
    // The column count comes from the widths. Cells set past it stay in the row but get no width.
    GridData g(QLatin1String(c.grid), int(c.anchos.size()));
    for (int i = 0; i < c.anchos.size(); ++i)
        g.setColWidth(i, c.anchos[i]);
    g.setRowCells(1, c.celdas);
    EXPECT_EQ(LineasFila(g, 1), c.lineas);
}

// One 40-character word with no break point. At 72 pixels it still counts as one line.
const QString k40 = QString(40, QLatin1Char('x'));

// Worked example, TheTallestColumnDecides: "abcd efgh ijkl" is 14 characters, which is two lines
// at 72 pixels. The other column's two line breaks give three lines, and the row takes the larger
// count.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineasFilaTest,
    ::testing::Values(
        CasoLineas{"EmptyRowIsOneLine", "dad", {72, 72}, {}, 1},
        CasoLineas{"TwoLineBreaksNeedThreeLines", "dad", {400, 72}, {utf8("a\r\nb\r\nc")}, 3},
        CasoLineas{"AFortyCharacterWordIn72PixelsStaysOnOneLine", "dad", {72}, {k40}, 1},
        // 72 pixels hold 10 characters a line; a line is cut once it reaches 11.
        CasoLineas{"TenCharactersAndABlankFit", "dad", {72}, {utf8("abcd efghi")}, 1},
        CasoLineas{"ElevenCharactersAreCutAtTheBlank", "dad", {72}, {utf8("abcd efghij")}, 2},
        CasoLineas{"CommaHyphenAndFullStopBreakToo", "dad", {36}, {utf8("aaaa,bbbb-cccc.dddd")}, 4},
        // Cut inside the quotes: "'abcd ", "efgh' ", "\"ijkl\"".
        CasoLineas{"QuotesProtectNothing", "dad", {72}, {utf8("'abcd efgh' \"ijkl\"")}, 3},
        CasoLineas{"AHiddenColumnCountsOneCharacterALine", "dpc", {72, 0}, {utf8("a"), utf8("ab cd ef")}, 3},
        CasoLineas{"TheTallestColumnDecides", "dmi", {72, 72}, {utf8("abcd efgh ijkl"), utf8("a\r\nb\r\nc")}, 3},
        CasoLineas{"TheHiddenKeyColumnIsNotCounted", "dcd2", {72}, {utf8("a"), utf8("abcd efgh ijkl mnop")}, 1},
        CasoLineas{"EntitiesCountTheirNameOnly", "aep", {72, 72}, {utf8("a"), utf8("abcd efgh ijkl")}, 1},
        CasoLineas{"ActivitiesCountTheirFirstTwoColumns", "act", {72, 72, 72},
                   {utf8("1"), utf8("abcd efgh ijkl"), utf8("a\r\nb\r\nc\r\nd")}, 2},
        CasoLineas{"StaffCountTheirFirstTwoColumns", "perp", {72, 72, 72}, {utf8("a"), utf8("b"), utf8("c\r\nd")}, 1}),
    [](const auto &info) { return std::string(info.param.nombre); });

// Gives four grids the same long text, and then checks which grids each fitter changes. The form's
// fitter reaches mem2_5 and its heading but neither mem2_7. The pages' fitter reaches only the
// page's mem2_7. The single-grid fitters change just the grid passed to them.
TEST(AlturasFilasTest, EachOwnerFitsItsOwnGridsEighteenPixelsALine)
{
    TFPIC f;
    const QString largo = utf8("Ajut per a la mateixa despesa, amb un nom prou llarg per a tres línies");
    GridData &mem2_5 = *f.grid(QStringLiteral("mem2_5"));
    GridData &mem2_6 = *f.grid(QStringLiteral("mem2_6"));
    GridData &mem2_7Form = *f.grid(QStringLiteral("mem2_7"));
    GridData &mem2_7Pag = *f.Frame_empresas1()->registry().gridData(QStringLiteral("mem2_7"));
    for (GridData *g : {&mem2_5, &mem2_6, &mem2_7Form, &mem2_7Pag}) {
        g->setColWidth(0, 72);
        g->setCell(0, 1, largo);
        // Every row 1 starts at one line, so any grid a fitter reaches shows a change.
        g->setRowHeight(1, GridData::kLineHeight);
    }
    // The expected height is the text's line count times the line height, which must be more than
    // one line.
    const int alto = LineasFila(mem2_5, 1) * GridData::kLineHeight;
    ASSERT_GT(alto, GridData::kLineHeight);

    AjustarAltoFilasDeclaracion(f);
    EXPECT_EQ(mem2_5.rowHeight(1), alto);
    EXPECT_EQ(mem2_5.rowHeight(0), LineasFila(mem2_5, 0) * GridData::kLineHeight) << "the heading too";
    EXPECT_EQ(mem2_7Form.rowHeight(1), GridData::kLineHeight);
    EXPECT_EQ(mem2_7Pag.rowHeight(1), GridData::kLineHeight);

    AjustarAltoFilasDeclaracionEmpresa(*f.Frame_empresas1());
    EXPECT_EQ(mem2_7Pag.rowHeight(1), alto);
    EXPECT_EQ(mem2_7Form.rowHeight(1), GridData::kLineHeight) << "the form's grid of the same name";

    AjustarAltoFilas(mem2_6);
    EXPECT_EQ(mem2_6.rowHeight(1), alto);
    AjustarAltoFilasEmpresa(mem2_7Form);
    EXPECT_EQ(mem2_7Form.rowHeight(1), alto);

    GridData &capital = *f.grid(QStringLiteral("GridCapital"));
    capital.setColWidth(0, 72);
    capital.setRowCells(1, {largo, utf8("10"), utf8("1.000,00"), utf8("100,00")});
    AjustarAltoFilasCapital(capital);
    EXPECT_EQ(capital.rowHeight(1), alto);
}

// LineasColumna returns every row's cell, heading included, with an empty string for the unset row
// 2. The heading adds nothing to the sum: 1.234,56 + 0,44 + 1.000.000 = 1.001.235,00, or 100123500
// cents.
TEST(AlturasFilasTest, SumsAColumnInCentsFromItsLines)
{
    GridData g(QStringLiteral("mem2_6"), 4);
    g.setRowCount(5);
    g.setCell(3, 0, utf8("Import (€)"));
    g.setCell(3, 1, utf8("1.234,56"));
    g.setCell(3, 3, utf8("0,44"));
    g.setCell(3, 4, utf8("1.000.000"));
    const QStringList lineas = LineasColumna(g, 3);
    EXPECT_EQ(lineas, (QStringList{utf8("Import (€)"), utf8("1.234,56"), QString(), utf8("0,44"), utf8("1.000.000")}));
    EXPECT_EQ(SumarColumna(lineas), 100123500);
    EXPECT_EQ(SumarColumna(g, 3), 100123500);
    EXPECT_EQ(SumarColumnaEmpresa(lineas), 100123500);
    EXPECT_EQ(SumarColumna({utf8("Títol")}), 0);
    // SumarColumnaEmpresa throws a VvError with text "1001" for a line that is not a number, such
    // as "abc", or one with two commas.
    for (const QStringList &malas : {QStringList{utf8("T"), utf8("1,00"), utf8("abc")}, QStringList{utf8("T"), utf8("1,2,3")}}) {
        try {
            SumarColumnaEmpresa(malas);
            ADD_FAILURE() << "no error";
        } catch (const VvError &e) {
            EXPECT_EQ(e.text(), utf8("1001"));
        }
    }
}

} // namespace
