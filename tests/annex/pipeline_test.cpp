/*
 * Drives TXMLTFORMS::generarPDF, which turns a package of page documents into one PDF by running
 * three Java tools in turn. First a converter answers in a communication XML file, then a merger
 * writes one merged file M, and then a header/footer stamper writes the output. Most tests script
 * the tools with FakeProcessRunner, queuing one exit per tool in run order; each callback writes
 * the file that tool would write, found at a fixed argument position. One test runs a shell script
 * as java through the real runner to check the exact argument lists and working folders. Across
 * the cases the tests check the error text the user gets, that no stale or partial output is left,
 * and that CarpetaJava reports no leftover temporaries.
 */
#include "annex/pipeline.h"
#include "annex/tforms.h"
#include "core/base64.h"
#include "core/fileutil.h"
#include "core/memoria.h"
#include "core/processrunner.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/carpetadocumento.h"

#include "annex/carpetajava.h"
#include "common/fakeprocessrunner.h"
#include "common/fakeprompter.h"
#include "common/sololectura.h"
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace vv::annex;

namespace {

using vvtest::CarpetaJava;

// Adds `paginas` page documents whose names carry their index, so each page file can be matched to
// its position.
void llenar(TXMLTFORMS &p, int paginas)
{
    for (int i = 0; i < paginas; ++i)
        p.anadirDocumento(QByteArray("<tform><name>pag") + QByteArray::number(i) + "</name></tform>");
}

// A failed open is recorded as a test failure and returns from this helper only.
void escribirFichero(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A converter answer with state 0, which lets the run go on to the merger.
const QByteArray kRespuestaOk =
    R"(<?xml version="1.0" encoding="UTF-8"?><comApp><response><state>0</state></response></comApp>)";

// The text of the failure of a final run into `salida`; "<no error>" when it succeeds.
QString falloAlGenerar(const TXMLTFORMS &p, const QString &carpetaJava, const QString &salida)
{
    // Attachments are not appended and the code text is fixed, so callers vary only the package
    // and the paths.
    return vvtest::textoDelFallo([&] { p.generarPDF("java", carpetaJava, salida, false, "VEVERIVOV 1"); });
}

// The three tools as the scripted runner plays them: the converter answers `respuesta`, the
// merger writes M, the stamper writes the output (its last argument but one).
void guion(vvtest::FakeProcessRunner &runner, const QByteArray &respuesta = kRespuestaOk)
{
    // Argument 4 is the converter's communication file, which it overwrites with its answer.
    // Argument 5 is the merger's output M.
    runner.queueExit(0, [respuesta](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), respuesta); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF merged"); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) {
        // The stamper's output is taken counting from the end, because the fonts folder comes last
        // in its argument list.
        escribirFichero(r.arguments.at(r.arguments.size() - 2), "%PDF final");
    });
}

TEST(Pipeline, HeapOption)
{
    // Physical memory is given in KB and the heap is in whole megabytes rounded down: 255 MB plus
    // 1023 KB is still 255M. The heap is capped at 384M, and memory reported as 0 gives 64M.
    EXPECT_EQ(opcionMemoria(255.0 * 1024), "-Xmx255M");
    EXPECT_EQ(opcionMemoria(255.0 * 1024 + 1023), "-Xmx255M");
    EXPECT_EQ(opcionMemoria(384.0 * 1024), "-Xmx384M");
    EXPECT_EQ(opcionMemoria(16.0 * 1024 * 1024), "-Xmx384M");
    EXPECT_EQ(opcionMemoria(0), "-Xmx64M");
}

TEST(Pipeline, ReemplazarEnFicheroJoinsLinesWithCrLf)
{
    vvtest::TempProgramFolder dir;
    dir.write("a.xtf", "x=#c#\nb=#c# y #c#\r\nz");
    // Every line is written back ending in CR LF, whether it ended in LF, CR LF or nothing. The
    // replacement is written one byte per character (À as 0xC0), with & and < left as they are. An
    // empty replacement just removes the token.
    ReemplazarEnFichero(dir.file("a.xtf"), dir.file("b.xtf"), "#c#", QString::fromUtf8("VEVERIVOV À&<1"));
    EXPECT_EQ(dir.read("b.xtf"), QByteArray("x=VEVERIVOV \xc0&<1\r\nb=VEVERIVOV \xc0&<1 y VEVERIVOV \xc0&<1\r\nz\r\n"));
    ReemplazarEnFichero(dir.file("a.xtf"), dir.file("b.xtf"), "#c#", "");
    EXPECT_EQ(dir.read("b.xtf"), QByteArray("x=\r\nb= y \r\nz\r\n"));
    EXPECT_THROW(ReemplazarEnFichero(dir.file("falta.xtf"), dir.file("b.xtf"), "#c#", ""), VvError);
}

