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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

Identidad identidadDeStat(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Whether the open file or folder `fd` still has the name `nombre` (a link in its place is not it).
bool sigueConNombre(int fd, const QString &nombre)
{
    struct stat abierto {};
    const auto nombrado = identidadDe(nombre);
    return ::fstat(fd, &abierto) == 0 && nombrado && identidadDeStat(abierto).mismoObjeto(*nombrado);
}

GanchoCreacion &gancho()
{
    static GanchoCreacion g;
    return g;
}

// Makes a new file or folder of ours with `hacer` (a descriptor of it, -1 with errno set) under
// a free name beside `path`, and locks it for as long as the descriptor is open; -1 with errno set.
// A program starting before the lock was taken may have removed it: another name is taken.
int crearPropio(const QString &path, QLatin1String prefijo, QString &nombre,
                const std::function<int(const QByteArray &)> &hacer)
{
    for (int intento = 0; intento < 100; ++intento) {
        nombre = nombrePropio(path, prefijo);
        const int fd = hacer(QFile::encodeName(nombre));
        if (fd < 0) {
            if (errno != EEXIST)
                return fd;
            continue;
        }
        int r;
        do
            r = ::flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        // Where files take no locks it goes unlocked: the start-up then leaves all of ours there
        // alone.
        if (r != 0 || sigueConNombre(fd, nombre))
            return fd;
        ::close(fd);
    }
    return -1;
}

// A new file of our temporary name beside `path`, readable by its owner only and locked for as
// long as the descriptor is open; -1 with errno set.
int crearTemporal(const QString &path, QString &nombre)
{
    return crearPropio(path, kPrefijoTemporal, nombre, [&nombre](const QByteArray &nativo) {
        const int fd = ::open(nativo.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && gancho())
            gancho()(nombre);
        return fd;
    });
}

// `data` in a new temporary of ours beside `path`, on disk. Failures name `path`.
TemporaryFile escribirTemporal(const QString &path, const QByteArray &data, bool ownerOnly)
{
    // The temporary is created readable by its owner only, so a plain interface file is never
    // readable by others, not even for a moment; a replaced file keeps its mode.
    QString temporal;
    const int descriptor = crearTemporal(path, temporal);
    if (descriptor < 0)
        cannotCreate(path, errno);
    TemporaryFile archivo(temporal, descriptor);
    struct stat previo {};
    const bool hayPrevio = ::stat(QFile::encodeName(path).constData(), &previo) == 0 && S_ISREG(previo.st_mode);
    const mode_t mode = ownerOnly ? mode_t(0600) : hayPrevio ? mode_t(previo.st_mode & 0777) : defaultMode();
    if (::fchmod(descriptor, mode) != 0)
        cannotCreate(path, errno);
    if (!escribirTodo(descriptor, data.constData(), data.size()))
        cannotCreate(path, errno);
    // On disk before it takes the old file's name: a crash leaves the old or the new content.
    if (::fdatasync(descriptor) != 0)
        cannotCreate(path, errno);
    // close() reports a write the file system could not keep (NFS, quotas); a duplicate is closed
    // for it, so that the open file, and with it the lock, stays until the file is in place.
    const int duplicado = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (duplicado < 0 || ::close(duplicado) != 0)
        cannotCreate(path, errno);
    return archivo;
}

void writeAtomically(const QString &path, const QByteArray &data, bool ownerOnly)
{
    escribirTemporal(path, data, ownerOnly).putInPlace(path);
}

// Removes our temporary `ruta` unless a running program holds its lock.
void quitarSiAbandonado(const QString &ruta)
{
    BloqueoRuta bloqueo;
    if (bloqueo.tomar(ruta))
        ::unlink(QFile::encodeName(ruta).constData());
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, false);
}

TemporaryFile writeTemporaryFile(const QString &path, const QByteArray &data)
{
    return escribirTemporal(path, data, false);
}

