/*
 * Tests the XML-driven selection list. The lista helper builds the form document, and
 * leerListaSeleccion and TFseleccion::CargarListaDatos parse it. The cases check shading, repeated
 * cells, column widths, captions by language, how far a failed load gets and where the toolbars
 * sit. They also cover ElegirDeLista, which reads an enciphered list from Llistats, runs the
 * dialog and returns a chosen value. FakePrompter records messages, and FakeDialogs lets a lambda
 * answer each dialog run, so nothing waits for a user.
 */
#include "dialogs/tfseleccion.h"

#include "common/canonada.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/listadanada.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/tcrypto.h"
#include "core/widgets/gridview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <gtest/gtest.h>

using vv::dialogs::ElegirDeLista;
using vv::dialogs::ListaSeleccion;
using vv::dialogs::TFseleccion;

namespace {

// One column of the config. Each field fills the tag of the same meaning (exp is exportacion, bus
// is busqueda, ocu is oculto). Values stay as text so cases can pass lower-case flags or a width
// that is not a number, such as "ample".
struct Col {
    const char *nombre;
    const char *tamanyo;
    const char *exp;
    const char *bus;
    const char *ocu;
};

// Builds a whole form document with caption "Tipus", the given idioma and duplicados, one columna
// per Col and one fila per row. Cells are inserted as they are, so a case controls the exact text
// parsed.
QByteArray lista(const QList<Col> &cols, const QList<QStringList> &filas, const char *dup = "N",
                 const char *idioma = "cat")
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><form><config><caption>Tipus</caption>"
                               "<idioma>%1</idioma><duplicados>%2</duplicados><columnas>")
                    .arg(QLatin1String(idioma), QLatin1String(dup));
    for (const Col &c : cols)
        x += QStringLiteral("<columna><nombre>%1</nombre><tamanyo>%2</tamanyo><exportacion>%3</exportacion>"
                            "<busqueda>%4</busqueda><oculto>%5</oculto></columna>")
                 .arg(QString::fromUtf8(c.nombre), QLatin1String(c.tamanyo), QLatin1String(c.exp),
                      QLatin1String(c.bus), QLatin1String(c.ocu));
    x += QStringLiteral("</columnas></config><datos>");
    for (const QStringList &f : filas) {
        x += QStringLiteral("<fila>");
        for (const QString &c : f)
            x += QStringLiteral("<col>") + c + QStringLiteral("</col>");
        x += QStringLiteral("</fila>");
    }
    return (x + QStringLiteral("</datos></form>")).toUtf8();
}

// Codi is 80 wide, searchable and not exported; Nom is 300 wide, exported and searchable. Nom's
// hidden flag is a lower-case "n", which the tests below still show as a visible column.
const QList<Col> kDosColumnas = {{"Codi", "80", "N", "S", "N"}, {"Nom", "300", "S", "S", "n"}};

} // namespace

TEST(ListaSeleccionTest, ShadingOfRunsAndStripes)
{
    const QList<QStringList> filas = {{"A", "1"}, {"A", "2"}, {"B", "3"}};
    ListaSeleccion grupos;
    vv::dialogs::leerListaSeleccion(lista(kDosColumnas, filas, "N"), grupos);
    ListaSeleccion rayas;
    // The lower-case "s" for duplicados gives a different shading from "N", so it is read as the
    // striped mode.
    vv::dialogs::leerListaSeleccion(lista(kDosColumnas, filas, "s"), rayas);
    // Rows 1..3: cream, white, cream by runs; white, cream, white striped.
    EXPECT_EQ((QList<bool>{filaCrema(grupos, 1), filaCrema(grupos, 2), filaCrema(grupos, 3)}),
              (QList<bool>{true, false, true}));
    EXPECT_EQ((QList<bool>{filaCrema(rayas, 1), filaCrema(rayas, 2), filaCrema(rayas, 3)}),
              (QList<bool>{false, true, false}));
    // In both modes only row 2 counts as repeated, the row whose first cell "A" repeats row 1's.
    for (const ListaSeleccion *l : {&grupos, &rayas}) {
        EXPECT_FALSE(celdaRepetida(*l, 1));
        EXPECT_TRUE(celdaRepetida(*l, 2));
        EXPECT_FALSE(celdaRepetida(*l, 3));
    }
    // Only Nom is exported, while both columns are searchable, giving the indices {1} and {0, 1}.
    EXPECT_EQ(grupos.columnasExportadas(), QList<int>{1});
    EXPECT_EQ(grupos.columnasBusqueda(), (QList<int>{0, 1}));
}

