/*
 * Checks the field validators from core/validators.h against tables of inputs. Each validator
 * takes the field's text and an error-code string by reference. It returns whether the text is
 * acceptable and writes an empty code on success, or a numbered code or a message on failure. Some
 * validators also rewrite the text into a canonical form. A parameterized suite runs one table row
 * per input through a single test body, so a new case needs only a new row. Two plain tests cover
 * checking a day against its month and the month-name lists for each language.
 */
#include "core/validators.h"

#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vv;

using Validador = std::function<bool(QString &, QString &)>;

// Wraps a validator that does not rewrite its text.
template <typename F>
Validador fijo(F f)
{
    // The lambda copies f and forwards both references unchanged, so these validators share the
    // Validador type with the ones stored directly and can sit in the same table.
    return [f](QString &texto, QString &codigo) { return f(texto, codigo); };
}

// One table row: the validator to run, its input, and everything the validator must leave behind
// (result, code and text).
struct Caso {
    // Also used as the generated test name, so it must be unique in the table and use only
    // letters, digits and underscores, as gtest requires.
    const char *nombre;
    Validador validador;
    const char *entrada;
    bool valido;
    // An empty string means the validator accepted the input; otherwise it is a numeric code or a
    // full message.
    const char *codigo;
    // An empty string is not the same as nullptr: it expects the validator to have cleared the
    // field, as the vLongitudMaxima rejections do.
    const char *salida; // the field's text afterwards; nullptr: unchanged
};

// gtest finds this overload through argument-dependent lookup and prints only the row name in
// failure messages, instead of the struct's raw bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nombre; }

class ValidatorTest : public ::testing::TestWithParam<Caso> {};

TEST_P(ValidatorTest, AcceptsOrReportsItsCode)
{
    const Caso &c = GetParam();
    QString texto = QString::fromUtf8(c.entrada);
    // The code starts with a value no row expects, so the check below proves the validator writes
    // the code on every path, including success.
    QString codigo = QStringLiteral("antic");
    // The call comes first because the validator writes both the code and the text through its
    // references, and the next two checks read them.
    EXPECT_EQ(c.validador(texto, codigo), c.valido);
    EXPECT_EQ(codigo, QString::fromUtf8(c.codigo));
    // A null salida compares against the original input, so that row also fails if the validator
    // rewrites text it should leave alone.
    EXPECT_EQ(texto, QString::fromUtf8(c.salida ? c.salida : c.entrada));
}

const Validador entero = fijo(vEntero);
const Validador telefono = fijo(vTelefono);
// Stored without fijo: the rows for cif, dni, nif, fecha, importe and plantilla expect the text to
// be cleaned or reformatted.
const Validador cif = vCIF;
const Validador dni = vDNI;
const Validador nif = vNIF;
const Validador fecha = vFecha;
const Validador mail = fijo(vMail);
const Validador postal = fijo(vCodigoPostal);
const Validador porcentaje = fijo(vPorcentaje);
const Validador importe = vImporte;
const Validador fax = fijo(vFax);
// The rows show 2019 accepted and 2020 rejected with 2018, so the bound is inclusive. Too few
// digits give 2017, and letters or empty text give 2019.
const Validador anyo2019 = [](QString &t, QString &c) { return vAnyo(t, 2019, c); };
const Validador dia = fijo(vDia);
// Both ends of the range 2017 to 2018 are accepted. Outside it the code is 2022, and malformed
// text gives 2017 instead.
const Validador rango = [](QString &t, QString &c) { return vAnyoRango(t, 2017, 2018, c); };
const Validador plantilla = vPlantilla;
// The length counts integer digits plus a comma and two decimals, so 6 leaves 6 − 3 = 3 integer
// digits and a largest value of 999,99. Grouping points are not counted.
const Validador longitud6 = [](QString &t, QString &c) { return vLongitudMaxima(t, 6, c); };
const Validador longitud15 = [](QString &t, QString &c) { return vLongitudMaxima(t, 15, c); };
// 3 − 3 leaves no integer digits, so the largest value is 0,99.
const Validador longitud3 = [](QString &t, QString &c) { return vLongitudMaxima(t, 3, c); };
// The rows show that a length of 0 imposes no maximum.
const Validador longitud0 = [](QString &t, QString &c) { return vLongitudMaxima(t, 0, c); };

