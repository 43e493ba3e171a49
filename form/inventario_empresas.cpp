// Inventory of the company pages (one participant company at a time), in component order.

#include "form/description.h"

namespace vv::form {

namespace {

using Controls = std::vector<ControlDesc>;
using namespace inventory;

// First page of a participant company. Controls are pushed in display order under their headings.
// Every button whose third argument names a control names one pushed earlier, and every check
// group used here has an entry in makeCompanyPages' groups list.
Controls fitxaPage()
{
    Controls c;
    c.push_back(heading("lblFitxa", "Fitxa d'empresa participant"));
    // The first seven fields are computed or hidden: company number, project, the project's two
    // dates, and validada and validat.
    c.push_back(edit("fitxempnum", "Empresa número:", 4).computed());
    c.push_back(edit("fitxempproj", "Projecte:", 250).computed());
    c.push_back(edit("fitxempdginiral", "Data d'inici del projecte:", 10).hidden());
    c.push_back(edit("fitxempdgfinral", "Data d'acabament del projecte:", 10).hidden());
    c.push_back(edit("validada", "Validada:", 2).hidden());
    c.push_back(edit("validat", "Canvis:", 1).hidden());

    c.push_back(heading("lblFitxaGenerals", "Dades generals de l'empresa participant"));
    c.push_back(edit("fitxempnom", "Nom o raó social:", 80).req().upper().help(11));
    c.push_back(edit("fitxempempresa", "Empresa:", 80).computed().hidden());
    c.push_back(edit("fitxemnif", "NIF:", 9).req().named("NIF"));
    c.push_back(edit("fitxempsigla", "Sigles:", 20).help(33));
    c.push_back(edit("fitxempweb", "Pàgina web:", 50));
    c.push_back(combo("fitxempsoltip", "Tipus sol·licitant:", kApplicantTypes).req());
    c.push_back(edit("fitxempsoltip2", "Tipus anterior:", 30).hidden());
    // A picked edit names, with focusOn, the picker button pushed right after it, and that
    // button's third argument names the edit back. fitxempcnae and fitxempiae below are paired the
    // same way.
    c.push_back(edit("fitxemptipus", "Forma jurídica:", 100).req().picked().focusOn("BitBtn_entjur"));
    c.push_back(button("BitBtn_entjur", "...", "fitxemptipus"));
    // Checks in a pair share their third argument as the group name. Here fitxemppj1 and
    // fitxemppj2 make up Fpers_juridica; both are computed but neither is hidden.
    c.push_back(check("fitxemppj1", "No", "Fpers_juridica").computed());
    c.push_back(check("fitxemppj2", "Sí", "Fpers_juridica").computed());
    c.push_back(button("BitBtn8", "AJUDA", "fitxemppj1"));
    c.push_back(check("fep1", "Sí", "fep"));
    c.push_back(check("fep2", "No", "fep"));
    // fanim asks the same profit question as fep, but both of its checks are hidden.
    c.push_back(check("fitxempanim1", "Sí", "fanim").hidden());
    c.push_back(check("fitxempanim2", "No", "fanim").hidden());
    c.push_back(check("fitxempinnovacio_si", "Sí", "innovacio"));
    c.push_back(check("fitxempinnovacio_no", "No", "innovacio"));

    c.push_back(heading("lblFitxaDomicili", "Domicili social"));
    c.push_back(edit("fitxempdirecc", "Adreça:", 80).req().help(25));
    c.push_back(edit("fitxempcp", "Codi postal:", 5).req());
    c.push_back(edit("fitxempmuni", "Municipi:", 43).req());
    c.push_back(edit("fitxempcomar", "Comarca:", 17).req());
    c.push_back(edit("fitxemptel", "Telèfon:", 9).req());
    c.push_back(edit("fitxempdadestelfmobil", "Telèfon mòbil:", 9).req());
    c.push_back(edit("fitxempfax", "Fax:", 9).hidden());
    c.push_back(edit("fitxempcorreo", "Correu electrònic:", 50).req().help(17));

    c.push_back(heading("lblFitxaCentre", "Centre de treball on es realitza el projecte"));
    // All nine edits of the work centre carry tag 26 and notApplicable(), and so does the tag on
    // the centre's CCAE picker button.
    c.push_back(edit("fitxempdadesnom_2", "Nom del centre:", 80).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadessigla_1", "Sigles del centre:", 20).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadesdirecc_2", "Adreça del centre:", 80).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadescp_1", "Codi postal del centre:", 5).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadesmunici_1", "Municipi del centre:", 43).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadescomarca_1", "Comarca del centre:", 17).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadescnae_1", "CCAE del centre:", 10).tagged(26).notApplicable());
    c.push_back(button("btnBitBtncnae2", "...", "fitxempdadescnae_1").tagged(26));
    c.push_back(edit("fitxempdadesact1_1", "Activitat del centre:", 80).tagged(26).notApplicable());
    c.push_back(edit("fitxempdadestel1_1", "Telèfon del centre:", 9).tagged(26).notApplicable());

    c.push_back(heading("lblFitxaContacte", "Persona de contacte administratiu"));
    // Each contact block has a first name and two surnames, each with a readable name given by
    // named(), followed by a hidden 100-long field: fitxemppersocon, fitxempConTecnic and
    // fitxemprepresentant.
    c.push_back(edit("fitxemppersoconnom", "Nom:", 20).req().help(54)
                    .named("Nom de la persona de contacte"));
    c.push_back(edit("fitxemppersoconcognom1", "Primer cognom:", 20).req()
                    .named("Primer cognom de la persona de contacte"));
    c.push_back(edit("fitxemppersoconcognom2", "Segon cognom:", 20).req()
                    .named("Segon cognom de la persona de contacte"));
    c.push_back(edit("fitxemppersocon", "Persona de contacte:", 100).hidden());

    c.push_back(heading("lblFitxaTecnic", "Persona de contacte tècnic"));
    c.push_back(edit("fitxempConTecnicnom", "Nom:", 100).req().help(51)
                    .named("Nom del contacte tècnic"));
    c.push_back(edit("fitxempConTecniccognom1", "Primer cognom:", 20).req()
                    .named("Primer cognom del contacte tècnic"));
    c.push_back(edit("fitxempConTecniccognom2", "Segon cognom:", 20).req()
                    .named("Segon cognom del contacte tècnic"));
    c.push_back(edit("fitxempConTecnic", "Contacte tècnic:", 100).hidden());
    c.push_back(edit("fitxempEmailTecnic", "Correu electrònic del contacte tècnic:", 50).req().help(52));

    c.push_back(heading("lblFitxaRepresentant", "Representant legal"));
    c.push_back(edit("fitxemprepresentantnom", "Nom:", 20).req().help(61)
                    .named("Nom del representant legal"));
    c.push_back(edit("fitxemprepresentantcognom1", "Primer cognom:", 20).req()
                    .named("Primer cognom del representant legal"));
    c.push_back(edit("fitxemprepresentantcognom2", "Segon cognom:", 20).req()
                    .named("Segon cognom del representant legal"));
    c.push_back(edit("fitxemprepresentant", "Representant legal:", 100).hidden());
    c.push_back(edit("fitxempsenyor", "Nom complet:", 45).computed());
    c.push_back(edit("fitxempdni", "DNI del representant legal:", 9).req());
    c.push_back(edit("fitxempcarrec", "Càrrec:", 40).req());
    c.push_back(edit("fitxempemailrepresentant", "Correu electrònic del representant:", 50).req());

    c.push_back(heading("lblFitxaEconomiques", "Dades econòmiques"));
    // An amount without a length argument takes amount()'s default length; fitxemplantilla and
    // fimportremuneracio set 10 and 12.
    c.push_back(amount("fitxemplantilla", "Plantilla (persones):", 10).req().help(20)
                    .named("Plantilla"));
    c.push_back(edit("fitxempact1", "Activitat:", 80).req().help(21));
    c.push_back(edit("fitxempanyf", "Any de constitució:", 4).req());
    c.push_back(edit("fitxemptanc", "Darrer exercici tancat:", 4).req());
    c.push_back(amount("fitxempfac", "Facturació (€):").req().help(18).named("Facturació"));
    c.push_back(amount("fitxempact", "Actiu (€):").req().help(19).named("Actiu"));
    c.push_back(amount("fitxempdadesdespesard", "Despesa en R+D (€):").req()
                    .named("Despesa en R+D"));
    c.push_back(amount("fitxempdadesfactinter", "Facturació internacional (€):").req()
                    .named("Facturació internacional"));
    c.push_back(amount("fimportremuneracio", "Import de la remuneració (€):", 12).req()
                    .named("Import de la remuneració"));
    c.push_back(edit("fitxempcnae", "CCAE:", 10).req().picked().focusOn("BitBtnfitxempcnae"));
    c.push_back(button("BitBtnfitxempcnae", "...", "fitxempcnae"));
    c.push_back(edit("fitxempiae", "IAE:", 10).picked().focusOn("BitBtnfitxempiae"));
    c.push_back(button("BitBtnfitxempiae", "...", "fitxempiae"));

    c.push_back(heading("lblFitxaCapital", "Distribució de capital"));
    // Eliminar and Editar are placed next to Afegir, and the AJUDA button is anchored to Afegir as
    // well.
    c.push_back(speedButton("btnCapitalAfegir_par", "Afegir"));
    c.push_back(speedButton("btnCapitalEliminar_par", "Eliminar").nextTo("btnCapitalAfegir_par"));
    c.push_back(speedButton("btnCapitalEditar_par", "Editar").nextTo("btnCapitalAfegir_par"));
    c.push_back(button("BitBtn3", "AJUDA", "btnCapitalAfegir_par"));
    c.push_back(grid("GridCapital_par", "Distribució de capital", capitalColumns(349))
                    .named("distribució de capital"));
    c.push_back(edit("fitxempporccapital", "Percentatge de capital:", 6).hidden());
    // Four hidden shareholder slots, i = 1 to 4. For i = 2 this pushes accionista2, then
    // plantilla2, facturacion2 and participacion2, each requiredIf("accionista2"), so each amount
    // is tied to the name field of its own slot.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        c.push_back(edit("accionista" + n, "Accionista " + n + ":", 80).hidden());
        c.push_back(amount("plantilla" + n, "Plantilla de l'accionista " + n + ":", 10)
                        .requiredIf("accionista" + n).hidden());
        c.push_back(amount("facturacion" + n, "Facturació de l'accionista " + n + ":")
                        .requiredIf("accionista" + n).hidden());
        c.push_back(amount("participacion" + n, "Participació de l'accionista " + n + " (%):", 6)
                        .requiredIf("accionista" + n).hidden());
    }

    // Both checks of Fmanifesta2 and of Fmanifesta2_1 are computed and hidden, and fetic has a
    // single Sí check with no No partner.
    c.push_back(heading("lblFitxaDeclaracions", "Declaracions"));
    c.push_back(check("fsol1", "No", "manifesta2"));
    c.push_back(check("fsol2", "Sí", "manifesta2").help(36));
    c.push_back(check("fsol3", "No", "Fmanifesta2").computed().hidden());
    c.push_back(check("fsol4", "Sí", "Fmanifesta2").help(90).computed().hidden());
    c.push_back(check("fsol3_1", "No", "Fmanifesta2_1").computed().hidden());
    c.push_back(check("fsol4_1", "Sí", "Fmanifesta2_1").help(91).computed().hidden());
    c.push_back(check("fsol3_2", "No", "Fmanifesta3"));
    c.push_back(check("fsol4_2", "Sí", "Fmanifesta3").help(79));
    // FSeguretat lists Sí before No, while the manifesta pairs above list No before Sí.
    c.push_back(check("fsol7", "Sí", "FSeguretat"));
    c.push_back(check("fsol8", "No", "FSeguretat"));
    c.push_back(check("fsol43", "Sí", "fetic"));
    c.push_back(check("fsol39", "Sí", "fvincaltresempreses").hidden());
    c.push_back(check("fsol40", "No", "fvincaltresempreses").hidden());
    c.push_back(memo("fobservacions1", "Vinculació amb altres empreses:", 0, 3).hidden());
    c.push_back(check("fsol20", "Correu electrònic", "FCorreo").hidden());
    c.push_back(check("fsol21", "Correu postal", "FCorreo").hidden());
    c.push_back(check("fseg1", "Sí", "fseg").hidden());
    c.push_back(check("fseg2", "No", "fseg").hidden());
    c.push_back(check("flopd", "Sí", "FGlopd"));
    c.push_back(button("BitBtn18", "AJUDA", "fsol1"));

    c.push_back(heading("lblFitxaAltres", "Altres dades"));
    c.push_back(edit("fobservacions", "Observacions:", 110));
    c.push_back(amount("fitxempinvpre", "Contribució al pressupost (€):").computed());
    c.push_back(edit("fmunif", "Municipi de signatura:", 43).hidden());
    c.push_back(edit("fdiaf", "Dia:", 2).hidden());
    // The signing month and year are picked through hidden picker buttons; unlike the picked edits
    // above, they name no focusOn target.
    c.push_back(edit("fmesf", "Mes:", 10).picked().hidden());
    c.push_back(button("BitBtnMes2", "...", "fmesf").hidden());
    c.push_back(edit("fanyf", "Any:", 4).picked().hidden());
    c.push_back(button("btnAny2", "...", "fanyf").hidden());
    c.push_back(edit("fanyof", "Any de signatura:", 4).computed().hidden());
    c.push_back(edit("fsoldataimp", "Data d'impressió:", 10).computed().hidden());
    return c;
}

