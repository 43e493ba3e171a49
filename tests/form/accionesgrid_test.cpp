/*
 * Tests the grid action table, its preconditions and dispatch, and the cascades that carry an edit
 * or a deletion of an entity, activity or person from the applicant's grids into every stored
 * company. FakeHost stands in for HostCascada. It keeps the applicant's grids, one Hoja per stored
 * company and the pages' copy of the selected company. It logs each selection, save and
 * recalculation in registro, so tests can see what a cascade touched. fixture() builds two
 * entities, four activities, the applicant's breakdowns and three identical companies, with
 * company 2 selected so tests can check the selection comes back.
 */
#include "core/utf8.h"
#include "form/accionesgrid.h"

#include "common/fakeprompter.h"
#include "core/griddata.h"

#include <QMap>
#include <gtest/gtest.h>

#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// Named grids plus field values, standing for one record. grid() creates a grid on first use, so
// an unknown name yields an empty grid instead of failing. Each grid sits behind a unique_ptr, so
// references handed out stay valid while the Hoja lives.
struct Hoja {
    std::map<QString, std::unique_ptr<GridData>> grids;
    QMap<QString, QString> campos;
    GridData &grid(const QString &n)
    {
        auto &g = grids[n];
        if (!g)
            g = std::make_unique<GridData>(n, 7);
        return *g;
    }
};

// The applicant's grids plus three stored companies, each kept as its own set of grids (as its
// record holds them); the pages show a copy of the selected one.
class FakeHost : public HostCascada {
public:
    Hoja solicitante;
    std::vector<Hoja> guardadas;
    Hoja paginas;
    // 1-based row of the selected company. A value of 0, or one past the stored companies, leaves
    // the pages empty.
    int fila = 0;
    // Call log in order, such as "sel1" or "guardar1". Tests count the saves with filter and use
    // an empty log to show nothing was selected.
    QStringList registro;
    // Last value given to preguntarEmpresa. It starts true, so a test can check that a cascade
    // leaves it on.
    bool preguntar = true;

    GridData &grid(const QString &n) override { return solicitante.grid(n); }
    void ponerCampo(const QString &n, const QString &v) override { solicitante.campos[n] = v; }
    int empresas() const override { return int(guardadas.size()); }
    int filaEmpresa() const override { return fila; }
    // Replaces the pages with a copy of stored company f, counted from 1, and logs "selN". Edits
    // to the pages reach the stored record only through guardarEmpresa, so a cascade has to
    // select, edit and then save each company.
    void seleccionarEmpresa(int f) override
    {
        fila = f;
        registro << QStringLiteral("sel%1").arg(f);
        paginas.grids.clear();
        paginas.campos.clear();
        if (f >= 1 && f <= empresas()) {
            for (auto &[n, g] : guardadas[f - 1].grids) {
                GridData &copia = paginas.grid(n);
                copia.setColCount(g->ColCount());
                copia.setRowCount(g->RowCount());
                for (int r = 1; r <= g->RowCount(); ++r)
                    copia.setRowCells(r, g->rowCells(r));
            }
            paginas.campos = guardadas[f - 1].campos;
        }
    }
    GridData &gridEmpresa(const QString &n) override { return paginas.grid(n); }
    void ponerCampoEmpresa(const QString &n, const QString &v) override { paginas.campos[n] = v; }
    // Writes the pages back over the selected company's record, replacing all its grids and
    // fields. The save is logged first; ASSERT_GE then returns from this void function if no
    // company is selected.
    void guardarEmpresa() override
    {
        registro << QStringLiteral("guardar%1").arg(fila);
        ASSERT_GE(fila, 1);
        Hoja &h = guardadas[fila - 1];
        h.grids.clear();
        for (auto &[n, g] : paginas.grids) {
            GridData &copia = h.grid(n);
            copia.setColCount(g->ColCount());
            copia.setRowCount(g->RowCount());
            for (int r = 1; r <= g->RowCount(); ++r)
                copia.setRowCells(r, g->rowCells(r));
        }
        h.campos = paginas.campos;
    }
    void preguntarEmpresa(bool on) override { preguntar = on; }
    // The recalculation hooks only log, so the tests check totals through the fields the cascade
    // itself writes.
    void sumarDesglosesSolicitante() override { registro << QStringLiteral("sumaSol"); }
    void sumarDesglosesParticipante() override { registro << QStringLiteral("sumaPar"); }
    void calcularPresupuesto() override { registro << QStringLiteral("presupuesto"); }
    void totalesParticipantes() override { registro << QStringLiteral("totales"); }
};

