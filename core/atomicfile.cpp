#include "core/atomicfile.h"

#include "core/carpeta.h"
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

GanchoCreacion &gancho()
{
    static GanchoCreacion g;
    return g;
}

// Makes a new file or folder of ours with `hacer` (a descriptor of it, -1 with errno set) under
// a free name beside `path`, in the folder `dir` (AT_FDCWD: the names are paths), and locks it
// for as long as the descriptor is open; invalid with errno set. `nombre` gets its path. A
// program starting before the lock was taken may have removed it: another name is taken.
Descriptor crearPropio(int dir, const QString &path, QLatin1String prefijo, QString &nombre,
                       const std::function<int(const QByteArray &)> &hacer)
{
    for (int intento = 0; intento < 100; ++intento) {
        nombre = nombrePropio(path, prefijo);
        const QByteArray nativo = QFile::encodeName(dir == AT_FDCWD ? nombre : QFileInfo(nombre).fileName());
        Descriptor fd(hacer(nativo));
        if (!fd.valido()) {
            if (errno != EEXIST)
                return fd;
            continue;
        }
        // Where files take no locks it goes unlocked: the start-up then leaves all of ours there
        // alone.
        if (bloquearNombrado(fd.fd(), dir, nativo, true) != ENOENT)
            return fd;
    }
    return Descriptor();
}

// A new file of our temporary name beside `path`, in the folder `dir`, readable by its owner only
// and locked for as long as the descriptor is open; invalid with errno set.
Descriptor crearTemporal(int dir, const QString &path, QString &nombre)
{
    return crearPropio(dir, path, kPrefijoTemporal, nombre, [dir, &nombre](const QByteArray &nativo) {
        const int fd = ::openat(dir, nativo.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 && gancho())
            gancho()(nombre);
        return fd;
    });
}

