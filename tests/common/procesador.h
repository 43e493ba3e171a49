#pragma once
// The processor time this process uses, all its threads, user and system: unlike the elapsed
// time, it does not grow while other programs have the machine. A bound on it catches work that
// grows out of measure; how fast something is stays a benchmark figure.
#include <QtGlobal>

#include <ctime>

namespace vvtest {

inline qint64 procesadorMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The processor time used since it was made.
class RelojProcesador {
public:
    qint64 ms() const { return procesadorMs() - m_inicio; }

private:
    qint64 m_inicio = procesadorMs();
};

} // namespace vvtest
