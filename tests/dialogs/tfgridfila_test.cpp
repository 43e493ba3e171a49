/*
 * Tests the row dialogs that crearDialogoFila builds from a class name, each bound to a
 * PropietarioFila that serves grids by name and control texts such as the project dates. The
 * parameterised fixture looks up each class's table, makes its first grid with the column count
 * from columnasGrid, adds an "act" grid, and fills every required field with a value valorValido
 * picks by field type. Abierto opens one class on one grid for the targeted cases, and types and
 * tabs as a user does so that typing filters and leave checks run. Modes are always set after the
 * grid is assigned, and after any rows the mode must load.
 */
#include "core/utf8.h"
#include "dialogs/tfgridfila.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace vv;
using namespace vv::dialogs;

namespace {

using vv::utf8;

// The owner of the grids: named grids and control texts.
class PropietarioFila : public PropietarioGrid {
public:
    // Each grid is held by unique_ptr, so a GridData address handed out by g stays valid as more
    // names are added to the map.
    std::map<QString, std::unique_ptr<GridData>> grids;
    QHash<QString, QString> textos;
    // Returned by EsSolicitante; true unless a test changes it.
    bool solicitante = true;

    // Creates the grid on the first request for a name; later calls return that same grid and
    // ignore cols, so g("act", 7) twice gives one grid.
    GridData &g(const QString &n, int cols)
    {
        auto &p = grids[n];
        if (!p)
            p = std::make_unique<GridData>(n, cols);
        return *p;
    }
    // Unknown names give nullptr, as for a grid the owner never made.
    GridData *GridPorNombre(const QString &n) const override
    {
        auto it = grids.find(n);
        return it == grids.end() ? nullptr : it->second.get();
    }
    QString TextoControl(const QString &n) const override { return textos.value(n); }
    bool EsSolicitante() const override { return solicitante; }
};

QStringList celdas(const GridData &g, int fila, int n)
{
    QStringList out;
    for (int c = 0; c < n; ++c)
        out << g.cell(c, fila);
    return out;
}

int columnasGrid(const QString &grid)
{
    static const QHash<QString, int> c = {{"dcd2", 5}, {"dmi", 7},  {"dpc", 7},  {"dad", 5}, {"ddv1", 3},
                                          {"ddg", 5},  {"dpcp", 7}, {"aep", 5},  {"act", 7}, {"ppp", 4},
                                          {"lliu", 2}, {"maa", 3},  {"per", 5}};
    // Grids not listed get 5 columns.
    return c.value(grid, 5);
}

// A value every kind of field accepts.
QString valorValido(const CampoFila &f)
{
    switch (f.tipo) {
    case TipoCampo::Importe:
        return QStringLiteral("10");
    case TipoCampo::Fecha:
        return QStringLiteral("01/02/2020");
    case TipoCampo::Memo:
        return QStringLiteral("Text");
    default:
        // Any field of another type gets "R", except the control nif, which gets a fixed
        // identifier.
        return f.control == QLatin1String("nif") ? QStringLiteral("A58818501") : QStringLiteral("R");
    }
}

class TFGridFilaTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        // Project start and end dates, read by the dialogs through TextoControl; dates outside
        // them are refused.
        propietario.textos = {{"dginiral", "01/01/2020"}, {"dgfinral", "31/12/2021"}, {"dadesmida", "micro"}};
        const TablaDialogo &t = tablaDialogo(GetParam());
        grid = &propietario.g(t.grids.first(), columnasGrid(t.grids.first()));
        // Every dialog can find an "act" grid of 7 columns by name.
        propietario.g(QStringLiteral("act"), 7);
        dialogo = crearDialogoFila(GetParam(), &propietario);
        dialogo->AsignarGrid(grid);
    }
    void mostrar()
    {
        dialogo->show();
        QApplication::setActiveWindow(dialogo.get());
        // An ASSERT inside this helper returns only from mostrar, not from the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogo.get()));
    }
    void rellenar()
    {
        for (const CampoFila &f : dialogo->tabla().campos) {
            // Optional fields and buttons are left as they are.
            if (f.obligatorio.isEmpty() || f.tipo == TipoCampo::Boton)
                continue;
            QWidget *w = dialogo->registry().widget(f.control);
            // For a yes/no field, the box named by the field's own control is ticked.
            if (f.tipo == TipoCampo::SiNo)
                static_cast<TCheckBoxEx *>(w)->setChecked(true);
            else
                DataControl::of(w)->setFieldText(valorValido(f));
        }
    }
    QWidget *focoEsperado(const CampoFila &f) const
    {
        // A field's foco names the widget that takes focus in its place; a disabled or hidden one
        // yields nullptr, and the focus check is skipped.
        QWidget *w = dialogo->registry().widget(f.foco.isEmpty() ? f.control : f.foco);
        return w && w->isEnabled() && w->isVisible() ? w : nullptr;
    }

    vvtest::FakePrompter prompts;
    PropietarioFila propietario;
    GridData *grid = nullptr;
    std::unique_ptr<TFGridFila> dialogo;
};

} // namespace

