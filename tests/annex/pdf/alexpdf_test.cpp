/*
 * Tests the PDF lexer TALexPDF on bytes held in memory, comparing each token's short text, or the
 * text of the error it throws, with an expected list. The helper tokens() starts the lexer at
 * offset 0, sets the stream length, optionally jumps with saltar(0), then reads until the
 * end-of-file exception carrying the plain end text. Any other exception passes on to the caller,
 * which is how fallo() sees the positioned error texts. Two direct tests cover jumping to an
 * offset and coming back with volver, and finding the number written after startxref.
 */
#include "annex/pdf/alexpdf.h"

#include "pdftestutil.h"

#include <gtest/gtest.h>

using namespace vv::pdf;
using pdftest::fallo;

namespace {
// Every token up to the end of the input, one short text each.
QStringList tokens(QByteArray entrada, int64_t longitudStream, bool directo = false)
{
    // The buffer wraps the local copy of the input and is declared before the lexer, so it
    // outlives the lexer that reads it through TCanalMemoria.
    QBuffer b(&entrada);
    b.open(QIODevice::ReadOnly);
    TALexPDF lex(std::make_unique<TCanalMemoria>(b));
    lex.reiniciar(0);
    // Every case here passes 3: "stream\r\nabcendstream" yields exactly "abc" followed by
    // endstream, and "stream\nab" fails because only two bytes remain.
    lex.ponerLongitudStream(longitudStream);
    // The error cases read after saltar(0), the same jump the direct tests use, rather than
    // straight after reiniciar.
    if (directo)
        lex.saltar(0);
    QStringList r;
    try {
        for (;;) {
            TToken t = lex.leer();
            switch (t.tipo) {
            case tkNumero: r << QString::number(t.numero); break;
            // For "12 0 R" the object number is in numero2 and the generation in numero, so the
            // text reads "ref 12 0".
            case tkReferencia: r << QStringLiteral("ref %1 %2").arg(t.numero2).arg(t.numero); break;
            case tkCadena: r << QStringLiteral("str ") + QString::fromLatin1(t.texto); break;
            case tkNombre: r << QStringLiteral("/") + QString::fromLatin1(t.texto); break;
            case tkStream: r << QStringLiteral("stream[") + QString::fromLatin1(t.datos) + "]"; break;
            case tkAbreDiccionario: r << "<<"; break;
            case tkCierraDiccionario: r << ">>"; break;
            case tkAbreVector: r << "["; break;
            case tkCierraVector: r << "]"; break;
            // Keywords and entry kinds such as obj, n or null carry no value of their own and are
            // shown by their raw text.
            default: r << QString::fromLatin1(t.texto); break;
            }
        }
    } catch (const TEEof &e) {
        // Only this exact text ends the list normally; an unterminated string throws TEEof with
        // "Fin de fichero alcanzado leyendo cadena PDF.", which is rethrown so the error test can
        // compare it.
        if (e.text() != QStringLiteral("Fin de fichero alcanzado."))
            throw;
    }
    return r;
}
} // namespace

struct CasoLexico {
    const char *nombre;
    QByteArray entrada;
    QStringList esperado;
};

class TALexPDFTest : public ::testing::TestWithParam<CasoLexico> {};

