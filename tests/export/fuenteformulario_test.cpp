#include "export/fuenteformulario.h"

#include "common/documentoempresas.h"
#include "common/fakeprompter.h"
#include "common/fixturadades.h"
#include "common/formulariocompleto.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "export/esquemadades.h"
#include "form/description.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::exportacion;
using namespace vvtest;

namespace {

void ponerEnFormulario(form::TFPIC &form, const char *nombre, const QString &texto)
{
    DataControl::of(form.registry().widget(QLatin1String(nombre)))->setFieldText(texto);
}

void marcar(form::TFPIC &form, const char *nombre, bool on)
{
    form.registry().get<TCheckBoxEx>(QLatin1String(nombre))->setChecked(on);
}

// The real form: every component the export reads exists with the kind it is read as, combo
// boxes give their text, memos their lines joined by CR LF, and the stored company records
// of the form's document are exported.
TEST(FuenteFormularioTest, ExportsTheFormsControlsGridsAndRecords)
{
    TempProgramFolder carpeta;
    form::TFPIC form;
    completarSolicitud(form);
    ponerEnFormulario(form, "solproject", u8("Projecte Sol·licitat"));
    ponerEnFormulario(form, "dadgmem", QStringLiteral("u\r\ndos"));
    ponerEnFormulario(form, "dadgnemp", QStringLiteral("1"));
    ponerEnFormulario(form, "dadesnom_2", QStringLiteral("Centre"));
    ponerEnFormulario(form, "solemp", QStringLiteral("Empresa")); // an upper-case field
    form.registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setItemIndex(4);
    marcar(form, "pj2", true);
    marcar(form, "sol2", true);
    marcar(form, "sol4", false);
    form.grid(QStringLiteral("mem2_5"))->setCell(1, 1, QStringLiteral("EXP-F"));
    form.grid(QStringLiteral("dpc"))->setRowCells(1, {"Persona", "Carrec", "R", "1", "10", "20,00", "200,00"});
    ponerEnFormulario(form, "persrecercasol", QStringLiteral("200,00"));

    FuentePrueba registros;
    registros.anadirAnexo(QStringLiteral("1"), camposParticipante(1, false, QStringLiteral("2")), tablasParticipante(1));
    form.Documento().setRoot(QStringLiteral("solicitud")).appendCopy(
        *registros.documento.root()->find(QStringLiteral("datos")));

    const XmlDocument doc = leer(GenerarXML(form));
    EXPECT_EQ(carpeta.read(QStringLiteral("xml_envio.xml")).size() > 0, true);
    EXPECT_EQ(erroresEsquema(*doc.root()), QStringList());
    EXPECT_EQ(valor(doc, "projecte/titolproj"), u8("Projecte Sol·licitat"));
    EXPECT_EQ(valor(doc, "projecte/breudesc"), QStringLiteral("u\ndos"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/nom"), QStringLiteral("Centre (EMPRESA)"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/midaempresa"), QStringLiteral("OI"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/altresajutssol"), QStringLiteral("S"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/altresajuts/altreajut/codiexpaj"), QStringLiteral("EXP-F"));
    // An "organisme intermedi" states no shareholders, whatever its grid holds.
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/distribcapital/accionista/dcnom"), QStringLiteral("-"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/fases/fase/pressupost/catcon/detallscostos/detallcost/detallnom"),
              QStringLiteral("Persona"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[1]/midaempresa"), QStringLiteral("ME"));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[1]/nom"), QStringLiteral("fitxempnom.1"));

    // The other branches read the company's own address, CNAE and activity and the de minimis grid.
    marcar(form, "pj2", false);
    marcar(form, "sol4", true);
    const XmlDocument otro = leer(GenerarXML(form));
    EXPECT_EQ(valor(otro, "projecte/empreses/empresa[0]/nom"), QStringLiteral("EMPRESA"));
    EXPECT_EQ(valor(otro, "projecte/empreses/empresa[0]/altresajuts/altreajut[1]/tipusregimaj"),
              QStringLiteral("Minimis"));
}

// A "pag" record between two companies, as the annex may store them, changes neither the
// participants' totals nor the export: the same as when it comes after the last company.
TEST(FuenteFormularioTest, APagRecordBetweenCompaniesChangesNeitherTheTotalsNorTheExport)
{
    struct Resultado {
        QStringList totales;
        QByteArray dades;
    };
    const auto exportar = [](const QString &anexos) {
        TempProgramFolder carpeta;
        FakePrompter prompts;
        escribirDocumentoEmpresas(QStringLiteral("Doc"), anexos);
        form::TFPIC form;
        form::instalarPartes(form);
        form.AbrirSolicitud(QStringLiteral("Doc"));
        ponerEnFormulario(form, "dadgnemp", QStringLiteral("2"));
        const GridData &dsp = *form.grid(QStringLiteral("dsp"));
        Resultado r;
        r.totales << QString::number(dsp.RowCount()) << dsp.cell(9, 2) << dsp.cell(9, 3);
        for (const char *c : {"fintotal", "solinvpre"})
            r.totales << DataControl::of(form.registry().widget(QLatin1String(c)))->fieldText();
        r.dades = GenerarXML(form);
        return r;
    };
    const QString pag = QStringLiteral("<anexo><id>pag2</id><datos_anexo><campos/><tablas/></datos_anexo></anexo>");
    const Resultado alFinal = exportar(empresaXml(1, 3) + empresaXml(2, 5) + pag);
    const Resultado enMedio = exportar(empresaXml(1, 3) + pag + empresaXml(2, 5));
    EXPECT_EQ(alFinal.totales, (QStringList{"4", "300,00", "500,00", "800,00", "800,00"}));
    EXPECT_EQ(enMedio.totales, alFinal.totales);
    EXPECT_TRUE(alFinal.dades.contains("<costprevist>800,00</costprevist>"));
    EXPECT_EQ(enMedio.dades, alFinal.dades);
}

