#pragma once
// Parts of the application form that do nothing, for tests that exercise one part or the
// lifecycle alone: the provisional parts, and code, checks and validation that do nothing.
// Header-only: only targets that link the form library include it.
#include "form/partes.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"

#include <memory>

namespace vvtest {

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
    instalarPartesProvisionales(form);
    form.partes().adoptar<ParteCodigo>(std::make_unique<CodigoInerte>());
    form.partes().adoptar<ParteComprobaciones>(std::make_unique<ComprobacionesInertes>());
    form.partes().adoptar<ParteValidacion>(std::make_unique<ValidacionInerte>());
}

} // namespace vvtest
