#include "core/processrunner.h"

#include "core/vverror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vv {
namespace {

ProcessRunner *g_runner = nullptr;

ProcessRunner &defaultRunner()
{
    static QProcessRunner runner;
    return runner;
}

[[noreturn]] void cannotRun(const QString &detail)
{
    throw VvError(QStringLiteral("Error ejecutando comando."), detail);
}

} // namespace

ProcessRunner &processRunner()
{
    return g_runner ? *g_runner : defaultRunner();
}

ProcessRunner *setProcessRunner(ProcessRunner *runner)
{
    ProcessRunner *previous = g_runner;
    g_runner = runner;
    return previous;
}

int EjecutarYEsperar(const QString &program, const QStringList &arguments,
                     const QString &workingFolder, int showMode)
{
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.workingFolder = workingFolder;
    request.hidden = showMode == 0;
    return processRunner().run(request);
}

int QProcessRunner::run(const ProcessRequest &request)
{
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingFolder.isEmpty())
        process.setWorkingDirectory(request.workingFolder);
    if (!request.environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &e : request.environment)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
    }
    // A tool never outlives the program: if the program is killed, so is the tool, which could
    // otherwise go on writing into the work folder that the next start cleans.
    const pid_t padre = ::getpid();
    process.setChildProcessModifier([padre] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != padre)
            ::_exit(127);
    });
    // The tools answer through files; their console output is passed through, not read.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QIODevice::WriteOnly);
    if (!process.waitForStarted(30000))
        cannotRun(process.errorString());
    process.closeWriteChannel();

    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (clock.elapsed() > request.timeoutMs) {
            process.kill();
            process.waitForFinished(5000);
            cannotRun(QStringLiteral("time limit exceeded"));
        }
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace vv
