/*
 * Holds one table of the questions whose answers govern grids, fields and tickboxes on the
 * applicant's form and the company pages, built on first use. Lookups find a question by governed
 * control, "yes" box or key. RespuestaDe turns a value reader into Si, No or Blanco.
 * BuscarFilasExcluidas walks the table and the company annexes to find data kept under an answer
 * that excludes it. MensajeFilasExcluidas and ControlFilasExcluidas turn each finding into a
 * Catalan message and the control to focus. NoDeclarados lists the governed names that an answer
 * switches off.
 */
#include "form/preguntas.h"

#include "core/utf8.h"
#include "core/xmltree.h"
#include "core/widgets/description.h"
#include "form/description.h"
#include "form/registrosempresas.h"

namespace vv::form {

namespace {

// The value a ticked box holds. RespuestaDe compares the yes and no boxes with it, and tickbox
// findings count only boxes equal to it.
const QString kS = QStringLiteral("S");

QString comillas(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Total-field names are the grid, "_11_" and the column. For example, totales("mem2_6", {2, 3})
// gives "mem2_6_11_2" and "mem2_6_11_3".
QStringList totales(const char *grid, std::initializer_list<int> columnas)
{
    QStringList out;
    for (int c : columnas)
        out << QStringLiteral("%1_11_%2").arg(QLatin1String(grid)).arg(c);
    return out;
}

// numerados("mesura", 10) gives "mesura1" to "mesura10". An n of zero or less gives an empty list.
QStringList numerados(const char *prefijo, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("%1%2").arg(QLatin1String(prefijo)).arg(i);
    return out;
}

// The work centre's fields, the applicant's or (with "fitxemp") a company's.
QStringList camposCentro(const char *prefijo)
{
    // The prefix is prepended to each base name. "" gives the applicant's names, and "fitxemp"
    // gives, for example, "fitxempdadesnom_2".
    QStringList out;
    for (const char *c : {"dadesnom_2", "dadessigla_1", "dadesdirecc_2", "dadescp_1", "dadesmunici_1", "dadescomarca_1",
                          "dadescnae_1", "dadesact1_1", "dadestel1_1"})
        out << QLatin1String(prefijo) + QLatin1String(c);
    return out;
}

// Each entry names only what it governs; designated initialisers leave the rest empty on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::vector<PreguntaRige> construir()
{
    const auto emp = Titular::Empresa;
    // These attachment titles are shared by the applicant's questions and the matching company
    // questions, so both word the same sheet alike.
    const QString fullMateixes =
        comillas(utf8("Full adjunt de la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses"));
    const QString fullMinimis =
        comillas(utf8("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en concepte de minimis"));
    const QString fullPesca = comillas(utf8("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en "
                                            "concepte de minimis en el sector pesquer"));
    const QString fullMesures = comillas(utf8("Full adjunt de la declaració dels mitjans adoptats per prevenir i "
                                              "detectar casos d'assetjament sexual i d'assetjament per raó de sexe"));
    // Starts with a space because it is appended directly after "el quadre" or "els quadres".
    const QString gestio = utf8(" de despeses derivades de la gestió del projecte");
    const QString pGestio = utf8("El projecte inclou despeses de gestió?");
    const QString hGestio = utf8("el projecte no inclou despeses de gestió");
    const QString pCentre = utf8("El centre de treball disposa de personalitat jurídica i NIF propi?");
    const QString hCentre = utf8("el centre de treball no disposa de personalitat jurídica i NIF propi");
    const QString pTipus = utf8("Tipus sol·licitant");
    const QString pAltres = utf8("Altres mesures");
    const QString hAltres = utf8("no ha marcat el mitjà \"Altres mesures\"");
    // The remedies start with a space because MensajeFilasExcluidas appends them right after a
    // sentence ending in a full stop.
    const QString rAltres = utf8(" Per esborrar-lo, marqui i desmarqui el mitjà \"Altres mesures\"; si l'empresa en té, "
                                 "deixi'l marcat.");
    const QString rTipus = utf8(" Per esborrar-les, triï un altre tipus i torni a triar \"organisme intermedi\"; si no ho "
                                "és, triï el tipus que correspongui.");
    // Under "Individuals" the management grids take nothing, as under "No" to management. Their
    // totals: the breakdown's, the applicant's budget lines and the project's.
    const std::vector<GridRegido> gridsGestio = {
        {.nombre = QStringLiteral("ddg"),
         .totales = {QStringLiteral("Imp5"), QStringLiteral("desgensol"), QStringLiteral("destotalsol"),
                     QStringLiteral("desgentot"), QStringLiteral("destot")},
         .alcanzable = true},
        {.nombre = QStringLiteral("dpcp"),
         .totales = {QStringLiteral("Imp_gesper"), QStringLiteral("desgenpersol"), QStringLiteral("despertotalsol"),
                     QStringLiteral("desgentot_p"), QStringLiteral("despertot")},
         .alcanzable = true}};
    // The copy marks both management grids not reachable, so they are not offered as the place to
    // delete rows under the project-type question. The companies' list is then added to it.
    std::vector<GridRegido> gridsGestioIndividual = gridsGestio;
    for (GridRegido &g : gridsGestioIndividual)
        g.alcanzable = false;
    // The companies' list: its rows are the companies, named as such.
    gridsGestioIndividual.push_back({.nombre = QStringLiteral("empresaspp"), .registros = true});

    // Order matters: lookups return the first match, and findings come out in this order. Both
    // "mateixes" and "addicionals" govern mem2_5_1 with the same titular, so PreguntaQueRige
    // answers "mateixes". Likewise, PreguntaPorSi("sieranet") answers "gestio", not "fgestio".
    std::vector<PreguntaRige> t;
    // With a plural text in quadres, rows in both mem2_5 and mem2_5_1 are worded as "els quadres
    // …" for the applicant.
    t.push_back({.clave = QStringLiteral("mateixes"), .si = QStringLiteral("sol2"), .no = QStringLiteral("sol1"),
                 .pregunta = utf8("Ha rebut o sol·licitat altres ajuts per a les mateixes despeses?"),
                 .hechoNo = utf8("no ha rebut ni sol·licitat altres ajuts per a les mateixes despeses"),
                 .full = fullMateixes,
                 .quadre = utf8("el quadre ") + fullMateixes + QStringLiteral(" %1"),
                 .quadres = utf8("els quadres d'ajuts rebuts/sol·licitats per a les mateixes despeses %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_5"), .totales = totales("mem2_5", {4, 6, 7, 8, 9})},
                           // on a page the form never shows
                           {.nombre = QStringLiteral("mem2_5_1")}}});
    t.push_back({.clave = QStringLiteral("minimis"), .si = QStringLiteral("sol4"), .no = QStringLiteral("sol3"),
                 .pregunta = utf8("Ha rebut ajuts en concepte de minimis?"),
                 .hechoNo = utf8("no ha rebut ajuts en concepte de minimis"),
                 .full = fullMinimis,
                 .quadre = utf8("el quadre ") + fullMinimis + QStringLiteral(" %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_6"), .totales = totales("mem2_6", {2, 3, 4, 5})}}});
    t.push_back({.clave = QStringLiteral("pesca"), .si = QStringLiteral("sol4_1"), .no = QStringLiteral("sol3_1"),
                 .pregunta = utf8("Ha rebut ajudes en concepte de minimis en el sector pesquer?"),
                 .hechoNo = utf8("no ha rebut ajudes en concepte de minimis en el sector pesquer"),
                 .full = fullPesca,
                 .quadre = utf8("el quadre ") + fullPesca + QStringLiteral(" %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_7"), .totales = totales("mem2_7", {2, 3, 4, 5})}}});
    // No grid: the ten measure boxes are what this answer governs, and quadre is also the wording
    // used for ticked boxes.
    t.push_back({.clave = QStringLiteral("assetjament"), .si = QStringLiteral("sol4_2"), .no = QStringLiteral("sol3_2"),
                 .pregunta = utf8("Disposa d'una plantilla igual o superior a 25 treballadors?"),
                 .hechoNo = utf8("no disposa d'una plantilla igual o superior a 25 treballadors"),
                 .quadre = utf8("el ") + fullMesures + QStringLiteral(" %1"),
                 .casillas = numerados("mesura", 10)});
    // Without a "no" box, RespuestaDe never gives Blanco here: an unticked mesura10 reads as No.
    t.push_back({.clave = QStringLiteral("altresmesures"), .si = QStringLiteral("mesura10"),
                 .pregunta = pAltres, .hechoNo = hAltres,
                 .campos = {QStringLiteral("altres_mesures")}, .remei = rAltres});
    // Both management grids are reachable, so under No with rows in them, the message offers
    // deleting the rows directly and ControlFilasExcluidas focuses the grid.
    t.push_back({.clave = QStringLiteral("gestio"), .si = QStringLiteral("sieranet"), .no = QStringLiteral("noeranet"),
                 .pregunta = pGestio, .hechoNo = hGestio,
                 .quadre = utf8("el quadre") + gestio + QStringLiteral(" %1"),
                 .quadres = utf8("els quadres") + gestio + QStringLiteral(" %1"),
                 .grids = gridsGestio});
    // The prototype grid is reachable: a No with rows in ppp gives "Esborri-les o respongui "Sí"
    // …" and focuses ppp.
    t.push_back({.clave = QStringLiteral("prototips"), .si = QStringLiteral("prop1"), .no = QStringLiteral("prop2"),
                 .pregunta = utf8("El projecte contempla el desenvolupament de prototips o plantes pilot?"),
                 .hechoNo = utf8("el projecte no contempla el desenvolupament de prototips o plantes pilot"),
                 .quadre = utf8("el quadre de desenvolupament de prototips o plantes pilot"),
                 .grids = {{.nombre = QStringLiteral("ppp"),
                            .totales = {QStringLiteral("edt_totppp_1"), QStringLiteral("edt_totppp_2")},
                            .alcanzable = true}}});
    // An individual project has neither participant companies nor management costs.
    t.push_back({.clave = QStringLiteral("tipus"), .campo = QStringLiteral("projtipus"),
                 .textosNo = {QStringLiteral("Individuals")},
                 .pregunta = utf8("Tipus de projecte"), .hechoNo = utf8("el projecte és individual (\"Individuals\")"),
                 .quadre = utf8("el quadre") + gestio + QStringLiteral(" %1"),
                 .quadres = utf8("els quadres") + gestio + QStringLiteral(" %1"),
                 .grids = gridsGestioIndividual, .empresas = true,
                 .remei = utf8(" Per esborrar-les, triï el tipus de projecte \"Individuals\"; si el projecte "
                               "és col·laboratiu, triï-ne un tipus \"Col·laboratius\".")});
    // An "organisme intermedi" declares no shareholders and no IAE.
    t.push_back({.clave = QStringLiteral("tipussol"), .campo = QStringLiteral("dadesmida"),
                 .textosNo = {QStringLiteral("organisme")},
                 .pregunta = pTipus, .hechoNo = utf8("el sol·licitant és un organisme intermedi"),
                 .quadre = utf8("el quadre de la distribució del capital %1"),
                 .grids = {{.nombre = QStringLiteral("GridCapital")}},
                 .campos = {QStringLiteral("dadesiae"), QStringLiteral("dadesiae__")}, .remei = rTipus});
    // Governs only fields. A No with any filled centre field lists the fields by their labels,
    // joined with ", " and " i ".
    t.push_back({.clave = QStringLiteral("centre"), .si = QStringLiteral("pj2"), .no = QStringLiteral("pj1"),
                 .pregunta = pCentre, .hechoNo = hCentre, .campos = camposCentro("")});
    // This entry's remedy is the only way out offered, because MensajeFilasExcluidas returns it
    // before any reachable-grid wording.
    t.push_back({.clave = QStringLiteral("addicionals"), .si = QStringLiteral("ajutaddi_si"),
                 .no = QStringLiteral("ajutaddi_no"),
                 .pregunta = utf8("Ha sol·licitat ajuts addicionals per al mateix projecte?"),
                 .hechoNo = utf8("no ha sol·licitat ajuts addicionals per al mateix projecte"),
                 .quadre = utf8("el quadre d'ajuts per a les mateixes despeses de l'annex %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_5_1")}},
                 // No page shows the grid: answering "No" to the same-cost aids empties it.
                 .remei = utf8(" Per esborrar-les, respongui \"Sí\" i després \"No\" a la pregunta \"Ha rebut o "
                               "sol·licitat altres ajuts per a les mateixes despeses?\"; si correspon, respongui "
                               "\"Sí\".")});

    // Company entries: titular and responde Empresa mean each company's answer is read from its
    // own annex, and findings are made per company.
    t.push_back({.clave = QStringLiteral("fmateixes"), .titular = emp, .responde = emp, .si = QStringLiteral("fsol2"),
                 .no = QStringLiteral("fsol1"),
                 .pregunta = utf8("Ha rebut o sol·licitat altres ajuts per al mateix projecte?"),
                 .hechoNo = utf8("no ha rebut ni sol·licitat altres ajuts per al mateix projecte"),
                 .full = fullMateixes,
                 .quadre = utf8("el quadre ") + fullMateixes + QStringLiteral(" %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_7"), .totales = totales("mem2_7", {4, 6, 7, 8, 9})}}});
    // preguntada false makes BuscarFilasExcluidas skip this question for every company, but
    // NoDeclaradosEmpresa still lists its grid and totals under an excluding answer.
    t.push_back({.clave = QStringLiteral("fminimis"), .titular = emp, .responde = emp, .si = QStringLiteral("fsol4"),
                 .no = QStringLiteral("fsol3"), .pregunta = utf8("Ha rebut ajuts en concepte de minimis?"),
                 .hechoNo = utf8("no ha rebut ajuts en concepte de minimis"),
                 .full = fullMinimis,
                 .quadre = utf8("el quadre ") + fullMinimis + QStringLiteral(" %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_8"), .totales = totales("mem2_8", {2, 3, 4, 5})}},
                 .preguntada = false});
    t.push_back({.clave = QStringLiteral("fpesca"), .titular = emp, .responde = emp, .si = QStringLiteral("fsol4_1"),
                 .no = QStringLiteral("fsol3_1"),
                 .pregunta = utf8("Ha rebut ajudes en concepte de minimis en el sector pesquer?"),
                 .hechoNo = utf8("no ha rebut ajudes en concepte de minimis en el sector pesquer"),
                 .full = fullPesca,
                 .quadre = utf8("el quadre ") + fullPesca + QStringLiteral(" %1"),
                 .grids = {{.nombre = QStringLiteral("mem2_9"), .totales = totales("mem2_9", {2, 3, 4, 5})}},
                 .preguntada = false});
    // The company's measure boxes use the "fmesura" names, so they never collide with the
    // applicant's "mesura" boxes in lookups.
    t.push_back({.clave = QStringLiteral("fassetjament"), .titular = emp, .responde = emp,
                 .si = QStringLiteral("fsol4_2"), .no = QStringLiteral("fsol3_2"),
                 .pregunta = utf8("Disposa d'una plantilla igual o superior a 25 treballadors?"),
                 .hechoNo = utf8("no disposa d'una plantilla igual o superior a 25 treballadors"),
                 .quadre = utf8("el ") + fullMesures + QStringLiteral(" %1"), .casillas = numerados("fmesura", 10)});
    t.push_back({.clave = QStringLiteral("faltresmesures"), .titular = emp, .responde = emp,
                 .si = QStringLiteral("fmesura10"), .pregunta = pAltres, .hechoNo = hAltres,
                 .campos = {QStringLiteral("faltres_mesures")}, .remei = rAltres});
    // The companies' management grid stands on a page the form never shows; the applicant
    // answers for the whole project.
    t.push_back({.clave = QStringLiteral("fgestio"), .titular = emp, .si = QStringLiteral("sieranet"),
                 .no = QStringLiteral("noeranet"), .pregunta = pGestio, .hechoNo = hGestio,
                 .quadre = utf8("el quadre") + gestio + QStringLiteral(" %1"),
                 .grids = {{.nombre = QStringLiteral("dad3"), .totales = {QStringLiteral("Imp3")}}}});
    // A text question: RespuestaDe gives No when the stored value contains either text,
    // case-insensitively.
    t.push_back({.clave = QStringLiteral("ftipussol"), .titular = emp, .responde = emp,
                 .campo = QStringLiteral("fitxempsoltip"),
                 // The record stores the list's index: 4 is "organisme intermedi".
                 .textosNo = {QStringLiteral("4"), QStringLiteral("organisme")},
                 .pregunta = pTipus, .hechoNo = utf8("l'entitat és un organisme intermedi"),
                 .quadre = utf8("el quadre de la distribució del capital %1"),
                 .grids = {{.nombre = QStringLiteral("GridCapital_par")}},
                 .campos = {QStringLiteral("fitxempiae")}, .remei = rTipus});
    // Same fields as "centre", prefixed for the company record.
    t.push_back({.clave = QStringLiteral("fcentre"), .titular = emp, .responde = emp,
                 .si = QStringLiteral("fitxemppj2"), .no = QStringLiteral("fitxemppj1"), .pregunta = pCentre,
                 .hechoNo = hCentre, .campos = camposCentro("fitxemp")});
    // Both boxes and the memo are hidden on the company pages.
    t.push_back({.clave = QStringLiteral("fvinculacio"), .titular = emp, .responde = emp,
                 .si = QStringLiteral("fsol39"), .no = QStringLiteral("fsol40"),
                 .pregunta = utf8("Existeix vinculació amb d'altres empreses participants en el projecte?"),
                 .hechoNo = utf8("no existeix vinculació amb d'altres empreses participants en el projecte"),
                 .campos = {QStringLiteral("fobservacions1")}, .preguntada = false});
    // Returned by value once; PreguntasQueRigen keeps it in a static, so pointers into it stay
    // valid.
    return t;
}
#pragma GCC diagnostic pop

