// Copies a document over the one at the destination, or renames one, and is killed (SIGKILL) at
// one moment of it:
//   copia_pasos <file> <folder> <destination file> <destination folder> <moment> [renombra|recupera][-][espera]
// <moment> is the number of a PasoCopia; the process ends with exit status 0 only when the copy
// went past that moment without reaching it (it does not, with a folder to copy). "renombra"
// renames <file> and <folder> to the destination instead of copying them; "recupera" does what a
// start does in the destination's folder after a kill (the other paths are not used). "espera"
// stops the copy at that moment instead: "parada" on its own line says it has stopped, and it goes
// on when its input ends.
//   copia_pasos nueva <program folder> <name>
// makes the new document <name> as "Nova" does, killed once its folder is made, as its file is
// being written.
#include "shell/copiadocumento.h"
#include "shell/tnsolicitud.h"

#include "core/atomicfile.h"
#include "core/programfolder.h"

#include "core/vverror.h"

#include <QFileInfo>
#include <QString>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "nueva") {
        vv::setProgramFolder(QString::fromLocal8Bit(argv[2]));
        vv::setGanchoCreacion([](const QString &) { ::kill(::getpid(), SIGKILL); });
        try {
            vv::shell::TNsolicitud::CrearSolicitud(QString::fromLocal8Bit(argv[3]));
        } catch (const VvError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 6 && argc != 7)
        return 2;
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    const int momento = QByteArray(argv[5]).toInt();
    const QByteArray modo = argc == 7 ? QByteArray(argv[6]) : QByteArray();
    const bool espera = modo.endsWith("espera");
    vv::shell::setObservadorCopia([momento, espera](vv::shell::PasoCopia paso) {
        if (int(paso) != momento)
            return;
        if (!espera)
            ::kill(::getpid(), SIGKILL);
        std::puts("parada");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    });
    try {
        if (modo.startsWith("recupera"))
            vv::shell::recuperarCopiasInterrumpidas(QFileInfo(arg(3)).absolutePath());
        else if (modo.startsWith("renombra"))
            vv::shell::renombrarDocumento(arg(1), arg(2), arg(3), arg(4));
        else
            vv::shell::copiarDocumento(arg(1), arg(3), arg(2), arg(4), vv::shell::lugarActual(arg(3), arg(4)));
    } catch (const VvError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
