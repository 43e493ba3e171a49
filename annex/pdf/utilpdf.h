#pragma once
// Text helpers of the PDF library: string and name written forms, padding, numbers and flag
// bits. All texts are 8-bit bytes (Windows-1252 on the way in); nothing here uses a locale.
#include "core/defectopdf.h"
#include "core/vverror.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace vv::pdf {

// The library's one exception type: its text, and what kind of defect of the file it found
// (a damaged file when it found no other).
class ErrorPDF : public VvError {
public:
    ErrorPDF(const QString &texto, DefectoPDF defecto) : VvError(texto), m_defecto(defecto) {}
    DefectoPDF defecto() const { return m_defecto; }

private:
    DefectoPDF m_defecto;
};

// Raises the library's exception with exactly this text.
[[noreturn]] void fallo(const QString &texto);
[[noreturn]] void fallo(DefectoPDF defecto, const QString &texto);
// The defect a failure of the library names; a damaged file for any other failure.
DefectoPDF defectoDe(const VvError &e);
// For texts that carry bytes of the file (words, string contents).
inline QString textoBytes(const QByteArray &b) { return QString::fromLatin1(b); }

QByteArray rellenarCeros(const QByteArray &texto, int ancho);
QByteArray codificarCadenaPDF(const QByteArray &texto);
QByteArray decodificarCadenaPDF(const QByteArray &escrita);
QByteArray codificarNombrePDF(const QByteArray &texto);
QByteArray enteroAHexadecimal(int64_t valor);
int64_t octalAEntero(const QByteArray &texto);
inline bool esOctal(char c) { return c >= '0' && c <= '7'; }
uint32_t mascaraBit(int n);
bool bitActivo(int64_t flags, int n);
int64_t ponerBit(int64_t flags, int n, bool activo);
// Up to 15 significant digits, "." as separator, always plain decimals (PDF has no exponents).
QByteArray formatearNumero(double valor);

// The integer part of a number read from the file, saturated to the range given, so that a
// value such as 1e300 or NaN never reaches an integer conversion unchecked.
int64_t parteEntera(double valor, int64_t minimo, int64_t maximo);
int parteEntera32(double valor);

// Buffered byte sink that knows its position; what objects are printed to.
class TSalidaPDF {
public:
    explicit TSalidaPDF(QIODevice *destino);
    ~TSalidaPDF();
    TSalidaPDF(const TSalidaPDF &) = delete;
    TSalidaPDF &operator=(const TSalidaPDF &) = delete;

    void escribir(const char *datos, int64_t n);
    void escribir(const QByteArray &b) { escribir(b.constData(), b.size()); }
    void escribir(char c)
    {
        if (m_buffer.size() >= kTamBuffer)
            vaciar();
        m_buffer.append(c);
        ++m_posicion;
    }
    void escribirEntero(int64_t v);
    int64_t posicion() const { return m_posicion; }
    // Writes what is buffered; a failed write raises the device's error text.
    void vaciar();

private:
    static constexpr int kTamBuffer = 1 << 16;
    QIODevice *m_destino;
    QByteArray m_buffer;
    int64_t m_posicion = 0;
};

void escribirCadena(const QByteArray &texto, TSalidaPDF &salida);

} // namespace vv::pdf