TEST_P(TFGridFilaTest, TheFirstEmptyRequiredFieldIsNamedAndFocused)
{
    const TablaDialogo &t = dialogo->tabla();
    // This class is only opened in modify mode, so its add-mode cases are skipped.
    if (GetParam() == QLatin1String("TFGridDetallPersonal"))
        GTEST_SKIP() << "modify mode only";
    dialogo->AsignarModo(0);
    mostrar();
    // The first required field in table order is the one the refusal must name.
    const auto primero = std::find_if(t.campos.begin(), t.campos.end(),
                                      [](const CampoFila &f) { return !f.obligatorio.isEmpty(); });
    ASSERT_NE(primero, t.campos.end());
    dialogo->Aceptar()->trigger();
    ASSERT_FALSE(prompts.records().isEmpty());
    // The message wraps the field's obligatorio text in quotes.
    EXPECT_EQ(prompts.lastText(), utf8("El camp \"") + primero->obligatorio + utf8("\" no pot estar buit."));
    if (QWidget *w = focoEsperado(*primero)) {
        EXPECT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
    }
    EXPECT_TRUE(GridVacio(grid));
    EXPECT_TRUE(dialogo->isVisible());
}

TEST_P(TFGridFilaTest, AddModeAppendsAndStaysOpen)
{
    if (GetParam() == QLatin1String("TFGridDetallPersonal"))
        GTEST_SKIP() << "modify mode only";
    dialogo->AsignarModo(0);
    mostrar();
    rellenar();
    dialogo->Aceptar()->trigger();
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_FALSE(GridVacio(grid));
    // Counts of 2 and then 3 show that each accepted add writes exactly one row.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_TRUE(dialogo->isVisible());
    rellenar();
    dialogo->Aceptar()->trigger();
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_TRUE(dialogo->isVisible());
}

TEST_P(TFGridFilaTest, ModifyModeRewritesTheCurrentRowAndCloses)
{
    QStringList fila;
    for (const QString &c : columnasFila(dialogo->tabla()))
        fila << (c.isEmpty() ? QString() : QStringLiteral("x"));
    AnadirFila(*grid, {QStringLiteral("A")});
    AnadirFila(*grid, {QStringLiteral("B")});
    // Row 2 (B) becomes current; after rewriting it, RowCount stays 3 and row 1 still holds A.
    grid->setRow(2, false);
    dialogo->AsignarModo(1);
    mostrar();
    rellenar();
    dialogo->Aceptar()->trigger();
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(dialogo->result(), QDialog::Accepted);
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("A"));
}

TEST_P(TFGridFilaTest, CancelWritesNothing)
{
    AnadirFila(*grid, {QStringLiteral("A")});
    grid->setRow(1, false);
    dialogo->AsignarModo(1);
    mostrar();
    rellenar();
    // Even with every required field filled, cancelling leaves row 1 as stored, with its second
    // cell still empty.
    dialogo->Cancelar()->trigger();
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("A"));
    EXPECT_EQ(grid->cell(1, 1), QString());
}

