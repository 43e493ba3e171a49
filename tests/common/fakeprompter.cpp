/*
 * Implements the scripted prompter. Each box is recorded and handed to the alMostrar hook before
 * any answer is taken, and confirm() and ask() both take from one shared queue of answers, in call
 * order.
 */
#include "tests/common/fakeprompter.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace vvtest {

FakePrompter::FakePrompter() { previous_ = vv::setPrompter(this); }
FakePrompter::~FakePrompter() { vv::setPrompter(previous_); }

void FakePrompter::message(const QString &text, vv::PromptIcon icon, const QString &caption)
{
    records_.append({PromptRecord::Message, text, icon, caption});
    if (alMostrar_)
        alMostrar_(text);
}

bool FakePrompter::confirm(const QString &text, vv::PromptIcon icon, const QString &caption)
{
    records_.append({PromptRecord::Confirm, text, icon, caption});
    if (alMostrar_)
        alMostrar_(text);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const vv::PromptAnswer a = answers_.front();
    answers_.pop_front();
    // The Cancel is still used up, and after the test is failed confirm() returns false for it.
    if (a == vv::PromptAnswer::Cancel)
        ADD_FAILURE() << "a withdrawal queued for a Yes/No question: " << text.toStdString();
    return a == vv::PromptAnswer::Yes;
}

vv::PromptAnswer FakePrompter::ask(const QString &text, vv::PromptIcon icon, const QString &caption)
{
    records_.append({PromptRecord::Ask, text, icon, caption});
    if (alMostrar_)
        alMostrar_(text);
    // An unexpected ask() answers Cancel, as if the box had been closed.
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return vv::PromptAnswer::Cancel;
    }
    const vv::PromptAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

QStringList FakePrompter::texts() const
{
    // Records stay until clear(), so this covers every box since then, in order.
    QStringList out;
    for (const auto &r : records_)
        out << r.text;
    return out;
}

} // namespace vvtest
