#include "core/atomicfile.h"

#include "core/fileutil.h"
#include "core/vverror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vv {
namespace {

// The cause in Catalan follows. The error number is taken from the call that failed: Qt's
// buffered writes report a short write without one, which is what a nearly full disk gives.
[[noreturn]] void cannotCreate(const QString &path, int errnum)
{
    throw errorFichero(path, errnum, OperacionFichero::Escribir);
}

[[noreturn]] void cannotOpen(const QString &path, int errnum)
{
    throw errorFichero(path, errnum, OperacionFichero::Leer);
}

// Whole writes and reads on a descriptor, retried when interrupted; false with errno set.
bool escribirTodo(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// A descriptor closed when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // close() reports a write the file system could not keep (NFS, quotas).
    bool cerrar()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

const QLatin1String kPrefijoTemporal(".vvtmp-");

// The mode a new file gets from the process's umask, read where it does not change it (umask()
// would, for a moment, for every thread).
mode_t defaultMode()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        return mode_t(022);
    }();
    return 0666 & ~mask;
}

// A new file of our temporary name beside `path`, readable by its owner only; -1 with errno set.
int crearTemporal(const QString &path, QString &nombre)
{
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString plantilla = temporaryNameTemplate(path);
    plantilla.chop(6);
    for (int intento = 0; intento < 100; ++intento) {
        QString sufijo;
        for (int i = 0; i < 6; ++i)
            sufijo += QLatin1Char(kLetras[QRandomGenerator::global()->bounded(int(sizeof kLetras) - 1)]);
        nombre = plantilla + sufijo;
        const int fd = ::open(QFile::encodeName(nombre).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// `data` in a new temporary of ours beside `path`, on disk; its name. Failures name `path`.
QString escribirTemporal(const QString &path, const QByteArray &data, bool ownerOnly)
{
    // The temporary is created readable by its owner only, so a plain interface file is never
    // readable by others, not even for a moment; a replaced file keeps its mode.
    QString temporal;
    Descriptor fd(crearTemporal(path, temporal));
    if (fd.get() < 0)
        cannotCreate(path, errno);
    ScopedFileRemover quitar(temporal);
    struct stat previo {};
    const bool hayPrevio = ::stat(QFile::encodeName(path).constData(), &previo) == 0 && S_ISREG(previo.st_mode);
    const mode_t mode = ownerOnly ? mode_t(0600) : hayPrevio ? mode_t(previo.st_mode & 0777) : defaultMode();
    if (::fchmod(fd.get(), mode) != 0)
        cannotCreate(path, errno);
    if (!escribirTodo(fd.get(), data.constData(), data.size()))
        cannotCreate(path, errno);
    // On disk before it takes the old file's name: a crash leaves the old or the new content.
    if (::fdatasync(fd.get()) != 0)
        cannotCreate(path, errno);
    if (!fd.cerrar())
        cannotCreate(path, errno);
    quitar.release();
    return temporal;
}

void writeAtomically(const QString &path, const QByteArray &data, bool ownerOnly)
{
    ScopedFileRemover quitar(escribirTemporal(path, data, ownerOnly));
    renameTemporary(quitar.path(), path);
    quitar.release();
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, false);
}

QString writeTemporaryFile(const QString &path, const QByteArray &data)
{
    return escribirTemporal(path, data, false);
}

void renameTemporary(const QString &temporal, const QString &path)
{
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(path).constData()) != 0)
        cannotCreate(path, errno);
}

void writeOwnerOnlyFile(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, true);
}

int pruebaEscritura(const QString &path)
{
    QString temporal;
    const int fd = crearTemporal(path, temporal);
    if (fd < 0)
        return errno ? errno : EACCES;
    ::close(fd);
    QFile::remove(temporal);
    return 0;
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

QByteArray readWholeFile(const QString &path, qint64 limite)
{
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        cannotOpen(path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        cannotOpen(path, errno);
    if (S_ISDIR(st.st_mode))
        cannotOpen(path, EISDIR);
    // Refused before anything is read: a file far larger than any of its kind is damaged.
    if (limite >= 0 && st.st_size > limite)
        throw FicheroDesmesurado(textoFicheroMalmes(path), textoFicheroMalmes(path));
    // One allocation of the file's size, not a buffer grown while reading.
    QByteArray data;
    if (st.st_size > 0 && st.st_size < (qint64(1) << 31))
        data.reserve(qsizetype(st.st_size) + 1);
    char bloque[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), bloque, sizeof bloque);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotOpen(path, errno);
        }
        if (n == 0)
            break;
        data.append(bloque, n);
        // A file that grows past the limit while it is read (a pipe, a device) is refused too.
        if (limite >= 0 && data.size() > limite)
            throw FicheroDesmesurado(textoFicheroMalmes(path), textoFicheroMalmes(path));
    }
    return data;
}

ScopedFileRemover::~ScopedFileRemover()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

} // namespace vv
