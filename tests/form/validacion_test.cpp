// Whole-document validation of the application form.
#include "core/utf8.h"
#include "form/validacion.h"

#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/documentoempresas.h"
#include "common/formulariocompleto.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "form/crearfpic.h"
#include "form/tfpic.h"
#include "core/identidad.h"
#include "shell/principal_fakes.h"
#include "shell/tferrores.h"
#include "shell/tfprincipal.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vv;
using namespace vv::form;
namespace fd = vv::FicheroDatos;

using vv::utf8;

// One reported error: its message and the object name of the control it points at, empty when the
// rule gave no control.
struct Entrada {
    QString mensaje;
    QString control;
};

// Records each reported error in order. The other host methods do nothing, and `ErroresVisibles`
// always answers false.
class HostPruebaValidacion : public DocumentHost {
public:
    QList<Entrada> entradas;
    void AnadirError(const QString &, const QString &mensaje, QObject *control, int fila) override
    {
        // Every error reported in these tests is expected to carry row -1; any entry with another
        // row fails the test.
        EXPECT_EQ(fila, -1);
        entradas.append({mensaje, control ? control->objectName() : QString()});
    }
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return false; }
    void OcultarErrores() override {}
    void ActualizarAcciones() override {}
    QStringList mensajes() const
    {
        QStringList out;
        for (const Entrada &e : entradas)
            out << e.mensaje;
        return out;
    }
};

// Creates the documents folder if it is missing, then saves a new, empty, encrypted document whose
// digest is updated before the save.
void guardarDocumentoValidacion(const QString &nombre)
{
    QDir().mkpath(identidad::GetRutaSolicitudes());
    XmlDocument doc = fd::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                               QStringLiteral("1.0"));
    fd::updateHash(fd::GetSolicitud(doc));
    fd::saveEncryptedDocument(doc, identidad::ficheroSolicitud(nombre));
}

const QString kCapitalBuitValidacion = utf8("El camp \"distribució de capital\" no pot estar buit.");
const QString kCapital100 =
    utf8("Ha de reomplir el quadre de la distribució del capital fins que s'especifiqui el 100% de participació.");
// The cost minimum of 50.000: the cases below report it at 49.999,99 and at an empty cost, but not
// at 50.000,00.
const QString kMinimo = utf8("El cost total subvencionable del projecte ha de ser més gran o igual a 50.000 € per "
                          "poder ser susceptible d'aquests ajuts.");
const QString kPressupost = utf8("El pressupost subvencionable del projecte ha de ser més gran que zero.");

// The validation with its required-field check of a page replaced.
class ValidadorPaginas : public ValidadorSolicitud {
public:
    ValidadorPaginas(TFPIC &form, std::function<void(QWidget *)> pagina)
        : ValidadorSolicitud(form), m_pagina(std::move(pagina))
    {
    }

protected:
    // Called once for each page the validation visits, in visiting order; the real required-field
    // check of that page does not run.
    void ObligatoriosPagina(QWidget *pagina) override { m_pagina(pagina); }

private:
    std::function<void(QWidget *)> m_pagina;
};

// The form with its required-field check replaced by a record of the pages it visits.
class ReglasTest : public ::testing::Test {
public:
    // No document is opened, so every field starts empty; the inert parts stand in for the form's
    // collaborators.
    void SetUp() override
    {
        form.setHost(&host);
        vvtest::instalarPartesInertes(form);
    }

    void validar()
    {
        // A temporary validator runs once; each visited page's object name is appended to
        // `paginas`.
        ValidadorPaginas(form, [this](QWidget *pagina) { paginas << pagina->objectName(); }).ValidarSolicitud();
    }
    // `ASSERT_NE` in a void helper only returns from the helper. The test goes on after the
    // failure, which is still recorded.
    void texto(const char *nombre, const QString &valor)
    {
        auto *w = form.registry().widget(QLatin1String(nombre));
        ASSERT_NE(w, nullptr) << nombre;
        DataControl::of(w)->setFieldText(valor);
    }
    void marcar(const char *nombre)
    {
        auto *c = form.registry().get<TCheckBoxEx>(QLatin1String(nombre));
        ASSERT_NE(c, nullptr) << nombre;
        c->setChecked(true);
    }
    GridData &grid(const char *nombre) { return *form.registry().gridData(QLatin1String(nombre)); }
    // Grows the grid to `row + 1` rows when it is shorter and never shrinks it; cells past
    // `celdas` keep their values. Example: row 2 of a one-row grid sets three rows first.
    void fila(const char *nombre, int row, const QStringList &celdas)
    {
        GridData &g = grid(nombre);
        if (g.RowCount() <= row)
            g.setRowCount(row + 1);
        for (int c = 0; c < celdas.size(); ++c)
            g.setCell(c, row, celdas[c]);
    }
    // A document that passes every rule.
    void correcto()
    {
        // A cost of 60.000,00 is above the 50.000 minimum, a nonzero total budget avoids the
        // zero-budget rule, and one capital row holds 100 percent.
        texto("solinvpre", QStringLiteral("60.000,00"));
        texto("totcostsub", QStringLiteral("60.000,00"));
        fila("GridCapital", 1, {QStringLiteral("Soci"), QStringLiteral("10"), QStringLiteral("1.000,00"),
                                QStringLiteral("100")});
    }

    // Members are built in declaration order, so the temporary folder exists before `form` is
    // built and outlives it; `host` is destroyed after `form`.
    vvtest::TempProgramFolder carpeta;
    HostPruebaValidacion host;
    TFPIC form;
    QStringList paginas;
};

