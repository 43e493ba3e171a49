#include "core/bloqueodocumento.h"

#include "core/atomicfile.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/vverror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vv {

// A lock file this program holds: open, and locked (flock) for as long as it lives. The lock goes
// with the process, so a file left by a program that is gone (killed, crashed) is taken by the
// next one as it is, with nothing new written. Programs that take their locks the way Qt's lock
// files do (an earlier build of this one) lock the file too, and read what is written in it.
struct FicheroBloqueo {
    FicheroBloqueo(QString r, Descriptor f) : ruta(std::move(r)), fd(std::move(f)) {}
    FicheroBloqueo(const FicheroBloqueo &) = delete;
    FicheroBloqueo &operator=(const FicheroBloqueo &) = delete;
    ~FicheroBloqueo();
    QString ruta;
    Descriptor fd;
    bool ventana = false; // held for a window that has the document open
};

namespace {

// The locks this program holds, by lock file: a document held by one of its windows is held by
// the program, which decides for itself whether to open it again (the panel does not).
QMutex g_mutex;
QHash<QString, std::weak_ptr<FicheroBloqueo>> g_locks;

// The last line of a lock file of ours: what the holder does with the document. A window has it
// open; anything else (a copy, an import, "Nova", a rename) only uses its name for a while.
const QByteArray kMarcaVentana("finestra");
const QByteArray kMarcaNombre("nom");

// What a lock file of Qt's holds: the process, its program and the machine; then, for this
// program's own, whether a window holds it.
QByteArray contenidoBloqueo(bool ventana)
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    const QString programa = n > 0 ? QFileInfo(QFile::decodeName(QByteArray(exe, int(n)))).fileName() : QString();
    return QByteArray::number(qint64(::getpid())) + '\n' + programa.toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
        + QSysInfo::bootUniqueId() + '\n' + (ventana ? kMarcaVentana : kMarcaNombre) + '\n';
}

// Writes what the lock file `fd` says (it is held).
void escribirBloqueo(int fd, bool ventana)
{
    const QByteArray contenido = contenidoBloqueo(ventana);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, contenido.constData(), size_t(contenido.size()), 0) < 0) {
        // Held all the same: the lock is what counts, not what the file says.
    }
}

// Whether the lock file `ruta`, which another program holds, says that no window of it has the
// document open: it only uses the name for now. A file of Qt's, or one not yet written, says
// nothing of it.
bool soloUsaElNombre(const QString &ruta)
{
    try {
        Apertura a = abrirSinEsperar(AT_FDCWD, QFile::encodeName(ruta), O_RDONLY, Enlaces::NoSeguir);
        if (!a.abierto())
            return false;
        const QList<QByteArray> lineas = leerTodo(a.fd.fd(), ruta, 4096).split('\n');
        return lineas.size() == 7 && lineas[5] == kMarcaNombre;
    } catch (const VvError &) {
        return false;
    }
}

[[noreturn]] void lanzarNoNormal(const QString &ruta, unsigned modo)
{
    const QString texto = textoBloqueoNoNormal(ruta, tipoNoNormal(modo));
    throw BloqueoNoNormal(texto, texto);
}

enum class Toma { Tomada, Ocupada, SinFichero };

