#pragma once
// The program folder: everything the system keeps lives here. It is the executable's folder
// unless VEVERIVOV_HOME names another one (tests always point it at a fresh temporary folder).
#include <QString>

namespace vv {

// Absolute path of the program folder, without a trailing slash.
QString programFolder();

// Overrides the program folder for this process (tests); an empty text restores the default.
void setProgramFolder(const QString &path);

// Path of `relative` (with "/" or "\" separators) inside the program folder. Each existing
// component is matched without regard to case, so "llistats/x" finds "Llistats/x"; missing
// components keep the spelling given.
QString programPath(const QString &relative);

// Same lookup under any base folder.
QString resolvePath(const QString &base, const QString &relative);

} // namespace vv
