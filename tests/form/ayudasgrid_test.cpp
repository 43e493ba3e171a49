/*
 * Tests the grid actions installed by instalarAyudasGrid: adding, editing and deleting rows of the
 * aid declaration grids and of the capital grids through their dialogs, with the totals fields
 * kept in step after each change. The fixture builds a TFPIC, installs inert parts, grid rows and
 * grid aids in SetUp, and offers short lookups into the form's registry and into the company
 * pages' registry. Dialogs are answered by FakeDialogs handlers: poner fills a TFDeclaracion's
 * edits by name, and the unaFila helpers accept one row and then close the window as cancelled.
 * Any prompt recorded by FakePrompter fails a test unless the test expects it.
 */
#include "core/utf8.h"
#include "form/ayudasgrid.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "form/filasgrid.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAbstractButton>
#include <QAction>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;
using vv::dialogs::TFDeclaracion;

namespace {

using vv::utf8;

class AyudasGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vvtest::instalarPartesInertes(form);
        instalarFilasGrid(form);
        instalarAyudasGrid(form);
    }
    // The name must name a grid of the form; the pointer returned is dereferenced without a check.
    GridData &grid(const char *n) { return *form.grid(QLatin1String(n)); }
    GridData &gridPaginas(const char *n) { return *paginas().gridData(QLatin1String(n)); }
    // The registry of Frame_empresas1(), the company pages, where widgets can share names with the
    // form's.
    const ComponentRegistry &paginas() { return form.Frame_empresas1()->registry(); }
    // controlText gives the field as shown, amounts in the form "1.500,25".
    QString texto(const char *n) { return controlText(form.registry().widget(QLatin1String(n))); }
    QString textoPaginas(const char *n) { return controlText(paginas().widget(QLatin1String(n))); }
    // The action must exist on the form's registry; it is triggered at once.
    void disparar(const char *accion) { form.registry().action(QLatin1String(accion))->trigger(); }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    TFPIC form;
};

void poner(QDialog &d, std::initializer_list<std::pair<const char *, const char *>> valores)
{
    // Every dialog passed here must be a TFDeclaracion; each pair sets the text of the edit of
    // that name.
    auto &dlg = static_cast<TFDeclaracion &>(d);
    for (const auto &[n, v] : valores)
        dlg.edit(QLatin1String(n))->setText(utf8(v));
}

// One same-costs row, or one de minimis row, accepted; then the window is closed.
int unaFilaMismosCostes(QDialog &d, const char *costprev)
{
    // A same-costs row takes its amount in costprev.
    poner(d, {{"organisme", "Agencia"}, {"titol", "Projecte"}, {"datasol", "01/02/2019"}, {"costprev", costprev}});
    static_cast<TFDeclaracion &>(d).Aceptar()->trigger();
    // The row is taken on Aceptar: closing the window as cancelled afterwards must not undo it,
    // which AddsARowThroughItsDialogAndWritesTheTotals checks.
    return QDialog::Rejected;
}

int unaFilaMinimis(QDialog &d, const char *import)
{
    // A de minimis row takes its amount in import.
    poner(d, {{"titol", "Projecte"}, {"datasol", "01/02/2019"}, {"organisme", "Agencia"}, {"import", import}});
    static_cast<TFDeclaracion &>(d).Aceptar()->trigger();
    return QDialog::Rejected;
}

void filasAyudas(GridData &g, int columna, const QStringList &valores)
{
    // Row 0 is left as the heading, so n values give RowCount n + 1: two values fill rows 1 and 2
    // of a 3-row grid, each with organisation, file number and title in columns 0 to 2 and its
    // value in columna.
    g.setRowCount(int(valores.size()) + 1);
    for (int r = 1; r <= valores.size(); ++r) {
        g.setCell(0, r, QStringLiteral("Org %1").arg(r));
        g.setCell(1, r, QStringLiteral("Exp %1").arg(r));
        g.setCell(2, r, QStringLiteral("Titol %1").arg(r));
        g.setCell(columna, r, valores.at(r - 1));
    }
}

} // namespace