// A fake `java` that records its argument list (NUL-separated, one file per run) and its
// working folder, and plays each tool's part through the real process runner.
// Started ahead, it waits for its turn as the tools do, and then counts the runs started so far.
const char *kFakeJava = R"(#!/bin/sh
if [ -n "$VV_PROGRAMA_PREPARADO" ]; then
  : > "$FAKE_JAVA_LOG/ahead.$$"
  read -r go || exit 0
fi
n=$(ls "$FAKE_JAVA_LOG" | grep -c args)
ls "$FAKE_JAVA_LOG" | grep -c "^ahead\\." > "$FAKE_JAVA_LOG/$n.ahead"
printf '%s\0' "$@" > "$FAKE_JAVA_LOG/$n.args"
pwd -P > "$FAKE_JAVA_LOG/$n.cwd"
case "$4" in
  pdfConv) printf '<?xml version="1.0" encoding="UTF-8"?><comApp><response><state>0</state></response></comApp>' > "$5" ;;
  */PdfMerge) printf x > "$6" ;;
  */PostProcesoCabsPies) printf x > "${16}" ;;
esac
)";

// The runner is real here, so the fake java's files under FAKE_JAVA_LOG are the only record of
// each start: run n's arguments, its working folder, and how many ahead markers existed when it
// was let go.
TEST(Pipeline, ToolArgumentListsThroughARealProcess)
{
    CarpetaJava c;
    vvtest::TempProgramFolder log;
    const QString java = log.file("bin/java");
    escribirFichero(java, kFakeJava);
    // Owner execute permission is needed for the runner to start the script.
    QFile::setPermissions(java, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(log.path() + "/runs");
    qputenv("FAKE_JAVA_LOG", (log.path() + "/runs").toLocal8Bit());
    // The fonts folder set here is expected as the last argument of both the converter and the
    // stamper.
    vv::setFontsFolder("/usr/share/fonts/truetype/");

    const QString J = c.dir.path() + "/java";
    struct Caso {
        const char *nombre;
        QString carpeta, salida, codigo, base, primeraPlantilla;
    };
    // The draft output has base name Esborrany_Sol, gets a folder ending in a separator, and
    // expects xml_borrador.xtf as its first template. The final output gets the folder without a
    // separator, a code text, and no first template.
    const QList<Caso> casos = {
        {"draft, folder with its separator", J + "/", c.pdf("Esborrany_Sol.1.pdf"), "", "Esborrany_Sol",
         "xml_borrador.xtf"},
        {"final, folder without it", J, c.pdf("Sol.1.pdf"), "VEVERIVOV 12", "Sol", ""},
    };
    // Counts tool starts over both cases, because the log numbers them across the whole test. With
    // three tools per case, run / 3 is the case index.
    int run = 0;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        TXMLTFORMS p;
        llenar(p, 1);
        p.generarPDF(java, k.carpeta, k.salida, false, k.codigo);
        const QString heap = opcionMemoria(vv::MemoriaFisicaKB());
        // The run's own folder, where the tools were started: everything they are given is there.
        const QString R = QString::fromLocal8Bit(vv::LeerFichero(log.path() + "/runs/" + QString::number(run) + ".cwd").trimmed());
        // The fake records pwd -P, which resolves links, so the parent is compared with the
        // canonical J/temporals: each run works in its own subfolder there.
        EXPECT_EQ(QFileInfo(R).path(), QFileInfo(J + "/temporals").canonicalFilePath());
        // Each classpath ends with the run folder's wildcard. The base name prefixes the
        // communication and merged file names, as in Esborrany_Solcomunicacion.xml.
        const QString cpConv = "pdfConv.jar:XMLConv.jar:iText-2.0.8.jar:ss_css2.jar:jdom.jar:xercesImpl.jar:"
                               "xml-apis.jar:saxpath.jar:jaxen-core.jar:jaxen-jdom.jar:" + R + "/*";
        const QString cpPag = "PaginaZEVEZ.jar:XMLConv.jar:iText-2.0.8.jar:ss_css2.jar:" + R + "/*";
        const QString M = R + "/" + k.base + "tempTotal.pdf";
        const QList<QStringList> esperados = {
            {heap, "-cp", cpConv, "pdfConv", R + "/" + k.base + "comunicacion.xml", "/usr/share/fonts/truetype/"},
            {heap, "-cp", cpPag, "zenda/conversores/paginacionpdf/PdfMerge", R, M},
            {heap, "-cp", cpPag, "zenda/conversores/paginacionpdf/PostProcesoCabsPies", k.primeraPlantilla,
             "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf", "2.5", "1", "0", M, R + "/" + QFileInfo(k.salida).fileName(),
             "/usr/share/fonts/truetype/"},
        };
        for (const QStringList &esperado : esperados) {
            // The first case checks runs 0 to 2 and the second runs 3 to 5. Ahead markers stay in
            // the log folder, so the expected count is 3 and then 6.
            const int caso = run / 3;
            const QString f = log.path() + "/runs/" + QString::number(run++);
            QByteArray bytes = vv::LeerFichero(f + ".args");
            // printf writes a NUL after every argument, so the last NUL is dropped first;
            // otherwise the split would add an empty final argument.
            bytes.chop(1);
            QStringList args;
            for (const QByteArray &a : bytes.split('\0'))
                args << QString::fromLocal8Bit(a);
            EXPECT_EQ(args, esperado);
            EXPECT_EQ(vv::LeerFichero(f + ".cwd").trimmed(), QFile::encodeName(R));
            // All three tools of a run were started before the first was told to go.
            EXPECT_EQ(vv::LeerFichero(f + ".ahead").trimmed().toInt(), 3 * (caso + 1));
        }
        EXPECT_TRUE(QFileInfo::exists(k.salida));
    }
    // Nothing may remain in the work folder. The template copies ini_t, par_t and imp_t must not
    // have been written into the Java folder itself.
    EXPECT_TRUE(c.temporales().isEmpty()) << c.temporales().join(' ').toStdString();
    for (const char *t : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
        EXPECT_FALSE(QFileInfo::exists(J + "/" + t));
    // The environment variable and the fonts folder are process-wide, so they are reset for later
    // tests.
    qunsetenv("FAKE_JAVA_LOG");
    vv::setFontsFolder({});
}

// 101 pages show the numbering of page files: at least two digits, so 0 to 9 get a leading zero,
// and 100 keeps its three digits.
TEST(Pipeline, PageFilesCommandAndNumbering)
{
    CarpetaJava c;
    vvtest::FakeProcessRunner runner;
    TXMLTFORMS p;
    llenar(p, 101);
    QStringList vistos;
    QByteArray comando, pagina9;
    QString R;
    // Everything is captured while the converter runs, because the run folder is gone once
    // generarPDF returns.
    runner.queueExit(0, [&](const vv::ProcessRequest &r) {
        R = r.workingFolder;
        vistos = QDir(R).entryList({"Esborrany_Sol*"}, QDir::Files);
        comando = vv::LeerFichero(r.arguments.at(4));
        pagina9 = vv::LeerFichero(R + "/Esborrany_Soltemp09.xml");
        escribirFichero(r.arguments.at(4), kRespuestaOk);
    });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(r.arguments.size() - 2), "%PDF"); });
    p.generarPDF("java", c.J(), c.pdf("Esborrany_Sol.1.pdf"), false, "");
    EXPECT_TRUE(vistos.contains("Esborrany_Soltemp00.xml"));
    EXPECT_TRUE(vistos.contains("Esborrany_Soltemp09.xml"));
    EXPECT_TRUE(vistos.contains("Esborrany_Soltemp10.xml"));
    EXPECT_TRUE(vistos.contains("Esborrany_Soltemp100.xml"));
    EXPECT_TRUE(vistos.contains("Esborrany_Solcomunicacion.xml"));
    // 101 page files plus the communication file.
    EXPECT_EQ(vistos.size(), 102);
    // Each page file gets a windows-1252 declaration and a blank line, and all its line endings
    // are CR LF.
    EXPECT_EQ(pagina9, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n\r\n<tform><name>pag9</name></tform>\r\n");
    vv::XmlDocument doc = vv::XmlDocument::parse(comando);
    EXPECT_TRUE(comando.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The communication file lists every page file by full path in page order, so entry 10 is
    // temp10.
    const auto inFiles = doc.root()->child("workPaths").child("inFiles").elements("inFile");
    ASSERT_EQ(inFiles.size(), 101);
    EXPECT_EQ(inFiles[10]->text(), R + "/Esborrany_Soltemp10.xml");
    EXPECT_TRUE(c.temporales().isEmpty());
}

// With no page documents the converter is still given a communication file, but that file has no
// workPaths element at all.
TEST(Pipeline, EmptyPackageWritesNoWorkPaths)
{
    CarpetaJava c;
    vvtest::FakeProcessRunner runner;
    QByteArray comando;
    runner.queueExit(0, [&](const vv::ProcessRequest &r) {
        comando = vv::LeerFichero(r.arguments.at(4));
        escribirFichero(r.arguments.at(4), kRespuestaOk);
    });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(r.arguments.size() - 2), "%PDF"); });
    TXMLTFORMS().generarPDF("java", c.J(), c.pdf("N.pdf"), false, "VEVERIVOV 1");
    EXPECT_FALSE(comando.contains("workPaths"));
    EXPECT_TRUE(comando.contains("<comApp"));
}

