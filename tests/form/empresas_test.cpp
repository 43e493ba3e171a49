// The participant companies and the grid row actions on a real form with stored companies.
#include "core/utf8.h"
#include "form/empresas.h"

#include "common/documentoempresas.h"
#include "common/documentoprueba.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/partesinertes.h"
#include "common/procesador.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/xmltree.h"
#include "dialogs/tfdeclaracion.h"
#include "form/ayudasgrid.h"
#include "form/declaraciones.h"
#include "form/filasgrid.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "core/identidad.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

QString campo(const QString &n, const QString &v)
{
    return QStringLiteral("<campo><nombre>%1</nombre><valor>%2</valor></campo>").arg(n, v);
}

// A collaboration row of `dcd3` stored: description, type, activity, hours, amount, entity key.
QString filaColab(const QString &d, const QString &act, const QString &imp, const QString &clave)
{
    return QStringLiteral("<fila><columna>%1</columna><columna>R</columna><columna>%2</columna>"
                          "<columna>1</columna><columna>%3</columna><columna>%4</columna></fila>")
        .arg(d, act, imp, clave);
}

QString anexo(const QString &id, const QString &nif, const QString &validada, int filas = 2)
{
    QString tabla;
    for (int i = 0; i < filas; ++i)
        tabla += filaColab(QStringLiteral("ENT%1").arg(i % 2 + 1), QString::number(i % 4 + 1), QStringLiteral("10,00"),
                           QString::number(i % 2 + 1));
    tabla += QStringLiteral("<fila/>");
    // A "micro" company with its legal-form answer, as the type rules leave it.
    const QString tipo = campo(QStringLiteral("fitxempsoltip"), QStringLiteral("0"))
        + campo(QStringLiteral("fitxempsoltip2"), QStringLiteral("micro")) + campo(QStringLiteral("fitxemppj1"), QStringLiteral("S"));
    return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2%3%4%5</campos><tablas>"
                          "<tabla><id>dcd3</id><filas>%6</filas></tabla></tablas></datos_anexo></anexo>")
        .arg(id, campo(QStringLiteral("fitxemnif"), nif), campo(QStringLiteral("fitxempnom"), QStringLiteral("Empresa ") + id),
             campo(QStringLiteral("validada"), validada), tipo, tabla);
}

class EmpresasTest : public ::testing::Test {
protected:
    void abrir(int empresas, int filasPorGrid = 2)
    {
        QString anexos;
        for (int i = 1; i <= empresas; ++i) {
            anexos += anexo(QString::number(i), QStringLiteral("B0000000%1").arg(i), i == 3 ? utf8("NO") : utf8("SÍ"), filasPorGrid);
            if (i == 2)
                anexos += QStringLiteral("<anexo><id>pag1</id><datos_anexo><campos/><tablas/></datos_anexo></anexo>");
        }
        abrirDocumento(anexos);
        // The records as the pages write them: visit each company once without the question.
        EmpresaMostrada &m = form->partes().empresas().Mostrada();
        m.preguntar = false;
        for (int r = 2; r <= empresas; ++r)
            seleccionar(r);
        if (empresas > 0)
            seleccionar(1);
        m.preguntar = true;
        prompts.clear();
    }
    // Opens the records as they are stored.
    void abrirDocumento(const QString &anexos, const QString &camposProyecto = QString())
    {
        vvtest::escribirDocumentoColaborativo(QStringLiteral("Doc"), anexos, camposProyecto);
        form = std::make_unique<TFPIC>();
        form->setHost(&host);
        form->setFormHost(&host);
        vvtest::instalarPartesInertes(*form);
        instalarEmpresas(*form);
        instalarFilasGrid(*form);
        empresasParte = dynamic_cast<EmpresasPIC *>(&form->partes().empresas());
        filas = dynamic_cast<FilasGridPIC *>(&form->partes().filasGrid());
        form->AbrirSolicitud(QStringLiteral("Doc"));
    }
    XmlElement &anexos() { return *form->Anexos()->node(); }
    GridData &lista() { return *form->grid(QStringLiteral("empresaspp")); }
    TPBEditEx *pagina(const char *n) { return form->Frame_empresas1()->registry().get<TPBEditEx>(QLatin1String(n)); }
    GridData &gridPagina(const char *n) { return *form->Frame_empresas1()->registry().gridData(QLatin1String(n)); }
    void seleccionar(int fila) { lista().click(fila); }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    vvtest::HostFormulario host;
    std::unique_ptr<TFPIC> form;
    EmpresasPIC *empresasParte = nullptr;
    FilasGridPIC *filas = nullptr;
};

} // namespace

