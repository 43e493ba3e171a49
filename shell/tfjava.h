#pragma once
// The Java dialog: edits the stored path of the Java runtime (`java`/`valor` of the settings)
// and offers the download pages of the PDF reader and of Java. BuscarJava is the registry
// look-up that the start-up, the PDF generation and the memoria attachment use.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vv::shell {

class TFJava : public QDialog {
    Q_OBJECT
public:
    explicit TFJava(QWidget *parent = nullptr);

    // Full path of the Java runtime found in the registry, or empty. No message.
    static void BuscarJava(QString &ruta);
    static QString BuscarJava();
    // The greatest text by case-insensitive locale comparison; the first of equal ones.
    static void MayorVersion(const QStringList &lista, QString &mayor);

    // Opens an address in the user's browser; tests replace it.
    using AbridorUrl = std::function<void(const QUrl &)>;
    static AbridorUrl setAbridorUrl(AbridorUrl abridor);
    static QUrl urlDescargaLector();
    static QUrl urlDescargaJava();

    // While one lives (the start-up), a failure of the settings file is shown once: the unseen
    // Java check at the main window's creation and the dialog made for the run read and write
    // the same file one after another.
    class AvisoAjustesUnaVez {
    public:
        AvisoAjustesUnaVez();
        ~AvisoAjustesUnaVez();
        AvisoAjustesUnaVez(const AvisoAjustesUnaVez &) = delete;
        AvisoAjustesUnaVez &operator=(const AvisoAjustesUnaVez &) = delete;

    private:
        QStringList m_mostrados;
        QStringList *m_anterior;
    };

    QLineEdit *Edit1 = nullptr;
    QPushButton *Bbuscar = nullptr;
    QPushButton *Badobe = nullptr;
    QPushButton *BJava = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

public slots:
    void FormCreate();
    void BbuscarClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BadobeClick();
    void BJavaClick();

private:
    QLabel *Label1 = nullptr;
    QPlainTextEdit *MemoEx1 = nullptr;
};

} // namespace vv::shell