// Opens the lock file `ruta` (made when missing) and locks it, never waiting: a named pipe or a
// device at its name is refused with FicheroNoNormal, as is a folder or a link (no lock file of
// ours is either). `fd` gets the file when taken.
Toma tomarFichero(const QString &ruta, Descriptor &fd, bool ventana)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    for (int intento = 0; intento < 100; ++intento) {
        Apertura a = abrirSinEsperar(AT_FDCWD, nombre, O_RDWR | O_CREAT, Enlaces::NoSeguir);
        const bool escribible = a.abierto();
        // One left where this program may not write still takes the lock.
        if (a.error == EACCES || a.error == EPERM || a.error == EROFS)
            a = abrirSinEsperar(AT_FDCWD, nombre, O_RDONLY, Enlaces::NoSeguir);
        if (a.noNormal())
            lanzarNoNormal(ruta, a.modo);
        // No lock file can be made (a read-only folder, a full disk): no program can save there
        // either.
        if (!a.abierto())
            return Toma::SinFichero;
        // Its holder lets it go by removing it under the lock: one found gone is made anew.
        const int r = bloquearNombrado(a.fd.fd(), AT_FDCWD, nombre);
        if (r == ENOENT)
            continue;
        // A file system that takes no locks is as one where no lock file can be made.
        if (r != 0)
            return r == EWOULDBLOCK ? Toma::Ocupada : Toma::SinFichero;
        if (escribible)
            escribirBloqueo(a.fd.fd(), ventana);
        fd = std::move(a.fd);
        return Toma::Tomada;
    }
    return Toma::Ocupada;
}

} // namespace

FicheroBloqueo::~FicheroBloqueo()
{
    // Removed before the lock goes, and only while it is still this file: by its identity, in
    // one step of the module, so that a file another program puts at the name meanwhile stays.
    struct stat st {};
    if (!fd.valido() || ::fstat(fd.fd(), &st) != 0)
        return;
    // A destructor must not throw: a lock file that cannot be removed (its folder gone, a full
    // disk for the aside name) is left, as a killed program leaves it, and the lock still goes.
    try {
        const QFileInfo fi(ruta);
        const Carpeta carpeta = Carpeta::abrir(fi.path(), Enlaces::Seguir);
        carpeta.borrarSiEs(fi.fileName(), Identidad{quint64(st.st_dev), quint64(st.st_ino), 0, 0});
    } catch (...) {
    }
}

