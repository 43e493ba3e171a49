// A row dialog opened to modify a row of a 50-row grid, shown and painted: the target is 50 ms.
#include "core/griddata.h"
#include "dialogs/tfgridfila.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// An owner of the one grid the dialog edits.
class Propietario : public vv::dialogs::PropietarioGrid {
public:
    mutable vv::GridData grid{QStringLiteral("dcd2"), 5};
    vv::GridData *GridPorNombre(const QString &n) const override { return n == grid.name() ? &grid : nullptr; }
    QString TextoControl(const QString &) const override { return {}; }
    bool EsSolicitante() const override { return true; }
};

void BM_AbrirFilaParaModificar(benchmark::State &state)
{
    Propietario p;
    for (int i = 0; i < 50; ++i)
        vv::AnadirFila(p.grid, {"Servei", "R", "1", "10,00", "100,00", "1"});
    p.grid.setRow(25, false);
    for (auto _ : state) {
        auto d = vv::dialogs::crearDialogoFila(QStringLiteral("TFGridColaboracion"), &p);
        d->AsignarGrid(&p.grid);
        d->AsignarModo(1);
        d->show();
        QApplication::processEvents();
        state.PauseTiming();
        d.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirFilaParaModificar)->Unit(benchmark::kMillisecond);

} // namespace
