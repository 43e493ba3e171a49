/*
 * Drives the capital, same-costs and minimis declaration dialogs through AnadirDeclaracion,
 * EditarDeclaracion and EliminarDeclaracion, using grids held in memory. Each test first registers
 * a FakeDialogs expectation and then makes the call that opens the dialog. The callback runs
 * during that call and acts as the user: it shows the dialog, fills or types into TPBEditEx
 * fields, and triggers Aceptar or Cancelar. FakePrompter collects every message box so the exact
 * texts can be compared. Propietario serves as the grid owner: it creates GridData on demand and
 * records the totals and row-height adjustments sent back to it. Row 0 of every grid is the
 * header, and data starts at row 1.
 */
#include "core/utf8.h"
#include "dialogs/tfdeclaracion.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/presupuesto.h"
#include "core/textutil.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace vv;
using namespace vv::dialogs;

namespace {

using vv::utf8;

// The owner of the grids: named grids of 4 or 11 columns, the total fields it was given.
class Propietario : public PropietarioDeclaracion {
public:
    explicit Propietario(bool solicitante = true) : solicitante(solicitante) {}
    // Decides which declaration a grid name maps to. With true, "mem2_7" opens a fishing-sector
    // minimis dialog. With false, "mem2_7" opens the same-costs dialog TFmem2_5, and "mem2_8" and
    // "mem2_9" become the minimis grids.
    bool solicitante;
    // Grids are held by unique_ptr, so a reference returned by g() stays valid while more grids
    // are added.
    std::map<QString, std::unique_ptr<GridData>> grids;
    // Stores the last text sent to each total field through PonerTotal, for example "mem2_6_11_3".
    QMap<QString, QString> totales;
    // Counts AjustarAltoFilas calls, so a test can check that row heights were adjusted at least
    // once.
    int ajustes = 0;

