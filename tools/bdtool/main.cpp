// bdtool: encrypts and decrypts files in the system's encrypted format (plain variant).
//   bdtool encrypt IN OUT
//   bdtool decrypt IN OUT
// Exit 0 on success; otherwise the error text on standard error and a non-zero code.
#include "core/tcrypto.h"
#include "core/vverror.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("encrypt") && args[1] != QLatin1String("decrypt"))) {
        std::fprintf(stderr, "usage: bdtool encrypt|decrypt IN OUT\n");
        return 2;
    }
    try {
        const vv::TCrypto crypto;
        if (args[1] == QLatin1String("encrypt"))
            crypto.EncriptarFichero(args[2], args[3]);
        else
            crypto.DesencriptarFichero(args[2], args[3]);
    } catch (const VvError &e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