// ---- "Afegir" from each way in: the tool bars (through the hidden speed buttons) and the
// visible buttons of the fishing page ----

struct CasoAfegir {
    // Read as a button name when boton is true, as an action name otherwise.
    const char *entrada;   // an action, or a button of the form
    bool boton;
    // grid is the grid that must receive the row, dialogo the dialog expected, total the field
    // that must show the amount, and pesca whether the dialog title ends with " en el sector
    // pesquer".
    const char *grid;
    const char *dialogo;
    const char *total;
    bool pesca;
};

class AfegirTest : public AyudasGridTest, public ::testing::WithParamInterface<CasoAfegir> {};

TEST_P(AfegirTest, AddsARowThroughItsDialogAndWritesTheTotals)
{
    const CasoAfegir &c = GetParam();
    QString titulo;
    QWidget *padre = nullptr;
    // The handler records the title and the parent, then accepts one row of 1.500,25: a same-costs
    // row for TFmem2_5, a de minimis row for any other dialog.
    dialogs.expect(QLatin1String(c.dialogo), [&](QDialog &d) {
        titulo = d.windowTitle();
        padre = d.parentWidget();
        return QLatin1String(c.dialogo) == QLatin1String("TFmem2_5") ? unaFilaMismosCostes(d, "1.500,25")
                                                                     : unaFilaMinimis(d, "1.500,25");
    });
    if (c.boton)
        form.registry().get<QAbstractButton>(QLatin1String(c.entrada))->click();
    else
        disparar(c.entrada);
    // pending() at 0 shows the expected dialog was really opened and answered.
    EXPECT_EQ(dialogs.pending(), 0u);
    // The dialog is parented to the form whichever way it was reached.
    EXPECT_EQ(padre, &form);
    GridData &g = grid(c.grid);
    // An empty grid plus one accepted row: heading and one row, so 2.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.cell(1, 1).isEmpty() && g.cell(2, 1).isEmpty(), false);
    // With one row the total is that row's amount, written back as it was typed.
    EXPECT_EQ(texto(c.total), QStringLiteral("1.500,25"));
    EXPECT_EQ(titulo.endsWith(QStringLiteral(" en el sector pesquer")), c.pesca);
    // No prompt may appear at all; any recorded text is printed joined by '|'.
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Entrades, AfegirTest,
    ::testing::Values(CasoAfegir{"Action4", false, "mem2_5", "TFmem2_5", "mem2_5_11_4", false},
                      CasoAfegir{"SpeedButton1", true, "mem2_5", "TFmem2_5", "mem2_5_11_4", false},
                      CasoAfegir{"mem2_6_Afegir", false, "mem2_6", "TFmem2_6", "mem2_6_11_3", false},
                      CasoAfegir{"SpeedButton10", true, "mem2_7", "TFmem2_6", "mem2_7_11_3", true}),
    [](const auto &info) { return vvtest::nombreCaso(info.index, info.param.entrada); });

// Action4's tool button is held down by hand; the handler reads its state while the dialog is
// open, so the test shows the button is released before the dialog appears.
TEST_F(AyudasGridTest, AToolBarActionFirstReleasesItsButton)
{
    QAction *a = form.registry().action(QStringLiteral("Action4"));
    auto *bar = form.registry().get<QToolBar>(QStringLiteral("MP6"));
    ASSERT_NE(bar, nullptr);
    auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a));
    ASSERT_NE(b, nullptr);
    b->setDown(true);
    bool abajo = true;
    dialogs.expect(QStringLiteral("TFmem2_5"), [&](QDialog &) {
        abajo = b->isDown();
        return QDialog::Rejected;
    });
    a->trigger();
    EXPECT_FALSE(abajo);
}