    GridData &g(const QString &n)
    {
        // operator[] inserts an empty pointer on first use of a name, and the next line fills it
        // in.
        auto &p = grids[n];
        // Names that begin with "GridCapital", including "GridCapital_par", get 4 columns. All
        // other names get 11.
        if (!p)
            p = std::make_unique<GridData>(n, n.startsWith(QLatin1String("GridCapital")) ? 4 : 11);
        return *p;
    }
    bool EsSolicitante() const override { return solicitante; }
    // Uses find rather than operator[], so a name never created through g() returns nullptr and
    // adds nothing to the map.
    GridData *GridDeclaracion(const QString &n) const override
    {
        auto it = grids.find(n);
        return it == grids.end() ? nullptr : it->second.get();
    }
    void PonerTotal(const QString &campo, const QString &texto) override { totales[campo] = texto; }
    void AjustarAltoFilas(GridData &) override { ++ajustes; }
    // Column sums are in cents (qint64). For example, shares of 60,00 and 40,00 add up to 10000.
    qint64 SumarColumna(const GridData &grid, int columna) const override { return TotalColumnaCentimos(grid, columna); }
};

// Assumes the dialog is a TFDeclaracion and that the field exists. edit() can return null for a
// field this dialog type lacks, which the required-field test relies on.
TPBEditEx *campo(QDialog &d, const char *nombre)
{
    return static_cast<TFDeclaracion &>(d).edit(QLatin1String(nombre));
}

// setText does not move focus, so unlike teclear these values skip any entering or leaving checks.
void poner(QDialog &d, std::initializer_list<std::pair<const char *, const char *>> valores)
{
    for (const auto &[n, v] : valores)
        campo(d, n)->setText(utf8(v));
}

// Focus-based behaviour needs an active window: help on entering, checks on leaving, and the
// focusWidget assertions.
void mostrar(QDialog &d)
{
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Focuses a field and types into it as a user does.
void teclear(QDialog &d, const char *nombre, const char *texto)
{
    // processEvents delivers the focus-in before any keys, so entering-field handling runs first.
    // selectAll makes the typed text replace the old content.
    TPBEditEx *e = campo(d, nombre);
    e->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    e->selectAll();
    // Sends real key events, so the field's keystroke filtering applies. This differs from
    // setText: "12a,3x4" becomes "12,34" here.
    QTest::keyClicks(e, utf8(texto));
}

// Uses the same action as the button, so the dialog's own accept path runs.
void aceptar(QDialog &d) { static_cast<TFDeclaracion &>(d).Aceptar()->trigger(); }

// cell() takes the column first and the row second.
QStringList fila(const GridData &g, int r, int n)
{
    QStringList out;
    for (int c = 0; c < n; ++c)
        out << g.cell(c, r);
    return out;
}

// Keeps at least 2 rows, so an empty list still leaves the header and one blank row. Two shares
// give 3 rows, with "Soci 1" and "Soci 2" in rows 1 and 2.
void accionistas(GridData &g, const QStringList &participaciones)
{
    g.setRowCount(std::max(2, int(participaciones.size()) + 1));
    for (int i = 0; i < participaciones.size(); ++i)
        g.setRowCells(i + 1, {QStringLiteral("Soci %1").arg(i + 1), QStringLiteral("10"), QStringLiteral("1.000,00"),
                              participaciones.at(i)});
}

} // namespace

// ---- The capital share total ----

struct CasoParticipacion {
    const char *nombre;
    QStringList existentes; // shares already in the grid
    int modificar;          // row changed in modify mode; 0: add mode
    // Typed into "participacio" with real keystrokes.
    const char *tecleado;
    // True when the new share total stays at or below 100,00 and the change is kept.
    bool aceptado;
};

// Lets gtest print the case by its name instead of raw bytes.
void PrintTo(const CasoParticipacion &c, std::ostream *os) { *os << c.nombre; }

class ParticipacionTest : public ::testing::TestWithParam<CasoParticipacion> {};

TEST_P(ParticipacionTest, TheShareTotalMayReachButNotPassOneHundred)
{
    const CasoParticipacion &c = GetParam();
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("GridCapital"));
    accionistas(g, c.existentes);
    // Takes a snapshot of every row so a refused change can be shown to leave the grid exactly as
    // it was.
    const int filas = g.RowCount();
    QList<QStringList> antes;
    for (int r = 0; r < filas; ++r)
        antes << fila(g, r, 4);
    dialogs.expect(QStringLiteral("TFCapital"), [&](QDialog &d) {
        mostrar(d);
        // In add mode the other required fields are filled, so the share total alone decides
        // whether the row is accepted.
        if (!c.modificar)
            poner(d, {{"nom", "Nou soci"}, {"plantilla", "5"}, {"facturacio", "100,00"}});
        teclear(d, "participacio", c.tecleado);
        aceptar(d);
        return d.result();
    });
    if (c.modificar) {
        // Modify mode edits the selected row, so the row is selected before EditarDeclaracion
        // opens the dialog.
        g.setRow(c.modificar);
        EXPECT_EQ(EditarDeclaracion(nullptr, p, g), c.aceptado);
    } else {
        AnadirDeclaracion(nullptr, p, g);
    }
    const QString refusal = utf8("No pot superar el 100% de la participació.");
    if (c.aceptado) {
        EXPECT_TRUE(prompts.records().isEmpty()) << prompts.texts().join('|').toStdString();
        // In modify mode the value lands in the edited row. With no existing shares, add mode
        // reuses blank row 1. Otherwise the new row is at index filas: one existing share gives
        // rows 0 and 1, filas is 2, and the new row is row 2.
        const int r = c.modificar ? c.modificar : (c.existentes.isEmpty() ? 1 : filas);
        // Compares against the text round-tripped through cents, so "40" is matched in its
        // normalised form.
        EXPECT_EQ(g.cell(3, r), CentimosATexto(TextoACentimos(utf8(c.tecleado))));
    } else {
        // A refusal gives exactly one message. The row-by-row comparison also fails if a row was
        // added or removed.
        EXPECT_EQ(prompts.texts(), QStringList{refusal});
        QList<QStringList> despues;
        for (int r = 0; r < g.RowCount(); ++r)
            despues << fila(g, r, 4);
        EXPECT_EQ(despues, antes);
    }
}

// Worked totals: 60+40 = 100 is accepted. 60+40+0,01 = 100,01 is refused. 33,33+33,33+33,34 =
// 100,00 exactly is accepted. Changing row 1 from 60 to 55 gives 95, and from 60 to 70 gives 110,
// so the edited row's old value is not counted.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParticipacionTest,
    ::testing::Values(CasoParticipacion{"sixty plus forty", {"60,00"}, 0, "40", true},
                      CasoParticipacion{"one cent more", {"60,00", "40,00"}, 0, "0,01", false},
                      CasoParticipacion{"thirds", {"33,33", "33,33"}, 0, "33,34", true},
                      CasoParticipacion{"sixty to fifty five", {"60,00", "40,00"}, 1, "55", true},
                      CasoParticipacion{"sixty to seventy", {"60,00", "40,00"}, 1, "70", false},
                      CasoParticipacion{"one hundred alone", {}, 0, "100", true}),
    [](const auto &info) { return vvtest::nombreCaso(info.index, info.param.nombre); });