QString rutaBloqueo(const QString &rutaDocumento)
{
    const QFileInfo fi(rutaDocumento);
    QString nombre = fi.fileName();
    // The name fits beside a document whose own name is at the file system's limit (the lock
    // also makes "<lock>.rmlock" while it takes over a stale one): a long name is cut and
    // told apart from others cut alike by a digest of the whole.
    constexpr int kMaximo = 255 - 1 - 5 - 7;
    if (QFile::encodeName(nombre).size() > kMaximo) {
        const QString resumen =
            QString::fromLatin1(QCryptographicHash::hash(nombre.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
        while (QFile::encodeName(nombre).size() > kMaximo - 13)
            nombre.chop(1);
        nombre += QLatin1Char('-') + resumen;
    }
    return fi.path() + QStringLiteral("/.") + nombre + QStringLiteral(".lock");
}

QString textoBloqueoNoNormal(const QString &ruta, TipoNoNormal tipo)
{
    return QString::fromUtf8("El fitxer de bloqueig \"") + ruta + QString::fromUtf8("\" no és un fitxer normal")
        + textoTipoNoNormal(tipo)
        + QString::fromUtf8(". Aquest fitxer indica si un altre programa fa servir la sol·licitud i, mentre no sigui "
                            "un fitxer normal, no s'hi pot fer res; la sol·licitud no s'ha tocat. Esborri aquest "
                            "element i torni-ho a provar.");
}

QString textoDocumentoEnUso(const QString &nombre, UsoDocumento uso)
{
    // What follows "... està oberta en un altre programa", in the order of UsoDocumento.
    static const char *const kFinales[] = {
        ". Tanqui-la en aquell programa abans d'obrir-la aquí.",
        " i no es pot substituir. Tanqui-la en aquell programa abans d'importar-ne una altra amb el mateix nom.",
        " i no es pot eliminar. Tanqui-la en aquell programa abans d'eliminar-la.",
        " i no se li pot canviar el nom. Tanqui-la en aquell programa abans de canviar-li el nom.",
        " i aquest nom no es pot donar a cap altra sol·licitud. Triï un altre nom o tanqui-la en aquell programa.",
        " i no es pot modificar aquí. Tanqui-la en aquell programa i torni a prémer \"Editar\".",
        " i els canvis fets en aquesta finestra no s'han desat. Tanqui-la en aquell programa i torni a desar-la "
        "aquí.",
    };
    static_assert(std::size(kFinales) == std::size_t(UsoDocumento::Desar) + 1);
    return QString::fromUtf8("La sol·licitud \"") + nombre + QString::fromUtf8("\" està oberta en un altre programa")
        + QString::fromUtf8(kFinales[std::size_t(uso)]);
}

QString textoNombreEnUso(const QString &nombre)
{
    return QString::fromUtf8("Un altre programa està fent servir ara el nom \"") + nombre
        + QString::fromUtf8("\" (hi crea, copia, importa o reanomena una sol·licitud).");
}

QString textoDocumentoCambiadoFuera(const QString &nombre)
{
    return QString::fromUtf8("Els canvis fets en aquesta finestra no s'han desat: un altre programa ha desat la "
                             "sol·licitud \"") + nombre
        + QString::fromUtf8("\" des que es va obrir aquí, i desar-los esborraria el que aquell programa hi va desar. "
                            "Per no perdre'ls, copiï'ls en un altre lloc, tanqui aquesta finestra sense desar, torni a "
                            "obrir la sol·licitud i torni a introduir-los.");
}

QString textoDocumentoDesaparecido(const QString &nombre)
{
    return QString::fromUtf8("Els canvis fets en aquesta finestra no s'han desat: un altre programa ha eliminat la "
                             "sol·licitud \"") + nombre
        + QString::fromUtf8("\" o li ha canviat el nom des que es va obrir aquí. Per no perdre'ls, copiï'ls en un "
                            "altre lloc i tanqui aquesta finestra sense desar.");
}

QByteArray resumenDocumento(const QByteArray &contenido)
{
    return QCryptographicHash::hash(contenido, QCryptographicHash::Sha256);
}

BloqueoDocumento::BloqueoDocumento(const QString &rutaDocumento, const QString &nombre, SinTomar)
    : m_documento(rutaDocumento), m_ruta(QFileInfo(rutaBloqueo(rutaDocumento)).absoluteFilePath()), m_nombre(nombre)
{
}

BloqueoDocumento::BloqueoDocumento(const QString &rutaDocumento, const QString &nombre, UsoDocumento uso)
    : BloqueoDocumento(rutaDocumento, nombre, SinTomar{})
{
    // A window opens, edits and saves; the panel's actions only use the name for a while.
    if (tomar(uso == UsoDocumento::Abrir || uso == UsoDocumento::Editar || uso == UsoDocumento::Desar))
        return;
    QString texto = textoDocumentoEnUso(nombre, uso);
    // With no document under the name, or with the holder saying so, the holder has none open:
    // it is making, copying or importing one there.
    if (((uso == UsoDocumento::Importar || uso == UsoDocumento::NombreNuevo) && !hayEntrada(rutaDocumento))
        || soloUsaElNombre(m_ruta)) {
        // What follows the sentence, in the order of UsoDocumento.
        static const char *const kFinales[] = {
            " No s'ha obert: torni-ho a provar quan aquell programa acabi.",
            " La importació s'ha aturat aquí: torni-ho a provar quan aquell programa acabi.",
            " No s'ha eliminat: torni-ho a provar quan aquell programa acabi.",
            " No se li ha canviat el nom: torni-ho a provar quan aquell programa acabi.",
            " No s'ha canviat el nom de cap sol·licitud: triï un altre nom o torni-ho a provar quan aquell programa "
            "acabi.",
            " No es pot modificar ara: torni-ho a provar quan aquell programa acabi.",
            " Els canvis fets en aquesta finestra no s'han desat: torni a desar-la quan aquell programa acabi.",
        };
        static_assert(std::size(kFinales) == std::size_t(UsoDocumento::Desar) + 1);
        texto = textoNombreEnUso(nombre) + QString::fromUtf8(kFinales[std::size_t(uso)]);
    }
    throw DocumentoEnUso(texto, texto);
}

std::unique_ptr<BloqueoDocumento> BloqueoDocumento::tomarSiLibre(const QString &rutaDocumento, const QString &nombre)
{
    std::unique_ptr<BloqueoDocumento> bloqueo(new BloqueoDocumento(rutaDocumento, nombre, SinTomar{}));
    if (!bloqueo->tomar(false))
        return nullptr;
    return bloqueo;
}

bool BloqueoDocumento::tomar(bool ventana)
{
    QMutexLocker lock(&g_mutex);
    m_lock = g_locks.value(m_ruta).lock();
    if (m_lock) {
        // A window of this program opens what one of its copies holds: it is open now.
        if (ventana && !m_lock->ventana) {
            m_lock->ventana = true;
            escribirBloqueo(m_lock->fd.fd(), true);
        }
        return true;
    }
    Descriptor fd;
    switch (tomarFichero(m_ruta, fd, ventana)) {
    case Toma::Tomada:
        m_lock = std::make_shared<FicheroBloqueo>(m_ruta, std::move(fd));
        m_lock->ventana = ventana;
        g_locks.insert(m_ruta, m_lock);
        return true;
    case Toma::SinFichero:
        // The document opens to be read, as it always could.
        return true;
    case Toma::Ocupada:
        break;
    }
    return false;
}

void BloqueoDocumento::tomarAlDesar(const QByteArray &resumenLeido, UsoDocumento uso)
{
    if (m_lock)
        return;
    if (!tomar(true))
        throw DocumentoEnUso(textoDocumentoEnUso(m_nombre, uso), textoDocumentoEnUso(m_nombre, uso));
    if (!m_lock || resumenLeido.isEmpty())
        return;
    // Taken late: another program may have opened, saved and closed the document meanwhile,
    // and this program's copy would erase that work.
    QByteArray actual;
    try {
        actual = resumenDocumento(readWholeFile(m_documento, kLimiteDocumento));
    } catch (const VvError &) {
        // gone or unreadable: not the file read at opening
    }
    if (actual != resumenLeido) {
        soltar();
        const QString texto = QFileInfo::exists(m_documento) ? textoDocumentoCambiadoFuera(m_nombre)
                                                             : textoDocumentoDesaparecido(m_nombre);
        throw VvError(texto, texto);
    }
}

void BloqueoDocumento::renombrar(const QString &rutaDocumento, const QString &nombre)
{
    if (m_lock) {
        BloqueoDocumento nuevo(rutaDocumento, nombre, UsoDocumento::NombreNuevo);
        // Where no lock file can be made at the new name, the old lock is kept: the window never
        // goes on as if it had been opened unlocked, which would compare a stale digest.
        if (!nuevo.m_lock)
            return;
        {
            QMutexLocker lock(&g_mutex);
            // A window's lock stays a window's under its new name.
            if (m_lock->ventana && !nuevo.m_lock->ventana) {
                nuevo.m_lock->ventana = true;
                escribirBloqueo(nuevo.m_lock->fd.fd(), true);
            }
            std::swap(m_lock, nuevo.m_lock);
        }
        std::swap(m_ruta, nuevo.m_ruta); // the old lock goes with `nuevo`
    } else {
        m_ruta = QFileInfo(rutaBloqueo(rutaDocumento)).absoluteFilePath();
    }
    m_documento = rutaDocumento;
    m_nombre = nombre;
}

void BloqueoDocumento::soltar()
{
    QMutexLocker lock(&g_mutex);
    m_lock.reset(); // the last holder of the program releases the lock and removes its file
}

BloqueoDocumento::~BloqueoDocumento() { soltar(); }

} // namespace vv
