/*
 * Shows a frameless, always-on-top wait box whose bar runs a two-coloured gradient block back and
 * forth. Mostrar styles the window, starts a QTimer and shows the box. Each timeout calls
 * fotograma, which advances the BarAnimator held in m_animador and repaints Panel1. Panel1's paint
 * event draws through pintarBarra, using that animator's edges and phase. Ocultar stops the timer,
 * drops the animator and closes the window, and BarraCopia ties one bar's visibility to the
 * lifetime of a shell::VentanaEspera object.
 */
#include "dialogs/tfbarraespera.h"
#include "core/widgets/guard.h"
#include "shell/esperacopia.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace vv::dialogs {

namespace {

constexpr int kBevelWidth = 1;
constexpr int kBlockBands = 128;

// Used wherever a gradient middle or the bar background is left as an invalid colour.
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

// The gradient panel behind the message: silver to button face in the upper half and back in
// the lower half.
class PanelDegradado : public QWidget {
public:
    using QWidget::QWidget;
    // c2 and c3 start invalid, so until PrepararEstilo sets them the middle of the panel takes the
    // palette's button colour.
    QColor c1 = QColor(192, 192, 192), c2, c3, c4 = QColor(192, 192, 192);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // For the 66-pixel-high window mid is 33: the upper gradient fills rows 0 to 32 and the
        // lower one rows 33 to 65, and both meet in the middle colour.
        const int mid = height() / 2;
        QLinearGradient up(0, 0, 0, mid);
        up.setColorAt(0, c1);
        up.setColorAt(1, c2.isValid() ? c2 : buttonFace());
        p.fillRect(0, 0, width(), mid, up);
        QLinearGradient down(0, mid, 0, height());
        down.setColorAt(0, c3.isValid() ? c3 : buttonFace());
        down.setColorAt(1, c4);
        p.fillRect(0, mid, width(), height() - mid, down);
        // lowered inner bevel
        p.setPen(palette().color(QPalette::Dark));
        // Dark on the top and left edges and light on the bottom and right make the panel look
        // sunk.
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

class PanelBarra : public QWidget {
public:
    PanelBarra(TFBarraEspera *window, QWidget *parent) : QWidget(parent), m_window(window) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The bar keeps no state of its own; everything it draws comes from the window's colours
        // and animator.
        m_window->pintarBarra(p);
    }

private:
    TFBarraEspera *m_window;
};

} // namespace

// ---- BarAnimator ----

BarAnimator::BarAnimator(int areaWidth, int blockWidth)
    : m_areaWidth(areaWidth), m_blockWidth(blockWidth), m_step(areaWidth / 50)
{
}

// With the window's sizes the area is 331 pixels wide and the block 111 (Panel1's 335 / 3), so the
// step is 6. In phase 0 the right edge grows alone until frame 19 takes it to 114, past 111. From
// then on both edges move together, keeping the block 108 wide until the right edge is clamped at
// 331.
void BarAnimator::advance()
{
    switch (m_phase) {
    case 0:
        m_right += m_step;
        if (m_right > m_blockWidth)
            m_left += m_step;
        if (m_right > m_areaWidth) {
            m_right = m_areaWidth;
            m_phase = 1;
        }
        break;
    case 1:
        // Phase 1 closes the block into the right end; once the edges meet the block has zero
        // width and is not drawn.
        m_left += m_step;
        if (m_left >= m_right) {
            m_left = m_right;
            m_phase = 2;
        }
        break;
    case 2:
        m_left -= m_step;
        // This mirrors phase 0: the right edge waits until the left edge is a block width away
        // from the right end, then both slide left.
        if (m_left < m_areaWidth - m_blockWidth)
            m_right -= m_step;
        if (m_left <= 0) {
            m_left = 0;
            m_phase = 3;
        }
        break;
    default:
        // Phase 3 shrinks the block into the left end; reaching 0 restarts phase 0, so the cycle
        // repeats for as long as frames arrive.
        m_right -= m_step;
        if (m_right <= 0) {
            m_right = 0;
            m_phase = 0;
        }
        break;
    }
}

// ---- Gradients ----

