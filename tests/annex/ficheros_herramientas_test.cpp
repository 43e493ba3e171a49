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
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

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

// The first `pasos` tools do their work: the converter answers and makes the page, then the
// merger joins.
void pasosHechos(vvtest::FakeProcessRunner &runner, int pasos, std::function<void()> trasConvertir = {})
{
    if (pasos > 0)
        runner.queueExit(0, [trasConvertir](const vv::ProcessRequest &r) {
            escribir(r.arguments.at(4), kRespuestaOk);
            escribir(QFileInfo(r.arguments.at(4)).path() + "/Esborrany_Ntemp00.pdf", "%PDF page");
            if (trasConvertir)
                trasConvertir();
        });
    if (pasos > 1)
        runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(5), "%PDF merged"); });
}

// The converter answers and makes the page, the merger joins, the stamper writes the output.
void guion(vvtest::FakeProcessRunner &runner, std::function<void()> trasConvertir = {})
{
    pasosHechos(runner, 2, std::move(trasConvertir));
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

// Names the tools wrote at fixed places when the runs shared one work folder, where a user, a
// synced folder or another program may put anything: a run neither reads, writes nor removes
// what stands there, and what a link there leads to stays as it was.
const char *const kNombresAjenos[] = {"java/temporals/Esborrany_Ntemp00.pdf", "java/temporals/Esborrany_Ntemp00.pdf.part",
                                      "java/temporals/Esborrany_Ncomunicacion.xml", "java/temporals/Esborrany_NtempTotal.pdf",
                                      "java/temporals/Esborrany_NtempTotal.pdf.txt", "java/ini_t.xtf",
                                      "PDF/Esborrany_N.pdf.part", "PDF/Esborrany_N.pdf.txt"};

enum class Ocupante { EnlaceAVictima, EnlaceRoto, Canonada, Carpeta };

TEST(NombreAjeno, AtAFormerWorkNameIsLeftAsItIsAndTheDraftIsMade)
{
    for (const Ocupante ocupante : {Ocupante::EnlaceAVictima, Ocupante::EnlaceRoto, Ocupante::Canonada, Ocupante::Carpeta}) {
        SCOPED_TRACE(int(ocupante));
        CarpetaJava c;
        QTemporaryDir fuera;
        const QString victima = fuera.filePath("victima.pdf");
        escribir(victima, "del usuari");
        std::vector<std::unique_ptr<vvtest::Canonada>> canonadas;
        for (const char *n : kNombresAjenos) {
            const QString ruta = c.en(n);
            if (ocupante == Ocupante::Canonada)
                canonadas.push_back(std::make_unique<vvtest::Canonada>(ruta));
            else if (ocupante == Ocupante::Carpeta)
                ASSERT_TRUE(QDir().mkpath(ruta + "/dins"));
            else
                ASSERT_TRUE(QFile::link(ocupante == Ocupante::EnlaceAVictima ? victima : fuera.filePath("res"), ruta));
        }
        vvtest::FakeProcessRunner runner;
        guion(runner);
        const auto p = paquete();
        EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }), "<no error>");
        EXPECT_EQ(vv::LeerFichero(victima), "del usuari");
        EXPECT_FALSE(QFileInfo::exists(fuera.filePath("res")));
        for (const char *n : kNombresAjenos)
            EXPECT_TRUE(vv::hayEntrada(c.en(n))) << n;
        EXPECT_FALSE(QFileInfo(c.salida()).isSymLink());
        EXPECT_EQ(vv::LeerFichero(c.salida()), "%PDF final");
        for (const auto &k : canonadas) {
            EXPECT_FALSE(k->lectorBloqueado());
        }
    }
}

// Whether `ruta` lies inside the folder `carpeta`.
bool dentroDe(const QString &ruta, const QString &carpeta)
{
    return ruta == carpeta || ruta.startsWith(carpeta + "/");
}

