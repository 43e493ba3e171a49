#pragma once
// Waiting for a helper process of a test without waiting minutes when it hangs. The watchdog
// looks at the processor time the child uses, not at the clock: a loaded machine only slows the
// child, which still gets some processor time every second, while a child that hangs (waiting for
// something that will not come) uses none, and one that loops uses it without end.
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <dirent.h>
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

// The processes below `pid` (its children, theirs, …), found through /proc.
inline std::vector<qint64> descendientes(qint64 pid)
{
    std::vector<std::pair<qint64, qint64>> padres; // (process, its parent)
    if (DIR *d = ::opendir("/proc")) {
        while (const dirent *e = ::readdir(d)) {
            char *fin = nullptr;
            const long long n = std::strtoll(e->d_name, &fin, 10);
            if (n <= 0 || *fin)
                continue;
            std::ifstream stat("/proc/" + std::to_string(n) + "/stat");
            std::string linea;
            if (!std::getline(stat, linea) || linea.rfind(')') == std::string::npos)
                continue;
            // After the command's name: the state, then the parent.
            std::istringstream campos(linea.substr(linea.rfind(')') + 1));
            std::string estado;
            long long padre = 0;
            if (campos >> estado >> padre)
                padres.emplace_back(n, padre);
        }
        ::closedir(d);
    }
    std::vector<qint64> bajo;
    std::vector<qint64> porVer{pid};
    while (!porVer.empty()) {
        const qint64 de = porVer.back();
        porVer.pop_back();
        for (const auto &[n, padre] : padres)
            if (padre == de) {
                bajo.push_back(n);
                porVer.push_back(n);
            }
    }
    return bajo;
}

// What a wait counts as the child's work: its own processor time, or with `conDescendientes`
// that of every process below it too (a launcher such as xvfb-run that waits on the real work).
enum class Arbol { SoloElHijo, ConDescendientes };

// Waits for `p` to end. Once it has used no processor time for `quieto`, or `trabajo` of it in
// all, it is killed (with whatever runs below it) and the wait fails, with what it wrote on its
// error output.
inline ::testing::AssertionResult terminaSinColgarse(QProcess &p, std::chrono::milliseconds quieto = std::chrono::seconds(10),
                                                     std::chrono::milliseconds trabajo = std::chrono::seconds(60),
                                                     Arbol arbol = Arbol::SoloElHijo)
{
    using namespace std::chrono;
    const long tic = ::sysconf(_SC_CLK_TCK);
    const qint64 pid = p.processId();
    long long visto = -1;
    auto ultimoAvance = steady_clock::now();
    const auto tiempo = [&] {
        long long t = tiempoProcesador(pid);
        if (arbol == Arbol::ConDescendientes && t >= 0)
            for (qint64 n : descendientes(pid))
                t += std::max(0LL, tiempoProcesador(n));
        return t;
    };
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        const long long t = tiempo();
        const auto ahora = steady_clock::now();
        if (t != visto) {
            visto = t;
            ultimoAvance = ahora;
        }
        const bool colgado = ahora - ultimoAvance > quieto;
        const bool sinFin = t >= 0 && tic > 0 && milliseconds(t * 1000 / tic) > trabajo;
        if (colgado || sinFin) {
            if (arbol == Arbol::ConDescendientes)
                for (qint64 n : descendientes(pid))
                    ::kill(pid_t(n), SIGKILL);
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