// Company numbers start at 1, so 0 means the applicant. For example, company 2 reads "de " plus
// entidadParticipante's wording for number 2 and its name.
QString deQuien(const FilasExcluidas &f)
{
    if (f.empresa == 0)
        return utf8("del sol·licitant");
    return QStringLiteral("de ") + entidadParticipante({f.empresa, f.nombreEmpresa});
}

// A field's name as its label reads, in double quotes.
QString nombreCampo(const PreguntaRige &p, const QString &campo)
{
    // Company questions look labels up in the company pages' description, and the others in the
    // form's. An undescribed control falls back to its raw name, still quoted.
    const OwnerDesc &o = p.titular == Titular::Empresa ? companyPages() : applicationForm();
    const ControlDesc *d = o.find(campo);
    return comillas(d ? d->fieldName() : campo);
}

// Tells grid names apart from field and box names when a finding's conDatos is sorted.
bool esGrid(const PreguntaRige &p, const QString &nombre)
{
    for (const GridRegido &g : p.grids)
        if (g.nombre == nombre)
            return true;
    return false;
}

} // namespace

// Built on the first call through a function-local static. Every pointer the lookups return points
// into this vector.
const std::vector<PreguntaRige> &PreguntasQueRigen()
{
    static const std::vector<PreguntaRige> t = construir();
    return t;
}

