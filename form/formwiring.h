#pragma once
// Connects the shell to the application form: the documents panel, the "Nova" path and the
// error list open documents into a new TFPIC instead of a plain window.
#include "shell/tupanel.h"

#include <memory>

namespace vv::shell {
class ShellServices;
class TFPrincipal;
} // namespace vv::shell

namespace vv::form {

// Creates the application form for a document to be opened, hosted by `principal`, or, when
// none is given, by the main window found among the application's windows at that moment.
shell::TUPanel::CreadorVentana creadorFormulario(shell::TFPrincipal *principal = nullptr);

// The shell's document and settings services with the application form as their window:
// the documents panel, "Nova", import and export, and the error list's opening of a document.
std::unique_ptr<shell::ShellServices> crearServiciosFormulario();

} // namespace vv::form
