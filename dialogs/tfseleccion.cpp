/*
 * Shows a list whose caption, language, columns, search columns and rows come from a list
 * description, and returns the values of the accepted row's export columns. CargarLista or
 * CargarListaDatos read the description into m_lista. aplicarLista then lays out the grid, search
 * panel and buttons from it, and aceptarExecute fills Valores and sets Aceptado. The search panel
 * appears only for lists with search columns, and its radio buttons choose which of two columns
 * buscar matches. ElegirDeLista does the whole round trip for a list file under Llistats and hands
 * back the first exported value.
 */
#include "dialogs/tfseleccion.h"
#include "core/widgets/guard.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/listas.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/gridview.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vv::dialogs {

namespace {

const QColor kCremaFila(255, 251, 240);
// The width of each button bar; colocarBarras passes it to posicionBarras to place the bars within
// the dialog's width.
constexpr int kAnchoBarra = 85;
const QColor kSeleccionFila(216, 213, 249);

// Rows cream or white as the list says; a column-0 value that repeats the row above is painted
// over in the row's colour (the cell keeps its text).
class SeleccionDelegate : public QStyledItemDelegate {
public:
    SeleccionDelegate(const TFseleccion &dialog, QObject *parent)
        : QStyledItemDelegate(parent), m_dialog(dialog)
    {
    }
    std::function<bool(int)> crema;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Model row plus one is the grid row, whose row 0 is the header; crema and celdaRepetida
        // both take the grid row.
        const int fila = index.row() + 1;
        // Without a crema function, every row is white.
        option->backgroundBrush = QBrush(crema && crema(fila) ? kCremaFila : QColor(Qt::white));
        if (index.column() == 0 && celdaRepetida(m_dialog.lista(), fila))
            option->text.clear();
        // The font is replaced, not adjusted: every cell uses Arial 8, bold only for the selected
        // row.
        QFont font(QStringLiteral("Arial"), 8);
        font.setBold(option->state & QStyle::State_Selected);
        option->font = font;
    }

private:
    const TFseleccion &m_dialog;
};

} // namespace