// Controls that no question governs, each with its reason. They are not consulted by any lookup
// here, so they never produce a finding.
const std::vector<NoRegido> &ControlesNoRegidos()
{
    // Each follows a choice the table does not hold as a question, for the reason given.
    static const std::vector<NoRegido> t = [] {
        std::vector<NoRegido> v;
        const auto no = [&v](const char *n, const char *motivo) { v.push_back({QLatin1String(n), QLatin1String(motivo)}); };
        no("dadesnatu", "the legal form picks which of the two descriptions applies; both are one answer, "
                        "required by the legal form itself");
        no("dadesempresa", "the legal form picks which of the two descriptions applies; both are one answer, "
                           "required by the legal form itself");
        no("dadgnemp", "the number of participants is compared with the list of companies by the page rules");
        no("gridResumActivitats", "computed from the activities on every opening; no one enters it");
        no("gridResActSol", "computed from the activities on every opening; no one enters it");
        no("gridResActPar", "computed from the company's activities; no one enters it");
        for (const char *n : {"memris", "memfeder", "fmemris", "fmemfeder"})
            no(n, "on the indicators tab, which nothing shows whatever the answers: no answer governs it");
        for (const char *n : {"gridImp", "gridImp2", "gridImp3"})
            no(n, "the amounts per activity, computed from the breakdowns on a tab nothing shows");
        for (const char *n : {"perp", "rolActivitatp", "rolActivitatGesp"})
            no(n, "the company's staff, on a tab hidden whatever the answers; the breakdowns pick from it");
        no("ddv", "the company's dissemination costs, on a tab hidden whatever the answers; its total counts "
                  "in the company's budget under every answer");
        no("mem2_7_1", "a copy of the company's same-cost aids on a tab nothing shows; the annex and the export "
                       "read mem2_7, which the same-cost question governs");
        return v;
    }();
    return t;
}

