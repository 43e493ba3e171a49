#include "core/bloqueodocumento.h"

#include "core/vverror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>

namespace vv {
namespace {

// The locks this program holds, by lock file: a document held by one of its windows is held by
// the program, which decides for itself whether to open it again (the panel does not).
QMutex g_mutex;
QHash<QString, std::weak_ptr<QLockFile>> g_locks;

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

QString textoDocumentoEnUso(const QString &nombre)
{
    return QString::fromUtf8("La sol·licitud '") + nombre
        + QString::fromUtf8("' està en ús: està oberta en un altre programa. Tanqui-la en aquell programa "
                            "abans d'obrir-la aquí.");
}

QString textoDocumentoEnUsoAlDesar(const QString &nombre)
{
    return QString::fromUtf8("La sol·licitud '") + nombre
        + QString::fromUtf8("' està en ús: està oberta en un altre programa i no s'ha desat. Tanqui-la en aquell "
                            "programa i torni-la a desar aquí.");
}

BloqueoDocumento::BloqueoDocumento(const QString &rutaDocumento, const QString &nombre)
    : m_ruta(QFileInfo(rutaBloqueo(rutaDocumento)).absoluteFilePath()), m_nombre(nombre)
{
    if (!tomar())
        throw VvError(textoDocumentoEnUso(nombre), textoDocumentoEnUso(nombre));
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
    return nuevo->error() != QLockFile::LockFailedError;
}

void BloqueoDocumento::tomarAlDesar()
{
    if (!m_lock && !tomar())
        throw VvError(textoDocumentoEnUsoAlDesar(m_nombre), textoDocumentoEnUsoAlDesar(m_nombre));
}

BloqueoDocumento::~BloqueoDocumento()
{
    QMutexLocker lock(&g_mutex);
    m_lock.reset(); // the last holder of the program releases the lock and removes its file
}

} // namespace vv
