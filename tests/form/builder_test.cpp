/*
 * Tests that the builder turns the form description into the application form and the
 * company-pages frame. Each owner's registry holds its own components in described order, and
 * controls carry their metadata, colours, groups, limits and tab placement. The frame stores and
 * reloads fields and tables through an XML document. Most tests read one form built once by
 * sharedForm. Tests that click boxes, compare captions or write storage build their own TFPIC or
 * TFrame_empresas, so they neither see nor leave changed state.
 */
#include "core/widgets/builder.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "form/description.h"
#include "dialogs/tfgridfila.h"
#include "common/fakeprompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <QTest>
#include <QValidator>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

// One application form for the whole suite: building it is the slow part. It is never
// destroyed: a widget must not outlive the application object, and statics do.
TFPIC &sharedForm()
{
    // The function-local static is built on first call, so whichever test runs first pays the
    // build cost. Every later test, in any order, sees the same object with whatever text earlier
    // tests left in it; that is why tests that type into it clear the field afterwards.
    static TFPIC *f = new TFPIC;
    return *f;
}

// Walks pages in order and each page's controls in order, keeping only data controls, so the list
// gives the order registry().dataControls() must match element by element.
QStringList describedDataControls(const OwnerDesc &owner)
{
    QStringList out;
    for (const PageDesc &page : owner.pages)
        for (const ControlDesc &c : page.controls)
            if (c.isDataControl())
                out << c.name;
    return out;
}

// Keeps the widgets' order, so comparing two lists of names also checks the order, not just the
// set.
QStringList names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets)
        out << w->objectName();
    return out;
}

} // namespace

TEST(FormBuilderTest, RegistersDataControlsInDescribedComponentOrder)
{
    // Both owners are checked against their own descriptions: the form against applicationForm,
    // the frame against companyPages, so a control registered on the wrong owner fails one of the
    // two comparisons.
    EXPECT_EQ(names(sharedForm().registry().dataControls()), describedDataControls(applicationForm()));
    TFrame_empresas *frame = sharedForm().Frame_empresas1();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(names(frame->registry().dataControls()), describedDataControls(companyPages()));
}

TEST(FormBuilderTest, KeepsTheCompanyPagesOutOfTheFormRegistry)
{
    // fitxempnom is described only on the company pages, so the form's registry misses it while
    // the frame's finds it.
    EXPECT_EQ(sharedForm().registry().find("fitxempnom"), nullptr);
    EXPECT_NE(sharedForm().Frame_empresas1()->registry().find("fitxempnom"), nullptr);
    // A name on both owners answers each owner's own component.
    QObject *formGrid = sharedForm().registry().find("mem2_7");
    QObject *pageGrid = sharedForm().Frame_empresas1()->registry().find("mem2_7");
    ASSERT_NE(formGrid, nullptr);
    ASSERT_NE(pageGrid, nullptr);
    // mem2_7 is registered on both owners; each lookup must return its own object, so the two
    // pointers differ.
    EXPECT_NE(formGrid, pageGrid);
}

TEST(FormBuilderTest, LooksUpActionsExactlyOrIgnoringCase)
{
    const ComponentRegistry &r = sharedForm().registry();
    // The action's name is daud_Editar: find compares case exactly and misses the lowercase name,
    // while findIgnoringCase returns the same action, whose objectName keeps its capital E.
    EXPECT_EQ(r.find("daud_editar"), nullptr);
    ASSERT_NE(r.findIgnoringCase("daud_editar"), nullptr);
    EXPECT_EQ(r.findIgnoringCase("daud_editar")->objectName(), QString("daud_Editar"));
    EXPECT_NE(r.action("aep_nuevo"), nullptr);
}

