#pragma once
// The notice shown before the final annex is produced (and by the online route's printing
// without a code): what the user has to do with the printed application. One instance serves
// the whole run (Fimprimir()); each time it is shown it writes its text again.
#include <QDialog>
#include <QStringList>

class QAction;
class QTextBrowser;
class QToolBar;

namespace vv::shell {

class TFimprimir : public QDialog {
    Q_OBJECT
public:
    explicit TFimprimir(QWidget *parent = nullptr);

    QTextBrowser *RichView1 = nullptr;
    QToolBar *ActionToolBar1 = nullptr;
    QAction *Accepta = nullptr;

    // The five paragraphs, in order.
    static const QStringList &parrafos();

public slots:
    // Clears the view and writes the paragraphs, each after an empty line.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The notice of the run, created on first use and deleted when the application ends.
TFimprimir &Fimprimir();

} // namespace vv::shell