QColor colorBanda(const QColor &from, const QColor &to, int bands, int i)
{
    // A zero or negative band count is treated as one band so the division below is never by zero.
    if (bands <= 0)
        bands = 1;
    auto channel = [&](int a, int b) {
        // Example: going from 0 to 255 over 128 bands gives an inc of 1.992. Band 1 is 2, and band
        // 127 rounds 253.0 to 253, so the last band stops short of the target.
        const double inc = double(b - a) / bands;
        return a + int(std::nearbyint(i * inc)); // default rounding: nearest, ties to even
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

void DibujarDegradado(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                      int bands)
{
    if (bands <= 0)
        bands = 1;
    const int right = rect.x() + rect.width(); // exclusive
    // A band may be a fraction of a pixel wide, so each one starts at its rounded position and is
    // drawn one pixel wider than its truncated width to leave no gaps. Example: 55 pixels over 128
    // bands gives 0.43, so every band is 1 pixel wide and several land on the same pixel, the
    // later one painting over the earlier.
    const double bandWidth = double(rect.width()) / bands;
    for (int i = 0; i < bands; ++i) {
        const int start = rect.x() + int(std::nearbyint(i * bandWidth));
        // Clamping to the exclusive right edge keeps the extra pixel of the last bands inside
        // rect.
        const int end = std::min(start + int(bandWidth) + 1, right);
        if (end <= start)
            continue;
        painter.fillRect(QRect(start, rect.y(), end - start, rect.height()),
                         colorBanda(from, to, bands, i));
    }
}

void DibujarBloque(QPainter &painter, const QRect &rect, const QColor &first1,
                   const QColor &first2, const QColor &second1, const QColor &second2)
{
    const int left = rect.x();
    const int right = rect.x() + rect.width();
    // For an odd width the right half is one pixel wider: a block 107 wide starting at x 2 splits
    // into halves of 53 and 54.
    const int mid = left + (right - left) / 2;
    DibujarDegradado(painter, QRect(left, rect.y(), mid - left, rect.height()), first1, first2,
                     kBlockBands);
    DibujarDegradado(painter, QRect(mid, rect.y(), right - mid, rect.height()), second1, second2,
                     kBlockBands);
}

// ---- TFBarraEspera ----

TFBarraEspera::TFBarraEspera(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FBarraEspera"));
    // Child positions below are fixed pixel rectangles inside this size, not a layout.
    setFixedSize(350, 66);

    auto *panel = new PanelDegradado(this);
    fondo = panel;
    fondo->setObjectName(QStringLiteral("fondo"));
    fondo->setGeometry(0, 0, 350, 66);

    LabelEspera = new QLabel(QStringLiteral("Actualizando...."), fondo);
    LabelEspera->setObjectName(QStringLiteral("LabelEspera"));
    LabelEspera->setAttribute(Qt::WA_TranslucentBackground);
    LabelEspera->setGeometry(8, 8, 335, 24);

    Panel1 = new PanelBarra(this, fondo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 37, 335, 20);

    m_timer = new QTimer(this);
    m_timer->setInterval(kFramePause);
    connect(m_timer, &QTimer::timeout, this, protegido(this, &TFBarraEspera::fotograma));
}

TFBarraEspera::~TFBarraEspera()
{
    m_timer->stop();
}

void TFBarraEspera::Mostrar(const QString &mensaje)
{
    PrepararEstilo();
    LabelEspera->setText(mensaje);
    IniciarAnimacion(Panel1);
    show();
    // repaint draws at once instead of waiting for the event loop, so the box is on screen before
    // the caller starts its long work.
    repaint();
}

void TFBarraEspera::Ocultar()
{
    DetenerAnimacion(Panel1, true);
    close();
}

void TFBarraEspera::PrepararEstilo()
{
    colorFondo = buttonFace();
    color1 = QColor(0, 0, 255);
    color2 = QColor(166, 202, 240);
    color3 = color2;
    color4 = color1;
    // The cast relies on the constructor having created fondo as a PanelDegradado.
    auto *panel = static_cast<PanelDegradado *>(fondo);
    panel->c1 = QColor(192, 192, 192);
    panel->c2 = colorFondo;
    panel->c3 = colorFondo;
    panel->c4 = QColor(192, 192, 192);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    LabelEspera->setFont(font);
    fondo->update();
}

void TFBarraEspera::IniciarAnimacion(QWidget *panel)
{
    RestaurarCursor();
    panel->setVisible(true);
    // A fresh animator on each start puts the block back at the left end in phase 0. Its area
    // width comes from Panel1 through areaBarra, while its block width comes from the panel
    // argument.
    m_animador.emplace(areaBarra().width(), panel->width() / 3);
    panel->update();
    m_timer->start();
    // Pending paint and show events run here, while keyboard and mouse input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFBarraEspera::DetenerAnimacion(QWidget *panel, bool ocultar)
{
    RestaurarCursor();
    m_timer->stop();
    // Without an animator pintarBarra draws only the background and bevels, and the synchronous
    // repaint clears the block at once.
    m_animador.reset();
    panel->repaint();
    if (ocultar)
        panel->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFBarraEspera::RestaurarCursor()
{
    unsetCursor();
    for (QWidget *w : findChildren<QWidget *>())
        w->unsetCursor();
}

bool TFBarraEspera::animando() const { return m_timer->isActive(); }

const BarAnimator *TFBarraEspera::animador() const
{
    return m_animador ? &*m_animador : nullptr;
}

QRect TFBarraEspera::areaBarra() const
{
    // Skips the one-pixel bevel plus one more pixel on every side: Panel1's 335x20 rectangle gives
    // a 331x16 area at (2, 2).
    const int inset = kBevelWidth + 1;
    return Panel1->rect().adjusted(inset, inset, -inset, -inset);
}

void TFBarraEspera::pintarBarra(QPainter &p) const
{
    const QRect all = Panel1->rect();
    p.fillRect(all, colorFondo.isValid() ? colorFondo : buttonFace());
    // lowered outer bevel, raised inner bevel
    const QPalette &pal = Panel1->palette();
    const QRect outer = all.adjusted(0, 0, -1, -1);
    const QRect inner = all.adjusted(1, 1, -2, -2);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());

    // Nothing more is drawn when the bar is stopped, or when the edges meet at the end of phases 1
    // and 3.
    if (!m_animador || m_animador->right() <= m_animador->left())
        return;
    const QRect area = areaBarra();
    const QRect block(area.x() + m_animador->left(), area.y(),
                      m_animador->right() - m_animador->left(), area.height());
    // Phases 0 and 1 draw color1 to color2, then color3 to color4. Phases 2 and 3 swap each pair,
    // so the block's colours mirror for the trip back.
    if (m_animador->phase() < 2)
        DibujarBloque(p, block, color1, color2, color3, color4);
    else
        DibujarBloque(p, block, color2, color1, color4, color3);
}

void TFBarraEspera::showEvent(QShowEvent *event)
{
    // Centring on each show places the box again over the owner's current window position.
    centrar();
    QWidget::showEvent(event);
}

void TFBarraEspera::fotograma()
{
    if (!m_animador)
        return;
    m_animador->advance();
    Panel1->update();
}

void TFBarraEspera::centrar()
{
    QRect over;
    // Centres over the owner's top-level window frame, or without an owner over the primary
    // screen's available area; if neither gives a valid rectangle the position is left as it is.
    if (QWidget *p = parentWidget())
        over = p->window()->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        over = s->availableGeometry();
    if (over.isValid())
        move(over.center() - rect().center());
}

namespace {

class BarraCopia : public shell::VentanaEspera {
public:
    // The bar appears when this object is built and disappears when it is destroyed, so its
    // visibility follows the lifetime of the unique_ptr the creator returns.
    BarraCopia(QWidget *owner, const QString &mensaje) : m_barra(owner) { m_barra.Mostrar(mensaje); }
    ~BarraCopia() override { m_barra.Ocultar(); }

private:
    TFBarraEspera m_barra;
};

} // namespace

void instalarEsperaCopias()
{
    // From here on, each wait window the shell asks for is a BarraCopia built from the owner and
    // message it passes.
    shell::setCreadorEspera([](QWidget *owner, const QString &mensaje) -> std::unique_ptr<shell::VentanaEspera> {
        return std::make_unique<BarraCopia>(owner, mensaje);
    });
}

} // namespace vv::dialogs
