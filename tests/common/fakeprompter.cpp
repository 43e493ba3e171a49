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
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

QStringList FakePrompter::texts() const
{
    QStringList out;
    for (const auto &r : records_)
        out << r.text;
    return out;
}

} // namespace vvtest
