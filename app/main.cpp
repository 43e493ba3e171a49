#include "annex/comandos.h"
#include "annex/comprobadorpdf.h"
#include "core/widgets/messageboxprompter.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfpobl.h"
#include "dialogs/tgraphichintwindow.h"
#include "form/formwiring.h"
#include "form/partesformulario.h"
#include "shell/shellservices.h"
#include "shell/startup.h"
#include "shell/tfconexioninternet.h"
#include "submission/dialogos.h"
#include "submission/rutaenlinea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QElapsedTimer inicio;
    inicio.start();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("veverivov"));
    vv::MessageBoxPrompter prompter;
    vv::setPrompter(&prompter);

    // Every tool tip of the program uses our hint window.
    vv::dialogs::TGraphicHintWindow::instalar(&app);
    // The settings dialogs show their help texts in the help window.
    vv::shell::TFConexionInternet::setMostrarAyuda([](QWidget *parent, const QString &fichero, int alto, int ancho) {
        vv::dialogs::MostrarAyuda(parent, alto, ancho, QFileInfo(fichero).fileName());
    });

    // Documents open into the application form, with its checks, validation and code.
    vv::form::instalarPartesFormulario();
    // The attached project report's second opinion: the in-house PDF library.
    vv::annex::instalarComprobadorPDF();
    // The draft and the final annex.
    vv::annex::instalarAnexo();
    const std::unique_ptr<vv::shell::ShellServices> servicios = vv::form::crearServiciosFormulario();
    // The online route: code request, submission and the failure dialog with printing without
    // the agency's code. The package it sends comes from the annex and the export once they
    // install their part (vv::submission::instalarFuenteEnvio); until then a submission fails
    // with a clear text.
    vv::submission::instalarRutaEnLinea();
    vv::submission::RutaEnLinea ruta;
    const int status = vv::shell::ejecutarAplicacion(app, *servicios, ruta, inicio, [] {
        vv::dialogs::Fpobl();
        vv::submission::Fsalir();
    });
    vv::setPrompter(nullptr);
    return status;
}