// CalculaParticipacio adds the grid's shares to the value in the dialog's own field, in cents. An
// empty field adds nothing: 60,00+40,00 gives 10000, and typing 0,01 gives 10001.
TEST(CalculaParticipacio, AnEmptyShareDoesNotCount)
{
    Propietario p;
    GridData &g = p.g(QStringLiteral("GridCapital"));
    accionistas(g, {QStringLiteral("60,00"), QStringLiteral("40,00")});
    TFCapital d(&p);
    // The grid's shares are part of the sum, so Grid is assigned before the first call.
    d.Grid = &g;
    EXPECT_EQ(d.CalculaParticipacio(), 100'00);
    d.edit(QStringLiteral("participacio"))->setText(QStringLiteral("0,01"));
    EXPECT_EQ(d.CalculaParticipacio(), 100'01);
}

// ---- Required fields ----

struct CasoObligatorio {
    TipoDeclaracion tipo;
    const char *grid;
    bool solicitante;
    const char *vacio;     // the one required field left empty
    bool concesion;        // `datacon` filled
    // The exact prompt expected: the field's label inside the fixed sentence, with no trailing
    // full stop.
    const char *mensaje;
};

class ObligatorioTest : public ::testing::TestWithParam<CasoObligatorio> {};

TEST_P(ObligatorioTest, TheFirstEmptyRequiredFieldIsNamedWithoutAFullStop)
{
    const CasoObligatorio &c = GetParam();
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p(c.solicitante);
    GridData &g = p.g(utf8(c.grid));
    // Indexed by the enum's integer value, so the order must match TipoDeclaracion: Capital, then
    // MismosCostes, then Minimis.
    const char *nombres[] = {"TFCapital", "TFmem2_5", "TFmem2_6"};
    dialogs.expect(QLatin1String(nombres[int(c.tipo)]), [&](QDialog &d) {
        mostrar(d);
        auto &dlg = static_cast<TFDeclaracion &>(d);
        // Fields a dialog lacks come back null and are skipped, so one list fills all three dialog
        // types.
        for (const char *n : {"nom", "organisme", "titol", "expedient"})
            if (TPBEditEx *e = dlg.edit(QLatin1String(n)))
                e->setText(QStringLiteral("Text"));
        for (const char *n : {"plantilla", "facturacio", "participacio", "costprev", "costatorgat", "import",
                              "costcredit", "importcredit", "cost"})
            if (TPBEditEx *e = dlg.edit(QLatin1String(n)))
                e->setText(QStringLiteral("10,00"));
        if (TPBEditEx *e = dlg.edit(QStringLiteral("datasol")))
            e->setText(QStringLiteral("01/02/2019"));
        // The grant date is set only for cases that test the granted amounts, because those
        // amounts are required only when a grant date is present.
        if (TPBEditEx *e = dlg.edit(QStringLiteral("datacon")))
            e->setText(c.concesion ? QStringLiteral("01/03/2019") : QString());
        // Clearing one field after filling all the others makes it the only empty required field.
        dlg.edit(QLatin1String(c.vacio))->clear();
        aceptar(d);
        // A failed check moves focus to the field it names.
        EXPECT_EQ(QApplication::focusWidget(), dlg.edit(QLatin1String(c.vacio)));
        // The dialog is rejected after the failed accept, so nothing can have been added and the
        // grid must still be empty.
        return QDialog::Rejected;
    });
    AnadirDeclaracion(nullptr, p, g);
    EXPECT_EQ(prompts.texts(), QStringList{utf8(c.mensaje)});
    EXPECT_TRUE(GridVacio(&g));
}

using D = TipoDeclaracion;
// These cases show the grid-to-dialog mapping. "GridCapital_par" with a non-applicant owner still
// opens TFCapital. "mem2_7" is same-costs for a company and fishing minimis for an applicant.
// Labels on the fishing grids end with "en el sector pesquer".
INSTANTIATE_TEST_SUITE_P(
    Missatges, ObligatorioTest,
    ::testing::Values(
        CasoObligatorio{D::Capital, "GridCapital", true, "nom", false, "El camp \"Nom de l'accionista\" no pot estar buit"},
        CasoObligatorio{D::Capital, "GridCapital_par", false, "plantilla", false, "El camp \"Plantilla\" no pot estar buit"},
        CasoObligatorio{D::Capital, "GridCapital", true, "facturacio", false, "El camp \"Facturació (€)\" no pot estar buit"},
        CasoObligatorio{D::Capital, "GridCapital", true, "participacio", false, "El camp \"% Participació\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_5", true, "organisme", false,
                        "El camp \"organisme atorgant del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_5", true, "titol", false,
                        "El camp \"títol del projecte del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_7", false, "datasol", false,
                        "El camp \"data sol·licitud del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_5", true, "costprev", false,
                        "El camp \"cost previst del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_5", true, "costatorgat", true,
                        "El camp \"cost subvencionable atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_5", true, "import", true,
                        "El camp \"import subvenció atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_7", false, "costcredit", true,
                        "El camp \"cost crèdit atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::MismosCostes, "mem2_5", true, "importcredit", true,
                        "El camp \"import crèdit atorgat del full adjunt de la declaració d'ajuts per a les mateixes despeses\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_6", true, "titol", false,
                        "El camp \"Títol projecte del full adjunt de la declaració d'ajuts en concepte de minimis\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_8", false, "datasol", false,
                        "El camp \"Data sol·licitud del full adjunt de la declaració d'ajuts en concepte de minimis\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_6", true, "organisme", false,
                        "El camp \"Organisme atorgant del full adjunt de la declaració d'ajuts en concepte de minimis\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_6", true, "cost", true,
                        "El camp \"Cost subvencionable sol·licitat/atorgat del full adjunt de la declaració d'ajuts en concepte de minimis\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_8", false, "import", true,
                        "El camp \"Import d'ajut atorgat del full adjunt de la declaració d'ajuts en concepte de minimis\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_7", true, "titol", false,
                        "El camp \"Títol projecte del full adjunt de la declaració d'ajuts en concepte de minimis en el sector pesquer\" no pot estar buit"},
        CasoObligatorio{D::Minimis, "mem2_9", false, "import", true,
                        "El camp \"Import d'ajut atorgat del full adjunt de la declaració d'ajuts en concepte de minimis en el sector pesquer\" no pot estar buit"}),
    [](const auto &info) { return vvtest::nombreCaso(info.index, QLatin1String(info.param.grid) + QLatin1Char('_') + QLatin1String(info.param.vacio)); });

struct CasoConcesion {
    TipoDeclaracion tipo;
    const char *grid;
    bool concesion;
    bool aceptado;
};

class ConcesionTest : public ::testing::TestWithParam<CasoConcesion> {};

// Only the always-required fields filled: enough without a grant date, not with one.
TEST_P(ConcesionTest, TheGrantedAmountsAreRequiredOnlyWithAGrantDate)
{
    const CasoConcesion &c = GetParam();
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(utf8(c.grid));
    dialogs.expect(QString(), [&](QDialog &d) {
        mostrar(d);
        poner(d, {{"organisme", "Agencia"}, {"titol", "Projecte"}, {"datasol", "01/02/2019"}});
        // The expected cost is required even without a grant date, so same-costs cases fill it as
        // well.
        if (c.tipo == TipoDeclaracion::MismosCostes)
            poner(d, {{"costprev", "1.000,00"}});
        if (c.concesion)
            poner(d, {{"datacon", "01/03/2019"}});
        aceptar(d);
        return QDialog::Rejected;
    });
    AnadirDeclaracion(nullptr, p, g);
    // Acceptance means no prompt at all, and an accepted row leaves the grid non-empty.
    EXPECT_EQ(prompts.records().isEmpty(), c.aceptado) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(GridVacio(&g), !c.aceptado);
}

// Each dialog type is tried once without and once with a grant date. Only the cases without a
// grant date are accepted.
INSTANTIATE_TEST_SUITE_P(Casos, ConcesionTest,
                         ::testing::Values(CasoConcesion{D::MismosCostes, "mem2_5", false, true},
                                           CasoConcesion{D::MismosCostes, "mem2_5", true, false},
                                           CasoConcesion{D::Minimis, "mem2_6", false, true},
                                           CasoConcesion{D::Minimis, "mem2_6", true, false}),
                         [](const auto &info) {
                             return vvtest::nombreCaso(info.index, QLatin1String(info.param.grid)
                                                                       + (info.param.concesion ? "_granted" : "_requested"));
                         });

// ---- Fishing-sector wording ----

struct CasoPesca {
    TipoDeclaracion tipo;
    const char *grid;
    bool solicitante;
    bool pesca;
};

class PescaTest : public ::testing::TestWithParam<CasoPesca> {};

TEST_P(PescaTest, TheFishingGridsEndBothCaptionsInAddAndModifyMode)
{
    const CasoPesca &c = GetParam();
    vvtest::FakeDialogs dialogs;
    Propietario p(c.solicitante);
    GridData &g = p.g(utf8(c.grid));
    // Row 1 holds data, so EditarDeclaracion finds a filled row and opens a dialog, and four
    // titles are collected.
    g.setRowCells(1, {QStringLiteral("E1"), QStringLiteral("Titol"), QStringLiteral("X"), QStringLiteral("1,00")});
    const QString sufijo = QStringLiteral(" en el sector pesquer");
    QStringList titulos;
    for (int modo = 0; modo < 2; ++modo) {
        dialogs.expect(QString(), [&](QDialog &d) {
            titulos << d.windowTitle() << static_cast<TFDeclaracion &>(d).GrupoDatos()->title();
            return QDialog::Rejected;
        });
        // Add mode can move the selection to the row it appends, so row 1 is selected again before
        // each call.
        g.setRow(1);
        if (modo == 0)
            AnadirDeclaracion(nullptr, p, g);
        else
            EditarDeclaracion(nullptr, p, g);
    }
    // Titles are collected in this order: window, group (add), window, group (modify).
    ASSERT_EQ(titulos.size(), 4);
    for (const QString &t : titulos) {
        EXPECT_EQ(t.endsWith(sufijo), c.pesca) << t.toStdString();
    }
    if (c.tipo == TipoDeclaracion::Minimis) {
        // Indexes 0 and 1 are the window title and the group box title in add mode. Each is
        // compared exactly, including its spacing.
        EXPECT_EQ(titulos.at(0), utf8("Declaració de les ajudes rebudes/solicitades  en concepte de mínimis")
                                     + (c.pesca ? sufijo : QString()));
        EXPECT_EQ(titulos.at(1), utf8("Declaració de les ajudes rebudes/solicitades en concepte de mínimis")
                                     + (c.pesca ? sufijo : QString()));
    }
}

// The last case shows that "mem2_7" opened for a company is a same-costs grid without the fishing
// ending.
INSTANTIATE_TEST_SUITE_P(Graelles, PescaTest,
                         ::testing::Values(CasoPesca{D::Minimis, "mem2_7", true, true},
                                           CasoPesca{D::Minimis, "mem2_9", false, true},
                                           CasoPesca{D::Minimis, "mem2_6", true, false},
                                           CasoPesca{D::Minimis, "mem2_8", false, false},
                                           CasoPesca{D::MismosCostes, "mem2_7", false, false}),
                         [](const auto &info) {
                             return vvtest::nombreCaso(info.index, QLatin1String(info.param.grid)
                                                                       + (info.param.solicitante ? "_form" : "_company"));
                         });

// ---- The add-mode protocol ----

TEST(AnadirDeclaracion, OneShareholderGivesOneRowWithABlankRowWhileTheDialogIsOpen)
{
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("GridCapital"));
    int filasAbierto = 0;
    dialogs.expect(QStringLiteral("TFCapital"), [&](QDialog &d) {
        mostrar(d);
        // The add-mode button text is compared exactly. It is "Afegir" here and "&Afegir" in the
        // mem2_6 dialog.
        EXPECT_EQ(static_cast<TFDeclaracion &>(d).Aceptar()->text(), QStringLiteral("Afegir"));
        poner(d, {{"nom", "ACME"}, {"plantilla", "12"}, {"facturacio", "1.000,00"}, {"participacio", "100,00"}});
        aceptar(d);
        // During add mode the accepted row is kept and a new blank row follows it: header, ACME
        // and blank give 3 rows.
        filasAbierto = g.RowCount();
        // After accepting, the dialog stays open with cleared fields and focus on the first field,
        // ready for the next row.
        EXPECT_TRUE(campo(d, "nom")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), campo(d, "nom"));
        return QDialog::Rejected;
    });
    EXPECT_TRUE(AnadirDeclaracion(nullptr, p, g)); // a row was added, though the count is back at 2
    EXPECT_EQ(filasAbierto, 3);
    // When the dialog closes, the trailing blank row is removed.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(fila(g, 1, 4), (QStringList{"ACME", "12", "1.000,00", "100,00"}));
    EXPECT_TRUE(prompts.records().isEmpty());
}