// Personal page, created with its tab hidden. The perp grid names its four actions explicitly,
// including perp_editar_addicional, in the grid-name-plus-_nuevo/_editar form that FilasGridPIC's
// Despachar describes. The two role grids follow it.
Controls personalInternPage()
{
    Controls c;
    c.push_back(heading("lblFitxaPersonal", "Personal intern del participant"));
    gridWithActions(c, "M_perp", "perp", QString(), personColumns(), true,
                    "perp_nuevo,perp_eliminar,perp_editar,perp_editar_addicional");
    c.push_back(grid("rolActivitatp", "Rols del personal a les activitats", roleColumns()));
    c.push_back(grid("rolActivitatGesp", "Rols del personal a la gestió", roleColumns()));
    return c;
}

Controls pressupostPage()
{
    Controls c;
    c.push_back(heading("lblFitxaPressupost", "Pressupost subvencionable del participant"));
    // breakdownHeader gives six columns, and every breakdownRow lists six names in the same order,
    // with QString() marking a column the row lacks. Consultoria has no General field, and the
    // four rows from Despeses de gestió to Auditoria have no ane fields.
    breakdownHeader(c, "lblPar", {"Recerca", "Desenvolupament", "Recerca (ane)",
                                  "Desenvolupament (ane)", "General", "Total"});
    breakdownRow(c, "Personal propi i contractat",
                 {"persrecerca", "persdesen", "persrecercaane", "persdesenane", "persgen", "perstotal"});
    breakdownRow(c, "Contractació d'activitats de R+D",
                 {"colrecerca", "coldesen", "colrecercaane", "coldesenane", "colgen", "coltotal"});
    breakdownRow(c, "Adquisició d'equipaments",
                 {"adqrecerca", "adqdesen", "adqrecercaane", "adqdesenane", "adqgen", "adqtotal"});
    breakdownRow(c, "Altres despeses",
                 {"altrecerca", "altdesen", "altrecercaane", "altdesenane", "altgen", "alttotal"});
    breakdownRow(c, "Consultoria i assessorament",
                 {"colextrecerca", "colextdesen", "colextrecercaane", "colextdesenane", QString(),
                  "colexttotal"});
    breakdownRow(c, "Despeses de gestió",
                 {"gesrecerca", "gesdesen", QString(), QString(), "gesgen", "gestotal"});
    // Indirect costs are typed here, in their row, and count in the participant's total.
    breakdownRow(c, "Costos indirectes",
                 {"indrecerca", "inddesen", QString(), QString(), "indgen", "indtotal"});
    // The scan covers every control pushed so far but matches only indrecerca and inddesen. It
    // overrides whatever look breakdownRow gave them with an editable 12-long field; indgen and
    // indtotal keep the row's look.
    for (ControlDesc &d : c)
        if (d.name == QLatin1String("indrecerca") || d.name == QLatin1String("inddesen")) {
            d.look = Look::Editable;
            d.len(12);
        }
    breakdownRow(c, "Difusió",
                 {"viatrecerca", "viatdesen", QString(), QString(), "viatgen", "viattotal"});
    breakdownRow(c, "Auditoria",
                 {"audrecerca", "auddesen", QString(), QString(), "audgen", "audtotal"});
    // These names follow the header's column order, not their numbers: Recerca ea1,
    // Desenvolupament ea2, the two ane columns ea6 and ea7, General ea3, Total ea5.
    breakdownRow(c, "Total participant", {"ea1", "ea2", "ea6", "ea7", "ea3", "ea5"});
    // The first column is wide enough for the names of the rows ("Costos directes", "Costos
    // indirectes"); the others give it what it takes, so the grid keeps its width.
    c.push_back(grid("gridResActPar", "Pressupost per activitats del participant",
                     {{"Act.", 112}, {"Personal propi i contractat (€)", 97},
                      {"Col·laboracions externes (€)", 105}, {"Adquisició d'equipaments (€)", 104},
                      {"Altres despeses (€)", 97}, {"Costos indirectes (€)", 104}, {QString(), 0},
                      {"Total", 102}})
                    .key());
    // The grid above is 721 wide: 112 + 97 + 105 + 104 + 97 + 104 + 0 + 102, including an untitled
    // zero-width column between indirect costs and Total. The seven computed totals after this
    // label sit next to it in the listed order.
    c.push_back(label("lblTotalsPar", "Totals (€):"));
    for (const char *n : {"total_ppcp", "total_cep", "total_aep", "total_adp", "total_indp",
                          "total_aud", "total_resActPar"})
        c.push_back(amount(n, QString()).computed().nextTo("lblTotalsPar"));
    // These six computed amounts are kept hidden on the page.
    for (const char *n : {"total_dgp", "total_dvp", "faimp14", "fbimp15", "fcimp7", "fdimp5"})
        c.push_back(amount(n, QString()).computed().hidden());
    c.push_back(heading("lblFitxaPersonalCost",
                        "Despeses del personal contractat o de nova contractació dedicat al "
                        "projecte del participant"));
    // The total under each breakdown grid is the computed amount pushed right after it. Here dpc2
    // is followed by Imp2. Elsewhere the numbers do not follow page order: dcd3 Imp5, dce2 Imp9,
    // ddv Imp7, dad3 Imp3, dad2 Imp4, daud2 Imp8, dmi2 Imp6.
    gridWithActions(c, "M_dpc2", "dpc2", QString(), personnelCostColumns(), true);
    c.push_back(amount("Imp2", "Total (€):").computed());
    // Three help buttons on a line of their own: each says what its help is about.
    c.push_back(label("lblAjudaPressupost", "Ajuda sobre el pressupost:"));
    // All three help buttons are anchored to lblAjudaPressupost, while the two later labels go
    // next to it. The line reads label, button, label, button, label, button, and each button
    // carries its own help number.
    c.push_back(button("BitBtn1", "AJUDA", "lblAjudaPressupost").help(57));
    c.push_back(label("lblAjudaPersonal", "les despeses de personal:").nextTo("lblAjudaPressupost"));
    c.push_back(button("BitBtn2", "AJUDA", "lblAjudaPressupost").help(60));
    c.push_back(label("lblAjudaHores", "les hores per activitat:").nextTo("lblAjudaPressupost"));
    c.push_back(button("BitBtn4", "AJUDA", "lblAjudaPressupost").help(70));
    // Hidden place-of-work fields, including a picked dimensio_par with its hidden picker button.
    c.push_back(edit("dadgcp_par", "Codi postal del lloc de realització:", 5).hidden());
    c.push_back(edit("dadgmunici_par", "Municipi del lloc de realització:", 43).hidden());
    c.push_back(edit("dadgcomarca_par", "Comarca del lloc de realització:", 17).hidden());
    c.push_back(edit("dimensio_par", "Dimensió territorial:", 100).picked().hidden());
    c.push_back(button("BitBtndimensio_par", "...", "dimensio_par").hidden());
    return c;
}

