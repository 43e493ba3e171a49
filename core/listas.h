#pragma once
// The one reader of the shipped list files ("Llistats/*.bd" once deciphered): Windows-1252
// text split at line ends (CR LF, or a bare LF or CR; a final line end opens no new line), the
// first line a heading. Some lists end with a trailer line that is no data; the caller says
// which kind it reads.
#include "core/vverror.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace vv {

enum class UltimaLinea {
    Dato,   // the last line is data (the classification lists)
    Cierre, // the last line is a trailer (postal codes, months, years)
};

// The data lines of a list, without the heading and, for UltimaLinea::Cierre, without the last
// line.
QStringList lineasDeLista(const QByteArray &plain, UltimaLinea ultima = UltimaLinea::Cierre);

// A list file of ours that is damaged: empty, cut short, garbled, or far larger than any list.
// Its text is textoFicheroMalmes of the file; textoFicheroNoNormal when the list's name stands
// for a named pipe or a device. Readers that pass over a missing list in silence still report
// this one.
class ListaMalmesa : public VvError {
public:
    using VvError::VvError;
};

// Whether the deciphered text of a list of ours is whole: its heading and, for
// UltimaLinea::Cierre, its closing line are there; it ends with a line end; the lines between the
// heading and the last one are not empty and have one number of TABs; and it holds no byte a
// list never holds (a control character other than TAB, CR and LF, or a byte that Windows-1252
// leaves undefined). A list cut short or garbled fails it: the cipher has no check of its own.
// (The reading of a list is more lenient; this judges the files the program ships.)
bool listaIntegra(const QByteArray &plain, UltimaLinea ultima);

// Reads and deciphers the list file `ruta` in memory, then lets `integra` judge the text
// (answering false, or throwing, when it is no whole list). Throws VvError with the system's
// text and its cause when the file cannot be read (missing, no permission), and ListaMalmesa
// when it is far larger than any list, does not decipher, is not whole or is no plain file.
QByteArray leerListaCifrada(const QString &ruta, const std::function<bool(const QByteArray &)> &integra);
// The same for a text list, judged by listaIntegra.
QByteArray leerListaTexto(const QString &ruta, UltimaLinea ultima);

} // namespace vv
