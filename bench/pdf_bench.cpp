// Appending a 15 MB, 300-page report to a 10-page annex and writing the result, timed against
// qpdf doing the same: `qpdf --empty --pages a.pdf b.pdf -- out.pdf`; then the same report
// rewritten by qpdf as PDF 1.5 (object streams, cross-reference stream). Both sides run as their
// own process (ours is build/bin/pdf_adjuntar), so that time and peak memory are measured alike.
// Prints both, with the ratio of the times.

#include "bench/common/pdfruido.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Medida {
    double ms = 1e100;    // best of the runs, wall clock
    double cpuMs = 1e100; // best of the runs, user + system time
    long rssKb = 0;       // the most any run took
};

// Runs the command that many times as a child process.
// The peak memory comes from /usr/bin/time, whose child starts from that small program: the
// kernel's maximum of a child started from this (larger) process would carry over our own.
Medida medir(int veces, const QStringList &ordenDada)
{
    Medida m;
    QTemporaryDir dir;
    const QString pico = dir.filePath(QStringLiteral("pico"));
    const bool conTime = QFileInfo::exists(QStringLiteral("/usr/bin/time"));
    QStringList orden = ordenDada;
    if (conTime)
        orden = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                            QStringLiteral("-o"), pico} + ordenDada;
    for (int i = 0; i < veces; ++i) {
        std::vector<QByteArray> args;
        for (const QString &a : orden)
            args.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        QElapsedTimer t;
        t.start();
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            if (FILE *nulo = std::freopen("/dev/null", "w", stdout); !nulo)
                _exit(126);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int estado = 0;
        rusage uso{};
        wait4(pid, &estado, 0, &uso);
        m.ms = std::min(m.ms, t.nsecsElapsed() / 1e6);
        auto msDe = [](const timeval &tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; };
        m.cpuMs = std::min(m.cpuMs, msDe(uso.ru_utime) + msDe(uso.ru_stime));
        long rss = uso.ru_maxrss;
        if (QFile f(pico); conTime && f.open(QIODevice::ReadOnly))
            rss = f.readAll().trimmed().split('\n').last().toLong();
        m.rssKb = std::max(m.rssKb, rss);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
            std::printf("  (%s exited with %d)\n", argv[0], WEXITSTATUS(estado));
    }
    return m;
}

void comparar(const char *que, const QString &a, const QString &b, const QTemporaryDir &dir)
{
    std::printf("%s: %lld bytes appended to %lld bytes\n", que, static_cast<long long>(QFileInfo(b).size()),
                static_cast<long long>(QFileInfo(a).size()));
    const Medida nuestra = medir(5, {QStringLiteral(VV_BUILD_DIR "/bin/pdf_adjuntar"), a, b, dir.filePath("nuestro.pdf")});
    std::printf("  vv_pdf: %8.1f ms (cpu %8.1f ms), peak %6ld KB (%lld bytes)\n", nuestra.ms, nuestra.cpuMs, nuestra.rssKb,
                static_cast<long long>(QFileInfo(dir.filePath("nuestro.pdf")).size()));
    const Medida qpdf = medir(5, {"qpdf", "--empty", "--pages", a, b, "--", dir.filePath("qpdf.pdf")});
    std::printf("  qpdf:   %8.1f ms (cpu %8.1f ms), peak %6ld KB (%lld bytes)\n", qpdf.ms, qpdf.cpuMs, qpdf.rssKb,
                static_cast<long long>(QFileInfo(dir.filePath("qpdf.pdf")).size()));
    std::printf("  ratio vv_pdf / qpdf: time %.2f, cpu %.2f, memory %.2f\n", nuestra.ms / qpdf.ms, nuestra.cpuMs / qpdf.cpuMs,
                static_cast<double>(nuestra.rssKb) / static_cast<double>(qpdf.rssKb));
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // PDF_BENCH_KEEP=1 leaves the files behind, to profile either side on them.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("PDF_BENCH_KEEP"));
    if (!dir.autoRemove())
        std::printf("files in %s\n", qPrintable(dir.path()));
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    vvbench::escribirPdfRuido(a, 10, 0);
    vvbench::escribirPdfRuido(b, 300, 210); // about 50 KB of (JPEG-compressed) noise per page
    std::printf("a.pdf: %lld bytes, b.pdf: %lld bytes\n", static_cast<long long>(QFileInfo(a).size()),
                static_cast<long long>(QFileInfo(b).size()));

    if (QStandardPaths::findExecutable("qpdf").isEmpty()) {
        std::printf("qpdf is not installed: no comparison\n");
        return 0;
    }
    comparar("300 pages, PDF 1.4", a, b, dir);
    const QString b15 = dir.filePath("b15.pdf");
    QProcess::execute("qpdf", {"--object-streams=generate", b, b15});
    comparar("300 pages, PDF 1.5 (object streams)", a, b15, dir);
    return 0;
}
