/*
 * Puts a listening Unix stream socket at a given path, so a test can have a socket stand at a name
 * where a regular file is expected. ok() reports whether the socket was made, and the descriptor
 * is closed when the object goes.
 */
#pragma once
// A Unix socket bound at a name where a file is expected, listening, for the object's lifetime.
#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vvtest {

class Socol {
public:
    explicit Socol(const QString &ruta)
    {
        const QByteArray nombre = QFile::encodeName(ruta);
        sockaddr_un adreca {};
        adreca.sun_family = AF_UNIX;
        // sun_path must also hold the terminating zero that the zeroed address supplies, so a name
        // that fills it leaves ok() false and no socket is made.
        if (nombre.size() >= qsizetype(sizeof adreca.sun_path))
            return;
        std::memcpy(adreca.sun_path, nombre.constData(), size_t(nombre.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // ok() is true only when all three steps succeed; bind fails if something already has the
        // name.
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr *>(&adreca), sizeof adreca) == 0
            && ::listen(m_fd, 1) == 0;
    }
    ~Socol()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socol(const Socol &) = delete;
    Socol &operator=(const Socol &) = delete;

    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace vvtest
