/*
 * Describes each shareholder and aid declaration as a static table (fields, required fields, help
 * numbers, group caption), and each owner's grids as GridDeclaracionInfo entries keyed by owner
 * kind and grid name. TFDeclaracion builds its row editor from its type's table, wraps the fields
 * in a group box and adds the per-type checks. It reads and writes the selected row of the grid in
 * Grid, which the opener must set before Nuevo or Editar. AnadirDeclaracion, EditarDeclaracion and
 * EliminarDeclaracion are the openers' steps around the dialog, and TotalesDeclaracion refreshes
 * an owner's total fields from column sums.
 */
#include "dialogs/tfdeclaracion.h"

#include "core/griddata.h"
#include "core/mensajes.h"
#include "core/presupuesto.h"
#include "core/prompter.h"
#include "core/textutil.h"
#include "core/utf8.h"
#include "core/validators.h"
#include "core/widgets/camposedicion.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/focuscontroller.h"
#include "dialogs/tfayuda00.h"

#include <QAction>
#include <algorithm>
#include <stdexcept>
#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>

namespace vv::dialogs {

PropietarioDeclaracion::~PropietarioDeclaracion() = default;

namespace {

using T = TipoCampo;
using K = TeclaCampo;


// Appended to the window title, the group caption and the required-field names, and only for the
// fishing-sector grids.
const QString kPesca = QStringLiteral(" en el sector pesquer");
const QString kExcesoParticipacion = utf8("No pot superar el 100% de la participació.");
const QString kFechaAnterior2000 = QStringLiteral("La data ha de ser posterior a 01/01/2000");

// Thin wrapper so that the same-costs and de minimis tables, which give no required name, can
// leave `obligatorio` empty.
CampoFila campo(const char *control, int valor, T tipo, const char *etiqueta, int longitud,
                const char *obligatorio = "")
{
    return campoFila(control, valor, tipo, etiqueta, longitud, obligatorio);
}

// A required field and the name its message gives; `conConcesion`: required only when the grant
// date is filled.
struct Requerido {
    const char *control;
    const char *nombre;
    bool conConcesion = false;
};

// Everything one declaration type needs beyond its row table. It is built once per type by
// declaracion().
struct Declaracion {
    TablaDialogo tabla;
    QString nombreGrupo;      // the group box's component name
    QString tituloGrupo;      // its caption
    QString aceptarAnadir;    // the accept caption in add mode
    QList<Requerido> requeridos;
    QList<QPair<QString, int>> ayudas; // edit and help number (shown on entering it empty)
};

Declaracion capital()
{
    Declaracion d;
    TablaDialogo &t = d.tabla;
    t.clase = QStringLiteral("TFCapital");
    t.titulo = utf8("Distribució del capital: Accionista");
    t.cliente = QSize(430, 0);
    t.grids = {QStringLiteral("GridCapital"), QStringLiteral("GridCapital_par")};
    t.ancla = QStringLiteral("nom");
    // Matches the count of fields listed below.
    t.valores = 4;
    t.campos = {campo("nom", 0, T::Texto, "Nom de l'accionista:", 60, "Nom de l'accionista"),
                campo("plantilla", 1, T::Importe, "Plantilla:", 8, "Plantilla"),
                campo("facturacio", 2, T::Importe, "Facturació (€):", 15, "Facturació (€)"),
                campo("participacio", 3, T::Importe, "% Participació:", 6, "% Participació")};
    t.campos.last().tecla = K::Ultimo;
    d.nombreGrupo = QStringLiteral("GroupoDatosAccionista");
    d.tituloGrupo = t.titulo;
    d.aceptarAnadir = QStringLiteral("Afegir");
    d.requeridos = {{"nom", "Nom de l'accionista"},
                    {"plantilla", "Plantilla"},
                    {"facturacio", "Facturació (€)"},
                    {"participacio", "% Participació"}};
    // These numbers become "ajuda20.rvf" and "ajuda18.rvf" in ayudaEnter. Only the Capital dialog
    // installs the help hooks.
    d.ayudas = {{QStringLiteral("plantilla"), 20}, {QStringLiteral("facturacio"), 18}};
    return d;
}

Declaracion mismosCostes()
{
    Declaracion d;
    TablaDialogo &t = d.tabla;
    t.clase = QStringLiteral("TFmem2_5");
    t.titulo = utf8("Declaració de les ajudes rebudes/solicitades  per a les mateixes despeses");
    t.cliente = QSize(640, 0);
    t.grids = {QStringLiteral("mem2_5"), QStringLiteral("mem2_7")};
    t.ancla = QStringLiteral("organisme");
    t.valores = 11;
    t.campos = {campo("organisme", 0, T::Texto, "Organisme atorgant:", 50),
                campo("expedient", 1, T::Texto, "Núm. Expedient:", 70),
                campo("titol", 2, T::Texto, "Títol projecte o programa al qual s'acull:", 80),
                campo("datasol", 3, T::Fecha, "Data sol·licitud:", 10),
                campo("costprev", 4, T::Importe, "Cost previst:", 15),
                campo("datacon", 5, T::Fecha, "Data concessió:", 10),
                campo("costatorgat", 6, T::Importe, "Cost subvencionable atorgat:", 14),
                campo("import", 7, T::Importe, "Import subvenció atorgat:", 13),
                campo("costcredit", 8, T::Importe, "Cost crèdit atorgat:", 14),
                campo("importcredit", 9, T::Importe, "Import crèdit atorgat:", 14),
                campo("observacions", 10, T::Texto, "Observacions:", 80)};
    t.campos.last().tecla = K::Ultimo;
    d.nombreGrupo = QStringLiteral("GroupBox2");
    d.tituloGrupo = t.titulo;
    d.aceptarAnadir = QStringLiteral("&Afegir");
    // Entries whose third member is true are skipped by ValidarObligatorios while the grant date
    // "datacon" is empty.
    d.requeridos = {
        {"organisme", "organisme atorgant del full adjunt de la declaració d'ajuts per a les mateixes despeses"},
        {"titol", "títol del projecte del full adjunt de la declaració d'ajuts per a les mateixes despeses"},
        {"datasol", "data sol·licitud del full adjunt de la declaració d'ajuts per a les mateixes despeses"},
        {"costprev", "cost previst del full adjunt de la declaració d'ajuts per a les mateixes despeses"},
        {"costatorgat",
         "cost subvencionable atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses", true},
        {"import", "import subvenció atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses",
         true},
        {"costcredit", "cost crèdit atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses",
         true},
        {"importcredit", "import crèdit atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses",
         true}};
    return d;
}

Declaracion minimis()
{
    Declaracion d;
    TablaDialogo &t = d.tabla;
    t.clase = QStringLiteral("TFmem2_6");
    t.titulo = utf8("Declaració de les ajudes rebudes/solicitades  en concepte de mínimis");
    t.cliente = QSize(640, 0);
    t.grids = {QStringLiteral("mem2_6"), QStringLiteral("mem2_7"), QStringLiteral("mem2_8"),
               QStringLiteral("mem2_9")};
    t.ancla = QStringLiteral("expedient");
    t.valores = 11;
    // Column 2 is hidden, takes no key role and is disabled by the constructor. Editar still loads
    // it and AceptarExecute writes it back, so the grid's column 2 passes through the dialog
    // unchanged.
    CampoFila tajut = campo("tajut", 2, T::Texto, "", 0);
    tajut.visible = false;
    tajut.tecla = K::Ninguna;
    t.campos = {campo("expedient", 0, T::Texto, "Núm. Expedient:", 60),
                campo("titol", 1, T::Texto, "Títol projecte:", 80),
                tajut,
                campo("cost", 3, T::Importe, "Cost subvencionable sol·licitat/atorgat:", 14),
                campo("import", 4, T::Importe, "Import ajut sol·licitat/atorgat:", 13),
                campo("import_credit", 5, T::Importe, "Import crèdit atorgat:", 14),
                campo("subvencio", 6, T::Importe, "Subvenció Bruta Equivalent (SBE):", 13),
                campo("datasol", 7, T::Fecha, "Data sol·licitud:", 10),
                campo("datacon", 8, T::Fecha, "Data concessió:", 10),
                campo("organisme", 9, T::Texto, "Organisme Atorgant:", 54),
                campo("observacions", 10, T::Texto, "Observacions:", 66)};
    t.campos.last().tecla = K::Ultimo;
    d.nombreGrupo = QStringLiteral("GroupBox2");
    // The group caption is given on its own here instead of being copied from the window title.
    d.tituloGrupo = utf8("Declaració de les ajudes rebudes/solicitades en concepte de mínimis");
    d.aceptarAnadir = QStringLiteral("&Afegir");
    d.requeridos = {
        {"titol", "Títol projecte del full adjunt de la declaració d'ajuts en concepte de minimis"},
        {"datasol", "Data sol·licitud del full adjunt de la declaració d'ajuts en concepte de minimis"},
        {"organisme", "Organisme atorgant del full adjunt de la declaració d'ajuts en concepte de minimis"},
        {"cost", "Cost subvencionable sol·licitat/atorgat del full adjunt de la declaració d'ajuts en concepte de "
                 "minimis",
         true},
        {"import", "Import d'ajut atorgat del full adjunt de la declaració d'ajuts en concepte de minimis", true}};
    return d;
}

// The tables live as long as the program: the dialogs keep references into them.
const Declaracion &declaracion(TipoDeclaracion tipo)
{
    // The order must follow TipoDeclaracion (Capital 0, MismosCostes 1, Minimis 2), since the
    // enumerator is used as the index. The tables are built on the first call.
    static const Declaracion tablas[] = {capital(), mismosCostes(), minimis()};
    return tablas[int(tipo)];
}

// For example, totales("mem2_6", {{3, 2}}) sends column 3 to the field "mem2_6_11_2".
QList<TotalDeclaracion> totales(const char *grid, std::initializer_list<std::pair<int, int>> columnas)
{
    QList<TotalDeclaracion> out;
    for (const auto &[columna, sufijo] : columnas)
        out.push_back({columna, QStringLiteral("%1_11_%2").arg(QLatin1String(grid)).arg(sufijo)});
    return out;
}

QList<GridDeclaracionInfo> construirGrids()
{
    // Same-costs columns 4, 6, 7, 8 and 9 map to equal suffixes; de minimis columns 3 to 6 map to
    // suffixes 2 to 5.
    const auto mismos = {std::pair{4, 4}, std::pair{6, 6}, std::pair{7, 7}, std::pair{8, 8}, std::pair{9, 9}};
    const auto minimis = {std::pair{3, 2}, std::pair{4, 3}, std::pair{5, 4}, std::pair{6, 5}};
    using D = TipoDeclaracion;
    // Each entry gives the grid, owner kind, type, key column, fishing flag and totals. "mem2_7"
    // appears twice and is told apart only by the owner kind: it is the form's fishing de minimis
    // grid and the company pages' same-costs grid.
    return {
        {QStringLiteral("GridCapital"), true, D::Capital, 1, false, {}},
        {QStringLiteral("mem2_5"), true, D::MismosCostes, 2, false, totales("mem2_5", mismos)},
        {QStringLiteral("mem2_6"), true, D::Minimis, 1, false, totales("mem2_6", minimis)},
        {QStringLiteral("mem2_7"), true, D::Minimis, 1, true, totales("mem2_7", minimis)},
        // The annex's copy of the same-costs aids: edited from a double click only, no totals.
        {QStringLiteral("mem2_5_1"), true, D::Minimis, 1, false, {}},
        {QStringLiteral("GridCapital_par"), false, D::Capital, 1, false, {}},
        {QStringLiteral("mem2_7"), false, D::MismosCostes, 2, false, totales("mem2_7", mismos)},
        {QStringLiteral("mem2_8"), false, D::Minimis, 1, false, totales("mem2_8", minimis)},
        {QStringLiteral("mem2_9"), false, D::Minimis, 1, true, totales("mem2_9", minimis)},
    };
}

// Any type other than Capital and MismosCostes falls to the de minimis dialog.
std::unique_ptr<TFDeclaracion> crearDialogo(TipoDeclaracion tipo, PropietarioDeclaracion &p, QWidget *padre)
{
    switch (tipo) {
    case TipoDeclaracion::Capital:
        return createDialog<TFCapital>(&p, padre);
    case TipoDeclaracion::MismosCostes:
        return createDialog<TFmem2_5>(&p, padre);
    default:
        return createDialog<TFmem2_6>(&p, padre);
    }
}

// Throws std::logic_error for a grid that is not listed for this owner kind, so the openers work
// only on the grids in the table.
const GridDeclaracionInfo &infoDe(const PropietarioDeclaracion &p, const GridData &grid)
{
    const GridDeclaracionInfo *info = gridDeclaracion(p.EsSolicitante(), grid.name());
    if (!info)
        throw std::logic_error("not a declaration grid: " + grid.name().toStdString());
    return *info;
}

} // namespace

const QList<GridDeclaracionInfo> &gridsDeclaracion()
{
    // Built once on first use. Its entries keep stable addresses, which lets gridDeclaracion
    // return pointers into it.
    static const QList<GridDeclaracionInfo> grids = construirGrids();
    return grids;
}

// A linear search that returns the first entry matching both the owner kind and the grid name.
const GridDeclaracionInfo *gridDeclaracion(bool solicitante, const QString &grid)
{
    for (const GridDeclaracionInfo &g : gridsDeclaracion())
        if (g.solicitante == solicitante && g.grid == grid)
            return &g;
    return nullptr;
}

// Capital grids list no totals, so nothing is written for them. A VvError from SumarColumna is not
// caught here and leaves this function.
void TotalesDeclaracion(PropietarioDeclaracion &propietario, const GridData &grid)
{
    for (const TotalDeclaracion &t : infoDe(propietario, grid).totales)
        propietario.PonerTotal(t.campo, CentimosATexto(propietario.SumarColumna(grid, t.columna)));
}

TFDeclaracion::TFDeclaracion(TipoDeclaracion tipo, PropietarioDeclaracion *propietario, QWidget *parent)
    : TFGridFila(declaracion(tipo).tabla, nullptr, parent), m_tipo(tipo), m_propietario(propietario)
{
    const Declaracion &d = declaracion(tipo);
    setObjectName(d.tabla.clase);
    // The fields stand in a group box captioned like the dialog.
    auto *layout = qobject_cast<QBoxLayout *>(this->layout());
    QWidget *contenido = layout ? layout->itemAt(0)->widget() : nullptr;
    if (contenido) {
        m_grupo = new QGroupBox(d.tituloGrupo, this);
        m_grupo->setObjectName(d.nombreGrupo);
        m_grupo->setFocusPolicy(Qt::StrongFocus);
        auto *l = new QVBoxLayout(m_grupo);
        delete layout->replaceWidget(contenido, m_grupo); // the item that held it is ours to free
        l->addWidget(contenido);
        setFixedSize(std::max(width(), sizeHint().width()), std::max(height(), sizeHint().height()));
    }
    // Only the de minimis table has a "tajut" field.
    if (TPBEditEx *tajut = edit(QStringLiteral("tajut")))
        tajut->setEnabled(false);
    // Each date field gets the date key filter, limited to the field's length.
    for (const CampoFila &f : d.tabla.campos)
        if (f.tipo == TipoCampo::Fecha)
            filtrarTeclas(edit(f.control), FiltroTeclas::Fecha, f.longitud);
    // In de minimis dialogs, a date ValidarFecha2000 refuses on leaving the field is answered with
    // kFechaAnterior2000; its code is discarded.
    if (tipo == TipoDeclaracion::Minimis)
        for (const char *n : {"datasol", "datacon"})
            edit(QLatin1String(n))->exitCheck = [](QString &texto) -> QString {
                QString codigo;
                return ValidarFecha2000(texto, codigo) ? QString() : kFechaAnterior2000;
            };
    // The help hooks and the share check below apply to Capital only.
    if (tipo != TipoDeclaracion::Capital)
        return;
    // The help of an empty field is shown before the amount is prepared for editing.
    for (const auto &[nombre, numero] : d.ayudas) {
        TPBEditEx *e = edit(nombre);
        // The existing OnEnter is moved out and called after the help, so the help shows before
        // the amount is prepared.
        NotifyEvent preparar = std::move(e->OnEnter);
        e->OnEnter = [this, numero = numero, preparar](QWidget *w) {
            ayudaEnter(w, numero);
            if (preparar)
                preparar(w);
        };
    }
    TPBEditEx *participacio = edit(QStringLiteral("participacio"));
    // An invalid percentage returns the Catalan message for its code. A valid one is rewritten
    // through cents, so the field shows the text CentimosATexto produces.
    participacio->exitCheck = [](QString &texto) -> QString {
        QString codigo;
        if (!vPorcentaje(texto, codigo))
            return ObtenerMensajeError(codigo, QStringLiteral("cat"));
        texto = CentimosATexto(TextoACentimos(texto));
        return {};
    };
    // The share total is checked also when the field is left empty.
    participacio->OnExit = [this](QWidget *w) {
        // For example, another row at 60,00 plus 50,00 entered here gives 11000 hundredths.
        // Anything above kParticipacionCompleta is cleared with a message, and the focus stays in
        // the field.
        if (CalculaParticipacio() <= kParticipacionCompleta)
            return;
        auto *e = static_cast<TPBEditEx *>(w);
        prompter().message(kExcesoParticipacion);
        e->clear();
        FocusController::refuseExitOf(e);
    };
}

// False without a target grid or an owner, and false for every type but de minimis.
bool TFDeclaracion::Pesca() const
{
    const GridDeclaracionInfo *info =
        Grid && m_propietario ? gridDeclaracion(m_propietario->EsSolicitante(), Grid->name()) : nullptr;
    return m_tipo == TipoDeclaracion::Minimis && info && info->pesca;
}

// Without a grid entry it falls back to 2 for same costs and 1 otherwise, the same values the grid
// table uses.
int TFDeclaracion::columnaClave() const
{
    const GridDeclaracionInfo *info =
        Grid && m_propietario ? gridDeclaracion(m_propietario->EsSolicitante(), Grid->name()) : nullptr;
    if (info)
        return info->columnaClave;
    return m_tipo == TipoDeclaracion::MismosCostes ? 2 : 1;
}

void TFDeclaracion::aplicarRedaccion()
{
    // m_pescaAplicada stops kPesca from being appended again when Nuevo or Editar runs twice on
    // the same dialog.
    if (!Pesca() || m_pescaAplicada)
        return;
    m_pescaAplicada = true;
    setWindowTitle(windowTitle() + kPesca);
    if (m_grupo)
        m_grupo->setTitle(m_grupo->title() + kPesca);
}

// AceptarExecute sets m_resultado only in modify mode, so this returns false. AnadirDeclaracion
// therefore compares the grid's rows instead.
bool TFDeclaracion::Nuevo()
{
    m_resultado = false;
    m_modificar = false;
    Modo = 0;
    AsignarGrid(Grid);
    Aceptar()->setText(declaracion(m_tipo).aceptarAnadir);
    aplicarRedaccion();
    execDialog(*this);
    return m_resultado;
}

// FilaEdicion records the row being changed, and every field is loaded from its column. Without a
// Grid the dialog opens with empty fields.
bool TFDeclaracion::Editar()
{
    m_resultado = false;
    m_modificar = true;
    Modo = 1;
    AsignarGrid(Grid);
    Aceptar()->setText(QStringLiteral("Modificar"));
    aplicarRedaccion();
    if (Grid) {
        FilaEdicion = Grid->Row();
        for (const CampoFila &f : declaracion(m_tipo).tabla.campos)
            edit(f.control)->setText(Grid->cell(f.valor, FilaEdicion));
    }
    execDialog(*this);
    return m_resultado;
}

bool TFDeclaracion::ValidarObligatorios()
{
    // True when there is no "datacon" field (Capital), so conditional entries count as required
    // there. For example, a de minimis row with both "datacon" and "cost" empty raises no message
    // for "cost".
    const bool concesion = !edit(QStringLiteral("datacon")) || !edit(QStringLiteral("datacon"))->text().isEmpty();
    for (const Requerido &r : declaracion(m_tipo).requeridos) {
        TPBEditEx *e = edit(QLatin1String(r.control));
        // Stops at the first empty required field, in table order.
        if (!e->text().isEmpty() || (r.conConcesion && !concesion))
            continue;
        QString nombre = utf8(r.nombre);
        if (Pesca())
            nombre += kPesca;
        prompter().message(QStringLiteral("El camp \"") + nombre + QStringLiteral("\" no pot estar buit"));
        e->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

qint64 TFDeclaracion::CalculaParticipacio() const
{
    const QString propia = edit(QStringLiteral("participacio"))->text();
    // For example, with rows at 30,00 and 40,00 and row 2 edited to 45,00, the total is 3000 +
    // 4500 = 7500. The selected row is skipped only in modify mode, so its old value is not
    // counted twice.
    qint64 total = propia.isEmpty() ? 0 : TextoACentimos(propia);
    if (Grid)
        for (int r = 1; r < Grid->RowCount(); ++r) {
            const QString celda = Grid->cell(kColumnaParticipacion, r);
            if (!celda.isEmpty() && !(m_modificar && r == Grid->Row()))
                total = SumarCentimos(total, TextoACentimos(celda));
        }
    // A negative total is reported as 0.
    return total > 0 ? total : 0;
}

void TFDeclaracion::ajustarGrid()
{
    // Row heights are refitted only for the two aid-declaration types, never for Capital.
    if (Grid && m_propietario && m_tipo != TipoDeclaracion::Capital)
        m_propietario->AjustarAltoFilas(*Grid);
}

void TFDeclaracion::AceptarExecute()
{
    // The required fields are checked first. Leaving the current field then runs its exitCheck and
    // OnExit, and a refusal stops the accept.
    if (!Grid || !ValidarObligatorios())
        return;
    // Leaving the field being edited runs its check; a refusal keeps the focus there.
    if (!Foco()->leaveCurrentField())
        return;
    if (m_grupo)
        m_grupo->setFocus(Qt::OtherFocusReason);
    Foco()->flush();
    const int fila = Grid->Row();
    // With no selected data row, nothing is written.
    if (fila < 1)
        return;
    const QList<CampoFila> &campos = declaracion(m_tipo).tabla.campos;
    Grid->beginUpdate();
    for (const CampoFila &f : campos)
        Grid->setCell(f.valor, fila, edit(f.control)->text());
    Grid->endUpdate();
    if (m_tipo != TipoDeclaracion::Capital && m_propietario)
        TotalesDeclaracion(*m_propietario, *Grid);
    if (!m_modificar) {
        // For example, in an empty grid (RowCount 2) the first accept fills row 1. Row 1's key
        // column is now filled, so row 2 is appended and selected for the next accept.
        if (Grid->RowCount() > 1 && !Grid->cell(columnaClave(), 1).isEmpty()) {
            Grid->setRowCount(Grid->RowCount() + 1);
            ajustarGrid();
        }
        Grid->setRow(Grid->RowCount() - 1);
    }
    // The fields are cleared and the focus returns to the anchor field, ready for the next row.
    VaciarCampos();
    if (QWidget *primero = edit(declaracion(m_tipo).tabla.ancla))
        primero->setFocus(Qt::OtherFocusReason);
    // Only modify mode closes on accept, answering true. Add mode stays open.
    if (m_modificar) {
        m_resultado = true;
        QDialog::accept();
        ajustarGrid();
    }
}

void TFDeclaracion::CancelarExecute()
{
    // In add mode the appended blank row is left in place; AnadirDeclaracion drops it afterwards.
    m_resultado = false;
    QDialog::reject();
    ajustarGrid();
}

void TFDeclaracion::ayudaEnter(QWidget *w, int numero)
{
    auto *e = static_cast<TPBEditEx *>(w);
    // The help shows only while the grid holds just one blank row, the field is empty and a help
    // number is set.
    const bool soloBlanca = Grid && Grid->RowCount() == 2 && Grid->cell(columnaClave(), 1).isEmpty();
    if (!soloBlanca || !e->text().isEmpty() || numero == 0)
        return;
    try {
        // Any exception from MostrarAyuda is swallowed.
        MostrarAyuda(this, 295, 350, QStringLiteral("ajuda%1.rvf").arg(numero));
    } catch (...) {
        // The help never stops the entry.
    }
}

bool AnadirDeclaracion(QWidget *padre, PropietarioDeclaracion &propietario, GridData &grid, bool vaciarUltima)
{
    const GridDeclaracionInfo &info = infoDe(propietario, grid);
    // What the grid held: the first row accepted into an empty grid fills its blank row, so
    // the row count comes back to where it was although a row was added.
    QList<QStringList> antes;
    for (int r = 1; r < grid.RowCount(); ++r)
        antes << grid.rowCells(r);
    // This applies the same rule as AceptarExecute: a blank row is appended only when row 1's key
    // column is filled.
    if (grid.RowCount() > 1 && !grid.cell(info.columnaClave, 1).isEmpty())
        grid.setRowCount(grid.RowCount() + 1);
    const int ultima = grid.RowCount() - 1;
    // With vaciarUltima, every cell of the row the dialog will write into is emptied first.
    if (vaciarUltima)
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.setCell(c, ultima, QString());
    grid.setRow(ultima);
    bool resultado = false;
    {
        // The dialog is destroyed at the end of this block, before the rows are read back.
        auto dialogo = crearDialogo(info.tipo, propietario, padre);
        dialogo->Grid = &grid;
        resultado = dialogo->Nuevo();
    }
    // Nuevo returns false, so the trailing blank row is dropped whenever more than one data row
    // remains. For example, a grid with one filled row becomes 3 rows when the blank is appended,
    // and goes back to 2 on close.
    if (!resultado && grid.RowCount() > 2)
        grid.setRowCount(grid.RowCount() - 1);
    QList<QStringList> despues;
    for (int r = 1; r < grid.RowCount(); ++r)
        despues << grid.rowCells(r);
    // For example, when an empty grid gets its first row, `antes` holds one blank row and
    // `despues` one filled row, so this returns true although the row count did not change.
    return despues != antes;
}

bool EditarDeclaracion(QWidget *padre, PropietarioDeclaracion &propietario, GridData &grid)
{
    const GridDeclaracionInfo &info = infoDe(propietario, grid);
    const int fila = grid.Row();
    // Refuses the header row, a row out of range and a row whose key column is blank.
    if (fila < 1 || fila >= grid.RowCount() || grid.cell(info.columnaClave, fila).isEmpty())
        return false;
    auto dialogo = crearDialogo(info.tipo, propietario, padre);
    dialogo->Grid = &grid;
    return dialogo->Editar();
}

void EliminarDeclaracion(GridData &grid, int columnaClave)
{
    const int fila = grid.Row();
    grid.beginUpdate();
    // For example, with RowCount 4 and row 2 selected, row 3 is copied into row 2 and RowCount
    // becomes 3. With RowCount 2 the only data row is blanked instead, and nothing changes when
    // its key column is already empty.
    if (grid.RowCount() > 2 && fila >= 1 && fila < grid.RowCount()) {
        for (int r = fila; r < grid.RowCount() - 1; ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                grid.setCell(c, r, grid.cell(c, r + 1));
        grid.setRowCount(grid.RowCount() - 1);
    } else if (grid.RowCount() == 2 && !grid.cell(columnaClave, 1).isEmpty()) {
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.setCell(c, 1, QString());
    }
    grid.endUpdate();
}

} // namespace vv::dialogs
