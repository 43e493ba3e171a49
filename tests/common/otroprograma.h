#pragma once
// Another running program that holds a document open: a child process that takes the
// document's lock and waits. Killing it leaves the lock file behind, as a program that crashed
// or was killed does.
#include "core/bloqueodocumento.h"

#include <QFile>
#include <QLockFile>
#include <QString>

#include <cstdio>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vvtest {

class OtroPrograma {
public:
    explicit OtroPrograma(const QString &rutaDocumento)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        const QString ruta = vv::rutaBloqueo(rutaDocumento);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(tubo[0]);
            QLockFile lock(ruta);
            lock.setStaleLockTime(0);
            const char ok = lock.tryLock(0) ? '1' : '0';
            (void)!::write(tubo[1], &ok, 1);
            for (;;)
                ::pause();
        }
        ::close(tubo[1]);
        char ok = '0';
        m_ok = m_pid > 0 && ::read(tubo[0], &ok, 1) == 1 && ok == '1';
        ::close(tubo[0]);
    }
    ~OtroPrograma() { matar(); }
    OtroPrograma(const OtroPrograma &) = delete;
    OtroPrograma &operator=(const OtroPrograma &) = delete;

    bool ok() const { return m_ok; }
    // Ends the program without letting it release anything.
    void matar()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
};

// Another program that opens the document, saves it and closes: a child process that takes the
// document's lock, puts the file `guardado` in the document's place and lets the lock go. True
// when it took the lock and saved.
inline bool otroProgramaDesa(const QString &rutaDocumento, const QString &guardado)
{
    const QString ruta = vv::rutaBloqueo(rutaDocumento);
    const pid_t pid = ::fork();
    if (pid == 0) {
        QLockFile lock(ruta);
        lock.setStaleLockTime(0);
        const bool ok = lock.tryLock(0)
            && std::rename(QFile::encodeName(guardado).constData(), QFile::encodeName(rutaDocumento).constData()) == 0;
        lock.unlock();
        ::_exit(ok ? 0 : 1);
    }
    int estado = 0;
    return pid > 0 && ::waitpid(pid, &estado, 0) == pid && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

} // namespace vvtest
