// An annex run killed (SIGKILL) at random moments: no PDF or a complete one, no Java process
// left behind; the next start removes the work files, nothing holds the document's data in the
// clear, and the next run succeeds.
#include "annex/entornoanexo.h"

#include "common/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace {

// The Java processes whose command line names the folder.
QStringList javaEn(const QString &carpeta)
{
    QStringList out;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linea = f.readAll();
        const QByteArray programa = linea.left(linea.indexOf('\0'));
        if (programa.endsWith("java") && linea.contains(QFile::encodeName(carpeta)))
            out << pid;
    }
    return out;
}

int ejecutarHasta(const QString &programa, const QStringList &args, const QStringList &entorno = {},
             QByteArray *salida = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &e : entorno)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(programa, args);
    p.waitForFinished(120000);
    if (salida)
        *salida = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList restos(const QString &carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString n = it.fileName();
        if (f.contains("/java/temporals/") || n.endsWith("_t.xtf") || n.endsWith(".part") || n.startsWith(".vvtmp-")
            || n == "conf.xml")
            r << f;
    }
    return r;
}

TEST(MuerteAnexo, AKilledRunLeavesNoDamagedPdfNorJavaAndTheNextStartCleansUp)
{
    if (!QFile::exists(QStringLiteral(VV_BUILD_DIR "/app/java/pdfConv.jar"))
        || QStandardPaths::findExecutable("java").isEmpty() || QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or qpdf";
    vvtest::TempProgramFolder carpeta;
    vvtest::TempTemporaryFolder temporal;
    const QString bucle = QStringLiteral(VV_BUILD_DIR "/bin/anexo_bucle");
    const QString pdf = carpeta.path() + "/PDF/Prova.pdf";
    // What the program itself needs to start: the lists and the settings.
    for (const QFileInfo &fi : QDir(QStringLiteral(VV_BUILD_DIR "/app/Llistats")).entryInfoList(QDir::Files))
        QFile::copy(fi.filePath(), carpeta.file("Llistats/" + fi.fileName()));
    QFile::copy(QStringLiteral(VV_BUILD_DIR "/app/conf.bd"), carpeta.file("conf.bd"));

    // One whole run first: it lays the folder out and tells how long a run takes here.
    QElapsedTimer reloj;
    reloj.start();
    QByteArray salida;
    ASSERT_EQ(ejecutarHasta(bucle, {carpeta.path(), "una"}, {}, &salida), 0) << salida.toStdString();
    const int duracion = int(reloj.elapsed());
    ASSERT_EQ(ejecutarHasta("qpdf", {"--check", pdf}), 0);

    std::mt19937 azar{std::random_device{}()};
    std::uniform_int_distribution<int> pausa(0, duracion);
    int conPdf = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        QProcess p;
        p.start(bucle, {carpeta.path()});
        ASSERT_TRUE(p.waitForStarted(10000));
        QByteArray dicho;
        while (!dicho.contains("listo\n")) {
            ASSERT_TRUE(p.waitForReadyRead(60000)) << "the annex loop did not start";
            dicho += p.readAllStandardOutput();
        }
        QThread::msleep(pausa(azar));
        ASSERT_EQ(p.state(), QProcess::Running);
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(10000));
        // The tool goes with the program (the kernel may take a moment to deliver its signal).
        QStringList java = javaEn(carpeta.path());
        for (int espera = 0; !java.isEmpty() && espera < 600; ++espera) {
            QThread::msleep(100);
            java = javaEn(carpeta.path());
        }
        EXPECT_EQ(java, QStringList()) << "Java processes left behind";
        if (QFile::exists(pdf)) {
            ++conPdf;
            EXPECT_EQ(ejecutarHasta("qpdf", {"--check", pdf}), 0) << "a damaged annex";
        }
    }
    RecordProperty("kills_with_a_pdf", conPdf);

    // The next start of the program removes what the killed runs left.
    ASSERT_EQ(ejecutarHasta(QStringLiteral(VV_BUILD_DIR "/app/veverivov"), {},
                       {"VEVERIVOV_HOME=" + carpeta.path(), "VEVERIVOV_STARTUP_PROBE=1", "QT_QPA_PLATFORM=offscreen"},
                       &salida), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("startup-ms")) << salida.toStdString();
    EXPECT_EQ(restos(carpeta.path()), QStringList());
    EXPECT_EQ(vvtest::marcasEnClaro({carpeta.path(), temporal.path()}, {vvtest::kNifMarca, vvtest::kMemoriaMarca}),
              QStringList());

    // And the next run succeeds.
    ASSERT_EQ(ejecutarHasta(bucle, {carpeta.path(), "una"}, {}, &salida), 0) << salida.toStdString();
    EXPECT_EQ(ejecutarHasta("qpdf", {"--check", pdf}), 0);
    EXPECT_EQ(restos(carpeta.path()), QStringList());
}

} // namespace
