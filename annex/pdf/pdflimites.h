#pragma once
// Bounds the reader keeps while parsing a file it cannot trust (the user's own project report).
// Each one turns a file that would exhaust the stack, the memory or the time into a clear
// failure; every real PDF we read stays far below them.
#include "core/defectopdf.h"

#include <cstdint>

namespace vv::pdf {

// Arrays and dictionaries nested deeper than this are refused (the parser recurses).
inline constexpr int kMaxProfundidad = 256;

// Levels of the page tree below its root: kMaxNivelesPaginas, the program's one bound
// (core/defectopdf.h).

// Object numbers above this are refused (PDF readers commonly stop near eight million).
inline constexpr int kMaxNumeroObjeto = 8388607;

// Generation numbers are five digits in the cross-reference table.
inline constexpr int kMaxGeneracion = 65535;

// Cross-reference sections followed through "Prev" before giving up; a loop ends earlier.
inline constexpr int kMaxSeccionesRef = 4096;

// Entry lines read over all cross-reference sections (each costs memory until the objects are
// read); a real report has a few thousand objects.
inline constexpr int64_t kMaxEntradasRef = 1000000;

// The index is never sized beyond this many entries from the trailer's "Size" alone.
inline constexpr int kMaxReservaTabla = 1000000;

// Memory the objects read from a file may take: this many times the file's size (and the bytes
// its compressed streams inflate to) plus a fixed allowance (the cost of each object is estimated as it is built, decoded object and
// cross-reference streams included). A file that needs more is refused. Real reports, whose
// bytes are mostly stream data, need little more than their size; those whose small objects are
// packed in compressed object streams need several times it.
inline constexpr int64_t kVecesMemoria = 8;
inline constexpr int64_t kMemoriaFija = int64_t(32) << 20;

// Bytes the file's object and cross-reference streams may inflate to, together: kMaxDescomprimidoMB
// (core/defectopdf.h), the program's one bound, which its refusal names.
inline constexpr int64_t kMaxDescomprimidos = kMaxDescomprimidoMB << 20;

// Objects listed in one object stream.
inline constexpr int64_t kMaxObjetosEnFlujo = 1000000;

} // namespace vv::pdf
