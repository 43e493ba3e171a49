// Whole-document validation of a completed application form: every page's required fields and
// every rule, with grids holding rows.
#include "common/formulariocompleto.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/controls.h"
#include "form/tfpic.h"
#include "form/validacion.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

// Counts every AnadirError call and ignores everything else, so validation runs with its errors
// never shown.
class HostMudo : public vv::form::DocumentHost {
public:
    // Accumulates across all iterations and is never reset.
    int entradas = 0;
    void AnadirError(const QString &, const QString &, QObject *, int) override { ++entradas; }
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return false; }
    void OcultarErrores() override {}
    void ActualizarAcciones() override {}
};

// A completed document with grids holding rows: four shareholders and twenty activities.
void completar(vv::form::TFPIC &form)
{
    using namespace vv;
    vvtest::completarSolicitud(form);
    auto poner = [&](const char *n, const QString &v) {
        DataControl::of(form.registry().widget(QLatin1String(n)))->setFieldText(v);
    };
    poner("dginiral", QStringLiteral("01/01/2020"));
    poner("dgfinral", QStringLiteral("31/12/2021"));
    GridData &capital = *form.registry().gridData(QStringLiteral("GridCapital"));
    // Five rows, with rows 1 to 4 filled with identical shareholders; row 0 is left untouched. The
    // activity grid below likewise gets 21 rows, 1 to 20 filled.
    capital.setRowCount(5);
    for (int r = 1; r <= 4; ++r)
        capital.setRowCells(r, {QStringLiteral("Soci"), QStringLiteral("10"), QStringLiteral("1.000,00"),
                                QStringLiteral("25")});
    GridData &act = *form.registry().gridData(QStringLiteral("act"));
    act.setRowCount(21);
    for (int r = 1; r <= 20; ++r)
        act.setRowCells(r, {QString::number(r), QStringLiteral("Activitat"), QStringLiteral("01/02/2020"),
                            QStringLiteral("30/11/2021")});
}

void ValidateCompleteDocument(benchmark::State &state)
{
    vvtest::TempProgramFolder carpeta;
    HostMudo host;
    // Puts a file named memoria.pdf, holding only a short header, in the Prova document's folder.
    carpeta.write(QString::fromUtf8("Sol·licituds/Prova/memoria.pdf"), "%PDF");
    vv::form::TFPIC form;
    // The name matches the folder written above.
    form.SetNombreSolicitud(QStringLiteral("Prova"));
    form.setHost(&host);
    completar(form);
    for (auto _ : state) {
        vv::form::ValidarSolicitud(form);
        benchmark::DoNotOptimize(host.entradas);
    }
    // Because entradas keeps growing, dividing by the iteration count gives the entries one
    // validation adds. For example, 3 entries per pass over 100 iterations gives 300 / 100 = 3.
    state.counters["entries"] = double(host.entradas) / double(state.iterations());
}
BENCHMARK(ValidateCompleteDocument)->Unit(benchmark::kMillisecond);

} // namespace
