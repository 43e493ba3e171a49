#include "shell/documentwindow.h"

#include "core/prompter.h"

namespace vv::shell {

QString funcionNoDisponible()
{
    return QString::fromUtf8("Aquesta funció encara no està disponible.");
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