// Two grids built with the same collaboration columns, each followed by its computed total and an
// AJUDA button anchored to that total.
Controls companyContractacioPage()
{
    Controls c;
    c.push_back(label("Label_dcd3",
                      "Desglossament de les despeses de contractació d'activitats de R+D del "
                      "participant"));
    gridWithActions(c, "M_dcd3", "dcd3", QString(), collaborationColumns("Import (€)"), true);
    c.push_back(amount("Imp5", "Total (€):").computed());
    c.push_back(button("BitBtn5", "AJUDA", "Imp5").help(120));
    c.push_back(label("Label_dce2",
                      "Desglossament de les despeses de consultoria i assessorament del participant"));
    gridWithActions(c, "M_dce2", "dce2", QString(), collaborationColumns("Import (€)"), true);
    c.push_back(amount("Imp9", "Total (€):").computed());
    c.push_back(button("BitBtn6", "AJUDA", "Imp9").help(121));
    return c;
}

// Created with its tab hidden. The dad3 grid spells out its own columns, with a zero-width
// Activitat column between expense type and amount: 514 + 70 + 0 + 117 = 701.
Controls companyDifusioPage()
{
    Controls c;
    c.push_back(heading("lblFitxaDifusio",
                        "Desglossament de les despeses de campanyes de comunicació i difusió dels "
                        "resultats del participant"));
    gridWithActions(c, "M_ddv", "ddv", QString(), disseminationColumns(), true);
    c.push_back(amount("Imp7", "Total (€):").computed());
    c.push_back(heading("lblFitxaGestio", "Despeses derivades de la gestió del projecte"));
    gridWithActions(c, "M_dad3", "dad3", QString(),
                    {{"Descripció despesa", 514}, {"Tipus despesa", 70}, {"Activitat", 0},
                     {"Import (€)", 117}},
                    true);
    c.push_back(amount("Imp3", "Total (€):").computed());
    c.push_back(button("BitBtn9", "AJUDA", "Imp3").help(64));
    return c;
}

