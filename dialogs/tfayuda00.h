#pragma once
// The help window: shows one help text of the help folder ("Ajuda/" in the program folder).
// Our help texts are HTML kept under the names the openers use (".rvf"); the text view's
// style sheet offers the classes the texts refer to (heading, subheading, keywords, jump1,
// jump2; paragraphs tabnumerico and tabrayita).
#include <QDialog>
#include <QString>

class QAction;
class QFrame;
class QTextBrowser;
class QToolBar;

namespace vv::dialogs {

class TFAyuda00 : public QDialog {
    Q_OBJECT
public:
    explicit TFAyuda00(QWidget *owner = nullptr);

    // Sets the window's height and width and loads "Ajuda/<fichero>" into the text view. A missing
    // file leaves the view empty. One that cannot be read (anything but a plain file, ...) leaves
    // it empty too, and the user is told why: false.
    bool CargarAyuda(int alto, int ancho, const QString &fichero);
    // Centres the tool bar with the accept action under the text.
    void CentrarBotones();

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QTextBrowser *Memo = nullptr;
    QToolBar *ActionToolBar1 = nullptr;
    QAction *Action1 = nullptr;

    // The help folder's path of a help file (found without regard to case).
    static QString rutaAyuda(const QString &fichero);

public slots:
    void Action1Execute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// What every help button and help field does: when "Ajuda/<fichero>" exists, a help window
// captioned "Ajuda" with its action captioned "&Accepta" is loaded at the given size and shown
// modally, then freed. Answers whether it was shown; a missing file shows nothing, and one that
// cannot be read only the reason.
bool MostrarAyuda(QWidget *owner, int alto, int ancho, const QString &fichero);

} // namespace vv::dialogs