TEST_P(TALexPDFTest, ReadsTheTokens)
{
    // A whole list equal to the expected one means no token was merged, split or lost; for example
    // "12 0 13" stays three numbers because a reference needs its closing R.
    EXPECT_EQ(tokens(GetParam().entrada, 3), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TALexPDFTest,
    ::testing::Values(
        CasoLexico{"ReferenceInAnArray", "[12 0 R]", {"[", "ref 12 0", "]"}},
        CasoLexico{"ThreeNumbersStayNumbers", "12 0 13", {"12", "0", "13"}},
        CasoLexico{"TwoNumbersBeforeEndobj", "12 0 endobj", {"12", "0", "endobj"}},
        CasoLexico{"ReferenceAfterANumber", "7 12 0 R", {"7", "ref 12 0"}},
        CasoLexico{"SignedNumbers", "-.5 +7 -3.25 4.", {"-0.5", "7", "-3.25", "4"}},
        CasoLexico{"LeadingPoint", "1 .5 [.25]", {"1", "0.5", "[", "0.25", "]"}},
        CasoLexico{"EscapedParenthesis", "(a\\)b) /x", {"str (a\\)b)", "/x"}},
        CasoLexico{"BalancedParentheses", "(a(b)c)", {"str (a(b)c)"}},
        CasoLexico{"EscapedBackslashEndsTheString", "(C:\\\\) /N", {"str (C:\\\\)", "/N"}},
        CasoLexico{"NameKeepsItsEscapes", "/A#20B/C", {"/A#20B", "/C"}},
        CasoLexico{"HexStringKeepsBlanks", "<41 42>", {"str <41 42>"}},
        CasoLexico{"CommentsAreSkipped", "1 % comentari\n2", {"1", "2"}},
        CasoLexico{"StreamAfterCrLf", "stream\r\nabcendstream", {"stream[abc]", "endstream"}},
        CasoLexico{"KeywordsAndEntryKinds", "obj endobj xref trailer startxref n f true false null",
                   {"obj", "endobj", "xref", "trailer", "startxref", "n", "f", "true", "false", "null"}}),
    [](const auto &info) { return std::string(info.param.nombre); });

struct ErrorLexico {
    const char *nombre;
    QByteArray entrada;
    QString texto;
};

class TALexPDFErrorTest : public ::testing::TestWithParam<ErrorLexico> {};

TEST_P(TALexPDFErrorTest, FailsWithThePositionedText)
{
    // The offset is where the lexer stood when it failed: 1 after a lone brace, and 6 for "1 abc "
    // after the word and its trailing blank.
    EXPECT_EQ(fallo([] { tokens(GetParam().entrada, 3, true); }), GetParam().texto);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TALexPDFErrorTest,
    ::testing::Values(
        ErrorLexico{"Brace", "{", "Error en desplazamiento: 1. Caracter no válido."},
        ErrorLexico{"UnknownWord", "1 abc ", "Error en desplazamiento: 6. Palabra no reconocida: abc"},
        ErrorLexico{"SingleGreaterThan", "> ", "Error en desplazamiento: 2. Fin de diccionario erróneo."},
        ErrorLexico{"StreamWithCrAlone", "stream\rabc", "Error en desplazamiento: 8. Error en comienzo de stream."},
        ErrorLexico{"StreamPastTheEnd", "stream\nab",
                    "Error en desplazamiento: 7. No se han podido leer 3 bytes del Stream."},
        ErrorLexico{"UnterminatedString", "(abc", "Fin de fichero alcanzado leyendo cadena PDF."}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(TALexPDFDirectTest, ReadsElsewhereAndResumesWhereItStopped)
{
    // Each digit k sits at offset 2(k-1), so the 8 starts at offset 14.
    QByteArray entrada("1 2 3 4 5 6 7 8 /X");
    QBuffer b(&entrada);
    b.open(QIODevice::ReadOnly);
    TALexPDF lex(std::make_unique<TCanalMemoria>(b));
    lex.reiniciar(0);
    EXPECT_EQ(lex.leer().numero, 1);
    // saltar reads elsewhere without losing the place; after volver the lexer continues right
    // after the 1, giving 2, 3 and 4 in turn.
    lex.saltar(14);
    EXPECT_EQ(lex.leer().numero, 8);
    lex.volver();
    EXPECT_EQ(lex.leer().numero, 2);
    EXPECT_EQ(lex.leer().numero, 3);
    EXPECT_EQ(lex.leer().numero, 4);
}

TEST(TALexPDFDirectTest, FindsTheLastNumberOfTheFile)
{
    // Three endings: LF lines, CRLF lines followed by blanks and an empty line, and no %%EOF at
    // all.
    for (QByteArray fin : {QByteArray("startxref\n1234\n%%EOF\n"), QByteArray("startxref\r\n1234\r\n%%EOF\r\n  \n"),
                           QByteArray("startxref\n1234")}) {
        QByteArray entrada = "%PDF-1.4\n" + fin;
        QBuffer b(&entrada);
        b.open(QIODevice::ReadOnly);
        TALexPDF lex(std::make_unique<TCanalMemoria>(b));
        // buscarStartxref works on a freshly built lexer with no call to reiniciar first.
        EXPECT_EQ(lex.buscarStartxref(), 1234) << fin.constData();
    }
}
