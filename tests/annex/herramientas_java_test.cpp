// The converter tools' own contracts, run on the real JVM: the merger takes only this run's
// pages in numeric order, the converter always answers and never cuts a word.
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/xmltree.h"

#include "annex/palabraspdf.h"
#include "annex/fixturaanexo.h"
#include "annex/pdf/pdftestutil.h"
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kJava = QStringLiteral(VV_BUILD_DIR "/app/java");

using vvtest::hayHerramientas;

struct Ejecucion {
    int estado;
    QString salida;
};

Ejecucion ejecutarJava(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(kJava);
    p.start(QStandardPaths::findExecutable("java"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

QString java(const QStringList &args)
{
    return ejecutarJava(args).salida;
}

void paginaPdf(const QString &ruta, const QString &texto)
{
    QPdfWriter w(ruta);
    QPainter p(&w);
    p.drawText(QPointF(200, 200), texto);
}

TEST(HerramientasJava, MergeTakesOnlyThisRunsPagesInNumericOrder)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    for (const char *n : {"09", "10", "100", "11"})
        paginaPdf(dir.filePath(QStringLiteral("Btemp%1.pdf").arg(n)), QStringLiteral("pagina%1").arg(n));
    paginaPdf(dir.filePath("Altretemp05.pdf"), "aliena");
    paginaPdf(dir.filePath("Btemp12.pdf.part"), "mitja");
    const QString M = dir.filePath("BtempTotal.pdf");
    java({"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PdfMerge", dir.path(), M});
    QProcess p;
    p.start("pdftotext", {M, "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_EQ(text, "pagina09 pagina10 pagina11 pagina100");
    EXPECT_FALSE(QFile::exists(M + ".part"));
}

TEST(HerramientasJava, ConverterAlwaysAnswers)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    const QString bien = dir.filePath("Xtemp00.xml"), mal = dir.filePath("Xtemp01.xml");
    QFile f1(bien), f2(mal);
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly) && f2.open(QIODevice::WriteOnly));
    f1.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><name>p</name><page><style>.a{color:red;}</style>"
             "<p class=\"a\"><span>P\xe0gina</span></p></page></tform>\r\n");
    f2.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><page><p>sense tancar</page></tform>\r\n");
    f1.close();
    f2.close();
    struct Caso { const char *nombre; QString comando; QString estado, codigo; };
    const QList<Caso> casos = {
        {"one good page", "<comApp><workPaths><inFiles><inFile>" + bien + "</inFile></inFiles></workPaths></comApp>", "0", ""},
        {"a bad page", "<comApp><workPaths><inFiles><inFile>" + bien + "</inFile><inFile>" + mal
                           + "</inFile></inFiles></workPaths></comApp>", "1", "5"},
        {"no work paths", "<comApp/>", "1", "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString comando = dir.filePath("Xcomunicacion.xml");
        QFile f(comando);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + c.comando.toUtf8());
        f.close();
        java({"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"});
        vv::XmlDocument d = vv::XmlDocument::parse(vv::LeerFichero(comando));
        vv::XmlElement &r = d.root()->child("response");
        EXPECT_EQ(r.childText("state"), c.estado);
        EXPECT_EQ(r.child("error").childText("code"), c.codigo);
        if (!c.codigo.isEmpty()) {
            EXPECT_FALSE(r.child("error").childText("description").isEmpty());
        }
        EXPECT_EQ(QFile::exists(dir.filePath("Xtemp00.pdf")), QString(c.nombre) != "no work paths");
        QFile::remove(dir.filePath("Xtemp00.pdf"));
    }
}

void escribir(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Renders page documents in one run of pdfConv, in `dir`; gives the PDFs written, in order.
QStringList convertidas(const QTemporaryDir &dir, const QList<QByteArray> &paginas)
{
    const QString comando = dir.filePath("Kcomunicacion.xml");
    QByteArray entradas;
    QStringList pdfs;
    for (int i = 0; i < paginas.size(); ++i) {
        const QString base = dir.filePath(QStringLiteral("Ktemp%1").arg(i, 2, 10, QLatin1Char('0')));
        escribir(base + ".xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><name>p</name><page>"
                                    + paginas[i] + "</page></tform>\r\n");
        entradas += "<inFile>" + (base + ".xml").toUtf8() + "</inFile>";
        pdfs << base + ".pdf";
    }
    escribir(comando, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles>" + entradas
                          + "</inFiles></workPaths></comApp>");
    java({"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"});
    return pdfs;
}

using vvtest::Palabra;
using vvtest::palabrasPorPagina;

QList<Palabra> palabrasDe(const QString &pdf)
{
    QList<Palabra> r;
    for (const QList<Palabra> &p : palabrasPorPagina(pdf))
        r += p;
    return r;
}

// Renders one page document through pdfConv and gives the words pdftotext finds on its
// page, each with its right edge in points.
QList<QPair<QString, double>> palabrasRenderizadas(const QByteArray &pagina)
{
    QTemporaryDir dir;
    QList<QPair<QString, double>> palabras;
    for (const Palabra &p : palabrasDe(convertidas(dir, {pagina}).first()))
        palabras.append({p.texto, p.xMax});
    return palabras;
}

QByteArray fila(const QStringList &celdas, const char *clase)
{
    QByteArray r = "<tr>";
    for (const QString &c : celdas)
        r += "<td class=\"" + QByteArray(clase) + "\">" + vv::cp1252::encode(c) + "</td>";
    return r + "</tr>";
}

// Narrow columns of the shape of the aid tables: many columns, long headings, long words and
// codes. Every word comes out whole and inside the page, whether the columns can be widened
// or, when the words alone are wider than the page, the fonts must shrink.
TEST(HerramientasJava, TableCellsBreakOnlyBetweenWords)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    const QStringList capcalera = {
        "Organisme atorgant", "Núm Expedient", "Títol projecte o programa", "Data sol·licitud",
        "Cost previst", "Data concessió", "Cost subvencionable atorgat", "Import subvenció atorgat",
        "Cost crèdit atorgat", "Import crèdit atorgat", "Observacions"};
    const QStringList valores = {
        "Agència per la Competitivitat", "EXP-2018-0042", "RTC-2018-5521", "12/03/2018", "1.234.567,89",
        "15/06/2018", "1.000.000,00", "250.000,00", "0,00", "0,00", "Observacions subvencionable"};
    const QStringList largas(11, QStringLiteral("Supercalifragilisticexpialidocious"));
    struct Caso { const char *nombre; QByteArray tabla; QStringList palabras; };
    const QList<Caso> casos = {
        {"widened columns", "<table>" + fila(capcalera, "cap") + fila(valores, "g") + "</table>",
         capcalera + valores},
        {"relative widths that starve a column", "<table widths=\"1 30\">" + fila({"subvencionable", "x"}, "g")
                                                     + "</table>", {"subvencionable"}},
        {"a smaller font", "<table>" + fila(largas, "g") + "</table>", largas},
        {"a spanning heading", "<table widths=\"1 1 8\">" + fila({"Competitivitat"}, "titol").replace("<td", "<td colspan=\"2\"")
                                   + fila({"a", "b", "c"}, "g") + "</table>", {"Competitivitat"}},
    };
    const QByteArray estilo = "<style>.cap{font-size:7pt;font-weight:bold;}\n.g{font-size:8pt;}\n.titol{font-size:20pt;}</style>";
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QList<QPair<QString, double>> salida = palabrasRenderizadas(estilo + c.tabla);
        QStringList enteras;
        for (const auto &w : salida) {
            enteras << w.first;
            EXPECT_LE(w.second, 595 - 57 + 1) << w.first.toStdString();
        }
        for (const QString &w : c.palabras.join(' ').split(' '))
            EXPECT_TRUE(enteras.removeOne(w)) << w.toStdString() << " not whole in: " << enteras.join(' ').toStdString();
    }
}

