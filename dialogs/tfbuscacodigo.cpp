/*
 * Base of the code-search dialogs: a grid of codes and texts drawn cell by cell by CeldaDelegate,
 * a search line with a code/text choice, a note panel and accept/cancel actions. Subclasses set
 * the view with setVista, point m_lista at a list and fill the grid through LlenarDesdeLista.
 * aspectoCelda then decides each cell's look from the view, the row's content and the grid's
 * current row. Searching either jumps to a matching row (abuscarChange) or refills the grid with
 * matching entries (Button1Click). ElegirCodigo builds the right subclass, primes it, runs it and
 * reads Aceptado, Codigo and Descripcion.
 */
#include "dialogs/tfbuscacodigo.h"
#include "core/widgets/guard.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/gridview.h"
#include "dialogs/codigosactividad.h"
#include "dialogs/tfcnae.h"
#include "dialogs/tfcodisic.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vv::dialogs {

namespace {

const QColor kCrema(255, 251, 240);
const QColor kGrupo(227, 207, 206);
const QColor kSeleccion(216, 213, 249);

// Drops the last character; an empty string stays empty.
QString sinUltimo(const QString &texto) { return texto.left(texto.size() - 1); }

bool esCabeceraIAE(const GridData &grid, int fila)
{
    // A row is an IAE heading when its code, without its last character, is exactly "1", "2" or
    // "3".
    const QString codigo = sinUltimo(grid.cell(0, fila));
    return codigo == QLatin1String("1") || codigo == QLatin1String("2") || codigo == QLatin1String("3");
}

// Draws every data cell: black one-pixel lines between cells and the look of aspectoCelda.
class CeldaDelegate : public QStyledItemDelegate {
public:
    CeldaDelegate(TFBuscaCodigo &dialogo, QObject *parent) : QStyledItemDelegate(parent), m_dialogo(dialogo) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int col = index.column();
        // View row r is grid row r + 1, since grid row 0 holds the column headings.
        const AspectoCelda a = aspectoCelda(m_dialogo.vista(), *m_dialogo.StringGrid1, col, index.row() + 1);
        QFont fuente(a.fuente, 8);
        fuente.setBold(a.negrita);
        p->save();
        // The whole cell is painted black and the interior is drawn one pixel short on the right
        // and bottom, and also on the left for the first column. The black that stays visible
        // forms the cell lines.
        p->fillRect(option.rect, Qt::black);
        const QRect interior = option.rect.adjusted(col == 0 ? 1 : 0, 0, -1, -1);
        p->fillRect(interior, a.fondo);
        p->setFont(fuente);
        p->setPen(Qt::black);
        p->drawText(interior.adjusted(a.sangria, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, a.texto);
        p->restore();
    }

private:
    TFBuscaCodigo &m_dialogo;
};

} // namespace

AspectoCelda aspectoCelda(TFBuscaCodigo::Vista vista, const GridData &grid, int col, int fila)
{
    AspectoCelda a;
    a.texto = grid.cell(col, fila);
    // Even grid rows are cream and odd ones white.
    a.fondo = fila % 2 == 0 ? kCrema : QColor(Qt::white);
    bool grupo = false;
    switch (vista) {
    case TFBuscaCodigo::Vista::CCAE:
        a.texto = sinUltimo(a.texto);
        break;
    case TFBuscaCodigo::Vista::IAE:
        if (esCabeceraIAE(grid, fila)) {
            a.fondo = kGrupo;
            a.fuente = QStringLiteral("Tahoma");
            a.negrita = true;
            // Heading rows show text only in the second column; their code cell stays blank.
            a.texto = col == 1 ? sinUltimo(a.texto) : QString();
            a.sangria = 4;
        } else {
            a.texto = sinUltimo(a.texto);
            a.sangria = 10;
        }
        break;
    case TFBuscaCodigo::Vista::CodisSIC:
        // In the SIC list, a row whose third column is "0" is a group row.
        grupo = grid.cell(2, fila) == QLatin1String("0");
        if (grupo) {
            a.fondo = kGrupo;
            a.negrita = true;
        }
        break;
    }
    // The current row is always bold; it takes the selection colour except on group rows, which
    // keep their group colour.
    if (fila == grid.Row()) {
        if (!grupo)
            a.fondo = kSeleccion;
        a.negrita = true;
    }
    return a;
}