// Two filled rows; while the dialog is open a third, blank row exists and is selected (RowCount 4,
// Row 3); cancelling removes it, and the total stays 10,00 + 20,00 = 30,00.
TEST_F(AyudasGridTest, AfegirThenCancelLeavesExactlyTheFilledRows)
{
    filasAyudas(grid("mem2_6"), 4, {QStringLiteral("10,00"), QStringLiteral("20,00")});
    dialogs.expect(QStringLiteral("TFmem2_6"), [&](QDialog &d) {
        EXPECT_EQ(grid("mem2_6").RowCount(), 4);
        EXPECT_EQ(grid("mem2_6").Row(), 3);
        // Returning d.result() without Aceptar gives a plain cancel.
        return d.result();
    });
    disparar("mem2_6_Afegir");
    EXPECT_EQ(grid("mem2_6").RowCount(), 3);
    EXPECT_EQ(texto("mem2_6_11_3"), QStringLiteral("30,00"));
}

TEST_F(AyudasGridTest, EliminarMovesTheLaterRowsUpAndTheTotalsFollow)
{
    // Amounts 1,00, 20,00 and 300,00 in column 4, and 5,00 in column 9 of row 1; deleting row 2
    // moves 300,00 up, so mem2_5_11_4 reads 1 + 300 = 301,00, mem2_5_11_9 keeps 5,00 and the
    // never-filled mem2_5_11_6 reads 0,00.
    filasAyudas(grid("mem2_5"), 4, {QStringLiteral("1,00"), QStringLiteral("20,00"), QStringLiteral("300,00")});
    grid("mem2_5").setCell(9, 1, QStringLiteral("5,00"));
    grid("mem2_5").setRow(2);
    disparar("Action5");
    EXPECT_EQ(grid("mem2_5").RowCount(), 3);
    EXPECT_EQ(grid("mem2_5").cell(4, 2), QStringLiteral("300,00"));
    EXPECT_EQ(texto("mem2_5_11_4"), QStringLiteral("301,00"));
    EXPECT_EQ(texto("mem2_5_11_9"), QStringLiteral("5,00"));
    EXPECT_EQ(texto("mem2_5_11_6"), QStringLiteral("0,00"));

    // Two more deletes: the first removes a row, the second meets the only row left and blanks it,
    // so RowCount stays 2 and every total reads 0,00.
    grid("mem2_5").setRow(1);
    disparar("Action5");
    grid("mem2_5").setRow(1);
    disparar("Action5"); // the only row left is blanked
    EXPECT_EQ(grid("mem2_5").RowCount(), 2);
    EXPECT_TRUE(grid("mem2_5").cell(2, 1).isEmpty());
    for (const char *t : {"mem2_5_11_4", "mem2_5_11_6", "mem2_5_11_7", "mem2_5_11_8", "mem2_5_11_9"}) {
        EXPECT_EQ(texto(t), QStringLiteral("0,00")) << t;
    }
    EXPECT_TRUE(prompts.records().isEmpty());
}

TEST_F(AyudasGridTest, EditarChangesTheSelectedRowAndTheTotals)
{
    filasAyudas(grid("mem2_6"), 4, {QStringLiteral("10,00"), QStringLiteral("20,00")});
    // Date and organisation are filled on both rows besides the amount, so the edited row has
    // those columns set when its dialog opens.
    for (int r = 1; r <= 2; ++r) {
        grid("mem2_6").setCell(7, r, QStringLiteral("01/02/2019"));
        grid("mem2_6").setCell(9, r, QStringLiteral("Agencia"));
    }
    grid("mem2_6").setRow(2);
    dialogs.expect(QStringLiteral("TFmem2_6"), [&](QDialog &d) {
        // Only the amount changes: 25,50 replaces 20,00 in row 2 and the total becomes 10,00 +
        // 25,50 = 35,50.
        poner(d, {{"import", "25,50"}});
        static_cast<TFDeclaracion &>(d).Aceptar()->trigger();
        return d.result();
    });
    disparar("mem2_6_Editar");
    EXPECT_EQ(grid("mem2_6").cell(4, 2), QStringLiteral("25,50"));
    EXPECT_EQ(texto("mem2_6_11_3"), QStringLiteral("35,50"));
}