// Renders page documents in one run of pdfConv and gives, for each, the text of its pages.
QList<QStringList> paginasRenderizadas(const QList<QByteArray> &paginas)
{
    QTemporaryDir dir;
    QList<QStringList> r;
    for (const QString &pdf : convertidas(dir, paginas)) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        QStringList textos = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
        textos.removeLast(); // a form feed ends every page
        r << textos;
    }
    return r;
}

// A heading and a caption stay on the page of the table they head, however much stands before
// them, and a table that fits on a page stays whole beside them; a heading over nothing (an empty section, the page's end) is left out; a check box shows
// its answer as a marked box, not as the letter the filling writes.
TEST(HerramientasJava, HeadingsStayWithWhatTheyHeadAndCheckBoxesShowTheirAnswer)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    const QByteArray estilo = "<style>.a{font-size:10pt;font-weight:bold;margin-top:6pt;page-break-after:avoid;}\n"
                              ".r{font-size:8pt;page-break-after:avoid;}\n.x{font-size:8pt;display:check-box;}\n"
                              ".m{display:none;}</style>";
    QList<QByteArray> paginas;
    for (int n = 30; n <= 48; ++n) { // one of these puts the heading at the foot of the first page
        QByteArray p = estilo;
        for (int i = 0; i < n; ++i)
            p += "<p><span>Text anterior " + QByteArray::number(i) + "</span></p>";
        p += "<h2 class=\"a\"><span>Apartat final</span></h2><p class=\"r\"><span>Rètol de la taula</span></p>"
             "<table><thead><tr><td>Columna</td></tr></thead><tr><td>Primera fila</td></tr>"
             "<tr><td>Segona fila</td></tr><tr><td>Tercera fila</td></tr><tr><td>Quarta fila</td></tr>"
             "<tfoot><tr><td>Total de la taula</td></tr></tfoot></table>";
        paginas << vv::cp1252::encode(QString::fromUtf8(p));
    }
    paginas << estilo
            + "<h2 class=\"a\"><span>Apartat buit</span></h2><p class=\"m\"><span>amagat</span></p>"
              "<h2 class=\"a\"><span>Apartat ple</span></h2><p class=\"r\"><span>Subapartat buit</span></p>"
              "<p class=\"r\"><span>Subapartat ple</span></p><p><span>Contingut</span></p>"
              "<table><tr><td>Pregunta</td><td class=\"x\">S</td><td>Si</td><td class=\"x\">N</td><td>No</td></tr></table>"
              "<h2 class=\"a\"><span>Apartat del final</span></h2>";
    const QList<QStringList> r = paginasRenderizadas(paginas);
    ASSERT_EQ(r.size(), paginas.size());
    int saltos = 0;
    for (int i = 0; i + 1 < r.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(r[i].size(), 1);
        for (const QString &t : r[i]) {
            EXPECT_EQ(t.contains("Apartat final"), t.contains("Primera fila"));
            EXPECT_EQ(t.contains(QString::fromUtf8("Rètol de la taula")), t.contains("Primera fila"));
            // a table that fits on a page stands whole under its heading, its total with its rows
            EXPECT_EQ(t.contains("Apartat final"), t.contains("Total de la taula"));
        }
        saltos += r[i].size() > 1 && !r[i][0].contains("Primera fila");
    }
    EXPECT_GT(saltos, 0); // some heading did fall at the page's foot
    const QString ultima = r.last().join('\f');
    EXPECT_FALSE(ultima.contains("Apartat buit"));
    EXPECT_FALSE(ultima.contains("Subapartat buit"));
    EXPECT_FALSE(ultima.contains("Apartat del final"));
    EXPECT_TRUE(ultima.contains("Apartat ple") && ultima.contains("Subapartat ple"));
    static const QRegularExpression caixes(QStringLiteral("Pregunta +X +Si +No"));
    EXPECT_TRUE(caixes.match(ultima).hasMatch()) << ultima.toStdString();
}