TEST(FormBuilderTest, CompanyToolBarsRaiseTheFormsRowActions)
{
    auto *bar = sharedForm().Frame_empresas1()->registry().get<QToolBar>("M_dpc2");
    ASSERT_NE(bar, nullptr);
    QAction *add = sharedForm().registry().action("dpc2_nuevo");
    ASSERT_NE(add, nullptr);
    // contains compares pointers, so the frame's toolbar must hold the very QAction the form
    // registers as dpc2_nuevo, not another action of that name.
    EXPECT_TRUE(bar->actions().contains(add));
}

// One row per control: whether it is required, its field caption, whether it starts enabled, its
// background as 24-bit RGB and the name of the control that makes it required, "" when none.
struct ControlCase {
    const char *name;
    bool obligado;
    const char *nombreCampo;
    bool enabled;
    unsigned rgb;
    const char *obligadoSi;
};

class BuiltControlTest : public testing::TestWithParam<ControlCase> {};

TEST_P(BuiltControlTest, ControlCarriesItsMetadataAndLook)
{
    const ControlCase &c = GetParam();
    QWidget *w = sharedForm().registry().widget(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QString(c.name));
    FieldControl *field = FieldControl::of(w);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Obligado(), c.obligado);
    EXPECT_EQ(field->NombreCampo, QString::fromUtf8(c.nombreCampo));
    EXPECT_EQ(w->isEnabled(), c.enabled);
    // rgb() returns a QRgb with alpha in the top byte; masking with 0xFFFFFF keeps only red, green
    // and blue for comparison with the k-colour constants.
    EXPECT_EQ(field->Color().rgb() & 0xFFFFFF, c.rgb);
    // With no ObligadoSi this yields an empty QString, which compares equal to QString(""), so the
    // cases write "" for no master.
    const QString master = field->ObligadoSi ? field->ObligadoSi->objectName() : QString();
    EXPECT_EQ(master, QString(c.obligadoSi));
}

// The name generator builds each case's name from its index and control name through
// vvtest::nombreCaso, so a failure names the control.
INSTANTIATE_TEST_SUITE_P(
    Controls, BuiltControlTest,
    testing::Values(
        ControlCase{"solemp", true, "Nom o raó social de l'empresa sol·licitant", true,
                    kColorEditable, ""},
        ControlCase{"solinvpre", false, "cost subvencionable previst", false, kColorComputed, ""},
        ControlCase{"dadesnatu", false, "Naturalesa de l'agrupació", false, kColorNotApplicable,
                    "dadestipus"},
        ControlCase{"dadescnae", true, "CCAE", false, kColorComputed, ""},
        ControlCase{"fitxempacpar2", false, "Participació de l'accionista 2 (%)", true,
                    kColorEditable, "fitxempac2"},
        ControlCase{"codZEVEZ_S_21", false, "Codi de control", false, kColorComputed, ""}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.name); });

TEST(FormBuilderTest, GivesPickedEditsTheirPickerAsFocusTarget)
{
    auto *edit = sharedForm().registry().get<TPBEditEx>("dadescnae");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->CompoFoco);
    // The picked edit's focus target is the picker button, BitBtncnae, rather than the edit
    // itself.
    EXPECT_EQ(edit->CompoFoco->objectName(), QString("BitBtncnae"));
}

TEST(FormBuilderTest, SetsUpGridColumnsWidthsAndKeyTitle)
{
    // cell and colWidth take the column first and the row second; row 0 holds the column titles.
    GridData *aep = sharedForm().registry().gridData("aep");
    ASSERT_NE(aep, nullptr);
    EXPECT_EQ(aep->ColCount(), 5);
    // Two rows: the title row and one blank data row.
    EXPECT_EQ(aep->RowCount(), 2);
    EXPECT_EQ(aep->cell(0, 0), QString::fromUtf8("Nom de l'entitat"));
    EXPECT_EQ(aep->colWidth(0), 682);
    // The second column is built with width 0, which hides it while it stays in ColCount.
    EXPECT_EQ(aep->colWidth(1), 0);
    // Column 5 is one past ColCount 5: the key column's title, "ID", lives beyond the shown
    // columns.
    EXPECT_EQ(aep->cell(5, 0), QString("ID"));
    GridData *capital = sharedForm().registry().gridData("GridCapital");
    ASSERT_NE(capital, nullptr);
    // GridCapital has nothing at that index, so the key title is not set on every grid.
    EXPECT_TRUE(capital->cell(capital->ColCount(), 0).isEmpty());
}

