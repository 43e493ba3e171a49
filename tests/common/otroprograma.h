#pragma once
// Another running program that holds a document open: a child process that takes the
// document's lock and waits. Killing it leaves the lock file behind, as a program that crashed
// or was killed does.
// A safety net, as the pipe helper's: a program of ours never waits for a lock that another
// holds, so a watchdog looks in the kernel's table of locks for anyone waiting on this one; it
// kills the holder, which lets the waiter go on, and the test fails then instead of hanging the
// run.
#include "core/bloqueodocumento.h"

#include <QFile>
#include <QLockFile>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vvtest {

// What the other program does with the document: has it open in a window (as an earlier build
// of this program took its lock, a lock file of Qt's), or only uses its name for a while, as this
// program's copies, exports and imports hold it.
enum class Tenencia { Abierta, SoloElNombre };

class OtroPrograma {
public:
    explicit OtroPrograma(const QString &rutaDocumento, Tenencia tenencia = Tenencia::Abierta)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        const QString ruta = vv::rutaBloqueo(rutaDocumento);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(tubo[0]);
            if (tenencia == Tenencia::SoloElNombre) {
                const auto bloqueo = vv::BloqueoDocumento::tomarSiLibre(rutaDocumento, QStringLiteral("x"));
                const char ok = bloqueo && bloqueo->tomado() ? '1' : '0';
                (void)!::write(tubo[1], &ok, 1);
                for (;;)
                    ::pause();
            }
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
        if (m_ok)
            m_vigia = std::thread([this, pid = m_pid] { vigilar(pid); });
    }
    ~OtroPrograma()
    {
        matar();
        if (m_esperaron)
            ADD_FAILURE() << "something waited for the lock that another program holds; the watchdog ended that "
                             "program to let it go on";
    }
    OtroPrograma(const OtroPrograma &) = delete;
    OtroPrograma &operator=(const OtroPrograma &) = delete;

    bool ok() const { return m_ok; }
    // Ends the program without letting it release anything.
    void matar()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fin = true;
        }
        m_cambio.notify_all();
        if (m_vigia.joinable())
            m_vigia.join();
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    // Whether /proc/locks shows a waiter ("->") on a lock that `pid` holds; nullopt when the
    // table cannot be read.
    static std::optional<bool> alguienEspera(pid_t pid)
    {
        std::ifstream tabla("/proc/locks");
        if (!tabla)
            return std::nullopt;
        // "<n>: FLOCK  ADVISORY  WRITE <pid> ..." holds; "<n>: -> FLOCK ..." waits for lock <n>.
        std::set<std::string> suyos, esperados;
        for (std::string linea; std::getline(tabla, linea);) {
            std::istringstream campos(linea);
            std::string numero, tipo, modo, acceso;
            long titular = 0;
            if (!(campos >> numero >> tipo))
                continue;
            if (tipo == "->") {
                esperados.insert(numero);
                continue;
            }
            if (campos >> modo >> acceso >> titular && titular == pid)
                suyos.insert(numero);
        }
        for (const std::string &n : esperados)
            if (suyos.count(n))
                return true;
        return false;
    }

    void vigilar(pid_t pid)
    {
        using namespace std::chrono;
        // Where the table cannot be read, only a hang of minutes is cut short.
        const auto limite = steady_clock::now() + minutes(2);
        std::unique_lock<std::mutex> l(m_mutex);
        while (!m_cambio.wait_for(l, milliseconds(20), [this] { return m_fin; })) {
            const std::optional<bool> espera = alguienEspera(pid);
            if (espera.value_or(steady_clock::now() > limite)) {
                m_esperaron = true;
                ::kill(pid, SIGKILL); // reaped by matar()
                return;
            }
        }
    }

    pid_t m_pid = -1;
    bool m_ok = false;
    bool m_fin = false;
    std::atomic<bool> m_esperaron{false};
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    std::thread m_vigia;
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