// The audit grid daud2 names its actions explicitly, as daud2_Afegir, daud2_Eliminar and
// daud2_Editar, unlike perp's _nuevo/_editar form. The other two grids pass no action list.
Controls companyEquipamentsPage()
{
    Controls c;
    c.push_back(label("Label_dad2", "Desglossament d'altres despeses del participant"));
    gridWithActions(c, "M_dad2", "dad2", QString(), otherExpenseColumns("Import (€)"), true);
    c.push_back(amount("Imp4", "Total (€):").computed());
    c.push_back(label("Label17", "Desglossament de les despeses d'auditoria del participant"));
    gridWithActions(c, "M_daud2", "daud2", QString(), disseminationColumns(), true,
                    "daud2_Afegir,daud2_Eliminar,daud2_Editar");
    c.push_back(amount("Imp8", "Total (€):").computed());
    c.push_back(heading("lblFitxaEquipaments",
                        "Despeses d'adquisició d'equipaments i instrumental del participant"));
    gridWithActions(c, "M_dmi2", "dmi2", QString(), equipmentColumns(), true);
    c.push_back(amount("Imp6", "Total (€):").computed());
    c.push_back(button("BitBtn7", "AJUDA", "Imp6").help(48));
    return c;
}

// Created with its tab hidden. appendIndicatorControls with prefix "f" creates the fields that
// instalarIndicadores binds on the company frame under that same prefix.
Controls companyIndicadorsPage()
{
    Controls c;
    c.push_back(heading("lblFitxaIndicadors", "Indicadors del participant (2017 a 2023)"));
    appendIndicatorControls(c, QStringLiteral("f"));
    c.push_back(button("BitBtn20", "AJUDA"));
    return c;
}