// A run of two pages to N.pdf with the tools started ahead for the output `preparadaPara`.
struct RunConPreparadas {
    CarpetaJava c;
    vvtest::FakeProcessRunner runner;
    TXMLTFORMS p;
    // The converter's answer can be replaced; the failing case uses text that is not XML.
    explicit RunConPreparadas(const QByteArray &respuesta = kRespuestaOk)
    {
        guion(runner, respuesta);
        llenar(p, 2);
    }
    void generar(const QString &preparadaPara)
    {
        // The tools are prepared for c.pdf(preparadaPara) while the run always writes N.pdf, so
        // passing another name makes the preparation mismatch.
        p.generarPDF("java", c.J(), c.pdf("N.pdf"), false, "VEVERIVOV 1",
                     PrepararHerramientas("java", c.J(), c.pdf(preparadaPara), false));
    }
};

// Tools started ahead for the run's own values are the ones let go, each once its input is
// written; tools started for other values are stopped untouched and started afresh; a failing
// converter stops the two still waiting.
TEST(Pipeline, ToolsStartedAheadAreLetGoInTurnOrStoppedUntouched)
{
    // Event names recorded by the runner: preparar when a tool is started ahead, continuar when it
    // is let go, parar when it is stopped.
    const QStringList enOrden = {"continuar pdfConv", "continuar PdfMerge", "continuar PostProcesoCabsPies"};
    const QStringList preparados = {"preparar pdfConv", "preparar PdfMerge", "preparar PostProcesoCabsPies"};
    {
        SCOPED_TRACE("started for this run");
        RunConPreparadas r;
        r.generar("N.pdf");
        EXPECT_EQ(r.runner.sucesos(), preparados + enOrden);
        EXPECT_TRUE(QFileInfo::exists(r.c.pdf("N.pdf")));
    }
    {
        SCOPED_TRACE("started for another output");
        RunConPreparadas r;
        r.generar("Altre.pdf");
        const QStringList s = r.runner.sucesos();
        // On a mismatch, three fresh starts follow the first three. The old three are then stopped
        // in no fixed order, hence the set, and only after that are the fresh ones let go.
        ASSERT_EQ(s.size(), 12) << s.join(", ").toStdString();
        EXPECT_EQ(s.mid(0, 6), preparados + preparados);
        EXPECT_EQ(QSet<QString>(s.begin() + 6, s.begin() + 9),
                  (QSet<QString>{"parar pdfConv", "parar PdfMerge", "parar PostProcesoCabsPies"}));
        EXPECT_EQ(s.mid(9), enOrden);
        ASSERT_EQ(r.runner.requests().size(), 3);
        // The stamper writes N.pdf in the run's folder.
        EXPECT_TRUE(r.runner.requests().at(2).arguments.contains(r.runner.requests().at(2).workingFolder + "/N.pdf"));
        EXPECT_TRUE(QFileInfo::exists(r.c.pdf("N.pdf")));
    }
    {
        SCOPED_TRACE("the converter fails");
        RunConPreparadas r("no es XML");
        EXPECT_THROW(r.generar("N.pdf"), VvError);
        const QStringList s = r.runner.sucesos();
        // A converter answer that is not XML ends the run after one request. The merger and
        // stamper still waiting are stopped, in either order.
        ASSERT_EQ(s.size(), 6) << s.join(", ").toStdString();
        EXPECT_EQ(s.mid(0, 4), preparados + QStringList{"continuar pdfConv"});
        EXPECT_EQ(QSet<QString>(s.begin() + 4, s.end()), (QSet<QString>{"parar PdfMerge", "parar PostProcesoCabsPies"}));
        EXPECT_EQ(r.runner.requests().size(), 1);
        EXPECT_TRUE(r.c.temporales().isEmpty()) << r.c.temporales().join(' ').toStdString();
    }
}

