// Builds the final annex of "Prova" with the real Java tools in a loop, until it is killed:
//   anexo_bucle <program folder>         lays the folder out on first use; "listo" once begun
//   anexo_bucle <program folder> una     one annex; exit 0 when it was made without a message
#include "annex/entornoanexo.h"

#include "common/fakeprompter.h"
#include "core/programfolder.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool una = argc > 2 && QByteArray(argv[2]) == "una";
    vv::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    if (!QFileInfo::exists(vv::identidad::ficheroSolicitud("Prova")))
        vvtest::prepararCarpetaAnexo(vv::programFolder());

    vvtest::FakePrompter prompter;
    vvtest::ExportacionFija exportacion;
    vvtest::AbridorFalso abridor;
    vvtest::FormHostPrueba host;
    vv::annex::setExportacionDades(&exportacion);
    vv::annex::setAbridorPdf(&abridor);
    std::unique_ptr<vv::form::TFPIC> form = vvtest::abrirProva(host);
    vv::annex::AnexoPIC anexo;
    std::puts("listo");
    std::fflush(stdout);
    for (;;) {
        anexo.GenerarPDFDefinitivo(*form);
        if (una) {
            for (const QString &t : prompter.texts())
                std::fprintf(stderr, "%s\n", qPrintable(t));
            return prompter.texts().isEmpty() && abridor.abiertos.size() == 1 ? 0 : 1;
        }
    }
}
