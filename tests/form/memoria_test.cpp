#include "core/utf8.h"
#include "form/memoria.h"
#include "form/memoriaform.h"

#include "common/canonada.h"
#include "common/fakedialogs.h"
#include "common/fakeprocessrunner.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "form/carpetadocumento.h"
#include "form/tfpic.h"
#include "core/identidad.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <csignal>
#include <sys/types.h>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

TEST(NombrePlanoTest, KeepsLettersAndDigitsAndPlainsTheAccentedVowels)
{
    const std::pair<const char *, const char *> casos[] = {
        {"Memòria tècnica (final).pdf", "Memoriatecnicafinal.pdf"},
        {"informe_2019-v2.PDF", "informe2019v2.PDF"},
        {"ÀÁÄÈÉËÌÍÏÒÓÖÙÚÜ àáäèéëìíïòóöùúü.pdf", "AAAEEEIIIOOOUUUaaaeeeiiiooouuu.pdf"},
        {"Façana Ñandú ôÂ.pdf", "Faanaandu.pdf"},
    };
    for (const auto &[entrada, esperado] : casos)
        EXPECT_EQ(NombrePlano(utf8(entrada)), utf8(esperado)) << entrada;
}

TEST(EsNombrePDFTest, OnlyANameEndingInTheTwoSpellingsIsAPdf)
{
    const std::pair<const char *, bool> casos[] = {{"/a/b/memoria.pdf", true}, {"MEMORIA.PDF", true},
                                                   {"report.Pdf", false},      {"informe.pdf.sh", false},
                                                   {"/tmp/x.pdf/dades.txt", false}, {"memoriapdf", false}};
    for (const auto &[nombre, pdf] : casos)
        EXPECT_EQ(EsNombrePDF(utf8(nombre)), pdf) << nombre;
}

TEST(OpcionMemoriaTest, FollowsThePhysicalMemory)
{
    EXPECT_EQ(OpcionMemoria(256 * 1024), QStringLiteral("-Xmx256M"));
    EXPECT_EQ(OpcionMemoria(2.0 * 1024 * 1024), QStringLiteral("-Xmx384M"));
    EXPECT_EQ(OpcionMemoria(384 * 1024), QStringLiteral("-Xmx384M"));
    EXPECT_EQ(OpcionMemoria(383 * 1024 + 1023), QStringLiteral("-Xmx383M"));
    EXPECT_EQ(OpcionMemoria(0), QStringLiteral("-Xmx64M"));
}

TEST(ArgumentosAdjuntadorTest, KeepsTheToolsArgumentsInTheirOrder)
{
    EXPECT_EQ(ArgumentosAdjuntador(QStringLiteral("/p/java"), QStringLiteral("-Xmx384M"), QStringLiteral("/w/tmp_a b.pdf"),
                                   QStringLiteral("/u/a b.pdf"), QStringLiteral("/w/pdf_a b.pdf")),
              (QStringList{QStringLiteral("-Xmx384M"), QStringLiteral("-cp"),
                           QStringLiteral("itextpdf-5.1.3.jar:itext-xtra-5.1.3.jar:Adjuntador2.jar:/p/java/*"),
                           QStringLiteral("com/zazire/adjuntador/Main"), QStringLiteral("/w/tmp_a b.pdf"),
                           QStringLiteral("/u/a b.pdf"), QStringLiteral("/w/pdf_a b.pdf")}));
}

// The second opinion, scripted.
class ComprobadorPrueba : public ComprobadorPDF {
public:
    ComprobadorPrueba() : m_anterior(setComprobadorPDF(this)) {}
    ~ComprobadorPrueba() override { setComprobadorPDF(m_anterior); }
    using ComprobadorPDF::EsPDFValido;
    bool EsPDFValido(const QString &fichero, QString &motivo, qint64 &fin) override
    {
        fin = final;
        preguntas.append(fichero);
        // Read only when it is a plain file: a pipe would hold the test.
        QFile f(fichero);
        leidos.append(QFileInfo(fichero).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        if (!valido)
            motivo = motivoRechazo;
        return valido;
    }
    bool valido = true;
    qint64 final = -1; // where the document ends, when it is valid; -1: unknown
    QString motivoRechazo = TextoDefecto(DefectoPDF::Cifrado);
    QStringList preguntas;
    QList<QByteArray> leidos;

private:
    ComprobadorPDF *m_anterior;
};

void escribir(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray bytes(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ficheros(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs, QDir::Name);
}

// What the tool leaves: its acceptance, a reason of its own, a reason in other words (what
// Java or iText said), an empty answer or nothing.
enum class Respuesta { Acepta, Motivo, MotivoAjeno, Vacia, Nada };

void responder(vvtest::FakeProcessRunner &runner, Respuesta r)
{
    runner.queueExit(0, [r](const ProcessRequest &req) {
        const QString respuesta = req.arguments.at(4);
        // The tool examines the copy, which must be there, in its own private folder.
        EXPECT_TRUE(QFileInfo::exists(req.arguments.at(6)));
        EXPECT_EQ(QFileInfo(respuesta).path(), QFileInfo(req.arguments.at(6)).path());
        switch (r) {
        case Respuesta::Acepta: escribir(respuesta, "OK\n"); break;
        case Respuesta::Motivo:
            escribir(respuesta + QStringLiteral(".txt"), "\nL'arbre de p\xC3\xA0gines es cont\xC3\xA9 a si mateix.\n");
            escribir(respuesta, "x");
            break;
        case Respuesta::MotivoAjeno: escribir(respuesta + QStringLiteral(".txt"), "Java heap space\n"); break;
        case Respuesta::Vacia: escribir(respuesta, ""); break;
        case Respuesta::Nada: break;
        }
    });
}

class AdjuntarMemoriaTest : public ::testing::Test {
protected:
    QString elegido(const QString &nombre, qint64 tamano = 1000)
    {
        const QString ruta = usuario.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.resize(tamano);
        return ruta;
    }
    QString documento() const { return identidad::carpetaSolicitud(QStringLiteral("doc")); }

    vvtest::TempProgramFolder carpeta;
    QTemporaryDir usuario;
    vvtest::FakeProcessRunner runner;
    ComprobadorPrueba segunda;
};

struct CasoRespuesta {
    const char *nombre;
    bool bibliotecaLee;   // whether the library reads the file (the tool runs only then)
    Respuesta respuesta;  // what the tool leaves
    bool adjunta;
    const char *porque = "";          // the second line of a refusal
    const char *motivoBiblioteca = ""; // the library's reason, when not the default one
};
void PrintTo(const CasoRespuesta &c, std::ostream *os) { *os << c.nombre; }

class RespuestaTest : public AdjuntarMemoriaTest, public ::testing::WithParamInterface<CasoRespuesta> {};

TEST_P(RespuestaTest, TheLibraryJudgesFirstAndTheToolOnlyWhatItReads)
{
    const CasoRespuesta &c = GetParam();
    const QString fichero = elegido(utf8("Memòria tècnica.pdf"));
    responder(runner, c.respuesta);
    segunda.valido = c.bibliotecaLee;
    if (*c.motivoBiblioteca)
        segunda.motivoRechazo = utf8(c.motivoBiblioteca);
    const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));