TEST_F(AyudasGridTest, ADoubleClickOnABlankRowOpensNothingButRecomputesTheTotals)
{
    // The totals are preset to 9,99 so a recompute shows: a double click on row 1 of the empty
    // grid opens no dialog, yet all four totals read 0,00 afterwards.
    for (const char *t : {"mem2_7_11_2", "mem2_7_11_3", "mem2_7_11_4", "mem2_7_11_5"})
        DataControl::of(form.registry().widget(QLatin1String(t)))->setFieldText(QStringLiteral("9,99"));
    auto *vista = form.registry().get<GridView>(QStringLiteral("mem2_7"));
    ASSERT_NE(vista, nullptr);
    grid("mem2_7").setRow(1);
    emit vista->rowDoubleClicked(1);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    for (const char *t : {"mem2_7_11_2", "mem2_7_11_3", "mem2_7_11_4", "mem2_7_11_5"}) {
        EXPECT_EQ(texto(t), QStringLiteral("0,00")) << t;
    }
}

TEST_F(AyudasGridTest, ADoubleClickOnAFilledRowEditsThatGrid)
{
    const struct {
        const char *grid;
        const char *dialogo;
    } casos[] = {{"mem2_5", "TFmem2_5"}, {"mem2_6", "TFmem2_6"}, {"mem2_5_1", "TFmem2_6"}, {"mem2_7", "TFmem2_6"}};
    for (const auto &c : casos) {
        filasAyudas(grid(c.grid), 4, {QStringLiteral("1,00")});
        grid(c.grid).setRow(1);
        dialogs.expectResult(QLatin1String(c.dialogo), QDialog::Rejected);
        auto *vista = form.registry().get<GridView>(QLatin1String(c.grid));
        ASSERT_NE(vista, nullptr) << c.grid;
        emit vista->rowDoubleClicked(1);
        EXPECT_EQ(dialogs.pending(), 0u) << c.grid;
        EXPECT_EQ(dialogs.shown().value(dialogs.shown().size() - 1), QLatin1String(c.dialogo)) << c.grid;
    }
    EXPECT_EQ(dialogs.shown().size(), 4);
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(AyudasGridTest, AnAmountCellThatIsNoAmountIsReportedNotFatal)
{
    // The second row's amount "mil" is no amount; deleting row 1 reports it through exactly one
    // prompt, and the delete still happens (RowCount 3 to 2).
    filasAyudas(grid("mem2_5"), 4, {QStringLiteral("1,00"), QStringLiteral("mil")});
    grid("mem2_5").setRow(1);
    disparar("Action5");
    EXPECT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(grid("mem2_5").RowCount(), 2);
}

TEST_F(AyudasGridTest, EmptyingADeclarationGridZeroesItsTotals)
{
    // An amount in column 3 shows in mem2_6_11_2 after the recompute; emptying the grid through
    // the grid rows part must bring that total to 0,00 as well.
    filasAyudas(grid("mem2_6"), 3, {QStringLiteral("10,00")});
    RecalcularTotalesDeclaracion(form, Titular::Solicitante, QStringLiteral("mem2_6"));
    ASSERT_EQ(texto("mem2_6_11_2"), QStringLiteral("10,00"));
    form.partes().filasGrid().VaciarGrid(QStringLiteral("mem2_6"));
    EXPECT_EQ(texto("mem2_6_11_2"), QStringLiteral("0,00"));
}

// ---- The six forwarders press the company pages' own buttons, never the form's ----

struct CasoReenvio {
    // The form action triggered; boton is the company pages' button it must click.
    const char *accion;
    const char *boton;
};

class ReenvioTest : public AyudasGridTest, public ::testing::WithParamInterface<CasoReenvio> {};

TEST_P(ReenvioTest, PressesTheCompanyPagesButton)
{
    auto *destino = paginas().get<QAbstractButton>(QLatin1String(GetParam().boton));
    ASSERT_NE(destino, nullptr);
    QSignalSpy pulsado(destino, &QAbstractButton::clicked);
    std::vector<std::unique_ptr<QSignalSpy>> delFormulario;
    // Every form component whose name starts with SpeedButton is spied; the company pages' buttons
    // live in the other registry, so names shared by both, such as SpeedButton1, are told apart.
    for (QObject *o : form.registry().components())
        if (auto *b = qobject_cast<QAbstractButton *>(o); b && b->objectName().startsWith(QLatin1String("SpeedButton")))
            delFormulario.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    disparar(GetParam().accion);
    // Exactly one click on the company button, none on any of the form's, and no dialog.
    EXPECT_EQ(pulsado.count(), 1);
    for (const auto &s : delFormulario) {
        EXPECT_EQ(s->count(), 0);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Accions, ReenvioTest,
                         ::testing::Values(CasoReenvio{"Action7", "SpeedButton7"}, CasoReenvio{"Action8", "SpeedButton8"},
                                           CasoReenvio{"Action9", "SpeedButton9"},
                                           CasoReenvio{"mem2_8_Afegir", "SpeedButton1"},
                                           CasoReenvio{"mem2_8_Eliminar", "SpeedButton2"},
                                           CasoReenvio{"mem2_8_Editar", "SpeedButton3"}),
                         [](const auto &info) { return vvtest::nombreCaso(info.index, info.param.accion); });

// ---- The company pages as the owner ----

TEST_F(AyudasGridTest, TheCompanyPagesGridsWriteTheCompanyPagesTotals)
{
    dialogs.expect(QStringLiteral("TFmem2_5"), [](QDialog &d) { return unaFilaMismosCostes(d, "70,00"); });
    // With Titular::Empresa the rows and totals go to the company pages: 70,00 same costs into
    // mem2_7, then 12,00 and 3,00 de minimis into mem2_8 and mem2_9, the last under a fishing
    // title.
    AnadirFilaDeclaracion(form, Titular::Empresa, QStringLiteral("mem2_7"));
    dialogs.expect(QStringLiteral("TFmem2_6"), [](QDialog &d) { return unaFilaMinimis(d, "12,00"); });
    AnadirFilaDeclaracion(form, Titular::Empresa, QStringLiteral("mem2_8"));
    dialogs.expect(QStringLiteral("TFmem2_6"), [](QDialog &d) {
        EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" en el sector pesquer")));
        return unaFilaMinimis(d, "3,00");
    });
    AnadirFilaDeclaracion(form, Titular::Empresa, QStringLiteral("mem2_9"));

    EXPECT_EQ(gridPaginas("mem2_7").cell(2, 1), QStringLiteral("Projecte"));
    EXPECT_EQ(textoPaginas("mem2_7_11_4"), QStringLiteral("70,00"));
    EXPECT_EQ(textoPaginas("mem2_8_11_3"), QStringLiteral("12,00"));
    EXPECT_EQ(textoPaginas("mem2_9_11_3"), QStringLiteral("3,00"));
    // The form's grid and fields of the same names are another declaration.
    EXPECT_TRUE(GridVacio(&grid("mem2_7")));
    // An untouched total may read empty or 0,00.
    EXPECT_TRUE(texto("mem2_7_11_4").isEmpty() || texto("mem2_7_11_4") == QStringLiteral("0,00"));

    gridPaginas("mem2_8").setRow(1);
    // The only row of mem2_8 is deleted, so its total falls to 0,00.
    EliminarFilaDeclaracion(form, Titular::Empresa, QStringLiteral("mem2_8"));
    EXPECT_EQ(textoPaginas("mem2_8_11_3"), QStringLiteral("0,00"));
}

