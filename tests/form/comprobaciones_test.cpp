/*
 * Drives the application form's field checks end to end through a real widget tree. Each fixture
 * writes an encrypted postal-code list into a temporary program folder, builds the form with inert
 * parts, installs the checks and makes the form the active window so that focus changes reach the
 * fields. Tests then act as a user would: give a field the focus, select all, press Backspace,
 * type characters and press Tab. After letting queued events run, they read the field text, the
 * prompts the fake prompter captured, the widget holding the focus and the dialogs the fake dialog
 * factory opened. Parameterised tables cover exit checks, day-of-month rules, postal lookups, help
 * sizes and stored-value judgements, and later tests run whole-form validation through a recording
 * host.
 */
#include "form/comprobaciones.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/listadanada.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/mensajes.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/messageboxprompter.h"
#include "dialogs/tfpobl.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "form/description.h"
#include "form/validacion.h"
#include "form/valorescampos.h"
#include "common/hostformulario.h"
#include "common/documentoempresas.h"
#include "core/utf8.h"
#include "core/widgets/mostrarcontrol.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

// Tab-separated postal-code list with a header row and a closing "FI" row. Two rows share 17100,
// so looking that code up must offer a choice between them. No row holds a code starting with 43,
// which the NoMatch lookup case relies on. SetUp encodes the list as CP1252 and encrypts it into
// Llistats/cp.bd.
const QString kList = QStringLiteral("CP\tMunicipi\tComarca\r\n"
                                     "08001\tBarcelona\tBarcelonès\r\n"
                                     "17100\tLa Bisbal d'Empordà\tBaix Empordà\r\n"
                                     "17100\tCorçà\tBaix Empordà\r\n"
                                     "FI\r\n");

// Looks a message up by its code in the "cat" catalogue, so expectations follow whatever text the
// catalogue holds instead of repeating it.
QString msg(const char *codigo)
{
    return ObtenerMensajeError(QString::fromLatin1(codigo), QStringLiteral("cat"));
}

// Runs the event loop six times so that events queued by one pass, and any events those in turn
// queue, are handled before the test looks at the form. Examples are a refused field taking the
// focus back or a mirrored copy being written.
void settleComprobaciones()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// One application form, shown and active, with its checks installed.
class FormFixture : public ::testing::Test {
protected:
    // The steps run in this order: the list file is written before the form exists, the inert
    // parts are installed before the checks, and the window is shown and made active before any
    // focus or key event is sent. A focus controller is created only when the form has none yet.
    void SetUp() override
    {
        TCrypto().encryptToFile(cp1252::encode(kList), folder.file(QStringLiteral("Llistats/cp.bd")));
        form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        checks = &InstalarComprobaciones(*form);
        if (!FocusController::forWidget(form.get()))
            new FocusController(form.get());
        form->show();
        QApplication::setActiveWindow(form.get());
        // A fatal assertion in SetUp skips the test body, so no test types into a window that
        // never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset(); // before the test's locals that its handlers may reach
        // Drains the events that destroying the form queued, so they cannot run during the next
        // test.
        settleComprobaciones();
    }

    // A field of the form, or of the company pages when the form has none of that name.
    QWidget *field(const QString &name) const
    {
        // The form's registry is searched first, then the company pages' registry. A name present
        // in both resolves to the form's widget, and a name present in neither gives null.
        if (QWidget *w = form->registry().widget(name))
            return w;
        return form->Frame_empresas1()->registry().widget(name);
    }
    // Null both for an unknown name and for a widget that is not a TPBEditEx, such as a combo box
    // or a memo.
    TPBEditEx *edit(const QString &name) const { return qobject_cast<TPBEditEx *>(field(name)); }

    // Gives the field the focus as a user would reach it (hidden fields are shown for the test).
    void focus(QWidget *w)
    {
        // IrAControl is called before the field is shown and focused with OtherFocusReason. The
        // settle afterwards lets the entry handlers run before the caller goes on, for example
        // removing an amount's thousands separators or opening the help for an empty field.
        form->Frame_empresas1()->IrAControl(w);
        w->show();
        w->setFocus(Qt::OtherFocusReason);
        settleComprobaciones();
    }

    // Types into the field (replacing its text, as entering selects it all) and presses Tab.
    void typeAndLeave(const QString &name, const QString &typed)
    {
        TPBEditEx *e = edit(name);
        ASSERT_NE(e, nullptr) << name.toStdString();
        e->setEnabled(true); // fields that apply only after another choice (the company count)
        focus(e);
        // If the focus did not land on the field, the Tab below would not leave it and its exit
        // check would never run, so the case stops here instead.
        ASSERT_EQ(QApplication::focusWidget(), e) << name.toStdString();
        // Select all followed by Backspace empties the field through a key event, as a user
        // replacing its text does, instead of calling setText.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        // Each character is sent as a key event with Key_unknown and the character as its text, so
        // it passes through the field's own key handling.
        for (QChar ch : typed)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        // Tab triggers the exit check. The settle lets a refusal's prompt and its return of the
        // focus finish before the caller inspects the field.
        QTest::keyClick(e, Qt::Key_Tab);
        settleComprobaciones();
    }

    // Temporary program folder holding Llistats/cp.bd and any help files a test writes.
    vvtest::TempProgramFolder folder;
    // Collects prompt texts and their records (kind, icon) instead of showing boxes; answer() sets
    // the reply given to questions.
    vvtest::FakePrompter prompts;
    // Stands in for dialog creation: expect() scripts a named dialog, shown() lists the names that
    // were opened and pending() counts scripts not yet used.
    vvtest::FakeDialogs dialogs;
    std::unique_ptr<TFPIC> form;
    // Returned by InstalarComprobaciones; the applicant-type tests set and read its TipoAnterior
    // through it.
    ComprobacionesPIC *checks = nullptr;
};

// The budget as the checks see it: counts the recomputations.
class PresupuestoPrueba : public PartePresupuesto {
public:
    // The partial sums do nothing here, so only full recomputations can be observed, through
    // calculos.
    void SumarDesglosesSolicitante() override {}
    void SumarDesglosesParticipante() override {}
    void TotalesParticipantes() override {}
    void CalcularPresupuesto() override { ++calculos; }
    int calculos = 0;
};

// One row of the exit-check table: the field (on the form or on the company pages), the text typed
// into it, the text the field must hold afterwards and the single prompt expected.
struct ExitCase {
    const char *name;
    const char *field;
    QString typed;
    QString result;  // the field's text afterwards
    QString message; // empty: no message
};

// Gives gtest the case's label to print instead of a byte dump of the struct.
void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }

class ExitCheckTest : public FormFixture, public ::testing::WithParamInterface<ExitCase> {};

// A refused text is emptied and keeps the focus, with one Information prompt. An accepted text is
// rewritten into its stored form and the focus moves on. Either way, what the field ends up
// holding is then passed to ValoresRechazados.
TEST_P(ExitCheckTest, LeavingTheFieldChecksItsText)
{
    const ExitCase &c = GetParam();
    typeAndLeave(QString::fromLatin1(c.field), c.typed);
    TPBEditEx *e = edit(QString::fromLatin1(c.field));
    EXPECT_EQ(e->text(), c.result);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
        // With no refusal, the Tab must have moved the focus away; staying on the field would mean
        // the check held it.
        EXPECT_NE(QApplication::focusWidget(), e);
    } else {
        // Comparing the whole list asserts exactly one prompt, not just that the message appears
        // somewhere.
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        EXPECT_EQ(prompts.records().last().icon, PromptIcon::Information);
        EXPECT_EQ(QApplication::focusWidget(), e); // the refused field holds the focus again
    }
    // What the check wrote, the whole-form validation's run of the same check accepts as stored.
    EXPECT_TRUE(ValoresRechazados(QList<QWidget *>{e}).isEmpty());
}

// Messages the checks compose themselves instead of looking them up by code; several cases in both
// tables share them.
const QString kNif = QStringLiteral("Ha d'introduir un NIF vàlid");
const QString kZero = QStringLiteral("El camp plantilla ha de ser més gran que zero.");
const QString kStart = QStringLiteral("La data d'inici ha de ser dins de l'any 2018 o 2019.");
const QString kEnd = QStringLiteral("La data d'acabament no pot ser anterior a aquest any 2018.");

