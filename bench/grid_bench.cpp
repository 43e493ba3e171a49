// Grid row operations on a grid far larger than any form holds (5,000 rows): a column total and
// appending a row, which refits every row height, must each stay well under 5 ms.
#include "core/griddata.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;

std::unique_ptr<vv::GridData> bigGrid()
{
    auto g = std::make_unique<vv::GridData>("dpc", 5);
    for (int c = 0; c < 5; ++c)
        g->setColWidth(c, 90);
    g->setHeader({"Concepte", "Tipus", "Descripció", "Import", "Data"});
    g->beginUpdate();
    for (int r = 0; r < kRows; ++r)
        vv::AnadirFila(*g, {QStringLiteral("Concepte de la despesa %1").arg(r), "R",
                            "Una descripció prou llarga per ocupar dues línies o més",
                            QStringLiteral("%1,50").arg(r % 1000), "01/02/2019",
                            QString::number(r + 1)});
    g->endUpdate();
    return g;
}

void BM_TotalColumna(benchmark::State &state)
{
    auto g = bigGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(vv::TotalColumna(*g, 3));
    state.counters["rows"] = g->RowCount() - 1;
}
BENCHMARK(BM_TotalColumna)->Unit(benchmark::kMillisecond);

void BM_AnadirFila(benchmark::State &state)
{
    auto g = bigGrid();
    for (auto _ : state) {
        vv::AnadirFila(*g, {"Nova", "D", "Text curt", "1.234,00", "02/03/2019"});
        state.PauseTiming();
        vv::EliminarFila(*g, g->RowCount() - 1); // back to 5,000 rows, untimed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnadirFila)->Unit(benchmark::kMillisecond);

void BM_EliminarFilaFirst(benchmark::State &state)
{
    auto g = bigGrid();
    for (auto _ : state) {
        vv::EliminarFila(*g, 1);
        state.PauseTiming();
        vv::AnadirFila(*g, {"Concepte", "R", "x", "1,00", "01/02/2019"});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EliminarFilaFirst)->Unit(benchmark::kMillisecond);

void BM_AjustarFilasGridCold(benchmark::State &state)
{
    auto g = bigGrid();
    int w = 90;
    for (auto _ : state) {
        g->setColWidth(2, ++w % 2 ? 90 : 91); // every row's line count goes stale
        vv::AjustarFilasGrid(*g);
    }
}
BENCHMARK(BM_AjustarFilasGridCold)->Unit(benchmark::kMillisecond);

} // namespace
