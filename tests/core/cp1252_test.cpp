/*
 * Checks the Windows-1252 codec in vv::cp1252 three ways. Decoding all 256 bytes gives 256
 * characters that encode back unchanged, with the lossless flag set. Chosen high bytes decode to
 * the code points in the table, and bytes the table leaves undefined decode to the code point of
 * the same value. Each character with no byte becomes a single '?', and canEncode reports whether
 * a whole string fits.
 */
#include "core/cp1252.h"

#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252Test, EveryByteDecodesAndEncodesBackToItself)
{
    // Every byte is written by the loop below, so the uninitialised buffer is fully set before
    // use.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = vv::cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    // Starts false so the check below proves encode sets it to true rather than leaving it.
    bool lossless = false;
    EXPECT_EQ(vv::cp1252::encode(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252Test, TheHighRangeFollowsTheWindowsTableAndUndefinedBytesStay)
{
    // Each pair is a byte and the single UTF-16 unit it must decode to; the byte is streamed on
    // failure to tell cases apart.
    const struct { unsigned char byte; char16_t code; } cases[] = {
        {0x80, 0x20AC}, {0x85, 0x2026}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
        {0x96, 0x2013}, {0x97, 0x2014}, {0x9F, 0x0178}, {0x81, 0x0081}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0xB7, 0x00B7}, {0xE9, 0x00E9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vv::cp1252::decode(QByteArray(1, char(c.byte))), QString(QChar(c.code))) << int(c.byte);
}

TEST(Cp1252Test, CharactersOutsideTheRepertoireBecomeOneQuestionMark)
{
    // Starts true so the check below proves encode clears it on loss.
    bool lossless = true;
    // U+0080 has no byte, since 0x80 decodes to U+20AC, and the character beyond U+FFFF takes two
    // UTF-16 units yet must still yield only one '?'.
    const QString text = QString::fromUtf8("a\u0080b\u4E2Dc\U0001F600d");
    EXPECT_EQ(vv::cp1252::encode(text, &lossless), QByteArray("a?b?c?d"));
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(vv::cp1252::canEncode(text));
    EXPECT_TRUE(vv::cp1252::canEncode(QString::fromUtf8("Sol·licitud €“”")));
}

} // namespace