TEST_F(ReglasTest, EmptyDocumentGetsThePageRulesAfterTheirPages)
{
    // Page rules are reported right after the required fields of their page.
    ValidadorPaginas(form, [this](QWidget *pagina) {
        paginas << pagina->objectName();
        host.entradas.append({QStringLiteral("obligatoris ") + pagina->objectName(), QString()});
    }).ValidarSolicitud();

    EXPECT_EQ(paginas, (QStringList{"sc1", "sc2", "ScrollBox8", "ScrollBox3", "sc3", "ScrollBox4",
                                    "ScrollBox5", "ScrollBox1", "ScrollBox2", "ScrollBox12", "ScrollBox6",
                                    "ScrollBox9", "ScrollBox7", "ScrollBox10", "sc5", "sc7", "sc6c", "sc6b",
                                    "ScrollBox11", "sc8", "ScrollBox13"}));
    QStringList reglas;
    // Drops the per-page entries and keeps only the rule entries, each paired with its control's
    // name.
    for (const Entrada &e : host.entradas)
        if (!e.mensaje.startsWith(QLatin1String("obligatoris")))
            reglas << e.mensaje + QLatin1String(" @") + e.control;
    EXPECT_EQ(reglas, (QStringList{kMinimo + " @solinvpre", kCapitalBuitValidacion + " @GridCapital", kPressupost + " @a1"}));
    const QStringList todos = host.mensajes();
    // Each rule's entry must come directly after its own page's entry: the minimum after `sc1`,
    // the capital after `sc2`.
    EXPECT_EQ(todos.indexOf(kMinimo), todos.indexOf(QStringLiteral("obligatoris sc1")) + 1);
    EXPECT_EQ(todos.indexOf(kCapitalBuitValidacion), todos.indexOf(QStringLiteral("obligatoris sc2")) + 1);
}

TEST_F(ReglasTest, DocumentWithoutProblemsGetsNoEntry)
{
    correcto();
    validar();
    // With every rule met and the page check replaced, no entry at all is reported.
    EXPECT_EQ(host.mensajes(), QStringList());
}

struct CasoRegla {
    const char *nombre;
    std::function<void(ReglasTest &)> preparar;
    QString mensaje;   // expected entry (or the entry that must be absent)
    QString control;   // empty: the message must not be reported
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CasoRegla &c, std::ostream *os) { *os << c.nombre; }

class ReglaTest : public ReglasTest, public ::testing::WithParamInterface<CasoRegla> {};

TEST_P(ReglaTest, ReportsExactlyWhenTheRuleIsBroken)
{
    const CasoRegla &c = GetParam();
    // Every case starts from a passing document and changes only what its rule looks at, so the
    // expected entry can only come from that change.
    correcto();
    c.preparar(*this);
    validar();
    const QStringList mensajes = host.mensajes();
    if (c.control.isEmpty()) {
        EXPECT_FALSE(mensajes.contains(c.mensaje)) << mensajes.join(QLatin1Char('\n')).toStdString();
    } else {
        ASSERT_EQ(mensajes.count(c.mensaje), 1) << mensajes.join(QLatin1Char('\n')).toStdString();
        // `mensajes()` is built from `entradas` in order, so an index into one is the same entry
        // in the other.
        EXPECT_EQ(host.entradas.at(mensajes.indexOf(c.mensaje)).control, c.control);
    }
}

const QString kImporte = utf8("L'import sol·licitat no pot ser superior al consignat al camp \"cost subvencionable previst\"");
const QString kNombre = utf8("S'ha introduït un nombre d'empreses participants diferent al que s'ha consignat al camp "
                          "\"nombre d'empreses participants\" de la pàgina 3.");
const QString kMesures = utf8("Ha d'introduir almenys un mitjà adoptat dins del \"Full adjunt de la declaració dels "
                           "mitjans adoptats  per prevenir i detectar casos d'assetjament sexual i d'assetjament per "
                           "raó de sexe en el cas de disposar d'una plantilla igual o superior a 25 treballadors\"");
const QString kInici = utf8("La data d'inici de l'activitat 2 no pot ser anterior a la data d'inici del projecte");
const QString kFi = utf8("La data d'acabament de l'activitat 1 no pot ser posterior a la data d'acabament del projecte.");
const QString kGestio = utf8("Ha indicat que el projecte no inclou despeses de gestió, però els quadres de "
                          "despeses derivades de la gestió del projecte del sol·licitant tenen dades. Esborri-les o respongui "
                          "\"Sí\" a la pregunta \"El projecte inclou despeses de gestió?\".");
// One table with rows: the message speaks of that one.
const QString kGestioUna = utf8("Ha indicat que el projecte no inclou despeses de gestió, però el quadre de "
                          "despeses derivades de la gestió del projecte del sol·licitant té dades. Esborri-les o respongui "
                          "\"Sí\" a la pregunta \"El projecte inclou despeses de gestió?\".");
const QString kGestioUnaSinRespuesta =
    utf8("No ha respost la pregunta \"El projecte inclou despeses de gestió?\", però el quadre de despeses "
      "derivades de la gestió del projecte del sol·licitant té dades. Respongui \"Sí\" o, per esborrar-les, \"No\".");
const QString kGestioSinRespuesta =
    utf8("No ha respost la pregunta \"El projecte inclou despeses de gestió?\", però els quadres de despeses "
      "derivades de la gestió del projecte del sol·licitant tenen dades. Respongui \"Sí\" o, per esborrar-les, \"No\".");
const QString kPrototipos = utf8("Ha indicat que el projecte no contempla el desenvolupament de prototips o plantes "
                              "pilot, però el quadre de desenvolupament de prototips o plantes pilot té dades. "
                              "Esborri-les o respongui \"Sí\" a la pregunta \"El projecte contempla el "
                              "desenvolupament de prototips o plantes pilot?\".");
