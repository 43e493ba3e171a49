#include "core/widgets/pestanas.h"

#include "core/widgets/guard.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <numeric>
#include <optional>

namespace vv {

BarraPestanas::BarraPestanas(QWidget *parent) : QTabBar(parent)
{
    conectarProtegido(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (from < m_lugares.size() && to < m_lugares.size())
            m_lugares.move(from, to);
    });
}

void BarraPestanas::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // Added last: after every other. Inserted before a tab: just before that tab's place.
    double lugar = 0;
    if (index >= m_lugares.size()) {
        if (!m_lugares.isEmpty())
            lugar = *std::max_element(m_lugares.begin(), m_lugares.end()) + 1;
    } else {
        const double siguiente = m_lugares.at(index);
        std::optional<double> anterior;
        for (double l : std::as_const(m_lugares))
            if (l < siguiente && (!anterior || l > *anterior))
                anterior = l;
        lugar = anterior ? (*anterior + siguiente) / 2 : siguiente - 1;
    }
    m_lugares.insert(std::min<qsizetype>(index, m_lugares.size()), lugar);
}

void BarraPestanas::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    if (index < m_lugares.size())
        m_lugares.removeAt(index);
    ordenar();
}

void BarraPestanas::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    // Ordered once the change that laid the bar out is over: a page control that shows or hides
    // a tab goes on with that tab's index after the bar's change, and a move in between would
    // leave the page shown and the tab selected apart.
    if (m_pendiente)
        return;
    m_pendiente = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pendiente = false;
            ejecutarProtegido([this] {
                ordenar();
                // A tab shown, hidden or renamed may need another font.
                if (m_ancho >= 0)
                    ajustarLetra(m_ancho);
            });
        },
        Qt::QueuedConnection);
}

void BarraPestanas::ordenar()
{
    // Inside an insertion or a removal the places are not yet the tabs': the layout that follows
    // orders them.
    if (m_ordenando || m_lugares.size() != count())
        return;
    const QScopedValueRollback<bool> ordenando(m_ordenando, true);
    QList<int> orden(count());
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), [this](int a, int b) { return m_lugares.at(a) < m_lugares.at(b); });
    const auto ultimaVista =
        std::find_if(orden.rbegin(), orden.rend(), [this](int i) { return isTabVisible(i); });
    if (ultimaVista != orden.rend()) {
        const auto i = std::prev(ultimaVista.base());
        std::rotate(i, std::next(i), orden.end());
    }
    QList<double> deseados;
    for (int i : orden)
        deseados << m_lugares.at(i);
    // Each move keeps the places in step (tabMoved).
    bool movida = false;
    for (int k = 0; k < count(); ++k)
        if (const auto j = m_lugares.indexOf(deseados.at(k), k); j > k) {
            moveTab(int(j), k);
            movida = true;
        }
    // The bar works out its scroll and its arrows again, as after a resize, now that the last tab
    // is a shown one, and brings the selected tab into view.
    if (movida) {
        QResizeEvent igual(size(), size());
        QCoreApplication::sendEvent(this, &igual);
    }
}

void BarraPestanas::changeEvent(QEvent *event)
{
    // A font set from outside is the one given: the next fitting starts from it.
    if (event->type() == QEvent::FontChange && !m_ajustando) {
        m_puntos = 0;
        m_reducida = false;
    }
    QTabBar::changeEvent(event);
}

void BarraPestanas::ajustarLetra(int ancho)
{
    if (m_ajustando)
        return;
    m_ancho = ancho;
    if (!m_reducida) {
        m_puntos = font().pointSizeF();
        m_propia = testAttribute(Qt::WA_SetFont);
    }
    if (m_puntos <= 0 || count() == 0)
        return;
    // A tab's width past its text (margins, icon, buttons) does not change with the font.
    const QFontMetricsF actual(font());
    QList<qreal> textos, resto;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i)) {
            textos << actual.horizontalAdvance(tabText(i));
            resto << tabSizeHint(i).width() - textos.last();
        }
    QFont letra = font();
    int menos = 0;
    for (; menos < kPuntosMenos; ++menos) {
        letra.setPointSizeF(m_puntos - menos);
        const QFontMetricsF fm(letra);
        qreal total = 0;
        int k = 0;
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i)) {
                total += fm.horizontalAdvance(tabText(i)) + resto.at(k);
                ++k;
            }
        if (total <= ancho)
            break;
    }
    letra.setPointSizeF(m_puntos - menos);
    if (letra == font())
        return;
    const QScopedValueRollback<bool> ajustando(m_ajustando, true);
    m_reducida = menos > 0;
    // Back at the size given, a bar that followed its page control's font follows it again.
    setFont(m_reducida || m_propia ? letra : QFont());
}

ControlPaginas::ControlPaginas(QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new BarraPestanas(this));
}

void ControlPaginas::resizeEvent(QResizeEvent *event)
{
    static_cast<BarraPestanas *>(tabBar())->ajustarLetra(event->size().width());
    QTabWidget::resizeEvent(event);
}

} // namespace vv
