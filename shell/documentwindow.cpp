#include "shell/documentwindow.h"

#include "core/vverror.h"

namespace vv::shell {

DocumentWindow::~DocumentWindow() = default;
void DocumentWindow::GenerarSolicitud() { throw ParteNoInstalada("DocumentWindow::GenerarSolicitud"); }
void DocumentWindow::Desbloquear() { throw ParteNoInstalada("DocumentWindow::Desbloquear"); }
void DocumentWindow::VaciarCodigoCabecera() {}
void DocumentWindow::LimpiarCodigo() {}
void DocumentWindow::MostrarErrorPresentacion() { throw ParteNoInstalada("DocumentWindow::MostrarErrorPresentacion"); }
void DocumentWindow::SeleccionarFilaGrid(const QString &, int) {}

DocumentWindow *DocumentWindowList::buscar(const QString &nombre) const
{
    for (DocumentWindow *w : ventanas())
        if (w->NombreSolicitud() == nombre)
            return w;
    return nullptr;
}

} // namespace vv::shell