TFseleccion::TFseleccion(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fseleccion"));
    setWindowTitle(QStringLiteral("CNAE"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f(QStringLiteral("Tahoma"), 10);
    setFont(f);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setFixedHeight(35);
    Label1 = new QLabel(QStringLiteral("Codi"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    abuscar = new QLineEdit(Panel1);
    abuscar->setObjectName(QStringLiteral("abuscar"));
    abuscar->setMaxLength(52);
    abuscar->setFrame(false);
    a1 = new QRadioButton(QStringLiteral("Per codi"), Panel1);
    a1->setObjectName(QStringLiteral("a1"));
    a1->setChecked(true);
    a2 = new QRadioButton(QStringLiteral("Per activitat"), Panel1);
    a2->setObjectName(QStringLiteral("a2"));
    auto *busqueda = new QHBoxLayout(Panel1);
    busqueda->setContentsMargins(6, 2, 6, 2);
    busqueda->addStretch();
    busqueda->addWidget(Label1);
    busqueda->addWidget(abuscar);
    busqueda->addWidget(a1);
    busqueda->addWidget(a2);
    busqueda->addStretch();
    // Hidden until aplicarLista finds search columns in the loaded list.
    Panel1->hide();
    conectarProtegido(a1, &QRadioButton::clicked, this, [this] { a1Click(); });
    // Both buttons run a1Click, which reads which one is checked.
    conectarProtegido(a2, &QRadioButton::clicked, this, [this] { a1Click(); });
    conectarProtegido(abuscar, &QLineEdit::textChanged, this, [this](const QString &t) { buscar(t); });

    StringGrid1 = new GridData(QStringLiteral("StringGrid1"), 1, this);
    vistaGrid = new GridView(StringGrid1, this);
    vistaGrid->setObjectName(QStringLiteral("vistaGrid"));
    auto *delegate = new SeleccionDelegate(*this, vistaGrid);
    // While m_rayado is false, the loaded list decides which rows are cream. Once a1Click sets it,
    // every even grid row is cream instead, until aplicarLista clears it for the next list.
    delegate->crema = [this](int fila) {
        return m_rayado ? fila % 2 == 0 : filaCrema(m_lista, fila);
    };
    vistaGrid->setItemDelegate(delegate);
    vistaGrid->setFrameShape(QFrame::NoFrame);
    vistaGrid->setCursor(Qt::PointingHandCursor);
    vistaGrid->setColumnasLlenanAncho(true);
    vistaGrid->setStyleSheet(QStringLiteral(
        "QTableView { background: white; }"
        "QTableView::item:selected { background: rgb(216, 213, 249); color: black; }"
        "QHeaderView::section { background: rgb(160, 160, 160); }"));
    conectarProtegido(vistaGrid, &GridView::rowDoubleClicked, this, [this] { aceptarExecute(); });
    conectarProtegido(vistaGrid, &GridView::enterPressed, this, [this] { aceptarExecute(); });

    aceptar = new QAction(QStringLiteral("&Accepta"), this);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    conectarProtegido(aceptar, &QAction::triggered, this, [this] { aceptarExecute(); });
    cancelar = new QAction(QStringLiteral("&Cancel·la"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    conectarProtegido(cancelar, &QAction::triggered, this, [this] { cancelarExecute(); });
    ActionToolBar1 = new QToolBar(this);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionToolBar1->addAction(aceptar);
    ActionToolBar2 = new QToolBar(this);
    ActionToolBar2->setObjectName(QStringLiteral("ActionToolBar2"));
    ActionToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionToolBar2->addAction(cancelar);
    auto *Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setFixedHeight(40);
    // The bars stand by the dialog's width (colocarBarras), not by a layout.
    for (QToolBar *b : {ActionToolBar1, ActionToolBar2}) {
        b->setParent(Panel2);
        b->setFixedSize(kAnchoBarra, 30);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    m_marco = new MarcoFilasEnteras(vistaGrid, this);
    layout->addWidget(m_marco, 1);
    layout->addWidget(Panel2);
}

void TFseleccion::CargarLista(const QString &path)
{
    // The dialog reports its own failures; the text says why (missing, no permission, a named
    // pipe that would otherwise hold the program waiting for a writer).
    QByteArray xml;
    try {
        // kLimiteLlista caps how much is read. On failure the grid keeps what it had and nothing
        // is parsed.
        xml = readWholeFile(path, kLimiteLlista);
    } catch (const VvError &e) {
        prompter().message(e.text());
        return;
    }
    CargarListaDatos(xml);
}

void TFseleccion::CargarListaDatos(const QByteArray &xml)
{
    QString fallo;
    try {
        // leerListaSeleccion fills m_lista as it reads, so after a throw m_lista holds what was
        // read before it.
        leerListaSeleccion(xml, m_lista);
    } catch (const VvError &e) {
        fallo = e.text();
    }
    // A list that was opened is shown even if the reading failed later, and the message comes
    // after the partial grid is laid out. A list that never opened leaves the grid as it was.
    if (m_lista.abierta)
        aplicarLista();
    if (!fallo.isEmpty())
        prompter().message(fallo);
}

void TFseleccion::aplicarLista()
{
    // The loading goes as far as the reading got: after a failure, the column count, the
    // caption and the columns before it, and nothing that follows them.
    const ListaSeleccion &l = m_lista;
    StringGrid1->beginUpdate();
    // At least one column, even for a list that declares none.
    StringGrid1->setColCount(std::max(1, l.totalColumnas));
    // Rebuilt with one empty entry per export column, so Valores already has the export count
    // before anything is accepted.
    Valores.clear();
    // Each new list starts with its own row colours and a hidden search panel.
    m_rayado = false;
    Panel1->hide();
    setWindowTitle(l.caption);
    int suma = 0;
    QStringList cabecera;
    for (int i = 0; i < l.columnas.size(); ++i) {
        const ColumnaSeleccion &c = l.columnas.at(i);
        cabecera.append(c.nombre);
        // Hidden columns stay in the grid with width 0, so aceptarExecute can still read their
        // cells. Only visible widths add to suma.
        const int ancho = c.oculto ? 0 : c.tamanyo;
        StringGrid1->setColWidth(i, ancho);
        suma += ancho;
        if (c.exportacion)
            Valores.append(QString());
    }
    StringGrid1->setHeader(cabecera);
    // An unfinished reading stops here, with the header but no rows, button language or search
    // setup.
    if (!l.leida) {
        StringGrid1->endUpdate();
        return;
    }
    // Only 'es' and 'cat' change the button texts; any other language keeps the current ones.
    if (l.idioma == QLatin1String("es")) {
        aceptar->setText(QStringLiteral("&Aceptar"));
        cancelar->setText(QStringLiteral("&Cancelar"));
    } else if (l.idioma == QLatin1String("cat")) {
        aceptar->setText(QStringLiteral("&Accepta"));
        cancelar->setText(QStringLiteral("&Cancel·la"));
    }
    const QList<int> busqueda = l.columnasBusqueda();
    Panel1->setVisible(!busqueda.isEmpty());
    // With one search column there is no choice to make, so the radio buttons are hidden and the
    // label names that column.
    if (busqueda.size() == 1) {
        a1->hide();
        a2->hide();
        Label1->setText(l.columnas.at(busqueda.first()).nombre + QLatin1Char(':'));
    } else if (busqueda.size() == 2) {
        a1->show();
        a2->show();
        // Outside 'cat' and 'es', the radio buttons get no text.
        const QString per = l.idioma == QLatin1String("cat")  ? QStringLiteral("Per ")
                            : l.idioma == QLatin1String("es") ? QStringLiteral("Por ")
                                                              : QString();
        const QString n1 = l.columnas.at(busqueda.at(0)).nombre;
        const QString n2 = l.columnas.at(busqueda.at(1)).nombre;
        a1->setText(per.isEmpty() ? QString() : per + n1);
        a2->setText(per.isEmpty() ? QString() : per + n2);
        const QFontMetrics fm(font());
        // Each button is as wide as its text plus 25 pixels, measured in the dialog's font.
        a1->setFixedWidth(fm.horizontalAdvance(a1->text()) + 25);
        a2->setFixedWidth(fm.horizontalAdvance(a2->text()) + 25);
        Label1->setText(n1 + QLatin1Char(':'));
    }
    StringGrid1->setRowCount(int(l.filas.size()) + 1);
    // An empty list still shows one blank row. aceptarExecute refuses it because it lies past
    // m_lista.filas.
    if (l.filas.isEmpty())
        StringGrid1->setRowCells(1, {});
    for (int r = 0; r < l.filas.size(); ++r)
        StringGrid1->setRowCells(r + 1, l.filas.at(r));
    StringGrid1->endUpdate();
    if (!l.filas.isEmpty())
        StringGrid1->setRow(1, false);
    // The dialog is as wide as the visible columns plus 25: widths 60, 0 (hidden) and 200 give
    // 285. The bars are then placed again for that width.
    setFixedWidth(suma + 25);
    colocarBarras();
}

void TFseleccion::colocarBarras()
{
    // posicionBarras gives the x of the left and right bar for the current width. A y of 5 centres
    // the 30-pixel bars in the 40-pixel panel.
    const auto [izquierda, derecha] = posicionBarras(width(), kAnchoBarra);
    ActionToolBar1->move(izquierda, 5);
    ActionToolBar2->move(derecha, 5);
}

void TFseleccion::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Each resize moves the bars, since they are not in a layout.
    ejecutarProtegido([this] { colocarBarras(); });
}

bool TFseleccion::Preseleccionar(const QString &texto)
{
    for (int r = 1; r < StringGrid1->RowCount(); ++r) {
        // Whole-text match on column 0, ignoring case. No match returns false and leaves the
        // selection as it was.
        if (StringGrid1->cell(0, r).compare(texto, Qt::CaseInsensitive) == 0) {
            StringGrid1->setRow(r, false);
            // Remembered so showEvent can scroll there again once the view is laid out.
            m_filaArriba = r;
            vistaGrid->scrollTo(vistaGrid->model()->index(r - 1, 0), QAbstractItemView::PositionAtTop);
            return true;
        }
    }
    return false;
}

void TFseleccion::aceptarExecute()
{
    const int fila = StringGrid1->Row();
    // The header and any row past the list's rows, such as the blank row of an empty list, give
    // nothing.
    if (fila < 1 || fila > m_lista.filas.size())
        return;
    const QList<int> exportadas = m_lista.columnasExportadas();
    Valores.clear();
    for (int c : exportadas)
        Valores.append(valorExportado(StringGrid1->cell(c, fila)));
    Aceptado = true;
    accept();
}

void TFseleccion::cancelarExecute()
{
    // Cleared so a caller that tests Aceptado sees the cancel even after an earlier accept.
    Aceptado = false;
    reject();
}

void TFseleccion::a1Click()
{
    const QList<int> busqueda = m_lista.columnasBusqueda();
    // A checked a2 picks the second search column, otherwise the first. If that index is past the
    // search columns, the label keeps its text.
    const int i = a2->isChecked() ? 1 : 0;
    if (i < busqueda.size())
        Label1->setText(m_lista.columnas.at(busqueda.at(i)).nombre + QLatin1Char(':'));
    // From the first switch on, rows are striped every second row (see the constructor), and the
    // viewport is repainted to show it.
    m_rayado = true;
    vistaGrid->viewport()->update();
    // The first data row is selected and scrolled into view, when the grid has one.
    if (StringGrid1->RowCount() > 1) {
        StringGrid1->setRow(1, false);
        vistaGrid->scrollToTop();
    }
}

void TFseleccion::buscar(const QString &texto)
{
    // Moves the selection to the first row whose chosen search column starts with the text.
    const QList<int> busqueda = m_lista.columnasBusqueda();
    if (texto.isEmpty() || busqueda.isEmpty())
        return;
    // The second search column is used only when a2 is checked and the list has at least two
    // search columns.
    const int col = busqueda.at(a2->isChecked() && busqueda.size() > 1 ? 1 : 0);
    // Searches rows 1 to filas.size(), so the blank row of an empty list is never matched.
    for (int r = 1; r <= m_lista.filas.size(); ++r) {
        if (StringGrid1->cell(col, r).startsWith(texto, Qt::CaseInsensitive)) {
            StringGrid1->setRow(r, false);
            vistaGrid->scrollTo(vistaGrid->model()->index(r - 1, 0), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void TFseleccion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset on each show, so an accept from an earlier use does not count for this one.
    Aceptado = false;
    ejecutarProtegido([this] { m_marco->ajustarVentana(); });
    // A preselection made before the dialog was laid out could not scroll yet.
    if (m_filaArriba >= 1 && m_filaArriba == StringGrid1->Row())
        vistaGrid->scrollTo(vistaGrid->model()->index(m_filaArriba - 1, 0), QAbstractItemView::PositionAtTop);
    vistaGrid->setFocus();
    // With a search panel, typing goes to the search box; otherwise the grid keeps the focus.
    if (Panel1->isVisible())
        abuscar->setFocus();
}

std::optional<QString> ElegirDeLista(QWidget *owner, const QString &lista, const QString &actual,
                                     int alto)
{
    try {
        // A list that is not whole (cut short or garbled) opens no picker with part of its rows.
        const QByteArray xml = leerListaCifrada(
            programPath(QStringLiteral("Llistats/") + lista + QStringLiteral(".bd")), [](const QByteArray &x) {
                // The check parses into a throwaway list. A throw from leerListaSeleccion rejects
                // the text, and reaching the return means it parsed.
                ListaSeleccion prueba;
                leerListaSeleccion(x, prueba);
                return true;
            });
        // The dialog is created only after the text has passed the check.
        auto dialog = createDialog<TFseleccion>(owner);
        dialog->CargarListaDatos(xml);
        // The caller sets the height; the width comes from the list's columns in aplicarLista.
        dialog->setFixedHeight(alto);
        if (!actual.isEmpty())
            dialog->Preseleccionar(actual);
        execDialog(*dialog);
        // Only an accepted list with at least one export column gives a value: the first export
        // column's.
        if (dialog->Aceptado && !dialog->Valores.isEmpty())
            return dialog->Valores.first();
    } catch (const ListaMalmesa &e) {
        prompter().message(e.text());
    } catch (const std::exception &) {
    }
    // A cancel, or any other std::exception caught above without a message, ends here with no
    // value.
    return std::nullopt;
}

} // namespace vv::dialogs