// The only code in the table that is a full sentence rather than a number.
const char *const kDosMails = "No pot haver més d'un mail al camp mail";

// The rows agree with the usual check for company tax codes. For 1234567, the even-position digits
// sum to 12 and the doubled odd-position digits sum to 14, giving 26 and a control of (10 − 6) %
// 10 = 4, or D in letter form. A sum ending in 0 allows 0 or J. cif rejects an N prefix with a
// digit control, while nif accepts one with any digit. For personal numbers, 12345678 % 23 = 14
// selects Z, X counts as 0 and Y as 1, K is handled like X, and "0T" passes because the length is
// not checked. Amount ties at the third decimal give 0,12 for 0,125 but 0,14 for 0,135. "3/4/1899"
// is rewritten before being rejected. Empty text is valid for most validators but not for the year
// ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorTest,
    ::testing::Values(
        // Whole numbers
        Caso{"EnteroEmpty", entero, "", true, "", nullptr},
        Caso{"EnteroNegative", entero, "-12", true, "", nullptr},
        Caso{"EnteroLargest", entero, "2147483647", true, "", nullptr},
        Caso{"EnteroTooLarge", entero, "2147483648", false, "2002", nullptr},
        Caso{"EnteroDecimal", entero, "1,5", false, "2002", nullptr},
        Caso{"EnteroHex", entero, "$7E3", false, "2002", nullptr},
        // Telephone, fax and postal code
        Caso{"TelefonoEmpty", telefono, "", true, "", nullptr},
        Caso{"TelefonoNineDigits", telefono, "934000000", true, "", nullptr},
        Caso{"TelefonoEight", telefono, "93400000", false, "2003", nullptr},
        Caso{"TelefonoBlank", telefono, "93 400000", false, "2003", nullptr},
        Caso{"FaxNineDigits", fax, "934000001", true, "", nullptr},
        Caso{"FaxTen", fax, "9340000011", false, "2017", nullptr},
        Caso{"FaxLetter", fax, "93400000a", false, "2017", nullptr},
        Caso{"PostalFiveDigits", postal, "08001", true, "", nullptr},
        Caso{"PostalFour", postal, "8001", false, "2010", nullptr},
        Caso{"PostalEmpty", postal, "", true, "", nullptr},
        // Company tax code
        Caso{"CifCleanedAndDigitControl", cif, "b-1234567-4", true, "", "B12345674"},
        Caso{"CifLetterControl", cif, "B1234567D", true, "", nullptr},
        Caso{"CifWrongLetter", cif, "B1234567A", false, "2004", nullptr},
        Caso{"CifWrongDigit", cif, "B12345675", false, "2004", nullptr},
        Caso{"CifSumEndingInZeroLetter", cif, "A0000000J", true, "", nullptr},
        Caso{"CifSumEndingInZeroDigit", cif, "A00000000", true, "", nullptr},
        Caso{"CifSumEndingInZeroOtherLetter", cif, "A0000000A", false, "2004", nullptr},
        Caso{"CifDigitControlLetterOutsideItsSet", cif, "N12345674", false, "2004", nullptr},
        Caso{"CifShort", cif, "B1234567", false, "2004", nullptr},
        Caso{"CifLetterInside", cif, "B12A45674", false, "2004", nullptr},
        Caso{"CifPersonalNumber", cif, "12345678Z", false, "2004", nullptr},
        Caso{"CifEmpty", cif, "", true, "", nullptr},
        // Personal tax number
        Caso{"DniValid", dni, "12345678Z", true, "", nullptr},
        Caso{"DniWrongLetter", dni, "12345678A", false, "2005", nullptr},
        Caso{"DniCleaned", dni, "12.345.678-z", true, "", "12345678Z"},
        Caso{"NieX", dni, "X1234567L", true, "", nullptr},
        Caso{"NieXWrongLetter", dni, "X1234567T", false, "2005", nullptr},
        Caso{"NieY", dni, "Y1234567X", true, "", nullptr},
        Caso{"DniK", dni, "K1234567L", true, "", nullptr},
        Caso{"DniOtherFirstLetter", dni, "A1234567L", false, "2005", nullptr},
        Caso{"DniHugeNumber", dni, "99999999999999999999T", false, "2005", nullptr},
        Caso{"DniOnlyALetter", dni, "Z", false, "2005", nullptr},
        Caso{"DniLengthIsNotChecked", dni, "0T", true, "", nullptr},
        Caso{"DniEmpty", dni, "", true, "", nullptr},
        // Tax number of either kind
        Caso{"NifPersonal", nif, "12345678z", true, "", "12345678Z"},
        Caso{"NifPersonalWrong", nif, "12345678A", false, "2006", nullptr},
        Caso{"NifNie", nif, "X1234567L", true, "", nullptr},
        Caso{"NifCompany", nif, "B-12345674", true, "", "B12345674"},
        Caso{"NifCompanyWrongDigit", nif, "B12345675", false, "2006", nullptr},
        Caso{"NifCompanyWrongLetter", nif, "B1234567A", false, "2006", nullptr},
        Caso{"NifLetterOutsideDigitSetAnyDigit", nif, "N12345670", true, "", nullptr},
        Caso{"NifLetterOutsideDigitSetOtherDigit", nif, "N12345679", true, "", nullptr},
        Caso{"NifCompanyShort", nif, "B1234567", false, "2006", nullptr},
        Caso{"NifCompanyLetterInside", nif, "B1234A674", false, "2006", nullptr},
        Caso{"NifOnlySeparators", nif, " - ", true, "", ""},
        Caso{"NifEmpty", nif, "", true, "", nullptr},
        // Dates
        Caso{"FechaRewritten", fecha, "5-3-2019", true, "", "05/03/2019"},
        Caso{"FechaTooEarly", fecha, "3/4/1899", false, "2007", "03/04/1899"},
        Caso{"FechaDayTheMonthLacks", fecha, "31/02/2019", false, "2025", nullptr},
        Caso{"FechaNotADate", fecha, "31/02-x", false, "2008", nullptr},
        Caso{"FechaEmpty", fecha, "", true, "", nullptr},
        // E-mail
        Caso{"MailShortest", mail, "a@b.cd", true, "", nullptr},
        Caso{"MailOneAfterDot", mail, "a@b.c", true, "", nullptr},
        Caso{"MailStartsWithAt", mail, "@b.cd", false, "2009", nullptr},
        Caso{"MailDotRightAfterAt", mail, "a@.cd", false, "2009", nullptr},
        Caso{"MailEndsWithDot", mail, "a@bcd.", false, "2009", nullptr},
        Caso{"MailNoDotAfterAt", mail, "a.b@cd", false, "2009", nullptr},
        Caso{"MailNoAt", mail, "ab.cd", false, "2009", nullptr},
        Caso{"MailTwoAddresses", mail, "a@b.cd;e@f.gh", false, kDosMails, nullptr},
        Caso{"MailEmpty", mail, "", true, "", nullptr},
        // Percentage
        Caso{"PorcentajeHundred", porcentaje, "100", true, "", nullptr},
        Caso{"PorcentajeHalf", porcentaje, "0,5", true, "", nullptr},
        Caso{"PorcentajeZero", porcentaje, "0", true, "", nullptr},
        Caso{"PorcentajeAboveHundred", porcentaje, "100,01", false, "2011", nullptr},
        Caso{"PorcentajeNegative", porcentaje, "-1", false, "2011", nullptr},
        Caso{"PorcentajeSign", porcentaje, "50%", false, "2011", nullptr},
        Caso{"PorcentajeTwoCommas", porcentaje, ",,", false, "2011", nullptr},
        Caso{"PorcentajePoint", porcentaje, ".5", false, "2011", nullptr},
        Caso{"PorcentajeEmpty", porcentaje, "", true, "", nullptr},
        // Amounts and workforce
        Caso{"ImporteOneDecimal", importe, "1234,5", true, "", "1.234,50"},
        Caso{"ImporteGrouped", importe, "1.234", true, "", "1.234,00"},
        Caso{"ImporteRoundedToCents", importe, "0,125", true, "", "0,12"},
        Caso{"ImporteRoundedUpToCents", importe, "0,135", true, "", "0,14"},
        Caso{"ImporteZero", importe, "0", true, "", "0,00"},
        Caso{"ImporteNegative", importe, "-1", false, "2015", nullptr},
        Caso{"ImporteLetters", importe, "mil", false, "2015", nullptr},
        Caso{"ImporteEmpty", importe, "", true, "", nullptr},
        Caso{"ImporteHuge", importe, "1e308", false, "2015", nullptr},
        Caso{"ImporteHugeNegative", importe, "-1e308", false, "2015", nullptr},
        Caso{"ImporteHugeWithComma", importe, "1,5e307", false, "2015", nullptr},
        Caso{"ImporteBeyondCents", importe, "9999999999999999999,99", false, "2015", nullptr},
        Caso{"ImporteLargestHeld", importe, "999.999.999.999.999", true, "", "999.999.999.999.999,00"},
        Caso{"ImporteJustBeyond", importe, "10.000.000.000.000.000", false, "2015", nullptr},
        Caso{"PlantillaHuge", plantilla, "1e308", false, "2024", nullptr},
        Caso{"PlantillaBeyondCents", plantilla, "9999999999999999999,99", false, "2024", nullptr},
        Caso{"PlantillaWhole", plantilla, "12", true, "", "12,00"},
        Caso{"PlantillaNegative", plantilla, "-0,5", false, "2024", nullptr},
        Caso{"PlantillaTwoCommas", plantilla, "1,2,3", false, "2024", nullptr},
        Caso{"PlantillaEmpty", plantilla, "", true, "", nullptr},
        // Years
        Caso{"AnyoAtMaximum", anyo2019, "2019", true, "", nullptr},
        Caso{"AnyoAboveMaximum", anyo2019, "2020", false, "2018", nullptr},
        Caso{"AnyoTwoDigits", anyo2019, "19", false, "2017", nullptr},
        Caso{"AnyoLetters", anyo2019, "abcd", false, "2019", nullptr},
        Caso{"AnyoEmpty", anyo2019, "", false, "2019", nullptr},
        Caso{"AnyoFiveDigitsAboveMaximum", anyo2019, "20190", false, "2018", nullptr},
        Caso{"AnyoFiveDigitsBelowMaximum", anyo2019, "01999", false, "2017", nullptr},
        Caso{"RangoInside", rango, "2017", true, "", nullptr},
        Caso{"RangoUpperLimit", rango, "2018", true, "", nullptr},
        Caso{"RangoBelow", rango, "2016", false, "2022", nullptr},
        Caso{"RangoAbove", rango, "2019", false, "2022", nullptr},
        Caso{"RangoLetter", rango, "20a7", false, "2017", nullptr},
        Caso{"RangoSign", rango, "+201", false, "2017", nullptr},
        Caso{"RangoEmpty", rango, "", false, "2017", nullptr},
        // Day of month
        Caso{"DiaFirst", dia, "1", true, "", nullptr},
        Caso{"DiaLast", dia, "31", true, "", nullptr},
        Caso{"DiaZero", dia, "0", false, "2020", nullptr},
        Caso{"DiaThirtyTwo", dia, "32", false, "2020", nullptr},
        Caso{"DiaLetters", dia, "u", false, "2020", nullptr},
        Caso{"DiaEmpty", dia, "", true, "", nullptr},
        // Largest amount of a field
        Caso{"LongitudFits", longitud6, "999,99", true, "", nullptr},
        Caso{"LongitudTooLarge", longitud6, "1000", false,
             "El valor introduït ha de ser menor o igual que 999,99.", ""},
        Caso{"LongitudFifteen", longitud15, "1000000000000", false,
             "El valor introduït ha de ser menor o igual que 999.999.999.999,99.", ""},
        Caso{"LongitudGroupedFits", longitud15, "999.999.999.999,99", true, "", nullptr},
        Caso{"LongitudOnlyCents", longitud3, "1", false, "El valor introduït ha de ser menor o igual que 0,99.", ""},
        Caso{"LongitudNotAnAmount", longitud6, "x", false, "Error en la comprobación vLongitudMaxima", ""},
        Caso{"LongitudNoMaximum", longitud0, "99999999", true, "", nullptr},
        Caso{"LongitudEmpty", longitud6, "", true, "", nullptr}),
    [](const auto &info) { return std::string(info.param.nombre); });

