/*
 * Implements the scripted dialog factory. Construction swaps it in as the current factory and
 * destruction puts the previous one back, so several instances must be destroyed in the reverse
 * order of their creation. exec() takes the next queued script and checks the dialog's name
 * against it, while each of the three choosers takes from its own queue of paths. Every dialog
 * exec'd or created is recorded by name for the test to inspect.
 */
#include "common/fakedialogs.h"

#include <gtest/gtest.h>

namespace vvtest {

namespace {
QString take(std::deque<QString> &queue, const char *what, const QString &caption)
{
    // An empty queue fails the test, but it still returns an empty string, which the caller reads
    // as a cancelled chooser.
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << what << ": " << caption.toStdString();
        return {};
    }
    QString answer = queue.front();
    queue.pop_front();
    return answer;
}
} // namespace

FakeDialogs::FakeDialogs() : m_previous(vv::setDialogFactory(this)) {}

FakeDialogs::~FakeDialogs()
{
    vv::setDialogFactory(m_previous);
}

QString FakeDialogs::nameOf(const QDialog &dialog)
{
    return dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                         : dialog.objectName();
}

void FakeDialogs::expect(const QString &name, Script script)
{
    m_scripts.emplace_back(name, std::move(script));
}

void FakeDialogs::expectResult(const QString &name, int result)
{
    expect(name, [result](QDialog &) { return result; });
}

int FakeDialogs::exec(QDialog &dialog)
{
    const QString name = nameOf(dialog);
    // The name is recorded before any check, so shown() also lists unexpected or mismatched
    // dialogs that were answered Rejected.
    m_shown.append(name);
    if (m_scripts.empty()) {
        ADD_FAILURE() << "unexpected dialog " << name.toStdString();
        return QDialog::Rejected;
    }
    auto [expected, script] = std::move(m_scripts.front());
    m_scripts.pop_front();
    if (!expected.isEmpty() && expected != name) {
        ADD_FAILURE() << "expected dialog " << expected.toStdString() << ", got "
                      << name.toStdString();
        return QDialog::Rejected;
    }
    // An empty script answers Rejected. The result is also set on the dialog, so code that reads
    // result() afterwards sees the same answer.
    const int result = script ? script(dialog) : QDialog::Rejected;
    dialog.setResult(result);
    return result;
}

QString FakeDialogs::existingDirectory(QWidget *, const QString &caption, const QString &)
{
    return take(m_dirs, "folder chooser", caption);
}

QString FakeDialogs::openFileName(QWidget *, const QString &caption, const QString &,
                                  const QString &)
{
    return take(m_opens, "open-file chooser", caption);
}

QString FakeDialogs::saveFileName(QWidget *, const QString &caption, const QString &,
                                  const QString &)
{
    return take(m_saves, "save-file chooser", caption);
}

void FakeDialogs::created(QDialog &dialog)
{
    m_made.append(nameOf(dialog));
}

} // namespace vvtest
