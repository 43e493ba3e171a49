#pragma once
// The program's texts are written in the sources as UTF-8 literals: utf8("Sol·licituds") is the
// QString of that text, whatever the code page of the system.
#include <QString>

namespace vv {

inline QString utf8(const char *texto) { return QString::fromUtf8(texto); }

} // namespace vv