    // The library is shown the private copy, never the chosen file again.
    ASSERT_EQ(segunda.preguntas.size(), 1);
    EXPECT_NE(segunda.preguntas[0], fichero);
    EXPECT_EQ(segunda.leidos[0], bytes(fichero));
    if (c.adjunta) {
        EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
        EXPECT_EQ(r.nombre, QStringLiteral("Memoriatecnica.pdf"));
        EXPECT_EQ(ficheros(documento()), QStringList{QStringLiteral("Memoriatecnica.pdf")});
    } else {
        EXPECT_EQ(r.mensaje, utf8("El fitxer PDF seleccionat no és vàlid\n") + utf8(c.porque));
        EXPECT_TRUE(ficheros(documento()).isEmpty());
    }
    // Nothing is left beside the user's file, and the tool's private folder is gone.
    EXPECT_EQ(ficheros(usuario.path()), QStringList{utf8("Memòria tècnica.pdf")});
    ASSERT_EQ(runner.requests().size(), c.bibliotecaLee ? 1 : 0);
    if (c.bibliotecaLee) {
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(runner.requests()[0].arguments.at(4)).path()));
        // The tool ran in its run's own folder, where its answer was written.
        EXPECT_EQ(runner.requests()[0].workingFolder, QFileInfo(runner.requests()[0].arguments.at(4)).path());
        EXPECT_EQ(QFileInfo(runner.requests()[0].workingFolder).path(), carpeta.path() + QStringLiteral("/java/temporals"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespuestaTest,
    ::testing::Values(CasoRespuesta{"BothAccept", true, Respuesta::Acepta, true},
                      CasoRespuesta{"TheLibrarysRefusalIsFinalAndTheToolIsNotRun", false, Respuesta::Acepta, false,
                                    "El document PDF està xifrat. Deseu-lo sense contrasenya ni restriccions i "
                                    "torneu-ho a provar."},
                      CasoRespuesta{"LibrarysOtherWordsBecomeTheDamagedFilesReason", false, Respuesta::Acepta, false,
                                    "El document PDF està malmès i no es pot llegir.",
                                    "Error: El documento no se puede leer."},
                      CasoRespuesta{"ToolsRefusalStandsThoughTheLibraryReadsIt", true, Respuesta::Motivo, false,
                                    "L'arbre de pàgines es conté a si mateix."},
                      CasoRespuesta{"ToolsOtherWordsBecomeTheDamagedFilesReason", true, Respuesta::MotivoAjeno, false,
                                    "El document PDF està malmès i no es pot llegir."},
                      // A tool whose heap ran out says nothing of the file: the library's
                      // answer stands. No answer at all is no check (below).
                      CasoRespuesta{"EmptyAnswer", true, Respuesta::Vacia, true}),
    [](const ::testing::TestParamInfo<CasoRespuesta> &info) { return std::string(info.param.nombre); });

// The tool is given the document alone, up to the end the library found; what is stored is the
// file as chosen, bytes after that end included.
TEST_F(AdjuntarMemoriaTest, TheToolJudgesTheDocumentUpToTheEndTheLibraryFound)
{
    const QString fichero = elegido(QStringLiteral("baixat.pdf"), 5000);
    segunda.final = 1200;
    QByteArray examinado;
    runner.queueExit(0, [&](const ProcessRequest &req) {
        examinado = bytes(req.arguments.at(6));
        escribir(req.arguments.at(4), "OK\n");
    });
    const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
    EXPECT_EQ(examinado, bytes(fichero).left(1200));
    EXPECT_EQ(bytes(documento() + QStringLiteral("/baixat.pdf")), bytes(fichero));
}

TEST_F(AdjuntarMemoriaTest, RefusesBeforeRunningTheTool)
{
    elegido(QStringLiteral("ja.pdf"));
    QDir().mkpath(documento());
    escribir(documento() + QStringLiteral("/ja.pdf"), "vell");
    vvtest::Canonada tub(usuario.filePath(QStringLiteral("tub.pdf")));
    ASSERT_TRUE(tub.ok());
    const QString carpetaPdf = usuario.filePath(QStringLiteral("carpeta.pdf"));
    ASSERT_TRUE(QDir().mkpath(carpetaPdf));
    const struct {
        QString fichero;
        QString mensaje;
    } casos[] = {
        {elegido(QStringLiteral("report.Pdf")), utf8("El fitxer que desitja adjuntar no és un fitxer PDF.")},
        {usuario.filePath(QStringLiteral("no_hi_es.pdf")),
         utf8("El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer que no contingui ni caràcters "
           "especials ni accents.")},
        {elegido(QStringLiteral("gran.pdf"), kTamanoMaximoMemoria + 1), utf8("El fitxer adjuntat és més gran de 15 MB.")},
        {usuario.filePath(QStringLiteral("ja.pdf")), utf8("El fitxer ja existeix a la carpeta de l'aplicació.")},
        // Refused at once: opening it to measure it would wait for a writer for good.
        {tub.ruta(), textoFicheroNoNormal(tub.ruta())},
        // Its name is fine: what it is, is told.
        {carpetaPdf, vv::errorFichero(carpetaPdf, EISDIR, vv::OperacionFichero::Leer).text()},
    };
    for (const auto &c : casos) {
        const ResultadoAdjuntar r = AdjuntarMemoria(c.fichero, documento(), QStringLiteral("java"));
        EXPECT_EQ(r.mensaje, c.mensaje) << c.fichero.toStdString();
    }
    EXPECT_TRUE(runner.requests().isEmpty());
    EXPECT_EQ(ficheros(documento()), QStringList{QStringLiteral("ja.pdf")});
    EXPECT_EQ(bytes(documento() + QStringLiteral("/ja.pdf")), QByteArray("vell"));
}

// A report the user may not read was told to have special characters in its name.
TEST_F(AdjuntarMemoriaTest, AnUnreadableReportIsToldAsSuch)
{
    const QString fichero = elegido(QStringLiteral("privat.pdf"));
    ASSERT_TRUE(QFile::setPermissions(fichero, QFileDevice::WriteOwner));
    if (QFile(fichero).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "cannot make a file unreadable here";
    const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
    EXPECT_EQ(r.mensaje, utf8("No es pot obrir el fitxer \"") + fichero + utf8("\".\nNo té permís per llegir el fitxer \"")
                             + fichero + QStringLiteral("\"."));
    EXPECT_TRUE(runner.requests().isEmpty());
}

TEST_F(AdjuntarMemoriaTest, AFileOfExactlyFifteenMegabytesIsAcceptedAndTheFolderIsCreated)
{
    const QString fichero = elegido(QStringLiteral("limit.pdf"), kTamanoMaximoMemoria);
    responder(runner, Respuesta::Acepta);
    const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
    EXPECT_EQ(QFileInfo(documento() + QStringLiteral("/limit.pdf")).size(), kTamanoMaximoMemoria);
}

// An archive of the tool's (its classes, or the runtime's class data) that is a pipe would hold
// the runtime that opens it, one far too large keep it reading: the report is refused at once,
// naming it, and the tool never starts.
TEST_F(AdjuntarMemoriaTest, AnArchiveOfTheToolThatIsNoPlainFileOrHugeIsRefusedBeforeItStarts)
{
    const QString fichero = elegido(QStringLiteral("informe.pdf"));
    for (const QString &nombre : {QStringLiteral("Adjuntador2.jar"), QString::fromLatin1(kArchivoClasesAdjuntador)}) {
        for (const bool canonada : {true, false}) {
            const QString archivo = carpeta.file(QStringLiteral("java/") + nombre);
            SCOPED_TRACE(nombre.toStdString() + (canonada ? ": pipe" : ": huge"));
            QFile::remove(archivo);
            std::optional<vvtest::Canonada> tubo;
            if (canonada) {
                tubo.emplace(archivo);
                ASSERT_TRUE(tubo->ok());
            } else {
                QFile f(archivo);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_TRUE(f.resize(qint64(10) << 30));
            }
            const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
            EXPECT_EQ(r.mensaje, canonada ? textoFicheroNoNormal(archivo) : textoFicheroMalmes(archivo));
            EXPECT_TRUE(runner.requests().isEmpty());
            EXPECT_TRUE(ficheros(documento()).isEmpty());
            if (tubo) {
                EXPECT_FALSE(tubo->lectorBloqueado());
            }
            tubo.reset();
            QFile::remove(archivo);
        }
    }
}

TEST_F(AdjuntarMemoriaTest, AToolThatCannotStartAttachesNothing)
{
    const QString fichero = elegido(QStringLiteral("informe.pdf"));
    runner.queueStartFailure();
    segunda.valido = true;
    const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
    EXPECT_EQ(r.mensaje, QStringLiteral("Error ejecutando comando."));
    EXPECT_TRUE(ficheros(documento()).isEmpty());
    EXPECT_EQ(ficheros(usuario.path()), QStringList{QStringLiteral("informe.pdf")});
}

// A check that did not run to its end is no answer, whatever the tool left: the report is not
// attached, and the user reads which check did not run and what to do.
QString sinComprobar(const char *como)
{
    return utf8("La comprovació del fitxer PDF amb l'eina d'adjuntar (Adjuntador2.jar)") + utf8(como)
        + utf8("\nNo s'ha adjuntat el fitxer, perquè no s'ha pogut comprovar. Torneu-ho a provar.");
}

TEST_F(AdjuntarMemoriaTest, ACheckThatDidNotRunToItsEndAttachesNothingAndSaysWhichCheck)
{
    const auto acepta = [](const ProcessRequest &req) { escribir(req.arguments.at(4), "OK\npagines=1\n"); };
    const auto mitad = [](const ProcessRequest &req) { escribir(req.arguments.at(4), "OK\npag"); };
    const struct {
        const char *nombre;
        std::function<void()> herramienta;
        const char *como;
    } casos[] = {
        {"stopped at its limit", [&] { runner.queueTimeout(); }, " no ha acabat en 1 minut i s'ha aturat."},
        {"killed by a signal, half its answer written", [&] { runner.queueExit(-1, mitad); },
         " s'ha interromput abans d'acabar."},
        {"the runtime ended by a signal once its answer was written", [&] { runner.queueExit(143, acepta); },
         " s'ha interromput abans d'acabar."},
        {"ended at once, writing nothing", [&] { runner.queueExit(0); }, " ha acabat sense donar cap resposta."},
        {"an error after its answer", [&] { runner.queueExit(1, acepta); },
         " ha acabat amb un error sense donar cap resposta."},
        {"an error and no answer", [&] { runner.queueExit(1); }, " ha acabat amb un error sense donar cap resposta."},
    };
    const QString fichero = elegido(QStringLiteral("informe.pdf"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        c.herramienta();
        const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
        EXPECT_EQ(r.mensaje, sinComprobar(c.como));
        EXPECT_TRUE(ficheros(documento()).isEmpty());
        EXPECT_EQ(ficheros(usuario.path()), QStringList{QStringLiteral("informe.pdf")});
        // No wait without end: a minute at most; and the tool's private folder is gone.
        ASSERT_FALSE(runner.requests().isEmpty());
        EXPECT_GT(runner.requests().last().timeoutMs, 0);
        EXPECT_LE(runner.requests().last().timeoutMs, 60 * 1000);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(runner.requests().last().arguments.at(4)).path()));
    }
}

// The same with real programs in place of the runtime: one that hangs (stopped at a limit made
// short here), one killed by a signal once it has written an acceptance, one that exits at once;
// each started at its turn, and started ahead and let go (its limit counts from then).
TEST(AdjuntadorSinRespuestaTest, ARealToolThatHangsDiesOrSaysNothingAttachesNothing)
{
    class LimiteCorto : public QProcessRunner {
    public:
        int run(const ProcessRequest &peticion) override
        {
            ProcessRequest corta = peticion;
            corta.timeoutMs = 300;
            return QProcessRunner::run(corta);
        }
        std::unique_ptr<ProgramaPreparado> preparar(const ProcessRequest &peticion) override
        {
            ProcessRequest corta = peticion;
            corta.timeoutMs = 300;
            return QProcessRunner::preparar(corta);
        }
    } corto;
    ProcessRunner *const anterior = setProcessRunner(&corto);
    vvtest::TempProgramFolder carpeta;
    QDir().mkpath(carpeta.path() + QStringLiteral("/java"));
    QTemporaryDir usuario, herramientas;
    ComprobadorPrueba segunda;
    const QString fichero = usuario.filePath(QStringLiteral("informe.pdf"));
    escribir(fichero, "%PDF-1.4\n");
    const struct {
        const char *nombre;
        QByteArray guion;
        const char *como;
    } casos[] = {
        // Ten seconds at most when the limit is not kept, not minutes.
        {"hangs", "exec sleep 10\n", " no ha acabat en 1 segon i s'ha aturat."},
        {"killed", "printf 'OK\\npagines=1\\n' > \"$5\"\nkill -KILL $$\n", " s'ha interromput abans d'acabar."},
        {"silent", "exit 0\n", " ha acabat sense donar cap resposta."},
    };
    for (const auto &c : casos) {
        for (const bool adelantado : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (adelantado ? ", started ahead" : ", started at its turn"));
            const QString java = herramientas.filePath(QString::fromLatin1(c.nombre));
            // Started ahead, it waits for its turn as the tool does.
            escribir(java, "#!/bin/sh\nif [ -n \"$VV_PROGRAMA_PREPARADO\" ]; then read -r turno || exit 9; fi\n" + c.guion);
            QFile::setPermissions(java, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QString documento = identidad::carpetaSolicitud(QStringLiteral("doc"));
            const ResultadoAdjuntar r = adelantado ? AdjuntarMemoria(fichero, documento, PrepararAdjuntador(java))
                                                   : AdjuntarMemoria(fichero, documento, java);
            EXPECT_EQ(r.mensaje, sinComprobar(c.como));
            EXPECT_TRUE(ficheros(documento).isEmpty());
            EXPECT_TRUE(ficheros(carpeta.path() + QStringLiteral("/java/temporals")).isEmpty());
        }
    }
    setProcessRunner(anterior);
}

// What a program standing in for the runtime noted in the folder `notas`.
QByteArray nota(const QString &notas, const char *cual)
{
    return bytes(notas + QLatin1Char('/') + QLatin1String(cual));
}

// Whether the process `pid` has ended (gone, or ended and not yet reaped).
bool acabado(pid_t pid)
{
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return true;
    const QByteArray linea = estado.readAll();
    const qsizetype cierre = linea.lastIndexOf(')');
    return cierre >= 0 && linea.mid(cierre + 2, 1) == "Z";
}

// A tool started ahead that ended before its turn (whatever it left, however it ended) gave no
// answer about the report: it is not attached, and the user reads that the check gave no answer.
TEST_F(AdjuntarMemoriaTest, AToolStartedAheadThatEndedBeforeItsTurnAttachesNothing)
{
    QProcessRunner real;
    ProcessRunner *const anterior = setProcessRunner(&real);
    QTemporaryDir notas;
    const QByteArray n = QFile::encodeName(notas.path());
    const struct {
        const char *nombre;
        QByteArray guion;
    } casos[] = {
        {"an acceptance written, and ended well", "printf 'OK\\npagines=1\\n' > \"$5\"\nexit 0\n"},
        {"an acceptance written, and killed", "printf 'OK\\npagines=1\\n' > \"$5\"\nkill -KILL $$\n"},
        {"an error", "exit 1\n"},
    };
    const QString fichero = elegido(QStringLiteral("informe.pdf"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(documento()).removeRecursively();
        QFile::remove(notas.filePath(QStringLiteral("pid")));
        const QString java = notas.filePath(QStringLiteral("java"));
        QFile::remove(java);
        escribir(java, "#!/bin/sh\nprintf '%s' $$ > '" + n + "/pid'\n" + c.guion);
        QFile::setPermissions(java, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        std::unique_ptr<AdjuntadorPreparado> preparado = PrepararAdjuntador(java);
        // Ended while the user was choosing.
        pid_t pid = 0;
        for (int i = 0; i < 500 && (pid <= 0 || !acabado(pid)); ++i) {
            QThread::msleep(10);
            pid = pid_t(nota(notas.path(), "pid").toLongLong());
        }
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(acabado(pid));
        const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), std::move(preparado));
        EXPECT_EQ(r.mensaje, sinComprobar(" ha acabat sense donar cap resposta."));
        EXPECT_TRUE(ficheros(documento()).isEmpty());
        EXPECT_TRUE(ficheros(carpeta.path() + QStringLiteral("/java/temporals")).isEmpty());
    }
    setProcessRunner(anterior);
}

// The chosen file is opened once: a pipe put at its name once it has been read neither blocks
// the program nor is stored; what the tool and the library examine and what is stored are the
// bytes read then.
TEST_F(AdjuntarMemoriaTest, TheChosenFileIsReadOnceAndThatCopyIsExaminedAndStored)
{
    const QString fichero = elegido(QStringLiteral("informe.pdf"));
    const QByteArray original = bytes(fichero);
    std::optional<vvtest::Canonada> tub;
    runner.queueExit(0, [&](const ProcessRequest &req) {
        EXPECT_FALSE(req.arguments.contains(fichero)) << req.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(bytes(req.arguments.at(6)), original);
        escribir(req.arguments.at(4), "OK\n");
        QFile::remove(fichero);
        tub.emplace(fichero);
        ASSERT_TRUE(tub->ok());
    });
    segunda.valido = true;
    const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
    ASSERT_TRUE(tub);
    EXPECT_FALSE(tub->lectorBloqueado()) << "the pipe at the chosen name was opened";
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
    EXPECT_EQ(segunda.leidos, QList<QByteArray>{original});
    EXPECT_NE(segunda.preguntas.value(0), fichero);
    EXPECT_EQ(bytes(documento() + QStringLiteral("/informe.pdf")), original);
}

// The document's folder is written only when it is the folder itself, and only where nothing
// has the report's name: what takes the folder's or the report's name while the tool examines
// the report is left as it is.
TEST_F(AdjuntarMemoriaTest, TheDocumentsFolderIsNeverWrittenThroughALinkNorOverAFile)
{
    QTemporaryDir fora;
    const QString enllac = utf8("La carpeta del document \"") + documento()
        + utf8("\" és un enllaç, no una carpeta de \"Sol·licituds\".\nNo s'ha adjuntat cap fitxer.");
    const auto enllacar = [&] {
        QDir(documento()).removeRecursively();
        ASSERT_TRUE(QFile::link(fora.path(), documento()));
    };
    const auto apartar = [&] {
        ASSERT_TRUE(QDir().rename(documento(), documento() + QStringLiteral("-apartada")));
        ASSERT_TRUE(QFile::link(fora.path(), documento()));
    };
    const auto ocupar = [&] { escribir(documento() + QStringLiteral("/informe.pdf"), "altre"); };
    const struct {
        const char *nombre;
        std::function<void()> antes;
        std::function<void()> durante; // while the tool examines the report
        QString mensaje;
        QStringList enDocumento;
    } casos[] = {
        {"a link in place of the folder", enllacar, {}, enllac, {}},
        {"the folder set aside and a link put in its place", {}, apartar, enllac, {}},
        {"a file put at the report's name", {}, ocupar, utf8("El fitxer ja existeix a la carpeta de l'aplicació."),
         {QStringLiteral("informe.pdf")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(documento()); // a link goes itself: its folder is not emptied
        QDir(documento()).removeRecursively();
        QDir(documento() + QStringLiteral("-apartada")).removeRecursively();
        QDir().mkpath(documento());
        if (c.antes)
            c.antes();
        const QString fichero = elegido(QStringLiteral("informe.pdf"));
        if (c.durante)
            runner.queueExit(0, [&](const ProcessRequest &req) {
                escribir(req.arguments.at(4), "OK\n");
                c.durante();
            });
        const qsizetype ejecuciones = runner.requests().size();
        const ResultadoAdjuntar r = AdjuntarMemoria(fichero, documento(), QStringLiteral("java"));
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(runner.requests().size(), ejecuciones + (c.durante ? 1 : 0));
        EXPECT_TRUE(ficheros(fora.path()).isEmpty());
        if (!c.enDocumento.isEmpty()) {
            EXPECT_EQ(ficheros(documento()), c.enDocumento);
            EXPECT_EQ(bytes(documento() + QStringLiteral("/informe.pdf")), QByteArray("altre"));
        }
    }
}

TEST(ComprobadorPDFTest, AskingWithNothingInstalledFailsLoudly)
{
    ComprobadorPDF *anterior = setComprobadorPDF(nullptr);
    EXPECT_THROW(comprobadorPDF(), VvError);
    setComprobadorPDF(anterior);
}

// ---- The form's buttons ----

class BotonesMemoriaTest : public AdjuntarMemoriaTest {
protected:
    void SetUp() override
    {
        const QString nombre = QStringLiteral("Projecte");
        QDir().mkpath(identidad::GetRutaSolicitudes());
        FicheroDatos::saveEncryptedDocument(FicheroDatos::newSolicitudDocument(QStringLiteral("DIR19"),
                                                                               QStringLiteral("23/07/2019"),
                                                                               QStringLiteral("1.0")),
                                            identidad::ficheroSolicitud(nombre));
        QDir().mkpath(identidad::carpetaSolicitud(nombre));
        form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        form->setHost(&host);
        form->setFormHost(&host);
        form->AbrirSolicitud(nombre);
        rutaCampo = form->registry().get<TPBEditEx>(QStringLiteral("ruta"));
        ASSERT_NE(rutaCampo, nullptr);
    }
    QString carpetaDoc() const { return identidad::carpetaSolicitud(QStringLiteral("Projecte")); }

    vvtest::HostFormulario host;
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogos;
    std::unique_ptr<TFPIC> form;
    TPBEditEx *rutaCampo = nullptr;
};

TEST_F(BotonesMemoriaTest, AttachingSavesTheNameAndReplacingKeepsOnlyTheNewReport)
{
    for (const char *nombre : {"primera.pdf", "segona.pdf"}) {
        const QString fichero = elegido(QString::fromLatin1(nombre));
        dialogos.answerOpenFile(fichero);
        responder(runner, Respuesta::Acepta);
        bt_rutaClick(*form);
        EXPECT_EQ(rutaCampo->text(), QString::fromLatin1(nombre));
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Fitxer adjuntat correctament."));
        EXPECT_TRUE(form->SinCambios());
        EXPECT_TRUE(host.habilitada);
    }
    EXPECT_EQ(ficheros(carpetaDoc()), QStringList{QStringLiteral("segona.pdf")});

    // Cancelling the chooser does nothing.
    dialogos.answerOpenFile(QString());
    bt_rutaClick(*form);
    EXPECT_EQ(runner.requests().size(), 2);
    EXPECT_EQ(rutaCampo->text(), QStringLiteral("segona.pdf"));
}

TEST_F(BotonesMemoriaTest, ARefusalClosesTheWaitBarAndChangesNothing)
{
    dialogos.answerOpenFile(elegido(QStringLiteral("text.pdf")));
    responder(runner, Respuesta::Motivo);
    bt_rutaClick(*form);
    EXPECT_EQ(prompter.texts(), QStringList{utf8("El fitxer PDF seleccionat no és vàlid\n"
                                              "L'arbre de pàgines es conté a si mateix.")});
    EXPECT_TRUE(host.habilitada);
    EXPECT_TRUE(rutaCampo->text().isEmpty());
    EXPECT_TRUE(ficheros(carpetaDoc()).isEmpty());
}

TEST_F(BotonesMemoriaTest, ViewingAndRemovingNeedTheFileInTheFolder)
{
    QStringList abiertos;
    setAbridorMemoria([&](const QString &f) { abiertos << f; });
    // The button itself runs the handler.
    instalarMemoria(*form);
    auto *visor = qobject_cast<QAbstractButton *>(form->component(QStringLiteral("bt_visor")));
    ASSERT_NE(visor, nullptr);
    visor->click();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records()[0].text, QStringLiteral("L'arxiu a adjuntat no existeix."));
    EXPECT_EQ(prompter.records()[0].icon, PromptIcon::Warning);

    rutaCampo->setText(QStringLiteral("informe.pdf"));
    BitBtn3Click(*form);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("El fitxer no es troba al directori."));
    EXPECT_EQ(rutaCampo->text(), QStringLiteral("informe.pdf"));

    escribir(carpetaDoc() + QStringLiteral("/informe.pdf"), "%PDF");
    bt_visorClick(*form);
    EXPECT_EQ(abiertos, QStringList{carpetaDoc() + QStringLiteral("/informe.pdf")});

    prompter.answer(false);
    BitBtn3Click(*form);
    EXPECT_EQ(rutaCampo->text(), QStringLiteral("informe.pdf"));
    prompter.answer(true);
    BitBtn3Click(*form);
    EXPECT_TRUE(rutaCampo->text().isEmpty());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Fitxer esborrat correctament."));
    EXPECT_TRUE(ficheros(carpetaDoc()).isEmpty());
    EXPECT_TRUE(form->SinCambios());
    setAbridorMemoria({});
}

// When the document's folder is no longer a folder of its own (a link put in its place, wherever
// it points, or a file), the buttons say so and write, open and delete nothing through it.
TEST_F(BotonesMemoriaTest, AFolderThatIsNotTheDocumentsOwnIsNeitherWrittenNorOpenedNorEmptied)
{
    QTemporaryDir fora;
    escribir(fora.filePath(QStringLiteral("informe.pdf")), "%PDF");
    rutaCampo->setText(QStringLiteral("informe.pdf"));
    form->GuardarSolicitud();
    segunda.valido = true; // the report itself would be attached
    QStringList abiertos;
    setAbridorMemoria([&](const QString &f) { abiertos << f; });
    const struct {
        const char *nombre;
        std::function<void()> poner;
        const char *es;
    } casos[] = {
        {"a link", [&] { ASSERT_TRUE(QFile::link(fora.path(), carpetaDoc())); }, "és un enllaç"},
        {"a file", [&] { escribir(carpetaDoc(), "x"); }, "és un fitxer"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(carpetaDoc()); // a link goes itself: its folder is not emptied
        QDir(carpetaDoc()).removeRecursively();
        c.poner();
        const QString motivo =
            utf8("La carpeta del document \"") + carpetaDoc() + utf8("\" ") + utf8(c.es) + utf8(", no una carpeta de \"Sol·licituds\".");
        prompter.clear();

        dialogos.answerOpenFile(elegido(QStringLiteral("nou.pdf")));
        bt_rutaClick(*form);
        BitBtn3Click(*form); // no question is asked
        bt_visorClick(*form);
        EXPECT_EQ(prompter.texts(), (QStringList{motivo + utf8("\nNo s'ha adjuntat cap fitxer."),
                                                 motivo + utf8("\nNo s'ha esborrat cap fitxer."),
                                                 motivo + utf8("\nNo s'ha obert cap fitxer.")}));
        EXPECT_TRUE(runner.requests().isEmpty());
        EXPECT_TRUE(abiertos.isEmpty());
        EXPECT_EQ(ficheros(fora.path()), QStringList{QStringLiteral("informe.pdf")});
        EXPECT_EQ(rutaCampo->text(), QStringLiteral("informe.pdf"));
        EXPECT_TRUE(form->SinCambios());

        // Nor does the report found through the link count as in place.
        form->VerificarMemoria();
        EXPECT_EQ(host.mensajes, QStringList{utf8("El arxiu informe.pdf no es troba al directori de treball. ") + motivo});
    }
    setAbridorMemoria({});
}

// A prompter that changes the files while its question is open.
class PrompterQueCambia : public vvtest::FakePrompter {
public:
    bool confirm(const QString &text, PromptIcon icon, const QString &caption) override
    {
        if (alPreguntar)
            alPreguntar();
        return FakePrompter::confirm(text, icon, caption);
    }
    std::function<void()> alPreguntar;
};

// "Suprimir arxiu" says the file was deleted only when it was: a folder given to a link while
// the question is open, or while the document is saved, keeps the file, and the message says so.
TEST_F(BotonesMemoriaTest, RemovingSaysWhatWasDeleted)
{
    const QString apartada = identidad::carpetaSolicitud(QStringLiteral("Apartada"));
    const auto enllacar = [&] {
        ASSERT_TRUE(QDir().rename(carpetaDoc(), apartada));
        ASSERT_TRUE(QFile::link(apartada, carpetaDoc()));
    };
    const QString motivo =
        utf8("La carpeta del document \"") + carpetaDoc() + utf8("\" és un enllaç, no una carpeta de \"Sol·licituds\".");
    const struct {
        const char *nombre;
        bool alPreguntar; // else while the document is saved
        QString mensaje;
        QString ruta;
    } casos[] = {
        {"while the question is open", true, motivo + utf8("\nNo s'ha esborrat cap fitxer."), QStringLiteral("informe.pdf")},
        {"while the document is saved", false,
         utf8("S'ha tret l'arxiu adjunt de la sol·licitud, però no s'ha esborrat cap fitxer.\n") + motivo, QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(carpetaDoc());
        QDir(apartada).removeRecursively();
        QDir().mkpath(carpetaDoc());
        escribir(carpetaDoc() + QStringLiteral("/informe.pdf"), "%PDF");
        rutaCampo->setText(QStringLiteral("informe.pdf"));
        form->GuardarSolicitud();

        PrompterQueCambia preguntas;
        preguntas.answer(true);
        bool hecho = false;
        if (c.alPreguntar)
            preguntas.alPreguntar = enllacar;
        else
            setGanchoCreacion([&](const QString &) {
                if (!std::exchange(hecho, true))
                    enllacar();
            });
        BitBtn3Click(*form);
        setGanchoCreacion({});
        EXPECT_EQ(preguntas.lastText(), c.mensaje);
        EXPECT_EQ(rutaCampo->text(), c.ruta);
        EXPECT_TRUE(form->SinCambios());
        EXPECT_EQ(ficheros(apartada), QStringList{QStringLiteral("informe.pdf")});
    }
}

TEST_F(BotonesMemoriaTest, TheViewerOpensOnlyAFileOfTheDocumentsFolder)
{
    QStringList abiertos;
    setAbridorMemoria([&](const QString &f) { abiertos << f; });
    // Files beside and above the document's folder, and the absolute path of one of them.
    escribir(identidad::GetRutaSolicitudes() + QStringLiteral("/fora.pdf"), "%PDF");
    const QString absoluta = QFileInfo(identidad::GetRutaSolicitudes() + QStringLiteral("/fora.pdf")).absoluteFilePath();
    for (const QString &ruta : {QStringLiteral("../fora.pdf"), absoluta, QStringLiteral("..")}) {
        rutaCampo->setText(ruta);
        bt_visorClick(*form);
        EXPECT_TRUE(abiertos.isEmpty()) << ruta.toStdString();
        EXPECT_EQ(prompter.lastText(), QStringLiteral("L'arxiu a adjuntat no existeix.")) << ruta.toStdString();
    }
    // Nor does a link of that name in the document's folder.
    ASSERT_TRUE(QFile::link(absoluta, carpetaDoc() + QStringLiteral("/fora.pdf")));
    rutaCampo->setText(QStringLiteral("fora.pdf"));
    bt_visorClick(*form);
    EXPECT_TRUE(abiertos.isEmpty());
    QFile::remove(carpetaDoc() + QStringLiteral("/fora.pdf"));
    // A stored name with folders names the file of that name in the document's folder.
    escribir(carpetaDoc() + QStringLiteral("/fora.pdf"), "%PDF");
    rutaCampo->setText(absoluta);
    bt_visorClick(*form);
    EXPECT_EQ(abiertos, QStringList{carpetaDoc() + QStringLiteral("/fora.pdf")});
    setAbridorMemoria({});
}

// "Buscar arxiu" with a real program in place of the runtime, made to be started ahead: it notes
// its process id, its folder and whether it was started ahead, waits for its turn, notes that it
// was let go, and accepts the report when the inputs it is to examine are there. It is started
// as the button is clicked (and is up, as after the user's time in the chooser, before the chooser
// answers); whatever the choice, by the time the button is done it has ended and its folder is
// gone; it was let go only when the report was checked.
TEST_F(BotonesMemoriaTest, TheToolStartedBeforeTheChooserIsLetGoOnlyForAReportToCheckAndNeverOutlivesTheClick)
{
    QTemporaryDir notas;
    const QString guion = notas.filePath(QStringLiteral("java"));
    const QByteArray n = QFile::encodeName(notas.path());
    escribir(guion, "#!/bin/sh\nprintf '%s' $$ > '" + n + "/pid'\npwd > '" + n + "/carpeta'\n"
                    "printf '%s' \"$VV_PROGRAMA_PREPARADO\" > '" + n + "/adelantado'\n"
                    "if [ -n \"$VV_PROGRAMA_PREPARADO\" ]; then read -r turno || exit 9; fi\n"
                    ": > '" + n + "/turno'\n"
                    "[ -f \"$7\" ] && [ -f \"$6\" ] && printf 'OK\\npagines=1\\n' > \"$5\"\nexit 0\n");
    QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The runtime found is that program; the chooser answers once it is up.
    class RunnerGuion : public QProcessRunner {
    public:
        QString guion, notas;
        int run(const ProcessRequest &r) override
        {
            ProcessRequest p = r;
            p.program = guion;
            return QProcessRunner::run(p);
        }
        std::unique_ptr<ProgramaPreparado> preparar(const ProcessRequest &r) override
        {
            ProcessRequest p = r;
            p.program = guion;
            std::unique_ptr<ProgramaPreparado> h = QProcessRunner::preparar(p);
            for (int i = 0; i < 500 && nota(notas, "adelantado").isEmpty(); ++i)
                QThread::msleep(10);
            return h;
        }
    } real;
    real.guion = guion;
    real.notas = notas.path();
    ProcessRunner *const anterior = setProcessRunner(&real);
    const struct {
        const char *nombre;
        std::function<QString()> elegir; // the chooser's answer
        bool bibliotecaLee;
        bool adjunta;
    } casos[] = {
        {"nothing chosen", [] { return QString(); }, true, false},
        {"a name that is no PDF's", [&] { return elegido(QStringLiteral("text.Pdf")); }, true, false},
        {"the library refuses the report", [&] { return elegido(QStringLiteral("xifrat.pdf")); }, false, false},
        {"a report checked and attached", [&] { return elegido(QStringLiteral("informe.pdf")); }, true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char *cual : {"pid", "carpeta", "adelantado", "turno"})
            QFile::remove(notas.filePath(QLatin1String(cual)));
        prompter.clear();
        segunda.valido = c.bibliotecaLee;
        dialogos.answerOpenFile(c.elegir());
        bt_rutaClick(*form);
        EXPECT_EQ(nota(notas.path(), "adelantado"), QByteArray("1"));
        const pid_t pid = pid_t(nota(notas.path(), "pid").toLongLong());
        ASSERT_GT(pid, 0);
        errno = 0;
        EXPECT_EQ(::kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
        EXPECT_EQ(QFileInfo::exists(notas.filePath(QStringLiteral("turno"))), c.adjunta);
        const QString suCarpeta = QString::fromLocal8Bit(nota(notas.path(), "carpeta")).trimmed();
        EXPECT_EQ(QFileInfo(suCarpeta).path(), carpeta.path() + QStringLiteral("/java/temporals"));
        EXPECT_TRUE(ficheros(carpeta.path() + QStringLiteral("/java/temporals")).isEmpty());
        EXPECT_EQ(ficheros(carpetaDoc()), c.adjunta ? QStringList{QStringLiteral("informe.pdf")} : QStringList{});
        if (c.adjunta) {
            EXPECT_EQ(prompter.lastText(), QStringLiteral("Fitxer adjuntat correctament."));
        }
    }
    EXPECT_TRUE(runner.requests().isEmpty());
    setProcessRunner(anterior);
}

} // namespace
