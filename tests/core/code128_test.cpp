/*
 * Checks the Code 128 encoder from the text down to the drawn pixels. code128Symbols turns a text
 * into the list of symbol values: a start value, one value per encoded symbol, the check value and
 * the stop value 106. code128Pattern gives each value's bar and space widths in modules.
 * CodBarras128 draws those widths into a QImage. decodeRow measures the drawn runs again and maps
 * them back to values, so the drawn test compares the picture with code128Symbols directly.
 */
#include "core/code128.h"

#include "core/vverror.h"
#include "common/testsupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// One table row: the name that labels the test, the input text and the full value list expected
// for it, check and stop included.
struct SymbolCase {
    const char *name;
    QString text;
    QList<int> symbols; // worked out by hand from the character-set tables
};

// Lets gtest print a failing row by its name rather than by the bytes of the struct.
void PrintTo(const SymbolCase &c, std::ostream *os) { *os << c.name; }

class Code128SymbolsTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(Code128SymbolsTest, GivesTheValuesAndCheckOfTheText)
{
    EXPECT_EQ(vv::code128Symbols(GetParam().text), GetParam().symbols);
}

// Each check value is the weighted sum modulo 103, with the start value at weight 1 and each later
// symbol weighted by its position. For example, the empty text gives 103 mod 103 = 0. For "A\t" it
// gives 103 + 33 + 2*73 = 282 = 2*103 + 76, so the check is 76.
INSTANTIATE_TEST_SUITE_P(
    Cases, Code128SymbolsTest,
    ::testing::Values(
        // 103 + 36 + 2*41 + 3*50 + 4*17 + 5*25 + 6*13 + 7*17 + 8*18 + 9*19 = 1076 = 10*103 + 46
        SymbolCase{"ApplicationCode", "DIR19-123", {103, 36, 41, 50, 17, 25, 13, 17, 18, 19, 46, 106}},
        SymbolCase{"Empty", "", {103, 0, 106}},
        // a control character is plain set A: TAB = 9 + 64
        SymbolCase{"ControlCharacter", "A\t", {103, 33, 73, (103 + 33 + 2 * 73) % 103, 106}},
        // one lower-case letter is shifted: 103 + 33 + 2*98 + 3*66 = 530 = 5*103 + 15
        SymbolCase{"SingleLowerCaseShifted", "Ab", {103, 33, 98, 66, 15, 106}},
        // a run changes to set B: 103 + 100 + 2*65 + 3*66 + 4*67 = 799 = 7*103 + 78
        SymbolCase{"LowerCaseRunChangesSet", "abc", {103, 100, 65, 66, 67, 78, 106}},
        // in set B a lone control character is shifted back to A:
        // 103 + 100 + 2*65 + 3*66 + 4*98 + 5*73 + 6*67 = 1690 = 16*103 + 42
        SymbolCase{"ControlCharacterInsideSetB", "ab\tc", {103, 100, 65, 66, 98, 73, 67, 42, 106}}),
    [](const auto &info) { return std::string(info.param.name); });

// Values 0 to 105 are plain six-element patterns. The start pattern 103 is checked literally, the
// stop 106 has seven elements, and 107 is past the table, so it gives an empty pattern.
TEST(Code128Test, EveryPatternHasElevenModulesWithEvenBarsAndIsUnique)
{
    QSet<QByteArray> seen;
    for (int v = 0; v < 106; ++v) {
        const QByteArray p = vv::code128Pattern(v);
        ASSERT_EQ(p.size(), 6) << v;
        int sum = 0, bars = 0;
        for (int i = 0; i < 6; ++i) {
            sum += p[i] - '0';
            // Even positions 0, 2 and 4 are bars, so only their widths count toward the even-bar
            // rule.
            if (i % 2 == 0)
                bars += p[i] - '0';
        }
        EXPECT_EQ(sum, 11) << v;
        EXPECT_EQ(bars % 2, 0) << v;
        EXPECT_FALSE(seen.contains(p)) << v;
        seen.insert(p);
    }
    EXPECT_EQ(vv::code128Pattern(103), "211412");
    EXPECT_EQ(vv::code128Pattern(106), "2331112");
    EXPECT_TRUE(vv::code128Pattern(107).isEmpty());
}

