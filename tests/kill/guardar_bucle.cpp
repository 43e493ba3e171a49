// Saves in a loop, the two versions in turn, until it is killed:
//   guardar_bucle documento <file.qvd> <a.xml> <b.xml> <first>   a document of about 2 MB, the
//                                                        two serialised versions read from files
//   guardar_bucle ajustes <conf.bd> <first>   the settings, read, changed and written back
// <first> (0 or 1) is the version written first: the one the file does not hold, so that any
// kill after the first save shows a change whatever the pace of the saves. The file must already
// hold one of the two versions. "listo" on its own line says the loop has begun.
#include "kill/versiones.h"

#include "core/atomicfile.h"
#include "core/tcrypto.h"

#include "core/ini.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QByteArray modo = argv[1];
    const QString ruta = QString::fromLocal8Bit(argv[2]);
    const int primera = QByteArray(argv[argc - 1]) == "0" ? 0 : 1;
    if (modo == "documento" && argc == 6) {
        // The serialised versions, saved as a document's save writes them (encrypted, replaced
        // atomically); not parsed here, so that the loop starts at once.
        const QByteArray versiones[2] = {vv::readWholeFile(QString::fromLocal8Bit(argv[3])),
                                         vv::readWholeFile(QString::fromLocal8Bit(argv[4]))};
        std::puts("listo");
        std::fflush(stdout);
        for (int i = primera;; i ^= 1)
            vv::TCrypto().encryptToFile(versiones[i], ruta);
    }
    if (modo == "ajustes" && argc == 4) {
        // The same settings written again first: the loop then runs warm, at the pace the test
        // measured, not at the pace of a first use.
        vv::writeSettings(vv::readSettings(ruta), ruta);
        std::puts("listo");
        std::fflush(stdout);
        for (int i = primera;; i ^= 1)
            vv::changeSettings([i](vv::TXMLIniType ini) { ini.Get_Proxy().Set_Pwd(vvtest::claveProxy(i)); }, ruta);
    }
    return 2;
}
