#pragma once
// The web help: the help page delivered beside the program ("Ajuda/Ayuda.htm"), shown in a
// window of its own with its own task-bar button.
#include <QDialog>

class QAction;
class QLabel;
class QTextBrowser;
class QToolBar;

namespace vv::shell {

class TFAjudaWeb : public QDialog {
    Q_OBJECT
public:
    // Made without a parent, as a window of its own.
    TFAjudaWeb();

    // Kind 1: the help page and the caption "Ajuda DUDAV 2017"; other kinds do nothing.
    void Mostrar(int tipo);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QToolBar *ActionToolBar1 = nullptr;
    QAction *Accepta = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vv::shell
