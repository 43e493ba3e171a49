// Opening (decrypt + parse) and saving (serialise + encrypt + atomic write) a document of about
// 2 MB with 20 grids of 200 rows.
#include "core/solicitud.h"
#include "core/tcrypto.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <QFile>
#include <QTemporaryDir>

using namespace vv::FicheroDatos;

namespace {

vv::XmlDocument bigDocument()
{
    vv::XmlDocument doc = newSolicitudDocument("DIR19", "23/07/2019", "1.0");
    TXMLSolicitudType sol = GetSolicitud(doc);
    TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    for (int i = 0; i < 600; ++i) {
        TXMLCampoType c = campos.Add();
        c.Set_Nombre(QString("camp%1").arg(i));
        c.Set_Valor(QString::fromUtf8("Valor del camp %1 amb accents: Sol·licitud, ç, à").arg(i));
    }
    TXMLTablasType tablas = sol.Get_Datos().Get_Tablas();
    for (int t = 0; t < 20; ++t) {
        TXMLTablaType tabla = tablas.Add();
        tabla.Set_Id(QString("grid%1").arg(t));
        TXMLFilasType filas = tabla.Get_Filas();
        for (int r = 0; r < 200; ++r) {
            TXMLFilaType fila = filas.Add();
            for (int c = 0; c < 12; ++c)
                fila.Add(c % 3 ? QString("%1.234,%2").arg(r).arg(c, 2, 10, QChar('0'))
                               : QString::fromUtf8("Descripció de la fila %1 columna %2 & més").arg(r).arg(c));
        }
    }
    updateHash(sol);
    return doc;
}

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
