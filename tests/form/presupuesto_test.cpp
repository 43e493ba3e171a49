// The budget over a fake source: every output of a fixture document worked out by hand, and the
// edge cases as a table.
#include "core/utf8.h"
#include "form/presupuesto.h"

#include "core/griddata.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "core/xmltree.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

namespace {

using namespace vv;
using namespace vv::form;
using L = OrigenPresupuesto::Lugar;

using vv::utf8;

// A budget source held in memory. Every per-place member is a two-element array indexed by the
// Lugar value, so Formulario and Empresa each keep their own fields, grids and answers. The
// overrides simply read and write those maps. A field or answer that is absent reads as an empty
// string, and an absent grid as nullptr.
class Origen : public OrigenPresupuesto {
public:
    QHash<QString, QString> campos[2];
    // Each place's grids are owned here through unique_ptr, so a pointer handed out by grid()
    // stays valid until nuevo replaces that name.
    std::map<QString, std::unique_ptr<GridData>> grids[2];
    std::vector<EmpresaGuardada> guardadas;
    // componenteEmpresa answers from this set, so only these names count as components of the
    // company page.
    QSet<QString> componentes{"fitxempnom", "perstotal", "coltotal", "colexttotal", "alttotal",
                              "gestotal",   "indtotal",  "adqtotal", "ea5",         "Imp7",
                              "Imp8",       "indrecerca", "inddesen"};
    int escrituras = 0;

    // Answers to the table's questions: "S" for a ticked box.
    QHash<QString, QString> respuestas[2];
    QString texto(Lugar l, const QString &c) const override { return campos[l].value(c); }
    QString respuesta(Lugar l, const QString &c) const override { return respuestas[l].value(c); }
    void escribir(Lugar l, const QString &c, const QString &t) override
    {
        ++escrituras;
        campos[l][c] = t;
    }
    GridData *grid(Lugar l, const QString &n) const override
    {
        auto it = grids[l].find(n);
        return it == grids[l].end() ? nullptr : it->second.get();
    }
    bool componenteEmpresa(const QString &n) const override { return componentes.contains(n); }
    std::vector<EmpresaGuardada> empresas() const override { return guardadas; }

