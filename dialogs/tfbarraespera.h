#pragma once
// The wait window: a borderless, always-on-top box with a message and a bar in which a gradient
// block moves to and fro while a long operation runs. The block is moved by a timer on the GUI
// thread (widgets can be painted from that thread only), so it moves whenever events are
// processed; BarAnimator holds the movement itself, without widgets.
#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;
class QTimer;

namespace vv::dialogs {

// Position of the block inside the bar's drawing area: left and right edges in pixels from the
// area's left side and the phase 0..3 (grow from the left end and slide right, shrink into the
// right end, grow out of it and slide left, shrink into the left end).
class BarAnimator {
public:
    BarAnimator(int areaWidth, int blockWidth);

    void advance();                 // one frame
    int left() const { return m_left; }
    int right() const { return m_right; }
    int phase() const { return m_phase; }
    int stepSize() const { return m_step; } // area width / 50: 0 for narrow areas (no movement)
    int areaWidth() const { return m_areaWidth; }
    int blockWidth() const { return m_blockWidth; }

private:
    int m_areaWidth;
    int m_blockWidth;
    int m_step;
    int m_left = 0;
    int m_right = 0;
    int m_phase = 0;
};

// Colour of band `i` of a gradient of `bands` bands (0 taken as 1): each channel is
// from + i * (to - from) / bands, rounded to nearest with ties to even. The "to" colour itself
// is never reached.
QColor colorBanda(const QColor &from, const QColor &to, int bands, int i);

// Fills `rect` with `bands` vertical bands running from `from` towards `to` (left to right).
void DibujarDegradado(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                      int bands);

// The block: the left half from `first1` to `first2`, the right half from `second1` to
// `second2`, split at left + width / 2; 128 bands each, no frame.
void DibujarBloque(QPainter &painter, const QRect &rect, const QColor &first1,
                   const QColor &first2, const QColor &second1, const QColor &second2);

class TFBarraEspera : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFramePause = 25; // milliseconds between frames

    // Owned by `owner` (the application form); centred on the owner's window when shown.
    explicit TFBarraEspera(QWidget *owner = nullptr);
    ~TFBarraEspera() override;

    // Shows the message and starts the bar without blocking.
    void Mostrar(const QString &mensaje);
    // Stops the bar, hides it and closes the window. The opener deletes the window afterwards.
    void Ocultar();

    void PrepararEstilo();
    void IniciarAnimacion(QWidget *panel);
    void DetenerAnimacion(QWidget *panel, bool ocultar);
    void RestaurarCursor();

    bool animando() const;
    // The block's state while the bar runs (nullptr when stopped).
    const BarAnimator *animador() const;
    // Drawing area of the bar: its client rectangle shrunk by the bevel width + 1.
    QRect areaBarra() const;
    // Draws the bar (background, bevels and the block while running); used by its paint event.
    void pintarBarra(QPainter &painter) const;

    QWidget *fondo = nullptr;
    QLabel *LabelEspera = nullptr;
    QWidget *Panel1 = nullptr;

    QColor colorFondo;
    QColor color1, color2, color3, color4;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fotograma();
    void centrar();

    QTimer *m_timer = nullptr;
    std::optional<BarAnimator> m_animador;
};

// Copies of documents (import, export, "Duplica") show this wait bar over their window while
// they run.
void instalarEsperaCopias();

} // namespace vv::dialogs