TEST(AnadirDeclaracion, ThreeAcceptedRowsLeaveNoBlankRowAndTheTotalsFollowEachRow)
{
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("mem2_6"));
    QStringList totalesTrasCadaFila;
    dialogs.expect(QStringLiteral("TFmem2_6"), [&](QDialog &d) {
        mostrar(d);
        EXPECT_EQ(static_cast<TFDeclaracion &>(d).Aceptar()->text(), QStringLiteral("&Afegir"));
        for (const char *import : {"1.000,50", "2,25", "0,25"}) {
            poner(d, {{"titol", "Projecte"}, {"datasol", "01/02/2019"}, {"organisme", "Agencia"},
                      {"cost", "3.000,00"}, {"import", import}});
            aceptar(d);
            // Totals are pushed after every accepted row, not only when the dialog closes.
            totalesTrasCadaFila << p.totales.value(QStringLiteral("mem2_6_11_3"));
        }
        return QDialog::Rejected;
    });
    AnadirDeclaracion(nullptr, p, g);
    EXPECT_EQ(g.RowCount(), 4);
    // The running sums of the aid amount are 1.000,50, then +2,25 = 1.002,75, then +0,25 =
    // 1.003,00.
    EXPECT_EQ(totalesTrasCadaFila, (QStringList{"1.000,50", "1.002,75", "1.003,00"}));
    // Three rows at 3.000,00 each give 9.000,00. Columns that were never filled total 0,00, and
    // exactly four total fields are set.
    EXPECT_EQ(p.totales.value(QStringLiteral("mem2_6_11_2")), QStringLiteral("9.000,00"));
    EXPECT_EQ(p.totales.value(QStringLiteral("mem2_6_11_4")), QStringLiteral("0,00"));
    EXPECT_EQ(p.totales.value(QStringLiteral("mem2_6_11_5")), QStringLiteral("0,00"));
    EXPECT_EQ(p.totales.size(), 4);
    // Columns 7 and 9 hold the application date and the granting body, here in row 3, the last row
    // added.
    EXPECT_EQ(g.cell(7, 3), QStringLiteral("01/02/2019"));
    EXPECT_EQ(g.cell(9, 3), QStringLiteral("Agencia"));
    EXPECT_GT(p.ajustes, 0);
}

