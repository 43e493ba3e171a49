/*
 * Helpers for reading and writing PDF syntax: raising ErrorPDF through fallo, escaping literal
 * strings and names, formatting numbers without exponents, clamping doubles to integers, and
 * reading and setting numbered flag bits. TSalidaPDF buffers output to a QIODevice and counts
 * every byte it writes in m_posicion. Every failure, including a short write, is raised as an
 * exception.
 */
#include "annex/pdf/utilpdf.h"

#include <QIODevice>
#include <charconv>
#include <cmath>
#include <limits>

namespace vv::pdf {

void fallo(const QString &texto) { throw ErrorPDF(texto, DefectoPDF::Malmes); }

void fallo(DefectoPDF defecto, const QString &texto) { throw ErrorPDF(texto, defecto); }

DefectoPDF defectoDe(const VvError &e)
{
    const auto *p = dynamic_cast<const ErrorPDF *>(&e);
    // Errors of other types are reported as Malmes.
    return p ? p->defecto() : DefectoPDF::Malmes;
}

QByteArray rellenarCeros(const QByteArray &texto, int ancho)
{
    if (texto.size() > ancho)
        fallo(QStringLiteral("La cadena es mas ancha de lo permitido."));
    // For example, "42" at width 5 becomes "00042".
    return QByteArray(ancho - texto.size(), '0') + texto;
}

namespace {
// Windows-1252 bytes with a PDFDocEncoding position of their own (0 = copy unchanged).
unsigned char pdfDocDe1252(unsigned char b)
{
    switch (b) {
    case 0x80: return 0xA0;
    case 0x82: return 0x91;
    case 0x83: return 0x86;
    case 0x84: return 0x8C;
    case 0x85: return 0x83;
    case 0x86: return 0x81;
    case 0x87: return 0x82;
    case 0x88: return 0x1A;
    case 0x89: return 0x8B;
    case 0x8B: return 0x88;
    case 0x91: return 0x8F;
    case 0x92: return 0x90;
    case 0x93: return 0x8D;
    case 0x94: return 0x8E;
    case 0x95: return 0x80;
    case 0x96: return 0x85;
    case 0x97: return 0x84;
    case 0x98: return 0x1F;
    case 0x99: return 0x92;
    case 0x9A: return 0x9D;
    case 0x9B: return 0x89;
    case 0xA0: return 0x20;
    case 0xFF: return 0x2D;
    default: return b;
    }
}
} // namespace

QByteArray codificarCadenaPDF(const QByteArray &texto)
{
    QByteArray r;
    r.reserve(texto.size() + 2);
    r.append('(');
    for (char c : texto) {
        switch (c) {
        case '(': r.append("\\("); break;
        case ')': r.append("\\)"); break;
        case '\\': r.append("\\\\"); break;
        case '\r': r.append("\\r"); break;
        case '\t': r.append("\\t"); break;
        case '\b': r.append("\\b"); break;
        case '\f': r.append("\\f"); break;
        // Encoding turns CR LF into \r, and decoding turns \r back into CR LF, so such a pair
        // survives a round trip.
        case '\n': break; // CR LF travels as the single escape \r
        default: r.append(static_cast<char>(pdfDocDe1252(static_cast<unsigned char>(c))));
        }
    }
    r.append(')');
    return r;
}

QByteArray decodificarCadenaPDF(const QByteArray &escrita)
{
    if (escrita.size() < 2 || !escrita.startsWith('(') || !escrita.endsWith(')'))
        return escrita;
    const QByteArray contenido = escrita.mid(1, escrita.size() - 2);
    QByteArray r;
    r.reserve(contenido.size());
    const qsizetype n = contenido.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = contenido[i];
        if (c != '\\') {
            r.append(c);
            continue;
        }
        // The trailing backslash is dropped.
        if (i + 1 >= n)
            break; // a lone final backslash cannot come from a well-formed string
        const char e = contenido[++i];
        switch (e) {
        case '(': case ')': case '\\': r.append(e); break;
        case 'r': r.append("\r\n"); break;
        case 'n': break;
        case 't': r.append('\t'); break;
        case 'b': r.append('\b'); break;
        case 'f': r.append('\f'); break;
        // A backslash before an end of line continues the string; the backslash, the CR and an LF
        // after it all vanish.
        case '\r':
            if (i + 1 < n && contenido[i + 1] == '\n')
                ++i;
            break;
        case '\n': break;
        default:
            if (esOctal(e)) {
                int v = e - '0';
                // Reads at most three octal digits. \101 yields 65, and \777 (511) keeps only its
                // low byte, 0xFF.
                for (int k = 0; k < 2 && i + 1 < n && esOctal(contenido[i + 1]); ++k)
                    v = v * 8 + (contenido[++i] - '0');
                r.append(static_cast<char>(v & 0xFF));
            } else {
                fallo(QStringLiteral("Error decodificando cadena PDF. ")
                      + QStringLiteral("Codigo de cadena PDF no reconocido: ") + textoBytes(contenido));
            }
        }
    }
    return r;
}

