/*
 * Builds the `dades` XML export of an application. The project leaves and the applicant come from
 * form components, and the participants come from company records held in the form's document
 * under datos/anexos. Each company gets contacts, other aids, shareholders and one budget phase of
 * sixteen `catcon`. Answers excluded by the governing questions (the form::NoDeclarados calls)
 * become empty values or blank grids. ConstruirDades fills a DadesDocument, runs
 * RellenarNodosVacios and serialises it, and GenerarXML also leaves those bytes in xml_envio.xml
 * in the program folder.
 */
#include "export/generarxml.h"

#include "core/atomicfile.h"
#include "core/griddata.h"
#include "core/programfolder.h"
#include "core/textutil.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "export/dadesnode.h"
#include "form/description.h"
#include "form/preguntas.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace vv::exportacion {
namespace {


const QString kGuion = QStringLiteral("-");
const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
// The text a zero amount has in the totals fields. escribirFase treats it like an empty total.
const QString kCero = QStringLiteral("0,00");

// Every yes/no leaf of the export is written as S or N.
QString tick(bool on) { return on ? kS : kN; }

// The data rows of a grid or of a stored table, each a list of cell texts by column.
using Filas = QList<QStringList>;

// QStringList::value gives an empty string for a column the row lacks, so short rows give empty
// leaves rather than reading out of range.
QString celda(const QStringList &fila, int col) { return fila.value(col); }

// Grid rows 1 .. RowCount-1 (the blank row of an empty grid included).
Filas filasGrid(const GridData &grid)
{
    Filas filas;
    filas.reserve(grid.RowCount() - 1);
    // Row 0 is skipped. A grid with no data still has one blank row, which comes back as a row of
    // empty cells and so produces one item with empty leaves.
    for (int r = 1; r < grid.RowCount(); ++r)
        filas.append(grid.rowCells(r));
    return filas;
}

// The rows that hold at least one non-empty cell.
Filas filasConValor(const Filas &filas)
{
    Filas r;
    for (const QStringList &f : filas)
        if (std::any_of(f.begin(), f.end(), [](const QString &c) { return !c.isEmpty(); }))
            r.append(f);
    return r;
}

// ---- Shared by the applicant and the participants ----

struct Persona {
    // Only the representative uses nif. The administrative contact never has an email, and the
    // technical one may.
    QString nomcomplet, nom, cognom1, cognom2, nif, email;
};

// The legal representative first, then the administrative and the technical contact as far as
// they are other persons; `s`, `p` and `t` are the three full names compared.
void escribirContactos(DadesNode &empresa, const Persona &rep, const QString &carrec,
                       const Persona &admin, const Persona &tecnic, const QString &s,
                       const QString &p, const QString &t)
{
    // Names are compared without regard to case, so "x y" and "X Y" count as one person.
    const QString S = s.toUpper(), P = p.toUpper(), T = t.toUpper();
    const QString tecnicIAdmin = utf8("Contacte tècnic i administratiu");
    const QString tipAdmin = QStringLiteral("Contacte administratiu");
    const QString tipTecnic = utf8("Contacte tècnic");

    // When all three persons differ, the representative keeps its email and gets "-" as contact
    // type.
    QString repEmail = rep.email, repTipus = kGuion;
    bool ambAdmin = false, ambTecnic = false;
    QString tipusTecnic = tipTecnic;
    // If all three are the same, there is one contact typed as both. If the representative is also
    // admin, its email becomes "-", its type is admin and the technical contact is added. If it is
    // also technical, the admin is added. If admin and technical are one person, only the
    // technical contact is added, typed as both. Otherwise both are added.
    if (S == P && S == T) {
        repTipus = tecnicIAdmin;
    } else if (S == P) {
        repEmail = kGuion;
        repTipus = tipAdmin;
        ambTecnic = true;
    } else if (S == T) {
        repTipus = tipTecnic;
        ambAdmin = true;
    } else if (P == T) {
        ambTecnic = true;
        tipusTecnic = tecnicIAdmin;
    } else {
        ambAdmin = ambTecnic = true;
    }

    DadesNode &contactes = empresa.child(QStringLiteral("contactes"));
    DadesNode &r = contactes.add(QStringLiteral("contacte"));
    r.setLeaf(QStringLiteral("contnomcomplet"), rep.nomcomplet);
    r.setLeaf(QStringLiteral("contnom"), rep.nom);
    r.setLeaf(QStringLiteral("contcognom1"), rep.cognom1);
    r.setLeaf(QStringLiteral("contcognom2"), rep.cognom2);
    r.setLeaf(QStringLiteral("contnif"), rep.nif);
    r.setLeaf(QStringLiteral("contemail"), repEmail);
    r.setLeaf(QStringLiteral("tipuscont"), repTipus);
    // Only the representative gets representant S and a carrec leaf, and it is always the first
    // `contacte`.
    r.setLeaf(QStringLiteral("representant"), kS);
    r.setLeaf(QStringLiteral("carrec"), carrec);

    const auto otro = [&](const Persona &x, const QString &email, const QString &tipus) {
        DadesNode &c = contactes.add(QStringLiteral("contacte"));
        c.setLeaf(QStringLiteral("contnomcomplet"), x.nomcomplet);
        c.setLeaf(QStringLiteral("contnom"), x.nom);
        c.setLeaf(QStringLiteral("contcognom1"), x.cognom1);
        c.setLeaf(QStringLiteral("contcognom2"), x.cognom2);
        // Added contacts never carry a NIF.
        c.setLeaf(QStringLiteral("contnif"), kGuion);
        c.setLeaf(QStringLiteral("contemail"), email);
        c.setLeaf(QStringLiteral("tipuscont"), tipus);
        c.setLeaf(QStringLiteral("representant"), kN);
    };
    if (ambAdmin)
        otro(admin, kGuion, tipAdmin);
    if (ambTecnic)
        otro(tecnic, tecnic.email, tipusTecnic);
}

DadesNode &nuevaAyuda(DadesNode &empresa)
{
    return empresa.child(QStringLiteral("altresajuts")).add(QStringLiteral("altreajut"));
}

// Aids for the same costs (columns of the declaration grid of the same project).
void ayudasMismosCostes(DadesNode &empresa, const Filas &filas)
{
    for (const QStringList &f : filas) {
        DadesNode &a = nuevaAyuda(empresa);
        a.setLeaf(QStringLiteral("mateixprojaj"), kS);
        a.setLeaf(QStringLiteral("tipusregimaj"), kGuion);
        // The leaves follow the element order, not the grid's column order. The columns are: 0
        // granting body, 1 file code, 2 title, 3 application date, 4 foreseen cost, 5 grant date,
        // 6 subsidised cost, 7 amount, 8 credit cost, 9 credit amount, 10 remarks.
        a.setLeaf(QStringLiteral("codiexpaj"), celda(f, 1));
        a.setLeaf(QStringLiteral("titolprojaj"), celda(f, 2));
        a.setLeaf(QStringLiteral("costprevistaj"), celda(f, 4));
        a.setLeaf(QStringLiteral("costsubvenaj"), celda(f, 6));
        a.setLeaf(QStringLiteral("importajutaj"), celda(f, 7));
        a.setLeaf(QStringLiteral("costcreditaj"), celda(f, 8));
        a.setLeaf(QStringLiteral("importcreditaj"), celda(f, 9));
        a.setLeaf(QStringLiteral("ajutequiv"), kGuion);
        a.setLeaf(QStringLiteral("datasolaj"), celda(f, 3));
        a.setLeaf(QStringLiteral("dataconcessioaj"), celda(f, 5));
        a.setLeaf(QStringLiteral("orgatorgantaj"), celda(f, 0));
        a.setLeaf(QStringLiteral("observacionsaj"), celda(f, 10));
    }
}

// De minimis aids; the grant date (column 8) decides whether the amount is the foreseen or
// the granted cost. Column 2 (the kind of aid) is not exported.
void ayudasMinimis(DadesNode &empresa, const Filas &filas)
{
    for (const QStringList &f : filas) {
        DadesNode &a = nuevaAyuda(empresa);
        a.setLeaf(QStringLiteral("mateixprojaj"), kN);
        a.setLeaf(QStringLiteral("tipusregimaj"), QStringLiteral("Minimis"));
        a.setLeaf(QStringLiteral("codiexpaj"), celda(f, 0));
        a.setLeaf(QStringLiteral("titolprojaj"), celda(f, 1));
        // With a grant date in column 8, the cost in column 3 goes to costsubvenaj and
        // costprevistaj is "-". With column 8 empty, the two are swapped.
        if (!celda(f, 8).isEmpty()) {
            a.setLeaf(QStringLiteral("costprevistaj"), kGuion);
            a.setLeaf(QStringLiteral("costsubvenaj"), celda(f, 3));
        } else {
            a.setLeaf(QStringLiteral("costprevistaj"), celda(f, 3));
            a.setLeaf(QStringLiteral("costsubvenaj"), kGuion);
        }
        a.setLeaf(QStringLiteral("importajutaj"), celda(f, 4));
        a.setLeaf(QStringLiteral("costcreditaj"), kGuion);
        a.setLeaf(QStringLiteral("importcreditaj"), celda(f, 5));
        a.setLeaf(QStringLiteral("ajutequiv"), celda(f, 6));
        a.setLeaf(QStringLiteral("datasolaj"), celda(f, 7));
        a.setLeaf(QStringLiteral("dataconcessioaj"), celda(f, 8));
        a.setLeaf(QStringLiteral("orgatorgantaj"), celda(f, 9));
        a.setLeaf(QStringLiteral("observacionsaj"), celda(f, 10));
    }
}

void escribirAccionistas(DadesNode &empresa, const Filas &filas)
{
    for (const QStringList &f : filas) {
        // Each row adds one `accionista`. No rows gives none, and a single blank row gives one
        // with empty leaves.
        DadesNode &a = empresa.child(QStringLiteral("distribcapital")).add(QStringLiteral("accionista"));
        a.setLeaf(QStringLiteral("dcnom"), celda(f, 0));
        a.setLeaf(QStringLiteral("dcplantilla"), celda(f, 1));
        a.setLeaf(QStringLiteral("dcfacturacio"), celda(f, 2));
        a.setLeaf(QStringLiteral("dcpercent"), celda(f, 3));
    }
}

// The four expense concepts of the budget with the grids (applicant, participant), the column
// holding the expense type and the total fields per category (the applicant's end in "sol").
enum class Detalle { Personal, Colaboracion, Equipo };
struct Concepto {
    const char *concepte;
    const char *gridSolicitante;
    const char *tablaParticipante;
    int columnaTipo;
    Detalle detalle;
    // Ordered like kCategorias: research, development, then their "ane" variants.
    std::array<const char *, 4> totales;
};
const std::array<Concepto, 4> kConceptos = {{
    {"Despeses de personal", "dpc", "dpc2", 2, Detalle::Personal,
     {"persrecerca", "persdesen", "persrecercaane", "persdesenane"}},
    {"Col·laboracions externes R+D", "dcd2", "dcd3", 1, Detalle::Colaboracion,
     {"colrecerca", "coldesen", "colrecercaane", "coldesenane"}},
    {"Col·laboracions externes", "dce", "dce2", 1, Detalle::Colaboracion,
     {"colextrecerca", "colextdesen", "colextrecercaane", "colextdesenane"}},
    {"Adquisició d'equipaments", "dmi", "dmi2", 2, Detalle::Equipo,
     {"adqrecerca", "adqdesen", "adqrecercaane", "adqdesenane"}},
}};
// kCategorias, kTiposFila and each Concepto's totales are parallel. Index k pairs a category name,
// the row tag matched in the type column and the totals field of that category.
const std::array<const char *, 4> kCategorias = {"Recerca", "Desenvolupament", "Recerca ane",
                                                 "Desenvolupament ane"};
const std::array<const char *, 4> kTiposFila = {"R", "D", "R (ane)", "D (ane)"};

void escribirDetalle(DadesNode &catcon, Detalle detalle, const QStringList &f)
{
    DadesNode &d = catcon.child(QStringLiteral("detallscostos")).add(QStringLiteral("detallcost"));
    const bool personal = detalle == Detalle::Personal;
    const bool equipo = detalle == Detalle::Equipo;
    d.setLeaf(QStringLiteral("detallnom"), personal ? celda(f, 0) : kGuion);
    d.setLeaf(QStringLiteral("descdetall"), personal ? kGuion : celda(f, 0));
    d.setLeaf(QStringLiteral("detallimportambiva"), kGuion);
    // Column layouts: personnel rows have name 0, post 1, activity 3, hours 4, hourly cost 5,
    // amount 6. Equipment rows have description 0, post 1, activity 3, hours 4, amount 5.
    // Collaboration rows have description 0, hours 3, amount 4, and their tag sits in column 1.
    d.setLeaf(QStringLiteral("detallimport"), celda(f, personal ? 6 : equipo ? 5 : 4));
    d.setLeaf(QStringLiteral("carrec"), personal || equipo ? celda(f, 1) : kGuion);
    d.setLeaf(QStringLiteral("costhora"), personal ? celda(f, 5) : kGuion);
    d.setLeaf(QStringLiteral("hores"), celda(f, personal || equipo ? 4 : 3));
    d.setLeaf(QStringLiteral("detallact"), personal || equipo ? celda(f, 3) : kGuion);
}

// One phase of the year given with its sixteen `catcon`. `total` gives a category's total field
// by name, `filas` the data rows of a concept; a participant's rows also need a name.
void escribirFase(DadesNode &empresa, const QString &anyo,
                  const std::function<QString(const QString &)> &total,
                  const std::function<Filas(const Concepto &)> &filas, bool conNombre)
{
    DadesNode &fase = empresa.child(QStringLiteral("fases")).add(QStringLiteral("fase"));
    fase.setLeaf(QStringLiteral("nomfase"), anyo);
    // Each company gets a single phase numbered 1, named after the year it is given.
    fase.setLeaf(QStringLiteral("numfase"), QStringLiteral("1"));
    fase.setLeaf(QStringLiteral("anyfase"), anyo);
    fase.setLeaf(QStringLiteral("incocupacio"), kGuion);
    DadesNode &pressupost = fase.child(QStringLiteral("pressupost"));
    // All sixteen `catcon` (four concepts by four categories) are written even when every total is
    // zero, so the budget always has the same shape.
    for (const Concepto &c : kConceptos) {
        Filas datos;
        bool leidas = false;
        for (std::size_t k = 0; k < kCategorias.size(); ++k) {
            DadesNode &catcon = pressupost.add(QStringLiteral("catcon"));
            catcon.setLeaf(QStringLiteral("categoria"), QLatin1String(kCategorias[k]));
            catcon.setLeaf(QStringLiteral("concepte"), utf8(c.concepte));
            const QString valor = total(QLatin1String(c.totales[k]));
            // An empty total is normalised to "0,00", and a zero total lists no detail rows.
            if (valor.isEmpty() || valor == kCero) {
                catcon.setLeaf(QStringLiteral("costsubvenprevist"), kCero);
                continue;
            }
            catcon.setLeaf(QStringLiteral("costsubvenprevist"), valor);
            if (!leidas) {
                // The concept's rows are read at most once, and only when one of its categories
                // has a non-zero total, so a concept with all totals zero never touches its grid
                // or table.
                datos = filas(c);
                leidas = true;
            }
            const QLatin1String tipo(kTiposFila[k]);
            for (const QStringList &f : datos)
                if (celda(f, c.columnaTipo) == tipo && (!conNombre || !celda(f, 0).isEmpty()))
                    escribirDetalle(catcon, c.detalle, f);
        }
    }
}

// ---- The applicant, from the form ----

QString tipoProyecto(const QString &projtipus)
{
    if (projtipus == utf8("Col·laboratius Empresa + Desenvolupador"))
        return QStringLiteral("Conjunt");
    if (projtipus == utf8("Col·laboratius Empresa + Desenvolupador Economia Circular"))
        return QStringLiteral("Conjunt economia circular");
    // Any other project type, including an empty one, gives "-".
    return kGuion;
}

QString midaSolicitante(const QString &text)
{
    static const QHash<QString, QString> mida = {
        {QStringLiteral("petita"), QStringLiteral("PE")},
        {QStringLiteral("mitjana"), QStringLiteral("ME")},
        {QStringLiteral("micro"), QStringLiteral("MI")},
        {QStringLiteral("gran"), QStringLiteral("GR")},
        {QStringLiteral("organisme intermedi"), QStringLiteral("OI")},
        {QString(), kGuion},
    };
    // The match is exact, so an unlisted text (or one with other capitalisation) is passed through
    // unchanged, and an empty one gives "-".
    return mida.value(text, text);
}

// The territory code; nothing for a text outside the three (the element is then left out).
std::optional<QString> dimensionTerritorial(const QString &text)
{
    // An empty answer still writes the element as "-". Only an unknown text omits it.
    if (text.isEmpty())
        return kGuion;
    if (text == QLatin1String("Grans zones urbanes (densament poblades > 50.000)"))
        return QStringLiteral("01");
    if (text == QLatin1String("Petites zones urbanes (mitjanament poblades > 5.000)"))
        return QStringLiteral("02");
    if (text == QLatin1String("Zones rurals (poc poblades)"))
        return QStringLiteral("03");
    return std::nullopt;
}

void escribirProyecto(DadesNode &p, const ExportSource &f)
{
    const auto t = [&](const char *name) { return f.text(QLatin1String(name)); };
    p.setLeaf(QStringLiteral("codipls"), QStringLiteral("VEVERIVOV"));
    p.setLeaf(QStringLiteral("titolproj"), t("solproject"));
    p.setLeaf(QStringLiteral("titolprojcast"), kGuion);
    p.setLeaf(QStringLiteral("titolprojang"), kGuion);
    p.setLeaf(QStringLiteral("datasol"), kGuion);
    const QString nemp = t("dadgnemp");
    // An empty participant count is written as "0".
    p.setLeaf(QStringLiteral("nemp"), nemp.isEmpty() ? QStringLiteral("0") : nemp);
    p.setLeaf(QStringLiteral("iniciproj"), t("dginiral"));
    p.setLeaf(QStringLiteral("fiproj"), t("dgfinral"));
    p.setLeaf(QStringLiteral("tipusproj"), tipoProyecto(t("projtipus")));
    p.setLeaf(QStringLiteral("tipussol"), kGuion);
    p.setLeaf(QStringLiteral("modalitat"), kS);
    p.setLeaf(QStringLiteral("codisic"), t("codi_sic_xml"));
    p.setLeaf(QStringLiteral("ambitestrat"), t("ambit_sec"));
    p.setLeaf(QStringLiteral("tecnologia"), t("tecnologia"));
    p.setLeaf(QStringLiteral("importsol"), t("solimport"));
    p.setLeaf(QStringLiteral("costprevist"), t("solinvpre"));
    // These project leaves are always "-".
    for (const char *leaf : {"sap", "cdti", "inicontract", "entcol", "comunitat"})
        p.setLeaf(QLatin1String(leaf), kGuion);
    p.setLeaf(QStringLiteral("breudesc"), t("dadgmem"));

    DadesNode &docs = p.child(QStringLiteral("docs"));
    const auto doc = [&](const QString &tipdoc) {
        DadesNode &d = docs.add(QStringLiteral("doc"));
        d.setLeaf(QStringLiteral("tipdoc"), tipdoc);
        d.setLeaf(QStringLiteral("refdoc"), QString());
    };
    doc(utf8("Imprès Sol·licitud"));
    // The annex document is listed only when "ruta" holds text. The application form itself is
    // always listed.
    if (!t("ruta").isEmpty())
        doc(utf8("Annex sol·licitud"));
}

// The applicant's answers as the table of governing questions reads them.
form::ValorRespuesta respuestasSolicitante(const ExportSource &f)
{
    // The returned function keeps a reference to the source, so it must not outlive it. Names that
    // are not text fields are read as check boxes, where a name with no check box throws.
    return [&f](const QString &n) {
        if (form::EsCampoDeTexto(n))
            return f.text(n);
        return f.checked(n) ? kS : kN;
    };
}

void escribirSolicitante(DadesNode &e, const ExportSource &f)
{
    // What the applicant's answers exclude is stated as nothing, as the annex prints nothing of it.
    const QStringList noDeclarados = form::NoDeclaradosSolicitante(respuestasSolicitante(f));
    const auto t = [&](const char *name) {
        const QString n = QLatin1String(name);
        // An excluded name reads as an empty string, whatever the form holds.
        return noDeclarados.contains(n) ? QString() : f.text(n);
    };
    // Check box answers are read directly and are never blanked by the exclusions.
    const auto ticked = [&](const char *name) { return tick(f.checked(QLatin1String(name))); };
    const auto set = [&](const char *leaf, const QString &value) { e.setLeaf(QLatin1String(leaf), value); };
    // With pj2 ticked, the name becomes "centre (company)", for example "X (Y)", and the project
    // address, CNAE and activity come from the _1/_2 fields.
    const bool centro = f.checked(QStringLiteral("pj2"));

    set("tipusparticip", utf8("Sol·licitant"));
    set("nom", centro ? t("dadesnom_2") + QStringLiteral(" (") + t("solemp") + QLatin1Char(')') : t("solemp"));
    set("nif", t("solnif"));
    set("adreca", t("dadesdirecc"));
    set("cp", t("dadescp"));
    set("municipi", t("dadesmunici"));
    set("comarca", t("dadescomarca"));
    set("adrecaproj", t(centro ? "dadesdirecc_2" : "dadesdirecc"));
    set("cpproj", t(centro ? "dadescp_1" : "dadescp"));
    set("municipiproj", t(centro ? "dadesmunici_1" : "dadesmunici"));
    set("comarcaproj", t(centro ? "dadescomarca_1" : "dadescomarca"));
    set("sigla", t("dadessigla"));
    set("tipusempresa", t("dadestipus"));
    set("midaempresa", midaSolicitante(t("dadesmida")));
    set("email", t("dadescorreo"));
    set("telfmobil", t("dadestelfmobil"));
    set("web", t("dadesweb"));
    set("telefon", t("dadestel1"));
    set("fax", t("dadesfax"));
    set("anyfund", t("anyf"));
    set("cnae", t(centro ? "dadescnae_1" : "dadescnae"));
    set("activitat", t(centro ? "dadesact1_1" : "dadesact1"));
    // An empty IAE is written as "-".
    const QString iae = t("dadesiae");
    set("iae", iae.isEmpty() ? kGuion : iae);
    set("altresajutssol", ticked("sol2"));
    set("ajutsminimis", kGuion);
    set("autoritzacio", ticked("sol7"));
    set("lopd", ticked("lopd"));
    set("notificacions", kN);
    // The agency's reader takes "-" here: the health-and-safety answer is written and at once
    // replaced, as the programme's export always did.
    set("seguretatsalut", ticked("seg1"));
    set("seguretatsalut", kGuion);
    set("darrerextancat", t("dadesexertanc"));
    set("facturacio", t("dadesfac"));
    set("pressupost", kGuion);
    set("plantilla", t("dadesplantilla"));
    set("valoractiu", t("dadesact"));
    set("despesard", t("dadesdespesard"));
    set("facturaciointernacional", t("dadesfactinter"));
    set("departamentinnovacio", ticked("innovacio_si"));
    set("animlucre", ticked("ep1"));
    if (const auto dim = dimensionTerritorial(t("dadesgdimensio")))
        set("dimensioter", *dim);
    for (const char *leaf : {"contractpub", "normambient", "datanormamb", "declambient",
                             "resolexempcio", "normcontaminacio", "xarxanatura"})
        set(leaf, kGuion);

    const QString capital = QStringLiteral("GridCapital");
    // Excluded, it is stated as an empty grid is: its one blank row.
    escribirAccionistas(e, noDeclarados.contains(capital) ? Filas{QStringList()} : filasGrid(f.grid(capital)));

    const Persona rep{t("dadesreplegal"), t("dadesreplegalnom"), t("dadesreplegalcognom1"),
                      t("dadesreplegalcognom2"), t("soldni"), t("dadescorreoreplegal")};
    const Persona admin{t("dadespersocont"), t("dadespersocontnom"), t("dadespersocontcognom1"),
                        t("dadespersocontcognom2"), {}, {}};
    const Persona tecnic{recortar(t("dadesConTecnic")), recortar(t("dadesConTecnicnom")),
                         recortar(t("dadesConTecniccognom1")), recortar(t("dadesConTecniccognom2")),
                         {}, t("dadesEmailTecnic")};
    // The representative is compared under solnombre, while admin and technical are compared under
    // their raw full-name fields.
    escribirContactos(e, rep, t("dadescarrec"), admin, tecnic, t("solnombre"), t("dadespersocont"),
                      t("dadesConTecnic"));

    const form::ValorRespuesta respuestas = respuestasSolicitante(f);
    // Each aid grid is exported only when its governing question declares it.
    if (form::DeclaradaPorSolicitante(QStringLiteral("mateixes"), respuestas))
        ayudasMismosCostes(e, filasGrid(f.grid(QStringLiteral("mem2_5"))));
    if (form::DeclaradaPorSolicitante(QStringLiteral("minimis"), respuestas))
        ayudasMinimis(e, filasGrid(f.grid(QStringLiteral("mem2_6"))));

    // The applicant's totals are the form fields named by the category key plus "sol", so
    // "persrecerca" reads "persrecercasol". Rows need no name (conNombre is false).
    escribirFase(
        e, QStringLiteral("2018"),
        [&](const QString &campo) { return f.text(campo + QStringLiteral("sol")); },
        [&](const Concepto &c) { return filasGrid(f.grid(QLatin1String(c.gridSolicitante))); },
        false);
}

// ---- A participant, from its stored record ----

// A company record: its stored fields that are fields of the company pages (names compared
// without regard to case; the first of a name counts) and its stored tables.
class RegistroEmpresa {
public:
    // A null record stays empty, so every field reads as empty and every table as having no rows.
    // Field names are lower-cased, names outside camposEmpresa are dropped, and the first
    // occurrence of a name wins. A field without `valor` stores an empty string.
    explicit RegistroEmpresa(const XmlElement *datosAnexo)
    {
        if (!datosAnexo)
            return;
        if (const XmlElement *campos = datosAnexo->find(QStringLiteral("campos"))) {
            const QSet<QString> &validos = camposEmpresa();
            for (const XmlElement *campo : campos->elements(QStringLiteral("campo"))) {
                const XmlElement *nombre = campo->find(QStringLiteral("nombre"));
                if (!nombre)
                    continue;
                const QString clave = nombre->text().toLower();
                if (!validos.contains(clave) || m_campos.contains(clave))
                    continue;
                const XmlElement *valor = campo->find(QStringLiteral("valor"));
                m_campos.insert(clave, valor ? valor->text() : QString());
            }
        }
        // This points into the document tree, so the record must not outlive it.
        m_tablas = datosAnexo->find(QStringLiteral("tablas"));
    }

