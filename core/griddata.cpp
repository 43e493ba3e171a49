/*
 * Holds the text of a grid whose row 0 is the heading, and the free functions that add, change,
 * delete, renumber, sort and size its rows. Cells may be stored one column past ColCount() and one
 * row past RowCount(); the functions below keep a row's key in that extra column and move the row
 * past the grid along with the others. Each change records what it touched, and flush() turns that
 * into signals, either at once or, inside beginUpdate and endUpdate (UpdateGuard), when the
 * outermost group ends. Wrapped line counts are cached per row in m_lineCache, and
 * AjustarFilasGrid turns them into row heights.
 */
#include "core/griddata.h"

#include "core/presupuesto.h"

#include "core/cp1252.h"
#include "core/textutil.h"
#include "core/vverror.h"

#include <algorithm>

namespace vv {

namespace {

// Groups the notifications of one operation.
class UpdateGuard {
public:
    // The destructor closes the group on every way out, an exception included, so the depth never
    // stays raised.
    explicit UpdateGuard(GridData &g) : m_g(g) { m_g.beginUpdate(); }
    ~UpdateGuard() { m_g.endUpdate(); }
    UpdateGuard(const UpdateGuard &) = delete;
    UpdateGuard &operator=(const UpdateGuard &) = delete;

private:
    GridData &m_g;
};

bool isBreakChar(QChar c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'.';
}

bool isCrLf(const QString &t, qsizetype i)
{
    // Only the CR LF pair ends a line; a bare CR or LF counts as an ordinary character.
    return i + 1 < t.size() && t.at(i) == u'\r' && t.at(i + 1) == u'\n';
}

} // namespace

GridData::GridData(const QString &name, int colCount, QObject *parent) : QObject(parent)
{
    setObjectName(name);
    m_colCount = std::max(1, colCount);
}

void GridData::setName(const QString &name)
{
    if (name == objectName())
        return;
    setObjectName(name);
    invalidateLines(0, -1); // the measured columns depend on the name
}

void GridData::ensureRow(int row)
{
    while (m_rows.size() <= row)
        m_rows.append(QStringList());
}

void GridData::invalidateLines(int first, int last)
{
    // last = -1 means through the end of the cache; no entries are created past it.
    if (last < 0)
        last = int(m_lineCache.size()) - 1;
    for (int r = std::max(0, first); r <= last && r < m_lineCache.size(); ++r)
        m_lineCache[r] = -1;
}

void GridData::setRowCount(int rows)
{
    rows = std::max(1, rows);
    if (rows == m_rowCount)
        return;
    // aboutToChangeShape goes out once, before the first shape change of a group; flush sends
    // shapeChanged when the group ends.
    if (!m_pendingShape) {
        emit aboutToChangeShape();
        m_pendingShape = true;
    }
    if (rows > m_rowCount) {
        // Rows that come into the grid start empty, and so does the new row below it.
        for (int r = m_rowCount; r < m_rows.size(); ++r)
            m_rows[r].clear();
        invalidateLines(m_rowCount, -1);
    } else {
        // The row just below the grid keeps what it holds; nothing further down is kept.
        if (m_rows.size() > rows + 1)
            m_rows.resize(rows + 1);
        // Heights and line counts are kept only for rows inside the grid.
        if (m_heights.size() > rows)
            m_heights.resize(rows);
        if (m_lineCache.size() > rows)
            m_lineCache.resize(rows);
    }
    m_rowCount = rows;
    if (m_row >= m_rowCount)
        m_row = m_rowCount - 1;
    if (m_updateDepth == 0)
        flush();
}

void GridData::setColCount(int cols)
{
    cols = std::max(1, cols);
    if (cols == m_colCount)
        return;
    if (!m_pendingShape) {
        emit aboutToChangeShape();
        m_pendingShape = true;
    }
    m_colCount = cols;
    invalidateLines(0, -1);
    if (m_updateDepth == 0)
        flush();
}

QString GridData::cell(int col, int row) const
{
    // Reads past the stored cells give an empty text, so callers need not check the row or column
    // against the grid.
    if (row < 0 || col < 0 || row >= m_rows.size())
        return {};
    const QStringList &r = m_rows.at(row);
    return col < r.size() ? r.at(col) : QString();
}

void GridData::setCell(int col, int row, const QString &text)
{
    if (row < 0 || col < 0)
        return;
    // Writing an empty text where nothing is stored changes nothing, so clearing never grows the
    // storage. No bound against RowCount() or ColCount() applies, which is how the hidden key
    // column and the row below the grid are written.
    if (row >= m_rows.size() && text.isEmpty())
        return;
    ensureRow(row);
    QStringList &r = m_rows[row];
    if (col >= r.size()) {
        if (text.isEmpty())
            return;
        while (r.size() <= col)
            r.append(QString());
    }
    // An unchanged cell neither clears the line cache nor raises cellsChanged.
    if (r.at(col) == text)
        return;
    r[col] = text;
    if (row < m_lineCache.size())
        m_lineCache[row] = -1;
    touchRows(row, row);
}

QStringList GridData::rowCells(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QStringList();
}

void GridData::setRowCells(int row, const QStringList &cells)
{
    if (row < 0)
        return;
    ensureRow(row);
    m_rows[row] = cells;
    if (row < m_lineCache.size())
        m_lineCache[row] = -1;
    touchRows(row, row);
}

void GridData::setHeader(const QStringList &titles)
{
    // One group, so the whole header gives a single cellsChanged(0, 0).
    UpdateGuard g(*this);
    for (int c = 0; c < titles.size(); ++c)
        setCell(c, 0, titles.at(c));
}

int GridData::colWidth(int col) const
{
    return col >= 0 && col < m_widths.size() ? m_widths.at(col) : kDefaultColWidth;
}

void GridData::setColWidth(int col, int width)
{
    // The requested width is compared before clamping, and a negative one is stored as 0. Every
    // row's line count is cleared, since any row may wrap in this column.
    if (col < 0 || colWidth(col) == width)
        return;
    while (m_widths.size() <= col)
        m_widths.append(kDefaultColWidth);
    m_widths[col] = std::max(0, width);
    invalidateLines(0, -1);
    m_pendingWidths = true;
    if (m_updateDepth == 0)
        flush();
}

int GridData::rowHeight(int row) const
{
    return row >= 0 && row < m_heights.size() ? m_heights.at(row) : kLineHeight;
}

void GridData::setRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rowCount || rowHeight(row) == height)
        return;
    while (m_heights.size() <= row)
        m_heights.append(kLineHeight);
    m_heights[row] = height;
    m_pendingHeights = true;
    if (m_updateDepth == 0)
        flush();
}

