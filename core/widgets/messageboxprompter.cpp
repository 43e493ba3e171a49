/*
 * Shows the prompter's messages and questions as modal QMessageBox dialogs with the program's own
 * button texts. Each method maps the PromptIcon to a box icon, uses a default caption when it is
 * given none, parents the box to the given widget or else the active window, and blocks in exec
 * until the box closes.
 */
#include "core/widgets/messageboxprompter.h"

#include "core/widgets/dialogfactory.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vv {

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Information:
        break;
    }
    // Information, and any value the switch does not name, gets the information icon.
    return QMessageBox::Information;
}

QWidget *parentFor(QWidget *given)
{
    // Without a given parent the box centres on the active window, and with no active window it is
    // a top-level box.
    return given ? given : QApplication::activeWindow();
}

} // namespace

QString MessageBoxPrompter::defaultCaption(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Warning:
        return QStringLiteral("Avís");
    case PromptIcon::Error:
        return QStringLiteral("Error");
    case PromptIcon::Information:
        break;
    }
    // Information, and any value the switch does not name, gets the information caption.
    return QStringLiteral("Informació");
}

void MessageBoxPrompter::message(const QString &text, PromptIcon icon, const QString &caption)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? defaultCaption(icon) : caption, text,
                    QMessageBox::Ok, parentFor(m_parent));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Accepta"));
    // Escape and the title bar's close end the message the same way as the button.
    box.setEscapeButton(QMessageBox::Ok);
    DevolverActivacion activacion(&box);
    box.exec();
}

bool MessageBoxPrompter::confirm(const QString &text, PromptIcon icon, const QString &caption)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? confirmCaption() : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parentFor(m_parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box answers false, the same as No.
    box.setEscapeButton(QMessageBox::No);
    DevolverActivacion activacion(&box);
    return box.exec() == QMessageBox::Yes;
}

PromptAnswer MessageBoxPrompter::ask(const QString &text, PromptIcon icon, const QString &caption)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? confirmCaption() : caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentFor(m_parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Cancel·la"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the title bar's close both press the escape button.
    box.setEscapeButton(QMessageBox::Cancel);
    DevolverActivacion activacion(&box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    // Cancel, and any other way the box closed, counts as Cancel.
    default:
        return PromptAnswer::Cancel;
    }
}

} // namespace vv