// Worked rewrites in these cases: "1234,5" gains a thousands dot and a second decimal, becoming
// "1.234,50". In "12,5,3" only the first comma stays, so it becomes "12,53". The eight characters
// "1234567L" get one leading zero, "01234567L". The company count groups thousands without
// decimals, so "1234" becomes "1.234". The form's dadesplantilla refuses "0", while fitxempacplan1
// keeps it as "0,00". The start date accepts 31/12/2019 but refuses both 31/12/2017 and
// 01/01/2020. An end date of 15/1/2021 is written back as 15/01/2021.
INSTANTIATE_TEST_SUITE_P(
    Form, ExitCheckTest,
    ::testing::Values(
        ExitCase{"ShortCompanyNifIsPaddedAndRefused", "solnif", "1234567", "", kNif},
        ExitCase{"CompanyNifIsNormalised", "solnif", "b12345674", "B12345674", ""},
        ExitCase{"EightCharacterDniIsPaddedAndAccepted", "soldni", "1234567L", "01234567L", ""},
        ExitCase{"WrongDniLetter", "soldni", "12345678A", "", msg("2005")},
        ExitCase{"ShortPostalCode", "dadescp", "0800", "", msg("2010")},
        ExitCase{"PostalCodePrefixOfThePlaceOfWork", "dadgcp", "18001", "",
                 "El codi postal ha de començar per 08, 17, 25 o 43."},
        ExitCase{"ShortTelephone", "dadestel1", "12345678", "", msg("2003")},
        ExitCase{"ShortFax", "dadesfax", "9345678", "", msg("2017")},
        ExitCase{"Fax", "dadesfax", "934567890", "934567890", ""},
        ExitCase{"MailWithoutDot", "dadescorreo", "a@b", "", msg("2009")},
        ExitCase{"TwoMailsInOneField", "dadescorreo", "a@b.cc,c@d.ee", "",
                 "No pot haver més d'un mail al camp mail"},
        ExitCase{"GoodMail", "dadescorreoreplegal", "nom@empresa.cat", "nom@empresa.cat", ""},
        ExitCase{"ClosedYearOutOfRange", "dadesexertanc", "2016", "", QStringLiteral("L'any ha d'estar entre 2017 i 2018.")},
        ExitCase{"ClosedYearInRange", "dadesexertanc", "2018", "2018", ""},
        ExitCase{"FoundationYearAboveTheMaximum", "anyf", "2020", "", QStringLiteral("L'any no pot ser posterior a 2019.")},
        ExitCase{"TwoDigitFoundationYear", "anyf", "19", "", msg("2017")},
        ExitCase{"AmountGetsThousandsAndDecimals", "dadesfac", "1234,5", "1.234,50", ""},
        ExitCase{"SecondCommaIsDropped", "dadesfac", "12,5,3", "12,53", ""},
        ExitCase{"LettersAreDroppedFromAmounts", "dadesact", "1a2b", "12,00", ""},
        ExitCase{"LettersAreDroppedFromTelephones", "dadestel1", "12a34567b89", "123456789", ""},
        ExitCase{"AmountAboveWhatTheFieldHolds", "solimport", "123456789012345", "",
                 "El valor introduït ha de ser menor o igual que 999.999.999.999,99."},
        ExitCase{"WorkforceOfZero", "dadesplantilla", "0", "", kZero},
        ExitCase{"WorkforceOfTwelve", "dadesplantilla", "12", "12,00", ""},
        ExitCase{"ShareholderWorkforceOfZero", "fitxempacplan1", "0", "0,00", ""},
        ExitCase{"ShareOverAHundred", "fitxempacpar1", "100,5", "", msg("2011")},
        ExitCase{"ShareWithTwoDecimals", "fitxempacpar2", "33,3", "33,30", ""},
        ExitCase{"CompanyCountGetsThousands", "dadgnemp", "1234", "1.234", ""},
        ExitCase{"DayAfterTheMonthsEnd", "soldiaf", "32", "", msg("2020")},
        ExitCase{"LastStartDateAccepted", "dginiral", "31/12/2019", "31/12/2019", ""},
        ExitCase{"StartDateAfter2019", "dginiral", "01/01/2020", "", kStart},
        ExitCase{"StartDateBefore2018", "dginiral", "31/12/2017", "", kStart},
        ExitCase{"EndDateIn2021Accepted", "dgfinral", "15/1/2021", "15/01/2021", ""},
        ExitCase{"EndDateIn2017", "dgfinral", "01/06/2017", "", kEnd},
        ExitCase{"NotADate", "dginiral", "32/01/2019", "", msg("2008")},
        ExitCase{"DayTheMonthLacks", "dginiral", "31/02/2019", "", msg("2025")}),
    [](const auto &info) { return std::string(info.param.name); });

// The same check table for fields of the company pages, reached through field()'s second registry.
// Some rows differ from their form counterparts: "plantilla1" keeps "0" exactly as typed while
// "plantilla2" writes "7" as "7,00". The remuneration limit is 999.999.999,99, lower than the
// form's solimport limit, so the ten digits "1234567890" already exceed it.
INSTANTIATE_TEST_SUITE_P(
    CompanyPages, ExitCheckTest,
    ::testing::Values(
        ExitCase{"ShortCompanyNif", "fitxemnif", "1234567", "", kNif},
        ExitCase{"WrongDni", "fitxempdni", "12345678A", "", msg("2005")},
        ExitCase{"WorkforceOfZero", "fitxemplantilla", "0", "", kZero},
        ExitCase{"ShareholderWorkforceOfZeroIsKept", "plantilla1", "0", "0", ""},
        ExitCase{"ShareholderWorkforce", "plantilla2", "7", "7,00", ""},
        ExitCase{"ClosedYearOutOfRange", "fitxemptanc", "2019", "", QStringLiteral("L'any ha d'estar entre 2017 i 2018.")},
        ExitCase{"Turnover", "fitxempfac", "1000000", "1.000.000,00", ""},
        ExitCase{"RemunerationAboveWhatTheFieldHolds", "fimportremuneracio", "1234567890", "",
                 "El valor introduït ha de ser menor o igual que 999.999.999,99."},
        ExitCase{"PostalCodePrefixOfThePlaceOfWork", "dadgcp_par", "50001", "",
                 "El codi postal ha de començar per 08, 17, 25 o 43."},
        ExitCase{"Telephone", "fitxempdadestelfmobil", "612345678", "612345678", ""},
        ExitCase{"Day", "fdiaf", "0", "", msg("2020")},
        ExitCase{"CompanyNifIsNormalised", "fitxemnif", "b12345674", "B12345674", ""},
        ExitCase{"EightCharacterDniIsPaddedWithOneZero", "fitxempdni", "1234567L", "01234567L", ""},
        ExitCase{"ShortPostalCode", "fitxempcp", "0800", "", msg("2010")},
        ExitCase{"MailWithoutDot", "fitxempcorreo", "a@b", "", msg("2009")},
        ExitCase{"TwoMailsInTheTechnicalMail", "fitxempEmailTecnic", "a@b.cc,c@d.ee", "",
                 "No pot haver més d'un mail al camp mail"},
        ExitCase{"RepresentativeMail", "fitxempemailrepresentant", "nom@empresa.cat", "nom@empresa.cat", ""},
        ExitCase{"ShortCentreTelephone", "fitxempdadestel1_1", "12345678", "", msg("2003")},
        ExitCase{"ShortFax", "fitxempfax", "9345678", "", msg("2017")},
        ExitCase{"FoundationYearAboveTheMaximum", "fitxempanyf", "2020", "", QStringLiteral("L'any no pot ser posterior a 2019.")},
        ExitCase{"ClosedYearInRange", "fitxemptanc", "2017", "2017", ""},
        ExitCase{"Assets", "fitxempact", "12,5", "12,50", ""},
        ExitCase{"ShareholderTurnover", "facturacion1", "2500", "2.500,00", ""},
        ExitCase{"WorkforceWithDecimals", "fitxemplantilla", "7,5", "7,50", ""},
        ExitCase{"Remuneration", "fimportremuneracio", "999999999,99", "999.999.999,99", ""},
        ExitCase{"ShareOverAHundred", "participacion1", "100,5", "", msg("2011")},
        ExitCase{"Share", "participacion2", "12,5", "12,50", ""},
        ExitCase{"PlaceOfWorkPostalCodeTooShort", "dadgcp_par", "0800", "", msg("2010")}),
    [](const auto &info) { return std::string(info.param.name); });

