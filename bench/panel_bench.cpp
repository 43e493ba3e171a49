// The documents panel listing 1,000 documents: one refresh of the list (folder scan, sorted
// insertion, dates) must stay under 300 ms.
#include "common/testsupport.h"
#include "core/solicitud.h"
#include "core/identidad.h"
#include "shell/tupanel.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDocuments = 1000;

void BM_RefrescarLista(benchmark::State &state)
{
    vvtest::TempProgramFolder home;
    QDir().mkpath(vv::identidad::GetRutaSolicitudes());
    vv::XmlDocument doc = vv::FicheroDatos::newSolicitudDocument(
        QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QStringLiteral("1.0"));
    for (int i = 0; i < kDocuments; ++i) {
        // Names are zero-padded to four digits and created counting down: i = 0 gives "Sol·licitud
        // 1000" and the last gives "Sol·licitud 0001".
        const QString n = QString::fromUtf8("Sol·licitud %1").arg(kDocuments - i, 4, 10, QLatin1Char('0'));
        vv::FicheroDatos::saveEncryptedDocument(doc, vv::identidad::ficheroSolicitud(n));
        // Each document also gets its own folder beside the data file.
        QDir().mkpath(vv::identidad::carpetaSolicitud(n));
    }
    vv::shell::TUPanel panel(nullptr);
    for (auto _ : state) {
        panel.RefrescarLista();
        benchmark::DoNotOptimize(panel.NumSeleccionadas());
    }
    // After timing, the list must hold all 1,000 names, or the run is marked as an error.
    if (panel.nombres().size() != kDocuments)
        state.SkipWithError("wrong count");
}
BENCHMARK(BM_RefrescarLista)->Unit(benchmark::kMillisecond);

} // namespace
