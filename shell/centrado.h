#pragma once
// Places a window of fixed size in the middle of the screen it will appear on.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vv::shell {

inline void centrarEnPantalla(QWidget &w)
{
    QScreen *s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r(QPoint(0, 0), w.size());
    r.moveCenter(s->availableGeometry().center());
    w.move(r.topLeft());
}

} // namespace vv::shell
