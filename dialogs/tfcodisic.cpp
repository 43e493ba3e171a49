/*
 * Builds the SIC-code search dialog on the shared code-search base, with a three-column grid whose
 * third column, zero wide, holds each row's acceptance mark. CargarCodisSIC reads the list file
 * into the grid, with the header in row 0 and entries from row 1. Each search edit refills the
 * grid through LlenarDesdeLista from the shared list m_lista. aceptarExecute hands back the chosen
 * code and description.
 */
#include "core/widgets/guard.h"
#include "dialogs/tfcodisic.h"

#include "core/griddata.h"
#include "core/listas.h"
#include "core/prompter.h"
#include "core/programfolder.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "dialogs/codigosactividad.h"

#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vv::dialogs {

TFCodiSic::TFCodiSic(QWidget *parent) : TFBuscaCodigo(parent, 3, QString::fromUtf8("Descripció"))
{
    setObjectName(QStringLiteral("FCodiSic"));
    setWindowTitle(QStringLiteral("Codis SIC"));
    StringGrid1->setHeader({QStringLiteral("Codi"), QString::fromUtf8("Descripció"), QStringLiteral("Visible")});
    StringGrid1->setColWidth(0, 70);
    StringGrid1->setColWidth(1, 630);
    // Column 2 is zero wide, so the mark stays hidden while aceptarExecute can still read it.
    StringGrid1->setColWidth(2, 0);
    // The note lies between the search bar and the grid, and shows.
    m_layout->insertWidget(1, Panel4);
    connect(abuscar, &QLineEdit::textEdited, this, protegido([this] { abuscarChange(); }));
}

void TFCodiSic::CargarCodisSIC()
{
    // m_lista must point at the shared list before any search, because LlenarDesdeLista reads
    // every row from it.
    m_lista = &codeLists().ListaCodisSIC;
    setVista(Vista::CodisSIC);
    setWindowTitle(QStringLiteral("Codis SIC"));
    QList<FilaCodiSic> filas;
    // Decrypted in memory: no plain copy is left beside the list.
    const QString fichero = programPath(QStringLiteral("Llistats/CodisSIC.bd"));
    // Any VvError other than ListaMalmesa is retried up to kIntentosLectura (3) times. After the
    // third failure filas stays empty. Catch clauses are tried in order, so ListaMalmesa is
    // matched before VvError.
    for (int intento = 0; intento < kIntentosLectura; ++intento) {
        try {
            filas = LeerCodisSIC(leerListaTexto(fichero, UltimaLinea::Cierre));
            break;
        } catch (const ListaMalmesa &e) {
            // Reading again gives the same; the user learns why the list is empty.
            prompter().info(e.text());
            break;
        } catch (const VvError &) {
        }
    }
    StringGrid1->beginUpdate();
    StringGrid1->setHeader({QStringLiteral("Codi"), QString::fromUtf8("Descripció"), QStringLiteral("Visible")});
    // Row 0 is the header, so 5 entries give 6 rows, and an empty list leaves the header alone.
    StringGrid1->setRowCount(int(filas.size()) + 1);
    for (int i = 0; i < filas.size(); ++i)
        StringGrid1->setRowCells(i + 1, {filas.at(i).codigo, filas.at(i).descripcion, filas.at(i).visible});
    StringGrid1->endUpdate();
    AjustarFilas();
    // Selects the first data row when there is one, and otherwise no row (-1).
    StringGrid1->setRow(StringGrid1->RowCount() > 1 ? 1 : -1, false);
}

void TFCodiSic::LlenarDesdeLista(const QList<int> *indices)
{
    const L_registros &lista = *m_lista;
    // The whole view lists every entry but the last, as the file view does.
    const int filas = indices ? int(indices->size()) : std::max<int>(int(lista.size()) - 1, 0);
    StringGrid1->setRowCount(filas + 1);
    for (int i = 0; i < filas; ++i) {
        const registro &r = lista.at(indices ? indices->at(i) : i);
        StringGrid1->setRowCells(i + 1, {r.codigo, r.descripcion, DividirCodigo(r.codigo)});
    }
}

void TFCodiSic::aceptarExecute()
{
    const int fila = StringGrid1->Row();
    // The header row, a row out of range and any row whose hidden column is not "1" are all
    // refused without a message.
    if (fila < 1 || fila >= StringGrid1->RowCount() || StringGrid1->cell(2, fila) != QLatin1String("1"))
        return;
    Codigo = recortar(StringGrid1->cell(0, fila));
    Descripcion = StringGrid1->cell(1, fila);
    Aceptado = true;
    accept();
}

} // namespace vv::dialogs
