#pragma once
// The web help: the help page delivered beside the program ("Ajuda/Ayuda.htm"), shown in a
// window of its own with its own task-bar button.
#include <QDialog>

class QAction;
class QLabel;
class QToolBar;

namespace vv {
class VisorTexto;
}

namespace vv::shell {

class TFAjudaWeb : public QDialog {
    Q_OBJECT
public:
    // Made without a parent, as a window of its own.
    TFAjudaWeb();

    // Kind 1: the help page and the caption "Ajuda DUDAV 2017"; other kinds do nothing. False when
    // the help page is there but cannot be read (not a plain file, ...), which the user was told.
    bool Mostrar(int tipo);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    VisorTexto *WebBrowser1 = nullptr;
    QToolBar *ActionToolBar1 = nullptr;
    QAction *Accepta = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vv::shell
