/*
 * Implements the CCAE and IAE pickers as a two-column grid of code and activity, filled from the
 * list that CargarCNAE or CargarIAE loads. The note panel sits above the search bar, hidden until
 * the opener shows it, and accepting takes the current row's cells without their last character.
 */
#include "dialogs/tfcnae.h"

#include "core/griddata.h"

#include <QFrame>
#include <QVBoxLayout>

namespace vv::dialogs {

TFCnae::TFCnae(QWidget *parent) : TFBuscaCodigo(parent, 2, QStringLiteral("Activitat"))
{
    setObjectName(QStringLiteral("FCnae"));
    setWindowTitle(QStringLiteral("CCAE"));
    StringGrid1->setColWidth(0, 64);
    StringGrid1->setColWidth(1, 655);
    StringGrid1->setHeader({QStringLiteral("Codi"), QStringLiteral("Activitat")});
    // The note lies above the search bar and waits for the opener to show it.
    m_layout->insertWidget(0, Panel4);
    Panel4->hide();
}

void TFCnae::CargarCNAE()
{
    setVista(Vista::CCAE);
    cargar(codeLists().ListaCnae);
}

void TFCnae::CargarIAE()
{
    setWindowTitle(QString::fromUtf8("Epígraf IAE"));
    Panel4->hide();
    setVista(Vista::IAE);
    cargar(codeLists().ListaIAE);
}

void TFCnae::cargar(const L_registros &lista)
{
    // Only a pointer is kept, so the list must outlive the dialog's refills.
    m_lista = &lista;
    StringGrid1->beginUpdate();
    StringGrid1->setHeader({QStringLiteral("Codi"), QStringLiteral("Activitat")});
    LlenarDesdeLista(nullptr);
    StringGrid1->endUpdate();
    AjustarFilas();
    // The first data row is selected when the list has entries; otherwise -1 is passed.
    StringGrid1->setRow(StringGrid1->RowCount() > 1 ? 1 : -1, false);
}

void TFCnae::LlenarDesdeLista(const QList<int> *indices)
{
    const L_registros &lista = *m_lista;
    const int filas = indices ? int(indices->size()) : int(lista.size());
    // One extra row for the headings in row 0.
    StringGrid1->setRowCount(filas + 1);
    for (int i = 0; i < filas; ++i) {
        const registro &r = lista.at(indices ? indices->at(i) : i);
        StringGrid1->setRowCells(i + 1, {r.codigo, r.descripcion});
    }
}

void TFCnae::aceptarExecute()
{
    const int fila = StringGrid1->Row();
    // A row outside the data rows accepts nothing and leaves the dialog open.
    if (fila < 1 || fila >= StringGrid1->RowCount())
        return;
    const QString codigo = StringGrid1->cell(0, fila);
    const QString descripcion = StringGrid1->cell(1, fila);
    // Code and description lose their last character, matching what aspectoCelda draws for these
    // views.
    Codigo = codigo.left(codigo.size() - 1);
    Descripcion = descripcion.left(descripcion.size() - 1);
    Aceptado = true;
    accept();
}

} // namespace vv::dialogs
