#pragma once
// A scripted ProcessRunner: records every request, and for each run takes the next queued
// step (an exit code, a failure to start, or an action standing in for the program's work).
// Installs itself for its lifetime.
#include "core/processrunner.h"

#include <QList>
#include <QStringList>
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
    // Next run goes beyond its limit: it is stopped, and TiempoAgotado is thrown.
    void queueTimeout();

    int run(const vv::ProcessRequest &request) override;
    const QList<vv::ProcessRequest> &requests() const { return m_requests; }

    // Programs started ahead are recorded as they start, are let go (and then run as any
    // other) or are stopped untouched: "preparar X", "continuar X", "parar X", X being the
    // request's fourth argument (a Java tool's main class) without its package.
    std::unique_ptr<vv::ProgramaPreparado> preparar(const vv::ProcessRequest &request) override;
    const QStringList &sucesos() const { return m_sucesos; }

private:
    struct Step {
        bool startFails = false;
        bool timesOut = false;
        int exitCode = 0;
        std::function<void(const vv::ProcessRequest &)> effect;
    };
    std::deque<Step> m_steps;
    QList<vv::ProcessRequest> m_requests;
    QStringList m_sucesos;
    vv::ProcessRunner *m_previous = nullptr;
};

} // namespace vvtest
