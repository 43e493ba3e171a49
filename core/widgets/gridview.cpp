/*
 * Presents a GridData as a Qt table and keeps widgets laid out around it. GridModel maps grid row
 * 0 to the horizontal header and grid rows 1 .. RowCount-1 to model rows 0 .. RowCount-2. It
 * resets the model around shape changes and reports changed cell ranges. GridView sizes its
 * columns and header from the grid and from the measured titles, keeps its selection and the
 * grid's current row in step in both directions, and runs its click, selection and key handlers
 * inside the guard. GridFooter sets widgets under the view's columns and places them again on
 * every header, scroll or resize change, while MarcoFilasEnteras shortens the view it holds so
 * that only whole rows show.
 */
#include "core/widgets/gridview.h"

#include "core/widgets/dibujogrid.h"
#include "core/widgets/guard.h"

#include "core/griddata.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

namespace vv {

// ---- GridModel ----

GridModel::GridModel(GridData *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
{
    // The reset spans the grid's shape change, so row and column counts are read again only once
    // shapeChanged arrives.
    connect(grid, &GridData::aboutToChangeShape, this, [this] { beginResetModel(); });
    connect(grid, &GridData::shapeChanged, this, [this] { endResetModel(); });
    // Converts a changed range of grid rows into model rows. For example, first 0 and last 3
    // refresh the header, then top = max(0,1)-1 = 0 and bottom = min(3, RowCount-1)-1 = 2, so
    // model rows 0..2 (grid rows 1..3) repaint. A change to row 0 alone gives bottom -1 and no
    // dataChanged.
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
    // Once the grid is destroyed, m_grid reads null, and this empty reset makes the view ask again
    // and see no rows or columns.
    connect(grid, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_grid)
        return 0;
    // Grid row 0 is the header row, so a grid holding only titles (RowCount 1) has no model rows.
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
    // Row numbers are 1-based, so section 0 shows 1, matching the grid row it stands for.
    return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are selectable but never editable, in line with the view's NoEditTriggers.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- GridView ----

GridView::GridView(GridData *grid, QWidget *parent)
    : QTableView(parent), m_cabeceraInicial(grid->rowHeight(0)), m_model(new GridModel(grid, this))
{
    setObjectName(grid->name());
    setHorizontalHeader(new CabeceraGrid(this));
    setModel(m_model);
    // Row heights and column widths come only from the grid, so the user cannot drag them.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Long titles wrap over the header row's height, as the row-height rule counts them.
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // One whole row at a time, mirroring the grid's single current row.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);

    // Widths go first because titleHeight wraps each title in the column's current width. The
    // selection comes last because the model reset cleared it.
    connect(grid, &GridData::shapeChanged, this, [this] {
        applyWidths();
        applyHeights();
        syncSelection();
    });
    connect(grid, &GridData::rowHeightsChanged, this, &GridView::applyHeights);
    // New titles may need wider columns or a taller header.
    connect(grid, &GridData::cellsChanged, this, [this](int first, int) {
        // first == 0 means the title row is among the changed rows.
        if (first == 0) {
            applyWidths();
            applyHeights();
        }
    });
    connect(grid, &GridData::colWidthsChanged, this, &GridView::applyWidths);
    connect(grid, &GridData::currentRowChanged, this, &GridView::syncSelection);
    // The grid's handlers (its click handler and whatever the owner connected to the row
    // signals) run inside the guard.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            protegido([this](const QModelIndex &current) {
                // m_syncing is set while syncSelection moves the selection from the grid, so that
                // change is not written back to the grid with setRow.
                if (m_syncing || !current.isValid() || !this->grid())
                    return;
                // Tells the clicked handler that this press already changed the row, so that press
                // is not also passed to click.
                m_rowChangedByPress = true;
                this->grid()->setRow(current.row() + 1, true);
            }));
    // m_rowChangedByPress is cleared at each mouse press. It stays false when the press landed on
    // the row that was already current, and then click runs.
    connect(this, &QAbstractItemView::clicked, this, protegido([this](const QModelIndex &index) {
        // A click on the row already selected still counts as a click.
        if (!m_rowChangedByPress && index.isValid() && this->grid())
            this->grid()->click(index.row() + 1);
    }));
    // Emits the grid row number, which is the model row + 1.
    connect(this, &QAbstractItemView::doubleClicked, this, protegido([this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row() + 1);
    }));
    // The first layout, before any grid signal arrives.
    applyWidths();
    applyHeights();
    syncSelection();
}

namespace {

// Room a header section needs around its text.
int headerMargin(const QHeaderView *header)
{
    // Two pixels beyond the style's own header margin.
    return header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
}

} // namespace

