#pragma once
// A form opened with the parts a budget's chain runs through (the company pages, the row actions
// and the budget), the others inert, and rows added through their row dialogs as the user adds
// them. Header-only: only targets that link the form library include it.
#include "common/fakedialogs.h"
#include "common/partesinertes.h"
#include "core/widgets/controls.h"
#include "dialogs/tfgridfila.h"
#include "form/empresas.h"
#include "form/filasgrid.h"
#include "form/presupuestoform.h"
#include "form/tfpic.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace vvtest {

// Document `doc` opened on a new form whose budget `instalar` installs (the program's own unless
// a test brings one).
inline std::unique_ptr<vv::form::TFPIC> abrirConPresupuesto(
    const QString &doc, const std::function<void(vv::form::TFPIC &)> &instalar =
                            [](vv::form::TFPIC &f) { vv::form::instalarPresupuesto(f); })
{
    auto form = std::make_unique<vv::form::TFPIC>();
    instalarPartesInertes(*form);
    vv::form::instalarEmpresas(*form);
    vv::form::instalarFilasGrid(*form);
    instalar(*form);
    form->AbrirSolicitud(doc);
    return form;
}

// Adds one row to `grid` through its row dialog `dialogo`, as the user does with "Afegir": the
// named fields take their values and the dialog closes after the one row.
inline void anadirFila(FakeDialogs &dialogos, vv::form::TFPIC &form, const char *grid, const char *dialogo,
                       const std::map<const char *, QString> &valores)
{
    dialogos.expect(QLatin1String(dialogo), [&](QDialog &d) {
        auto &fila = static_cast<vv::dialogs::TFGridFila &>(d);
        for (const auto &[n, v] : valores)
            fila.edit(QLatin1String(n))->setText(v);
        fila.Aceptar()->trigger();
        return int(QDialog::Rejected);
    });
    QAction *nuevo = form.findChild<QAction *>(QLatin1String(grid) + QStringLiteral("_nuevo"));
    ASSERT_NE(nuevo, nullptr) << grid;
    nuevo->trigger();
    EXPECT_EQ(dialogos.pending(), 0u) << grid;
}

} // namespace vvtest