// One converter answer and what the run must do with it.
struct CasoRespuesta {
    const char *nombre;
    QByteArray respuesta;
    QString error;           // empty: the run succeeds
    QStringList mensajes;    // information boxes
};

// State 0 goes on. State 1 with code 0 is a warning shown in an information box, and the run goes
// on. Code 5 makes the description the error. A comApp without a response counts as no answer, and
// text that is not XML gets its own error.
TEST(Pipeline, ConverterResponses)
{
    const QByteArray pre = R"(<?xml version="1.0" encoding="UTF-8"?><comApp>)";
    const QList<CasoRespuesta> casos = {
        {"ok", pre + "<response><state>0</state></response></comApp>", "", {}},
        {"warning", pre + "<response><state>1</state><error><code>0</code><description>Av\xc3\xads</description></error></response></comApp>",
         "", {QString::fromUtf8("Avís")}},
        {"error", pre + "<response><state>1</state><error><code>5</code><description>Falla la p\xc3\xa0gina</description></error></response></comApp>",
         QString::fromUtf8("Falla la pàgina"), {}},
        {"no response", pre + "</comApp>", "", {}},
        {"unreadable answer", "no es XML", QString::fromUtf8("El convertidor de pàgines no ha donat cap resposta."), {}},
    };
    for (const CasoRespuesta &k : casos) {
        SCOPED_TRACE(k.nombre);
        CarpetaJava c;
        vvtest::FakePrompter prompter;
        vvtest::FakeProcessRunner runner;
        guion(runner, k.respuesta);
        TXMLTFORMS p;
        llenar(p, 2);
        // The no-response case has an empty error field but still fails. Its text is built below
        // because it quotes the jar's path.
        const bool falla = k.error.size() || QByteArray(k.nombre) == "no response";
        // An answer without a response is none: the converter is named, with its file.
        const QString error = QByteArray(k.nombre) == "no response"
            ? QString::fromUtf8("La conversió de les pàgines de l'annex a PDF no s'ha pogut fer: l'eina Java del fitxer \"")
                  + c.en("java/pdfConv.jar")
                  + QString::fromUtf8("\" ha acabat sense donar cap resposta. Pot ser que el fitxer estigui malmès: torneu a "
                                      "instal·lar el programa.")
            : k.error;
        // A failing converter stops the run after its own request, and no output appears.
        if (falla) {
            EXPECT_EQ(falloAlGenerar(p, c.J(), c.pdf("N.pdf")), error);
            EXPECT_EQ(runner.requests().size(), 1);
            EXPECT_FALSE(QFileInfo::exists(c.pdf("N.pdf")));
        } else {
            p.generarPDF("java", c.J(), c.pdf("N.pdf"), false, "VEVERIVOV 1");
            EXPECT_EQ(runner.requests().size(), 3);
            EXPECT_TRUE(QFileInfo::exists(c.pdf("N.pdf")));
        }
        // Only the warning case expects a message box.
        EXPECT_EQ(prompter.texts(), k.mensajes);
        EXPECT_TRUE(c.temporales().isEmpty()) << c.temporales().join(' ').toStdString();
    }
}

