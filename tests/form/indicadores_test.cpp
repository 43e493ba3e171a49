/*
 * Tests the indicator rules through ComprobarIndicador, which checks one typed value, and
 * AcumularIndicadores, which fills sums and 2017–2023 running totals through a CamposIndicadores
 * interface, here backed by a map. It also checks that each first-year field has a help file.
 * IndicatorPagesTest then repeats the behaviour on a shown TFPIC form and on its company pages,
 * whose fields carry an "f" prefix. Its SetUp installs inert parts, a company part that records
 * changes, the form's checks and the indicators, then types real key presses and presses Tab.
 */
#include "form/indicadores.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/mensajes.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "form/comprobaciones.h"
#include "form/description.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

const QString kMaxNueve = QStringLiteral("El valor introduït ha de ser menor o igual que 999.999,99.");

// ---- The rules without widgets ----

TEST(IndicadoresTest, ExitCheckKeepsEachKindToItsValues)
{
    // typed is passed by reference, and kept is what it becomes. For example, n=5 and "12,5" keep
    // "12,50", while "1000000" is emptied with the cap message. Indicators 1 and 33 take 0 or 1, 4
    // takes only 0, and 23 takes only 1.
    const struct {
        int n;
        const char *typed;
        const char *kept;
        QStringList messages;
    } casos[] = {
        {1, "0", "0", {}},
        {1, "1", "1", {}},
        {1, "2", "2", {QStringLiteral("Només poden posar 0 o 1")}},
        {33, "7", "7", {QStringLiteral("Només poden posar 0 o 1")}},
        {1, "x", "x", {ObtenerMensajeError(QStringLiteral("2002"), QStringLiteral("cat"))}},
        {4, "0", "0", {}},
        {4, "1", "1", {QStringLiteral("Només poden posar 0")}},
        {23, "1", "1", {}},
        {23, "0", "0", {QStringLiteral("Només poden posar 1")}},
        {5, "12,5", "12,50", {}},
        {5, "999999,99", "999.999,99", {}},
        {5, "1000000", "", {kMaxNueve}},
        {3, "1000000", "1.000.000,00", {}},
        {3, "9999999999,99", "9.999.999.999,99", {}},
        {3, "10000000000",
         "",
         {QStringLiteral("El valor introduït ha de ser menor o igual que 9.999.999.999,99.")}},
        // Not an amount: its message, then the length check's on the same text.
        {5, "1,2,3", "",
         {ObtenerMensajeError(QStringLiteral("2015"), QStringLiteral("cat")),
          QStringLiteral("Error en la comprobación vLongitudMaxima")}},
        {5, "", "", {}},
    };
    for (const auto &c : casos) {
        // The trace names the indicator and the typed text, so a failing row can be identified.
        SCOPED_TRACE(std::to_string(c.n) + " " + c.typed);
        QString texto = QString::fromLatin1(c.typed);
        EXPECT_EQ(ComprobarIndicador(c.n, texto), c.messages);
        EXPECT_EQ(texto, QString::fromLatin1(c.kept));
    }
}

// Absent names read as an empty string, so a field never written looks empty to
// AcumularIndicadores.
class CamposMapa : public CamposIndicadores {
public:
    QString texto(const QString &nombre) const override { return v.value(nombre); }
    void poner(const QString &nombre, const QString &texto) override { v[nombre] = texto; }
    // Reads base, number and year for 2017 to 2023; for example, ("acumind", 3) reads acumind32017
    // to acumind32023.
    QStringList anyos(const char *base, int n) const
    {
        QStringList out;
        for (int y = 2017; y <= 2023; ++y)
            out << v.value(QStringLiteral("%1%2%3").arg(QLatin1String(base)).arg(n).arg(y));
        return out;
    }
    QMap<QString, QString> v;
};