TEST(FormBuilderTest, BindsCheckBoxesToTheirGroups)
{
    auto *group = sharedForm().registry().group("pers_juridica");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->Obligado());
    EXPECT_EQ(group->Nombre, QString("disposa de personalitat jurídica i NIF propi"));
    ASSERT_EQ(group->Casillas().size(), 2);
    EXPECT_EQ(group->Casillas().at(0)->objectName(), QString("pj1"));
    auto *pj2 = sharedForm().registry().get<TCheckBoxEx>("pj2");
    ASSERT_NE(pj2, nullptr);
    // Each box points back at its group, and the group lists its boxes in order, pj1 first.
    EXPECT_EQ(pj2->Grupo(), group);
}

// The harassment measures are several answers; the legal-form question is one.
TEST(FormBuilderTest, MeasureBoxesAreIndependentWhileOneAnswerGroupsStayExclusive)
{
    // Own form, because the clicks below change check states that the shared form would keep.
    TFPIC form;
    struct Caso {
        const ComponentRegistry *registry;
        const char *first;
        const char *second;
        bool exclusive;
    };
    const Caso casos[] = {
        {&form.registry(), "mesura1", "mesura9", false},
        {&form.registry(), "mesura2", "mesura3", false},
        {&form.Frame_empresas1()->registry(), "fmesura1", "fmesura9", false},
        {&form.registry(), "pj1", "pj2", true},
    };
    // For each pair both boxes are enabled first, since click() does nothing on a disabled button,
    // then clicked in order. In an exclusive group the second click unchecks the first, so pj1
    // ends false. Independent boxes such as mesura1 and mesura9 both stay checked.
    for (const Caso &c : casos) {
        auto *first = c.registry->get<TCheckBoxEx>(QLatin1String(c.first));
        auto *second = c.registry->get<TCheckBoxEx>(QLatin1String(c.second));
        ASSERT_TRUE(first && second) << c.first;
        first->setEnabled(true);
        second->setEnabled(true);
        first->click();
        second->click();
        EXPECT_TRUE(second->isChecked()) << c.second;
        EXPECT_EQ(first->isChecked(), !c.exclusive) << c.first;
    }
}

TEST(FormBuilderTest, HidesTheTabsThatOnlyDeclarationsShow)
{
    QTabWidget *pages = sharedForm().AdvPageControl1();
    ASSERT_NE(pages, nullptr);
    const struct {
        const char *page;
        bool visible;
    } cases[] = {{"pagina1", true},          {"pagina2", true},  {"pagina5", true},
                 {"pagina6", false},         {"pagina7_minimis", false},
                 {"pagina7b_minimis", false}, {"AdvTabSheet6", false}, {"pagina8", true}};
    // Hidden tabs stay in the QTabWidget, so indexOf must find each page and only isTabVisible
    // tells them apart.
    for (const auto &c : cases) {
        QWidget *tab = sharedForm().registry().widget(c.page);
        ASSERT_NE(tab, nullptr) << c.page;
        const int index = pages->indexOf(tab);
        ASSERT_GE(index, 0) << c.page;
        EXPECT_EQ(pages->isTabVisible(index), c.visible) << c.page;
    }
}