// Pushes the totals label and then each named amount, computed and placed next to the label, in
// the order given.
void declarationTotals(Controls &c, const QString &totalsLabel, const QStringList &names)
{
    c.push_back(label(totalsLabel, "Totals (€):"));
    for (const QString &n : names)
        c.push_back(amount(n, QString()).computed().nextTo(totalsLabel));
}

// The action bar MP7 carries Action7 to Action9, while the hidden speed buttons are bound to the
// owner's Action1 to Action3. The help button is anchored to the bar, and totals cover mem2_7_11_4
// and mem2_7_11_6 to mem2_7_11_9.
Controls mateixesPage()
{
    Controls c;
    c.push_back(heading("lblFitxaMateixes",
                        "Full adjunt de la declaració de les ajudes rebudes/sol·licitades per a "
                        "les mateixes despeses"));
    c.push_back(actionBar("MP7", "Action7,Action8,Action9"));
    c.push_back(speedButton("SpeedButton7", "Afegir", "Action1").hidden());
    c.push_back(speedButton("SpeedButton8", "Eliminar", "Action2").hidden());
    c.push_back(speedButton("SpeedButton9", "Editar", "Action3").hidden());
    c.push_back(button("BtnMateixes2", "AJUDA", "MP7"));
    c.push_back(grid("mem2_7", QString(), declarationSameCostsColumns()));
    declarationTotals(c, "lblFitxaTotalsMateixes",
                      {"mem2_7_11_4", "mem2_7_11_6", "mem2_7_11_7", "mem2_7_11_8", "mem2_7_11_9"});
    return c;
}

