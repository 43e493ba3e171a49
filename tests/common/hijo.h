#pragma once
// Waiting for a helper process of a test without waiting minutes when it hangs. The watchdog
// looks at the processor time the child uses, not at the clock: a loaded machine only slows the
// child, which still gets some processor time every second, while a child that hangs (waiting for
// something that will not come) uses none, and one that loops uses it without end.
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <csignal>
#include <unistd.h>

namespace vvtest {

// The processor time `pid` has used so far, in clock ticks; -1 when it cannot be read.
inline long long tiempoProcesador(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string linea;
    if (!std::getline(stat, linea))
        return -1;
    // After the command's name (in brackets, which may hold spaces): state, then utime and stime
    // as the 12th and 13th fields.
    const auto fin = linea.rfind(')');
    if (fin == std::string::npos)
        return -1;
    std::istringstream campos(linea.substr(fin + 1));
    std::string campo;
    long long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && campos >> campo; ++i) {
        if (i == 12)
            utime = std::stoll(campo);
        if (i == 13)
            stime = std::stoll(campo);
    }
    return utime + stime;
}

// Waits for `p` to end. Once it has used no processor time for `quieto`, or `trabajo` of it in
// all, it is killed and the wait fails, with what it wrote on its error output.
inline ::testing::AssertionResult terminaSinColgarse(QProcess &p, std::chrono::milliseconds quieto = std::chrono::seconds(10),
                                                     std::chrono::milliseconds trabajo = std::chrono::seconds(60))
{
    using namespace std::chrono;
    const long tic = ::sysconf(_SC_CLK_TCK);
    const qint64 pid = p.processId();
    long long visto = -1;
    auto ultimoAvance = steady_clock::now();
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        const long long t = tiempoProcesador(pid);
        const auto ahora = steady_clock::now();
        if (t != visto) {
            visto = t;
            ultimoAvance = ahora;
        }
        const bool colgado = ahora - ultimoAvance > quieto;
        const bool sinFin = t >= 0 && tic > 0 && milliseconds(t * 1000 / tic) > trabajo;
        if (colgado || sinFin) {
            ::kill(pid_t(pid), SIGKILL);
            p.waitForFinished(10000);
            return ::testing::AssertionFailure()
                << p.program().toStdString() << (colgado ? " hung (no processor time used for " : " ran without end (")
                << duration_cast<milliseconds>(colgado ? quieto : trabajo).count()
                << " ms): killed; it wrote: " << p.readAllStandardError().toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace vvtest