// One day-of-month case: the month is set straight into solmesf as text, and the day is typed into
// soldiaf and left.
struct DayCase {
    const char *name;
    QString month; // as the month picker writes it
    QString day;
    bool accepted;
};

void PrintTo(const DayCase &c, std::ostream *os) { *os << c.name; }

class DayOfMonthTest : public FormFixture, public ::testing::WithParamInterface<DayCase> {};

// The day is judged against the month in solmesf within 2019. With "Febrer ", 28 passes and 29 is
// refused because 2019 has no 29 February. "Abril" is matched with or without the picker's
// trailing blank, so 31 is refused and 30 passes either way. With no month chosen, 31 passes.
TEST_P(DayOfMonthTest, DayIsCheckedAgainstTheChosenMonthOf2019)
{
    const DayCase &c = GetParam();
    edit("solmesf")->setText(c.month);
    typeAndLeave(QStringLiteral("soldiaf"), c.day);
    if (c.accepted) {
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
        EXPECT_EQ(edit("soldiaf")->text(), c.day);
    } else {
        EXPECT_EQ(prompts.texts(), QStringList{msg("2025")}); // the day does not exist, not "not a date"
        EXPECT_TRUE(edit("soldiaf")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), edit("soldiaf"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayOfMonthTest,
    ::testing::Values(DayCase{"LastDayOfFebruary", QStringLiteral("Febrer "), QStringLiteral("28"), true},
                      DayCase{"NoLeapDayIn2019", QStringLiteral("Febrer "), QStringLiteral("29"), false},
                      DayCase{"AprilHasThirtyDays", QStringLiteral("Abril "), QStringLiteral("31"), false},
                      DayCase{"NoMonthChosenYet", QString(), QStringLiteral("31"), true},
                      DayCase{"MonthStoredWithoutTheBlank", QStringLiteral("Abril"), QStringLiteral("31"), false},
                      DayCase{"MonthStoredWithoutTheBlankHasTheDay", QStringLiteral("Abril"), QStringLiteral("30"), true}),
    [](const auto &info) { return std::string(info.param.name); });

// A day already entered is checked again when the month changes. With 31 in soldiaf and the focus
// on another field, setting "Abril " brings the prompt, empties the day and moves the focus to it.
TEST_F(FormFixture, ChoosingAMonthThatLacksTheDayEmptiesTheDay)
{
    edit("soldiaf")->setText(QStringLiteral("31"));
    edit("soldiaf")->show(); // hidden on the form; shown so that the focus can be seen
    focus(edit("dadescp"));
    edit("solmesf")->setText(QStringLiteral("Abril "));
    settleComprobaciones();
    EXPECT_EQ(prompts.texts(), QStringList{msg("2025")});
    EXPECT_TRUE(edit("soldiaf")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), edit("soldiaf"));
}

// Entering an amount strips the thousands dot and the zero decimals, so the user edits "1234";
// leaving the field writes "1.234,00" back.
TEST_F(FormFixture, AmountLosesItsThousandsWhileEditedAndRegainsThemWhenLeft)
{
    edit("dadesfac")->setText(QStringLiteral("1.234,00"));
    focus(edit("dadesfac"));
    EXPECT_EQ(edit("dadesfac")->text(), QStringLiteral("1234"));
    QTest::keyClick(edit("dadesfac"), Qt::Key_Tab);
    settleComprobaciones();
    EXPECT_EQ(edit("dadesfac")->text(), QStringLiteral("1.234,00"));
}

// chooserRow is the grid row the scripted choice dialog selects when a code matches several rows.
// town, county and message are what the municipality field, the comarca field and the prompts must
// hold afterwards.
struct LookupCase {
    const char *name;
    const char *field, *municipality, *comarca;
    QString code;
    int chooserRow; // 0: no chooser expected
    QString town, county, message;
};

void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }

class PostalLookupTest : public FormFixture, public ::testing::WithParamInterface<LookupCase> {};

