// Opening and saving a large application document in the application form: 20 grids of 200
// rows each, every field of the form filled.
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "form/tfpic.h"
#include "core/identidad.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vv;
using namespace vv::form;
using namespace vv::FicheroDatos;

// Builds one large application document in a temporary program folder through the form, then times
// opening it, saving it, both together, and the unchanged check. prepararDocumento writes an empty
// encrypted application, opens it in a form with inert parts, fills every TPBEditEx and up to
// kGrids grids, and saves it; each benchmark then reopens that file by kNombre. Making and
// destroying the form is kept out of the timed span with PauseTiming, so only AbrirSolicitud and
// GuardarSolicitud are counted.
const QString kNombre = QStringLiteral("Gran");
constexpr int kGrids = 20;
constexpr int kFilas = 200;

// Writes the document through a form: 20 grids of 200 rows, the fields filled.
void prepararDocumento()
{
    // The applications folder has to exist before the new document can be saved into it.
    QDir().mkpath(identidad::GetRutaSolicitudes());
    saveEncryptedDocument(newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                               QStringLiteral("1.0")),
                          identidad::ficheroSolicitud(kNombre));
    TFPIC form;
    vvtest::instalarPartesInertes(form);
    form.AbrirSolicitud(kNombre);
    for (QWidget *w : form.registry().dataControls())
        if (auto *edit = qobject_cast<TPBEditEx *>(w))
            edit->setText(QStringLiteral("Text de prova"));
    int grids = 0;
    for (GridView *view : form.registry().grids()) {
        GridData &g = *view->grid();
        // These grids keep the rows the form gives them and do not count towards kGrids.
        if (g.name() == QLatin1String("empresaspp") || g.name() == QLatin1String("mem2_8")
            || g.name().startsWith(QLatin1String("Imp")))
            continue;
        g.beginUpdate();
        // Row 0 is not filled; the data rows are 1 to kFilas, so 200 rows need a count of 201.
        g.setRowCount(kFilas + 1);
        for (int r = 1; r <= kFilas; ++r)
            for (int c = 0; c <= g.ColCount(); ++c)
                g.setCell(c, r, c == 0 ? QStringLiteral("Fila %1 amb una descripció llarga").arg(r)
                                       : QStringLiteral("%1").arg(r * 10 + c));
        g.endUpdate();
        // Filling stops at the twentieth grid; with fewer eligible grids, all of them are filled.
        if (++grids == kGrids)
            break;
    }
    form.GuardarSolicitud();
}

void OpenAndSaveLargeDocument(benchmark::State &state)
{
    vvtest::TempProgramFolder carpeta;
    prepararDocumento();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        state.ResumeTiming();
        form->AbrirSolicitud(kNombre);
        form->GuardarSolicitud();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenAndSaveLargeDocument)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void OpenLargeDocument(benchmark::State &state)
{
    vvtest::TempProgramFolder carpeta;
    prepararDocumento();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        state.ResumeTiming();
        form->AbrirSolicitud(kNombre);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenLargeDocument)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void SaveLargeDocument(benchmark::State &state)
{
    vvtest::TempProgramFolder carpeta;
    prepararDocumento();
    TFPIC form;
    vvtest::instalarPartesInertes(form);
    form.AbrirSolicitud(kNombre);
    for (auto _ : state)
        form.GuardarSolicitud();
}
BENCHMARK(SaveLargeDocument)->Unit(benchmark::kMillisecond);

void CompareLargeDocument(benchmark::State &state)
{
    vvtest::TempProgramFolder carpeta;
    prepararDocumento();
    TFPIC form;
    vvtest::instalarPartesInertes(form);
    form.AbrirSolicitud(kNombre);
    // Opening recomputes the breakdown totals from the grids' filler amounts: save them once.
    form.GuardarSolicitud();
    bool igual = true;
    // SinCambios is called first so the && never skips it, and a single no in any iteration keeps
    // igual false to the end.
    for (auto _ : state)
        igual = form.SinCambios() && igual;
    if (!igual)
        state.SkipWithError("SinCambios answered no for an unchanged document");
}
BENCHMARK(CompareLargeDocument)->Unit(benchmark::kMillisecond);

} // namespace