TEST(FormBuilderTest, PutsEveryDataControlOnItsScrollBox)
{
    for (const PageDesc &page : applicationForm().pages) {
        auto *box = sharedForm().registry().get<QScrollArea>(page.scrollBox);
        // Pages without a scroll box, and sc13, are left out of the placement check.
        if (page.scrollBox.isEmpty() || page.scrollBox == "sc13")
            continue;
        ASSERT_NE(box, nullptr) << page.scrollBox.toStdString();
        for (const ControlDesc &c : page.controls) {
            if (!c.isDataControl())
                continue;
            QWidget *w = sharedForm().registry().widget(c.name);
            ASSERT_NE(w, nullptr) << c.name.toStdString();
            // On the box's contents, or on a line of totals there (under a grid's columns).
            QWidget *sobre = w->parentWidget();
            // A control on a totals line whose name starts with peu_ counts as on the box's
            // contents one level up; only one level is climbed.
            if (sobre && sobre->objectName().startsWith(QLatin1String("peu_")))
                sobre = sobre->parentWidget();
            EXPECT_EQ(sobre, box->widget()) << c.name.toStdString();
        }
    }
}

TEST(FormBuilderTest, LimitsTypingButNotTextWrittenByCode)
{
    auto *nif = sharedForm().registry().get<TPBEditEx>("solnif");
    ASSERT_NE(nif, nullptr);
    nif->clear();
    // solnif takes 9 characters: ten typed keys leave the first nine, B12345678.
    QTest::keyClicks(nif, QStringLiteral("B123456789"));
    EXPECT_EQ(nif->text(), QStringLiteral("B12345678")) << "what passes the limit is left out";
    nif->clear();
    auto *amount = sharedForm().registry().get<TPBEditEx>("ind52017");
    ASSERT_NE(amount, nullptr);
    // setText from code is not cut to the typing limit and keeps the whole string.
    amount->setText(QStringLiteral("999.999,99"));
    EXPECT_EQ(amount->text(), QStringLiteral("999.999,99"));
    // Both fields are cleared, since they belong to the shared form.
    amount->clear();
}

namespace {

// A limited field of the form, of the company pages or of a row dialog.
struct CampoLimitado {
    // "form" and "empresa" pick a registry; any other value is the row dialog class passed to
    // crearDialogoFila.
    const char *donde;  // "form", "empresa" or a row dialog's class
    const char *nombre;
    int limite;
};
// gtest finds this PrintTo by argument lookup and prints the place and name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const CampoLimitado &c, std::ostream *os) { *os << c.donde << " " << c.nombre; }

const CampoLimitado kCamposLimitados[] = {
    {"empresa", "fobservacions", 110},
    {"form", "solnif", 9},
    {"form", "memris", 4000},
    {"TFGridmaterial", "despesa", 80},
    {"TFGridAltres", "Descripcio", 80},
    {"TFGridColaboracion", "Actividad", 80},
};

class PegarTest : public testing::TestWithParam<CampoLimitado> {
protected:
    // Form and company fields come from the shared form and leave dialogo null. A row dialog is
    // created here and owned by dialogo for the rest of the test, so the returned widget stays
    // valid while it is used.
    QWidget *campo()
    {
        const CampoLimitado &c = GetParam();
        if (QLatin1String(c.donde) == QLatin1String("form"))
            return sharedForm().registry().widget(QLatin1String(c.nombre));
        if (QLatin1String(c.donde) == QLatin1String("empresa"))
            return sharedForm().Frame_empresas1()->registry().widget(QLatin1String(c.nombre));
        dialogo = dialogs::crearDialogoFila(QLatin1String(c.donde), nullptr);
        return dialogo->registry().widget(QLatin1String(c.nombre));
    }
    std::unique_ptr<dialogs::TFGridFila> dialogo;
};

// A long run of digits and letters, so that any cut shows where it fell.
QString textoLargo(int n)
{
    // Appends a digit and a letter per step: i=0 gives "0a", i=1 "1b", and so on. The loop stops
    // once the size reaches n, and left(n) cuts a pair in half when n is odd, e.g. n=5 gives
    // "0a1b2".
    QString t;
    for (int i = 0; t.size() < n; ++i)
        t += QString::number(i % 10) + QLatin1Char(char('a' + i % 26));
    return t.left(n);
}

} // namespace

