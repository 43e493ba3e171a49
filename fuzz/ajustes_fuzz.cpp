// The settings file from outside: "conf.bd" read as the program reads it (decrypted in memory,
// parsed, the `ini` root), every setting read, then one setting changed through the
// read-change-write path. Input: the first line is the new value, the rest the settings text.
// Properties: the new value reads back as written, and every other setting keeps its value.
#include "fuzz/fuzz_check.h"

#include "core/cp1252.h"
#include "core/ini.h"
#include "core/tcrypto.h"
#include "core/vverror.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

using namespace vv;

namespace {

const QString &ruta()
{
    // Every input writes the file three times, each synced: in memory where the system has a
    // memory-backed folder, so that the disk does not set the pace.
    static QTemporaryDir carpeta(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/vv_ajustes_XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/vv_ajustes_XXXXXX"));
    static const QString r = carpeta.path() + QStringLiteral("/conf.bd");
    return r;
}

void escribir(const QByteArray &bytes)
{
    QFile f(ruta());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QStringList todos(TXMLIniType ini)
{
    const TXMLProxyType p = ini.Get_Proxy();
    const TXMLServletType s = ini.Get_Servlet();
    return {p.Get_Activo(), p.Get_Server(), p.Get_Pport(), p.Get_Autentificacion(), p.Get_User(),
            p.Get_Pwd(), s.Get_Servidor(), s.Get_Puerto(), s.Get_Obtener(), s.Get_Procesar(),
            s.Get_Registrar(), s.Get_Datosempresa(), s.Get_Modo(), ini.Get_Acrobat().Get_Valor(),
            ini.Get_Java().Get_Valor()};
}

// A value a user can type: Windows-1252 text without control characters other than TAB.
QString valorTecleable(const QByteArray &linea)
{
    QString v = cp1252::decode(linea);
    v.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = entradaFuzz(data, size);

    // The file as it comes.
    escribir(bytes);
    try {
        XmlDocument d = readSettings(ruta());
        todos(GetIni(d));
    } catch (const VvError &) {
    }

    // The file holding the input as its settings text.
    const qsizetype salto = bytes.indexOf('\n');
    const QString nuevo = valorTecleable(salto < 0 ? QByteArray() : bytes.left(salto));
    const QByteArray texto = salto < 0 ? bytes : bytes.mid(salto + 1);
    escribir(TCrypto().EncriptarStream(texto));
    QStringList antes;
    try {
        XmlDocument d = readSettings(ruta());
        antes = todos(GetIni(d));
    } catch (const VvError &) {
        return 0;
    }
    changeSettings([&](TXMLIniType ini) { ini.Get_Proxy().Set_Pwd(nuevo); }, ruta());
    XmlDocument d = readSettings(ruta());
    QStringList despues = todos(GetIni(d));
    VV_FUZZ_CHECK(despues[5] == nuevo);
    despues[5] = antes[5];
    VV_FUZZ_CHECK(despues == antes);
    return 0;
}