TEST(Pipeline, StamperErrorFileAndMissingOutput)
{
    // Fields: the text the stamper leaves in its error file (null for none), whether it writes the
    // output anyway, and the expected failure text.
    struct Caso { const char *nombre; QByteArray errorFile; bool salida; QString texto; };
    CarpetaJava c0;
    const QString salida = c0.pdf("N.pdf");
    const QList<Caso> casos = {
        {"in use", "El proceso no tiene acceso al archivo x", false,
         "Comprovi que l'arxiu\r\"" + salida + "\"\rno estiga sent utilitzat."},
        {"other error", "No s'ha trobat el fitxer de p\xe0gines.", true, QString::fromUtf8("No s'ha trobat el fitxer de pàgines.")},
        {"no output, no error file", {}, false, "No s'ha pogut generar el fitxer PDF \"" + salida + "\"."},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        // An existing output is written before each run to show that it is removed when the run
        // fails without writing a new one.
        escribirFichero(salida, "%PDF old annex");
        vvtest::FakeProcessRunner runner;
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), kRespuestaOk); });
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
        // The stamper writes the output, and its error file beside it, in the run's folder.
        runner.queueExit(0, [&](const vv::ProcessRequest &r) {
            const QString suya = r.arguments.at(r.arguments.size() - 2);
            // The error file is named after the stamper's output with .txt added.
            if (!k.errorFile.isNull())
                escribirFichero(suya + ".txt", k.errorFile);
            if (k.salida)
                escribirFichero(suya, "%PDF partial");
        });
        TXMLTFORMS p;
        llenar(p, 1);
        // An access error in the error file becomes the in-use text, which uses CR as its line
        // break. Other error text is passed on. With neither an output nor an error file, the
        // failure names the output.
        EXPECT_EQ(falloAlGenerar(p, c0.J(), salida), k.texto);
        // The stamper's error file must never be carried beside the real output.
        EXPECT_FALSE(QFileInfo::exists(salida + ".txt"));
        if (!k.salida) {
            EXPECT_FALSE(QFileInfo::exists(salida)); // the old annex is never left to be shown
        }
        EXPECT_TRUE(c0.temporales().isEmpty());
        // Removed so that each case starts from its own old annex.
        QFile::remove(salida);
    }
}

