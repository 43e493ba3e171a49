#include "core/carpeta.h"

#include "core/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace vv {

int Descriptor::cerrar()
{
    if (m_fd < 0)
        return 0;
    return ::close(std::exchange(m_fd, -1)) == 0 ? 0 : errno;
}

namespace {

QByteArray nativo(const QString &nombre) { return QFile::encodeName(nombre); }

// One entry of a folder: no path reaches past the folder it names.
bool esEntrada(const QString &nombre)
{
    return !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..")
        && !nombre.contains(QLatin1Char('/'));
}

GanchoCarpeta &ganchoCarpeta()
{
    static GanchoCarpeta g;
    return g;
}

GanchoApertura &ganchoApertura()
{
    static GanchoApertura g;
    return g;
}

void avisar(const Carpeta &carpeta, const QString &nombre, OperacionCarpeta op)
{
    if (ganchoCarpeta())
        ganchoCarpeta()(carpeta, nombre, op);
}

} // namespace

bool renombrarEn(int dir, const QByteArray &de, int destino, const QByteArray &a, Reemplazo reemplazo)
{
    if (reemplazo == Reemplazo::Reemplazar)
        return ::renameat(dir, de.constData(), destino, a.constData()) == 0;
    if (::renameat2(dir, de.constData(), destino, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (entradaEn(destino, a)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(dir, de.constData(), destino, a.constData()) == 0;
}


Apertura abrirSinEsperar(int dir, const QByteArray &nombre, int flags, Enlaces enlaces, unsigned modoNuevo)
{
    Apertura a;
    const int seguir = enlaces == Enlaces::Seguir ? 0 : AT_SYMLINK_NOFOLLOW;
    struct stat st {};
    // Judged before it is opened: opening a device may already act on it (a serial line, a tape).
    if (::fstatat(dir, nombre.constData(), &st, seguir) == 0 && !S_ISREG(st.st_mode)) {
        a.modo = st.st_mode;
        return a;
    }
    if (ganchoApertura())
        ganchoApertura()(dir, nombre);
    const int sinEsperar = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (enlaces == Enlaces::Seguir ? 0 : O_NOFOLLOW);
    a.fd = Descriptor(::openat(dir, nombre.constData(), flags | sinEsperar, mode_t(modoNuevo)));
    if (!a.fd.valido()) {
        if (errno == ELOOP && enlaces == Enlaces::NoSeguir)
            a.modo = S_IFLNK;
        else if (errno == EISDIR)
            a.modo = S_IFDIR;
        else
            a.error = errno;
        return a;
    }
    // Judged again on what was opened: the name may have been given to a pipe in between.
    if (::fstat(a.fd.fd(), &st) != 0) {
        a.error = errno;
        a.fd.cerrar();
        return a;
    }
    if (!S_ISREG(st.st_mode)) {
        a.modo = st.st_mode;
        a.fd.cerrar();
        return a;
    }
    // A plain file never makes a read wait; the flag goes so that no read reports EAGAIN.
    const int f = ::fcntl(a.fd.fd(), F_GETFL);
    if (f < 0 || ::fcntl(a.fd.fd(), F_SETFL, f & ~O_NONBLOCK) != 0) {
        a.error = errno;
        a.fd.cerrar();
    }
    return a;
}

bool esElNombrado(int fd, int dir, const QByteArray &nombre)
{
    struct stat abierto {}, nombrado {};
    return ::fstat(fd, &abierto) == 0 && ::fstatat(dir, nombre.constData(), &nombrado, AT_SYMLINK_NOFOLLOW) == 0
        && abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino;
}

int bloquearNombrado(int fd, int dir, const QByteArray &nombre, bool esperar)
{
    int r;
    do
        r = ::flock(fd, esperar ? LOCK_EX : LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0)
        return errno;
    return esElNombrado(fd, dir, nombre) ? 0 : ENOENT;
}

std::optional<Entrada> entradaEn(int dir, const QByteArray &nombre, Enlaces enlaces)
{
    struct stat st {};
    if (::fstatat(dir, nombre.constData(), &st, enlaces == Enlaces::Seguir ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const TipoEntrada tipo = S_ISREG(st.st_mode) ? TipoEntrada::Fichero
        : S_ISDIR(st.st_mode)                    ? TipoEntrada::Carpeta
        : S_ISLNK(st.st_mode)                    ? TipoEntrada::Enlace
                                                 : TipoEntrada::Otro;
    const Identidad identidad{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                              qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return Entrada{identidad, tipo, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

QByteArray leerTodo(int fd, const QString &ruta, qint64 limite)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw errorFichero(ruta, errno, OperacionFichero::Leer);
    // Refused before anything is read: a file far larger than any of its kind is damaged.
    if (limite >= 0 && st.st_size > limite)
        throw FicheroDesmesurado(textoFicheroMalmes(ruta), textoFicheroMalmes(ruta));
    // One allocation of the file's size, not a buffer grown while reading.
    QByteArray data;
    if (st.st_size > 0 && st.st_size < (qint64(1) << 31))
        data.reserve(qsizetype(st.st_size) + 1);
    char bloque[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw errorFichero(ruta, errno, OperacionFichero::Leer);
        }
        if (n == 0)
            break;
        data.append(bloque, n);
        // A file that grows past the limit while it is read is refused too.
        if (limite >= 0 && data.size() > limite)
            throw FicheroDesmesurado(textoFicheroMalmes(ruta), textoFicheroMalmes(ruta));
    }
    return data;
}

namespace {

// Writes all of `n` bytes at the offset `en` of `destino` (a short write goes on where it
// stopped); 0, or the errno of the write that failed.
int escribirEntero(int destino, const char *datos, size_t n, off_t en)
{
    for (size_t hecho = 0; hecho < n;) {
        const ssize_t w = ::pwrite(destino, datos + hecho, n - hecho, en + off_t(hecho));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        hecho += size_t(w);
    }
    return 0;
}

} // namespace

CopiaDescriptor copiarDescriptor(int origen, int destino, qint64 limite, const std::function<void()> &avance)
{
    CopiaDescriptor c;
    char bloque[65536];
    struct stat so {}, sd {};
    const off_t desde = ::lseek(origen, 0, SEEK_CUR);
    const off_t hacia = ::lseek(destino, 0, SEEK_CUR);
    // Between plain files, at offsets: a hole of the source (a sparse attachment) is left a hole,
    // the destination's size set at the end, so that a copy takes no more disk than its source.
    const bool huecos = desde >= 0 && hacia >= 0 && ::fstat(origen, &so) == 0 && ::fstat(destino, &sd) == 0
        && S_ISREG(so.st_mode) && S_ISREG(sd.st_mode);
    off_t hueco = -1; // where the data read now ends (the next hole, or the end)
    while (limite < 0 || c.bytes <= limite) {
        size_t pedir = sizeof bloque;
        if (huecos) {
            const off_t aqui = desde + off_t(c.bytes);
            if (hueco <= aqui) {
                const off_t datos = ::lseek(origen, aqui, SEEK_DATA);
                if (datos < 0 && errno != ENXIO && errno != EINVAL) {
                    c.errorLectura = errno;
                    return c;
                }
                // No data after `aqui`: the rest, up to the end, is a hole (ENXIO); a file system
                // that tells no holes (EINVAL) is read as it is.
                const off_t fin = datos >= 0 ? datos : errno == ENXIO ? ::lseek(origen, 0, SEEK_END) : aqui;
                if (fin > aqui) {
                    c.bytes += qint64(fin - aqui);
                    if (avance)
                        avance();
                    continue;
                }
                hueco = errno == EINVAL && datos < 0 ? -1 : ::lseek(origen, aqui, SEEK_HOLE);
                if (hueco <= aqui)
                    hueco = std::numeric_limits<off_t>::max();
            }
            pedir = size_t(std::min<off_t>(off_t(sizeof bloque), hueco - aqui));
        }
        const ssize_t n = huecos ? ::pread(origen, bloque, pedir, desde + off_t(c.bytes)) : ::read(origen, bloque, pedir);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            c.errorLectura = errno;
            return c;
        }
        if (n == 0) {
            // Past the end of the data read: a hole to the end, or a file cut meanwhile.
            if (huecos && qint64(::lseek(origen, 0, SEEK_END)) > desde + off_t(c.bytes)) {
                hueco = -1;
                continue;
            }
            break;
        }
        if (huecos) {
            c.errorEscritura = escribirEntero(destino, bloque, size_t(n), hacia + off_t(c.bytes));
        } else {
            for (ssize_t hecho = 0; hecho < n && !c.errorEscritura;) {
                const ssize_t w = ::write(destino, bloque + hecho, size_t(n - hecho));
                if (w < 0 && errno != EINTR)
                    c.errorEscritura = errno;
                else if (w > 0)
                    hecho += w;
            }
        }
        if (c.errorEscritura)
            return c;
        c.bytes += n;
        if (avance)
            avance();
    }
    if (huecos) {
        // A hole at the end has no data to write: the size says it. The offsets stand where a
        // read and a write would have left them.
        const off_t total = hacia + off_t(c.bytes);
        struct stat ahora {};
        if (::fstat(destino, &ahora) == 0 && ahora.st_size < total && ::ftruncate(destino, total) != 0)
            c.errorEscritura = errno;
        ::lseek(origen, desde + off_t(c.bytes), SEEK_SET);
        ::lseek(destino, total, SEEK_SET);
    }
    return c;
}

// ---- Carpeta ----

Carpeta Carpeta::abrir(const QString &ruta, Enlaces enlaces)
{
    Carpeta c;
    c.m_ruta = ruta;
    c.m_seguir = enlaces == Enlaces::Seguir;
    const int noSeguir = enlaces == Enlaces::Seguir ? 0 : O_NOFOLLOW;
    c.m_fd = Descriptor(::open(nativo(ruta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noSeguir));
    if (!c.m_fd.valido())
        c.m_error = errno == ELOOP ? ENOTDIR : errno;
    return c;
}

Carpeta Carpeta::sub(const QString &nombre) const
{
    Carpeta c;
    c.m_ruta = ruta(nombre);
    if (!abierta() || !esEntrada(nombre)) {
        c.m_error = abierta() ? EINVAL : m_error ? m_error : EBADF;
        return c;
    }
    c.m_fd = Descriptor(
        ::openat(fd(), nativo(nombre).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!c.m_fd.valido())
        c.m_error = errno == ELOOP ? ENOTDIR : errno;
    return c;
}

QString Carpeta::ruta(const QString &nombre) const
{
    if (m_ruta.endsWith(QLatin1Char('/')))
        return m_ruta + nombre;
    return m_ruta + QLatin1Char('/') + nombre;
}

std::optional<Identidad> Carpeta::identidad() const
{
    if (!abierta())
        return std::nullopt;
    const auto e = entradaEn(fd(), ".");
    return e ? std::optional<Identidad>(e->identidad) : std::nullopt;
}

bool Carpeta::sigueEnSuRuta() const
{
    const auto abierto = identidad();
    const auto nombrado = entradaEn(AT_FDCWD, nativo(m_ruta), m_seguir ? Enlaces::Seguir : Enlaces::NoSeguir);
    return abierto && nombrado && nombrado->identidad.mismoObjeto(*abierto);
}

std::optional<Entrada> Carpeta::entrada(const QString &nombre) const
{
    if (!abierta() || !esEntrada(nombre))
        return std::nullopt;
    return entradaEn(fd(), nativo(nombre));
}

std::optional<QStringList> Carpeta::nombres() const
{
    if (!abierta()) {
        errno = m_error ? m_error : EBADF;
        return std::nullopt;
    }
    // A descriptor of its own: the listing moves its offset, and closedir closes it.
    const int copia = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(copia);
    if (!dir) {
        const int e = errno;
        ::close(copia);
        errno = e;
        return std::nullopt;
    }
    QStringList out;
    errno = 0;
    while (const dirent *d = ::readdir(dir)) {
        const QByteArray n(d->d_name);
        if (n != "." && n != "..")
            out << QFile::decodeName(n);
        errno = 0;
    }
    const int e = errno;
    ::closedir(dir);
    if (e != 0) {
        errno = e;
        return std::nullopt;
    }
    return out;
}

Descriptor Carpeta::abrirLectura(const QString &nombre) const
{
    const QString r = ruta(nombre);
    if (!esEntrada(nombre))
        throw errorFichero(r, ENOENT, OperacionFichero::Leer);
    if (!abierta())
        throw errorFichero(r, m_error, OperacionFichero::Leer);
    Apertura a = abrirSinEsperar(fd(), nativo(nombre), O_RDONLY, Enlaces::NoSeguir);
    if (a.noNormal()) {
        if (S_ISDIR(a.modo))
            throw errorFichero(r, EISDIR, OperacionFichero::Leer);
        const QString texto = textoFicheroNoNormal(r, tipoNoNormal(a.modo));
        throw FicheroNoNormal(texto, texto);
    }
    if (!a.abierto())
        throw errorFichero(r, a.error, OperacionFichero::Leer);
    return std::move(a.fd);
}

QByteArray Carpeta::leer(const QString &nombre, qint64 limite) const
{
    const Descriptor f = abrirLectura(nombre);
    return leerTodo(f.fd(), ruta(nombre), limite);
}

Descriptor Carpeta::crear(const QString &nombre, unsigned modo) const
{
    if (!abierta() || !esEntrada(nombre)) {
        errno = abierta() ? EINVAL : m_error ? m_error : EBADF;
        return Descriptor();
    }
    return Descriptor(::openat(fd(), nativo(nombre).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode_t(modo)));
}

void Carpeta::escribir(const QString &nombre, const QByteArray &data) const
{
    temporal(nombre, data).putInPlace(ruta(nombre));
}

bool Carpeta::copiar(const QString &de, const Carpeta &destino, const QString &a, qint64 limite, unsigned modo,
                     bool *errorEnDestino, const std::function<void()> &avance) const
{
    const auto fallo = [errorEnDestino](int e, bool enDestino) {
        if (errorEnDestino)
            *errorEnDestino = enDestino;
        errno = e;
        return false;
    };
    if (!abierta() || !esEntrada(de))
        return fallo(abierta() ? EINVAL : m_error ? m_error : EBADF, false);
    Apertura origen = abrirSinEsperar(fd(), nativo(de), O_RDONLY, Enlaces::NoSeguir);
    if (origen.noNormal())
        return fallo(S_ISDIR(origen.modo) ? EISDIR : S_ISLNK(origen.modo) ? ELOOP : EINVAL, false);
    if (!origen.abierto())
        return fallo(origen.error, false);
    Descriptor salida = destino.crear(a, modo);
    if (!salida.valido())
        return fallo(errno, true);
    const CopiaDescriptor c = copiarDescriptor(origen.fd.fd(), salida.fd(), limite, avance);
    int e = c.errorLectura ? c.errorLectura : c.errorEscritura;
    bool enDestino = !c.errorLectura;
    if (!e && limite >= 0 && c.bytes > limite) {
        e = EFBIG;
        enDestino = false;
    }
    if (!e && ::fsync(salida.fd()) != 0)
        e = errno;
    if (const int cerrado = salida.cerrar(); cerrado && !e)
        e = cerrado;
    if (e) {
        // Made here, by this call alone: nothing of anyone else's goes.
        ::unlinkat(destino.fd(), nativo(a).constData(), 0);
        return fallo(e, enDestino);
    }
    return true;
}

bool Carpeta::crearCarpeta(const QString &nombre, unsigned modo) const
{
    if (!abierta() || !esEntrada(nombre)) {
        errno = abierta() ? EINVAL : m_error ? m_error : EBADF;
        return false;
    }
    return ::mkdirat(fd(), nativo(nombre).constData(), mode_t(modo)) == 0;
}

bool Carpeta::renombrar(const QString &de, const QString &a, Reemplazo reemplazo) const
{
    return renombrar(de, *this, a, reemplazo);
}

bool Carpeta::renombrar(const QString &de, const Carpeta &destino, const QString &a, Reemplazo reemplazo) const
{
    if (!abierta() || !destino.abierta() || !esEntrada(de) || !esEntrada(a)) {
        const Carpeta &cerrada = abierta() ? destino : *this;
        errno = abierta() && destino.abierta() ? EINVAL : cerrada.m_error ? cerrada.m_error : EBADF;
        return false;
    }
    avisar(*this, de, OperacionCarpeta::Renombrar);
    return renombrarEn(fd(), nativo(de), destino.fd(), nativo(a), reemplazo);
}

bool Carpeta::borrar(const QString &nombre) const
{
    if (!abierta() || !esEntrada(nombre)) {
        errno = abierta() ? EINVAL : m_error ? m_error : EBADF;
        return false;
    }
    avisar(*this, nombre, OperacionCarpeta::Borrar);
    if (::unlinkat(fd(), nativo(nombre).constData(), 0) == 0 || errno == ENOENT)
        return true;
    return false;
}

namespace {

const QLatin1String kPrefijoBorrado(".vvbor-");

// The name a delete of `nombre`, which is to be `cual`, gives the entry while it looks at it:
// ".vvbor-<device>.<inode>.<name>-XXXXXX", so that what a killed delete left tells what was to go
// and where it came from.
QString nombreBorrado(const Carpeta &carpeta, const QString &nombre, const Identidad &cual)
{
    const QString marca = QString::number(cual.dispositivo, 16) + QLatin1Char('.') + QString::number(cual.inodo, 16)
        + QLatin1Char('.');
    return QFileInfo(nombrePropio(carpeta.ruta(marca + nombre), kPrefijoBorrado)).fileName();
}

// What nombreBorrado put in `aparte`; false when it is no such name. `nombre` is empty when the
// name had to be cut to fit.
bool leerNombreBorrado(const QString &aparte, Identidad &cual, QString &nombre)
{
    if (!esNombrePropio(aparte, kPrefijoBorrado))
        return false;
    const QString resto = aparte.mid(kPrefijoBorrado.size()).chopped(7);
    const int a = resto.indexOf(QLatin1Char('.')), b = resto.indexOf(QLatin1Char('.'), a + 1);
    bool ok1 = false, ok2 = false;
    if (a <= 0 || b <= a + 1)
        return false;
    cual = Identidad{resto.left(a).toULongLong(&ok1, 16), resto.mid(a + 1, b - a - 1).toULongLong(&ok2, 16)};
    nombre = resto.mid(b + 1);
    // At the file system's limit the name may have been cut: it is not known whole.
    if (QFile::encodeName(aparte).size() >= 252 || !esEntrada(nombre))
        nombre.clear();
    return ok1 && ok2;
}

} // namespace

bool Carpeta::borrarSiEs(const QString &nombre, const Identidad &cual) const
{
    if (!abierta() || !esEntrada(nombre)) {
        errno = abierta() ? EINVAL : m_error ? m_error : EBADF;
        return false;
    }
    avisar(*this, nombre, OperacionCarpeta::Borrar);
    // Under a name of ours nothing else moves it while it is looked at; a kill meanwhile leaves
    // it under that name, which acabarBorrados reads.
    const QString aparte = nombreBorrado(*this, nombre, cual);
    if (!renombrarEn(fd(), nativo(nombre), fd(), nativo(aparte), Reemplazo::NoReemplazar))
        return false;
    const auto e = entradaEn(fd(), nativo(aparte));
    int motivo = ESTALE;
    if (e && e->identidad.mismoObjeto(cual)) {
        avisar(*this, nombre, OperacionCarpeta::BorrarComprobado);
        if (::unlinkat(fd(), nativo(aparte).constData(), e->tipo == TipoEntrada::Carpeta ? AT_REMOVEDIR : 0) == 0)
            return true;
        motivo = errno;
    }
    // Another file took the name since it was looked at, or a folder holds something: it goes
    // back untouched.
    const int devuelto = renombrarEn(fd(), nativo(aparte), fd(), nativo(nombre), Reemplazo::NoReemplazar) ? 0 : errno;
    errno = devuelto ? devuelto : motivo;
    return false;
}

QStringList Carpeta::acabarBorrados() const
{
    QStringList quedan;
    const auto lista = nombres();
    if (!lista)
        return quedan;
    for (const QString &aparte : *lista) {
        Identidad cual;
        QString nombre;
        if (!leerNombreBorrado(aparte, cual, nombre))
            continue;
        const auto e = entradaEn(fd(), nativo(aparte));
        if (!e)
            continue; // its own program finished it meanwhile
        // What was found to be the one to go goes, as it would have (a folder only when empty).
        if (e->identidad.mismoObjeto(cual)
            && ::unlinkat(fd(), nativo(aparte).constData(), e->tipo == TipoEntrada::Carpeta ? AT_REMOVEDIR : 0) == 0)
            continue;
        // Anything else goes back to its own name, where nothing has it.
        if (nombre.isEmpty() || !renombrarEn(fd(), nativo(aparte), fd(), nativo(nombre), Reemplazo::NoReemplazar))
            if (entradaEn(fd(), nativo(aparte)))
                quedan << aparte;
    }
    return quedan;
}

bool Carpeta::borrarCarpeta(const QString &nombre) const
{
    const Carpeta dentro = sub(nombre);
    if (!dentro.abierta()) {
        errno = dentro.error();
        return errno == ENOENT;
    }
    const auto lista = dentro.nombres();
    if (!lista)
        return false;
    bool todo = true;
    for (const QString &n : *lista)
        todo = dentro.borrarTodo(n) && todo;
    if (!todo)
        return false;
    avisar(*this, nombre, OperacionCarpeta::Borrar);
    // A link put at the name meanwhile is refused here (ENOTDIR) and stays.
    return ::unlinkat(fd(), nativo(nombre).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool Carpeta::borrarCarpetaVacia(const QString &nombre) const
{
    if (!abierta() || !esEntrada(nombre)) {
        errno = abierta() ? EINVAL : m_error ? m_error : EBADF;
        return false;
    }
    avisar(*this, nombre, OperacionCarpeta::Borrar);
    return ::unlinkat(fd(), nativo(nombre).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool Carpeta::borrarTodo(const QString &nombre) const
{
    const auto e = entrada(nombre);
    if (!e)
        return abierta() && esEntrada(nombre);
    if (e->tipo != TipoEntrada::Carpeta)
        return borrar(nombre);
    if (borrarCarpeta(nombre))
        return true;
    // Given to a link or a file since it was looked at: that goes itself.
    return errno == ENOTDIR && borrar(nombre);
}

bool Carpeta::borrarFicherosSalvo(const QString &conservar) const
{
    const auto lista = nombres();
    if (!lista)
        return false;
    bool todo = true;
    for (const QString &n : *lista) {
        if (n == conservar)
            continue;
        const auto e = entrada(n);
        if (e && e->tipo == TipoEntrada::Fichero)
            todo = borrar(n) && todo;
    }
    return todo;
}

std::unique_ptr<BloqueoDocumento> Carpeta::bloquear(const QString &nombre, const QString &nombreUsuario,
                                                    UsoDocumento uso) const
{
    return std::make_unique<BloqueoDocumento>(ruta(nombre), nombreUsuario, uso);
}

CarpetaTemporal::CarpetaTemporal()
{
    QString raiz = qEnvironmentVariable("TMPDIR");
    if (raiz.isEmpty())
        raiz = QStringLiteral("/tmp");
    m_padre = Carpeta::abrir(raiz, Enlaces::Seguir);
    for (int intento = 0; intento < 100 && m_padre.abierta(); ++intento) {
        const QString nombre = QFileInfo(nombrePropio(m_padre.ruta(QStringLiteral("t")), QLatin1String(".vvdir-"))).fileName();
        if (!m_padre.crearCarpeta(nombre, 0700)) {
            if (errno == EEXIST)
                continue;
            break;
        }
        m_nombre = nombre;
        m_carpeta = m_padre.sub(nombre);
        return;
    }
}

CarpetaTemporal::~CarpetaTemporal()
{
    if (m_nombre.isEmpty())
        return;
    // Emptied through the folder that was made, then removed by its name when it is still that.
    if (const auto lista = m_carpeta.nombres())
        for (const QString &n : *lista)
            m_carpeta.borrarTodo(n);
    if (const auto yo = m_carpeta.identidad())
        m_padre.borrarSiEs(m_nombre, *yo);
}

namespace {

// `borrar` of the entry `ruta` names, in the folder above it opened as named; with no such folder
// there is nothing to remove.
bool borrarEnSuCarpeta(const QString &ruta, bool (Carpeta::*borrar)(const QString &) const)
{
    const QFileInfo fi(ruta);
    const Carpeta carpeta = Carpeta::abrir(fi.path(), Enlaces::Seguir);
    if (!carpeta.abierta())
        return carpeta.error() == ENOENT;
    return (carpeta.*borrar)(fi.fileName());
}

} // namespace

bool borrarFichero(const QString &ruta) { return borrarEnSuCarpeta(ruta, &Carpeta::borrar); }

bool borrarArbol(const QString &ruta) { return borrarEnSuCarpeta(ruta, &Carpeta::borrarTodo); }

bool renombrarRuta(const QString &de, const QString &a, Reemplazo reemplazo)
{
    const QFileInfo origen(de), destino(a);
    const Carpeta desde = Carpeta::abrir(origen.path(), Enlaces::Seguir);
    const Carpeta hacia = Carpeta::abrir(destino.path(), Enlaces::Seguir);
    return desde.renombrar(origen.fileName(), hacia, destino.fileName(), reemplazo);
}

bool crearRuta(const QString &ruta, unsigned modo)
{
    const QString limpia = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    Carpeta actual = Carpeta::abrir(QStringLiteral("/"), Enlaces::Seguir);
    QString hecho;
    for (const QString &parte : limpia.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!actual.abierta()) {
            errno = actual.error();
            return false;
        }
        if (!actual.crearCarpeta(parte, modo) && errno != EEXIST)
            return false;
        hecho += QLatin1Char('/') + parte;
        // The folders above are walked as the system walks them: a link of the user's on the way
        // to the program folder is followed, as a path would be.
        Carpeta siguiente = Carpeta::abrir(hecho, Enlaces::Seguir);
        actual = std::move(siguiente);
    }
    if (!actual.abierta()) {
        errno = actual.error();
        return false;
    }
    return true;
}

GanchoApertura setGanchoApertura(GanchoApertura g)
{
    GanchoApertura previo = std::move(ganchoApertura());
    ganchoApertura() = std::move(g);
    return previo;
}

GanchoCarpeta setGanchoCarpeta(GanchoCarpeta g)
{
    GanchoCarpeta previo = std::move(ganchoCarpeta());
    ganchoCarpeta() = std::move(g);
    return previo;
}

} // namespace vv
