#pragma once
// The three classification lists read once at start-up ("IAE98", "cnae", "CodisSIC") and kept
// in memory for the whole run. The activity-code pickers read them; nothing changes them after
// start-up.
#include <QByteArray>
#include <QList>
#include <QString>

namespace vv {

// One entry: the code and the description, each with one blank appended (the pickers strip it).
struct registro {
    QString codigo;
    QString descripcion;
    bool operator==(const registro &) const = default;
};
using L_registros = QList<registro>;

struct CodeLists {
    L_registros ListaIAE;
    L_registros ListaCnae;
    L_registros ListaCodisSIC;
};

// The process-wide lists that CargarListados fills.
CodeLists &codeLists();

// Parses the plain content of a list: Windows-1252 text, lines ended by CR LF (a bare LF or CR
// also ends a line). The first line is a heading and never becomes an entry; every further line
// is split at its first TAB (no TAB: empty code, the whole line as description).
L_registros parseCodeList(const QByteArray &plain);

// Path of "Llistats/<name>.bd" in the program folder.
QString codeListPath(const QString &name);

// Decrypts "Llistats/<name>.bd" in memory and parses it. Throws VvError naming the file: the
// system's text and its cause when the file cannot be read, ListaMalmesa (textoFicheroMalmes)
// when it is empty, cut short, garbled or far larger than any list, and ListaMalmesa
// (textoFicheroNoNormal) when its name stands for a named pipe or a device.
L_registros CargarListado(const QString &name);

// Loads "IAE98", "cnae" and "CodisSIC" into codeLists(), in this order. The first failure
// propagates; the lists after it are not loaded.
void CargarListados();

} // namespace vv
