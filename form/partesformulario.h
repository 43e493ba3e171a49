#pragma once
// Installs the parts of the application form on every form created from now on: the field
// checks, the whole-form validation and the code and lock of the form library, and the
// provisional parts that stand in for those another part of the program provides later.
namespace vv::form {

class TFPIC;

// Registers the installer once; later calls do nothing.
void instalarPartesFormulario();

// Installs every part on one form (what the registered installer runs).
void instalarPartes(TFPIC &form);

// The stand-ins of the parts not built yet: the company pages (no company is shown), the
// budget (nothing recomputed), the declarations (rows measured as every grid's), the grid row
// actions (a grid is emptied; no row action), the annex and the online route (the user is told
// that the function is not available yet). A part's own library installs its implementation
// over these.
void instalarPartesProvisionales(TFPIC &form);

} // namespace vv::form
