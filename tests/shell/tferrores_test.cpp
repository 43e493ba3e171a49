/*
 * Exercises the shell's error list at three levels: LineasFila, which counts how many lines a text
 * wraps into at a grid width; the ErrorEntries model, which stores, colours and renders entries as
 * HTML; and the TFErrores panel reached through TFPrincipal. The panel tests build TFPrincipal
 * over fake services and a fake route that log into one shared Registro, so each double click is
 * checked by the exact list of calls it produces. Each panel test swaps in a recording printer and
 * restores the previous global printer when it ends, so printing never reaches a device. The last
 * test puts the default printer back to check PDF output.
 */
#include "shell/tferrores.h"

#include "principal_fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vv::shell::ErrorEntries;
using vv::shell::LineasFila;

// One wrapping case: the text, the grid width in pixels handed to LineasFila, and the line count
// it must return; name becomes the test's suffix.
struct LineCase {
    const char *name;
    QString text;
    int gridWidth;
    int lines;
};
// Lets gtest name a failing case by its name field instead of printing the raw struct.
void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class LineasFilaTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineasFilaTest, CountsWrappedLines)
{
    EXPECT_EQ(LineasFila(GetParam().text, GetParam().gridWidth), GetParam().lines);
}

// Builds a text of exactly length characters whose only break point is the space at index 1, so
// the tail either fits or forces a wrap; for example, 64 gives "a " followed by 62 x.
QString withSpaceAfterFirst(int length) { return QStringLiteral("a ") + QString(length - 2, QLatin1Char('x')); }

