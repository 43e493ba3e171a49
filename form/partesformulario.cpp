/*
 * Collects the installers of the form's libraries into one call and registers that call once, to
 * run on each form created afterwards.
 */
#include "form/partesformulario.h"

#include "form/ayudasgrid.h"
#include "form/codigo.h"
#include "form/comprobaciones.h"
#include "form/crearfpic.h"
#include "form/declaraciones.h"
#include "form/empresas.h"
#include "form/filasgrid.h"
#include "form/indicadores.h"
#include "form/memoriaform.h"
#include "form/presupuestoform.h"
#include "form/selectores.h"
#include "form/validacion.h"

namespace vv::form {

// Each installer wires its library's part or handlers onto the same form, one after another.
void instalarPartes(TFPIC &form)
{
    instalarEmpresas(form);
    instalarFilasGrid(form);
    instalarCodigo(form);
    instalarValidacion(form);
    instalarMemoria(form);
    instalarSelectores(form);
    InstalarComprobaciones(form);
    instalarPresupuesto(form);
    instalarDeclaraciones(form);
    instalarIndicadores(form);
    instalarAyudasGrid(form);
}

void instalarPartesFormulario()
{
    // The static flag makes repeated calls harmless: only the first one registers the lambda. The
    // lambda ignores the principal-window argument.
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    anadirInstaladorFormulario([](TFPIC &form, shell::TFPrincipal *) { instalarPartes(form); });
}

} // namespace vv::form
