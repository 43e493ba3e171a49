#pragma once
// The row actions of the form's grids as data, and the cascades that keep the rows other grids
// refer to (entities by key, activities by number, persons by name) consistent in the applicant's
// grids and in every stored participant company. No widgets: the cascades work on GridData and
// reach the form and the company part through HostCascada.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vv {
class GridData;
}

namespace vv::form {

// Preconditions of "Afegir" (the message is shown and the action stops).
enum class Precondicion {
    M1,  // applicant type `dadesmida` empty (`fitxempsoltip` for the company grids)
    M2,  // company type empty ("Dades generals de l'empresa participant")
    M3,  // company type empty ("Fitxa d'empresa participant")
    M4,  // applicant type contains "organisme"
    M5,  // company type contains "organisme"
    M6,  // the activities grid `act` is empty
    M7,  // the project type is not collaborative
    M8,  // the project was declared without management costs (`noeranet`)
};

enum class Seguimiento {
    Nada,
    CascadaEntidad,   // on edit and delete
    CascadaActividad, // on add, edit and delete
    CascadaPersona,   // on delete
    RecalcularSolicitante,
    RecalcularEmpresa,
};

struct TotalGrid {
    int columna;
    QString campo;
};

struct AccionGrid {
    QString grid;
    bool empresa = false;     // the grid stands on the company pages
    QString dialogo;          // the row dialog's class
    bool libre = false;       // created without owner
    QString titulo;           // caption given to the dialog; empty: its own
    QString etiqueta;         // or the caption of this label of the grid's owner
    bool etiquetaFormulario = false; // the label is the application form's
    QList<Precondicion> precondiciones;
    QList<TotalGrid> totales;
    Seguimiento seguimiento = Seguimiento::Nada;
    QString nuevo, editar, eliminar; // action names
    bool dobleClic = false;   // bound to the double-click dispatch
    bool intro = false;       // bound to the Enter dispatch
    int columnaVacio = 0;     // column whose row-1 cell tells an empty grid
};

// The 24 grids with row actions, in the table's order.
const QList<AccionGrid> &accionesGrids();
const AccionGrid *accionGrid(const QString &grid);

// What the preconditions read.
struct DatosPrecondicion {
    QString tipoSolicitante; // `dadesmida`
    QString tipoEmpresa;     // `fitxempsoltip` of the company pages
    QString tipoProyecto;    // `projtipus`
    bool actividadesVacio = true;
    bool sinDespesesGestio = false; // `noeranet` checked
};
// The message of the first precondition of the grid's "Afegir" that fails; empty when all pass.
QString comprobarPrecondiciones(const AccionGrid &accion, const DatosPrecondicion &datos);
QString mensajePrecondicion(Precondicion p);

// Double click and Enter: the name of the action to run ("_editar" when the first data row's
// column 0 is filled, "_nuevo" otherwise). The form looks it up ignoring case.
QString accionDespacho(const GridData &grid);

// Empties a grid: its data rows blanked, RowCount 2. The remaining blank row loses its hidden key
// as well, so that no cascade can later match a stale key in an empty grid.
void VaciarGrid(GridData &grid);

// What the cascades need of the form and its company part.
class HostCascada {
public:
    virtual ~HostCascada();
    // Applicant's grids and total fields.
    virtual GridData &grid(const QString &nombre) = 0;
    virtual void ponerCampo(const QString &nombre, const QString &valor) = 0;
    // Stored companies: rows 1..n of the company list; n + 1 is "<nova empresa>".
    virtual int empresas() const = 0;
    virtual int filaEmpresa() const = 0;
    // Selects a row of the company list and shows its company in the pages.
    virtual void seleccionarEmpresa(int fila) = 0;
    // Grids and fields of the company pages (the company shown).
    virtual GridData &gridEmpresa(const QString &nombre) = 0;
    virtual void ponerCampoEmpresa(const QString &nombre, const QString &valor) = 0;
    // Stores the shown company ("Desa empresa").
    virtual void guardarEmpresa() = 0;
    // The question before another company replaces a changed one.
    virtual void preguntarEmpresa(bool on) = 0;
    // Budget.
    virtual void sumarDesglosesSolicitante() = 0;
    virtual void sumarDesglosesParticipante() = 0;
    virtual void calcularPresupuesto() = 0;
    virtual void totalesParticipantes() = 0;
};

// Entity renamed: its collaboration rows take the new name, in the applicant's `dcd2` and in
// `dcd3` of every stored company (each stored again). Nothing for an empty key.
void CascadaEntidadEditar(HostCascada &host, int fila);
// Deletes entity row `fila` of `aep` after the question, with its collaboration rows everywhere.
// Answers false when the user declined.
bool CascadaEntidadEliminar(HostCascada &host, int fila);
// After an activity was added or edited.
void CascadaActividadAnadir(HostCascada &host);
void CascadaActividadEditar(HostCascada &host);
// Deletes activity row `fila` of `act` after the question, with every breakdown row of it; the
// later activities are renumbered everywhere. The company question is on again afterwards.
bool CascadaActividadEliminar(HostCascada &host, int fila);
// "No" to the management-costs question: the management grid `dad3` of every stored company that
// holds rows is emptied, its total and breakdown worked out again and the company stored; the
// company shown before is shown again and the budget follows.
void VaciarGestionEmpresas(HostCascada &host);
// Deletes person row `fila` of `per` (applicant) or `perp` (company pages) after the question,
// with the person's cost and role rows.
bool CascadaPersonaEliminar(HostCascada &host, bool empresa, int fila);

inline const QString kNovaEmpresa = QStringLiteral("<nova empresa>");

} // namespace vv::form
