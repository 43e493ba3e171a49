/*
 * Checks the PDF text helpers against fixed cases: literal strings are encoded and decoded, names
 * are escaped, text is padded, integers are converted between bases, single bits are read and set,
 * and doubles are written as plain decimals. Errors are checked by the exact text that fallo
 * returns for the lambda that raises them.
 */
#include "annex/pdf/utilpdf.h"

#include "common/testsupport.h"
#include "pdftestutil.h"

#include <gtest/gtest.h>

using namespace vv::pdf;
using pdftest::fallo;

// One encoding case: the test name, the bytes given, and the exact literal expected back,
// parentheses included.
struct Codificacion {
    const char *nombre;
    QByteArray texto;
    QByteArray escrita;
};

class CodificarCadenaTest : public ::testing::TestWithParam<Codificacion> {};

// A CR LF pair comes out as the single escape \r, so the LF is dropped. The high bytes in the
// EuroBulletDashes and NoBreakSpaceAndYDiaeresis cases are rewritten, while the UnmappedKept bytes
// pass through unchanged.
TEST_P(CodificarCadenaTest, WritesTheLiteralString)
{
    EXPECT_EQ(codificarCadenaPDF(GetParam().texto), GetParam().escrita);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CodificarCadenaTest,
    ::testing::Values(Codificacion{"Escapes", "a(b)\\c", "(a\\(b\\)\\\\c)"},
                      Codificacion{"WindowsLineBreak", "x\r\ny", "(x\\ry)"},
                      Codificacion{"Controls", "\t\b\f", "(\\t\\b\\f)"},
                      Codificacion{"EuroBulletDashes", "\x80\x95\x96\x97", "(\xA0\x80\x85\x84)"},
                      Codificacion{"NoBreakSpaceAndYDiaeresis", "\xA0\xFF", "( -)"},
                      Codificacion{"UnmappedKept", "\x8A\x8C\x8E\x9C\x9E\x9F\xE9", "(\x8A\x8C\x8E\x9C\x9E\x9F\xE9)"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(UtilPDFTest, DecodesWhatItEncodesIncludingAFinalBackslash)
{
    for (const QByteArray &t : {QByteArray("x\r\ny"), QByteArray("C:\\"), QByteArray("(()\\)")})
        EXPECT_EQ(decodificarCadenaPDF(codificarCadenaPDF(t)), t);
}

TEST(UtilPDFTest, DecodesEscapesOctalsAndLineContinuations)
{
    // Octal escapes take at most three digits, so in \0531 the escape \053 is '+' and the 1 after
    // it is plain text. \777 is 511, of which only the low byte 0xFF is kept.
    EXPECT_EQ(decodificarCadenaPDF("(\\101\\102C)"), "ABC");
    // The \n escape and a backslash before LF or CR LF leave no byte in the decoded text.
    EXPECT_EQ(decodificarCadenaPDF("(a\\nb\\\r\nc\\\nd)"), "abcd");
    EXPECT_EQ(decodificarCadenaPDF("(\\0531)"), "+1");
    EXPECT_EQ(decodificarCadenaPDF("(\\777)"), "\xFF");
    // Text not wrapped in parentheses, such as this hex string, comes back unchanged. An unknown
    // escape raises an error that quotes the text between the parentheses.
    EXPECT_EQ(decodificarCadenaPDF("<4142>"), "<4142>");
    EXPECT_EQ(fallo([] { decodificarCadenaPDF("(a\\qb)"); }),
              "Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: a\\qb");
}

TEST(UtilPDFTest, EscapesEveryByteOfANameButLettersAndDigits)
{
    // Every byte other than a letter or digit becomes # followed by two uppercase hex digits, and
    // space and slash are escaped too.
    EXPECT_EQ(codificarNombrePDF("S\xED"), "S#ED");
    EXPECT_EQ(codificarNombrePDF("\t"), "#09");
    EXPECT_EQ(codificarNombrePDF("a b/1"), "a#20b#2F1");
}

TEST(UtilPDFTest, PadsWithZerosAndRefusesWiderTexts)
{
    // Shorter text is left-padded with zeros to the width and text of equal width is kept. Wider
    // text raises an error instead of being cut.
    EXPECT_EQ(rellenarCeros("17", 10), "0000000017");
    EXPECT_EQ(rellenarCeros("12345", 5), "12345");
    EXPECT_EQ(fallo([] { rellenarCeros("123456", 5); }), "La cadena es mas ancha de lo permitido.");
}

TEST(UtilPDFTest, ConvertsHexadecimalOctalAndBits)
{
    EXPECT_EQ(enteroAHexadecimal(0), "0");
    EXPECT_EQ(enteroAHexadecimal(255), "FF");
    EXPECT_EQ(fallo([] { enteroAHexadecimal(-1); }), "Error convirtiendo entero negativo a hexadecimal.");
    EXPECT_EQ(octalAEntero("777"), 511);
    EXPECT_EQ(fallo([] { octalAEntero("78"); }), "Cadena octal no valida.");
    // Bits are numbered from 1: bit 17 is 65536 (1 << 16), bit 22 is 1 << 21 and bit 13 is 4096.
    // Number 0 gives the same mask as 1.
    EXPECT_EQ(mascaraBit(0), 1u);
    EXPECT_EQ(mascaraBit(1), 1u);
    EXPECT_EQ(mascaraBit(17), 65536u);
    EXPECT_TRUE(bitActivo(1 << 21, 22));
    EXPECT_EQ(ponerBit(0x200000 | 4, 22, false), 4);
    EXPECT_EQ(ponerBit(0, 13, true), 4096);
}

struct Numero {
    double valor;
    const char *escrito;
};

class FormatearNumeroTest : public ::testing::TestWithParam<Numero> {};

TEST_P(FormatearNumeroTest, WritesPlainDecimals)
{
    // Whole values are written without a point, and 1/3 shows that at most 15 decimals are kept.
    // Negative zero prints as 0.
    EXPECT_EQ(formatearNumero(GetParam().valor), QByteArray(GetParam().escrito));
}

// PDF has no exponent form, so tiny and huge values are still written as plain decimals.
INSTANTIATE_TEST_SUITE_P(Casos, FormatearNumeroTest,
                         ::testing::Values(Numero{612, "612"}, Numero{0.9, "0.9"}, Numero{-3.5, "-3.5"},
                                           Numero{0, "0"}, Numero{-0.0, "0"}, Numero{1e-6, "0.000001"},
                                           Numero{1.0 / 3, "0.333333333333333"},
                                           Numero{1e15, "1000000000000000"},
                                           Numero{123456789.125, "123456789.125"},
                                           Numero{2.5e20, "250000000000000000000"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.escrito); });