const QString kMinimisBajoNo =
    utf8("Ha indicat que no ha rebut ajuts en concepte de minimis, però el quadre \"Full adjunt de la declaració de "
         "les ajudes rebudes/sol·licitades en concepte de minimis\" del sol·licitant té dades. Per esborrar-les, "
         "respongui \"Sí\" i després \"No\" a la pregunta \"Ha rebut ajuts en concepte de minimis?\"; si "
         "correspon, respongui \"Sí\".");
const QString kMateixesSinRespuesta =
    utf8("No ha respost la pregunta \"Ha rebut o sol·licitat altres ajuts per a les mateixes despeses?\", però el "
         "quadre \"Full adjunt de la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses\" del "
         "sol·licitant té dades. Respongui \"Sí\" o, per esborrar-les, \"No\".");
const QString kMateixesAmbduesSinRespuesta =
    utf8("No ha respost la pregunta \"Ha rebut o sol·licitat altres ajuts per a les mateixes despeses?\", però els "
         "quadres d'ajuts rebuts/sol·licitats per a les mateixes despeses del sol·licitant tenen dades. Respongui "
         "\"Sí\" o, per esborrar-les, \"No\".");
const QString kMinimisValidacion = utf8("Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la "
                           "declaració de les ajudes rebudes/sol·licitades en concepte de minimis\"");

void actividades(ReglasTest &t, const QString &inicio2, const QString &fin1)
{
    // The project runs for two years. Activity 1 starts on the project's start day and ends at
    // `fin1`; activity 2 starts at `inicio2` and ends on the project's end day, so each case moves
    // only one date.
    t.texto("dginiral", QStringLiteral("01/01/2020"));
    t.texto("dgfinral", QStringLiteral("31/12/2021"));
    t.fila("act", 1, {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("01/01/2020"), fin1});
    t.fila("act", 2, {QStringLiteral("2"), QStringLiteral("B"), inicio2, QStringLiteral("31/12/2021")});
}

void companias(ReglasTest &t, int n)
{
    // An empty cell list only makes sure the grid has at least two rows before its size is set.
    t.fila("empresaspp", 1, {});
    GridData &g = *t.form.registry().gridData(QStringLiteral("empresaspp"));
    // Companies fill rows 1 to `n`; row `n + 1` is the `<nova empresa>` placeholder with an empty
    // status. Example: `n` = 2 gives four rows.
    g.setRowCount(n + 2);
    for (int r = 1; r <= n; ++r)
        g.setRowCells(r, {QStringLiteral("B%1").arg(r), QStringLiteral("Soci"), QStringLiteral("validada")});
    g.setRowCells(n + 1, {QStringLiteral("<nova empresa>"), QStringLiteral("<nova empresa>"), QString()});
}

