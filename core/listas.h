#pragma once
// The one reader of the shipped list files ("Llistats/*.bd" once deciphered): Windows-1252
// text split at line ends (CR LF, or a bare LF or CR; a final line end opens no new line), the
// first line a heading. Some lists end with a trailer line that is no data; the caller says
// which kind it reads.
#include <QByteArray>
#include <QStringList>

namespace vv {

enum class UltimaLinea {
    Dato,   // the last line is data (the classification lists)
    Cierre, // the last line is a trailer (postal codes, months, years)
};

// The data lines of a list, without the heading and, for UltimaLinea::Cierre, without the last
// line.
QStringList lineasDeLista(const QByteArray &plain, UltimaLinea ultima = UltimaLinea::Cierre);

} // namespace vv
