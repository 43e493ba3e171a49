// The `dades` export of an application with 20 participant companies whose grids are full
// (20 expense rows per table, 10 shareholders, 10 aids of each kind), with and without leaving
// it in "xml_envio.xml". The target is under 20 ms.
#include "common/fixturadades.h"
#include "core/programfolder.h"
#include "export/generarxml.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vvtest;

namespace {

// Builds n rows of cols cells, each naming the prefix, row and column, so no two cells in a table
// share a text. When tipoCol is not negative, that column instead cycles through the four type
// codes by row: row 5 gets tipos[5 % 4], "D". tipoCol must be below cols.
Filas filasLlenas(int n, int cols, int tipoCol, const QString &prefijo)
{
    const char *tipos[] = {"R", "D", "R (ane)", "D (ane)"};
    Filas filas;
    for (int r = 0; r < n; ++r) {
        QStringList fila;
        for (int c = 0; c < cols; ++c)
            fila << QStringLiteral("%1 fila %2 columna %3 amb text de Sol·licitud").arg(prefijo).arg(r).arg(c);
        if (tipoCol >= 0)
            fila[tipoCol] = QLatin1String(tipos[r % 4]);
        filas << fila;
    }
    return filas;
}

// The application is built once per benchmark, outside the timed loop. It holds the applicant's
// own grids, then one annex per participant, keyed "1" to "20", with its own grids of the same
// sizes.
struct Aplicacion {
    FuentePrueba fuente;
    Aplicacion()
    {
        solicitanteCompleto(fuente);
        fuente.textos[QStringLiteral("dadgnemp")] = QStringLiteral("20");
        fuente.filas(QStringLiteral("GridCapital"), filasLlenas(10, 4, -1, QStringLiteral("cap")));
        fuente.filas(QStringLiteral("mem2_5"), filasLlenas(10, 11, -1, QStringLiteral("aj")));
        fuente.filas(QStringLiteral("mem2_6"), filasLlenas(10, 11, -1, QStringLiteral("min")));
        // Expense tables get 20 rows each, with their type column at index 2 or 1 filled by the
        // cycling codes.
        fuente.filas(QStringLiteral("dpc"), filasLlenas(20, 7, 2, QStringLiteral("dpc")));
        fuente.filas(QStringLiteral("dcd2"), filasLlenas(20, 5, 1, QStringLiteral("dcd2")));
        fuente.filas(QStringLiteral("dce"), filasLlenas(20, 5, 1, QStringLiteral("dce")));
        fuente.filas(QStringLiteral("dmi"), filasLlenas(20, 6, 2, QStringLiteral("dmi")));
        for (int n = 1; n <= 20; ++n) {
            // The second argument alternates with the parity of n, and the third cycles through
            // "0" to "4".
            Campos campos = camposParticipante(n, n % 2 == 0, QString::number(n % 5));
            // Every field left at "0,00" becomes "1.000,00", so each participant carries non-zero
            // amounts into the export.
            for (auto &c : campos)
                if (c.second == QLatin1String("0,00"))
                    c.second = QStringLiteral("1.000,00");
            fuente.anadirAnexo(QString::number(n), campos,
                               {{QStringLiteral("GridCapital_par"), filasLlenas(10, 4, -1, QStringLiteral("cap"))},
                                {QStringLiteral("mem2_7"), filasLlenas(10, 11, -1, QStringLiteral("aj"))},
                                {QStringLiteral("mem2_8"), filasLlenas(10, 11, -1, QStringLiteral("min"))},
                                {QStringLiteral("dpc2"), filasLlenas(20, 7, 2, QStringLiteral("dpc2"))},
                                {QStringLiteral("dcd3"), filasLlenas(20, 5, 1, QStringLiteral("dcd3"))},
                                {QStringLiteral("dce2"), filasLlenas(20, 5, 1, QStringLiteral("dce2"))},
                                {QStringLiteral("dmi2"), filasLlenas(20, 6, 2, QStringLiteral("dmi2"))}});
        }
    }
};

void BM_ExportBuild(benchmark::State &state)
{
    Aplicacion a;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out = vv::exportacion::ConstruirDades(a.fuente);
        // Only the last iteration's size survives; it is reported as the "bytes" counter.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportBuild)->Unit(benchmark::kMillisecond);

void BM_ExportWithFile(benchmark::State &state)
{
    QTemporaryDir dir;
    // The program folder points at the temporary directory, so the file GenerarXML leaves goes
    // there. It is reset after the loop because the directory is deleted when it goes out of
    // scope.
    vv::setProgramFolder(dir.path());
    Aplicacion a;
    for (auto _ : state)
        benchmark::DoNotOptimize(vv::exportacion::GenerarXML(a.fuente).size());
    vv::setProgramFolder(QString());
}
BENCHMARK(BM_ExportWithFile)->Unit(benchmark::kMillisecond);

} // namespace
