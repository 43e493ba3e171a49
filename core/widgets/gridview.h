#pragma once
// The Qt view of a GridData: row 0 becomes the horizontal header, data rows 1 .. RowCount-1 the
// view's rows, the hidden key column is never shown, row heights and column widths follow the
// grid (widened, or the header heightened, where a title would be cut), and the selection
// follows the grid's current row both ways (a click on a row runs the grid's click handler).
#include "core/griddata.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>

namespace vv {

struct VarianteDibujo;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(GridData *grid, QObject *parent = nullptr);
    GridData *grid() const { return m_grid; }

    int rowCount(const QModelIndex &parent = {}) const override;    // RowCount - 1
    int columnCount(const QModelIndex &parent = {}) const override; // ColCount
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QPointer<GridData> m_grid;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridData *grid, QWidget *parent = nullptr);
    GridData *grid() const { return m_model->grid(); }
    GridModel *gridModel() const { return m_model; }

    // Draws the cells and the heading by the variant (dibujogrid.h); the titles are measured
    // again in the heading's font.
    void setDibujo(const VarianteDibujo &variante);
    // The variant drawn, or nullptr for the style's own look.
    const VarianteDibujo *dibujo() const;

    // A column is never narrower than this (0: no minimum of its own).
    void setMinimumColumnWidth(int column, int width);

    // A picker's list: the shown columns share the list's width in the proportions of their
    // grid widths, so they fill it and no horizontal scroll bar appears.
    void setColumnasLlenanAncho(bool on);

signals:
    void rowDoubleClicked(int row); // grid row (1-based data row)
    void enterPressed(int row);

protected:
    bool event(QEvent *e) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    // The header row: at least the grid's height for row 0, and as tall as the longest wrapped
    // title; a column at least as wide as the longest word of its title, so titles read whole.
    void applyHeights();
    void applyWidths();
    int titleWidth(int column) const;
    int titleHeight() const;
    // Once polished, a fixed size set by the page grows by the room the titles added.
    void fitFixedSize();
    bool m_polished = false;
    QHash<int, int> m_minWidths;
    int m_extraWidth = 0, m_extraHeight = 0;   // room the titles need beyond the grid's sizes
    int m_cabeceraInicial;                     // the heading's height the view was built for
    int m_appliedWidth = 0, m_appliedHeight = 0; // of which already added to a fixed size
    void llenarAncho();
    bool m_llenarAncho = false;
    bool m_llenando = false;
    void syncSelection();
    GridModel *m_model;
    bool m_syncing = false;
    bool m_rowChangedByPress = false;
};

// A row of totals under a grid: the caption under the grid's first column, each field under
// its column, with the column's width, following the columns as they are resized or scrolled.
// The footer takes the widgets over (they keep their names and registrations); the page places
// the footer where the totals stood, aligned with the grid's left edge.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    // `cells` holds one widget per grid column from column 1 on, nullptr for none; the widget
    // of a hidden column is hidden. `extras` (buttons that stood beside the totals) follow the
    // last column, left to right.
    GridFooter(GridView *view, QWidget *caption, const QList<QWidget *> &cells,
               QWidget *parent = nullptr, const QList<QWidget *> &extras = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QPointer<GridView> m_view;
    QPointer<QWidget> m_caption;
    QList<QPointer<QWidget>> m_cells;
    QList<QPointer<QWidget>> m_extras;
};

// Holds a list view and shows it only as tall as its whole rows (from the top row shown) allow:
// no row is cut at the bottom; the pixels left over stay empty below the list. A list whose rows
// all fit takes the whole height.
class MarcoFilasEnteras : public QWidget {
    Q_OBJECT
public:
    explicit MarcoFilasEnteras(GridView *vista, QWidget *parent = nullptr);
    GridView *vista() const { return m_vista; }
    // The empty pixels under the list.
    int sobrante() const { return m_sobrante; }
    // Makes the window taller or shorter so that nothing is left over: up to the next whole row
    // when more than half of it would show, down to the last whole row otherwise.
    void ajustarVentana();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void colocar();
    QPointer<GridView> m_vista;
    int m_sobrante = 0;
    int m_siguiente = 0; // height of the first row that does not fit
    bool m_colocando = false;
};

} // namespace vv