// Resets the grid to a heading row plus one blank row and appends each row. AnadirFila fills the
// blank row first, so two rows give RowCount 3 and three rows give 4, as the tests below expect.
void filas(GridData &g, int cols, const QList<QStringList> &rows)
{
    g.setColCount(cols);
    g.setRowCount(2);
    for (const QStringList &r : rows)
        AnadirFila(g, r);
}

// Column c of each row from 1 up to RowCount - 1, which skips the heading row 0.
QStringList columna(GridData &g, int c)
{
    QStringList out;
    for (int r = 1; r < g.RowCount(); ++r)
        out << g.cell(c, r);
    return out;
}

// A collaboration row: description, type, activity, hours, amount, entity key.
QStringList colab(const char *d, const char *act, const char *imp, const char *clave = "")
{
    // The key is the sixth value, past the five columns the collaboration grids are given. The
    // activity is at index 2 and the hours are always "1".
    return {QLatin1String(d), QStringLiteral("R"), QLatin1String(act), QStringLiteral("1"), QLatin1String(imp),
            QLatin1String(clave)};
}

// One stored company. Its dcd3 rows point at keys 1, 2, 2 with activities 1, 2, 3 and amounts 10 +
// 20 + 30. Its dpc2 staff work on activities 2 and 3, and dad3 has one row on activity 3 at column
// 2.
void companyia(FakeHost &h)
{
    Hoja c;
    filas(c.grid(QStringLiteral("dcd3")), 5,
          {colab("E1", "1", "10,00", "1"), colab("E2", "2", "20,00", "2"), colab("E2", "3", "30,00", "2")});
    filas(c.grid(QStringLiteral("dpc2")), 7,
          {{"Anna", "Cap", "R", "2", "1", "1", "5,00"}, {"Pere", "Tec", "R", "3", "1", "1", "7,00"}});
    filas(c.grid(QStringLiteral("dad3")), 4, {{"Gestio", "GE", "3", "4,00"}});
    h.guardadas.push_back(std::move(c));
}

FakeHost fixture()
{
    FakeHost h;
    // Each entity's key is the sixth value, past aep's five columns: ENT1 has key 1 and ENT2 has
    // key 2.
    filas(h.grid(QStringLiteral("aep")), 5,
          {{"ENT1", "Lloc", "Tipus", "", "S", "1"}, {"ENT2", "Lloc", "Tipus", "", "N", "2"}});
    filas(h.grid(QStringLiteral("act")), 7, {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}});
    // These rows refer to keys 1, 2, 2 with activities 2, 3, 4 and amounts 100,00 + 50,00 + 5,50.
    filas(h.grid(QStringLiteral("dcd2")), 5,
          {colab("ENT1", "2", "100,00", "1"), colab("ENT2", "3", "50,00", "2"), colab("ENT2", "4", "5,50", "2")});
    filas(h.grid(QStringLiteral("dpc")), 7, {{"Anna", "Cap", "R", "2", "1", "1", "1,00"}, {"Pere", "Tec", "D", "4", "1", "1", "2,00"}});
    for (int i = 0; i < 3; ++i)
        companyia(h);
    // Marks company 2 as shown, so the tests can check that a cascade restores it.
    h.fila = 2;
    return h;
}

} // namespace

