#pragma once
// The look of the participant companies' list `empresaspp`, which draws every cell itself: each
// cell is filled black and then its inner rectangle (one pixel in from the right and bottom, and
// from the left in column 0), which leaves a black line between cells.
// - Heading: the button face, "Tahoma" bold black, " " + title 10 pixels in, 2 pixels down.
// - Data rows: odd rows white, even rows cream, "Courier New" 9 points black, " " + cell from
//   the left edge, 2 pixels down, on one line.
// - The selected row: blue-grey, bold.
// Rows are 20 pixels high; the list is no tab stop and draws no grid lines of its own.
#include "core/widgets/dibujogrid.h"

#include <QColor>

namespace vv {
class GridView;
}

namespace vv::form {

inline const QColor kCremaListaEmpresas(255, 251, 240);
inline constexpr int kAltoFilaListaEmpresas = 20;
inline constexpr int kPuntosListaEmpresas = 9;

// Paints the list's data cells.
class DibujoListaEmpresas : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Gives the list view its look, its row height and an "ESTAT" column that shows its states whole.
void DibujarListaEmpresas(GridView &lista);

} // namespace vv::form
