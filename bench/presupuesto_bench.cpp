// One expense row changed on a document with 20 stored participant companies, with the whole
// chain of change handlers it starts: the grid's total, the applicant's breakdown, the financing
// grid of all participants, `fintotal`, `solinvpre` and the project budget. Once through the row
// dialog as the user does it, once the chain alone.
#include "common/documentoempresas.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "dialogs/tfgridfila.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vv;
using namespace vv::form;

constexpr int kEmpresas = 20;

// The row dialog answered at once: the amount written, the row accepted.
class DialogoDirecto : public DialogFactory {
public:
    QString importe;
    int exec(QDialog &dialog) override
    {
        auto &fila = static_cast<dialogs::TFGridFila &>(dialog);
        fila.edit(QStringLiteral("Importenoiva"))->setText(importe);
        fila.edit(QStringLiteral("Importe"))->setText(importe);
        fila.Aceptar()->trigger();
        return QDialog::Accepted;
    }
    QString existingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

// The document open in a form with every part, one row in `dad`.
struct Documento {
    vvtest::TempProgramFolder carpeta;
    std::unique_ptr<TFPIC> form;
    Documento()
    {
        vvtest::escribirDocumentoEmpresas(QStringLiteral("Doc"), kEmpresas);
        form = std::make_unique<TFPIC>();
        instalarPartes(*form);
        form->AbrirSolicitud(QStringLiteral("Doc"));
        form->registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setItemIndex(0);
        form->grid(QStringLiteral("dad"))->setRowCells(1, {QStringLiteral("Material"), QStringLiteral("R"),
                                                          QStringLiteral("0"), QStringLiteral("100,00"),
                                                          QStringLiteral("100,00")});
        form->grid(QStringLiteral("dad"))->setRow(1, false);
    }
    QString texto(const char *n) const { return form->registry().get<TPBEditEx>(QLatin1String(n))->text(); }
};

// Two amounts by turns, so that every change is a real one.
QString importe(int i) { return i % 2 ? QStringLiteral("250,00") : QStringLiteral("150,00"); }

void ExpenseRowEditedThroughItsDialog(benchmark::State &state)
{
    Documento d;
    DialogoDirecto dialogo;
    DialogFactory *anterior = setDialogFactory(&dialogo);
    QAction *editar = d.form->findChild<QAction *>(QStringLiteral("dad_editar"));
    int i = 0;
    for (auto _ : state) {
        dialogo.importe = importe(++i);
        editar->trigger();
    }
    setDialogFactory(anterior);
    if (d.texto("solinvpre") != d.texto("fintotal") || d.texto("Imp4") != importe(i))
        state.SkipWithError("the chain did not reach solinvpre");
}
BENCHMARK(ExpenseRowEditedThroughItsDialog)->Unit(benchmark::kMillisecond);

void ExpenseRowChangeChainAlone(benchmark::State &state)
{
    Documento d;
    GridData &dad = *d.form->grid(QStringLiteral("dad"));
    auto *imp4 = d.form->registry().get<TPBEditEx>(QStringLiteral("Imp4"));
    int i = 0;
    for (auto _ : state) {
        dad.setCell(3, 1, importe(++i));
        // What the row action does once the dialog has written the row.
        imp4->setText(TotalColumna(dad, 3));
        d.form->partes().presupuesto().SumarDesglosesSolicitante();
        d.form->partes().presupuesto().CalcularPresupuesto();
    }
    if (d.texto("solinvpre") != d.texto("fintotal") || d.texto("alttotalsol") != importe(i))
        state.SkipWithError("the chain did not reach solinvpre");
}
BENCHMARK(ExpenseRowChangeChainAlone)->Unit(benchmark::kMillisecond);

} // namespace