// Checks a sample of the 24 entries. The first total's column and field are checked only where
// columna is not -1, so aep's totals go unchecked.
TEST(AccionesGridTest, TheTableHoldsTheTwentyFourGridsWithTheirDialogsAndTotals)
{
    const QList<AccionGrid> &t = accionesGrids();
    ASSERT_EQ(t.size(), 24);
    struct Caso {
        const char *grid;
        const char *dialogo;
        bool libre;
        int columna;
        const char *campo;
    };
    for (const Caso &c : {Caso{"aep", "TFGridEntidad", true, -1, ""}, Caso{"dpc", "TFGridPersonalPropi", false, 6, "Imp2"},
                          Caso{"dcd2", "TFGridColaboracion", false, 4, "Imp3"}, Caso{"dpcp", "TFGridPersonalPropiGestio", false, 6, "Imp_gesper"},
                          Caso{"dad3", "TFGridAltres", false, 3, "Imp3"}, Caso{"daud2", "TFGridDifAud", false, 2, "Imp8"},
                          Caso{"ppp", "TFGridPlantes", false, 2, "edt_totppp_1"}}) {
        const AccionGrid *a = accionGrid(QLatin1String(c.grid));
        ASSERT_TRUE(a) << c.grid;
        EXPECT_EQ(a->dialogo, QLatin1String(c.dialogo));
        EXPECT_EQ(a->libre, c.libre);
        if (c.columna >= 0) {
            ASSERT_FALSE(a->totales.isEmpty());
            EXPECT_EQ(a->totales.first().columna, c.columna);
            EXPECT_EQ(a->totales.first().campo, QLatin1String(c.campo));
        }
    }
    EXPECT_EQ(accionGrid(QStringLiteral("daud"))->nuevo, QStringLiteral("daud_Afegir"));
    EXPECT_EQ(accionGrid(QStringLiteral("act"))->columnaVacio, 1);
    EXPECT_TRUE(accionGrid(QStringLiteral("dad3"))->etiquetaFormulario);
    EXPECT_FALSE(accionGrid(QStringLiteral("dce2"))->intro);
    EXPECT_TRUE(accionGrid(QStringLiteral("dce2"))->dobleClic);
}

// An allowed action yields an empty QString. A case with falla false therefore expects an empty
// message, and its esperada is not used.
TEST(AccionesGridTest, Preconditions)
{
    struct Caso {
        const char *grid;
        DatosPrecondicion datos;
        Precondicion esperada;
        bool falla;
    };
    const QString col = utf8("Col·laboratius Empresa + Desenvolupador");
    const QList<Caso> casos = {
        {"dpc", {"", "micro", col, false}, Precondicion::M1, true},
        {"dcd2", {"organisme intermedi", "", col, false}, Precondicion::M4, true},
        {"dcd2", {"micro", "", col, false}, Precondicion::M1, false},
        {"dmi2", {"micro", "", col, false}, Precondicion::M1, true}, // the company's own type
        {"dcd3", {"micro", "Organisme", col, false}, Precondicion::M5, true},
        {"dcd3", {"micro", "", col, false}, Precondicion::M2, true},
        {"dpc2", {"micro", "", col, false}, Precondicion::M3, true},
        {"ddg", {"micro", "", col, true}, Precondicion::M6, true},
        {"ddg", {"micro", "", utf8("col·laboratius economia circular"), false}, Precondicion::M7, false},
        {"dpcp", {"micro", "", QStringLiteral("Individuals"), false}, Precondicion::M7, true},
        {"daud", {"", "", "", true}, Precondicion::M1, false},
        // "No" to the management-costs question: the management grids take no row
        {"ddg", {"micro", "", col, false, true}, Precondicion::M8, true},
        {"dpcp", {"micro", "", col, false, true}, Precondicion::M8, true},
        {"dad3", {"micro", "micro", col, false, true}, Precondicion::M8, false},
    };
    for (const Caso &c : casos) {
        const QString m = comprobarPrecondiciones(*accionGrid(QLatin1String(c.grid)), c.datos);
        EXPECT_EQ(m, c.falla ? mensajePrecondicion(c.esperada) : QString()) << c.grid;
    }
    // The message text is matched literally, including its double space.
    EXPECT_TRUE(mensajePrecondicion(Precondicion::M4).contains(utf8("quadre,  el camp")));
    // The refusal names the answer to change.
    EXPECT_TRUE(mensajePrecondicion(Precondicion::M8).contains(utf8("\"El projecte inclou despeses de gestió?\"")));
}

// accionDespacho picks the new-row action while the grid is empty and the edit action once a row
// is filled. The first row's eighth value, 9, lands in column 7; after VaciarGrid that cell must
// be empty again.
TEST(AccionesGridTest, DispatchAndEmptying)
{
    GridData g(QStringLiteral("dpc"), 7);
    EXPECT_EQ(accionDespacho(g), QStringLiteral("dpc_nuevo"));
    AnadirFila(g, {"A", "B", "R", "", "", "", "", "9"});
    AnadirFila(g, {"C"});
    EXPECT_EQ(accionDespacho(g), QStringLiteral("dpc_editar"));
    VaciarGrid(g);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_TRUE(GridVacio(&g));
    EXPECT_EQ(g.cell(7, 1), QString()); // no stale key left for a cascade to match
}

