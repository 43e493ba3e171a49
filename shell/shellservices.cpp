#include "shell/shellservices.h"

#include "core/prompter.h"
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
    const QString env = qEnvironmentVariable("VEVERIVOV_WEB_DUDAV");
    return env.isEmpty() ? QStringLiteral("https://www.dudav.cat/") : env;
}

ShellServices::~ShellServices() = default;

void ShellServices::abrirPanel(QWidget *) { prompter().info(funcionNoDisponible()); }
void ShellServices::nuevaSolicitud(QWidget *) { prompter().info(funcionNoDisponible()); }
void ShellServices::importar(QWidget *) { prompter().info(funcionNoDisponible()); }
void ShellServices::exportar(QWidget *) { prompter().info(funcionNoDisponible()); }
void ShellServices::configuracionCentral(QWidget *) { prompter().info(funcionNoDisponible()); }
void ShellServices::conexionInternet(QWidget *) { prompter().info(funcionNoDisponible()); }
void ShellServices::configuracionJava(QWidget *) { prompter().info(funcionNoDisponible()); }
bool ShellServices::buscarJava()
{
    TFJava dialogo;
    if (dialogo.BuscarJava().isEmpty())
        return false;
    // The found path is stored at every start, through the dialog's own steps, unseen.
    dialogo.BbuscarClick();
    dialogo.BitBtn1Click();
    return true;
}

DocumentWindow *ShellServices::abrirDocumento(const QString &, DocumentWindowList &)
{
    prompter().info(funcionNoDisponible());
    return nullptr;
}

void ShellServices::acercaDe(QWidget *parent)
{
    auto quant = createDialog<TFQuant>(parent);
    execDialog(*quant);
}

void ShellServices::ayudaWeb(QWidget *)
{
    auto ayuda = createDialog<TFAjudaWeb>();
    ayuda->Mostrar(1);
    execDialog(*ayuda);
}

void ShellServices::avisoImprimir(QWidget *) { execDialog(Fimprimir()); }
void ShellServices::abrirWeb() { QDesktopServices::openUrl(QUrl(direccionWebAgencia())); }

OnlineRoute::~OnlineRoute() = default;

bool OnlineRoute::confirmar(QWidget *)
{
    prompter().info(funcionNoDisponible());
    return false;
}

int OnlineRoute::ObtenerCodigo(DocumentWindow &)
{
    prompter().info(funcionNoDisponible());
    return 0;
}

void OnlineRoute::EnviarDatos(DocumentWindow &) { prompter().info(funcionNoDisponible()); }
QString OnlineRoute::UltimoErrorEnvio() const { return {}; }

} // namespace vv::shell