INSTANTIATE_TEST_SUITE_P(
    Regles, ReglaTest,
    ::testing::Values(
        CasoRegla{"CostJustBelowTheMinimum", ([](ReglasTest &t) { t.texto("solinvpre", "49.999,99"); }),
                  kMinimo, "solinvpre"},
        CasoRegla{"EmptyCostCountsAsZero", ([](ReglasTest &t) { t.texto("solinvpre", ""); }), kMinimo,
                  "solinvpre"},
        CasoRegla{"CostAtTheMinimum", ([](ReglasTest &t) { t.texto("solinvpre", "50.000,00"); }), kMinimo, ""},
        CasoRegla{"RequestAboveTheCost", ([](ReglasTest &t) {
                      // A request of 60.000,00 against a cost of 50.000,00 is reported at
                      // `solimport`; the next case, with equal amounts, is not, so only a request
                      // above the cost counts.
                      t.texto("solinvpre", "50.000,00");
                      t.texto("solimport", "60.000,00");
                  }),
                  kImporte, "solimport"},
        CasoRegla{"RequestEqualToTheCost", ([](ReglasTest &t) {
                      t.texto("solinvpre", "50.000,00");
                      t.texto("solimport", "50.000,00");
                  }),
                  kImporte, ""},
        CasoRegla{"CapitalShortOfAHundred", ([](ReglasTest &t) {
                      // 50 + 49,5 = 99,5 percent falls short of a hundred.
                      t.fila("GridCapital", 1, {"A", "1", "1", "50"});
                      t.fila("GridCapital", 2, {"B", "1", "1", "49,5"});
                  }),
                  kCapital100, "GridCapital"},
        CasoRegla{"CapitalInThirdsAddsUpToAHundred", ([](ReglasTest &t) {
                      // 33,33 + 33,33 + 33,34 = 100,00, exactly a hundred, so no entry is
                      // expected.
                      t.fila("GridCapital", 1, {"A", "1", "1", "33,33"});
                      t.fila("GridCapital", 2, {"B", "1", "1", "33,33"});
                      t.fila("GridCapital", 3, {"C", "1", "1", "33,34"});
                  }),
                  kCapital100, ""},
        CasoRegla{"IntermediateBodyNeedsNoCapital", ([](ReglasTest &t) {
                      auto *mida = t.form.registry().get<TComboBoxExt>("dadesmida");
                      // Choosing `organisme intermedi` as size exempts the capital table, even at
                      // 10 percent.
                      mida->setItemIndex(mida->findText("organisme intermedi"));
                      t.fila("GridCapital", 1, {"A", "1", "1", "10"});
                  }),
                  kCapital100, ""},
        CasoRegla{"CollaborativeProjectWithAMissingCompany", ([](ReglasTest &t) {
                      t.texto("projtipus", utf8("Projectes Col·laboratius"));
                      t.texto("dadgnemp", "2");
                      // Two participants declared but one company listed; the placeholder row is
                      // not counted, since the next case with two companies gives no entry.
                      companias(t, 1);
                  }),
                  kNombre, "dadgnemp"},
        CasoRegla{"CollaborativeProjectWithItsCompanies", ([](ReglasTest &t) {
                      t.texto("projtipus", utf8("Projectes Col·laboratius"));
                      t.texto("dadgnemp", "2");
                      companias(t, 2);
                  }),
                  kNombre, ""},
        CasoRegla{"CollaborativeProjectWithNoParticipant", ([](ReglasTest &t) {
                      t.texto("projtipus", utf8("Projectes Col·laboratius"));
                      t.texto("dadgnemp", "0");
                  }),
                  utf8("El nombre de participants ha de ser més gran a 0."), "dadgnemp"},
        CasoRegla{"CompanyNotValidated", ([](ReglasTest &t) {
                      companias(t, 2);
                      // Row 2 marked `No validada` yields an entry that names participant number
                      // 2.
                      t.form.registry().gridData("empresaspp")->setCell(2, 2, "No validada");
                  }),
                  utf8("No s'ha validat l'entitat participant número \"2\""), "empresaspp"},
        CasoRegla{"UnsavedNewCompany", ([](ReglasTest &t) {
                      companias(t, 1);
                      t.form.registry().gridData("empresaspp")->setRow(2, false);
                      // Marks the company shown in the frame as changed, which is what the
                      // unsaved-company entry is reported for.
                      t.form.partes().empresas().Mostrada().cambiada = true;
                  }),
                  utf8("Ha emplenat dades d'una nova empresa que no han estat guardades. Revise aquestes dades."),
                  "empresaspp"},
        CasoRegla{"BudgetOfZero", ([](ReglasTest &t) { t.texto("totcostsub", "0,00"); }), kPressupost, "a1"},
        CasoRegla{"PrototypeWithoutData", ([](ReglasTest &t) { t.marcar("prop1"); }),
                  utf8("Ha d'introduir almenys les dades corresponents al desenvolupament d'un prototipus o planta pilot"),
                  "prop1"},
        CasoRegla{"ManagementRowsUnderNo", ([](ReglasTest &t) {
                      t.marcar("noeranet");
                      // Rows in `ddg` alone give the one-table message at `ddg`; rows in both
                      // tables give the two-table message, reported at `ddg`.
                      t.fila("ddg", 1, {utf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});
                  }),
                  kGestioUna, "ddg"},
        CasoRegla{"PersonnelManagementRowsUnderNo", ([](ReglasTest &t) {
                      t.marcar("noeranet");
                      t.fila("dpcp", 1, {"Marta", "Gestora", "GE", "", "100", "20,00", "2.000,00"});
                  }),
                  kGestioUna, "dpcp"},
        CasoRegla{"BothManagementTablesUnderNo", ([](ReglasTest &t) {
                      t.marcar("noeranet");
                      t.fila("ddg", 1, {utf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});
                      t.fila("dpcp", 1, {"Marta", "Gestora", "GE", "", "100", "20,00", "2.000,00"});
                  }),
                  kGestio, "ddg"},
        CasoRegla{"ManagementRowsUnanswered", ([](ReglasTest &t) {
                      // With neither answer checked, the unanswered-question message is reported
                      // at `sieranet`, whichever table holds the rows.
                      t.fila("ddg", 1, {utf8("Gestió"), "GE", "", "4.200,00", "5.082,00"});
                  }),
                  kGestioUnaSinRespuesta, "sieranet"},
        CasoRegla{"PersonnelManagementRowsUnanswered", ([](ReglasTest &t) {
                      t.fila("dpcp", 1, {"Marta", "Gestora", "GE", "", "100", "20,00", "2.000,00"});
                  }),
                  kGestioUnaSinRespuesta, "sieranet"},
        CasoRegla{"ManagementRowsUnderYes", ([](ReglasTest &t) {
                      t.marcar("sieranet");
                      t.fila("ddg", 1, {utf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});
                      t.fila("dpcp", 1, {"Marta", "Gestora", "GE", "", "100", "20,00", "2.000,00"});
                  }),
                  kGestio, ""},
        CasoRegla{"ManagementRowsAnsweredYesAreNotUnanswered", ([](ReglasTest &t) {
                      // With `sieranet` checked the question counts as answered, so no
                      // unanswered-question entry appears.
                      t.marcar("sieranet");
                      t.fila("ddg", 1, {utf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});
                  }),
                  kGestioUnaSinRespuesta, ""},
        CasoRegla{"BothManagementTablesUnanswered", ([](ReglasTest &t) {
                      t.fila("ddg", 1, {utf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});
                      t.fila("dpcp", 1, {"Marta", "Gestora", "GE", "", "100", "20,00", "2.000,00"});
                  }),
                  kGestioSinRespuesta, "sieranet"},
        CasoRegla{"PrototypeRowsUnderNo", ([](ReglasTest &t) {
                      t.marcar("prop2");
                      // Prototype rows with `prop2` checked are reported at `ppp`; with `prop1`
                      // checked they give no entry.
                      t.fila("ppp", 1, {"Banc de proves", "01/01/2021", "20.000,00", "30.000,00"});
                  }),
                  kPrototipos, "ppp"},
        CasoRegla{"PrototypeRowsUnderYes", ([](ReglasTest &t) {
                      t.marcar("prop1");
                      t.fila("ppp", 1, {"Banc de proves", "01/01/2021", "20.000,00", "30.000,00"});
                  }),
                  kPrototipos, ""},
        CasoRegla{"MinimisRowsUnderNo", ([](ReglasTest &t) {
                      t.marcar("sol3");
                      // Minimis rows with `sol3` checked are reported at `sol4`, the control whose
                      // answer the message asks to change.
                      t.fila("mem2_6", 1, {"EXP-1", utf8("Títol"), "", "40.000,00", "20.000,00"});
                  }),
                  kMinimisBajoNo, "sol4"},
        CasoRegla{"SameCostsRowsOfAPageNeverShownUnanswered", ([](ReglasTest &t) {
                      // Rows only in `mem2_5_1` give the one-table message; rows in both `mem2_5`
                      // and `mem2_5_1` give the two-table one; both are reported at `sol2`.
                      t.fila("mem2_5_1", 1, {"EXP-2", utf8("Títol"), "", "9.000,00"});
                  }),
                  kMateixesSinRespuesta, "sol2"},
        CasoRegla{"SameCostsRowsOfBothTablesUnanswered", ([](ReglasTest &t) {
                      t.fila("mem2_5", 1, {"Org", "EXP-1", utf8("Títol"), "", "9.000,00"});
                      t.fila("mem2_5_1", 1, {"EXP-2", utf8("Títol"), "", "9.000,00"});
                  }),
                  kMateixesAmbduesSinRespuesta, "sol2"},
        CasoRegla{"MinimisRowsUnderYes", ([](ReglasTest &t) {
                      t.marcar("sol4");
                      // With `sol4` checked the rows are expected; the next case, `sol4` without
                      // rows, asks for at least one aid at `mem2_6`.
                      t.fila("mem2_6", 1, {"EXP-1", utf8("Títol"), "", "40.000,00", "20.000,00"});
                  }),
                  kMinimisBajoNo, ""},
        CasoRegla{"MinimisDeclaredWithoutAid", ([](ReglasTest &t) { t.marcar("sol4"); }), kMinimisValidacion, "mem2_6"},
        CasoRegla{"MeasuresWithoutAnyChecked", ([](ReglasTest &t) { t.marcar("sol4_2"); }), kMesures,
                  "mesura1"},
        CasoRegla{"MeasureSevenIsEnough", ([](ReglasTest &t) {
                      // `sol4_2` requires at least one measure; `mesura7` alone is enough.
                      t.marcar("sol4_2");
                      t.marcar("mesura7");
                  }),
                  kMesures, ""},
        CasoRegla{"ActivityStartingADayBeforeTheProject",
                  ([](ReglasTest &t) { actividades(t, "31/12/2019", "31/12/2021"); }), kInici, "BitBtn1"},
        CasoRegla{"ActivityEndingAfterTheProject",
                  ([](ReglasTest &t) { actividades(t, "01/01/2020", "01/01/2022"); }), kFi, "BitBtn1"},
        CasoRegla{"ActivityWithinTheProjectDates",
                  ([](ReglasTest &t) { actividades(t, "01/01/2020", "31/12/2021"); }), kInici, ""},
        CasoRegla{"AttachedReportMissing", ([](ReglasTest &t) { t.texto("ruta", "C:\\docs\\memoria.pdf"); }),
                  utf8("El arxiu C:\\docs\\memoria.pdf no es troba al directori de treball."), "ruta"},
        CasoRegla{"AttachedReportInTheDocumentFolder", ([](ReglasTest &t) {
                      // The file named in `ruta` is found by its name in the document's folder,
                      // `Sol·licituds/Prova`, although the path in the field points elsewhere.
                      t.carpeta.write(utf8("Sol·licituds/Prova/memoria.pdf"), "%PDF");
                      t.form.SetNombreSolicitud("Prova");
                      t.texto("ruta", "C:\\docs\\memoria.pdf");
                  }),
                  utf8("El arxiu C:\\docs\\memoria.pdf no es troba al directori de treball."), ""}),
    [](const ::testing::TestParamInfo<CasoRegla> &info) { return std::string(info.param.nombre); });

