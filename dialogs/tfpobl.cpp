/*
 * Picks one municipality among the rows loaded for a postal code. CargarMunicipios fills the grid
 * from row 1 and clears the previous answer. Typing in Edit1 calls busqueda, which jumps to the
 * first municipality that agrees with the typed text. aceptarExecute copies the selected row's
 * municipality and comarca into Municipio and Comarca. Fpobl keeps one instance alive for the run
 * through a guarded pointer.
 */
#include "dialogs/tfpobl.h"

#include "core/griddata.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "dialogs/barraaceptar.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

namespace vv::dialogs {

namespace {

// Data rows white with the selected row bold on lavender; black lines between cells.
class FilaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Display only: the leading blank pads the text away from the cell line and never reaches the
    // grid's cells, which aceptarExecute reads.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QStringLiteral(" ") + option->text;
        option->backgroundBrush = QBrush(Qt::white);
        option->features &= ~QStyleOptionViewItem::WrapText;
        if (option->state & QStyle::State_Selected)
            option->font.setBold(true);
    }
};

// Only A to Z are lowered, by adding 32. Accented and other characters are compared as they are,
// so 'À' and 'à' differ.
char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// A QPointer turns null when the dialog is destroyed, so Fpobl() then creates a new one instead of
// returning a dangling reference.
QPointer<TFpobl> g_fpobl;

} // namespace

TFpobl::TFpobl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fpobl"));
    setWindowTitle(QStringLiteral("Municipis"));

    StringGrid1 = new GridData(QStringLiteral("StringGrid1"), 3, this);
    StringGrid1->setHeader({QStringLiteral("CP"), QStringLiteral("Municipis"),
                            QStringLiteral("Comarca")});
    StringGrid1->setColWidth(0, 88);
    StringGrid1->setColWidth(1, 197);
    StringGrid1->setColWidth(2, 117);
    vistaGrid = new GridView(StringGrid1, this);
    vistaGrid->setItemDelegate(new FilaDelegate(vistaGrid));
    vistaGrid->setShowGrid(true);
    vistaGrid->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: black; background: white; }"
        "QTableView::item:selected { background: rgb(216, 213, 249); color: black; }"
        "QHeaderView::section { font-family: Tahoma; font-weight: bold; }"));
    // The three column widths plus 24, here 426 pixels.
    vistaGrid->setMinimumWidth(88 + 197 + 117 + 24);
    vistaGrid->setColumnasLlenanAncho(true);
    connect(vistaGrid, &GridView::rowDoubleClicked, this, protegido(this, &TFpobl::aceptarExecute));
    connect(vistaGrid, &GridView::enterPressed, this, protegido(this, &TFpobl::aceptarExecute));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The filter lets Enter and double-click in the search box accept the selected row
    // (eventFilter) instead of reaching the line edit.
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, protegido(this, &TFpobl::busqueda));
    auto *label = new QLabel(QStringLiteral("Municipi:"), this);
    label->setBuddy(Edit1);

    const BarraAceptarCancelar barra =
        crearBarraAceptarCancelar(*this, [this] { aceptarExecute(); }, [this] { cancelarExecute(); });
    aceptar = barra.aceptar;
    cancelar = barra.cancelar;

    auto *search = new QHBoxLayout;
    search->addWidget(label);
    search->addWidget(Edit1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    m_marco = new MarcoFilasEnteras(vistaGrid, this);
    layout->addWidget(m_marco, 1);
    layout->addLayout(barra.layout);
    resize(460, 300);
}

TFpobl::~TFpobl() = default;

void TFpobl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ejecutarProtegido([this] { m_marco->ajustarVentana(); });
}

void TFpobl::CargarMunicipios(const QList<FilaMunicipio> &lista)
{
    Municipio.clear();
    Comarca.clear();
    // filasDelCodigo picks the rows by CodigoPostal, so CodigoPostal must be set before this call.
    const QList<FilaMunicipio> filas = filasDelCodigo(lista, CodigoPostal);
    StringGrid1->beginUpdate();
    StringGrid1->setRowCount(int(filas.size()) + 1);
    for (int i = 0; i < filas.size(); ++i) {
        const FilaMunicipio &f = filas.at(i);
        StringGrid1->setRowCells(i + 1, {f.codigoPostal, f.municipio, f.comarca});
        StringGrid1->setRowHeight(i + 1, 20);
    }
    StringGrid1->setRowHeight(0, 20);
    StringGrid1->endUpdate();
    // With no rows, row -1 leaves nothing selected, and aceptarExecute then returns without
    // accepting.
    StringGrid1->setRow(filas.isEmpty() ? -1 : 1, false);
}

bool TFpobl::comparar(const QString &a, const QString &b)
{
    // Only the common length is compared. An empty text therefore agrees with every row, and
    // comparar("Girona", "gir") and comparar("Gir", "Girona") are both true.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (lowerAscii(a.at(i).unicode()) != lowerAscii(b.at(i).unicode()))
            return false;
    }
    return true;
}

void TFpobl::busqueda(const QString &texto)
{
    // An empty box would match the first row anyway (see comparar). Returning keeps the current
    // selection, which also keeps the clear in aceptarExecute from moving it.
    if (texto.isEmpty())
        return;
    for (int r = 1; r < StringGrid1->RowCount(); ++r) {
        if (comparar(StringGrid1->cell(1, r), texto)) {
            StringGrid1->setRow(r, false);
            // The view's model rows start at grid row 1, hence r - 1.
            vistaGrid->scrollTo(vistaGrid->model()->index(r - 1, 0));
            return;
        }
    }
}

void TFpobl::aceptarExecute()
{
    const int row = StringGrid1->Row();
    // No rows (row -1) or the header row 0 give no answer, and the dialog stays open.
    if (row < 1 || row >= StringGrid1->RowCount())
        return;
    Municipio = StringGrid1->cell(1, row);
    Comarca = StringGrid1->cell(2, row);
    // Clearing fires textChanged, but busqueda ignores empty text, so the selection stays. A
    // cancel leaves the typed text in the box for the next use.
    Edit1->clear();
    accept();
}

void TFpobl::cancelarExecute() { reject(); }

bool TFpobl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            aceptarExecute();
            // Returning true consumes the event, so the line edit does not handle it too.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                aceptarExecute();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFpobl &Fpobl()
{
    // Created without a parent on the first call. The post routine deletes it when
    // QCoreApplication is destroyed. data() is null if the dialog was already deleted, and
    // deleting null does nothing.
    if (!g_fpobl) {
        g_fpobl = new TFpobl;
        qAddPostRoutine([] { delete g_fpobl.data(); });
    }
    return *g_fpobl;
}

} // namespace vv::dialogs