// Row 2 of aep is ENT2, with key 2. The cascade renames every collaboration row with key 2,
// whatever its name, so the companies' "E2" rows become "NOU NOM" too while the key 1 rows keep
// their names. Each of the three companies is saved once.
TEST(CascadasTest, RenamingAnEntityRenamesItsRowsEverywhere)
{
    FakeHost h = fixture();
    h.grid(QStringLiteral("aep")).setCell(0, 2, QStringLiteral("NOU NOM"));
    CascadaEntidadEditar(h, 2);
    EXPECT_EQ(columna(h.grid(QStringLiteral("dcd2")), 0), (QStringList{"ENT1", "NOU NOM", "NOU NOM"}));
    for (Hoja &c : h.guardadas)
        EXPECT_EQ(columna(c.grid(QStringLiteral("dcd3")), 0), (QStringList{"E1", "NOU NOM", "NOU NOM"}));
    EXPECT_EQ(h.registro.filter(QStringLiteral("guardar")).size(), 3);
}

TEST(CascadasTest, DeletingAnEntityRemovesItsRowsAndABlankOneTouchesNothing)
{
    vvtest::FakePrompter prompts;
    {
        FakeHost h = fixture();
        // A refused prompt returns false and leaves every grid alone. The empty log shows that no
        // company was even selected.
        prompts.answer(false);
        EXPECT_FALSE(CascadaEntidadEliminar(h, 2));
        EXPECT_EQ(h.grid(QStringLiteral("aep")).RowCount(), 3);
        EXPECT_TRUE(h.registro.isEmpty());

        prompts.answer(true);
        // Once accepted, the key 2 rows go from dcd2 and from each company's dcd3. The totals are
        // recomputed from what remains: Imp3 goes from 155,50 to 100,00, and each company's Imp5
        // from 60 to 10,00.
        EXPECT_TRUE(CascadaEntidadEliminar(h, 2));
        EXPECT_EQ(columna(h.grid(QStringLiteral("aep")), 0), QStringList{"ENT1"});
        EXPECT_EQ(columna(h.grid(QStringLiteral("dcd2")), 0), QStringList{"ENT1"});
        EXPECT_EQ(h.solicitante.campos.value(QStringLiteral("Imp3")), QStringLiteral("100,00"));
        for (Hoja &c : h.guardadas) {
            EXPECT_EQ(columna(c.grid(QStringLiteral("dcd3")), 0), QStringList{"E1"});
            EXPECT_EQ(c.campos.value(QStringLiteral("Imp5")), QStringLiteral("10,00"));
        }
    }
    {
        // A blank entity row (no key) beside rows whose key is empty too.
        FakeHost h = fixture();
        // RowCount 4 adds a blank row 3 to aep, and ENT1's dcd2 row loses its key. Deleting row 3,
        // whose key is empty, must not match that keyless row: dcd2 keeps its four rows and no
        // company is saved, yet the blank aep row itself goes.
        h.grid(QStringLiteral("aep")).setRowCount(4);
        h.grid(QStringLiteral("dcd2")).setCell(5, 1, QString());
        prompts.answer(true);
        EXPECT_TRUE(CascadaEntidadEliminar(h, 3));
        EXPECT_EQ(h.grid(QStringLiteral("dcd2")).RowCount(), 4);
        EXPECT_EQ(h.registro.filter(QStringLiteral("guardar")).size(), 0);
        EXPECT_EQ(h.grid(QStringLiteral("aep")).RowCount(), 3);
    }
}

