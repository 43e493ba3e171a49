/*
 * Tests the fixed-format conversions of amounts, numbers, integers, dates, versions and names.
 * Amounts and numbers always use a decimal comma and point grouping, whatever the process locale.
 * Dates are read as day-month-year and written with slashes. Failures raise VvError whose text is
 * a code: "1001" for numbers, "1002" for dates. One parametrised suite runs the conversions under
 * several locales, swapping the C, C++ and Qt locales through BajoRegional and restoring them
 * afterwards. The rest are case tables that trace rounding, parsing edges, the short-year window,
 * validation codes, text cleaning and file listing.
 */
#include "core/textutil.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <string>

namespace {

using namespace vv;

// Runs `comprobar` under a process locale: the C library and C++ locales when the machine has
// it, and always Qt's default locale.
struct Regional {
    // The name given to setlocale and std::locale; it may be missing on the machine.
    const char *posix;
    // The name given to QLocale, set whether or not `posix` exists.
    const char *qt;
    // The name used for the test's name and its printout.
    const char *nombre;
};

// Lets gtest print the case by its name instead of by its raw bytes.
void PrintTo(const Regional &c, std::ostream *os) { *os << c.nombre; }

// A C++ locale that writes numbers with a decimal comma and point grouping, available on every
// machine whatever locales are installed.
struct PuntuacionEuropea : std::numpunct<char> {
    // A comma decimal, point separators and groups of three digits: an output that relies on the
    // global C++ locale would write 1234.5 as "1.234,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class BajoRegional {
public:
    // Saves all three locale settings before changing any of them, so the destructor can put each
    // one back. The C name is copied into a std::string, because setlocale's returned pointer may
    // be overwritten by later calls.
    explicit BajoRegional(const Regional &r)
        : m_c(std::setlocale(LC_ALL, nullptr)), m_cpp(std::locale()), m_qt(QLocale())
    {
        // This records only whether the C library knew the name; the C++ and Qt locales are set
        // either way.
        m_instalado = std::setlocale(LC_ALL, r.posix) != nullptr;
        // The base locale first: were it to throw after the facet was made, the facet would leak.
        std::locale base = std::locale::classic();
        try {
            // std::locale throws runtime_error for an unknown name; the classic locale then stays
            // as the base.
            base = std::locale(r.posix);
        } catch (const std::runtime_error &) {
        }
        // The new locale takes ownership of the facet, so nothing deletes it here.
        std::locale::global(std::locale(base, new PuntuacionEuropea));
        QLocale::setDefault(QLocale(QString::fromLatin1(r.qt)));
    }
    // Restores the C, C++ and Qt settings, so later tests see the process as it was before.
    ~BajoRegional()
    {
        std::setlocale(LC_ALL, m_c.c_str());
        std::locale::global(m_cpp);
        QLocale::setDefault(m_qt);
    }
    bool instalado() const { return m_instalado; }

private:
    std::string m_c;
    std::locale m_cpp;
    QLocale m_qt;
    bool m_instalado = false;
};

class ConversionsUnderLocaleTest : public ::testing::TestWithParam<Regional> {};

TEST_P(ConversionsUnderLocaleTest, AmountsNumbersAndDatesKeepTheirFixedForm)
{
    BajoRegional regional(GetParam());
    // A missing locale only prints a note; the checks still run under the C++ facet and Qt's
    // locale.
    if (!regional.instalado())
        std::cout << "[ note ] " << GetParam().posix << " is not installed; Qt and C++ defaults still set\n";

    EXPECT_EQ(ImporteATexto(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(ImporteATexto(-1234567.891), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(NumeroATexto(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(EnteroATexto(1234567), QStringLiteral("1.234.567"));
    EXPECT_DOUBLE_EQ(TextoAImporte(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(TextoAImporte(QStringLiteral("0,25")), 0.25);
    EXPECT_THROW(TextoAImporte(QStringLiteral("1234.5,0,1")), VvError);
    EXPECT_EQ(TextoAFecha(QStringLiteral("05-03-2019")), QDate(2019, 3, 5));
    EXPECT_EQ(FechaATexto(QDate(2019, 3, 5)), QStringLiteral("05/03/2019"));
    // From 01/01/2017 to 16/07/2019 is 2 years, 6 months and 15 days. The 15 days add a month, so
    // the result is 2 + 7/12 = 2.583, written "2,58".
    EXPECT_EQ(AnosEntreFechas(QStringLiteral("16/07/2019"), QStringLiteral("01/01/2017")), QStringLiteral("2,58"));
}

// "C.UTF-8" is paired with a German Qt locale, so the C library and Qt disagree within one case.
INSTANTIATE_TEST_SUITE_P(Locales, ConversionsUnderLocaleTest,
                         ::testing::Values(Regional{"C", "C", "C"}, Regional{"C.UTF-8", "de_DE", "CUtf8German"},
                                           Regional{"de_DE.UTF-8", "de_DE", "German"},
                                           Regional{"ca_ES.UTF-8", "ca_ES", "Catalan"},
                                           Regional{"en_US.UTF-8", "en_US", "English"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST(TextoAImporteTest, LeavesTheRegionalSettingsAsTheyWere)
{
    // The locale is captured before the conversions, including one that throws, to show that both
    // the C and Qt settings come back unchanged.
    const std::string antes = std::setlocale(LC_ALL, nullptr);
    const QLocale qtAntes;
    EXPECT_THROW(TextoAImporte(QStringLiteral("lletres")), VvError);
    EXPECT_DOUBLE_EQ(TextoAImporte(QStringLiteral("1,5")), 1.5);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), antes);
    EXPECT_EQ(QLocale(), qtAntes);
}

// ---- Amounts ----

struct ImporteCaso {
    const char *nombre;
    double valor;
    const char *texto;
};

void PrintTo(const ImporteCaso &c, std::ostream *os) { *os << c.nombre; }

class ImporteATextoTest : public ::testing::TestWithParam<ImporteCaso> {};

TEST_P(ImporteATextoTest, WritesTwoDecimalsAndThousandsPoints)
{
    EXPECT_EQ(ImporteATexto(GetParam().valor), QString::fromUtf8(GetParam().texto));
}

// 1.005 is stored just below 1.005 yet gives "1,01". -0.001 rounds to zero and loses its sign,
// -2.675 rounds away from zero, and 999.999 carries into a new thousands group.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImporteATextoTest,
    ::testing::Values(ImporteCaso{"Zero", 0.0, "0,00"}, ImporteCaso{"NegativeZero", -0.0, "0,00"},
                      ImporteCaso{"ThousandAndHalf", 1234.5, "1.234,50"},
                      ImporteCaso{"NegativeThousandAndHalf", -1234.5, "-1.234,50"},
                      ImporteCaso{"Whole", 12.0, "12,00"}, ImporteCaso{"Hundred", 100.0, "100,00"},
                      ImporteCaso{"Million", 1000000.0, "1.000.000,00"},
                      ImporteCaso{"LargestFifteenCharacterField", 999999999999.99, "999.999.999.999,99"},
                      ImporteCaso{"HalfCentBelowBinaryRoundsUp", 1.005, "1,01"},
                      ImporteCaso{"HalfCentAlone", 0.005, "0,01"}, ImporteCaso{"BelowHalfCent", 0.004, "0,00"},
                      ImporteCaso{"CarryIntoThousands", 999.999, "1.000,00"},
                      ImporteCaso{"CarryIntoUnits", 0.995, "1,00"},
                      ImporteCaso{"TinyNegativeHasNoSign", -0.001, "0,00"},
                      ImporteCaso{"NegativeRoundsAwayFromZero", -2.675, "-2,68"}),
    [](const auto &info) { return std::string(info.param.nombre); });

struct TextoImporteCaso {
    const char *nombre;
    const char *texto;
    double valor;
};

void PrintTo(const TextoImporteCaso &c, std::ostream *os) { *os << c.nombre; }

class TextoAImporteTest : public ::testing::TestWithParam<TextoImporteCaso> {};

TEST_P(TextoAImporteTest, ReadsDecimalCommaAndDropsPoints)
{
    EXPECT_DOUBLE_EQ(TextoAImporte(QString::fromUtf8(GetParam().texto)), GetParam().valor);
}

// Points are dropped before reading, so ".5" reads as 5. An exponent is accepted, surrounding
// blanks are trimmed, and an empty text is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextoAImporteTest,
    ::testing::Values(TextoImporteCaso{"GroupedWithOneDecimal", "1.234,5", 1234.5},
                      TextoImporteCaso{"Plain", "1234", 1234}, TextoImporteCaso{"Fraction", "0,5", 0.5},
                      TextoImporteCaso{"Negative", "-1.234,50", -1234.5}, TextoImporteCaso{"PlusSign", "+3", 3},
                      TextoImporteCaso{"LeadingComma", ",99", 0.99}, TextoImporteCaso{"TrailingComma", "7,", 7},
                      TextoImporteCaso{"PointIsNeverADecimal", ".5", 5},
                      TextoImporteCaso{"Exponent", "1,5e3", 1500}, TextoImporteCaso{"NegativeExponent", "25E-2", 0.25},
                      TextoImporteCaso{"SurroundingBlanks", " 12,5 ", 12.5},
                      TextoImporteCaso{"EmptyIsZero", "", 0}),
    [](const auto &info) { return std::string(info.param.nombre); });

class TextoAImporteRefusesTest : public ::testing::TestWithParam<const char *> {};

// Every refused text must raise VvError with the code "1001", not just any error.
TEST_P(TextoAImporteRefusesTest, RaisesNotANumber)
{
    try {
        TextoAImporte(QString::fromUtf8(GetParam()));
        FAIL() << "accepted " << GetParam();
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("1001"));
    }
}

// A lone blank is refused even though an empty text reads as 0. Infinities, NaN, hex, an exponent
// that overflows, blanks inside the digits and doubled signs are all refused.
INSTANTIATE_TEST_SUITE_P(Cases, TextoAImporteRefusesTest,
                         ::testing::Values(" ", ".", "abc", ",", ",,", "1,2,3", "12a", "1e", "-", "inf", "nan",
                                           "0x1A", "1e999", "1 000", "--1", "5%"),
    vvtest::PorValor());

struct NumeroCaso {
    const char *nombre;
    double valor;
    const char *texto;
};

void PrintTo(const NumeroCaso &c, std::ostream *os) { *os << c.nombre; }

class NumeroATextoTest : public ::testing::TestWithParam<NumeroCaso> {};

TEST_P(NumeroATextoTest, WritesTheShortestForm)
{
    EXPECT_EQ(NumeroATexto(GetParam().valor), QString::fromUtf8(GetParam().texto));
}

// Output is cut to 15 significant digits. That hides binary noise (0.1+0.2 gives "0,3"), and
// 93/7.2 = 12.91666… is rounded at the 15th digit to "12,9166666666667".
INSTANTIATE_TEST_SUITE_P(
    Cases, NumeroATextoTest,
    ::testing::Values(NumeroCaso{"Half", 2.5, "2,5"}, NumeroCaso{"Whole", 3.0, "3"}, NumeroCaso{"Zero", 0.0, "0"},
                      NumeroCaso{"NegativeFraction", -0.25, "-0,25"},
                      NumeroCaso{"BinaryNoiseBeyondFifteenDigits", 0.1 + 0.2, "0,3"},
                      NumeroCaso{"Third", 1.0 / 3.0, "0,333333333333333"},
                      NumeroCaso{"SmallFraction", 0.001, "0,001"}, NumeroCaso{"Hundreds", 140.0, "140"},
                      NumeroCaso{"FifteenDigits", 123456789012345.0, "123456789012345"},
                      NumeroCaso{"WidthQuotient", 93.0 / 7.2, "12,9166666666667"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(EnteroATextoTest, GroupsThousandsWithPoints)
{
    const struct {
        qint64 valor;
        const char *texto;
    } casos[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-1234, "-1.234"}, {-999, "-999"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(EnteroATexto(c.valor), QString::fromLatin1(c.texto));
    }
}

TEST(TextoAEnteroTest, ReadsOnlySignedDecimalDigitsInThirtyTwoBits)
{
    EXPECT_EQ(TextoAEntero(QStringLiteral("2019")), 2019);
    EXPECT_EQ(TextoAEntero(QStringLiteral("-999")), -999);
    EXPECT_EQ(TextoAEntero(QStringLiteral("+7")), 7);
    EXPECT_EQ(TextoAEntero(QStringLiteral("2147483647")), 2147483647);
    // Written as -2147483647 - 1 so that the literal stays within int. The whole 32-bit range is
    // accepted.
    EXPECT_EQ(TextoAEntero(QStringLiteral("-2147483648")), -2147483647 - 1);
    // Blanks are not trimmed here, unlike amounts, and values one past the range are refused.
    for (const char *malo : {"", "-", "2147483648", "99999999999999999999", "$7E3", "0x10", " 1", "1 ", "1,0"}) {
        SCOPED_TRACE(malo);
        EXPECT_FALSE(TextoAEntero(QString::fromLatin1(malo)).has_value());
    }
}

TEST(LetraNIFTest, TakesTheLetterAtTheRemainderOfTwentyThree)
{
    // The letter is chosen by the remainder modulo 23, so 23 gives the same letter as 0. 12345678
    // leaves remainder 14, and 1234567 leaves 19.
    EXPECT_EQ(LetraNIF(0), QLatin1Char('T'));
    EXPECT_EQ(LetraNIF(22), QLatin1Char('E'));
    EXPECT_EQ(LetraNIF(23), QLatin1Char('T'));
    EXPECT_EQ(LetraNIF(12345678), QLatin1Char('Z'));
    EXPECT_EQ(LetraNIF(1234567), QLatin1Char('L'));
}

TEST(RellenarCerosIzquierdaTest, PadsToTheLengthOnly)
{
    EXPECT_EQ(RellenarCerosIzquierda(QStringLiteral("123"), 5), QStringLiteral("00123"));
    EXPECT_EQ(RellenarCerosIzquierda(QStringLiteral("123456"), 5), QStringLiteral("123456"));
    EXPECT_EQ(RellenarCerosIzquierda(QStringLiteral("12345"), 5), QStringLiteral("12345"));
    // It pads only when the text is shorter; an empty text stays empty rather than becoming zeros.
    EXPECT_EQ(RellenarCerosIzquierda(QString(), 5), QString());
}

// ---- Dates ----

TEST(TextoAFechaTest, ReadsDayMonthYearWithSlashesOrHyphens)
{
    const struct {
        const char *texto;
        QDate fecha;
    } casos[] = {{"05-03-2019", QDate(2019, 3, 5)},
                 {"5/3/2019", QDate(2019, 3, 5)},
                 {"05/03/2019", QDate(2019, 3, 5)},
                 {"29/02/2020", QDate(2020, 2, 29)},
                 {"31/12/1899", QDate(1899, 12, 31)},
                 {"1-1/2000", QDate(2000, 1, 1)},
                 // Short years in the fixed window 1950-2049.
                 {"5/3/19", QDate(2019, 3, 5)},
                 {"05-03-00", QDate(2000, 3, 5)},
                 {"31/12/49", QDate(2049, 12, 31)},
                 {"1/1/50", QDate(1950, 1, 1)},
                 {"1/1/99", QDate(1999, 1, 1)},
                 {"29/2/4", QDate(2004, 2, 29)}};
    // Slashes and hyphens may be mixed, and day and month take one or two digits. A one- or
    // two-digit year falls in 1950–2049, so "29/2/4" is 2004 and "1/1/50" is 1950.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoAFecha(QString::fromLatin1(c.texto)), c.fecha);
    }
}

TEST(TextoAFechaTest, RaisesNotADateForAnythingElse)
{
    // "29/02/19" is in 2019, which has no 29 February. Three-digit years, year 0000, points, a
    // year written first and extra parts are all refused. Each must raise the code "1002".
    for (const char *malo : {"31/02/2019", "29/02/2019", "", "5/3", "05/03/019", "29/02/19", "aa/bb/cccc", "00/01/2019",
                             "1/13/2019", "1/1/2019/1", "05.03.2019", "1/1/0000", "2019/03/05", "001/01/2019"}) {
        SCOPED_TRACE(malo);
        try {
            TextoAFecha(QString::fromLatin1(malo));
            ADD_FAILURE() << "accepted";
        } catch (const VvError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("1002"));
        }
    }
}

struct ValidarFechaCaso {
    const char *nombre;
    // Selects ValidarFecha2000 in place of ValidarFecha.
    bool desde2000;
    const char *entrada;
    const char *salida;
    bool valida;
    const char *codigo;
};

void PrintTo(const ValidarFechaCaso &c, std::ostream *os) { *os << c.nombre; }

class ValidarFechaTest : public ::testing::TestWithParam<ValidarFechaCaso> {};

TEST_P(ValidarFechaTest, RewritesEveryDateAndReportsItsCode)
{
    const auto &c = GetParam();
    QString texto = QString::fromLatin1(c.entrada);
    // The code starts out non-empty, to show that every call overwrites it, with an empty text on
    // success.
    QString codigo = QStringLiteral("antic");
    const bool valida = c.desde2000 ? ValidarFecha2000(texto, codigo) : ValidarFecha(texto, codigo);
    EXPECT_EQ(valida, c.valida);
    EXPECT_EQ(texto, QString::fromLatin1(c.salida));
    EXPECT_EQ(codigo, QString::fromLatin1(c.codigo));
}

// The codes are "2007" for a date too early (before 1900, or before 2000 in the 2000 form), "2025"
// for a day the month lacks, and "2008" for text that is not day/month/year. Text is rewritten to
// dd/mm/yyyy whenever it reads as a real date, even one too early. It is left as typed when the
// date does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidarFechaTest,
    ::testing::Values(ValidarFechaCaso{"EmptyIsValid", false, "", "", true, ""},
                      ValidarFechaCaso{"HyphensRewritten", false, "5-3-2019", "05/03/2019", true, ""},
                      ValidarFechaCaso{"ShortYearRewritten", false, "5/3/19", "05/03/2019", true, ""},
                      ValidarFechaCaso{"ShortYearBefore2000", true, "31/12/99", "31/12/1999", false, "2007"},
                      ValidarFechaCaso{"TooEarlyStillRewritten", false, "3/4/1899", "03/04/1899", false, "2007"},
                      ValidarFechaCaso{"FirstDayAllowed", false, "1/1/1900", "01/01/1900", true, ""},
                      ValidarFechaCaso{"DayTheMonthLacksLeftAsTyped", false, "31/02/2019", "31/02/2019", false, "2025"},
                      ValidarFechaCaso{"LeapDayOfACommonYear", false, "29-2-2019", "29-2-2019", false, "2025"},
                      ValidarFechaCaso{"LeapDayOfALeapYear", false, "29/2/2020", "29/02/2020", true, ""},
                      ValidarFechaCaso{"DayBeyondAnyMonthIsNoDate", false, "32/01/2019", "32/01/2019", false, "2008"},
                      ValidarFechaCaso{"MonthBeyondTheYearIsNoDate", false, "10/13/2019", "10/13/2019", false, "2008"},
                      ValidarFechaCaso{"YearFirstIsNoDate", false, "2021-02-28", "2021-02-28", false, "2008"},
                      ValidarFechaCaso{"LettersLeftAsTyped", false, "avui", "avui", false, "2008"},
                      ValidarFechaCaso{"Before2000", true, "31-12-1999", "31/12/1999", false, "2007"},
                      ValidarFechaCaso{"From2000", true, "1/1/2000", "01/01/2000", true, ""},
                      ValidarFechaCaso{"EmptyFrom2000", true, "", "", true, ""}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(AnosEntreFechasTest, CountsYearsAndMonthsWithTwoDecimals)
{
    const struct {
        const char *fin;
        const char *inicio;
        const char *anos;
    } casos[] = {
        {"15/07/2019", "01/01/2017", "2,5"},  // day difference 14 adds nothing
        {"16/07/2019", "01/01/2017", "2,58"}, // day difference 15 adds a month
        {"01/01/2020", "01/01/2017", "3"},
        {"10/03/2019", "20/05/2017", "1,83"}, // month borrowed from the years
        {"04/03/2019", "20/01/2019", "0,08"}, // day difference -16 takes a month
        {"05/03/2019", "20/01/2019", "0,17"}, // day difference -15 changes nothing
        {"1-1-2017", "1/1/2017", "0"},
        {"", "01/01/2017", "-1"},
        {"01/01/2017", "", "-1"},
        {"31/12/1899", "01/01/2017", "-1"},
        {"01/01/2017", "31/12/1899", "-1"},
        {"31/02/2019", "01/01/2017", "-1"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.fin) + " - " + c.inicio);
        EXPECT_EQ(AnosEntreFechas(QString::fromLatin1(c.fin), QString::fromLatin1(c.inicio)),
                  QString::fromLatin1(c.anos));
    }
}

// ---- Text cleaning ----

TEST(SepararTabTest, SplitsAtTheFirstTabs)
{
    const struct {
        const char *linea;
        const char *a, *b, *c;
    } casos3[] = {{"sense", "", "", "sense"},
                  {"08001\tBarcelona", "08001", "", "Barcelona"},
                  {"08001\tBarcelona\tBarcelonès", "08001", "Barcelona", "Barcelonès"},
                  {"a\tb\tc\td", "a", "b", "c\td"},
                  {"\t\t", "", "", ""}};
    // Text without a tab goes to the last part. With one tab, the first and last parts are filled
    // and the middle stays empty. Tabs past the second stay in the last part.
    for (const auto &c : casos3) {
        SCOPED_TRACE(c.linea);
        const auto partes = SepararTab3(QString::fromUtf8(c.linea));
        EXPECT_EQ(partes[0], QString::fromUtf8(c.a));
        EXPECT_EQ(partes[1], QString::fromUtf8(c.b));
        EXPECT_EQ(partes[2], QString::fromUtf8(c.c));
    }
    EXPECT_EQ(SepararTab2(QStringLiteral("sense")), std::make_pair(QString(), QStringLiteral("sense")));
    // Only the first tab splits, so the rest keeps its own tabs.
    EXPECT_EQ(SepararTab2(QStringLiteral("R\tRecerca\tx")), std::make_pair(QStringLiteral("R"), QStringLiteral("Recerca\tx")));
}

TEST(CleaningTest, RemovesAndReplacesExactlyTheNamedCharacters)
{
    EXPECT_EQ(QuitarPuntos(QStringLiteral("1.234.567,89")), QStringLiteral("1234567,89"));
    // Removes blanks, hyphens, commas, slashes, points, colons, semicolons, backslashes and
    // underscores, and nothing else.
    EXPECT_EQ(QuitarSeparadores(QStringLiteral("b-1 234,567/4.x:y;z\\w_v")), QStringLiteral("b12345674xyzwv"));
    EXPECT_EQ(ReemplazarCaracter(QStringLiteral("a'b'c"), QStringLiteral("'"), QStringLiteral("&apos;")),
              QStringLiteral("a&apos;b&apos;c"));
    EXPECT_EQ(ReemplazarCaracter(QStringLiteral("a-b-c"), QStringLiteral("-"), QString()), QStringLiteral("abc"));
    // A search text longer than one character, or an empty one, leaves the text unchanged.
    EXPECT_EQ(ReemplazarCaracter(QStringLiteral("a--b"), QStringLiteral("--"), QStringLiteral("x")), QStringLiteral("a--b"));
    EXPECT_EQ(ReemplazarCaracter(QStringLiteral("ab"), QString(), QStringLiteral("x")), QStringLiteral("ab"));
    EXPECT_EQ(EscaparXML(QStringLiteral("a<b&\"c\" d")), QStringLiteral("a&lt;b&amp;&quot;c&quot; d"));
    EXPECT_EQ(EscaparXML(QStringLiteral("l'>")), QStringLiteral("l&apos;&gt;"));
    // An existing entity is escaped again, because every ampersand is replaced.
    EXPECT_EQ(EscaparXML(QStringLiteral("&quot;")), QStringLiteral("&amp;quot;"));
}

TEST(CleaningTest, EditingFormDropsPointsAndZeroCents)
{
    const struct {
        const char *entrada;
        const char *sinCeros;
        const char *normalizado;
    } casos[] = {{"1.234,00", "1.234", "1234"},   {"1.234,50", "1.234,50", "1234,50"},
                 {"1234,000", "1234,000", "1234,000"}, {"00", "", ""},
                 {"0,00", "0", "0"},               {"12,00,00", "12,00,00", "12,00,00"},
                 {"", "", ""}};
    // Zero cents are dropped only as exactly ",00" after a single comma; "00" becomes empty.
    // NormalizarImporte also drops the points.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(QuitarDecimalesCero(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.sinCeros));
        EXPECT_EQ(NormalizarImporte(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.normalizado));
    }
}

// ---- Files, versions and names ----

TEST(ListarFicherosTest, AppendsMatchingFilesWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char *nombre : {"a.QVD", "b.qvd", "c.txt", "sense"}) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name matches the pattern must not be listed.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.qvd")));

    QStringList lista{QStringLiteral("abans")};
    // Matches are appended after what the list already holds, compared without regard to case, and
    // given as the folder joined to the name with '/'.
    ListarFicheros(dir.path(), QStringLiteral("*.qvd"), lista);
    EXPECT_EQ(lista, QStringList({QStringLiteral("abans"), dir.path() + QStringLiteral("/a.QVD"),
                                  dir.path() + QStringLiteral("/b.qvd")}));

    QStringList tots;
    // A trailing slash is not doubled, and "*.*" also matches "sense", which has no dot: the four
    // files and not the folder.
    ListarFicheros(dir.path() + QLatin1Char('/'), QStringLiteral("*.*"), tots);
    EXPECT_EQ(tots.size(), 4);
    EXPECT_TRUE(tots.contains(dir.path() + QStringLiteral("/sense")));

    QuitarRutas(lista);
    EXPECT_EQ(lista, QStringList({QStringLiteral("abans"), QStringLiteral("a.QVD"), QStringLiteral("b.qvd")}));
}

TEST(QuitarRutasTest, KeepsThePartAfterEitherSeparator)
{
    // Both '/' and '\' count as separators, and a name with neither is kept whole.
    QStringList lista{QStringLiteral("/x/y/a.qvd"), QStringLiteral("C:\\d\\b.qvd"), QStringLiteral("c")};
    QuitarRutas(lista);
    EXPECT_EQ(lista, QStringList({QStringLiteral("a.qvd"), QStringLiteral("b.qvd"), QStringLiteral("c")}));
}

TEST(PartesVersionTest, ReadsFourWholeNumbers)
{
    const struct {
        const char *version;
        // There are always four parts: a part that is not a number becomes 0, leading zeros are
        // dropped, missing parts are 0, and parts past the fourth are ignored.
        QStringList partes;
    } casos[] = {{"9.1", {"9", "1", "0", "0"}},        {"abc", {"0", "0", "0", "0"}},
                 {"", {"0", "0", "0", "0"}},           {"07.010.x.3", {"7", "10", "0", "3"}},
                 {"1.2.3.4.5", {"1", "2", "3", "4"}}, {"11.0.0.2153", {"11", "0", "0", "2153"}}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(PartesVersion(QString::fromLatin1(c.version)), c.partes);
    }
}

TEST(CompararVersionesTest, ComparesPartByPartAsNumbers)
{
    const struct {
        const char *a, *b;
        int resultado;
    } casos[] = {{"10.0", "9.1", 1},     {"9.1", "10.0", -1},        {"7", "7.0.0.0", 0},
                 {"11.0.1", "11.0.0.9", 1}, {"", "0", 0},             {"8.1.2", "8.1.10", -1}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompararVersiones(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.resultado);
    }
}

TEST(UnirNombreTest, JoinsTrimmedPartsWithSingleBlanks)
{
    // Each part is trimmed, and empty or blank parts add no extra blank.
    EXPECT_EQ(UnirNombre(QStringLiteral("  Joan "), QString(), QStringLiteral("Pi")), QStringLiteral("Joan Pi"));
    EXPECT_EQ(UnirNombre(QStringLiteral("Anna"), QStringLiteral(" Puig"), QStringLiteral("Roca ")),
              QStringLiteral("Anna Puig Roca"));
    EXPECT_EQ(UnirNombre(QString(), QStringLiteral("Puig"), QString()), QStringLiteral("Puig"));
    EXPECT_EQ(UnirNombre(QStringLiteral("Anna"), QStringLiteral("   "), QStringLiteral("Roca")),
              QStringLiteral("Anna Roca"));
    EXPECT_EQ(UnirNombre(QString(), QString(), QString()), QString());
}

} // namespace

TEST(CentimosTest, AmountsBecomeExactCentsAndBack)
{
    EXPECT_EQ(TextoACentimos(QStringLiteral("1.234,5")), 123450);
    // Rounding is half away from zero, the same as ImporteATexto: 12.5 cents become 13.
    EXPECT_EQ(TextoACentimos(QStringLiteral("0,125")), 13); // as ImporteATexto rounds
    EXPECT_EQ(TextoACentimos(QStringLiteral("-0,01")), -1);
    EXPECT_EQ(TextoACentimos(QStringLiteral("9.999.999.999.999,99")), 999'999'999'999'999);
    EXPECT_EQ(CentimosATexto(123450), QStringLiteral("1.234,50"));
    EXPECT_EQ(CentimosATexto(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(CentimosATexto(kCentimosMaximos), QStringLiteral("9.999.999.999.999.999,99"));
    // Beyond the largest amount, or not finite: no amount, never an overflow.
    for (const char *t : {"1e308", "-1e308", "1,5e307", "9999999999999999999,99", "10.000.000.000.000.000",
                          "92.233.720.368.547.758,08", "-92.233.720.368.547.760", "99.999.999.999.999.999"})
        EXPECT_THROW(TextoACentimos(QString::fromLatin1(t)), VvError) << t;
    // Infinity and NaN give no amount instead of throwing.
    EXPECT_FALSE(ImporteACentimos(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ImporteACentimos(std::numeric_limits<double>::quiet_NaN()));
}
