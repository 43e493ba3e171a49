// The whole attach check of "Buscar arxiu" (the library's reading, then the attachment tool on
// Java, and the copy into the document's folder) against `qpdf --check`, on real reports: the
// PDFs under /usr/share/doc (gzipped ones too), those rewritten by qpdf (object streams,
// linearised) and by cairo (pdftocairo), manuals joined by pdfunite, and a report written by Qt;
// VV_BENCH_INFORMES names a folder of further reports. Each report is checked in turn, in the
// same run, best of two each, by qpdf and by the check as the user waits for it: the tool
// started ahead as the button starts it, before the chooser opens, and ready (as it is after
// any real time in the chooser: kTiempoEnDialogoMs here), timed from the file's choice to the
// answer. The check with a tool started at its turn (the runtime's start included) and the
// library alone are timed beside it. Prints every report's times and ratios, then the median and
// 90th percentile of each ratio. Without qpdf, Java, the tool or any report it says so and
// measures nothing.
#include "annex/comprobadorpdf.h"
#include "core/programfolder.h"
#include "core/registry.h"
#include "form/memoria.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kVeces = 2;
// The user's time in the chooser, during which the tool started ahead starts and gets ready.
constexpr int kTiempoEnDialogoMs = 2000;

// Runs `programa` with `argumentos`, its output thrown away; true when it ended with 0.
bool ejecutar(const QString &programa, const QStringList &argumentos, int limiteMs = 120000)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(programa, argumentos);
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A report that the attach check may take: a PDF of at most 15 MB.
bool esInforme(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) && f.size() <= vv::form::kTamanoMaximoMemoria && f.read(5) == "%PDF-";
}

// A report of some forty pages of text, as an editor on Qt writes one.
void informeQt(const QString &ruta)
{
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    for (int i = 0; i < 40; ++i) {
        if (i > 0)
            w.newPage();
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
        p.drawText(QPointF(72, 72), QStringLiteral("%1. Objectius del projecte").arg(i + 1));
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
        for (int l = 0; l < 50; ++l)
            p.drawText(QPointF(72, 100 + 13 * l),
                       QStringLiteral("Línia %1: el projecte desenvolupa un procés nou de fabricació amb "
                                      "accents (àéíòú) i xifres %2.")
                           .arg(l + 1)
                           .arg(i * 100 + l));
    }
}

// The set of reports, in `carpeta`.
QStringList informes(const QString &carpeta)
{
    QStringList base;
    QDirIterator it(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.pdf"), QStringLiteral("*.pdf.gz")},
                    QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    QStringList encontrados;
    while (it.hasNext())
        encontrados << it.next();
    encontrados.sort();
    for (const QString &f : encontrados) {
        QString nombre = f.mid(15);
        nombre.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (nombre.endsWith(QLatin1String(".gz")))
            nombre.chop(3);
        const QString destino = QDir(carpeta).filePath(QStringLiteral("doc_") + nombre);
        if (f.endsWith(QLatin1String(".gz"))) {
            QProcess gz;
            gz.setStandardOutputFile(destino);
            gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), f});
            gz.waitForFinished(60000);
        } else {
            QFile::copy(f, destino);
        }
        if (esInforme(destino))
            base << destino;
        else
            QFile::remove(destino);
    }
    const QString qt = QDir(carpeta).filePath(QStringLiteral("qt_informe.pdf"));
    informeQt(qt);
    if (esInforme(qt))
        base << qt;

    QStringList todos = base;
    const auto hecho = [&](const QString &ruta, bool ok) {
        if (ok && esInforme(ruta))
            todos << ruta;
        else
            QFile::remove(ruta);
    };
    for (const QString &b : base) {
        const QString sin = b.chopped(4);
        hecho(sin + QStringLiteral("_flujos.pdf"),
              ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), b, sin + QStringLiteral("_flujos.pdf")}));
        hecho(sin + QStringLiteral("_lineal.pdf"),
              ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--linearize"), b, sin + QStringLiteral("_lineal.pdf")}));
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty() && QFileInfo(b).size() < 600 * 1024)
            hecho(sin + QStringLiteral("_cairo.pdf"),
                  ejecutar(QStringLiteral("pdftocairo"), {QStringLiteral("-pdf"), b, sin + QStringLiteral("_cairo.pdf")}));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfunite")).isEmpty() && base.size() > 1) {
        const QString unidos = QDir(carpeta).filePath(QStringLiteral("pdfunite_todos.pdf"));
        hecho(unidos, ejecutar(QStringLiteral("pdfunite"), base + QStringList{unidos}));
        const QString dos = QDir(carpeta).filePath(QStringLiteral("pdfunite_dos.pdf"));
        hecho(dos, ejecutar(QStringLiteral("pdfunite"), {base[0], base[1], dos}));
    }
    if (const QString propios = qEnvironmentVariable("VV_BENCH_INFORMES"); !propios.isEmpty())
        for (const QFileInfo &fi : QDir(propios).entryInfoList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files))
            if (esInforme(fi.absoluteFilePath()))
                todos << fi.absoluteFilePath();
    return todos;
}