TEST(CascadasTest, DeletingActivityTwoOfFourRenumbersEverywhere)
{
    vvtest::FakePrompter prompts;
    FakeHost h = fixture();
    prompts.answer(true);
    // Every row on activity 2 goes, and higher activity numbers shift down by one, both in the
    // list and in each breakdown's activity column. In dcd2 the 100,00 row goes and activities 3
    // and 4 become 2 and 3, so Imp3 = 50,00 + 5,50 = 55,50. In each company dcd3 drops the 20 row
    // and 3 becomes 2, so Imp5 = 10 + 30 = 40,00.
    ASSERT_TRUE(CascadaActividadEliminar(h, 2));
    EXPECT_EQ(prompts.lastText(),
              utf8("Aquest canvi suposa esborrar les dades introduides a l'activitat 2 i els seus desglossaments associats, desitja continuar?"));
    EXPECT_EQ(columna(h.grid(QStringLiteral("act")), 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(columna(h.grid(QStringLiteral("act")), 1), (QStringList{"A", "C", "D"}));
    // The activity is the hidden column 2 of the collaboration grids, not the hours.
    EXPECT_EQ(columna(h.grid(QStringLiteral("dcd2")), 2), (QStringList{"2", "3"}));
    EXPECT_EQ(columna(h.grid(QStringLiteral("dcd2")), 3), (QStringList{"1", "1"}));
    EXPECT_EQ(h.solicitante.campos.value(QStringLiteral("Imp3")), QStringLiteral("55,50"));
    // dpc loses Anna, who was on activity 2, and Pere moves from 4 to 3. In each company dpc2
    // loses Anna and moves Pere from 3 to 2.
    EXPECT_EQ(columna(h.grid(QStringLiteral("dpc")), 3), QStringList{"3"});
    for (Hoja &c : h.guardadas) {
        EXPECT_EQ(columna(c.grid(QStringLiteral("dcd3")), 2), (QStringList{"1", "2"}));
        EXPECT_EQ(c.campos.value(QStringLiteral("Imp5")), QStringLiteral("40,00"));
        EXPECT_EQ(columna(c.grid(QStringLiteral("dpc2")), 3), QStringList{"2"});
        EXPECT_EQ(columna(c.grid(QStringLiteral("dad3")), 2), QStringList{"2"});
    }
    // The company prompt ends switched on, and the selection is back on the company shown before.
    EXPECT_TRUE(h.preguntar);
    EXPECT_EQ(h.fila, 2); // back to the company shown before
}

TEST(CascadasTest, DeletingABlankActivityRowTouchesNoBreakdownAndAsksAgainAfter)
{
    vvtest::FakePrompter prompts;
    FakeHost h = fixture();
    GridData &act = h.grid(QStringLiteral("act"));
    // Rows 1-4 stay activities and row 5 is blank. Deleting row 5 shrinks the list by one but
    // matches no breakdown row, so nothing is saved.
    act.setRowCount(6); // a blank row 5
    prompts.answer(true);
    ASSERT_TRUE(CascadaActividadEliminar(h, 5));
    EXPECT_EQ(act.RowCount(), 5);
    EXPECT_EQ(h.grid(QStringLiteral("dcd2")).RowCount(), 4);
    EXPECT_EQ(h.registro.filter(QStringLiteral("guardar")).size(), 0);
    EXPECT_TRUE(h.preguntar);
}

TEST(CascadasTest, DeletingAPersonRemovesTheirCostAndRoleRows)
{
    vvtest::FakePrompter prompts;
    FakeHost h = fixture();
    filas(h.grid(QStringLiteral("per")), 5, {{"Anna", "Cap"}, {"Pere", "Tec"}});
    filas(h.grid(QStringLiteral("rolActivitat")), 3, {{"1", "Anna", "x"}, {"2", "Pere", "y"}});
    prompts.answer(true);
    // Removing Anna, row 1 of per, also drops the dpc and rolActivitat rows that name her. Imp2
    // becomes Pere's 2,00. Imp_gesper, dpcp's total in the table, reads 0,00 because that grid has
    // no rows.
    ASSERT_TRUE(CascadaPersonaEliminar(h, false, 1));
    EXPECT_EQ(columna(h.grid(QStringLiteral("per")), 0), QStringList{"Pere"});
    EXPECT_EQ(columna(h.grid(QStringLiteral("dpc")), 0), QStringList{"Pere"});
    EXPECT_EQ(columna(h.grid(QStringLiteral("rolActivitat")), 1), QStringList{"Pere"});
    EXPECT_EQ(h.solicitante.campos.value(QStringLiteral("Imp2")), QStringLiteral("2,00"));
    EXPECT_EQ(h.solicitante.campos.value(QStringLiteral("Imp_gesper")), QStringLiteral("0,00"));
}
