/*
 * Runs the whole-document validation of a TFPIC form and reports each problem to the form's host.
 * ValidadorSolicitud reads controls by name from the form's own registry (texts, checkboxes and
 * grids as GridData) and funnels every problem through error(), which drops the entry when the
 * form has no host. ValidarSolicitud first reports the stored values that their fields' checks
 * reject, then walks the scroll-box pages in component order, and then runs the cross-page rules
 * in a fixed order, which is the order of the entries. Two of those rules also write to the form:
 * they set the C_700/C_710 indicators and the `per` grid's column titles. instalarValidacion wraps
 * the whole run as the form's ParteValidacion.
 */
#include "form/validacion.h"

#include "core/griddata.h"
#include "core/identidad.h"
#include "core/presupuesto.h"
#include "core/textutil.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "form/accionesgrid.h"
#include "form/carpetadocumento.h"
#include "form/memoria.h"
#include "form/preguntas.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "form/valorescampos.h"

#include <QFileInfo>
#include <QScrollArea>

#include <cmath>
#include <optional>

namespace vv::form {

namespace {


// Wraps a value in straight double quotes, the way field names and values are set apart inside the
// messages.
QString entreComillas(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }


// Amount of an optional field, in cents: the empty text counts as zero. None for a text that is
// no amount: the rule reading it leaves it to the field's own check, which names it.
std::optional<qint64> importe(const QString &t)
{
    if (t.isEmpty())
        return 0;
    try {
        return TextoACentimos(t);
    } catch (const VvError &) {
        // Only VvError is turned into "no amount"; any other exception from TextoACentimos goes on
        // to the caller.
        return std::nullopt;
    }
}

// Date of a text, or none when TextoAFecha throws VvError; the empty text gets no special case
// here, so callers test emptiness themselves first.
std::optional<QDate> fechaValidada(const QString &t)
{
    try {
        return TextoAFecha(t);
    } catch (const VvError &) {
        return std::nullopt;
    }
}

} // namespace

QString textoValidacionCorrecta() { return utf8("Les dades han estat validades amb èxit."); }

// Built once on first use and returned by reference, so the list lives as long as the program.
const QStringList &paginasSinValidar()
{
    static const QStringList kPaginas = {QStringLiteral("sc4"), QStringLiteral("sc6"),
                                         QStringLiteral("sc9"), QStringLiteral("sc13")};
    return kPaginas;
}

ValidadorSolicitud::ValidadorSolicitud(TFPIC &form) : m_form(form) {}

ValidadorSolicitud::~ValidadorSolicitud() = default;

void ValidadorSolicitud::ObligatoriosPagina(QWidget *pagina)
{
    m_form.ValidarObligatorios(m_form.ObtenerControles(pagina));
}

// Current text of the named control in the form's own registry; controls of the company frame are
// not found by this.
QString ValidadorSolicitud::texto(const char *nombre) const
{
    return controlText(m_form.registry().widget(QLatin1String(nombre)));
}

// A name with no TCheckBoxEx behind it counts as unchecked.
bool ValidadorSolicitud::marcado(const char *nombre) const
{
    auto *c = m_form.registry().get<TCheckBoxEx>(QLatin1String(nombre));
    return c && c->isChecked();
}

// Without a host the entry is silently lost; the control is looked up by name among the form's
// components and the row is always -1.
void ValidadorSolicitud::error(const QString &mensaje, const char *control)
{
    if (DocumentHost *host = m_form.host())
        host->AnadirError(m_form.NombreSolicitud(), mensaje, m_form.component(QLatin1String(control)), -1);
}

void ValidadorSolicitud::ValidarSolicitud()
{
    // Each field's own check on its stored value, first: the page rules below read the values.
    InformarValoresRechazados(m_form, ValoresRechazados(m_form));
    // The pages in the order of the form definition; the company pages are validated apart.
    for (QObject *c : m_form.components()) {
        // Only QScrollArea components count as pages; the listed ones get neither the
        // required-field check nor any page rule.
        auto *pagina = qobject_cast<QScrollArea *>(c);
        if (!pagina || paginasSinValidar().contains(pagina->objectName()))
            continue;
        obligatorios(pagina);
        // A page's own rules run right after its required fields, so their entries follow that
        // page's required-field entries.
        if (pagina->objectName() == QLatin1String("sc1"))
            ValidarPaginaSolicitud();
        else if (pagina->objectName() == QLatin1String("sc2"))
            ValidarPaginaEmpresa();
    }
    // The cross-page rules run once, after every page, in this order.
    participantes();
    indicadoresDespesa();
    prototipo();
    gridsBajoNo();
    fechasActividades();
    declaraciones();
    medidasAcoso();
    titulosPersonal();
    adjunto();
}

void ValidadorSolicitud::obligatorios(QWidget *pagina) { ObligatoriosPagina(pagina); }

void ValidadorSolicitud::ValidarPaginaSolicitud()
{
    const QString solimport = texto("solimport");
    const QString solinvpre = texto("solinvpre");
    const std::optional<qint64> sol = importe(solimport), previst = importe(solinvpre);
    // Both texts must be present and read as amounts: for example, 6 000 000 cents requested
    // against 5 500 000 cents previewed gives the message.
    if (!solimport.isEmpty() && !solinvpre.isEmpty() && sol && previst && *previst < *sol)
        error(utf8("L'import sol·licitat no pot ser superior al consignat al camp ")
                  + entreComillas(QStringLiteral("cost subvencionable previst")),
              "solimport");
    // A computed total that is no amount is no total of 50.000 € either.
    if (previst.value_or(0) < 5'000'000)
        error(utf8("El cost total subvencionable del projecte ha de ser més gran o igual a 50.000 € per "
                "poder ser susceptible d'aquests ajuts."),
              "solinvpre");
}

void ValidadorSolicitud::ValidarPaginaEmpresa()
{
    const ComponentRegistry &reg = m_form.registry();

    // The capital rules are skipped when the size text contains "organisme", in any letter case.
    if (!texto("dadesmida").contains(QLatin1String("organisme"), Qt::CaseInsensitive)) {
        const GridData *capital = reg.gridData(QStringLiteral("GridCapital"));
        std::optional<qint64> total;
        // When the grid is missing or a share throws, `total` stays empty and the "fill up to
        // 100%" message is the one given.
        try {
            if (capital)
                total = TotalParticipacion(*capital);
        } catch (const VvError &) {
            // A share that is no number completes no distribution.
        }
        // Two rows with an empty column 1 in row 1 is the untouched grid: it gets the empty-field
        // message rather than the 100% one.
        if (capital && capital->RowCount() == 2 && capital->cell(1, 1).isEmpty())
            error(QStringLiteral("El camp ") + entreComillas(utf8("distribució de capital"))
                      + QStringLiteral(" no pot estar buit."),
                  "GridCapital");
        else if (!total || *total != kParticipacionCompleta)
            error(utf8("Ha de reomplir el quadre de la distribució del capital fins que s'especifiqui el "
                    "100% de participació."),
                  "GridCapital");
    }

    const QString participantes = texto("dadgnemp");
    if (!participantes.isEmpty()) {
        const GridData *empresas = reg.gridData(QStringLiteral("empresaspp"));
        // A missing list counts as two rows, which is the grid with no participant.
        const int filas = empresas ? empresas->RowCount() : 2;
        // The declared count must equal the list's RowCount minus 2: "3" expects RowCount 5. A
        // text that TextoAEntero does not read skips the comparison.
        const std::optional<int> numero = TextoAEntero(QuitarPuntos(participantes));
        // Only the literal text "0" triggers this, and only for a collaborative project whose list
        // has no participant rows.
        if (texto("projtipus").contains(utf8("Col·laboratius"), Qt::CaseInsensitive)
            && participantes == QLatin1String("0") && filas == 2)
            error(utf8("El nombre de participants ha de ser més gran a 0."), "dadgnemp");
        else if (numero && filas != *numero + 2) // a count that is no number: its own check names it
            error(utf8("S'ha introduït un nombre d'empreses participants diferent al que s'ha consignat al "
                    "camp ")
                      + entreComillas(utf8("nombre d'empreses participants")) + utf8(" de la pàgina 3."),
                  "dadgnemp");
    }

    const QString total = texto("totcostsub");
    // The comparison is literal: only the empty text and "0,00" count as zero. The entry names
    // control "a1", not `totcostsub`.
    if (total.isEmpty() || total == QLatin1String("0,00"))
        error(utf8("El pressupost subvencionable del projecte ha de ser més gran que zero."), "a1");
}

double ValidadorSolicitud::SumaCapital() const
{
    const GridData *capital = m_form.registry().gridData(QStringLiteral("GridCapital"));
    // Cents to percent by dividing by 100. A missing grid answers 0, and a VvError from
    // TotalParticipacion is not caught here.
    return capital ? double(TotalParticipacion(*capital)) / 100.0 : 0.0;
}

void ValidadorSolicitud::participantes()
{
    const GridData *empresas = m_form.registry().gridData(QStringLiteral("empresaspp"));
    if (!empresas)
        return;
    // Row 0 is the header; the message numbers a participant by its grid row.
    for (int r = 1; r < empresas->RowCount(); ++r) {
        const QString nif = empresas->cell(0, r);
        if (nif != kNovaEmpresa && empresas->cell(2, r) == QLatin1String("No validada"))
            error(utf8("No s'ha validat l'entitat participant número ") + entreComillas(QString::number(r)),
                  "empresaspp");
        else if (nif == kNovaEmpresa && r == empresas->Row()
                 && m_form.partes().empresas().Mostrada().cambiada)
            error(utf8("Ha emplenat dades d'una nova empresa que no han estat guardades. Revise aquestes "
                    "dades."),
                  "empresaspp");
    }
    // What the annex prints and the export carries of each company is its stored record, whatever
    // the list says of it: each value through its field's own check.
    const auto anexos = m_form.Anexos();
    // The per-record check needs both the company frame and the annex node; without either, only
    // the list rows above are judged.
    if (const TFrame_empresas *paginas = m_form.Frame_empresas1(); paginas && anexos && anexos->node())
        for (const QString &m : ValoresRechazadosEmpresas(paginas->registry(), *anexos->node()))
            error(m, "empresaspp");
}

void ValidadorSolicitud::indicadoresDespesa()
{
    // The annex and the export read whether the applicant has research or development costs.
    const auto marcar = [this](const char *destino, const char *origen) {
        const QString t = texto(origen);
        if (auto *e = m_form.registry().get<TPBEditEx>(QLatin1String(destino)))
            e->setText(!t.isEmpty() && t != QLatin1String("0,00") ? QStringLiteral("1") : QString());
    };
    marcar("C_700", "a1");
    marcar("C_710", "a2");
}

void ValidadorSolicitud::prototipo()
{
    const GridData *ppp = m_form.registry().gridData(QStringLiteral("ppp"));
    if (marcado("prop1") && ppp && ppp->cell(0, 1).isEmpty())
        error(utf8("Ha d'introduir almenys les dades corresponents al desenvolupament d'un prototipus o "
                "planta pilot"),
              "prop1");
}

void ValidadorSolicitud::gridsBajoNo()
{
    // Rows beside "No" or no answer would print and count beside an answer that excludes them.
    const ComponentRegistry &r = m_form.registry();
    LectorSolicitante lector;
    // Checkboxes answer "S" or "N" and other controls their text, so BuscarFilasExcluidas reads
    // the answers without knowing the widget types.
    lector.valor = [&r](const QString &n) {
        if (auto *c = r.get<TCheckBoxEx>(n))
            return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
        return controlText(r.widget(n));
    };
    lector.conFilas = [&r](const QString &g) { return !GridVacio(r.gridData(g)); };
    const auto anexos = m_form.Anexos();
    // The Latin-1 temporary lives until the end of the full expression, which covers the error()
    // call that reads it.
    for (const FilasExcluidas &f : BuscarFilasExcluidas(lector, anexos ? anexos->node() : nullptr))
        error(MensajeFilasExcluidas(f), ControlFilasExcluidas(f).toLatin1().constData());
}

void ValidadorSolicitud::fechasActividades()
{
    const QString inicio = texto("dginiral");
    const QString fin = texto("dgfinral");
    const GridData *act = m_form.registry().gridData(QStringLiteral("act"));
    // The rule needs both project dates and at least one activity in the first row; otherwise
    // nothing is reported.
    if (inicio.isEmpty() || fin.isEmpty() || !act || act->cell(0, 1).isEmpty())
        return;
    // A project date that is no date is named by its own check; the activities wait for it.
    const std::optional<QDate> iniProyecto = fechaValidada(inicio), finProyecto = fechaValidada(fin);
    if (!iniProyecto || !finProyecto)
        return;
    // Each activity's two dates are read separately, so an unreadable start date still lets its
    // end date be compared. A date equal to the project's passes.
    for (int r = 1; r < act->RowCount(); ++r) {
        const QString num = act->cell(0, r);
        const auto fechaActividad = [&](int col, const char *columna) {
            const std::optional<QDate> f = fechaValidada(act->cell(col, r));
            if (!f)
                error(QStringLiteral("La ") + utf8(columna) + QStringLiteral(" de l'activitat ") + num + QStringLiteral(" ")
                          + entreComillas(act->cell(col, r)) + utf8(" no és una data vàlida."),
                      "BitBtn1");
            return f;
        };
        const std::optional<QDate> iniAct = fechaActividad(2, "data d'inici");
        const std::optional<QDate> finAct = fechaActividad(3, "data d'acabament");
        if (iniAct && *iniProyecto > *iniAct)
            error(utf8("La data d'inici de l'activitat ") + num
                      + utf8(" no pot ser anterior a la data d'inici del projecte"),
                  "BitBtn1");
        if (finAct && *finProyecto < *finAct)
            error(utf8("La data d'acabament de l'activitat ") + num
                      + utf8(" no pot ser posterior a la data d'acabament del projecte."),
                  "BitBtn1");
    }
}

void ValidadorSolicitud::declaraciones()
{
    // The applicant's declaration sheets, each with its first grid, as the table of governing
    // questions holds them.
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        // Only the applicant's questions that name a sheet and list at least one grid are checked,
        // and only against their first grid.
        if (p.titular != Titular::Solicitante || p.full.isEmpty() || p.grids.empty())
            continue;
        const QString grid = p.grids.front().nombre;
        const GridData *g = m_form.registry().gridData(grid);
        // The entry is given when the question's "yes" box is checked and row 1 of the grid has
        // nothing in column 1.
        if (marcado(p.si.toLatin1().constData()) && g && g->RowCount() > 1 && g->cell(1, 1).isEmpty())
            error(utf8("Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre ") + p.full,
                  grid.toLatin1().constData());
    }
}