// The markup of what depends on the filled values: a caption over an empty memo goes, a table
// without values says so under its caption (zero totals are no values) or prints nothing, a
// caption prints only over a value, a grid whose question is answered "No" (a sheet whose
// question is not answered "Sí") goes with its caption while it has no rows, a yes/no cell
// prints a word.
TEST(HerramientasJava, OnlyWhatWasFilledInPrints)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    const QByteArray estilo = "<style>.a{font-size:10pt;font-weight:bold;page-break-after:avoid;}\n"
                              ".r{font-size:8pt;font-weight:bold;page-break-after:avoid;}\n.n{font-style:italic;}\n"
                              ".sn{display:yes-no;}</style>";
    const auto taula = [](const QByteArray &fila, const QByteArray &total) {
        return "<table><empty class=\"n\"><span>Sense dades.</span></empty><thead><tr><td>Columna</td><td>Import</td></tr></thead>"
               "<tr><td>" + fila + "</td><td></td></tr><tfoot><tr><th>Total</th><td>" + total + "</td></tr></tfoot></table>";
    };
    const auto resposta = [&](const char *no, const QByteArray &fila) {
        return "<div no=\"" + QByteArray(no) + "\"><p class=\"r\"><span>Prototips</span></p>" + taula(fila, "0,00")
            + "</div><p><span>Despres</span></p>";
    };
    struct Caso {
        const char *nombre;
        QByteArray pagina;
        QStringList hay, noHay;
    };
    const QList<Caso> casos = {
        {"an empty memo", "<h2 class=\"a\"><span>Apartat</span></h2><p class=\"r\"><span>Rotol del memo</span></p>"
                          "<p><span> </span></p><h2 class=\"a\"><span>Seguent</span></h2><p><span>Text</span></p>",
         {"Seguent", "Text"}, {"Apartat", "Rotol del memo"}},
        {"an empty memo in its div before a table", "<div><p class=\"r\"><span>Rotol del memo</span></p><p><span> </span></p></div>"
                                                     "<table><tr><td>Fila</td></tr></table>",
         {"Fila"}, {"Rotol del memo"}},
        {"a memo with an empty line", "<p class=\"r\"><span>Memo ple</span></p><p><span> primera </span></p>"
                                      "<p><span>  </span></p><p><span> darrera </span></p>",
         {"Memo ple", "primera", "darrera"}, {}},
        {"a table without values", "<p class=\"r\"><span>Taula buida</span></p>" + taula("", "0,00"),
         {"Taula buida", "Sense dades."}, {"Columna", "Total"}},
        {"a total without rows", taula("", "1.000,00"), {"Columna", "Total", "1.000,00"}, {"Sense dades."}},
        {"a table with a value", taula("Valor", ""), {"Columna", "Valor"}, {"Sense dades."}},
        {"a grid answered No without rows", resposta("S", ""), {"Despres"}, {"Prototips", "Sense dades.", "Columna"}},
        {"a grid answered No with rows", resposta("S", "Prototip u"), {"Prototips", "Prototip u", "Despres"}, {}},
        {"a grid answered Yes without rows", resposta("N", ""), {"Prototips", "Sense dades.", "Despres"}, {"Columna"}},
        {"yes/no cells", "<table><tr><td class=\"sn\">S</td><td class=\"sn\">N</td><td class=\"sn\">X</td></tr></table>",
         {QString::fromUtf8("S\u00ed No X")}, {}},
        {"a table that prints nothing while empty", "<p class=\"r\"><span>Rols</span></p><table><empty/><thead><tr><td>Columna</td></tr>"
                                                    "</thead><tr><td></td></tr></table><h2 class=\"a\"><span>Seguent</span></h2><p><span>Text</span></p>",
         {"Seguent", "Text"}, {"Rols", "Columna"}},
        {"captions over values only", "<table rows=\"filled\"><tr><th>Amb valor</th><td>Valor</td></tr><tr><th>Sense valor</th>"
                                      "<td></td></tr><tfoot><tr><th>Total zero</th><td>0,00</td></tr></tfoot></table>",
         {"Amb valor Valor"}, {"Sense valor", "Total zero"}},
        {"captions with no value at all", "<p class=\"r\"><span>Centre</span></p><table rows=\"filled\"><tr><th>Nom</th><td></td>"
                                          "</tr></table><h2 class=\"a\"><span>Seguent</span></h2><p><span>Text</span></p>",
         {"Seguent", "Text"}, {"Centre", "Nom"}},
        {"a sheet answered No without values", "<div yes=\"N\"><p class=\"r\"><span>Full</span></p>" + taula("", "0,00") + "</div>",
         {}, {"Full", "Sense dades."}},
        {"a sheet never asked with values", "<div yes=\"#fsol4#\"><p class=\"r\"><span>Full</span></p>" + taula("", "5,00") + "</div>",
         {"Full", "5,00"}, {}},
        {"a sheet answered Yes without values", "<div yes=\"S\"><p class=\"r\"><span>Full</span></p>" + taula("", "0,00") + "</div>",
         {"Full", "Sense dades."}, {}},
    };
    QList<QByteArray> paginas;
    for (const Caso &c : casos)
        paginas << estilo + vv::cp1252::encode(QString::fromUtf8(c.pagina));
    const QList<QStringList> r = paginasRenderizadas(paginas);
    ASSERT_EQ(r.size(), casos.size());
    for (int i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nombre);
        const QString texto = r[i].join('\f').simplified();
        for (const QString &t : casos[i].hay)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << " not in: " << texto.toStdString();
        for (const QString &t : casos[i].noHay)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString() << " in: " << texto.toStdString();
    }
}

// The running line of a page document stands above the content of each of its pages; one
// without text prints nothing.
TEST(HerramientasJava, TheRunningLineHeadsEveryPage)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QByteArray taula = "<table><thead><tr><td>Columna</td></tr></thead>";
    for (int i = 0; i < 150; ++i)
        taula += "<tr><td>Fila " + QByteArray::number(i) + "</td></tr>";
    taula += "</table>";
    QTemporaryDir dir;
    const QStringList pdfs = convertidas(dir, {"<style>.e{font-size:8pt;}</style><header class=\"e\"><span>Entitat participant 2: "
                                               "EMPRESA DOS</span></header><p><span>Titol</span></p>" + taula,
                                               "<header class=\"e\"><span> </span></header><p><span>Titol</span></p>"});
    const QList<QList<Palabra>> paginas = palabrasPorPagina(pdfs[0]);
    ASSERT_GT(paginas.size(), 2);
    for (const QList<Palabra> &p : paginas) {
        ASSERT_FALSE(p.isEmpty());
        // the line first, whole, in the top margin above the content
        QStringList linea;
        for (int i = 0; i < 5 && i < p.size(); ++i)
            linea << p[i].texto;
        EXPECT_EQ(linea.join(' '), "Entitat participant 2: EMPRESA DOS");
        for (int i = 5; i < p.size(); ++i)
            EXPECT_GT(p[i].yMin, p[0].yMin + 8) << p[i].texto.toStdString();
        EXPECT_GT(p[0].yMin, 71); // below the header band of the header/footer pass (2.5 cm)
    }
    const QList<QList<Palabra>> sola = palabrasPorPagina(pdfs[1]);
    ASSERT_EQ(sola.size(), 1);
    ASSERT_EQ(sola[0].size(), 1);
    EXPECT_EQ(sola[0][0].texto, "Titol");
}