// Same layout as the page above, with mem2_8_Afegir, mem2_8_Eliminar and mem2_8_Editar on its own
// action bar, and four totals from mem2_8_11_2 to mem2_8_11_5.
Controls companyMinimisPage()
{
    Controls c;
    c.push_back(heading("lblFitxaMinimis",
                        "Full adjunt de la declaració de les ajudes rebudes/sol·licitades en "
                        "concepte de minimis"));
    c.push_back(actionBar("M_minimis2", "mem2_8_Afegir,mem2_8_Eliminar,mem2_8_Editar"));
    c.push_back(speedButton("SpeedButton1", "Afegir", "Action1").hidden());
    c.push_back(speedButton("SpeedButton2", "Eliminar", "Action2").hidden());
    c.push_back(speedButton("SpeedButton3", "Editar", "Action3").hidden());
    c.push_back(button("BtnMinimis", "AJUDA", "M_minimis2"));
    c.push_back(grid("mem2_8", QString(), deMinimisColumns()));
    declarationTotals(c, "lblFitxaTotalsMinimis",
                      {"mem2_8_11_2", "mem2_8_11_3", "mem2_8_11_4", "mem2_8_11_5"});
    return c;
}

// This page has no action bar. Its speed buttons are visible and bound to Action1 to Action3, with
// Eliminar and Editar next to Afegir and the help button anchored to Afegir.
Controls companyMinimisPescaPage()
{
    Controls c;
    c.push_back(heading("lblFitxaMinimisPesca",
                        "Full adjunt de la declaració de les ajudes rebudes/sol·licitades en "
                        "concepte de minimis en el sector pesquer"));
    c.push_back(speedButton("SpeedButton4", "Afegir", "Action1"));
    c.push_back(speedButton("SpeedButton5", "Eliminar", "Action2").nextTo("SpeedButton4"));
    c.push_back(speedButton("SpeedButton6", "Editar", "Action3").nextTo("SpeedButton4"));
    c.push_back(button("BitBtn10", "AJUDA", "SpeedButton4"));
    c.push_back(grid("mem2_9", QString(), deMinimisColumns()));
    declarationTotals(c, "lblFitxaTotalsPesca",
                      {"mem2_9_11_2", "mem2_9_11_3", "mem2_9_11_4", "mem2_9_11_5"});
    return c;
}

