// Opening (decrypt + parse) and saving (serialise + encrypt + atomic write) a document of about
// 2 MB with 20 grids of 200 rows.
#include "common/documentogrande.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <QFile>
#include <QTemporaryDir>

using namespace vv::FicheroDatos;

namespace {

vv::XmlDocument bigDocument() { return vvtest::documentoGrande(); }

struct Fixture {
    QTemporaryDir dir;
    QString path;
    vv::XmlDocument doc = bigDocument();
    Fixture() : path(dir.filePath("gran.qvd")) { saveEncryptedDocument(doc, path); }
};

void BM_OpenDocument(benchmark::State &state)
{
    Fixture f;
    state.counters["bytes"] = double(QFile(f.path).size());
    for (auto _ : state) {
        auto doc = std::make_unique<vv::XmlDocument>(loadEncryptedDocument(f.path));
        benchmark::DoNotOptimize(doc->root());
        // Freeing the tree happens when the window closes, not as part of opening.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        saveEncryptedDocument(f.doc, f.path);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentWithDigest(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        updateHash(GetSolicitud(f.doc));
        saveEncryptedDocument(f.doc, f.path);
    }
}
BENCHMARK(BM_SaveDocumentWithDigest)->Unit(benchmark::kMillisecond);

} // namespace
