#include "form/partesformulario.h"

#include "form/codigo.h"
#include "form/comprobaciones.h"
#include "form/crearfpic.h"
#include "form/memoriaform.h"
#include "form/tfpic.h"
#include "form/validacion.h"

namespace vv::form {

void instalarPartes(TFPIC &form)
{
    instalarCodigo(form);
    instalarValidacion(form);
    instalarMemoria(form);
    ComprobacionesPIC &c = InstalarComprobaciones(form);
    TFPIC *f = &form;
    c.Enlaces.FAbriendoSolicitud = [f] { return f->FAbriendoSolicitud; };
    c.Enlaces.LimpiarCambioEmpresa = [f] { f->FEmpresaCambiada = false; };
    c.Enlaces.AplicarTipoEmpresa = [f] { AplicarTipoEmpresa(*f); };
    c.Enlaces.Anexos = [f]() -> std::optional<FicheroDatos::TXMLAnexosType> {
        if (!f->FAnexos)
            return std::nullopt;
        return FicheroDatos::TXMLAnexosType(f->FAnexos);
    };
    // The budget hooks stay with the form: whatever it has installed runs.
    c.Enlaces.SumarDesglosesSolicitante = [f] {
        if (f->ganchos.SumarDesglosesSolicitante)
            f->ganchos.SumarDesglosesSolicitante();
    };
    c.Enlaces.TotalesParticipantes = [f] {
        if (f->ganchos.TotalesParticipantes)
            f->ganchos.TotalesParticipantes();
    };
    c.Enlaces.CalcularPresupuesto = [f] {
        if (f->ganchos.CalcularPresupuesto)
            f->ganchos.CalcularPresupuesto();
    };
    ComprobacionesPIC *checks = &c;
    form.ganchos.dadesmidaChange = [checks] { checks->dadesmidaChange(); };
}

void instalarPartesFormulario()
{
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    anadirInstaladorFormulario([](TFPIC &form, shell::TFPrincipal *) { instalarPartes(form); });
}

} // namespace vv::form
