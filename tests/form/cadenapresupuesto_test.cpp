// The budget on the form: an expense row entered through its row dialog travels through the
// change handlers to the applicant's breakdown, the financing grid, `fintotal` and `solinvpre`,
// each handler running once per real change of a field it is bound to; damaged company records
// stop an opening with "1001" or count as the budget reads them.
#include "core/utf8.h"
#include "form/presupuestoform.h"

#include "common/documentoempresas.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/formulariopresupuesto.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "core/widgets/controls.h"
#include "dialogs/tfgridfila.h"
#include "form/empresas.h"
#include "form/filasgrid.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAction>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// The budget with its handlers counted.
class PresupuestoContado : public PresupuestoPIC {
public:
    using PresupuestoPIC::PresupuestoPIC;
    std::map<std::string, int> veces;
    void Imp3Change() override { ++veces["Imp3Change"]; PresupuestoPIC::Imp3Change(); }
    void Imp6Change() override { ++veces["Imp6Change"]; PresupuestoPIC::Imp6Change(); }
    void totcostsubChange() override { ++veces["totcostsubChange"]; PresupuestoPIC::totcostsubChange(); }
    void indrecercasolChange() override { ++veces["indrecercasolChange"]; PresupuestoPIC::indrecercasolChange(); }
    void fintotalChange() override { ++veces["fintotalChange"]; PresupuestoPIC::fintotalChange(); }
};

// Every field bound to a handler, by handler: what "a real change" counts.
const std::map<std::string, QStringList> &camposEnlazados()
{
    static const std::map<std::string, QStringList> m = {
        {"Imp3Change", {"Imp2", "Imp3", "Imp5", "Imp7", "Imp8", "Imp_gesper", "edt_totppp_1", "edt_totppp_2"}},
        {"Imp6Change", {"Imp4", "Imp6", "Imp9"}},
        {"totcostsubChange",
         {"totcostsub", "a1", "a2", "a3", "a4", "perstotalsol", "coltotalsol", "adqtotalsol", "alttotalsol",
          "destotalsol", "despertotalsol", "colexttotalsol", "indtotalsol"}},
        {"indrecercasolChange", {"indrecercasol", "inddesensol", "indgensol"}},
        {"fintotalChange", {"fintotal"}},
    };
    return m;
}

class CadenaPresupuestoTest : public ::testing::Test {
protected:
    void abrir(int empresas)
    {
        vvtest::escribirDocumentoEmpresas(QStringLiteral("Doc"), empresas);
        form = vvtest::abrirConPresupuesto(QStringLiteral("Doc"), [this](TFPIC &f) {
            presupuesto = new PresupuestoContado(f);
            enlazarPresupuesto(f, *presupuesto);
        });
        form->registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setItemIndex(0);
        // Real changes of the bound fields from now on, by handler.
        for (const auto &[handler, campos] : camposEnlazados())
            for (const QString &c : campos)
                if (auto *e = form->registry().get<TPBEditEx>(c))
                    QObject::connect(e, &QLineEdit::textChanged, [this, h = handler] { ++cambios[h]; });
        presupuesto->veces.clear();
    }
    // "Doc" opened with the budget installed as the program installs it.
    void abrirConPresupuesto() { form = vvtest::abrirConPresupuesto(QStringLiteral("Doc")); }
    QString campo(const char *n) const { return form->registry().get<TPBEditEx>(QLatin1String(n))->text(); }
    // Adds one row to `grid` through its row dialog, as the user does with "Afegir".
    void anadirFila(const char *grid, const char *dialogo, const std::map<const char *, QString> &valores)
    {
        vvtest::anadirFila(dialogos, *form, grid, dialogo, valores);
    }
    void esperarUnaVezPorCambio()
    {
        for (const auto &[handler, campos] : camposEnlazados())
            EXPECT_EQ(presupuesto->veces[handler], cambios[handler]) << handler;
    }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogos;
    std::unique_ptr<TFPIC> form;
    PresupuestoContado *presupuesto = nullptr;
    std::map<std::string, int> cambios;
};

} // namespace

