// The converter tools' own contracts, run on the real JVM: the merger takes only this run's
// pages in numeric order, the converter always answers and never cuts a word.
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/xmltree.h"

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

bool hayHerramientas()
{
    return QFile::exists(kJava + "/pdfConv.jar") && !QStandardPaths::findExecutable("java").isEmpty()
        && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString java(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(kJava);
    p.start(QStandardPaths::findExecutable("java"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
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

// Renders one page document through pdfConv and gives the words pdftotext finds on its
// page, each with its right edge in points.
QList<QPair<QString, double>> palabrasRenderizadas(const QByteArray &pagina)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath("Ptemp00.xml"), comando = dir.filePath("Pcomunicacion.xml");
    QFile f(xml), c(comando);
    if (!f.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly))
        return {};
    f.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><name>p</name><page>" + pagina
            + "</page></tform>\r\n");
    c.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles><inFile>" + xml.toUtf8()
            + "</inFile></inFiles></workPaths></comApp>");
    f.close();
    c.close();
    java({"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"});
    QProcess p;
    p.start("pdftotext", {"-bbox", dir.filePath("Ptemp00.pdf"), "-"});
    p.waitForFinished(30000);
    QList<QPair<QString, double>> palabras;
    static const QRegularExpression palabra(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"[^\"]*\" xMax=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    for (const QRegularExpressionMatch &m : palabra.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        palabras.append({m.captured(2), m.captured(1).toDouble()});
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

    struct Caso {
        const char *nombre;
        QStringList args;
        QString salida, texto;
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
                EXPECT_EQ(textoPdf(c.salida), c.texto);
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
