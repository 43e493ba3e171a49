#pragma once
// Creating the application form: a new TFPIC hosted by the main window (its error list, exit
// flag, actions and enabled state), with the other parts of the form installed on it.
#include <functional>
#include <memory>

namespace vv::shell {
class TFPrincipal;
}

namespace vv::form {

class FormHost;
class TFPIC;

// Runs on every new form, after its creation and before a document is opened into it; the
// parts of the form (checks, validation, code, companies, budget) set its hooks here.
using InstaladorFormulario = std::function<void(TFPIC &form, shell::TFPrincipal *principal)>;
void anadirInstaladorFormulario(InstaladorFormulario instalador);
// Removes every installer (tests).
void quitarInstaladoresFormulario();

// Creates the form (no parent: the main window adopts it as a document window when it is
// added) and remembers it as the form created last. With `principal`, the form is hosted by
// that main window; without, by nothing until hosts are set.
TFPIC *CrearFPIC(shell::TFPrincipal *principal = nullptr);

// The form created last, or nullptr once it was closed. Only for callers that cannot be handed
// the form they work for.
TFPIC *FPIC();

// The main window as the form's host for the error list and its enabled state; `principal`
// must outlive the returned object.
std::unique_ptr<FormHost> formHostDe(shell::TFPrincipal &principal);

} // namespace vv::form
