/*
 * Reads the machine's total memory from the MemTotal line of /proc/meminfo, or from a replacement
 * source kept in a function-local static that setFuenteMemInfo swaps.
 */
#include "core/memoria.h"

#include <QFile>
#include <QList>

namespace vv {

namespace {

std::function<QByteArray()> &fuenteMemInfo()
{
    static std::function<QByteArray()> fuente;
    return fuente;
}

QByteArray leerMemInfo()
{
    if (fuenteMemInfo())
        return fuenteMemInfo()();
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // /proc files report no size; read until the end.
    return f.readAll();
}

} // namespace

double MemoriaFisicaKB()
{
    const QList<QByteArray> lineas = leerMemInfo().split('\n');
    for (const QByteArray &linea : lineas) {
        if (!linea.startsWith("MemTotal:"))
            continue;
        // Drops the 9-character "MemTotal:" prefix; "MemTotal:   16318416 kB" gives "16318416" as
        // the first part.
        const QList<QByteArray> partes = linea.mid(9).simplified().split(' ');
        bool ok = false;
        const double kb = partes.isEmpty() ? 0 : partes.first().toDouble(&ok);
        // Text that is not a number, or a value of zero or below, gives 0.
        return ok && kb > 0 ? kb : 0;
    }
    return 0;
}

void setFuenteMemInfo(std::function<QByteArray()> fuente)
{
    fuenteMemInfo() = std::move(fuente);
}

} // namespace vv
