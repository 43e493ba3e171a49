#pragma once
// The postal-code lookup: turns a five-character postal code into its municipality and comarca
// from the encrypted list "Llistats/cp.bd" (postal code TAB municipality TAB comarca), read in
// memory. A code shared by several municipalities is resolved by the user in the chooser
// TFpobl.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vv::dialogs {

struct FilaMunicipio {
    QString codigoPostal; // as written in the list
    QString municipio;
    QString comarca;
    bool operator==(const FilaMunicipio &) const = default;
};

// The rows of the postal-code list, in file order.
QList<FilaMunicipio> leerCodigosPostales(const QByteArray &plain);

// The key a row matches by: its postal code left-padded with "0" to five characters; an empty
// code stays empty and matches nothing.
QString clavePostal(const QString &codigoPostal);

// The rows whose key equals `codigo` exactly, in file order.
QList<FilaMunicipio> filasDelCodigo(const QList<FilaMunicipio> &filas, const QString &codigo);

// Decrypts and reads "Llistats/cp.bd" of the program folder; nothing when it cannot be read.
// Throws ListaMalmesa when it is damaged (empty, cut short, garbled).
std::optional<QList<FilaMunicipio>> cargarCodigosPostales();

// Number of rows that matched the last BuscarMunicipio.
int NumCoincidencias();

// Looks the code up. One match sets both out texts; none leaves them as they were; several show
// the chooser Fpobl() modally and leave them as they were, the choice being in Fpobl()'s
// Municipio and Comarca (empty when the user cancelled). Callers pass empty texts and a code
// of exactly five characters. A damaged list throws ListaMalmesa; a missing one is a lookup
// without match.
void BuscarMunicipio(const QString &codigo, QString &municipio, QString &comarca);

} // namespace vv::dialogs