// At 479 pixels, 64 characters fit on one line and 65 need two, and a quote does not stop the
// wrap. A text with no break character stays on one line however long, as does one whose breaks
// all fall after the cut. CRLF ends a line. At 50 pixels, comma, hyphen and full stop each allow a
// cut, giving 4 lines. An empty text still counts as one line.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineasFilaTest,
    ::testing::Values(
        // 479 pixels: trunc(454 / 7.2) + 1 = 64 characters a line.
        LineCase{"SixtyFourCharactersFitOneLine", withSpaceAfterFirst(64), 479, 1},
        LineCase{"SixtyFiveCharactersTakeTwo", withSpaceAfterFirst(65), 479, 2},
        LineCase{"QuotesWrapLikeOtherText", QStringLiteral("a '") + QString(60, QLatin1Char('x')) + QStringLiteral("\" y"), 479, 2},
        LineCase{"ALineWithoutBreakCharacterIsNotCut", QString(200, QLatin1Char('x')), 479, 1},
        LineCase{"OnlyBreakCharactersAfterTheCut", QStringLiteral("a") + QString(70, QLatin1Char(' ')), 479, 1},
        LineCase{"AnExistingLineBreakEndsALine", QStringLiteral("uno\r\ndos"), 479, 2},
        LineCase{"CutsAfterCommaHyphenOrFullStop", QStringLiteral("aaaa,bbbb-cccc.dddd"), 50, 4},
        LineCase{"EmptyText", QString(), 479, 1}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

// Limpiar leaves one row with its old cells, so only tieneErrores says whether entries exist, and
// the next AnadirError overwrites row 0 instead of adding a row.
TEST(ErrorEntriesTest, FirstEntryAfterClearingGoesIntoTheFirstRow)
{
    ErrorEntries e;
    EXPECT_FALSE(e.tieneErrores());
    e.AnadirError(QStringLiteral("Doc1"), QStringLiteral("El camp \"NIF\" no pot estar buit."), QStringLiteral("nif"), -1);
    e.AnadirError(QStringLiteral("Doc1"), QStringLiteral("Segon"), QStringLiteral("nom"), 3);
    ASSERT_EQ(e.rowCount(), 2);
    // texto joins the "[Error] " prefix, the message, and the marker followed by the document
    // name; fila keeps the row as text, with -1 meaning no row.
    EXPECT_EQ(e.texto(0), QString::fromUtf8("[Error] El camp \"NIF\" no pot estar buit.-Sol·licitud: Doc1"));
    EXPECT_EQ(e.control(1), QStringLiteral("nom"));
    EXPECT_EQ(e.fila(0), QStringLiteral("-1"));
    EXPECT_EQ(e.fila(1), QStringLiteral("3"));

    e.Limpiar();
    EXPECT_FALSE(e.tieneErrores());
    EXPECT_EQ(e.rowCount(), 1);
    EXPECT_EQ(e.control(0), QStringLiteral("nif")); // the hidden cells stay until overwritten
    e.AnadirError(QStringLiteral("Doc2"), QStringLiteral("M"), QStringLiteral("c"), -1);
    EXPECT_EQ(e.rowCount(), 1);
    EXPECT_EQ(e.control(0), QStringLiteral("c"));
    EXPECT_TRUE(e.tieneErrores());
}

TEST(ErrorEntriesTest, EvenRowsAreCreamAndOddRowsWhite)
{
    // Colour depends only on row parity: even rows are cream and odd rows white, so row 4 is cream
    // again.
    EXPECT_EQ(ErrorEntries::colorFila(0), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(ErrorEntries::colorFila(1), QColor(Qt::white));
    EXPECT_EQ(ErrorEntries::colorFila(4), QColor(0xFF, 0xFB, 0xF0));
}

TEST(ErrorEntriesTest, DocumentNameIsWhatFollowsTheFirstMarker)
{
    // Everything after the first marker is returned, including any later marker; a text without
    // the marker gives an empty string.
    EXPECT_EQ(ErrorEntries::NombreSolicitud(QString::fromUtf8("[Error] x-Sol·licitud: A-Sol·licitud: B")),
              QString::fromUtf8("A-Sol·licitud: B"));
    EXPECT_EQ(ErrorEntries::NombreSolicitud(QStringLiteral("sense marca")), QString());
}

TEST(ErrorEntriesTest, PrintedPageEscapesMarkupAndLatinCharacters)
{
    ErrorEntries e;
    // The document name carries markup characters and the message carries non-ASCII ones, so the
    // output must show both kinds of escaping: entities for ampersand and angle brackets, and
    // named or numeric entities for the euro sign, é and the middle dot.
    e.AnadirError(QString::fromUtf8("Sol·licitud <1>"), QString::fromUtf8("Import & € é"), QString(), -1);
    const QString html = e.html();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<table")));
    EXPECT_TRUE(html.contains(QStringLiteral("Import &amp; &#8364; &eacute;-Sol&middot;licitud: Sol&middot;licitud &lt;1&gt;")))
        << html.toStdString();
    // No raw non-ASCII character may remain anywhere in the page.
    for (QChar c : html)
        EXPECT_LT(c.unicode(), 128);
}

// Printer stub that records every file it is asked to print and, when falla is set, throws after
// recording, so a failing printer can be simulated.
class RecordingPrinter : public vv::shell::HtmlPrinter {
public:
    bool falla = false;
    QStringList impresos;
    bool imprimir(const QString &f) override
    {
        impresos << f;
        if (falla)
            throw std::runtime_error("no printer");
        return true;
    }
};

class TFErroresTest : public ::testing::Test {
protected:
    // services and route both log into reg, which is declared before them and so is built first;
    // principal is built from those two.
    TFErroresTest() : services(reg), route(reg), principal(services, route)
    {
        // Installs the stub as the global printer, keeping the previous one so the destructor can
        // restore it.
        previous = vv::shell::setHtmlPrinter(&printer);
    }
    ~TFErroresTest() override { vv::shell::setHtmlPrinter(previous); }
    // Temporary program folder; the print test reads errores.html back from here.
    vvtest::TempProgramFolder folder;
    // Records prompts shown to the user; the tests expect it to stay empty.
    vvtest::FakePrompter prompter;
    vvtest::Registro reg;
    vvtest::FakeServices services;
    vvtest::FakeRoute route;
    vv::shell::TFPrincipal principal;
    RecordingPrinter printer;
    vv::shell::HtmlPrinter *previous = nullptr;
};

// A printer that throws still gets exactly one call, for errores.html; the page is written with
// one row per entry, and no prompt appears.
TEST_F(TFErroresTest, PrintingWritesThePageAndNeverTellsTheUser)
{
    vv::shell::TFErrores &errores = principal.FErrores();
    errores.AnadirError(QStringLiteral("D"), QStringLiteral("uno"), QStringLiteral("a"));
    errores.AnadirError(QStringLiteral("D"), QStringLiteral("dos"), QStringLiteral("b"));
    printer.falla = true;
    errores.Imprimir1Click();
    ASSERT_EQ(printer.impresos.size(), 1);
    EXPECT_EQ(QFileInfo(printer.impresos[0]).fileName(), QStringLiteral("errores.html"));
    const QString page = QString::fromLatin1(folder.read(QStringLiteral("errores.html")));
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 2);
    EXPECT_TRUE(prompter.records().isEmpty());
}

TEST_F(TFErroresTest, RowHeightsFollowTheLinesOfEachEntry)
{
    vv::shell::TFErrores &errores = principal.FErrores();
    errores.AnadirError(QStringLiteral("D"), QStringLiteral("curt"), QStringLiteral("a"));
    errores.AnadirError(QStringLiteral("D"), QString(300, QLatin1Char('x')).replace(10, 1, QLatin1Char(' ')).replace(150, 1, QLatin1Char(' ')),
                        QStringLiteral("b"));
    QTableWidget *grid = errores.grid();
    const int w = grid->width();
    // Each row is 15 pixels per wrapped line of its own text at the grid's current width.
    EXPECT_EQ(grid->rowHeight(0), 15 * LineasFila(errores.entries().texto(0), w));
    EXPECT_EQ(grid->rowHeight(1), 15 * LineasFila(errores.entries().texto(1), w));
    EXPECT_GT(grid->rowHeight(1), grid->rowHeight(0));
    // Row 1 is odd, so its cells are white, as colorFila gives.
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(Qt::white));
}

