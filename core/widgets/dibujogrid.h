#pragma once
// The drawn look of a grid: one painting rule for every drawn grid of the forms, varied by a few
// settings per grid (VarianteDibujo). Every cell is first filled black and then its inner
// rectangle (one pixel in from the right and bottom, from the left in column 0, from the top in
// the heading), which leaves a one-pixel black line between cells.
// - Heading: grey (240, 240, 240), "Tahoma" bold black, the title word-wrapped from the top,
//   centred or from the left.
// - Data rows: white, the data font in black. A right-aligned column writes " " + text starting
//   at W - t - 10 (W the inner width, t the text's width), a centred one at half of that; any
//   other column writes the text word-wrapped from the top left. With the scroll-bar shift and a
//   vertical scroll bar showing, the start moves 20 pixels left (5 when centred).
// - The selected row (the grid's current row), when the variant has a highlight: filled with it,
//   bold, placed by the same rule.
// Every cell sets its own font, so nothing of a heading's bold style reaches the data rows.
#include <QColor>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

namespace vv {

struct VarianteDibujo {
    QString fuenteDatos = QStringLiteral("Arial");
    QList<int> centradas;
    QList<int> derecha;            // right-aligned
    bool cabeceraCentrada = true;
    QColor resaltado;              // invalid: the selected row looks like the others
    bool desplazarConBarra = false; // the scroll-bar shift

    bool operator==(const VarianteDibujo &) const = default;
};

// The colours of the rule.
inline const QColor kGrisCabecera(240, 240, 240);
inline const QColor kLila(230, 227, 251);
inline const QColor kGrisAzulado(216, 213, 249);
// Point size of the drawn fonts.
inline constexpr int kPuntosDibujo = 8;

enum class Alineacion { Izquierda, Centrada, Derecha };
Alineacion alineacionColumna(const VarianteDibujo &v, int col);

// Where the text of a centred or right-aligned cell starts, from the inner rectangle's left edge
// (`ancho` its width, `anchoTexto` the cell text's width, `conBarra` a vertical scroll bar shows).
int inicioTexto(const VarianteDibujo &v, Alineacion a, int ancho, int anchoTexto, bool conBarra);

// Paints the data cells of a GridView by its variant.
class DibujoCeldas : public QStyledItemDelegate {
    Q_OBJECT
public:
    DibujoCeldas(const VarianteDibujo &variante, QObject *parent);
    const VarianteDibujo &variante() const { return m_v; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    VarianteDibujo m_v;
};

// The heading row of a GridView: the style's own until a variant is set.
class CabeceraGrid : public QHeaderView {
    Q_OBJECT
public:
    explicit CabeceraGrid(QWidget *parent);
    void setVariante(const VarianteDibujo &variante);
    const std::optional<VarianteDibujo> &variante() const { return m_v; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    std::optional<VarianteDibujo> m_v;
};

} // namespace vv
