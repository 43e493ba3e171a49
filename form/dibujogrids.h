#pragma once
// Which grids of the application form and of the company pages are drawn, and how: the table of
// drawing variants (core/widgets/dibujogrid.h holds the one painting rule). A grid that no row
// names keeps the style's own look.
#include "core/widgets/dibujogrid.h"
#include "form/titular.h"

#include <QList>
#include <QPair>
#include <QString>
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
void DibujarGrids(const ComponentRegistry &registro, Titular titular);

// A line of totals that stands under its grid's columns (core/widgets/gridview.h GridFooter).
struct PieTotales {
    bool empresa;
    QString grid;
    const char *rotulo; // caption under column 0; nullptr: the first field's own label
    QList<QPair<int, QString>> columnas; // column, total field
    QStringList sobrantes; // captions over the fields that the grid's titles replace
};
// The summary and declaration grids' lines of totals, then one for every grid whose row actions
// keep a total (the expense grids).
const QList<PieTotales> &TablaPies();

// Puts the listed totals of one owner's registry under their columns.
void AlinearTotales(const ComponentRegistry &registro, Titular titular);

} // namespace vv::form