// ---- Capital buttons ----

TEST_F(AyudasGridTest, TheFormsCapitalButtonsAddEditAndDeleteShareholders)
{
    // Adding puts "Soci" in column 0 of row 1; a double click on row 1 opens the dialog prefilled
    // with that name; deleting the only row blanks it, so RowCount stays 2.
    dialogs.expect(QStringLiteral("TFCapital"), [](QDialog &d) {
        poner(d, {{"nom", "Soci"}, {"plantilla", "3"}, {"facturacio", "10,00"}, {"participacio", "100,00"}});
        static_cast<TFDeclaracion &>(d).Aceptar()->trigger();
        return QDialog::Rejected;
    });
    form.registry().get<QAbstractButton>(QStringLiteral("btnCapitalAfegir"))->click();
    GridData &g = grid("GridCapital");
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("Soci"));

    g.setRow(1);
    dialogs.expect(QStringLiteral("TFCapital"), [](QDialog &d) {
        EXPECT_EQ(static_cast<TFDeclaracion &>(d).edit(QStringLiteral("nom"))->text(), QStringLiteral("Soci"));
        return QDialog::Rejected;
    });
    emit form.registry().get<GridView>(QStringLiteral("GridCapital"))->rowDoubleClicked(1);
    EXPECT_EQ(dialogs.pending(), 0u);

    form.registry().get<QAbstractButton>(QStringLiteral("btnCapitalEliminar"))->click();
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_TRUE(g.cell(0, 1).isEmpty());
    EXPECT_TRUE(prompts.records().isEmpty());
}

