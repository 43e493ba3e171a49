/*
 * Holds two tables, each built on first use, and applies them to one owner's registry, either the
 * application form's or the company pages'. The drawing table pairs each handler with its grids,
 * an owner flag and a drawing variant, and DibujarGrids gives every grid of the matching owner its
 * variant. The totals table lists the footers of the summary and declaration grids, then one
 * footer for each grid whose row actions keep totals. AlinearTotales finds each matching footer's
 * caption or first total field in its grid layout and replaces that row with a GridFooter that
 * lines the totals up under the grid's columns.
 */
#include "form/dibujogrids.h"

#include "core/widgets/builder.h"
#include "core/widgets/gridview.h"
#include "form/accionesgrid.h"
#include "form/description.h"

#include <QGridLayout>
#include <QLabel>

namespace vv::form {

namespace {

// Builds an inclusive run of column numbers: desde(4, 6) << 9 gives {4, 5, 6, 9}. A first number
// past the last gives an empty list.
QList<int> desde(int primera, int ultima)
{
    QList<int> c;
    for (int i = primera; i <= ultima; ++i)
        c << i;
    return c;
}

// Sets only the alignment columns and the highlight, keeping VarianteDibujo's other defaults. The
// dsp row passes a default-constructed QColor in place of kLila.
VarianteDibujo arial(QList<int> centradas, QList<int> derecha, QColor resaltado = kLila)
{
    VarianteDibujo v;
    v.centradas = std::move(centradas);
    v.derecha = std::move(derecha);
    v.resaltado = resaltado;
    return v;
}

VarianteDibujo courier(QList<int> centradas, QList<int> derecha, bool cabeceraCentrada, bool desplazar)
{
    VarianteDibujo v;
    v.fuenteDatos = QStringLiteral("Courier New");
    v.centradas = std::move(centradas);
    v.derecha = std::move(derecha);
    v.cabeceraCentrada = cabeceraCentrada;
    v.resaltado = kGrisAzulado;
    v.desplazarConBarra = desplazar;
    return v;
}

QList<FilaDibujo> construirDibujos()
{
    const VarianteDibujo aep = arial({2, 3}, desde(4, 6) << 9);
    const VarianteDibujo d = arial({1, 2}, {3, 4});
    const VarianteDibujo maa = arial({2, 11}, desde(3, 5) << 9);
    const VarianteDibujo capital = courier({7, 8}, desde(1, 3), false, true);
    const VarianteDibujo mismosCostes = courier({3, 5}, QList<int>{4} << desde(6, 9), true, false);
    // A handler may appear twice, once per owner. A grid name such as mem2_7 stands under
    // different rows for the form and the company pages, and DibujarGrids keeps them apart by the
    // owner flag.
    return {
        {"aepDrawCell", false, {"aep", "dpc", "dpcp"}, aep},
        {"aepDrawCell", true, {"dpc2", "dmi2"}, aep},
        {"dmiDrawCell", false, {"dmi"}, arial({2, 3}, desde(4, 6))},
        {"dDrawCell", false, {"dad", "ddg", "dcd2", "dce"}, d},
        {"dDrawCell", true, {"dcd3", "dce2", "dad2"}, d},
        // The company's dissemination and audit grids look like the applicant's: every grid of
        // the pages draws its cell lines.
        {"ddv1DrawCell", true, {"ddv", "daud2"}, arial({1}, {2, 3})},
        {"ddv1DrawCell", false, {"ddv1", "daud"}, arial({1}, {2, 3})},
        {"pppDrawCell", false, {"ppp", "lliu"}, arial({1, 11}, desde(2, 5) << 9)},
        {"maaDrawCell", false, {"maa", "per"}, maa},
        {"maaDrawCell", true, {"perp"}, maa},
        {"actDrawCell", false, {"act", "rolActivitat", "rolActivitatGes", "gridImp", "gridImp2", "gridImp3"},
         arial({0, 11}, desde(2, 5) << 9)},
        {"gridResumActivitatsDrawCell", false, {"gridResumActivitats", "gridResActSol"},
         arial({0, 11}, desde(1, 9))},
        {"dspDrawCell", false, {"dsp"}, arial({10, 11}, desde(1, 9), QColor())},
        {"mem2_5DrawCell", false, {"mem2_5"}, mismosCostes},
        {"mem2_6DrawCell", false, {"mem2_6", "mem2_5_1", "mem2_7"}, courier({7, 8}, desde(3, 6), false, true)},
        {"GridCapitalDrawCell", false, {"GridCapital"}, capital},
        // The company pages' own handlers.
        {"GridCapital_parDrawCell", true, {"GridCapital_par"}, courier({}, desde(1, 3), false, true)},
        {"gridResActParDrawCell", true, {"gridResActPar"}, arial({0, 11}, desde(1, 7))},
        {"mem2_8DrawCell", true, {"mem2_7", "mem2_8", "mem2_9", "mem2_7_1"}, mismosCostes},
    };
}

} // namespace

const QList<FilaDibujo> &TablaDibujo()
{
    // Built on the first call and shared after that, because C++ runs a function-local static's
    // initialiser only once.
    static const QList<FilaDibujo> tabla = construirDibujos();
    return tabla;
}

void DibujarGrids(const ComponentRegistry &registro, Titular titular)
{
    const bool empresa = titular == Titular::Empresa;
    for (const FilaDibujo &f : TablaDibujo()) {
        // Rows of the other owner are skipped, and a listed grid that this registry lacks is
        // passed over, so one table serves both owners.
        if (f.empresa != empresa)
            continue;
        for (const QString &n : f.grids)
            if (auto *view = registro.get<GridView>(n))
                view->setDibujo(f.variante);
    }
}

namespace {

QList<PieTotales> construirPies()
{
    // mem2_7 has a footer for each owner, with different captions and columns; the empresa flag
    // decides which one AlinearTotales uses.
    QList<PieTotales> tabla = {
        {false, "dsp", nullptr,
         {{1, "finperstotal"}, {2, "fincoltotal"}, {3, "fincolexttotal"}, {8, "finadqtotal"}, {9, "fintotal"}},
         {"lblFin1", "lblFin2", "lblFin3", "lblFin4", "lblFin5"}},
        // The budgets per activity: their totals, hidden on the form, print under their columns
        // (the empty column 8 has none).
        {false, "gridResumActivitats", nullptr,
         {{1, "total_ppc"}, {2, "total_ce"}, {3, "total_ae"}, {4, "total_ad"}, {5, "total_dg"},
          {6, "total_dgper"}, {7, "total_ind"}, {9, "total_resumActivitats"}},
         {}},
        {false, "gridResActSol", nullptr,
         {{1, "total_ppcs"}, {2, "total_ces"}, {3, "total_aes"}, {4, "total_ads"}, {5, "total_dgs"},
          {6, "total_dgpers"}, {7, "total_inds"}, {9, "total_resActSol"}},
         {}},
        {false, "mem2_5", "lblTotalsMateixes",
         {{4, "mem2_5_11_4"}, {6, "mem2_5_11_6"}, {7, "mem2_5_11_7"}, {8, "mem2_5_11_8"}, {9, "mem2_5_11_9"}}, {}},
        {false, "mem2_6", "lblTotalsMinimis",
         {{3, "mem2_6_11_2"}, {4, "mem2_6_11_3"}, {5, "mem2_6_11_4"}, {6, "mem2_6_11_5"}}, {}},
        {false, "mem2_7", "lblTotalsPesca",
         {{3, "mem2_7_11_2"}, {4, "mem2_7_11_3"}, {5, "mem2_7_11_4"}, {6, "mem2_7_11_5"}}, {}},
        {true, "gridResActPar", "lblTotalsPar",
         {{1, "total_ppcp"}, {2, "total_cep"}, {3, "total_aep"}, {4, "total_adp"}, {5, "total_indp"},
          {6, "total_aud"}, {7, "total_resActPar"}},
         {}},
        {true, "mem2_7", "lblFitxaTotalsMateixes",
         {{4, "mem2_7_11_4"}, {6, "mem2_7_11_6"}, {7, "mem2_7_11_7"}, {8, "mem2_7_11_8"}, {9, "mem2_7_11_9"}}, {}},
        {true, "mem2_8", "lblFitxaTotalsMinimis",
         {{3, "mem2_8_11_2"}, {4, "mem2_8_11_3"}, {5, "mem2_8_11_4"}, {6, "mem2_8_11_5"}}, {}},
        {true, "mem2_9", "lblFitxaTotalsPesca",
         {{3, "mem2_9_11_2"}, {4, "mem2_9_11_3"}, {5, "mem2_9_11_4"}, {6, "mem2_9_11_5"}}, {}},
    };
    // The totals that the row actions write stand under the column they add up.
    for (const AccionGrid &a : accionesGrids()) {
        if (a.totales.isEmpty())
            continue;
        // Footers derived from the actions have no caption name and nothing to hide, so alinear
        // falls back to the first total field's own label.
        PieTotales pie{a.empresa, a.grid, nullptr, {}, {}};
        for (const TotalGrid &t : a.totales)
            pie.columnas.append({t.columna, t.campo});
        tabla.append(pie);
    }
    return tabla;
}

} // namespace

const QList<PieTotales> &TablaPies()
{
    static const QList<PieTotales> tabla = construirPies();
    return tabla;
}

namespace {

// The label a field was given in its page (its buddy).
QLabel *rotuloDe(QWidget *campo)
{
    // Only the direct children of the field's parent are searched; a null or parentless field has
    // no label.
    if (!campo || !campo->parentWidget())
        return nullptr;
    for (QLabel *l : campo->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (l->buddy() == campo)
            return l;
    return nullptr;
}

// The widgets that share the layout row `fila` with `ancla` (the help buttons beside a total).
QList<QWidget *> vecinos(QGridLayout *layout, int fila, QWidget *ancla)
{
    QList<QWidget *> out;
    for (int i = 0; i < layout->count(); ++i) {
        int f = 0, c = 0, filas = 0, columnas = 0;
        // getItemPosition gives each item's starting row, so an item that spans into fila from an
        // earlier row is not matched.
        layout->getItemPosition(i, &f, &c, &filas, &columnas);
        QLayoutItem *item = layout->itemAt(i);
        if (f != fila || item->widget() == ancla)
            continue;
        // A nested layout in the row adds the widgets it holds directly, one level deep.
        if (QWidget *w = item->widget())
            out.append(w);
        else if (QLayout *linea = item->layout())
            for (int k = 0; k < linea->count(); ++k)
                if (QWidget *w = linea->itemAt(k)->widget())
                    out.append(w);
    }
    return out;
}

void alinear(const ComponentRegistry &registro, const PieTotales &pie)
{
    auto *view = registro.get<GridView>(pie.grid);
    QList<QWidget *> campos;
    for (const auto &par : pie.columnas)
        campos.append(registro.widget(par.second));
    QWidget *primero = campos.value(0);
    // The anchor is the named caption, or else the first field's buddy label, or else the first
    // field itself. The grid layout of the anchor's parent is where the footer goes.
    QWidget *rotulo = pie.rotulo ? registro.widget(QLatin1String(pie.rotulo)) : rotuloDe(primero);
    QWidget *ancla = rotulo ? rotulo : primero;
    QWidget *contenido = ancla ? ancla->parentWidget() : nullptr;
    auto *layout = contenido ? qobject_cast<QGridLayout *>(contenido->layout()) : nullptr;
    const int indice = layout ? layout->indexOf(ancla) : -1;
    // Without the grid view, or when the anchor is not an item of a grid layout, the totals stay
    // where they are.
    if (!view || indice < 0)
        return;
    int fila = 0, columna = 0, filas = 0, columnas = 0;
    layout->getItemPosition(indice, &fila, &columna, &filas, &columnas);
    // There is one cell for each grid column after column 0, which the caption fills. Column c
    // lands in slot c - 1, so dsp's column 9 takes slot 8; a column below 1 or past the last slot
    // is dropped.
    QList<QWidget *> celdas(qMax(0, view->grid()->ColCount() - 1), nullptr);
    for (int i = 0; i < pie.columnas.size(); ++i) {
        const int col = pie.columnas.at(i).first;
        if (col >= 1 && col <= celdas.size())
            celdas[col - 1] = campos.at(i);
    }
    // Hides the captions that the grid's titles replace, such as dsp's lblFin1 to lblFin5.
    for (const QString &s : pie.sobrantes)
        if (QWidget *w = registro.widget(s))
            w->hide();
    if (!pie.rotulo) {
        // Each further field's own label gives way to the caption under column 0, which then
        // speaks of them all.
        bool varios = false;
        for (QWidget *campo : campos.mid(1))
            if (QLabel *l = campo ? rotuloDe(campo) : nullptr) {
                l->hide();
                varios = true;
            }
        // The caption is renamed only if it is a QLabel, and only when at least one further field
        // had a label of its own.
        if (auto *l = qobject_cast<QLabel *>(rotulo); l && varios)
            l->setText(QStringLiteral("Totals (€):"));
    }
    // Whatever stood beside the totals (their help buttons) follows them.
    const QList<QWidget *> costado = vecinos(layout, fila, ancla);
    QList<QWidget *> extras;
    // The total fields themselves are left out of the extras; vecinos has already left out the
    // anchor.
    for (QWidget *w : costado)
        if (!campos.contains(w))
            extras.append(w);
    auto *pieGrid = new GridFooter(view, rotulo, celdas, contenido, extras);
    pieGrid->setObjectName(QStringLiteral("peu_") + pie.grid);
    // The footer spans every layout column of the anchor's row and is named after its grid, so
    // dsp's footer is "peu_dsp".
    layout->addWidget(pieGrid, fila, 0, 1, layout->columnCount(), Qt::AlignLeft);
}

} // namespace

void AlinearTotales(const ComponentRegistry &registro, Titular titular)
{
    const bool empresa = titular == Titular::Empresa;
    const OwnerDesc &owner = empresa ? companyPages() : applicationForm();
    for (const PieTotales &pie : TablaPies()) {
        // A grid the form never shows keeps its totals hidden too: they only print.
        const ControlDesc *d = owner.find(pie.grid);
        if (pie.empresa == empresa && !(d && !d->visible))
            alinear(registro, pie);
    }
}

} // namespace vv::form