// A company's management rows (`dad3`, on a page the form never shows) count in every budget as
// the applicant's do: beside "No" or no answer each company that holds them gets an entry naming
// it; "Sí" gives none.
TEST_F(ReglasTest, CompanyManagementRowsNeedTheAnswerYes)
{
    // Company 2 holds one management row in `dad3` beside the validated company 1 from
    // `empresaXml`.
    const QString gestion = utf8("<anexo><id>2</id><datos_anexo><campos>") + vvtest::campoXml("fitxempnom", "Aliena SL")
        + vvtest::campoXml("fitxemnif", "B00000002") + vvtest::campoXml("validada", utf8("SÍ")) + utf8("</campos><tablas>")
        + vvtest::tablaXml("dad3", {{utf8("Coordinació"), "R", "1", "600,00"}}) + utf8("</tablas></datos_anexo></anexo>");
    vvtest::escribirDocumentoEmpresas(QStringLiteral("Doc"), vvtest::empresaXml(1, 1) + gestion);
    form.AbrirSolicitud(QStringLiteral("Doc"));
    const QString empresa = utf8("el quadre de despeses derivades de la gestió del projecte de l'entitat participant "
                              "número \"2\" (Aliena SL) té dades.");
    const QString pregunta = utf8("\"El projecte inclou despeses de gestió?\"");
    const struct {
        const char *marcada;
        QStringList esperados;
    } casos[] = {
        {"noeranet",
         {utf8("Ha indicat que el projecte no inclou despeses de gestió, però ") + empresa
          + utf8(" Per esborrar-les, respongui \"Sí\" i després \"No\" a la pregunta ") + pregunta
          + utf8("; si el projecte les inclou, respongui \"Sí\".")}},
        {nullptr,
         {utf8("No ha respost la pregunta ") + pregunta + utf8(", però ") + empresa
          + utf8(" Respongui \"Sí\" o, per esborrar-les, \"No\".")}},
        {"sieranet", {}},
    };
    // Each case checks only the named box, or neither for `nullptr`, then restores a passing
    // document and empties the entries, so each validation is judged on its own.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.marcada ? c.marcada : "blank");
        for (const char *n : {"sieranet", "noeranet"})
            form.registry().get<TCheckBoxEx>(QLatin1String(n))->setChecked(c.marcada && !qstrcmp(n, c.marcada));
        correcto();
        host.entradas.clear();
        validar();
        QStringList gestiones;
        // Only entries that speak of management are kept, each with its control; every expected
        // one is tied to `sieranet`.
        for (const Entrada &e : host.entradas)
            if (e.mensaje.contains(utf8("gestió")))
                gestiones << e.mensaje + QStringLiteral(" @") + e.control;
        QStringList esperados;
        for (const QString &m : c.esperados)
            esperados << m + QStringLiteral(" @sieranet");
        EXPECT_EQ(gestiones, esperados);
    }
}

