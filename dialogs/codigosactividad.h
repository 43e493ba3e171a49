#pragma once
// The rules of the activity-code and technology-code search dialogs, without widgets: which
// entries a search lists, where a jump lands, which technology codes can be chosen and how
// many lines a row takes.
#include "core/codelists.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vv::dialogs {

// Parts of a text split at `delimitador` as a delimited list: blanks and control characters
// also end a part, a part in double quotes is taken whole (two quotes stand for one), and a
// delimiter at the very end adds an empty part.
QStringList PartesDelimitadas(const QString &texto, QChar delimitador);

// The mark of a technology code: "1" when it has exactly three dot-separated parts (a code
// that can be chosen), "0" otherwise (a group row).
QString DividirCodigo(const QString &codigo);

// Whether `celda` starts with `texto`, without regard to case; the cell's trailing blank does
// not matter. An empty text matches nothing.
bool comparar(const QString &celda, const QString &texto);

// Indexes of the entries whose code or description contains `texto`, without regard to case,
// in list order. An empty text matches nothing.
QList<int> RegistrosCoincidentes(const L_registros &lista, const QString &texto);

// The line count of a row of the search dialogs: its second column's text wrapped into lines
// of the characters that the grid's width less the first column and 25 pixels holds.
int LineasActividad(const QString &texto, int anchoGrid, int anchoPrimeraColumna);

// A row of the technology-code list as the dialog lists it.
struct FilaCodiSic {
    QString codigo;
    QString descripcion;
    QString visible; // DividirCodigo of the code
};
// The rows of the plain technology-code list: its lines after the heading, without the last
// line, each split at its first TAB (no blanks added).
QList<FilaCodiSic> LeerCodisSIC(const QByteArray &plain);

} // namespace vv::dialogs
