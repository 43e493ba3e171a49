#pragma once
// Physical memory, which the Java converters' heap size follows.
#include <QByteArray>

#include <functional>

namespace vv {

// The machine's total physical memory in kilobytes (the "MemTotal" line of /proc/meminfo);
// 0 when it cannot be read.
double MemoriaFisicaKB();
// Replaces the source of the /proc/meminfo text (tests); an empty function restores it.
void setFuenteMemInfo(std::function<QByteArray()> fuente);

} // namespace vv
