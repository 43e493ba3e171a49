#pragma once
// Every message box of the system goes through one Prompter. The application installs the
// message-box implementation; tests install a scripted fake that records each text, gives the
// queued answers and fails on an unexpected box.
#include <QString>

namespace vv {

enum class PromptIcon { Information, Warning, Error };
// The answer to a question that may be withdrawn.
enum class PromptAnswer { Yes, No, Cancel };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with one "Accepta" button.
    virtual void message(const QString &text, PromptIcon icon = PromptIcon::Information,
                         const QString &caption = {}) = 0;
    // A Yes/No question ("&Sí", "No"); true for Yes. The information icon unless told otherwise.
    virtual bool confirm(const QString &text, PromptIcon icon = PromptIcon::Information,
                         const QString &caption = {}) = 0;

    // A Yes/No/Cancel question ("&Sí", "No", "Cancel·la"). Escape and closing the box cancel:
    // only the No button answers No, so a key pressed by habit never discards anything.
    virtual PromptAnswer ask(const QString &text, PromptIcon icon = PromptIcon::Information,
                             const QString &caption = {}) = 0;

    void info(const QString &text) { message(text, PromptIcon::Information); }
    void warning(const QString &text) { message(text, PromptIcon::Warning); }
    void error(const QString &text) { message(text, PromptIcon::Error); }
};

// The installed prompter. Without one installed, a prompter that writes to standard error and
// answers No is used, so headless code never blocks.
Prompter &prompter();
// Installs `p` (not owned); nullptr restores the default. Returns the previous one.
Prompter *setPrompter(Prompter *p);

} // namespace vv
