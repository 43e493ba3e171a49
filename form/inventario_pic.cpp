// Inventory of the application form: pages, fields, grids and actions, in component order.

#include "form/description.h"

namespace vv::form {

namespace inventory {

// The extern declaration comes before the definition because a const object at namespace scope
// otherwise has internal linkage; with it, other translation units can name this list. The five
// entries, in this order, are the choices of the required dadesmida combo on the company page.
extern const QStringList kApplicantTypes;
const QStringList kApplicantTypes = {QStringLiteral("micro"), QStringLiteral("petita"),
                                     QStringLiteral("mitjana"), QStringLiteral("gran"),
                                     QStringLiteral("organisme intermedi")};

// Column layouts shared with the company pages.
std::vector<Column> declarationSameCostsColumns()
{
    // Eleven columns, each a title paired with a width. This builder feeds the mem2_5 grid of the
    // same-costs declaration page. A new vector is returned on every call, so a caller can hand it
    // to a grid without sharing storage with another grid.
    return {{"Organisme atorgant", 76}, {"Núm Expedient", 95},
            {"Títol projecte o programa al qual s'acull", 109}, {"Data sol·licitud", 82},
            {"Cost previst", 95}, {"Data concessió", 82}, {"Cost subvencionable atorgat", 95},
            {"Import subvenció atorgat", 95}, {"Cost crèdit atorgat", 95},
            {"Import crèdit atorgat", 95}, {"Observacions", 109}};
}

// The measures against harassment: heading, one check box per measure, and the free text.
void harassmentMeasures(std::vector<ControlDesc> &c, const QString &headingName, const QString &checkPrefix,
                        const QString &group, const QString &memoName)
{
    // Ten captions. The loop below pairs kMeasures[i - 1] with check number i, so the array size
    // and the loop bound of 10 must change together. With checkPrefix "mesura", the first caption
    // goes to "mesura1" and the last to "mesura10".
    static const char *const kMeasures[10] = {
        "Protocol per a la prevenció i l'abordatge de l'assetjament sexual",
        "Formació i sensibilització de la plantilla",
        "Comunicació de la política de tolerància zero",
        "Persona o comissió de referència per a les denúncies",
        "Procediment de denúncia i investigació",
        "Mesures de suport a les persones afectades",
        "Avaluació dels riscos psicosocials",
        "Codi de conducta",
        "Seguiment i avaluació de les mesures",
        "Altres mesures",
    };
    // The heading is pushed first, so the measure check boxes follow it in component order. All
    // ten checks share the group passed in. For assetjamentPage that group is "mesures", which is
    // also an entry of the form's groups.
    c.push_back(heading(headingName,
                        "Mitjans adoptats per prevenir i detectar casos d'assetjament sexual i "
                        "d'assetjament per raó de sexe"));
    // i counts from 1, so the control names carry 1-based suffixes. fromUtf8 turns the narrow
    // literals into QStrings and keeps their accented letters.
    for (int i = 1; i <= 10; ++i)
        c.push_back(check(checkPrefix + QString::number(i), QString::fromUtf8(kMeasures[i - 1]), group));
    // The free-text memo closes the block after the tenth check. It takes its name from memoName,
    // not from the numbered prefix.
    c.push_back(memo(memoName, "Altres mesures:", 0, 2).notApplicable().named("Altres mesures"));
}

// Eleven columns shared by three grids: mem2_6 in minimisGridBox, mem2_7 on the fishing-sector
// page and mem2_5_1 in mateixes1Box. A change here reshapes all three grids at once.
std::vector<Column> deMinimisColumns()
{
    return {{"Núm Expedient", 143}, {"Títol projecte", 201}, {"Tipus ajut", 0},
            {"Cost subvencionable sol·licitat/atorgat", 105}, {"Import ajut atorgat", 105},
            {"Import crèdit atorgat", 105}, {"Subvenció Bruta Equivalent (SBE)", 105},
            {"Data sol·licitud", 80}, {"Data concessió", 80}, {"Organisme atorgant", 130},
            {"Observacions", 158}};
}

// Seven columns used by both staff-cost grids: dpc on the applicant budget page and dpcp on the
// management page.
std::vector<Column> personnelCostColumns()
{
    return {{"Nom de la persona", 222}, {"Càrrec que ocupa a l'empresa", 152},
            {"Tipus despesa", 70}, {"Activitat", 0}, {"Hores dedicades", 70},
            {"Cost / hora (€)", 70}, {"Import (€)", 117}};
}

// Five columns whose last title comes from the caller. contractacioPage passes "Import (€)" for
// dcd2 and "Import(€)" for dce, so those two grids differ only in that heading. The third column
// has no title and a width of 0.
std::vector<Column> collaborationColumns(const QString &amountTitle)
{
    return {{"Descripció despesa", 474}, {"Tipus despesa", 50}, {QString(), 0},
            {"Hores dedicades", 60}, {amountTitle, 117}};
}

// Seven columns, three of them untitled with width 0. Only the dmi equipment grid uses this
// layout.
std::vector<Column> equipmentColumns()
{
    return {{"Descripció despesa", 474}, {QString(), 0}, {"Tipus despesa", 50}, {QString(), 0},
            {"Quantitat", 60}, {"Import (€)", 117}, {QString(), 0}};
}

// Five columns for the dad grid of other expenses. The amount heading is supplied by the caller,
// and equipamentsPage passes "Import(€)".
std::vector<Column> otherExpenseColumns(const QString &amountTitle)
{
    return {{"Descripció despesa", 514}, {"Tipus despesa", 70}, {QString(), 0},
            {amountTitle, 117}, {QString(), 0}};
}

// Three columns shared by the dissemination grid ddv1 and the audit grid daud, both on
// difusioPage.
std::vector<Column> disseminationColumns()
{
    return {{"Descripció despesa", 584}, {"Activitat", 0}, {"Import (€)", 117}};
}

// Five columns of the per grid on personalPage. Only the first two columns have a nonzero width.
std::vector<Column> personColumns()
{
    return {{"Nom", 341}, {"Càrrec", 261}, {"Nova contractació", 0}, {"Hores anuals totals", 0},
            {"Breu curriculum vitae", 0}};
}

// Three columns shared by the two role grids, rolActivitat and rolActivitatGes, on personalPage.
std::vector<Column> roleColumns()
{
    return {{"Activitat", 70}, {"Nom de la persona", 341}, {"Rol en l'activitat", 261}};
}

// Four columns whose name width is chosen by the caller. empresaPage passes 352 for GridCapital;
// the other three widths stay fixed at 100, 175 and 100.
std::vector<Column> capitalColumns(int nameWidth)
{
    return {{"Nom de l'accionista", nameWidth}, {"Plantilla", 100}, {"Facturació (€)", 175},
            {"% Participació", 100}};
}

// A grid with its action bar (row actions named after the grid) and its total field.
void gridWithActions(std::vector<ControlDesc> &c, const QString &barName, const QString &grid,
                     const QString &caption, std::vector<Column> columns, bool key,
                     const QString &actions)
{
    // The bar is pushed before the grid, so it precedes the grid in component order. With no
    // explicit actions, the list is built from the grid name: grid "maa" gives
    // "maa_nuevo,maa_eliminar,maa_editar", which are exactly the names registered by the first
    // action loop of makeApplicationForm. Grids whose actions are spelt differently, such as daud
    // or per, must pass their own list.
    c.push_back(actionBar(barName, actions.isEmpty()
                                       ? QStringLiteral("%1_nuevo,%1_eliminar,%1_editar").arg(grid)
                                       : actions));
    // Inside this function the parameter named grid hides the grid builder, so the builder has to
    // be called through its namespace as vv::grid. columns is taken by value and moved on here, so
    // the caller's list is handed over rather than copied at this step.
    ControlDesc g = vv::grid(grid, caption, std::move(columns));
    // Every call in this file passes key as true; the grid is marked only when asked.
    if (key)
        g.key();
    // The finished grid goes in right after its bar. Most callers pass an empty caption because a
    // heading or label of their own sits above the bar.
    c.push_back(g);
}

extern const QStringList kTypeCaptions;
// Declared extern for the same linkage reason as kApplicantTypes. Index i stands for breakdown
// column i + 1, so 0 (Recerca) is column 1 and 5 (Total) is column 6. Both budget pages use this
// list as their header captions, and breakdownRow lowercases it to build accessible names.
const QStringList kTypeCaptions = {QStringLiteral("Recerca"), QStringLiteral("Desenvolupament"),
                                   QStringLiteral("Recerca (ane)"),
                                   QStringLiteral("Desenvolupament (ane)"),
                                   QStringLiteral("General"), QStringLiteral("Total")};

// One row of a breakdown table: the first field carries the row label, the others stand
// beside it in their category column (1 = R ... 6 = total); empty names leave a gap.
void breakdownRow(std::vector<ControlDesc> &c, const QString &rowLabel, const QStringList &names)
{
    // first holds the name of the row's first non-empty field and stays empty until one is found.
    // It decides which field carries the row label and which field the others are anchored to.
    QString first;
    for (int i = 0; i < names.size(); ++i) {
        // Empty names are skipped without shifting columns, because the position below comes from
        // i and not from a count of pushed fields. For "Despeses de gestió", entries 2 and 3 are
        // empty, yet desgentot still lands in column 5 and destot in column 6.
        if (names[i].isEmpty())
            continue;
        // Only the first pushed field gets rowLabel as its caption; later fields get an empty
        // caption, so the label shows once per row. Every field of every row is marked computed.
        ControlDesc d = amount(names[i], first.isEmpty() ? rowLabel : QString()).computed();
        // The accessible name joins the row label with the lowercased caption of the field's
        // column; for example, audrecercatot at index 0 becomes "Auditoria, recerca".
        // QStringList::value returns an empty string past the end, so a seventh name would get a
        // name ending in ", ".
        d.named(rowLabel + QStringLiteral(", ") + kTypeCaptions.value(i).toLower());
        if (first.isEmpty()) {
            first = names[i];
            // The first field is placed by its column alone. Its name is stored so that the
            // following fields of the row can be anchored to it.
            d.at(i + 1);
        } else {
            // Each later field is anchored beside the row's first field and then given its own
            // column. In "Consultoria i assessorament", colexttot sits beside colextrecercatot at
            // column 6, and column 5 stays empty.
            d.nextTo(first).at(i + 1);
        }
        // Fields are pushed in column order, so the controls of one row follow each other in
        // component order.
        c.push_back(d);
    }
}

// Builds the column labels of a breakdown table, named prefix plus a 1-based index: prefix
// "lblTot" with six captions gives lblTot1 to lblTot6. The number of labels follows captions, so
// the financing page gets five and the budget pages get six.
void breakdownHeader(std::vector<ControlDesc> &c, const QString &prefix, const QStringList &captions)
{
    // The first label's name is fixed before the loop because every later label is anchored to it.
    // With an empty captions list, nothing is pushed and this name goes unused.
    const QString first = prefix + QStringLiteral("1");
    for (int i = 0; i < captions.size(); ++i) {
        ControlDesc d = label(prefix + QString::number(i + 1), captions[i]);
        // Label 1 is placed by column only. Label i + 1 sits beside label 1 in column i + 1, the
        // same column breakdownRow gives the i-th name of a row.
        if (i == 0)
            d.at(1);
        else
            d.nextTo(first).at(i + 1);
        c.push_back(d);
    }
}

} // namespace inventory

namespace {

using Controls = std::vector<ControlDesc>;
using namespace inventory;

// Builds the control-code field of a page, named from the page number: page 7 gives
// "codZEVEZ_S_7". Each page builder calls it exactly once, as its last control, with its own
// number from 1 to 21. The box builders do not call it.
ControlDesc codeField(int page)
{
    return edit(QStringLiteral("codZEVEZ_S_%1").arg(page), QStringLiteral("Codi de control:"))
        .named(QStringLiteral("Codi de control"))
        .computed()
        .tagged(0);
}

// ---- Pages ----

Controls solicitudPage()
{
    Controls c;
    c.push_back(image("IcodZEVEZ_S_1").hidden());
    c.push_back(button("Bteditar", "Editar").hidden());
    c.push_back(heading("lblSolicitud", "Sol·licitud d'ajut"));
    c.push_back(button("BG1", "AJUDA"));
    // The company name, NIF and representative DNI are required entries. The representative name
    // and project title below are marked computed instead.
    c.push_back(edit("solemp", "Nom o raó social de l'empresa sol·licitant:", 80).req().help(11).upper());
    c.push_back(edit("solnif", "NIF de l'empresa:", 9).req());
    c.push_back(edit("solnombre", "Nom i cognoms del representant legal:", 100).help(61).computed()
                    .named("Nom del representant legal"));
    c.push_back(edit("soldni", "DNI del representant legal:", 9).req());
    c.push_back(edit("solproject", "Títol del projecte:", 250).help(13).computed()
                    .named("Títol del projecte"));
    // The expected eligible cost is computed. The requested amount is an editable amount with a
    // length of 15, but it is hidden.
    c.push_back(amount("solinvpre", "Cost subvencionable previst (€):").computed()
                    .named("cost subvencionable previst"));
    c.push_back(amount("solimport", "Import sol·licitat (€):", 15).help(12).hidden()
                    .named("Import sol·licitat"));
    c.push_back(edit("dadesmida2", "Tipus sol·licitant:", 30).computed());
    c.push_back(edit("soldataimp", "Data d'impressió:", 10).computed().hidden());
    c.push_back(edit("soldiaf", "Dia:", 2).hidden());
    // Month and year are picked values, and the year field sits beside the month. Both "..."
    // buttons pass solmesf as their third argument.
    c.push_back(edit("solmesf", "Mes de la sol·licitud:", 10).picked());
    c.push_back(button("BitBtnMes", "...", "solmesf"));
    c.push_back(edit("solanyof", "Any:", 4).picked().nextTo("solmesf"));
    c.push_back(button("btnAny", "...", "solmesf"));
    c.push_back(edit("C_152", "Declaració d'altres ajuts:", 1).hidden());
    c.push_back(edit("C_153", "Declaració d'ajuts de minimis en el sector pesquer:", 1).hidden());
    c.push_back(edit("C_700", "Despesa en recerca:", 1).hidden());
    c.push_back(edit("C_710", "Despesa en desenvolupament:", 1).hidden());
    c.push_back(heading("lblDeclaracions", "Declaracions"));
    // Each Sí/No pair shares a group name as its third argument. That name is spelt exactly as an
    // entry of the form's groups, case included: "Manifesta" here, "manifesta3" further down. The
    // order of the pair varies, since these list No first while "solicita" lists Sí first.
    c.push_back(check("sol1", "No", "Manifesta"));
    c.push_back(check("sol2", "Sí", "Manifesta").help(36));
    c.push_back(check("sol3", "No", "Manifesta_2"));
    c.push_back(check("sol4", "Sí", "Manifesta_2").help(90));
    c.push_back(check("sol3_1", "No", "manifesta_2_1"));
    c.push_back(check("sol4_1", "Sí", "manifesta_2_1").help(91));
    c.push_back(check("sol3_2", "No", "manifesta3"));
    c.push_back(check("sol4_2", "Sí", "manifesta3").help(79));
    c.push_back(check("solicita1", "Sí", "solicita"));
    c.push_back(check("solicita2", "No", "solicita"));
    c.push_back(check("ajutaddi_si", "Sí", "ajutaddi"));
    c.push_back(check("ajutaddi_no", "No", "ajutaddi"));
    c.push_back(check("sol7", "Sí", "Seguretat"));
    c.push_back(check("sol8", "No", "Seguretat"));
    c.push_back(check("seg1", "Sí", "seg"));
    c.push_back(check("seg2", "No", "seg"));
    c.push_back(check("sol45", "Sí", "crisi"));
    c.push_back(check("sol46", "No", "crisi"));
    c.push_back(check("sol43", "Sí", "etic"));
    c.push_back(check("sol44", "No", "etic"));
    // The privacy group has a single Sí check with no No partner.
    c.push_back(check("lopd", "Sí", "Glopd"));
    c.push_back(button("BitBtn_1_sol", "AJUDA"));
    c.push_back(edit("PBEditEx3", "Referència interna:", 20).computed().hidden());
    c.push_back(codeField(1));
    return c;
}

Controls empresaPage()
{
    Controls c;
    c.push_back(heading("lblDadesGenerals", "Dades generals de l'empresa sol·licitant"));
    c.push_back(edit("dadesnom", "Nom o raó social:", 80).computed());
    c.push_back(edit("dadesdni", "NIF:", 9).computed());
    c.push_back(edit("dadessigla", "Sigles:", 20).help(33));
    c.push_back(edit("dadesweb", "Pàgina web:", 50));
    // The applicant type is picked from kApplicantTypes and is required. The page-1 field
    // dadesmida2 has the same caption but is a separate, computed edit.
    c.push_back(combo("dadesmida", "Tipus sol·licitant:", kApplicantTypes).req());
    c.push_back(edit("dadestipus", "Forma jurídica:", 100).picked().req());
    c.push_back(button("BitBtnTipus", "...", "dadestipus"));
    c.push_back(edit("entitat_jur", "Entitat jurídica:", 100).computed().hidden());
    c.push_back(panel("Panel14").hidden());
    // These two fields are required depending on dadestipus, the legal-form field picked just
    // above, and both also accept a not-applicable mark.
    c.push_back(edit("dadesnatu", "Naturalesa de l'agrupació:", 100).help(15)
                    .requiredIf("dadestipus").notApplicable());
    c.push_back(edit("dadesempresa", "Tipus d'empresa o entitat:", 100)
                    .requiredIf("dadestipus").notApplicable());
    c.push_back(button("BitBtndadesempresa", "...", "dadesempresa"));
    // The check pairs on this page use the groups pers_juridica, ep, anim and innovacio, all of
    // which are declared in the form's groups. The anim pair is hidden.
    c.push_back(check("pj1", "No", "pers_juridica"));
    c.push_back(check("pj2", "Sí", "pers_juridica"));
    c.push_back(button("BitBtn18", "AJUDA", "pj1"));
    c.push_back(check("ep1", "Sí", "ep"));
    c.push_back(check("ep2", "No", "ep"));
    c.push_back(check("anim1", "Sí", "anim").hidden());
    c.push_back(check("anim2", "No", "anim").hidden());
    c.push_back(check("innovacio_si", "Sí", "innovacio"));
    c.push_back(check("innovacio_no", "No", "innovacio"));
    // This check passes no group, so it belongs to no entry of the form's groups.
    c.push_back(check("sol9", "Està subjecta a la normativa de contractació pública").hidden());

    c.push_back(heading("lblDomicili", "Domicili social"));
    c.push_back(edit("dadesdirecc", "Adreça:", 80).req().help(25));
    c.push_back(edit("dadescp", "Codi postal:", 5).req());
    c.push_back(edit("dadesmunici", "Municipi:", 43).req());
    c.push_back(edit("dadescomarca", "Comarca:", 17).req());
    c.push_back(edit("dadestel1", "Telèfon:", 9).req());
    c.push_back(edit("dadestelfmobil", "Telèfon mòbil:", 9));
    c.push_back(edit("dadesfax", "Fax:", 9).hidden());
    c.push_back(edit("dadescorreo", "Correu electrònic:", 50).req().help(17));

    c.push_back(heading("lblCentre", "Centre de treball on es realitza el projecte"));
    // All ten controls of the work-centre block carry tag 26, including the CCAE button. No other
    // control on this page uses that tag. Every edit in the block also accepts not applicable.
    c.push_back(edit("dadesnom_2", "Nom del centre:", 80).tagged(26).notApplicable()
                    .named("nom del centre"));
    c.push_back(edit("dadessigla_1", "Sigles del centre:", 20).tagged(26).notApplicable());
    c.push_back(edit("dadesdirecc_2", "Adreça del centre:", 80).tagged(26).notApplicable());
    c.push_back(edit("dadescp_1", "Codi postal del centre:", 5).tagged(26).notApplicable());
    c.push_back(edit("dadesmunici_1", "Municipi del centre:", 43).tagged(26).notApplicable());
    c.push_back(edit("dadescomarca_1", "Comarca del centre:", 17).tagged(26).notApplicable());
    c.push_back(edit("dadescnae_1", "CCAE del centre:", 10).tagged(26).notApplicable());
    c.push_back(button("BitBtncnae2", "...", "dadescnae_1").tagged(26));
    c.push_back(edit("dadesact1_1", "Activitat del centre:", 80).tagged(26).notApplicable());
    c.push_back(edit("dadestel1_1", "Telèfon del centre:", 9).tagged(26).notApplicable());

    c.push_back(heading("lblRepresentant", "Representant legal"));
    // The representative's name is entered as first name and two surnames, of which only the
    // second is optional. The full-name field below is computed and hidden.
    c.push_back(edit("dadesreplegalnom", "Nom:", 20).req().help(61));
    c.push_back(edit("dadesreplegalcognom1", "Primer cognom:", 20).req());
    c.push_back(edit("dadesreplegalcognom2", "Segon cognom:", 20));
    c.push_back(edit("dadesreplegal", "Nom complet del representant legal:", 100).computed().hidden());
    c.push_back(edit("dadescarrec", "Càrrec:", 40).req());
    c.push_back(edit("dadescorreoreplegal", "Correu electrònic del representant:", 50).req());

    c.push_back(heading("lblContacte", "Persona de contacte administratiu"));
    c.push_back(edit("dadespersocontnom", "Nom:", 20).req().help(54)
                    .named("Nom de la persona de contacte"));
    c.push_back(edit("dadespersocontcognom1", "Primer cognom:", 20).req()
                    .named("Primer cognom de la persona de contacte"));
    c.push_back(edit("dadespersocontcognom2", "Segon cognom:", 20)
                    .named("Segon cognom de la persona de contacte"));
    c.push_back(edit("dadespersocont", "Persona de contacte:", 100).computed().hidden());

    c.push_back(heading("lblContacteTecnic", "Persona de contacte tècnic"));
    c.push_back(edit("dadesConTecnicnom", "Nom:", 20).req().help(51)
                    .named("Nom del contacte tècnic"));
    c.push_back(edit("dadesConTecniccognom1", "Primer cognom:", 20).req()
                    .named("Primer cognom del contacte tècnic"));
    c.push_back(edit("dadesConTecniccognom2", "Segon cognom:", 20)
                    .named("Segon cognom del contacte tècnic"));
    c.push_back(edit("dadesConTecnic", "Contacte tècnic:", 100).computed().hidden());
    c.push_back(edit("dadesEmailTecnic", "Correu electrònic del contacte tècnic:", 50).req().help(52));

    c.push_back(heading("lblDadesEconomiques", "Dades econòmiques"));
    // Every economic figure in this block is required. The staff count uses the same help number
    // as the hidden shareholder staff fields further down.
    c.push_back(amount("dadesplantilla", "Plantilla (persones):", 10).req().help(20)
                    .named("Plantilla"));
    c.push_back(edit("anyf", "Any de constitució:", 4).req());
    c.push_back(edit("dadesexertanc", "Darrer exercici tancat:", 4).req());
    c.push_back(amount("dadesfac", "Facturació (€):").req().help(18).named("Facturació"));
    c.push_back(amount("dadesact", "Actiu (€):").req().help(19).named("Actiu"));
    c.push_back(amount("dadesdespesard", "Despesa en R+D (€):").req().named("Despesa en R+D"));
    c.push_back(amount("dadesfactinter", "Facturació internacional (€):").req()
                    .named("Facturació internacional"));
    c.push_back(amount("importremuneracio", "Import de la remuneració (€):", 12).req()
                    .named("Import de la remuneració"));
    // focusOn names the "..." button pushed right after each field. Only the CCAE field is
    // required; IAE is optional.
    c.push_back(edit("dadescnae", "CCAE:", 10).req().picked().focusOn("BitBtncnae"));
    c.push_back(button("BitBtncnae", "...", "dadescnae"));
    c.push_back(edit("dadesiae", "IAE:", 10).picked().focusOn("BitBtniae"));
    c.push_back(button("BitBtniae", "...", "dadesiae"));
    c.push_back(edit("dadesiae__", "Descripció IAE:", 100).computed().hidden());
    c.push_back(edit("dadesact1", "Activitat:", 80).req().help(21));
    c.push_back(button("BitBtn6", "AJUDA", "dadesact1"));

    c.push_back(heading("lblCapital", "Distribució de capital"));
    c.push_back(edit("dadesporcapital", "Percentatge de capital:", 6).hidden());
    // The capital grid is driven by three speed buttons, not by gridWithActions. Eliminar and
    // Editar sit beside Afegir, and the grid has no bar of its own.
    c.push_back(speedButton("btnCapitalAfegir", "Afegir"));
    c.push_back(speedButton("btnCapitalEliminar", "Eliminar").nextTo("btnCapitalAfegir"));
    c.push_back(speedButton("btnCapitalEditar", "Editar").nextTo("btnCapitalAfegir"));
    c.push_back(button("BitBtn2", "AJUDA", "btnCapitalAfegir"));
    c.push_back(grid("GridCapital", "Distribució de capital", capitalColumns(352))
                    .named("distribució de capital"));
    // Four hidden shareholder slots, numbered 1 to 4. Each slot's staff, turnover and share fields
    // are required depending on that slot's name field; for example, i = 3 makes fitxempacfact3
    // depend on fitxempac3.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        c.push_back(edit("fitxempac" + n, "Accionista " + n + ":", 80).hidden());
        c.push_back(amount("fitxempacplan" + n, "Plantilla de l'accionista " + n + ":", 10)
                        .help(20).requiredIf("fitxempac" + n).hidden());
        c.push_back(amount("fitxempacfact" + n, "Facturació de l'accionista " + n + ":")
                        .requiredIf("fitxempac" + n).hidden());
        c.push_back(amount("fitxempacpar" + n, "Participació de l'accionista " + n + " (%):", 6)
                        .requiredIf("fitxempac" + n).hidden());
    }
    c.push_back(button("BitBtn7", "AJUDA"));
    c.push_back(codeField(2));
    return c;
}

Controls dadesGeneralsPage()
{
    Controls c;
    c.push_back(heading("lblProjecte", "Dades generals del projecte"));
    // Each picked field names its "..." button through focusOn, and each button names that field
    // as its third argument.
    c.push_back(edit("projtipus", "Tipus de projecte:", 100).req().picked()
                    .focusOn("Btipus_projecte"));
    c.push_back(button("Btipus_projecte", "...", "projtipus"));
    c.push_back(edit("projdescrip", "Títol del projecte:", 250).req()
                    .named("Descripció del projecte"));
    c.push_back(edit("dgtipus", "Tipologia:", 50).computed().hidden());
    c.push_back(edit("projambit", "Àmbit del projecte:", 100).picked().hidden());
    c.push_back(edit("ambit_sec", "Àmbit sectorial estratègic:", 100).req().picked()
                    .focusOn("Bambit_sec"));
    c.push_back(button("Bambit_sec", "...", "ambit_sec"));
    c.push_back(edit("projsubsector", "Subsector:", 100).picked().hidden());
    c.push_back(button("BitBtnprojsubsector", "...", "projsubsector").hidden());
    c.push_back(edit("tecnologia", "Tecnologia:", 100).req().picked().focusOn("Btecnologies"));
    c.push_back(button("Btecnologies", "...", "tecnologia"));
    c.push_back(edit("codi_sic", "Àmbit tecnològic:", 150).req().picked().focusOn("Bcodi_sic"));
    c.push_back(button("Bcodi_sic", "...", "codi_sic"));
    c.push_back(edit("codi_sic_xml", "Codi de l'àmbit tecnològic:", 20).hidden());
    c.push_back(edit("dginiral", "Data d'inici:", 10).req().help(23));
    // The end date sits beside the start date. The duration in years below is computed rather than
    // entered.
    c.push_back(edit("dgfinral", "Data d'acabament:", 10).req().nextTo("dginiral"));
    c.push_back(amount("projdurada", "Durada (anys):", 6).computed());
    c.push_back(edit("dadgdirecc", "Lloc de realització:", 80));
    c.push_back(edit("dadgcp", "Codi postal del lloc de realització:", 5).hidden());
    c.push_back(edit("dadgmunici", "Municipi del lloc de realització:", 43).hidden());
    c.push_back(edit("dadgcomarca", "Comarca del lloc de realització:", 17).hidden());
    c.push_back(edit("dadesgdimensio", "Dimensió territorial:", 100).req().picked()
                    .focusOn("BitBtndimensio"));
    c.push_back(button("BitBtndimensio", "...", "dadesgdimensio"));
    c.push_back(memo("dadgmem", "Breu descripció del projecte:", 0, 15).req().help(26));
    // The eranet Sí/No pair matches the "eranet" entry of the form's groups.
    c.push_back(check("sieranet", "Sí", "eranet"));
    c.push_back(check("noeranet", "No", "eranet"));
    c.push_back(heading("lblParticipants", "Entitats participants"));
    c.push_back(edit("dadgnemp", "Nombre d'empreses participants:", 9).help(22).notApplicable()
                    .named("nombre d'empreses participants"));
    // The grid uses the default action names maa_nuevo, maa_eliminar and maa_editar. It has three
    // columns and is keyed.
    gridWithActions(c, "M_maa", "maa", "Membres de l'agrupació",
                    {{"Nom empresa/entitat", 341}, {"Regió o país", 261}, {"NIF", 100}}, true);
    c.push_back(button("BitBtn16", "AJUDA"));
    c.push_back(codeField(3));
    return c;
}

Controls prototipusPage()
{
    Controls c;
    c.push_back(heading("lblPrototipus", "Desenvolupament de prototips o plantes pilot"));
    c.push_back(check("prop1", "Sí", "prototip"));
    c.push_back(check("prop2", "No", "prototip"));
    c.push_back(label("Label17", "Desenvolupament de prototips o plantes pilot"));
    // The ppp grid has no caption; Label17 above it repeats the heading's text. Two computed
    // totals follow the grid.
    gridWithActions(c, "M_ppp", "ppp", QString(),
                    {{"Nom del prototip o planta pilot", 382},
                     {"Data prevista comercialització", 100},
                     {"Cost total prototip o planta pilot", 100}, {"Previsió preu de venda", 100}},
                    true);
    c.push_back(amount("edt_totppp_1", "Total cost prototips (€):").computed());
    c.push_back(amount("edt_totppp_2", "Total previsió preu de venda (€):").computed());
    c.push_back(button("BitBtn5", "AJUDA"));
    c.push_back(heading("lblLliurables", "Lliurables del projecte"));
    // The lliu grid has two columns and also uses the default lliu_ action names.
    gridWithActions(c, "M_lliu", "lliu", QString(),
                    {{"Nom lliurable", 582}, {"Data finalització", 100}}, true);
    c.push_back(button("BitBtn8", "AJUDA"));
    c.push_back(codeField(4));
    return c;
}

Controls entitatsPage()
{
    Controls c;
    c.push_back(heading("lblEntitats", "Entitats externes que col·laboren en el projecte"));
    // Five columns, of which only the entity name has a width. The actions are the default aep_
    // names.
    gridWithActions(c, "M_aep", "aep", QString(),
                    {{"Nom de l'entitat", 682}, {"Localitat", 0}, {"Tipus entitat", 0},
                     {"Universitat", 0}, {"Centre", 0}},
                    true);
    c.push_back(button("BitBtn14", "AJUDA"));
    c.push_back(codeField(5));
    return c;
}

Controls activitatsPage()
{
    Controls c;
    c.push_back(heading("lblActivitats", "Activitats del projecte"));
    // Seven columns, of which only Núm and Nom have widths. The actions are the default act_
    // names.
    gridWithActions(c, "M_act", "act", QString(),
                    {{"Núm", 30}, {"Nom", 652}, {"Data inici", 0}, {"Data fi", 0}, {"Durada", 0},
                     {"Descripció", 0}, {"Resultat / Lliurables", 0}},
                    true);
    c.push_back(button("BitBtn1", "AJUDA"));
    c.push_back(codeField(6));
    return c;
}

Controls pressupostProjectePage()
{
    Controls c;
    c.push_back(heading("lblPressupostProjecte", "Pressupost subvencionable del projecte"));
    // The header labels lblTot1 to lblTot6 take the six type captions. Each row below passes six
    // names in the same column order, with an empty string where a category has no field.
    breakdownHeader(c, "lblTot", kTypeCaptions);
    breakdownRow(c, "Personal propi i contractat",
                 {"persrecercatot", "persdesentot", "persrecercaanetot", "persdesenanetot",
                  "persgentot", "perstot"});
    breakdownRow(c, "Contractació d'activitats de R+D",
                 {"colrecercatot", "coldesentot", "colrecercaanetot", "coldesenanetot",
                  "colgentot", "coltot"});
    breakdownRow(c, "Adquisició d'equipaments",
                 {"adqecercatot", "adqdesentot", "adqrecercaanetot", "adqdesenanetot",
                  "adqgentot", "adqtot"});
    breakdownRow(c, "Altres despeses",
                 {"altrecercatot", "altdesentot", "altrecercaanetot", "altdesenanetot",
                  "altgentot", "alttot"});
    // Consulting has no general field, so column 5 stays empty in this row while colexttot still
    // goes to column 6.
    breakdownRow(c, "Consultoria i assessorament",
                 {"colextrecercatot", "colextdesentot", "colextrecercaanetot",
                  "colextdesenanetot", QString(), "colexttot"});
    // The management, indirect, dissemination and audit rows carry only research, development,
    // general and total fields. Columns 3 and 4 stay empty in each of them.
    breakdownRow(c, "Despeses de gestió",
                 {"desrecercatot", "desdesentot", QString(), QString(), "desgentot", "destot"});
    breakdownRow(c, "Despeses de gestió (personal)",
                 {"desperrecercatot", "desperdesentot", QString(), QString(), "desgentot_p",
                  "despertot"});
    breakdownRow(c, "Costos indirectes",
                 {"indrecercatot", "inddesentot", QString(), QString(), "indgentot", "indtot"});
    // Only the participants' dissemination counts here; the applicant's is left out (the note below).
    breakdownRow(c, "Difusió dels participants",
                 {"viatrecercatot", "viatdesentot", QString(), QString(), "viatgentot", "viattot"});
    breakdownRow(c, "Auditoria",
                 {"audrecercatot", "auddesentot", QString(), QString(), "audgentot", "audtot"});
    // The Total row fills all six columns, and its names carry no cost-type prefix.
    breakdownRow(c, "Total",
                 {"recercatot", "desentot", "recercaanetot", "desenanetot", "gentot", "totaltot"});
    // The note label is created with empty text.
    c.push_back(label("lblNotaDifusio", QString())); // the applicant's dissemination, left out
    // Hidden, keyed per-activity grid with ten columns, one of them untitled. Nine hidden computed
    // totals follow it, as many as the grid's columns after Act.
    c.push_back(grid("gridResumActivitats", "Pressupost per activitats del projecte",
                     {{"Act.", 50}, {"Personal propi i contractat (€)", 128},
                      {"Col·laboracions externes (€)", 127}, {"Adquisició equipaments (€)", 127},
                      {"Altres despeses (€)", 127}, {"Despeses de gestió (€)", 127},
                      {"Despeses de gestió personal (€)", 127}, {"Costos indirectes (€)", 116},
                      {QString(), 0}, {"Total (€)", 124}})
                    .key().hidden());
    for (const char *n : {"total_ppc", "total_ce", "total_ae", "total_ad", "total_dg",
                          "total_dgper", "total_ind", "total_da", "total_resumActivitats"})
        c.push_back(amount(n, QString()).computed().hidden());
    // Six more hidden computed amounts, all with the _17 suffix and no caption.
    for (const char *n : {"fddif_17", "fdper_17", "fdext_17", "fdinv_17", "fdtot_17", "fdaptot_17"})
        c.push_back(amount(n, QString()).computed().hidden());
    c.push_back(button("BitBtn9", "AJUDA").help(57));
    c.push_back(codeField(7));
    return c;
}

Controls finansamentPage()
{
    Controls c;
    c.push_back(heading("lblFinansament",
                        "Finançament de la despesa subvencionable de tots els participants del projecte"));
    // The dsp grid has ten columns, four of them untitled with width 0. It is keyed but gets no
    // action bar.
    c.push_back(grid("dsp", QString(),
                     {{"Nom de l'empresa", 515}, {"Personal propi i contractat (€)", 110},
                      {"Contractació activitats de R+D (€)", 110},
                      {"Consultoria i assessorament (€)", 110}, {QString(), 0}, {QString(), 0},
                      {QString(), 0}, {QString(), 0}, {"Adquisició equipaments (€)", 110},
                      {"Total despesa (€)", 125}})
                    .key());
    // Five header labels, lblFin1 to lblFin5. Their count comes from this caption list, not from
    // kTypeCaptions.
    breakdownHeader(c, "lblFin", {"Personal", "Contractació R+D", "Consultoria", "Equipaments",
                                  "Total"});
    // The totals row is laid out by hand rather than through breakdownRow. Only finperstotal
    // carries the "Totals:" caption and an accessible name; the other four sit beside it in
    // columns 2 to 5, under the matching labels.
    c.push_back(amount("finperstotal", "Totals:").computed().at(1).named("Total personal"));
    c.push_back(amount("fincoltotal", QString()).computed().nextTo("finperstotal").at(2));
    c.push_back(amount("fincolexttotal", QString()).computed().nextTo("finperstotal").at(3));
    c.push_back(amount("finadqtotal", QString()).computed().nextTo("finperstotal").at(4));
    c.push_back(amount("fintotal", QString()).computed().nextTo("finperstotal").at(5));
    // Four hidden computed totals with no caption.
    for (const char *n : {"finalttotal", "findertotal", "finderpertotal", "finindtotal"})
        c.push_back(amount(n, QString()).computed().hidden());
    c.push_back(codeField(8));
    return c;
}

Controls pressupostSolicitantPage()
{
    Controls c;
    c.push_back(heading("lblPressupostSol", "Pressupost subvencionable del sol·licitant"));
    // The applicant table reuses the six type captions, with labels lblSol1 to lblSol6.
    breakdownHeader(c, "lblSol", kTypeCaptions);
    breakdownRow(c, "Personal propi i contractat",
                 {"persrecercasol", "persdesensol", "persrecercaanesol", "persdesenanesol",
                  "persgensol", "perstotalsol"});
    breakdownRow(c, "Contractació d'activitats de R+D",
                 {"colrecercasol", "coldesensol", "colrecercaanesol", "coldesenanesol",
                  "colgensol", "coltotalsol"});
    breakdownRow(c, "Adquisició d'equipaments",
                 {"adqrecercasol", "adqdesensol", "adqrecercaanesol", "adqdesenanesol",
                  "adqgensol", "adqtotalsol"});
    breakdownRow(c, "Altres despeses",
                 {"altrecercasol", "altdesensol", "altrecercaanesol", "altdesenanesol",
                  "altgensol", "alttotalsol"});
    breakdownRow(c, "Consultoria i assessorament",
                 {"colextrecercasol", "colextdesensol", "colextrecercaanesol",
                  "colextdesenanesol", QString(), "colexttotalsol"});
    breakdownRow(c, "Despeses de gestió",
                 {"desrecercasol", "desdesensol", QString(), QString(), "desgensol",
                  "destotalsol"});
    breakdownRow(c, "Despeses de gestió (personal)",
                 {"desperrecercasol", "desperdesensol", QString(), QString(), "desgenpersol",
                  "despertotalsol"});
    // Unlike the project table, Auditoria comes before Costos indirectes here, and there is no
    // dissemination row.
    breakdownRow(c, "Auditoria",
                 {"audrecercasol", "auddesensol", QString(), QString(), "audgensol",
                  "audtotalsol"});
    breakdownRow(c, "Costos indirectes",
                 {"indrecercasol", "inddesensol", QString(), QString(), "indgensol",
                  "indtotalsol"});
    // The total row's fields are a1 to a5 plus totcostsub. Their accessible names are built from
    // "Total sol·licitant" like those of any other row.
    breakdownRow(c, "Total sol·licitant", {"a1", "a2", "a3", "a4", "a5", "totcostsub"});
    c.push_back(label("lblNotaDifusioSol", QString())); // its dissemination, left out as in the project's
    // prestotproj is hidden but, unlike the three amounts after it, is not marked computed.
    c.push_back(amount("prestotproj", "Pressupost total del projecte (€):").help(29).hidden());
    c.push_back(amount("presubtotal", "Subtotal (€):").computed().hidden());
    c.push_back(amount("impdestot", "Total despeses (€):").computed().hidden());
    c.push_back(amount("Imp1", "Total (€):").computed().hidden());
    for (const char *n : {"a_dif1", "a_dif2", "a_dif3", "a_des1", "a_des2", "a_des3",
                          "daeimp_11", "dimport11", "eimport11", "ddpimp7"})
        c.push_back(amount(n, QString()).computed().hidden());
    // Hidden, keyed per-activity grid of the applicant. It mirrors the project grid, with ten
    // columns of narrower widths, and nine hidden totals follow it.
    c.push_back(grid("gridResActSol", "Pressupost per activitats del sol·licitant",
                     {{"Act.", 30}, {"Personal propi i contractat (€)", 79},
                      {"Col·laboracions externes (€)", 95}, {"Adquisició d'equipaments (€)", 93},
                      {"Altres despeses (€)", 86}, {"Despeses de gestió (€)", 86},
                      {"Despeses de gestió personal(€)", 87}, {"Costos indirectes (€)", 87},
                      {QString(), 0}, {"Total", 83}})
                    .key().hidden());
    for (const char *n : {"total_ppcs", "total_ces", "total_aes", "total_ads", "total_dgs",
                          "total_dgpers", "total_inds", "total_das", "total_resActSol"})
        c.push_back(amount(n, QString()).computed().hidden());
    c.push_back(heading("lblPersonal",
                        "Despeses del personal contractat o de nova contractació dedicat al projecte"));
    // The dpc grid uses the shared staff-cost columns. Its actions are dpc_nuevo, dpc_eliminar and
    // dpc_editar, and the computed Imp2 total sits under it.
    gridWithActions(c, "M_dpc", "dpc", QString(), personnelCostColumns(), true);
    c.push_back(amount("Imp2", "Total (€):").computed());
    // Three help buttons on a line of their own: each says what its help is about.
    c.push_back(label("lblAjudaPressupost", "Ajuda sobre el pressupost:"));
    // All three help buttons pass lblAjudaPressupost as their third argument, and the two later
    // labels sit beside that label, so the help line stays together. Each button gets its own help
    // number.
    c.push_back(button("BitBtn4", "AJUDA", "lblAjudaPressupost").help(57));
    c.push_back(label("lblAjudaPersonal", "les despeses de personal:").nextTo("lblAjudaPressupost"));
    c.push_back(button("BitBtn11", "AJUDA", "lblAjudaPressupost").help(60));
    c.push_back(label("lblAjudaHores", "les hores per activitat:").nextTo("lblAjudaPressupost"));
    c.push_back(button("BitBtn15", "AJUDA", "lblAjudaPressupost").help(70));
    c.push_back(codeField(9));
    return c;
}

Controls contractacioPage()
{
    Controls c;
    c.push_back(label("Label_dcd2",
                      "Desglossament de les despeses de contractació d'activitats de R+D amb "
                      "centres tecnològics i de recerca"));
    // Both collaboration grids use collaborationColumns and the default action names, and each is
    // followed by its own computed total, Imp3 or Imp9.
    gridWithActions(c, "M_dcd2", "dcd2", QString(), collaborationColumns("Import (€)"), true);
    c.push_back(amount("Imp3", "Total (€):").computed());
    c.push_back(button("BitBtn21", "AJUDA", "Imp3").help(120));
    c.push_back(label("Label_dce",
                      "Desglossament de les despeses de consultoria i assessorament"));
    // The dce grid passes "Import(€)" without a space, so its last heading differs from dcd2's.
    gridWithActions(c, "M_dce", "dce", QString(), collaborationColumns("Import(€)"), true);
    c.push_back(amount("Imp9", "Total (€):").computed());
    c.push_back(button("BitBtn22", "AJUDA", "Imp9").help(121));
    c.push_back(codeField(10));
    return c;
}

Controls equipamentsPage()
{
    Controls c;
    c.push_back(heading("lblEquipaments",
                        "Despeses d'adquisició d'equipaments i instrumental del projecte"));
    // The equipment grid dmi is followed by the computed total Imp6 and a help button that names
    // Imp6 as its third argument.
    gridWithActions(c, "M_dmi", "dmi", QString(), equipmentColumns(), true);
    c.push_back(amount("Imp6", "Total (€):").computed());
    c.push_back(button("BitBtn10", "AJUDA", "Imp6").help(48));
    c.push_back(label("Label_dad", "Desglossament d'altres despeses del projecte"));
    // The other-expense grid dad has its own total, Imp4, and no help button.
    gridWithActions(c, "M_dad", "dad", QString(), otherExpenseColumns("Import(€)"), true);
    c.push_back(amount("Imp4", "Total (€):").computed());
    c.push_back(codeField(11));
    return c;
}

Controls gestioPage()
{
    Controls c;
    c.push_back(label("Label_ddg", "Desglossament de les despeses derivades de la gestió del projecte"));
    // The management grid defines its five columns inline, with separate amounts without and with
    // VAT. Imp5 below carries its total.
    gridWithActions(c, "M_ddg", "ddg", QString(),
                    {{"Descripció despesa", 397}, {"Tipus despesa", 70}, {"Activitat", 0},
                     {"Import sense IVA (€)", 117}, {"Import amb IVA (€)", 117}},
                    true);
    c.push_back(amount("Imp5", "Total (€):").computed());
    c.push_back(button("BitBtn17", "AJUDA", "Imp5").help(73));
    c.push_back(heading("lblGestioPersonal",
                        "Despeses derivades de la gestió del projecte (Personal)"));
    // The dpcp grid reuses the staff-cost columns of the applicant budget page, with Imp_gesper as
    // its total.
    gridWithActions(c, "M_dpcp", "dpcp", QString(), personnelCostColumns(), true);
    c.push_back(amount("Imp_gesper", "Total (€):").computed());
    c.push_back(button("BitBtn12", "AJUDA", "Imp_gesper").help(64));
    c.push_back(codeField(12));
    return c;
}

Controls difusioPage()
{
    Controls c;
    c.push_back(label("Labelddv1",
                      "Desglossament de les despeses de campanyes de comunicació i difusió dels "
                      "resultats"));
    // The ddv1 grid uses the default names ddv1_nuevo, ddv1_eliminar and ddv1_editar.
    gridWithActions(c, "M_ddv1", "ddv1", QString(), disseminationColumns(), true);
    c.push_back(amount("Imp7", "Total (€):").computed());
    c.push_back(label("Label_daud", "Desglossament de les despeses d'auditoria"));
    // The audit grid passes its own capitalised action names. These match the daud loop in
    // makeApplicationForm, not the default _nuevo/_eliminar/_editar names.
    gridWithActions(c, "M_daud", "daud", QString(), disseminationColumns(), true,
                    "daud_Afegir,daud_Eliminar,daud_Editar");
    c.push_back(amount("Imp8", "Total (€):").computed());
    c.push_back(button("BitBtn13", "AJUDA", "Imp8").help(122));
    c.push_back(codeField(13));
    return c;
}

Controls indicadorsPage()
{
    Controls c;
    c.push_back(heading("lblIndicadors", "Indicadors del projecte (2017 a 2023)"));
    // appendIndicatorControls is called with an empty string. Its controls land between the
    // heading and the help button in component order.
    appendIndicatorControls(c, QString());
    c.push_back(button("BitBtn20", "AJUDA"));
    c.push_back(codeField(14));
    return c;
}

Controls participantsPage()
{
    Controls c;
    c.push_back(heading("lblEmpresesParticipants", "Empreses participants"));
    // Four bars, each raising a single company action; these actions are registered with keyboard
    // shortcuts at the end of makeApplicationForm. The BEditar bar raises Validar, and the other
    // three bars sit beside BAnyadir.
    c.push_back(actionBar("BAnyadir", "Nova"));
    c.push_back(actionBar("BEditar", "Validar").nextTo("BAnyadir"));
    c.push_back(actionBar("BEliminar", "Eliminar").nextTo("BAnyadir"));
    c.push_back(actionBar("ActionToolBar1", "Guardar").nextTo("BAnyadir"));
    // The companies grid has three columns and a height of 5, and no action bar of its own.
    c.push_back(grid("empresaspp", QString(), {{"NIF", 144}, {"NOM", 372}, {"ESTAT", 70}}).height(5));
    c.push_back(panel("panelabajo"));
    c.push_back(codeField(15));
    return c;
}

Controls declaracioMateixesPage()
{
    Controls c;
    c.push_back(heading("lblMateixes",
                        "Full adjunt de la declaració de les ajudes rebudes/sol·licitades per a "
                        "les mateixes despeses"));
    // The MP6 bar raises Action4 to Action6, while the hidden speed buttons below it name Action1
    // to Action3.
    c.push_back(actionBar("MP6", "Action4,Action5,Action6"));
    c.push_back(speedButton("SpeedButton1", "Afegir", "Action1").hidden());
    c.push_back(speedButton("SpeedButton2", "Eliminar", "Action2").hidden());
    c.push_back(speedButton("SpeedButton3", "Editar", "Action3").hidden());
    c.push_back(grid("mem2_5", QString(), declarationSameCostsColumns()));
    c.push_back(label("lblTotalsMateixes", "Totals (€):"));
    // Each total's accessible name repeats a column title of declarationSameCostsColumns, and its
    // suffix equals that column's zero-based index: _4 is Cost previst and _9 is Import crèdit
    // atorgat.
    c.push_back(amount("mem2_5_11_4", QString()).computed().nextTo("lblTotalsMateixes").named("Total cost previst"));
    c.push_back(amount("mem2_5_11_6", QString()).computed().nextTo("lblTotalsMateixes").named("Total cost subvencionable atorgat"));
    c.push_back(amount("mem2_5_11_7", QString()).computed().nextTo("lblTotalsMateixes").named("Total import subvenció atorgat"));
    c.push_back(amount("mem2_5_11_8", QString()).computed().nextTo("lblTotalsMateixes").named("Total cost crèdit atorgat"));
    c.push_back(amount("mem2_5_11_9", QString()).computed().nextTo("lblTotalsMateixes").named("Total import crèdit atorgat"));
    c.push_back(button("BtnMateixes", "AJUDA"));
    c.push_back(codeField(16));
    return c;
}

Controls minimisPage()
{
    Controls c;
    c.push_back(heading("lblMinimis",
                        "Full adjunt de la declaració de les ajudes rebudes/sol·licitades en "
                        "concepte de minimis"));
    // The bar raises the mem2_6 actions. The mem2_6 grid itself is built in minimisGridBox and
    // added as a separate scroll box hosted on this page.
    c.push_back(actionBar("M_minimis", "mem2_6_Afegir,mem2_6_Eliminar,mem2_6_Editar"));
    c.push_back(button("BtnMinimis", "AJUDA", "M_minimis"));
    c.push_back(codeField(17));
    return c;
}

Controls minimisGridBox()
{
    Controls c;
    // The box has no heading or codeField: hidden speed buttons raising Action1 to Action3, the
    // mem2_6 grid and four computed totals beside their label.
    c.push_back(speedButton("SpeedButton4", "Afegir", "Action1").hidden());
    c.push_back(speedButton("SpeedButton5", "Eliminar", "Action2").hidden());
    c.push_back(speedButton("SpeedButton6", "Editar", "Action3").hidden());
    c.push_back(grid("mem2_6", QString(), deMinimisColumns()));
    c.push_back(label("lblTotalsMinimis", "Totals (€):"));
    c.push_back(amount("mem2_6_11_2", QString()).computed().nextTo("lblTotalsMinimis"));
    c.push_back(amount("mem2_6_11_3", QString()).computed().nextTo("lblTotalsMinimis"));
    c.push_back(amount("mem2_6_11_4", QString()).computed().nextTo("lblTotalsMinimis"));
    c.push_back(amount("mem2_6_11_5", QString()).computed().nextTo("lblTotalsMinimis"));
    return c;
}

Controls minimisPescaPage()
{
    Controls c;
    c.push_back(heading("lblMinimisPesca",
                        "Full adjunt de la declaració de les ajudes rebudes/sol·licitades en "
                        "concepte de minimis en el sector pesquer"));
    // Here the speed buttons are visible and raise Action1 to Action3, the same actions as the
    // hidden buttons on the same-costs page and in the minimis box.
    c.push_back(speedButton("SpeedButton10", "Afegir", "Action1"));
    c.push_back(speedButton("SpeedButton11", "Eliminar", "Action2").nextTo("SpeedButton10"));
    c.push_back(speedButton("SpeedButton12", "Editar", "Action3").nextTo("SpeedButton10"));
    c.push_back(button("btnMinimsPesca", "AJUDA", "SpeedButton10"));
    // The fishing-sector grid shares deMinimisColumns with mem2_6. Its four totals use the same
    // _11_2 to _11_5 suffixes.
    c.push_back(grid("mem2_7", QString(), deMinimisColumns()));
    c.push_back(label("lblTotalsPesca", "Totals (€):"));
    c.push_back(amount("mem2_7_11_2", QString()).computed().nextTo("lblTotalsPesca"));
    c.push_back(amount("mem2_7_11_3", QString()).computed().nextTo("lblTotalsPesca"));
    c.push_back(amount("mem2_7_11_4", QString()).computed().nextTo("lblTotalsPesca"));
    c.push_back(amount("mem2_7_11_5", QString()).computed().nextTo("lblTotalsPesca"));
    c.push_back(codeField(18));
    return c;
}

Controls assetjamentPage()
{
    Controls c;
    // Produces the heading, the checks mesura1 to mesura10 in group "mesures" and the memo
    // altres_mesures, then the page code.
    harassmentMeasures(c, "lblAssetjament", "mesura", "mesures", "altres_mesures");
    c.push_back(codeField(19));
    return c;
}

Controls memoriaPage()
{
    Controls c;
    c.push_back(heading("lblMemoria", "Memòria tècnica del projecte"));
    // The attached-file path is computed and moves focus to bt_ruta. The three buttons after
    // bt_ruta all name it as their third argument.
    c.push_back(edit("ruta", "Arxiu adjunt:", 255).computed().named("Memòria tècnica")
                    .focusOn("bt_ruta"));
    c.push_back(edit("rutacodificada", "Arxiu codificat:", 255).hidden());
    c.push_back(button("bt_ruta", "Buscar arxiu"));
    c.push_back(button("bt_visor", "Visualitzar arxiu", "bt_ruta"));
    c.push_back(button("BitBtn3", "Suprimir arxiu", "bt_ruta"));
    c.push_back(button("BitBtn19", "AJUDA", "bt_ruta").help(116));
    c.push_back(codeField(20));
    return c;
}

Controls personalPage()
{
    Controls c;
    c.push_back(heading("lblPersonalIntern", "Personal intern dedicat al projecte"));
    // The per grid gets a fourth action, per_editar_addicional, which is registered on its own
    // after the grid action loops.
    gridWithActions(c, "M_per", "per", QString(), personColumns(), true,
                    "per_nuevo,per_eliminar,per_editar,per_editar_addicional");
    // The two role grids share roleColumns and have no action bar.
    c.push_back(grid("rolActivitat", "Rols del personal a les activitats", roleColumns()));
    c.push_back(grid("rolActivitatGes", "Rols del personal a la gestió", roleColumns()));
    c.push_back(memo("curriculum", "Breu curriculum vitae:", 0, 4));
    c.push_back(codeField(21));
    return c;
}

Controls resumImportsBox()
{
    // One column list serves all three summary grids. The box is added to the main control as a
    // hidden page and has no codeField.
    const std::vector<Column> cols = {{"Act.", 50}, {"Descripció", 400}, {"Import (€)", 117}};
    Controls c;
    c.push_back(grid("gridImp", "Imports per activitat", cols));
    c.push_back(grid("gridImp2", "Imports per activitat (participants)", cols));
    c.push_back(grid("gridImp3", "Imports per activitat (total)", cols));
    return c;
}

Controls mateixes1Box()
{
    Controls c;
    // The annex grid uses the de minimis columns, not declarationSameCostsColumns.
    c.push_back(grid("mem2_5_1", "Ajuts per a les mateixes despeses (annex)", deMinimisColumns()));
    return c;
}

PageDesc page(const char *name, const char *caption, const char *scrollBox,
              const char *pageControl, Controls controls, bool visible = true)
{
    // The C strings are read as UTF-8, so captions such as "Sol·licitud" keep their accents.
    // Fields not set here keep their defaults; makeApplicationForm later sets tabIndex for one
    // page.
    PageDesc p;
    p.name = QString::fromUtf8(name);
    p.caption = QString::fromUtf8(caption);
    p.scrollBox = QString::fromUtf8(scrollBox);
    p.pageControl = QString::fromUtf8(pageControl);
    // visible defaults to true. Callers pass false for the indicator tab, the declaration pages,
    // the harassment page and the two annex boxes.
    p.tabVisible = visible;
    p.controls = std::move(controls);
    return p;
}

PageDesc extraBox(const char *hostPage, const char *scrollBox, Controls controls)
{
    // Only the host page, scroll box and controls are set. Name, caption and page control keep
    // their defaults, and hostPage names the page the box belongs to.
    PageDesc p;
    p.hostPage = QString::fromUtf8(hostPage);
    p.scrollBox = QString::fromUtf8(scrollBox);
    p.controls = std::move(controls);
    return p;
}

OwnerDesc makeApplicationForm()
{
    OwnerDesc f;
    f.name = QStringLiteral("FPIC");
    f.caption = QStringLiteral("Sol·licitud");
    f.actionList = QStringLiteral("ActionList1");
    // Three page controls. The second member is empty for the main control and names pagina3 and
    // pagina4 for the other two. Those two pages are pushed with no scroll box and no controls,
    // and the pages that pass projecte or pressupost as their page control come after them.
    f.pageControls = {{QStringLiteral("AdvPageControl1"), QString()},
                      {QStringLiteral("AdvPageControl2"), QStringLiteral("pagina3")},
                      {QStringLiteral("AdvPageControl3"), QStringLiteral("pagina4")}};
    // These locals are the page-control argument of every page call below, so a page's tab belongs
    // to whichever of the three it passes.
    const char *main = "AdvPageControl1";
    const char *projecte = "AdvPageControl2";
    const char *pressupost = "AdvPageControl3";

    // Component order of the scroll boxes; tabs follow their page control's order.
    f.pages.push_back(page("pagina1", "Sol·licitud", "sc1", main, solicitudPage()));
    f.pages.push_back(page("pagina2", "Empresa", "sc2", main, empresaPage()));
    // pagina3 is built into a local and then pushed as a copy; it has an empty scroll box and no
    // controls.
    PageDesc projectPage = page("pagina3", "Projecte", "", main, {});
    f.pages.push_back(projectPage);
    f.pages.push_back(page("AdvTabSheet10", "Dades generals", "ScrollBox8", projecte, dadesGeneralsPage()));
    f.pages.push_back(page("AdvTabSheet11", "Prototipus/Lliurables", "ScrollBox3", projecte, prototipusPage()));
    f.pages.push_back(page("AdvTabSheet12", "Entitats externes", "sc3", projecte, entitatsPage()));
    f.pages.push_back(page("AdvTabSheet7", "Activitats", "ScrollBox4", projecte, activitatsPage()));
    f.pages.push_back(page("AdvTabSheet8", "Pressupost subv. projecte", "ScrollBox5", projecte, pressupostProjectePage()));
    f.pages.push_back(page("AdvTabSheet2", "Finaçament participants", "ScrollBox1", projecte, finansamentPage()));
    // pagina4, like pagina3, has no scroll box or controls. The budget sub-tabs after it pass
    // pressupost as their page control.
    f.pages.push_back(page("pagina4", "Pressupost sol·licitant", "", main, {}));
    f.pages.push_back(page("AdvTabSheet1", "Pressupost/Desglos. Personal", "ScrollBox2", pressupost, pressupostSolicitantPage()));
    f.pages.push_back(page("AdvTabSheet3", " Desglos. Contractació activitats/Consultoria ", "ScrollBox12", pressupost, contractacioPage()));
    f.pages.push_back(page("AdvTabSheet13", "Desglos. Equipaments ", "ScrollBox6", pressupost, equipamentsPage()));
    f.pages.push_back(page("AdvTabSheet5", "Desglos. despeses gestió (personal)", "ScrollBox9", pressupost, gestioPage()));
    f.pages.push_back(page("AdvTabSheet4", "Desglos. difusió (personal) / despeses auditoria", "ScrollBox7", pressupost, difusioPage()));
    // The indicator tab is pushed with visible false.
    f.pages.push_back(page("AdvTabSheet17", "Indicadors", "ScrollBox10", pressupost, indicadorsPage(), false));
    f.pages.push_back(page("pagina5", "Pressupost Participants", "sc5", main, participantsPage()));
    // An extra, empty scroll box sc13 hosted on pagina5, pushed right after its host.
    f.pages.push_back(extraBox("pagina5", "sc13", {}));
    f.pages.push_back(page("pagina6", "Decl. altres ajuts", "sc7", main, declaracioMateixesPage(), false));
    f.pages.push_back(page("pagina7_minimis", " Ajuts Minimis", "sc6c", main, minimisPage(), false));
    // The minimis grid box follows its host page, so its grid comes after the page's action bar in
    // component order.
    f.pages.push_back(extraBox("pagina7_minimis", "sc6", minimisGridBox()));
    f.pages.push_back(page("pagina7b_minimis", " Ajuts Minimis Pesca ", "sc6b", main, minimisPescaPage(), false));
    f.pages.push_back(page("AdvTabSheet6", "Assetjament sexual", "ScrollBox11", main, assetjamentPage(), false));
    f.pages.push_back(page("pagina8", "Memòria ", "sc8", main, memoriaPage()));
    // The staff list is the budget's first tab: the staff-cost rows pick their person from it.
    f.pages.push_back(page("AdvTabSheet16", "Personal intern", "ScrollBox13", pressupost, personalPage()));
    // back() is the page pushed just above, so this line must stay right after that push. Tab
    // index 0 puts the staff list first in the budget control, although it is pushed after the
    // other budget tabs.
    f.pages.back().tabIndex = 0;
    // Both summary boxes are pushed as main-control pages with visible false.
    f.pages.push_back(page("AdvTabSheet14", "Imports per activitat", "sc4", main, resumImportsBox(), false));
    f.pages.push_back(page("AdvTabSheet15", "Ajuts (annex)", "sc9", main, mateixes1Box(), false));

    // Each first member is spelt exactly as the group argument of check calls on the pages, case
    // included. All 18 entries are used by some check. The last entry, "mesures", carries two
    // extra flags that the others leave out.
    f.groups = {
        {"Manifesta", "declaració d'altres ajuts", true,
         "Ha rebut o sol·licitat altres ajuts per a les mateixes despeses?"},
        {"Manifesta_2", "declaració d'ajuts en concepte de minimis", true,
         "Ha rebut ajuts en concepte de minimis?"},
        {"manifesta_2_1", "declaració d'ajuts de minimis en el sector pesquer", true,
         "Ha rebut ajudes en concepte de minimis en el sector pesquer?"},
        {"manifesta3", "que disposa d'una plantilla igual o superior a 25 treballadors", true,
         "Disposa d'una plantilla igual o superior a 25 treballadors?"},
        {"solicita", "sol·licita l'ajut en les condicions de la convocatòria", true,
         "Sol·licita l'ajut en les condicions de la convocatòria?"},
        {"ajutaddi", "sol·licitud d'ajuts addicionals", true,
         "Ha sol·licitat ajuts addicionals per al mateix projecte?"},
        {"Seguretat",
         "dóna autorització a DUDAV per poder obtenir per interoperabilitat les dades disponibles "
         "al Catàleg de dades i documents electrònics?",
         true,
         "Dóna autorització a DUDAV per obtenir per interoperabilitat les dades del Catàleg de "
         "dades i documents electrònics?"},
        {"seg", "Que no ha estat sancionat en matèria de seguretat i salut en el treball", false,
         "Declara que no ha estat sancionat en matèria de seguretat i salut en el treball?"},
        {"crisi", "declaració d'empresa no en crisi", true,
         "Declara que l'empresa no està en situació de crisi?"},
        {"etic", "s'adhereix al codi ètic", true, "S'adhereix al codi ètic?"},
        {"Glopd", "He llegit, entenc i accepto la següent Política de Privacitat", true,
         "He llegit, entenc i accepto la Política de Privacitat"},
        {"pers_juridica", "disposa de personalitat jurídica i NIF propi", true,
         "El centre de treball disposa de personalitat jurídica i NIF propi?"},
        {"ep", "ànim lucre", false, "L'entitat té ànim de lucre?"},
        {"anim", "ànim de lucre", false, "Ànim de lucre"},
        {"innovacio", "L’empresa compta amb un departament propi d’innovació?", true,
         "L’empresa compta amb un departament propi d’innovació?"},
        {"eranet", "despeses de gestió del projecte", false,
         "El projecte inclou despeses de gestió?"},
        {"prototip", "contempla el desenvolupament de prototips o plantes pilot?", true,
         "El projecte contempla el desenvolupament de prototips o plantes pilot?"},
        {"mesures", "Mesures assetjament sexual", false, "Mesures adoptades:", false, true},
    };

    // Row actions of every grid (the company pages' grids included: their tool bars raise
    // these actions of the form), the company actions and the declaration actions.
    for (const char *g : {"aep", "act", "per", "dpc", "dcd2", "dmi", "dad", "ddg", "dpcp", "dce",
                          "ddv1", "ppp", "lliu", "maa", "perp", "dpc2", "dcd3", "dmi2", "dad2",
                          "dad3", "ddv", "dce2"}) {
        // 22 grid names times three suffixes give 66 actions. The suffixes _nuevo, _eliminar and
        // _editar are exactly the ones gridWithActions builds when a caller passes no action list.
        const QString n = QString::fromUtf8(g);
        f.actions.push_back({n + "_nuevo", "Afegir", {}});
        f.actions.push_back({n + "_eliminar", "Eliminar", {}});
        f.actions.push_back({n + "_editar", "Editar", {}});
    }
    // The audit grids use capitalised suffixes, matching the explicit list that difusioPage passes
    // for daud.
    for (const char *g : {"daud", "daud2"}) {
        const QString n = QString::fromUtf8(g);
        f.actions.push_back({n + "_Afegir", "Afegir", {}});
        f.actions.push_back({n + "_Eliminar", "Eliminar", {}});
        f.actions.push_back({n + "_Editar", "Editar", {}});
    }
    // per_editar_addicional is the fourth action of the per bar on personalPage.
    f.actions.push_back({"per_editar_addicional", "Dades addicionals", {}});
    f.actions.push_back({"perp_editar_addicional", "Dades addicionals", {}});
    // These four names are the single actions of the participantsPage bars. Each gets a caption
    // and a shortcut string as its third member, while every other action leaves it empty.
    f.actions.push_back({"Nova", "Nova empresa", "Ctrl+N"});
    f.actions.push_back({"Validar", "Valida empresa", "Ctrl+A"});
    f.actions.push_back({"Guardar", "Desa empresa", "Ctrl+D"});
    f.actions.push_back({"Eliminar", "Suprimeix empresa", "Ctrl+S"});
    // Action1 to Action3 are raised by the speed buttons on the same-costs page, in the minimis
    // box and on the fishing-sector page. Action4 to Action6 are raised by the MP6 bar.
    f.actions.push_back({"Action1", "Afegir", {}});
    f.actions.push_back({"Action2", "Eliminar", {}});
    f.actions.push_back({"Action3", "Editar", {}});
    f.actions.push_back({"Action4", "Afegir", {}});
    f.actions.push_back({"Action5", "Eliminar", {}});
    f.actions.push_back({"Action6", "Editar", {}});
    // The mem2_6 actions are the ones listed by the M_minimis bar on the minimis page.
    f.actions.push_back({"mem2_6_Afegir", "Afegir", {}});
    f.actions.push_back({"mem2_6_Eliminar", "Eliminar", {}});
    f.actions.push_back({"mem2_6_Editar", "Editar", {}});
    f.actions.push_back({"Action7", "Afegir", {}});
    f.actions.push_back({"Action8", "Eliminar", {}});
    f.actions.push_back({"Action9", "Editar", {}});
    f.actions.push_back({"mem2_8_Afegir", "Afegir", {}});
    f.actions.push_back({"mem2_8_Eliminar", "Eliminar", {}});
    f.actions.push_back({"mem2_8_Editar", "Editar", {}});
    return f;
}

} // namespace

const OwnerDesc &applicationForm()
{
    // The description is built once, on the first call; since C++11 that initialisation is
    // thread-safe. Every call returns a reference to the same object, which lives until the
    // program ends.
    static const OwnerDesc form = makeApplicationForm();
    return form;
}

} // namespace vv::form