// Matches fields, tickboxes, grid names and grid totals of questions with the given titular,
// returning the first hit. For example, "mem2_6_11_3" finds "minimis". It returns nullptr for an
// ungoverned name.
const PreguntaRige *PreguntaQueRige(Titular titular, const QString &nombre)
{
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        if (p.titular != titular)
            continue;
        if (p.campos.contains(nombre) || p.casillas.contains(nombre))
            return &p;
        for (const GridRegido &g : p.grids)
            if (g.nombre == nombre || g.totales.contains(nombre))
                return &p;
    }
    return nullptr;
}

// The emptiness test stops text questions, which have no "yes" box, from matching an empty name.
const PreguntaRige *PreguntaPorSi(const QString &si)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (!si.isEmpty() && p.si == si)
            return &p;
    return nullptr;
}

// Returns nullptr for an unknown key.
const PreguntaRige *PreguntaPorClave(const QString &clave)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (p.clave == clave)
            return &p;
    return nullptr;
}

// True only for names used as a question's text field: projtipus, dadesmida and fitxempsoltip.
bool EsCampoDeTexto(const QString &nombre)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (!p.campo.isEmpty() && p.campo == nombre)
            return true;
    return false;
}

// False for an unknown key, otherwise whatever Declara says of the applicant's answer.
bool DeclaradaPorSolicitante(const QString &clave, const ValorRespuesta &solicitante)
{
    const PreguntaRige *p = PreguntaPorClave(clave);
    return p && Declara(RespuestaDe(*p, solicitante));
}

