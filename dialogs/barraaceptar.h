#pragma once
// The Accept/Cancel bar of the pickers and row dialogs: the actions `aceptar` ("Accepta") and
// `cancelar` ("Cancel·la") as text buttons, centred under the dialog's content. The handlers
// run inside the guard.
#include <functional>

class QAction;
class QDialog;
class QLayout;

namespace vv::dialogs {

struct BarraAceptarCancelar {
    QAction *aceptar = nullptr;
    QAction *cancelar = nullptr;
    QLayout *layout = nullptr; // to add below the content
};

BarraAceptarCancelar crearBarraAceptarCancelar(QDialog &dialog, std::function<void()> aceptar,
                                               std::function<void()> cancelar);

} // namespace vv::dialogs
