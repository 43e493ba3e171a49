/*
 * Turns a text into Code 128 symbol values and draws them as black bars on a white QImage.
 * code128Symbols picks set A or B for each character and adds the check value and stop.
 * code128Pattern gives each value's widths from kPatterns. code128Modules and CodBarras128 both
 * sum those widths to size the symbol.
 */
#include "core/code128.h"

#include "core/vverror.h"

#include <QImage>
#include <QPainter>

#include <array>

namespace vv {

namespace {

// ISO/IEC 15417 element widths, indexed by symbol value; 106 is the stop.
constexpr std::array<const char *, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kShift = 98;
constexpr int kCodeBFromA = 100;
constexpr int kCodeAFromB = 101;
constexpr int kStartA = 103;
constexpr int kStop = 106;

constexpr int kBarTop = 1;
constexpr int kBarLeft = 1;
constexpr int kBarHeight = 30;

// Set A holds 0-95 and set B 32-127, so every ASCII character is in one of them. valueA moves
// controls to 64-95 and the rest down by 32, so 'A' is 33 in either set.
bool inSetA(char16_t c) { return c < 96; }
bool inSetB(char16_t c) { return c >= 32 && c < 128; }
int valueA(char16_t c) { return c < 32 ? c + 64 : c - 32; }
int valueB(char16_t c) { return c - 32; }

} // namespace

QList<int> code128Symbols(const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() > 127)
            throw VvError(QStringLiteral("El codi de barres no admet el caràcter \"%1\".").arg(ch));
    }
    QList<int> out{kStartA};
    bool setA = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // True when the next character is also outside the current set. Only then is a set change
        // (one symbol for the whole run) used; a lone character, or the last one, is shifted.
        const bool nextOutside = i + 1 < text.size()
            && !(setA ? inSetA(text.at(i + 1).unicode()) : inSetB(text.at(i + 1).unicode()));
        if (setA && inSetA(c)) {
            out << valueA(c);
        } else if (!setA && inSetB(c)) {
            out << valueB(c);
        } else if (nextOutside) {
            // A run of characters of the other set: change set rather than shift each one.
            out << (setA ? kCodeBFromA : kCodeAFromB);
            setA = !setA;
            out << (setA ? valueA(c) : valueB(c));
        } else {
            out << kShift << (setA ? valueB(c) : valueA(c));
        }
    }
    // The check value is the start value plus each later value times its position, modulo 103. For
    // "A": 103 % 103 = 0, then 0 + 1 × 33 = 33, so the symbols are 103, 33, 33, 106.
    int sum = out.first() % 103;
    for (qsizetype i = 1; i < out.size(); ++i)
        sum = (sum + int(i) * out.at(i)) % 103;
    out << sum << kStop;
    return out;
}

QByteArray code128Pattern(int value)
{
    if (value < 0 || value >= int(kPatterns.size()))
        return {};
    return QByteArray(kPatterns[std::size_t(value)]);
}

int code128Modules(const QString &text)
{
    int modules = 0;
    for (int v : code128Symbols(text))
        for (char w : code128Pattern(v))
            modules += w - '0';
    return modules;
}

bool CodBarras128(QImage &image, const QString &text)
{
    const QList<int> symbols = code128Symbols(text);
    int modules = 0;
    for (int v : symbols)
        for (char w : code128Pattern(v))
            modules += w - '0';
    // A picture that already has a size keeps it; a new one leaves one white pixel around the
    // bars.
    if (image.isNull())
        image = QImage(kBarLeft + modules + 1, kBarTop + kBarHeight + 1, QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int x = kBarLeft;
    for (int v : symbols) {
        // Each pattern starts with a bar and then alternates. x advances over spaces too, so it
        // ends at the symbol's right edge, and it is compared with the width only after drawing.
        bool bar = true;
        for (char w : code128Pattern(v)) {
            const int width = w - '0';
            if (bar)
                painter.fillRect(x, kBarTop, width, kBarHeight, Qt::black);
            x += width;
            bar = !bar;
        }
    }
    return x <= image.width() && kBarTop + kBarHeight <= image.height();
}

} // namespace vv