// Wall-clock milliseconds of `qpdf --check` on `informe`, as its own process.
double tiempoQpdf(const QString &informe)
{
    const QByteArray ruta = QFile::encodeName(informe);
    // What is buffered would be written again by the child's freopen.
    std::fflush(stdout);
    std::fflush(stderr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execlp("qpdf", "qpdf", "--check", ruta.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    return t.nsecsElapsed() / 1e6;
}

double percentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const double pos = p * double(v.size() - 1);
    const size_t i = size_t(pos);
    return i + 1 < v.size() ? v[i] + (pos - double(i)) * (v[i + 1] - v[i]) : v[i];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString construido = QStringLiteral(VV_BUILD_DIR "/app/java");
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        std::printf("qpdf is not installed: nothing measured\n");
        return 0;
    }
    if (!QFileInfo::exists(construido + QStringLiteral("/Adjuntador2.jar")) || vv::javaExecutable().isEmpty()) {
        std::printf("no Java runtime or attachment tool built: nothing measured\n");
        return 0;
    }
    QTemporaryDir programa, reportes;
    vv::setProgramFolder(programa.path());
    QDir().mkpath(programa.filePath(QStringLiteral("java")));
    // The Java folder as the build lays it out.
    for (const QString &f : QDir(construido).entryList({QStringLiteral("*.jar"), QStringLiteral("*.jsa")}, QDir::Files))
        QFile::link(QFileInfo(QDir(construido).filePath(f)).canonicalFilePath(),
                    programa.filePath(QStringLiteral("java/")) + f);
    vv::annex::instalarComprobadorPDF();

    const QStringList lista = informes(reportes.path());
    if (lista.isEmpty()) {
        std::printf("no reports found on this machine: nothing measured\n");
        return 0;
    }
    std::printf("%lld reports; best of %d runs each, wall clock; the tool started ahead %d ms before the choice\n",
                static_cast<long long>(lista.size()), kVeces, kTiempoEnDialogoMs);
    std::printf("%-40s %9s %8s %8s %8s %7s %7s %7s %7s\n", "report", "bytes", "qpdf ms", "wait ms", "fresh ms",
                "lib ms", "wait/q", "fresh/q", "lib/q");
    std::vector<double> razones, razonesFresca, razonesLibreria, tiemposQpdf, tiemposEspera, tiemposFresca;
    int n = 0, rechazados = 0, distintos = 0;
    for (const QString &informe : lista) {
        double qpdf = 1e100, espera = 1e100, fresca = 1e100, libreria = 1e100;
        QString rechazo, rechazoFresca;
        for (int i = 0; i < kVeces; ++i) {
            qpdf = std::min(qpdf, tiempoQpdf(informe));
            // As the user meets it: the tool started as the button is clicked, the file chosen later.
            std::unique_ptr<vv::form::AdjuntadorPreparado> preparado = vv::form::PrepararAdjuntador(vv::javaExecutable());
            QThread::msleep(kTiempoEnDialogoMs);
            QString documento = programa.filePath(QStringLiteral("Sol·licituds/D%1").arg(n++));
            QElapsedTimer t;
            t.start();
            const vv::form::ResultadoAdjuntar r = vv::form::AdjuntarMemoria(informe, documento, std::move(preparado));
            espera = std::min(espera, t.nsecsElapsed() / 1e6);
            rechazo = r.mensaje;
            // The tool started at its turn: the runtime's start is waited for.
            documento = programa.filePath(QStringLiteral("Sol·licituds/D%1").arg(n++));
            t.restart();
            const vv::form::ResultadoAdjuntar f = vv::form::AdjuntarMemoria(informe, documento, vv::javaExecutable());
            fresca = std::min(fresca, t.nsecsElapsed() / 1e6);
            rechazoFresca = f.mensaje;
            t.restart();
            (void)vv::annex::DefectoDeLibreria(informe);
            libreria = std::min(libreria, t.nsecsElapsed() / 1e6);
        }
        razones.push_back(espera / qpdf);
        razonesFresca.push_back(fresca / qpdf);
        razonesLibreria.push_back(libreria / qpdf);
        tiemposQpdf.push_back(qpdf);
        tiemposEspera.push_back(espera);
        tiemposFresca.push_back(fresca);
        std::printf("%-40s %9lld %8.0f %8.0f %8.0f %7.0f %7.2f %7.2f %7.2f%s\n",
                    qPrintable(QFileInfo(informe).fileName().left(40)), static_cast<long long>(QFileInfo(informe).size()),
                    qpdf, espera, fresca, libreria, espera / qpdf, fresca / qpdf, libreria / qpdf,
                    rechazo.isEmpty() ? "" : "  (refused)");
        if (!rechazo.isEmpty()) {
            ++rechazados;
            std::printf("    %s\n", qPrintable(rechazo.simplified()));
        }
        if (rechazo != rechazoFresca) {
            ++distintos;
            std::printf("    started at its turn: %s\n", qPrintable(rechazoFresca.simplified()));
        }
    }
    std::printf("the user's wait (tool started ahead) / qpdf --check: median %.2f, 90th percentile %.2f (%d of %lld refused)\n",
                percentil(razones, 0.5), percentil(razones, 0.9), rechazados, static_cast<long long>(lista.size()));
    std::printf("with the runtime's start (tool at its turn) / qpdf:  median %.2f, 90th percentile %.2f\n",
                percentil(razonesFresca, 0.5), percentil(razonesFresca, 0.9));
    std::printf("library alone / qpdf --check:                        median %.2f, 90th percentile %.2f\n",
                percentil(razonesLibreria, 0.5), percentil(razonesLibreria, 0.9));
    std::printf("median times: the user's wait %.0f ms, with the runtime's start %.0f ms, qpdf --check %.0f ms\n",
                percentil(tiemposEspera, 0.5), percentil(tiemposFresca, 0.5), percentil(tiemposQpdf, 0.5));
    if (distintos)
        std::printf("%d reports answered differently by the tool started ahead and at its turn\n", distintos);
    return 0;
}