// Both target fields start as "abans", so a match visibly overwrites them and a miss visibly
// empties them.
TEST_P(PostalLookupTest, ValidCodeFillsMunicipalityAndComarca)
{
    const LookupCase &c = GetParam();
    edit(c.municipality)->setText(QStringLiteral("abans"));
    edit(c.comarca)->setText(QStringLiteral("abans"));
    if (c.chooserRow > 0)
        dialogs.expect(QStringLiteral("Fpobl"), [row = c.chooserRow](QDialog &d) {
            auto &chooser = static_cast<dialogs::TFpobl &>(d);
            chooser.StringGrid1->setRow(row);
            chooser.aceptar->trigger();
            return chooser.result();
        });
    typeAndLeave(QString::fromLatin1(c.field), c.code);
    EXPECT_EQ(edit(c.field)->text(), c.code);
    EXPECT_EQ(edit(c.municipality)->text(), c.town);
    EXPECT_EQ(edit(c.comarca)->text(), c.county);
    EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // Zero pending scripts shows that every chooser a case scripted was actually opened and used.
    EXPECT_EQ(dialogs.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostalLookupTest,
    ::testing::Values(
        LookupCase{"OneMatch", "dadescp", "dadesmunici", "dadescomarca", "08001", 0, "Barcelona",
                   "Barcelonès", ""},
        LookupCase{"NoMatch", "dadescp", "dadesmunici", "dadescomarca", "43001", 0, "", "",
                   "No s'ha trobat cap codi amb aquesta numeració"},
        LookupCase{"SharedCodeTakesTheChoice", "dadescp", "dadesmunici", "dadescomarca", "17100", 2,
                   "Corçà", "Baix Empordà", ""},
        LookupCase{"CompanyPages", "fitxempcp", "fitxempmuni", "fitxempcomar", "08001", 0,
                   "Barcelona", "Barcelonès", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A postal-code list cut short: the list is named as damaged, once; the code typed stays and
// no "not found" follows.
TEST_F(FormFixture, ADamagedPostalCodeListIsNamedOnceAndTheCodeStays)
{
    const QString ruta = folder.file(QStringLiteral("Llistats/cp.bd"));
    // Dano::Cortada writes the same encoded list cut short at the test's path.
    vvtest::escribirListaDanada(ruta, cp1252::encode(kList), vvtest::Dano::Cortada);
    edit("dadesmunici")->setText(QStringLiteral("abans"));
    typeAndLeave(QStringLiteral("dadescp"), QStringLiteral("08001"));
    EXPECT_EQ(prompts.texts(), QStringList{textoFicheroMalmes(ruta)});
    EXPECT_EQ(edit("dadescp")->text(), QStringLiteral("08001"));
    // The municipality keeps "abans": a damaged list writes nothing into the fields the lookup
    // would fill.
    EXPECT_EQ(edit("dadesmunici")->text(), QStringLiteral("abans"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(FormFixture, EndBeforeStartEmptiesTheEndWhicheverDateWasLeft)
{
    const QString order = QStringLiteral("La data d'acabament ha de ser posterior a la data d'inici.");
    // Start 01/06/2019 and then end 01/01/2019: the end is the date refused, emptied and
    // refocused, and the duration in projdurada stays empty.
    typeAndLeave(QStringLiteral("dginiral"), QStringLiteral("01/06/2019"));
    typeAndLeave(QStringLiteral("dgfinral"), QStringLiteral("01/01/2019"));
    EXPECT_EQ(prompts.texts(), QStringList{order});
    EXPECT_TRUE(edit("dgfinral")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), edit("dgfinral"));
    EXPECT_TRUE(edit("projdurada")->text().isEmpty());

    prompts.clear();
    // Here the end is set directly, bypassing its check, and the start is then typed later than
    // it. Leaving the start keeps the start, empties the end instead and sends the focus to the
    // end.
    focus(edit("dadescp"));
    edit("dgfinral")->setText(QStringLiteral("01/02/2019"));
    typeAndLeave(QStringLiteral("dginiral"), QStringLiteral("01/03/2019"));
    EXPECT_EQ(prompts.texts(), QStringList{order});
    EXPECT_EQ(edit("dginiral")->text(), QStringLiteral("01/03/2019"));
    EXPECT_TRUE(edit("dgfinral")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), edit("dgfinral"));

    prompts.clear();
    // Equal start and end dates, both 01/03/2019, pass. The duration is filled and the company
    // pages' fitxempdgfinral receives the end date.
    typeAndLeave(QStringLiteral("dgfinral"), QStringLiteral("01/03/2019"));
    EXPECT_TRUE(prompts.texts().isEmpty()); // the same day is accepted
    EXPECT_FALSE(edit("projdurada")->text().isEmpty());
    EXPECT_EQ(edit("fitxempdgfinral")->text(), QStringLiteral("01/03/2019"));

    // A date refused for its year or its order stops there: the duration and every company's
    // copy keep the last accepted dates.
    XmlElement root(QStringLiteral("anexos"));
    // A company record holding fitxempdgfinral is adopted into the form's company part, so a
    // refused date that leaked through would also show up in the record's stored value.
    const FicheroDatos::TXMLAnexosType anexos(&root);
    const FicheroDatos::TXMLCampoType copia = anexos.Add().Get_Datos_anexo().Get_Campos().Add();
    copia.Set_Nombre(QStringLiteral("fitxempdgfinral"));
    copia.Set_Valor(QStringLiteral("01/03/2019"));
    form->partes().adoptar<ParteEmpresas>(std::make_unique<vvtest::EmpresasInertes>()).anexos = anexos;
    // Each pair is refused for a different reason: a start after the current end (01/04 against
    // 01/03/2019), an end before 2018, a start before 2018, and a start after 2019.
    for (const auto &[campo, fecha] : std::initializer_list<std::pair<const char *, const char *>>{
             {"dginiral", "01/04/2019"}, {"dgfinral", "01/06/2017"}, {"dginiral", "01/01/2017"},
             {"dginiral", "01/01/2020"}}) {
        // The snapshot is taken after the focus has landed on the field, so only the effects of
        // typing and leaving are compared.
        focus(edit(QString::fromLatin1(campo)));
        const QStringList antes = {edit("projdurada")->text(), edit("fitxempdginiral")->text(),
                                   edit("fitxempdgfinral")->text(), copia.Get_Valor()};
        prompts.clear();
        typeAndLeave(QString::fromLatin1(campo), QString::fromLatin1(fecha));
        // Exactly one prompt per refusal: the order message and the year message never come
        // together.
        EXPECT_EQ(prompts.texts().size(), 1) << fecha;
        EXPECT_EQ(QStringList({edit("projdurada")->text(), edit("fitxempdginiral")->text(),
                               edit("fitxempdgfinral")->text(), copia.Get_Valor()}),
                  antes)
            << campo << " " << fecha;
    }
    // A text that is no date is emptied, and the copies follow the emptied field.
    typeAndLeave(QStringLiteral("dgfinral"), QStringLiteral("xx"));
    // Emptying the end also empties the duration and the stored company copy, unlike a refused
    // date, which left them alone.
    EXPECT_TRUE(edit("projdurada")->text().isEmpty());
    EXPECT_TRUE(copia.Get_Valor().isEmpty());
}

TEST_F(FormFixture, ProjectDatesReachEveryCompanyAndKeepTheShownCompanyValidated)
{
    XmlElement root(QStringLiteral("anexos"));
    const FicheroDatos::TXMLAnexosType anexos(&root);
    // Two company records hold fitxempdginiral = 01/01/2018. The one whose id is "pag1" is
    // expected to keep that value, since the assertion below calls it no company record.
    for (const char *id : {"1", "pag1"}) {
        const FicheroDatos::TXMLAnexoType a = anexos.Add();
        a.Set_Id(QString::fromLatin1(id));
        const FicheroDatos::TXMLCampoType campo = a.Get_Datos_anexo().Get_Campos().Add();
        campo.Set_Nombre(QStringLiteral("fitxempdginiral"));
        campo.Set_Valor(QStringLiteral("01/01/2018"));
    }
    auto &companyPart = form->partes().adoptar<ParteEmpresas>(std::make_unique<vvtest::EmpresasInertes>());
    companyPart.anexos = anexos;
    // Marks the shown company as edited; after the date reaches every company, the test expects
    // this mark to be cleared.
    companyPart.mostrada.cambiada = true;
    GridData *empresas = form->registry().gridData(QStringLiteral("empresaspp"));
    // Row 1 of empresaspp is given a NIF, a name and "Validada", which the assertions read back as
    // cell (2, 1), while the validada field shows "SÍ".
    empresas->setRowCells(1, {QStringLiteral("B12345674"), QStringLiteral("EMPRESA"),
                              QStringLiteral("Validada")});
    empresas->setRow(1, false);
    edit("validada")->setText(QStringLiteral("SÍ"));
    // What the company pages' change hook does: an edit withdraws the validation.
    edit("fitxempdginiral")->OnCambio = [this, empresas](QWidget *) {
        edit("validada")->setText(QStringLiteral("NO"));
        empresas->setCell(2, 1, QStringLiteral("No validada"));
    };

    // Typing the start date carries it into fitxempdginiral, whose OnCambio would withdraw the
    // validation. The expectations below show that the validation mark, the grid cell and the
    // cleared change flag all survive that copy.
    typeAndLeave(QStringLiteral("dginiral"), QStringLiteral("15/03/2019"));

    EXPECT_EQ(anexos.Get_Anexo(0).Get_Datos_anexo().Get_Campos().Get_Campo(0).Get_Valor(),
              QStringLiteral("15/03/2019"));
    EXPECT_EQ(anexos.Get_Anexo(1).Get_Datos_anexo().Get_Campos().Get_Campo(0).Get_Valor(),
              QStringLiteral("01/01/2018")); // no company record
    EXPECT_EQ(edit("fitxempdginiral")->text(), QStringLiteral("15/03/2019"));
    EXPECT_EQ(edit("validada")->text(), QStringLiteral("SÍ"));
    EXPECT_EQ(empresas->cell(2, 1), QStringLiteral("Validada"));
    EXPECT_FALSE(companyPart.mostrada.cambiada); // the company-changed mark was cleared
}

// Unlike the exit checks above, the description's minimum-length refusal empties the field but
// lets the focus move on. "Massa curta" has 11 characters and is refused. "Un projecte prou ben
// descrit" has 28, is accepted, and is copied into solproject and into the company pages'
// fitxempproj.
TEST_F(FormFixture, ShortDescriptionIsRefusedWithoutHoldingTheFocus)
{
    typeAndLeave(QStringLiteral("projdescrip"), QStringLiteral("Massa curta"));
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral(
                  "El camp \"Descripció del projecte\" ha de tenir, com a mínim, 20 caràcters.")});
    EXPECT_TRUE(edit("projdescrip")->text().isEmpty());
    EXPECT_TRUE(edit("solproject")->text().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), edit("projdescrip"));

    prompts.clear();
    typeAndLeave(QStringLiteral("projdescrip"), QStringLiteral("Un projecte prou ben descrit"));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(edit("solproject")->text(), QStringLiteral("Un projecte prou ben descrit"));
    EXPECT_EQ(edit("fitxempproj")->text(), QStringLiteral("Un projecte prou ben descrit"));
}

// A field, the text typed into it, and the message that refuses it.
struct RefusalCase {
    const char *field;
    QString typed;
    QString message;
};
const QString kStartOutOfTerm = QStringLiteral("La data d'inici ha de ser dins de l'any 2018 o 2019.");

// A check that refuses from the field's exit handler (a rule between fields) holds the focus as
// firmly as the field's own check: the action that asked to go on stops.
TEST_F(FormFixture, ARefusalOfAnExitHandlerStopsTheNextAction)
{
    // Two capital rows of 60,00 and 50,00 already make 110, so any applicant share in
    // fitxempacpar3 exceeds the whole.
    GridData *capital = form->registry().gridData(QStringLiteral("GridCapital"));
    capital->setRowCount(3);
    capital->setCell(3, 1, QStringLiteral("60,00"));
    capital->setCell(3, 2, QStringLiteral("50,00"));
    const RefusalCase casos[] = {
        {"dginiral", QStringLiteral("01/01/2017"), kStartOutOfTerm},
        {"dgfinral", QStringLiteral("01/01/2017"),
         QStringLiteral("La data d'acabament no pot ser anterior a aquest any 2018.")},
        {"fitxempacpar3", QStringLiteral("10"),
         QStringLiteral("No pot superar el 100% de la participació.")},
    };
    for (const RefusalCase &c : casos) {
        prompts.clear();
        TPBEditEx *e = edit(QString::fromLatin1(c.field));
        focus(e);
        // Characters only, with no Tab: the text is still being edited when PuedeContinuar is
        // asked. It must run the exit handler itself and stop, returning false.
        for (QChar ch : c.typed)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_FALSE(form->PuedeContinuar()) << c.field;
        EXPECT_EQ(prompts.texts(), QStringList{c.message}) << c.field;
        EXPECT_TRUE(e->text().isEmpty()) << c.field;
        EXPECT_EQ(QApplication::focusWidget(), e) << c.field;
        // The field keeps the focus colour because it keeps the focus after the refusal.
        EXPECT_EQ(e->Color(), vv::kColorFocus) << c.field;
    }
}

// The user's path through a refused field: Tab, the box closed with Enter, the same text typed
// again, Tab. Every exit is checked again, the focus colours follow, and nothing goes on while
// the field holds a refused text.
TEST_F(FormFixture, ARefusedFieldIsCheckedAgainAtEveryExit)
{
    // The real message-box prompter replaces the fake one. The previous prompter is returned by
    // setPrompter and put back at the end of the test.
    MessageBoxPrompter real;
    Prompter *previous = setPrompter(&real);
    QStringList boxes;
    QTimer answerer;
    answerer.setInterval(10);
    // Every 10 ms, if a message box is the active modal widget, its text is recorded and it is
    // closed with Return, as a user pressing Enter would.
    QObject::connect(&answerer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answerer.start();
    // Types into whatever holds the focus and presses Tab. It then waits up to 20 × 10 ms for the
    // focus to come back to e, plus 30 ms more, before making the form active again and settling.
    const auto typeTab = [this](TPBEditEx *e, const QString &typed) {
        for (QChar ch : typed)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(ch), Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (int i = 0; i < 20 && QApplication::focusWidget() != e; ++i)
            QTest::qWait(10);
        QTest::qWait(30);
        // The offscreen platform does not give the activation back by itself.
        QApplication::setActiveWindow(form.get());
        settleComprobaciones();
    };
    const RefusalCase casos[] = {
        {"solnif", QStringLiteral("B6541001"), QStringLiteral("Ha d'introduir un NIF vàlid")},
        {"dginiral", QStringLiteral("01/01/2017"), kStartOutOfTerm},
    };
    for (const RefusalCase &c : casos) {
        boxes.clear();
        TPBEditEx *e = edit(QString::fromLatin1(c.field));
        focus(e);
        // The same text is refused on the first and on the second exit, each time with a new box:
        // a refused field is never treated as already checked.
        for (int vez = 1; vez <= 2; ++vez) {
            typeTab(e, c.typed);
            EXPECT_EQ(boxes.size(), vez) << c.field;
            EXPECT_EQ(boxes.value(vez - 1), c.message) << c.field;
            EXPECT_EQ(QApplication::focusWidget(), e) << c.field;
            EXPECT_TRUE(e->text().isEmpty()) << c.field;
            EXPECT_EQ(e->Color(), vv::kColorFocus) << c.field;
        }
        // Typed again without leaving the field, the text is checked when PuedeContinuar is asked,
        // which refuses it and shows a third box.
        for (QChar ch : c.typed)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_FALSE(form->PuedeContinuar()) << c.field << ": \"Desa\" would save";
        EXPECT_EQ(boxes.size(), 3) << c.field;
        QApplication::setActiveWindow(form.get());
        settleComprobaciones();
        EXPECT_EQ(QApplication::focusWidget(), e) << c.field;
        // Corrected, the field is left and the colours follow the focus.
        e->clear();
        // Valid corrections for the two fields: B12345674 for the NIF and 01/02/2019 for the start
        // date.
        typeTab(e, QString::fromLatin1(c.field) == QLatin1String("solnif") ? QStringLiteral("B12345674")
                                                                         : QStringLiteral("01/02/2019"));
        EXPECT_NE(QApplication::focusWidget(), e) << c.field;
        EXPECT_EQ(e->Color(), vv::kColorIdle) << c.field;
        // When the focus has moved to a data control, that control must now show the focus colour.
        if (auto *next = DataControl::of(QApplication::focusWidget())) {
            EXPECT_EQ(next->Color(), vv::kColorFocus) << c.field;
        }
    }
    answerer.stop();
    setPrompter(previous);
}

// As in a tabbed desktop dialog: Tab leaves a memo for the next field (a memo takes no tab
// characters), and Ctrl+Tab / Ctrl+Shift+Tab turn the form's pages from any field.
TEST_F(FormFixture, TabLeavesAMemoAndControlTabTurnsThePages)
{
    auto *memo = qobject_cast<TMemoEx *>(field(QStringLiteral("dadgmem")));
    ASSERT_NE(memo, nullptr);
    focus(memo);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("Text"));
    // Tab inserts no tab character into the memo, so its text stays "Text", and it moves the focus
    // on. Shift+Backtab brings the focus back to the memo.
    QTest::keyClick(memo, Qt::Key_Tab);
    settleComprobaciones();
    EXPECT_EQ(memo->text(), QStringLiteral("Text"));
    EXPECT_NE(QApplication::focusWidget(), memo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    settleComprobaciones();
    EXPECT_EQ(QApplication::focusWidget(), memo);

    QTabWidget *pages = form->AdvPageControl1();
    // Returns the next visible page after i, wrapping past the last. With 4 pages and page 3
    // hidden, starting from page 2 it skips 3 and returns 0.
    const auto nextShown = [pages](int i) {
        do
            i = (i + 1) % pages->count();
        while (!pages->isTabVisible(i));
        return i;
    };
    // Fields on different pages (the memo, a form edit, the size combo and a company-page edit)
    // each turn to the next visible page with Ctrl+Tab, which also moves the focus onto that page.
    // Ctrl+Shift+Tab then turns back.
    for (const char *name : {"dadgmem", "solnif", "dadesmida", "fitxemnif"}) {
        QWidget *w = field(QString::fromLatin1(name));
        focus(w);
        const int before = pages->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        settleComprobaciones();
        EXPECT_EQ(pages->currentIndex(), nextShown(before)) << name;
        EXPECT_TRUE(pages->currentWidget()->isAncestorOf(QApplication::focusWidget())) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        settleComprobaciones();
        EXPECT_EQ(pages->currentIndex(), before) << name;
    }
    // Turning pages left the memo's text unchanged.
    EXPECT_EQ(memo->text(), QStringLiteral("Text"));
}

TEST_F(FormFixture, CompanySharesAboveAHundredAreRefused)
{
    // The company shares are added up against 100: 60,00 plus 40,01 is 100,01, so the second share
    // is refused, emptied and keeps the focus.
    typeAndLeave(QStringLiteral("participacion1"), QStringLiteral("60"));
    EXPECT_EQ(edit("participacion1")->text(), QStringLiteral("60,00"));
    typeAndLeave(QStringLiteral("participacion2"), QStringLiteral("40,01"));
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("Ha de reomplir el quadre de la distribució del capital "
                                         "totalment o fins que s'especifiqui el 100% de la "
                                         "participació.")});
    EXPECT_TRUE(edit("participacion2")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), edit("participacion2"));
}