    // Lookup is case-insensitive, and an unknown name gives an empty string.
    QString campo(const QString &nombre) const { return m_campos.value(nombre.toLower()); }

    // Every stored row but the last (which stands for no grid row); none without the table.
    Filas tabla(const QString &id) const
    {
        Filas filas;
        if (!m_tablas)
            return filas;
        for (const XmlElement *tabla : m_tablas->elements(QStringLiteral("tabla"))) {
            const XmlElement *idTabla = tabla->find(QStringLiteral("id"));
            if (!idTabla || idTabla->text() != id)
                continue;
            if (const XmlElement *nodoFilas = tabla->find(QStringLiteral("filas"))) {
                const QList<XmlElement *> todas = nodoFilas->elements(QStringLiteral("fila"));
                // Written as i + 1 < size so that an empty `filas` gives no rows. Three stored
                // rows give two, and one stored row gives none.
                for (qsizetype i = 0; i + 1 < todas.size(); ++i) {
                    QStringList fila;
                    for (const XmlElement *columna : todas[i]->elements(QStringLiteral("columna")))
                        fila.append(columna->text());
                    filas.append(fila);
                }
            }
            // Only the first table with that id is used, even when it has no `filas`.
            break;
        }
        return filas;
    }

private:
    QHash<QString, QString> m_campos;
    const XmlElement *m_tablas = nullptr;
};

QString midaParticipante(const QString &stored)
{
    static const QHash<QString, QString> mida = {
        {QString(), kGuion},
        {QStringLiteral("0"), QStringLiteral("MI")},
        {QStringLiteral("1"), QStringLiteral("PE")},
        {QStringLiteral("2"), QStringLiteral("ME")},
        {QStringLiteral("3"), QStringLiteral("GR")},
        {QStringLiteral("4"), QStringLiteral("OI")},
    };
    // Stored codes 0 to 4 map to sizes, an empty value gives "-", and any other value passes
    // through unchanged.
    return mida.value(stored, stored);
}

void escribirParticipante(DadesNode &e, const RegistroEmpresa &r, const QStringList &noDeclarados)
{
    const auto c = [&](const char *name) {
        const QString n = QLatin1String(name);
        return noDeclarados.contains(n) ? QString() : r.campo(n);
    };
    const auto set = [&](const char *leaf, const QString &value) { e.setLeaf(QLatin1String(leaf), value); };
    // Unlike the applicant's check box, the participant's project centre is taken from a stored
    // value that must be exactly "S".
    const bool centro = c("fitxemppj2") == kS;

    set("tipusparticip", QStringLiteral("Participant"));
    set("nom", centro ? c("fitxempdadesnom_2") + QStringLiteral(" (") + c("fitxempnom") + QLatin1Char(')')
                      : c("fitxempnom"));
    set("nif", c("fitxemnif"));
    set("adreca", c("fitxempdirecc"));
    set("cp", c("fitxempcp"));
    set("municipi", c("fitxempmuni"));
    set("comarca", c("fitxempcomar"));
    set("adrecaproj", c(centro ? "fitxempdadesdirecc_2" : "fitxempdirecc"));
    set("cpproj", c(centro ? "fitxempdadescp_1" : "fitxempcp"));
    set("municipiproj", c(centro ? "fitxempdadesmunici_1" : "fitxempmuni"));
    set("comarcaproj", c(centro ? "fitxempdadescomarca_1" : "fitxempcomar"));
    set("sigla", c("fitxempsigla"));
    set("tipusempresa", c("fitxemptipus"));
    const QString mida = midaParticipante(c("fitxempsoltip"));
    // An organisme intermedi puts fitxempact under pressupost and "-" under valoractiu, and only
    // it reports animlucre. Any other size does the reverse and writes "-" for animlucre.
    const bool oi = mida == QLatin1String("OI");
    set("midaempresa", mida);
    set("email", c("fitxempcorreo"));
    set("telfmobil", c("fitxempdadestelfmobil"));
    set("web", c("fitxempweb"));
    set("telefon", c("fitxemptel"));
    set("fax", c("fitxempfax"));
    set("anyfund", c("fitxempanyf"));
    set("cnae", c(centro ? "fitxempdadescnae_1" : "fitxempcnae"));
    set("activitat", c(centro ? "fitxempdadesact1_1" : "fitxempact1"));
    const QString iae = c("fitxempiae");
    set("iae", iae.isEmpty() ? kGuion : iae);
    set("altresajutssol", c("fsol2"));
    set("ajutsminimis", kGuion);
    set("autoritzacio", c("fsol7"));
    set("lopd", c("flopd"));
    set("notificacions", kN);
    // As for the applicant: written, then "-" over it.
    set("seguretatsalut", c("fseg1"));
    set("seguretatsalut", kGuion);
    set("empresapublica", kGuion);
    set("darrerextancat", c("fitxemptanc"));
    set("facturacio", c("fitxempfac"));
    set("pressupost", oi ? c("fitxempact") : kGuion);
    set("plantilla", c("fitxemplantilla"));
    set("valoractiu", oi ? kGuion : c("fitxempact"));
    set("despesard", c("fitxempdadesdespesard"));
    set("facturaciointernacional", c("fitxempdadesfactinter"));
    set("departamentinnovacio", c("fitxempinnovacio_si"));
    set("animlucre", oi ? c("fep1") : kGuion);
    if (const auto dim = dimensionTerritorial(c("dimensio_par")))
        set("dimensioter", *dim);
    set("contractpub", c("fsol9"));
    set("normambient", c("fsol11"));
    set("datanormamb", kGuion);
    set("declambient", c("fsol16"));
    set("resolexempcio", kGuion);
    set("normcontaminacio", c("fsol29"));
    set("xarxanatura", c("fsol34"));

    const QString capital = QStringLiteral("GridCapital_par");
    // An excluded GridCapital_par yields one `accionista` with empty leaves, as for the applicant.
    escribirAccionistas(e, noDeclarados.contains(capital) ? Filas{QStringList()} : r.tabla(capital));

    const Persona rep{c("fitxemprepresentant"), c("fitxemprepresentantnom"),
                      c("fitxemprepresentantcognom1"), c("fitxemprepresentantcognom2"),
                      c("fitxempdni"), c("fitxempemailrepresentant")};
    const Persona admin{c("fitxemppersocon"), c("fitxemppersoconnom"), c("fitxemppersoconcognom1"),
                        c("fitxemppersoconcognom2"), {}, {}};
    const Persona tecnic{c("fitxempcontecnic"), c("fitxempcontecnicnom"), c("fitxempcontecniccognom1"),
                         c("fitxempcontecniccognom2"), {}, c("fitxempemailtecnic")};
    escribirContactos(e, rep, c("fitxempcarrec"), admin, tecnic, c("fitxempsenyor"),
                      c("fitxemppersocon"), c("fitxempcontecnic"));

    // Every declared row with any value counts, as for the applicant: a row without a file
    // number is still an aid the agency has to know of, and the de minimis declaration is
    // switched by its own question. The blank row an empty grid is stored with is no aid.
    // The grids that the company's answers exclude state nothing.
    if (!noDeclarados.contains(QStringLiteral("mem2_7")))
        ayudasMismosCostes(e, filasConValor(r.tabla(QStringLiteral("mem2_7"))));
    if (!noDeclarados.contains(QStringLiteral("mem2_8")))
        ayudasMinimis(e, filasConValor(r.tabla(QStringLiteral("mem2_8"))));

    // A participant's totals are stored fields read by the bare category key, and its rows come
    // from the stored tables. Rows without a name in column 0 are not listed.
    escribirFase(
        e, QStringLiteral("2019"), [&](const QString &campo) { return r.campo(campo); },
        [&](const Concepto &k) { return r.tabla(QLatin1String(k.tablaParticipante)); }, true);
}

// The first child element of that name, or nullptr (nothing created).
const XmlElement *bajar(const XmlElement *e, const char *name)
{
    // This lets a lookup chain run through missing elements: any null link yields nullptr.
    return e ? e->find(QLatin1String(name)) : nullptr;
}

} // namespace

