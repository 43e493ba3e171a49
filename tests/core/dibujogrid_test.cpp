// The drawn grid's painting rule, read back from the pixels: black lines between cells, the grey
// heading, the highlight of the selected row, and where aligned texts stand in their cells.
#include "core/widgets/dibujogrid.h"

#include "core/griddata.h"
#include "core/widgets/gridview.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

using namespace vv;

namespace {

// Width of every column, so cell positions and the expected centre (kAncho / 2) follow from it.
constexpr int kAncho = 100;

// Builds a four-column grid with `filas` data rows and shows it in a GridView painted with the
// given variant.
struct Vista {
    GridData grid{QStringLiteral("g"), 4};
    std::unique_ptr<GridView> view;
    explicit Vista(const VarianteDibujo &v, int filas = 3)
    {
        grid.setHeader({QStringLiteral("Nom"), QStringLiteral("Núm"), QStringLiteral("Import"), QStringLiteral("Nota")});
        // Grid row 0 holds the heading, so data rows run from 1 to filas.
        grid.setRowCount(filas + 1);
        for (int c = 0; c < 4; ++c)
            grid.setColWidth(c, kAncho);
        for (int r = 1; r <= filas; ++r)
            grid.setRowCells(r, {QStringLiteral("Nom"), QStringLiteral("7"), QStringLiteral("1,00"), QStringLiteral("x")});
        grid.setRow(2, false);
        view = std::make_unique<GridView>(&grid);
        view->setDibujo(v);
        view->resize(4 * kAncho + 40, 160);
        view->show();
        // A few event passes let the shown view lay out and paint before any pixels are grabbed.
        for (int k = 0; k < 3; ++k)
            QApplication::processEvents();
    }
    QImage celdas() const { return view->viewport()->grab().toImage(); }
    // Data rows are counted from 1 here, and model rows from 0, hence fila - 1.
    QRect celda(int fila, int col) const { return view->visualRect(view->gridModel()->index(fila - 1, col)); }
};

// Any dark pixel counts as ink, so black lines and text are caught whatever their anti-aliasing.
bool tinta(QRgb p) { return qGray(p) < 140; }

// Left- and rightmost ink inside a cell, its one-pixel border left out; (-1, -1) for none.
std::pair<int, int> tintaEn(const QImage &img, const QRect &r)
{
    int izq = -1, der = -1;
    // The scan goes column by column, so izq is the first column holding ink and der the last.
    for (int x = r.left() + 1; x < r.right() - 1; ++x)
        for (int y = r.top() + 1; y < r.bottom() - 1; ++y)
            if (tinta(img.pixel(x, y))) {
                if (izq < 0)
                    izq = x;
                der = x;
                // One ink pixel is enough to mark a column, so the rest of it is skipped.
                break;
            }
    return {izq, der};
}

VarianteDibujo variante(bool resaltar = true)
{
    VarianteDibujo v;
    // Column 1 is centred and column 2 right-aligned, while column 0 keeps the default left
    // alignment.
    v.centradas = {1};
    v.derecha = {2};
    // Without highlighting an invalid colour is set, and the test below expects white in row 2
    // then.
    v.resaltado = resaltar ? kLila : QColor();
    return v;
}

} // namespace

