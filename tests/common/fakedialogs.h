#pragma once
// Scripted DialogFactory for tests: exec() shows nothing and answers from a queue of scripts,
// each bound to the dialog it expects (its objectName, else its class name). A script may fill
// the dialog's fields or press its buttons before answering. An exec() nobody expected, or one
// of another dialog, fails the running test and answers Rejected.
#include "core/widgets/dialogfactory.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace vvtest {

class FakeDialogs : public vv::DialogFactory {
public:
    using Script = std::function<int(QDialog &)>;

    FakeDialogs();           // installs itself
    ~FakeDialogs() override; // restores the previous factory

    // The next exec() must be of a dialog named `name` (empty: any); `script` gives its result.
    void expect(const QString &name, Script script);
    void expectResult(const QString &name, int result);
    // Answers of the next standard choosers (empty: cancelled).
    void answerDirectory(const QString &path) { m_dirs.push_back(path); }
    void answerOpenFile(const QString &path) { m_opens.push_back(path); }
    void answerSaveFile(const QString &path) { m_saves.push_back(path); }

    int exec(QDialog &dialog) override;
    QString existingDirectory(QWidget *, const QString &caption, const QString &) override;
    QString openFileName(QWidget *, const QString &caption, const QString &,
                         const QString &) override;
    QString saveFileName(QWidget *, const QString &caption, const QString &,
                         const QString &) override;
    void created(QDialog &dialog) override;

    QStringList shown() const { return m_shown; }     // dialogs exec'd, in order
    QStringList made() const { return m_made; }       // dialogs created through createDialog
    size_t pending() const { return m_scripts.size(); }

    static QString nameOf(const QDialog &dialog);

private:
    vv::DialogFactory *m_previous = nullptr;
    std::deque<std::pair<QString, Script>> m_scripts;
    std::deque<QString> m_dirs, m_opens, m_saves;
    QStringList m_shown, m_made;
};

} // namespace vvtest
