/*
 * Tests the code-choosing dialogs. TFCnae lists the CCAE or IAE codes held in the global
 * codeLists(), and TFCodiSic lists the encrypted CodisSIC file of the program folder. Grid row 0
 * is the heading, and list codes are shown with a trailing space that the accepted Codigo drops.
 * Accepting sets Aceptado, Codigo and Descripcion. Typing into abuscar followed by abuscarChange
 * jumps the selection, while busca filters the grid rows. Helper functions are tested for
 * splitting codes, wrapping lines and cell appearance, as is ElegirCodigo, which opens TFCnae
 * through the dialog factory. ListasDePrueba swaps small lists into the global codeLists and
 * restores the originals on destruction, so no test leaks its lists into another.
 */
#include "dialogs/codigosactividad.h"
#include "dialogs/tfcnae.h"
#include "dialogs/tfcodisic.h"

#include "common/fakeprompter.h"
#include "common/listadanada.h"
#include "common/testsupport.h"
#include "core/codelists.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/tcrypto.h"
#include "core/widgets/gridview.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using vv::dialogs::TFCnae;
using vv::dialogs::TFCodiSic;

namespace {

// Installs small lists as the start-up lists for the lifetime of the object.
class ListasDePrueba {
public:
    // Saves the whole global CodeLists before replacing the CCAE and IAE lists. Both lists are
    // parsed from Windows-1252 bytes with a heading line, the same way the list files are.
    ListasDePrueba()
    {
        m_anteriores = vv::codeLists();
        vv::codeLists().ListaCnae = vv::parseCodeList(vv::cp1252::encode(QString::fromUtf8(
            "Codi\tActivitat\r\n"
            "A\tAgricultura, ramaderia, silvicultura i pesca\r\n"
            "01\tAgricultura i ramaderia\r\n"
            "01.11\tConreu de cereals\r\n"
            "62\tProgramació, consultoria i altres activitats informàtiques\r\n"
            "62.01\tActivitats de programació informàtica\r\n"
            "72\tRecerca i desenvolupament\r\n")));
        vv::codeLists().ListaIAE = vv::parseCodeList(vv::cp1252::encode(QString::fromUtf8(
            "Epígraf\tActivitat\r\n"
            "1\tACTIVITATS EMPRESARIALS\r\n"
            "11\tEnergia i aigua\r\n"
            "2\tACTIVITATS PROFESSIONALS\r\n"
            "21\tProfessionals de l'agricultura\r\n"
            "3\tACTIVITATS ARTÍSTIQUES\r\n"
            "31\tProfessionals del cinema\r\n"
            "32\tProfessionals de la música\r\n")));
    }
    // Puts the saved lists back, including any other list a test changed while this object lived.
    ~ListasDePrueba() { vv::codeLists() = m_anteriores; }

private:
    vv::CodeLists m_anteriores;
};

// Reads one cell of the dialog's grid by column and row.
QString cnae(const TFCnae &d, int col, int row) { return d.StringGrid1->cell(col, row); }

TEST(TFCnaeTest, ListsTheCcaeEntriesAndAcceptsARowWithoutTheListsBlank)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarCNAE();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("CCAE"));
    // Seven rows: the heading plus the six entries. Codes keep their trailing space in the grid,
    // as "62 " shows.
    ASSERT_EQ(d.StringGrid1->RowCount(), 7);
    EXPECT_EQ(cnae(d, 0, 0), QStringLiteral("Codi"));
    EXPECT_EQ(cnae(d, 1, 0), QStringLiteral("Activitat"));
    EXPECT_EQ(cnae(d, 0, 4), QStringLiteral("62 "));
    // With no note written, loading leaves the note panel hidden.
    EXPECT_FALSE(d.Panel4->isVisibleTo(&d));

    d.StringGrid1->setRow(5);
    d.aceptar->trigger();
    EXPECT_TRUE(d.Aceptado);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Row 5 holds "62.01 ", and the accepted code comes back without the trailing space.
    EXPECT_EQ(d.Codigo, QStringLiteral("62.01"));
    EXPECT_EQ(d.Descripcion, QString::fromUtf8("Activitats de programació informàtica"));
}

