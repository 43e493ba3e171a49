#pragma once
// The about box: the programme's logo and one paragraph about what the application is for.
#include <QDialog>

class QAction;
class QLabel;
class QTextBrowser;
class QToolBar;

namespace vv::shell {

class TFQuant : public QDialog {
    Q_OBJECT
public:
    explicit TFQuant(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QTextBrowser *RichView1 = nullptr;
    QToolBar *ActionToolBar1 = nullptr;
    QAction *Accepta = nullptr;

    // The text the view shows.
    static QString texto();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The programme's logo, drawn here (no picture files ship with the program).
QPixmap logoPrograma(int lado);

} // namespace vv::shell
