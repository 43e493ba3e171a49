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
//
// A bar too narrow for its shown tabs at the font it was given first takes a smaller font, a
// point at a time and at most kPuntosMenos points, before the tabs pass its edge: the tabs keep
// their whole texts, only a bar that still overflows at the smallest scrolls.
class BarraPestanas : public QTabBar {
public:
    static constexpr int kPuntosMenos = 2;

    explicit BarraPestanas(QWidget *parent = nullptr);

    // The font the bar's tabs fit in `ancho` pixels (the page control's width), as above; the
    // bar takes it when it is not the one it has.
    void ajustarLetra(int ancho);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;
    void changeEvent(QEvent *event) override;

private:
    void ordenar();

    QList<double> m_lugares;  // each tab's place in the order of adding, by index
    qreal m_puntos = 0;       // the point size the bar was given (0: none yet, or in pixels)
    bool m_reducida = false;  // the bar holds a smaller font of its own making
    bool m_propia = false;    // the font given was set on the bar itself, not inherited
    bool m_ajustando = false; // the bar is taking the font it worked out
    int m_ancho = -1;         // the width last fitted (-1: none yet)
    bool m_ordenando = false;
    bool m_pendiente = false; // an ordering is queued
};

// A page control on a BarraPestanas.
class ControlPaginas : public QTabWidget {
public:
    explicit ControlPaginas(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace vv
