// The search of the activity-code dialog over the shipped CCAE list (the program folder the
// build lays out): a text found in many activities, a code, one found nowhere and the refill,
// each with the repaint that follows. The "x5" runs search the list repeated five times, about
// the size of the whole classification down to its classes.
#include "core/codelists.h"
#include "core/griddata.h"
#include "core/programfolder.h"
#include "dialogs/tfcnae.h"

#include "common/fakeprompter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

void BM_CercaCCAE(benchmark::State &state, const char *texto, int copias)
{
    vv::setProgramFolder(QStringLiteral(VV_BUILD_DIR "/app"));
    vv::CargarListados();
    const vv::L_registros una = vv::codeLists().ListaCnae;
    for (int i = 1; i < copias; ++i)
        vv::codeLists().ListaCnae += una;
    vvtest::FakePrompter prompter; // "no code found" is answered silently
    vv::dialogs::TFCnae dialogo;
    dialogo.CargarCNAE();
    dialogo.show();
    dialogo.abuscar->setText(QString::fromUtf8(texto));
    for (auto _ : state) {
        dialogo.Button1Click();
        QCoreApplication::processEvents(); // the repaint
        benchmark::DoNotOptimize(dialogo.StringGrid1->RowCount());
    }
    state.counters["entries"] = double(vv::codeLists().ListaCnae.size());
    state.counters["rows"] = double(dialogo.StringGrid1->RowCount() - 1);
    vv::setProgramFolder(QString());
}

BENCHMARK_CAPTURE(BM_CercaCCAE, activitat, "fabricaci", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CercaCCAE, codi, "62", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CercaCCAE, res, "zzzz", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CercaCCAE, tot, "", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CercaCCAE, activitat_x5, "fabricaci", 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CercaCCAE, res_x5, "zzzz", 5)->Unit(benchmark::kMillisecond);

} // namespace
