/*
 * Tests TFuncion's signed sum over a form's text fields. A small form implements ComponentTexts
 * over a map with lowercased keys, and afegir appends the field entries in order. Each test then
 * runs Calcular and checks the text written into the result fields. The cases cover empty fields,
 * case-insensitive lookup, unknown and dotted names, a field that is not an amount, copying of the
 * field collection, and the amount helper functions.
 */
#include "core/tfuncion.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using namespace vv;

// A form that owns text fields by name; names compare without regard to case.
class FormularioDePrueba : public ComponentTexts {
public:
    // Keys are lowercased both here and on lookup, so "A1" and "a1" reach the same entry, and
    // adding a name again overwrites it.
    void add(const QString &name, const QString &text) { m_texts[name.toLower()] = text; }
    QString text(const QString &name) const { return m_texts.value(name.toLower()); }

    std::optional<QString> componentText(const QString &name) const override
    {
        const auto it = m_texts.find(name.toLower());
        if (it == m_texts.end())
            return std::nullopt;
        return *it;
    }
    // Returns false for an unknown name instead of inserting it, so only fields added beforehand
    // can receive a result.
    bool setComponentText(const QString &name, const QString &text) override
    {
        const auto it = m_texts.find(name.toLower());
        if (it == m_texts.end())
            return false;
        *it = text;
        return true;
    }

private:
    QMap<QString, QString> m_texts;
};

// The defaults give a positive entry that is not a result field.
void afegir(TFuncion &f, const QString &campo, TSigno signo = sgPositivo, bool resultado = false)
{
    TCamposItem &item = f.Campos().Add();
    item.Campo = campo;
    item.Signo = signo;
    item.CampoResultado = resultado;
}

struct SumaCaso {
    const char *nombre;
    const char *a1;
    const char *a2;
    const char *total;
};

// gtest prints a parameter through PrintTo; only the case name is shown.
void PrintTo(const SumaCaso &c, std::ostream *os) { *os << c.nombre; }

class TFuncionSumTest : public ::testing::TestWithParam<SumaCaso> {};

TEST_P(TFuncionSumTest, WritesTheSignedSumIntoTheResultField)
{
    FormularioDePrueba form;
    form.add(QStringLiteral("a1"), QString::fromLatin1(GetParam().a1));
    form.add(QStringLiteral("a2"), QString::fromLatin1(GetParam().a2));
    // "antic" pre-fills the result field, so a pass shows that Calcular overwrote it.
    form.add(QStringLiteral("totcostsub"), QStringLiteral("antic"));
    TFuncion suma(&form);
    afegir(suma, QStringLiteral("a1"));
    afegir(suma, QStringLiteral("a2"), sgNegativo);
    afegir(suma, QStringLiteral("totcostsub"), sgPositivo, true);

    suma.Calcular();
    EXPECT_EQ(form.text(QStringLiteral("totcostsub")), QString::fromLatin1(GetParam().total));
}