// Each class name also becomes the test's name, through the last argument.
INSTANTIATE_TEST_SUITE_P(Dialogos, TFGridFilaTest,
                         ::testing::Values(QStringLiteral("TFGridColaboracion"), QStringLiteral("TFGridmaterial"),
                                           QStringLiteral("TFGridPersonalPropi"), QStringLiteral("TFGridAltres"),
                                           QStringLiteral("TFGridDifAud"), QStringLiteral("TFGridGestio"),
                                           QStringLiteral("TFGridPersonalPropiGestio"), QStringLiteral("TFGridEntidad"),
                                           QStringLiteral("TFGridActivitats"), QStringLiteral("TFGridPlantes"),
                                           QStringLiteral("TFGridLliurables"), QStringLiteral("TFGridMembres"),
                                           QStringLiteral("TFGridPersonalSimple"), QStringLiteral("TFGridDetallPersonal")),
                         [](const auto &info) { return info.param.toStdString(); });

namespace {

// Opens one dialog class on a named grid, with the same project texts and "act" grid as the
// fixture.
struct Abierto {
    vvtest::FakePrompter prompts;
    PropietarioFila propietario;
    GridData *grid;
    std::unique_ptr<TFGridFila> d;

    // A negative modo skips AsignarModo, so a test can add rows first and only then let the mode
    // load the current row.
    Abierto(const char *clase, const char *gridName, int cols, int modo = 0)
    {
        propietario.textos = {{"dginiral", "01/01/2020"}, {"dgfinral", "31/12/2021"}, {"dadesmida", "micro"}};
        grid = &propietario.g(QLatin1String(gridName), cols);
        propietario.g(QStringLiteral("act"), 7);
        d = crearDialogoFila(QLatin1String(clase), &propietario);
        d->AsignarGrid(grid);
        if (modo >= 0)
            d->AsignarModo(modo);
        d->show();
        QApplication::setActiveWindow(d.get());
        (void)QTest::qWaitForWindowActive(d.get());
    }
    TPBEditEx *e(const char *n) { return d->edit(QLatin1String(n)); }
    void escribir(const char *n, const QString &texto)
    {
        // Focus is given and events processed before typing, so the field's focus-in handling runs
        // first; keyClicks pass through the typing filter, which setText bypasses.
        TPBEditEx *w = e(n);
        w->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(w, texto);
    }
    void salir() // leaves the field by Tab, as a user does
    {
        // Tab is sent to whichever widget holds focus, which runs the leave check of the field
        // being left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
};

} // namespace

TEST(TFGridFilaCasos, AmountFieldsFilterTypingAndCheckWhenLeft)
{
    Abierto a("TFGridColaboracion", "dcd2", 5);
    // Letters are dropped, and so is the second comma: "1a2,5,0x" keeps 1, 2, the first comma, 5
    // and 0, giving "12,50".
    a.escribir("Horas", QStringLiteral("1a2,5,0x"));
    EXPECT_EQ(a.e("Horas")->text(), QStringLiteral("12,50"));
    a.salir();
    EXPECT_EQ(a.e("Horas")->text(), QStringLiteral("12,50"));
    a.escribir("Horas", QString());
    EXPECT_EQ(a.e("Horas")->text(), QStringLiteral("12,50")); // no thousands points while edited
    a.e("Horas")->clear();
    // 10000 is above the largest allowed, 9.999,99, so on leaving, the field is named, emptied and
    // keeps focus.
    QTest::keyClicks(a.e("Horas"), QStringLiteral("10000"));
    a.salir();
    EXPECT_EQ(a.prompts.lastText(), utf8("El valor introduït ha de ser menor o igual que 9.999,99."));
    EXPECT_EQ(a.e("Horas")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), a.e("Horas"));
}

TEST(TFGridFilaCasos, LettersPastedIntoAnAmountWriteNothing)
{
    Abierto a("TFGridColaboracion", "dcd2", 5);
    a.e("Actividad")->setText(QStringLiteral("Servei"));
    a.e("recerca")->setText(QStringLiteral("R"));
    a.e("Horas")->setText(QStringLiteral("5"));
    a.e("Importe")->setFocus();
    QApplication::processEvents();
    a.e("Importe")->insert(QStringLiteral("abc")); // a paste bypasses the typing filter
    a.d->Aceptar()->trigger();
    // Exactly one prompt; the pasted letters are cleared and no row is written.
    EXPECT_EQ(a.prompts.records().size(), 1);
    EXPECT_EQ(a.e("Importe")->text(), QString());
    EXPECT_TRUE(GridVacio(a.grid));
}

