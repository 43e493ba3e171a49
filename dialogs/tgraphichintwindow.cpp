/*
 * Replaces Qt's tool tips with a custom window. instalar puts one HintFilter on the application.
 * The filter catches each ToolTip event, measures the widget's tip in the window's font and calls
 * ActivateHint with a rectangle just below the pointer. The window grows that rectangle, keeps it
 * on the screen's virtual desktop and paints a button-coloured strip and the text. Leaving the
 * owner widget, a click, a key, the wheel, window deactivation or ten seconds after showing hide
 * it again; the filter creates the window on first use and deletes it itself.
 */
#include "dialogs/tgraphichintwindow.h"
#include "core/widgets/guard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace vv::dialogs {

namespace {

// The text starts two pixels to the right of this strip (kTextLeft).
constexpr int kStripWidth = 18;
constexpr int kTextLeft = 20;
constexpr int kHideAfter = 10000; // milliseconds a tip stays while the pointer rests

// Shows the hint window for tool-tip events and hides it when the user moves on.
class HintFilter : public QObject {
public:
    explicit HintFilter(QObject *parent) : QObject(parent)
    {
        // Single-shot, so each tip gets one timeout; show restarts it, so a new tip gets the full
        // ten seconds.
        m_hideTimer.setSingleShot(true);
        m_hideTimer.setInterval(kHideAfter);
        conectarProtegido(&m_hideTimer, &QTimer::timeout, this, [this] { hide(); });
    }
    // The hint window is created with no parent, so nothing but this filter deletes it.
    ~HintFilter() override { delete m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!widget)
                break;
            // An empty tip only hides the current window and lets the event go on; returning true
            // for a non-empty tip keeps Qt from showing its own.
            const QString tip = widget->toolTip();
            if (tip.isEmpty()) {
                hide();
                break;
            }
            show(widget, static_cast<QHelpEvent *>(event)->globalPos(), tip);
            return true;
        }
        case QEvent::Leave:
            // Only leaving the widget that owns the current tip hides it; leave events from other
            // widgets change nothing.
            if (watched == m_owner)
                hide();
            break;
        // Any click, key, wheel turn or deactivation anywhere in the application hides the tip,
        // and the event still goes on.
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void show(QWidget *owner, const QPoint &globalPos, const QString &tip)
    {
        if (!m_window)
            m_window = new TGraphicHintWindow;
        const QFontMetrics fm(m_window->font());
        // The leading blank matches the one paintEvent draws before the text, so the measured
        // width fits what is painted.
        const QRect text = fm.boundingRect(QStringLiteral(" ") + tip);
        // the text's size plus a small margin, below the pointer
        const QRect rect(globalPos + QPoint(0, 20), QSize(text.width() + 6, fm.height() + 2));
        m_owner = owner;
        m_window->ActivateHint(rect, tip);
        m_hideTimer.start();
    }
    void hide()
    {
        // Stopping the timer here keeps a pending timeout from cutting short a tip shown later.
        m_hideTimer.stop();
        m_owner = nullptr;
        if (m_window && m_window->isVisible())
            m_window->hide();
    }

    TGraphicHintWindow *m_window = nullptr;
    QPointer<QWidget> m_owner;
    QTimer m_hideTimer;
};

} // namespace

TGraphicHintWindow::TGraphicHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TGraphicHintWindow"));
    // With the ToolTip window type this keeps the tip from taking focus; the point size follows
    // the platform's tool-tip font, only the family and weight change.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(QApplication::font("QTipLabel").pointSizeF());
    f.setBold(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

// Example: desktop (0,0) 1920x1080, bounds at (1850,1070) sized 116x29: the bottom check moves the
// top to 1051, the right check moves the left to 1804. The top and left checks run last, so a
// rectangle bigger than the desktop ends at its top-left corner.
QRect TGraphicHintWindow::colocarEnEscritorio(QRect bounds, const QRect &desktop)
{
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();
    if (bounds.y() + bounds.height() > bottom)
        bounds.moveTop(bottom - bounds.height());
    if (bounds.x() + bounds.width() > right)
        bounds.moveLeft(right - bounds.width());
    if (bounds.x() < desktop.x())
        bounds.moveLeft(desktop.x());
    if (bounds.y() < desktop.y())
        bounds.moveTop(desktop.y());
    return bounds;
}

void TGraphicHintWindow::ActivateHint(const QRect &rect, const QString &hint)
{
    m_hint = hint;
    // The 20 extra pixels of width cover the text's offset of kTextLeft, so the measured text
    // still fits.
    QRect bounds = rect.adjusted(0, 0, 20, 14);
    // The screen under the rectangle's corner, else the primary one; with neither, the bounds are
    // used as given.
    QScreen *screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        bounds = colocarEnEscritorio(bounds, screen->virtualGeometry());
    setGeometry(bounds);
    show();
    update();
}

void TGraphicHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, kStripWidth, height() + 1),
               QApplication::palette().color(QPalette::Button));
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    // Centres one line of text vertically; the clip keeps a long tip inside the window.
    const int top = height() / 2 - fm.height() / 2;
    p.setClipRect(rect());
    p.drawText(QRect(kTextLeft, top, width() - kTextLeft, fm.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral(" ") + m_hint);
}

void TGraphicHintWindow::instalar(QCoreApplication *app)
{
    const QString name = QStringLiteral("TGraphicHintWindowFilter");
    // A direct child with this object name marks an installed filter, so a second call adds none;
    // a null application is ignored.
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new HintFilter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace vv::dialogs