// Worked: "1.500,50" minus "500,25" gives 1000.25, written "1.000,25"; "1500" minus "250,5" gives
// "1.249,50"; an empty field counts as zero, so "" minus "250" gives "-250,00".
INSTANTIATE_TEST_SUITE_P(Cases, TFuncionSumTest,
                         ::testing::Values(SumaCaso{"EmptyNegativeCountsNothing", "1.000,00", "", "1.000,00"},
                                           SumaCaso{"NegativeIsSubtracted", "1.500,50", "500,25", "1.000,25"},
                                           SumaCaso{"EditingFormIsRead", "1500", "250,5", "1.249,50"},
                                           SumaCaso{"TotalMayBeNegative", "", "250", "-250,00"},
                                           SumaCaso{"AllEmptyGivesZero", "", "", "0,00"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST(TFuncionTest, FindsFieldsWithoutRegardToCaseAndSkipsMissingOrDottedNames)
{
    FormularioDePrueba form;
    form.add(QStringLiteral("A1"), QStringLiteral("10"));
    form.add(QStringLiteral("frame.a2"), QStringLiteral("5"));
    form.add(QStringLiteral("Total"), QString());
    form.add(QStringLiteral("Total2"), QString());
    TFuncion suma(&form);
    afegir(suma, QStringLiteral("a1"));
    afegir(suma, QStringLiteral("inexistent"));
    afegir(suma, QStringLiteral("frame.a2"));
    afegir(suma, QStringLiteral("TOTAL"), sgPositivo, true);
    afegir(suma, QStringLiteral("total2"), sgPositivo, true);

    // Only A1 (10) is summed: "inexistent" has no field and "frame.a2" is not counted, so both
    // result fields expect "10,00".
    suma.Calcular();
    EXPECT_EQ(form.text(QStringLiteral("Total")), QStringLiteral("10,00"));
    EXPECT_EQ(form.text(QStringLiteral("Total2")), QStringLiteral("10,00"));
}

TEST(TFuncionTest, AFieldThatIsNotAnAmountRaisesAndLeavesTheResultAlone)
{
    FormularioDePrueba form;
    form.add(QStringLiteral("a1"), QStringLiteral("x"));
    form.add(QStringLiteral("a2"), QStringLiteral("3"));
    form.add(QStringLiteral("totcostsub"), QStringLiteral("7,00"));
    TFuncion suma(&form);
    // The result field is listed first and the bad field last; the result must still keep "7,00",
    // so nothing is written when a field fails to parse.
    afegir(suma, QStringLiteral("totcostsub"), sgPositivo, true);
    afegir(suma, QStringLiteral("a2"));
    afegir(suma, QStringLiteral("a1"));

    try {
        suma.Calcular();
        FAIL() << "no failure";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("1001"));
    }
    EXPECT_EQ(form.text(QStringLiteral("totcostsub")), QStringLiteral("7,00"));
}

TEST(TFuncionTest, AssigningTheFieldsCopiesThem)
{
    TCamposCollection origen;
    origen.Add().Campo = QStringLiteral("a1");
    TCamposItem &resultado = origen.Add();
    resultado.Campo = QStringLiteral("totcostsub");
    resultado.CampoResultado = true;

    TFuncion suma;
    suma.setCampos(origen);
    // Changing the source after setCampos leaves suma's entry as "a1", showing that setCampos
    // copies the items.
    origen.Items(0).Campo = QStringLiteral("canviat");
    ASSERT_EQ(suma.Campos().Count(), 2);
    EXPECT_EQ(suma.Campos().Items(0).Campo, QStringLiteral("a1"));
    EXPECT_TRUE(suma.Campos().Items(1).CampoResultado);
    EXPECT_EQ(suma.Campos().Items(0).Signo, sgPositivo);
    EXPECT_EQ(suma.Campos().Items(0).DisplayName(), QStringLiteral("a1"));
    // An item with an empty Campo displays its type name.
    EXPECT_EQ(TCamposItem().DisplayName(), QStringLiteral("TCamposItem"));
}

TEST(AmountTwinsTest, BehaveAsTheirTwins)
{
    // The amount format uses "." for thousands and "," for decimals with two places; StrToImporte
    // throws VvError on text that is not an amount and returns 0 for an empty string.
    EXPECT_EQ(FormatImporte(-1234.5), QStringLiteral("-1.234,50"));
    EXPECT_EQ(QuitarPuntosImporte(QStringLiteral("1.234.567")), QStringLiteral("1234567"));
    EXPECT_EQ(QuitarCentimosCero(QStringLiteral("12,00")), QStringLiteral("12"));
    EXPECT_EQ(LimpiarImporte(QStringLiteral("1.234,00")), QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(StrToImporte(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_THROW(StrToImporte(QStringLiteral("abc")), VvError);
    EXPECT_DOUBLE_EQ(StrToImporte(QString()), 0);
}

} // namespace
