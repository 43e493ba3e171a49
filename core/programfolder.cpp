/*
 * Finds the folder where the program keeps its files and maps relative paths into it.
 * programFolder() tries four sources in turn: an override set by setProgramFolder(), then the
 * VEVERIVOV_HOME variable, then the executable's folder once a QCoreApplication exists, and
 * finally the working directory. programPath() joins a relative path onto that folder through
 * resolvePath(), which fixes the case of each component that exists.
 */
#include "core/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vv {
namespace {
QString &overrideFolder()
{
    // A function-local static, so the override is built on first use and lasts for the process.
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("VEVERIVOV_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    // The instance is checked first because applicationDirPath() needs a QCoreApplication to
    // answer.
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(QDir::currentPath());
}

void setProgramFolder(const QString &path)
{
    overrideFolder() = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString resolvePath(const QString &base, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = QDir::cleanPath(base);
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QDir dir(current);
        QString chosen = part;
        // A component is looked up by case only when its given spelling does not exist, so
        // "llistats" under a base holding "Llistats" becomes "Llistats". When nothing matches, the
        // given spelling is kept. Every later component then lies under a folder that does not
        // exist, so it is kept as given too.
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(dir.filePath(part))) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    break;
                }
            }
        }
        current = dir.filePath(chosen);
    }
    return QDir::cleanPath(current);
}

QString programPath(const QString &relative)
{
    return resolvePath(programFolder(), relative);
}

} // namespace vv
