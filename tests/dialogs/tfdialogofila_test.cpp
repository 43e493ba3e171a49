/*
 * Tests a TFDialogoFila subclass over a GridData, with prompts captured by a fake prompter. The
 * fixture gives the grid three columns and two rows, hands it to the dialog, and shows the dialog
 * as the active window before each test so that keys and focus reach real widgets. poner writes a
 * control's text through DataControl, and fila reads a row's three fields plus its key cell. Each
 * test picks a mode with AsignarModo, then fills fields and triggers Aceptar, and checks what
 * reached the grid and the prompter.
 */
#include "dialogs/tfdialogofila.h"

#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/controls.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace vv;
using namespace vv::dialogs;

namespace {

// A row dialog of two required fields and a required yes/no pair, over a grid of three
// columns and its key.
const OwnerDesc &descripcion()
{
    // Built once on first call, so every fixture shares the same description.
    static const OwnerDesc d = [] {
        OwnerDesc o;
        o.name = QStringLiteral("FGridPrueba");
        o.caption = QStringLiteral("Prova");
        PageDesc p;
        p.name = QStringLiteral("pagina");
        p.scrollBox = QStringLiteral("sc");
        p.controls = {edit(QStringLiteral("nombre"), QStringLiteral("Nom:"), 50).req(),
                      amount(QStringLiteral("importe"), QStringLiteral("Import (€):"), 8).req(),
                      check(QStringLiteral("si"), QString::fromUtf8("Sí"), QStringLiteral("grupo")),
                      check(QStringLiteral("no"), QStringLiteral("No"), QStringLiteral("grupo"))};
        o.pages = {p};
        // The final true makes the group required, which is why leaving both boxes unticked is
        // refused.
        o.groups = {GroupDesc{QStringLiteral("grupo"), QStringLiteral("Centre"), true, {}}};
        return o;
    }();
    return d;
}

// Columnas lists the grid's columns in order as nombre, importe and the group grupo, so the yes/no
// answer lands in column 2.
class DialogoPrueba : public TFDialogoFila {
public:
    using TFDialogoFila::TFDialogoFila;

protected:
    QStringList Columnas() const override { return {"nombre", "importe", "grupo"}; }
};

class TFDialogoFilaTest : public ::testing::Test {
protected:
    TFDialogoFilaTest()
    {
        grid.setColCount(3);
        // With two rows, the first accepted add writes row 1 and the second raises RowCount from 2
        // to 3.
        grid.setRowCount(2);
        dialogo.AsignarGrid(&grid);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        (void)QTest::qWaitForWindowActive(&dialogo);
    }
    void poner(const char *nombre, const QString &texto)
    {
        DataControl::of(dialogo.registry().widget(QLatin1String(nombre)))->setFieldText(texto);
    }
    QStringList fila(int r) const
    {
        return {grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r)};
    }

    vvtest::FakePrompter prompts;
    GridData grid;
    // Declared last, so it is destroyed first and never outlives the grid it was handed.
    DialogoPrueba dialogo{descripcion(), nullptr};
};

TEST_F(TFDialogoFilaTest, AddModeAppendsEachRowAndStaysOpenWithEmptyFields)
{
    dialogo.AsignarModo(0);
    EXPECT_EQ(dialogo.Aceptar()->text(), QStringLiteral("Afegir"));
    poner("nombre", QStringLiteral("Primera"));
    poner("importe", QStringLiteral("10,00"));
    // Ticking "no" answers the required group and is stored as "N"; "si" later gives "S".
    dialogo.registry().get<TCheckBoxEx>(QStringLiteral("no"))->setChecked(true);
    dialogo.Aceptar()->trigger();
    EXPECT_EQ(fila(1), (QStringList{"Primera", "10,00", "N", ""}));
    EXPECT_TRUE(dialogo.isVisible());
    // In add mode, accepting empties the fields for the next row and leaves the dialog open.
    EXPECT_TRUE(dialogo.registry().get<TPBEditEx>(QStringLiteral("nombre"))->text().isEmpty());
    poner("nombre", QStringLiteral("Segona"));
    poner("importe", QStringLiteral("2,00"));
    dialogo.registry().get<TCheckBoxEx>(QStringLiteral("si"))->setChecked(true);
    dialogo.Aceptar()->trigger();
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(fila(2), (QStringList{"Segona", "2,00", "S", ""}));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(TFDialogoFilaTest, TheFirstEmptyRequiredFieldIsNamedAndFocusedAndNothingIsWritten)
{
    dialogo.AsignarModo(0);
    poner("nombre", QStringLiteral("Algú"));
    dialogo.Aceptar()->trigger();
    // The short wait lets the focus change made by the refusal settle before it is checked.
    QTest::qWait(10);
    // nombre is filled, so importe is the first empty required field; it is named by its caption
    // "Import (€):" without the trailing colon.
    EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8("El camp \"Import (€)\" no pot estar buit.")});
    EXPECT_EQ(QApplication::focusWidget(), dialogo.registry().widget(QStringLiteral("importe")));
    poner("importe", QStringLiteral("1,00"));
    prompts.clear();
    dialogo.Aceptar()->trigger();
    // Neither box of the required group is ticked, so the group caption "Centre" is named, and
    // neither refusal wrote a row.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("El camp \"Centre\" no pot estar buit.")});
    EXPECT_TRUE(GridVacio(&grid));
}

TEST_F(TFDialogoFilaTest, ModifyModeLoadsTheCurrentRowWritesItBackAndCloses)
{
    AnadirFila(grid, {"A", "1,00", "S", "7"});
    AnadirFila(grid, {"B", "2,00", "N", "9"});
    // Makes row 2 (B) the current row that modify mode loads.
    grid.setRow(2, false);
    dialogo.AsignarModo(1);
    EXPECT_EQ(dialogo.registry().get<TPBEditEx>(QStringLiteral("nombre"))->text(), QStringLiteral("B"));
    EXPECT_TRUE(dialogo.registry().get<TCheckBoxEx>(QStringLiteral("no"))->isChecked());
    poner("nombre", QStringLiteral("Bé"));
    dialogo.Aceptar()->trigger();
    // The key cell 9 is left as stored while the edited name is written back.
    EXPECT_EQ(fila(2), (QStringList{QString::fromUtf8("Bé"), "2,00", "N", "9"})); // the key stays
    EXPECT_EQ(fila(1), (QStringList{"A", "1,00", "S", "7"}));
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogo.isVisible());
}

TEST_F(TFDialogoFilaTest, CancelAndEscapeWriteNothing)
{
    dialogo.AsignarModo(0);
    poner("nombre", QStringLiteral("X"));
    // Escape is sent through the name field after it is given Tecla::Ultimo; the dialog hides and
    // the typed "X" never reaches the grid.
    dialogo.AsignarTecla(dialogo.registry().widget(QStringLiteral("nombre")), Tecla::Ultimo);
    QTest::keyClick(dialogo.registry().widget(QStringLiteral("nombre")), Qt::Key_Escape);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_TRUE(GridVacio(&grid));
}

TEST_F(TFDialogoFilaTest, TheNextKeyFollowsTheLargestWholeKey)
{
    // An empty grid gives 1; keys 1, 4 and x give 5, as x is not a whole number and is skipped.
    EXPECT_EQ(dialogo.SiguienteClave(), QStringLiteral("1"));
    for (const char *k : {"1", "4", "x"})
        AnadirFila(grid, {"n", "1,00", "S", k});
    EXPECT_EQ(dialogo.SiguienteClave(), QStringLiteral("5"));
}

} // namespace
