#include "core/fileutil.h"
#include "core/processrunner.h"
#include "core/registry.h"

#include "core/vverror.h"
#include "tests/common/canonada.h"
#include "tests/common/fakeprocessrunner.h"
#include "tests/common/fakeregistryreader.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

using namespace vv;

namespace {

TEST(ProcessRunnerTest, AProgramThatCannotStartRaisesTheCommandError)
{
    EXPECT_EQ(vvtest::textoDelFallo([] { EjecutarYEsperar("/nonexistent/program", {}, {}); }), "Error ejecutando comando.");
}

TEST(ProcessRunnerTest, WaitsForTheProgramWhileEventsKeepRunning)
{
    // The program ends well only once the timer has ticked three times, which it does only while
    // events run during the wait; it gives up after minutes.
    vvtest::TempProgramFolder folder;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            folder.write("go", {});
    });
    timer.start(50);
    EXPECT_EQ(EjecutarYEsperar("sh", {"-c", "i=0; while [ ! -e go ] && [ $i -lt 6000 ]; do sleep 0.02; i=$((i+1)); done; "
                                            "[ -e go ]"},
                               folder.path()),
              0);
    EXPECT_GE(ticks, 3);
}

TEST(ProcessRunnerTest, ArgumentsAreNeverInterpretedByAShell)
{
    vvtest::TempProgramFolder folder;
    const QString odd = "a b; touch pwned '$(x)' \"q\"";
    EjecutarYEsperar("sh", {"-c", "printf '%s|%s' \"$1\" \"$2\" > out.txt", "sh", odd, ""}, folder.path());
    EXPECT_EQ(folder.read("out.txt"), odd.toUtf8() + "|");
    EXPECT_FALSE(QFile::exists(folder.file("pwned")));
}

TEST(ProcessRunnerTest, AProgramBeyondTheTimeLimitIsStopped)
{
    ProcessRequest request;
    request.program = "sleep";
    request.arguments = {"10"};
    request.timeoutMs = 200;
    // It ran and was stopped: said so, never that it could not run. Had it run to its end, it would
    // have ended well and raised nothing.
    EXPECT_EQ(vvtest::textoDelFallo([&] { QProcessRunner().run(request); }),
              QString::fromUtf8("El programa \"sleep\" no ha acabat en 1 segon i s'ha aturat."));
    // Told apart from a program that cannot start, so a caller can go on without its work.
    EXPECT_THROW(QProcessRunner().run(request), vv::TiempoAgotado);
    request.program = "no-such-program-here";
    try {
        QProcessRunner().run(request);
        ADD_FAILURE() << "a missing program ran";
    } catch (const vv::TiempoAgotado &) {
        ADD_FAILURE() << "a missing program was taken for one beyond its limit";
    } catch (const VvError &) {
    }
}

// A program made for a start ahead: it writes its process id to "pid", marks its start (the mark
// renamed into place whole), waits for its turn, then does its job.
ProcessRequest preparable(const vvtest::TempProgramFolder &folder, const QString &exitCode = "4")
{
    ProcessRequest r;
    r.program = "sh";
    r.arguments = {"-c", "printf '%s' $$ > pid; printf '%s' \"$VV_PROGRAMA_PREPARADO\" > started.part; "
                         "mv started.part started; "
                         "if [ -n \"$VV_PROGRAMA_PREPARADO\" ]; then read -r go || exit 9; fi; : > done; exit " + exitCode};
    r.workingFolder = folder.path();
    r.timeoutMs = 5 * 60 * 1000;
    return r;
}

// Waits for `fichero`, which its writer puts in place whole; gives up only after minutes.
bool aparece(const QString &fichero)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(fichero) && clock.elapsed() < 120000)
        QThread::msleep(10);
    return QFile::exists(fichero);
}

// Whether the process `pid` (a child not yet reaped) still runs: gone or a zombie is not.
bool corre(const QByteArray &pid)
{
    QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linea = stat.readAll();
    // "<pid> (<name>) <state> ...": the name may hold blanks and parentheses.
    const qsizetype fin = linea.lastIndexOf(')');
    return fin < 0 || linea.mid(fin + 2, 1) != "Z";
}

// Waits until the process `pid` has ended; gives up only after minutes.
bool termina(const QByteArray &pid)
{
    QElapsedTimer clock;
    clock.start();
    while (corre(pid) && clock.elapsed() < 120000)
        QThread::msleep(10);
    return !corre(pid);
}

TEST(ProcessRunnerTest, AProgramStartedAheadWorksOnlyWhenToldToGo)
{
    vvtest::TempProgramFolder folder;
    QProcessRunner runner;
    std::unique_ptr<ProgramaPreparado> p = runner.preparar(preparable(folder));
    ASSERT_TRUE(aparece(folder.file("started")));
    EXPECT_EQ(folder.read("started"), "1");
    QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(folder.file("done")));
    EXPECT_EQ(p->continuar(), 4);
    EXPECT_TRUE(QFile::exists(folder.file("done")));
}

