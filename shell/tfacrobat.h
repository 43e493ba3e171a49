#pragma once
// The PDF reader check. The reader is found through the registry seam; on this platform the
// reader is a viewer command (the App Paths entry holds the command, "xdg-open" by default).
// A warning dialog tells the user when no reader is found or when an old version is.
#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;
class QTextBrowser;

namespace vv::shell {

class TFAcrobat : public QDialog {
    Q_OBJECT
public:
    explicit TFAcrobat(QWidget *parent = nullptr);

    // Finds the reader, warns when needed. 0 when no warning was shown; otherwise the dialog's
    // result: 1 "&Seguir", 3 "&Actualitzar Acrobat", 2 closed by the window's close command.
    // `ruta`: the viewer command, the marker "acrobat" or empty. `version`: the version key
    // chosen, the caller's value or "0.0".
    static int ComprobarAcrobat(QString &ruta, QString &version);
    // The registry look-up behind it.
    static void BuscarAcrobat(QString &version, QString &ruta);

    // Writes the warning for the path and version found (empty for no reader).
    void EscribirAviso(const QString &ruta, const QString &version);
    QString textoAviso() const;

    // The main window's action that shows the Java dialog with its download buttons, run by
    // "&Actualitzar Acrobat" before the warning closes.
    static std::function<void()> setAccionConfigurarImpresion(std::function<void()> accion);

    QTextBrowser *ayuda = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void reject() override; // the close command answers 2
};

} // namespace vv::shell