TEST(ListaSeleccionTest, ARowOneRepeatingTheHeaderIsDrawnBlankAsItIsShaded)
{
    for (const char *dup : {"N", "S"}) {
        ListaSeleccion l;
        // Row 1's first cell "Codi" equals the first column's header, so it counts as repeated in
        // both modes, while row 2's "B" does not.
        vv::dialogs::leerListaSeleccion(lista(kDosColumnas, {{"Codi", "1"}, {"B", "2"}}, dup), l);
        EXPECT_TRUE(celdaRepetida(l, 1)) << dup;
        EXPECT_FALSE(celdaRepetida(l, 2)) << dup;
    }
}

TEST(TFseleccionTest, LoadsColumnsRowsAndReturnsTheExportedCells)
{
    vvtest::FakePrompter prompts;
    TFseleccion d;
    // The middle column is hidden and 999 wide; row 1 carries "(vacio)" there, row 2 has a fourth
    // cell, and row 3 has only its first.
    d.CargarListaDatos(lista({{"Codi", "80", "S", "S", "N"}, {"Ocult", "999", "S", "N", "S"},
                              {"Nom", "300", "N", "N", "N"}},
                             {{"X", "(vacio)", "primer"}, {"Y", "", "segon", "extra"}, {"Z"}}));
    EXPECT_TRUE(prompts.records().isEmpty());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tipus"));
    const vv::GridData &g = *d.StringGrid1;
    EXPECT_EQ(g.ColCount(), 3);
    // Four rows are the header row plus the three data rows.
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.colWidth(0), 80);
    EXPECT_EQ(g.colWidth(1), 0); // hidden: its width is never read
    EXPECT_EQ(g.colWidth(2), 300);
    EXPECT_EQ(g.cell(3, 2), QStringLiteral("extra")); // beyond the last column, kept
    // Row 3 gave only "Z", so its missing cells read as empty strings.
    EXPECT_EQ(g.cell(1, 3), QString());
    // The width is the visible columns 80 + 300 plus 25, so the hidden 999 adds nothing.
    EXPECT_EQ(d.width(), 80 + 300 + 25);
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Codi:"));
    // Only Codi is searchable here and a1 is expected hidden; with kDosColumnas' two searchable
    // columns the next test expects it shown.
    EXPECT_TRUE(d.a1->isHidden());

    d.StringGrid1->setRow(1, false);
    d.aceptar->trigger();
    EXPECT_TRUE(d.Aceptado);
    // Codi and Ocult are the exported columns, in column order. Row 1's "(vacio)" comes back as an
    // empty string, as does row 2's real empty cell.
    EXPECT_EQ(d.Valores, (QStringList{"X", ""}));
    d.StringGrid1->setRow(2, false);
    // Calling aceptarExecute directly takes the same path as triggering the action.
    d.aceptarExecute();
    EXPECT_EQ(d.Valores, (QStringList{"Y", ""}));
}

TEST(TFseleccionTest, ButtonsAndSearchChoicesFollowTheLanguage)
{
    struct Caso {
        const char *idioma;
        QString aceptar, a1;
    };
    for (const Caso &c : {Caso{"es", "&Aceptar", "Por Codi"}, Caso{"cat", "&Accepta", "Per Codi"},
                          Caso{"CAT", "&Accepta", ""}}) {
        TFseleccion d;
        d.CargarListaDatos(lista(kDosColumnas, {{"A", "1"}}, "N", c.idioma));
        EXPECT_EQ(d.aceptar->text(), c.aceptar) << c.idioma;
        EXPECT_EQ(d.a1->text(), c.a1) << c.idioma;
        EXPECT_FALSE(d.a1->isHidden());
    }
}

TEST(TFseleccionTest, AMalformedListIsShownAndKeepsWhatWasRead)
{
    struct Caso {
        QByteArray xml;
        int columnas;
    };
    const QList<Caso> casos = {
        {QByteArray("<form><config><caption>T</caption"), 0},
        {lista({{"Codi", "80", "S", "N", "N"}, {"Nom", "ample", "N", "N", "N"}}, {{"A", "B"}}), 1},
    };
    for (const Caso &c : casos) {
        vvtest::FakePrompter prompts;
        TFseleccion d;
        d.CargarListaDatos(c.xml);
        ASSERT_EQ(prompts.records().size(), 1);
        EXPECT_EQ(d.lista().columnas.size(), c.columnas);
        EXPECT_EQ(d.lista().filas.size(), 0);
        // Accepting after a failed load must leave Aceptado false.
        d.aceptarExecute();
        EXPECT_FALSE(d.Aceptado);
    }
}