ExportSource::~ExportSource() = default;

const QSet<QString> &camposEmpresa()
{
    // Built once on first use. Page control names are lower-cased to match RegistroEmpresa's keys.
    static const QSet<QString> nombres = [] {
        QSet<QString> s;
        for (const vv::PageDesc &page : form::companyPages().pages)
            for (const vv::ControlDesc &d : page.controls)
                if (d.isDataControl() || d.kind == vv::Kind::PlainEdit)
                    s.insert(d.name.toLower());
        // Asked by no page: a record that holds them is exported with its own values; any
        // other gives "-".
        for (const char *n : form::kDeclaracionesSinPagina)
            s.insert(QLatin1String(n));
        return s;
    }();
    return nombres;
}

void GenerarXMLParticipantes(DadesNode &projecte, const ExportSource &form)
{
    // With no document or no datos/anexos, no participant is written.
    const XmlElement *anexos = bajar(bajar(form.solicitud(), "datos"), "anexos");
    if (!anexos)
        return;
    DadesNode &empreses = projecte.child(QStringLiteral("empreses"));
    for (const XmlElement *anexo : anexos->elements(QStringLiteral("anexo"))) {
        const XmlElement *id = anexo->find(QStringLiteral("id"));
        // Annexes whose id contains "pag" are not companies and are skipped.
        if (id && id->text().contains(QLatin1String("pag")))
            continue;
        // An annex without datos_anexo still yields a participant, with empty leaves.
        const RegistroEmpresa registro(anexo->find(QStringLiteral("datos_anexo")));
        escribirParticipante(empreses.add(QStringLiteral("empresa")), registro,
                             form::NoDeclaradosEmpresa(*anexo, respuestasSolicitante(form)));
    }
}