TEST(TFCnaeTest, EnterOrADoubleClickInTheGridAccepts)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarCNAE();
    d.show();
    d.StringGrid1->setRow(3);
    QTest::keyClick(d.vistaGrid, Qt::Key_Return);
    EXPECT_TRUE(d.Aceptado);
    EXPECT_EQ(d.Codigo, QStringLiteral("01.11"));

    TFCnae e;
    e.CargarCNAE();
    e.show();
    QWidget *vista = e.vistaGrid->viewport();
    // The view's model has no heading row: model row 5 is grid row 6, "72". The single click
    // selects the row before the double click accepts it.
    const QPoint punto = e.vistaGrid->visualRect(e.vistaGrid->model()->index(5, 0)).center();
    QTest::mouseClick(vista, Qt::LeftButton, {}, punto);
    QTest::mouseDClick(vista, Qt::LeftButton, {}, punto);
    EXPECT_TRUE(e.Aceptado);
    EXPECT_EQ(e.Codigo, QStringLiteral("72"));
}

TEST(TFCnaeTest, CancellingLeavesTheDialogNotAccepted)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarCNAE();
    // Set beforehand, so the test shows that cancelling clears the flag rather than merely not
    // setting it.
    d.Aceptado = true;
    d.cancelar->trigger();
    EXPECT_FALSE(d.Aceptado);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

struct CasoSalto {
    const char *nombre;
    const char *texto;
    bool porCodigo;
    // porCodigo picks the by-code radio button a1, otherwise the by-activity button a2.
    int fila; // expected selected row (the selection starts on row 2)
};
void PrintTo(const CasoSalto &c, std::ostream *os) { *os << c.nombre; }

class SaltoTest : public ::testing::TestWithParam<CasoSalto> {};

TEST_P(SaltoTest, SelectsTheFirstRowThatStartsWithTheText)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarCNAE();
    d.StringGrid1->setRow(2, false);
    (GetParam().porCodigo ? d.a1 : d.a2)->setChecked(true);
    d.abuscar->setText(QString::fromUtf8(GetParam().texto));
    d.abuscarChange();
    EXPECT_EQ(d.StringGrid1->Row(), GetParam().fila);
}

// The jump goes to the first row whose text starts with the typed text, ignoring case. "11" is
// inside "01.11" but starts no code, so it matches nothing. Any case with no match, or an empty
// text, leaves the selection on row 2.
INSTANTIATE_TEST_SUITE_P(
    Casos, SaltoTest,
    ::testing::Values(CasoSalto{"CodePrefix", "62", true, 4}, CasoSalto{"WholeCode", "62.01", true, 5},
                      CasoSalto{"LettersWithoutRegardToCase", "a", true, 1},
                      CasoSalto{"ACodeFoundOnlyInsideAnotherIsNoMatch", "11", true, 2},
                      CasoSalto{"EmptyTextKeepsTheSelection", "", true, 2},
                      CasoSalto{"ByActivity", "recerca", false, 6},
                      CasoSalto{"ActivityTextIsNoCodeMatch", "recerca", true, 2}),
    [](const ::testing::TestParamInfo<CasoSalto> &info) { return std::string(info.param.nombre); });

struct CasoCerca {
    const char *nombre;
    const char *texto;
    QStringList codigos; // rows listed after the search
    bool mensaje;
};
void PrintTo(const CasoCerca &c, std::ostream *os) { *os << c.nombre; }

class CercaTest : public ::testing::TestWithParam<CasoCerca> {};

// Every entry's code in list order, with trailing spaces, as rows 1 to 6 show them.
const QStringList kTodos = {"A ", "01 ", "01.11 ", "62 ", "62.01 ", "72 "};

// A search keeps the heading row and lists only the rows whose code or activity holds the text.
TEST_P(CercaTest, ListsTheEntriesHoldingTheTextInTheirCodeOrActivity)
{
    ListasDePrueba listas;
    vvtest::FakePrompter prompter;
    TFCnae d;
    d.CargarCNAE();
    d.abuscar->setText(QString::fromUtf8(GetParam().texto));
    d.busca->trigger();
    QStringList codigos;
    for (int r = 1; r < d.StringGrid1->RowCount(); ++r)
        codigos << cnae(d, 0, r);
    EXPECT_EQ(codigos, GetParam().codigos);
    EXPECT_EQ(cnae(d, 0, 0), QStringLiteral("Codi"));
    if (GetParam().mensaje)
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8("No s'ha trobat cap codi amb aquesta numeració.")});
    else
        EXPECT_TRUE(prompter.texts().isEmpty());
}