TemporaryFile::TemporaryFile(TemporaryFile &&other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_lock(std::exchange(other.m_lock, -1))
{
}

TemporaryFile::~TemporaryFile()
{
    // Removed before its lock goes, so that no other program finds it unlocked.
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    if (m_lock >= 0)
        ::close(m_lock);
}

void TemporaryFile::putInPlace(const QString &target, Reemplazo reemplazo)
{
    if (reemplazo == Reemplazo::Reemplazar
            ? ::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0
            : !renombrarSinReemplazar(m_path, target))
        cannotCreate(target, errno);
    m_path.clear();
    ::close(std::exchange(m_lock, -1));
}

bool TemporaryFile::putInPlaceOver(const QString &target, const Identidad &previo)
{
    const QByteArray propio = QFile::encodeName(m_path), destino = QFile::encodeName(target);
    // The two names trade places at once: `target` never stands empty, and what it held is
    // looked at under our name, where nothing else moves it.
    if (::renameat2(AT_FDCWD, propio.constData(), AT_FDCWD, destino.constData(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT)
            return false;
        if (errno != EINVAL && errno != ENOSYS)
            cannotCreate(target, errno);
        // A file system without that exchange: checked just before.
        const auto ahora = identidadDe(target);
        if (!ahora || !ahora->mismoObjeto(previo))
            return false;
        putInPlace(target);
        return true;
    }
    const auto cambiado = identidadDe(m_path);
    if (!cambiado || !cambiado->mismoObjeto(previo)) {
        // Not the file agreed on: it goes back untouched.
        if (::renameat2(AT_FDCWD, propio.constData(), AT_FDCWD, destino.constData(), RENAME_EXCHANGE) != 0)
            cannotCreate(target, errno);
        return false;
    }
    ::unlink(propio.constData());
    m_path.clear();
    ::close(std::exchange(m_lock, -1));
    return true;
}

void writeOwnerOnlyFile(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, true);
}

bool renombrarSinReemplazar(const QString &de, const QString &a)
{
    const QByteArray origen = QFile::encodeName(de), destino = QFile::encodeName(a);
    if (::renameat2(AT_FDCWD, origen.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: checked just before.
    if (entradaDe(destino)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(origen.constData(), destino.constData()) == 0;
}

QString nombrePropio(const QString &path, QLatin1String prefijo)
{
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo fi(path);
    // Any name that fits the file system has one of ours that fits too: the name is cut.
    QString nombre = fi.fileName();
    while (QFile::encodeName(nombre).size() > 255 - prefijo.size() - 7)
        nombre.chop(1);
    nombre = fi.path() + QLatin1Char('/') + prefijo + nombre + QLatin1Char('-');
    for (int i = 0; i < 6; ++i)
        nombre += QLatin1Char(kLetras[QRandomGenerator::global()->bounded(int(sizeof kLetras) - 1)]);
    return nombre;
}

bool esNombrePropio(const QString &fileName, QLatin1String prefijo)
{
    static const QRegularExpression resto(QStringLiteral("^.*-[A-Za-z0-9]{6}$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return fileName.startsWith(prefijo) && resto.match(QStringView(fileName).mid(prefijo.size())).hasMatch();
}

std::optional<Entrada> entradaDe(const QByteArray &rutaNativa, Enlaces enlaces)
{
    struct stat st {};
    if ((enlaces == Enlaces::Seguir ? ::stat(rutaNativa.constData(), &st) : ::lstat(rutaNativa.constData(), &st)) != 0)
        return std::nullopt;
    const TipoEntrada tipo = S_ISREG(st.st_mode) ? TipoEntrada::Fichero
        : S_ISDIR(st.st_mode)                    ? TipoEntrada::Carpeta
        : S_ISLNK(st.st_mode)                    ? TipoEntrada::Enlace
                                                 : TipoEntrada::Otro;
    return Entrada{identidadDeStat(st), tipo, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::optional<Identidad> identidadDe(const QString &ruta, Enlaces enlaces)
{
    const auto e = entradaDe(QFile::encodeName(ruta), enlaces);
    return e ? std::optional<Identidad>(e->identidad) : std::nullopt;
}

bool hayEntrada(const QString &ruta) { return entradaDe(QFile::encodeName(ruta)).has_value(); }

bool mismaRuta(const QString &a, const QString &b)
{
    const auto ia = identidadDe(a, Enlaces::Seguir);
    const auto ib = identidadDe(b, Enlaces::Seguir);
    return ia && ib && ia->mismoObjeto(*ib);
}

BloqueoRuta::~BloqueoRuta()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BloqueoRuta::tomar(const QString &ruta)
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The name is checked under the lock: its maker renames it away or removes it only while
    // holding the lock.
    const int e = ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : sigueConNombre(fd, ruta) ? 0 : ENOENT;
    if (e != 0) {
        ::close(fd);
        errno = e;
        return false;
    }
    m_fd = fd;
    return true;
}

QString crearCarpetaPropia(const QString &path, QLatin1String prefijo, int modo, BloqueoRuta &bloqueo)
{
    QString nombre;
    const int fd = crearPropio(path, prefijo, nombre, [&nombre, modo](const QByteArray &nativo) {
        if (::mkdir(nativo.constData(), mode_t(modo)) != 0)
            return -1;
        if (gancho())
            gancho()(nombre);
        const int fd = ::open(nativo.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Removed by a program starting meanwhile: another name is taken.
        if (fd < 0 && errno == ENOENT)
            errno = EEXIST;
        return fd;
    });
    if (fd < 0)
        return {};
    if (bloqueo.m_fd >= 0)
        ::close(bloqueo.m_fd);
    bloqueo.m_fd = fd;
    return nombre;
}

GanchoCreacion setGanchoCreacion(GanchoCreacion g)
{
    GanchoCreacion previo = std::move(gancho());
    gancho() = std::move(g);
    return previo;
}

int pruebaEscritura(const QString &path)
{
    QString temporal;
    const int fd = crearTemporal(path, temporal);
    if (fd < 0)
        return errno ? errno : EACCES;
    QFile::remove(temporal);
    ::close(fd);
    return 0;
}

bool isOwnTemporaryName(const QString &fileName)
{
    return esNombrePropio(fileName, kPrefijoTemporal);
}

void removeStaleTemporaries(const QString &folder)
{
    QDirIterator it(folder, {kPrefijoTemporal + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (isOwnTemporaryName(it.fileName()))
            quitarSiAbandonado(it.filePath());
    }
}

TipoNoNormal tipoNoNormal(unsigned modo)
{
    switch (modo & S_IFMT) {
    case S_IFIFO:
        return TipoNoNormal::Canonada;
    case S_IFSOCK:
        return TipoNoNormal::Socol;
    case S_IFCHR:
    case S_IFBLK:
        return TipoNoNormal::Dispositiu;
    case S_IFDIR:
        return TipoNoNormal::Carpeta;
    case S_IFLNK:
        return TipoNoNormal::Enllac;
    default:
        return TipoNoNormal::Altre;
    }
}

QString textoTipoNoNormal(TipoNoNormal tipo)
{
    const char *que = nullptr;
    switch (tipo) {
    case TipoNoNormal::Canonada:
        que = " (és una canonada amb nom)";
        break;
    case TipoNoNormal::Socol:
        que = " (és un sòcol)";
        break;
    case TipoNoNormal::Dispositiu:
        que = " (és un dispositiu)";
        break;
    case TipoNoNormal::Carpeta:
        que = " (és una carpeta)";
        break;
    case TipoNoNormal::Enllac:
        que = " (és un enllaç simbòlic)";
        break;
    case TipoNoNormal::Altre:
        que = "";
        break;
    }
    return QString::fromUtf8(que);
}

QString textoFicheroNoNormal(const QString &ruta, TipoNoNormal tipo)
{
    return QString::fromUtf8("El fitxer '") + ruta + QString::fromUtf8("' no és un fitxer normal")
        + textoTipoNoNormal(tipo) + QString::fromUtf8(" i no es pot llegir.");
}

FicheroLectura::~FicheroLectura()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FicheroLectura abrirFicheroNormal(const QString &path)
{
    const QByteArray nombre = QFile::encodeName(path);
    struct stat st {};
    const auto noNormal = [&path, &st] {
        const QString texto = textoFicheroNoNormal(path, tipoNoNormal(st.st_mode));
        return FicheroNoNormal(texto, texto);
    };
    // Judged before it is opened: opening a device may already act on it (a serial line, a tape).
    if (::stat(nombre.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw noNormal();
    // Without waiting, and judged again on what was opened: the name may have been given to a
    // pipe in between.
    FicheroLectura f(::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (f.fd() < 0)
        cannotOpen(path, errno);
    if (::fstat(f.fd(), &st) != 0)
        cannotOpen(path, errno);
    if (S_ISDIR(st.st_mode))
        cannotOpen(path, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw noNormal();
    // A plain file never makes a read wait; the flag goes so that no read reports EAGAIN.
    const int flags = ::fcntl(f.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(f.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        cannotOpen(path, errno);
    return f;
}

void abrirFicheroNormal(QFile &archivo)
{
    FicheroLectura f = abrirFicheroNormal(archivo.fileName());
    if (!archivo.open(f.fd(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        cannotOpen(archivo.fileName(), EIO);
    f.soltar();
}

QByteArray readWholeFile(const QString &path, qint64 limite)
{
    const FicheroLectura fd = abrirFicheroNormal(path);
    struct stat st {};
    if (::fstat(fd.fd(), &st) != 0)
        cannotOpen(path, errno);
    // Refused before anything is read: a file far larger than any of its kind is damaged.
    if (limite >= 0 && st.st_size > limite)
        throw FicheroDesmesurado(textoFicheroMalmes(path), textoFicheroMalmes(path));
    // One allocation of the file's size, not a buffer grown while reading.
    QByteArray data;
    if (st.st_size > 0 && st.st_size < (qint64(1) << 31))
        data.reserve(qsizetype(st.st_size) + 1);
    char bloque[65536];
    for (;;) {
        const ssize_t n = ::read(fd.fd(), bloque, sizeof bloque);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotOpen(path, errno);
        }
        if (n == 0)
            break;
        data.append(bloque, n);
        // A file that grows past the limit while it is read is refused too.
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
