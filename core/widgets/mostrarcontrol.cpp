#include "core/widgets/mostrarcontrol.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QWidget>

namespace vv {

QList<QWidget *> cadenaDeControl(QWidget *control, const QWidget *tope)
{
    QList<QWidget *> cadena;
    for (QWidget *w = control; w; w = w->parentWidget()) {
        cadena.prepend(w);
        if (w == tope || w->isWindow())
            break;
    }
    return cadena;
}

void mostrarControl(QWidget *control, const QWidget *tope)
{
    if (!control)
        return;
    const QList<QWidget *> cadena = cadenaDeControl(control, tope);
    // The control itself is not treated as a container. A tab page's parent is the tab
    // widget's internal stack, so the page is looked for further down the chain.
    for (int i = 0; i + 1 < cadena.size(); ++i)
        if (auto *tabs = qobject_cast<QTabWidget *>(cadena[i]))
            for (int j = i + 1; j < cadena.size(); ++j)
                if (tabs->indexOf(cadena[j]) >= 0) {
                    tabs->setCurrentWidget(cadena[j]);
                    break;
                }
    // Pages first, so that the positions the scroll boxes read are those of shown pages; the
    // toolkit does not scroll to a widget focused from code.
    for (int i = 0; i + 1 < cadena.size(); ++i)
        if (auto *box = qobject_cast<QScrollArea *>(cadena[i]))
            box->ensureWidgetVisible(control);
    if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus
        && control->isVisibleTo(control->window()))
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace vv