TEST_F(EmpresasTest, TheListEndsWithNovaEmpresa)
{
    abrir(0);
    EXPECT_EQ(lista().RowCount(), 2);
    EXPECT_EQ(lista().rowCells(1).mid(0, 3), (QStringList{utf8("<nova empresa>"), utf8("<nova empresa>"), QString()}));
    abrir(3);
    EXPECT_EQ(lista().RowCount(), 5);
    EXPECT_EQ(lista().cell(2, 3), QStringLiteral("No validada"));
    EXPECT_EQ(lista().cell(0, 4), utf8("<nova empresa>"));
}

TEST_F(EmpresasTest, ASwitchWithChangesAsksAndNoRestoresTheRecordsExactly)
{
    abrir(3);
    seleccionar(1);
    const QString antes = anexos().toXml();
    pagina("fitxempnom")->setText(QStringLiteral("Nou nom"));
    prompts.answer(false);
    seleccionar(2);
    EXPECT_EQ(prompts.lastText(), utf8("Les dades de l'empresa 1 han canviat. ¿Desitja guardar els canvis?"));
    EXPECT_EQ(anexos().toXml(), antes);
    EXPECT_EQ(pagina("fitxemnif")->text(), QStringLiteral("B00000002"));
    // Unchanged data ask nothing.
    prompts.clear();
    seleccionar(1);
    EXPECT_TRUE(prompts.records().isEmpty());
}

// The first shareholder of an empty capital grid is a change: a new company that holds only it
// is not dropped without the question.
TEST_F(EmpresasTest, AFirstShareholderOfANewCompanyAsksBeforeItIsDropped)
{
    abrir(1);
    vvtest::FakeDialogs dialogos;
    seleccionar(2); // "<nova empresa>"
    ASSERT_EQ(gridPagina("GridCapital_par").RowCount(), 2);
    dialogos.expect(QStringLiteral("TFCapital"), [](QDialog &d) {
        auto &capital = static_cast<dialogs::TFDeclaracion &>(d);
        for (const auto &[n, v] : {std::pair{"nom", "Soci"}, {"plantilla", "3"}, {"facturacio", "300,00"},
                                   {"participacio", "100,00"}})
            capital.edit(QLatin1String(n))->setText(QLatin1String(v));
        capital.Aceptar()->trigger();
        return int(QDialog::Rejected); // closed after the one shareholder
    });
    instalarAyudasGrid(*form).btnCapitalAfegir_parClick();
    EXPECT_EQ(dialogos.pending(), 0u);
    EXPECT_EQ(gridPagina("GridCapital_par").RowCount(), 2);
    EXPECT_EQ(gridPagina("GridCapital_par").cell(0, 1), QStringLiteral("Soci"));
    EXPECT_TRUE(form->partes().empresas().Mostrada().cambiada);
    prompts.answer(false);
    seleccionar(1);
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ha emplenat dades d'una nova empresa. Desitja guardar els canvis?")});
}

// Records written by another program, without most of what the pages store: after a save with
// no edit, closing finds nothing to save, whatever company is shown.
TEST_F(EmpresasTest, ASaveLeavesNothingForTheExitWhenTheRecordsLackWhatThePagesStore)
{
    abrirDocumento(anexo(QStringLiteral("1"), QStringLiteral("B00000001"), utf8("SÍ"))
                   + anexo(QStringLiteral("2"), QStringLiteral("B00000002"), utf8("NO")));
    ASSERT_EQ(lista().Row(), 1);
    ASSERT_EQ(lista().cell(2, 1), kValidada);
    form->GuardarSolicitud();
    EXPECT_TRUE(form->SinCambios());
    // The company not validated, shown next.
    seleccionar(2);
    form->GuardarSolicitud();
    EXPECT_TRUE(form->SinCambios());
    EXPECT_TRUE(form->FormClose());
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.lastText().toStdString();
}

