#include "form/partesformulario.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "form/ayudasgrid.h"
#include "form/codigo.h"
#include "form/comprobaciones.h"
#include "form/crearfpic.h"
#include "form/declaraciones.h"
#include "form/empresas.h"
#include "form/filasgrid.h"
#include "form/indicadores.h"
#include "form/memoriaform.h"
#include "form/partes.h"
#include "form/presupuestoform.h"
#include "form/selectores.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "form/validacion.h"
#include "shell/documentwindow.h"

namespace vv::form {

namespace {

class EmpresasProvisionales : public ParteEmpresas {
public:
    explicit EmpresasProvisionales(TFPIC &form) : m_form(form) {}
    EmpresaMostrada &Mostrada() override { return m_mostrada; }
    void CargarListaEmpresas() override {}
    void AplicarTipoParticipante() override {}
    void MostrarEmpresaSeleccionada() override {}
    void GuardarEmpresa(bool) override {}
    void CambioEmpresa(QWidget *) override {}
    bool CargandoEmpresa() const override { return false; }
    std::optional<FicheroDatos::TXMLAnexosType> AnexosEmpresas() const override { return m_form.Anexos(); }

private:
    TFPIC &m_form;
    EmpresaMostrada m_mostrada;
};

class PresupuestoProvisional : public PartePresupuesto {
public:
    void SumarDesglosesSolicitante() override {}
    void SumarDesglosesParticipante() override {}
    void TotalesParticipantes() override {}
    void CalcularPresupuesto() override {}
};

class DeclaracionesProvisionales : public ParteDeclaraciones {
public:
    void AjustarAltoFilasDeclaracion(GridData &grid) override { AjustarFilasGrid(grid); }
};

class FilasGridProvisionales : public ParteFilasGrid {
public:
    explicit FilasGridProvisionales(TFPIC &form) : m_form(form) {}
    void SeleccionarFilaGrid(const QString &, int) override {}
    void VaciarGrid(const QString &nombre) override
    {
        GridData *g = m_form.grid(nombre);
        if (!g && m_form.Frame_empresas1())
            g = m_form.Frame_empresas1()->registry().gridData(nombre);
        if (g)
            LimpiarGrid(*g);
    }

private:
    TFPIC &m_form;
};

class EnvioProvisional : public ParteEnvio {
public:
    void MostrarErrorPresentacion() override { prompter().info(shell::funcionNoDisponible()); }
};

} // namespace

void instalarPartesProvisionales(TFPIC &form)
{
    PartesFormulario &p = form.partes();
    p.adoptar<ParteEmpresas>(std::make_unique<EmpresasProvisionales>(form));
    p.adoptar<PartePresupuesto>(std::make_unique<PresupuestoProvisional>());
    p.adoptar<ParteDeclaraciones>(std::make_unique<DeclaracionesProvisionales>());
    p.adoptar<ParteFilasGrid>(std::make_unique<FilasGridProvisionales>(form));
    p.adoptar<ParteEnvio>(std::make_unique<EnvioProvisional>());
}

void instalarPartes(TFPIC &form)
{
    instalarPartesProvisionales(form);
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
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    anadirInstaladorFormulario([](TFPIC &form, shell::TFPrincipal *) { instalarPartes(form); });
}

} // namespace vv::form