// Example: with words measuring 30 and 42 pixels, the result is 42 + 2 * margin. An empty or blank
// title gives 0, so the grid's own width stands.
int GridView::titleWidth(int column) const
{
    const GridData *g = grid();
    if (!g)
        return 0;
    // The longest word: a title wraps between words, never inside one.
    const QFontMetrics fm = horizontalHeader()->fontMetrics();
    int widest = 0;
    for (const QString &word : g->cell(column, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest == 0 ? 0 : widest + 2 * headerMargin(horizontalHeader());
}

// Each shown, non-empty title is wrapped inside its column width less the margins. The
// 10000-pixel-high box leaves the height unbounded, and max(1, …) keeps the box's width positive
// when a column is narrower than its margins.
int GridView::titleHeight() const
{
    const GridData *g = grid();
    if (!g)
        return 0;
    const QHeaderView *header = horizontalHeader();
    const QFontMetrics fm = header->fontMetrics();
    const int margin = headerMargin(header);
    int tallest = 0;
    for (int c = 0; c < g->ColCount(); ++c) {
        const QString title = g->cell(c, 0);
        if (isColumnHidden(c) || title.isEmpty())
            continue;
        const QRect room(0, 0, std::max(1, columnWidth(c) - 2 * margin), 10000);
        tallest = std::max(tallest, fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, title)
                                        .height());
    }
    return tallest == 0 ? 0 : tallest + 2 * margin;
}

void GridView::applyHeights()
{
    GridData *g = grid();
    if (!g)
        return;
    // The grid's own height for the title row, or more when a title would be cut.
    const int header = std::max(g->rowHeight(0), titleHeight());
    horizontalHeader()->setFixedHeight(header);
    // Beyond the heading the page planned for: a heading later fitted to more lines (the row
    // heights of an opening) takes its room from the view's height, not from its rows.
    m_extraHeight = header - m_cabeceraInicial;
    fitFixedSize();
    // Grid row r is view row r - 1.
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
        // A width of 0 in the grid hides the column.
        setColumnHidden(c, w == 0);
        if (w > 0)
            setColumnWidth(c, std::max({w, titleWidth(c), m_minWidths.value(c)}));
    }
    // Sums how far the shown columns grew beyond their grid widths. In the example above, 75 - 60
    // adds 15.
    m_extraWidth = 0;
    for (int c = 0; c < g->ColCount(); ++c)
        if (!isColumnHidden(c))
            m_extraWidth += columnWidth(c) - g->colWidth(c);
    fitFixedSize();
    // Filling the width comes after the widths above, and overrides them when it is on.
    llenarAncho();
}

void GridView::setDibujo(const VarianteDibujo &variante)
{
    // Only a previous DibujoCeldas is deleted, never the view's default delegate. deleteLater lets
    // any delegate call that is still running finish first.
    QAbstractItemDelegate *anterior = itemDelegate();
    setItemDelegate(new DibujoCeldas(variante, this));
    if (qobject_cast<DibujoCeldas *>(anterior))
        anterior->deleteLater();
    // Relies on the header being the CabeceraGrid set in the constructor.
    static_cast<CabeceraGrid *>(horizontalHeader())->setVariante(variante);
    // The drawing makes the lines between cells.
    setShowGrid(false);
    // The new drawing may change the heading's font, so the titles are measured again.
    applyWidths();
    applyHeights();
    viewport()->update();
}

const VarianteDibujo *GridView::dibujo() const
{
    const auto *d = qobject_cast<const DibujoCeldas *>(itemDelegate());
    return d ? &d->variante() : nullptr;
}

void GridView::setMinimumColumnWidth(int column, int width)
{
    // A second call for the same column replaces the earlier minimum, and 0 never wins the max in
    // applyWidths.
    m_minWidths.insert(column, width);
    applyWidths();
}

void GridView::setColumnasLlenanAncho(bool on)
{
    m_llenarAncho = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    llenarAncho();
}

void GridView::llenarAncho()
{
    GridData *g = grid();
    // m_llenando stops re-entry while the column widths are being set here.
    if (!g || !m_llenarAncho || m_llenando)
        return;
    QScopedValueRollback<bool> guard(m_llenando, true);
    const int ancho = viewport()->width();
    QList<int> columnas;
    // Each weight is the larger of the grid width and the title width. qint64 keeps weight * ancho
    // from overflowing.
    qint64 suma = 0;
    for (int c = 0; c < g->ColCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        columnas.append(c);
        suma += std::max(g->colWidth(c), titleWidth(c));
    }
    // A zero-width viewport or no shown column leaves the widths as they are.
    if (ancho <= 0 || suma <= 0)
        return;
    int usado = 0;
    for (int i = 0; i < columnas.size(); ++i) {
        const int c = columnas.at(i);
        // The last column takes what is left, so truncation never leaves a gap. Example: a
        // viewport of 301 with weights 100 and 200 gives 100*301/300 = 100 for the first column
        // and 301 - 100 = 201 for the last.
        const int w = i + 1 == columnas.size()
                          ? ancho - usado
                          : int(std::max(g->colWidth(c), titleWidth(c)) * ancho / suma);
        if (columnWidth(c) != w)
            setColumnWidth(c, w);
        usado += w;
    }
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    // Runs after the base class so that the viewport's width is current.
    llenarAncho();
}