TFBuscaCodigo::TFBuscaCodigo(QWidget *parent, int columnas, const QString &textoColumna) : QDialog(parent)
{
    StringGrid1 = new GridData(QStringLiteral("StringGrid1"), columnas, this);
    // At first there is only the heading row, until a subclass fills the list.
    StringGrid1->setRowCount(1);
    vistaGrid = new GridView(StringGrid1, this);
    vistaGrid->setItemDelegate(new CeldaDelegate(*this, vistaGrid));
    vistaGrid->setShowGrid(false);
    vistaGrid->setStyleSheet(QStringLiteral(
        "QTableView { background: white; }"
        "QHeaderView::section { background: palette(button); color: black; font-family: Tahoma;"
        " font-weight: bold; padding-left: 10px; border: 1px solid black; border-left: 0px; }"));
    vistaGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vistaGrid->setColumnasLlenanAncho(true);
    vistaGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The width fits the 719 pixels of columns plus the always-shown vertical scroll bar and both
    // frame edges.
    vistaGrid->setFixedWidth(kAnchoGrid + vistaGrid->verticalScrollBar()->sizeHint().width() + 2 * vistaGrid->frameWidth());
    vistaGrid->setMinimumHeight(300);
    // The viewport filter catches wheel steps for the IAE rule in eventFilter.
    vistaGrid->viewport()->installEventFilter(this);
    conectarProtegido(vistaGrid, &GridView::rowDoubleClicked, this, [this] { aceptarExecute(); });
    conectarProtegido(vistaGrid, &GridView::enterPressed, this, [this] { aceptarExecute(); });
    // The fila + 1 < RowCount test leaves a heading on the last row selectable, since no row
    // follows it. The viewport is redrawn because the delegate's look depends on the current row.
    conectarProtegido(StringGrid1, &GridData::currentRowChanged, this, [this](int fila) {
        // A heading row of the IAE list cannot stay selected.
        if (m_vista == Vista::IAE && fila >= 1 && fila + 1 < StringGrid1->RowCount() && esCabeceraIAE(*StringGrid1, fila))
            StringGrid1->setRow(fila + 1, false);
        vistaGrid->viewport()->update();
    });

    abuscar = new QLineEdit(this);
    abuscar->setObjectName(QStringLiteral("abuscar"));
    abuscar->setMaxLength(52);
    abuscar->installEventFilter(this);
    auto *etiqueta = new QLabel(QStringLiteral("Text a buscar"), this);
    etiqueta->setBuddy(abuscar);
    a1 = new QRadioButton(QStringLiteral("Per codi"), this);
    a1->setObjectName(QStringLiteral("a1"));
    a1->setChecked(true);
    // The second choice is named after the subclass's column title, e.g. "Per activitat" for
    // TFCnae.
    a2 = new QRadioButton(QStringLiteral("Per ") + textoColumna.toLower(), this);
    a2->setObjectName(QStringLiteral("a2"));

    aceptar = new QAction(QStringLiteral("Accepta"), this);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    conectarProtegido(aceptar, &QAction::triggered, this, [this] { aceptarExecute(); });
    cancelar = new QAction(QStringLiteral("Cancel·la"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(cancelar, &QAction::triggered, this, protegido(this, &TFBuscaCodigo::cancelarExecute));
    busca = new QAction(QStringLiteral("Cerca"), this);
    busca->setObjectName(QStringLiteral("busca"));
    connect(busca, &QAction::triggered, this, protegido(this, &TFBuscaCodigo::Button1Click));

    auto *barraCerca = new QToolBar(this);
    barraCerca->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barraCerca->addAction(busca);
    m_barraBusqueda = new QWidget(this);
    auto *fila = new QHBoxLayout(m_barraBusqueda);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(etiqueta);
    fila->addWidget(abuscar, 1);
    fila->addWidget(barraCerca);
    fila->addWidget(a1);
    fila->addWidget(a2);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    RichView1 = new QTextEdit(Panel4);
    RichView1->setObjectName(QStringLiteral("RichView1"));
    RichView1->setReadOnly(true);
    RichView1->setFrameShape(QFrame::NoFrame);
    RichView1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *nota = new QVBoxLayout(Panel4);
    nota->setContentsMargins(4, 2, 4, 2);
    nota->addWidget(RichView1);
    Panel4->setFixedHeight(59);

    auto *barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addAction(aceptar);
    barra->addAction(cancelar);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(barra);
    botones->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_barraBusqueda);
    m_marco = new MarcoFilasEnteras(vistaGrid, this);
    m_layout->addWidget(m_marco, 1);
    m_layout->addLayout(botones);
    // The dialog is fixed at the grid width plus 48 pixels, and 520 pixels high.
    setFixedSize(kAnchoGrid + 48, 520);
}

void TFBuscaCodigo::mostrarSeleccion(int fila)
{
    StringGrid1->setRow(fila, false);
    // Remembered so showEvent can repeat the scroll once the dialog has been laid out.
    m_filaArriba = fila;
    // The model index is fila - 1 because of the heading row.
    vistaGrid->scrollTo(vistaGrid->model()->index(fila - 1, 0), QAbstractItemView::PositionAtTop);
}

void TFBuscaCodigo::abuscarChange()
{
    const QString texto = abuscar->text();
    if (texto.isEmpty())
        return;
    // Column 0 holds the code and column 1 the text.
    const int columna = a1->isChecked() ? 0 : 1;
    // The first matching row wins; row 0, the headings, is never searched.
    for (int fila = 1; fila < StringGrid1->RowCount(); ++fila) {
        if (comparar(StringGrid1->cell(columna, fila), texto)) {
            mostrarSeleccion(fila);
            return;
        }
    }
}

void TFBuscaCodigo::Button1Click()
{
    const QString texto = abuscar->text();
    // An empty index list, whether from no match, an empty text or no list set, makes the refill
    // list every entry.
    const QList<int> indices = m_lista ? RegistrosCoincidentes(*m_lista, texto) : QList<int>();
    // Updates stay off across the refill and the height pass, so the view does not repaint after
    // each row.
    vistaGrid->setUpdatesEnabled(false);
    StringGrid1->beginUpdate();
    LlenarDesdeLista(indices.isEmpty() ? nullptr : &indices);
    StringGrid1->endUpdate();
    AjustarFilas();
    vistaGrid->setUpdatesEnabled(true);
    if (StringGrid1->RowCount() > 1)
        mostrarSeleccion(1);
    if (!texto.isEmpty() && indices.isEmpty())
        prompter().info(QString::fromUtf8("No s'ha trobat cap codi amb aquesta numeració."));
}

void TFBuscaCodigo::cancelarExecute()
{
    Aceptado = false;
    reject();
}

void TFBuscaCodigo::AnadirNota(const QString &nota)
{
    QTextCursor cursor(RichView1->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat parrafo;
    parrafo.setAlignment(Qt::AlignJustify);
    // A new paragraph is opened only after existing text, so the first note does not start with an
    // empty line.
    if (!RichView1->document()->isEmpty())
        cursor.insertBlock();
    // The justified format goes to the block the cursor stands in: the new paragraph, or the first
    // one in an empty view.
    cursor.setBlockFormat(parrafo);
    QTextCharFormat negrita;
    negrita.setFontFamilies({QStringLiteral("Tahoma")});
    negrita.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("NOTA: "), negrita);
    QTextCharFormat normal;
    normal.setFontFamilies({QStringLiteral("Tahoma")});
    normal.setFontWeight(QFont::Normal);
    cursor.insertText(nota, normal);
}

void TFBuscaCodigo::EscribirNota(const QString &nota)
{
    RichView1->clear();
    AnadirNota(nota);
}

void TFBuscaCodigo::AjustarFilas()
{
    StringGrid1->beginUpdate();
    // Each row's line count comes from LineasActividad, given its second-column text, the grid
    // width and the first column's width; row 0 is included.
    const int primera = StringGrid1->colWidth(0);
    for (int fila = 0; fila < StringGrid1->RowCount(); ++fila)
        StringGrid1->setRowHeight(fila, LineasActividad(StringGrid1->cell(1, fila), kAnchoGrid, primera) * GridData::kLineHeight);
    StringGrid1->endUpdate();
}

void TFBuscaCodigo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts unaccepted, so only an accept during this run can set it.
    Aceptado = false;
    m_marco->ajustarVentana();
    // A jump made before the dialog was laid out could not scroll yet: the row goes on top now.
    if (m_filaArriba >= 1 && m_filaArriba == StringGrid1->Row())
        vistaGrid->scrollTo(vistaGrid->model()->index(m_filaArriba - 1, 0), QAbstractItemView::PositionAtTop);
    // The grid takes focus first and keeps it whenever the search line cannot take it.
    vistaGrid->setFocus();
    if (abuscar->isEnabled() && abuscar->isVisible())
        abuscar->setFocus();
}

