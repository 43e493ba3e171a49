#pragma once
// The one guard of every entry from the event loop: actions, slots, control hooks (enter, exit,
// change, click), grid handlers, timers and queued calls. No exception crosses the event loop:
// a failure becomes a message box through the prompter, and the program goes on.
#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <utility>

class QAction;

namespace vv {

// Runs `f`; a VvError shows its text, any other exception its description, after `leadIn`,
// with the error icon. Answers true when `f` returned normally.
bool ejecutarProtegido(const std::function<void()> &f, const QString &leadIn = {});

// A callable that runs `f` inside the guard with whatever arguments it is given; usable as the
// slot of a connection, a timer's or a queued call's functor. Signal arguments that `f` does
// not take are dropped by Qt as for any functor.
template <class F>
class Protegido {
public:
    explicit Protegido(F f) : m_f(std::move(f)) {}
    template <class... A>
        requires std::invocable<F &, A...>
    void operator()(A &&...args)
    {
        ejecutarProtegido([&] { std::invoke(m_f, std::forward<A>(args)...); });
    }

private:
    F m_f;
};

template <class F>
Protegido<F> protegido(F f)
{
    return Protegido<F>(std::move(f));
}

// A member function of `receiver` as a guarded slot.
template <class T, class R, class... A>
auto protegido(T *receiver, R (T::*slot)(A...))
{
    return protegido([receiver, slot](A... args) { (receiver->*slot)(args...); });
}

// Connects `signal` of `sender` to `f` (run in `context`'s thread and dropped with it) inside
// the guard.
template <class S, class Signal, class F>
QMetaObject::Connection conectarProtegido(const S *sender, Signal signal, const QObject *context, F f)
{
    return QObject::connect(sender, signal, context, protegido(std::move(f)));
}

// The action's handler, run inside the guard when the action is triggered.
QMetaObject::Connection alDisparar(QAction *action, std::function<void()> handler);

} // namespace vv