    // Creates a grid, or replaces the one with that name. Row 0 is left as the header and the
    // given rows start at row 1. The grid always has at least two rows, so an empty grid still
    // carries one blank data row.
    GridData &nuevo(L l, const char *n, int cols, const QList<QStringList> &filas = {})
    {
        auto g = std::make_unique<GridData>(QString::fromLatin1(n), cols);
        g->setRowCount(std::max<int>(2, int(filas.size()) + 1));
        for (int r = 0; r < filas.size(); ++r)
            for (int c = 0; c < filas[r].size(); ++c)
                g->setCell(c, r + 1, filas[r][c]);
        GridData &ref = *g;
        grids[l][QString::fromLatin1(n)] = std::move(g);
        return ref;
    }
    // Every grid of the form and the company page, empty; the form's fields a new document has.
    Origen()
    {
        // Each grid gets the column count its fixture rows fit into; for example, dpc's 10 columns
        // hold the type at column 2 and the amount at column 6.
        for (auto [n, c] : {std::pair{"dpc", 10}, {"dcd2", 6}, {"dmi", 7}, {"dad", 5}, {"dce", 6},
                            {"ddg", 5}, {"dpcp", 8}, {"dsp", 10}, {"gridResumActivitats", 10},
                            {"gridResActSol", 10}, {"empresaspp", 3}})
            nuevo(L::Formulario, n, c);
        // The activity grid carries only its heading, Núm, in row 0.
        nuevo(L::Formulario, "act", 4).setCell(0, 0, utf8("Núm"));
        for (auto [n, c] : {std::pair{"dpc2", 10}, {"dcd3", 6}, {"dmi2", 7}, {"dad2", 5},
                            {"dce2", 6}, {"dad3", 5}, {"gridResActPar", 8}})
            nuevo(L::Empresa, n, c);
        // These fields start at 0,00, as in a new document; every other output stays absent until
        // a run writes it.
        for (const char *n : {"Imp5", "Imp7", "Imp8", "Imp_gesper", "indrecercasol", "inddesensol",
                              "indgensol", "indtotalsol"})
            campos[L::Formulario][QString::fromLatin1(n)] = QStringLiteral("0,00");
        // The project includes management costs: the rows these tests put in its grids count.
        respuestas[L::Formulario]["sieranet"] = QStringLiteral("S");
    }
    // f and e read one field of the form or of the company page, and give an empty string when the
    // field was never written.
    QString f(const char *n) const { return campos[L::Formulario].value(QString::fromLatin1(n)); }
    QString e(const char *n) const { return campos[L::Empresa].value(QString::fromLatin1(n)); }
    void setF(const char *n, const char *v) { campos[L::Formulario][QString::fromLatin1(n)] = utf8(v); }
    // Returns every cell of row r across the grid's full width; the named grid must exist.
    QStringList fila(L l, const char *g, int r) const
    {
        const GridData *d = grid(l, QString::fromLatin1(g));
        QStringList out;
        for (int c = 0; c < d->ColCount(); ++c)
            out << d->cell(c, r);
        return out;
    }
};

// A row with the type and the amount at their columns.
QStringList filaTipo(int colTipo, const char *tipo, int colImporte, const char *importe)
{
    QStringList r;
    // Pads with empty cells up to the larger index: filaTipo(2, "R", 6, "1.000,00") gives seven
    // cells, with R at 2 and the amount at 6.
    for (int c = 0; c <= std::max(colTipo, colImporte); ++c)
        r << QString();
    r[colTipo] = utf8(tipo);
    r[colImporte] = utf8(importe);
    return r;
}

// The stored rows end with an empty one.
QPair<QString, QList<QStringList>> tabla(const char *id, QList<QStringList> filas)
{
    // The appended empty row gives the tests stored tables shaped like the ones the budget reads.
    filas << QStringList{};
    return {QString::fromLatin1(id), filas};
}

// Two companies and a "pag" record, the applicant's grids with every type, the company page
// with its own grids.
struct Fixture : Origen {
    Fixture()
    {
        // The personnel rows cover each type once, plus GE and a lowercase r. The personnel
        // breakdown leaves those two out, giving perstotalsol 3.700,00 rather than 3.755,00.
        nuevo(L::Formulario, "dpc", 10,
              {filaTipo(2, "R", 6, "1.000,00"), filaTipo(2, "D", 6, "2.000,00"),
               filaTipo(2, "R (ane)", 6, "300,00"), filaTipo(2, "D (ane)", 6, "400,00"),
               filaTipo(2, "GE", 6, "50,00"), filaTipo(2, "r", 6, "5,00")});
        nuevo(L::Formulario, "dcd2", 6, {filaTipo(1, "R", 4, "100,00"), filaTipo(1, "D", 4, "200,00")});
        nuevo(L::Formulario, "dmi", 7, {filaTipo(2, "D (ane)", 5, "1.234,56")});
        nuevo(L::Formulario, "dad", 5, {filaTipo(1, "R", 3, "0,10"), filaTipo(1, "R", 3, "0,20")});
        nuevo(L::Formulario, "dce", 6, {filaTipo(1, "D", 4, "500,00")});
        // The ddg rows, 70,00 + 30,00, make the 100,00 that Imp5 repeats.
        nuevo(L::Formulario, "ddg", 5, {filaTipo(1, "GE", 3, "70,00"), filaTipo(1, "R", 3, "30,00")});
        nuevo(L::Formulario, "dpcp", 8, {filaTipo(2, "D", 6, "40,00")});
        nuevo(L::Formulario, "empresaspp", 3).setRowCount(4);
        setF("Imp5", "100,00");
        setF("Imp_gesper", "40,00");
        setF("Imp7", "8,00");
        setF("Imp8", "25,00");
        setF("indrecercasol", "10,00");
        setF("inddesensol", "20,00");
        setF("indtotalsol", "30,00");
        setF("solemp", "Empresa Sol");

        // The company page shown on screen has its own grids and fields, which only
        // SumarDesglosesParticipante reads.
        nuevo(L::Empresa, "dpc2", 10, {filaTipo(2, "R", 6, "10,00"), filaTipo(2, "D (ane)", 6, "5,00")});
        nuevo(L::Empresa, "dad2", 5, {filaTipo(1, "R (ane)", 3, "1,00")});
        nuevo(L::Empresa, "dce2", 6, {filaTipo(1, "D", 4, "2,00")});
        nuevo(L::Empresa, "dad3", 5,
              {filaTipo(1, "R", 3, "3,00"), filaTipo(1, "D (ane)", 3, "4,00"), filaTipo(1, "GE", 3, "6,00")});
        // gridResActPar starts with a stale row, so the participant test can show that the run
        // rewrites row 1.
        nuevo(L::Empresa, "gridResActPar", 8, {{"x", "1,00"}});
        campos[L::Empresa]["Imp7"] = "7,00";
        campos[L::Empresa]["Imp8"] = "8,00";
        campos[L::Empresa]["indrecerca"] = "3,00";
        campos[L::Empresa]["inddesen"] = "1,50";

        // u1 stores some totals, leaves coltotal and gestotal blank, and carries an unknown field,
        // desconegut. Its stored ea5 of 1.010,00 is one its own rows contradict.
        EmpresaGuardada u1{"emp1",
                           {{"fitxempnom", "Empresa U"}, {"perstotal", "1.000,00"}, {"coltotal", ""},
                            {"gestotal", ""}, {"indtotal", "5,00"}, {"indrecerca", "5,00"},
                            {"inddesen", "0,00"}, {"Imp7", "2,00"}, {"Imp8", "3,00"},
                            {"ea5", "1.010,00"}, {"desconegut", "x"}},
                           {tabla("dpc2", {filaTipo(2, "R", 6, "1.000,00")}),
                            tabla("dad3", {filaTipo(1, "GE", 3, "9,00"), filaTipo(1, "R", 3, "1,00")})}};
        // u3's 50-character name exercises the cut in the financing grid.
        EmpresaGuardada u3{"emp3",
                           {{"fitxempnom", QString(50, QChar(u'B'))}, {"perstotal", "0,00"}, {"ea5", "0,00"}},
                           {}};
        // The pag record has its own consultancy table but must take no row of the financing grid.
        EmpresaGuardada pag{"pag1",
                            {{"fitxempnom", "Pagament"}, {"Imp8", "1,00"}, {"indtotal", "0,00"}},
                            {tabla("dce2", {filaTipo(1, "D (ane)", 4, "7,00")})}};
        guardadas = {u1, u3, pag};
    }
};

// A field never written reads as an empty string, so an expected "" accepts both a blank write and
// no write at all.
void esperar(const Origen &o, L l, const std::vector<std::pair<const char *, const char *>> &esperados)
{
    for (const auto &[campo, valor] : esperados)
        EXPECT_EQ(o.campos[l].value(QString::fromLatin1(campo)), utf8(valor)) << campo;
}

TEST(Presupuesto, ApplicantBreakdownOfEveryGridAndType)
{
    Fixture o;
    // Worked sums: a1 1.100,30 = 1.000,00 + 100,00 + 0,30 of R rows, and a2 2.700,00 = 2.000,00 +
    // 200,00 + 500,00 of D rows. a5 165,00 = Imp5 100,00 + 40,00 + 25,00 of audit. totcostsub adds
    // a1 to a5 to reach 5.899,86; the 30,00 of indirect costs and the 8,00 of dissemination stay
    // out.
    Presupuesto(o).SumarDesglosesSolicitante();
    esperar(o, L::Formulario,
            {{"persrecercasol", "1.000,00"}, {"persdesensol", "2.000,00"}, {"persrecercaanesol", "300,00"},
             {"persdesenanesol", "400,00"}, {"persgensol", "0,00"}, {"perstotalsol", "3.700,00"},
             {"colrecercasol", "100,00"}, {"coldesensol", "200,00"}, {"colrecercaanesol", "0,00"},
             {"coltotalsol", "300,00"}, {"adqdesenanesol", "1.234,56"}, {"adqtotalsol", "1.234,56"},
             {"altrecercasol", "0,30"}, {"alttotalsol", "0,30"}, {"colextdesensol", "500,00"},
             {"colexttotalsol", "500,00"}, {"colextgensol", ""}, {"desrecercasol", "0,00"},
             {"desgensol", "100,00"}, {"destotalsol", "100,00"}, {"desgenpersol", "40,00"},
             {"despertotalsol", "40,00"}, {"auddesensol", "0,00"}, {"audgensol", "25,00"},
             {"audtotalsol", "25,00"}, {"a1", "1.100,30"}, {"a2", "2.700,00"}, {"a3", "300,00"},
             {"a4", "1.634,56"}, {"a5", "165,00"}, {"totcostsub", "5.899,86"}});
}

TEST(Presupuesto, SelectedCompanyBreakdown)
{
    Fixture o;
    // ea5 40,50 equals ea1 + ea2 + ea3 + ea6 + ea7 = 16,00 + 3,50 + 15,00 + 1,00 + 5,00. indtotal
    // 4,50 is 3,00 + 1,50. gestotal 7,00 is dad3's 3,00 + 4,00, with its GE row of 6,00 left out.
    Presupuesto(o).SumarDesglosesParticipante();
    esperar(o, L::Empresa,
            {{"persrecerca", "10,00"}, {"persdesen", "0,00"}, {"persdesenane", "5,00"}, {"perstotal", "15,00"},
             {"coltotal", "0,00"}, {"adqtotal", "0,00"}, {"altrecercaane", "1,00"}, {"alttotal", "1,00"},
             {"colextdesen", "2,00"}, {"colexttotal", "2,00"}, {"gesrecerca", "3,00"}, {"gesdesen", "0,00"},
             {"gestotal", "7,00"}, {"viatrecerca", "0,00"}, {"viatgen", "7,00"}, {"viattotal", "7,00"},
             {"auddesen", "0,00"}, {"audgen", "8,00"}, {"audtotal", "8,00"},
             // the indirect costs in their row and in the participant's total
             {"indgen", "0,00"}, {"indtotal", "4,50"}, {"ea1", "16,00"}, {"ea2", "3,50"},
             {"ea3", "15,00"}, {"ea6", "1,00"}, {"ea7", "5,00"}, {"ea5", "40,50"}});
    // Its budget per activity, laid out as the applicant's, adds up to its total: consultancy and
    // management count in the direct costs' total, dissemination in the other row's, audit in its
    // hidden column.
    EXPECT_EQ(o.fila(L::Empresa, "gridResActPar", 1),
              (QStringList{utf8("Costos indirectes, difusió i auditoria"), "0,00", "0,00", "0,00", "0,00", "4,50",
                           "8,00", "19,50"}));
    // Row 1 adds 4,50 of indirect costs, 8,00 of audit and 7,00 of dissemination to reach 19,50.
    // With the 21,00 of row 2 it makes the 40,50 of total_resActPar, the same as ea5.
    EXPECT_EQ(o.fila(L::Empresa, "gridResActPar", 2),
              (QStringList{"Costos directes", "15,00", "0,00", "0,00", "1,00", "0,00", "", "21,00"}));
    esperar(o, L::Empresa,
            {{"total_ppcp", "15,00"}, {"total_cep", "0,00"}, {"total_aep", "0,00"}, {"total_adp", "1,00"},
             {"total_indp", "4,50"}, {"total_aud", "8,00"}, {"total_resActPar", "40,50"}});
}

TEST(Presupuesto, FinancingGridOfAllParticipants)
{
    Fixture o;
    Presupuesto p(o);
    // The applicant's breakdown runs first, because its financing row is read from those totals;
    // the pag test below skips it, and the applicant then adds nothing.
    p.SumarDesglosesSolicitante();
    p.TotalesParticipantes();
    const GridData &dsp = *o.grid(L::Formulario, "dsp");
    ASSERT_EQ(dsp.RowCount(), 4); // heading, applicant, two companies: the "pag" record is left out
    // The applicant's total column shows totcostsub, 5.899,86, not the 5.904,86 its printed
    // columns add up to.
    EXPECT_EQ(o.fila(L::Formulario, "dsp", 1),
              (QStringList{"Empresa Sol", "3.700,00", "300,00", "500,00", "0,30", "100,00", "40,00",
                           "30,00", "1.234,56", "5.899,86"}));
    // The totals a record lacks or contradicts come from its own tables: its management rows,
    // and its total with them and with its indirect costs; the dissemination and audit totals,
    // whose tables it leaves out, as stored.
    EXPECT_EQ(o.fila(L::Formulario, "dsp", 2),
              (QStringList{"Empresa U", "1.000,00", "0,00", "0,00", "0,00", "1,00", "0,00", "5,00", "0,00", "1.011,00"}));
    // The 50-character name shows as its first 43 characters, and every amount reads 0,00.
    EXPECT_EQ(o.fila(L::Formulario, "dsp", 3),
              (QStringList{QString(43, QChar(u'B')), "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}));
    // Column totals add the applicant and Empresa U: 3.700,00 + 1.000,00, 100,00 + 1,00 and 30,00
    // + 5,00. fintotal is 5.899,86 + 1.011,00, where 1.011,00 is worked out from Empresa U's own
    // record as 1.000,00 + 1,00 + 5,00 + 2,00 + 3,00, replacing its stored 1.010,00.
    esperar(o, L::Formulario,
            {{"finperstotal", "4.700,00"}, {"fincoltotal", "300,00"}, {"fincolexttotal", "500,00"},
             {"finalttotal", "0,30"}, {"findertotal", "101,00"}, {"finderpertotal", "40,00"},
             {"finindtotal", "35,00"}, {"finadqtotal", "1.234,56"}, {"fintotal", "6.910,86"}});
    // Every participant row is set to height 18.
    for (int r = 1; r < dsp.RowCount(); ++r)
        EXPECT_EQ(dsp.rowHeight(r), 18);
}

// A record gets each total it lacks or contradicts from its own tables, as its pages compute it
// once loaded: the last table of an id, the dissemination and audit totals from their tables; a
// total that agrees with its rows is kept.
TEST(Presupuesto, AMissingOrContradictedStoredTotalComesFromTheRecordsOwnTables)
{
    Origen o;
    o.nuevo(L::Formulario, "empresaspp", 3).setRowCount(4);
    QList<QStringList> difusion{{"Fira", "1", "7,00"}, {"Web", "1", "3,00"}};
    // Record 1 stores no breakdown totals and two dpc2 tables. Only the second is read, so
    // personnel shows 100,00 rather than 999,00, and that table's GE 40,00 is not counted as
    // personnel.
    o.guardadas = {
        {"1",
         {{"fitxempnom", "Sense totals"}, {"Imp8", "20,00"}},
         {tabla("dpc2", {filaTipo(2, "R", 6, "999,00")}),
          tabla("dpc2", {filaTipo(2, "R", 6, "100,00"), filaTipo(2, "GE", 6, "40,00")}),
          tabla("dad3", {filaTipo(1, "R (ane)", 3, "2,00")}), tabla("ddv", difusion),
          tabla("daud2", {{"Auditoria", "1", "99,00"}})}},
        {"2", {{"fitxempnom", "Part"}, {"perstotal", "1,00"}, {"coltotal", ""}, {"ea5", "9,00"}},
         {tabla("dpc2", {filaTipo(2, "D", 6, "5,00")}), tabla("dcd3", {filaTipo(1, "D", 4, "4,00")})}},
    };
    Presupuesto(o).TotalesParticipantes();
    EXPECT_EQ(o.fila(L::Formulario, "dsp", 2),
              (QStringList{"Sense totals", "100,00", "0,00", "0,00", "0,00", "2,00", "0,00", "0,00", "0,00", "209,00"}));
    // Record 2's stored perstotal of 1,00 gives way to its 5,00 row, and its blank coltotal comes
    // from the 4,00 row. Its stored ea5 of 9,00 agrees with 5,00 + 4,00 and is kept.
    EXPECT_EQ(o.fila(L::Formulario, "dsp", 3),
              (QStringList{"Part", "5,00", "4,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "9,00"}));
    // fintotal is the two rows' totals added: 209,00 + 9,00.
    EXPECT_EQ(o.f("fintotal"), utf8("218,00"));

    // A table the budget cannot read stops the run with "1001", as on the pages.
    o.guardadas = {{"1", {{"ea5", "1,00"}}, {tabla("dcd3", {filaTipo(1, "R", 4, "x")})}}};
    // The bad cell sits in a table the record's totals are worked out from, so
    // TotalesParticipantes throws VvError.
    EXPECT_THROW(Presupuesto(o).TotalesParticipantes(), VvError);
}

// A "pag" record takes no row wherever it stands: the company after it still counts.
TEST(Presupuesto, APagRecordBetweenCompaniesTakesNoRowOfTheFinancingGrid)
{
    // The reference run keeps the fixture's order, with pag last. Only TotalesParticipantes runs,
    // so the applicant contributes no breakdown.
    Fixture alFinal;
    Presupuesto(alFinal).TotalesParticipantes();
    const EmpresaGuardada u1 = alFinal.guardadas[0], u3 = alFinal.guardadas[1], pag = alFinal.guardadas[2];
    // Putting pag first, or between the companies, must give the same rows and column totals as
    // putting it last.
    for (const auto &orden : {std::vector{pag, u1, u3}, std::vector{u1, pag, u3}}) {
        Fixture o;
        o.guardadas = orden;
        Presupuesto(o).TotalesParticipantes();
        ASSERT_EQ(o.grid(L::Formulario, "dsp")->RowCount(), 4) << orden[0].id.toStdString();
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(o.fila(L::Formulario, "dsp", r), alFinal.fila(L::Formulario, "dsp", r)) << r;
        for (const char *c : {"finperstotal", "finindtotal", "fintotal"})
            EXPECT_EQ(o.f(c), alFinal.f(c)) << c;
    }
    // This 1.000,00 is Empresa U's alone: the applicant's breakdown never ran, and u3's perstotal
    // is 0,00.
    EXPECT_EQ(alFinal.f("finperstotal"), utf8("1.000,00"));
}

TEST(Presupuesto, ProjectBudgetWithItsSummaryGrids)
{
    Fixture o;
    Presupuesto(o).CalcularPresupuesto();
    // The row of no activity says what it holds.
    EXPECT_EQ(o.fila(L::Formulario, "gridResActSol", 1),
              (QStringList{"Costos indirectes i auditoria", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "30,00", "",
                           "55,00"}));
    // 3.755,00 is every dpc row, GE and r included. The row total of 5.929,86 adds the 500,00 of
    // consultancy, which has no column, to the 5.429,86 of the printed columns. Row 1's 55,00 is
    // 30,00 of indirect costs plus 25,00 of audit.
    EXPECT_EQ(o.fila(L::Formulario, "gridResActSol", 2),
              (QStringList{utf8("Costos directes"), "3.755,00", "300,00", "1.234,56", "0,30", "100,00", "40,00", "0,00", "",
                           "5.929,86"}));
    // The participants' dissemination counts in the project's total, there too.
    EXPECT_EQ(o.fila(L::Formulario, "gridResumActivitats", 1),
              (QStringList{utf8("Costos indirectes, difusió i auditoria"), "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                           "35,00", "", "66,00"}));
    // Across the project, personnel adds Empresa U's 1.000,00 to reach 4.755,00. Row 1's 66,00 is
    // 35,00 indirect, plus audit of 25,00 + 3,00 + 1,00, plus Empresa U's 2,00 of dissemination.
    EXPECT_EQ(o.fila(L::Formulario, "gridResumActivitats", 2),
              (QStringList{utf8("Costos directes"), "4.755,00", "300,00", "1.234,56", "0,30", "110,00", "40,00", "0,00", "",
                           "6.946,86"}));
    // colextdesenanetot 7,00 can only come from pag's dce2 table, so pag's tables count here even
    // though it takes no financing row. audgentot 29,00 is 25,00 + 3,00 + 1,00. viatgentot 2,00 is
    // Empresa U's alone, because the applicant's 8,00 goes to the note. total_resumActivitats is
    // 6.946,86 + 66,00.
    esperar(o, L::Formulario,
            {{"total_ppc", "4.755,00"}, {"total_ce", "300,00"}, {"total_ae", "1.234,56"}, {"total_ad", "0,30"},
             {"total_dg", "110,00"}, {"total_dgper", "40,00"}, {"total_ind", "35,00"}, {"total_da", "0,00"},
             {"total_resumActivitats", "7.012,86"}, {"total_ppcs", "3.755,00"}, {"total_ces", "300,00"},
             {"total_aes", "1.234,56"}, {"total_ads", "0,30"}, {"total_dgs", "100,00"}, {"total_dgpers", "40,00"},
             {"total_inds", "30,00"}, {"total_das", "0,00"}, {"total_resActSol", "5.984,86"},
             // by category and type
             {"persrecercatot", "2.000,00"}, {"persdesentot", "2.000,00"}, {"persrecercaanetot", "300,00"},
             {"persdesenanetot", "400,00"}, {"persgentot", "0,00"}, {"perstot", "4.700,00"},
             {"colrecercatot", "100,00"}, {"coldesentot", "200,00"}, {"coltot", "300,00"},
             {"adqecercatot", "0,00"}, {"adqdesenanetot", "1.234,56"}, {"adqtot", "1.234,56"},
             {"altrecercatot", "0,30"}, {"alttot", "0,30"}, {"colextdesentot", "500,00"},
             {"colextdesenanetot", "7,00"}, {"colexttot", "507,00"}, {"desrecercatot", "31,00"},
             {"desdesentot", "0,00"}, {"desgentot", "70,00"}, {"destot", "101,00"},
             {"desperrecercatot", "0,00"}, {"desperdesentot", "40,00"}, {"desgentot_p", "0,00"},
             {"despertot", "40,00"}, {"indrecercatot", "15,00"}, {"inddesentot", "20,00"},
             {"indgentot", "0,00"}, {"indtot", "35,00"}, {"viatrecercatot", "0,00"}, {"viatgentot", "2,00"},
             {"viattot", "2,00"}, {"audrecercatot", "0,00"}, {"audgentot", "29,00"}, {"audtot", "29,00"},
             // each column's total the sum of its rows, the row of totals adding up to its total
             {"recercatot", "2.146,30"}, {"desentot", "2.760,00"}, {"recercaanetot", "300,00"},
             {"desenanetot", "1.641,56"}, {"gentot", "101,00"}, {"totaltot", "6.948,86"},
             {"lblNotaDifusio", "La difusió del sol·licitant, 8,00 €, no forma part del pressupost subvencionable."}});
    // The company page's summary grid stays empty.
    EXPECT_EQ(o.e("total_resActPar"), utf8("0,00"));
}

// The management rows beside each answer to "El projecte inclou despeses de gestió?": beside "No"
// and no answer every summary reads as that of the same document without them; beside "Sí" they
// count. The applicant's grids, the shown company's and the stored companies' alike.
struct CasoGestio {
    const char *nombre;
    const char *casilla; // the box ticked, nullptr for none
    bool cuentan;
};

class GestioPresupuesto : public ::testing::TestWithParam<CasoGestio> {};

// Every budget run, in the order the form runs them.
void calcularTodo(Origen &o)
{
    // The four passes run in this order, so later passes read the totals earlier ones wrote.
    Presupuesto p(o);
    p.SumarDesglosesParticipante();
    p.SumarDesglosesSolicitante();
    p.TotalesParticipantes();
    p.CalcularPresupuesto();
}

TEST_P(GestioPresupuesto, TheSummariesCountManagementRowsOnlyBesideSi)
{
    const CasoGestio &c = GetParam();
    Fixture o;
    // Clearing removes the fixture's default sieranet answer, so the Blanc case really has none.
    o.respuestas[L::Formulario].clear();
    if (c.casilla)
        o.respuestas[L::Formulario][QString::fromLatin1(c.casilla)] = QStringLiteral("S");
    calcularTodo(o);

    // The same document without a management row, its grids' totals at zero.
    Fixture sin;
    // Calling nuevo under an existing name replaces the grid with an empty one of the same width.
    for (const char *g : {"ddg", "dpcp"})
        sin.nuevo(L::Formulario, g, sin.grid(L::Formulario, QString::fromLatin1(g))->ColCount());
    sin.nuevo(L::Empresa, "dad3", 5);
    sin.setF("Imp5", "0,00");
    sin.setF("Imp_gesper", "0,00");
    // The stored records also lose their dad3 tables, so their management rows vanish as well.
    for (EmpresaGuardada &e : sin.guardadas)
        e.tablas.removeIf([](const auto &t) { return t.first == QLatin1String("dad3"); });
    calcularTodo(sin);

    // The summaries the form shows as totals and the annex and the export print.
    const char *const resumenes[] = {"totcostsub", "a1", "a2", "a5", "fintotal", "finderpertotal", "findertotal",
                                     "totaltot", "recercatot", "desentot", "gentot", "destot", "despertot",
                                     "total_resumActivitats", "total_resActSol", "total_dg", "total_dgper",
                                     "total_dgs", "total_dgpers"};
    const auto rejilla = [](const Origen &d, L l, const char *g) {
        QList<QStringList> filas;
        const GridData *r = d.grid(l, QString::fromLatin1(g));
        for (int f = 1; f < r->RowCount(); ++f)
            filas << d.fila(l, g, f);
        return filas;
    };
    // Beside No, or with no answer, every summary field and grid must match the document without
    // management rows exactly.
    if (!c.cuentan) {
        for (const char *n : resumenes)
            EXPECT_EQ(o.f(n), sin.f(n)) << n;
        for (const char *n : {"ea5", "total_resActPar", "gestotal"})
            EXPECT_EQ(o.e(n), sin.e(n)) << n;
        for (const char *g : {"gridResumActivitats", "gridResActSol", "dsp"})
            EXPECT_EQ(rejilla(o, L::Formulario, g), rejilla(sin, L::Formulario, g)) << g;
        EXPECT_EQ(rejilla(o, L::Empresa, "gridResActPar"), rejilla(sin, L::Empresa, "gridResActPar"));
        return;
    }
    // Beside "Sí" the applicant's 140,00, the shown company's 3,00 and the stored company's 1,00 count.
    EXPECT_EQ(TextoACentimos(o.f("fintotal")) - TextoACentimos(sin.f("fintotal")), 140'00 + 1'00);
    EXPECT_EQ(TextoACentimos(o.f("totaltot")) - TextoACentimos(sin.f("totaltot")), 140'00 + 1'00);
    EXPECT_EQ(TextoACentimos(o.e("ea5")) - TextoACentimos(sin.e("ea5")), 3'00);
}

// Each case's nombre becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Respostes, GestioPresupuesto,
                         ::testing::Values(CasoGestio{"Si", "sieranet", true}, CasoGestio{"No", "noeranet", false},
                                           CasoGestio{"Blanc", nullptr, false}),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST(Presupuesto, NewDocumentIsAllZeros)
{
    // With no rows, every output is 0,00. Each summary grid holds only its heading and a
    // direct-costs row, because nothing fills the indirect row. The financing grid holds the
    // heading and the applicant's row.
    Origen o;
    Presupuesto p(o);
    p.SumarDesglosesSolicitante();
    p.TotalesParticipantes();
    p.CalcularPresupuesto();
    for (const char *c : {"a1", "a2", "totcostsub", "fintotal", "totaltot", "total_resActSol", "perstotalsol"})
        EXPECT_EQ(o.f(c), utf8("0,00")) << c;
    for (const char *g : {"gridResActSol", "gridResumActivitats"}) {
        EXPECT_EQ(o.grid(L::Formulario, g)->RowCount(), 2) << g;
        EXPECT_EQ(o.fila(L::Formulario, g, 1),
                  (QStringList{utf8("Costos directes"), "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "", "0,00"}));
    }
    EXPECT_EQ(o.grid(L::Formulario, "dsp")->RowCount(), 2);
}

struct Caso {
    const char *nombre;
    // preparar fills a fresh Origen before the three passes run.
    std::function<void(Origen &)> preparar;
    std::vector<std::pair<const char *, const char *>> esperados;
};

class CasosPresupuesto : public ::testing::TestWithParam<Caso> {};

TEST_P(CasosPresupuesto, Outputs)
{
    Origen o;
    GetParam().preparar(o);
    Presupuesto p(o);
    // These cases skip the participant breakdown, so the shown company's page adds nothing.
    p.SumarDesglosesSolicitante();
    p.TotalesParticipantes();
    p.CalcularPresupuesto();
    esperar(o, L::Formulario, GetParam().esperados);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CasosPresupuesto,
    ::testing::Values(
        Caso{"UntypedPersonnelCountsInColumnsOnly",
             [](Origen &o) {
                 // A GE row, a blank type and R with a trailing space count as no personnel type:
                 // nothing reaches the personnel totals, yet all 7,00 appear in total_ppcs.
                 o.nuevo(L::Formulario, "dpc", 10,
                         {filaTipo(2, "GE", 6, "1,00"), filaTipo(2, "", 6, "2,00"), filaTipo(2, "R ", 6, "4,00")});
             },
             {{"perstotalsol", "0,00"}, {"a1", "0,00"}, {"totcostsub", "0,00"}, {"total_ppcs", "7,00"},
              {"perstot", "0,00"}}},
        Caso{"ApplicantDisseminationIsALineUnderTheBudget",
             [](Origen &o) { o.setF("Imp7", "12,34"); },
             {{"viatgentot", "0,00"}, {"viattot", "0,00"}, {"gentot", "0,00"}, {"totcostsub", "0,00"},
              {"totaltot", "0,00"}, {"total_resActSol", "0,00"}, {"total_resumActivitats", "0,00"},
              {"lblNotaDifusio", "La difusió del sol·licitant, 12,34 €, no forma part del pressupost subvencionable."}}},
        Caso{"AuditAloneMakesTheIndirectRow",
             [](Origen &o) { o.setF("Imp8", "3,00"); },
             {{"total_inds", "0,00"}, {"total_resActSol", "3,00"}, {"total_resumActivitats", "3,00"},
              {"audtot", "3,00"}, {"totaltot", "3,00"}, {"totcostsub", "3,00"}}},
        Caso{"ParticipantDisseminationCountsInTheProjectTotal",
             [](Origen &o) {
                 // The one stored company's 9,00 of dissemination reaches every project total.
                 // Because none of it is the applicant's, the note stays empty.
                 o.guardadas = {{"e1", {{"Imp7", "9,00"}, {"ea5", "9,00"}}, {}}};
                 o.nuevo(L::Formulario, "empresaspp", 3).setRowCount(3);
             },
             {{"viattot", "9,00"}, {"gentot", "9,00"}, {"totaltot", "9,00"}, {"fintotal", "9,00"},
              {"total_resumActivitats", "9,00"}, {"lblNotaDifusio", ""}}},
        // Stored without its indirect total, as every record was: worked out and counted in the
        // project's total wherever it stands.
        Caso{"ACompanysIndirectCostsCountInEveryTotal",
             [](Origen &o) {
                 // The stored indtotal of 0,00 is contradicted by 3.000,00 + 1.500,00. It is
                 // replaced by 4.500,00, which then reaches every project total.
                 o.guardadas = {{"e1", {{"indrecerca", "3.000,00"}, {"inddesen", "1.500,00"}, {"indtotal", "0,00"}}, {}}};
                 o.nuevo(L::Formulario, "empresaspp", 3).setRowCount(3);
             },
             {{"finindtotal", "4.500,00"}, {"fintotal", "4.500,00"}, {"indtot", "4.500,00"}, {"recercatot", "3.000,00"},
              {"desentot", "1.500,00"}, {"totaltot", "4.500,00"}, {"total_ind", "4.500,00"},
              {"total_resumActivitats", "4.500,00"}}},
        Caso{"EmptyStoredManagementTotalReadsZero",
             [](Origen &o) {
                 // A blank stored gestotal reads as zero instead of failing as a non-amount.
                 o.guardadas = {{"e1", {{"gestotal", ""}}, {}}};
                 o.nuevo(L::Formulario, "empresaspp", 3).setRowCount(3);
             },
             {{"findertotal", "0,00"}}},
        Caso{"CentsAddExactly",
             [](Origen &o) {
                 // Ten rows of 0,10 must add up to exactly 1,00, with no rounding drift in any
                 // total that carries them.
                 QList<QStringList> filas;
                 for (int i = 0; i < 10; ++i)
                     filas << filaTipo(1, "R", 3, "0,10");
                 o.nuevo(L::Formulario, "dad", 5, filas);
             },
             {{"altrecercasol", "1,00"}, {"a1", "1,00"}, {"totcostsub", "1,00"}, {"fintotal", "1,00"}}}),
    [](const auto &info) { return std::string(info.param.nombre); });

// The value of the last field of that name in a record, or nothing when it has none.
std::optional<QString> valor(const EmpresaGuardada &e, const char *campo)
{
    // When a field name repeats, each later match overwrites v, so the last occurrence wins.
    std::optional<QString> v;
    for (const auto &[n, t] : e.campos)
        if (n == QLatin1String(campo))
            v = t;
    return v;
}

// Another writer's record: staff rows without their totals, a contradicted breakdown total, the
// same-costs aid rows without their totals, dissemination and audit totals that agree with their
// rows in other spellings, and a total whose table it leaves out.
TEST(Presupuesto, ARecordGetsEveryTotalItsRowsGiveWhereItLacksOrContradictsIt)
{
    // An 11-cell aid row with amounts at columns 4, 6, 7, 8 and 9. Each comes back as a total
    // named after its table and column; for example, column 4's 150.000,00 becomes mem2_7_11_4.
    QStringList ajuda(11);
    ajuda[0] = utf8("Organisme");
    ajuda[4] = utf8("150.000,00");
    ajuda[6] = utf8("120.000,00");
    ajuda[7] = utf8("36.000,00");
    ajuda[8] = utf8("60.000,00");
    ajuda[9] = utf8("54.000,00");
    const EmpresaGuardada e{"1",
                            {{"fitxempnom", "Empresa"}, {"perstotal", "0,00"}, {"Imp7", "1000,00"},
                             {"Imp8", ""}, {"Imp6", "7,00"}},
                            {tabla("dpc2", {filaTipo(2, "R", 6, "14.400,00"), filaTipo(2, "D", 6, "29.250,00"),
                                            filaTipo(2, "R", 6, "5.000,00")}),
                             tabla("mem2_7", {ajuda}), tabla("ddv", {{"Fira", "1", "1.000,00"}}),
                             tabla("daud2", {})}};
    // perstotal 0,00 contradicts 14.400,00 + 29.250,00 + 5.000,00 = 48.650,00, so both it and Imp2
    // take that figure, and persrecerca adds the two R rows to 19.400,00. Imp7's 1000,00 matches
    // ddv's 1.000,00 and keeps its spelling. ea5 49.650,00 is 48.650,00 plus 1.000,00.
    const EmpresaGuardada r = ConTotalesDeSusFilas(e);
    const std::vector<std::pair<const char *, const char *>> esperados = {
        {"Imp2", "48.650,00"}, {"perstotal", "48.650,00"}, {"persrecerca", "19.400,00"},
        {"persdesen", "29.250,00"}, {"mem2_7_11_4", "150.000,00"}, {"mem2_7_11_6", "120.000,00"},
        {"mem2_7_11_7", "36.000,00"}, {"mem2_7_11_8", "60.000,00"}, {"mem2_7_11_9", "54.000,00"},
        {"Imp7", "1000,00"}, {"viattotal", "1000,00"}, {"Imp8", ""}, {"audtotal", "0,00"},
        {"Imp6", "7,00"}, {"adqtotal", "0,00"}, {"ea1", "19.400,00"}, {"ea3", "1.000,00"},
        {"ea5", "49.650,00"}, {"fitxempinvpre", "49.650,00"}, {"fitxempnom", "Empresa"},
        // its budget per activity, which earlier versions stored empty, totals as its breakdown
        {"total_ppcp", "48.650,00"}, {"total_aud", "0,00"}, {"total_resActPar", "49.650,00"}};
    for (const auto &[campo, texto] : esperados)
        EXPECT_EQ(valor(r, campo), std::optional<QString>(utf8(texto))) << campo;
    // An empty grid adds no total; the tables stay as stored.
    EXPECT_EQ(valor(r, "Imp5"), std::nullopt);
    EXPECT_EQ(r.tablas, e.tablas);
    // A record whose totals agree with its rows comes back as it is.
    const EmpresaGuardada otraVez = ConTotalesDeSusFilas(r);
    // Running it again writes nothing new, because every total now agrees with its rows.
    EXPECT_EQ(otraVez.campos, r.campos);
}

// The form's and the company pages' totals under their grids: each from its column's rows where
// it lacks or contradicts them; an empty grid leaves an empty total, the budget's own grids are
// left to its runs, and a cell that is no amount stops with "1001".
TEST(Presupuesto, EveryGridTotalOfTheFormFromItsRows)
{
    std::map<QString, std::unique_ptr<GridData>> grids;
    const auto nuevo = [&](const char *n, int cols, const QList<QStringList> &filas) {
        auto g = std::make_unique<GridData>(QString::fromLatin1(n), cols);
        g->setRowCount(std::max<int>(2, int(filas.size()) + 1));
        for (int r = 0; r < filas.size(); ++r)
            g->setRowCells(r + 1, filas[r]);
        grids[QString::fromLatin1(n)] = std::move(g);
    };
    // Imp2's 0,00 contradicts 14.400,00 + 29.250,00, so it becomes 43.650,00.
    nuevo("dpc", 7, {filaTipo(2, "R", 6, "14.400,00"), filaTipo(2, "D", 6, "29.250,00")});
    // The ppp amount columns total 45.000,00 + 120.000,00 = 165.000,00 in edt_totppp_1, and
    // 12.000,00 + 60.000,00 = 72.000,00 in edt_totppp_2.
    nuevo("ppp", 4, {{"A", "01/2021", "45.000,00", "12.000,00"}, {"B", "01/2022", "120.000,00", "60.000,00"}});
    // dcd2 holds no rows, so Imp3 is never written.
    nuevo("dcd2", 5, {});
    // dmi's 1.000,00 agrees with Imp6's 1000, so that spelling is kept.
    nuevo("dmi", 7, {filaTipo(2, "R", 5, "1.000,00")});
    // dsp is left to the budget runs, so finperstotal keeps 0,00 even though dsp holds 5,00.
    nuevo("dsp", 10, {{"Sol", "5,00"}});
    // Imp4 has no grid here, because dad is absent, so it keeps 3,00.
    QHash<QString, QString> campos{{"Imp2", "0,00"}, {"Imp6", "1000"}, {"Imp4", "3,00"}, {"finperstotal", "0,00"}};
    int escrituras = 0;
    TotalesDeGrids(
        Titular::Solicitante,
        [&](const QString &n) -> const GridData * {
            const auto it = grids.find(n);
            return it == grids.end() ? nullptr : it->second.get();
        },
        [&](const QString &c) { return campos.value(c); },
        [&](const QString &c, const QString &t) {
            ++escrituras;
            campos[c] = t;
        });
    EXPECT_EQ(campos.value("Imp2"), utf8("43.650,00"));
    EXPECT_EQ(campos.value("edt_totppp_1"), utf8("165.000,00"));
    EXPECT_EQ(campos.value("edt_totppp_2"), utf8("72.000,00"));
    EXPECT_FALSE(campos.contains("Imp3"));
    EXPECT_EQ(campos.value("Imp6"), utf8("1000"));
    EXPECT_EQ(campos.value("Imp4"), utf8("3,00"));
    EXPECT_EQ(campos.value("finperstotal"), utf8("0,00"));
    // Exactly three writes happen: Imp2 and the two ppp totals. Fields that agree, or whose grid
    // is empty or absent, are not touched.
    EXPECT_EQ(escrituras, 3);

    // A cell that is no amount throws VvError; the writer in this call discards everything it is
    // given.
    nuevo("dad", 5, {filaTipo(1, "R", 3, "no")});
    EXPECT_THROW(TotalesDeGrids(
                     Titular::Solicitante, [&](const QString &n) -> const GridData * { return grids.count(n) ? grids[n].get() : nullptr; },
                     [&](const QString &c) { return campos.value(c); }, [](const QString &, const QString &) {}),
                 VvError);
}

// Under a grid that holds rows, a blank total is written its figure, "0,00" included (a blank one
// reads as missing where its column's rows print "0,00"); under an empty grid it stays blank.
TEST(Presupuesto, ABlankTotalUnderRowsIsWrittenItsFigure)
{
    GridData minimis(QStringLiteral("mem2_6"), 11);
    minimis.setRowCount(2);
    // The row's 40.000,00, 0,00 and 20.000,00 land in their totals; the 0,00 is written even
    // though a blank would have been skipped as missing.
    minimis.setRowCells(1, {"EXP-3", utf8("Títol"), "", "40.000,00", "20.000,00", "0,00", "20.000,00"});
    GridData contratos(QStringLiteral("dcd2"), 5);
    // dcd2 has two rows, but its one data row is blank, so Imp3 is not written.
    contratos.setRowCount(2);
    QHash<QString, QString> campos;
    TotalesDeGrids(
        Titular::Solicitante,
        [&](const QString &n) -> const GridData * {
            return n == minimis.name() ? &minimis : n == contratos.name() ? &contratos : nullptr;
        },
        [&](const QString &c) { return campos.value(c); },
        [&](const QString &c, const QString &t) { campos[c] = t; });
    EXPECT_EQ(campos.value("mem2_6_11_2"), utf8("40.000,00"));
    EXPECT_EQ(campos.value("mem2_6_11_4"), utf8("0,00"));
    EXPECT_EQ(campos.value("mem2_6_11_5"), utf8("20.000,00"));
    EXPECT_FALSE(campos.contains("Imp3"));
}

// The line under a summary grid says what its total column counts beyond the printed columns,
// worked out from the rows.
TEST(Presupuesto, TheNoteUnderASummaryNamesWhatItsTotalCountsWithoutAColumn)
{
    struct CasoNota {
        const char *grid;
        QList<QStringList> filas;
        const char *nota;
        qint64 difusion = 0;
    };
    const QString directos = utf8("Costos directes");
    // Each note names the gap between a row's total and its printed columns. First case:
    // 205.730,50 − 199.730,50 = 6.000,00 of consultancy. Second case: row 1 gives 55,00 − 30,00 =
    // 25,00 of audit, and row 2 gives 17,00 − 10,00 = 7,00 of consultancy.
    const CasoNota casos[] = {
        {"gridResActSol",
         {{directos, "100.000,00", "50.000,00", "40.000,00", "9.730,50", "0,00", "0,00", "0,00", "", "205.730,50"}},
         "El total inclou 6.000,00 € de consultoria, sense columna pròpia a la taula."},
        {"gridResumActivitats",
         {{"0", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "30,00", "", "55,00"},
          {directos, "10,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "", "17,00"}},
         "El total inclou 7,00 € de consultoria i 25,00 € d'auditoria, sense columna pròpia a la taula."},
        {"gridResumActivitats", {{directos, "10,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "", "10,00"}}, ""},
        {"dsp",
         {{"Sol", "50.000,00", "20.000,00", "0,00", "3.200,00", "0,00", "0,00", "0,00", "6.514,88", "79.714,88"},
          {"Part", "10,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "10,00"}},
         "El total inclou 3.200,00 € d'altres despeses, sense columna pròpia a la taula."},
        {"dsp",
         {{"Sol", "1,00", "0,00", "0,00", "2,00", "3,00", "4,00", "0,00", "0,00", "15,00"}},
         "El total inclou 2,00 € d'altres despeses, 3,00 € de despeses de gestió, 4,00 € de despeses de gestió de "
         "personal i 5,00 € d'auditoria, sense columna pròpia a la taula."},
        // The applicant's audit and a company's dissemination, audit and indirect costs, each named.
        {"dsp",
         {{"Sol", "1,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "951,00"},
          {"Part", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "4.500,00", "0,00", "4.830,00"}},
         "El total inclou 4.500,00 € de costos indirectes, 80,00 € de difusió i 1.200,00 € d'auditoria, sense columna "
         "pròpia a la taula.",
         8000},
        {"gridResumActivitats",
         {{utf8("Costos indirectes, difusió i auditoria"), "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "30,00", "",
           "55,00"},
          {directos, "10,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "", "10,00"}},
         "El total inclou 5,00 € de difusió i 20,00 € d'auditoria, sense columna pròpia a la taula.", 500},
    };
    // In dsp, amounts in columns 4 to 7 are named even when the row adds up, as with 3.200,00 of
    // altres despeses. The difusion argument is in cents and comes out of the gap: 8000, that is
    // 80,00, taken from 950,00 + 330,00 leaves 1.200,00 of audit; 500, that is 5,00, taken from
    // 25,00 leaves 20,00.
    for (const CasoNota &c : casos) {
        GridData g(QString::fromLatin1(c.grid), 10);
        g.setRowCount(int(c.filas.size()) + 1);
        for (int r = 0; r < c.filas.size(); ++r)
            g.setRowCells(r + 1, c.filas[r]);
        EXPECT_EQ(NotaDeTotal(g, c.difusion), utf8(c.nota)) << c.grid;
    }
    GridData otra(QStringLiteral("dpc"), 10);
    // A grid that is not one of the summaries gets no note.
    EXPECT_EQ(NotaDeTotal(otra), QString());
}

TEST(Presupuesto, LongNamesAreCutInTheFinancingGrid)
{
    Origen o;
    o.campos[L::Formulario]["solemp"] = QString(90, 'A');
    Presupuesto(o).TotalesParticipantes();
    // The 90-character applicant name shows as its first 83 characters.
    EXPECT_EQ(o.grid(L::Formulario, "dsp")->cell(0, 1), QString(83, 'A'));
}

// A non-amount stops the run with "1001"; what was written before keeps its new text.
TEST(Presupuesto, NonAmountStopsWith1001KeepingEarlierOutputs)
{
    Fixture o;
    // The totals from dpc and dmi are already written when dad throws, so they keep their values;
    // the alt total and totcostsub stay blank.
    o.nuevo(L::Formulario, "dad", 5, {filaTipo(1, "R", 3, "abc")});
    try {
        Presupuesto(o).SumarDesglosesSolicitante();
        FAIL() << "no error";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), utf8("1001"));
    }
    EXPECT_EQ(o.f("perstotalsol"), utf8("3.700,00"));
    EXPECT_EQ(o.f("adqtotalsol"), utf8("1.234,56"));
    EXPECT_EQ(o.f("alttotalsol"), utf8(""));
    EXPECT_EQ(o.f("totcostsub"), utf8(""));
}

TEST(Presupuesto, StoredCompanyWithNonAmountGives1001)
{
    // A non-amount in a stored field and one in a stored table's amount cell both throw 1001, even
    // when CalcularPresupuesto runs alone.
    for (auto empresa : {EmpresaGuardada{"e1", {{"indrecerca", "x"}}, {}},
                         EmpresaGuardada{"e1", {}, {tabla("dpc2", {filaTipo(2, "R", 6, "1,2,3")})}}}) {
        Origen o;
        o.guardadas = {empresa};
        try {
            Presupuesto(o).CalcularPresupuesto();
            ADD_FAILURE() << "no error";
        } catch (const VvError &e) {
            EXPECT_EQ(e.text(), utf8("1001"));
        }
    }
}

TEST(Presupuesto, StoredCompanyWithoutTablesOrShortRowsCountsNothing)
{
    Origen o;
    // A dpc2 row too short to reach the type and amount columns, an empty row, and a dad3 table
    // with no rows all count as nothing instead of failing.
    o.guardadas = {{"e1", {}, {{QStringLiteral("dpc2"), {{"x"}, {}}}, {QStringLiteral("dad3"), {}}}}};
    Presupuesto(o).CalcularPresupuesto();
    EXPECT_EQ(o.f("totaltot"), utf8("0,00"));
}

TEST(Presupuesto, StoredAnnexesAreReadWithoutChangingTheTree)
{
    XmlDocument doc = XmlDocument::parse(
        "<anexos><anexo><id>emp1</id><datos_anexo><campos><campo><nombre>ea5</nombre><valor>1,00</valor>"
        "</campo></campos><tablas><tabla><id>dpc2</id><filas><fila><columna>a</columna><columna>b</columna>"
        "</fila><fila/></filas></tabla></tablas></datos_anexo></anexo><anexo><id>pag</id></anexo></anexos>");
    const QString antes = doc.root()->toXml();
    // The second anexo has no datos_anexo and comes back as a record with no fields. Reading
    // leaves the XML text of the tree unchanged.
    const auto e = LeerEmpresasGuardadas(doc.root());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].id, utf8("emp1"));
    EXPECT_EQ(e[0].campos, (QList<QPair<QString, QString>>{{"ea5", "1,00"}}));
    ASSERT_EQ(e[0].tablas.size(), 1);
    EXPECT_EQ(e[0].tablas[0].second, (QList<QStringList>{{"a", "b"}, {}}));
    EXPECT_TRUE(e[1].campos.isEmpty());
    EXPECT_EQ(doc.root()->toXml(), antes);
}

TEST(Presupuesto, RepartoRDWithoutTheColumnsGivesNothing)
{
    GridData g(QStringLiteral("x"), 3);
    // With only three columns, amount column 3 lies outside the grid, and a null grid has no
    // columns, so both give nothing.
    EXPECT_FALSE(RepartoRD(&g, 1, 3).has_value());
    EXPECT_FALSE(RepartoRD(nullptr, 0, 0).has_value());
    g.setCell(1, 1, QStringLiteral("D (ane)"));
    g.setCell(2, 1, QStringLiteral("1.000,01"));
    // 1.000,01 under D (ane) gives 100001 cents, both in Dane and in the total.
    const auto r = RepartoRD(&g, 1, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Dane, 100001);
    EXPECT_EQ(r->total(), 100001);
}

} // namespace
