#include "dialogs/tfbarraespera.h"

#include "common/testsupport.h"
#include "shell/esperacopia.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using vv::dialogs::BarAnimator;
using vv::dialogs::TFBarraEspera;

namespace {

struct Frame {
    int frames, phase, left, right;
};

// The standard bar: a 331-pixel area, step 6, block 111. Checkpoints worked out by hand.
TEST(BarAnimatorTest, RunsTheBlockAcrossAndBackOnTheStandardBar)
{
    const Frame table[] = {
        {0, 0, 0, 0},       {18, 0, 0, 108},    // grows out of the left end
        {19, 0, 6, 114},                        // block width passed: slides right
        {56, 1, 228, 331},                      // reached the right end
        {74, 2, 331, 331},                      // shrank into it
        {93, 2, 217, 325},                      // grew out of it to block width, slides left
        {130, 3, 0, 103},                       // reached the left end
        {148, 0, 0, 0},                         // shrank into it: the cycle starts again
        {204, 1, 228, 331},
    };
    BarAnimator a(331, 335 / 3);
    EXPECT_EQ(a.stepSize(), 6);
    EXPECT_EQ(a.blockWidth(), 111);
    int done = 0;
    for (const Frame &f : table) {
        for (; done < f.frames; ++done) {
            a.advance();
            ASSERT_LE(0, a.left());
            ASSERT_LE(a.left(), a.right());
            ASSERT_LE(a.right(), 331);
        }
        EXPECT_EQ(a.phase(), f.phase) << f.frames;
        EXPECT_EQ(a.left(), f.left) << f.frames;
        EXPECT_EQ(a.right(), f.right) << f.frames;
    }
}

TEST(BarAnimatorTest, NarrowAreaNeverMoves)
{
    BarAnimator a(49, 16);
    EXPECT_EQ(a.stepSize(), 0);
    for (int i = 0; i < 500; ++i)
        a.advance();
    EXPECT_EQ(a.phase(), 0);
    EXPECT_EQ(a.left(), 0);
    EXPECT_EQ(a.right(), 0);
}

struct BandCase {
    QColor from, to;
    int bands, index;
    QColor expected;
};

TEST(GradientTest, BandColoursRoundTiesToEven)
{
    const BandCase table[] = {
        // increments 0.5, 1.5, 2.5: ties go to the even neighbour
        {QColor(0, 0, 0), QColor(1, 3, 5), 2, 1, QColor(0, 2, 2)},
        {QColor(0, 0, 0), QColor(255, 255, 255), 128, 0, QColor(0, 0, 0)},
        {QColor(0, 0, 0), QColor(255, 0, 0), 128, 127, QColor(253, 0, 0)}, // 127*255/128 = 253.0
        {QColor(0, 0, 255), QColor(166, 202, 240), 128, 64, QColor(83, 101, 247)}, // 255 - 7.5 -> 247
        {QColor(10, 20, 30), QColor(200, 100, 0), 0, 0, QColor(10, 20, 30)},       // 0 bands as 1
    };
    for (const BandCase &c : table)
        EXPECT_EQ(vv::dialogs::colorBanda(c.from, c.to, c.bands, c.index), c.expected)
            << c.bands << "/" << c.index;
}

TEST(GradientTest, FillsBandsLeftToRightWithoutReachingTheEndColour)
{
    QImage image(256, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        vv::dialogs::DibujarDegradado(p, QRect(0, 0, 256, 4), QColor(0, 0, 0), QColor(255, 0, 0), 128);
    }
    EXPECT_EQ(image.pixelColor(0, 2), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 2), vv::dialogs::colorBanda(Qt::black, Qt::red, 128, 1));
    EXPECT_EQ(image.pixelColor(255, 3), QColor(253, 0, 0));
    for (int x = 0; x < 256; ++x) {
        EXPECT_NE(image.pixelColor(x, 0), QColor(Qt::white)) << x;
        EXPECT_NE(image.pixelColor(x, 0), QColor(255, 0, 0)) << x;
    }
}

// Near the block's blue end (later bands overwrite the first one, so pure blue rarely shows).
bool containsBlockBlue(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 100 && c.green() < 130 && c.blue() > 200)
                return true;
        }
    return false;
}

TEST(TFBarraEsperaTest, ShowsTheMessageAndMovesTheBlockUntilHidden)
{
    vvtest::TempProgramFolder folder;
    TFBarraEspera barra;
    barra.Mostrar(QStringLiteral("Generant PDF"));
    EXPECT_TRUE(barra.isVisible());
    EXPECT_EQ(barra.LabelEspera->text(), QStringLiteral("Generant PDF"));
    EXPECT_EQ(barra.size(), QSize(350, 66));
    EXPECT_EQ(barra.areaBarra().size(), QSize(331, 16));
    ASSERT_TRUE(barra.animando());
    ASSERT_NE(barra.animador(), nullptr);
    EXPECT_EQ(barra.animador()->blockWidth(), 111);

    // Polled rather than a fixed wait: on a loaded machine the first frames come late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return barra.animador() && barra.animador()->right() > 0; }, 5000));
    ASSERT_NE(barra.animador(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return containsBlockBlue(barra.Panel1->grab().toImage()); }, 5000));

    barra.Ocultar();
    EXPECT_FALSE(barra.animando());
    EXPECT_FALSE(barra.isVisible());
    EXPECT_FALSE(barra.Panel1->isVisibleTo(&barra));
}

TEST(TFBarraEsperaTest, StoppedBarPaintsNoBlock)
{
    vvtest::TempProgramFolder folder;
    TFBarraEspera barra;
    barra.Mostrar(QStringLiteral("Adjuntant memoria..."));
    QTest::qWait(5 * TFBarraEspera::kFramePause);
    barra.DetenerAnimacion(barra.Panel1, false);
    QTest::qWait(3 * TFBarraEspera::kFramePause);
    const QImage after = barra.Panel1->grab().toImage();
    EXPECT_FALSE(containsBlockBlue(after));
    EXPECT_EQ(barra.animador(), nullptr);
    barra.Ocultar();
}

// Once installed, a copy of documents shows the bar over its window, running, for as long as
// the copy lasts, and its pieces move it on.
TEST(TFBarraEsperaTest, ACopyOfDocumentsShowsTheBarWhileItRuns)
{
    vvtest::TempProgramFolder folder;
    vv::dialogs::instalarEsperaCopias();
    QWidget duena;
    duena.show();
    {
        const vv::shell::EsperaCopia espera(&duena, QStringLiteral("Copiant la sol·licitud \"A\"..."));
        const auto barras = duena.findChildren<TFBarraEspera *>();
        ASSERT_EQ(barras.size(), 1);
        EXPECT_TRUE(barras.first()->isVisible());
        EXPECT_TRUE(barras.first()->animando());
        EXPECT_EQ(barras.first()->LabelEspera->text(), QStringLiteral("Copiant la sol·licitud \"A\"..."));
    }
    EXPECT_TRUE(duena.findChildren<TFBarraEspera *>().isEmpty());
    vv::shell::setCreadorEspera({});
}

} // namespace
