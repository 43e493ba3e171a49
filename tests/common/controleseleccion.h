#pragma once
// The controls of the form description that follow a choice of the user, read from the
// description alone: a field or grid grey until a choice makes it apply, one the legal-form
// answer enables (tags 25 and 26), and every grid, memo or box on a tab the form only shows
// after an answer, or hidden where no page shows it. Header-only: for targets linking the form
// library.
#include "core/widgets/description.h"
#include "form/description.h"
#include "form/titular.h"

#include <QHash>
#include <QString>

#include <vector>

namespace vvtest {

struct ControlDeEleccion {
    vv::form::Titular titular;
    QString nombre;
    vv::Kind tipo;
    QString pagina; // the tab it stands on
};

// Every grid and data control of one owner, with the tab each stands on and whether that tab
// starts shown.
template <typename F>
void recorrerDescripcion(const vv::OwnerDesc &o, F &&visitar)
{
    QHash<QString, bool> visibles;
    for (const vv::PageDesc &p : o.pages)
        if (!p.name.isEmpty())
            visibles.insert(p.name, p.tabVisible);
    for (const vv::PageDesc &p : o.pages) {
        const QString tab = p.name.isEmpty() ? p.hostPage : p.name;
        const bool tabVisible = visibles.value(tab, true);
        for (const vv::ControlDesc &d : p.controls)
            if (d.isDataControl() || d.kind == vv::Kind::Grid)
                visitar(d, tab, tabVisible);
    }
}

inline bool sigueUnaEleccion(const vv::ControlDesc &d, bool tabVisible)
{
    if (d.look == vv::Look::NotApplicable || d.tag == 25 || d.tag == 26)
        return true;
    const bool contenido = d.kind == vv::Kind::Grid || d.kind == vv::Kind::Memo || d.kind == vv::Kind::Check;
    return contenido && (!tabVisible || (!d.visible && d.kind != vv::Kind::Check));
}

// The grid and data controls of both owners that `tomar(control, tabVisible)` takes.
template <typename F>
std::vector<ControlDeEleccion> controlesDeAmbosTitulares(F &&tomar)
{
    std::vector<ControlDeEleccion> out;
    const std::pair<const vv::OwnerDesc *, vv::form::Titular> duenos[] = {
        {&vv::form::applicationForm(), vv::form::Titular::Solicitante},
        {&vv::form::companyPages(), vv::form::Titular::Empresa}};
    for (const auto &[o, titular] : duenos)
        recorrerDescripcion(*o, [&, titular = titular](const vv::ControlDesc &d, const QString &tab, bool tabVisible) {
            if (tomar(d, tabVisible))
                out.push_back({titular, d.name, d.kind, tab});
        });
    return out;
}

inline std::vector<ControlDeEleccion> controlesQueSiguenUnaEleccion()
{
    return controlesDeAmbosTitulares(sigueUnaEleccion);
}

// Every grid and data control of both owners, the cases a test of the table takes.
inline std::vector<ControlDeEleccion> controlesDeLaDescripcion()
{
    return controlesDeAmbosTitulares([](const vv::ControlDesc &, bool) { return true; });
}

} // namespace vvtest