QByteArray ConstruirDades(const ExportSource &form)
{
    DadesDocument document;
    DadesNode &projecte = GetDades(document).add(QStringLiteral("projecte"));
    escribirProyecto(projecte, form);
    // The applicant is always the first `empresa`, and participants are added after it.
    escribirSolicitante(projecte.child(QStringLiteral("empreses")).add(QStringLiteral("empresa")), form);

    const QString participantes = form.text(QStringLiteral("dadgnemp"));
    if (!participantes.isEmpty()) {
        // A count that is not an integer stops the export before any file is written.
        const std::optional<int> numero = TextoAEntero(participantes);
        if (!numero)
            throw VvError(QStringLiteral("\"%1\" is not a valid integer value").arg(participantes));
        // An individual project states no participant, whatever companies a document holds.
        if (*numero > 0 && form::EmpresasDeclaradas(respuestasSolicitante(form)))
            GenerarXMLParticipantes(projecte, form);
    }

    // Runs after every node is written, just before serialising.
    RellenarNodosVacios(document.root());
    return document.toBytes();
}

QString rutaXmlEnvio()
{
    return QDir(programFolder()).filePath(QStringLiteral("xml_envio.xml"));
}

QByteArray GenerarXML(const ExportSource &form)
{
    const QByteArray bytes = ConstruirDades(form);
    // The file is written only after the whole document has been built, so a failed build leaves
    // no new file.
    writeOwnerOnlyFile(rutaXmlEnvio(), bytes);
    return bytes;
}

} // namespace vv::exportacion