// The participant's leaves of the declarations that no company page asks, in export order.
QStringList declaracionesSinPagina(const XmlDocument &doc, int empresa)
{
    QStringList r;
    for (const char *hoja : {"contractpub", "normambient", "declambient", "normcontaminacio", "xarxanatura"})
        r << valor(doc, QStringLiteral("projecte/empreses/empresa[%1]/%2").arg(empresa).arg(QLatin1String(hoja)));
    return r;
}

// A form with every part, on the stored document "Doc".
struct FormularioAbierto {
    explicit FormularioAbierto(const QString &anexos)
    {
        escribirDocumentoEmpresas(QStringLiteral("Doc"), anexos);
        form::instalarPartes(form);
        form.AbrirSolicitud(QStringLiteral("Doc"));
    }
    GridData &lista() { return *form.grid(QStringLiteral("empresaspp")); }
    void ponerPagina(const char *nombre, const QString &texto)
    {
        DataControl::of(form.Frame_empresas1()->registry().widget(QLatin1String(nombre)))->setFieldText(texto);
    }
    void guardarEmpresa() { form.registry().action(QStringLiteral("Guardar"))->trigger(); }

    TempProgramFolder carpeta;
    FakePrompter prompts;
    form::TFPIC form;
};

// Two companies entered on the company pages: no page asks these declarations, so the export
// states no answer for either company.
TEST(FuenteFormularioTest, CompaniesMadeInTheProgramExportNoAnswerToTheDeclarationsNoPageAsks)
{
    FormularioAbierto f(QString{});
    ponerEnFormulario(f.form, "dadgnemp", QStringLiteral("2"));
    for (int i = 1; i <= 2; ++i) {
        f.lista().click(f.lista().RowCount() - 1); // "<nova empresa>"
        f.ponerPagina("fitxempnom", QStringLiteral("Empresa %1").arg(i));
        f.ponerPagina("fitxemnif", QStringLiteral("B0000000%1").arg(i));
        f.guardarEmpresa();
    }
    ASSERT_EQ(f.form.Anexos()->node()->elements(QStringLiteral("anexo")).size(), 2);
    const XmlDocument doc = leer(GenerarXML(f.form));
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[2]/nom"), QStringLiteral("EMPRESA 2"));
    for (int e : {1, 2})
        EXPECT_EQ(declaracionesSinPagina(doc, e), QStringList(5, QStringLiteral("-"))) << e;
    EXPECT_TRUE(f.prompts.records().isEmpty()) << f.prompts.lastText().toStdString();
}

// Records of another writer: two with the same stored data and none of these declarations, a
// third that holds them. Whichever company is shown when the document is saved (and so stored
// from the pages), the first two export alike and the third keeps its own answers.
TEST(FuenteFormularioTest, TheDeclarationsNoPageAsksDoNotDependOnTheCompanyShownAtTheSave)
{
    QString respondidas;
    for (const char *d : form::kDeclaracionesSinPagina)
        respondidas += campoXml(QLatin1String(d), QStringLiteral("S"));
    QString tercera = empresaXml(3, 1);
    tercera.replace(QStringLiteral("<campos>"), QStringLiteral("<campos>") + respondidas);
    FormularioAbierto f(empresaXml(1, 1) + empresaXml(2, 1) + tercera);
    ponerEnFormulario(f.form, "dadgnemp", QStringLiteral("3"));
    for (int mostrada : {1, 2, 3}) {
        if (f.lista().Row() != mostrada)
            f.lista().click(mostrada);
        f.form.GuardarSolicitud();
        const XmlDocument doc = leer(GenerarXML(f.form));
        EXPECT_EQ(declaracionesSinPagina(doc, 1), QStringList(5, QStringLiteral("-"))) << mostrada;
        EXPECT_EQ(declaracionesSinPagina(doc, 2), QStringList(5, QStringLiteral("-"))) << mostrada;
        EXPECT_EQ(declaracionesSinPagina(doc, 3), QStringList(5, QStringLiteral("S"))) << mostrada;
    }
    EXPECT_TRUE(f.prompts.records().isEmpty()) << f.prompts.lastText().toStdString();
}

TEST(FuenteFormularioTest, MissingOrMistypedComponentFailsLoudly)
{
    form::TFPIC form;
    const FuenteFormulario fuente(form);
    EXPECT_THROW(fuente.text(QStringLiteral("noexisteix")), VvError);
    EXPECT_THROW(fuente.text(QStringLiteral("pj2")), VvError);       // a check box
    EXPECT_THROW(fuente.checked(QStringLiteral("solemp")), VvError); // an edit
    EXPECT_THROW(fuente.grid(QStringLiteral("solemp")), VvError);
    EXPECT_NO_THROW(fuente.grid(QStringLiteral("GridCapital")));
    // A form that has no document yet exports its applicant only.
    EXPECT_EQ(fuente.solicitud(), nullptr);
}

} // namespace
