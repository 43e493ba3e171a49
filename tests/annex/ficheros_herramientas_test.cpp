// The files around the Java tools of a PDF run, played by the scripted runner: what they will
// read is checked before any starts, what they will write is free of links and pipes when they
// start, a tool stopped at its limit is said to be so, and every Java start leaves the
// performance data file alone.
#include "annex/comprobadorpdf.h"
#include "annex/pipeline.h"
#include "annex/tforms.h"
#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/herramientasjava.h"
#include "core/identidad.h"
#include "core/processrunner.h"
#include "core/vverror.h"
#include "form/memoria.h"

#include "annex/carpetajava.h"
#include "annex/pdf/pdftestutil.h"
#include "common/canonada.h"
#include "common/fakeprocessrunner.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vv::annex;

// Named: the unity build joins this file with others of the same helpers' names.
namespace ficheros_herramientas {

const QByteArray kRespuestaOk =
    R"(<?xml version="1.0" encoding="UTF-8"?><comApp><response><state>0</state></response></comApp>)";

// The Java folder of a run, with an archive of the tools.
struct CarpetaJava : vvtest::CarpetaJava {
    CarpetaJava() { dir.write("java/PaginaZEVEZ.jar", "PK"); }
    QString salida() const { return pdf("Esborrany_N.pdf"); }
};

void escribir(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file of `bytes` that takes no room on the disk.
void disperso(const QString &ruta, qint64 bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(bytes));
}

std::unique_ptr<TXMLTFORMS> paquete()
{
    auto p = std::make_unique<TXMLTFORMS>();
    p->anadirDocumento("<tform><name>pag0</name></tform>");
    return p;
}

// A draft of one page into PDF/Esborrany_N.pdf.
void borrador(const CarpetaJava &c, const TXMLTFORMS &p)
{
    p.generarPDF("java", c.J(), c.salida(), false, QString());
}

// The converter answers and makes the page, the merger joins, the stamper writes the output.
void guion(vvtest::FakeProcessRunner &runner, std::function<void()> trasConvertir = {})
{
    runner.queueExit(0, [trasConvertir](const vv::ProcessRequest &r) {
        escribir(r.arguments.at(4), kRespuestaOk);
        escribir(QFileInfo(r.arguments.at(4)).path() + "/Esborrany_Ntemp00.pdf", "%PDF page");
        if (trasConvertir)
            trasConvertir();
    });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(5), "%PDF merged"); });
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(r.arguments.size() - 2), "%PDF final"); });
}

enum class Intruso { Canonada, Enorme };

struct CasoEntrada {
    const char *fichero; // in the program folder
    Intruso intruso;
    // The refusal's text for that file.
    QString (*texto)(const QString &ruta);
};
void PrintTo(const CasoEntrada &c, std::ostream *os) { *os << c.fichero << (c.intruso == Intruso::Canonada ? " pipe" : " huge"); }

QString noNormal(const QString &ruta) { return vv::textoFicheroNoNormal(ruta); }

class EntradaHerramienta : public ::testing::TestWithParam<CasoEntrada> {};

// A pipe would hold the tool that opens it for good, and a huge file keep it reading and
// filling the memory: either is refused, naming it, before any tool has started.
TEST_P(EntradaHerramienta, IsRefusedNamingItBeforeAnyToolStarts)
{
    const CasoEntrada &k = GetParam();
    CarpetaJava c;
    const QString ruta = c.en(k.fichero);
    QFile::remove(ruta);
    std::unique_ptr<vvtest::Canonada> canonada;
    if (k.intruso == Intruso::Canonada) {
        canonada = std::make_unique<vvtest::Canonada>(ruta);
        ASSERT_TRUE(canonada->ok());
    } else {
        disperso(ruta, qint64(10) << 30);
    }
    vvtest::FakeProcessRunner runner;
    guion(runner);
    const auto p = paquete();
    EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }), k.texto(ruta));
    EXPECT_TRUE(runner.sucesos().isEmpty()) << runner.sucesos().join(", ").toStdString();
    EXPECT_TRUE(runner.requests().isEmpty());
    if (canonada) {
        EXPECT_FALSE(canonada->lectorBloqueado());
    }
    EXPECT_FALSE(vv::hayEntrada(c.salida()));
}

