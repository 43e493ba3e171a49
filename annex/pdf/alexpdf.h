#pragma once
// The lexer: raw tokens from a channel, a three-token look-ahead that turns "n g R" into one
// reference token, and a direct mode for reading elsewhere and coming back.
#include "annex/pdf/canal.h"
#include "core/defectopdf.h"

#include <QByteArray>
#include <memory>

namespace vv::pdf {

// The byte classes of PDF: white space and delimiters; every other byte is a regular one.
inline bool esBlanco(char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
inline bool esDelimitador(char c)
{
    switch (c) {
    case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

enum TTipoToken {
    tkNinguno,
    tkComentario,
    tkTrue,
    tkFalse,
    tkNumero,
    tkCadena,
    tkNombre,
    tkAbreVector,
    tkCierraVector,
    tkAbreDiccionario,
    tkCierraDiccionario,
    tkStream,
    tkEndstream,
    tkNull,
    tkObj,
    tkEndobj,
    tkR,
    tkXref,
    tkTrailer,
    tkStartxref,
    tkReferencia,
    tkTipoReferencia
};

struct TToken {
    TTipoToken tipo = tkNinguno;
    QByteArray texto;
    double numero = 0;  // a reference's generation
    double numero2 = 0; // a reference's object number
    QByteArray datos;   // stream data, until taken

    void asignar(TToken &otro)
    {
        tipo = otro.tipo;
        texto = otro.texto;
        numero = otro.numero;
        numero2 = otro.numero2;
        datos = std::move(otro.datos);
        otro.datos.clear();
    }
    QByteArray tomarDatos()
    {
        QByteArray d = std::move(datos);
        datos.clear();
        return d;
    }
};

// Three slots used as a ring.
class TPilaTokens {
public:
    int cuenta() const { return m_cuenta; }
    TToken &reservar();
    void devolver(); // gives back the slot reserved last
    TToken &tomar(); // the oldest token
    TToken &ver(int i) { return m_slots[(m_lectura + i) % 3]; }
    void vaciar() { m_cuenta = 0, m_escritura = 0, m_lectura = 0; }

private:
    TToken m_slots[3];
    int m_escritura = 0;
    int m_lectura = 0;
    int m_cuenta = 0;
};

struct TEstadoAlexPDF {
    int64_t desplazamiento = 0;
    bool pendiente = false;
    char actual = ' ';
};

class TALexPDF {
public:
    explicit TALexPDF(std::unique_ptr<TCanal> canal);

    void reiniciar(int64_t desplazamiento);
    TToken leer();
    void saltar(int64_t desplazamiento);
    void volver();
    int64_t buscarStartxref();
    // Whether "%PDF-" stands within the first kilobyte, where readers look for the header.
    bool tieneCabecera();
    // Up to n bytes from an offset, read as one block; the reading position is kept.
    QByteArray bloque(int64_t desde, int64_t n) { return m_canal->leerBloque(desde, n); }
    int64_t posicion() const { return m_canal->posicion(); }
    int64_t longitud() const { return m_canal->longitud(); }
    // "Error en desplazamiento: <offset>. " followed by the message.
    [[noreturn]] void errorEnPosicion(const QString &mensaje, DefectoPDF defecto = DefectoPDF::Malmes) const;

    void ponerComentarios(bool si) { m_comentarios = si; }
    void ponerLongitudStream(int64_t n) { m_longitudStream = n; }

private:
    void leerToken(TToken &t);
    TToken &siguienteToken();
    TToken &tokenDirecto();
    char leerCar() { return m_canal->leerCaracter(); }
    // Reads the character after a token; the end of the input simply leaves none pending.
    void leerPendiente();

    TPilaTokens m_cola;
    TToken m_propio;
    std::unique_ptr<TCanal> m_canal;
    bool m_pendiente = false;
    char m_actual = ' ';
    bool m_directo = false;
    TEstadoAlexPDF m_guardado;
    bool m_comentarios = false;
    int64_t m_longitudStream = 0;
};

} // namespace vv::pdf
