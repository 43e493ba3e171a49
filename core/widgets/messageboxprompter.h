#pragma once
// The Prompter the application installs: modal QMessageBox boxes with the Catalan captions and
// buttons set explicitly, so no translation file is needed.
#include "core/prompter.h"

class QWidget;

namespace vv {

class MessageBoxPrompter : public Prompter {
public:
    // Boxes are parented to `parent` when given, else to the active window.
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void message(const QString &text, PromptIcon icon, const QString &caption) override;
    bool confirm(const QString &text, PromptIcon icon, const QString &caption) override;
    PromptAnswer ask(const QString &text, PromptIcon icon, const QString &caption) override;

    // The caption of a box with that icon when none is given ("Informació", "Avís", "Error").
    static QString defaultCaption(PromptIcon icon);
    static QString confirmCaption() { return QStringLiteral("Confirmació"); }

private:
    QWidget *m_parent;
};

} // namespace vv
