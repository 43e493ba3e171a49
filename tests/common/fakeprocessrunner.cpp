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
    m_steps.push_back(Step{false, exitCode, std::move(effect)});
}

void FakeProcessRunner::queueStartFailure()
{
    m_steps.push_back(Step{true, 0, {}});
}

int FakeProcessRunner::run(const vv::ProcessRequest &request)
{
    m_requests.append(request);
    if (m_steps.empty())
        return 0;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.startFails)
        throw VvError(QStringLiteral("Error ejecutando comando."));
    if (step.effect)
        step.effect(request);
    return step.exitCode;
}

} // namespace vvtest
