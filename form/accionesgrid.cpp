/*
 * Holds the table of the 24 grids with row actions, built once from rows made by fila and adjusted
 * by titulado, etiquetado and afegir, together with the precondition checks and the cascades run
 * around those actions. accionGrid finds a grid's row in the table, and comprobarPrecondiciones
 * reads that row's preconditions against the form's values. Each cascade first changes the
 * applicant's grids through a HostCascada. It then walks the stored companies by selecting a list
 * row, changing the shown company's grids and storing it. It ends by asking the host to recompute
 * the budget and totals.
 */
#include "form/accionesgrid.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/utf8.h"

#include <utility>

namespace vv::form {

namespace {

using P = Precondicion;
using S = Seguimiento;


// The three action names default to the grid name plus "_nuevo", "_editar" and "_eliminar", so
// "dpc" gets "dpc_nuevo", "dpc_editar" and "dpc_eliminar"; afegir replaces them afterwards.
AccionGrid fila(const char *grid, bool empresa, const char *dialogo, bool libre, QList<P> pre,
                QList<TotalGrid> totales, S seg, bool dobleClic, bool intro)
{
    AccionGrid a;
    a.grid = QLatin1String(grid);
    a.empresa = empresa;
    a.dialogo = QLatin1String(dialogo);
    a.libre = libre;
    a.precondiciones = std::move(pre);
    a.totales = std::move(totales);
    a.seguimiento = seg;
    a.nuevo = a.grid + QStringLiteral("_nuevo");
    a.editar = a.grid + QStringLiteral("_editar");
    a.eliminar = a.grid + QStringLiteral("_eliminar");
    a.dobleClic = dobleClic;
    a.intro = intro;
    return a;
}

// Captions go through utf8 because they carry accented letters such as "gestió"; the row is taken
// by value and returned changed.
AccionGrid titulado(AccionGrid a, const char *titulo)
{
    a.titulo = utf8(titulo);
    return a;
}

// Label names are plain ASCII, hence QLatin1String; delFormulario is set only for dad3, whose
// label belongs to the application form.
AccionGrid etiquetado(AccionGrid a, const char *etiqueta, bool delFormulario = false)
{
    a.etiqueta = QLatin1String(etiqueta);
    a.etiquetaFormulario = delFormulario;
    return a;
}

// Swaps the default action names for the "_Afegir", "_Editar" and "_Eliminar" forms; only daud and
// daud2 use it.
AccionGrid afegir(AccionGrid a)
{
    a.nuevo = a.grid + QStringLiteral("_Afegir");
    a.editar = a.grid + QStringLiteral("_Editar");
    a.eliminar = a.grid + QStringLiteral("_Eliminar");
    return a;
}

// Table order is the order accionesGrids answers and accionGrid searches: applicant grids first,
// then the company-page grids (empresa true) from perp on. Each totals pair names the amount
// column that is summed and the field that receives the sum.
QList<AccionGrid> construir()
{
    const bool E = true, F = false;
    QList<AccionGrid> t;
    t << fila("aep", F, "TFGridEntidad", true, {}, {}, S::CascadaEntidad, true, true);
    AccionGrid act = fila("act", F, "TFGridActivitats", true, {}, {}, S::CascadaActividad, true, true);
    // The activities grid's emptiness is read from column 1 of row 1 rather than column 0, the
    // same cell CascadaActividadEditar checks.
    act.columnaVacio = 1;
    t << act;
    t << fila("per", F, "TFGridPersonalSimple", false, {}, {}, S::CascadaPersona, true, true);
    t << titulado(fila("dpc", F, "TFGridPersonalPropi", false, {P::M1}, {{6, "Imp2"}},
                       S::RecalcularSolicitante, true, true),
                  "Despeses del personal contractat o de nova contractació dedicat al projecte");
    t << etiquetado(fila("dcd2", F, "TFGridColaboracion", false, {P::M1, P::M4}, {{4, "Imp3"}},
                         S::RecalcularSolicitante, true, true),
                    "Label_dcd2");
    t << titulado(fila("dmi", F, "TFGridmaterial", false, {P::M1}, {{5, "Imp6"}},
                       S::RecalcularSolicitante, true, true),
                  "Despeses d'adquisició d'equipaments i instrumental del projecte");
    t << etiquetado(fila("dad", F, "TFGridAltres", false, {P::M1}, {{3, "Imp4"}},
                         S::RecalcularSolicitante, true, true),
                    "Label_dad");
    t << titulado(fila("ddg", F, "TFGridGestio", false, {P::M6, P::M7, P::M8}, {{3, "Imp5"}},
                       S::RecalcularSolicitante, true, true),
                  "Despeses derivades de la gestió del projecte");
    t << titulado(fila("dpcp", F, "TFGridPersonalPropiGestio", false, {P::M6, P::M7, P::M8},
                       {{6, "Imp_gesper"}}, S::RecalcularSolicitante, true, true),
                  "Despeses derivades de la gestió del projecte (Personal)");
    t << etiquetado(fila("dce", F, "TFGridColaboracion", false, {P::M1}, {{4, "Imp9"}},
                         S::RecalcularSolicitante, true, true),
                    "Label_dce");
    t << etiquetado(fila("ddv1", F, "TFGridDifAud", false, {}, {{2, "Imp7"}},
                         S::RecalcularSolicitante, true, true),
                    "Labelddv1");
    t << afegir(etiquetado(fila("daud", F, "TFGridDifAud", false, {}, {{2, "Imp8"}},
                                S::RecalcularSolicitante, true, true),
                           "Label_daud"));
    // This is the only row with two totals: column 2 goes to edt_totppp_1 and column 3 to
    // edt_totppp_2.
    t << etiquetado(fila("ppp", F, "TFGridPlantes", false, {},
                         {{2, "edt_totppp_1"}, {3, "edt_totppp_2"}}, S::Nada, true, true),
                    "Label17");
    t << fila("lliu", F, "TFGridLliurables", false, {}, {}, S::Nada, true, true);
    t << fila("maa", F, "TFGridMembres", false, {}, {}, S::Nada, true, true);
    t << fila("perp", E, "TFGridPersonalSimple", false, {}, {}, S::CascadaPersona, true, true);
    t << titulado(fila("dpc2", E, "TFGridPersonalPropi", false, {P::M3}, {{6, "Imp2"}},
                       S::RecalcularEmpresa, true, true),
                  "Despeses del personal contractat o de nova contractació dedicat al projecte del participant");
    t << etiquetado(fila("dcd3", E, "TFGridColaboracion", false, {P::M2, P::M5}, {{4, "Imp5"}},
                         S::RecalcularEmpresa, true, true),
                    "Label_dcd3");
    t << titulado(fila("dmi2", E, "TFGridmaterial", false, {P::M1}, {{5, "Imp6"}},
                       S::RecalcularEmpresa, true, true),
                  "Despeses d'adquisició d'equipaments i instrumental del participant");
    t << etiquetado(fila("dad2", E, "TFGridAltres", false, {P::M1}, {{3, "Imp4"}},
                         S::RecalcularEmpresa, true, false),
                    "Label_dad2");
    // dad3 is the company management grid that VaciarGestionEmpresas empties; it binds neither
    // double click nor Enter.
    t << etiquetado(fila("dad3", E, "TFGridAltres", false, {P::M6}, {{3, "Imp3"}},
                         S::RecalcularEmpresa, false, false),
                    "Label_ddg", true);
    t << titulado(fila("ddv", E, "TFGridDifAud", false, {}, {{2, "Imp7"}}, S::RecalcularEmpresa,
                       false, false),
                  "Desglossament de les despeses de campanyes de comunicació i difusió dels "
                  "resultats del participant");
    t << afegir(etiquetado(fila("daud2", E, "TFGridDifAud", false, {}, {{2, "Imp8"}},
                                S::RecalcularEmpresa, false, false),
                           "Label17"));
    t << etiquetado(fila("dce2", E, "TFGridColaboracion", false, {P::M1}, {{4, "Imp9"}},
                         S::RecalcularEmpresa, true, false),
                    "Label_dce2");
    return t;
}

// The match ignores case, so "ORGANISME" counts too; an empty type never matches, so M4 and M5
// pass when no type is set.
bool contieneOrganismo(const QString &t) { return t.contains(QLatin1String("organisme"), Qt::CaseInsensitive); }

// Deletes the rows of `grid` whose activity column holds `numero`, lowers the later numbers and
// writes the amount total into its field.
struct DesgloseActividad {
    const char *grid;
    int columnaActividad;
    int columnaImporte;
    const char *campo;
};

// Each entry gives the grid, the column holding the activity number, the amount column and the
// total field. The amount column and field pairs are the same as those grids' totals in construir,
// e.g. dpc sums column 6 into Imp2.
const DesgloseActividad kDesglosesSolicitante[] = {
    {"dpc", 3, 6, "Imp2"}, {"dcd2", 2, 4, "Imp3"}, {"dmi", 3, 5, "Imp6"},
    {"dad", 2, 3, "Imp4"}, {"ddg", 2, 3, "Imp5"},  {"dpcp", 3, 6, "Imp_gesper"},
};
// These are the company-page counterparts, cleaned once for each stored company. Grids absent from
// both lists (dce, ddv1, daud and their company forms) keep their rows when an activity is
// deleted.
const DesgloseActividad kDesglosesEmpresa[] = {
    {"dpc2", 3, 6, "Imp2"}, {"dcd3", 2, 4, "Imp5"}, {"dmi2", 3, 5, "Imp6"},
    {"dad2", 2, 3, "Imp4"}, {"dad3", 2, 3, "Imp3"},
};

// Switches the company question off for its lifetime, and on again also on failure.
class SinPreguntarEmpresa {
public:
    // Copying is deleted so that only one destructor switches the question back on for each guard.
    explicit SinPreguntarEmpresa(HostCascada &h) : m_h(h) { m_h.preguntarEmpresa(false); }
    ~SinPreguntarEmpresa() { m_h.preguntarEmpresa(true); }
    SinPreguntarEmpresa(const SinPreguntarEmpresa &) = delete;
    SinPreguntarEmpresa &operator=(const SinPreguntarEmpresa &) = delete;

private:
    HostCascada &m_h;
};

} // namespace

// The function-local static builds the table on the first call only, so every pointer that
// accionGrid returns stays valid for the program's life.
const QList<AccionGrid> &accionesGrids()
{
    static const QList<AccionGrid> tabla = construir();
    return tabla;
}

// The search is linear and compares names case-sensitively; a name outside the table, such as
// "rolActivitat", gets nullptr.
const AccionGrid *accionGrid(const QString &grid)
{
    for (const AccionGrid &a : accionesGrids())
        if (a.grid == grid)
            return &a;
    return nullptr;
}

// A value outside the enum falls past the switch and gets an empty string.
QString mensajePrecondicion(Precondicion p)
{
    switch (p) {
    case P::M1:
        return utf8("Per tal de poder introduir aquest quadre, primerament cal que consigni el camp \"Tipus "
                 "sol·licitant\" a l'apartat \"Dades generals de l'empresa sol·licitant\"");
    case P::M2:
        return utf8("Per tal de poder introduir aquest quadre, primerament cal que consigni el camp \"Tipus "
                 "sol·licitant\" a l'apartat \"Dades generals de l'empresa participant\"");
    case P::M3:
        return utf8("Per tal de poder introduir aquest quadre, primerament cal que consigni el camp \"Tipus "
                 "sol·licitant\" a l'apartat \"Fitxa d'empresa participant\"");
    case P::M4:
        return utf8("Per tal de poder introduir aquest quadre,  el camp \"Tipus sol·licitant\" a l'apartat "
                 "\"Dades generals de l'empresa sol·licitant\" ha de ser micro, petita, mitjana o gran");
    case P::M5:
        return utf8("Per tal de poder introduir aquest quadre,  el camp \"Tipus sol·licitant\" a l'apartat "
                 "\"Dades generals de l'empresa participant\" ha de ser micro, petita, mitjana o gran");
    case P::M6:
        return utf8("Per tal de poder introduir aquest quadre, primerament cal que consigni l'apartat "
                 "\"Activitats\"");
    case P::M7:
        return utf8("Les despeses de gestió únicament són subvencionables per projectes col·laboratius");
    case P::M8:
        return utf8("Ha indicat que el projecte no inclou despeses de gestió. Per tal de poder introduir aquest "
                 "quadre, primerament cal que respongui \"Sí\" a la pregunta \"El projecte inclou despeses de "
                 "gestió?\" de l'apartat \"Dades generals del projecte\"");
    }
    return {};
}

// Checks run in the grid's listed order and stop at the first failure. For ddg ({M6, M7, M8}), an
// empty activities grid reports M6 even when the project is also not collaborative.
QString comprobarPrecondiciones(const AccionGrid &accion, const DatosPrecondicion &d)
{
    for (Precondicion p : accion.precondiciones) {
        bool falla = false;
        switch (p) {
        case P::M1:
            // M1 reads the company type for company-page grids and the applicant type otherwise,
            // so dmi2 checks tipoEmpresa while dmi checks tipoSolicitante.
            falla = (accion.empresa ? d.tipoEmpresa : d.tipoSolicitante).isEmpty();
            break;
        case P::M2:
        case P::M3:
            falla = d.tipoEmpresa.isEmpty();
            break;
        case P::M4:
            falla = contieneOrganismo(d.tipoSolicitante);
            break;
        case P::M5:
            falla = contieneOrganismo(d.tipoEmpresa);
            break;
        case P::M6:
            falla = d.actividadesVacio;
            break;
        case P::M7:
            // Stored project types are the collaborative kinds' full texts.
            falla = !d.tipoProyecto.contains(utf8("Col·laboratius"), Qt::CaseInsensitive);
            break;
        case P::M8:
            falla = d.sinDespesesGestio;
            break;
        }
        if (falla)
            return mensajePrecondicion(p);
    }
    return {};
}

// Row 0 holds the captions, so row 1 is the first data row: a blank first cell in "dpc" gives
// "dpc_nuevo", a filled one gives "dpc_editar".
QString accionDespacho(const GridData &grid)
{
    return grid.name() + (grid.cell(0, 1).isEmpty() ? QStringLiteral("_nuevo") : QStringLiteral("_editar"));
}

void VaciarGrid(GridData &grid)
{
    grid.beginUpdate();
    // Row 0 is left alone. Every cell of the data rows is blanked before the count drops, so the
    // row kept as row 1 is blank as well.
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.setCell(c, r, QString());
    grid.setRowCount(2);
    // Column ColCount() is the hidden key column, one past the visible ones and read the same way
    // by the entity cascades; the loop above stops short of it.
    grid.setCell(grid.ColCount(), 1, QString());
    grid.endUpdate();
}

HostCascada::~HostCascada() = default;

// The name comes from column 0 and the key from hidden column ColCount() of the edited row;
// collaboration rows whose key matches get the name in column 0. The company selection is left on
// the last company visited.
void CascadaEntidadEditar(HostCascada &host, int fila)
{
    GridData &aep = host.grid(QStringLiteral("aep"));
    const QString nombre = aep.cell(0, fila);
    const QString clave = aep.cell(aep.ColCount(), fila);
    if (clave.isEmpty())
        return;
    ActualizarColumnaPorClave(host.grid(QStringLiteral("dcd2")), clave, 0, nombre);
    for (int r = 1; r <= host.empresas(); ++r) {
        host.seleccionarEmpresa(r);
        ActualizarColumnaPorClave(host.gridEmpresa(QStringLiteral("dcd3")), clave, 0, nombre);
        host.guardarEmpresa();
    }
}

// A declined question returns false with nothing changed. An empty key skips the cascades, but the
// entity row itself is still deleted.
bool CascadaEntidadEliminar(HostCascada &host, int fila)
{
    if (!prompter().confirm(
            utf8("Aquest canvi suposa esborrar les dades introduïdes al desglossament de col·laboracions "
              "externes agents homologats  per aquesta entitat, desitja continuar?")))
        return false;
    GridData &aep = host.grid(QStringLiteral("aep"));
    // The key is read before EliminarFila, which removes the row it comes from.
    const QString clave = aep.cell(aep.ColCount(), fila);
    if (!clave.isEmpty()) {
        GridData &dcd2 = host.grid(QStringLiteral("dcd2"));
        EliminarFilasPorClave(dcd2, clave);
        // Imp3 is recalculated from amount column 4 of dcd2, the same pair as dcd2's totals entry.
        host.ponerCampo(QStringLiteral("Imp3"), TotalColumna(dcd2, 4));
        for (int r = 1; r <= host.empresas(); ++r) {
            host.seleccionarEmpresa(r);
            GridData &dcd3 = host.gridEmpresa(QStringLiteral("dcd3"));
            EliminarFilasPorClave(dcd3, clave);
            host.ponerCampoEmpresa(QStringLiteral("Imp5"), TotalColumna(dcd3, 4));
            // The participant breakdown is summed before guardarEmpresa, so the stored record
            // holds the new Imp5 and its sums.
            host.sumarDesglosesParticipante();
            host.guardarEmpresa();
        }
    }
    EliminarFila(aep, fila);
    host.calcularPresupuesto();
    host.sumarDesglosesSolicitante();
    host.totalesParticipantes();
    return true;
}

// The walk covers rows 1..n+1: each stored company is summed and stored, while row n+1 ("<nova
// empresa>") is only selected. The earlier row is then selected again, or row 1 when there was
// none; with n = 2 and filaEmpresa 0, the rows visited are 1, 2, 3 and then 1.
void CascadaActividadAnadir(HostCascada &host)
{
    host.calcularPresupuesto();
    host.sumarDesglosesSolicitante();
    const int anterior = host.filaEmpresa();
    const int n = host.empresas();
    for (int r = 1; r <= n + 1; ++r) {
        host.seleccionarEmpresa(r);
        if (r <= n) {
            host.sumarDesglosesParticipante();
            host.guardarEmpresa();
        }
    }
    host.seleccionarEmpresa(anterior > 0 ? anterior : 1);
}

void CascadaActividadEditar(HostCascada &host)
{
    // A blank row 1 column 1 means the activities grid is empty, and then no company is stored.
    if (host.grid(QStringLiteral("act")).cell(1, 1).isEmpty())
        return;
    for (int r = 1; r <= host.empresas(); ++r) {
        host.seleccionarEmpresa(r);
        host.guardarEmpresa();
    }
    host.calcularPresupuesto();
}

bool CascadaActividadEliminar(HostCascada &host, int fila)
{
    GridData &act = host.grid(QStringLiteral("act"));
    // The number is read before the question so the question can name it.
    const QString numero = act.cell(0, fila);
    if (!prompter().confirm(utf8("Aquest canvi suposa esborrar les dades introduides a l'activitat ") + numero
                            + utf8(" i els seus desglossaments associats, desitja continuar?")))
        return false;
    // The guard keeps the company question off while each company is selected and stored, and
    // switches it back on at every return and on a throw.
    SinPreguntarEmpresa sinPreguntar(host);
    const int anterior = host.filaEmpresa();
    bool ok = false;
    // The trimmed number n is handed to DecrementarNumeros, while rows are matched against numero
    // exactly as read from the cell.
    const int n = numero.trimmed().toInt(&ok);
    // A blank activity row has no number: nothing refers to it.
    if (ok) {
        // For one breakdown, the lambda removes the deleted activity's rows and lowers the later
        // numbers. It then writes the new amount total through poner, which sets either the
        // applicant field or the shown company's field.
        auto limpiar = [&](GridData &g, const DesgloseActividad &d, auto poner) {
            EliminarFilasPorValor(g, numero, d.columnaActividad);
            DecrementarNumeros(g, n, d.columnaActividad);
            poner(QLatin1String(d.campo), TotalColumna(g, d.columnaImporte));
        };
        for (const DesgloseActividad &d : kDesglosesSolicitante)
            limpiar(host.grid(QLatin1String(d.grid)), d,
                    [&](const QString &c, const QString &v) { host.ponerCampo(c, v); });
        for (int r = 1; r <= host.empresas(); ++r) {
            host.seleccionarEmpresa(r);
            for (const DesgloseActividad &d : kDesglosesEmpresa)
                limpiar(host.gridEmpresa(QLatin1String(d.grid)), d,
                        [&](const QString &c, const QString &v) { host.ponerCampoEmpresa(c, v); });
            host.guardarEmpresa();
        }
    }
    // act loses the row only after every breakdown has been cleaned; RenumerarFilas then numbers
    // the remaining rows again.
    EliminarFila(act, fila);
    RenumerarFilas(act);
    // A second walk runs after act has been renumbered, so each participant sum is worked out
    // against the final activity list and stored. The shown company is restored only when
    // companies exist.
    if (ok) {
        for (int r = 1; r <= host.empresas(); ++r) {
            host.seleccionarEmpresa(r);
            host.sumarDesglosesParticipante();
            host.guardarEmpresa();
        }
        if (host.empresas() > 0)
            host.seleccionarEmpresa(anterior > 0 ? anterior : 1);
    }
    host.calcularPresupuesto();
    host.sumarDesglosesSolicitante();
    host.totalesParticipantes();
    return true;
}

void VaciarGestionEmpresas(HostCascada &host)
{
    // With no stored companies, nothing is touched, the totals and budget included.
    if (host.empresas() == 0)
        return;
    SinPreguntarEmpresa sinPreguntar(host);
    const int anterior = host.filaEmpresa();
    // dad3 is in the table, so the lookup never gets nullptr here; its totals entry sends column 3
    // into Imp3.
    const AccionGrid &gestion = *accionGrid(QStringLiteral("dad3"));
    for (int r = 1; r <= host.empresas(); ++r) {
        host.seleccionarEmpresa(r);
        GridData &g = host.gridEmpresa(gestion.grid);
        // Companies whose dad3 is already empty are neither changed nor stored again.
        if (GridVacio(&g))
            continue;
        VaciarGrid(g);
        for (const TotalGrid &t : gestion.totales)
            host.ponerCampoEmpresa(t.campo, TotalColumna(g, t.columna));
        host.sumarDesglosesParticipante();
        host.guardarEmpresa();
    }
    host.seleccionarEmpresa(anterior > 0 ? anterior : 1);
    host.totalesParticipantes();
    host.calcularPresupuesto();
}

bool CascadaPersonaEliminar(HostCascada &host, bool empresa, int fila)
{
    // A declined question returns false with nothing changed. Cost rows are matched on the
    // person's name in column 0 and role rows in column 1; a blank name deletes only the person
    // row.
    if (!prompter().confirm(utf8("Aquest canvi suposa esborrar les dades introduides de la persona i els seus "
                              "desglossaments associats, desitja continuar?")))
        return false;
    // The lambda picks the company pages' grid or the applicant's grid by name, so one path serves
    // both perp and per.
    auto grid = [&](const char *n) -> GridData & {
        return empresa ? host.gridEmpresa(QLatin1String(n)) : host.grid(QLatin1String(n));
    };
    GridData &personas = grid(empresa ? "perp" : "per");
    const QString nombre = personas.cell(0, fila);
    if (!nombre.isEmpty()) {
        // On the company side, only the shown company's grids change and this function does not
        // store them. The applicant side also clears the management grids dpcp and
        // rolActivitatGes.
        if (empresa) {
            EliminarFilasPorValor(grid("dpc2"), nombre, 0);
            EliminarFilasPorValor(grid("rolActivitatp"), nombre, 1);
            host.ponerCampoEmpresa(QStringLiteral("Imp2"), TotalColumna(grid("dpc2"), 6));
        } else {
            EliminarFilasPorValor(grid("dpc"), nombre, 0);
            EliminarFilasPorValor(grid("dpcp"), nombre, 0);
            EliminarFilasPorValor(grid("rolActivitat"), nombre, 1);
            EliminarFilasPorValor(grid("rolActivitatGes"), nombre, 1);
            host.ponerCampo(QStringLiteral("Imp2"), TotalColumna(grid("dpc"), 6));
            host.ponerCampo(QStringLiteral("Imp_gesper"), TotalColumna(grid("dpcp"), 6));
        }
    }
    EliminarFila(personas, fila);
    host.calcularPresupuesto();
    if (empresa)
        host.sumarDesglosesParticipante();
    else
        host.sumarDesglosesSolicitante();
    host.totalesParticipantes();
    return true;
}

} // namespace vv::form