// Matching ignores case for accented letters too, so "PROGRAMACIÓ" finds "Programació". When
// nothing matches, every entry is listed again and a single message says so.
INSTANTIATE_TEST_SUITE_P(
    Casos, CercaTest,
    ::testing::Values(CasoCerca{"EmptyTextListsEverything", "", kTodos, false},
                      CasoCerca{"TextOnlyInsideADescription", "CEREALS", {"01.11 "}, false},
                      CasoCerca{"AnywhereInTheCode", ".0", {"62.01 "}, false},
                      CasoCerca{"AccentedLettersWithoutRegardToCase", "PROGRAMACIÓ", {"62 ", "62.01 "}, false},
                      CasoCerca{"NothingFoundListsEverythingAndSaysSo", "zzz", kTodos, true}),
    [](const ::testing::TestParamInfo<CasoCerca> &info) { return std::string(info.param.nombre); });

TEST(TFCnaeTest, EnterInTheSearchTextRunsTheSearch)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarCNAE();
    d.show();
    QTest::keyClicks(d.abuscar, QStringLiteral("recerca"));
    // Typing alone leaves the full list in place. Only Return in abuscar runs the search, which
    // keeps "72 " alone because its activity holds "Recerca".
    EXPECT_EQ(d.StringGrid1->RowCount(), 7); // typing alone does not search here
    QTest::keyClick(d.abuscar, Qt::Key_Return);
    ASSERT_EQ(d.StringGrid1->RowCount(), 2);
    EXPECT_EQ(cnae(d, 0, 1), QStringLiteral("72 "));
}

TEST(TFCnaeTest, TheIaeListHidesItsNoteAndPassesOverItsHeadingRows)
{
    ListasDePrueba listas;
    TFCnae d;
    // Shown by hand first, so hiding the note is shown to come from CargarIAE.
    d.Panel4->show();
    d.CargarIAE();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Epígraf IAE"));
    EXPECT_FALSE(d.Panel4->isVisibleTo(&d));
    // Heading rows are rows 1, 3 and 5. Selecting one moves the selection to the row after it, and
    // selecting a data row keeps it.
    EXPECT_EQ(d.StringGrid1->Row(), 2); // row 1 is the heading "1"
    d.StringGrid1->setRow(3);           // heading "2"
    EXPECT_EQ(d.StringGrid1->Row(), 4);
    d.StringGrid1->setRow(2);           // "11" is no heading
    EXPECT_EQ(d.StringGrid1->Row(), 2);
    d.aceptar->trigger();
    EXPECT_EQ(d.Codigo, QStringLiteral("11"));
}

TEST(TFCnaeTest, AJumpMadeBeforeShowingPutsTheRowOnTopAndASearchLeavesTheListAlone)
{
    ListasDePrueba listas;
    vv::L_registros larga;
    // Codes 1001 to 1080 with activities "Activitat 1 " to "Activitat 80 ". Code 1050 is therefore
    // grid row 50, which is view row 49.
    for (int i = 1; i <= 80; ++i)
        larga.append({QStringLiteral("%1 ").arg(1000 + i), QStringLiteral("Activitat %1 ").arg(i)});
    vv::codeLists().ListaCnae = larga;
    TFCnae d;
    d.CargarCNAE();
    d.abuscar->setText(QStringLiteral("1050"));
    d.abuscarChange();
    d.show();
    QCoreApplication::processEvents();
    // The jump is made before the dialog is shown. After events run, the jumped-to row is both
    // selected and scrolled to the top.
    EXPECT_EQ(d.StringGrid1->Row(), 50);
    EXPECT_EQ(d.vistaGrid->rowAt(0), 49) << "the jumped-to row is the top visible row";

    vvtest::FakePrompter prompter;
    d.abuscar->setText(QStringLiteral("Activitat 7"));
    d.busca->trigger();
    // "Activitat 7" matches "Activitat 7 " and "Activitat 70 " to "79 ": eleven rows plus the
    // heading.
    EXPECT_EQ(d.StringGrid1->RowCount(), 12); // 7 and 70 to 79
    // The search filters only the grid. The global list keeps all 80 entries unchanged.
    EXPECT_EQ(vv::codeLists().ListaCnae.size(), 80);
    EXPECT_EQ(vv::codeLists().ListaCnae.at(6).descripcion, QStringLiteral("Activitat 7 "));
}