TEST_P(PegarTest, PastingOverTheLimitInsertsWhatFits)
{
    const CampoLimitado &c = GetParam();
    QWidget *w = campo();
    ASSERT_NE(w, nullptr);
    // 3000 characters over the limit, so any field that failed to cut would show it.
    const QString pegado = textoLargo(c.limite + 3000);
    QGuiApplication::clipboard()->setText(pegado);
    // "[]" already fills two places, so limit-2 characters fit; for solnif, 9-2=7.
    const int cabe = c.limite - 2;
    if (auto *e = qobject_cast<TPBEditEx *>(w)) {
        e->setText(QStringLiteral("[]"));
        e->setCursorPosition(1);
        e->paste();
        // The cut text goes between the brackets at the cursor. For solnif that is "[" + 7
        // characters + "]", 9 in all, with the cursor after the inserted text at 1+7=8.
        EXPECT_EQ(e->text(), QLatin1Char('[') + pegado.left(cabe) + QLatin1Char(']'));
        EXPECT_EQ(e->cursorPosition(), 1 + cabe);
        // Pasting into a full field inserts nothing, so the length stays at the limit.
        e->paste();
        EXPECT_EQ(e->text().size(), c.limite) << "a full field takes nothing more";
        // Only row dialogs are photographed, and only when VV_FORM_SHOTS names a folder.
        if (const QString dir = qEnvironmentVariable("VV_FORM_SHOTS"); !dir.isEmpty() && dialogo) {
            dialogo->show();
            QApplication::processEvents();
            dialogo->grab().save(dir + QStringLiteral("/pegado_%1.png").arg(QLatin1String(c.donde)));
        }
        e->clear();
    } else {
        // Any field that is not an edit must be a memo; the memo checks only the first paste.
        auto *m = qobject_cast<TMemoEx *>(w);
        ASSERT_NE(m, nullptr);
        m->setText(QStringLiteral("[]"));
        QTextCursor cursor = m->textCursor();
        cursor.setPosition(1);
        m->setTextCursor(cursor);
        m->paste();
        EXPECT_EQ(m->text(), QLatin1Char('[') + pegado.left(cabe) + QLatin1Char(']'));
        m->setText(QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Campos, PegarTest, testing::ValuesIn(kCamposLimitados),
                         [](const testing::TestParamInfo<CampoLimitado> &info) {
                             return vvtest::nombreCaso(info.index, QStringLiteral("%1 %2").arg(
                                 QLatin1String(info.param.donde), QLatin1String(info.param.nombre)));
                         });

TEST(FormBuilderTest, PastingWhatTheDocumentCannotHoldSaysSoOnce)
{
    // The fake prompter records the notices shown during this test, so they can be counted.
    vvtest::FakePrompter avisos;
    auto *observacions = sharedForm().Frame_empresas1()->registry().get<TPBEditEx>("fobservacions");
    auto *memo = sharedForm().registry().get<TMemoEx>("memris");
    ASSERT_TRUE(observacions && memo);
    // The emoji and the check mark are characters the document cannot hold; "é" is one it can.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Bon dia \U0001F600 i \U0001F44D, adéu \u2713"));
    observacions->clear();
    observacions->paste();
    // Events are processed before counting, so anything the paste queued has run.
    QApplication::processEvents();
    // Only the unstorable characters are dropped, leaving the spaces and commas around them.
    EXPECT_EQ(observacions->text(), QString::fromUtf8("Bon dia  i , adéu "));
    const auto omitidos = [&] { return avisos.texts().count(kTextoCaracteresOmitidos); };
    EXPECT_EQ(omitidos(), 1);
    EXPECT_EQ(kTextoCaracteresOmitidos, QStringLiteral("S'han omès els caràcters que el document no pot desar."));
    // Each paste is told on its own, a memo's too; a paste the document can hold says nothing.
    memo->paste();
    QApplication::processEvents();
    EXPECT_EQ(omitidos(), 2);
    // "adéu €" holds only storable characters, so the two pastes below add no notice and the count
    // stays 2.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("adéu €"));
    observacions->paste();
    memo->paste();
    QApplication::processEvents();
    EXPECT_EQ(omitidos(), 2);
    observacions->clear();
    memo->setText(QString());
}

// ---- Page frame storage ----

// A grid whose caption repeats the heading of its section shows that text once: the capital
// distribution on the applicant's page and on the company page.
TEST(FormBuilderTest, ACaptionThatRepeatsItsSectionHeadingShowsOnce)
{
    // Own form, so the captions counted are those the builder left, untouched by other tests.
    TFPIC f;
    for (const auto &[registro, caja] : {std::pair{&f.registry(), "sc2"}, std::pair{&f.Frame_empresas1()->registry(), "sc4"}}) {
        QWidget *contenido = registro->get<QScrollArea>(QLatin1String(caja))->widget();
        int vistos = 0;
        for (QLabel *l : contenido->findChildren<QLabel *>())
            vistos += l->text() == QString::fromUtf8("Distribució de capital") && !l->isHidden();
        EXPECT_EQ(vistos, 1) << caja;
    }
    // Captions of their own stay.
    int rols = 0;
    // ScrollBox13's own caption is counted whether shown or not and must appear once.
    for (QLabel *l : f.registry().get<QScrollArea>(QStringLiteral("ScrollBox13"))->widget()->findChildren<QLabel *>())
        rols += l->text() == QStringLiteral("Rols del personal a les activitats");
    EXPECT_EQ(rols, 1);
}

class FrameStorageTest : public testing::Test {
protected:
    // Each test gets a fresh frame and a document whose root is datos_anexo.
    FrameStorageTest() : frame(new TFrame_empresas) { doc.setRoot(QStringLiteral("datos_anexo")); }
    // The wrappers are rebuilt from the root on every call, so they always see what GuardarCampos
    // or GuardarTablas last wrote.
    FicheroDatos::TXMLCamposType campos() { return FicheroDatos::TXMLDatos_anexoType(doc.root()).Get_Campos(); }
    FicheroDatos::TXMLTablasType tablas() { return FicheroDatos::TXMLDatos_anexoType(doc.root()).Get_Tablas(); }
    QString campo(const QString &name)
    {
        for (int i = 0; i < campos().Count(); ++i)
            if (campos().Get_Campo(i).Get_Nombre() == name)
                return campos().Get_Campo(i).Get_Valor();
        // Marker for a field never stored, distinct from a field stored with an empty value.
        return QStringLiteral("<absent>");
    }
    void fillRows(GridData &g, int rows)
    {
        // Row 0 keeps the titles; rows 1 to rows get "r<row>c<col>", e.g. row 2, column 3 gets
        // "r2c3".
        g.setRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                g.setCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }

    std::unique_ptr<TFrame_empresas> frame;
    XmlDocument doc;
};

TEST_F(FrameStorageTest, StoresEachDataControlButTheCompanyNumber)
{
    frame->registry().get<TPBEditEx>("fitxempnom")->setText("ACME");
    frame->registry().get<TPBEditEx>("fitxempnum")->setText("3");
    frame->registry().get<TCheckBoxEx>("fsol2")->setChecked(true);
    frame->registry().get<TComboBoxExt>("fitxempsoltip")->setCurrentIndex(2);
    frame->GuardarCampos(campos(), true);
    EXPECT_EQ(campo("fitxempnom"), QString("ACME"));
    EXPECT_EQ(campo("fitxempnum"), QString("<absent>"));
    // Check boxes are stored as "S" or "N", so the unchecked fsol1 is stored too, as "N".
    EXPECT_EQ(campo("fsol2"), QString("S"));
    EXPECT_EQ(campo("fsol1"), QString("N"));
    // The combo is stored as its item index, "2", not its text.
    EXPECT_EQ(campo("fitxempsoltip"), QString("2"));
    // Every data control is stored except the company number, hence one fewer field than data
    // controls.
    EXPECT_EQ(campos().Count(), frame->registry().dataControls().size() - 1);
}

TEST_F(FrameStorageTest, ClearFlagDecidesBetweenAppendingAndReplacing)
{
    const int once = [&] {
        frame->GuardarCampos(campos(), true);
        return campos().Count();
    }();
    frame->GuardarCampos(campos(), false);
    // false appends a second copy of every field, doubling the count; true then replaces them all
    // with a single set.
    EXPECT_EQ(campos().Count(), 2 * once);
    frame->GuardarCampos(campos(), true);
    EXPECT_EQ(campos().Count(), once);
}

TEST_F(FrameStorageTest, LoadsFieldsByNameIgnoringCase)
{
    auto add = [&](const char *n, const char *v) {
        auto c = campos().Add();
        c.Set_Nombre(n);
        c.Set_Valor(QString::fromUtf8(v));
    };
    // Names match ignoring case and the later field wins: "Segona" is loaded and the edit shows it
    // in capitals.
    add("FITXEMPNOM", "Primera");
    add("fitxempnom", "Segona");
    // Only a capital "S" checks a box; "s" leaves fsol2 unchecked.
    add("fsol2", "s");
    add("fsol4_2", "S");
    // The memo's line breaks come back as CR LF.
    add("fobservacions1", "a\nb");
    // A field with no matching control is ignored.
    add("noexisteix", "x");
    frame->CargarCampos(campos());
    EXPECT_EQ(frame->registry().get<TPBEditEx>("fitxempnom")->text(), QString("SEGONA"));
    EXPECT_FALSE(frame->registry().get<TCheckBoxEx>("fsol2")->isChecked());
    EXPECT_TRUE(frame->registry().get<TCheckBoxEx>("fsol4_2")->isChecked());
    EXPECT_EQ(frame->registry().get<TMemoEx>("fobservacions1")->text(), QString("a\r\nb"));
}

TEST_F(FrameStorageTest, StoresGridsWithTheRowBelowAndTheKeyColumn)
{
    GridData *g = frame->registry().gridData("dpc2");
    fillRows(*g, 3);
    // The key column, 7, is filled only on grid row 2.
    g->setCell(7, 2, "k2");
    frame->GuardarTablas(tablas());
    FicheroDatos::TXMLTablaType stored(nullptr);
    for (int i = 0; i < tablas().Count(); ++i)
        if (tablas().Get_Tabla(i).Get_Id() == "dpc2")
            stored = tablas().Get_Tabla(i);
    ASSERT_NE(stored.node(), nullptr);
    // Three filled rows plus the blank row below give four stored rows. Fila(1) is grid row 2, so
    // it holds "k2", and Fila(3) is the blank row.
    ASSERT_EQ(stored.Get_Filas().Count(), 4);
    // Eight stored columns, with the key at index 7.
    EXPECT_EQ(stored.Get_Filas().Get_Fila(0).Count(), 8);
    EXPECT_EQ(stored.Get_Filas().Get_Fila(1).Get_Columna(7), QString("k2"));
    EXPECT_TRUE(stored.Get_Filas().Get_Fila(3).Get_Columna(0).isEmpty());
    // One stored table per grid of the frame.
    EXPECT_EQ(tablas().Count(), frame->registry().grids().size());
}

TEST_F(FrameStorageTest, LoadingAShorterCompanyLeavesTheRowBelowEmpty)
{
    GridData *g = frame->registry().gridData("dcd3");
    fillRows(*g, 3);
    frame->GuardarTablas(tablas());
    XmlDocument other;
    other.setRoot("datos_anexo");
    FicheroDatos::TXMLTablasType shorter = FicheroDatos::TXMLDatos_anexoType(other.root()).Get_Tablas();
    g->setRowCount(2);
    g->setCell(0, 1, "single");
    g->setCell(0, 2, "");
    frame->GuardarTablas(shorter);
    // Three rows again, as left by the company shown before loading the shorter one.
    fillRows(*g, 3); // the company shown before had three rows
    frame->CargarTablas(shorter);
    // Loading sets the row count from the stored table, title row plus one, instead of keeping the
    // stale third row.
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->cell(0, 1), QString("single"));
    EXPECT_TRUE(g->cell(0, 2).isEmpty());
}

TEST_F(FrameStorageTest, ClearingLeavesHeaderAndOneBlankRow)
{
    GridData *g = frame->registry().gridData("mem2_8");
    fillRows(*g, 5);
    frame->registry().get<TPBEditEx>("fitxempcp")->setText("08001");
    frame->registry().get<TCheckBoxEx>("flopd")->setChecked(true);
    frame->registry().get<TComboBoxExt>("fitxempsoltip")->setCurrentIndex(4);
    // Limpiar empties every kind of control; the combo ends with no item, index -1.
    frame->Limpiar();
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_TRUE(g->cell(0, 1).isEmpty());
    // The title row keeps its text.
    EXPECT_FALSE(g->cell(0, 0).isEmpty());
    EXPECT_TRUE(frame->registry().get<TPBEditEx>("fitxempcp")->text().isEmpty());
    EXPECT_FALSE(frame->registry().get<TCheckBoxEx>("flopd")->isChecked());
    EXPECT_EQ(frame->registry().get<TComboBoxExt>("fitxempsoltip")->currentIndex(), -1);
}

TEST_F(FrameStorageTest, BringsAControlOnAHiddenTabToTheFront)
{
    QWidget *target = frame->registry().widget("fmesura3");
    ASSERT_NE(target, nullptr);
    frame->pageControl()->setCurrentIndex(0);
    // fmesura3 sits on AdvTabSheet8; IrAControl must switch the page control there from page 0.
    frame->IrAControl(target);
    EXPECT_EQ(frame->pageControl()->currentWidget()->objectName(), QString("AdvTabSheet8"));
}

// Renders every page to PNG files when VV_FORM_SHOTS names a folder, to look at the layout.
TEST(FormScreenshots, RendersEveryPageWhenAsked)
{
    const QString dir = qEnvironmentVariable("VV_FORM_SHOTS");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_FORM_SHOTS to a folder to render the pages";
    QDir().mkpath(dir);
    TFPIC f;
    f.resize(1200, 820);
    // Text in every edit, read-only ones included, and a row in every grid.
    for (const ComponentRegistry *r : {&f.registry(), &f.Frame_empresas1()->registry()})
        for (QObject *o : r->components()) {
            // Right-aligned edits get an amount and the rest plain text; each grid gets "1" in
            // every cell of row 1.
            if (auto *e = qobject_cast<TPBEditEx *>(o))
                e->setText(e->alignment() & Qt::AlignRight ? "1.234,56" : "Text 123");
            else if (auto *v = qobject_cast<GridView *>(o))
                for (int c = 0; c < v->grid()->ColCount(); ++c)
                    v->grid()->setCell(c, 1, "1");
        }
    f.show();
    // The lambda receives itself as self so it can recurse into a page that holds a nested tab
    // widget. The outer page's name is added to the prefix, and that outer page is not shot on its
    // own.
    auto shoot = [&](QTabWidget *tabs, const QString &prefix, auto &&self) -> void {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget *page = tabs->widget(i);
            if (auto *nested = page->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                self(nested, prefix + page->objectName() + "_", self);
                continue;
            }
            // Events are processed three times before each grab so the newly current page is laid
            // out and painted.
            for (int k = 0; k < 3; ++k)
                QApplication::processEvents();
            f.grab().save(dir + "/" + prefix + page->objectName() + ".png");
        }
    };
    shoot(f.AdvPageControl1(), "form_", shoot);
    // The company frame's tabs are shot with the main page control set to pagina5.
    f.AdvPageControl1()->setCurrentWidget(f.registry().widget("pagina5"));
    shoot(f.Frame_empresas1()->pageControl(), "company_", shoot);
}