// Text questions never give Blanco: an empty value or one without an excluding text is Si. Box
// questions check yes before no, so with both boxes ticked the answer is Si. With neither ticked,
// a question without a "no" box gives No and one with a "no" box gives Blanco.
Respuesta RespuestaDe(const PreguntaRige &p, const ValorRespuesta &valor)
{
    if (!p.campo.isEmpty()) {
        // Only the texts that exclude answer "No": other texts (none chosen yet among them) leave
        // it to the required-field check.
        const QString v = valor(p.campo);
        // For example, a dadesmida value "Organisme intermedi" contains "organisme" when case is
        // ignored, so the answer is No.
        for (const QString &t : p.textosNo)
            if (!v.isEmpty() && v.contains(t, Qt::CaseInsensitive))
                return Respuesta::No;
        return Respuesta::Si;
    }
    if (valor(p.si) == kS)
        return Respuesta::Si;
    if (p.no.isEmpty() || valor(p.no) == kS)
        return Respuesta::No;
    return Respuesta::Blanco;
}

// Company values come from the annex through campoAnexo, the same reader the findings use for
// fitxempnom.
QString ValorEmpresa(const XmlElement &anexo, const QString &nombre) { return campoAnexo(anexo, nombre); }

// A question whose responde is the applicant is answered from the applicant's values even while
// one company's annex is being checked.
Respuesta RespuestaEmpresa(const PreguntaRige &p, const XmlElement &anexo, const ValorRespuesta &solicitante)
{
    if (p.responde == Titular::Solicitante)
        return RespuestaDe(p, solicitante);
    return RespuestaDe(p, [&](const QString &n) { return ValorEmpresa(anexo, n); });
}