INSTANTIATE_TEST_SUITE_P(
    Ficheros, EntradaHerramienta,
    ::testing::Values(CasoEntrada{"java/xml_borrador.xtf", Intruso::Canonada, noNormal},
                      CasoEntrada{"java/xml_borrador.xtf", Intruso::Enorme, vv::textoPlantillaMalmesa},
                      CasoEntrada{"java/xml_p_ini_codigo.xtf", Intruso::Canonada, noNormal},
                      CasoEntrada{"java/xml_p_ini_codigo.xtf", Intruso::Enorme, vv::textoPlantillaMalmesa},
                      CasoEntrada{"java/herramientas.jsa", Intruso::Canonada, noNormal},
                      CasoEntrada{"java/herramientas.jsa", Intruso::Enorme, vv::textoFicheroMalmes},
                      CasoEntrada{"java/pdfConv.jar", Intruso::Canonada, noNormal},
                      CasoEntrada{"java/pdfConv.jar", Intruso::Enorme, vv::textoFicheroMalmes}),
    [](const auto &info) {
        return vvtest::nombreCaso(info.index, QString::fromLatin1(info.param.fichero)
                                                  + (info.param.intruso == Intruso::Canonada ? " pipe" : " huge"));
    });

// A page the converter left that is no plain file, or far too large, is refused before the
// merger would read it.
TEST(PaginaConvertida, ThatIsNoPlainFileOrFarTooLargeIsRefusedBeforeTheMergerStarts)
{
    for (const Intruso intruso : {Intruso::Canonada, Intruso::Enorme}) {
        SCOPED_TRACE(intruso == Intruso::Canonada ? "pipe" : "huge");
        CarpetaJava c;
        const QString pagina = c.en("java/temporals/Esborrany_Ntemp00.pdf");
        std::unique_ptr<vvtest::Canonada> canonada;
        vvtest::FakeProcessRunner runner;
        guion(runner, [&] {
            QFile::remove(pagina);
            if (intruso == Intruso::Canonada)
                canonada = std::make_unique<vvtest::Canonada>(pagina);
            else
                disperso(pagina, vv::kLimiteFicheroHerramienta + 1);
        });
        const auto p = paquete();
        EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }),
                  intruso == Intruso::Canonada ? vv::textoFicheroNoNormal(pagina) : vv::textoFicheroMalmes(pagina));
        EXPECT_FALSE(runner.sucesos().contains("continuar PdfMerge")) << runner.sucesos().join(", ").toStdString();
        if (canonada) {
            EXPECT_FALSE(canonada->lectorBloqueado());
        }
    }
}

enum class Ocupante { EnlaceAVictima, EnlaceRoto, Canonada };

// The names the tools write, relative to the program folder.
const char *const kNombresEscritos[] = {"java/temporals/Esborrany_Ntemp00.pdf.part", "java/temporals/Esborrany_Ncomunicacion.xml.part",
                                        "java/temporals/Esborrany_NtempTotal.pdf.part", "java/temporals/Esborrany_NtempTotal.pdf.txt",
                                        "PDF/Esborrany_N.pdf.part", "PDF/Esborrany_N.pdf.txt"};

// A tool writes through a link where it leads, and waits on a pipe for a reader: whatever
// stands at a name a tool writes is gone when the tools start, and what a link led to is
// left as it was.
TEST(NombreEscrito, IsFreeWhenTheToolsStartAndWhatALinkLedToIsUntouched)
{
    for (const Ocupante ocupante : {Ocupante::EnlaceAVictima, Ocupante::EnlaceRoto, Ocupante::Canonada}) {
        SCOPED_TRACE(int(ocupante));
        CarpetaJava c;
        QTemporaryDir fuera;
        const QString victima = fuera.filePath("victima.pdf");
        escribir(victima, "del usuari");
        std::vector<std::unique_ptr<vvtest::Canonada>> canonadas;
        for (const char *n : kNombresEscritos) {
            const QString ruta = c.en(n);
            if (ocupante == Ocupante::Canonada)
                canonadas.push_back(std::make_unique<vvtest::Canonada>(ruta));
            else
                ASSERT_TRUE(QFile::link(ocupante == Ocupante::EnlaceAVictima ? victima : fuera.filePath("res"), ruta));
        }
        QStringList ocupados;
        vvtest::FakeProcessRunner runner;
        runner.queueExit(0, [&](const vv::ProcessRequest &r) {
            for (const char *n : kNombresEscritos)
                if (vv::hayEntrada(c.en(n)))
                    ocupados << n;
            escribir(r.arguments.at(4), kRespuestaOk);
        });
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(5), "%PDF merged"); });
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(r.arguments.size() - 2), "%PDF final"); });
        const auto p = paquete();
        EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }), "<no error>");
        EXPECT_TRUE(ocupados.isEmpty()) << ocupados.join(", ").toStdString();
        EXPECT_EQ(vv::LeerFichero(victima), "del usuari");
        EXPECT_FALSE(QFileInfo(c.salida()).isSymLink());
        EXPECT_EQ(vv::LeerFichero(c.salida()), "%PDF final");
        for (const auto &k : canonadas) {
            EXPECT_FALSE(k->lectorBloqueado());
        }
    }
}