TEST_F(CadenaPresupuestoTest, AnExpenseRowMovesEveryTotalAndEachHandlerRunsOncePerRealChange)
{
    abrir(2);
    ASSERT_EQ(campo("fintotal"), utf8("2.000,00"));
    ASSERT_EQ(campo("solinvpre"), utf8("2.000,00"));

    anadirFila("dad", "FGridAltres",
               {{"Descripcio", utf8("Material")}, {"recerca", utf8("R")}, {"Importenoiva", utf8("150,00")},
                {"Importe", utf8("150,00")}});
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(form->grid(QStringLiteral("dad"))->cell(3, 1), utf8("150,00"));
    EXPECT_EQ(campo("Imp4"), utf8("150,00"));
    EXPECT_EQ(campo("altrecercasol"), utf8("150,00"));
    EXPECT_EQ(campo("alttotalsol"), utf8("150,00"));
    EXPECT_EQ(campo("a1"), utf8("150,00"));
    EXPECT_EQ(campo("totcostsub"), utf8("150,00"));
    const GridData &dsp = *form->grid(QStringLiteral("dsp"));
    EXPECT_EQ(dsp.RowCount(), 4);
    EXPECT_EQ(dsp.cell(4, 1), utf8("150,00"));
    EXPECT_EQ(dsp.cell(9, 1), utf8("150,00"));
    EXPECT_EQ(dsp.cell(9, 3), utf8("1.000,00"));
    EXPECT_EQ(campo("fintotal"), utf8("2.150,00"));
    EXPECT_EQ(campo("solinvpre"), utf8("2.150,00"));
    EXPECT_EQ(campo("alttot"), utf8("150,00"));
    EXPECT_EQ(campo("totaltot"), utf8("2.150,00"));

    // Imp4 once; alttotalsol, a1 and totcostsub once each; fintotal once.
    EXPECT_EQ(presupuesto->veces["Imp6Change"], 1);
    EXPECT_EQ(presupuesto->veces["totcostsubChange"], 3);
    EXPECT_EQ(presupuesto->veces["fintotalChange"], 1);
    EXPECT_EQ(presupuesto->veces["Imp3Change"], 0);
    esperarUnaVezPorCambio();

    // A row of another grid and a change of the indirect costs: their handlers, once each.
    presupuesto->veces.clear();
    cambios.clear();
    anadirFila("dcd2", "FGridColaboracion",
               {{"Actividad", utf8("Servei")}, {"recerca", utf8("D")}, {"Horas", utf8("5")}, {"Importe", utf8("50,00")}});
    EXPECT_EQ(campo("Imp3"), utf8("50,00"));
    EXPECT_EQ(campo("a2"), utf8("50,00"));
    EXPECT_EQ(campo("solinvpre"), utf8("2.200,00"));
    EXPECT_EQ(presupuesto->veces["Imp3Change"], 1);
    form->registry().get<TPBEditEx>(QStringLiteral("indrecercasol"))->setText(utf8("10,00"));
    EXPECT_EQ(presupuesto->veces["indrecercasolChange"], 1);
    EXPECT_EQ(campo("indrecercatot"), utf8("10,00"));
    esperarUnaVezPorCambio();

    // Writing the same texts again changes nothing and runs nothing.
    presupuesto->veces.clear();
    cambios.clear();
    form->partes().presupuesto().SumarDesglosesSolicitante();
    form->partes().presupuesto().TotalesParticipantes();
    form->partes().presupuesto().CalcularPresupuesto();
    int total = 0;
    for (const auto &[h, n] : presupuesto->veces)
        total += n;
    EXPECT_EQ(total, 0);
}

