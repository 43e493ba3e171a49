// Appends one PDF to another with the library, as the annex does, and reports how long it took
// (elapsed, and the processor time it used) and the peak memory of the whole process. Used by the regression table, the interoperability
// survey and the comparison with qpdf.
//   pdf_adjuntar HOST INFORME SALIDA
//   pdf_adjuntar INFORME          (reads it only)
// prints "ok" or "error: <the library's text>", then "ms=<elapsed> cpu_ms=<user + system>
// rss_kb=<peak>".
#include "annex/pdf/libpdf.h"
#include "core/vverror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <cstdio>
#include <sys/resource.h>

// The peak resident size of this program. The kernel's VmHWM belongs to this program's memory
// alone; getrusage's maximum carries over what the parent held when it started us.
long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &linea : f.readAll().split('\n'))
            if (linea.startsWith("VmHWM:"))
                return linea.mid(6).trimmed().split(' ').first().toLong();
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The processor time this program has used, user and system: unlike the elapsed time, it does
// not grow while other programs have the machine.
long long procesadorMs()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const auto ms = [](const timeval &t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(uso.ru_utime) + ms(uso.ru_stime);
}

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 2) {
        std::fprintf(stderr, "usage: pdf_adjuntar HOST INFORME SALIDA\n       pdf_adjuntar INFORME\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    int codigo = 0;
    try {
        if (argc == 2) {
            // Reading alone, as the check of an attached report does.
            vv::pdf::TLibPDF informe(QString::fromLocal8Bit(argv[1]));
        } else {
            vv::pdf::TLibPDF host(QString::fromLocal8Bit(argv[1]));
            vv::pdf::TLibPDF informe(QString::fromLocal8Bit(argv[2]));
            host.adjuntar(informe, 1, false);
            host.generar(QString::fromLocal8Bit(argv[3]));
        }
        std::printf("ok\n");
    } catch (const VvError &e) {
        std::printf("error: %s\n", e.text().toUtf8().constData());
        codigo = 1;
    }
    std::printf("ms=%lld cpu_ms=%lld rss_kb=%ld\n", static_cast<long long>(t.elapsed()), procesadorMs(), picoKb());
    return codigo;
}
