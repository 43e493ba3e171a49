#include "core/widgets/focuscontroller.h"

#include "core/widgets/controls.h"
#include "core/widgets/guard.h"
#include "core/widgets/mostrarcontrol.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace vv {

namespace {
const char *const kControllerProperty = "vvFocusController";
}

FocusController::FocusController(QWidget *scope) : QObject(scope), m_scope(scope)
{
    scope->setProperty(kControllerProperty, QVariant::fromValue<QObject *>(this));
    connect(qApp, &QApplication::focusChanged, this, &FocusController::onFocusChanged);
    scope->installEventFilter(this);
    followWindow();
}

FocusController::~FocusController()
{
    if (m_scope)
        m_scope->setProperty(kControllerProperty, QVariant());
}

FocusController *FocusController::forWidget(const QWidget *w)
{
    for (const QObject *o = w; o; o = o->parent()) {
        const QVariant v = o->property(kControllerProperty);
        if (v.isValid())
            if (auto *fc = qobject_cast<FocusController *>(v.value<QObject *>()))
                return fc;
    }
    return nullptr;
}

bool FocusController::inScope(const QWidget *w) const
{
    // isAncestorOf stops at window boundaries: dialogs, popups and message boxes are outside.
    return w && m_scope && (w == m_scope || m_scope->isAncestorOf(w));
}

QWidget *FocusController::focusedInScope() const
{
    QWidget *fw = QApplication::focusWidget();
    if (inScope(fw))
        return fw;
    // An inactive window (or one under a message box) still knows where its focus is.
    QWidget *wf = m_scope ? m_scope->window()->focusWidget() : nullptr;
    return inScope(wf) ? wf : nullptr;
}

bool FocusController::eventFilter(QObject *watched, QEvent *event)
{
    // The native window exists once shown, and changes when the scope moves to another window.
    if (watched == m_scope && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        ejecutarProtegido([this] { followWindow(); });
    return QObject::eventFilter(watched, event);
}

void FocusController::followWindow()
{
    QWindow *handle = m_scope ? m_scope->window()->windowHandle() : nullptr;
    if (!handle || handle == m_window)
        return;
    disconnect(m_windowFocus);
    m_window = handle;
    // Harmless when the window is active too: process() acts only when the focus moved.
    m_windowFocus = conectarProtegido(handle, &QWindow::focusObjectChanged, this, [this] { post(); });
}

void FocusController::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!inScope(old) && !inScope(now))
        return;
    post();
}

void FocusController::post()
{
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(
        this,
        protegido([this] {
            m_posted = false;
            process();
        }),
        Qt::QueuedConnection);
}

bool FocusController::flush()
{
    return process();
}

bool FocusController::process()
{
    if (m_busy || !m_scope)
        return true;
    bool ninguna = true;
    // An enter handler may move the focus again; follow it a few times at most.
    for (int round = 0; round < 8; ++round) {
        QWidget *now = focusedInScope();
        if (!now || now == m_current)
            return ninguna;
        QScopedValueRollback<bool> busy(m_busy, true);
        QPointer<QWidget> from = m_current;
        bool accepted = true;
        if (from)
            accepted = exitWidget(from);
        ninguna = ninguna && accepted;
        // A refused exit keeps the focus where it was: the widget it was going to is not
        // entered, and the field is entered again.
        QWidget *target = accepted ? focusedInScope() : keepAfterRefusal(from);
        m_current = target;
        if (target)
            enterWidget(target);
    }
    return ninguna;
}

bool FocusController::exitWidget(QWidget *w)
{
    QPointer<QWidget> guard = w;
    m_refusedTo = nullptr;
    bool ok = true;
    {
        QScopedValueRollback<bool> exiting(m_exiting, true);
        if (DataControl *d = DataControl::of(w))
            ok = d->doExit();
    }
    if (m_refusedTo)
        ok = false;
    if (guard)
        emit exited(w, ok);
    return ok;
}

QWidget *FocusController::keepAfterRefusal(QWidget *left)
{
    QWidget *keep = m_refusedTo && inScope(m_refusedTo) ? m_refusedTo.data() : left;
    m_refusedTo = nullptr;
    // Brought to the front first: the focus may have left for another page.
    if (keep)
        mostrarControl(keep);
    if (keep && !keep->hasFocus())
        keep->setFocus(Qt::OtherFocusReason);
    return keep;
}

void FocusController::refuseExit(QWidget *keep)
{
    if (m_exiting)
        m_refusedTo = keep;
}

void FocusController::refuseExitOf(QWidget *keep)
{
    if (FocusController *fc = forWidget(keep))
        fc->refuseExit(keep);
}

void FocusController::enterWidget(QWidget *w)
{
    QPointer<QWidget> guard = w;
    if (DataControl *d = DataControl::of(w))
        d->doEnter();
    if (guard)
        emit entered(w);
}

bool FocusController::leaveCurrentField()
{
    // A pending change refused is a refusal of this leave too: the emptied field it left
    // behind would pass its check.
    if (!process())
        return false;
    if (m_busy)
        return true;
    QPointer<QWidget> cur = m_current;
    if (!cur)
        return true;
    QScopedValueRollback<bool> busy(m_busy, true);
    if (!exitWidget(cur)) {
        if (QWidget *keep = keepAfterRefusal(cur)) {
            m_current = keep;
            enterWidget(keep);
        }
        return false;
    }
    m_current = nullptr;
    if (cur)
        cur->clearFocus();
    return true;
}

} // namespace vv