void GridView::fitFixedSize()
{
    // A view given a fixed size grows by what the titles added, so no column is cut off.
    if (!m_polished)
        return;
    // A fixed size shows as minimum equal to maximum. Only the change since the last call is
    // added. Example: fixed at 400 with extra 15 gives 415; if the extra later drops to 10, 415 -
    // 15 + 10 gives 410.
    if (minimumWidth() == maximumWidth() && m_extraWidth != m_appliedWidth) {
        setFixedWidth(maximumWidth() - m_appliedWidth + m_extraWidth);
        m_appliedWidth = m_extraWidth;
    }
    if (minimumHeight() == maximumHeight() && m_extraHeight != m_appliedHeight) {
        setFixedHeight(maximumHeight() - m_appliedHeight + m_extraHeight);
        m_appliedHeight = m_extraHeight;
    }
}

bool GridView::event(QEvent *e)
{
    // Before the first Polish, fitFixedSize does nothing. This applies, once, the room measured
    // earlier.
    if (e->type() == QEvent::Polish && !m_polished) {
        m_polished = true;
        fitFixedSize();
    }
    return QTableView::event(e);
}

void GridView::syncSelection()
{
    GridData *g = grid();
    if (!g)
        return;
    // Lets the currentRowChanged handler ignore the selection set here.
    QScopedValueRollback<bool> guard(m_syncing, true);
    const int row = g->Row();
    // A grid row outside 1 .. RowCount-1, such as 0 for no current row, clears the selection.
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
    // Cleared before the base handler, which may change the current row during this press and set
    // the flag again.
    m_rowChangedByPress = false;
    QTableView::mousePressEvent(e);
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && grid()) {
        // Enter reports the grid's current row inside the guard. The key is accepted and not
        // passed to QTableView, so it does not travel on to the parent.
        ejecutarProtegido([&] { emit enterPressed(grid()->Row()); });
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---- GridFooter ----

GridFooter::GridFooter(GridView *view, QWidget *caption, const QList<QWidget *> &cells,
                       QWidget *parent, const QList<QWidget *> &extras)
    : QWidget(parent), m_view(view), m_caption(caption)
{
    int height = 0;
    if (caption) {
        caption->setParent(this);
        // The caption stands under the first column: that column is wide enough for it.
        view->setMinimumColumnWidth(0, caption->sizeHint().width() + 8);
        height = caption->sizeHint().height();
    }
    for (QWidget *w : cells) {
        m_cells.append(w);
        // Null entries are still stored, so m_cells[i] stays the widget for column i + 1.
        if (!w)
            continue;
        w->setParent(this);
        w->setMinimumWidth(0);
        height = std::max(height, w->sizeHint().height());
    }
    for (QWidget *w : extras) {
        m_extras.append(w);
        // setParent hides a widget, so its visibility is read first and given back afterwards.
        const bool shown = !w->isHidden();
        w->setParent(this);
        w->setVisible(shown);
        height = std::max(height, w->sizeHint().height());
    }
    // Two pixels above and below, matching the y of 2 and height - 4 used in place.
    setFixedHeight(height + 4);
    // The footer is placed again whenever the header or the view resizes, shows, relays out,
    // resizes a section or scrolls.
    view->horizontalHeader()->installEventFilter(this);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, &GridFooter::place);
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this, &GridFooter::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFooter::place);
    view->installEventFilter(this);
    place();
}

bool GridFooter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show
        || event->type() == QEvent::LayoutRequest)
        place();
    // Only watches events; the watched objects still receive every event.
    return false;
}