TEST(TFCnaeTest, ShowingTheDialogClearsTheAcceptedFlagAndTheNoteCanBeWritten)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarCNAE();
    d.RichView1->setPlainText(QStringLiteral("vell"));
    // The note replaces the old text, and "NOTA: " is put before it.
    d.EscribirNota(QStringLiteral("el llistat és el del CCAE 2009."));
    EXPECT_EQ(d.RichView1->toPlainText(), QStringLiteral("NOTA: el llistat és el del CCAE 2009."));
    d.Aceptado = true;
    d.show();
    // Showing resets Aceptado, so a flag left from an earlier use is not read as a new acceptance.
    EXPECT_FALSE(d.Aceptado);
}

// ---- Technology codes ----

class TFCodiSicTest : public ::testing::Test {
protected:
    // Encrypts the Windows-1252 encoded text into Llistats/CodisSIC.bd, the file CargarCodisSIC
    // reads.
    void escribirLista(const QString &texto)
    {
        vv::TCrypto().encryptToFile(vv::cp1252::encode(texto), carpeta.file(QStringLiteral("Llistats/CodisSIC.bd")));
    }
    vvtest::TempProgramFolder carpeta;
};

// The shipped list cut short: named as damaged once; the dialog opens with no row to choose
// rather than with part of the list.
TEST_F(TFCodiSicTest, ADamagedListIsNamedOnceAndListsNothing)
{
    const QString ruta = carpeta.file(QStringLiteral("Llistats/CodisSIC.bd"));
    // The shipped list, cut short.
    vvtest::escribirListaDanada(ruta, vvtest::listaEnviada("CodisSIC.tsv"), vvtest::Dano::Cortada);
    vvtest::FakePrompter prompter;
    TFCodiSic d;
    d.CargarCodisSIC();
    // Exactly one message, naming the damaged file's path.
    EXPECT_EQ(prompter.texts(), QStringList{vv::textoFicheroMalmes(ruta)});
    // Only the heading row is left: nothing from the damaged file is listed.
    EXPECT_EQ(d.StringGrid1->RowCount(), 1);
}