// The merger's refusal reaches the user with its own cause, and the header/footer pass, which
// would only find no pages, is stopped untouched; a merger that leaves neither pages nor a cause
// is a failure all the same, which names the tool and its file.
TEST(Pipeline, MergerFailureGivesItsOwnCause)
{
    struct Caso { const char *nombre; QByteArray errorFile; QString texto; };
    CarpetaJava c;
    const QList<Caso> casos = {
        {"refused", "No es pot llegir la part 1 de l'annex: l'arbre de p\xe0gines es cont\xe9 a si mateix.",
         QString::fromUtf8("No es pot llegir la part 1 de l'annex: l'arbre de pàgines es conté a si mateix.")},
        {"no merged file, no error file", {},
         QString::fromUtf8("La unió de les pàgines de l'annex no s'ha pogut fer: l'eina Java del fitxer \"") + c.en("java/PaginaZEVEZ.jar")
             + QString::fromUtf8("\" ha acabat amb un error (codi 1) sense dir-ne la causa. Pot ser que el fitxer estigui "
                                 "malmès: torneu a instal·lar el programa.")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        vvtest::FakeProcessRunner runner;
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), kRespuestaOk); });
        // The merger exits with 1 and, when the case has one, leaves its cause in M with .txt
        // added.
        runner.queueExit(1, [&](const vv::ProcessRequest &r) {
            if (!k.errorFile.isNull())
                escribirFichero(r.arguments.at(5) + ".txt", k.errorFile);
        });
        // The header/footer pass as it would answer on finding no pages.
        runner.queueExit(1, [](const vv::ProcessRequest &r) {
            escribirFichero(r.arguments.at(r.arguments.size() - 2) + ".txt", "No s'ha trobat el fitxer de p\xe0gines unides.");
        });
        TXMLTFORMS p;
        llenar(p, 2);
        EXPECT_EQ(falloAlGenerar(p, c.J(), c.pdf("N.pdf")), k.texto);
        // Only the converter and the merger are requested. The stamper's queued exit is never used
        // because that tool is stopped.
        EXPECT_EQ(runner.requests().size(), 2);
        EXPECT_TRUE(runner.sucesos().contains("parar PostProcesoCabsPies")) << runner.sucesos().join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.pdf("N.pdf")));
        EXPECT_FALSE(QFileInfo::exists(c.pdf("N.pdf.txt")));
        EXPECT_TRUE(c.temporales().isEmpty()) << c.temporales().join(' ').toStdString();
    }
}

