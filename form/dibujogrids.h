#pragma once
// Which grids of the application form and of the company pages are drawn, and how: the table of
// drawing variants (core/widgets/dibujogrid.h holds the one painting rule). A grid that no row
// names keeps the style's own look.
#include "core/widgets/dibujogrid.h"

#include <QList>
#include <QStringList>

namespace vv {
class ComponentRegistry;
}

namespace vv::form {

struct FilaDibujo {
    const char *manejador;  // the drawing handler the grids share
    bool empresa;           // the grids stand on the company pages
    QStringList grids;
    VarianteDibujo variante;
};

// Every drawing handler of the form and of the company pages, with its grids.
const QList<FilaDibujo> &TablaDibujo();

// Draws the listed grids of one owner's registry.
void DibujarGrids(const ComponentRegistry &registro, bool empresa);

} // namespace vv::form