// Only questions flagged empresas count. With the table as built, that is the project-type
// question alone, so a project typed "Individuals" makes this false.
bool EmpresasDeclaradas(const ValorRespuesta &solicitante)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (p.empresas && !Declara(RespuestaDe(p, solicitante)))
            return false;
    return true;
}

// Only annexes that esRegistroEmpresa accepts are counted as companies. A null anexos means none,
// so company questions yield nothing. Applicant questions yield at most one data finding each,
// plus one companies finding. Company questions yield one finding per company with data.
QList<FilasExcluidas> BuscarFilasExcluidas(const LectorSolicitante &solicitante, const XmlElement *anexos)
{
    QList<FilasExcluidas> out;
    QList<const XmlElement *> empresas;
    if (anexos)
        for (const XmlElement *a : anexos->elements(QStringLiteral("anexo")))
            if (esRegistroEmpresa(*a))
                empresas << a;
    // The caller may supply its own test for a filled field; otherwise a value that is blank after
    // trimming counts as empty.
    const auto conTexto = [&](const QString &c) {
        return solicitante.conTexto ? solicitante.conTexto(c) : !solicitante.valor(c).trimmed().isEmpty();
    };
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        if (p.titular == Titular::Solicitante) {
            const Respuesta r = RespuestaDe(p, solicitante.valor);
            if (Declara(r))
                continue;
            FilasExcluidas f;
            f.pregunta = &p;
            f.respuesta = r;
            // Grids flagged registros (the companies' list) are skipped here, because companies
            // are reported by count instead of as rows.
            for (const GridRegido &g : p.grids)
                if (!g.registros && solicitante.conFilas(g.nombre))
                    f.conDatos << g.nombre;
            for (const QString &c : p.campos)
                if (conTexto(c))
                    f.conDatos << c;
            for (const QString &c : p.casillas)
                if (solicitante.valor(c) == kS)
                    f.conDatos << c;
            // A finding with nothing in conDatos is dropped, so an excluding answer over empty
            // tables gives no message.
            if (!f.conDatos.isEmpty())
                out << f;
            // The companies finding carries no conDatos, only numeroEmpresas.
            // MensajeFilasExcluidas checks that count first.
            if (p.empresas && !empresas.isEmpty()) {
                FilasExcluidas e;
                e.pregunta = &p;
                e.respuesta = r;
                e.numeroEmpresas = int(empresas.size());
                out << e;
            }
            continue;
        }
        // Company numbers are the annex's position plus one, so the first company is 1 and 0 stays
        // free for the applicant in deQuien.
        for (qsizetype i = 0; i < empresas.size(); ++i) {
            const XmlElement &a = *empresas[i];
            const Respuesta r = RespuestaEmpresa(p, a, solicitante.valor);
            // Questions with preguntada false are skipped for every company, even when its annex
            // holds data they govern.
            if (Declara(r) || !p.preguntada)
                continue;
            // The company's name comes from the annex's fitxempnom, for use in deQuien.
            FilasExcluidas f{&p, r, int(i) + 1, campoAnexo(a, QStringLiteral("fitxempnom")), {}, 0};
            for (const GridRegido &g : p.grids)
                if (tablaConFilas(a, g.nombre))
                    f.conDatos << g.nombre;
            for (const QString &c : p.campos)
                if (!ValorEmpresa(a, c).trimmed().isEmpty())
                    f.conDatos << c;
            for (const QString &c : p.casillas)
                if (ValorEmpresa(a, c) == kS)
                    f.conDatos << c;
            if (!f.conDatos.isEmpty())
                out << f;
        }
    }
    return out;
}

