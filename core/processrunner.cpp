/*
 * Runs external programs through QProcess behind a replaceable ProcessRunner: a global pointer set
 * by setProcessRunner overrides a function-local QProcessRunner. arrancar configures and starts a
 * QProcess, with a child-side hook that ties the child's life to the parent's and can enter a
 * folder given by descriptor; esperar then polls the process until it ends or passes its limit.
 * Programs started ahead go through preparar: the base runner defers everything to continuar,
 * while the QProcess runner starts the program at once with kVariablePreparado set and releases it
 * with a line on its standard input.
 */
#include "core/processrunner.h"

#include "core/vverror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vv {
namespace {

// Not owned; while null, processRunner returns defaultRunner.
ProcessRunner *g_runner = nullptr;

ProcessRunner &defaultRunner()
{
    static QProcessRunner runner;
    return runner;
}

[[noreturn]] void cannotRun(const QString &detail)
{
    throw VvError(QString::fromLatin1(kErrorEjecutando), detail);
}

} // namespace

QString duracionEnPalabras(int ms)
{
    if (ms >= 60 * 1000) {
        // Rounds to the nearest minute: 90000 ms gives (90000+30000)/60000, which is 2 minutes,
        // and 89999 ms gives 1.
        const int minutos = (ms + 30 * 1000) / (60 * 1000);
        return minutos == 1 ? QStringLiteral("1 minut") : QStringLiteral("%1 minuts").arg(minutos);
    }
    // Seconds round up with a floor of one: 0 ms and 1 ms both give "1 segon", and 1001 ms gives
    // 2.
    const int segundos = qMax(1, (ms + 999) / 1000);
    return segundos == 1 ? QStringLiteral("1 segon") : QStringLiteral("%1 segons").arg(segundos);
}

TiempoAgotado::TiempoAgotado(const QString &programa, int limiteMs)
    : VvError(QStringLiteral("El programa \"") + QFileInfo(programa).fileName() + QStringLiteral("\" no ha acabat en ")
                  + duracionEnPalabras(limiteMs) + QStringLiteral(" i s'ha aturat."),
              QString()),
      m_limiteMs(limiteMs)
{
}

AcaboAntes::AcaboAntes(const QString &programa)
    : VvError(QStringLiteral("El programa \"") + QFileInfo(programa).fileName()
                  + QStringLiteral("\" ha acabat abans de rebre la feina."),
              QString())
{
}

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
    // Any show mode other than 0 counts as not hidden.
    request.hidden = showMode == 0;
    return processRunner().run(request);
}

namespace {

// Everything of a start but the input channel, which the caller handles.
bool arrancar(QProcess &process, const ProcessRequest &request, const QStringList &entornoExtra = {})
{
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    // A folder given open is entered through its descriptor: whatever took its path since it was
    // opened is not where the program starts.
    const int carpeta = request.carpetaTrabajoFd;
    if (carpeta < 0 && !request.workingFolder.isEmpty())
        process.setWorkingDirectory(request.workingFolder);
    const QStringList entorno = request.environment + entornoExtra;
    if (!entorno.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &e : entorno)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
    }
    // A tool never outlives the program: if the program is killed, so is the tool, which could
    // otherwise go on writing into the work folder that the next start cleans.
    const pid_t padre = ::getpid();
    process.setChildProcessModifier([padre, carpeta] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != padre)
            ::_exit(127);
        // Runs in the child before the program is executed; failing to enter the folder ends the
        // child with 127.
        if (carpeta >= 0 && ::fchdir(carpeta) != 0)
            ::_exit(127);
    });
    // The tools answer through files; their console output is passed through, not read.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Opened for writing too, so a prepared program can be sent its release line; run closes the
    // channel at once.
    process.start(QIODevice::ReadWrite);
    // Waits up to 30 s; false when the program could not be started.
    return process.waitForStarted(30000);
}

int esperar(QProcess &process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps so that events are processed between waits; waitForFinished also
    // returns false for a process that is not running, hence the state check.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        // Checked only between polls, so a program can run up to about 100 ms past its limit
        // before it is killed.
        if (clock.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished(5000);
            throw TiempoAgotado(process.program(), timeoutMs);
        }
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    // A crash or a kill gives -1 instead of an exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Nothing runs before continuar().
class PreparadoDiferido : public ProgramaPreparado {
public:
    PreparadoDiferido(ProcessRunner &runner, ProcessRequest request) : m_runner(runner), m_request(std::move(request)) {}
    int continuar() override { return m_runner.run(m_request); }

private:
    ProcessRunner &m_runner;
    ProcessRequest m_request;
};

class PreparadoQProcess : public ProgramaPreparado {
public:
    PreparadoQProcess(QProcessRunner &runner, ProcessRequest request) : m_runner(runner), m_request(std::move(request))
    {
        // Starts at construction with kVariablePreparado=1 added to the environment; a failed
        // start is only recorded, so that continuar can run the request afresh.
        m_iniciado = arrancar(m_proceso, m_request, {QLatin1String(kVariablePreparado) + QStringLiteral("=1")});
    }
    // A program never released is killed, so it cannot go on after its owner is gone.
    ~PreparadoQProcess() override
    {
        if (m_proceso.state() != QProcess::NotRunning) {
            m_proceso.kill();
            m_proceso.waitForFinished(5000);
        }
    }
    int continuar() override
    {
        // Reaps a program that has already ended, so that its state says so.
        if (m_iniciado)
            m_proceso.waitForFinished(0);
        // The reap above must come first, or a program that has already ended would still show as
        // running.
        if (m_iniciado && m_proceso.state() == QProcess::NotRunning && !m_request.repetirSiAcabaAntes)
            throw AcaboAntes(m_request.program);
        // The fresh run goes through run, with a new process and without the prepared variable.
        if (!m_iniciado || m_proceso.state() == QProcess::NotRunning)
            return m_runner.run(m_request);
        // The line releases the waiting program and closing the channel gives it end of input; its
        // time limit counts from here.
        m_proceso.write("\n");
        m_proceso.closeWriteChannel();
        return esperar(m_proceso, m_request.timeoutMs);
    }

private:
    QProcessRunner &m_runner;
    ProcessRequest m_request;
    QProcess m_proceso;
    bool m_iniciado = false;
};

} // namespace

std::unique_ptr<ProgramaPreparado> ProcessRunner::preparar(const ProcessRequest &request)
{
    return std::make_unique<PreparadoDiferido>(*this, request);
}

int QProcessRunner::run(const ProcessRequest &request)
{
    QProcess process;
    // A failed start is reported with QProcess's error string as the detail.
    if (!arrancar(process, request))
        cannotRun(process.errorString());
    // run sends nothing, so the program sees end of input at once.
    process.closeWriteChannel();
    return esperar(process, request.timeoutMs);
}

std::unique_ptr<ProgramaPreparado> QProcessRunner::preparar(const ProcessRequest &request)
{
    return std::make_unique<PreparadoQProcess>(*this, request);
}

} // namespace vv
