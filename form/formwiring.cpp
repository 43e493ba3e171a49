/*
 * Hands the shell a factory that opens each document as a TFPIC form through CrearFPIC. The host
 * is the given main window or, when none was given, the first TFPrincipal among the top-level
 * windows at the moment the factory runs.
 */
#include "form/formwiring.h"

#include "form/crearfpic.h"
#include "form/tfpic.h"
#include "shell/panelwiring.h"
#include "shell/tfprincipal.h"

#include <QApplication>
#include <QPointer>

namespace vv::form {
namespace {

shell::TFPrincipal *principalActual()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<shell::TFPrincipal *>(w))
            return p;
    return nullptr;
}

} // namespace

shell::TUPanel::CreadorVentana creadorFormulario(shell::TFPrincipal *principal)
{
    QPointer<shell::TFPrincipal> fijo(principal);
    // This is decided once. If a given window is destroyed later, QPointer yields null and no
    // search is made.
    const bool dado = principal != nullptr;
    return [fijo, dado]() -> shell::DocumentWindow * {
        return CrearFPIC(dado ? fijo.data() : principalActual());
    };
}

std::unique_ptr<shell::ShellServices> crearServiciosFormulario()
{
    return std::make_unique<shell::ServiciosDocumentos>(creadorFormulario());
}

} // namespace vv::form
