// Attaching a report of almost 15 MB end to end: the checks, the Java attachment tool on
// Debian's iText (JVM start included) and the copy into the document's folder; then the same
// through the form's "Buscar arxiu" button, the document's save included. Prints the best of
// three runs of each.
#include "annex/comprobadorpdf.h"
#include "bench/common/pdfruido.h"
#include "core/programfolder.h"
#include "core/registry.h"
#include "form/memoria.h"
#include "form/memoriaform.h"
#include "form/tfpic.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/partesinertes.h"
#include "core/identidad.h"
#include "core/solicitud.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the form can be built without a display, unless the
    // caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString construido = QStringLiteral(VV_BUILD_DIR "/app/java");
    // A missing jar or Java runtime ends with status 0, so an unequipped machine does not count as
    // a failure.
    if (!QFileInfo::exists(construido + QStringLiteral("/Adjuntador2.jar")) || vv::javaExecutable().isEmpty()) {
        std::printf("no Java runtime or attachment tool built: nothing measured\n");
        return 0;
    }
    QTemporaryDir programa, usuario;
    vv::setProgramFolder(programa.path());
    QDir().mkpath(programa.filePath(QStringLiteral("java")));
    // Each of the three files is linked by its canonical path into the temporary program folder's
    // java subfolder, where the attachment is looked for.
    for (const char *jar : {"Adjuntador2.jar", "itext.jar", "adjuntador.jsa"})
        QFile::link(QFileInfo(construido + QLatin1Char('/') + QLatin1String(jar)).canonicalFilePath(),
                    programa.filePath(QStringLiteral("java/")) + QLatin1String(jar));
    vv::annex::instalarComprobadorPDF();

    const QString informe = usuario.filePath(QStringLiteral("memoria.pdf"));
    // Pages drop by 10 from 300 until the file fits under kTamanoMaximoMemoria. After the loop,
    // paginas is 10 below the last count written, hence the +10 in the print. If 290 pages fit,
    // 300 is written and is too large, 290 fits, and paginas ends at 280.
    int paginas = 300;
    do {
        vvbench::escribirPdfRuido(informe, paginas, 210);
        paginas -= 10;
    } while (QFileInfo(informe).size() > vv::form::kTamanoMaximoMemoria);
    std::printf("report: %lld bytes, %d pages\n", static_cast<long long>(QFileInfo(informe).size()), paginas + 10);

    double mejor = 1e100;
    for (int i = 0; i < 3; ++i) {
        // Each run copies into a fresh document folder, Doc0 to Doc2, so no run finds an earlier
        // copy.
        const QString documento = programa.filePath(QStringLiteral("Sol·licituds/Doc%1").arg(i));
        QElapsedTimer t;
        t.start();
        const vv::form::ResultadoAdjuntar r = vv::form::AdjuntarMemoria(informe, documento, vv::javaExecutable());
        const double ms = t.nsecsElapsed() / 1e6;
        // Any refusal stops the benchmark with status 1 and prints the message.
        if (!r.adjuntado()) {
            std::printf("refused: %s\n", qPrintable(r.mensaje));
            return 1;
        }
        mejor = std::min(mejor, ms);
        std::printf("attach run %d: %.0f ms\n", i + 1, ms);
    }
    std::printf("attach 15 MB report, best of 3: %.0f ms (limit 3000 ms)\n", mejor);

    // Through the button: chooser answered, wait bar, attachment, save of the document.
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogos;
    vvtest::HostFormulario host;
    // The requests folder must exist before the encrypted documents are saved into it.
    QDir().mkpath(vv::identidad::GetRutaSolicitudes());
    double mejorBoton = 1e100;
    for (int i = 0; i < 3; ++i) {
        const QString nombre = QStringLiteral("Boto%1").arg(i);
        // Each run saves and opens a new document, Boto0 to Boto2, so every attachment starts from
        // a document without one.
        vv::FicheroDatos::saveEncryptedDocument(
            vv::FicheroDatos::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                                   QStringLiteral("1.0")),
            vv::identidad::ficheroSolicitud(nombre));
        vv::form::TFPIC form;
        vvtest::instalarPartesInertes(form);
        form.setHost(&host);
        form.setFormHost(&host);
        form.AbrirSolicitud(nombre);
        // The file chooser's answer is queued before the click that asks for it.
        dialogos.answerOpenFile(informe);
        // Cleared so that lastText can only come from this run's click.
        prompter.clear();
        QElapsedTimer t;
        t.start();
        vv::form::bt_rutaClick(form);
        const double ms = t.nsecsElapsed() / 1e6;
        // Success is judged by the final message shown to the user.
        if (prompter.lastText() != QStringLiteral("Fitxer adjuntat correctament.")) {
            std::printf("refused: %s\n", qPrintable(prompter.lastText()));
            return 1;
        }
        mejorBoton = std::min(mejorBoton, ms);
        std::printf("button run %d: %.0f ms\n", i + 1, ms);
    }
    std::printf("attach 15 MB report through the button, best of 3: %.0f ms (limit 3000 ms)\n", mejorBoton);
    return 0;
}