void GridFooter::place()
{
    if (!m_view)
        return;
    const QHeaderView *header = m_view->horizontalHeader();
    // Section positions in the footer's coordinates: the footer starts where the view does.
    const int left = m_view->viewport()->x();
    int right = 0;
    const auto put = [&](QWidget *w, int column) {
        if (!w)
            return;
        const bool shown = !m_view->isColumnHidden(column);
        w->setVisible(shown);
        if (!shown)
            return;
        // sectionViewportPosition already subtracts the horizontal scroll. Example: with a
        // viewport at x 1, a column at viewport position 80 and 50 wide spans 81..131.
        const int x = left + header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        w->setGeometry(x, 2, width, height() - 4);
        right = std::max(right, x + width);
    };
    if (m_caption) {
        put(m_caption, 0);
        if (auto *label = qobject_cast<QLabel *>(m_caption.data()))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int i = 0; i < m_cells.size(); ++i)
        put(m_cells.at(i), i + 1);
    // Extras start after the view's right edge or the last placed column, whichever is further
    // right.
    right = std::max(right, m_view->width());
    for (QWidget *w : m_extras) {
        if (!w)
            continue;
        const QSize s = w->sizeHint();
        // A six-pixel gap before each extra, each centred vertically at its size hint.
        right += 6;
        w->setGeometry(right, (height() - s.height()) / 2, s.width(), s.height());
        right += s.width();
    }
    // Keeps the footer wide enough for the extras, and never narrower than the view.
    setMinimumWidth(std::max(right, m_view->width()));
}

// ---- MarcoFilasEnteras ----

MarcoFilasEnteras::MarcoFilasEnteras(GridView *vista, QWidget *parent) : QWidget(parent), m_vista(vista)
{
    vista->setParent(this);
    // Per-item scrolling makes the scroll bar's value the index of the top row shown, which
    // colocar relies on.
    vista->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The frame takes the view's place in the layout, with its size limits; the view itself
    // may then be shorter than the frame.
    setMinimumSize(vista->minimumSize());
    setMaximumWidth(vista->maximumWidth());
    // The frame holds the size limits, so the view itself may be shorter than the frame.
    vista->setMinimumHeight(0);
    connect(vista->verticalScrollBar(), &QScrollBar::valueChanged, this, protegido(this, &MarcoFilasEnteras::colocar));
    if (GridData *g = vista->grid()) {
        connect(g, &GridData::shapeChanged, this, protegido(this, &MarcoFilasEnteras::colocar));
        connect(g, &GridData::rowHeightsChanged, this, protegido(this, &MarcoFilasEnteras::colocar));
    }
}

QSize MarcoFilasEnteras::sizeHint() const { return m_vista ? m_vista->sizeHint() : QWidget::sizeHint(); }

QSize MarcoFilasEnteras::minimumSizeHint() const
{
    return m_vista ? m_vista->minimumSizeHint() : QWidget::minimumSizeHint();
}

void MarcoFilasEnteras::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize lays the view out again inside the guard.
    ejecutarProtegido([this] { colocar(); });
}

void MarcoFilasEnteras::colocar()
{
    if (!m_vista || m_colocando)
        return;
    // m_colocando stops re-entry while the view's geometry is being set.
    QScopedValueRollback<bool> guard(m_colocando, true);
    const QHeaderView *cabecera = m_vista->horizontalHeader();
    // The heading's height as the table view lays it out.
    const int titulos = cabecera->isHidden() ? 0 : std::max(cabecera->minimumHeight(), cabecera->sizeHint().height());
    // The space left for rows is the frame's height less both frame borders and the heading.
    const int cromo = 2 * m_vista->frameWidth() + titulos;
    const int disponible = height() - cromo;
    const int filas = m_vista->model() ? m_vista->model()->rowCount() : 0;
    int fila = std::max(0, m_vista->verticalScrollBar()->value());
    int usado = 0;
    // Counts whole rows from the top row shown. Example: with 100 pixels free and five 30-pixel
    // rows, three fit (90 pixels), so m_sobrante is 10 and m_siguiente is 30.
    while (fila < filas && usado + m_vista->rowHeight(fila) <= disponible)
        usado += m_vista->rowHeight(fila++);
    // No rows left over, or a first row taller than the space, leaves nothing over, and the view
    // keeps the full height.
    m_sobrante = fila < filas && usado > 0 ? disponible - usado : 0;
    m_siguiente = fila < filas ? m_vista->rowHeight(fila) : 0;
    m_vista->setGeometry(0, 0, width(), height() - m_sobrante);
}

void MarcoFilasEnteras::ajustarVentana()
{
    colocar();
    if (m_sobrante == 0 || m_siguiente == 0)
        return;
    // Example: with 10 pixels left over and a 30-pixel next row, 20 < 30, so the window shrinks by
    // 10. With 20 left over, 40 >= 30, so it grows by 10.
    const int delta = 2 * m_sobrante >= m_siguiente ? m_siguiente - m_sobrante : -m_sobrante;
    QWidget *ventana = window();
    // A window of fixed height must be refixed; any other window is simply resized.
    if (ventana->minimumHeight() == ventana->maximumHeight())
        ventana->setFixedHeight(ventana->height() + delta);
    else
        ventana->resize(ventana->width(), ventana->height() + delta);
}

} // namespace vv
