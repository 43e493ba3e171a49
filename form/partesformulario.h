#pragma once
// Installs the parts of the application form (field checks, whole-form validation, control
// code and lock) on every form created from now on.

namespace vv::form {

class TFPIC;

// Registers the installer once; later calls do nothing.
void instalarPartesFormulario();

// Installs the parts on one form (what the registered installer runs).
void instalarPartes(TFPIC &form);

} // namespace vv::form
