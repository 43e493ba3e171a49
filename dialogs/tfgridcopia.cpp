/*
 * Runs a modal picker over a single grid. The opener fills it with CopiarGrid, which copies rows
 * from another grid, or with CargarTiposDespesa, which loads expense types, and then runs it. A
 * double click, Enter or the Accept action stores the current row's first two cells and its index,
 * then closes the dialog. Row 0 is the header, so row 1 is selected after each fill and is the
 * first row that can be chosen.
 */
#include "dialogs/tfgridcopia.h"
#include "dialogs/filascrema.h"
#include "core/widgets/guard.h"

#include "core/codelists.h"
#include "core/griddata.h"
#include "core/listas.h"
#include "core/vverror.h"
#include "core/widgets/gridview.h"
#include "dialogs/barraaceptar.h"

#include <QAction>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace vv::dialogs {

namespace {

int alturaTexto(const QFontMetrics &fm, const QString &texto, int ancho)
{
    // The 10000-pixel height only gives the wrapped text room to grow downward; the result is the
    // height `texto` takes when wrapped to `ancho` pixels.
    return fm.boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, texto).height();
}

} // namespace

QList<std::pair<QString, QString>> tiposDespesa(const QString &tipo)
{
    // A type containing "organisme" in any case takes the organisation list; every other text,
    // empty included, takes the general one.
    const QString lista = tipo.contains(QLatin1String("organisme"), Qt::CaseInsensitive)
                              ? QStringLiteral("Tiporecerca_organisme")
                              : QStringLiteral("Tiporecerca");
    L_registros registros;
    try {
        registros = CargarListado(lista);
    } catch (const ListaMalmesa &) {
        throw; // its own message names the file as damaged
    } catch (const VvError &) {
        throw VvError(QStringLiteral("No s'ha pogut llegir la llista de tipus de despesa (%1.bd).").arg(lista));
    }
    QList<std::pair<QString, QString>> out;
    // The list reader adds a blank after each field for display; the budget compares the codes
    // exactly, so the blank goes.
    auto sinBlanco = [](QString t) {
        // Only one trailing blank is cut: "R (ane) " becomes "R (ane)", and a code without one
        // stays unchanged.
        if (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    for (const registro &r : registros)
        out.append({sinBlanco(r.codigo), sinBlanco(r.descripcion)});
    return out;
}

TFGridCopia::TFGridCopia(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FGridCopia"));
    setWindowTitle(QStringLiteral("Dades del personal intern que participen al projecte"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    StringGrid1 = new GridData(QStringLiteral("StringGrid1"), 1, this);
    vistaGrid = new GridView(StringGrid1, this);
    vistaGrid->setObjectName(QStringLiteral("vistaGrid"));
    vistaGrid->setItemDelegate(new FilasCremaDelegate(vistaGrid));
    vistaGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    vistaGrid->setColumnasLlenanAncho(true);
    vistaGrid->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: black; background: white; }"
        "QTableView::item:selected { background: rgb(216, 213, 249); color: black; }"
        "QHeaderView::section { font-family: Tahoma; font-weight: bold; }"));
    // A double click and Enter both accept the current row, as the Accept action does.
    conectarProtegido(vistaGrid, &GridView::rowDoubleClicked, this, [this] { aceptarExecute(); });
    conectarProtegido(vistaGrid, &GridView::enterPressed, this, [this] { aceptarExecute(); });
    conectarProtegido(StringGrid1, &GridData::currentRowChanged, this, [this](int fila) {
        // The tooltip joins every cell of the new current row, each preceded by a blank: cells "3"
        // and "Staff" give " 3 Staff".
        QString hint;
        for (int c = 0; c < StringGrid1->ColCount(); ++c)
            hint += QLatin1Char(' ') + StringGrid1->cell(c, fila);
        vistaGrid->setToolTip(hint);
    });
    const BarraAceptarCancelar barra =
        crearBarraAceptarCancelar(*this, [this] { aceptarExecute(); }, [this] { cancelarExecute(); });
    aceptar = barra.aceptar;
    cancelar = barra.cancelar;
    auto *layout = new QVBoxLayout(this);
    m_marco = new MarcoFilasEnteras(vistaGrid, this);
    layout->addWidget(m_marco, 1);
    layout->addLayout(barra.layout);
    resize(642, 266);
}

void TFGridCopia::CopiarGrid(const GridData &origen, int n)
{
    StringGrid1->beginUpdate();
    StringGrid1->setColWidth(0, 620);
    // Every source row is copied, header row 0 included; columns at or beyond n keep what they
    // held.
    StringGrid1->setRowCount(origen.RowCount());
    for (int r = 0; r < origen.RowCount(); ++r)
        for (int c = 0; c < n; ++c)
            StringGrid1->setCell(c, r, origen.cell(c, r));
    StringGrid1->endUpdate();
    StringGrid1->setRow(1, false);
}

void TFGridCopia::CargarTiposDespesa(const QString &tipo)
{
    setWindowTitle(QStringLiteral("Tipus despesa"));
    const QList<std::pair<QString, QString>> tipos = tiposDespesa(tipo);
    StringGrid1->beginUpdate();
    StringGrid1->setColCount(2);
    StringGrid1->setColWidth(0, 50);
    StringGrid1->setColWidth(1, 390);
    StringGrid1->setHeader({QStringLiteral("Codi"), QStringLiteral("Tipus despesa")});
    // One header row plus a row per type, with at least 2 rows so that row 1 exists: 3 types give
    // 4 rows, and an empty list gives 2.
    StringGrid1->setRowCount(std::max<int>(2, int(tipos.size()) + 1));
    const QFontMetrics fm(font());
    for (int k = 0; k < tipos.size(); ++k) {
        StringGrid1->setRowCells(k + 1, {tipos.at(k).first, tipos.at(k).second});
        // Each row is as high as its taller wrapped cell plus 2 pixels; the description is
        // measured 20 pixels narrower than its column.
        StringGrid1->setRowHeight(k + 1, std::max(alturaTexto(fm, tipos.at(k).first, 50),
                                                  alturaTexto(fm, tipos.at(k).second, 370)) + 2);
    }
    StringGrid1->endUpdate();
    StringGrid1->setRow(1, false);
}

void TFGridCopia::aceptarExecute()
{
    const int fila = StringGrid1->Row();
    // The header row is never chosen, and an out-of-range row leaves the dialog open with the
    // results unchanged.
    if (fila < 1 || fila >= StringGrid1->RowCount())
        return;
    Codigo = StringGrid1->cell(0, fila);
    Descripcion = StringGrid1->cell(1, fila);
    FilaElegida = fila;
    accept();
}

void TFGridCopia::cancelarExecute() { reject(); }

void TFGridCopia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Sizing and focus come after the base show, so the grid takes keys such as Enter at once.
    m_marco->ajustarVentana();
    vistaGrid->setFocus();
}

} // namespace vv::dialogs