TEST_F(TFCodiSicTest, AFileOfFiveLinesListsLinesTwoToFour)
{
    // Of the five lines, the first is the heading and the last is never listed, which leaves three
    // entries.
    escribirLista(QString::fromUtf8("Codi\tDescripció\r\n1.1\tTIC\r\n1.1.1 \tIntel·ligència artificial\r\n"
                                    "1.1.2\tCiberseguretat\r\n1.2.1\tNo llistada\r\n"));
    TFCodiSic d;
    d.CargarCodisSIC();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Codis SIC"));
    ASSERT_EQ(d.StringGrid1->RowCount(), 4);
    EXPECT_EQ(d.StringGrid1->cell(0, 1), QStringLiteral("1.1"));
    // Column 2 holds DividirCodigo's mark: "1.1" gives "0", a group row, and "1.1.1 " gives "1", a
    // row that can be chosen. The column has zero width, so the mark is never seen.
    EXPECT_EQ(d.StringGrid1->cell(2, 1), QStringLiteral("0"));
    EXPECT_EQ(d.StringGrid1->cell(2, 2), QStringLiteral("1"));
    EXPECT_EQ(d.StringGrid1->cell(1, 3), QStringLiteral("Ciberseguretat"));
    EXPECT_EQ(d.StringGrid1->colWidth(2), 0);
    EXPECT_TRUE(d.Panel4->isVisibleTo(&d));
    // Read in memory: nothing but the list is left in its folder.
    EXPECT_EQ(QDir(carpeta.path() + QStringLiteral("/Llistats")).entryList(QDir::Files),
              QStringList{QStringLiteral("CodisSIC.bd")});

    // A group row refuses the choice silently and the dialog stays open.
    vvtest::FakePrompter prompter;
    // Accepting group row 1 neither sets Aceptado nor closes the dialog, and shows no message.
    d.StringGrid1->setRow(1);
    d.aceptar->trigger();
    EXPECT_FALSE(d.Aceptado);
    EXPECT_EQ(d.result(), 0);
    // Row 2 is a choosable row, and its code comes back trimmed.
    d.StringGrid1->setRow(2);
    d.aceptar->trigger();
    EXPECT_TRUE(d.Aceptado);
    EXPECT_EQ(d.Codigo, QStringLiteral("1.1.1"));
    EXPECT_EQ(d.Descripcion, QString::fromUtf8("Intel·ligència artificial"));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(TFCodiSicTest, AMissingListLeavesNothingToAccept)
{
    TFCodiSic d;
    d.CargarCodisSIC();
    // With no file, only the heading row is listed, so accepting finds nothing to take.
    EXPECT_EQ(d.StringGrid1->RowCount(), 1);
    d.aceptar->trigger();
    EXPECT_FALSE(d.Aceptado);
}

TEST_F(TFCodiSicTest, TypingJumpsToTheCodeAndTheSearchMarksItsRows)
{
    // The list ends with an empty line, which is the unread last entry, leaving four entries.
    escribirLista(QStringLiteral("Codi\tDescripcio\r\n1.1\tTIC\r\n1.1.1\tIA\r\n1.2\tSalut\r\n1.2.1\tBiotecnologia\r\n\r\n"));
    vv::CodeLists anteriores = vv::codeLists();
    // The search reads the global ListaCodisSIC, not the file, so the test loads it here and
    // restores the saved lists at the end.
    vv::codeLists().ListaCodisSIC = vv::CargarListado(QStringLiteral("CodisSIC"));
    TFCodiSic d;
    d.CargarCodisSIC();
    d.show();
    QTest::keyClicks(d.abuscar, QStringLiteral("1.2"));
    // Typing "1.2" jumps to row 3, the first code starting with it.
    EXPECT_EQ(d.StringGrid1->Row(), 3);

    d.abuscar->setText(QStringLiteral("bio"));
    d.busca->trigger();
    ASSERT_EQ(d.StringGrid1->RowCount(), 2);
    EXPECT_EQ(d.StringGrid1->cell(0, 1), QStringLiteral("1.2.1 "));
    // A searched row still carries its mark in column 2, so the choosable row can be accepted from
    // the filtered grid.
    EXPECT_EQ(d.StringGrid1->cell(2, 1), QStringLiteral("1"));
    d.aceptar->trigger();
    EXPECT_EQ(d.Codigo, QStringLiteral("1.2.1"));

    // An empty search lists the same rows as the file: every entry but the trailing one.
    d.abuscar->clear();
    d.busca->trigger();
    // The heading plus the four entries. Row 3, "1.2", is marked as a group again.
    EXPECT_EQ(d.StringGrid1->RowCount(), 5);
    EXPECT_EQ(d.StringGrid1->cell(2, 3), QStringLiteral("0"));
    vv::codeLists() = anteriores;
}

struct CasoMarca {
    const char *codigo;
    const char *marca;
};

// A code made of exactly three delimited parts is marked "1", any other count "0". "1.1." counts
// an empty third part. Spaces also split, so "1 2.3" gives three parts, while the quoted "1.1" in
// "\"1.1\".2" counts as one part, leaving two.
TEST(DividirCodigoTest, ThreeDelimitedPartsCanBeChosen)
{
    const CasoMarca casos[] = {{"1.1.1", "1"},   {"1.1", "0"},       {"1.1.1 ", "1"}, {"  2.3.4", "1"},
                               {"1.1.1.1", "0"}, {"1.1.", "1"},      {"1 2.3", "1"},  {"\"1.1\".2", "0"},
                               {"", "0"},        {"1.1.1\t", "1"}};
    for (const CasoMarca &c : casos)
        EXPECT_EQ(vv::dialogs::DividirCodigo(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.marca)) << c.codigo;
}

// A NUL in a code from the list ends it (it once made the split loop for ever).
TEST(DividirCodigoTest, ANulEndsTheCode)
{
    // Everything after a NUL is dropped. "1.1.1" then keeps three parts, "1." keeps two, and a
    // leading NUL leaves no parts at all.
    EXPECT_EQ(vv::dialogs::DividirCodigo(QStringLiteral("1.1.1") + QChar(0) + QStringLiteral(".2")), QStringLiteral("1"));
    EXPECT_EQ(vv::dialogs::DividirCodigo(QStringLiteral("1.") + QChar(0) + QStringLiteral("1.1")), QStringLiteral("0"));
    EXPECT_EQ(vv::dialogs::PartesDelimitadas(QString(QChar(0)) + QStringLiteral("a"), QLatin1Char('.')), QStringList());
}

TEST(LineasActividadTest, TheCcaeGridHoldsEightyEightCharactersALine)
{
    const QString linea(88, QLatin1Char('x'));
    // Eighty-eight characters fit on one line of the CCAE grid width, and the added " y" wraps to
    // a second line.
    EXPECT_EQ(vv::dialogs::LineasActividad(linea, TFCnae::kAnchoGrid, 64), 1);
    EXPECT_EQ(vv::dialogs::LineasActividad(linea + QStringLiteral(" y"), TFCnae::kAnchoGrid, 64), 2);
    // The third argument changes the result: the same 88 characters, split by a space, take two
    // lines when it is 70.
    EXPECT_EQ(vv::dialogs::LineasActividad(QString(40, QLatin1Char('a')) + QStringLiteral(" ") + QString(47, QLatin1Char('b')),
                                           TFCnae::kAnchoGrid, 70),
              2);
}

} // namespace