void GridData::setRow(int row, bool runClickHandler)
{
    // -1 is accepted and means no current row. The signal goes out only on a change, but the click
    // handler runs whenever asked, even for the same row.
    if (row < -1 || row >= m_rowCount)
        return;
    if (row != m_row) {
        m_row = row;
        emit currentRowChanged(row);
    }
    if (runClickHandler && m_onClick)
        m_onClick();
}

void GridData::beginUpdate()
{
    ++m_updateDepth;
}

void GridData::endUpdate()
{
    // An unmatched endUpdate at depth 0 is ignored.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        flush();
}

void GridData::touchRows(int first, int last)
{
    // The dirty range grows to cover every touched row until flush sends it; touching rows 3 and
    // then 7 gives cellsChanged(3, 7).
    if (m_dirtyFirst < 0) {
        m_dirtyFirst = first;
        m_dirtyLast = last;
    } else {
        m_dirtyFirst = std::min(m_dirtyFirst, first);
        m_dirtyLast = std::max(m_dirtyLast, last);
    }
    if (m_updateDepth == 0)
        flush();
}

// Signals go out in the order shape, cells, widths, heights. Each flag is cleared before its
// signal is emitted, so a slot that changes the grid again starts a fresh record.
void GridData::flush()
{
    if (m_pendingShape) {
        m_pendingShape = false;
        m_dirtyFirst = m_dirtyLast = -1; // a reset covers every cell
        emit shapeChanged();
    }
    if (m_dirtyFirst >= 0) {
        const int first = m_dirtyFirst, last = m_dirtyLast;
        m_dirtyFirst = m_dirtyLast = -1;
        emit cellsChanged(first, last);
    }
    if (m_pendingWidths) {
        m_pendingWidths = false;
        emit colWidthsChanged();
    }
    if (m_pendingHeights) {
        m_pendingHeights = false;
        emit rowHeightsChanged();
    }
}

// ---- Line counting ----

int charsPerLine(int width)
{
    // width / 7.2 == 5 * width / 36 exactly; integer arithmetic avoids 9.999... for 72 pixels.
    return width <= 0 ? 0 : int((5LL * width) / 36);
}