// Builds one sentence in three steps: an opening chosen by the answer, what still holds data, then
// the way out. The way out is the remedy text if the question has one, a direct delete if every
// grid involved is reachable, or answering Sí then No.
QString MensajeFilasExcluidas(const FilasExcluidas &f)
{
    const PreguntaRige &p = *f.pregunta;
    const QString pregunta = comillas(p.pregunta);
    const QString inicio = f.respuesta == Respuesta::No
                               ? utf8("Ha indicat que ") + p.hechoNo + utf8(", però ")
                               : utf8("No ha respost la pregunta ") + pregunta + utf8(", però ");
    // The companies finding needs its own wording: "1 empresa" in the singular, otherwise "N
    // empreses", followed by the fixed advice about the project type.
    if (f.numeroEmpresas > 0)
        return inicio
               + (f.numeroEmpresas == 1 ? utf8("hi ha 1 empresa participant")
                                        : utf8("hi ha %1 empreses participants").arg(f.numeroEmpresas))
               + utf8(" a la taula d'empreses. Per esborrar les empreses, triï el tipus de projecte "
                      "\"Individuals\"; si el projecte és col·laboratiu, triï-ne un tipus \"Col·laboratius\".");
    QStringList grids, campos;
    bool casillas = false;
    // Anything in conDatos that is neither a grid nor a field must be a ticked box, so only a flag
    // is kept for boxes.
    for (const QString &n : f.conDatos) {
        if (esGrid(p, n))
            grids << n;
        else if (p.campos.contains(n))
            campos << nombreCampo(p, n);
        else
            casillas = true;
    }
    QStringList partes;
    bool plural = false;
    if (!grids.isEmpty()) {
        // Plural only when more than one of the applicant's tables holds rows.
        int gridsConFilas = 0;
        for (const GridRegido &g : p.grids)
            gridsConFilas += !g.registros && grids.contains(g.nombre) ? 1 : 0;
        const bool variosQuadres = gridsConFilas > 1 && !p.quadres.isEmpty() && f.empresa == 0;
        QString quadre = variosQuadres ? p.quadres : p.quadre;
        if (quadre.contains(QLatin1String("%1")))
            quadre = quadre.arg(deQuien(f));
        partes << quadre;
        plural = variosQuadres;
    }
    if (!campos.isEmpty()) {
        // For example, three fields read "els camps "A", "B" i "C"".
        QString c = campos.size() == 1 ? utf8("el camp ") + campos.first()
                                       : utf8("els camps ") + campos.mid(0, campos.size() - 1).join(QStringLiteral(", "))
                                             + utf8(" i ") + campos.last();
        // Whose fields they are is added only when no grid text already says it through its %1.
        if (grids.isEmpty())
            c += QLatin1Char(' ') + deQuien(f);
        partes << c;
        plural = plural || campos.size() > 1;
    }
    // Ticked boxes reuse quadre, for example "el Full adjunt … del sol·licitant" for the measures.
    if (casillas)
        partes << (p.quadre.contains(QLatin1String("%1")) ? p.quadre.arg(deQuien(f)) : p.quadre);
    plural = plural || partes.size() > 1;
    // The verb follows the parts: ticked boxes alone give "té mitjans marcats."; any plural gives
    // "tenen dades."; otherwise the result is "té dades.".
    const QString hecho = inicio + partes.join(utf8(" i "))
                          + (casillas && partes.size() == 1 ? utf8(" té mitjans marcats.")
                                                            : (plural ? utf8(" tenen dades.") : utf8(" té dades.")));
    // Measures are unticked, rows deleted.
    const QString esborrar = casillas ? utf8("desmarcar-los") : utf8("esborrar-les");
    // An unanswered question only asks for an answer, naming "No" as the way to clear the data.
    if (f.respuesta == Respuesta::Blanco)
        return hecho + utf8(" Respongui \"Sí\" o, per ") + esborrar + utf8(", \"No\".");
    if (!p.remei.isEmpty())
        return hecho + p.remei;
    // A direct delete is offered only for the applicant, only for grids (no fields or boxes), and
    // only when every grid listed is reachable. For example, prototips answered No with rows in
    // ppp qualifies.
    bool alcanzable = f.empresa == 0 && campos.isEmpty() && !casillas;
    for (const QString &g : grids)
        for (const GridRegido &r : p.grids)
            if (r.nombre == g && !r.alcanzable)
                alcanzable = false;
    if (alcanzable)
        return hecho + utf8(" Esborri-les o respongui \"Sí\" a la pregunta ") + pregunta + QLatin1Char('.');
    // The management questions "gestio" and "fgestio" end with "si el projecte les inclou"; the
    // others end with "si correspon".
    const QString siLes = p.clave.endsWith(QLatin1String("gestio")) ? utf8("si el projecte les inclou")
                                                                      : utf8("si correspon");
    return hecho + utf8(" Per ") + esborrar + utf8(", respongui \"Sí\" i després \"No\" a la pregunta ") + pregunta
           + QStringLiteral("; ") + siLes + utf8(", respongui \"Sí\".");
}

