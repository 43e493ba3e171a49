// Appends one PDF to another with the library, as the annex does, and reports how long it took
// and the peak memory of the whole process. Used by the regression table, the interoperability
// survey and the comparison with qpdf.
//   pdf_adjuntar HOST INFORME SALIDA
// prints "ok" or "error: <the library's text>", then "ms=<elapsed> rss_kb=<peak>".
#include "annex/pdf/libpdf.h"
#include "core/vverror.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: pdf_adjuntar HOST INFORME SALIDA\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    int codigo = 0;
    try {
        vv::pdf::TLibPDF host(QString::fromLocal8Bit(argv[1]));
        vv::pdf::TLibPDF informe(QString::fromLocal8Bit(argv[2]));
        host.adjuntar(informe, 1, false);
        host.generar(QString::fromLocal8Bit(argv[3]));
        std::printf("ok\n");
    } catch (const VvError &e) {
        std::printf("error: %s\n", e.text().toUtf8().constData());
        codigo = 1;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("ms=%lld rss_kb=%ld\n", static_cast<long long>(t.elapsed()), uso.ru_maxrss);
    return codigo;
}
