#pragma once
// The connection settings dialog: the proxy through which the program reaches the Internet
// and, in hidden fields, the agency server's address, stored in the settings file "conf.bd".
// The first time it opens (the marker "llistats/primera.bd" exists) it takes the system's
// proxy instead of the stored one and removes the marker.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vv {
class TXMLServletType;
}

namespace vv::shell {

class TFConexionInternet : public QDialog {
    Q_OBJECT
public:
    explicit TFConexionInternet(QWidget *parent = nullptr);

    // Shows a help text of the help folder at the given size; the application installs the
    // help window. Without one, a plain text view is shown.
    using MostrarAyuda = std::function<void(QWidget *parent, const QString &fichero, int alto, int ancho)>;
    static MostrarAyuda setMostrarAyuda(MostrarAyuda mostrar);

    QLabel *Label3 = nullptr;
    QPushButton *Btobtenir = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *usuario = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *Action1 = nullptr; // "Accepta"
    QPushButton *Action2 = nullptr; // "Cancel·la"
    QPushButton *Action3 = nullptr; // "A&juda"
    // Not shown.
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *servidor = nullptr;
    QLineEdit *puerto = nullptr;
    QLineEdit *ruta = nullptr;
    QCheckBox *estandard = nullptr;
    QCheckBox *segur = nullptr;
    QPushButton *obtener_proxy = nullptr;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void Action3Execute();
    void BtobtenirClick();
    void obtener_proxyClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox1Click();
    void estandardClick();
    void segurClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leerServidor(vv::TXMLServletType servlet);
    void errorConfiguracion(const QString &causa);
};

} // namespace vv::shell