TEST(Code128Test, RefusesCharactersOutsideAscii)
{
    EXPECT_THROW(vv::code128Symbols(QStringLiteral("DIR19-é")), VvError);
}

// Reads the element widths along one row back into symbol values.
QList<int> decodeRow(const QImage &image, int y)
{
    QList<int> runs;
    int x = 0;
    while (x < image.width() && image.pixelColor(x, y) == Qt::white)
        ++x;
    bool black = true;
    while (x < image.width()) {
        int start = x;
        while (x < image.width() && (image.pixelColor(x, y) == Qt::black) == black)
            ++x;
        runs << x - start;
        black = !black;
    }
    if (!runs.isEmpty() && black) // the last run was white: trailing quiet zone
        runs.removeLast();
    QHash<QByteArray, int> byPattern;
    for (int v = 0; v <= 106; ++v)
        byPattern.insert(vv::code128Pattern(v), v);
    QList<int> values;
    qsizetype i = 0;
    while (i < runs.size()) {
        // Only the stop pattern has seven widths, so a block of exactly seven left at the end is
        // read whole. Every other block is six.
        const qsizetype n = runs.size() - i == 7 ? 7 : 6;
        QByteArray p;
        for (qsizetype k = 0; k < n && i + k < runs.size(); ++k)
            p += char('0' + runs[i + k]);
        // A run group with no matching pattern reads as -1, so a misdrawn symbol shows up in the
        // list comparison.
        values << byPattern.value(p, -1);
        i += n;
    }
    return values;
}

TEST(Code128Test, DrawnBarsReadBackAsTheSymbols)
{
    const QString text = QStringLiteral("DIR19-123456789012345");
    QImage image(300, 37, QImage::Format_RGB32);
    // Filling with red first shows that drawing clears every pixel outside the bars to white, not
    // only the pixels it covers.
    image.fill(Qt::red);
    ASSERT_TRUE(vv::CodBarras128(image, text));
    EXPECT_EQ(image.size(), QSize(300, 37));
    for (int y : {1, 15, 30})
        EXPECT_EQ(decodeRow(image, y), vv::code128Symbols(text)) << y;
    // bars 30 pixels high from (1, 1); everything else cleared to white
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(image.pixelColor(x, 0), Qt::white);
        EXPECT_EQ(image.pixelColor(x, 31), Qt::white);
    }
    EXPECT_EQ(image.pixelColor(0, 15), Qt::white);
    EXPECT_EQ(image.pixelColor(1, 15), Qt::black);
    // The bars start at x = 1 and are code128Modules wide, and the last module of the stop pattern
    // is a bar. So the column end - 1 is black and end is the first white column.
    const int end = 1 + vv::code128Modules(text);
    EXPECT_EQ(image.pixelColor(end - 1, 15), Qt::black);
    EXPECT_EQ(image.pixelColor(end, 15), Qt::white);
}

TEST(Code128Test, ReportsASymbolWiderThanThePicture)
{
    QImage image(300, 37, QImage::Format_RGB32);
    const QString longText = QStringLiteral("DIR19-") + QString(25, QLatin1Char('7'));
    // Six characters plus 25 sevens do not fit in 300 pixels. The draw reports false instead of
    // cutting the symbol.
    EXPECT_FALSE(vv::CodBarras128(image, longText));
}

TEST(Code128Test, NullPictureGetsTheSizeOfTheSymbol)
{
    QImage image;
    ASSERT_TRUE(vv::CodBarras128(image, QStringLiteral("Ab")));
    // A null image is sized to the symbol with one white column on each side.
    EXPECT_EQ(image.width(), 1 + vv::code128Modules(QStringLiteral("Ab")) + 1);
    EXPECT_EQ(decodeRow(image, 10), vv::code128Symbols(QStringLiteral("Ab")));
}

} // namespace
