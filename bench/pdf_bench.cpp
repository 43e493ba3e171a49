// Appending a 15 MB, 300-page report to a 10-page annex and writing the result, timed against
// qpdf doing the same: `qpdf --empty --pages a.pdf b.pdf -- out.pdf`. Prints both and the ratio.
#include "annex/pdf/libpdf.h"

#include "bench/common/pdfruido.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

template <class F> double mejorDe(int veces, F f)
{
    double mejor = 1e100;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, t.nsecsElapsed() / 1e6);
    }
    return mejor;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    vvbench::escribirPdfRuido(a, 10, 0);
    vvbench::escribirPdfRuido(b, 300, 210); // about 50 KB of (JPEG-compressed) noise per page
    std::printf("a.pdf: %lld bytes, b.pdf: %lld bytes\n", static_cast<long long>(QFileInfo(a).size()),
                static_cast<long long>(QFileInfo(b).size()));

    const double nuestro = mejorDe(5, [&] {
        vv::pdf::TLibPDF host(a);
        vv::pdf::TLibPDF informe(b);
        host.adjuntar(informe, 1, false);
        host.generar(dir.filePath("nuestro.pdf"));
    });
    std::printf("vv_pdf: %.1f ms (%lld bytes)\n", nuestro,
                static_cast<long long>(QFileInfo(dir.filePath("nuestro.pdf")).size()));

    if (QStandardPaths::findExecutable("qpdf").isEmpty()) {
        std::printf("qpdf is not installed: no comparison\n");
        return 0;
    }
    const double qpdf = mejorDe(5, [&] {
        QProcess::execute("qpdf", {"--empty", "--pages", a, b, "--", dir.filePath("qpdf.pdf")});
    });
    std::printf("qpdf:   %.1f ms (%lld bytes)\n", qpdf, static_cast<long long>(QFileInfo(dir.filePath("qpdf.pdf")).size()));
    std::printf("ratio vv_pdf / qpdf: %.2f\n", nuestro / qpdf);
    return 0;
}
