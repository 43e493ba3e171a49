#pragma once
// Parts of the application form that do nothing, for tests that exercise one part or the
// lifecycle alone: no company shown, nothing recomputed, declaration rows measured as every
// grid's, a grid emptied without row actions, and code, checks and validation that do nothing.
// Header-only: only targets that link the form library include it.
#include "form/partes.h"
#include "core/griddata.h"
#include "form/tframe_empresas.h"
#include "form/tfpic.h"

#include <memory>

namespace vvtest {

// The company annexes are the form's (none without a form) unless a test sets `anexos`; the
// shown company's state is kept in `mostrada`.
class EmpresasInertes : public vv::form::ParteEmpresas {
public:
    explicit EmpresasInertes(vv::form::TFPIC *form = nullptr) : m_form(form) {}
    vv::form::EmpresaMostrada &Mostrada() override { return mostrada; }
    void CargarListaEmpresas() override {}
    void AplicarTipoParticipante() override {}
    void MostrarEmpresaSeleccionada() override {}
    void GuardarEmpresa(bool) override {}
    void CambioEmpresa(QWidget *) override {}
    bool CargandoEmpresa() const override { return false; }
    std::optional<vv::FicheroDatos::TXMLAnexosType> AnexosEmpresas() const override
    {
        if (anexos || !m_form)
            return anexos;
        return m_form->Anexos();
    }

    vv::form::EmpresaMostrada mostrada;
    std::optional<vv::FicheroDatos::TXMLAnexosType> anexos;

private:
    vv::form::TFPIC *m_form;
};

class PresupuestoInerte : public vv::form::PartePresupuesto {
public:
    void SumarDesglosesSolicitante() override {}
    void SumarDesglosesParticipante() override {}
    void TotalesParticipantes() override {}
    void CalcularPresupuesto() override {}
};

class DeclaracionesInertes : public vv::form::ParteDeclaraciones {
public:
    void AjustarAltoFilasDeclaracion(vv::GridData &grid) override { vv::AjustarFilasGrid(grid); }
};

class FilasGridInertes : public vv::form::ParteFilasGrid {
public:
    explicit FilasGridInertes(vv::form::TFPIC &form) : m_form(form) {}
    void SeleccionarFilaGrid(const QString &, int) override {}
    void VaciarGrid(const QString &nombre) override
    {
        vv::GridData *g = m_form.grid(nombre);
        if (!g && m_form.Frame_empresas1())
            g = m_form.Frame_empresas1()->registry().gridData(nombre);
        if (g)
            vv::LimpiarGrid(*g);
    }

private:
    vv::form::TFPIC &m_form;
};

class EnvioInerte : public vv::form::ParteEnvio {
public:
    int informes = 0;
    void MostrarErrorPresentacion() override { ++informes; }
};

class CodigoInerte : public vv::form::ParteCodigo {
public:
    void BloquearFormulario() override {}
    void MostrarCodigo(const QString &) override {}
    void MostrarCodigoSinBarras(const QString &) override {}
    void LimpiarCodigo() override {}
    void GenerarSolicitud() override {}
    void Desbloquear() override {}
    void AplicarTipoSolicitante() override {}
    void HabilitarCamposTipo() override {}
    void DeshabilitarCamposTipo() override {}
};

class ComprobacionesInertes : public vv::form::ParteComprobaciones {
public:
    void dadesmidaChange() override {}
};

class ValidacionInerte : public vv::form::ParteValidacion {
public:
    void ValidarSolicitud() override {}
};

// The form's host that only records whether the main window was left enabled.
class FormHostPrueba : public vv::form::FormHost {
public:
    bool habilitada = true;
    void LimpiarErrores() override {}
    bool HayErrores() const override { return false; }
    void AcoplarErrores() override {}
    void OcultarErrores() override {}
    void SetPrincipalHabilitada(bool h) override { habilitada = h; }
};

// Installs the inert parts on the form; install a test's own parts afterwards.
inline void instalarPartesInertes(vv::form::TFPIC &form)
{
    using namespace vv::form;
    form.partes().adoptar<ParteEmpresas>(std::make_unique<vvtest::EmpresasInertes>(&form));
    form.partes().adoptar<PartePresupuesto>(std::make_unique<vvtest::PresupuestoInerte>());
    form.partes().adoptar<ParteDeclaraciones>(std::make_unique<vvtest::DeclaracionesInertes>());
    form.partes().adoptar<ParteFilasGrid>(std::make_unique<vvtest::FilasGridInertes>(form));
    form.partes().adoptar<ParteEnvio>(std::make_unique<vvtest::EnvioInerte>());
    form.partes().adoptar<ParteCodigo>(std::make_unique<CodigoInerte>());
    form.partes().adoptar<ParteComprobaciones>(std::make_unique<ComprobacionesInertes>());
    form.partes().adoptar<ParteValidacion>(std::make_unique<ValidacionInerte>());
}

} // namespace vvtest
