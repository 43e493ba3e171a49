/*
 * Custom painting for a company list grid. A heading class and a cell delegate each paint a black
 * frame around a light interior and draw their text on one line from the top left, after a leading
 * space. DibujarListaEmpresas installs both on a GridView, fixes section sizes, keeps every row at
 * one height even after the grid changes shape, and widens column 2 to fit its state texts.
 */
#include "form/listaempresas.h"

#include "core/griddata.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "form/registrosempresas.h"

#include <QPainter>

namespace vv::form {

namespace {

constexpr int kBajada = 2;          // pixels from the top to the text
constexpr int kSangriaCabecera = 10; // pixels from the heading's left edge to its title

QFont fuenteDatos(bool negrita)
{
    QFont f(QStringLiteral("Courier New"), kPuntosListaEmpresas);
    f.setBold(negrita);
    return f;
}

QFont fuenteCabecera()
{
    QFont f(QStringLiteral("Tahoma"), kPuntosDibujo);
    f.setBold(true);
    return f;
}

// The heading row: the button face, its titles from the left, on one line.
class CabeceraListaEmpresas : public CabeceraGrid {
public:
    explicit CabeceraListaEmpresas(QWidget *parent) : CabeceraGrid(parent) { setFont(fuenteCabecera()); }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logicalIndex) const override
    {
        // Filling the whole section black and then the inset interior leaves one-pixel black lines
        // at the top, right and bottom, and on the left only for the first section, so
        // neighbouring sections share a single line.
        const QRect interior = rect.adjusted(logicalIndex == 0 ? 1 : 0, 1, -1, -1);
        p->save();
        p->setClipRect(rect);
        p->fillRect(rect, Qt::black);
        p->fillRect(interior, palette().color(QPalette::Button));
        p->setFont(fuenteCabecera());
        p->setPen(Qt::black);
        // Without a model the heading paints with an empty title.
        const QString titulo = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        p->drawText(interior.adjusted(kSangriaCabecera, kBajada, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QLatin1Char(' ') + titulo);
        p->restore();
    }
};

} // namespace

void DibujoListaEmpresas::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect celda = option.rect;
    // Like the heading but with no top inset, so each row's bottom line is the only line between
    // two rows.
    const QRect interior = celda.adjusted(index.column() == 0 ? 1 : 0, 0, -1, -1);
    const auto *modelo = qobject_cast<const GridModel *>(index.model());
    const GridData *grid = modelo ? modelo->grid() : nullptr;
    // The grid counts rows from 1: view row 0 is grid row 1, selected when Row() returns 1, and
    // unselected odd grid rows are white while even ones are cream.
    const int fila = index.row() + 1;
    const bool seleccionada = grid && grid->Row() == fila;
    p->save();
    p->setClipRect(celda);
    p->fillRect(celda, Qt::black);
    p->fillRect(interior, seleccionada ? kGrisAzulado : fila % 2 == 1 ? QColor(Qt::white) : kCremaListaEmpresas);
    p->setFont(fuenteDatos(seleccionada));
    p->setPen(Qt::black);
    p->drawText(interior.adjusted(0, kBajada, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                QLatin1Char(' ') + index.data(Qt::DisplayRole).toString());
    p->restore();
}

void DibujarListaEmpresas(GridView &lista)
{
    lista.setHorizontalHeader(new CabeceraListaEmpresas(&lista));
    lista.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lista.setItemDelegate(new DibujoListaEmpresas(&lista));
    lista.setShowGrid(false);
    lista.setFocusPolicy(Qt::ClickFocus);
    // Every row, the ones a rebuilt list brings too, is 20 pixels high.
    GridData *g = lista.grid();
    // Running this now sizes the current rows, and running it on each shapeChanged sizes rows the
    // grid gains later.
    const auto alturas = [g] {
        for (int r = 0; r < g->RowCount(); ++r)
            g->setRowHeight(r, kAltoFilaListaEmpresas);
    };
    conectarProtegido(g, &GridData::shapeChanged, &lista, alturas);
    alturas();
    // The states read whole, in the selected row's bold too.
    const QFontMetrics fm(fuenteDatos(true));
    // Measured with the leading space the delegate draws and in bold, the wider of the two texts
    // plus 4 pixels fits either state in any row.
    const int estado = std::max(fm.horizontalAdvance(QLatin1Char(' ') + kNoValidada),
                                fm.horizontalAdvance(QLatin1Char(' ') + kValidada));
    lista.setMinimumColumnWidth(2, estado + 4);
}

} // namespace vv::form
