#include "core/atomicfile.h"

#include "core/vverror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vv {
namespace {

[[noreturn]] void cannotCreate(const QString &path, const QString &reason)
{
    throw VvError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

const QLatin1String kPrefijoTemporal(".vvtmp-");

// The mode a new file gets from the process's umask, read where it does not change it (umask()
// would, for a moment, for every thread).
QFileDevice::Permissions defaultPermissions()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        return mode_t(022);
    }();
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

void writeAtomically(const QString &path, const QByteArray &data, bool ownerOnly)
{
    // The temporary is created readable by its owner only, so a plain interface file is never
    // readable by others, not even for a moment; a replaced file keeps its mode.
    QTemporaryFile file(temporaryNameTemplate(path));
    if (!file.open())
        cannotCreate(path, file.errorString());
    const QFileInfo previous(path);
    const QFileDevice::Permissions mode =
        ownerOnly ? (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
                  : previous.isFile() ? previous.permissions() : defaultPermissions();
    if (!file.setPermissions(mode))
        cannotCreate(path, file.errorString());
    if (file.write(data) != data.size() || !file.flush())
        cannotCreate(path, file.errorString());
    // On disk before it takes the old file's name: a crash leaves the old or the new content.
    if (::fdatasync(file.handle()) != 0)
        cannotCreate(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        cannotCreate(path, QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, false);
}

void writeOwnerOnlyFile(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, true);
}

QString temporaryNameTemplate(const QString &path)
{
    const QFileInfo fi(path);
    // Any name that fits the file system has a temporary that fits too: the name is cut.
    QString nombre = fi.fileName();
    while (QFile::encodeName(nombre).size() > 255 - 14)
        nombre.chop(1);
    return fi.path() + QLatin1Char('/') + kPrefijoTemporal + nombre + QStringLiteral("-XXXXXX");
}

bool isOwnTemporaryName(const QString &fileName)
{
    static const QRegularExpression nombre(QStringLiteral("^\\.vvtmp-.*-[A-Za-z0-9]{6}$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return fileName.startsWith(kPrefijoTemporal) && nombre.match(fileName).hasMatch();
}

void removeStaleTemporaries(const QString &folder)
{
    QDirIterator it(folder, {kPrefijoTemporal + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (isOwnTemporaryName(it.fileName()))
            QFile::remove(it.filePath());
    }
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VvError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // One allocation of the file's size, not a buffer grown while reading.
    QByteArray data;
    const qint64 size = file.size();
    if (size > 0 && size < (qint64(1) << 31)) {
        data.resize(size);
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(data.data() + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(got);
        data += file.readAll(); // a file that grew meanwhile
    } else {
        data = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        throw VvError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return data;
}

ScopedFileRemover::~ScopedFileRemover()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

} // namespace vv