// A thead row that takes no place (every cell hidden) makes no body row a repeated header.
TEST(HerramientasJava, OnlyTheHeaderRowsRepeatOnEveryPageOfATable)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QByteArray p = "<style>.m{display:none;}</style><table><thead><tr><td class=\"m\">marca</td></tr>"
                   "<tr><td>Columna</td></tr></thead>";
    for (int i = 0; i < 120; ++i)
        p += "<tr><td>Fila " + QByteArray::number(i) + " de la taula</td></tr>";
    p += "</table>";
    const QList<QStringList> r = paginasRenderizadas({p});
    ASSERT_EQ(r.size(), 1);
    ASSERT_GT(r[0].size(), 1);
    for (const QString &t : r[0]) {
        EXPECT_TRUE(t.contains("Columna"));
        EXPECT_EQ(t.contains("Fila 0 de la taula"), &t == &r[0].first());
    }
}

QString textoPdf(const QString &ruta)
{
    QProcess p;
    p.start("pdftotext", {ruta, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Started ahead of its turn (as the program starts them), each tool prepares without touching a
// file: an input closed without its turn ends it with nothing written; given its turn, it does
// its usual job.
TEST(HerramientasJava, EachToolStartedAheadTouchesNothingUntilItsTurn)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    const QString pagina = dir.filePath("Wtemp00.xml"), comando = dir.filePath("Wcomunicacion.xml");
    const QByteArray ordre = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles><inFile>"
                             + pagina.toUtf8() + "</inFile></inFiles></workPaths></comApp>";
    QFile f(pagina);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><name>p</name><page><p>convertida</p></page></tform>");
    f.close();
    paginaPdf(dir.filePath("Mtemp00.pdf"), "primera");
    paginaPdf(dir.filePath("Mtemp01.pdf"), "segona");
    paginaPdf(dir.filePath("fusionat.pdf"), "cos");
    QFile t(dir.filePath("t.xtf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("size=8\r\nheader.left=CAPCALERA\r\n");
    t.close();
    const QString segellat = dir.filePath("S.pdf");

    paginaPdf(dir.filePath("pdf_informe.pdf"), "informe");
    struct Caso {
        const char *nombre;
        QStringList args;
        QString salida, texto;
        bool pdf = true; // the output read as a PDF's text, else its first line
    };
    const QList<Caso> casos = {
        {"converter", {"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"},
         dir.filePath("Wtemp00.pdf"), "convertida"},
        {"merge", {"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PdfMerge", dir.path(),
                   dir.filePath("MtempTotal.pdf")},
         dir.filePath("MtempTotal.pdf"), "primera segona"},
        {"header and footer", {"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PostProcesoCabsPies",
                               "", "", "", "", t.fileName(), t.fileName(), t.fileName(), "2.5", "1", "0",
                               dir.filePath("fusionat.pdf"), segellat, "/usr/share/fonts/truetype/"},
         segellat, "cos CAPCALERA"},
        {"attachment", {"-cp", "Adjuntador2.jar:" + kJava + "/*", "com/zazire/adjuntador/Main", dir.filePath("tmp_informe.pdf"),
                        dir.filePath("informe.pdf"), dir.filePath("pdf_informe.pdf")},
         dir.filePath("tmp_informe.pdf"), "OK", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const bool torn : {false, true}) {
            QFile o(comando);
            ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
            o.write(ordre);
            o.close();
            QProcess p;
            p.setWorkingDirectory(kJava);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VV_PROGRAMA_PREPARADO", "1");
            p.setProcessEnvironment(env);
            p.start(QStandardPaths::findExecutable("java"), c.args);
            ASSERT_TRUE(p.waitForStarted(30000));
            // Long enough for the start and the preparation of a cold JVM.
            EXPECT_FALSE(p.waitForFinished(1500));
            EXPECT_FALSE(QFile::exists(c.salida));
            EXPECT_EQ(vv::LeerFichero(comando), ordre);
            if (torn)
                p.write("\n");
            p.closeWriteChannel();
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0);
            if (torn) {
                EXPECT_EQ(c.pdf ? textoPdf(c.salida) : QString::fromUtf8(vv::LeerFichero(c.salida)).section('\n', 0, 0), c.texto);
            } else {
                EXPECT_FALSE(QFile::exists(c.salida));
                EXPECT_EQ(vv::LeerFichero(comando), ordre);
            }
            QFile::remove(c.salida);
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files), QStringList());
}

} // namespace

namespace {

// A one-page PDF whose page takes its size and resources from the page tree above it, as
// writers other than ours may do.
QByteArray paginaHeredada(const QByteArray &texto)
{
    const QByteArray contenido = "BT /F1 14 Tf 72 700 Td (" + texto + ") Tj ET";
    const QList<QByteArray> objetos = {
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1/MediaBox[0 0 595 842]/Resources<</Font<</F1 4 0 R>>>>>>",
        "<</Type/Page/Parent 2 0 R/Contents 5 0 R>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Length " + QByteArray::number(contenido.size()) + ">>\nstream\n" + contenido + "\nendstream",
    };
    return pdftest::construir(objetos);
}

bool qpdfBien(const QString &pdf)
{
    if (QStandardPaths::findExecutable("qpdf").isEmpty())
        return true;
    return QProcess::execute("qpdf", {"--check", pdf}) == 0;
}

// The header/footer pass's arguments with one template for every page (and the draft's, when
// named).
QStringList argumentosEstampar(const QString &borrador, const QString &plantilla, const QString &entrada,
                               const QString &salida)
{
    return {"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PostProcesoCabsPies",
            borrador, "", "", "", plantilla, plantilla, plantilla, "2.5", "1", "0", entrada, salida,
            "/usr/share/fonts/truetype/"};
}

QString estampar(const QString &borrador, const QString &plantilla, const QString &entrada, const QString &salida)
{
    return java(argumentosEstampar(borrador, plantilla, entrada, salida));
}

QStringList argumentosFusion(const QString &carpeta, const QString &fusionado)
{
    return {"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PdfMerge", carpeta, fusionado};
}

// The merger and the header/footer pass on pages of three kinds: drawn by Qt, taking their
// size and resources from the page tree, and stored in object streams (which the tools hand to
// iText). Every page keeps its text, in order; the stamped lines sit where the template says on
// every page (the right-hand line ends at the right margin, the centred one is centred), with
// accented letters and the euro sign measured as printed.
TEST(HerramientasJava, MergeAndStampKeepEveryKindOfPageAndPlaceTheLines)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    paginaPdf(dir.filePath("Ktemp00.pdf"), "dibuixada");
    QFile h(dir.filePath("Ktemp01.pdf"));
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write(paginaHeredada("heretada"));
    h.close();
    ASSERT_TRUE(qpdfBien(h.fileName()));
    const QString M = dir.filePath("KtempTotal.pdf");
    const QStringList fusion = {"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PdfMerge",
                                dir.path(), M};
    EXPECT_FALSE(java(fusion).contains("with iText"));
    ASSERT_TRUE(QFile::exists(M));
    EXPECT_TRUE(qpdfBien(M));
    EXPECT_EQ(textoPdf(M), "dibuixada heretada");

    // A page in object streams: the merger hands the run to iText.
    paginaPdf(dir.filePath("objectes.pdf"), "comprimida");
    if (QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "no qpdf to write object streams";
    ASSERT_EQ(QProcess::execute("qpdf", {"--object-streams=generate", dir.filePath("objectes.pdf"), dir.filePath("Ktemp02.pdf")}), 0);
    EXPECT_TRUE(java(fusion).contains("merging with iText"));
    EXPECT_TRUE(qpdfBien(M));
    EXPECT_EQ(textoPdf(M), "dibuixada heretada comprimida");

    QFile t(dir.filePath("t.xtf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("size=9\r\nheader.right=P\xe0gina {page} de {pages} \x80\r\nfooter.center=Sol\xb7licitud (\xe9s)\r\n");
    t.close();
    // The merged pages as a final, the page that inherits as a draft.
    struct Caso {
        QString entrada;
        bool esborrany;
        QStringList textos;
        int paginas;
    };
    const QList<Caso> casos = {
        {M, false, {"dibuixada", "heretada", "comprimida", "Pàgina 1 de 3 €", "Pàgina 3 de 3 €"}, 3},
        {h.fileName(), true, {"heretada", "Pàgina 1 de 1 €", "Esborrany"}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        QFile b(dir.filePath("b.xtf"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("mark=ESBORRANY\r\nheader.center=Esborrany\r\n");
        b.close();
        const QString S = dir.filePath("S.pdf");
        QFile::remove(S);
        estampar(c.esborrany ? b.fileName() : "", t.fileName(), c.entrada, S);
        ASSERT_TRUE(QFile::exists(S));
        EXPECT_FALSE(QFile::exists(S + ".txt"));
        EXPECT_TRUE(qpdfBien(S));
        const QString texto = textoPdf(S);
        for (const QString &w : c.textos + QStringList{QString::fromUtf8("Sol·licitud (és)")})
            EXPECT_TRUE(texto.contains(w)) << w.toStdString() << " in " << texto.toStdString();
        EXPECT_EQ(texto.contains("Esborrany"), c.esborrany);

        // Per page, the right end of the header and the middle of the footer.
        const QList<Palabra> palabras = palabrasDe(S);
        QList<double> derechas, centros;
        for (int i = 0; i < palabras.size(); ++i) {
            if (palabras[i].texto == QString::fromUtf8("€"))
                derechas << palabras[i].xMax;
            if (palabras[i].texto == QString::fromUtf8("Sol·licitud") && i + 1 < palabras.size())
                centros << (palabras[i].xMin + palabras[i + 1].xMax) / 2;
        }
        ASSERT_EQ(derechas.size(), c.paginas);
        ASSERT_EQ(centros.size(), c.paginas);
        for (double x : derechas)
            EXPECT_NEAR(x, 595 - 57, 1.0);
        for (double x : centros)
            EXPECT_NEAR(x, 595.0 / 2, 1.0);
    }
}


// A page with the word "texto" as other writers may make it: objects 1 catalog, 2 page tree
// (with these kids), 3 page (with these attributes), 4 font, 5 content (its /Length longer by
// `sobra`), then `mas` from 6 on.
QByteArray paginaDe(const QByteArray &kids, int cuenta, const QByteArray &atributos, int sobra = 0,
                    const QList<QByteArray> &mas = {})
{
    const QByteArray contenido = "BT /F1 14 Tf 72 700 Td (texto) Tj ET";
    return pdftest::construir(QList<QByteArray>{
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids" + kids + "/Count " + QByteArray::number(cuenta) + ">>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]" + atributos + "/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Length " + QByteArray::number(contenido.size() + sobra) + ">>\nstream\n" + contenido + "\nendstream",
    } + mas);
}

// The cross-reference entries of objects a and b exchanged: each points at the other's header.
QByteArray entradasCambiadas(QByteArray pdf, int a, int b)
{
    const qsizetype primera = pdf.lastIndexOf("0000000000 65535 f \n");
    const QByteArray ea = pdf.mid(primera + 20 * a, 20), eb = pdf.mid(primera + 20 * b, 20);
    pdf.replace(primera + 20 * a, 20, eb);
    pdf.replace(primera + 20 * b, 20, ea);
    return pdf;
}

int infoPdf(const QString &pdf, const QString &clave)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith(clave + ':'))
            return l.mid(clave.size() + 1).trimmed().toInt();
    return -1;
}

QString textoEstampado(const QString &salida)
{
    QFile f(salida + ".txt");
    return f.open(QIODevice::ReadOnly) ? vv::cp1252::decode(f.readAll()) : QString();
}

// Stamped with "Pagina {page} de {pages} X" on the right of the header and "Peu {page}" in the
// middle of the footer: on every page of its own, with the page's text, its own number and the
// lines inside the shown page (`ancho` by `alto` points): the header ends at the right margin
// and the footer is centred.
void comprobarEstampado(const QString &pdf, int paginas, double ancho, double alto)
{
    const QList<QList<Palabra>> vistas = palabrasPorPagina(pdf);
    ASSERT_EQ(vistas.size(), paginas);
    for (int i = 0; i < paginas; ++i) {
        SCOPED_TRACE(i + 1);
        QStringList texto;
        double finCabecera = -1, inicioPie = -1, finPie = -1, altoCabecera = -1, altoPie = -1;
        const QList<Palabra> &w = vistas[i];
        for (int k = 0; k < w.size(); ++k) {
            texto << w[k].texto;
            if (w[k].texto == "X") {
                finCabecera = w[k].xMax;
                altoCabecera = w[k].yMin;
            }
            if (w[k].texto == "Peu" && k + 1 < w.size()) {
                inicioPie = w[k].xMin;
                finPie = w[k + 1].xMax;
                altoPie = w[k].yMin;
            }
        }
        const QString t = texto.join(' ');
        EXPECT_TRUE(t.contains("texto")) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Pagina %1 de %2 X").arg(i + 1).arg(paginas))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Peu %1").arg(i + 1))) << t.toStdString();
        EXPECT_EQ(t.count("Pagina"), 1) << t.toStdString();
        EXPECT_NEAR(finCabecera, ancho - 57, 1.0);
        EXPECT_NEAR((inicioPie + finPie) / 2, ancho / 2, 1.0);
        // Half the 2.5 cm band from the top and the bottom.
        EXPECT_GT(altoCabecera, 15);
        EXPECT_LT(altoCabecera, 40);
        EXPECT_GT(altoPie, alto - 45);
        EXPECT_LT(altoPie, alto - 20);
    }
}

// Files whose pages the small reader of the tools would copy wrong: those iText reads right go
// to iText, which does the whole run (every page of its own, the rotation kept, the lines
// stamped on every page); those it would read wrong as well are refused with the cause.
TEST(HerramientasJava, FilesTheSmallReaderWouldCopyWrongGoToITextOrAreRefused)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or qpdf";
    QTemporaryDir dir;
    const QString llano = dir.filePath("llano.pdf");
    QFile f(llano);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(paginaDe("[3 0 R]", 1, ""));
    f.close();
    // The page encrypted by qpdf with this user password and cipher, written with `generales`
    // (qpdf takes them only ahead of the encryption's own); nothing when qpdf fails.
    const auto xifrat = [&](const QString &usuari, const QString &aes, const QStringList &generales = {}) {
        const QString x = dir.filePath("xifrat.pdf");
        QFile::remove(x);
        QProcess::execute("qpdf", QStringList{"--allow-weak-crypto"} + generales
                                      + QStringList{"--encrypt", usuari, "propietari", "128", aes, "--", llano, x});
        QFile r(x);
        return r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
    };

    struct Caso {
        const char *nombre;
        QByteArray pdf;
        QString rechazo; // empty: made right by iText
        int paginas, giro;
    };
    const QList<Caso> casos = {
        {"encrypted", xifrat("", "--use-aes=n"), QString::fromUtf8("està xifrat"), 0, 0},
        // Both go to iText, which cannot read the first and would copy the second only with
        // its owner's password.
        {"encrypted with a password, in object streams", xifrat("usuari", "--use-aes=y", {"--object-streams=generate"}),
         QString::fromUtf8("està xifrat"), 0, 0},
        {"encrypted, in object streams", xifrat("", "--use-aes=n", {"--object-streams=generate"}),
         QString::fromUtf8("està xifrat"), 0, 0},
        {"an object's header of another number", entradasCambiadas(paginaDe("[3 0 R]", 1, ""), 4, 5),
         QString::fromUtf8("està malmès (l'objecte"), 0, 0},
        {"a /Length past the stream's data", paginaDe("[3 0 R]", 1, "", 40, {"(lo que sigue a la pagina)"}), {}, 1, 0},
        {"an indirect /Rotate", paginaDe("[3 0 R]", 1, "/Rotate 6 0 R", 0, {"90"}), {}, 1, 90},
        {"a page listed twice", paginaDe("[3 0 R 3 0 R]", 2, ""), {}, 2, 0},
        // A node of the page tree without kids holds no page, read by either reader.
        {"a page tree node without kids", paginaDe("[3 0 R 6 0 R]", 2, "", 0, {"<</Type/Pages/Parent 2 0 R/Count 0>>"}),
         {}, 1, 0},
        {"a page tree node without kids, read by iText",
         paginaDe("[3 0 R 6 0 R]", 2, "/Rotate 7 0 R", 0, {"<</Type/Pages/Parent 2 0 R/Count 0>>", "0"}), {}, 1, 0},
    };
    QFile t(dir.filePath("t.xtf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("size=9\r\nheader.right=Pagina {page} de {pages} X\r\nfooter.center=Peu {page}\r\n");
    t.close();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir trabajo;
        const QString entrada = trabajo.filePath("Ftemp00.pdf"), M = trabajo.filePath("FtempTotal.pdf"),
                      S = trabajo.filePath("S.pdf");
        QFile e(entrada);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        ASSERT_FALSE(c.pdf.isEmpty());
        e.write(c.pdf);
        e.close();
        const QString fusion = java(argumentosFusion(trabajo.path(), M));
        estampar("", t.fileName(), entrada, S);
        if (!c.rechazo.isEmpty()) {
            EXPECT_FALSE(QFile::exists(M));
            EXPECT_TRUE(fusion.contains(c.rechazo)) << fusion.toStdString();
            EXPECT_FALSE(QFile::exists(S));
            EXPECT_TRUE(textoEstampado(S).startsWith(QString::fromUtf8("No es pot llegir la part 1 de l'annex: ")
                                                     + c.rechazo))
                << textoEstampado(S).toStdString();
            continue;
        }
        ASSERT_TRUE(QFile::exists(M)) << fusion.toStdString();
        EXPECT_TRUE(qpdfBien(M));
        EXPECT_EQ(infoPdf(M, "Pages"), c.paginas);
        EXPECT_EQ(infoPdf(M, "Page rot"), c.giro);
        EXPECT_EQ(textoPdf(M), QStringList(c.paginas, "texto").join(' '));

        ASSERT_TRUE(QFile::exists(S)) << textoEstampado(S).toStdString();
        EXPECT_TRUE(qpdfBien(S));
        EXPECT_EQ(infoPdf(S, "Page rot"), c.giro);
        const bool girada = c.giro % 180 != 0;
        comprobarEstampado(S, c.paginas, girada ? 842 : 595, girada ? 595 : 842);
    }
}

// The header and footer are drawn inside the page's CropBox, by the small writer and by iText
// (which stamps rotated pages), turned with the page.
TEST(HerramientasJava, HeaderAndFooterSitInsideTheCropBox)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    QFile t(dir.filePath("t.xtf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("size=9\r\nheader.right=Pagina {page} de {pages} X\r\nfooter.center=Peu {page}\r\n");
    t.close();
    struct Caso {
        const char *nombre;
        QByteArray atributos;
        double ancho, alto;
    };
    const QList<Caso> casos = {
        {"upright", "/CropBox[50 100 450 750]", 400, 650},
        {"turned a quarter", "/CropBox[50 100 450 750]/Rotate 90", 650, 400},
        {"turned three quarters, the box reaching past the page", "/CropBox[-20 100 450 900]/Rotate 270", 742, 450},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString entrada = dir.filePath("recortada.pdf"), S = dir.filePath("S.pdf");
        QFile e(entrada);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly | QIODevice::Truncate));
        e.write(paginaDe("[3 0 R]", 1, c.atributos));
        e.close();
        QFile::remove(S);
        estampar("", t.fileName(), entrada, S);
        ASSERT_TRUE(QFile::exists(S)) << textoEstampado(S).toStdString();
        EXPECT_TRUE(qpdfBien(S));
        comprobarEstampado(S, 1, c.ancho, c.alto);
    }
}

} // namespace

