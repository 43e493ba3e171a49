#include "shell/documentwindow.h"

#include "core/bloqueodocumento.h"
#include "core/vverror.h"

namespace vv::shell {

QString textoNoSePudoAbrir(const std::exception &fallo)
{
    // A document another program holds is there and readable: the fixed text would send the
    // user looking for a missing file.
    if (const auto *enUso = dynamic_cast<const DocumentoEnUso *>(&fallo))
        return enUso->text();
    return textoConCausa(
        QString::fromUtf8("No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés."), fallo);
}

QString textoConCausa(const QString &texto, const std::exception &fallo)
{
    // A lock file that cannot serve says so first: the document itself is fine, and the fixed
    // text would send the user looking at it.
    if (const auto *bloqueo = dynamic_cast<const BloqueoNoNormal *>(&fallo))
        return bloqueo->text();
    const auto *e = dynamic_cast<const VvError *>(&fallo);
    return e && !e->detail().isEmpty() ? texto + QLatin1Char('\n') + e->detail() : texto;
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