// Each run, made or not, works in a folder it made itself: new, in the Java folder's work folder,
// readable by its owner only, entered by the tools through the folder the run opened; every path
// the tools are given, but the fonts folder, lies in it, and it goes whole when the run ends.
TEST(EjecucionPropia, EachRunWorksInAFreshFolderOfItsOwnThatGoesWhole)
{
    struct Caso {
        const char *nombre;
        std::function<void(vvtest::FakeProcessRunner &)> guion;
        bool hecho;
    };
    const Caso casos[] = {
        {"made", [](vvtest::FakeProcessRunner &runner) { guion(runner); }, true},
        {"the converter refuses", [](vvtest::FakeProcessRunner &runner) {
             runner.queueExit(0, [](const vv::ProcessRequest &r) {
                 escribir(r.arguments.at(4), "<comApp><response><state>1</state><error><code>5</code>"
                                             "<description>mal</description></error></response></comApp>");
             });
         }, false},
        {"the merger stopped at its limit", [](vvtest::FakeProcessRunner &runner) {
             runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(4), kRespuestaOk); });
             runner.queueTimeout();
         }, false},
    };
    QSet<QString> vistas;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        CarpetaJava c;
        vvtest::FakePrompter prompter;
        vvtest::FakeProcessRunner runner;
        k.guion(runner);
        struct Visto {
            QString carpeta;
            unsigned modo = 0;
            bool fdEsLaCarpeta = false;
            QStringList fuera;
        };
        std::optional<Visto> visto;
        const auto p = paquete();
        // Looked at while the converter runs, when every input is in place.
        vv::ProcessRunner *previo = vv::setProcessRunner(nullptr);
        struct Mirador : vv::ProcessRunner {
            vv::ProcessRunner *real = nullptr;
            std::optional<Visto> *visto = nullptr;
            int run(const vv::ProcessRequest &r) override
            {
                if (!*visto) {
                    Visto v;
                    v.carpeta = r.workingFolder;
                    struct stat a {}, b {};
                    if (::stat(QFile::encodeName(r.workingFolder).constData(), &a) == 0)
                        v.modo = a.st_mode & 07777;
                    v.fdEsLaCarpeta = r.carpetaTrabajoFd >= 0 && ::fstat(r.carpetaTrabajoFd, &b) == 0
                        && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
                    for (const QString &arg : r.arguments)
                        for (const QString &parte : arg.split(':'))
                            if (parte.startsWith('/') && !dentroDe(parte, r.workingFolder) && parte != vv::DirectorioFuentes())
                                v.fuera << parte;
                    *visto = v;
                }
                return real->run(r);
            }
        } mirador;
        mirador.real = previo;
        mirador.visto = &visto;
        vv::setProcessRunner(&mirador);
        const QString texto = vvtest::textoDelFallo([&] { borrador(c, *p); });
        vv::setProcessRunner(previo);
        EXPECT_EQ(texto == "<no error>", k.hecho) << texto.toStdString();
        ASSERT_TRUE(visto.has_value());
        EXPECT_EQ(QFileInfo(visto->carpeta).path(), c.en("java/temporals"));
        EXPECT_TRUE(vv::esNombrePropio(QFileInfo(visto->carpeta).fileName(), vv::kPrefijoEjecucion))
            << visto->carpeta.toStdString();
        EXPECT_EQ(visto->modo, 0700u);
        EXPECT_TRUE(visto->fdEsLaCarpeta);
        EXPECT_EQ(visto->fuera, QStringList());
        EXPECT_FALSE(vistas.contains(QFileInfo(visto->carpeta).fileName()));
        vistas << QFileInfo(visto->carpeta).fileName();
        EXPECT_FALSE(vv::hayEntrada(visto->carpeta));
        EXPECT_EQ(QDir(c.en("java/temporals")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// A template that passes the size check but lacks a mark its annex must carry (the draft's
// mark, the page numbering, the control code's place), emptied or with that mark taken out, is
// refused as damaged, naming it, before any tool goes.
TEST(PlantillaSinMarca, IsRefusedAsDamagedNamingItBeforeAnyToolGoes)
{
    for (const MarcaPlantilla &m : marcasPlantillas()) {
        for (const bool vacia : {false, true}) {
            SCOPED_TRACE((m.plantilla + " " + QString::fromLatin1(m.marca) + (vacia ? " empty" : "")).toStdString());
            CarpetaJava c;
            const QString ruta = c.en("java/" + m.plantilla);
            const QByteArray texto = vv::LeerFichero(ruta);
            ASSERT_TRUE(texto.contains(m.marca));
            escribir(ruta, vacia ? QByteArray() : QByteArray(texto).replace(m.marca, ""));
            // Emptied, it lacks its first mark.
            const MarcaPlantilla *falta = &m;
            for (const MarcaPlantilla &o : marcasPlantillas())
                if (vacia && o.plantilla == m.plantilla) {
                    falta = &o;
                    break;
                }
            vvtest::FakeProcessRunner runner;
            guion(runner);
            const auto p = paquete();
            const QString fallo = vvtest::textoDelFallo(
                [&] { p->generarPDF("java", c.J(), c.salida(), false, m.borrador ? QString() : QStringLiteral("VEVERIVOV 1")); });
            EXPECT_EQ(fallo, textoPlantillaSinMarca(ruta, falta->que));
            EXPECT_TRUE(fallo.contains("\"" + ruta + "\""));
            EXPECT_FALSE(runner.sucesos().join(' ').contains("continuar")) << runner.sucesos().join(", ").toStdString();
            EXPECT_TRUE(runner.requests().isEmpty());
        }
    }
}

// A tool that ends with an error and says nothing (an empty archive: the runtime finds no main
// class, and says so in English on the terminal only) is named, with its file, in Catalan.
TEST(HerramientaSinRespuesta, IsNamedWithItsFileInCatalan)
{
    struct Caso {
        int pasosAntes;
        int salida;
        const char *archivo;
        const char *como;
    };
    const Caso casos[] = {
        {0, 1, "pdfConv.jar", "ha acabat amb un error (codi 1) sense dir-ne la causa"},
        {0, 0, "pdfConv.jar", "ha acabat sense donar cap resposta"},
        {1, 1, "PaginaZEVEZ.jar", "ha acabat amb un error (codi 1) sense dir-ne la causa"},
        {2, 1, "PaginaZEVEZ.jar", "ha acabat amb un error (codi 1) sense dir-ne la causa"},
    };
    const char *const que[] = {"La conversió de les pàgines de l'annex a PDF", "La unió de les pàgines de l'annex",
                               "La posada de capçaleres i peus a les pàgines de l'annex"};
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::to_string(k.pasosAntes) + " " + std::to_string(k.salida));
        CarpetaJava c;
        vvtest::FakeProcessRunner runner;
        pasosHechos(runner, k.pasosAntes);
        runner.queueExit(k.salida);
        const auto p = paquete();
        const QString texto = vvtest::textoDelFallo([&] { borrador(c, *p); });
        EXPECT_EQ(texto, QString::fromUtf8(que[k.pasosAntes]) + QString::fromUtf8(" no s'ha pogut fer: l'eina Java del fitxer \"")
                             + c.en(QStringLiteral("java/") + k.archivo) + "\" " + QString::fromUtf8(k.como)
                             + QString::fromUtf8(". Pot ser que el fitxer estigui malmès: torneu a instal·lar el programa."));
    }
}

