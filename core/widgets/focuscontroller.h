#pragma once
// Turns Qt's focus changes inside one window (a document window or a dialog) into the enter and
// exit events of the data-entry controls. Exit fires once, when the focus moves from a control to
// another widget of the same window; window activation changes, popups and message boxes fire
// nothing, and the focus coming back after them fires nothing either.
//
// Events are handled just after the focus change, from the event loop, so that an exit check
// may show a message box. A refused exit (the control's check, or an exit handler that calls
// refuseExit) takes the focus back to its control, the widget the focus was moving to is not
// entered, and the control is entered again.
// leaveCurrentField() runs a pending or the current control's exit synchronously.
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace vv {

class FocusController : public QObject {
    Q_OBJECT
public:
    // Watches focus changes inside `scope` (its descendants). Not owned; the controller becomes
    // the scope's child.
    explicit FocusController(QWidget *scope);
    ~FocusController() override;

    QWidget *scope() const { return m_scope; }
    // The widget that logically holds the focus inside the scope (entered and not exited).
    QWidget *current() const { return m_current; }

    // Handles a pending focus change now instead of from the event loop. Answers false when
    // the exit of the field being left refused its text (the field kept the focus): the caller
    // that acts on the focus change (a click on a list) then acts no further.
    bool flush();
    // Leaves the current field: handles what is pending, then runs the current control's exit.
    // Answers false when an exit check refused the text and took the focus back, true otherwise
    // (the focus is then cleared from the field). Works without an active window.
    bool leaveCurrentField();

    // The controller of the window that holds `w`, or nullptr.
    static FocusController *forWidget(const QWidget *w);

    // For exit handlers that refuse outside the control's own check (a rule between fields):
    // the exit being handled counts as refused, and `keep` (the field left, or the one the
    // user is sent to) holds the focus. Nothing happens when no exit is being handled.
    void refuseExit(QWidget *keep);
    // refuseExit on the controller of the window that holds `keep`.
    static void refuseExitOf(QWidget *keep);

signals:
    void entered(QWidget *w);
    void exited(QWidget *w, bool accepted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void post();
    // Follows the focus of the scope's native window, which Qt reports even while inactive.
    void followWindow();
    // Answers false when an exit was refused.
    bool process();
    bool inScope(const QWidget *w) const;
    QWidget *focusedInScope() const;
    bool exitWidget(QWidget *w);
    void enterWidget(QWidget *w);
    // After a refused exit of `left`: the field that keeps the focus takes it and is entered.
    QWidget *keepAfterRefusal(QWidget *left);

    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_current;
    bool m_busy = false;
    bool m_posted = false;
    bool m_exiting = false;
    QPointer<QWidget> m_refusedTo; // set by refuseExit while an exit is handled
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowFocus;
};

} // namespace vv