bool TFBuscaCodigo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == abuscar && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Enter in the search line runs the search and is consumed, so it goes no further.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ejecutarProtegido([this] { Button1Click(); });
            return true;
        }
    }
    // Row 1 is the first data row, so the move needs row 2 or later. The event is not consumed, so
    // the view still scrolls after the selection moves.
    if (watched == vistaGrid->viewport() && event->type() == QEvent::Wheel && m_vista == Vista::IAE) {
        // A step upwards first moves the selection one row up, then scrolls as usual.
        if (static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 && StringGrid1->Row() >= 2)
            StringGrid1->setRow(StringGrid1->Row() - 1, false);
    }
    return QDialog::eventFilter(watched, event);
}



std::optional<CodigoElegido> ElegirCodigo(ListaCodigos lista, const QString &actual, const QString &nota)
{
    std::unique_ptr<TFBuscaCodigo> dialogo;
    if (lista == ListaCodigos::CodisSIC) {
        auto sic = createDialog<TFCodiSic>();
        sic->CargarCodisSIC();
        dialogo = std::move(sic);
    } else {
        auto cnae = createDialog<TFCnae>();
        if (lista == ListaCodigos::IAE)
            cnae->CargarIAE();
        else
            cnae->CargarCNAE();
        dialogo = std::move(cnae);
    }
    // Checking a1 makes the jump below search the code column.
    if (!actual.isEmpty()) {
        dialogo->a1->setChecked(true);
        dialogo->abuscar->setText(actual);
        dialogo->abuscarChange();
    }
    // TFCodiSic's note keeps what it already holds and gets the new note appended. TFCnae's note
    // panel, hidden by its constructor and by CargarIAE, is shown and its text replaced.
    if (lista == ListaCodigos::CodisSIC) {
        dialogo->Panel4->setFixedHeight(59);
        if (!nota.isEmpty())
            dialogo->AnadirNota(nota);
    } else {
        dialogo->Panel4->show();
        if (!nota.isEmpty())
            dialogo->EscribirNota(nota);
    }
    execDialog(*dialogo);
    // Aceptado is set only by aceptarExecute; any other way of closing yields no result.
    if (!dialogo->Aceptado)
        return std::nullopt;
    return CodigoElegido{dialogo->Codigo, dialogo->Descripcion};
}

} // namespace vv::dialogs