// A folder at such a name cannot be removed: the run is refused, naming it, before any tool
// goes, and the folder is kept.
TEST(NombreEscrito, HeldByAFolderIsRefusedNamingIt)
{
    CarpetaJava c;
    const QString ruta = c.en("java/temporals/Esborrany_Ntemp00.pdf.part");
    QDir().mkpath(ruta + "/dins");
    vvtest::FakeProcessRunner runner;
    guion(runner);
    const auto p = paquete();
    const QString texto = vvtest::textoDelFallo([&] { borrador(c, *p); });
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("El nom '") + ruta + "'")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("és una carpeta"))) << texto.toStdString();
    EXPECT_FALSE(runner.sucesos().contains("continuar pdfConv"));
    EXPECT_TRUE(QFileInfo(ruta + "/dins").isDir());
}

// A tool stopped at its limit ran: the text says which work did not end in time, never that a
// command could not run.
TEST(HerramientaParada, AtItsLimitIsSaidToHaveNotEndedInTime)
{
    struct Caso {
        int pasosAntes;
        const char *texto;
    };
    const Caso casos[] = {
        {0, "La conversió de les pàgines de l'annex a PDF no ha acabat en 10 minuts i s'ha aturat."},
        {1, "La unió de les pàgines de l'annex no ha acabat en 10 minuts i s'ha aturat."},
        {2, "La posada de capçaleres i peus a les pàgines de l'annex no ha acabat en 10 minuts i s'ha aturat."},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.pasosAntes);
        CarpetaJava c;
        vvtest::FakeProcessRunner runner;
        if (k.pasosAntes > 0)
            runner.queueExit(0, [](const vv::ProcessRequest &r) {
                escribir(r.arguments.at(4), kRespuestaOk);
                escribir(QFileInfo(r.arguments.at(4)).path() + "/Esborrany_Ntemp00.pdf", "%PDF page");
            });
        if (k.pasosAntes > 1)
            runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(5), "%PDF merged"); });
        runner.queueTimeout();
        const auto p = paquete();
        EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }), QString::fromUtf8(k.texto));
        EXPECT_EQ(QDir(c.en("java/temporals")).entryList(QDir::Files | QDir::System), QStringList());
    }
}

// The Java options a request hands the runtime: its arguments before the main class, and
// those the launcher takes from its environment.
QStringList opcionesDeJava(const vv::ProcessRequest &r)
{
    QStringList o;
    for (const QString &e : r.environment)
        if (e.startsWith("JDK_JAVA_OPTIONS="))
            o += e.mid(int(qstrlen("JDK_JAVA_OPTIONS="))).split(' ', Qt::SkipEmptyParts);
    for (const QString &a : r.arguments) {
        if (!a.startsWith('-'))
            break;
        o << a;
    }
    return o;
}

// Another local user's pipe at /tmp/hsperfdata_<user> holds a runtime that writes its
// performance data there: no start of Java does.
TEST(ArranqueJava, EveryStartLeavesThePerformanceDataFileAlone)
{
    struct Caso {
        const char *nombre;
        int arranques;
        std::function<void(vvtest::FakeProcessRunner &, const CarpetaJava &)> accion;
    };
    const Caso casos[] = {
        {"the annex tools at their turn", 3,
         [](vvtest::FakeProcessRunner &runner, const CarpetaJava &c) {
             guion(runner);
             borrador(c, *paquete());
         }},
        {"the annex tools started ahead", 3,
         [](vvtest::FakeProcessRunner &runner, const CarpetaJava &c) {
             guion(runner);
             paquete()->generarPDF("java", c.J(), c.salida(), false, QString(),
                                  PrepararHerramientas("java", c.J(), c.salida(), true));
         }},
        {"the attachment tool", 1,
         [](vvtest::FakeProcessRunner &runner, const CarpetaJava &c) {
             runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(4), "OK\n"); });
             // A whole report: the library, which reads it first, lets the tool see it.
             vv::annex::instalarComprobadorPDF();
             QDir().mkpath(c.en("usuari"));
             escribir(c.en("usuari/informe.pdf"),
                      pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}));
             vv::form::AdjuntarMemoria(c.en("usuari/informe.pdf"), vv::identidad::carpetaSolicitud("Doc"), "java");
         }},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        CarpetaJava c;
        vvtest::FakePrompter prompter;
        vvtest::FakeProcessRunner runner;
        k.accion(runner, c);
        ASSERT_EQ(runner.requests().size(), k.arranques);
        for (const vv::ProcessRequest &r : runner.requests())
            EXPECT_TRUE(opcionesDeJava(r).contains("-XX:-UsePerfData")) << r.arguments.join(' ').toStdString();
    }
}

} // namespace ficheros_herramientas
