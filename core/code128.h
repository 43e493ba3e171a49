#pragma once
// Code 128 barcodes: the symbol values of a text and their drawing as black bars on white.
// The codes we print ("DIR19-" and digits) fit character set A; a lower-case letter, which an
// agency code might carry, is taken through set B so that the symbol still reads back the text.
#include <QList>
#include <QString>

class QImage;

namespace vv {

// Symbol values of `text`: start A (103), the data values with any set changes, the check
// value and the stop (106). Throws VvError for a character outside ASCII.
QList<int> code128Symbols(const QString &text);

// The element widths of a symbol value in modules, bar first: six digits, seven for the stop.
// Empty for a value outside 0..106.
QByteArray code128Pattern(int value);

// Width in modules of the symbol of `text` (no quiet zones).
int code128Modules(const QString &text);

// Clears the picture to white and draws the Code 128 symbol of `text` at (1, 1): one pixel per
// module, 30 pixels high. A null picture is first given the size the symbol needs. Answers
// false when the symbol does not fit the picture (the bars past its edge are lost).
bool CodBarras128(QImage &image, const QString &text);

} // namespace vv