TEST(AnadirDeclaracion, CancellingAtOnceLeavesTheFilledRows)
{
    vvtest::FakeDialogs dialogs;
    Propietario p(false);
    GridData &g = p.g(QStringLiteral("mem2_7"));
    // Rows 1 and 2 are filled, and opening in add mode appends blank row 3 and selects it.
    g.setRowCount(3);
    g.setRowCells(1, {"A", "1", "T1"});
    g.setRowCells(2, {"B", "2", "T2"});
    dialogs.expect(QStringLiteral("TFmem2_5"), [&](QDialog &d) {
        EXPECT_EQ(g.RowCount(), 4);
        EXPECT_EQ(g.Row(), 3);
        static_cast<TFDeclaracion &>(d).Cancelar()->trigger();
        return d.result();
    });
    // Cancelling without accepting returns false, removes the appended row and leaves the existing
    // rows untouched.
    EXPECT_FALSE(AnadirDeclaracion(nullptr, p, g));
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(fila(g, 2, 3), (QStringList{"B", "2", "T2"}));
}

TEST(EditarDeclaracion, TheSelectedRowIsLoadedChangedAndTheDialogCloses)
{
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("mem2_6"));
    g.setRowCount(3);
    // Column 2 ("tipus") is not editable in the dialog, and column 4 is the aid amount changed
    // below.
    g.setRowCells(1, {"E1", "T1", "tipus", "100,00", "50,00", "", "", "01/01/2019", "", "Org", ""});
    g.setRowCells(2, {"E2", "T2", "", "200,00", "70,00", "", "", "01/01/2019", "", "Org", ""});
    g.setRow(1);
    dialogs.expect(QStringLiteral("TFmem2_6"), [&](QDialog &d) {
        EXPECT_EQ(static_cast<TFDeclaracion &>(d).Aceptar()->text(), QStringLiteral("Modificar"));
        EXPECT_EQ(campo(d, "titol")->text(), QStringLiteral("T1"));
        // The aid-type field is disabled, which is why column 2 keeps its value after the edit.
        EXPECT_FALSE(campo(d, "tajut")->isEnabled());
        poner(d, {{"import", "60,00"}});
        // In modify mode, accepting closes the dialog, so its result can be returned straight
        // away.
        aceptar(d);
        return d.result();
    });
    EXPECT_TRUE(EditarDeclaracion(nullptr, p, g));
    EXPECT_EQ(g.cell(4, 1), QStringLiteral("60,00"));
    EXPECT_EQ(g.cell(2, 1), QStringLiteral("tipus")); // the aid type stays
    // Modify mode adds no row: the count is still header plus two rows.
    EXPECT_EQ(g.RowCount(), 3);
    // The total is recomputed from both rows: 60,00 + 70,00 = 130,00.
    EXPECT_EQ(p.totales.value(QStringLiteral("mem2_6_11_3")), QStringLiteral("130,00"));
}