#include "common/fakedialogs.h"

namespace {

TEST(ElegirCodigoTest, JumpsByCodeShowsTheNoteAndHandsBackTheChoice)
{
    ListasDePrueba listas;
    vvtest::FakeDialogs dialogos;
    dialogos.expect(QStringLiteral("FCnae"), [](QDialog &d) {
        auto &c = static_cast<TFCnae &>(d);
        // ElegirCodigo selects the by-code button, jumps to the first code starting with "62.0",
        // which is row 5, and writes the note with its "NOTA: " prefix.
        EXPECT_TRUE(c.a1->isChecked());
        EXPECT_EQ(c.StringGrid1->Row(), 5); // "62.01"
        EXPECT_TRUE(c.Panel4->isVisibleTo(&c));
        EXPECT_EQ(c.RichView1->toPlainText(), QStringLiteral("NOTA: CCAE 2009."));
        c.aceptarExecute();
        return c.result();
    });
    const auto elegido = vv::dialogs::ElegirCodigo(vv::dialogs::ListaCodigos::CCAE, QStringLiteral("62.0"),
                                                   QStringLiteral("CCAE 2009."));
    ASSERT_TRUE(elegido.has_value());
    EXPECT_EQ(elegido->codigo, QStringLiteral("62.01"));

    // Cancelled: nothing.
    dialogos.expectResult(QStringLiteral("FCnae"), QDialog::Rejected);
    EXPECT_FALSE(vv::dialogs::ElegirCodigo(vv::dialogs::ListaCodigos::IAE, QString(), QString()).has_value());
}

} // namespace

#include <QWheelEvent>

namespace {

using vv::dialogs::TFBuscaCodigo;

struct CasoAspecto {
    const char *nombre;
    int col, fila;
    QColor fondo;
    const char *fuente;
    bool negrita;
    int sangria;
    const char *texto;
};
void PrintTo(const CasoAspecto &c, std::ostream *os) { *os << c.nombre; }

class AspectoIAETest : public ::testing::TestWithParam<CasoAspecto> {};

// The IAE view with row 4 ("21") selected.
TEST_P(AspectoIAETest, DrawsEachKindOfRowItsOwnWay)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarIAE();
    d.StringGrid1->setRow(4);
    const CasoAspecto &c = GetParam();
    // aspectoCelda gives the background, font, bold flag, indent and text used to draw one grid
    // cell, with row 4 selected.
    const vv::dialogs::AspectoCelda a = vv::dialogs::aspectoCelda(d.vista(), *d.StringGrid1, c.col, c.fila);
    EXPECT_EQ(a.fondo, c.fondo);
    EXPECT_EQ(a.fuente, QString::fromUtf8(c.fuente));
    EXPECT_EQ(a.negrita, c.negrita);
    EXPECT_EQ(a.sangria, c.sangria);
    EXPECT_EQ(a.texto, QString::fromUtf8(c.texto));
}

