#pragma once
// A small file system of its own (tmpfs) for tests of a full disk: mounted on a fresh folder
// for the object's lifetime, filled up to a chosen free space and freed again. Mounting needs
// the superuser (or the capability to mount); where it fails, ok() is false and the test skips.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vvtest {

class DiscoPle {
public:
    explicit DiscoPle(int kb = 1024)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray opciones = "size=" + QByteArray::number(kb) + "k,mode=0755";
        m_ok = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       opciones.constData())
            == 0;
    }
    ~DiscoPle()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    DiscoPle(const DiscoPle &) = delete;
    DiscoPle &operator=(const DiscoPle &) = delete;

    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }

    qint64 lliureKB() const
    {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize) / 1024;
    }

    // Fills the disk with a hidden filler until `kb` KB stay free.
    void omplir(qint64 kb)
    {
        const QByteArray nom = QFile::encodeName(rutaFarcit());
        const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        const QByteArray bloc(4096, 'x');
        while (lliureKB() > kb) {
            const qint64 falta = (lliureKB() - kb) * 1024;
            if (::write(fd, bloc.constData(), size_t(qMin<qint64>(falta, bloc.size()))) <= 0)
                break;
        }
        ::close(fd);
    }

    // Frees what omplir() took.
    void alliberar() { QFile::remove(rutaFarcit()); }

    // Everything in the disk but the filler, relative to its root.
    QStringList contingut() const
    {
        QStringList out;
        llistar(m_dir.path(), QString(), out);
        return out;
    }

private:
    QString rutaFarcit() const { return m_dir.path() + QStringLiteral("/.farcit"); }
    static void llistar(const QString &carpeta, const QString &prefix, QStringList &out)
    {
        const QDir d(carpeta);
        for (const QFileInfo &e : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                  QDir::Name)) {
            if (prefix.isEmpty() && e.fileName() == QLatin1String(".farcit"))
                continue;
            out << prefix + e.fileName();
            if (e.isDir() && !e.isSymLink())
                llistar(e.filePath(), prefix + e.fileName() + QLatin1Char('/'), out);
        }
    }

    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace vvtest
