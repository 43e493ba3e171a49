/*
 * Converts between text and Windows-1252 bytes. decode maps each byte to one character, and encode
 * maps each character back through byteFor, which keeps the Latin-1 ranges as they are and
 * searches kHigh for the rest.
 */
#include "core/cp1252.h"

namespace vv::cp1252 {
namespace {

// Code points of bytes 0x80-0x9F; the five undefined bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteFor(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // A code point gets a byte in 0x80-0x9F only by appearing in kHigh. The five undefined bytes
    // are listed as their own values, so they round-trip.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray encode(QStringView text, bool *lossless)
{
    // Sized for one byte per UTF-16 unit. A surrogate pair writes a single '?', so the result can
    // be shorter and is truncated to o below.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    qsizetype o = 0;
    bool ok = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        const int b = u < 0x80 ? int(u) : byteFor(u);
        if (b >= 0) {
            d[o++] = char(b);
            continue;
        }
        ok = false;
        d[o++] = '?';
        // A character outside the basic plane is one character, so one '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < n && s[i + 1].isLowSurrogate())
            ++i;
    }
    out.truncate(o);
    // lossless may be null, and is then left alone.
    if (lossless)
        *lossless = ok;
    return out;
}

int byteOf(QChar c)
{
    return byteFor(c.unicode());
}

bool canEncode(QChar c)
{
    return byteOf(c) >= 0;
}

bool canEncode(const QString &text)
{
    for (QChar c : text)
        if (!canEncode(c))
            return false;
    return true;
}

} // namespace vv::cp1252