int wrappedLineCount(const QString &text, int maxChars)
{
    const qsizetype len = text.size();
    // A line is cut only once it holds more than maxChars characters and has a break character
    // after its first one, so a word longer than the line stays whole. With maxChars 5, "abc def
    // ghi" is cut after "abc " and after "def ", giving 3.
    const qsizetype limit = qsizetype(maxChars) + 1;
    int lines = 1;
    qsizetype lineStart = 0;
    qsizetype breakPos = -1; // last break character of the line, after its first character
    qsizetype i = 0;
    while (i < len) {
        if (isCrLf(text, i)) {
            ++lines;
            i += 2;
            lineStart = i;
            breakPos = -1;
            continue;
        }
        if (isBreakChar(text.at(i)) && i > lineStart)
            breakPos = i;
        ++i;
        if (i - lineStart >= limit && breakPos >= 0) {
            qsizetype next = breakPos + 1;
            if (next == i) {
                // Cut right after this character: the break characters and line breaks that
                // follow it are dropped rather than starting a line of their own.
                while (next < len) {
                    if (isBreakChar(text.at(next)))
                        ++next;
                    else if (isCrLf(text, next))
                        next += 2;
                    else
                        break;
                }
                i = next;
            }
            // Only break characters or line breaks are left, so no empty last line is counted.
            if (next >= len)
                break;
            ++lines;
            lineStart = next;
            breakPos = -1;
        }
    }
    return lines;
}

int NumeroLineasFila(int row, const GridData &grid)
{
    // Only positive counts are stored, so -1 means not yet measured.
    if (row >= 0 && row < grid.m_lineCache.size() && grid.m_lineCache.at(row) > 0)
        return grid.m_lineCache.at(row);
    const QString name = grid.name();
    int lastCol = grid.ColCount() - 1;
    // The name limits which columns are measured, which is why setName clears the cache.
    if (name == QLatin1String("aep"))
        lastCol = 0;
    else if (name == QLatin1String("act") || name == QLatin1String("per")
             || name == QLatin1String("perp"))
        lastCol = std::min(1, lastCol);
    int lines = 1;
    for (int c = 0; c <= lastCol; ++c) {
        const QString t = grid.cell(c, row);
        if (!t.isEmpty())
            lines = std::max(lines, wrappedLineCount(t, charsPerLine(grid.colWidth(c))));
    }
    // Only rows inside the grid are cached; the row below it is measured on each call.
    if (row >= 0 && row < grid.RowCount()) {
        while (grid.m_lineCache.size() <= row)
            grid.m_lineCache.append(-1);
        grid.m_lineCache[row] = lines;
    }
    return lines;
}

// ---- Row operations ----

void AjustarFilasGrid(GridData &grid)
{
    UpdateGuard g(grid);
    // Each height is lines × kLineHeight. All rows are set inside one group, so rowHeightsChanged
    // goes out once.
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.setRowHeight(r, NumeroLineasFila(r, grid) * GridData::kLineHeight);
}

bool GridVacio(const GridData *grid)
{
    if (!grid)
        return true;
    // Empty means exactly the header and one row whose visible cells are all empty. A null grid
    // counts as empty, and a grid with more rows is never empty, even if they are blank.
    if (grid->RowCount() != 2)
        return false;
    for (int c = 0; c < grid->ColCount(); ++c)
        if (!grid->cell(c, 1).isEmpty())
            return false;
    return true;
}

bool AnadirFila(GridData &grid, const QStringList &values)
{
    UpdateGuard g(grid);
    // An empty grid's only row is reused; otherwise a row is added, which setRowCount has already
    // cleared. Values past the visible columns land in the hidden cells too. The function always
    // answers false.
    int row = 1;
    if (!GridVacio(&grid)) {
        grid.setRowCount(grid.RowCount() + 1);
        row = grid.RowCount() - 1;
    }
    for (int c = 0; c < values.size(); ++c)
        grid.setCell(c, row, values.at(c));
    AjustarFilasGrid(grid);
    return false;
}

bool ModificarFila(GridData &grid, int row, const QStringList &values)
{
    // The header row is left alone and gives false; a negative row gives true without a change.
    if (row == 0)
        return false;
    if (row < 0)
        return true;
    UpdateGuard g(grid);
    for (int c = 0; c < values.size(); ++c)
        grid.setCell(c, row, values.at(c));
    AjustarFilasGrid(grid);
    return false;
}

bool ActualizarColumnaPorClave(GridData &grid, const QString &key, int col, const QString &value)
{
    if (col < 0)
        return true;
    UpdateGuard g(grid);
    // The key lies in the first column past the visible ones.
    const int keyCol = grid.ColCount();
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.cell(keyCol, r) == key)
            grid.setCell(col, r, value);
    AjustarFilasGrid(grid);
    return false;
}