TEST_F(AyudasGridTest, TheCompanyCapitalButtonsMarkTheCompanyChanged)
{
    auto validat = [this] { return textoPaginas("validat"); };
    // validat is set to "0" so each change can be read from it.
    DataControl::of(paginas().widget(QStringLiteral("validat")))->setFieldText(QStringLiteral("0"));
    dialogs.expect(QStringLiteral("TFCapital"), [this](QDialog &d) {
        // The company's dialog is parented to the company frame, not to the form.
        EXPECT_EQ(d.parentWidget(), form.Frame_empresas1());
        poner(d, {{"nom", "Soci"}, {"plantilla", "3"}, {"facturacio", "10,00"}, {"participacio", "60,00"}});
        static_cast<TFDeclaracion &>(d).Aceptar()->trigger();
        // Two Aceptar calls in one open dialog add two rows, 60 and 40, giving RowCount 3 and
        // validat "1", while the form's own GridCapital stays empty.
        poner(d, {{"nom", "Altre"}, {"plantilla", "3"}, {"facturacio", "10,00"}, {"participacio", "40,00"}});
        static_cast<TFDeclaracion &>(d).Aceptar()->trigger();
        return QDialog::Rejected;
    });
    paginas().get<QAbstractButton>(QStringLiteral("btnCapitalAfegir_par"))->click();
    GridData &g = gridPaginas("GridCapital_par");
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(validat(), QStringLiteral("1"));
    EXPECT_TRUE(GridVacio(&grid("GridCapital")));

    // A cancel with nothing accepted leaves both the rows and validat as they were.
    dialogs.expectResult(QStringLiteral("TFCapital"), QDialog::Rejected); // an immediate cancel
    paginas().get<QAbstractButton>(QStringLiteral("btnCapitalAfegir_par"))->click();
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(validat(), QStringLiteral("1"));

    g.setRow(1);
    // Deleting row 1 moves "Altre" up to row 1, leaves RowCount 2 and sets validat to "0".
    paginas().get<QAbstractButton>(QStringLiteral("btnCapitalEliminar_par"))->click();
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("Altre"));
    EXPECT_EQ(validat(), QStringLiteral("0"));
}

// ---- Two documents open: each form's actions work on that form ----

TEST(AyudasGridDosFormularios, TheDialogWritesIntoTheFormThatOpenedIt)
{
    // Two forms with their own parts: Action4 of b opens a dialog parented to b, and only b's
    // mem2_5 grid and total change while a's stay empty.
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    TFPIC a;
    TFPIC b;
    for (TFPIC *f : {&a, &b}) {
        vvtest::instalarPartesInertes(*f);
        instalarAyudasGrid(*f);
    }
    QWidget *padre = nullptr;
    dialogs.expect(QStringLiteral("TFmem2_5"), [&](QDialog &d) {
        padre = d.parentWidget();
        return unaFilaMismosCostes(d, "8,00");
    });
    b.registry().action(QStringLiteral("Action4"))->trigger();
    EXPECT_EQ(padre, &b);
    EXPECT_FALSE(GridVacio(b.grid(QStringLiteral("mem2_5"))));
    EXPECT_TRUE(GridVacio(a.grid(QStringLiteral("mem2_5"))));
    EXPECT_EQ(controlText(b.registry().widget(QStringLiteral("mem2_5_11_4"))), QStringLiteral("8,00"));
    EXPECT_TRUE(controlText(a.registry().widget(QStringLiteral("mem2_5_11_4"))).isEmpty());
}
