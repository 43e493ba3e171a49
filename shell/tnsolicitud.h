#pragma once
// The new-document dialog: asks for a name and writes the new document's file and folder.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace vv::shell {

class TNsolicitud : public QDialog {
    Q_OBJECT
public:
    explicit TNsolicitud(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QPushButton *Accepta = nullptr;
    QPushButton *Cancela = nullptr;
    QTextBrowser *ayuda2 = nullptr;

    // Creates the document `nombre` (already checked): its encrypted file with a header-only
    // `solicitud`, and its folder. Throws VvError, having written nothing, when a folder of
    // that name is already there.
    static void CrearSolicitud(const QString &nombre);

public slots:
    void AceptaExecute();
    void CancelaExecute();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_label = nullptr;
};

} // namespace vv::shell