// harassmentMeasures builds the measure controls under group fmesures, which is the only group
// entry that passes the two extra flags.
Controls companyAssetjamentPage()
{
    Controls c;
    harassmentMeasures(c, "lblFitxaAssetjament", "fmesura", "fmesures", "faltres_mesures");
    // On a line of its own: beside the memo it would stand over the memo's text.
    c.push_back(button("BitBtn11", "AJUDA").help(89));
    return c;
}

// The annex page holds only the mem2_7_1 grid, built with the de minimis columns.
Controls assetjamentAnnexPage()
{
    Controls c;
    c.push_back(grid("mem2_7_1", "Mitjans adoptats (annex)", deMinimisColumns()));
    return c;
}

// Every page goes into AdvPageControl1, the one page control the owner declares. visible fills
// tabVisible and defaults to true.
PageDesc companyPage(const char *name, const char *caption, const char *scrollBox, Controls controls,
                     bool visible = true)
{
    PageDesc p;
    p.name = QString::fromUtf8(name);
    p.caption = QString::fromUtf8(caption);
    p.scrollBox = QString::fromUtf8(scrollBox);
    p.pageControl = QStringLiteral("AdvPageControl1");
    p.tabVisible = visible;
    p.controls = std::move(controls);
    return p;
}

// Twelve pages in tab order. Only AdvTabSheet1, AdvTabSheet2, AdvTabSheet4 and advtbsht1 are
// created with tabVisible true; the other eight start false. Every page has a scroll box of its
// own.
OwnerDesc makeCompanyPages()
{
    OwnerDesc f;
    f.name = QStringLiteral("Frame_empresas1");
    f.pageControls = {{QStringLiteral("AdvPageControl1"), QString()}};
    // The second argument is the tab caption as shown, and its leading and trailing spaces are
    // kept.
    f.pages.push_back(companyPage("AdvTabSheet1", "Sol·licitud ", "sc4", fitxaPage()));
    f.pages.push_back(companyPage("AdvTabSheet9", "Personal intern", "ScrollBox4", personalInternPage(), false));
    f.pages.push_back(companyPage("AdvTabSheet2", "Pressupost/Desglos. Personal", "ScrollBox1", pressupostPage()));
    f.pages.push_back(companyPage("AdvTabSheet4", " Desglos. Contractació relacionades/Consultoria", "ScrollBox5",
                                  companyContractacioPage()));
    f.pages.push_back(
        companyPage("AdvTabSheet6", " Desglos. difusió/auditoria", "ScrollBox6", companyDifusioPage(), false));
    f.pages.push_back(companyPage("advtbsht1", " Desglos. Equipaments ", "ScrollBox7", companyEquipamentsPage()));
    f.pages.push_back(companyPage("AdvTabSheet10", "Indicadors ", "ScrollBox10", companyIndicadorsPage(), false));
    f.pages.push_back(companyPage("AdvTabSheet3", "Declaració d'altres ajuts ", "sc9", mateixesPage(), false));
    f.pages.push_back(companyPage("AdvTabSheet5", " Ajuts Minimis", "sc5", companyMinimisPage(), false));
    f.pages.push_back(companyPage("AdvTabSheet11", " Ajuts Minimis Pesca ", "sc5b", companyMinimisPescaPage(), false));
    f.pages.push_back(companyPage("AdvTabSheet8", "Assetjament sexual", "ScrollBox3", companyAssetjamentPage(), false));
    f.pages.push_back(companyPage("AdvTabSheet7", " Assetjament sexual ", "ScrollBox8", assetjamentAnnexPage(), false));

    // One entry per check group: name, description, a flag and the question. The flag is false for
    // Fmanifesta2, Fmanifesta2_1, fvincaltresempreses, FCorreo, fseg and fanim, whose checks on
    // the first page are all hidden, and for fmesures. It is true for the other eight.
    f.groups = {
        {"manifesta2", "declaració d'altres ajuts de l'empresa participant", true,
         "Ha rebut o sol·licitat altres ajuts per al mateix projecte?"},
        {"Fmanifesta2", "ha rebut ajuts en concepte de minimis de l'entitat coorganitzadora", false,
         "Ha rebut ajuts en concepte de minimis?"},
        {"Fmanifesta2_1", "ha rebut ajudes en concepte de minimis en el sector pesquer", false,
         "Ha rebut ajudes en concepte de minimis en el sector pesquer?"},
        {"Fmanifesta3", "que disposa d'una plantilla igual o superior a 25 treballadors", true,
         "Disposa d'una plantilla igual o superior a 25 treballadors?"},
        {"FSeguretat",
         "dóna autorització a DUDAV per poder obtenir per interoperabilitat les dades disponibles "
         "al Catàleg de dades i documents electrònics?",
         true,
         "Dóna autorització a DUDAV per obtenir per interoperabilitat les dades del Catàleg de "
         "dades i documents electrònics?"},
        {"fetic", "s'adhereix al codi ètic", true, "S'adhereix al codi ètic?"},
        {"fvincaltresempreses",
         "existeix vinculació amb d'altres empreses participants en el projecte", false,
         "Existeix vinculació amb altres empreses participants en el projecte?"},
        {"FCorreo", "selecciono el correu com a mitjà preferent de l'empresa participant", false,
         "Mitjà preferent de notificació:"},
        {"fseg", "Que no ha estat sancionat en matèria de seguretat i salut en el treball", false,
         "Declara que no ha estat sancionat en matèria de seguretat i salut en el treball?"},
        {"fep", "ànim lucre", true, "L'entitat té ànim de lucre?"},
        {"fanim", "ànim de lucre", false, "Ànim de lucre"},
        {"innovacio",
         "L’empresa compta amb un departament propi d’innovació? de l'empresa participant", true,
         "L’empresa compta amb un departament propi d’innovació?"},
        {"FGlopd",
         "He llegit, entenc i accepto la següent Política de Privacitat de l'empresa participant",
         true, "He llegit, entenc i accepto la Política de Privacitat"},
        {"Fpers_juridica", "disposa de personalitat jurídica i NIF propi", true,
         "El centre de treball disposa de personalitat jurídica i NIF propi?"},
        {"fmesures", "Mesures assetjament sexual", false, "Mesures adoptades:", false, true},
    };
    // Action1 to Action3 are the owner-level actions named by the speed buttons of the three
    // declaration pages.
    f.actions = {{"Action1", "Afegir", {}}, {"Action2", "Eliminar", {}}, {"Action3", "Editar", {}}};
    return f;
}

} // namespace

// Built on the first call and kept as a function-local static, so every caller shares the same
// descriptions; C++ makes that first initialization thread-safe.
const OwnerDesc &companyPages()
{
    static const OwnerDesc pages = makeCompanyPages();
    return pages;
}

} // namespace vv::form