TEST(ProcessRunnerTest, AProgramStartedAheadAndNeverToldToGoIsStoppedUntouched)
{
    vvtest::TempProgramFolder folder;
    QProcessRunner runner;
    ProcessRequest r = preparable(folder);
    r.arguments[1] += "; sleep 30";
    QByteArray pid;
    {
        std::unique_ptr<ProgramaPreparado> p = runner.preparar(r);
        ASSERT_TRUE(aparece(folder.file("started")));
        pid = folder.read("pid");
        ASSERT_TRUE(corre(pid));
        p.reset();
    }
    // Gone, not left waiting for a turn that never comes: what it has not done it never will.
    EXPECT_FALSE(corre(pid));
    EXPECT_FALSE(QFile::exists(folder.file("done")));
}

TEST(ProcessRunnerTest, AProgramStartedAheadThatEndedEarlyIsRunAfresh)
{
    vvtest::TempProgramFolder folder;
    QProcessRunner runner;
    // It ends before its turn, having done nothing: its turn runs it again, and the job is done.
    ProcessRequest r = preparable(folder);
    r.arguments[1].prepend("[ -e started ] || { printf '%s' $$ > early.part; mv early.part early; : > started; exit 1; }; ");
    std::unique_ptr<ProgramaPreparado> p = runner.preparar(r);
    ASSERT_TRUE(aparece(folder.file("started")));
    const QByteArray pid = folder.read("early");
    ASSERT_FALSE(pid.isEmpty());
    ASSERT_TRUE(termina(pid));
    EXPECT_EQ(p->continuar(), 4);
    EXPECT_TRUE(QFile::exists(folder.file("done")));
    // One that cannot start at all fails at its turn as a plain run does.
    ProcessRequest nada;
    nada.program = "/nonexistent/program";
    std::unique_ptr<ProgramaPreparado> q = runner.preparar(nada);
    EXPECT_EQ(vvtest::textoDelFallo([&] { q->continuar(); }), "Error ejecutando comando.");
}

// A request may say that a program which ended before its turn is not to be run again (what it
// did then was not its job): its turn then says so, and nothing runs. One that could not start
// at all still fails at its turn as a plain run does.
TEST(ProcessRunnerTest, AProgramStartedAheadThatEndedEarlyIsNotRunAgainWhenItsRequestSaysSo)
{
    vvtest::TempProgramFolder folder;
    QProcessRunner runner;
    ProcessRequest r = preparable(folder, "0");
    r.arguments[1].prepend("[ -e started ] || { printf '%s' $$ > early.part; mv early.part early; : > started; exit 0; }; ");
    r.repetirSiAcabaAntes = false;
    std::unique_ptr<ProgramaPreparado> p = runner.preparar(r);
    ASSERT_TRUE(aparece(folder.file("started")));
    const QByteArray pid = folder.read("early");
    ASSERT_FALSE(pid.isEmpty());
    ASSERT_TRUE(termina(pid));
    EXPECT_THROW(p->continuar(), AcaboAntes);
    EXPECT_FALSE(QFile::exists(folder.file("done")));
    ProcessRequest nada;
    nada.program = "/nonexistent/program";
    nada.repetirSiAcabaAntes = false;
    std::unique_ptr<ProgramaPreparado> q = runner.preparar(nada);
    EXPECT_EQ(vvtest::textoDelFallo([&] { q->continuar(); }), "Error ejecutando comando.");
}

TEST(ProcessRunnerTest, ARunnerThatCannotStartAheadRunsTheRequestAtItsTurn)
{
    vvtest::FakeProcessRunner fake;
    fake.queueExit(5);
    ProcessRequest r;
    r.program = "java";
    std::unique_ptr<ProgramaPreparado> p = fake.preparar(r);
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(p->continuar(), 5);
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_FALSE(fake.requests()[0].environment.join(' ').contains("VV_PROGRAMA_PREPARADO"));
}

TEST(ProcessRunnerTest, TheFakeRecordsRequestsAndPlaysItsScript)
{
    vvtest::FakeProcessRunner fake;
    fake.queueExit(3);
    fake.queueStartFailure();
    EXPECT_EQ(EjecutarYEsperar("java", {"-jar", ""}, "/w", 1), 3);
    EXPECT_EQ(vvtest::textoDelFallo([] { EjecutarYEsperar("java", {}, {}); }), "Error ejecutando comando.");
    ASSERT_EQ(fake.requests().size(), 2);
    EXPECT_EQ(fake.requests()[0].arguments, QStringList({"-jar", ""}));
    EXPECT_FALSE(fake.requests()[0].hidden);
    EXPECT_EQ(fake.requests()[0].workingFolder, "/w");
}

