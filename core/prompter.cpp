/*
 * Routes every prompt through one replaceable Prompter. setPrompter() installs one without owning
 * it and returns the previous one. prompter() falls back to a prompter that writes each text to
 * standard error when none is installed.
 */
#include "core/prompter.h"

#include <cstdio>

namespace vv {
namespace {
class StderrPrompter : public Prompter {
public:
    void message(const QString &text, PromptIcon, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool confirm(const QString &text, PromptIcon, const QString &) override
    {
        // The bracketed word in the output shows which answer the caller was given.
        std::fprintf(stderr, "%s [No]\n", qPrintable(text));
        return false;
    }
    PromptAnswer ask(const QString &text, PromptIcon, const QString &) override
    {
        // Nobody to answer: withdrawing loses nothing.
        std::fprintf(stderr, "%s [Cancel]\n", qPrintable(text));
        return PromptAnswer::Cancel;
    }
};

Prompter *&installed()
{
    static Prompter *p = nullptr;
    return p;
}
} // namespace

Prompter &prompter()
{
    static StderrPrompter fallback;
    return installed() ? *installed() : fallback;
}

Prompter *setPrompter(Prompter *p)
{
    Prompter *old = installed();
    installed() = p;
    return old;
}

} // namespace vv
