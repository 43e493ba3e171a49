#pragma once
// The Qt view of a GridData: row 0 becomes the horizontal header, data rows 1 .. RowCount-1 the
// view's rows, the hidden key column is never shown, row heights and column widths follow the
// grid, and the selection follows the grid's current row both ways (a click on a row runs the
// grid's click handler).
#include "core/griddata.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

namespace vv {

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

signals:
    void rowDoubleClicked(int row); // grid row (1-based data row)
    void enterPressed(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void applyHeights();
    void applyWidths();
    void syncSelection();
    GridModel *m_model;
    bool m_syncing = false;
    bool m_rowChangedByPress = false;
};

} // namespace vv
