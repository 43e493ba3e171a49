#include "core/widgets/gridview.h"

#include "core/griddata.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace vv {

// ---- GridModel ----

GridModel::GridModel(GridData *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
{
    connect(grid, &GridData::aboutToChangeShape, this, [this] { beginResetModel(); });
    connect(grid, &GridData::shapeChanged, this, [this] { endResetModel(); });
    connect(grid, &GridData::cellsChanged, this, [this](int first, int last) {
        if (!m_grid)
            return;
        const int cols = columnCount();
        if (first == 0 && cols > 0)
            emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
        const int top = std::max(first, 1) - 1;
        const int bottom = std::min(last, m_grid->RowCount() - 1) - 1;
        if (top <= bottom && cols > 0)
            emit dataChanged(index(top, 0), index(bottom, cols - 1), {Qt::DisplayRole});
    });
    connect(grid, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_grid)
        return 0;
    return m_grid->RowCount() - 1;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_grid)
        return 0;
    return m_grid->ColCount();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!m_grid || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_grid->cell(index.column(), index.row() + 1);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (!m_grid || role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < m_grid->ColCount() ? m_grid->cell(section, 0) : QVariant();
    return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- GridView ----

GridView::GridView(GridData *grid, QWidget *parent)
    : QTableView(parent), m_model(new GridModel(grid, this))
{
    setObjectName(grid->name());
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Long titles wrap over the header row's height, as the row-height rule counts them.
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);

    connect(grid, &GridData::shapeChanged, this, [this] {
        applyWidths();
        applyHeights();
        syncSelection();
    });
    connect(grid, &GridData::rowHeightsChanged, this, &GridView::applyHeights);
    connect(grid, &GridData::colWidthsChanged, this, &GridView::applyWidths);
    connect(grid, &GridData::currentRowChanged, this, &GridView::syncSelection);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid() || !this->grid())
                    return;
                m_rowChangedByPress = true;
                this->grid()->setRow(current.row() + 1, true);
            });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on the row already selected still counts as a click.
        if (!m_rowChangedByPress && index.isValid() && this->grid())
            this->grid()->click(index.row() + 1);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row() + 1);
    });
    applyWidths();
    applyHeights();
    syncSelection();
}

void GridView::applyHeights()
{
    GridData *g = grid();
    if (!g)
        return;
    horizontalHeader()->setFixedHeight(g->rowHeight(0));
    for (int r = 1; r < g->RowCount(); ++r)
        verticalHeader()->resizeSection(r - 1, g->rowHeight(r));
}

void GridView::applyWidths()
{
    GridData *g = grid();
    if (!g)
        return;
    for (int c = 0; c < g->ColCount(); ++c) {
        const int w = g->colWidth(c);
        setColumnHidden(c, w == 0);
        if (w > 0)
            setColumnWidth(c, w);
    }
}

void GridView::syncSelection()
{
    GridData *g = grid();
    if (!g)
        return;
    QScopedValueRollback<bool> guard(m_syncing, true);
    const int row = g->Row();
    if (row >= 1 && row < g->RowCount()) {
        const QModelIndex idx = m_model->index(row - 1, 0);
        selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearSelection();
    }
}

void GridView::mousePressEvent(QMouseEvent *e)
{
    m_rowChangedByPress = false;
    QTableView::mousePressEvent(e);
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && grid()) {
        emit enterPressed(grid()->Row());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace vv