QByteArray codificarNombrePDF(const QByteArray &texto)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    for (char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        // Any byte that is not an ASCII letter or digit becomes #XX in uppercase hex; a space, for
        // example, becomes "#20".
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
            r.append(c);
        } else {
            r.append('#');
            r.append(hex[b >> 4]);
            r.append(hex[b & 15]);
        }
    }
    return r;
}

QByteArray enteroAHexadecimal(int64_t valor)
{
    if (valor < 0)
        fallo(QStringLiteral("Error convirtiendo entero negativo a hexadecimal."));
    return QByteArray::number(static_cast<qulonglong>(valor), 16).toUpper();
}

int64_t octalAEntero(const QByteArray &texto)
{
    int64_t v = 0;
    for (char c : texto) {
        if (!esOctal(c))
            fallo(QStringLiteral("Cadena octal no valida."));
        // The mask keeps v below 2^47, so v * 8 cannot overflow int64; longer strings keep only
        // their low bits.
        v = (v * 8 + (c - '0')) & 0x7FFFFFFFFFFFLL;
    }
    return v;
}

uint32_t mascaraBit(int n)
{
    // Bits are numbered from 1: n = 3 gives 4. Zero or negative n means bit 1, and n above 32
    // gives an empty mask, which ponerBit and bitActivo then leave unset.
    if (n <= 0)
        return 1;
    if (n > 32)
        return 0;
    return 1u << (n - 1);
}

bool bitActivo(int64_t flags, int n) { return (flags & mascaraBit(n)) != 0; }

int64_t ponerBit(int64_t flags, int n, bool activo)
{
    return activo ? (flags | mascaraBit(n)) : (flags & ~static_cast<int64_t>(mascaraBit(n)));
}

QByteArray formatearNumero(double valor)
{
    if (!std::isfinite(valor) || valor == 0.0)
        return QByteArrayLiteral("0");
    char buf[48];
    // Whole values below 1e15 are written as plain integers: 42.0 gives "42".
    if (std::fabs(valor) < 1e15 && valor == std::trunc(valor)) {
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(valor));
        return QByteArray(buf, res.ptr - buf);
    }
    // Round to 15 significant digits, then lay the digits out without an exponent.
    auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    const std::string_view s(buf, res.ptr - buf);
    const size_t e = s.find('e');
    const bool negativo = s[0] == '-';
    std::string digitos;
    for (size_t i = negativo ? 1 : 0; i < e; ++i)
        if (s[i] != '.')
            digitos.push_back(s[i]);
    int exponente = 0;
    // from_chars does not accept a leading '+', so that sign is skipped; "-04" is read as is.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponente);
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();
    std::string r;
    if (negativo)
        r.push_back('-');
    const int puntos = exponente + 1; // digits before the decimal point
    // 0.000123 has exponent -4, so puntos is -3, giving "0." plus three zeros plus "123".
    if (puntos <= 0) {
        r += "0.";
        r.append(static_cast<size_t>(-puntos), '0');
        r += digitos;
    } else if (static_cast<size_t>(puntos) >= digitos.size()) {
        r += digitos;
        r.append(static_cast<size_t>(puntos) - digitos.size(), '0');
    } else {
        r += digitos.substr(0, puntos);
        r.push_back('.');
        r += digitos.substr(puntos);
    }
    return QByteArray(r.data(), static_cast<qsizetype>(r.size()));
}

int64_t parteEntera(double valor, int64_t minimo, int64_t maximo)
{
    if (std::isnan(valor))
        return 0 < minimo ? minimo : (0 > maximo ? maximo : 0);
    if (valor <= static_cast<double>(minimo))
        return minimo;
    // static_cast<double> of INT64_MAX rounds up to 2^63, so values that high return maximo here
    // instead of reaching the cast.
    if (valor >= static_cast<double>(maximo))
        return maximo;
    return static_cast<int64_t>(std::trunc(valor));
}

int parteEntera32(double valor)
{
    return static_cast<int>(parteEntera(valor, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
}

TSalidaPDF::TSalidaPDF(QIODevice *destino) : m_destino(destino) { m_buffer.reserve(kTamBuffer); }

TSalidaPDF::~TSalidaPDF() = default;

void TSalidaPDF::escribir(const char *datos, int64_t n)
{
    // Pending bytes are flushed before any write that would not fit, so a large block sent
    // straight to the device still follows them in order.
    if (m_buffer.size() + n > kTamBuffer)
        vaciar();
    if (n >= kTamBuffer) {
        if (m_destino->write(datos, n) != n)
            fallo(m_destino->errorString());
    } else {
        m_buffer.append(datos, static_cast<qsizetype>(n));
    }
    // The position counts buffered bytes too, so it is the offset in the output, not in what the
    // device has received.
    m_posicion += n;
}

void TSalidaPDF::escribirEntero(int64_t v)
{
    // 24 bytes hold any int64, whose longest form is 20 characters including the sign.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    escribir(buf, res.ptr - buf);
}

void TSalidaPDF::vaciar()
{
    if (m_buffer.isEmpty())
        return;
    if (m_destino->write(m_buffer) != m_buffer.size())
        fallo(m_destino->errorString());
    m_buffer.clear();
}

void escribirCadena(const QByteArray &texto, TSalidaPDF &salida) { salida.escribir(texto); }

} // namespace vv::pdf