// Neither the output nor the stamper's error file can be written into the output's folder: the
// tool's text speaks of a file in use, so the real cause, the folder, follows it.
TEST(Pipeline, UnwritableOutputFolderGivesTheAccessTextAndTheCause)
{
    CarpetaJava c;
    // A missing folder, and a read-only one with and without an older output inside.
    struct Caso { const char *nombre; bool soloLectura; bool pdfAnterior; const char *causa; };
    for (const Caso &k : {Caso{"missing folder", false, false, "\" no existeix."},
                          Caso{"read-only folder", true, false, "No té permís per escriure a la carpeta \""},
                          Caso{"read-only folder with an old annex", true, true, "No té permís per escriure a la carpeta \""}}) {
        SCOPED_TRACE(k.nombre);
        const QString carpeta = c.dir.path() + "/" + k.nombre;
        const QString salida = carpeta + "/N.pdf";
        // Held in an optional so the read-only state lives only until the end of this iteration.
        std::optional<vvtest::SoloLectura> soloLectura;
        if (k.soloLectura) {
            QDir().mkpath(carpeta);
            if (k.pdfAnterior)
                escribirFichero(salida, "%PDF old");
            soloLectura.emplace(carpeta);
            if (!soloLectura->ok())
                continue; // no way to make a folder read-only here
        }
        vvtest::FakeProcessRunner runner;
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), kRespuestaOk); });
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
        // The stamper exits 0 but writes nothing, as if it could not write into the folder.
        runner.queueExit(0);
        TXMLTFORMS p;
        llenar(p, 1);
        const QString error = falloAlGenerar(p, c.J(), salida);
        // The in-use text comes first, then a newline and the folder's own cause, which quotes the
        // folder.
        const QString lead = "Comprovi que l'arxiu\r\"" + salida + "\"\rno estiga sent utilitzat.\n";
        EXPECT_TRUE(error.startsWith(lead)) << error.toStdString();
        EXPECT_TRUE(error.mid(lead.size()).contains(QString::fromUtf8(k.causa))) << error.toStdString();
        EXPECT_TRUE(error.mid(lead.size()).contains("\"" + carpeta + "\"")) << error.toStdString();
        EXPECT_TRUE(c.temporales().isEmpty());
    }
}

// Files at the work names of the base name in the Java folder's work folder (a user's, or an
// older version's) are neither read nor removed: the run works in a folder of its own.
TEST(Pipeline, WorkNamesOutsideTheRunsOwnFolderAreLeftAlone)
{
    CarpetaJava c;
    // Names in the shared work folder that share the base Sol, or use another base. None may be
    // read, replaced or removed.
    const QStringList ajenos = {"Altretemp05.pdf", "Sol-notes.txt", "Solcomunicacion.xml", "Soltemp00.pdf", "Soltemp03.pdf.part",
                                "Soltemp07.pdf", "Soltemp07.xml", "SoltempTotal.pdf", "SoltempTotal.pdf.txt"};
    for (const QString &f : ajenos)
        escribirFichero(c.tmp() + f, "old");
    vvtest::FakeProcessRunner runner;
    QStringList alEmpezar;
    runner.queueExit(0, [&](const vv::ProcessRequest &r) {
        // Listed as the converter starts: only the run's own communication file and its single
        // page file are there.
        alEmpezar = QDir(r.workingFolder).entryList({"Sol*", "Altre*"}, QDir::Files);
        escribirFichero(r.arguments.at(4), kRespuestaOk);
    });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(r.arguments.size() - 2), "%PDF"); });
    TXMLTFORMS p;
    llenar(p, 1);
    p.generarPDF("java", c.J(), c.pdf("Sol.2.pdf"), false, "VEVERIVOV 1");
    alEmpezar.sort();
    EXPECT_EQ(alEmpezar, QStringList({"Solcomunicacion.xml", "Soltemp00.xml"}));
    // The shared work folder still holds these files, each with its old content.
    EXPECT_EQ(c.temporales(), ajenos);
    for (const QString &f : ajenos)
        EXPECT_EQ(vv::LeerFichero(c.tmp() + f), "old");
}

TEST(Pipeline, StartFailureCleansUp)
{
    CarpetaJava c;
    vvtest::FakeProcessRunner runner;
    // The first tool cannot be started at all.
    runner.queueStartFailure();
    TXMLTFORMS p;
    llenar(p, 3);
    try {
        p.generarPDF("java", c.J(), c.pdf("N.pdf"), false, "");
        // Reached only if no error was raised.
        ADD_FAILURE();
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), "Error ejecutando comando.");
    }
    // The work files written for the three pages are removed even though no tool ran.
    EXPECT_TRUE(c.temporales().isEmpty());
}

