#pragma once
// Windows-1252, the 8-bit repertoire of stored texts and digests. Our own codec: it matches
// Latin-1 except for bytes 0x80-0x9F, where a 32-entry table applies; the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code points.
#include <QByteArray>
#include <QString>

namespace vv::cp1252 {

// Every byte gives exactly one character; decoding never fails.
QString decode(const QByteArray &bytes);

// One byte per character. A character outside the repertoire becomes '?' and, when given,
// *lossless is set to false (true otherwise).
QByteArray encode(QStringView text, bool *lossless = nullptr);

// The character's byte, or -1 when it has none.
int byteOf(QChar c);
// Whether the character (or every character of the text) has a Windows-1252 byte.
bool canEncode(QChar c);
bool canEncode(const QString &text);

} // namespace vv::cp1252