// Picks the control to focus for a finding. Text questions focus their field, or the companies'
// list for a company. Other company findings focus the "yes" box when the applicant answers,
// otherwise the list. An applicant's No with rows in a reachable grid focuses that grid.
// Everything else focuses the "yes" box.
QString ControlFilasExcluidas(const FilasExcluidas &f)
{
    const PreguntaRige &p = *f.pregunta;
    if (!p.campo.isEmpty())
        return f.empresa > 0 ? QStringLiteral("empresaspp") : p.campo;
    if (f.empresa > 0)
        return p.responde == Titular::Solicitante ? p.si : QStringLiteral("empresaspp");
    if (f.respuesta == Respuesta::No)
        for (const GridRegido &g : p.grids)
            if (g.alcanzable && f.conDatos.contains(g.nombre))
                return g.nombre;
    return p.si;
}

// For each question of the titular whose answer Declara rejects, it adds the grid names, their
// totals and the fields. Tickboxes are never added. The answer is read from the applicant's values
// when the applicant answers the question.
QStringList NoDeclarados(Titular titular, const ValorRespuesta &propias, const ValorRespuesta &solicitante)
{
    QStringList out;
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        if (p.titular != titular)
            continue;
        const ValorRespuesta &quien = p.responde == Titular::Solicitante ? solicitante : propias;
        if (Declara(RespuestaDe(p, quien)))
            continue;
        for (const GridRegido &g : p.grids)
            out << g.nombre << g.totales;
        out << p.campos;
    }
    return out;
}

QStringList NoDeclaradosSolicitante(const ValorRespuesta &solicitante)
{
    return NoDeclarados(Titular::Solicitante, solicitante, solicitante);
}

// Company values are read from the given annex, while questions answered by the applicant still
// read the applicant's values.
QStringList NoDeclaradosEmpresa(const XmlElement &anexo, const ValorRespuesta &solicitante)
{
    return NoDeclarados(Titular::Empresa, [&](const QString &n) { return ValorEmpresa(anexo, n); }, solicitante);
}

} // namespace vv::form