// Run with no code and with a code holding & and <. The placeholder #codigoZEVEZ# must be replaced
// either way.
TEST(Pipeline, CodeTextReachesTheTemplates)
{
    for (const QString &codigo : {QString(), QStringLiteral("VEVERIVOV A&<1")}) {
        CarpetaJava c;
        vvtest::FakeProcessRunner runner;
        QByteArray ini;
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), kRespuestaOk); });
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
        runner.queueExit(0, [&](const vv::ProcessRequest &r) {
            // Read while the stamper runs, because ini_t.xtf is in the run folder, which no longer
            // exists once the run ends.
            ini = vv::LeerFichero(r.workingFolder + "/ini_t.xtf");
            escribirFichero(r.arguments.at(r.arguments.size() - 2), "%PDF");
        });
        TXMLTFORMS p;
        llenar(p, 1);
        p.generarPDF("java", c.J(), c.pdf("N.pdf"), false, codigo);
        EXPECT_FALSE(ini.contains("#codigoZEVEZ#"));
        EXPECT_EQ(ini.contains("VEVERIVOV A&<1"), !codigo.isEmpty());
        // The written template uses CR LF line endings, as ReemplazarEnFichero writes them.
        EXPECT_TRUE(ini.contains("\r\n"));
    }
}

} // namespace

namespace {

TEST(Pipeline, ToolKilledMidRunLeavesNoPartialFiles)
{
    CarpetaJava c;
    const QString salida = c.pdf("N.pdf");
    vvtest::FakeProcessRunner runner;
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), kRespuestaOk); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
    // The stamper ends with exit code -1 after writing half a file, with .part added to its output
    // name.
    runner.queueExit(-1, [&](const vv::ProcessRequest &r) {
        escribirFichero(r.arguments.at(r.arguments.size() - 2) + ".part", "%PDF half");
    });
    TXMLTFORMS p;
    llenar(p, 2);
    EXPECT_THROW(p.generarPDF("java", c.J(), salida, false, "VEVERIVOV 1"), VvError);
    // The folder listed here must hold no file at all: neither the output nor the .part file.
    EXPECT_EQ(QDir(c.dir.path() + "/PDF").entryList(QDir::Files), QStringList());
    EXPECT_TRUE(c.temporales().isEmpty());
}

} // namespace

namespace {

// Returns the page count from the Pages: line that pdfinfo prints, or -1 if no such line appears
// within 30 seconds.
int paginasPdf(const QString &f)
{
    QProcess p;
    p.start("pdfinfo", {f});
    p.waitForFinished(30000);
    for (const QByteArray &l : p.readAllStandardOutput().split('\n'))
        if (l.startsWith("Pages:"))
            return l.mid(6).trimmed().toInt();
    return -1;
}

// Only the draft asks for it: PDF attachments named with ".pdf" or ".PDF" follow the pages.
TEST(Pipeline, AppendsPdfAttachmentsWhenAsked)
{
    // Skipped where pdfinfo is not installed, since page counts are this test's only check.
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "no pdfinfo";
    const QByteArray dos = vv::LeerFichero(vvtest::dataPath("pdf/dues.pdf"));
    const QByteArray tres = vv::LeerFichero(vvtest::dataPath("pdf/tres.pdf"));
    // Only the fourth argument of generarPDF changes. With false, the output must be the stamper's
    // two pages alone.
    for (bool adjuntar : {true, false}) {
        SCOPED_TRACE(adjuntar);
        CarpetaJava c;
        vvtest::FakeProcessRunner runner;
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(4), kRespuestaOk); });
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(5), "%PDF"); });
        runner.queueExit(0, [&](const vv::ProcessRequest &r) { escribirFichero(r.arguments.at(r.arguments.size() - 2), dos); });
        TXMLTFORMS p;
        llenar(p, 1);
        // memoria.PDF (three pages, base64) and annex.pdf (two pages, zlib and base64) are
        // expected to follow the pages. memoria.Pdf has neither accepted suffix and buit.pdf is
        // empty, so they add nothing: 2 + 3 + 2 = 7 pages.
        p.anadirAnexo("memoria.PDF", vv::CodificaB64(tres), 1);
        p.anadirAnexo("annex.pdf", vv::TextoZlibB64(dos), 3);
        p.anadirAnexo("memoria.Pdf", vv::CodificaB64(tres), 1);
        p.anadirAnexo("buit.pdf", "", 1);
        p.generarPDF("java", c.J(), c.pdf("E.pdf"), adjuntar, "");
        EXPECT_EQ(paginasPdf(c.pdf("E.pdf")), adjuntar ? 2 + 3 + 2 : 2);
    }
}

} // namespace
