// Start-up to the documents panel, measured from outside: the program of the build's program
// folder is started again and again with VEVERIVOV_STARTUP_PROBE, which ends it as soon as the
// main window is on screen. Prints, per run and as medians, the wall time from the start of the
// process to its end, the time the program itself reports, and the processor time it used.
// Usage: startup_bench [runs] [program]   (default 20 runs of ../app/veverivov)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

double segundosCpuHijos()
{
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString programa = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                      : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/veverivov"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("VEVERIVOV_STARTUP_PROBE"), QStringLiteral("1"));
    if (!entorno.contains(QStringLiteral("QT_QPA_PLATFORM")))
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> pared, propio, cpu;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        const double cpuAntes = segundosCpuHijos();
        QElapsedTimer reloj;
        reloj.start();
        p.start(programa, {});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", i + 1, qPrintable(p.errorString()));
            return 1;
        }
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        const double cpuMs = (segundosCpuHijos() - cpuAntes) * 1000;
        const QByteArray salida = p.readAllStandardOutput();
        const qsizetype at = salida.indexOf("startup-ms ");
        const double suyo = at >= 0 ? salida.mid(at + 11).trimmed().split('\n').first().toDouble() : -1;
        std::printf("run %2d: wall %7.1f ms  reported %5.0f ms  cpu %7.1f ms\n", i + 1, ms, suyo, cpuMs);
        pared.push_back(ms);
        propio.push_back(suyo);
        cpu.push_back(cpuMs);
    }
    std::printf("median of %d: wall %.1f ms  reported %.0f ms  cpu %.1f ms\n", runs, mediana(pared), mediana(propio),
                mediana(cpu));
    return 0;
}
