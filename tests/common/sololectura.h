#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace vvtest {

// Makes a folder read-only for its lifetime; as root, permissions are not enough and the
// folder is made immutable. ok() tells whether writing into it really fails.
class SoloLectura {
public:
    explicit SoloLectura(QString dir) : m_dir(std::move(dir))
    {
        QFile(m_dir).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_inmutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_dir}) == 0;
        QFile probe(QDir(m_dir).filePath(QStringLiteral(".probe")));
        m_ok = !probe.open(QIODevice::WriteOnly);
        if (!m_ok)
            probe.remove();
    }
    ~SoloLectura()
    {
        if (m_inmutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_dir});
        QFile(m_dir).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool ok() const { return m_ok; }

private:
    QString m_dir;
    bool m_inmutable = false;
    bool m_ok = false;
};

} // namespace vvtest