// With A already open, a double click on an entry for A activates A and sends it to the field,
// without opening A again.
TEST_F(TFErroresTest, DoubleClickFocusesTheControlInTheOpenDocument)
{
    auto *a = new vvtest::FakeDocument(QStringLiteral("A"), reg, &principal);
    auto *b = new vvtest::FakeDocument(QStringLiteral("B"), reg, &principal);
    principal.agregar(a);
    principal.agregar(b);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    principal.FErrores().AnadirError(QStringLiteral("A"), QStringLiteral("falta"), QStringLiteral("camp1"));
    principal.FErrores().grid()->setCurrentCell(0, 0);
    // Drops the calls made while adding and showing, so only the double click's calls are
    // compared.
    reg.llamadas.clear();

    principal.FErrores().gridDblClick();

    EXPECT_EQ(principal.activa(), a);
    EXPECT_EQ(reg.llamadas, QStringList{QStringLiteral("A:ir camp1")});
    EXPECT_FALSE(reg.llamadas.contains(QStringLiteral("abrir A")));
}

TEST_F(TFErroresTest, DoubleClickOpensADocumentThatIsNotOpen)
{
    vvtest::FakeDocument *abierto = nullptr;
    // The opener stub builds the document, adds it to the list it is given and returns it, so the
    // panel can go on to the field in the new window.
    services.abridor = [&](const QString &n, vv::shell::DocumentWindowList &l) {
        abierto = new vvtest::FakeDocument(n, reg, &principal);
        l.agregar(abierto);
        return abierto;
    };
    principal.FErrores().AnadirError(QStringLiteral("Tancat"), QStringLiteral("falta"), QStringLiteral("camp1"));
    principal.FErrores().gridDblClick();
    // The opener runs before the field jump, and exactly one window results.
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("abrir Tancat"), QStringLiteral("Tancat:ir camp1")}));
    EXPECT_EQ(principal.ventanas().size(), 1);
}

// Row number given to the second entry, and the calls expected from double-clicking it.
struct FilaCase {
    const char *name;
    int fila;
    QStringList llamadas;
};
void PrintTo(const FilaCase &c, std::ostream *os) { *os << c.name; }

class TFErroresFilaTest : public TFErroresTest, public ::testing::WithParamInterface<FilaCase> {};

TEST_P(TFErroresFilaTest, DoubleClickSelectsTheGridRowOnlyWhenTheEntryNamesOne)
{
    auto *a = new vvtest::FakeDocument(QStringLiteral("A"), reg, &principal);
    principal.agregar(a);
    principal.FErrores().AnadirError(QStringLiteral("A"), QStringLiteral("primer"), QStringLiteral("camp1"));
    // The entry in grid row 1 carries the parameter: -1 gives only the field jump, while 3 adds a
    // row selection on the document.
    principal.FErrores().AnadirError(QStringLiteral("A"), QStringLiteral("fila"), QStringLiteral("aep"), GetParam().fila);
    principal.FErrores().grid()->setCurrentCell(1, 0);
    reg.llamadas.clear();
    principal.FErrores().gridDblClick();
    EXPECT_EQ(reg.llamadas, GetParam().llamadas);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TFErroresFilaTest,
    ::testing::Values(FilaCase{"NoRow", -1, {QStringLiteral("A:ir aep")}},
                      FilaCase{"ThirdRow", 3, {QStringLiteral("A:ir aep"), QStringLiteral("A:fila aep 3")}}),
    [](const ::testing::TestParamInfo<FilaCase> &info) { return std::string(info.param.name); });

