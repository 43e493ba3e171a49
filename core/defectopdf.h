#pragma once
// What can be wrong with a PDF the user gives the program (the project report), as a code: the
// PDF library finds it where it reads the file, the form says it in Catalan. Header only, so
// the PDF library takes nothing else of the system with it.

namespace vv {

enum class DefectoPDF {
    Vacio,         // nothing in it
    SinCabecera,   // does not start as a PDF
    Cortado,       // its end is missing
    Cifrado,       // encrypted, even with only an owner password
    ArbolCiclico,  // the page tree holds itself
    ArbolProfundo, // the page tree is deeper than the annex tools take
    MuyGrande,     // its objects take more memory than is given to examine it
    Inflado,       // its compressed streams inflate beyond kMaxDescomprimidoMB
    Malmes,        // anything else
};

// Levels of a page tree below its root that the program's PDF readers take (the root is level
// 0); the annex tools refuse deeper trees, and real ones have a handful.
inline constexpr int kMaxNivelesPaginas = 256;

// Megabytes a file's compressed object and cross-reference streams may inflate to, together,
// when the program reads it (a report of a few hundred kilobytes may inflate to gigabytes).
inline constexpr int kMaxDescomprimidoMB = 64;

} // namespace vv
