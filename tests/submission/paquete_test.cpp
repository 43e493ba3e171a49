// The submission with the application's own package source: the annex's pages with the
// barcode and the `dades` export as "xmltelma.xml", as the agency stand-in receives them.
#include "submission/fuenteanexo.h"

#include "annex/comandos.h"
#include "annex/construir.h"
#include "annex/tforms.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/formulariocompleto.h"
#include "common/testsupport.h"
#include "entorno.h"
#include "export/fuenteformulario.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using namespace vvtest;
using vv::agency::ServidorAgencia;

// Routes the annex's export hook to exportacion::GenerarXML, so the package that is sent and the
// expected text checked at the end come from the same generator.
class ExportacionForm : public annex::ExportacionDades {
public:
    QByteArray GenerarXML(form::TFPIC &form) override { return exportacion::GenerarXML(form); }
};

TEST(PaqueteRealTest, SubmissionCarriesTheAnnexPackageWithBarcodeAndExport)
{
    TempProgramFolder carpeta;
    FakeDialogs dialogos;
    FakePrompter prompter;
    // Each template named by annex::plantillas() is copied from the build's app/Plantillas folder
    // into the temporary program folder before the form is opened.
    QDir().mkpath(carpeta.path() + "/Plantillas");
    for (const QString &p : annex::plantillas())
        QFile::copy(QStringLiteral(VV_BUILD_DIR "/app/Plantillas/") + p + ".bd", carpeta.path() + "/Plantillas/" + p + ".bd");
    ServidorAgencia agencia;
    ASSERT_TRUE(agencia.escuchar());
    Ajustes a;
    // The settings carry the port of the listening ServidorAgencia, so both connections of the
    // flow reach it.
    a.puerto = QString::number(agencia.puerto());
    escribirAjustes(a);
    guardarDocumento();
    ExportacionForm exportacion;
    // The export hook and the previous send source are put back after EnviarDatos, before any of
    // the result checks run.
    annex::setExportacionDades(&exportacion);
    FuenteEnvioAnexo fuente;
    FuenteEnvio *anterior = instalarFuenteEnvio(&fuente);

    FormPrueba form;
    form.setParteAnexo(std::make_unique<annex::AnexoPIC>());
    form.AbrirSolicitud(QStringLiteral("Prova"));
    completarSolicitud(form);
    DataControl::of(form.registry().widget(QStringLiteral("ruta")))->setFieldText(QString());
    // There are two connection dialogs, one for ObtenerCodigo and one for EnviarDatos, which
    // matches the two requests asserted below, and each runs its real exec.
    for (int i = 0; i < 2; ++i)
        dialogos.expect(QStringLiteral("TFSocket"), [](QDialog &d) { return d.exec(); });
    ASSERT_EQ(ObtenerCodigo(form), 1) << UltimoErrorEnvio().toStdString();
    form.GuardarSolicitud();
    EnviarDatos(form);
    instalarFuenteEnvio(anterior);
    annex::setExportacionDades(nullptr);

    EXPECT_EQ(form.Estado(), form::kEstadoPresentada) << UltimoErrorEnvio().toStdString();
    ASSERT_EQ(agencia.peticiones().size(), 2);
    QByteArray xml;
    // Request [1] is the second one, the submission. If it has several fields named "xml" the last
    // one wins, and if it has none, xml stays empty.
    for (const auto &c : vv::agency::camposFormulario(agencia.peticiones()[1].cuerpo))
        if (c.first == "xml")
            xml = c.second;
    // The field's alternative base64 is decoded, re-encoded with CodificaB64 and passed through
    // ZlibB64AStream to get the package as XML text.
    const QByteArray texto = ZlibB64AStream(CodificaB64(vv::agency::decodificarB64Alt(xml)));
    QXmlStreamReader lector(texto);
    int documentos = 0;
    QByteArray primero;
    while (!lector.atEnd()) {
        lector.readNext();
        if (!lector.isStartElement())
            continue;
        // Every tform start element is counted. For the first one only, the span from just after
        // its start tag through its end tag is cut out by reading characterOffset before and after
        // skipCurrentElement.
        if (lector.name() == QLatin1String("tform") && ++documentos == 1) {
            const qint64 inicio = lector.characterOffset();
            lector.skipCurrentElement();
            primero = texto.mid(inicio, lector.characterOffset() - inicio);
        }
    }
    EXPECT_FALSE(lector.hasError()) << lector.errorString().toStdString();
    EXPECT_GE(documentos, 1);
    EXPECT_TRUE(primero.contains("codigobarras")) << primero.left(300).toStdString();
    // The attachment "xmltelma.xml" holds the export that the agency gets.
    EXPECT_TRUE(texto.contains("xmltelma.xml"));
    // The expected export is encoded with TextoZlibB64 and searched for verbatim, so the package
    // must carry it in exactly that encoding.
    EXPECT_TRUE(texto.contains(TextoZlibB64(exportacion::GenerarXML(form))));
}

} // namespace
