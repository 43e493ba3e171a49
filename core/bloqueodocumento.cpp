#include "core/bloqueodocumento.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/vverror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace vv {
namespace {

// The locks this program holds, by lock file: a document held by one of its windows is held by
// the program, which decides for itself whether to open it again (the panel does not).
QMutex g_mutex;
QHash<QString, std::weak_ptr<QLockFile>> g_locks;

// Whether the lock file names a program of this machine that is no longer running.
bool abandonado(const QLockFile &lock)
{
    qint64 pid = 0;
    QString maquina, programa;
    if (!lock.getLockInfo(&pid, &maquina, &programa) || pid <= 0)
        return false;
    if (!maquina.isEmpty() && maquina != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QString textoNoEsPotReservar(const QString &nombre)
{
    return QString::fromUtf8("No es pot obrir la sol·licitud '") + nombre
        + QString::fromUtf8("' per fer-hi canvis: la tenia oberta un programa que es va aturar sense tancar-la, i per "
                            "alliberar-la cal escriure un fitxer a la carpeta de sol·licituds, cosa que ara no és "
                            "possible.");
}

} // namespace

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
    return QString::fromUtf8("La sol·licitud '") + nombre + QString::fromUtf8("' està oberta en un altre programa")
        + QString::fromUtf8(kFinales[std::size_t(uso)]);
}

QString textoDocumentoCambiadoFuera(const QString &nombre)
{
    return QString::fromUtf8("Els canvis fets en aquesta finestra no s'han desat: un altre programa ha desat la "
                             "sol·licitud '") + nombre
        + QString::fromUtf8("' des que es va obrir aquí, i desar-los esborraria el que aquell programa hi va desar. "
                            "Per no perdre'ls, copiï'ls en un altre lloc, tanqui aquesta finestra sense desar, torni a "
                            "obrir la sol·licitud i torni a introduir-los.");
}

QString textoDocumentoDesaparecido(const QString &nombre)
{
    return QString::fromUtf8("Els canvis fets en aquesta finestra no s'han desat: un altre programa ha eliminat la "
                             "sol·licitud '") + nombre
        + QString::fromUtf8("' o li ha canviat el nom des que es va obrir aquí. Per no perdre'ls, copiï'ls en un "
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
    if (!tomar())
        throw DocumentoEnUso(textoDocumentoEnUso(nombre, uso), textoDocumentoEnUso(nombre, uso));
}

std::unique_ptr<BloqueoDocumento> BloqueoDocumento::tomarSiLibre(const QString &rutaDocumento, const QString &nombre)
{
    std::unique_ptr<BloqueoDocumento> bloqueo(new BloqueoDocumento(rutaDocumento, nombre, SinTomar{}));
    if (!bloqueo->tomar())
        return nullptr;
    return bloqueo;
}

bool BloqueoDocumento::tomar()
{
    QMutexLocker lock(&g_mutex);
    m_lock = g_locks.value(m_ruta).lock();
    if (m_lock)
        return true;
    auto nuevo = std::make_shared<QLockFile>(m_ruta);
    // Held as long as the document is open, however long: only a lock whose program is gone
    // is stale.
    nuevo->setStaleLockTime(0);
    if (nuevo->tryLock(0)) {
        m_lock = nuevo;
        g_locks.insert(m_ruta, m_lock);
        return true;
    }
    // No lock file can be made (a read-only folder, a full disk): no program can save there
    // either, so the document opens to be read, as it always could.
    if (nuevo->error() != QLockFile::LockFailedError)
        return true;
    // A lock whose program is gone was not taken over: that needs new files beside it, which
    // the folder refuses (a full disk). Its cause is told, not a program that is not there.
    if (abandonado(*nuevo)) {
        try {
            writeTemporaryFile(m_ruta, QByteArray(512, '\n')); // removed as it goes
        } catch (const VvError &e) {
            throw ambCausa(textoNoEsPotReservar(m_nombre), e.detail());
        }
    }
    return false;
}

void BloqueoDocumento::tomarAlDesar(const QByteArray &resumenLeido, UsoDocumento uso)
{
    if (m_lock)
        return;
    if (!tomar())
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
