#pragma once
// The program's texts are written in the sources as UTF-8 literals.
#include <QString>

namespace vv {

inline QString u(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace vv
