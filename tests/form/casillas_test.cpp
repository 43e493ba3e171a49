// The form's yes/no questions clicked as a user clicks them: one answer per question, the legal
// form applying the applicant-type rules again, and a declaration whose page already shows.
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/controls.h"
#include "form/codigo.h"
#include "form/declaraciones.h"
#include "form/tfpic.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

class CodigoContado : public vvtest::CodigoInerte {
public:
    void AplicarTipoSolicitante() override { ++aplicado; }
    int aplicado = 0;
};

class DeclaracionesSinVentana : public DeclaracionesPIC {
public:
    using DeclaracionesPIC::DeclaracionesPIC;
    QList<int> ayudas;

protected:
    void MostrarAyuda(int numero) override { ayudas << numero; }
};

class QuestionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        instalarCodigo(*form);
        form->partes().instalar<ParteCodigo>(codigo);
        declaraciones = new DeclaracionesSinVentana(*form);
        enlazarDeclaraciones(*form, *declaraciones);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        settle();
    }

    TCheckBoxEx *box(const char *name) const
    {
        return form->registry().get<TCheckBoxEx>(QString::fromLatin1(name));
    }

    // A mouse click on the box, brought into view (boxes the form hides are shown for the test).
    void click(TCheckBoxEx *b)
    {
        form->IrAControl(b);
        b->setEnabled(true);
        b->show();
        settle();
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        const QRect caja = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opcion, b);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, caja.center());
        settle();
    }

    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    CodigoContado codigo;
    std::unique_ptr<TFPIC> form;
    DeclaracionesSinVentana *declaraciones = nullptr;
};

