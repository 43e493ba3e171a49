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
#include "form/partesformulario.h"
#include "form/tfpic.h"

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::exportacion;
using namespace vvtest;

namespace {

void poner(form::TFPIC &form, const char *nombre, const QString &texto)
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
    poner(form, "solproject", u8("Projecte Sol·licitat"));
    poner(form, "dadgmem", QStringLiteral("u\r\ndos"));
    poner(form, "dadgnemp", QStringLiteral("1"));
    poner(form, "dadesnom_2", QStringLiteral("Centre"));
    poner(form, "solemp", QStringLiteral("Empresa")); // an upper-case field
    form.registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setItemIndex(4);
    marcar(form, "pj2", true);
    marcar(form, "sol2", true);
    marcar(form, "sol4", false);
    form.grid(QStringLiteral("mem2_5"))->setCell(1, 1, QStringLiteral("EXP-F"));
    form.grid(QStringLiteral("dpc"))->setRowCells(1, {"Persona", "Carrec", "R", "1", "10", "20,00", "200,00"});
    poner(form, "persrecercasol", QStringLiteral("200,00"));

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
    EXPECT_EQ(valor(doc, "projecte/empreses/empresa[0]/distribcapital/accionista/dcnom"), QStringLiteral("Soci"));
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
        poner(form, "dadgnemp", QStringLiteral("2"));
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
