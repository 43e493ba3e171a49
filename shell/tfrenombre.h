#pragma once
// The rename dialog: asks for a document's new name and refuses one that is taken.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vv::shell {

class TFRenombre : public QDialog {
    Q_OBJECT
public:
    explicit TFRenombre(const QString &nombreAnterior, QWidget *parent = nullptr);

    QString NombreAnterior;
    bool Aceptado = false;

    QLineEdit *nombre = nullptr;
    QPushButton *Accepta = nullptr;
    QPushButton *cancelar2 = nullptr;

public slots:
    void AceptaExecute();
    void cancelar2Execute();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vv::shell