TEST(DibujoGridTest, BlackLinesGreyHeadingAndTheSelectedRowHighlighted)
{
    Vista v(variante());
    const QImage img = v.celdas();
    const QRect c01 = v.celda(1, 0);
    EXPECT_EQ(QColor(img.pixel(c01.right(), c01.center().y())), QColor(Qt::black)) << "line right of a cell";
    EXPECT_EQ(QColor(img.pixel(c01.center().x(), c01.bottom())), QColor(Qt::black)) << "line under a cell";
    EXPECT_EQ(QColor(img.pixel(c01.left(), c01.center().y())), QColor(Qt::black)) << "line left of column 0";
    // Just inside the bottom-right corner of row 1, away from the lines, the background must be
    // white.
    EXPECT_EQ(QColor(img.pixel(c01.right() - 3, c01.bottom() - 2)), QColor(Qt::white));
    const QRect c23 = v.celda(2, 3);
    // The same spot in row 2 must carry the highlight colour.
    EXPECT_EQ(QColor(img.pixel(c23.right() - 3, c23.bottom() - 2)), kLila);

    const QImage cabecera = v.view->horizontalHeader()->grab().toImage();
    // Inside the first heading section near its bottom, the background is the heading grey, and
    // its right edge at kAncho - 1 is a black line.
    EXPECT_EQ(QColor(cabecera.pixel(kAncho - 3, cabecera.height() - 3)), kGrisCabecera);
    EXPECT_EQ(QColor(cabecera.pixel(kAncho - 1, cabecera.height() / 2)), QColor(Qt::black));

    Vista sinResaltar(variante(false));
    const QRect s23 = sinResaltar.celda(2, 3);
    EXPECT_EQ(QColor(sinResaltar.celdas().pixel(s23.right() - 3, s23.bottom() - 2)), QColor(Qt::white));
}

TEST(DibujoGridTest, AlignedTextsStandWhereTheRuleSays)
{
    Vista v(variante());
    const QImage img = v.celdas();
    const QRect izquierda = v.celda(1, 0), centrada = v.celda(1, 1), derecha = v.celda(1, 2);
    const auto [i0, d0] = tintaEn(img, izquierda);
    // Left-aligned text starts within 4 pixels of the cell's left edge.
    EXPECT_LE(i0 - izquierda.left(), 4) << "from the left edge";
    const auto [i2, d2] = tintaEn(img, derecha);
    // " 1,00" starting at W - width("1,00") - 10: the text ends a blank's width short of that.
    EXPECT_GE(derecha.right() - d2, 5);
    EXPECT_LE(derecha.right() - d2, 14);
    const auto [i1, d1] = tintaEn(img, centrada);
    // Midpoint of the ink relative to the cell's left edge, compared with half the column width.
    const int medio = (i1 + d1) / 2 - centrada.left();
    EXPECT_NEAR(medio, kAncho / 2, 8);
    EXPECT_LT(medio, kAncho / 2) << "half of W - t - 10: a little left of the middle";
}

TEST(DibujoGridTest, TheScrollBarShiftMovesRightAlignedTextsTwentyPixels)
{
    VarianteDibujo con = variante();
    con.desplazarConBarra = true;
    // Thirty rows overflow the 160-pixel-high view, so the vertical scroll bar shows.
    Vista sin(variante(), 30), desplazada(con, 30);
    ASSERT_TRUE(desplazada.view->verticalScrollBar()->isVisible());
    const auto [a, finSin] = tintaEn(sin.celdas(), sin.celda(1, 2));
    const auto [b, finCon] = tintaEn(desplazada.celdas(), desplazada.celda(1, 2));
    // Right-aligned text ends exactly 20 pixels further left when the shift is on.
    EXPECT_EQ(finSin - finCon, 20);
    const auto [c, centroSin] = tintaEn(sin.celdas(), sin.celda(1, 1));
    const auto [d, centroCon] = tintaEn(desplazada.celdas(), desplazada.celda(1, 1));
    // Five pixels less, halved towards zero: two or three.
    EXPECT_GE(centroSin - centroCon, 2);
    EXPECT_LE(centroSin - centroCon, 3);
}

TEST(DibujoGridTest, HeadingsFromTheLeftWhenNotCentred)
{
    VarianteDibujo izquierda = variante();
    izquierda.cabeceraCentrada = false;
    Vista centrada(variante()), aLaIzquierda(izquierda);
    const QImage a = centrada.view->horizontalHeader()->grab().toImage();
    const QImage b = aLaIzquierda.view->horizontalHeader()->grab().toImage();
    // The second heading section spans x from kAncho to 2 * kAncho.
    const QRect segunda(kAncho, 0, kAncho, a.height());
    // A centred heading begins more than 20 pixels into its section, while one drawn from the left
    // begins within 4.
    EXPECT_GT(tintaEn(a, segunda).first - kAncho, 20);
    EXPECT_LE(tintaEn(b, segunda).first - kAncho, 4);
}
