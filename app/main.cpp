#include "annex/comandos.h"
#include "annex/comprobadorpdf.h"
#include "annex/pipeline.h"
#include "core/programfolder.h"
#include "core/widgets/idioma.h"
#include "core/widgets/messageboxprompter.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfbarraespera.h"
#include "dialogs/tfpobl.h"
#include "dialogs/tgraphichintwindow.h"
#include "export/fuenteformulario.h"
#include "form/formwiring.h"
#include "form/partesformulario.h"
#include "shell/shellservices.h"
#include "shell/startup.h"
#include "shell/tfconexioninternet.h"
#include "submission/dialogos.h"
#include "submission/fuenteanexo.h"
#include "submission/rutaenlinea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// The final annex's "#xmlexp#" takes the `dades` export of the form.
class ExportacionAplicacion : public vv::annex::ExportacionDades {
public:
    QByteArray GenerarXML(vv::form::TFPIC &form) override { return vv::exportacion::GenerarXML(form); }
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer inicio;
    inicio.start();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("veverivov"));
    // Qt's own dialogs, menus and texts in Catalan, as the program's.
    vv::instalarIdiomaQt(app);
    vv::MessageBoxPrompter prompter;
    vv::setPrompter(&prompter);

    // Every tool tip of the program uses our hint window.
    vv::dialogs::TGraphicHintWindow::instalar(&app);
    // Copies of documents show the wait bar while they run.
    vv::dialogs::instalarEsperaCopias();
    // The settings dialogs show their help texts in the help window.
    vv::shell::TFConexionInternet::setMostrarAyuda([](QWidget *parent, const QString &fichero, int alto, int ancho) {
        vv::dialogs::MostrarAyuda(parent, alto, ancho, QFileInfo(fichero).fileName());
    });

    // Documents open into the application form, with its checks, validation and code.
    vv::form::instalarPartesFormulario();
    // The attached project report's second opinion: the in-house PDF library.
    vv::annex::instalarComprobadorPDF();
    // What a killed PDF run left behind goes before anything else runs.
    vv::annex::LimpiarTrabajoInterrumpido(vv::programPath(QStringLiteral("java")));
    // The draft and the final annex.
    vv::annex::instalarAnexo();
    ExportacionAplicacion exportacion;
    vv::annex::setExportacionDades(&exportacion);
    const std::unique_ptr<vv::shell::ShellServices> servicios = vv::form::crearServiciosFormulario();
    // The online route: code request, submission of the annex's package with the export, and
    // the failure dialog with printing without the agency's code.
    vv::submission::FuenteEnvioAnexo fuenteEnvio;
    vv::submission::instalarFuenteEnvio(&fuenteEnvio);
    vv::submission::instalarRutaEnLinea();
    vv::submission::RutaEnLinea ruta;
    const int status = vv::shell::ejecutarAplicacion(app, *servicios, ruta, inicio, [] {
        vv::dialogs::Fpobl();
        vv::submission::Fsalir();
    });
    vv::submission::instalarFuenteEnvio(nullptr);
    vv::annex::setExportacionDades(nullptr);
    vv::setPrompter(nullptr);
    return status;
}