// Heading rows draw a blank code cell and their activity in bold with a smaller indent. Data rows
// alternate white and cream by row parity, and the selected row's colour and bold flag override
// that.
INSTANTIATE_TEST_SUITE_P(
    Casos, AspectoIAETest,
    ::testing::Values(
        CasoAspecto{"HeadingCodeCellStaysBlank", 0, 1, QColor(227, 207, 206), "Tahoma", true, 4, ""},
        CasoAspecto{"HeadingShowsItsActivityAlone", 1, 3, QColor(227, 207, 206), "Tahoma", true, 4,
                    "ACTIVITATS PROFESSIONALS"},
        CasoAspecto{"OddRowWhite", 1, 7, QColor(Qt::white), "Courier New", false, 10, "Professionals de la música"},
        CasoAspecto{"EvenRowCream", 0, 2, QColor(255, 251, 240), "Courier New", false, 10, "11"},
        CasoAspecto{"SelectedRowLavenderAndBold", 0, 4, QColor(216, 213, 249), "Courier New", true, 10, "21"}),
    [](const ::testing::TestParamInfo<CasoAspecto> &info) { return std::string(info.param.nombre); });

TEST(AspectoCodisSicTest, GroupRowsKeepTheirColourWhenSelected)
{
    vvtest::TempProgramFolder carpeta;
    // A heading line, two entries and a trailer line that is never read. The text is pure ASCII,
    // so the bytes need no Windows-1252 encoding.
    vv::TCrypto().encryptToFile("h\r\n1.1\tTIC\r\n1.1.1\tIA\r\nfi\r\n", carpeta.file(QStringLiteral("Llistats/CodisSIC.bd")));
    TFCodiSic d;
    d.CargarCodisSIC();
    d.StringGrid1->setRow(1);
    const auto grupo = vv::dialogs::aspectoCelda(d.vista(), *d.StringGrid1, 1, 1);
    // Group row 1 is selected yet keeps the group background and bold text, not the selection
    // colour.
    EXPECT_EQ(grupo.fondo, QColor(227, 207, 206));
    EXPECT_TRUE(grupo.negrita);
    EXPECT_EQ(grupo.texto, QStringLiteral("TIC"));
    const auto fila = vv::dialogs::aspectoCelda(d.vista(), *d.StringGrid1, 0, 2);
    EXPECT_EQ(fila.fondo, QColor(255, 251, 240));
    EXPECT_FALSE(fila.negrita);
    EXPECT_EQ(fila.texto, QStringLiteral("1.1.1"));
}

TEST(TFCnaeTest, AWheelStepUpInTheIaeViewFirstMovesTheSelectionUp)
{
    ListasDePrueba listas;
    TFCnae d;
    d.CargarIAE();
    d.show();
    d.StringGrid1->setRow(7);
    QWidget *vista = d.vistaGrid->viewport();
    const QPointF punto(10, 10);
    // An angle delta of 120 is one standard wheel notch upward.
    QWheelEvent arriba(punto, vista->mapToGlobal(punto), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vista, &arriba);
    // From row 7 one notch up moves the selection to row 6 before any scrolling.
    EXPECT_EQ(d.StringGrid1->Row(), 6);
    QCoreApplication::sendEvent(vista, &arriba);
    EXPECT_EQ(d.StringGrid1->Row(), 6); // row 5 is the heading "3": the selection comes back
    d.StringGrid1->setRow(2);
    QWheelEvent abajo(punto, vista->mapToGlobal(punto), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vista, &abajo);
    // Downward, the notch leaves the selection on row 2.
    EXPECT_EQ(d.StringGrid1->Row(), 2);
}

} // namespace