TEST(EditarDeclaracion, ABlankRowOpensNothing)
{
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("mem2_5"));
    g.setRowCells(1, {"Org", "Exp"}); // column 2, the filled column of this grid, is empty
    g.setRow(1);
    // A blank selected row makes EditarDeclaracion return false without opening any dialog.
    EXPECT_FALSE(EditarDeclaracion(nullptr, p, g));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

struct CasoEliminar {
    const char *nombre;
    int filas;     // data rows
    // The row selected before deleting. 0 selects the header.
    int elegida;
    // An entry of "" stands for the single blank row that remains.
    QStringList quedan; // column 1 of the rows left
};

class EliminarTest : public ::testing::TestWithParam<CasoEliminar> {};

TEST_P(EliminarTest, DeletingIsNeverConfirmedAndKeepsTheHeaderAndOneRow)
{
    const CasoEliminar &c = GetParam();
    vvtest::FakePrompter prompts;
    // The grid is built directly, because deleting needs no owner or dialog.
    GridData g(QStringLiteral("mem2_6"), 11);
    g.setRowCount(c.filas + 1);
    for (int r = 1; r <= c.filas; ++r)
        g.setRowCells(r, {QStringLiteral("E%1").arg(r), QStringLiteral("T%1").arg(r)});
    g.setRow(c.elegida);
    EliminarDeclaracion(g, 1);
    QStringList quedan;
    for (int r = 1; r < g.RowCount(); ++r)
        quedan << g.cell(1, r);
    EXPECT_EQ(quedan, c.quedan);
    EXPECT_TRUE(prompts.records().isEmpty());
}