namespace {

QString textoDe(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? vv::cp1252::decode(f.readAll()) : QString();
}

// Two pages, "texto" and "segona", each with its own content (objects 5 and 7); the first page
// takes `atributos`, and `mas` follows from object 8 on.
QByteArray dosPaginas(const QByteArray &atributos, const QList<QByteArray> &mas = {})
{
    const QByteArray segona = "BT /F1 14 Tf 72 700 Td (segona) Tj ET";
    return paginaDe("[3 0 R 6 0 R]", 2, atributos, 0,
                    QList<QByteArray>{"<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</Font<</F1 4 0 R>>>>"
                                      "/Contents 7 0 R>>",
                                      "<</Length " + QByteArray::number(segona.size()) + ">>\nstream\n" + segona
                                          + "\nendstream"}
                        + mas);
}

// Whatever breaks the merger and the header/footer pass, the file they read or the memory and
// stack they have (the small reader's files, and those it hands to iText, which an indirect
// /Rotate does): each ends with a non-zero status and its cause, in Catalan, in its error file,
// and leaves neither its output nor a partial one.
TEST(HerramientasJava, EveryFailureEndsWithItsCauseAndNoPartialFile)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    const QString lectura = QString::fromUtf8("No es pot llegir la part 1 de l'annex: ");
    const QByteArray niados = QByteArray(20000, '[') + QByteArray(20000, ']');
    QByteArray enorme = "BT /F1 14 Tf 72 700 Td (texto) Tj ET\n%";
    enorme += QByteArray(20 * 1024 * 1024, 'x');
    struct Caso {
        const char *nombre;
        QByteArray pdf;
        QStringList jvm;
        QString fusion, estampado; // the causes; the header/footer pass's is the merger's when empty
    };
    const QList<Caso> casos = {
        {"a /Length near 2 GB", paginaDe("[3 0 R]", 1, "", 2147483600 - 37), {},
         lectura + QString::fromUtf8("està malmès o no és un PDF"), {}},
        {"a page larger than the memory",
         pdftest::construir({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                             "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents 4 0 R>>",
                             "<</Length " + QByteArray::number(enorme.size()) + ">>\nstream\n" + enorme + "\nendstream"}),
         {"-Xmx16m"}, QString::fromUtf8("No s'han pogut unir les pàgines de l'annex: no hi ha prou memòria"),
         QString::fromUtf8("No s'han pogut posar les capçaleres i els peus a les pàgines de l'annex: no hi ha prou memòria")},
        {"a page tree that holds itself", paginaDe("[2 0 R 3 0 R]", 1, ""), {},
         lectura + QString::fromUtf8("l'arbre de pàgines es conté a si mateix."), {}},
        {"a page tree that holds itself, read by iText", paginaDe("[3 0 R 2 0 R]", 1, "/Rotate 6 0 R", 0, {"0"}), {},
         lectura + QString::fromUtf8("l'arbre de pàgines es conté a si mateix."), {}},
        {"20,000 nested arrays", paginaDe("[3 0 R]", 1, "/X " + niados), {},
         lectura + QString::fromUtf8("té valors niats a més de 256 nivells."), {}},
        {"20,000 nested arrays, read by iText", paginaDe("[3 0 R]", 1, "/Rotate 6 0 R", 0, {"0", niados}), {},
         lectura + QString::fromUtf8("té valors niats a més de 256 nivells."), {}},
        // iText would take object 7 for page 1's content, and object 5 for page 2's.
        {"an entry leading to another page's content, read by iText",
         entradasCambiadas(dosPaginas("/Rotate 8 0 R", {"0"}), 5, 7), {},
         lectura + QString::fromUtf8("està malmès (l'objecte 5 no és on l'indica la taula de referències)."), {}},
    };
    QTemporaryDir dir;
    const QString plantilla = dir.filePath("t.xtf");
    escribir(plantilla, "size=9\r\nheader.right=Pagina {page} de {pages}\r\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir trabajo;
        const QString entrada = trabajo.filePath("Ftemp00.pdf"), M = trabajo.filePath("FtempTotal.pdf"),
                      S = trabajo.filePath("S.pdf");
        escribir(entrada, c.pdf);
        const Ejecucion fusion = ejecutarJava(c.jvm + argumentosFusion(trabajo.path(), M));
        const Ejecucion estampado = ejecutarJava(c.jvm + argumentosEstampar("", plantilla, entrada, S));
        const QString causaEstampado = c.estampado.isEmpty() ? c.fusion : c.estampado;
        EXPECT_NE(fusion.estado, 0) << fusion.salida.toStdString();
        EXPECT_TRUE(textoDe(M + ".txt").startsWith(c.fusion)) << textoDe(M + ".txt").toStdString();
        EXPECT_NE(estampado.estado, 0) << estampado.salida.toStdString();
        EXPECT_TRUE(textoDe(S + ".txt").startsWith(causaEstampado)) << textoDe(S + ".txt").toStdString();
        EXPECT_FALSE(fusion.salida.contains("Exception in thread")) << fusion.salida.toStdString();
        EXPECT_FALSE(estampado.salida.contains("Exception in thread")) << estampado.salida.toStdString();
        // The user never reads a work file's name.
        static const QRegularExpression interno(QStringLiteral("temp([0-9]+|Total)"));
        for (const QString &causa : {textoDe(M + ".txt"), textoDe(S + ".txt")})
            EXPECT_FALSE(causa.contains(interno)) << causa.toStdString();
        for (const QString &f : {M, M + ".part", S, S + ".part"})
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    }
}

} // namespace