TEST(IndicadoresTest, AccumulationFollowsTheKindOfEachIndicator)
{
    const struct {
        const char *name;
        int n;
        QMap<QString, QString> valores;
        QStringList acumulados; // 2017 to 2023
    } casos[] = {
        {"YesNoFromItsFirstYes", 1, {{"ind12018", "1"}}, {"0", "1", "1", "1", "1", "1", "1"}},
        {"YesNoIsALogicalOr", 26, {{"ind262017", "1"}, {"ind262019", "1"}, {"ind262020", "0"}},
         {"1", "1", "1", "1", "1", "1", "1"}},
        {"YesNoEmpty", 33, {}, {"0", "0", "0", "0", "0", "0", "0"}},
        {"NeverStaysZero", 4, {{"ind42017", "0"}}, {"0", "0", "0", "0", "0", "0", "0"}},
        {"AlwaysFromItsFirstYear", 23, {{"ind232017", "1"}}, {"1", "1", "1", "1", "1", "1", "1"}},
        {"AmountRunningSum", 3, {{"ind32017", "1.000,50"}, {"ind32019", "2.000,25"}},
         {"1.000,50", "1.000,50", "3.000,75", "3.000,75", "3.000,75", "3.000,75", "3.000,75"}},
        {"AmountEmptyIsZero", 24, {{"ind242023", "3"}},
         {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "3,00"}},
        {"AmountLargestValuesExactInCents", 8,
         {{"ind82017", "9.999.999.999,99"}, {"ind82018", "9.999.999.999,99"},
          {"ind82019", "0,01"}},
         {"9.999.999.999,99", "19.999.999.999,98", "19.999.999.999,99", "19.999.999.999,99",
          "19.999.999.999,99", "19.999.999.999,99", "19.999.999.999,99"}},
        {"TotalOfMenAndWomen", 7, {{"ind52018", "2"}, {"ind62018", "3,50"}, {"ind62020", "1"}},
         {"0,00", "5,50", "5,50", "6,50", "6,50", "6,50", "6,50"}},
        {"TotalOfResearchers", 11, {{"ind122017", "4"}, {"ind132017", "4"}},
         {"8,00", "8,00", "8,00", "8,00", "8,00", "8,00", "8,00"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty map, so no values carry over from one case to the next.
        CamposMapa campos;
        campos.v = c.valores;
        AcumularIndicadores(campos);
        EXPECT_EQ(campos.anyos("acumind", c.n), c.acumulados);
    }
}

TEST(IndicadoresTest, SumsStayEmptyWhileBothPartsAreEmpty)
{
    CamposMapa campos;
    // A sum is written for a year only when one part has a value: "0" in ind52017 gives ind72017
    // "0,00", and every other year stays empty.
    campos.v = {{"ind52017", "0"}, {"ind132019", "0,00"}, {"ind72018", "9,00"}};
    AcumularIndicadores(campos);
    EXPECT_EQ(campos.anyos("ind", 7), QStringList({"0,00", "", "", "", "", "", ""}));
    EXPECT_EQ(campos.anyos("ind", 11), QStringList({"", "", "0,00", "", "", "", ""}));
}

TEST(IndicadoresTest, ANonNumberStopsTheRunAndKeepsWhatWasWritten)
{
    CamposMapa campos;
    // "abc" throws VvError 1001, but the 2017 sum written before it stays. The accumulation, which
    // runs after the sums, writes nothing.
    campos.v = {{"ind52017", "1,00"}, {"ind52019", "abc"}};
    try {
        AcumularIndicadores(campos);
        FAIL() << "no failure";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("1001"));
    }
    EXPECT_EQ(campos.v.value("ind72017"), QStringLiteral("1,00"));
    EXPECT_FALSE(campos.v.contains("acumind12017"));

    CamposMapa entero;
    // A yes/no total keeps the years before the bad value (2018 is "0") and writes nothing from
    // 2019 on.
    entero.v = {{"ind12019", "si"}};
    EXPECT_THROW(AcumularIndicadores(entero), VvError);
    EXPECT_EQ(entero.v.value("acumind12018"), QStringLiteral("0"));
    EXPECT_FALSE(entero.v.contains("acumind12019"));
}

// The automatic help of every first-year field, on both tables, ships with the program.
TEST(IndicadoresTest, EveryFirstYearHelpTextShips)
{
    const QDir ayuda(QStringLiteral(VV_SOURCE_DIR "/data/plain/Ajuda"));
    // The pairs cover the form, with no prefix, and the company pages, with "f". Each first-year
    // field must exist, have a nonzero help context and have an ajuda<context>.rvf that contains
    // "<body>".
    for (const auto &[owner, prefix] : {std::pair{&applicationForm(), ""}, std::pair{&companyPages(), "f"}})
        for (int n = 1; n <= kIndicatorCount; ++n) {
            const QString campo = QString::fromLatin1(prefix) + nombreIndicador(n, kFirstIndicatorYear);
            const ControlDesc *d = owner->find(campo);
            ASSERT_NE(d, nullptr) << campo.toStdString();
            ASSERT_NE(d->helpContext, 0) << campo.toStdString();
            QFile f(ayuda.filePath(QStringLiteral("ajuda%1.rvf").arg(d->helpContext)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << campo.toStdString();
            EXPECT_TRUE(f.readAll().contains("<body>")) << campo.toStdString();
        }
}

// ---- On the form and on the company pages ----

void settleIndicadores()
{
    // Six rounds of event processing let the queued focus and check work finish before anything is
    // read.
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// The company part as the indicators see it: records which fields reported a change.
class EmpresasContadas : public ParteEmpresas {
public:
    EmpresaMostrada &Mostrada() override { return mostrada; }
    void CargarListaEmpresas() override {}
    void AplicarTipoParticipante() override {}
    void MostrarEmpresaSeleccionada() override {}
    void GuardarEmpresa(bool) override {}
    // Records the object name of each field that reports a change; the other overrides do nothing.
    void CambioEmpresa(QWidget *sender) override { cambios << sender->objectName(); }
    bool CargandoEmpresa() const override { return false; }
    std::optional<FicheroDatos::TXMLAnexosType> AnexosEmpresas() const override { return {}; }

    EmpresaMostrada mostrada;
    QStringList cambios;
};

struct Owner {
    const char *name;
    const char *prefix;
    // The indicator page lives in a tab that starts hidden, so SetUp makes its tab visible before
    // any field can take focus.
    const char *page; // the indicator page, hidden until a test shows it
};

void PrintTo(const Owner &o, std::ostream *os) { *os << o.name; }

class IndicatorPagesTest : public ::testing::TestWithParam<Owner> {
protected:
    void SetUp() override
    {
        form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        // The recording company part replaces the inert one, so that CambioEmpresa calls can be
        // counted.
        form->partes().instalar<ParteEmpresas>(empresas);
        // The form's own checks too: the company pages show help on every field by themselves.
        InstalarComprobaciones(*form);
        instalarIndicadores(*form);
        // A focus controller is created only when the form has none; it is parented to the form.
        if (!FocusController::forWidget(form.get()))
            new FocusController(form.get());
        QWidget *page = registry().widget(QString::fromLatin1(GetParam().page));
        ASSERT_NE(page, nullptr);
        // Walks up from the page to its nearest QTabWidget and shows the page's tab there.
        for (QWidget *p = page->parentWidget(); p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                tabs->setTabVisible(tabs->indexOf(page), true);
                break;
            }
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus tests need an active window; without one, the focus checks on leaving a field
        // would not behave as on screen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        // The form goes first, and then pending events are processed so that none reach the next
        // test.
        form.reset();
        settleIndicadores();
    }

    const ComponentRegistry &registry() const
    {
        // A non-empty prefix selects the company frame's registry instead of the form's.
        return *GetParam().prefix ? form->Frame_empresas1()->registry() : form->registry();
    }
    QString name(const char *unprefixed) const
    {
        return QString::fromLatin1(GetParam().prefix) + QString::fromLatin1(unprefixed);
    }
    TPBEditEx *edit(const char *unprefixed) const
    {
        return registry().get<TPBEditEx>(name(unprefixed));
    }
    QString text(const char *unprefixed) const
    {
        TPBEditEx *e = edit(unprefixed);
        return e ? e->text() : QStringLiteral("<none>");
    }
    QStringList years(const char *base, int n) const
    {
        QStringList out;
        for (int y = 2017; y <= 2023; ++y)
            out << text(QStringLiteral("%1%2%3").arg(QLatin1String(base)).arg(n).arg(y).toLatin1().constData());
        return out;
    }

    void enter(QWidget *w)
    {
        // Moves to the field the way the owner does, then gives it focus directly.
        if (*GetParam().prefix)
            form->Frame_empresas1()->IrAControl(w);
        else
            form->IrAControl(w);
        w->setFocus(Qt::OtherFocusReason);
        settleIndicadores();
    }

    // Types as a user does (every character a key press) into the emptied field and presses Tab.
    void typeAndLeave(const char *unprefixed, const QString &typed)
    {
        TPBEditEx *e = edit(unprefixed);
        ASSERT_NE(e, nullptr) << unprefixed;
        enter(e);
        ASSERT_EQ(QApplication::focusWidget(), e) << unprefixed;
        // Select all and Backspace empty the field. Each character then goes as a key event
        // carrying only its text, so the field's key filter applies, and Tab triggers the leave
        // check.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        for (QChar ch : typed)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(e, Qt::Key_Tab);
        settleIndicadores();
    }

    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    EmpresasContadas empresas;
    std::unique_ptr<TFPIC> form;
};

TEST_P(IndicatorPagesTest, TypedValuesAreFilteredCheckedAndRefusedWithTheFocusKept)
{
    // After a message, the focus stays on the field; otherwise it moves on. The field filters
    // input: "a1" loses its letter, "1,5,5" keeps one comma to give "1,55", and "10" keeps only
    // its first character.
    const struct {
        const char *field;
        const char *typed;
        const char *kept;
        QStringList messages;
    } casos[] = {
        {"ind12017", "2", "", {QStringLiteral("Només poden posar 0 o 1")}},
        {"ind12018", "a1", "1", {}}, // a letter is never typed
        {"ind42018", "1", "", {QStringLiteral("Només poden posar 0")}},
        {"ind42019", "0", "0", {}},
        {"ind232019", "0", "", {QStringLiteral("Només poden posar 1")}},
        {"ind52017", "1000000", "", {kMaxNueve}},
        {"ind52018", "1,5,5", "1,55", {}}, // one decimal comma
        {"ind32017", "1000000", "1.000.000,00", {}},
        {"ind12020", "10", "1", {}}, // one character typed at most
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.field);
        // Messages are cleared for each case, so each row sees only its own messages.
        prompts.clear();
        typeAndLeave(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(prompts.texts(), c.messages);
        EXPECT_EQ(text(c.field), QString::fromLatin1(c.kept));
        if (c.messages.isEmpty())
            EXPECT_NE(QApplication::focusWidget(), edit(c.field));
        else
            EXPECT_EQ(QApplication::focusWidget(), edit(c.field));
    }
}

TEST_P(IndicatorPagesTest, LeavingAFieldAccumulatesAlsoAfterARefusal)
{
    typeAndLeave("ind12018", QStringLiteral("1"));
    EXPECT_EQ(years("acumind", 1), QStringList({"0", "1", "1", "1", "1", "1", "1"}));
    // A refused "2" empties the field, and the accumulation still runs, bringing the totals back
    // to all "0".
    typeAndLeave("ind12018", QStringLiteral("2"));
    EXPECT_EQ(text("ind12018"), QString());
    EXPECT_EQ(years("acumind", 1), QStringList({"0", "0", "0", "0", "0", "0", "0"}));

    typeAndLeave("ind52020", QStringLiteral("0"));
    EXPECT_EQ(years("ind", 7), QStringList({"", "", "", "0,00", "", "", ""}));
    // ind52020 "0" plus ind62020 "2,5" gives ind72020 "2,50", which is carried from 2020 on.
    typeAndLeave("ind62020", QStringLiteral("2,5"));
    EXPECT_EQ(years("ind", 7), QStringList({"", "", "", "2,50", "", "", ""}));
    EXPECT_EQ(years("acumind", 7),
              QStringList({"0,00", "0,00", "0,00", "2,50", "2,50", "2,50", "2,50"}));
}

TEST_P(IndicatorPagesTest, OnlyTheTypedFieldReportsACompanyChange)
{
    typeAndLeave("ind32019", QStringLiteral("15"));
    // The 15 typed for 2019 reaches the last year's running total as "15,00".
    EXPECT_EQ(text("acumind32023"), QStringLiteral("15,00"));
    // On the company pages, every reported change names the typed field, never a computed one; the
    // form itself reports none.
    if (*GetParam().prefix) {
        EXPECT_FALSE(empresas.cambios.isEmpty());
        for (const QString &c : empresas.cambios)
            EXPECT_EQ(c, name("ind32019"));
    } else {
        EXPECT_TRUE(empresas.cambios.isEmpty());
    }
}

TEST_P(IndicatorPagesTest, AStoredNonNumberShowsItsErrorAndTheFieldIsLeft)
{
    edit("ind52017")->setText(QStringLiteral("3"));
    edit("ind62019")->setText(QStringLiteral("x"));
    // The stored "x" in ind62019 stops the run with prompt 1001, yet the typed field is formatted
    // to "1,00" and left behind. The 2017 sum of 3 was already written.
    typeAndLeave("ind52019", QStringLiteral("1"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("1001")});
    EXPECT_EQ(text("ind52019"), QStringLiteral("1,00"));
    EXPECT_NE(QApplication::focusWidget(), edit("ind52019"));
    // The sums written before the failure stay; the accumulation was not reached.
    EXPECT_EQ(text("ind72017"), QStringLiteral("3,00"));
    EXPECT_EQ(text("acumind12017"), QString());
}

TEST_P(IndicatorPagesTest, EnteringShowsAmountsPlainAndHelpOnlyOnAnEmptyFirstYear)
{
    // Help files 80 and 82 go into the temporary program folder. The help dialog is expected once
    // and answered Accepted.
    folder.write(QStringLiteral("Ajuda/ajuda80.rvf"), "<p>Empreses que reben ajudes</p>");
    folder.write(QStringLiteral("Ajuda/ajuda82.rvf"), "<p>Inversió privada</p>");
    dialogs.expectResult(QStringLiteral("FAyuda00"), QDialog::Accepted);
    enter(edit("ind12017"));
    EXPECT_EQ(dialogs.shown(), QStringList{QStringLiteral("FAyuda00")});

    edit("ind32017")->setText(QStringLiteral("1.234,00"));
    // A filled amount is shown without thousands separators or zero decimals: "1.234,00" becomes
    // "1234", and "1.234,50" becomes "1234,50".
    enter(edit("ind32017")); // filled: no help
    EXPECT_EQ(text("ind32017"), QStringLiteral("1234"));
    edit("ind32018")->setText(QStringLiteral("1.234,50"));
    enter(edit("ind32018"));
    EXPECT_EQ(text("ind32018"), QStringLiteral("1234,50"));
    enter(edit("ind12019")); // not the first year: no help
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_P(IndicatorPagesTest, MemosKeepFiveLines)
{
    for (const char *m : {"memris", "memfeder"}) {
        SCOPED_TRACE(m);
        auto *memo = registry().get<TMemoEx>(name(m));
        ASSERT_NE(memo, nullptr);
        enter(memo);
        // Pasting seven lines keeps the first five, joined by CRLF; Return at the end does not add
        // a sixth line.
        QApplication::clipboard()->setText(QStringLiteral("u\nd\nt\nq\nc\ns\nst"));
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(memo->text(), QStringLiteral("u\r\nd\r\nt\r\nq\r\nc"));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        EXPECT_EQ(memo->blockCount(), 5);
    }
}

// The form uses page AdvTabSheet17, and the company pages, with prefix "f", use AdvTabSheet10.
INSTANTIATE_TEST_SUITE_P(Owners, IndicatorPagesTest,
                         ::testing::Values(Owner{"Form", "", "AdvTabSheet17"},
                                           Owner{"CompanyPages", "f", "AdvTabSheet10"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