TEST(TFseleccionTest, AFailureStopsTheLoadingWhereItHappens)
{
    vvtest::FakePrompter prompts;
    TFseleccion d;
    // Takes the row count and width before loading, to show that the failure leaves them
    // untouched.
    const int filas = d.StringGrid1->RowCount();
    const int ancho = d.width();
    // The failure is the second column's width "ample"; the language "es" comes after it in
    // reading order, so Spanish captions never apply.
    d.CargarListaDatos(lista({{"Codi", "80", "S", "S", "N"}, {"Nom", "ample", "S", "N", "N"}, {"Tercera", "50", "S", "N", "N"}},
                             {{"A", "B", "C"}}, "N", "es"));
    ASSERT_EQ(prompts.records().size(), 1);
    // Read before the failure: the caption, the column count, the first column.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tipus"));
    EXPECT_EQ(d.StringGrid1->ColCount(), 3);
    EXPECT_EQ(d.StringGrid1->colWidth(0), 80);
    // Valores already holds one entry, matching the single column read before the failure.
    EXPECT_EQ(d.Valores.size(), 1);
    // Nothing after it: button captions, search panel, rows and width stay as they were.
    EXPECT_EQ(d.aceptar->text(), QStringLiteral("&Accepta"));
    EXPECT_TRUE(d.Panel1->isHidden());
    EXPECT_EQ(d.StringGrid1->RowCount(), filas);
    EXPECT_EQ(d.StringGrid1->cell(0, 1), QString());
    EXPECT_EQ(d.width(), ancho);
}

TEST(TFseleccionTest, TheToolBarsKeepTheirGapFromTheMiddle)
{
    const struct {
        const char *tamanyo; // the dialog is 25 pixels wider
        int hueco;           // from the first bar's right edge to the second's left
    } casos[] = {{"175", -2}, {"176", 2 * 5 + 8}, {"375", 2 * 10 + 8}};
    for (const auto &c : casos) {
        TFseleccion d;
        d.CargarListaDatos(lista({{"Codi", c.tamanyo, "S", "N", "N"}}, {{"A"}}));
        const QRect a = d.ActionToolBar1->geometry();
        const QRect b = d.ActionToolBar2->geometry();
        EXPECT_EQ(a.width(), 85);
        EXPECT_EQ(b.left() - (a.left() + a.width()), c.hueco) << c.tamanyo;
        // Around the middle of the dialog.
        EXPECT_LE(std::abs((a.left() + b.left() + b.width()) - d.width()), 1) << c.tamanyo;
    }
}

TEST(TFseleccionTest, TheOpenerPreselectsAndAnswersTheFirstReturnedValue)
{
    vvtest::TempProgramFolder folder;
    // Codes a, B and c in mixed case, enciphered where ElegirDeLista looks for "Tipus".
    vv::TCrypto().encryptToFile(lista(kDosColumnas, {{"a", "Primer"}, {"B", "Segon"}, {"c", "Tercer"}}),
                                folder.file(QStringLiteral("Llistats/Tipus.bd")));
    vvtest::FakeDialogs dialogs;
    int preseleccionada = -1;
    int alto = 0;
    // The lambda runs in place of the dialog's modal run, and its return value is the dialog's
    // result.
    dialogs.expect(QString(), [&](QDialog &dlg) {
        auto &d = static_cast<TFseleccion &>(dlg);
        preseleccionada = d.StringGrid1->Row();
        alto = d.height();
        d.StringGrid1->setRow(3, false);
        d.aceptarExecute();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ElegirDeLista(nullptr, QStringLiteral("Tipus"), QStringLiteral("b"), 250),
              std::optional<QString>(QStringLiteral("Tercer")));
    EXPECT_EQ(preseleccionada, 2);
    EXPECT_EQ(alto, 250);

    dialogs.expect(QString(), [](QDialog &dlg) {
        static_cast<TFseleccion &>(dlg).cancelarExecute();
        return int(QDialog::Rejected);
    });
    // A cancelled picker answers nullopt.
    EXPECT_EQ(ElegirDeLista(nullptr, QStringLiteral("Tipus"), QString(), 500), std::nullopt);
}

TEST(TFseleccionTest, APreselectedRowIsTheTopRowOnceShown)
{
    QList<QStringList> filas;
    for (int i = 1; i <= 40; ++i)
        filas.append({QStringLiteral("c%1").arg(i), QStringLiteral("Fila %1").arg(i)});
    TFseleccion d;
    d.CargarListaDatos(lista(kDosColumnas, filas));
    d.setFixedHeight(250);
    // "C30" matches the code "c30" whatever the case, on grid row 30.
    ASSERT_TRUE(d.Preseleccionar(QStringLiteral("C30")));
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.StringGrid1->Row(), 30);
    // The view's row 29 is grid row 30, since the grid's row 0 is its header. So the preselected
    // row ends up at the top of the viewport once shown.
    EXPECT_EQ(d.vistaGrid->rowAt(0), 29);
}