// The folder of `path`, opened as the caller named it; invalid with errno set.
Descriptor carpetaDe(const QString &path)
{
    return Descriptor(
        ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// `data` in a new temporary of ours beside `path`, in its folder `carpeta`, on disk. Failures
// name `path`.
TemporaryFile escribirTemporal(Descriptor carpeta, const QString &path, const QByteArray &data, bool ownerOnly)
{
    if (!carpeta.valido())
        cannotCreate(path, errno);
    // The temporary is created readable by its owner only, so a plain interface file is never
    // readable by others, not even for a moment; a replaced file keeps its mode.
    QString temporal;
    Descriptor lock = crearTemporal(carpeta.fd(), path, temporal);
    if (!lock.valido())
        cannotCreate(path, errno);
    const int descriptor = lock.fd();
    const int dir = carpeta.fd();
    TemporaryFile archivo(std::move(carpeta), QFileInfo(temporal).fileName(), temporal, std::move(lock));
    struct stat previo {};
    const bool hayPrevio =
        ::fstatat(dir, QFile::encodeName(QFileInfo(path).fileName()).constData(), &previo, 0) == 0
        && S_ISREG(previo.st_mode);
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
    Descriptor duplicado(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    if (const int e = duplicado.valido() ? duplicado.cerrar() : errno; e != 0)
        cannotCreate(path, e);
    return archivo;
}

void writeAtomically(const QString &path, const QByteArray &data, bool ownerOnly)
{
    escribirTemporal(carpetaDe(path), path, data, ownerOnly).putInPlace(path);
}

// Removes our temporary `nombre` of `carpeta` unless a running program holds its lock.
void quitarSiAbandonado(const Carpeta &carpeta, const QString &nombre)
{
    const QByteArray nativo = QFile::encodeName(nombre);
    const Descriptor fd(::openat(carpeta.fd(), nativo.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.valido() && bloquearNombrado(fd.fd(), carpeta.fd(), nativo) == 0)
        carpeta.borrar(nombre);
}

// removeStaleTemporaries in the opened `carpeta` and the folders in it.
void quitarAbandonados(const Carpeta &carpeta)
{
    const auto lista = carpeta.nombres();
    if (!lista)
        return;
    for (const QString &n : *lista) {
        const auto e = carpeta.entrada(n);
        if (!e)
            continue;
        if (e->tipo == TipoEntrada::Carpeta)
            quitarAbandonados(carpeta.sub(n));
        else if (e->tipo == TipoEntrada::Fichero && isOwnTemporaryName(n))
            quitarSiAbandonado(carpeta, n);
    }
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, false);
}

TemporaryFile writeTemporaryFile(const QString &path, const QByteArray &data)
{
    return escribirTemporal(carpetaDe(path), path, data, false);
}

TemporaryFile Carpeta::temporal(const QString &nombre, const QByteArray &data) const
{
    Descriptor copia(abierta() ? ::fcntl(fd(), F_DUPFD_CLOEXEC, 0) : -1);
    if (!abierta())
        errno = m_error ? m_error : EBADF;
    return escribirTemporal(std::move(copia), ruta(nombre), data, false);
}

TemporaryFile::~TemporaryFile()
{
    // Removed before its lock goes, so that no other program finds it unlocked.
    if (!m_nombre.isEmpty())
        ::unlinkat(m_carpeta.fd(), QFile::encodeName(m_nombre).constData(), 0);
}

std::pair<int, QByteArray> TemporaryFile::destino(const QString &target) const
{
    const QFileInfo fi(target);
    if (QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(QFileInfo(m_path).absolutePath()))
        return {m_carpeta.fd(), QFile::encodeName(fi.fileName())};
    return {AT_FDCWD, QFile::encodeName(target)};
}

void TemporaryFile::putInPlace(const QString &target, Reemplazo reemplazo)
{
    const auto [dir, nombre] = destino(target);
    const QByteArray propio = QFile::encodeName(m_nombre);
    const bool hecho = renombrarEn(m_carpeta.fd(), propio, dir, nombre, reemplazo);
    if (!hecho)
        cannotCreate(target, errno);
    m_nombre.clear();
    m_lock.cerrar();
}

bool TemporaryFile::putInPlaceOver(const QString &target, const Identidad &previo)
{
    const auto [dir, destinoNativo] = destino(target);
    const QByteArray propio = QFile::encodeName(m_nombre);
    const int carpeta = m_carpeta.fd();
    // The two names trade places at once: `target` never stands empty, and what it held is
    // looked at under our name, where nothing else moves it.
    if (::renameat2(carpeta, propio.constData(), dir, destinoNativo.constData(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT)
            return false;
        if (errno != EINVAL && errno != ENOSYS)
            cannotCreate(target, errno);
        // A file system without that exchange: checked just before.
        const auto ahora = entradaEn(dir, destinoNativo);
        if (!ahora || !ahora->identidad.mismoObjeto(previo))
            return false;
        putInPlace(target);
        return true;
    }
    const auto cambiado = entradaEn(carpeta, propio);
    if (!cambiado || !cambiado->identidad.mismoObjeto(previo)) {
        // Not the file agreed on: it goes back untouched.
        if (::renameat2(carpeta, propio.constData(), dir, destinoNativo.constData(), RENAME_EXCHANGE) != 0)
            cannotCreate(target, errno);
        return false;
    }
    ::unlinkat(carpeta, propio.constData(), 0);
    m_nombre.clear();
    m_lock.cerrar();
    return true;
}

void writeOwnerOnlyFile(const QString &path, const QByteArray &data)
{
    writeAtomically(path, data, true);
}

bool renombrarSinReemplazar(const QString &de, const QString &a)
{
    return renombrarEn(AT_FDCWD, QFile::encodeName(de), AT_FDCWD, QFile::encodeName(a), Reemplazo::NoReemplazar);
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
    return entradaEn(AT_FDCWD, rutaNativa, enlaces);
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

BloqueoRuta::~BloqueoRuta() = default;

bool BloqueoRuta::tomar(const QString &ruta)
{
    m_fd.cerrar();
    const QByteArray nombre = QFile::encodeName(ruta);
    Descriptor fd(::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valido())
        return false;
    // The name is checked under the lock: its maker renames it away or removes it only while
    // holding the lock.
    if (const int e = bloquearNombrado(fd.fd(), AT_FDCWD, nombre); e != 0) {
        errno = e;
        return false;
    }
    m_fd = std::move(fd);
    return true;
}

QString crearCarpetaPropia(const QString &path, QLatin1String prefijo, int modo, BloqueoRuta &bloqueo)
{
    QString nombre;
    Descriptor fd = crearPropio(AT_FDCWD, path, prefijo, nombre, [&nombre, modo](const QByteArray &nativo) {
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
    if (!fd.valido())
        return {};
    bloqueo.m_fd = std::move(fd);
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
    const Descriptor carpeta = carpetaDe(path);
    if (!carpeta.valido())
        return errno ? errno : EACCES;
    QString temporal;
    const Descriptor fd = crearTemporal(carpeta.fd(), path, temporal);
    if (!fd.valido())
        return errno ? errno : EACCES;
    ::unlinkat(carpeta.fd(), QFile::encodeName(QFileInfo(temporal).fileName()).constData(), 0);
    return 0;
}

bool isOwnTemporaryName(const QString &fileName)
{
    return esNombrePropio(fileName, kPrefijoTemporal);
}

void removeStaleTemporaries(const QString &folder)
{
    quitarAbandonados(Carpeta::abrir(folder, Enlaces::Seguir));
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
    return QString::fromUtf8("El fitxer \"") + ruta + QString::fromUtf8("\" no és un fitxer normal")
        + textoTipoNoNormal(tipo) + QString::fromUtf8(" i no es pot llegir.");
}

FicheroLectura abrirFicheroNormal(const QString &path)
{
    Apertura a = abrirSinEsperar(AT_FDCWD, QFile::encodeName(path), O_RDONLY, Enlaces::Seguir);
    if (a.noNormal()) {
        if (S_ISDIR(a.modo))
            cannotOpen(path, EISDIR);
        const QString texto = textoFicheroNoNormal(path, tipoNoNormal(a.modo));
        throw FicheroNoNormal(texto, texto);
    }
    if (!a.abierto())
        cannotOpen(path, a.error);
    return std::move(a.fd);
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
    return leerTodo(fd.fd(), path, limite);
}

ScopedFileRemover::ScopedFileRemover(QString path) : m_path(std::move(path)), m_cual(identidadDe(m_path)) {}

ScopedFileRemover::~ScopedFileRemover()
{
    if (m_path.isEmpty() || !m_cual)
        return;
    const QFileInfo fi(m_path);
    Carpeta::abrir(fi.path(), Enlaces::Seguir).borrarSiEs(fi.fileName(), *m_cual);
}

} // namespace vv
