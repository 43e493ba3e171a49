#pragma once
// The string grid of every table of the system, without widgets. Row 0 is the header, data rows
// are 1 .. RowCount-1, and an empty grid holds one blank data row (RowCount 2). A grid whose rows
// other grids refer to keeps a key in the column at index ColCount, one past the last visible
// one; that column is stored and moved with its row but never shown. Cells may also be written
// beyond it, and the row at index RowCount (just below the grid) holds cells too, because stored
// documents keep one entry for it.
//
// Row heights are 18 pixels per wrapped line of the row's tallest measured cell; a line holds
// floor(column width / 7.2) characters. Which columns are measured depends on the grid's name.
//
// The free functions below are the grid row operations that the form and the row dialogs share.
// Functions answering a bool answer true on failure; TotalColumna raises VvError("1001") on a
// cell that is not an amount.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace vv {

class GridData : public QObject {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 18;      // pixels per wrapped line; also the default height
    static constexpr int kDefaultColWidth = 64; // pixels

    explicit GridData(const QString &name = {}, int colCount = 1, QObject *parent = nullptr);

    // The grid's component name (also the data key of stored documents).
    QString name() const { return objectName(); }
    void setName(const QString &name);

    int RowCount() const { return m_rowCount; }
    // Rows that become visible start empty; the rows below the new count are kept until the next
    // growth, so the row just below the grid keeps what it held. At least 1 (the header).
    void setRowCount(int rows);
    int ColCount() const { return m_colCount; }
    void setColCount(int cols);

    // Cell text in VCL order: column first. Any column >= 0 and any row >= 0 may be read (empty
    // when never written); writing a row beyond RowCount stores it without changing RowCount.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // Every stored cell of a row (may be shorter or longer than ColCount + 1).
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    // Header titles (row 0), columns 0 .. ColCount-1.
    void setHeader(const QStringList &titles);

    int colWidth(int col) const;          // kDefaultColWidth unless set; 0 hides a column
    void setColWidth(int col, int width);
    int rowHeight(int row) const;         // kLineHeight unless set
    void setRowHeight(int row, int height);

    // The current (selected) row, -1 for none. Selecting a row from code runs the click handler,
    // as a user's click does (unless `runClickHandler` is false).
    int Row() const { return m_row; }
    void setRow(int row, bool runClickHandler = true);
    void setClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }
    // A user's click on a data row: selects it and runs the click handler.
    void click(int row) { setRow(row, true); }

    // Grouped edits: views are told once at the end (nesting allowed).
    void beginUpdate();
    void endUpdate();

signals:
    // Before and after a change of RowCount or ColCount (views reset).
    void aboutToChangeShape();
    void shapeChanged();
    // Cells of rows first..last changed (header row 0 included when first is 0).
    void cellsChanged(int firstRow, int lastRow);
    void rowHeightsChanged();
    void colWidthsChanged();
    void currentRowChanged(int row);

private:
    friend void AjustarFilasGrid(GridData &grid);
    friend int NumeroLineasFila(int row, const GridData &grid);
    void ensureRow(int row);
    void touchRows(int first, int last);
    void invalidateLines(int first, int last);
    void flush();

    int m_rowCount = 2;
    int m_colCount = 1;
    QList<QStringList> m_rows;        // may be longer than m_rowCount (row just below the grid)
    QList<int> m_heights;             // per row, kLineHeight when absent
    QList<int> m_widths;              // per column, kDefaultColWidth when absent
    mutable QList<int> m_lineCache;   // line count per row, -1 when stale
    int m_row = 1;
    std::function<void()> m_onClick;
    int m_updateDepth = 0;
    bool m_pendingShape = false;
    int m_dirtyFirst = -1, m_dirtyLast = -1;
    bool m_pendingHeights = false;
    bool m_pendingWidths = false;
};

// Number of lines a text takes when wrapped at `maxChars` characters a line: explicit CR LF ends
// a line; a line that reaches maxChars + 1 characters is cut after its last blank, comma, hyphen
// or full stop (standing after its first character); break characters and line breaks right after
// a cut are dropped; a word is never split.
int wrappedLineCount(const QString &text, int maxChars);
// Characters a column of `width` pixels holds per line: floor(width / 7.2).
int charsPerLine(int width);

// Lines of one row (at least 1), over the measured columns: "aep" column 0, "act", "per" and
// "perp" columns 0 and 1, any other grid columns 0 .. ColCount-1.
int NumeroLineasFila(int row, const GridData &grid);
// Same count; the name the form uses.
inline int LineasFila(int row, const GridData &grid) { return NumeroLineasFila(row, grid); }
// Every row, header included, gets the height NumeroLineasFila * 18.
void AjustarFilasGrid(GridData &grid);
// True for no grid or a grid of two rows whose row 1 is empty in every visible column.
bool GridVacio(const GridData *grid);
// Empty grid: values go to row 1; otherwise a new last row. Values may reach the hidden key.
bool AnadirFila(GridData &grid, const QStringList &values);
// Row 0: nothing written, false. Cells beyond the values keep their texts.
bool ModificarFila(GridData &grid, int row, const QStringList &values);
bool ActualizarColumnaPorClave(GridData &grid, const QString &key, int col, const QString &value);
// The only data row is blanked (hidden key included); otherwise later rows move up.
void EliminarFila(GridData &grid, int row);
// Column 0 := row index for every data row whose column 1 is filled.
void RenumerarFilas(GridData &grid);
// When row 1 of the column is filled, every integer cell greater than `number` is lowered by one.
// Empty cells are skipped; a cell that is neither empty nor an integer is left alone and makes
// the answer true, the pass going on over the later rows.
bool DecrementarNumeros(GridData &grid, int number, int col);
void EliminarFilasPorClave(GridData &grid, const QString &key);
void EliminarFilasPorValor(GridData &grid, const QString &value, int col);
// Sum of the column's amounts ("1.234,50"); "0,00" when nothing to add; VvError("1001") on a
// non-empty cell that is not an amount.
QString TotalColumna(const GridData &grid, int col);
// Blanks every cell below the header (hidden key included); RowCount := 2.
void LimpiarGrid(GridData &grid);
// Ascending bubble sort of the data rows by the lower-cased text of the column, compared by
// character code; visible columns move, the hidden key column stays; heights not recomputed.
void OrdenarGrid(GridData &grid, int col);

} // namespace vv
