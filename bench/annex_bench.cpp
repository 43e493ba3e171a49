// The final annex end to end on a filled application with two companies: the template filling
// and the three Java tool runs on Debian's iText, beside the start of a bare JVM. Prints the
// best of three runs of each.
#include "annex/construir.h"
#include "annex/formulariofalso.h"
#include "annex/tforms.h"
#include "core/programfolder.h"
#include "core/registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Lays out a throwaway program folder from the build tree, then times three passes of building the
// annex's page documents and turning them into the PDF, each followed by a bare `java -version`,
// keeping the lowest time of each. The converter tools are prepared first and handed to
// generarPDF, so their start overlaps the page building inside the timed span. Without a Java
// runtime or pdfConv.jar it prints why and exits with 0 instead of failing.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString construido = QStringLiteral(VV_BUILD_DIR "/app");
    const QString java = vv::javaExecutable();
    // Only pdfConv.jar is checked for; the other tools are whatever the build's java folder holds.
    if (!QFileInfo::exists(construido + QStringLiteral("/java/pdfConv.jar")) || java.isEmpty()) {
        std::printf("no Java runtime or converter tools built: nothing measured\n");
        return 0;
    }
    QTemporaryDir programa;
    vv::setProgramFolder(programa.path());
    // The template, Java work and output folders must exist before the run writes into them.
    for (const char *d : {"Plantillas", "java/temporals", "PDF"})
        QDir().mkpath(programa.filePath(QLatin1String(d)));
    for (const QString &p : vv::annex::plantillas())
        QFile::copy(construido + QStringLiteral("/Plantillas/") + p + QStringLiteral(".bd"),
                    programa.filePath(QStringLiteral("Plantillas/") + p + QStringLiteral(".bd")));
    // Copying the canonical path takes the contents of the file a build entry resolves to.
    for (const QFileInfo &fi : QDir(construido + QStringLiteral("/java")).entryInfoList(QDir::Files))
        QFile::copy(fi.canonicalFilePath(), programa.filePath(QStringLiteral("java/") + fi.fileName()));

    vvtest::FormularioFalso form;
    qint64 anexo = -1, jvm = -1;
    int paginas = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // As the program does it: the tools start while the pages are built.
        auto herramientas = vv::annex::PrepararHerramientas(java, programa.filePath(QStringLiteral("java/")),
                                                            programa.filePath(QStringLiteral("PDF/N.pdf")), false);
        std::unique_ptr<TXMLTFORMS> p = vv::annex::ConstruirFormulariosSinCodigo(form, false, QString());
        paginas = p->numDocumentos();
        p->generarPDF(java, programa.filePath(QStringLiteral("java/")), programa.filePath(QStringLiteral("PDF/N.pdf")),
                      false, QStringLiteral("VEVERIVOV 0123456789"), std::move(herramientas));
        const qint64 ms = t.elapsed();
        // -1 marks that no pass has run yet: the first pass's time is taken as it is, later ones
        // only when lower.
        anexo = anexo < 0 ? ms : std::min(anexo, ms);
        t.restart();
        QProcess::execute(java, {QStringLiteral("-version")});
        const qint64 msJvm = t.elapsed();
        jvm = jvm < 0 ? msJvm : std::min(jvm, msJvm);
    }
    std::printf("final annex, %d page documents, two companies: %lld ms; bare JVM start: %lld ms\n", paginas,
                static_cast<long long>(anexo), static_cast<long long>(jvm));
    return 0;
}
