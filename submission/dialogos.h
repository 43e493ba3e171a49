#pragma once
// The dialogs around the online route: the confirmation before the code request, the failure
// notice with the offer to print without the agency's code, the question before that printing,
// and the data-protection notice shown before it.
#include "form/codigo.h"

#include <QDialog>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace vv::form {
class TFPIC;
}

namespace vv::submission {

// "Confirmació d'obtenció del codi DUDAV.": `Aceptado` is true only after "Acceptar".
class TFConfirmacion : public QDialog {
    Q_OBJECT
public:
    explicit TFConfirmacion(QWidget *parent = nullptr);
    bool Aceptado = false;
    QTextBrowser *ayuda;
    QAction *Aceptar, *Cancelar;
};

// The failure notice "Avís: Error a l'obtenir el codi ". Its error text outlives the dialog.
class TFPresentar : public QDialog {
    Q_OBJECT
public:
    // `form` is the document the printing without a code works on.
    explicit TFPresentar(form::TFPIC &form, QWidget *parent = nullptr);
    static void AsignarMensaje(const QString &texto);
    static QString Mensaje();
    // Printing without the agency's code; closes the dialog in the end.
    void BitBtn1Click();
    void BitBtn2Click() { accept(); }
    // The help text "ajuda_sensecodi.rvf" when it exists.
    void BitBtn3Click();

    QTextBrowser *ayuda;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

protected:
    void showEvent(QShowEvent *e) override;

private:
    form::TFPIC &m_form;
};

// The question before printing without a code: Accepted for "Acceptar".
class TFsensecodi : public QDialog {
    Q_OBJECT
public:
    explicit TFsensecodi(QWidget *parent = nullptr);
    QLabel *Image1;
    QPlainTextEdit *mensaje;
    QPushButton *Btaceptar, *BtCancelar;
};

// "Sobre la privacitat de les seves dades": made once at start, shown before the printing
// without a code.
class TFSalir : public QDialog {
    Q_OBJECT
public:
    explicit TFSalir(QWidget *parent = nullptr);
    QTextBrowser *Memo;
    QAction *Action1;

protected:
    void showEvent(QShowEvent *e) override;
};

// The one instance of the run.
TFSalir &Fsalir();

// The data-protection notice, one paragraph.
QString textoProteccionDatos();

// The failure dialog for the form's document, with UltimoErrorEnvio.
void MostrarErrorPresentacion(form::TFPIC &form);

// Printing without the agency's code, after the user's "Acceptar" in TFsensecodi: the local
// code shown without barcode, the state "PresentadaM" saved, the form locked, the notice, the
// data-protection and printing notices, then the final annex. Nothing changes on "Cancel·lar".
// Failures reach the caller.
void ImprimirSinCodigo(form::TFPIC &form, QWidget *parent);

} // namespace vv::submission