TEST_F(QuestionsTest, EachQuestionKeepsOneAnswerAndMayHaveNone)
{
    const struct {
        const char *first;
        const char *second;
    } pares[] = {
        {"sol7", "sol8"},         {"sol43", "sol44"},         {"seg1", "seg2"},
        {"ep1", "ep2"},           {"innovacio_si", "innovacio_no"}, {"pj1", "pj2"},
        {"anim1", "anim2"},       {"sol45", "sol46"},         {"solicita1", "solicita2"},
        {"ajutaddi_si", "ajutaddi_no"},
    };
    for (const auto &p : pares) {
        SCOPED_TRACE(p.first);
        TCheckBoxEx *a = box(p.first);
        TCheckBoxEx *b = box(p.second);
        ASSERT_TRUE(a && b);
        click(a);
        EXPECT_TRUE(a->isChecked());
        click(b);
        EXPECT_TRUE(b->isChecked());
        EXPECT_FALSE(a->isChecked());
        click(b);
        EXPECT_FALSE(a->isChecked() || b->isChecked());
    }
    // Single boxes answer alone.
    for (const char *solo : {"lopd", "sol9"}) {
        click(box(solo));
        EXPECT_TRUE(box(solo)->isChecked()) << solo;
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(QuestionsTest, TheLegalFormAnswerAppliesTheTypeRulesUnlessADocumentIsOpening)
{
    click(box("pj2"));
    EXPECT_EQ(codigo.aplicado, 1);
    click(box("pj1")); // pj1 checked, then pj2 unchecked: each box's own handler runs
    EXPECT_EQ(codigo.aplicado, 3);
    form->FAbriendoSolicitud = true;
    click(box("pj2"));
    EXPECT_EQ(codigo.aplicado, 3);
    click(box("sol7")); // any other question applies nothing
    EXPECT_EQ(codigo.aplicado, 3);
}

TEST_F(QuestionsTest, KeepingADeclarationWhosePageShowsAsksOnceAndShowsNoHelpAgain)
{
    const struct {
        const char *si;
        const char *pagina;
        int ayuda;
    } casos[] = {
        {"sol2", "pagina6", 36},
        {"sol4", "pagina7_minimis", 90},
        {"sol4_1", "pagina7b_minimis", 91},
        {"sol4_2", "AdvTabSheet6", 79},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.si);
        declaraciones->ayudas.clear();
        prompts.clear();
        click(box(c.si));
        EXPECT_EQ(declaraciones->ayudas, QList<int>{c.ayuda});
        EXPECT_TRUE(declaraciones->PaginaVisible(QString::fromLatin1(c.pagina)));
        // Clicking "yes" again withdraws it: asked once; No checks it again with no new help.
        prompts.answer(false);
        click(box(c.si));
        EXPECT_EQ(prompts.records().size(), 1);
        EXPECT_TRUE(box(c.si)->isChecked());
        EXPECT_TRUE(declaraciones->PaginaVisible(QString::fromLatin1(c.pagina)));
        EXPECT_EQ(declaraciones->ayudas, QList<int>{c.ayuda});
    }
}

// "No" to "El projecte inclou despeses de gestió?": after its question empties the management
// grids they take no row while the answer stands, also once the participants area is enabled
// again (an opening or an unlock does that); "Sí" gives them back.
TEST_F(QuestionsTest, NoManagementCostsLeavesTheManagementGridsTakingNoRows)
{
    DataControl::of(form->registry().widget(QStringLiteral("projtipus")))
        ->setFieldText(QString::fromUtf8("Col·laboratius Empresa + Desenvolupador"));
    form->HabilitarParticipantes(true);
    const auto habilitados = [&] {
        QStringList r;
        for (const char *n : {"ddg", "dpcp", "M_ddg", "M_dpcp"})
            if (form->registry().widget(QLatin1String(n))->isEnabled())
                r << QLatin1String(n);
        return r;
    };
    ASSERT_EQ(habilitados(), (QStringList{"ddg", "dpcp", "M_ddg", "M_dpcp"}));
    GridData &ddg = *form->grid(QStringLiteral("ddg"));
    ddg.setRowCells(1, {QString::fromUtf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});

    click(box("sieranet"));
    prompts.answer(true);
    click(box("noeranet"));
    EXPECT_EQ(prompts.records().size(), 1);
    EXPECT_TRUE(GridVacio(&ddg));
    EXPECT_EQ(habilitados(), QStringList());
    form->HabilitarParticipantes(true);
    EXPECT_EQ(habilitados(), QStringList());

    click(box("sieranet"));
    EXPECT_EQ(habilitados(), (QStringList{"ddg", "dpcp", "M_ddg", "M_dpcp"}));
    // Answering "No" to grids already empty asks nothing and still closes them.
    click(box("noeranet"));
    EXPECT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(habilitados(), QStringList());
}


// Refusing the question that a "No" asks leaves the answer as it was, none included, and every
// row in place; accepting it empties every grid the question governs, a page's the form never
// shows among them. The rows come from a document made elsewhere when no "Sí" let them in.
TEST_F(QuestionsTest, RefusingTheNoQuestionLeavesTheAnswerAsItWasAndAcceptingEmptiesEveryGridItGoverns)
{
    const struct {
        const char *si;
        const char *no;
        QStringList grids;
    } casos[] = {
        {"sol2", "sol1", {"mem2_5", "mem2_5_1"}},
        {"sol4", "sol3", {"mem2_6"}},
        {"sol4_1", "sol3_1", {"mem2_7"}},
        {"sieranet", "noeranet", {"ddg", "dpcp"}},
        {"prop1", "prop2", {"ppp"}},
    };
    for (const auto &c : casos) {
        for (const bool antesSi : {false, true}) {
            SCOPED_TRACE(std::string(c.no) + (antesSi ? " after Sí" : " after no answer"));
            TearDown();
            SetUp();
            DataControl::of(form->registry().widget(QStringLiteral("projtipus")))
                ->setFieldText(QString::fromUtf8("Col·laboratius Empresa + Desenvolupador"));
            form->HabilitarParticipantes(true);
            if (antesSi)
                click(box(c.si));
            for (const QString &g : c.grids)
                form->grid(g)->setRowCells(1, {QStringLiteral("Fila"), QStringLiteral("1"), QStringLiteral("2,00"),
                                               QStringLiteral("3,00"), QStringLiteral("4,00")});
            prompts.clear();
            prompts.answer(false);
            click(box(c.no));
            EXPECT_EQ(prompts.records().size(), 1);
            EXPECT_EQ(box(c.si)->isChecked(), antesSi);
            EXPECT_FALSE(box(c.no)->isChecked());
            for (const QString &g : c.grids)
                EXPECT_FALSE(GridVacio(form->grid(g))) << g.toStdString();

            prompts.answer(true);
            click(box(c.no));
            EXPECT_EQ(prompts.records().size(), 2);
            EXPECT_FALSE(box(c.si)->isChecked());
            EXPECT_TRUE(box(c.no)->isChecked());
            for (const QString &g : c.grids)
                EXPECT_TRUE(GridVacio(form->grid(g))) << g.toStdString();
        }
    }
}

// A "Sí" that code, not the user, turned into "No" (a document opened, an answer set) leaves no
// memory: once the answer is blank again, a refused "No" keeps it blank.
TEST_F(QuestionsTest, AYesTurnedToNoByCodeIsNotGivenBackByALaterRefusal)
{
    for (const auto &[si, no, grid] : {std::tuple{"sieranet", "noeranet", "ddg"}, std::tuple{"prop1", "prop2", "ppp"}}) {
        SCOPED_TRACE(no);
        TearDown();
        SetUp();
        DataControl::of(form->registry().widget(QStringLiteral("projtipus")))
            ->setFieldText(QString::fromUtf8("Col·laboratius Empresa + Desenvolupador"));
        form->HabilitarParticipantes(true);
        form->setFocus();
        box(si)->setChecked(true);
        box(no)->setChecked(true);
        box(si)->setChecked(false);
        box(no)->setChecked(false);
        ASSERT_FALSE(box(si)->isChecked() || box(no)->isChecked());
        form->grid(QLatin1String(grid))->setRowCells(1, {QStringLiteral("Fila"), QStringLiteral("1"), QStringLiteral("2,00"),
                                                        QStringLiteral("3,00"), QStringLiteral("4,00")});
        prompts.clear();
        prompts.answer(false);
        click(box(no));
        EXPECT_EQ(prompts.records().size(), 1);
        EXPECT_FALSE(box(si)->isChecked());
        EXPECT_FALSE(box(no)->isChecked());
    }
}

} // namespace
