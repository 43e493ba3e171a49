#pragma once
// Scripted Prompter for tests: records every box, answers confirm() from a queue, and fails the
// running test on a box nobody expected (a confirm() with no queued answer, or any box while
// strict and nothing is allowed).
#include "core/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace vvtest {

struct PromptRecord {
    enum Kind { Message, Confirm, Ask } kind;
    QString text;
    vv::PromptIcon icon;
    QString caption;
};

class FakePrompter : public vv::Prompter {
public:
    FakePrompter();                 // installs itself
    ~FakePrompter() override;       // restores the previous prompter
    void message(const QString &text, vv::PromptIcon icon, const QString &caption) override;
    bool confirm(const QString &text, vv::PromptIcon icon, const QString &caption) override;
    vv::PromptAnswer ask(const QString &text, vv::PromptIcon icon, const QString &caption) override;

    // Queue the answer of the next question (confirm() or ask()).
    void answer(bool yes) { answers_.push_back(yes ? vv::PromptAnswer::Yes : vv::PromptAnswer::No); }
    // Queue a withdrawal (Escape, or the box closed) for the next ask(); a confirm() given one
    // fails the test, since its box has no such answer.
    void cancel() { answers_.push_back(vv::PromptAnswer::Cancel); }
    const QList<PromptRecord> &records() const { return records_; }
    QStringList texts() const;                               // every text shown, in order
    QString lastText() const { return records_.isEmpty() ? QString() : records_.last().text; }
    void clear() { records_.clear(); }
    size_t pendingAnswers() const { return answers_.size(); }
    // Runs `accion` with the text of every box as it is shown, before it is answered: what
    // another program does while the user reads it.
    void alMostrar(std::function<void(const QString &)> accion) { alMostrar_ = std::move(accion); }

private:
    vv::Prompter *previous_ = nullptr;
    QList<PromptRecord> records_;
    std::deque<vv::PromptAnswer> answers_;
    std::function<void(const QString &)> alMostrar_;
};

} // namespace vvtest
