// Copies a document over the one at the destination and is killed (SIGKILL) at one moment of the
// copy:
//   copia_pasos <file> <folder> <destination file> <destination folder> <moment>
// <moment> is the number of a PasoCopia; the process ends with exit status 0 only when the copy
// went past that moment without reaching it (it does not, with a folder to copy).
#include "shell/copiadocumento.h"

#include "core/vverror.h"

#include <QString>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 6)
        return 2;
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    const int momento = QByteArray(argv[5]).toInt();
    vv::shell::setObservadorCopia([momento](vv::shell::PasoCopia paso) {
        if (int(paso) == momento)
            ::kill(::getpid(), SIGKILL);
    });
    try {
        vv::shell::copiarDocumento(arg(1), arg(3), arg(2), arg(4));
    } catch (const VvError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