TEST(TFGridFilaCasos, EnterInTheLastFieldAcceptsAndEscapeCancels)
{
    Abierto a("TFGridDifAud", "ddv1", 3);
    a.e("Descripcio")->setText(QStringLiteral("Difusió"));
    a.escribir("Importe", QStringLiteral("25"));
    // Return in the last field accepts: "25" is stored as "25,00", and the dialog stays open as it
    // is in add mode.
    QTest::keyClick(a.e("Importe"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(celdas(*a.grid, 1, 4), (QStringList{utf8("Difusió"), "0", "25,00", ""}));
    EXPECT_TRUE(a.d->isVisible());
    // Escape in any field closes the dialog.
    QTest::keyClick(a.e("Descripcio"), Qt::Key_Escape);
    EXPECT_FALSE(a.d->isVisible());
}

TEST(TFGridFilaCasos, ComputedAmountAndVatRule)
{
    {
        Abierto a("TFGridPersonalPropi", "dpc", 7);
        a.escribir("Horas", QStringLiteral("10"));
        a.escribir("CosteHoras", QStringLiteral("25,5"));
        a.salir();
        // Importe is Horas times CosteHoras: 10 × 25,5 = 255,00.
        EXPECT_EQ(a.e("Importe")->text(), QStringLiteral("255,00"));
        a.e("Horas")->setFocus();
        QApplication::processEvents();
        a.e("Horas")->clear();
        // An emptied Horas counts as zero, so leaving it recomputes Importe as 0,00.
        a.salir();
        EXPECT_EQ(a.e("Importe")->text(), QStringLiteral("0,00"));
    }
    {
        Abierto a("TFGridGestio", "ddg", 5);
        // This dialog opens with recerca already set to "GE".
        EXPECT_EQ(a.e("recerca")->text(), QStringLiteral("GE"));
        a.e("Descripcio")->setText(QStringLiteral("Gestió"));
        a.e("Importenoiva")->setText(QStringLiteral("1.000,00"));
        a.e("Importe")->setText(QStringLiteral("900,00"));
        a.d->Aceptar()->trigger();
        // 1.000,00 without VAT exceeds 900,00 with VAT, so the row is refused and focus goes to
        // the without-VAT field.
        EXPECT_EQ(a.prompts.lastText(), utf8("L'import sense IVA no pot ser superior a l'import amb IVA"));
        EXPECT_EQ(QApplication::focusWidget(), a.e("Importenoiva"));
        // Equal amounts pass, and the row is written.
        a.e("Importe")->setText(QStringLiteral("1.000,00"));
        a.d->Aceptar()->trigger();
        EXPECT_FALSE(GridVacio(a.grid));
        EXPECT_EQ(a.e("recerca")->text(), QStringLiteral("GE")); // preset again
    }
}

TEST(TFGridFilaCasos, AStoredAmountBeyondTheLargestIsRefusedAndNothingIsWritten)
{
    // Each case stores a row whose amounts cannot be accepted; loading it in modify mode and
    // accepting must give the prompt "1001", leave the stored cells untouched and keep the dialog
    // open.
    const struct {
        const char *clase;
        const char *grid;
        int columnas;
        QStringList fila;
    } casos[] = {
        // A cost per hour no amount can be; hours by rate beyond the largest amount.
        {"TFGridPersonalPropi", "dpc", 7, {"Anna", "Cap", "R", "", "10", "1e300", "0,00", ""}},
        {"TFGridPersonalPropi", "dpc", 7, {"Anna", "Cap", "R", "", "9.999,99", "1.000.000.000.000.000", "0,00", ""}},
        // A with-VAT amount carried through in an invisible field.
        {"TFGridmaterial", "dmi", 7, {"PC", "", "R", "", "1", "5,00", "1e300"}},
    };
    for (const auto &c : casos) {
        // Opened without a mode, so the row exists before modify mode loads it.
        Abierto a(c.clase, c.grid, c.columnas, -1);
        AnadirFila(*a.grid, c.fila);
        a.grid->setRow(1, false);
        a.d->AsignarModo(1);
        const QStringList antes = a.grid->rowCells(1);
        a.d->Aceptar()->trigger();
        EXPECT_EQ(a.prompts.lastText(), QStringLiteral("1001")) << c.fila.join('|').toStdString();
        EXPECT_EQ(a.grid->rowCells(1), antes);
        EXPECT_TRUE(a.d->isVisible());
    }
}

TEST(TFGridFilaCasos, KeysOfEntitiesAndActivities)
{
    {
        Abierto a("TFGridEntidad", "aep", 5, -1);
        // Keys are in column 5; with keys 1, 4 and x, the new entity gets 5.
        AnadirFila(*a.grid, {"A", "", "", "", "", "1"});
        AnadirFila(*a.grid, {"B", "", "", "", "", "4"});
        AnadirFila(*a.grid, {"C", "", "", "", "", "x"});
        a.d->AsignarModo(0);
        for (const char *n : {"Persona", "localitat", "dadesempresa"})
            a.e(n)->setText(QStringLiteral("Z"));
        // Ticking centre_n stores "N" in column 4 of the new row 4.
        a.d->registry().get<TCheckBoxEx>(QStringLiteral("centre_n"))->setChecked(true);
        a.d->Aceptar()->trigger();
        EXPECT_EQ(a.grid->cell(5, 4), QStringLiteral("5"));
        EXPECT_EQ(a.grid->cell(4, 4), QStringLiteral("N"));
    }
    {
        Abierto a("TFGridActivitats", "act", 7);
        // An empty activity grid starts numbering at 1, and each accepted add moves num on by one.
        EXPECT_EQ(a.e("num")->text(), QStringLiteral("1"));
        for (int i = 0; i < 3; ++i) {
            a.e("Persona")->setText(QStringLiteral("Act"));
            a.e("datainici")->setText(QStringLiteral("01/01/2020"));
            a.e("datafi")->setText(QStringLiteral("31/12/2020"));
            a.d->registry().get<TMemoEx>(QStringLiteral("descripcio"))->setText(QStringLiteral("d"));
            a.d->registry().get<TMemoEx>(QStringLiteral("resultat"))->setText(QStringLiteral("r"));
            a.d->Aceptar()->trigger();
            EXPECT_EQ(a.e("num")->text(), QString::number(i + 2));
        }
        EXPECT_EQ(a.grid->RowCount(), 4);
        // The third row holds number 3 in column 0, and the same 3 in column 7.
        EXPECT_EQ((QStringList{a.grid->cell(0, 1), a.grid->cell(0, 3), a.grid->cell(7, 3)}),
                  (QStringList{"1", "3", "3"}));
    }
}

TEST(TFGridFilaCasos, ActivityDatesAgainstTheProject)
{
    struct Caso {
        const char *campo;
        const char *fecha;
        QString mensaje;
    };
    // The project runs from 01/01/2020 to 31/12/2021: a start one day earlier is refused, a start
    // on the first day is accepted, and an end after the last day is refused.
    const QList<Caso> casos = {
        {"datainici", "31/12/2019", utf8("La data d'inici ha de ser posterior a la data d'inici del projecte.")},
        {"datainici", "01/01/2020", QString()},
        {"datafi", "01/01/2022", utf8("La data de fi ha de ser anterior a la data de fi del projecte.")},
    };
    for (const Caso &c : casos) {
        Abierto a("TFGridActivitats", "act", 7);
        a.escribir(c.campo, QLatin1String(c.fecha));
        a.salir();
        if (c.mensaje.isEmpty())
            EXPECT_TRUE(a.prompts.records().isEmpty()) << c.fecha;
        else
            EXPECT_EQ(a.prompts.lastText(), c.mensaje) << c.fecha;
    }
    Abierto a("TFGridActivitats", "act", 7);
    // Without the project end date, any activity date is refused and emptied, whatever its value.
    a.propietario.textos.remove(QStringLiteral("dgfinral"));
    a.escribir("datainici", QStringLiteral("1/2/2020"));
    a.salir();
    EXPECT_EQ(a.prompts.lastText(), utf8("Primerament han de introduir les dates d'inici i fi del projecte ."));
    EXPECT_EQ(a.e("datainici")->text(), QString());
}

TEST(TFGridFilaCasos, EveryFailingComparisonWithTheProjectDatesIsShown)
{
    Abierto a("TFGridActivitats", "act", 7);
    a.e("datainici")->setText(QStringLiteral("31/12/2019")); // before the project
    a.escribir("datafi", QStringLiteral("01/01/2022"));     // after it
    a.salir();
    // Both failing comparisons are shown in order, and both dates are emptied.
    EXPECT_EQ(a.prompts.texts(), (QStringList{utf8("La data d'inici ha de ser posterior a la data d'inici del projecte."),
                                              utf8("La data de fi ha de ser anterior a la data de fi del projecte.")}));
    EXPECT_EQ(a.e("datainici")->text(), QString());
    EXPECT_EQ(a.e("datafi")->text(), QString());
}

TEST(TFGridFilaCasos, ARefusedValueStillRecomputesTheAmountAndTheDuration)
{
    // Retypes a field from empty and leaves it by Tab, so the leave check runs on the new text.
    auto reescribir = [](Abierto &a, const char *campo, const QString &texto) {
        a.e(campo)->setFocus();
        QApplication::processEvents();
        a.e(campo)->clear();
        QTest::keyClicks(a.e(campo), texto);
        a.salir();
    };
    {
        Abierto a("TFGridPersonalPropi", "dpc", 7);
        a.escribir("Horas", QStringLiteral("10"));
        a.escribir("CosteHoras", QStringLiteral("25,5"));
        a.salir();
        ASSERT_EQ(a.e("Importe")->text(), QStringLiteral("255,00"));
        // Horas is refused and emptied; recomputing from empty hours gives Importe 0,00 rather
        // than keeping 255,00.
        reescribir(a, "Horas", QStringLiteral("10000")); // beyond 9.999,99
        EXPECT_EQ(a.prompts.lastText(), utf8("El valor introduït ha de ser menor o igual que 9.999,99."));
        EXPECT_EQ(a.e("Importe")->text(), QStringLiteral("0,00"));
    }
    {
        Abierto a("TFGridActivitats", "act", 7);
        a.escribir("datainici", QStringLiteral("01/01/2020"));
        a.escribir("datafi", QStringLiteral("31/12/2020"));
        a.salir();
        ASSERT_FALSE(a.e("durada")->text().isEmpty());
        // Month 13 is no date, so datafi is emptied with one prompt, and durada is emptied with
        // it.
        reescribir(a, "datafi", QStringLiteral("31/13/2020")); // no date
        EXPECT_EQ(a.prompts.records().size(), 1);
        EXPECT_EQ(a.e("datafi")->text(), QString());
        EXPECT_EQ(a.e("durada")->text(), QString());
    }
}

TEST(TFGridFilaCasos, RenamingAPersonRewritesOnlyTheOpenersGrids)
{
    Abierto a("TFGridPersonalSimple", "per", 5, -1);
    PropietarioFila otro; // a second document
    GridData &rolOtro = otro.g(QStringLiteral("rolActivitat"), 3);
    AnadirFila(rolOtro, {"1", "Anna", ""});
    AnadirFila(*a.grid, {"marta", "Tec", "S", "1.720,00", "cv"});
    AnadirFila(*a.grid, {"Anna", "Cap", "N", "", ""});
    GridData &rol = a.propietario.g(QStringLiteral("rolActivitat"), 3);
    AnadirFila(rol, {"1", "Anna", ""});
    GridData &dpc = a.propietario.g(QStringLiteral("dpc"), 7);
    AnadirFila(dpc, {"Anna", "Cap", "R"});
    AnadirFila(dpc, {"Anna", "Altre", "R"});
    // Anna (role Cap) is the row being renamed.
    a.grid->setRow(2, false);
    a.d->AsignarModo(1);
    a.e("nom")->setText(QStringLiteral("Berta"));
    a.d->Aceptar()->trigger();
    EXPECT_EQ(rol.cell(1, 1), QStringLiteral("Berta"));
    // Only the dpc row with both Anna and the role Cap is renamed; Anna with the role Altre stays.
    EXPECT_EQ((QStringList{dpc.cell(0, 1), dpc.cell(0, 2)}), (QStringList{"Berta", "Anna"}));
    // The grids of a second owner are not touched, even with the same name in them.
    EXPECT_EQ(rolOtro.cell(1, 1), QStringLiteral("Anna"));
    // Sorted by name, ignoring case; the additional data stay with their person.
    EXPECT_EQ(a.grid->rowCells(1).mid(0, 3), (QStringList{"Berta", "Cap", "N"}));
    EXPECT_EQ(a.grid->rowCells(2).mid(0, 4), (QStringList{"marta", "Tec", "S", "1.720,00"}));
}

TEST(TFGridFilaCasos, AdditionalDataYesNoPairAndMemoLimit)
{
    Abierto a("TFGridDetallPersonal", "per", 5, -1);
    AnadirFila(*a.grid, {"Anna", "Cap", "S", "", ""});
    a.grid->setRow(1, false);
    a.d->AsignarModo(1);
    auto *si = a.d->registry().get<TCheckBoxEx>(QStringLiteral("nova_cont_s"));
    auto *no = a.d->registry().get<TCheckBoxEx>(QStringLiteral("nova_cont_n"));
    // "S" in column 2 ticks the yes box.
    EXPECT_TRUE(si->isChecked());
    no->click();
    // The pair are exclusive: ticking no unticks yes, and clicking no again leaves neither ticked,
    // which is stored as an empty cell.
    EXPECT_FALSE(si->isChecked());
    no->click();
    EXPECT_FALSE(no->isChecked());
    auto *cv = a.d->registry().get<TMemoEx>(QStringLiteral("curriculum"));
    cv->setText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));
    // The memo keeps only its first six lines.
    EXPECT_EQ(cv->text(), QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6"));
    a.d->Aceptar()->trigger();
    EXPECT_EQ(celdas(*a.grid, 1, 6), (QStringList{"Anna", "Cap", "", "", "1\r\n2\r\n3\r\n4\r\n5\r\n6", ""}));
}

// The activity memos show at least their line limits and share the room the design size leaves
// (12 to 6): the window keeps no empty band under them.
TEST(TFGridFilaCasos, TheActivityMemosFillTheWindow)
{
    Abierto a("TFGridActivitats", "act", 7);
    QApplication::processEvents();
    auto *descripcio = a.d->registry().get<TMemoEx>(QStringLiteral("descripcio"));
    auto *resultat = a.d->registry().get<TMemoEx>(QStringLiteral("resultat"));
    auto *caja = a.d->registry().get<QScrollArea>(QStringLiteral("GroupBox1"));
    const int linia = descripcio->fontMetrics().lineSpacing();
    // The memos must be at least 12 and 6 lines tall, and share the height at about 2 to 1, within
    // 0.3.
    EXPECT_GE(descripcio->height(), 12 * linia);
    EXPECT_GE(resultat->height(), 6 * linia);
    EXPECT_NEAR(double(descripcio->height()) / resultat->height(), 2.0, 0.3);
    // The gap from the bottom of resultat to the bottom of the scroll box's viewport must stay
    // under a tenth of the dialog's height.
    const int sota = caja->viewport()->height() - resultat->mapTo(caja->viewport(), QPoint(0, resultat->height())).y();
    EXPECT_LT(sota, a.d->height() / 10) << "room left under the memos";
}

// How fast it opens is measured by the benchmarks.
TEST(TFGridFilaCasos, OpensInModifyModeOnALongGrid)
{
    vvtest::FakePrompter prompts;
    PropietarioFila p;
    GridData &g = p.g(QStringLiteral("dcd2"), 5);
    for (int i = 0; i < 50; ++i)
        AnadirFila(g, {"Servei", "R", "1", "10,00", "100,00", "1"});
    g.setRow(25, false);
    auto d = crearDialogoFila(QStringLiteral("TFGridColaboracion"), &p);
    d->AsignarGrid(&g);
    d->AsignarModo(1);
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(d->edit(QStringLiteral("Importe"))->text(), QStringLiteral("100,00"));
}

TEST(RowDialogScreenshots, RendersEveryDialogWhenAsked)
{
    // Skipped unless VV_DIALOG_SHOTS names a folder; each table's dialog is then opened in add
    // mode and saved as one PNG named after its class.
    const QString dir = qEnvironmentVariable("VV_DIALOG_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_DIALOG_SHOTS to a folder to render the dialogs";
    QDir().mkpath(dir);
    for (const TablaDialogo &t : tablasDialogos()) {
        PropietarioFila p;
        GridData &g = p.g(t.grids.first(), columnasGrid(t.grids.first()));
        auto d = crearDialogoFila(t.clase, &p);
        d->AsignarGrid(&g);
        d->AsignarModo(0);
        d->show();
        QApplication::processEvents();
        d->grab().save(dir + QLatin1Char('/') + t.clase + QStringLiteral(".png"));
    }
}