// Deleting the only data row clears it but keeps one blank row. Selecting the header deletes
// nothing. Other selections remove just that row.
INSTANTIATE_TEST_SUITE_P(Casos, EliminarTest,
                         ::testing::Values(CasoEliminar{"only row", 1, 1, {""}},
                                           CasoEliminar{"middle of three", 3, 2, {"T1", "T3"}},
                                           CasoEliminar{"last of two", 2, 2, {"T1"}},
                                           CasoEliminar{"header selected", 2, 0, {"T1", "T2"}}),
                         [](const auto &info) { return vvtest::nombreCaso(info.index, info.param.nombre); });

// ---- Field rules ----

struct CasoCampo {
    TipoDeclaracion tipo;
    const char *grid;
    const char *campo;
    const char *tecleado;
    const char *queda;   // the text after leaving it
    const char *mensaje; // empty: none
};

class CampoTest : public ::testing::TestWithParam<CasoCampo> {};

TEST_P(CampoTest, LeavingAFieldChecksIt)
{
    const CasoCampo &c = GetParam();
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(utf8(c.grid));
    g.setRowCells(1, {"X", "X", "X", "1,00"}); // no help on entering
    g.setRowCount(3);
    g.setRowCells(2, {"Y", "Y", "Y", "1,00"});
    dialogs.expect(QString(), [&](QDialog &d) {
        mostrar(d);
        teclear(d, c.campo, c.tecleado);
        // Runs the leaving-field checks for the focused field without moving focus elsewhere.
        static_cast<TFDeclaracion &>(d).Foco()->leaveCurrentField();
        EXPECT_EQ(campo(d, c.campo)->text(), utf8(c.queda));
        return QDialog::Rejected;
    });
    AnadirDeclaracion(nullptr, p, g);
    if (*c.mensaje) {
        EXPECT_EQ(prompts.texts(), QStringList{utf8(c.mensaje)});
    } else {
        EXPECT_TRUE(prompts.records().isEmpty()) << prompts.texts().join('|').toStdString();
    }
}

// The minimis application date must be after 01/01/2000, while the same-costs one accepts
// 31/12/1999. A date such as 31/02/2019 that does not exist gets the same message and is cleared.
// "1/1/2000" is padded to 01/01/2000. A staff figure above 99.999,99 is cleared. Amounts gain a
// thousands separator and two decimals. Letters typed into an amount are dropped.
INSTANTIATE_TEST_SUITE_P(
    Casos, CampoTest,
    ::testing::Values(
        CasoCampo{D::Minimis, "mem2_6", "datasol", "31/12/1999", "", "La data ha de ser posterior a 01/01/2000"},
        CasoCampo{D::Minimis, "mem2_6", "datacon", "1/1/2000", "01/01/2000", ""},
        CasoCampo{D::Minimis, "mem2_6", "datacon", "31/02/2019", "", "La data ha de ser posterior a 01/01/2000"},
        CasoCampo{D::MismosCostes, "mem2_5", "datasol", "31/12/1999", "31/12/1999", ""},
        CasoCampo{D::Capital, "GridCapital", "plantilla", "123456", "",
                  "El valor introduït ha de ser menor o igual que 99.999,99."},
        CasoCampo{D::Capital, "GridCapital", "facturacio", "1234,5", "1.234,50", ""},
        CasoCampo{D::Capital, "GridCapital", "participacio", "50", "50,00", ""},
        CasoCampo{D::MismosCostes, "mem2_5", "costprev", "12a,3x4", "12,34", ""}),
    [](const auto &info) { return vvtest::nombreCaso(info.index, QLatin1String(info.param.campo) + QLatin1Char('_') + QLatin1String(info.param.tecleado)); });

