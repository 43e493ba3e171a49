/*
 * Tests GridModel and GridView over a GridData whose row 0 holds the column titles and whose data
 * rows count from 1. The model shows data row n as its row n-1, so setRow(3) makes view row 2
 * current. The tests drive the data through the row helpers, cell edits, setRow, and mouse and key
 * events. They then check what the model reports, which row numbers reach the click handler and
 * the view's signals, and how the view sizes itself around wrapped titles.
 */
#include "core/widgets/gridview.h"

#include "common/testsupport.h"
#include "core/griddata.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vv;

namespace {

TEST(GridViewTest, ModelStaysConsistentThroughEveryRowOperation)
{
    GridData g("dpc", 2);
    g.setHeader({"Concepte", "Import"});
    GridModel model(&g);
    // Fatal mode makes the tester check every change the helpers below cause to the model and stop
    // the test at the first inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    AnadirFila(g, {"a", "1,00", "1"});
    AnadirFila(g, {"b", "2,00", "2"});
    AnadirFila(g, {"c", "3,00", "1"});
    ModificarFila(g, 2, {"B"});
    // Rows a and c carry the key "1" in the extra column, so only row b is left to sort and
    // renumber.
    EliminarFilasPorClave(g, "1");
    OrdenarGrid(g, 0);
    RenumerarFilas(g);
    // Growing the column count after rows exist is one more structural change the tester watches;
    // the final columnCount of 3 reads it back.
    g.setColCount(3);
    LimpiarGrid(g);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 3);
}

// Narrow columns with long titles ("Quantitat" in 60 pixels, a long word in 100): every title
// reads whole, the view a page gave a fixed size grows by the room the titles took, and
// titles set later (as the opening sets them) are fitted too.
TEST(GridViewTest, TitlesOfNarrowColumnsReadWhole)
{
    GridData *g = new GridData("dmi", 4);
    g->setHeader({"Descripció despesa", "Quantitat", "Data prevista comercialització", "X"});
    g->setColWidth(0, 200);
    g->setColWidth(1, 60);
    g->setColWidth(2, 100);
    // A width of 0 hides the column, which the check below asserts for column 3.
    g->setColWidth(3, 0);
    // Row 0 is the title row; its declared 18 pixels is what the height check subtracts from the
    // header's real height.
    g->setRowHeight(0, 18);
    QWidget page;
    auto *view = new GridView(g, &page);
    // Parented to the view, the data is deleted with it, and the page deletes the view.
    g->setParent(view);
    view->setFixedSize(380, 100);
    page.show();
    QApplication::processEvents();

    // Runs once after building and once after retitling, so both the first layout and a later
    // title change are held to the same rules.
    const auto readsWhole = [&](const char *when) {
        const QHeaderView *header = view->horizontalHeader();
        const QFontMetrics fm = header->fontMetrics();
        int extra = 0;
        for (int c = 0; c < 3; ++c) {
            const QString title = g->cell(c, 0);
            // Every single word must fit the column with 4 pixels to spare, so no word is ever
            // broken across lines.
            for (const QString &word : title.split(' '))
                EXPECT_LT(fm.horizontalAdvance(word), view->columnWidth(c) - 4) << when << " " << c;
            // The whole title, wrapped at the column width less 8, must fit within the header
            // height less 4.
            const QRect need = fm.boundingRect(QRect(0, 0, view->columnWidth(c) - 8, 1000),
                                               Qt::AlignCenter | Qt::TextWordWrap, title);
            EXPECT_LE(need.height(), header->height() - 4) << when << " " << c;
            // Sums how far each shown column grew past its declared width; the view must grow by
            // exactly that total.
            extra += view->columnWidth(c) - g->colWidth(c);
        }
        EXPECT_TRUE(view->isColumnHidden(3));
        EXPECT_EQ(view->width(), 380 + extra) << when;
        // The view grows by what the header took beyond its 18 pixels: a 34-pixel header makes it
        // 100 + 34 - 18 = 116 high.
        EXPECT_EQ(view->height(), 100 + header->height() - 18) << when;
    };
    readsWhole("built");
    // Sets column 1's title after the view exists, as the opening does, so the view must refit it
    // and widen the column past 60.
    g->setCell(1, 0, "Hores dedicades al projecte");
    QApplication::processEvents();
    readsWhole("retitled");
    EXPECT_GT(view->columnWidth(1), 60);
}

TEST(GridViewTest, HeaderRowIsTheHeaderAndTheKeyColumnIsNotShown)
{
    GridData g("g", 2);
    g.setHeader({"T1", "T2"});
    // The third value goes to a column past the two shown, which the model must not expose.
    AnadirFila(g, {"a", "b", "KEY"});
    GridModel model(&g);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "T2");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "b");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Column 0 of data row 1 is model index (0, 0); the edit must raise exactly one dataChanged.
    g.setCell(0, 1, "z");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "z");
}

TEST(GridViewTest, ViewAppliesHeightsWidthsAndHiddenColumns)
{
    GridData g("g", 3);
    g.setColWidth(0, 72);
    g.setColWidth(2, 0);
    GridView view(&g);
    AnadirFila(g, {"abcd efgh ijkl", "x", "y"});
    EXPECT_EQ(view.objectName(), "g");
    EXPECT_EQ(view.rowHeight(0), 36);
    EXPECT_EQ(view.columnWidth(0), 72);
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_FALSE(view.isColumnHidden(1));
}

TEST(GridViewTest, SelectionFollowsTheCurrentRowAndClicksRunTheHandler)
{
    GridData g("g", 1);
    for (const char *t : {"a", "b", "c"})
        AnadirFila(g, {t});
    GridView view(&g);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QList<int> clicks;
    // Records the grid's current data row each time the handler runs.
    g.setClickHandler([&] { clicks << g.Row(); });

    g.setRow(3);
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(clicks, QList<int>{3}) << "selecting from code runs the click handler";

    // Model row 1 is data row 2, the row the clicks below aim at.
    const QRect r = view.visualRect(g.RowCount() > 2 ? view.model()->index(1, 0) : QModelIndex());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(clicks, (QList<int>{3, 2})) << "one click, one handler run";
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(clicks, (QList<int>{3, 2, 2})) << "clicking the selected row again is a click";

    QSignalSpy dbl(&view, &GridView::rowDoubleClicked);
    QSignalSpy enter(&view, &GridView::enterPressed);
    // The double click and the Return key each emit once, carrying the 1-based data row 2.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.first().first().toInt(), 2);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.first().first().toInt(), 2);
}

} // namespace
