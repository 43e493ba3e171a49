/*
 * Tests the Base64 and zlib helpers: standard encoding plus a second alphabet, lenient decoding,
 * size arithmetic, decoding in pieces with state carried between calls, and text or files
 * compressed and then Base64-encoded.
 */
#include "core/base64.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace vv;

namespace {

TEST(Base64Test, EncodesAsRfc4648AndTheSecondAlphabetSwapsThreeCharacters)
{
    // The second alphabet writes '-' for '+', '*' for '/' and '.' for '='. For example, FB EF FF
    // splits into 6-bit groups 62, 62, 63, 63, giving "++//" and "--**".
    const struct { QByteArray in, std, alt; } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg.."},
        {"fo", "Zm8=", "Zm8."},
        {"foo", "Zm9v", "Zm9v"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"a", "YQ==", "YQ.."},
        {"\xFB\xFF", "+/8=", "-*8."},
        {"\xFB\xEF\xFF", "++//", "--**"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CodificaB64(c.in), c.std) << c.in.toHex().toStdString();
        EXPECT_EQ(CodificaB64Alt(c.in), c.alt) << c.in.toHex().toStdString();
        // Only the standard form is decoded back.
        EXPECT_EQ(DecodificaB64(c.std), c.in);
    }
}

TEST(Base64Test, DecodingSkipsPaddingBlanksAndForeignCharacters)
{
    // Missing padding is tolerated: "Zm9vYg" gives "foob".
    EXPECT_EQ(DecodificaB64("Zm9vYg"), QByteArray("foob"));
    EXPECT_EQ(DecodificaB64("Zm9v\r\nYmE=\n"), QByteArray("fooba"));
    EXPECT_EQ(DecodificaB64(" Z m 9 v "), QByteArray("foo"));
    // A single character carries six bits, less than one byte, so nothing comes out.
    EXPECT_EQ(DecodificaB64("Z"), QByteArray());
    EXPECT_EQ(DecodificaB64("Zm9vY"), QByteArray("foo")); // a lone trailing character is dropped
    EXPECT_NE(DecodificaB64("-*8."), QByteArray("\xFB\xFF")); // the second alphabet is not decoded
}

TEST(Base64Test, SizesFollowTheGroupArithmetic)
{
    // Four characters per started group of three bytes: 1 and 3 give 4, and 4 gives 8.
    const std::pair<qsizetype, qsizetype> enc[] = {{0, 0}, {1, 4}, {3, 4}, {4, 8}};
    for (auto [n, size] : enc)
        EXPECT_EQ(TamanoB64(n), size) << n;
    // This is rounded up per group of four characters (5 gives 6), so it can size the output
    // buffer used below.
    EXPECT_EQ(TamanoDecodificado(4), 3);
    EXPECT_EQ(TamanoDecodificado(5), 6);
}

TEST(Base64Test, PiecewiseDecodingMatchesWholeDecoding)
{
    QByteArray data(1000, Qt::Uninitialized);
    for (auto &c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray text = CodificaB64(data);
    // Cuts at 1, 2, 3 and 5 fall inside a four-character group, and 401 falls just past one
    // hundred groups, so the state must carry the partial group across calls.
    for (qsizetype cut : {1, 2, 3, 5, 401}) {
        QByteArray out(TamanoDecodificado(text.size()), '\0');
        B64DecoderState state;
        // Each call returns the bytes it wrote, so n is also the offset for the next call.
        qsizetype n = DecodificaB64Parcial(text.constData(), cut, out.data(), state);
        n += DecodificaB64Parcial(text.constData() + cut, text.size() - cut, out.data() + n, state);
        // Fin writes out whatever the state still holds.
        n += DecodificaB64Fin(out.data() + n, state);
        EXPECT_EQ(out.left(n), data) << cut;
    }
}

TEST(Base64Test, CompressedTextRoundTripsAndIsAZlibStream)
{
    const QByteArray text = QByteArray("<dades>Sol\xB7licitud</dades>").repeated(50);
    const QByteArray packed = TextoZlibB64(text);
    EXPECT_TRUE(DecodificaB64(packed).startsWith("\x78\x9C")); // zlib header, default level
    EXPECT_EQ(ZlibB64AStream(packed), text);
    // TextoZlib yields the raw zlib bytes that TextoZlibB64 then encodes.
    EXPECT_EQ(TextoZlib(text), DecodificaB64(packed));
}

TEST(Base64Test, UncompressedOrDamagedTextRaisesTheZlibError)
{
    const QByteArray good = TextoZlibB64("hello hello hello");
    // The cases are plain text that was never compressed, a stream cut into its trailing four-byte
    // checksum, and empty input.
    const QByteArray cases[] = {CodificaB64("hello"), CodificaB64(DecodificaB64(good).chopped(3)), ""};
    for (const QByteArray &c : cases) {
        try {
            ZlibB64AStream(c);
            ADD_FAILURE() << "no error for " << c.toStdString();
        } catch (const VvError &e) {
            EXPECT_TRUE(e.text().startsWith("Error al descomprimir cadena ZLIB:")) << e.text().toStdString();
            // The message must carry more than the prefix.
            EXPECT_GT(e.text().size(), QString("Error al descomprimir cadena ZLIB:").size());
        }
    }
    // Compressed data that expands to 100000 bytes must fail when 1000 is passed as the second
    // argument.
    EXPECT_THROW(ZlibB64AStream(TextoZlibB64(QByteArray(100000, 'a')), 1000), VvError);
}

TEST(Base64Test, AFileIsCompressedWhole)
{
    vvtest::TempProgramFolder folder;
    // The explicit size of 5 keeps the bytes after the zero.
    folder.write("f.bin", QByteArray("\x00\x01\x02zz", 5));
    EXPECT_EQ(ZlibB64AStream(FicheroZlibB64(folder.file("f.bin"))), QByteArray("\x00\x01\x02zz", 5));
    // A missing file raises VvError rather than yielding empty text.
    EXPECT_THROW(FicheroZlibB64(folder.file("none.bin")), VvError);
}

} // namespace