TEST_F(FormFixture, ApplicantSharesAreRefusedWhileTheCapitalGridExceedsTheWhole)
{
    // With 110 already in the capital grid, leaving fitxempacpar3 is refused even when nothing was
    // typed into it.
    GridData *capital = form->registry().gridData(QStringLiteral("GridCapital"));
    capital->setRowCount(3);
    capital->setCell(3, 1, QStringLiteral("60,00"));
    capital->setCell(3, 2, QStringLiteral("50,00"));
    typeAndLeave(QStringLiteral("fitxempacpar3"), QString()); // also when left empty
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("No pot superar el 100% de la participació.")});
    EXPECT_EQ(QApplication::focusWidget(), edit("fitxempacpar3"));
}

// ---- Applicant type ----

struct TypeFixture : FormFixture {
    // Starts from size index 3 with TipoAnterior set to match it, fills the applicant's expenses
    // (a dpc cell and the Imp2 total) and a legal type, and installs the counting budget so that
    // recomputations can be seen.
    void SetUp() override
    {
        FormFixture::SetUp();
        mida = form->registry().get<TComboBoxExt>(QStringLiteral("dadesmida"));
        ASSERT_NE(mida, nullptr);
        mida->setCurrentIndex(3); // "gran"
        // Set by hand to match the combo. The tests show that the checks put this type back on a
        // refusal and store the new one on acceptance.
        checks->TipoAnterior = 3;
        dpc = form->registry().gridData(QStringLiteral("dpc"));
        dpc->setCell(0, 1, QStringLiteral("Persona"));
        edit("Imp2")->setText(QStringLiteral("1.000,00"));
        edit("dadestipus")->setText(QStringLiteral("Societat limitada"));
        form->partes().instalar<PartePresupuesto>(budget);
    }
    void choose(int index)
    {
        mida->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's choice would emit it.
        emit mida->activated(index);
        settleComprobaciones();
    }
    TComboBoxExt *mida = nullptr;
    GridData *dpc = nullptr;
    PresupuestoPrueba budget;
    // Read-only view of the budget's recomputation counter.
    const int &recomputed = budget.calculos;
};

