#pragma once
// The page controls of the forms: tab bars whose every tab stays within reach.
#include <QList>
#include <QTabBar>
#include <QTabWidget>

namespace vv {

// Qt 6.4 works out how far a tab bar scrolls, and whether each scroll arrow is live, from the
// bar's last tab even while that tab is hidden (a hidden tab has an empty rectangle). With a
// hidden tab last, selecting a tab pushes the bar off to the right, greys both arrows, and the
// tabs past the window's edge can no longer be reached. So no hidden tab stands last on this
// bar: the hidden tabs that follow the last shown one wait just before it, and each takes its own
// place again when it is shown. The order in which the tabs were added is their own.
class BarraPestanas : public QTabBar {
public:
    explicit BarraPestanas(QWidget *parent = nullptr);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;

private:
    void ordenar();

    QList<double> m_lugares; // each tab's place in the order of adding, by index
    bool m_ordenando = false;
    bool m_pendiente = false; // an ordering is queued
};

// A page control on a BarraPestanas.
class ControlPaginas : public QTabWidget {
public:
    explicit ControlPaginas(QWidget *parent = nullptr);
};

} // namespace vv
