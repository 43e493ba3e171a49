/*
 * Paints the data cells and heading sections of the drawn grids by one rule, varied by each grid's
 * VarianteDibujo. DibujoCeldas, the item delegate, reads each cell's display text from the model,
 * picks its alignment with alineacionColumna and places centred or right-aligned text with
 * inicioTexto. It highlights the row whose index plus one equals the GridData's Row().
 * CabeceraGrid keeps the style's own painting until setVariante stores a variant, then draws
 * titles in bold Tahoma.
 */
#include "core/widgets/dibujogrid.h"

#include "core/widgets/gridview.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

namespace vv {

namespace {

constexpr int kMargenDerecho = 10; // pixels kept free right of a right-aligned text
constexpr int kBajada = 2;         // pixels from the top to an aligned text

QFont fuente(const QString &familia, bool negrita)
{
    QFont f(familia, kPuntosDibujo);
    f.setBold(negrita);
    return f;
}

bool barraVerticalVisible(const QWidget *w)
{
    // Walks up from the cell's widget to the first scroll area found; only that area's vertical
    // bar counts, and no scroll area at all means no bar.
    for (; w; w = w->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w))
            return area->verticalScrollBar()->isVisible();
    return false;
}

} // namespace

Alineacion alineacionColumna(const VarianteDibujo &v, int col)
{
    if (v.derecha.contains(col))
        return Alineacion::Derecha;
    if (v.centradas.contains(col))
        return Alineacion::Centrada;
    return Alineacion::Izquierda;
}

int inicioTexto(const VarianteDibujo &v, Alineacion a, int ancho, int anchoTexto, bool conBarra)
{
    // Example: ancho 100, anchoTexto 30 gives 60; right-aligned with the shift and a bar, 40;
    // centred with the shift and a bar, 55, halved to 27; centred without a bar, 30.
    int x = ancho - anchoTexto - kMargenDerecho;
    if (v.desplazarConBarra && conBarra)
        x -= a == Alineacion::Derecha ? 20 : 5;
    return a == Alineacion::Derecha ? x : x / 2; // halved towards zero
}

// ---- DibujoCeldas ----

DibujoCeldas::DibujoCeldas(const VarianteDibujo &variante, QObject *parent)
    : QStyledItemDelegate(parent), m_v(variante)
{
}

void DibujoCeldas::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int col = index.column();
    const QRect celda = option.rect;
    const QRect interior = celda.adjusted(col == 0 ? 1 : 0, 0, -1, -1);
    const auto *modelo = qobject_cast<const GridModel *>(index.model());
    const GridData *grid = modelo ? modelo->grid() : nullptr;
    // Row() is compared with the zero-based model row plus one; an invalid highlight colour or a
    // model that is not a GridModel disables the highlight.
    const bool resaltada = m_v.resaltado.isValid() && grid && grid->Row() == index.row() + 1;

    p->save();
    p->setClipRect(celda);
    p->fillRect(celda, Qt::black);
    p->fillRect(interior, resaltada ? m_v.resaltado : QColor(Qt::white));
    // The font is set for every cell, bold only on the highlighted row, so measuring and drawing
    // use the same font.
    const QFont f = fuente(m_v.fuenteDatos, resaltada);
    p->setFont(f);
    p->setPen(Qt::black);
    const QString texto = index.data(Qt::DisplayRole).toString();
    const Alineacion a = alineacionColumna(m_v, col);
    if (a == Alineacion::Izquierda) {
        p->drawText(interior, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
    } else {
        const QFontMetrics fm(f);
        const int x = inicioTexto(m_v, a, interior.width(), fm.horizontalAdvance(texto),
                                  barraVerticalVisible(option.widget));
        // Twice the inner width keeps the single-line text from being cut by the rectangle itself;
        // the clip set above still stops it at the cell's edge.
        const QRect donde(interior.left() + x, interior.top() + kBajada, interior.width() * 2,
                          interior.height() - kBajada);
        p->drawText(donde, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QLatin1Char(' ') + texto);
    }
    p->restore();
}

// ---- CabeceraGrid ----

CabeceraGrid::CabeceraGrid(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // As the table view's own heading.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void CabeceraGrid::setVariante(const VarianteDibujo &variante)
{
    m_v = variante;
    // The titles are measured in the font they are drawn with.
    setFont(fuente(QStringLiteral("Tahoma"), true));
    viewport()->update();
}

void CabeceraGrid::paintSection(QPainter *p, const QRect &rect, int logicalIndex) const
{
    // Without a variant, the heading falls back to the base class's painting.
    if (!m_v) {
        QHeaderView::paintSection(p, rect, logicalIndex);
        return;
    }
    // Unlike the data cells, the heading also leaves its top pixel black.
    const QRect interior = rect.adjusted(logicalIndex == 0 ? 1 : 0, 1, -1, -1);
    p->save();
    p->setClipRect(rect);
    p->fillRect(rect, Qt::black);
    p->fillRect(interior, kGrisCabecera);
    p->setFont(fuente(QStringLiteral("Tahoma"), true));
    p->setPen(Qt::black);
    const QString titulo = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const Qt::Alignment h = m_v->cabeceraCentrada ? Qt::AlignHCenter : Qt::AlignLeft;
    p->drawText(interior, int(h | Qt::AlignTop | Qt::TextWordWrap), titulo);
    p->restore();
}

} // namespace vv
