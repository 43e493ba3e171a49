/*
 * Tests the graphic hint window: the static placement that keeps a hint rectangle on the desktop,
 * the look painted after ActivateHint, and the application-wide filter set up by instalar, which
 * shows widget tooltips in this window and hides it on a key press.
 */
#include "dialogs/tgraphichintwindow.h"

#include "common/testsupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using vv::dialogs::TGraphicHintWindow;

namespace {

struct PlaceCase {
    const char *name;
    QRect bounds, desktop, expected;
};

TEST(TGraphicHintWindowTest, MovesTheHintWhollyOntoTheDesktop)
{
    const QRect desktop(0, 0, 800, 600);
    const PlaceCase table[] = {
        {"inside", QRect(100, 100, 120, 30), desktop, QRect(100, 100, 120, 30)},
        {"past the right edge", QRect(750, 100, 120, 30), desktop, QRect(680, 100, 120, 30)},
        {"past the bottom edge", QRect(100, 590, 120, 30), desktop, QRect(100, 570, 120, 30)},
        {"past both", QRect(790, 595, 120, 30), desktop, QRect(680, 570, 120, 30)},
        {"left of the desktop", QRect(-40, 100, 120, 30), desktop, QRect(0, 100, 120, 30)},
        {"above the desktop", QRect(100, -10, 120, 30), desktop, QRect(100, 0, 120, 30)},
        {"wider than the desktop", QRect(10, 10, 900, 30), desktop, QRect(0, 10, 900, 30)},
        {"desktop not at the origin", QRect(1900, 100, 120, 30), QRect(800, 0, 1200, 900),
         QRect(1880, 100, 120, 30)},
    };
    // A rectangle past an edge is moved back by its overflow: x 750 + 120 ends at 870, 70 past
    // 800, so x becomes 680. With the desktop at x 800 and 1200 wide, its edge is 2000, so 1900
    // becomes 1880. A hint wider than the desktop is pinned to its left edge.
    for (const PlaceCase &c : table)
        EXPECT_EQ(TGraphicHintWindow::colocarEnEscritorio(c.bounds, c.desktop), c.expected)
            << c.name;
}

TEST(TGraphicHintWindowTest, PaintsAStripAndTheTextOnWhite)
{
    TGraphicHintWindow hint;
    hint.ActivateHint(QRect(100, 100, 150, 16), QStringLiteral("Guardar"));
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.size(), QSize(170, 30)); // grown by 20 and 14
    EXPECT_TRUE(hint.font().bold());
    const QImage image = hint.grab().toImage();
    const QColor face = QApplication::palette().color(QPalette::Button);
    // The strip in the button face colour covers at least x 5 to 17, and the white area starts by
    // x 19 and reaches x 165.
    EXPECT_EQ(image.pixelColor(5, 15), face);
    EXPECT_EQ(image.pixelColor(17, 2), face);
    EXPECT_EQ(image.pixelColor(19, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(165, 2), QColor(Qt::white));
    // Any pixel with lightness below 100 in x 20 to 99 is taken as drawn text.
    bool dark = false;
    for (int x = 20; x < 100 && !dark; ++x)
        for (int y = 0; y < 30 && !dark; ++y)
            dark = image.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(dark) << "no text drawn";
}

TEST(TGraphicHintWindowTest, InstalledFilterShowsWidgetTipsAndHidesOnKeys)
{
    TGraphicHintWindow::instalar(qApp);
    TGraphicHintWindow::instalar(qApp); // once is enough; a second call changes nothing
    QPushButton button(QStringLiteral("Obrir"));
    button.setToolTip(QStringLiteral("Obrir sol·licitud"));
    button.show();
    // Sends the tooltip event straight to the button, at a point inside it.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&button, &tip);
    TGraphicHintWindow *shown = nullptr;
    // The hint window is found among the visible top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<TGraphicHintWindow *>(w); h && h->isVisible())
            shown = h;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->hint(), QStringLiteral("Obrir sol·licitud"));

    // Any key press, here a plain "a", must hide the shown hint.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&button, &key);
    EXPECT_FALSE(shown->isVisible());
}

} // namespace
