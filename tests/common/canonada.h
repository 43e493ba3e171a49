#pragma once
// A named pipe where a file is expected, with no writer: a reader that opens it waiting blocks.
// A safety net only, so that a fault fails its test instead of hanging the run: if the pipe is
// still there after a long while, a watchdog opens it for writing and closes it, which lets a
// reader stuck in open() go on (and read nothing), and records that one was stuck: a test asks
// that instead of timing the code, which a busy machine slows down.
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vvtest {

class Canonada {
public:
    explicit Canonada(QString ruta) : m_ruta(std::move(ruta))
    {
        m_ok = ::mkfifo(QFile::encodeName(m_ruta).constData(), 0600) == 0;
        if (m_ok)
            m_vigia = std::thread([this] { vigilar(); });
    }
    ~Canonada()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fin = true;
        }
        m_cambio.notify_all();
        if (m_vigia.joinable())
            m_vigia.join();
    }
    Canonada(const Canonada &) = delete;
    Canonada &operator=(const Canonada &) = delete;

    bool ok() const { return m_ok; }
    // Whether a reader was found stuck in open() and let go.
    bool lectorBloqueado() const { return m_liberado; }
    const QString &ruta() const { return m_ruta; }

private:
    void vigilar()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        if (m_cambio.wait_for(l, std::chrono::seconds(60), [this] { return m_fin; }))
            return;
        // Opening for writing without waiting succeeds only while a reader has it open.
        while (!m_cambio.wait_for(l, std::chrono::milliseconds(100), [this] { return m_fin; })) {
            const int fd = ::open(QFile::encodeName(m_ruta).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_liberado = true;
                ::close(fd);
            }
        }
    }

    QString m_ruta;
    bool m_ok = false;
    bool m_fin = false;
    std::atomic<bool> m_liberado{false};
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    std::thread m_vigia;
};

} // namespace vvtest
