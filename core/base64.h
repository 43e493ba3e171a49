#pragma once
// Base64 in two alphabets, and the byte/base64/zlib conversions the package and the
// submission use. Byte strings and in-memory streams are QByteArray here.
//   standard: A-Z a-z 0-9 + /  padding "="
//   second:   A-Z a-z 0-9 - *  padding "."   (only encoded; the decoder knows the standard one)
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vv {

// Encoders write no line breaks; empty input gives empty text.
QByteArray CodificaB64(const QByteArray &bytes);
QByteArray CodificaB64Alt(const QByteArray &bytes);
// Skips every byte outside the standard alphabet (padding, blanks, "-", "*"...); a lone
// character after the last group of four is dropped. Never fails.
QByteArray DecodificaB64(const QByteArray &text);

qsizetype TamanoB64(qsizetype byteCount);           // (n + 2) / 3 * 4
qsizetype TamanoDecodificado(qsizetype charCount);  // (n + 3) / 4 * 3

// Block forms: `out` holds TamanoB64(count) characters.
void CodificaB64Bloques(const char *bytes, qsizetype count, char *out);
void CodificaB64AltBloques(const char *bytes, qsizetype count, char *out);

// Piecewise decoding; the state carries over between pieces.
struct B64DecoderState {
    std::uint32_t bits = 0;
    int needed = 4; // characters still needed to complete the current group
};
qsizetype DecodificaB64Parcial(const char *text, qsizetype count, char *out, B64DecoderState &state);
qsizetype DecodificaB64Fin(char *out, B64DecoderState &state);

// Streams and strings.
inline QByteArray TextoB64(const QByteArray &bytes) { return CodificaB64(bytes); }
inline QByteArray StreamB64(const QByteArray &stream) { return CodificaB64(stream); }
inline QByteArray StreamB64Alt(const QByteArray &stream) { return CodificaB64Alt(stream); }
inline QByteArray B64AStream(const QByteArray &text) { return DecodificaB64(text); }

// zlib format (RFC 1950) at the default level, in one run.
QByteArray TextoZlib(const QByteArray &bytes);
QByteArray TextoZlibB64(const QByteArray &bytes);                     // "ZLIB_B64"
inline QByteArray StreamZlibB64(const QByteArray &stream) { return TextoZlibB64(stream); }
// The whole file compressed and encoded; a file that cannot be read throws the file-open
// error VvError "No es pot obrir el fitxer "<path>".".
QByteArray FicheroZlibB64(const QString &path);
// Base64-decodes and inflates; throws VvError "Error al descomprimir cadena ZLIB:<cause>".
// `maxSize` bounds the inflated size (the cause then reads "data too large").
QByteArray ZlibB64AStream(const QByteArray &text, qsizetype maxSize = qsizetype(1) << 30);

} // namespace vv
