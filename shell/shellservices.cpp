/*
 * Provides the shell's default hooks. Eight ShellServices members and three OnlineRoute members
 * throw ParteNoInstalada carrying their own qualified name, so any call that no derived class
 * overrides fails with that name. The about box, the web help, the print notice, the Java look-up
 * and the agency's web page are carried out here with the shell's own dialogs and the dialog
 * factory. UltimoErrorEnvio answers an empty string.
 */
#include "shell/shellservices.h"

#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "shell/documentwindow.h"
#include "shell/tfajudaweb.h"
#include "shell/tfimprimir.h"
#include "shell/tfjava.h"
#include "shell/tfquant.h"

#include <QDesktopServices>
#include <QUrl>

namespace vv::shell {

QString direccionWebAgencia()
{
    // When VEVERIVOV_WEB_DUDAV is set and not empty it wins; an empty value counts as unset, so
    // the built-in address is used.
    const QString env = qEnvironmentVariable("VEVERIVOV_WEB_DUDAV");
    return env.isEmpty() ? QStringLiteral("https://www.dudav.cat/") : env;
}

ShellServices::~ShellServices() = default;

void ShellServices::abrirPanel(QWidget *) { throw ParteNoInstalada("ShellServices::abrirPanel"); }
void ShellServices::nuevaSolicitud(QWidget *) { throw ParteNoInstalada("ShellServices::nuevaSolicitud"); }
void ShellServices::importar(QWidget *) { throw ParteNoInstalada("ShellServices::importar"); }
void ShellServices::exportar(QWidget *) { throw ParteNoInstalada("ShellServices::exportar"); }
void ShellServices::configuracionCentral(QWidget *) { throw ParteNoInstalada("ShellServices::configuracionCentral"); }
void ShellServices::conexionInternet(QWidget *) { throw ParteNoInstalada("ShellServices::conexionInternet"); }
void ShellServices::configuracionJava(QWidget *) { throw ParteNoInstalada("ShellServices::configuracionJava"); }
bool ShellServices::buscarJava()
{
    TFJava dialogo;
    // An empty path from the hidden dialog means no runtime was found: no button is clicked and
    // the answer is false.
    if (dialogo.BuscarJava().isEmpty())
        return false;
    // The found path is stored at every start, through the dialog's own steps, unseen.
    dialogo.BbuscarClick();
    dialogo.BitBtn1Click();
    return true;
}

DocumentWindow *ShellServices::abrirDocumento(const QString &, DocumentWindowList &)
{
    throw ParteNoInstalada("ShellServices::abrirDocumento");
}

void ShellServices::acercaDe(QWidget *parent)
{
    auto quant = createDialog<TFQuant>(parent);
    execDialog(*quant);
}

void ShellServices::ayudaWeb(QWidget *)
{
    // Made without a parent because TFAjudaWeb's constructor takes none, so the parent passed in
    // is not used.
    auto ayuda = createDialog<TFAjudaWeb>();
    // A help page that cannot be read was told; an empty window would say nothing more.
    if (ayuda->Mostrar(1))
        execDialog(*ayuda);
}

// Fimprimir() is the run's single notice, which the start-up sequence creates before the main
// window shows; here it is only shown modal.
void ShellServices::avisoImprimir(QWidget *) { execDialog(Fimprimir()); }
void ShellServices::abrirWeb() { QDesktopServices::openUrl(QUrl(direccionWebAgencia())); }

OnlineRoute::~OnlineRoute() = default;

bool OnlineRoute::confirmar(QWidget *) { throw ParteNoInstalada("OnlineRoute::confirmar"); }
int OnlineRoute::ObtenerCodigo(DocumentWindow &) { throw ParteNoInstalada("OnlineRoute::ObtenerCodigo"); }
void OnlineRoute::EnviarDatos(DocumentWindow &) { throw ParteNoInstalada("OnlineRoute::EnviarDatos"); }
QString OnlineRoute::UltimoErrorEnvio() const { return {}; }

} // namespace vv::shell
