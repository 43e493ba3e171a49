/*
 * Lists the shown tabs of a page control the user cannot bring into view. For each tab not wholly
 * visible it clicks the scroll arrow on the side the tab lies toward, running events after each
 * click, until the tab shows, the arrow can no longer be used, or as many clicks as tabs were
 * made. Tabs still hidden are reported with their first span and the bar width.
 */
#include "common/alcancepestanas.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace vvtest {

QStringList pestanasFueraDeAlcance(QTabWidget &tabs)
{
    QTabBar *bar = tabs.tabBar();
    QToolButton *izquierda = nullptr, *derecha = nullptr;
    // The arrow buttons are the bar's direct QToolButton children: the left arrow is taken as
    // izquierda, any other as derecha.
    for (QToolButton *b : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        (b->arrowType() == Qt::LeftArrow ? izquierda : derecha) = b;
    // The tabs show left of the arrows, which stand together at the bar's right end.
    const auto enVista = [&](int i) {
        // The view ends at the bar's width, or earlier at the leftmost shown arrow.
        int fin = bar->width();
        for (QToolButton *b : {izquierda, derecha})
            if (b && b->isVisible())
                fin = std::min(fin, b->x());
        const QRect r = bar->tabRect(i);
        return r.left() >= 0 && r.right() < fin;
    };
    QStringList fuera;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || enVista(i))
            continue;
        // The span is taken before clicking, so the report gives where the tab first stood.
        const QRect r = bar->tabRect(i);
        QToolButton *flecha = r.left() < 0 ? izquierda : derecha;
        for (int clics = 0; !enVista(i) && flecha && flecha->isVisible() && flecha->isEnabled() && clics < bar->count();
             ++clics) {
            flecha->click();
            // Events are run so the bar has scrolled before the tab is checked again.
            QCoreApplication::processEvents();
        }
        if (!enVista(i))
            fuera << QStringLiteral("%1 (%2..%3 of %4)").arg(bar->tabText(i)).arg(r.left()).arg(r.right()).arg(bar->width());
    }
    return fuera;
}

} // namespace vvtest
