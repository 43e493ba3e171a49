/*
 * Adapts the main window's online-route interface to the submission functions, forwarding only
 * when the window is a TFPIC. It also registers, once, a form installer that gives each new form
 * an EnvioEnLinea part, which reports presentation failures through MostrarErrorPresentacion.
 */
#include "submission/rutaenlinea.h"

#include "core/widgets/dialogfactory.h"
#include "form/crearfpic.h"
#include "form/partes.h"
#include "form/tfpic.h"
#include "submission/dialogos.h"
#include "submission/envio.h"

namespace vv::submission {

// The parent argument is ignored; the answer is the dialog's Aceptado flag, read after execDialog
// returns.
bool RutaEnLinea::confirmar(QWidget *)
{
    // Created without owner, as the main window's handler does.
    auto dialogo = createDialog<TFConfirmacion>();
    execDialog(*dialogo);
    return dialogo->Aceptado;
}

int RutaEnLinea::ObtenerCodigo(shell::DocumentWindow &documento)
{
    auto *form = qobject_cast<form::TFPIC *>(&documento);
    return form ? submission::ObtenerCodigo(*form) : 0;
}

void RutaEnLinea::EnviarDatos(shell::DocumentWindow &documento)
{
    if (auto *form = qobject_cast<form::TFPIC *>(&documento))
        submission::EnviarDatos(*form);
}

QString RutaEnLinea::UltimoErrorEnvio() const { return submission::UltimoErrorEnvio(); }

namespace {

// The online route's report on the form that failed to present.
class EnvioEnLinea : public form::ParteEnvio {
public:
    explicit EnvioEnLinea(form::TFPIC &form) : m_form(form) {}
    void MostrarErrorPresentacion() override { submission::MostrarErrorPresentacion(m_form); }

private:
    form::TFPIC &m_form;
};

} // namespace

void instalarRutaEnLinea()
{
    // Function-local flag that keeps repeated calls from registering the installer again.
    static bool instalada = false;
    if (instalada)
        return;
    instalada = true;
    form::anadirInstaladorFormulario([](form::TFPIC &form, shell::TFPrincipal *) {
        form.partes().adoptar<form::ParteEnvio>(std::make_unique<EnvioEnLinea>(form));
    });
}

} // namespace vv::submission
