// Building the whole application form: every page and grid, and the company pages.
#include "form/tfpic.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BuildApplicationForm(benchmark::State &state)
{
    for (auto _ : state) {
        vv::form::TFPIC form;
        benchmark::DoNotOptimize(form.registry().size());
    }
}
BENCHMARK(BuildApplicationForm)->Unit(benchmark::kMillisecond);