// A record written without the pages' stored totals (by another program, or an earlier version)
// shows in the financing grid what its pages compute from its own tables, so its categories add
// up to its total; storing the company from its pages then changes none of the row's cells.
TEST_F(CadenaPresupuestoTest, ARecordWithoutStoredTotalsShowsWhatItsPagesWouldCompute)
{
    const QString anexo = utf8("<anexo><id>2</id><datos_anexo><campos>") + vvtest::campoXml("fitxempnom", "Aliena")
        + vvtest::campoXml("fitxemnif", "B00000002") + vvtest::campoXml("validada", "NO")
        + vvtest::campoXml("ea5", "1.565,00") + utf8("</campos><tablas>")
        + vvtest::tablaXml("dpc2", {{"P", "T", "R", "1", "10", "100,00", "1.000,00"}})
        + vvtest::tablaXml("dcd3", {{"Servei", "D", "1", "10", "200,00"}})
        + vvtest::tablaXml("dce2", {{"Consulta", "R (ane)", "1", "1", "50,00"}})
        + vvtest::tablaXml("dmi2", {{"Equip", "", "D (ane)", "1", "1", "300,00"}})
        + vvtest::tablaXml("dad2", {{"Material", "R", "1", "10,00"}})
        + vvtest::tablaXml("dad3", {{"Gestio", "D", "1", "5,00"}}) + utf8("</tablas></datos_anexo></anexo>");
    // The project includes management costs: the company's management row counts.
    vvtest::escribirDocumentoEmpresas(QStringLiteral("Doc"), vvtest::empresaXml(1, 3) + anexo,
                                      vvtest::campoXml("sieranet", "S") + vvtest::campoXml("noeranet", "N"));
    abrirConPresupuesto();

    const GridData &dsp = *form->grid(QStringLiteral("dsp"));
    ASSERT_EQ(dsp.RowCount(), 4);
    const QStringList fila = dsp.rowCells(3).mid(0, 10);
    EXPECT_EQ(fila, (QStringList{"Aliena", "1.000,00", "200,00", "50,00", "10,00", "5,00", "0,00", "0,00",
                                 "300,00", "1.565,00"}));
    EXPECT_EQ(campo("finperstotal"), utf8("1.300,00"));
    EXPECT_EQ(campo("fincoltotal"), utf8("200,00"));
    EXPECT_EQ(campo("fincolexttotal"), utf8("50,00"));
    EXPECT_EQ(campo("finadqtotal"), utf8("300,00"));
    EXPECT_EQ(campo("fintotal"), utf8("1.865,00"));

    // The company opened and stored from its pages (which write its name in capitals): the same
    // amounts.
    form->partes().empresas().Mostrada().preguntar = false;
    form->grid(QStringLiteral("empresaspp"))->click(2);
    form->partes().empresas().GuardarEmpresa(true);
    XmlElement *registro = form->Anexos()->node()->elements(QStringLiteral("anexo")).at(1);
    EXPECT_EQ(registro->toXml().contains(QStringLiteral("<nombre>perstotal</nombre><valor>1.000,00</valor>")), true);
    EXPECT_EQ(dsp.rowCells(3).mid(1, 9), fila.mid(1));
    EXPECT_EQ(campo("fintotal"), utf8("1.865,00"));
}

// Another writer's document: the applicant's grids and a company's tables hold rows without their
// totals. Opening it works every total out from its rows and the budget follows; showing the
// company fills its pages' totals without rewriting its record.
TEST_F(CadenaPresupuestoTest, OpeningAndShowingACompanyWorkEveryTotalOutFromItsRows)
{
    const QString anexo = utf8("<anexo><id>1</id><datos_anexo><campos>") + vvtest::campoXml("fitxempnom", "Aliena")
        + vvtest::campoXml("fitxemnif", "B00000001") + vvtest::campoXml("validada", "NO") + utf8("</campos><tablas>")
        + vvtest::tablaXml("dpc2", {{"P", "T", "R", "1", "10", "100,00", "1.000,00"},
                                    {"Q", "T", "D", "1", "10", "50,00", "500,00"}})
        + vvtest::tablaXml("ddv", {{"Fira", "1", "250,00"}})
        + vvtest::tablaXml("mem2_7", {{"Org", "X", utf8("Títol"), "01/01/2019", "150.000,00", "01/02/2019", "120.000,00",
                                       "36.000,00", "60.000,00", "54.000,00", ""}})
        + utf8("</tablas></datos_anexo></anexo>");
    const QString tablas = vvtest::tablaXml("dpc", {{"Anna", "Directora", "R", "1", "360", "40,00", "14.400,00"},
                                                    {"Joan", utf8("Tècnic"), "D", "1", "975", "30,00", "29.250,00"}})
        + vvtest::tablaXml("ppp", {{"Prototip", "01/2021", "45.000,00", "12.000,00"},
                                   {"Planta", "01/2022", "120.000,00", "60.000,00"}});
    vvtest::escribirDocumentoPrueba(
        QStringLiteral("Doc"),
        utf8("<campos>") + vvtest::campoXml("projtipus", utf8("Col·laboratius Empresa + Desenvolupador"))
            + vvtest::campoXml("solemp", "SOL") + utf8("</campos><tablas>") + tablas + utf8("</tablas><anexos>") + anexo
            + utf8("</anexos>"));
    abrirConPresupuesto();

    for (const auto &[n, v] : {std::pair{"Imp2", "43.650,00"}, {"edt_totppp_1", "165.000,00"},
                               {"edt_totppp_2", "72.000,00"}, {"perstotalsol", "43.650,00"},
                               {"totcostsub", "43.650,00"}, {"fintotal", "45.400,00"}})
        EXPECT_EQ(campo(n), utf8(v)) << n;
    const ComponentRegistry &paginas = form->Frame_empresas1()->registry();
    for (const auto &[n, v] : {std::pair{"Imp2", "1.500,00"}, {"Imp7", "250,00"}, {"mem2_7_11_4", "150.000,00"},
                               {"mem2_7_11_9", "54.000,00"}, {"perstotal", "1.500,00"}, {"persrecerca", "1.000,00"},
                               {"ea5", "1.750,00"}})
        EXPECT_EQ(paginas.get<TPBEditEx>(QLatin1String(n))->text(), utf8(v)) << n;
    EXPECT_EQ(form->grid(QStringLiteral("dsp"))->cell(9, 2), utf8("1.750,00"));
    const QString registro = form->Anexos()->node()->elements(QStringLiteral("anexo")).at(0)->toXml();
    EXPECT_FALSE(registro.contains(QStringLiteral("<nombre>Imp2</nombre>")));
    EXPECT_FALSE(registro.contains(QStringLiteral("<nombre>ea5</nombre>")));
}

