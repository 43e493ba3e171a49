/*
 * Keeps a process-wide list of form installers and a weak pointer to the form created last.
 * CrearFPIC builds a TFPIC and, when a main window is given, hands it that window's hosts. It then
 * runs each installer in the order it was added, records the form and gives ownership to the
 * caller. PrincipalFormHost forwards the form's error-list and enabled-state calls to the main
 * window it references.
 */
#include "form/crearfpic.h"

#include "form/tfpic.h"
#include "shell/tferrores.h"
#include "shell/tfprincipal.h"

#include <QPointer>

#include <vector>

namespace vv::form {
namespace {

class PrincipalFormHost : public FormHost {
public:
    explicit PrincipalFormHost(shell::TFPrincipal &p) : m_p(p) {}
    void LimpiarErrores() override
    {
        m_p.FErrores().Idioma = QStringLiteral("cat");
        m_p.FErrores().Limpiar();
    }
    bool HayErrores() const override { return m_p.FErrores().tieneErrores(); }
    void AcoplarErrores() override { m_p.acoplarErrores(); }
    void OcultarErrores() override { m_p.ocultarErrores(); }
    void SetPrincipalHabilitada(bool habilitada) override { m_p.setEnabled(habilitada); }

private:
    shell::TFPrincipal &m_p;
};

std::vector<InstaladorFormulario> &instaladores()
{
    static std::vector<InstaladorFormulario> lista;
    return lista;
}

// QPointer clears itself when the form is destroyed, which is how FPIC returns nullptr once that
// form has closed.
QPointer<TFPIC> &ultimo()
{
    static QPointer<TFPIC> form;
    return form;
}

} // namespace

void anadirInstaladorFormulario(InstaladorFormulario instalador)
{
    // Empty functions are dropped here, so the loop in CrearFPIC can call every stored installer
    // without checking it.
    if (instalador)
        instaladores().push_back(std::move(instalador));
}

void quitarInstaladoresFormulario()
{
    instaladores().clear();
}

std::unique_ptr<FormHost> formHostDe(shell::TFPrincipal &principal)
{
    return std::make_unique<PrincipalFormHost>(principal);
}

TFPIC *CrearFPIC(shell::TFPrincipal *principal)
{
    auto form = std::make_unique<TFPIC>();
    if (principal)
        form->adoptarHosts(hostDe(*principal), formHostDe(*principal));
    for (const InstaladorFormulario &instalar : instaladores())
        instalar(*form, principal);
    ultimo() = form.get();
    return form.release();
}

TFPIC *FPIC()
{
    return ultimo().data();
}

} // namespace vv::form
