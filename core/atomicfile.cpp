#include "core/atomicfile.h"

#include "core/vverror.h"

#include <QFile>
#include <QSaveFile>

namespace vv {
namespace {

[[noreturn]] void cannotCreate(const QString &path, const QString &reason)
{
    throw VvError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

void writeAtomically(const QString &path, const QByteArray &data, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotCreate(path, file.errorString());
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        cannotCreate(path, file.errorString());
    }
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        cannotCreate(path, reason);
    }
    if (!file.commit())
        cannotCreate(path, file.errorString());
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

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VvError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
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