TEST(TFseleccionTest, AMissingListShowsNothingAndAnswersNothing)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs; // no dialog expected
    // A list that is not there at all is silent: no message and no dialog, unlike the months
    // picker, which reports a missing mesos.bd.
    EXPECT_EQ(ElegirDeLista(nullptr, QStringLiteral("Absent"), QString(), 500), std::nullopt);
    EXPECT_TRUE(prompts.records().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// A named pipe in place of a list, or given to the dialog to load: refused at once, saying so,
// never waited on; no picker opens.
TEST(TFseleccionTest, ANamedPipeInPlaceOfAListIsRefusedAtOnceSayingSo)
{
    vvtest::TempProgramFolder folder;
    vvtest::Canonada cifrada(folder.file(QStringLiteral("Llistats/Tipus.bd")));
    vvtest::Canonada plana(folder.file(QStringLiteral("Llistats/Tipus.xml")));
    // Stops here if named pipes cannot be made in the temporary folder.
    ASSERT_TRUE(cifrada.ok() && plana.ok());
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs; // no dialog expected
    EXPECT_EQ(ElegirDeLista(nullptr, QStringLiteral("Tipus"), QStringLiteral("x"), 500), std::nullopt);
    // Exactly one message, the not-a-normal-file text naming the .bd path.
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoFicheroNoNormal(cifrada.ruta())});
    EXPECT_TRUE(dialogs.shown().isEmpty());

    prompts.clear();
    TFseleccion d;
    // Loading the pipe directly gets the same refusal, and no column is read.
    d.CargarLista(plana.ruta());
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoFicheroNoNormal(plana.ruta())});
    EXPECT_TRUE(d.lista().columnas.isEmpty());
}

// A case name plus the code that writes the damaged list to the given path.
struct CasoMalmesa {
    const char *nombre;
    std::function<void(const QString &ruta)> escribir;
};

// Lets googletest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoMalmesa &c, std::ostream *os) { *os << c.nombre; }

class ListaMalmesaTest : public ::testing::TestWithParam<CasoMalmesa> {};

// A list that does not decipher, is cut short, garbled or no selection list is named as damaged
// once, and no picker opens with part of its rows.
TEST_P(ListaMalmesaTest, IsNamedAsDamagedOnceAndOpensNoPicker)
{
    vvtest::TempProgramFolder folder;
    const QString ruta = folder.file(QStringLiteral("Llistats/Tipus.bd"));
    GetParam().escribir(ruta);
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs; // no dialog expected
    EXPECT_EQ(ElegirDeLista(nullptr, QStringLiteral("Tipus"), QStringLiteral("x"), 500), std::nullopt);
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.lastText(), vv::textoFicheroMalmes(ruta));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

void danar(const QString &ruta, vvtest::Dano dano)
{
    vvtest::escribirListaDanada(ruta, vvtest::listaEnviada("TipoEmpresa.xml"), dano);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ListaMalmesaTest,
    ::testing::Values(
        CasoMalmesa{"Curta", [](const QString &r) { QFile f(r); f.open(QIODevice::WriteOnly); f.write("short"); }},
        CasoMalmesa{"Buida", [](const QString &r) { danar(r, vvtest::Dano::Vacia); }},
        CasoMalmesa{"Tallada", [](const QString &r) { danar(r, vvtest::Dano::Cortada); }},
        CasoMalmesa{"Alterada", [](const QString &r) { danar(r, vvtest::Dano::Alterada); }},
        CasoMalmesa{"XmlIncomplet", [](const QString &r) { vv::TCrypto().encryptToFile("<form><config>", r); }},
        CasoMalmesa{"NoEsUnaLlista", [](const QString &r) { vv::TCrypto().encryptToFile("<solicitud/>", r); }}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(TFseleccionScreenshots, RendersANarrowAndAWideListWhenAsked)
{
    // Renders only when the variable names a folder; otherwise the test is skipped, not failed.
    const QString dir = qEnvironmentVariable("VV_DIALOG_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_DIALOG_SHOTS to a folder to render the dialogs";
    QDir().mkpath(dir);
    // The header-repeating first row and the A, A run make the repeated-cell and shading drawing
    // visible in the pictures.
    const QList<QStringList> filas = {{"Codi", "capçalera repetida"}, {"A", "primer"}, {"A", "segon"}, {"B", "tercer"}};
    for (const char *ancho : {"175", "475"}) {
        TFseleccion d;
        d.CargarListaDatos(lista({{"Codi", "60", "S", "S", "N"}, {"Nom", ancho, "N", "N", "N"}}, filas));
        d.setFixedHeight(250);
        d.show();
        QCoreApplication::processEvents();
        d.grab().save(dir + QStringLiteral("/TFseleccion-") + QLatin1String(ancho) + QStringLiteral(".png"));
    }
}