TEST(CampoPegado, ANonAmountPastedIntoAnAmountGivesOneMessageAndAnEmptyField)
{
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("mem2_5"));
    dialogs.expect(QString(), [&](QDialog &d) {
        mostrar(d);
        TPBEditEx *e = campo(d, "costprev");
        e->setFocus();
        QApplication::processEvents();
        // setText avoids the keystroke filter, so the invalid text reaches the leaving check.
        e->setText(QStringLiteral("dotze"));
        static_cast<TFDeclaracion &>(d).Foco()->leaveCurrentField();
        EXPECT_TRUE(e->text().isEmpty());
        return QDialog::Rejected;
    });
    AnadirDeclaracion(nullptr, p, g);
    // Exactly one message is shown: the invalid amount is reported once and not a second time for
    // the emptied field.
    EXPECT_EQ(prompts.records().size(), 1);
}

TEST(AyudaCapital, AnEmptyFieldOfAnEmptyGridShowsItsHelpOnEntering)
{
    vvtest::TempProgramFolder carpeta;
    // Only this help file exists, so only entering the staff field can open a help dialog.
    carpeta.write(QStringLiteral("Ajuda/ajuda20.rvf"), "<p>Plantilla</p>");
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("GridCapital"));
    QSize tam;
    dialogs.expect(QStringLiteral("TFCapital"), [&](QDialog &d) {
        mostrar(d);
        // The help dialog opens from inside the capital dialog, so its expectation is registered
        // inside this callback before focus moves.
        dialogs.expect(QString(), [&](QDialog &ayuda) {
            tam = ayuda.size();
            return QDialog::Accepted;
        });
        campo(d, "plantilla")->setFocus();
        QApplication::processEvents();
        campo(d, "facturacio")->setFocus(); // ajuda18.rvf is missing: nothing shown
        QApplication::processEvents();
        campo(d, "plantilla")->setText(QStringLiteral("5"));
        campo(d, "plantilla")->setFocus(); // filled: no help
        QApplication::processEvents();
        return QDialog::Rejected;
    });
    AnadirDeclaracion(nullptr, p, g);
    // The two dialogs shown are the capital dialog and one help dialog.
    EXPECT_EQ(dialogs.shown().size(), 2);
    // The help dialog is expected at a fixed size of 350 by 295.
    EXPECT_EQ(tam, QSize(350, 295));
    // Zero pending expectations means the nested help expectation was actually used.
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST(TeclasDeclaracion, EnterMovesOnEnterInTheLastFieldAcceptsAndEscCancels)
{
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    Propietario p;
    GridData &g = p.g(QStringLiteral("mem2_6"));
    dialogs.expect(QStringLiteral("TFmem2_6"), [&](QDialog &d) {
        mostrar(d);
        poner(d, {{"titol", "Projecte"}, {"datasol", "01/02/2019"}, {"organisme", "Agencia"}});
        campo(d, "expedient")->setFocus();
        QApplication::processEvents();
        // Return moves on to the next field, and the field after "expedient" is "titol".
        QTest::keyClick(campo(d, "expedient"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), campo(d, "titol"));
        campo(d, "observacions")->setFocus();
        QApplication::processEvents();
        // Return in the last field accepts the row in add mode, and the dialog stays open.
        QTest::keyClick(campo(d, "observacions"), Qt::Key_Return);
        EXPECT_EQ(g.cell(1, 1), QStringLiteral("Projecte"));
        EXPECT_TRUE(d.isVisible());
        // Escape closes the dialog, but the row accepted earlier stays. Only the trailing blank
        // row is removed, leaving 2 rows.
        QTest::keyClick(campo(d, "organisme"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    AnadirDeclaracion(nullptr, p, g);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.cell(9, 1), QStringLiteral("Agencia"));
    EXPECT_TRUE(prompts.records().isEmpty());
}

TEST(DeclarationDialogScreenshots, RendersEachDialogWhenAsked)
{
    // Without this variable the test is skipped, so normal runs write no files.
    const QString dir = qEnvironmentVariable("VV_DIALOG_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_DIALOG_SHOTS to a folder to render the dialogs";
    QDir().mkpath(dir);
    vvtest::FakeDialogs dialogs;
    for (const char *grid : {"GridCapital", "mem2_5", "mem2_7"}) {
        // A fresh owner and grid for each dialog. The callback runs within this iteration's
        // AnadirDeclaracion, so the captured references are still valid.
        Propietario p;
        GridData &g = p.g(QLatin1String(grid));
        dialogs.expect(QString(), [&](QDialog &d) {
            d.show();
            QApplication::processEvents();
            // Each dialog is saved as "<objectName>_<grid>.png" in the given folder.
            d.grab().save(dir + QLatin1Char('/') + d.objectName() + QLatin1Char('_') + QLatin1String(grid)
                          + QStringLiteral(".png"));
            return QDialog::Rejected;
        });
        AnadirDeclaracion(nullptr, p, g);
    }
}