void EliminarFila(GridData &grid, int row)
{
    if (row < 1 || row >= grid.RowCount())
        return;
    UpdateGuard g(grid);
    // The last data row is cleared, key included, rather than removed, so the grid keeps its
    // header and one row.
    if (grid.RowCount() == 2) {
        for (int c = 0; c <= grid.ColCount(); ++c)
            grid.setCell(c, 1, QString());
    } else {
        // Later rows move up whole, the hidden key and the row below the grid included.
        const int last = grid.RowCount(); // the row just below the grid moves too
        // With 3 data rows (RowCount 4), deleting row 1 copies rows 2, 3 and 4 into rows 1, 2 and
        // 3, clears row 4 and leaves RowCount at 3.
        for (int r = row; r < last; ++r)
            grid.setRowCells(r, grid.rowCells(r + 1));
        grid.setRowCells(last, QStringList());
        grid.setRowCount(grid.RowCount() - 1);
    }
    AjustarFilasGrid(grid);
}

void RenumerarFilas(GridData &grid)
{
    UpdateGuard g(grid);
    // Rows whose column 1 is empty keep their number.
    for (int r = 1; r < grid.RowCount(); ++r)
        if (!grid.cell(1, r).isEmpty())
            grid.setCell(0, r, QString::number(r));
    AjustarFilasGrid(grid);
}

bool DecrementarNumeros(GridData &grid, int number, int col)
{
    // An empty first row stands for an empty grid: nothing changes and false is returned.
    // Otherwise true means some cell was not a number. Deleting activity 3 turns 2, 4, 5 into 2,
    // 3, 4.
    if (grid.cell(col, 1).isEmpty())
        return false;
    UpdateGuard g(grid);
    bool failed = false;
    // Empty cells and cells that are not numbers are passed over, so that the rows after them
    // still follow the renumbered activities.
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString t = grid.cell(col, r);
        if (t.isEmpty())
            continue;
        const std::optional<int> n = TextoAEntero(t);
        if (!n) {
            failed = true;
            continue;
        }
        if (*n > number)
            grid.setCell(col, r, QString::number(*n - 1));
    }
    AjustarFilasGrid(grid);
    return failed;
}

void EliminarFilasPorClave(GridData &grid, const QString &key)
{
    UpdateGuard g(grid);
    const int keyCol = grid.ColCount();
    // Rows are taken from the bottom up here and in EliminarFilasPorValor. EliminarFila moves
    // later rows up, so going down would skip the row that moves into r.
    for (int r = grid.RowCount() - 1; r >= 1; --r)
        if (grid.cell(keyCol, r) == key)
            EliminarFila(grid, r);
}

void EliminarFilasPorValor(GridData &grid, const QString &value, int col)
{
    UpdateGuard g(grid);
    for (int r = grid.RowCount() - 1; r >= 1; --r)
        if (grid.cell(col, r) == value)
            EliminarFila(grid, r);
}

QString TotalColumna(const GridData &grid, int col)
{
    return CentimosATexto(TotalColumnaCentimos(grid, col)); // VvError("1001") on a non-amount
}

void LimpiarGrid(GridData &grid)
{
    UpdateGuard g(grid);
    // Row RowCount(), the one below the grid, is cleared too; row 0, the header, is kept.
    for (int r = grid.RowCount(); r >= 1; --r)
        grid.setRowCells(r, QStringList());
    grid.setRowCount(2);
    AjustarFilasGrid(grid);
}

namespace {
// Lower-cased text as bytes of the stored code page, so that the order is that of the
// character codes the documents are written in.
QByteArray sortKey(const QString &t)
{
    QString lower = t;
    // A character whose lower case has no byte keeps its own case, and encode then turns any
    // character without a byte into '?'.
    for (QChar &c : lower) {
        const QChar l = c.toLower();
        if (cp1252::canEncode(l))
            c = l;
    }
    return cp1252::encode(lower);
}
} // namespace

void OrdenarGrid(GridData &grid, int col)
{
    UpdateGuard g(grid);
    const int last = grid.RowCount() - 1;
    const int visible = grid.ColCount();
    // Bubble sort over rows 1 to last. A swap happens only when the key is strictly greater, so
    // equal keys keep their order. Only the visible columns are swapped, one cell at a time,
    // within one group.
    for (int pass = 0; pass < last; ++pass) {
        for (int r = 1; r < last; ++r) {
            if (sortKey(grid.cell(col, r)) > sortKey(grid.cell(col, r + 1))) {
                for (int c = 0; c < visible; ++c) {
                    const QString a = grid.cell(c, r);
                    grid.setCell(c, r, grid.cell(c, r + 1));
                    grid.setCell(c, r + 1, a);
                }
            }
        }
    }
}

} // namespace vv
