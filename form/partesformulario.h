#pragma once
// Installs the parts of the application form on every form created from now on: the company
// pages, the budget, the declarations, the grid row actions, the field checks, the whole-form
// validation and the code and lock. A part that no installer provides (the annex and the
// online route come from their own libraries) throws ParteNoInstalada when called.
namespace vv::form {

class TFPIC;

// Registers the installer once; later calls do nothing.
void instalarPartesFormulario();

// Installs every part on one form (what the registered installer runs).
void instalarPartes(TFPIC &form);

} // namespace vv::form
