/*
 * Converts bytes to and from Base64 text in two alphabets and wraps zlib compression around it.
 * Encoding fills a buffer sized by TamanoB64 through encodeBlocks. Decoding goes through
 * DecodificaB64Parcial, which can be called repeatedly on consecutive chunks with one
 * B64DecoderState, and then once through DecodificaB64Fin for the trailing partial group.
 * ZlibB64AStream reverses TextoZlibB64, with a cap on the inflated size.
 */
#include "core/base64.h"

#include "core/atomicfile.h"
#include "core/vverror.h"

#include <zlib.h>

#include <array>

namespace vv {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kSecond[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-*";
constexpr signed char kNotAChar = -1;

// Only kStandard characters map to values, so every other byte, padding and line breaks included,
// decodes as kNotAChar and is skipped.
constexpr std::array<signed char, 256> makeDecodeTable()
{
    std::array<signed char, 256> t{};
    for (auto &v : t)
        v = kNotAChar;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kStandard[i])] = static_cast<signed char>(i);
    return t;
}
constexpr auto kDecode = makeDecodeTable();

// `out` must hold TamanoB64(count) bytes. For example, count 4 gives one full group of four
// characters, then the single leftover byte gives two characters and two `pad`, eight in all.
void encodeBlocks(const char *in, qsizetype count, char *out, const char *alphabet, char pad)
{
    const auto *b = reinterpret_cast<const unsigned char *>(in);
    qsizetype i = 0;
    for (; i + 3 <= count; i += 3) {
        *out++ = alphabet[b[i] >> 2];
        *out++ = alphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
        *out++ = alphabet[((b[i + 1] & 15) << 2) | (b[i + 2] >> 6)];
        *out++ = alphabet[b[i + 2] & 63];
    }
    if (count - i == 1) {
        *out++ = alphabet[b[i] >> 2];
        *out++ = alphabet[(b[i] & 3) << 4];
        *out++ = pad;
        *out++ = pad;
    } else if (count - i == 2) {
        *out++ = alphabet[b[i] >> 2];
        *out++ = alphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
        *out++ = alphabet[(b[i + 1] & 15) << 2];
        *out++ = pad;
    }
}

QByteArray encode(const QByteArray &bytes, const char *alphabet, char pad)
{
    QByteArray out(TamanoB64(bytes.size()), Qt::Uninitialized);
    encodeBlocks(bytes.constData(), bytes.size(), out.data(), alphabet, pad);
    return out;
}

[[noreturn]] void inflateFailure(const QString &cause)
{
    throw VvError(QStringLiteral("Error al descomprimir cadena ZLIB:") + cause);
}

} // namespace

// Rounds up to whole groups: n 4 gives (6 / 3) * 4 = 8 characters. TamanoDecodificado is only an
// upper bound, since skipped characters and padding yield nothing; 6 characters give (9 / 4) * 3 =
// 6 bytes.
qsizetype TamanoB64(qsizetype n) { return (n + 2) / 3 * 4; }
qsizetype TamanoDecodificado(qsizetype n) { return (n + 3) / 4 * 3; }

void CodificaB64Bloques(const char *bytes, qsizetype count, char *out)
{
    encodeBlocks(bytes, count, out, kStandard, '=');
}

void CodificaB64AltBloques(const char *bytes, qsizetype count, char *out)
{
    encodeBlocks(bytes, count, out, kSecond, '.');
}

QByteArray CodificaB64(const QByteArray &bytes) { return encode(bytes, kStandard, '='); }
QByteArray CodificaB64Alt(const QByteArray &bytes) { return encode(bytes, kSecond, '.'); }

// `state.bits` gathers 6 bits per accepted character, and `state.needed` counts those still
// missing from a group of four; each full group writes three bytes and restarts. Returns the bytes
// written.
qsizetype DecodificaB64Parcial(const char *text, qsizetype count, char *out, B64DecoderState &state)
{
    char *o = out;
    for (qsizetype i = 0; i < count; ++i) {
        const signed char v = kDecode[static_cast<unsigned char>(text[i])];
        if (v == kNotAChar)
            continue;
        state.bits = (state.bits << 6) | std::uint32_t(v);
        if (--state.needed == 0) {
            *o++ = char(state.bits >> 16);
            *o++ = char(state.bits >> 8);
            *o++ = char(state.bits);
            state.bits = 0;
            state.needed = 4;
        }
    }
    return o - out;
}

// Flushes an unfinished group. With three characters (needed 1) there are 18 bits and two bytes;
// with two characters (needed 2) there are 12 bits and one byte; a lone character's 6 bits give
// nothing. The state is reset, so it can serve a new text.
qsizetype DecodificaB64Fin(char *out, B64DecoderState &state)
{
    qsizetype n = 0;
    if (state.needed == 1) {
        out[0] = char(state.bits >> 10);
        out[1] = char(state.bits >> 2);
        n = 2;
    } else if (state.needed == 2) {
        out[0] = char(state.bits >> 4);
        n = 1;
    }
    state = B64DecoderState{};
    return n;
}

QByteArray DecodificaB64(const QByteArray &text)
{
    // Sized by the upper bound and truncated to what the two decoding steps actually wrote.
    QByteArray out(TamanoDecodificado(text.size()), Qt::Uninitialized);
    B64DecoderState state;
    qsizetype n = DecodificaB64Parcial(text.constData(), text.size(), out.data(), state);
    n += DecodificaB64Fin(out.data() + n, state);
    out.truncate(n);
    return out;
}

QByteArray TextoZlib(const QByteArray &bytes)
{
    // compressBound is the worst case. compress2 overwrites `size` with the real length, which the
    // truncation below then uses.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                             reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()),
                             Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw VvError(QStringLiteral("Error al comprimir: %1").arg(QString::fromLatin1(zError(rc))));
    out.truncate(qsizetype(size));
    return out;
}

QByteArray TextoZlibB64(const QByteArray &bytes)
{
    return CodificaB64(TextoZlib(bytes));
}

QByteArray FicheroZlibB64(const QString &path)
{
    return TextoZlibB64(readWholeFile(path));
}

// Output grows in 64 KiB steps. Each step is checked against `maxSize` before it is appended, so
// the result never exceeds it.
QByteArray ZlibB64AStream(const QByteArray &text, qsizetype maxSize)
{
    const QByteArray compressed = DecodificaB64(text);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        inflateFailure(QStringLiteral("inflateInit"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    zs.avail_in = uInt(compressed.size());
    QByteArray out;
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof buffer - zs.avail_out);
        if (out.size() + produced > maxSize) {
            inflateEnd(&zs);
            inflateFailure(QStringLiteral("data too large"));
        }
        out.append(buffer, produced);
        // Z_OK with no output and no input left means the data stopped inside the stream. Without
        // this line the loop would never end.
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0)
            rc = Z_BUF_ERROR; // the input ended before the stream did
    }
    // The message is taken before inflateEnd releases the stream. A failure, including a truncated
    // stream, throws instead of returning partial data.
    const QString cause = zs.msg ? QString::fromLatin1(zs.msg) : QString::fromLatin1(zError(rc));
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        inflateFailure(cause);
    return out;
}

} // namespace vv
