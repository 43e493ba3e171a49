#pragma once
// A scripted ProcessRunner: records every request, and for each run takes the next queued
// step (an exit code, a failure to start, or an action standing in for the program's work).
// Installs itself for its lifetime.
#include "core/processrunner.h"

#include <QList>
#include <deque>
#include <functional>

namespace vvtest {

class FakeProcessRunner : public vv::ProcessRunner {
public:
    FakeProcessRunner();
    ~FakeProcessRunner() override;

    // Next run returns `exitCode` after running `effect` (when given).
    void queueExit(int exitCode, std::function<void(const vv::ProcessRequest &)> effect = {});
    // Next run fails to start ("Error ejecutando comando.").
    void queueStartFailure();

    int run(const vv::ProcessRequest &request) override;
    const QList<vv::ProcessRequest> &requests() const { return m_requests; }

private:
    struct Step {
        bool startFails = false;
        int exitCode = 0;
        std::function<void(const vv::ProcessRequest &)> effect;
    };
    std::deque<Step> m_steps;
    QList<vv::ProcessRequest> m_requests;
    vv::ProcessRunner *m_previous = nullptr;
};

} // namespace vvtest
