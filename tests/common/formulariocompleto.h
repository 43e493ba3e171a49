#pragma once
// A completed application form, as the validation tests and benchmark need it: every field filled
// the way a user completes it. Header-only: only targets that link the form library include it.
#include "core/griddata.h"
#include "core/widgets/controls.h"
#include "form/tfpic.h"

namespace vvtest {

// Fills every field of the document the way a user completes it.
inline void completarSolicitud(vv::form::TFPIC &form)
{
    using namespace vv;
    for (QWidget *w : form.registry().dataControls()) {
        if (auto *c = qobject_cast<TComboBoxExt *>(w)) {
            if (c->ItemIndex() < 0 && c->count() > 0)
                c->setItemIndex(0);
        } else if (auto *b = qobject_cast<TCheckBoxEx *>(w)) {
            if (b->Grupo() && !b->Grupo()->anyChecked())
                b->setChecked(true);
        } else if (DataControl *dc = DataControl::of(w); dc && dc->fieldText().isEmpty()) {
            dc->setFieldText(QStringLiteral("1"));
        }
    }
    auto poner = [&](const char *n, const QString &v) {
        DataControl::of(form.registry().widget(QLatin1String(n)))->setFieldText(v);
    };
    poner("solinvpre", QStringLiteral("60.000,00"));
    poner("solimport", QStringLiteral("50.000,00"));
    poner("totcostsub", QStringLiteral("60.000,00"));
    poner("dadgnemp", QStringLiteral("0"));
    poner("projtipus", QStringLiteral("Individual"));
    poner("ruta", QStringLiteral("memoria.pdf"));
    // Dates as their check takes them: a start in 2018 or 2019, an end after it.
    poner("dginiral", QStringLiteral("01/07/2019"));
    poner("dgfinral", QStringLiteral("31/12/2020"));
    poner("solmesf", QStringLiteral("Setembre "));
    // The declarations whose sheets and measures are filled below are answered "Sí".
    for (const char *si : {"sol2", "sol4", "sol4_1", "sol4_2", "prop1"})
        form.registry().get<TCheckBoxEx>(QLatin1String(si))->setChecked(true);
    for (int i = 1; i <= 10; ++i)
        form.registry().get<TCheckBoxEx>(QStringLiteral("mesura%1").arg(i))->setChecked(true);
    // The work centre, filled above, has its own legal personality: its fields stand beside "Sí".
    form.registry().get<TCheckBoxEx>(QStringLiteral("pj1"))->setChecked(false);
    form.registry().get<TCheckBoxEx>(QStringLiteral("pj2"))->setChecked(true);
    GridData &capital = *form.registry().gridData(QStringLiteral("GridCapital"));
    capital.setRowCells(1, {QStringLiteral("Soci"), QStringLiteral("10"), QStringLiteral("1.000,00"),
                            QStringLiteral("100")});
    for (const char *g : {"ppp", "mem2_5", "mem2_6", "mem2_7"}) {
        GridData &d = *form.registry().gridData(QLatin1String(g));
        d.setCell(0, 1, QStringLiteral("1"));
        d.setCell(1, 1, QStringLiteral("1"));
    }
}

} // namespace vvtest
