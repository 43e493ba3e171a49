/*
 * Fills a one-column picker from a list file of tab-separated key and label lines and returns the
 * chosen label. leerListaPicker turns the file text into sorted pairs, and cargarDatos, reached
 * through cargarDatosMeses or cargarDatosAnys, writes them from grid row 1 on. aceptarExecute
 * copies the selected row's first cell into Seleccion and accepts. Double-click, Enter and the
 * bar's accept button all end in aceptarExecute.
 */
#include "dialogs/tfmeses.h"
#include "dialogs/filascrema.h"

#include "core/griddata.h"
#include "core/listas.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "core/widgets/gridview.h"
#include "dialogs/busquedamunicipio.h"
#include "core/widgets/guard.h"
#include "dialogs/barraaceptar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vv::dialogs {

namespace {

} // namespace

QList<std::pair<QString, QString>> leerListaPicker(const QByteArray &plain)
{
    QList<std::pair<QString, QString>> rows;
    for (const QString &line : lineasDeLista(plain, UltimaLinea::Cierre)) {
        const auto [key, label] = SepararTab2(line);
        rows.append({key + QLatin1Char(' '), label + QLatin1Char(' ')});
    }
    // The sort is stable, so lines with equal keys keep their file order. It compares by character
    // code, so "10 " sorts before "2 ".
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    return rows;
}

TFMeses::TFMeses(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMeses"));
    setWindowTitle(QStringLiteral("Mesos"));

    StringGrid1 = new GridData(QStringLiteral("StringGrid1"), 1, this);
    StringGrid1->setHeader({QStringLiteral("Mesos")});
    StringGrid1->setColWidth(0, 142);
    vistaGrid = new GridView(StringGrid1, this);
    vistaGrid->setItemDelegate(new FilasCremaDelegate(vistaGrid, true));
    vistaGrid->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: black; background: white; }"
        "QTableView::item:selected { background: rgb(216, 213, 249); color: black; }"
        "QHeaderView::section { font-family: Tahoma; font-weight: bold; }"));
    // The column's 142 pixels plus 24, so the whole column fits in the view.
    vistaGrid->setMinimumWidth(142 + 24);
    vistaGrid->setColumnasLlenanAncho(true);
    connect(vistaGrid, &GridView::rowDoubleClicked, this, protegido(this, &TFMeses::aceptarExecute));
    connect(vistaGrid, &GridView::enterPressed, this, protegido(this, &TFMeses::aceptarExecute));

    const BarraAceptarCancelar barra =
        crearBarraAceptarCancelar(*this, [this] { aceptarExecute(); }, [this] { cancelarExecute(); });
    aceptar = barra.aceptar;
    cancelar = barra.cancelar;
    auto *layout = new QVBoxLayout(this);
    m_marco = new MarcoFilasEnteras(vistaGrid, this);
    layout->addWidget(m_marco, 1);
    layout->addLayout(barra.layout);
}

void TFMeses::cargarDatosMeses()
{
    cargarDatos(QStringLiteral("Llistats/mesos.bd"), QStringLiteral("Mesos"));
}

void TFMeses::cargarDatosAnys()
{
    setWindowTitle(QStringLiteral("Anys"));
    cargarDatos(QStringLiteral("Llistats/anys.bd"), QStringLiteral("Anys"));
}

void TFMeses::cargarDatos(const QString &fichero, const QString &titulo)
{
    QList<std::pair<QString, QString>> rows;
    try {
        rows = leerListaPicker(leerListaTexto(programPath(fichero), UltimaLinea::Cierre));
    } catch (const VvError &e) {
        // Reading again gives the same answer; the user learns why the list is empty.
        prompter().info(e.text());
    }
    StringGrid1->beginUpdate();
    StringGrid1->setHeader({titulo});
    // Row 0 is the header, so 12 lines give 13 rows. An empty or unreadable list still gets row 1,
    // cleared below, so the grid always has a data row to select.
    StringGrid1->setRowCount(std::max<int>(int(rows.size()) + 1, 2));
    if (rows.isEmpty())
        StringGrid1->setRowCells(1, {});
    for (int i = 0; i < rows.size(); ++i)
        StringGrid1->setRowCells(i + 1, {rows.at(i).second, rows.at(i).first});
    StringGrid1->endUpdate();
    // Selects the first data row so Enter accepts it without a click.
    StringGrid1->setRow(1, false);
}

void TFMeses::aceptarExecute()
{
    const int row = StringGrid1->Row();
    // Refuses the header row, a row out of range and the cleared row of an empty list. Loaded rows
    // never have an empty first cell, because each label carries its blank.
    if (row < 1 || row >= StringGrid1->RowCount() || StringGrid1->cell(0, row).isEmpty())
        return;
    Seleccion = StringGrid1->cell(0, row);
    accept();
}

void TFMeses::cancelarExecute() { reject(); }

void TFMeses::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The frame is fitted once the base class has shown the dialog. Focus goes to the grid so the
    // arrow keys and Enter work at once.
    m_marco->ajustarVentana();
    vistaGrid->setFocus();
}

void TFMeses::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on the dialog outside the grid also accepts the current row.
    QDialog::mouseDoubleClickEvent(event);
    aceptarExecute();
}

} // namespace vv::dialogs