// A record of another writer may lack a grid or a field: shown after a company that holds
// them, it shows them empty, and its save stores none of the other company's values.
TEST_F(EmpresasTest, ACompanyShownAfterAnotherShowsAndStoresNoneOfItsValues)
{
    const QString tipo = campo(QStringLiteral("fitxempsoltip"), QStringLiteral("0"))
        + campo(QStringLiteral("fitxempsoltip2"), QStringLiteral("micro"))
        + campo(QStringLiteral("fitxemppj1"), QStringLiteral("S"));
    // The project's name and dates, which the pages copy: the first record holds them, the
    // second does not, and its load marks no change.
    const std::pair<const char *, const char *> proyecto[] = {
        {"solproject", "fitxempproj"}, {"dginiral", "fitxempdginiral"}, {"dgfinral", "fitxempdgfinral"}};
    const QStringList valoresProyecto = {QStringLiteral("PROJECTE X"), QStringLiteral("01/02/2020"),
                                         QStringLiteral("31/12/2021")};
    QString camposProyecto, copiasProyecto;
    for (int i = 0; i < 3; ++i) {
        camposProyecto += campo(QLatin1String(proyecto[i].first), valoresProyecto.at(i));
        copiasProyecto += campo(QLatin1String(proyecto[i].second), valoresProyecto.at(i));
    }
    const QString primera = QStringLiteral("<anexo><id>1</id><datos_anexo><campos>%1</campos><tablas><tabla>"
                                           "<id>dcd3</id><filas>%2<fila/></filas></tabla></tablas></datos_anexo></anexo>")
                                .arg(campo(QStringLiteral("fitxemnif"), QStringLiteral("B00000001"))
                                         + campo(QStringLiteral("validada"), utf8("SÍ"))
                                         + campo(QStringLiteral("fitxempsigla"), QStringLiteral("ACME"))
                                         + campo(QStringLiteral("Imp7"), QStringLiteral("123,45")) + tipo
                                         + copiasProyecto,
                                     filaColab(QStringLiteral("ENT1"), QStringLiteral("1"), QStringLiteral("77,00"),
                                               QStringLiteral("1")));
    const QString segunda = QStringLiteral("<anexo><id>2</id><datos_anexo><campos>%1</campos><tablas/>"
                                           "</datos_anexo></anexo>")
                                .arg(campo(QStringLiteral("fitxemnif"), QStringLiteral("B00000002")) + tipo);
    abrirDocumento(primera + segunda, camposProyecto);
    ASSERT_EQ(lista().Row(), 1);
    ASSERT_FALSE(form->partes().empresas().Mostrada().cambiada);
    ASSERT_EQ(gridPagina("dcd3").cell(0, 1), QStringLiteral("ENT1"));
    ASSERT_EQ(pagina("Imp7")->text(), QStringLiteral("123,45"));
    form->partes().empresas().Mostrada().preguntar = false;
    seleccionar(2);

    const struct {
        const char *campo;
        QString mostrado;
        QString guardado;
    } casos[] = {
        {"fitxempsigla", QString(), QString()},
        {"Imp7", QStringLiteral("0,00"), QStringLiteral("0,00")},
        {"validada", QString(), QStringLiteral("NO")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pagina(c.campo)->text(), c.mostrado) << c.campo;
    EXPECT_EQ(gridPagina("dcd3").RowCount(), 2);
    EXPECT_EQ(gridPagina("dcd3").rowCells(1).join(QString()), QString());
    EXPECT_EQ(pagina("Imp5")->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(form->partes().empresas().Mostrada().cambiada) << "loading is no edit";

    form->registry().action(QStringLiteral("Guardar"))->trigger();
    const XmlElement &registro = *buscarAnexo(anexos(), QStringLiteral("2"));
    for (const auto &c : casos)
        EXPECT_EQ(campoAnexo(registro, QLatin1String(c.campo)), c.guardado) << c.campo;
    for (const char *ajeno : {"ENT1", "77,00", "123,45", "ACME"})
        EXPECT_FALSE(registro.toXml().contains(QLatin1String(ajeno))) << ajeno;
    EXPECT_EQ(lista().cell(2, 2), kNoValidada);
}

TEST_F(EmpresasTest, DeletingCompanyTwoOfFourWithPendingEditsChangesNoOtherRecord)
{
    abrir(4);
    QStringList otros;
    for (const char *id : {"1", "3", "4", "pag1"})
        otros << buscarAnexo(anexos(), QLatin1String(id))->find(QStringLiteral("datos_anexo"))->toXml();
    seleccionar(2);
    pagina("fitxempnom")->setText(QStringLiteral("Pendent"));
    prompts.answer(true);
    form->registry().action(QStringLiteral("Eliminar"))->trigger();
    EXPECT_EQ(prompts.records().first().text, utf8("Està segur que desitja eliminar la fitxa d'empresa seleccionada?"));
    QStringList ids;
    for (XmlElement *a : anexos().elements(QStringLiteral("anexo")))
        ids << a->childText(QStringLiteral("id"));
    EXPECT_EQ(ids, (QStringList{"1", "pag1", "2", "3"}));
    EXPECT_EQ(buscarAnexo(anexos(), QStringLiteral("1"))->find(QStringLiteral("datos_anexo"))->toXml(), otros.at(0));
    EXPECT_EQ(buscarAnexo(anexos(), QStringLiteral("2"))->find(QStringLiteral("datos_anexo"))->toXml(), otros.at(1));
    EXPECT_EQ(buscarAnexo(anexos(), QStringLiteral("3"))->find(QStringLiteral("datos_anexo"))->toXml(), otros.at(2));
    EXPECT_EQ(buscarAnexo(anexos(), QStringLiteral("pag1"))->find(QStringLiteral("datos_anexo"))->toXml(), otros.at(3));
    EXPECT_EQ(lista().RowCount(), 5);
}

TEST_F(EmpresasTest, ARepeatedNifIsReportedOnlyAgainstAValidatedCompany)
{
    abrir(3);
    seleccionar(2);
    pagina("fitxemnif")->setText(QStringLiteral("B00000003")); // company 3 is not validated
    form->registry().action(QStringLiteral("Validar"))->trigger();
    EXPECT_FALSE(host.mensajes.contains(utf8("El camp \"NIF\" està repetit en la taula d'empreses.")));
    EXPECT_FALSE(host.mensajes.isEmpty()); // the empty required fields of the pages
    EXPECT_EQ(lista().cell(2, 2), QStringLiteral("No validada"));
    pagina("fitxemnif")->setText(QStringLiteral("B00000001"));
    host.mensajes.clear();
    form->registry().action(QStringLiteral("Validar"))->trigger();
    EXPECT_TRUE(host.mensajes.contains(utf8("El camp \"NIF\" està repetit en la taula d'empreses.")));
}

TEST_F(EmpresasTest, DeletingAnActivityWithTenStoredCompanies)
{
    abrir(10, 50);
    GridData &act = *form->grid(QStringLiteral("act"));
    for (int i = 1; i <= 4; ++i)
        AnadirFila(act, {QString::number(i), QStringLiteral("A%1").arg(i)});
    act.setRow(2, false);
    prompts.answer(true);
    const vvtest::RelojProcesador reloj;
    ASSERT_TRUE(CascadaActividadEliminar(*filas, 2));
    const qint64 ms = reloj.ms();
    std::printf("[ figure ] activity deletion, 10 companies x 50 rows: %lld ms of processor time\n",
                static_cast<long long>(ms));
#if !defined(__SANITIZE_ADDRESS__) // the bound holds for the plain build, where it is measured
    EXPECT_LT(ms, 10000);
#endif
    // Every stored company lost the rows of activity 2 and had 3 and 4 renumbered.
    for (int id = 1; id <= 10; ++id) {
        XmlElement *a = buscarAnexo(anexos(), QString::number(id));
        ASSERT_TRUE(a);
        const QString xml = a->toXml();
        EXPECT_FALSE(xml.contains(QStringLiteral("<columna>4</columna><columna>1</columna>"))) << id;
    }
}

// "No" to the management-costs question asks before it empties the management grid `dad3` of the
// companies that hold rows there (a page the form never shows), naming them; each is stored with
// a total of "0,00" and the company shown before is shown again. Declining changes nothing.
TEST_F(EmpresasTest, AnsweringNoEmptiesTheCompaniesManagementRowsAfterNamingThem)
{
    const auto conGestion = [](const QString &xml, const QString &importe) {
        QString a = xml;
        return a.replace(QStringLiteral("</tablas>"),
                         vvtest::tablaXml(QStringLiteral("dad3"), {{utf8("Coordinació"), "R", "1", importe}})
                             + QStringLiteral("</tablas>"));
    };
    abrirDocumento(conGestion(anexo("1", "B00000001", utf8("SÍ")), "600,00") + anexo("2", "B00000002", utf8("SÍ"))
                   + conGestion(anexo("3", "B00000003", utf8("SÍ")), "100,00"));
    form->partes().empresas().Mostrada().preguntar = false;
    seleccionar(2);
    form->partes().empresas().Mostrada().preguntar = true;
    instalarDeclaraciones(*form); // the boxes run their handler as they toggle
    auto *no = form->registry().get<TCheckBoxEx>(QStringLiteral("noeranet"));
    auto *si = form->registry().get<TCheckBoxEx>(QStringLiteral("sieranet"));
    const QString antes = anexos().toXml();
    // (Company 1, left unchanged when 2 was shown, keeps its record as stored.)
    const QString pregunta = utf8("Aquest canvi suposa esborrar les despeses derivades de la gestió del projecte de "
                               "l'entitat participant número \"1\" (Empresa 1) i de l'entitat participant número "
                               "\"3\" (Empresa 3), desitja continuar?");

    // Refused, the question is left unanswered as it was.
    prompts.answer(false);
    no->setChecked(true);
    EXPECT_EQ(prompts.texts(), QStringList{pregunta});
    EXPECT_FALSE(si->isChecked());
    EXPECT_FALSE(no->isChecked());
    EXPECT_EQ(anexos().toXml(), antes);

    prompts.clear();
    prompts.answer(true);
    si->setChecked(false);
    no->setChecked(true);
    EXPECT_EQ(prompts.texts(), QStringList{pregunta});
    EXPECT_TRUE(no->isChecked());
    EXPECT_TRUE(empresasConFilas(anexos(), QStringLiteral("dad3")).isEmpty());
    for (const char *id : {"1", "3"})
        EXPECT_EQ(campoAnexo(*buscarAnexo(anexos(), QLatin1String(id)), QStringLiteral("Imp3")), QStringLiteral("0,00")) << id;
    EXPECT_EQ(lista().Row(), 2);
    EXPECT_EQ(pagina("fitxemnif")->text(), QStringLiteral("B00000002"));
}

// An edit withdraws a validation in the list at once; a No to the saving question then restores
// the record ("SÍ") and the list with it. The repeated-NIF check reads the list, as the user sees it.
TEST_F(EmpresasTest, TheRepeatedNifCheckReadsTheListsStates)
{
    abrir(3);
    seleccionar(1);
    pagina("fitxempnom")->setText(QStringLiteral("Nou nom"));
    EXPECT_EQ(lista().cell(2, 1), QStringLiteral("No validada"));
    prompts.answer(false);
    seleccionar(2);
    ASSERT_EQ(campoAnexo(*buscarAnexo(anexos(), QStringLiteral("1")), QStringLiteral("validada")), utf8("SÍ"));
    EXPECT_EQ(lista().cell(2, 1), QStringLiteral("validada"));
    pagina("fitxemnif")->setText(QStringLiteral("B00000001"));
    form->registry().action(QStringLiteral("Validar"))->trigger();
    EXPECT_TRUE(host.mensajes.contains(utf8("El camp \"NIF\" està repetit en la taula d'empreses.")));
    lista().setCell(2, 1, QStringLiteral("No validada"));
    host.mensajes.clear();
    form->registry().action(QStringLiteral("Validar"))->trigger();
    EXPECT_FALSE(host.mensajes.contains(utf8("El camp \"NIF\" està repetit en la taula d'empreses.")));
    // A state cell that reads "validada" counts, whatever its record holds.
    lista().setCell(2, 3, QStringLiteral("validada"));
    pagina("fitxemnif")->setText(QStringLiteral("B00000003"));
    host.mensajes.clear();
    form->registry().action(QStringLiteral("Validar"))->trigger();
    EXPECT_TRUE(host.mensajes.contains(utf8("El camp \"NIF\" està repetit en la taula d'empreses.")));
}

// "Nova empresa" selects the last row, which runs the list's click only when the selection
// moves, and then shows the new company once.
TEST_F(EmpresasTest, NovaEmpresaRunsTheListsClickOnlyWhenTheSelectionMoves)
{
    abrir(2);
    int clics = 0;
    EmpresasPIC *e = empresasParte;
    lista().setClickHandler([&clics, e] {
        ++clics;
        e->empresasppClick();
    });
    QAction *nova = form->registry().action(QStringLiteral("Nova"));
    nova->trigger();
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(lista().Row(), 3);
    nova->trigger();
    EXPECT_EQ(clics, 1) << "the row stays: only the action's own click";
    EXPECT_EQ(pagina("fitxempnum")->text(), QStringLiteral("3"));
}

// Coming to the participants page of a project that is not collaborative says what to do
// first; the page opens anyway.
TEST_F(EmpresasTest, TheParticipantsPageTellsANonCollaborativeProjectWhatToDoFirst)
{
    const QString avis = utf8("Per poder introduir aquest apartat, primer cal consignar el tipus de projecte a l'apartat 3. "
                           "Només caldrà emplenar la fitxa de participants pels projectes col·laboratius, si s'escau.");
    abrir(1);
    QWidget *pagina5 = form->registry().widget(QStringLiteral("pagina5"));
    form->AdvPageControl1()->setCurrentWidget(pagina5);
    EXPECT_FALSE(prompts.texts().contains(avis)) << "a collaborative project";
    form->AdvPageControl1()->setCurrentIndex(0);
    DataControl::of(form->registry().widget(QStringLiteral("projtipus")))->setFieldText(QStringLiteral("Individual"));
    form->AdvPageControl1()->setCurrentWidget(pagina5);
    EXPECT_EQ(prompts.texts().count(avis), 1);
    EXPECT_EQ(form->AdvPageControl1()->currentWidget(), pagina5);
}
