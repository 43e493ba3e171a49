#pragma once
// Starting an external program and waiting for it: always an argument list (never a shell
// command line), a working folder, and a wait that keeps the application responsive by
// processing events every 100 ms. A seam, so tests install a fake.
#include "core/vverror.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vv {

struct ProcessRequest {
    QString program;               // executable path or name looked up in PATH
    QStringList arguments;         // passed as they are, empty ones included
    QString workingFolder;         // empty: the current folder
    int carpetaTrabajoFd = -1;     // when not negative, the folder opened there, which the program
                                   // is started in (workingFolder then only names it)
    bool hidden = true;            // show mode 0 (hidden) or 1 (normal); no effect here
    int timeoutMs = 30 * 60 * 1000; // a generous limit; the program is killed beyond it
    QStringList environment;       // "NAME=value" entries added to the inherited environment
    bool repetirSiAcabaAntes = true; // preparar(): a program that ended before it was let go is
                                     // run afresh by continuar(); when false, continuar() throws
                                     // AcaboAntes instead (what it did then is not its job)
};

// A program started ahead of its turn, so that its start-up overlaps the caller's work. It
// finds kVariablePreparado in its environment, prepares what needs no input, and waits for a
// line on its standard input before it does its job. A program that does not know the variable
// simply works at once, so only programs made for it are started ahead.
class ProgramaPreparado {
public:
    // Stops the program if it was never told to go (it has touched nothing by then).
    virtual ~ProgramaPreparado() = default;
    // Lets the program go and waits for it as ProcessRunner::run does; the limit counts from
    // here. A program that ended before (it could not start, or failed preparing) is run
    // afresh, so the job is done either way; but one that started and ended before it was let
    // go throws AcaboAntes when its request says not to run it afresh.
    virtual int continuar() = 0;
};

inline constexpr char kVariablePreparado[] = "VV_PROGRAMA_PREPARADO";

// The text of every failure of run().
inline constexpr char kErrorEjecutando[] = "Error ejecutando comando.";

// A time limit in words: "10 minuts", "1 minut", or seconds for a limit below a minute.
QString duracionEnPalabras(int ms);

// What run() throws for a program that went beyond its limit, once it has been stopped: a
// caller that can go on without the program's work tells it from one that could not start.
// Its text says that the program ran and was stopped: `El programa "<name>" no ha acabat en
// <limit> i s'ha aturat.`.
class TiempoAgotado : public VvError {
public:
    TiempoAgotado(const QString &programa, int limiteMs);
    int limiteMs() const { return m_limiteMs; }

private:
    int m_limiteMs;
};

// What continuar() throws for a program started ahead that ended before it was let go, when its
// request says not to run it afresh: it never did its job. Its text names the program.
class AcaboAntes : public VvError {
public:
    explicit AcaboAntes(const QString &programa);
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Returns the exit code once the program has ended (callers may ignore it). Throws
    // VvError "Error ejecutando comando." when it cannot be started, TiempoAgotado when it
    // exceeds the limit.
    virtual int run(const ProcessRequest &request) = 0;
    // Starts `request` ahead (see ProgramaPreparado). By default nothing starts before
    // continuar(), which then runs the request as run() does.
    virtual std::unique_ptr<ProgramaPreparado> preparar(const ProcessRequest &request);
};

// The installed runner (the QProcess one unless replaced).
ProcessRunner &processRunner();
// Installs `runner` (not owned); nullptr restores the default. Returns the previous one.
ProcessRunner *setProcessRunner(ProcessRunner *runner);

// Runs through the installed runner; showMode 0 hidden, 1 normal.
int EjecutarYEsperar(const QString &program, const QStringList &arguments,
                     const QString &workingFolder, int showMode = 0);

// The production runner: QProcess, polling waitForFinished(100) and processing events.
class QProcessRunner : public ProcessRunner {
public:
    int run(const ProcessRequest &request) override;
    std::unique_ptr<ProgramaPreparado> preparar(const ProcessRequest &request) override;
};

} // namespace vv