struct AmpleCase {
    const char *name;
    int ample;
    bool canviaColumna;
};
void PrintTo(const AmpleCase &c, std::ostream *os) { *os << c.name; }

class TFErroresAmpleTest : public TFErroresTest, public ::testing::WithParamInterface<AmpleCase> {};

TEST_P(TFErroresAmpleTest, ResizingSetsTheColumnOnlyAboveThreeHundredPixelsAndAlwaysTheHeights)
{
    vv::shell::TFErrores &errores = principal.FErrores();
    // The panel is floated and shown on its own so that resize changes its width.
    errores.setFloating(true);
    errores.AnadirError(QStringLiteral("D"), QString(40, QLatin1Char('x')).replace(3, 1, QLatin1Char(' ')), QStringLiteral("a"));
    errores.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&errores));
    QTableWidget *grid = errores.grid();
    // Starting the column at 471 makes a resize that leaves it untouched detectable.
    grid->setColumnWidth(0, 471);
    errores.resize(GetParam().ample, 228);
    // Waits up to 60 seconds for the requested width to take effect.
    QTRY_COMPARE_WITH_TIMEOUT(errores.width(), GetParam().ample, 60000);
    const int w = grid->width();
    // Above 300 pixels the column follows the grid width minus 25, while at 300 or less it keeps
    // 471; row heights are recomputed either way.
    EXPECT_EQ(grid->columnWidth(0), GetParam().canviaColumna ? w - 25 : 471);
    EXPECT_EQ(grid->rowHeight(0), 15 * LineasFila(errores.entries().texto(0), w));
}

// 300 is the boundary: a width equal to the limit leaves the column alone.
INSTANTIATE_TEST_SUITE_P(Amples, TFErroresAmpleTest,
                         ::testing::Values(AmpleCase{"Wide", 600, true}, AmpleCase{"AtTheLimit", 300, false},
                                           AmpleCase{"Narrow", 200, false}),
                         [](const ::testing::TestParamInfo<AmpleCase> &info) { return std::string(info.param.name); });

TEST_F(TFErroresTest, DoubleClickOnAnEmptyListDoesNothing)
{
    // With no entries and no current cell, a double click logs no call.
    principal.FErrores().gridDblClick();
    EXPECT_TRUE(reg.llamadas.isEmpty());
}

} // namespace

namespace {

// The page printed into a PDF named from outside: a link put at that name is replaced by the
// PDF, and the file it points to is left as it was.
TEST(ImpresionPdfTest, APrintIntoAPdfNameReplacesALinkThereAndLeavesItsTargetAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pagina = dir.filePath(QStringLiteral("errores.html"));
    const QString delUsuario = dir.filePath(QStringLiteral("notes.txt"));
    const QString pdf = dir.filePath(QStringLiteral("errores.pdf"));
    {
        QFile f(pagina);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<table><tr><td>[Error] uno</td></tr></table>");
        QFile u(delUsuario);
        ASSERT_TRUE(u.open(QIODevice::WriteOnly));
        u.write("user's file");
    }
    // Makes the PDF name a symbolic link to the user's file before printing.
    ASSERT_TRUE(QFile::link(delUsuario, pdf));
    // The environment variable names the PDF file that the default printer writes to.
    qputenv("VEVERIVOV_PRINT_PDF", QFile::encodeName(pdf));
    // Passing nullptr leaves htmlPrinter() returning the default printer, and the earlier one is
    // restored right after the print.
    vv::shell::HtmlPrinter *antes = vv::shell::setHtmlPrinter(nullptr);
    const bool impreso = vv::shell::htmlPrinter().imprimir(pagina);
    vv::shell::setHtmlPrinter(antes);
    qunsetenv("VEVERIVOV_PRINT_PDF");
    EXPECT_TRUE(impreso);
    QFile u(delUsuario);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    EXPECT_EQ(u.readAll(), QByteArray("user's file"));
    // The link must be replaced by a regular file starting with the %PDF header, while the file it
    // pointed to stays unchanged.
    EXPECT_FALSE(QFileInfo(pdf).isSymLink());
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.readAll().startsWith("%PDF"));
}

} // namespace
