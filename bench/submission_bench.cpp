// Preparing and sending a document whose package carries a 15 MB project report, to the
// agency stand-in on loopback: package digest and encoding, form body, upload, the agency's
// decoding and check, and the answer. The target is under 3 s.
#include "submission/entorno.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QRandomGenerator>

namespace {

using namespace vvtest;

// The report is random bytes (a PDF compresses little), held in the package in base64.
QByteArray informe()
{
    QByteArray b(15 * 1000 * 1000, Qt::Uninitialized);
    QRandomGenerator g(19);
    for (qsizetype i = 0; i + 4 <= b.size(); i += 4) {
        const quint32 v = g.generate();
        memcpy(b.data() + i, &v, 4);
    }
    return "<anexo nombre=\"memoria.pdf\" formato=\"1\">" + b.toBase64() + "</anexo>";
}

void BM_EnviarDatos15MB(benchmark::State &state)
{
    TempProgramFolder carpeta;
    FakeDialogs dialogos;
    FakePrompter prompter;
    // The stand-in runs as its own process, as the agency's server runs on its own machine.
    const quint16 puerto = puertoLibre();
    QProcess agencia;
    agencia.start(QStringLiteral(VV_BUILD_DIR "/bin/agency-server"), {QStringLiteral("--port"), QString::number(puerto)});
    agencia.waitForReadyRead(5000);
    Ajustes ajustes;
    ajustes.puerto = QString::number(puerto);
    escribirAjustes(ajustes);
    guardarDocumento();
    FuentePrueba fuente;
    fuente.anexos = informe();
    instalarFuenteEnvio(&fuente);
    for (auto _ : state) {
        state.PauseTiming();
        FormPrueba form;
        form.AbrirSolicitud(QStringLiteral("Prova"));
        dialogos.expect(QStringLiteral("TFSocket"), [](QDialog &d) { return d.exec(); });
        dialogos.expect(QStringLiteral("TFSocket"), [](QDialog &d) { return d.exec(); });
        if (ObtenerCodigo(form) != 1) {
            state.SkipWithError("no code");
            break;
        }
        form.GuardarSolicitud();
        state.ResumeTiming();
        EnviarDatos(form);
        state.PauseTiming();
        if (form.Estado() != form::kEstadoPresentada)
            state.SkipWithError(qPrintable(UltimoErrorEnvio()));
        guardarDocumento();
        state.ResumeTiming();
    }
    instalarFuenteEnvio(nullptr);
    agencia.kill();
    agencia.waitForFinished();
}
BENCHMARK(BM_EnviarDatos15MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