// vFechaDiaMes takes a day, a month name, a year and a language. The year is fixed at 2019, which
// is not a leap year, so 29 February is rejected with 2025 like 31 February.
TEST(VFechaDiaMesTest, ChecksTheDayAgainstTheMonthAndYear)
{
    // An empty day or an empty month passes, while an unknown language ("en"), a non-numeric or
    // out-of-range day, and an unrecognized month name all share the code 1002.
    const struct {
        const char *dia;
        const char *mes;
        const char *idioma;
        const char *codigo; // empty: valid
    } casos[] = {{"31", "Febrer ", "cat", "2025"}, {"29", "Febrer ", "cat", "2025"}, {"28", "Febrer ", "cat", ""},
                 {"31", "Desembre ", "cat", ""},   {"31", "Abril ", "cat", "2025"},  {"5", "Març ", "cat", ""},
                 {"29", "FEBRERO", "es", "2025"},  {"30", "ABRIL", "es", ""},        {"", "Febrer ", "cat", ""},
                 {"31", "", "cat", ""},            {"1", "Gener ", "en", "1002"},    {"u", "Gener ", "cat", "1002"},
                 {"32", "Gener ", "cat", "1002"},  {"1", "Febrerx", "cat", "1002"},
                 // The month as any writer stored it: with or without the picker's trailing blank,
                 // in either letter case.
                 {"1", "Febrer", "cat", ""},       {"30", "Setembre", "cat", ""},    {"31", "setembre", "cat", "2025"},
                 {"1", " MARÇ ", "cat", ""},       {"1", "Abril", "es", ""},         {"1", "abril ", "es", ""}};
    for (const auto &c : casos) {
        // Labels any failure inside the loop with the row's day, month and language, since the
        // rows have no names of their own.
        SCOPED_TRACE(std::string(c.dia) + " " + c.mes + " " + c.idioma);
        QString codigo = QStringLiteral("antic");
        // Only the month is decoded as UTF-8 because names such as "Març" are not ASCII. The day
        // and language strings are plain ASCII.
        EXPECT_EQ(vFechaDiaMes(QString::fromLatin1(c.dia), QString::fromUtf8(c.mes), QStringLiteral("2019"),
                               QString::fromLatin1(c.idioma), codigo),
                  *c.codigo == 0);
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigo));
    }
}

// The Catalan names keep a trailing blank, and the Spanish ones are upper case with none. An
// unknown language yields an empty list rather than an error.
TEST(NombresMesesTest, ListsTheMonthsOfEachLanguageInOrder)
{
    const QStringList &cat = NombresMeses(QStringLiteral("cat"));
    // Stops the test here if the size is wrong, so the at() calls below never go out of range.
    ASSERT_EQ(cat.size(), 12);
    EXPECT_EQ(cat.first(), QStringLiteral("Gener "));
    EXPECT_EQ(cat.at(2), QStringLiteral("Març "));
    EXPECT_EQ(cat.last(), QStringLiteral("Desembre "));
    const QStringList &es = NombresMeses(QStringLiteral("es"));
    ASSERT_EQ(es.size(), 12);
    // Index 8 is the ninth month, counting from 0.
    EXPECT_EQ(es.at(8), QStringLiteral("SEPTIEMBRE"));
    EXPECT_TRUE(NombresMeses(QStringLiteral("en")).isEmpty());
}

} // namespace
