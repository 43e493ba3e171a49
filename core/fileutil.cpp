#include "core/fileutil.h"

#include "core/vverror.h"

#include <QFile>
#include <QMutex>

#include <algorithm>

namespace vv {
namespace {

QMutex g_fontsMutex;
QString g_fontsFolder;

QString withSlash(QString s)
{
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

} // namespace

QString FicheroEnCarpeta(const QString &carpeta, const QString &nombre)
{
    const qsizetype barra = std::max(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    const QString solo = nombre.mid(barra + 1);
    if (solo.isEmpty() || solo == QLatin1String(".") || solo == QLatin1String(".."))
        return {};
    return withSlash(carpeta) + solo;
}

QByteArray LeerFichero(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const qint64 size = file.size();
        QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError && data.size() == size)
            return data;
    }
    throw VvError(QStringLiteral("Error leyendo archivo: ") + path);
}

QString DirectorioWindows()
{
    return {};
}

QString DirectorioFuentes()
{
    {
        QMutexLocker lock(&g_fontsMutex);
        if (!g_fontsFolder.isEmpty())
            return withSlash(g_fontsFolder);
    }
    const QString env = qEnvironmentVariable("VEVERIVOV_FONTS");
    if (!env.isEmpty())
        return withSlash(env);
    return QStringLiteral("/usr/share/fonts/truetype/");
}

void setFontsFolder(const QString &folder)
{
    QMutexLocker lock(&g_fontsMutex);
    g_fontsFolder = folder;
}

} // namespace vv
