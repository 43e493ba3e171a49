#include "core/bloqueodocumento.h"

#include "core/vverror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace vv {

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

BloqueoDocumento::BloqueoDocumento(const QString &rutaDocumento, const QString &nombre)
    : m_lock(std::make_unique<QLockFile>(rutaBloqueo(rutaDocumento)))
{
    // Held as long as the document is open, however long: only a lock whose program is gone
    // is stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    if (m_lock->error() == QLockFile::LockFailedError)
        throw VvError(textoDocumentoEnUso(nombre)).conCausa(textoDocumentoEnUso(nombre));
    // No lock file can be made (a read-only folder, a full disk): no program can save there
    // either, so the document opens to be read, as it always could.
    m_lock.reset();
}

BloqueoDocumento::~BloqueoDocumento() = default;

} // namespace vv