TEST(FileUtilTest, ReadsWholeFilesAndNamesTheOneItCannotRead)
{
    vvtest::TempProgramFolder folder;
    folder.write("a.bin", QByteArray("\x00\xFFx", 3));
    EXPECT_EQ(LeerFichero(folder.file("a.bin")), QByteArray("\x00\xFFx", 3));
    const QString missing = folder.file("none.txt");
    // The fixed text names the file; the cause in Catalan follows it.
    EXPECT_EQ(vvtest::textoDelFallo([&] { LeerFichero(missing); }),
              "Error leyendo archivo: " + missing + "\n" + QString::fromUtf8("El fitxer \"") + missing
                  + QString::fromUtf8("\" no existeix."));
    EXPECT_EQ(vvtest::textoDelFallo([&] { LeerFichero(folder.path()); }),
              "Error leyendo archivo: " + folder.path() + "\n\"" + folder.path() + QString::fromUtf8("\" és una carpeta, no un fitxer."));
}

TEST(FileUtilTest, AStoredNameOnlyEverNamesAFileOfItsFolder)
{
    const struct {
        const char *nombre;
        const char *fichero;
    } casos[] = {
        {"informe.pdf", "/doc/informe.pdf"},
        {"/etc/passwd", "/doc/passwd"},
        {"../../conf.bd", "/doc/conf.bd"},
        {"C:\\Documents\\informe.pdf", "/doc/informe.pdf"},
        {"sub/..\\informe.pdf", "/doc/informe.pdf"},
        {"..", ""},
        {"a/.", ""},
        {"carpeta/", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FicheroEnCarpeta(QStringLiteral("/doc"), QLatin1String(c.nombre)), QLatin1String(c.fichero)) << c.nombre;
}

TEST(FileUtilTest, TheFontsFolderEndsWithASlash)
{
    setFontsFolder("/tmp/fonts");
    EXPECT_EQ(DirectorioFuentes(), "/tmp/fonts/");
    setFontsFolder({});
    EXPECT_TRUE(DirectorioFuentes().endsWith("/"));
}

TEST(RegistryTest, ReadsValuesAndSubkeysWithoutRegardToCase)
{
    vvtest::FakeRegistryReader reg;
    const auto hklm = RegistryRoot::LocalMachine;
    reg.setValue(hklm, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8", "JavaHome", QString("/jre8"));
    reg.setValue(hklm, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.10", "Build", 7);
    reg.setValue(hklm, "\\SOFTWARE\\Bin", "Blob", QByteArray("\x01\x02", 2));
    EXPECT_EQ(LlegirValorRegistre(hklm, "\\Software\\JavaSoft\\Java Runtime Environment\\1.8\\", "javahome"), "/jre8");
    EXPECT_EQ(LlegirValorRegistre(hklm, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.10", "Build").toInt(), 7);
    EXPECT_EQ(LlegirValorRegistre(hklm, "\\SOFTWARE\\Bin", "Blob").toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_FALSE(LlegirValorRegistre(hklm, "\\SOFTWARE\\None", "x").isValid());
    EXPECT_FALSE(LlegirValorRegistre(RegistryRoot::CurrentUser, "\\SOFTWARE\\Bin", "Blob").isValid());
    EXPECT_EQ(SubclausRegistre(hklm, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment"), QStringList({"1.8", "1.10"}));
    EXPECT_FALSE(SubclausRegistre(hklm, "\\SOFTWARE\\Bin").has_value());
    EXPECT_FALSE(SubclausRegistre(hklm, "\\SOFTWARE\\None").has_value());
    EXPECT_TRUE(ExisteClauRegistre(hklm, "\\SOFTWARE\\JavaSoft"));
}

TEST(RegistryTest, TheEnvironmentGivesThePdfViewerAndJavaWhenPresent)
{
    const MemoryRegistry reg = environmentRegistry();
    const auto hklm = RegistryRoot::LocalMachine;
    EXPECT_EQ(reg.value(hklm, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe", "Path"),
              pdfViewerCommand());
    const QString java = javaExecutable();
    const auto versions = reg.subkeys(hklm, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment");
    EXPECT_EQ(versions.has_value(), !java.isEmpty());
    if (versions) {
        const QString home = reg.value(hklm, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\" + versions->first(),
                                       "JavaHome").toString();
        EXPECT_EQ(home + "/bin/java", java);
    }
}

// The Java installation's "release" file as a named pipe: its version is not waited for; the
// oldest one the program knows stands in.
TEST(RegistryTest, AJavaReleaseFileThatIsNoPlainFileIsNotWaitedFor)
{
    vvtest::TempProgramFolder java;
    java.write("bin/java", "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(java.file("bin/java"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    vvtest::Canonada tub(java.file("release"));
    ASSERT_TRUE(tub.ok());
    const QByteArray abans = qgetenv("JAVA_HOME");
    qputenv("JAVA_HOME", QFile::encodeName(java.path()));
    const MemoryRegistry reg = environmentRegistry();
    EXPECT_FALSE(tub.lectorBloqueado());
    if (abans.isNull())
        qunsetenv("JAVA_HOME");
    else
        qputenv("JAVA_HOME", abans);
    EXPECT_EQ(reg.subkeys(RegistryRoot::LocalMachine, "\\SOFTWARE\\JavaSoft\\Java Runtime Environment"),
              QStringList{"1.8"});
}

} // namespace
