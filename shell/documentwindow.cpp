#include "shell/documentwindow.h"

#include "core/prompter.h"
#include "core/vverror.h"

namespace vv::shell {

QString funcionNoDisponible()
{
    return QString::fromUtf8("Aquesta funció encara no està disponible.");
}

QString textoNoSePudoAbrir(const std::exception &fallo)
{
    QString texto =
        QString::fromUtf8("No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.");
    if (const auto *e = dynamic_cast<const VvError *>(&fallo); e && !e->detail().isEmpty())
        texto += QLatin1Char('\n') + e->detail();
    return texto;
}

DocumentWindow::~DocumentWindow() = default;
void DocumentWindow::GenerarSolicitud() { prompter().info(funcionNoDisponible()); }
void DocumentWindow::Desbloquear() { prompter().info(funcionNoDisponible()); }
void DocumentWindow::VaciarCodigoCabecera() {}
void DocumentWindow::LimpiarCodigo() {}
void DocumentWindow::MostrarErrorPresentacion() { prompter().info(funcionNoDisponible()); }
void DocumentWindow::SeleccionarFilaGrid(const QString &, int) {}

DocumentWindow *DocumentWindowList::buscar(const QString &nombre) const
{
    for (DocumentWindow *w : ventanas())
        if (w->NombreSolicitud() == nombre)
            return w;
    return nullptr;
}

} // namespace vv::shell