// Stored company records the budget cannot read: the opening stops with "1001" (the document is
// never half shown) or the record counts as the budget reads what is there.
struct CasoEmpresaDanada {
    const char *nombre;
    QString anexo;
    const char *error;    // the failure's text, or nullptr
    const char *fintotal; // when it opens
};
void PrintTo(const CasoEmpresaDanada &c, std::ostream *os) { *os << c.nombre; }

class EmpresaDanadaTest : public ::testing::TestWithParam<CasoEmpresaDanada> {};

TEST_P(EmpresaDanadaTest, StopsWith1001OrCountsWhatIsThere)
{
    const CasoEmpresaDanada &c = GetParam();
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    vvtest::escribirDocumentoEmpresas(QStringLiteral("Doc"), vvtest::empresaXml(1, 3) + c.anexo);
    TFPIC form;
    vvtest::instalarPartesInertes(form);
    instalarEmpresas(form);
    instalarFilasGrid(form);
    instalarPresupuesto(form);
    try {
        form.AbrirSolicitud(QStringLiteral("Doc"));
        EXPECT_EQ(c.error, nullptr) << "opened";
        EXPECT_EQ(form.registry().get<TPBEditEx>(QStringLiteral("fintotal"))->text(), utf8(c.fintotal));
    } catch (const VvError &e) {
        ASSERT_NE(c.error, nullptr) << e.text().toStdString();
        EXPECT_EQ(e.text(), utf8(c.error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Registros, EmpresaDanadaTest,
    ::testing::Values(
        CasoEmpresaDanada{"TotalNotAnAmountIsWhatItsRowsGive",
                          utf8("<anexo><id>2</id><datos_anexo><campos>") + vvtest::campoXml("ea5", "abc")
                              + utf8("</campos></datos_anexo></anexo>"),
                          nullptr, "300,00"},
        CasoEmpresaDanada{"RowAmountNotAnAmount",
                          utf8("<anexo><id>2</id><datos_anexo><campos/><tablas>")
                              + vvtest::tablaXml("dpc2", {{"P", "T", "R", "1", "1", "1,00", "1,2,3"}})
                              + utf8("</tablas></datos_anexo></anexo>"),
                          "1001", nullptr},
        CasoEmpresaDanada{"NoTablesCountsNoRows",
                          utf8("<anexo><id>2</id><datos_anexo><campos>") + vvtest::campoXml("ea5", "7,00")
                              + utf8("</campos></datos_anexo></anexo>"),
                          nullptr, "300,00"},
        CasoEmpresaDanada{"NoTablesCountsTheDisseminationTotalItStores",
                          utf8("<anexo><id>2</id><datos_anexo><campos>") + vvtest::campoXml("Imp7", "7,00")
                              + utf8("</campos></datos_anexo></anexo>"),
                          nullptr, "307,00"},
        CasoEmpresaDanada{"NoDataAtAll", utf8("<anexo><id>2</id></anexo>"), nullptr, "300,00"},
        CasoEmpresaDanada{"ShortRowsAndAFieldWithoutValue",
                          utf8("<anexo><id>2</id><datos_anexo><campos><campo><nombre>ea5</nombre></campo></campos>"
                            "<tablas>")
                              + vvtest::tablaXml("dpc2", {{"P"}, {}}) + utf8("</tablas></datos_anexo></anexo>"),
                          nullptr, "300,00"}),
    [](const auto &info) { return std::string(info.param.nombre); });
