/*
 * Implements the scripted process runner and the programs it starts ahead. run() logs each request
 * and then takes one queued step. With nothing queued it returns 0, so programs the test did not
 * script look successful. Prepared programs write to the runner's event list: each logs its
 * preparation when it is created. When continued, it goes through run() and takes the next step
 * then; if destroyed without being continued, it logs a stop instead.
 */
#include "tests/common/fakeprocessrunner.h"

#include "core/vverror.h"

namespace vvtest {

FakeProcessRunner::FakeProcessRunner() : m_previous(vv::setProcessRunner(this)) {}

FakeProcessRunner::~FakeProcessRunner()
{
    vv::setProcessRunner(m_previous);
}

void FakeProcessRunner::queueExit(int exitCode, std::function<void(const vv::ProcessRequest &)> effect)
{
    m_steps.push_back(Step{false, false, exitCode, std::move(effect)});
}

void FakeProcessRunner::queueStartFailure()
{
    m_steps.push_back(Step{true, false, 0, {}});
}

void FakeProcessRunner::queueTimeout()
{
    m_steps.push_back(Step{false, true, 0, {}});
}

int FakeProcessRunner::run(const vv::ProcessRequest &request)
{
    m_requests.append(request);
    if (m_steps.empty())
        return 0;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // Both failure kinds throw before the effect runs, so a step's effect runs only for a normal
    // exit.
    if (step.startFails)
        throw VvError(QStringLiteral("Error ejecutando comando."));
    if (step.timesOut)
        throw vv::TiempoAgotado(request.program, request.timeoutMs);
    if (step.effect)
        step.effect(request);
    return step.exitCode;
}

namespace {

class PreparadoGrabado : public vv::ProgramaPreparado {
public:
    PreparadoGrabado(FakeProcessRunner &runner, vv::ProcessRequest request, QStringList &sucesos)
        : m_runner(runner), m_request(std::move(request)), m_sucesos(sucesos)
    {
        m_sucesos << QStringLiteral("preparar ") + nombre();
    }
    ~PreparadoGrabado() override
    {
        if (!m_continuado)
            m_sucesos << QStringLiteral("parar ") + nombre();
    }
    int continuar() override
    {
        m_continuado = true;
        m_sucesos << QStringLiteral("continuar ") + nombre();
        // The step is taken only now, not at preparation, so queued steps pair with prepared
        // programs in the order they are continued.
        return m_runner.run(m_request);
    }

private:
    // A Java tool's main class without its package.
    QString nombre() const { return m_request.arguments.value(3).section(QLatin1Char('/'), -1); }

    FakeProcessRunner &m_runner;
    vv::ProcessRequest m_request;
    QStringList &m_sucesos;
    bool m_continuado = false;
};

} // namespace

std::unique_ptr<vv::ProgramaPreparado> FakeProcessRunner::preparar(const vv::ProcessRequest &request)
{
    return std::make_unique<PreparadoGrabado>(*this, request, m_sucesos);
}

} // namespace vvtest
