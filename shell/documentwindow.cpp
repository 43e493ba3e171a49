#include "shell/documentwindow.h"

#include "core/vverror.h"

namespace vv::shell {

QString textoNoSePudoAbrir(const std::exception &fallo)
{
    QString texto =
        QString::fromUtf8("No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.");
    if (const auto *e = dynamic_cast<const VvError *>(&fallo); e && !e->detail().isEmpty())
        texto += QLatin1Char('\n') + e->detail();
    return texto;
}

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
