#pragma once
// Whether the user can reach every tab of a page control: each shown tab stands whole in the
// part of the bar beside its scroll arrows, or clicks on the arrow towards it bring it there.
#include <QStringList>

class QTabWidget;

namespace vvtest {

// The shown tabs of `tabs` that neither stand in view nor come into view by clicks on the
// scroll arrow towards them, each as "<caption> (<where it stands>)". The arrows are clicked
// to find out: the bar may stand scrolled afterwards, its current tab unchanged.
QStringList pestanasFueraDeAlcance(QTabWidget &tabs);

} // namespace vvtest