namespace {

// A link where a tool writes, to a file of the user's or to nowhere, would have the tool write
// where it leads: every tool makes its file new in its place, and what the link led to stays as
// it was.
TEST(HerramientasJava, WriteTheirFilesNewNeverThroughALink)
{
    if (!hayHerramientas() || !QFile::exists(kJava + "/Adjuntador2.jar"))
        GTEST_SKIP() << "no Java runtime or tools";
    QTemporaryDir dir, fuera;
    paginaPdf(dir.filePath("Ltemp00.pdf"), "pagina");
    paginaPdf(dir.filePath("fusionat.pdf"), "cos");
    paginaPdf(dir.filePath("informe.pdf"), "informe");
    escribir(dir.filePath("t.xtf"), "size=8\r\nheader.left=CAP\r\n");
    escribir(dir.filePath("Ktemp00.xml"), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><name>p</name>"
                                          "<page><p>pagina</p></page></tform>\r\n");
    const QString comando = dir.filePath("Kcomunicacion.xml");
    const QByteArray ordre = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles><inFile>"
                             + dir.filePath("Ktemp00.xml").toUtf8() + "</inFile></inFiles></workPaths></comApp>";
    struct Caso {
        const char *nombre;
        QStringList args;
        QString escrito;   // where the link stands
        QString resultado; // the file the tool leaves
    };
    const QList<Caso> casos = {
        {"converter's page", {"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"},
         dir.filePath("Ktemp00.pdf.part"), dir.filePath("Ktemp00.pdf")},
        {"converter's answer", {"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"},
         comando + ".part", comando},
        {"merger", argumentosFusion(dir.path(), dir.filePath("LtempTotal.pdf")), dir.filePath("LtempTotal.pdf.part"),
         dir.filePath("LtempTotal.pdf")},
        {"header and footer pass", argumentosEstampar("", dir.filePath("t.xtf"), dir.filePath("fusionat.pdf"), dir.filePath("S.pdf")),
         dir.filePath("S.pdf.part"), dir.filePath("S.pdf")},
        {"header and footer pass's reason", argumentosEstampar("", dir.filePath("no-hi-es.xtf"), dir.filePath("fusionat.pdf"),
                                                               dir.filePath("R.pdf")),
         dir.filePath("R.pdf.txt"), dir.filePath("R.pdf.txt")},
        {"attachment tool", {"-cp", ".:itext.jar:Adjuntador2.jar:" + kJava + "/*", "com/zazire/adjuntador/Main",
                             dir.filePath("tmp_informe.pdf"), dir.filePath("informe.pdf"), dir.filePath("pdf_cap.pdf")},
         dir.filePath("tmp_informe.pdf"), dir.filePath("tmp_informe.pdf")},
    };
    const QString victima = fuera.filePath("victima.pdf"), enLoSeco = fuera.filePath("res");
    for (const Caso &c : casos) {
        for (const bool roto : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (roto ? ", a link to nowhere" : ", a link to the user's file"));
            QFile::remove(c.resultado);
            QFile::remove(c.escrito);
            escribir(victima, "del usuari");
            escribir(comando, ordre);
            ASSERT_TRUE(QFile::link(roto ? enLoSeco : victima, c.escrito));
            java(c.args);
            EXPECT_EQ(vv::LeerFichero(victima), "del usuari");
            EXPECT_FALSE(QFile::exists(enLoSeco));
            const QFileInfo hecho(c.resultado);
            EXPECT_TRUE(hecho.isFile() && !hecho.isSymLink());
            EXPECT_GT(hecho.size(), 0);
            QFile::remove(c.resultado);
        }
    }
}

// A header and footer template far larger than any is damaged, and said so with its name, not
// read whole until the memory runs out (and taken for pages too large).
TEST(HerramientasJava, AHugeHeaderTemplateIsNamedAsDamaged)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    paginaPdf(dir.filePath("fusionat.pdf"), "cos");
    {
        QFile t(dir.filePath("enorme.xtf"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        ASSERT_TRUE(t.resize(qint64(3) << 30));
    }
    estampar("", dir.filePath("enorme.xtf"), dir.filePath("fusionat.pdf"), dir.filePath("S.pdf"));
    EXPECT_FALSE(QFile::exists(dir.filePath("S.pdf")));
    const QString motivo = vv::cp1252::decode(vv::LeerFichero(dir.filePath("S.pdf.txt")));
    EXPECT_EQ(motivo, QString::fromUtf8("La plantilla de capçaleres i peus de pàgina enorme.xtf està malmesa: és molt més "
                                        "gran que cap plantilla."));
}

} // namespace
