#pragma once
// Bringing a control into view, as the document windows, their frames and the field checks do
// before they give it the focus.
#include <QList>

class QWidget;

namespace vv {

// The control's ancestors from the outermost down to the control itself: up to its window, or up
// to `tope` when that is met first.
QList<QWidget *> cadenaDeControl(QWidget *control, const QWidget *tope = nullptr);

// Every tab page on the control's chain becomes the current one, every scroll box on it scrolls
// to the control, and the control takes the focus when it can.
void mostrarControl(QWidget *control, const QWidget *tope = nullptr);

} // namespace vv
