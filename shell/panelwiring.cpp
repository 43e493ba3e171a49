/*
 * Implements the shell services by building each dialog with createDialog and running it modally.
 * The window creator m_crear is handed to every TUPanel and is also used by abrirDocumento. The
 * parent widget is cast to DocumentWindowList so a panel can reach the open windows.
 */
#include "shell/panelwiring.h"

#include "core/prompter.h"
#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "shell/configcheck.h"
#include "shell/documentwindow.h"
#include "shell/tfacrobat.h"
#include "shell/tfconexioninternet.h"
#include "shell/tfjava.h"
#include "shell/tfprincipal.h"
#include "shell/tnsolicitud.h"

#include <QAction>
#include <QPointer>

namespace vv::shell {
namespace {

DocumentWindowList *listaDe(QWidget *parent)
{
    // dynamic_cast gives null when the parent is null or is no DocumentWindowList; the panel then
    // gets a null list.
    return dynamic_cast<DocumentWindowList *>(parent);
}

} // namespace

ServiciosDocumentos::ServiciosDocumentos(TUPanel::CreadorVentana crear) : m_crear(std::move(crear))
{
    // An empty creator is replaced by one that throws ParteNoInstalada, so opening fails with that
    // cause rather than std::bad_function_call.
    if (!m_crear)
        m_crear = []() -> DocumentWindow * { throw ParteNoInstalada("ServiciosDocumentos: document window"); };
}

void ServiciosDocumentos::abrirPanel(QWidget *parent)
{
    auto panel = createDialog<TUPanel>(listaDe(parent), m_crear, parent);
    execDialog(*panel);
}

void ServiciosDocumentos::nuevaSolicitud(QWidget *parent)
{
    auto dialogo = createDialog<TNsolicitud>(parent);
    const bool creada = execDialog(*dialogo) == QDialog::Accepted;
    // The new-document dialog is destroyed before the panel opens on the same parent.
    dialogo.reset();
    if (creada)
        abrirPanel(parent);
}

void ServiciosDocumentos::importar(QWidget *parent)
{
    // The panel is built on the stack only to run its import action, and it is destroyed on
    // return.
    TUPanel panel(listaDe(parent), m_crear, parent);
    panel.ImportarExecute();
}

void ServiciosDocumentos::exportar(QWidget *parent)
{
    TUPanel panel(listaDe(parent), m_crear, parent);
    panel.ExportarExecute();
}

void ServiciosDocumentos::configuracionCentral(QWidget *parent)
{
    auto panel = createDialog<TFConfcentral>(parent);
    execDialog(*panel);
}

void ServiciosDocumentos::conexionInternet(QWidget *parent)
{
    auto dialogo = createDialog<TFConexionInternet>(parent);
    execDialog(*dialogo);
}

void ServiciosDocumentos::configuracionJava(QWidget *parent)
{
    auto dialogo = createDialog<TFJava>(parent);
    dialogo->setWindowTitle(QString::fromUtf8("Configuració"));
    execDialog(*dialogo);
}

DocumentWindow *ServiciosDocumentos::abrirDocumento(const QString &nombre, DocumentWindowList &lista)
{
    // The unique_ptr deletes the window if AbrirSolicitud throws; the user is told and null is
    // returned. Only a window that opened is handed to lista.
    std::unique_ptr<DocumentWindow> ventana(m_crear());
    try {
        ventana->AbrirSolicitud(nombre);
    } catch (const std::exception &e) {
        prompter().info(textoNoSePudoAbrir(e));
        return nullptr;
    }
    DocumentWindow *w = ventana.release();
    lista.agregar(w);
    return w;
}

void instalarServiciosShell(TFPrincipal &principal)
{
    // QPointer turns null when the main window is destroyed, so the stored callback then does
    // nothing, as it also does when the action is not found.
    QPointer<TFPrincipal> p(&principal);
    TFAcrobat::setAccionConfigurarImpresion([p] {
        if (p)
            if (QAction *a = p->accion(QStringLiteral("Action3")))
                a->trigger();
    });
}

} // namespace vv::shell