// A Java folder or work folder that is a link (to a folder of the user's) is not worked in: the
// run is refused with a sentence that names it, before any tool starts, and nothing is written
// where the link leads.
TEST(CarpetaEnlazada, OfTheToolsIsRefusedNamingItAndNothingIsWrittenThere)
{
    for (const char *enlazada : {"java/temporals", "java"}) {
        SCOPED_TRACE(enlazada);
        CarpetaJava c;
        QTemporaryDir usuari;
        const QString ruta = c.en(enlazada);
        if (QByteArray(enlazada) == "java") {
            // The user's folder holds what the program's would.
            for (const QString &f : QDir(c.en("java")).entryList(QDir::Files))
                QFile::copy(c.en("java/" + f), usuari.filePath(f));
            QDir().mkpath(usuari.filePath("temporals"));
        }
        const QStringList antes = QDir(usuari.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_TRUE(QDir(ruta).removeRecursively());
        ASSERT_TRUE(QFile::link(usuari.path(), ruta));
        vvtest::FakeProcessRunner runner;
        guion(runner);
        const auto p = paquete();
        EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }),
                  QString::fromUtf8("La carpeta \"") + ruta
                      + QString::fromUtf8("\" de les eines Java és un enllaç o no és una carpeta: el programa no hi treballa. "
                                          "Torneu a instal·lar el programa."));
        EXPECT_TRUE(runner.requests().isEmpty());
        EXPECT_EQ(QDir(usuari.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
        EXPECT_EQ(QDir(usuari.filePath("temporals")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// The start removes what killed runs left, their own folders whole, and nothing else: not a
// user's file named like a former work file, not what a linked Java folder, work folder, PDF
// folder or run folder leads to, and not the folder of a run still going.
TEST(LimpiezaInicio, RemovesOnlyTheFoldersKilledRunsLeftAndFollowsNoLink)
{
    const QStringList kComoRestos = {"nota_comunicacion.xml", "Cartemp1.pdf", "plantemp2.xml", "resumtempTotal.pdf",
                                     "contracte.pdf.part", "ini_t.xtf"};
    struct Caso {
        const char *nombre;
        const char *enlace;   // the folder of the program folder that is a link to the user's folder
        const char *dentro;   // where, in the user's folder, the leftovers' names stand (ending in "/")
    };
    const Caso casos[] = {
        {"linked work folder", "java/temporals", ""},
        {"linked Java folder", "java", "temporals/"},
        {"linked PDF folder", "PDF", ""},
        {"linked run folder", "java/temporals/RUN", ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        vvtest::TempProgramFolder programa;
        QTemporaryDir usuari;
        // Where the program's clean-up would look through the link.
        const QString ajeno = usuari.path() + "/" + QString::fromLatin1(k.dentro);
        QDir().mkpath(ajeno);
        const QString suyo = vv::nombrePropio(ajeno + "java", vv::kPrefijoEjecucion);
        QStringList suyos;
        for (const QString &n : kComoRestos) {
            vv::writeFileAtomically(ajeno + "/" + n, "de l'usuari");
            suyos << ajeno + "/" + n;
        }
        // A folder of the user's named as a run's folder of the program.
        QDir().mkpath(suyo);
        vv::writeFileAtomically(suyo + "/Cartemp1.pdf", "de l'usuari");
        suyos << suyo + "/Cartemp1.pdf";

        QString enlace = programa.path() + "/" + QString::fromLatin1(k.enlace);
        if (enlace.endsWith("/RUN"))
            enlace = vv::nombrePropio(programa.path() + "/java/temporals/java", vv::kPrefijoEjecucion);
        QDir().mkpath(QFileInfo(enlace).path());
        QDir(enlace).removeRecursively();
        ASSERT_TRUE(QFile::link(usuari.path(), enlace));
        QDir().mkpath(programa.path() + "/java/temporals");
        QDir().mkpath(programa.path() + "/PDF");

        LimpiarTrabajoInterrumpido(programa.path() + "/java");

        for (const QString &f : suyos)
            EXPECT_EQ(vv::LeerFichero(f), "de l'usuari") << f.toStdString();
        EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    }

    // In the program's own work folder: a killed run's folder goes whole; a running one's and a
    // user's file named like a former work file stay.
    vvtest::TempProgramFolder programa;
    const QString temporales = programa.path() + "/java/temporals";
    QDir().mkpath(temporales);
    const QString muerta = vv::nombrePropio(temporales + "/java", vv::kPrefijoEjecucion);
    QDir().mkpath(muerta + "/dins");
    vv::writeFileAtomically(muerta + "/Esborrany_Ntemp00.xml", "pàgina");
    vv::writeFileAtomically(temporales + "/Cartemp1.pdf", "de l'usuari");
    {
        const vv::CarpetaEjecucion viva(programa.path() + "/java");
        vv::writeFileAtomically(viva.ruta("Esborrany_Ntemp00.xml"), "pàgina");
        LimpiarTrabajoInterrumpido(programa.path() + "/java");
        EXPECT_TRUE(QFileInfo::exists(viva.ruta("Esborrany_Ntemp00.xml")));
    }
    EXPECT_FALSE(vv::hayEntrada(muerta));
    EXPECT_EQ(vv::LeerFichero(temporales + "/Cartemp1.pdf"), "de l'usuari");
    EXPECT_EQ(QDir(temporales).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Cartemp1.pdf"});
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
        pasosHechos(runner, k.pasosAntes);
        runner.queueTimeout();
        const auto p = paquete();
        EXPECT_EQ(vvtest::textoDelFallo([&] { borrador(c, *p); }), QString::fromUtf8(k.texto));
        EXPECT_EQ(QDir(c.en("java/temporals")).entryList(QDir::Files | QDir::System), QStringList());
    }
}

// A whole report in the user's folder, which the library reads and lets the tool see, and the
// tool's acceptance of it; its path.
QString informeAceptado(vvtest::FakeProcessRunner &runner, const CarpetaJava &c)
{
    runner.queueExit(0, [](const vv::ProcessRequest &r) { escribir(r.arguments.at(4), "OK\n"); });
    vv::annex::instalarComprobadorPDF();
    QDir().mkpath(c.en("usuari"));
    escribir(c.en("usuari/informe.pdf"),
             pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}));
    return c.en("usuari/informe.pdf");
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

// Every start of a Java tool the program makes: the annex tools at their turn and ahead, and
// the attachment tool.
struct CasoArranque {
    const char *nombre;
    int arranques;
    std::function<void(vvtest::FakeProcessRunner &, const CarpetaJava &)> accion;
};
std::vector<CasoArranque> arranquesJava()
{
    return {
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
             vv::form::AdjuntarMemoria(informeAceptado(runner, c), vv::identidad::carpetaSolicitud("Doc"), "java");
         }},
        {"the attachment tool started ahead", 1,
         [](vvtest::FakeProcessRunner &runner, const CarpetaJava &c) {
             vv::form::AdjuntarMemoria(informeAceptado(runner, c), vv::identidad::carpetaSolicitud("Doc"),
                                       vv::form::PrepararAdjuntador("java"));
         }},
    };
}

// Another local user's pipe at /tmp/hsperfdata_<user> holds a runtime that writes its
// performance data there: no start of Java does.
TEST(ArranqueJava, EveryStartLeavesThePerformanceDataFileAlone)
{
    for (const CasoArranque &k : arranquesJava()) {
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

// Code is loaded only from the archives the run copied: no folder (the working folder, ".") on
// any class path, where a class file put there would run or a pipe at a class's name hold the
// runtime; every entry is an archive or the run folder's archives' wildcard.
TEST(ArranqueJava, EveryClassPathHoldsArchivesOnly)
{
    for (const CasoArranque &k : arranquesJava()) {
        SCOPED_TRACE(k.nombre);
        CarpetaJava c;
        vvtest::FakePrompter prompter;
        vvtest::FakeProcessRunner runner;
        k.accion(runner, c);
        ASSERT_EQ(runner.requests().size(), k.arranques);
        for (const vv::ProcessRequest &r : runner.requests()) {
            const qsizetype cp = r.arguments.indexOf("-cp");
            ASSERT_GE(cp, 0);
            for (const QString &entrada : r.arguments.at(cp + 1).split(':')) {
                const bool archivo = (entrada.endsWith(".jar") && !entrada.contains('/'))
                    || entrada == r.workingFolder + "/*";
                EXPECT_TRUE(archivo) << entrada.toStdString() << " in " << r.arguments.at(cp + 1).toStdString();
            }
        }
    }
}

} // namespace ficheros_herramientas
