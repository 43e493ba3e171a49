#pragma once
// The application's tooltips: white, "Arial" bold, with a button-coloured strip on the left and
// the text after a blank. An event filter installed on the application shows this window for
// every widget's tool tip instead of Qt's own.
#include <QString>
#include <QWidget>

class QCoreApplication;

namespace vv::dialogs {

class TGraphicHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TGraphicHintWindow(QWidget *parent = nullptr);

    // Shows `hint` in `rect` (global coordinates) grown by 20 pixels to the right and 14 at the
    // bottom, moved wholly onto the desktop, on top and without taking the focus.
    void ActivateHint(const QRect &rect, const QString &hint);
    QString hint() const { return m_hint; }

    // Moves `bounds` onto `desktop`: first back from the bottom and right edges, then onto the
    // top and left edges.
    static QRect colocarEnEscritorio(QRect bounds, const QRect &desktop);

    // Makes every tool tip of the application use this window (once per application).
    static void instalar(QCoreApplication *app);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_hint;
};

} // namespace vv::dialogs
