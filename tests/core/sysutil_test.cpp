#include "core/fileutil.h"
#include "core/processrunner.h"
#include "core/registry.h"

#include "core/vverror.h"
#include "tests/common/fakeprocessrunner.h"
#include "tests/common/fakeregistryreader.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

using namespace vv;

namespace {

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VvError &e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

TEST(ProcessRunnerTest, AProgramThatCannotStartRaisesTheCommandError)
{
    EXPECT_EQ(errorOf([] { EjecutarYEsperar("/nonexistent/program", {}, {}); }), "Error ejecutando comando.");
}

TEST(ProcessRunnerTest, WaitsForTheProgramWhileEventsKeepRunning)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    EjecutarYEsperar("sleep", {"0.4"}, {});
    EXPECT_GE(clock.elapsed(), 400);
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
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorOf([&] { QProcessRunner().run(request); }), "Error ejecutando comando.");
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(ProcessRunnerTest, TheFakeRecordsRequestsAndPlaysItsScript)
{
    vvtest::FakeProcessRunner fake;
    fake.queueExit(3);
    fake.queueStartFailure();
    EXPECT_EQ(EjecutarYEsperar("java", {"-jar", ""}, "/w", 1), 3);
    EXPECT_EQ(errorOf([] { EjecutarYEsperar("java", {}, {}); }), "Error ejecutando comando.");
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
    EXPECT_EQ(errorOf([&] { LeerFichero(missing); }),
              "Error leyendo archivo: " + missing + "\n" + QString::fromUtf8("El fitxer '") + missing
                  + QString::fromUtf8("' no existeix."));
    EXPECT_EQ(errorOf([&] { LeerFichero(folder.path()); }),
              "Error leyendo archivo: " + folder.path() + "\n'" + folder.path() + QString::fromUtf8("' és una carpeta, no un fitxer."));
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

} // namespace