const QString kQuestion = QStringLiteral(
    "Aquest canvi suposa esborrar les dades dels requadres de despeses del sol·licitant. Desitja "
    "continuar?");

TEST_F(TypeFixture, RefusingTheQuestionPutsThePreviousTypeBack)
{
    // The fake prompter answers the confirmation with No.
    prompts.answer(false);
    choose(4);
    EXPECT_EQ(prompts.texts(), QStringList{kQuestion});
    EXPECT_EQ(prompts.records().last().kind, vvtest::PromptRecord::Confirm);
    EXPECT_EQ(prompts.records().last().icon, PromptIcon::Information);
    EXPECT_EQ(mida->currentIndex(), 3);
    EXPECT_EQ(dpc->cell(0, 1), QStringLiteral("Persona"));
    EXPECT_EQ(edit("Imp2")->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(edit("dadestipus")->text(), QStringLiteral("Societat limitada"));
    EXPECT_EQ(checks->TipoAnterior, 3);
    EXPECT_EQ(recomputed, 0);
}

TEST_F(TypeFixture, AcceptingTheQuestionEmptiesTheApplicantsExpenses)
{
    prompts.answer(true);
    choose(4);
    EXPECT_EQ(prompts.texts(), QStringList{kQuestion});
    EXPECT_EQ(mida->currentIndex(), 4);
    EXPECT_TRUE(dpc->cell(0, 1).isEmpty());
    // Emptying the applicant's expenses leaves the dpc grid with two rows.
    EXPECT_EQ(dpc->RowCount(), 2);
    for (const char *total : {"Imp2", "Imp3", "Imp6", "Imp9"})
        EXPECT_EQ(edit(total)->text(), QStringLiteral("0,00")) << total;
    EXPECT_TRUE(edit("dadestipus")->text().isEmpty());
    EXPECT_EQ(edit("dadesmida2")->text(), mida->itemText(4));
    EXPECT_EQ(checks->TipoAnterior, 4);
    // Exactly one full recomputation follows the emptying.
    EXPECT_EQ(recomputed, 1);
}

TEST_F(TypeFixture, ChangesAmongCompanySizesOrWhileOpeningAskNothing)
{
    choose(0); // gran -> micro: no question (an unexpected one fails the test)
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(dpc->cell(0, 1), QStringLiteral("Persona"));
    EXPECT_EQ(checks->TipoAnterior, 0);
    // While a document is being opened, choosing index 4, which asked the question when chosen by
    // hand, asks nothing and only records the new type.
    form->FAbriendoSolicitud = true;
    choose(4);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(dpc->cell(0, 1), QStringLiteral("Persona"));
    EXPECT_EQ(checks->TipoAnterior, 4);
}

// ---- Entering, typing and mirrors ----

TEST_F(FormFixture, EnteringAnEmptyFieldShowsItsHelpUnlessADocumentIsBeingOpened)
{
    // Writes the help text this field's entry opens; the fake factory answers the FAyuda00 dialog
    // with Accepted.
    folder.write(QStringLiteral("Ajuda/ajuda18.rvf"), "<p>Facturació</p>");
    dialogs.expectResult(QStringLiteral("FAyuda00"), QDialog::Accepted);
    focus(edit("dadesfac"));
    EXPECT_EQ(dialogs.shown(), QStringList{QStringLiteral("FAyuda00")});

    edit("dadescp")->setFocus(); // leave
    settleComprobaciones();
    edit("dadesfac")->setText(QStringLiteral("5,00"));
    focus(edit("dadesfac")); // filled: no help
    edit("dadescp")->setFocus();
    settleComprobaciones();
    edit("dadesfac")->clear();
    form->FAbriendoSolicitud = true;
    focus(edit("dadesfac")); // opening a document: no help
    // Still one help window in total: the filled field and the empty field entered while opening a
    // document showed none.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

struct HelpCase {
    const char *name;
    const char *field;
    int number; // the field's help number
    QSize size; // width x height of the help window
};

void PrintTo(const HelpCase &c, std::ostream *os) { *os << c.name; }

class HelpSizeTest : public FormFixture, public ::testing::WithParamInterface<HelpCase> {};

// The help file for the case's number is written first, and the dialog's size is captured inside
// the script while the dialog is shown.
TEST_P(HelpSizeTest, HelpWindowTakesTheSizeOfItsNumber)
{
    const HelpCase &c = GetParam();
    folder.write(QStringLiteral("Ajuda/ajuda%1.rvf").arg(c.number), "<p>Ajuda</p>");
    QSize size;
    dialogs.expect(QStringLiteral("FAyuda00"), [&size](QDialog &d) {
        size = d.size();
        return int(QDialog::Accepted);
    });
    QWidget *w = field(QString::fromLatin1(c.field));
    w->setEnabled(true);
    focus(w);
    EXPECT_EQ(dialogs.shown(), QStringList{QStringLiteral("FAyuda00")});
    EXPECT_EQ(size, c.size);
}

// Help sizes per number as the cases fix them; for example, number 23, entered from the start
// date, opens at 328 by 260.
INSTANTIATE_TEST_SUITE_P(
    Form, HelpSizeTest,
    ::testing::Values(HelpCase{"CompanyName", "solemp", 11, QSize(328, 205)},
                      HelpCase{"StartDate", "dginiral", 23, QSize(328, 260)},
                      HelpCase{"Workforce", "dadesplantilla", 20, QSize(450, 250)},
                      HelpCase{"Mail", "dadescorreo", 17, QSize(450, 300)},
                      HelpCase{"ProjectSummary", "dadgmem", 26, QSize(450, 300)},
                      HelpCase{"CompanyCount", "dadgnemp", 22, QSize(500, 300)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FormFixture, MirrorsAndJoinedNamesFollowTheTypedText)
{
    // solemp is mirrored into dadesnom in upper case, so "acme" becomes "ACME". The
    // representative's name parts are joined with single spaces: "Anna" with "Puig" in the second
    // surname and no first surname gives "Anna Puig" in both solnombre and dadesreplegal. On the
    // company pages, "Pere" and "Vila" give "Pere Vila" in fitxempsenyor.
    typeAndLeave(QStringLiteral("solemp"), QStringLiteral("acme"));
    EXPECT_EQ(edit("dadesnom")->text(), QStringLiteral("ACME"));
    typeAndLeave(QStringLiteral("dadesreplegalnom"), QStringLiteral("Anna"));
    typeAndLeave(QStringLiteral("dadesreplegalcognom2"), QStringLiteral("Puig"));
    EXPECT_EQ(edit("solnombre")->text(), QStringLiteral("Anna Puig"));
    EXPECT_EQ(edit("dadesreplegal")->text(), QStringLiteral("Anna Puig"));
    typeAndLeave(QStringLiteral("fitxemprepresentantnom"), QStringLiteral("Pere"));
    typeAndLeave(QStringLiteral("fitxemprepresentantcognom1"), QStringLiteral("Vila"));
    EXPECT_EQ(edit("fitxempsenyor")->text(), QStringLiteral("Pere Vila"));
}

TEST_F(FormFixture, MemoKeepsItsFirstFifteenLines)
{
    // Twenty CRLF-joined lines set into the memo keep only the first 15. A Return at the end of
    // the text then adds no 16th block.
    auto *memo = form->registry().get<TMemoEx>(QStringLiteral("dadgmem"));
    ASSERT_NE(memo, nullptr);
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("línia %1").arg(i);
    memo->setText(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(memo->text(), lines.mid(0, 15).join(QStringLiteral("\r\n")));
    focus(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->blockCount(), 15);
}

TEST_F(FormFixture, LegalEntityDecidesWhetherTheGroupingNatureApplies)
{
    TPBEditEx *natu = edit("dadesnatu");
    // The legal type ending in "(Constituïda) " makes dadesnatu enabled and required. Switching to
    // "Societat anònima" disables it, drops the requirement and empties the "Consorci" it held.
    edit("dadestipus")->setText(QStringLiteral("Agrupació amb personalitat jurídica pròpia (Constituïda) "));
    EXPECT_TRUE(natu->isEnabled());
    EXPECT_TRUE(natu->Obligado());
    natu->setText(QStringLiteral("Consorci"));
    edit("dadestipus")->setText(QStringLiteral("Societat anònima"));
    EXPECT_FALSE(natu->isEnabled());
    EXPECT_FALSE(natu->Obligado());
    EXPECT_TRUE(natu->text().isEmpty());
}

} // namespace

namespace {

// Every editable amount field of the form and of the company pages.
QStringList amountFields(const TFPIC &form)
{
    // Walks the form's and the company pages' descriptions and keeps each editable, right-aligned
    // edit once, even when both owners declare it.
    QStringList out;
    for (const OwnerDesc *owner : {&applicationForm(), &companyPages()})
        for (const PageDesc &page : owner->pages)
            for (const ControlDesc &c : page.controls)
                if (c.kind == Kind::Edit && c.alignRight && c.look == Look::Editable
                    && !out.contains(c.name))
                    out << c.name;
    (void)form;
    return out;
}

} // namespace

TEST_F(FormFixture, PastedNumbersBeyondAnyAmountAreRefusedByEveryAmountField)
{
    // More than ten fields are required, so an empty or shrunken description cannot make the loop
    // pass without testing anything.
    const QStringList fields = amountFields(*form);
    ASSERT_GT(fields.size(), 10);
    for (const QString &name : fields) {
        TPBEditEx *e = edit(name);
        ASSERT_NE(e, nullptr) << name.toStdString();
        if (!e->exitCheck)
            continue; // a field whose text is not checked (a count, a code) is not an amount
        for (const char *pasted : {"1e308", "-1e308", "1,5e307", "9999999999999999999,99"}) {
            prompts.clear();
            e->setEnabled(true);
            focus(e);
            e->selectAll();
            // insert() puts the whole text in at once, as a paste does, instead of typing it key
            // by key.
            e->insert(QString::fromLatin1(pasted));
            const std::string where = name.toStdString() + " <- " + pasted;
            // The limit is read as a dynamic property; a missing property converts to 0, which
            // means no limit here.
            const int limite = e->property("MaxLength").toInt();
            // With a limit of 15, "9999999999999999999,99" (22 characters) is cut to its first 15
            // characters. After leaving the field, no prompt may mention INF and the text may hold
            // no exponent "e".
            if (limite > 0 && int(qstrlen(pasted)) > limite) {
                // Of a paste longer than the field, what fits is kept and checked as typed.
                EXPECT_EQ(e->text(), QString::fromLatin1(pasted).left(limite)) << where;
                QTest::keyClick(e, Qt::Key_Tab);
                settleComprobaciones();
                EXPECT_FALSE(prompts.texts().join('|').contains(QStringLiteral("INF"))) << where;
                EXPECT_FALSE(e->text().contains(QStringLiteral("e"))) << where << ": " << e->text().toStdString();
                e->clear();
                continue;
            }
            QTest::keyClick(e, Qt::Key_Tab);
            settleComprobaciones();
            // A paste that fits must bring at least one prompt, mention no INF, and leave the
            // field empty.
            EXPECT_FALSE(prompts.records().isEmpty()) << where;
            EXPECT_FALSE(prompts.texts().join('|').contains(QStringLiteral("INF"))) << where;
            EXPECT_TRUE(e->text().isEmpty()) << where << ": " << e->text().toStdString();
        }
    }
}

namespace {

// ---- Stored values judged by their fields' checks ----

struct StoredCase {
    const char *name;
    const char *field;
    QString stored;
    QString why; // a part of the entry naming the field; empty: no entry
};

void PrintTo(const StoredCase &c, std::ostream *os) { *os << c.name; }

class StoredValueTest : public FormFixture, public ::testing::WithParamInterface<StoredCase> {};

// A value that reached a field without its exit check (a document made elsewhere, a check
// skipped) is named by the field's own check, and nothing else of the check happens.
TEST_P(StoredValueTest, FieldsOwnCheckJudgesTheStoredValue)
{
    const StoredCase &c = GetParam();
    QWidget *w = field(QString::fromLatin1(c.field));
    ASSERT_NE(w, nullptr);
    // setFieldText writes the value straight into the field, without running its exit check.
    DataControl::of(w)->setFieldText(c.stored);
    QStringList nombrados;
    // Only entries on this widget are kept, since other fields of the form may be refused as well.
    for (const ValorRechazado &v : ValoresRechazados(*form)) {
        if (v.campo == w)
            nombrados << v.mensaje;
    }
    if (c.why.isEmpty()) {
        EXPECT_TRUE(nombrados.isEmpty()) << nombrados.join('|').toStdString();
    } else {
        ASSERT_EQ(nombrados.size(), 1);
        EXPECT_TRUE(nombrados.first().contains(c.why)) << nombrados.first().toStdString();
        // Besides the reason, the entry carries the field's NombreCampo and the stored text
        // itself.
        EXPECT_TRUE(nombrados.first().contains(FieldControl::of(w)->NombreCampo));
        EXPECT_TRUE(nombrados.first().contains(c.stored));
    }
    EXPECT_EQ(DataControl::of(w)->fieldText(), c.stored) << "judging changes nothing";
    EXPECT_TRUE(prompts.texts().isEmpty()) << "and asks nothing";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// A value the check would rewrite is named with its rewritten form: "b12345674" with
// "\"B12345674\"", "60000" with "\"60.000,00\"" and "1/7/2019" with "\"01/07/2019\"". A value on a
// company-page field gives no entry here, and the shared code 17100 is judged without opening the
// picker.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredValueTest,
    ::testing::Values(
        StoredCase{"CompanyNifThatFailsItsCheck", "solnif", "B43123458", kNif},
        StoredCase{"CompanyNifInItsForm", "solnif", "B12345674", ""},
        StoredCase{"LowerCaseCompanyNif", "solnif", "b12345674", "\"B12345674\""},
        StoredCase{"AmountNotInTheAmountFormat", "solimport", "60000", "\"60.000,00\""},
        StoredCase{"AmountInTheAmountFormat", "solimport", "60.000,00", ""},
        StoredCase{"AmountThatIsNoAmount", "dadesfac", "12x", msg("2015")},
        StoredCase{"HiddenShareWithoutDecimals", "fitxempacpar1", "50", "\"50,00\""},
        StoredCase{"PlaceOfWorkOutsideCatalonia", "dadgcp", "18001", "08, 17, 25 o 43"},
        StoredCase{"PostalCodeOfTwoMunicipalitiesOpensNoPicker", "dadescp", "17100", ""},
        StoredCase{"CompanyPagesAreLeftToTheCompanysValidation", "fitxemnif", "B43123458", ""},
        StoredCase{"CountThatIsNoNumber", "dadgnemp", "2a", msg("2002")},
        StoredCase{"MonthAsThePickerWritesIt", "solmesf", "Setembre ", ""},
        StoredCase{"MonthWithoutThePickersBlank", "solmesf", "Setembre", ""},
        StoredCase{"MonthThatIsNoMonth", "solmesf", "Setembrex", "mesos de la llista"},
        StoredCase{"StartDayTheMonthLacks", "dginiral", "31/02/2019", msg("2025")},
        StoredCase{"EndDateWrittenYearFirst", "dgfinral", "2021-02-28", msg("2008")},
        StoredCase{"StartDateOutsideTheProjectsYears", "dginiral", "01/01/2021", kStart},
        StoredCase{"StartDateWithoutLeadingZeros", "dginiral", "1/7/2019", "\"01/07/2019\""}),
    [](const auto &info) { return std::string(info.param.name); });

// The hidden flags judged with the month ("Declaració d'altres ajuts" holds "1" under "Sí" to
// same-cost aids) are never what an entry blames: a month written by any writer is read as that
// month, and a month that is none is named itself.
TEST_F(FormFixture, StoredMonthAnswersForTheHiddenFieldsJudgedWithIt)
{
    const struct {
        const char *mes;
        bool nombrado;
    } casos[] = {{"Setembre ", false}, {"Setembre", false}, {"setembre", false}, {"Setembrex", true}, {"13", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mes);
        edit("solmesf")->setText(QString::fromUtf8(c.mes));
        // C_152, C_700 and C_710 set to 1, with day 30, are judged together with the month. Any
        // entry must land on solmesf, never on one of these flags.
        for (const char *flag : {"C_152", "C_700", "C_710"})
            edit(QString::fromLatin1(flag))->setText(QStringLiteral("1"));
        edit("soldiaf")->setText(QStringLiteral("30"));
        QStringList nombrados;
        for (const ValorRechazado &v : ValoresRechazados(*form)) {
            EXPECT_EQ(v.campo, edit("solmesf")) << v.mensaje.toStdString();
            nombrados << v.mensaje;
        }
        ASSERT_EQ(nombrados.size(), c.nombrado ? 1 : 0) << nombrados.join('|').toStdString();
        if (c.nombrado) {
            EXPECT_TRUE(nombrados.first().contains(utf8("\"Mes de la sol·licitud\"")))
                << nombrados.first().toStdString();
        }
    }
}

// "Validar document" names the field whose stored value its check refuses, on that field.
TEST_F(FormFixture, WholeFormValidationNamesTheFieldsThatFailTheirChecks)
{
    edit("solnif")->setText(QStringLiteral("B43123458"));
    edit("solimport")->setText(QStringLiteral("60000"));
    QList<QObject *> controles;
    // A host that records each error's control before passing the error on to HostFormulario,
    // which keeps the messages.
    struct Registro : vvtest::HostFormulario {
        QList<QObject *> *controles;
        void AnadirError(const QString &d, const QString &m, QObject *c, int f) override
        {
            controles->append(c);
            HostFormulario::AnadirError(d, m, c, f);
        }
    } registro;
    registro.controles = &controles;
    form->setHost(&registro);
    ValidadorSolicitud(*form).ValidarSolicitud();
    // At least the two fields set above must be named; other fields of the form may add entries.
    ASSERT_GE(controles.size(), 2);
    EXPECT_TRUE(controles.contains(edit("solnif")));
    EXPECT_TRUE(controles.contains(edit("solimport")));
    // The NIF message appears exactly once, so the field is not named twice.
    EXPECT_TRUE(registro.mensajes.filter(kNif).size() == 1) << registro.mensajes.join('\n').toStdString();
    // The host is detached before registro goes out of scope.
    form->setHost(nullptr);
}

// Every checked field of the company pages judges every stored company's value, as its own pages
// would: a value its check refuses or writes otherwise, written straight into a record marked
// "validada", is one entry naming the field, the value and the company; the other company,
// whose values pass, is named by none.
TEST_F(FormFixture, StoredCompanyValuesAreJudgedByTheirFieldsChecks)
{
    const ComponentRegistry &paginas = form->Frame_empresas1()->registry();
    // Values that some check refuses or rewrites; each field gets the first its check does not
    // take as it stands.
    const QStringList candidatos = {"a08123457", "38123456j", "12400000", "123", "x@", "32",
                                    "0", "2099", "abc", "100,5"};
    QList<QPair<QString, QString>> casos;
    for (const vv::PageDesc &p : companyPages().pages)
        for (const vv::ControlDesc &d : p.controls) {
            QWidget *w = paginas.widget(d.name);
            const DataControl *dc = DataControl::of(w);
            // Widgets without a data control, fields without an exit check, and combo boxes are
            // skipped.
            if (!dc || !dc->exitCheck || qobject_cast<QComboBox *>(w))
                continue;
            const auto refusado = std::find_if(candidatos.begin(), candidatos.end(), [dc](const QString &c) {
                QString t = c;
                return !dc->checkText(t).isEmpty() || t != c;
            });
            if (refusado == candidatos.end())
                ADD_FAILURE() << d.name.toStdString() << ": no candidate is refused";
            else
                casos.append({d.name, *refusado});
        }
    // These five fields must be among those that found a candidate.
    for (const char *delIssue : {"fitxemnif", "fitxempdni", "fitxempfac", "fitxempcp", "fitxempcorreo"})
        EXPECT_TRUE(std::any_of(casos.begin(), casos.end(), [delIssue](const auto &c) { return c.first == delIssue; }))
            << delIssue;

    // Record 2 holds one refused or rewritten value per checked field; record 1 holds only values
    // expected to pass.
    QString segunda;
    for (const auto &[campo, valor] : casos)
        segunda += vvtest::campoXml(campo, valor);
    const auto registro = [](int id, const QString &campos) {
        return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2</campos><tablas/></datos_anexo></anexo>")
            .arg(id)
            .arg(campos);
    };
    vvtest::escribirDocumentoEmpresas(
        QStringLiteral("Doc"),
        registro(1, vvtest::campoXml("fitxempnom", "PRIMERA SL") + vvtest::campoXml("fitxemnif", "B12345674")
                        + vvtest::campoXml("fitxempcorreo", "nom@empresa.cat") + vvtest::campoXml("validada", utf8("SÍ")))
            + registro(2, vvtest::campoXml("fitxempnom", "SEGONA SL") + vvtest::campoXml("validada", utf8("SÍ")) + segunda));
    // Opening the document loads both records. Prompts raised while opening are cleared so that
    // only the validation is observed.
    form->AbrirSolicitud(QStringLiteral("Doc"));
    prompts.clear();

    vvtest::HostFormulario host;
    form->setHost(&host);
    ValidadorSolicitud(*form).ValidarSolicitud();
    form->setHost(nullptr);
    // No entry names company number "1", whose values all pass.
    EXPECT_TRUE(host.mensajes.filter(utf8("número \"1\"")).isEmpty()) << host.mensajes.join('\n').toStdString();
    for (const auto &[campo, valor] : casos) {
        SCOPED_TRACE(campo.toStdString() + " <- " + valor.toStdString());
        const FieldControl *f = FieldControl::of(paginas.widget(campo));
        // A field without a NombreCampo is named by its control name.
        const QString nombre = f && !f->NombreCampo.isEmpty() ? f->NombreCampo : campo;
        // Each field must have exactly one entry quoting the value and then the field's name, and
        // that entry must name company 2, SEGONA SL.
        const QStringList nombrados = host.mensajes.filter(QLatin1Char('"') + valor + QStringLiteral("\" del camp \"")
                                                           + nombre + QLatin1Char('"'));
        ASSERT_EQ(nombrados.size(), 1) << host.mensajes.join('\n').toStdString();
        EXPECT_TRUE(nombrados.first().contains(utf8("de l'entitat participant número \"2\" (SEGONA SL)")))
            << nombrados.first().toStdString();
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
}

// The help window opened on entering an empty field takes the activation with it; a desktop
// without a window manager gives none back. The next field's exit check still runs.
TEST_F(FormFixture, ExitChecksRunAfterTheHelpWindowOfAnEmptyFieldCloses)
{
    folder.write(QStringLiteral("Ajuda/ajuda11.rvf"), "<p>Nom o raó social</p>");
    // A null factory gives the real help window, shown modally. The previous factory is returned
    // by setDialogFactory and put back after the help closes.
    DialogFactory *fake = setDialogFactory(nullptr); // the real help window, shown modally
    int ayudas = 0;
    QTimer closer;
    closer.setInterval(10);
    // Every 10 ms, any active modal dialog is accepted and counted.
    QObject::connect(&closer, &QTimer::timeout, [&ayudas] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++ayudas;
            d->accept();
        }
    });
    closer.start();
    focus(edit("solemp"));
    // Waits up to 10 s for the single help window to have been closed.
    EXPECT_TRUE(QTest::qWaitFor([&ayudas] { return ayudas == 1; }, 10000));
    closer.stop();
    setDialogFactory(fake);
    settleComprobaciones();

    TPBEditEx *nif = edit("solnif");
    focus(nif);
    // B43123458 is refused with kNif, showing that the next field's exit check still runs after
    // the help window took the activation and closed.
    for (QChar ch : QStringLiteral("B43123458"))
        QTest::sendKeyEvent(QTest::Click, nif, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(nif, Qt::Key_Tab);
    settleComprobaciones();
    EXPECT_EQ(prompts.texts(), QStringList{kNif});
    EXPECT_EQ(nif->text(), QString());
}

} // namespace
