#pragma once
// The new-document dialog: asks for a name and writes the new document's file and folder.
#include "core/vverror.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace vv::shell {

// The name of a new document is taken, or another program is using it: its text says which.
class NombreOcupado : public VvError {
public:
    using VvError::VvError;
};

// At start, in the documents folder `carpeta`: removes each folder that a "Nova" killed between
// its folder and its file left, and only what is proven one: an empty folder (never a link) with
// no document file, beside the name's lock file, free, whose folder was made at most a few
// seconds after the lock file was last written and not touched since. Anything else, a user's
// empty folder included, stays.
void quitarNuevasInterrumpidas(const QString &carpeta);

class TNsolicitud : public QDialog {
    Q_OBJECT
public:
    explicit TNsolicitud(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QPushButton *Accepta = nullptr;
    QPushButton *Cancela = nullptr;
    QTextBrowser *ayuda2 = nullptr;

    // Creates the document `nombre` (a valid name): its encrypted file with a header-only
    // `solicitud`, and its folder, holding the name's lock from its check until both are in
    // place. Throws NombreOcupado, having written nothing and replaced nothing, when anything has
    // the name or another program holds it; VvError with the cause for any other failure.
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