TEST_F(ReglasTest, ResearchAndDevelopmentFlagsFollowTheirAmounts)
{
    correcto();
    // An amount of 1.000,00 in `a1` sets flag `C_700` to 1, and an amount of 0,00 in `a2` clears
    // `C_710`, although it was set to 1 beforehand.
    texto("a1", QStringLiteral("1.000,00"));
    texto("a2", QStringLiteral("0,00"));
    texto("C_710", QStringLiteral("1"));
    validar();
    EXPECT_EQ(controlText(form.registry().widget("C_700")), QStringLiteral("1"));
    EXPECT_EQ(controlText(form.registry().widget("C_710")), QString());
}

// A stored project date that its check refuses is one entry naming the field and the value; the rules after it still report, and
// nothing escapes the validation as a bare code.
TEST_F(ReglasTest, StoredValueTheCheckRefusesIsOneEntryAndTheValidationGoesOn)
{
    const struct {
        const char *campo;
        const char *valor;
        const char *motivo; // a part of the entry's reason
    } casos[] = {
        {"dginiral", "31/02/2019", "el mes no té aquest dia"},
        {"dgfinral", "2021-02-28", "dd/mm/aaaa"},
        {"dgfinral", "31/04/2020", "el mes no té aquest dia"},
        {"dginiral", "01/01/2021", "2018 o 2019"},
        {"dgfinral", "01/06/2019", "posterior a la data d'inici"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
        host.entradas.clear();
        // Each pass restores valid project and activity dates before spoiling one field, so only
        // that field's value can be refused.
        texto("dginiral", QStringLiteral("01/07/2019"));
        texto("dgfinral", QStringLiteral("31/12/2020"));
        fila("act", 1, {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("01/07/2019"),
                        QStringLiteral("31/12/2020")});
        // Checking `sol4_2` without a measure leaves a rule that is checked after the dates; its
        // entry shows the validation went on past the refused value.
        marcar("sol4_2");
        texto(c.campo, utf8(c.valor));
        EXPECT_NO_THROW(validar());
        QStringList delCampo;
        for (const Entrada &e : host.entradas)
            if (e.control == QLatin1String(c.campo))
                delCampo << e.mensaje;
        // Exactly one entry names the refused field; its message must quote the value and contain
        // the field's `NombreCampo` and the reason.
        ASSERT_EQ(delCampo.size(), 1) << host.mensajes().join('\n').toStdString();
        EXPECT_TRUE(delCampo.first().contains(QLatin1Char('"') + utf8(c.valor) + QLatin1Char('"')));
        EXPECT_TRUE(delCampo.first().contains(FieldControl::of(form.registry().widget(QLatin1String(c.campo)))->NombreCampo));
        EXPECT_TRUE(delCampo.first().contains(utf8(c.motivo))) << delCampo.first().toStdString();
        EXPECT_TRUE(host.mensajes().contains(kMesures)); // a rule after the dates
    }
}

// An activity's stored date that is no date is named with its activity; the others are compared.
TEST_F(ReglasTest, ActivityDateThatIsNoDateIsNamedWithItsActivity)
{
    texto("dginiral", QStringLiteral("01/07/2019"));
    texto("dgfinral", QStringLiteral("31/12/2020"));
    // Activity 1's start is no real date; activity 2 starts before the project, so the comparison
    // of the other dates must still report it.
    fila("act", 1, {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("30/02/2019"), QStringLiteral("31/12/2020")});
    fila("act", 2, {QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("01/01/2019"), QStringLiteral("31/12/2020")});
    EXPECT_NO_THROW(validar());
    EXPECT_EQ(host.mensajes().filter(QStringLiteral("\"30/02/2019\"")).size(), 1) << host.mensajes().join('\n').toStdString();
    EXPECT_TRUE(host.mensajes().filter(QStringLiteral("\"30/02/2019\"")).first().contains(QStringLiteral("l'activitat 1")));
    EXPECT_TRUE(host.mensajes().contains(kInici));
}

TEST_F(ReglasTest, PersonnelTitlesAreSetAgain)
{
    correcto();
    // Spoils a title cell in row 0; validation writes all three titles of columns 2 to 4 back.
    grid("per").setCell(3, 0, QStringLiteral("x"));
    validar();
    EXPECT_EQ(grid("per").cell(2, 0), utf8("Nova contractació"));
    EXPECT_EQ(grid("per").cell(3, 0), utf8("Hores anuals totals"));
    EXPECT_EQ(grid("per").cell(4, 0), utf8("Breu curriculum vitae"));
}

TEST(SumaCapitalTest, NegativeOrZeroTotalsCountAsZero)
{
    vvtest::TempProgramFolder carpeta;
    TFPIC form;
    GridData &g = *form.registry().gridData(QStringLiteral("GridCapital"));
    // Rows 0 to 2; percentages go in column 3, rows 1 and 2. -10 + 5 = -5 gives 0; -10 + 12,5 =
    // 2,5 is kept as it is.
    g.setRowCount(3);
    g.setCell(3, 1, QStringLiteral("-10"));
    g.setCell(3, 2, QStringLiteral("5"));
    EXPECT_EQ(ValidadorSolicitud(form).SumaCapital(), 0.0);
    g.setCell(3, 2, QStringLiteral("12,5"));
    EXPECT_EQ(ValidadorSolicitud(form).SumaCapital(), 2.5);
}

// ---- Through the main window: the real required-field check, the error list, the focus ----

// Counts the final annexes asked for.
class CodigoContadoValidacion : public vvtest::CodigoInerte {
public:
    // Counts the annexes asked for instead of making them, so the final test can tell whether one
    // was requested.
    void GenerarSolicitud() override { ++generadas; }
    int generadas = 0;
};

class ValidarDocumentoTest : public ::testing::Test {
protected:
    // The window's hosts are adopted and the real validation installed before the form joins the
    // window and opens `Prova`, so `Validar` runs the real required-field check.
    void SetUp() override
    {
        guardarDocumentoValidacion(QStringLiteral("Prova"));
        form = new TFPIC;
        form->adoptarHosts(hostDe(principal), formHostDe(principal));
        vvtest::instalarPartesInertes(*form);
        instalarValidacion(*form);
        principal.agregar(form);
        form->AbrirSolicitud(QStringLiteral("Prova"));
        principal.show();
        principal.activar(form);
    }
    void ejecutar(const char *accion)
    {
        QAction *a = principal.accion(QLatin1String(accion));
        ASSERT_NE(a, nullptr);
        // The action is enabled first, whatever state the window left it in, so the trigger
        // reaches its handler.
        a->setEnabled(true);
        a->trigger();
    }
    void ejecutarValidar()
    {
        QAction *a = principal.accion(QStringLiteral("Validar"));
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }

    // `registro` is declared before `services` and `route`, which receive it, and they come before
    // `principal`, which is built from both.
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    CodigoContadoValidacion codigo;
    vvtest::Registro registro;
    vvtest::FakeServices services{registro};
    vvtest::FakeRoute route{registro};
    shell::TFPrincipal principal{services, route};
    TFPIC *form = nullptr;
};

TEST_F(ValidarDocumentoTest, EmptyDocumentListsRequiredFieldsPageByPage)
{
    ejecutarValidar();
    const shell::ErrorEntries &e = principal.FErrores().entries();
    ASSERT_TRUE(e.tieneErrores());
    int minimo = -1, capital = -1;
    for (int i = 0; i < e.rowCount(); ++i) {
        if (e.texto(i).contains(kMinimo))
            minimo = i;
        if (e.texto(i).contains(kCapitalBuitValidacion))
            capital = i;
    }
    // Requires at least one entry before the minimum-cost rule and the capital rule after it, so
    // the page ranges below are not empty.
    ASSERT_GT(minimo, 0);
    ASSERT_GT(capital, minimo);
    // Before the minimum-cost rule only fields of the first page; up to the capital rule only
    // fields of the company page; no entry names a control on the pages left out.
    auto enPagina = [this](const QString &control, const char *pagina) {
        QWidget *w = form->registry().widget(control);
        auto *box = form->registry().get<QScrollArea>(QLatin1String(pagina));
        return w && box && box->isAncestorOf(w);
    };
    for (int i = 0; i < e.rowCount(); ++i) {
        SCOPED_TRACE(e.texto(i).toStdString());
        EXPECT_TRUE(e.texto(i).endsWith(utf8("-Sol·licitud: Prova")));
        if (i < minimo) {
            EXPECT_TRUE(enPagina(e.control(i), "sc1"));
        } else if (i > minimo && i < capital) {
            EXPECT_TRUE(enPagina(e.control(i), "sc2"));
        }
        for (const char *fuera : {"sc4", "sc6", "sc9", "sc13"})
            EXPECT_FALSE(enPagina(e.control(i), fuera));
    }
    EXPECT_TRUE(e.texto(0).contains(QStringLiteral("El camp \"")));
    EXPECT_TRUE(e.texto(0).contains(QStringLiteral("\" no pot estar buit.")));
}

TEST_F(ValidarDocumentoTest, EmptyDocumentListsEachMissingFieldOnceAndThePageRules)
{
    ejecutarValidar();
    const shell::ErrorEntries &e = principal.FErrores().entries();
    const QString prefijo = QStringLiteral("[Error] ");
    const QString sufijo = utf8("-Sol·licitud: Prova");
    QStringList reglas;
    QHash<QString, QString> porControl; // control -> message of its required-field entry
    for (int i = 0; i < e.rowCount(); ++i) {
        QString m = e.texto(i);
        ASSERT_TRUE(m.startsWith(prefijo) && m.endsWith(sufijo)) << m.toStdString();
        // Strips the `[Error] ` prefix and the document suffix so the bare message can be
        // compared.
        m = m.mid(prefijo.size(), m.size() - prefijo.size() - sufijo.size());
        if (m == kMinimo || m == kCapitalBuitValidacion || m == kPressupost) {
            reglas << m;
            continue;
        }
        EXPECT_TRUE(m.startsWith(QStringLiteral("El camp \"")) && m.endsWith(QStringLiteral("\" no pot estar buit.")))
            << m.toStdString();
        // A control named by two required-field entries fails here: each missing field is listed
        // once.
        EXPECT_FALSE(porControl.contains(e.control(i))) << "named twice: " << e.control(i).toStdString();
        porControl.insert(e.control(i), m);
    }
    EXPECT_EQ(reglas, (QStringList{kMinimo, kCapitalBuitValidacion, kPressupost}));

    // Every typeable required field of the validated pages is among them, with its own name.
    int revisados = 0;
    for (QWidget *w : form->registry().dataControls()) {
        auto *f = dynamic_cast<FieldControl *>(w);
        auto *edit = qobject_cast<TPBEditEx *>(w);
        // Keeps only empty, enabled, unconditionally required edits that are not `CompoFoco`, the
        // ones a user can type into.
        if (!f || !edit || !f->Obligado() || f->ObligadoSi || !w->isEnabled() || edit->CompoFoco
            || !f->fieldText().isEmpty())
            continue;
        QWidget *pagina = w->parentWidget();
        // Climbs to the nearest registered scroll area, the field's page; fields outside any page,
        // or on pages in `paginasSinValidar`, are skipped.
        while (pagina && !(qobject_cast<QScrollArea *>(pagina) && form->registry().widget(pagina->objectName())))
            pagina = pagina->parentWidget();
        if (!pagina || paginasSinValidar().contains(pagina->objectName()))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        ++revisados;
        EXPECT_EQ(porControl.value(w->objectName()), QStringLiteral("El camp \"") + f->NombreCampo + QStringLiteral("\" no pot estar buit."));
    }
    // More than ten fields checked, so the loop cannot pass by finding none.
    EXPECT_GT(revisados, 10);
}

TEST_F(ValidarDocumentoTest, DoubleClickOnAnEntryGoesToItsControl)
{
    ejecutarValidar();
    shell::TFErrores &errores = principal.FErrores();
    int fila = -1;
    for (int i = 0; i < errores.entries().rowCount(); ++i)
        if (errores.entries().control(i) == QLatin1String("GridCapital"))
            fila = i;
    ASSERT_GE(fila, 0);
    // The first tab is shown before the double click, so the switch to `pagina2` must come from
    // the entry.
    form->AdvPageControl1()->setCurrentIndex(0);
    errores.grid()->setCurrentCell(fila, 0);
    errores.gridDblClick();
    QWidget *capital = form->registry().widget(QStringLiteral("GridCapital"));
    EXPECT_EQ(form->AdvPageControl1()->currentWidget()->objectName(), QStringLiteral("pagina2"));
    // Focus can arrive after the event loop runs, so it is polled for up to 60 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return capital->hasFocus(); }, 60000));
}


TEST_F(ValidarDocumentoTest, CompleteDocumentValidatesWithTheSuccessText)
{
    // The attached report must exist in the document's folder, or its entry would stop the
    // validation from passing.
    carpeta.write(utf8("Sol·licituds/Prova/memoria.pdf"), "%PDF");
    vvtest::completarSolicitud(*form);
    ejecutarValidar();
    QStringList entradas;
    for (int i = 0; i < principal.FErrores().entries().rowCount(); ++i)
        entradas << principal.FErrores().entries().texto(i);
    EXPECT_FALSE(principal.FErrores().tieneErrores()) << entradas.join(QLatin1Char('\n')).toStdString();
    // A passing validation tells the user through the prompter, and its last text is the success
    // message.
    EXPECT_EQ(prompter.lastText(), textoValidacionCorrecta());
    EXPECT_EQ(textoValidacionCorrecta(), utf8("Les dades han estat validades amb èxit."));
}

// "Validar i generar annex sol·licitud" makes no final annex while management costs stand beside
// an unanswered question; answered "Sí", the same document gets its annex.
TEST_F(ValidarDocumentoTest, ManagementCostsBesideNoAnswerMakeNoFinalAnnex)
{
    carpeta.write(utf8("Sol·licituds/Prova/memoria.pdf"), "%PDF");
    vvtest::completarSolicitud(*form);
    form->partes().instalar<ParteCodigo>(codigo);
    // Unchecking `sieranet` leaves the question unanswered while `ddg` holds a row, so the one
    // entry must be the one-table unanswered message.
    form->registry().get<TCheckBoxEx>(QStringLiteral("sieranet"))->setChecked(false);
    form->grid(QStringLiteral("ddg"))->setRowCells(1, {utf8("Gestió"), "GE", "", "4.200,00", "5.082,00"});

    ejecutar("Imprimir");
    const shell::ErrorEntries &e = principal.FErrores().entries();
    QStringList entradas;
    for (int i = 0; i < e.rowCount(); ++i)
        entradas << e.texto(i);
    ASSERT_EQ(entradas.size(), 1) << entradas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(entradas.first().contains(kGestioUnaSinRespuesta));
    // `Imprimir` validated first and asked for no annex while the entry stood.
    EXPECT_EQ(codigo.generadas, 0);

    form->registry().get<TCheckBoxEx>(QStringLiteral("sieranet"))->setChecked(true);
    // With `sieranet` checked, the same document validates and asks for exactly one annex.
    ejecutar("Imprimir");
    EXPECT_FALSE(principal.FErrores().tieneErrores());
    EXPECT_EQ(codigo.generadas, 1);
}

} // namespace