void ValidadorSolicitud::medidasAcoso()
{
    if (!marcado("sol4_2"))
        return;
    // Any one checked box among mesura1 to mesura10 is enough; names with no checkbox count as
    // unchecked.
    for (int i = 1; i <= 10; ++i)
        if (marcado(QStringLiteral("mesura%1").arg(i).toLatin1().constData()))
            return;
    error(utf8("Ha d'introduir almenys un mitjà adoptat dins del ")
              + entreComillas(utf8("Full adjunt de la declaració dels mitjans adoptats  per prevenir i detectar "
                                "casos d'assetjament sexual i d'assetjament per raó de sexe en el cas de "
                                "disposar d'una plantilla igual o superior a 25 treballadors")),
          "mesura1");
}

void ValidadorSolicitud::titulosPersonal()
{
    if (GridData *per = m_form.registry().gridData(QStringLiteral("per"))) {
        // Row 0 titles of columns 2 to 4 are rewritten on every validation, whatever the grid
        // held.
        per->setCell(2, 0, utf8("Nova contractació"));
        per->setCell(3, 0, utf8("Hores anuals totals"));
        per->setCell(4, 0, utf8("Breu curriculum vitae"));
    }
}

void ValidadorSolicitud::adjunto()
{
    // AdjuntoAusente answers the message to report, or the empty text when the attachment is in
    // place; its folder comes from the document's name.
    if (const QString falta = AdjuntoAusente(CarpetaDocumento(m_form.NombreSolicitud()), texto("ruta")); !falta.isEmpty())
        error(falta, "ruta");
}

void ValidarSolicitud(TFPIC &form)
{
    // A temporary validator that lives only for this one run.
    ValidadorSolicitud(form).ValidarSolicitud();
}

namespace {

// Adapts the free function to the ParteValidacion interface. It holds the form by reference, so
// the form must outlive it.
class ValidacionFormulario : public ParteValidacion {
public:
    explicit ValidacionFormulario(TFPIC &form) : m_form(form) {}
    void ValidarSolicitud() override { form::ValidarSolicitud(m_form); }

private:
    TFPIC &m_form;
};

} // namespace

void instalarValidacion(TFPIC &form)
{
    // Ownership passes to the form's own parts.
    form.partes().adoptar<ParteValidacion>(std::make_unique<ValidacionFormulario>(form));
}

} // namespace vv::form
