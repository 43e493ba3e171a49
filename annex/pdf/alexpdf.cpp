/*
 * Turns the bytes of a channel into PDF tokens. leerToken lexes one raw token and keeps the byte
 * it read past the token in m_actual, with m_pendiente saying whether that byte is still to be
 * used. siguienteToken runs raw tokens through a three-slot ring so that "n g R" comes out as one
 * reference token, and leer copies whichever token results. saltar and volver make a detour in
 * direct mode, without the look-ahead, and then restore the saved position and pending byte.
 * reiniciar drops all state at a new offset.
 */
#include "annex/pdf/alexpdf.h"

#include "annex/pdf/utilpdf.h"

#include <algorithm>
#include <cmath>

namespace vv::pdf {

namespace {
bool esLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool esDigito(char c) { return c >= '0' && c <= '9'; }

// "n" and "f" both give tkTipoReferencia, the entry kinds of a cross-reference table; any other
// unknown word gives tkNinguno, which leerToken reports as an error.
TTipoToken tipoPalabra(const QByteArray &p)
{
    static const struct {
        const char *palabra;
        TTipoToken tipo;
    } palabras[] = {{"true", tkTrue},     {"false", tkFalse},     {"stream", tkStream},
                    {"endstream", tkEndstream}, {"null", tkNull},  {"obj", tkObj},
                    {"endobj", tkEndobj}, {"R", tkR},             {"xref", tkXref},
                    {"trailer", tkTrailer}, {"startxref", tkStartxref}, {"n", tkTipoReferencia},
                    {"f", tkTipoReferencia}};
    for (const auto &w : palabras)
        if (p == w.palabra)
            return w.tipo;
    return tkNinguno;
}

// Fraction digits beyond these change nothing a PDF can express.
constexpr int kMaxDigitosFraccion = 20;
} // namespace

// The ring has no overflow check; siguienteToken never holds more than three tokens. The returned
// slot is reused by later reservations, so callers copy it before lexing again.
TToken &TPilaTokens::reservar()
{
    TToken &t = m_slots[m_escritura];
    m_escritura = (m_escritura + 1) % 3;
    ++m_cuenta;
    return t;
}

// Adding 2 modulo 3 steps the write index back by one slot.
void TPilaTokens::devolver()
{
    m_escritura = (m_escritura + 2) % 3;
    --m_cuenta;
}

TToken &TPilaTokens::tomar()
{
    TToken &t = m_slots[m_lectura];
    m_lectura = (m_lectura + 1) % 3;
    --m_cuenta;
    return t;
}

TALexPDF::TALexPDF(std::unique_ptr<TCanal> canal) : m_canal(std::move(canal)) {}

void TALexPDF::errorEnPosicion(const QString &mensaje, DefectoPDF defecto) const
{
    fallo(defecto, QStringLiteral("Error en desplazamiento: ") + QString::number(m_canal->posicion())
                       + QStringLiteral(". ") + mensaje);
}

void TALexPDF::leerPendiente()
{
    try {
        m_actual = leerCar();
        m_pendiente = true;
    } catch (const TEEof &) {
        m_pendiente = false;
    }
}

// All fields are cleared first so that no text, number or stream data from the slot's previous use
// leaks into the new token.
void TALexPDF::leerToken(TToken &t)
{
    t.tipo = tkNinguno;
    t.texto.clear();
    t.datos.clear();
    t.numero = t.numero2 = 0;
    char c;
    if (m_pendiente) {
        c = m_actual;
        m_pendiente = false;
    } else {
        c = leerCar();
    }
    // Skips white space and comments. A comment runs to the end of its line, and its line-end byte
    // stays pending so it is then skipped as white space.
    for (;;) {
        while (esBlanco(c))
            c = leerCar();
        if (c != '%')
            break;
        QByteArray texto("%");
        bool pendiente = false;
        for (;;) {
            // The comment stops right after "%%EOF", so any bytes that follow it on the same line
            // are lexed as tokens.
            if (texto == "%%EOF")
                break;
            char d;
            try {
                d = leerCar();
            } catch (const TEEof &) {
                break;
            }
            if (d == '\r' || d == '\n') {
                m_actual = d;
                pendiente = true;
                break;
            }
            texto.append(d);
        }
        if (m_comentarios) {
            m_pendiente = pendiente;
            t.tipo = tkComentario;
            t.texto = texto;
            return;
        }
        // When the comment ended at the end of the input, this read throws TEEof, which ends the
        // token stream.
        c = pendiente ? m_actual : leerCar();
    }

    if (esLetra(c)) {
        QByteArray palabra;
        bool fin = false;
        while (esLetra(c)) {
            palabra.append(c);
            try {
                c = leerCar();
            } catch (const TEEof &) {
                fin = true;
                break;
            }
        }
        const TTipoToken tipo = tipoPalabra(palabra);
        if (tipo == tkNinguno)
            errorEnPosicion(QStringLiteral("Palabra no reconocida: ") + QString::fromLatin1(palabra));
        t.tipo = tipo;
        t.texto = palabra;
        // The data starts after "stream" followed by LF or CR LF; a lone CR is rejected. Exactly
        // m_longitudStream bytes are taken, and that value stays in force for every later stream
        // until ponerLongitudStream sets it again.
        if (tipo == tkStream) {
            if (fin)
                throw TEEof(QStringLiteral("Fin de fichero alcanzado."));
            if (c == '\r')
                c = leerCar();
            if (c != '\n')
                errorEnPosicion(QStringLiteral("Error en comienzo de stream."));
            try {
                t.datos = m_canal->leerBytes(m_longitudStream);
            } catch (const TEEof &) {
                throw;
            } catch (const TExcesoLectura &) {
                throw;
            } catch (const VvError &e) {
                errorEnPosicion(e.text(), defectoDe(e));
            }
            m_pendiente = false;
            return;
        }
        m_actual = c;
        m_pendiente = !fin;
        return;
    }

    // A number may begin with its point (".5"): PDF allows it and common writers use it.
    if (c == '+' || c == '-' || c == '.' || esDigito(c)) {
        // Digits beyond kMaxDigitosFraccion are read but ignored. Example: "-12.50" gives valor
        // 12, fraccion 50 and digitos 2, so 12 + 50/100 = 12.5, returned as -12.5. A lone "-" or
        // "." gives 0 without an error, and "5." gives 5 because 10 to the power 0 is 1.
        bool negativo = c == '-';
        double valor = 0;
        bool fin = false;
        auto siguiente = [&]() {
            try {
                c = leerCar();
            } catch (const TEEof &) {
                fin = true;
            }
        };
        if (c == '+' || c == '-')
            siguiente();
        while (!fin && esDigito(c)) {
            valor = valor * 10 + (c - '0');
            siguiente();
        }
        if (!fin && c == '.') {
            double fraccion = 0;
            int digitos = 0;
            siguiente();
            while (!fin && esDigito(c)) {
                if (digitos < kMaxDigitosFraccion) {
                    fraccion = fraccion * 10 + (c - '0');
                    ++digitos;
                }
                siguiente();
            }
            valor += fraccion / std::pow(10.0, digitos);
        }
        t.tipo = tkNumero;
        t.numero = negativo ? -valor : valor;
        m_actual = c;
        m_pendiente = !fin;
        return;
    }

    switch (c) {
    case '(':
        t.tipo = tkCadena;
        // leerCadena reads through the balancing parenthesis, so the text holds both parentheses.
        t.texto = "(" + m_canal->leerCadena();
        return;
    case '/': {
        // The text leaves out the slash and keeps any "#" escapes undecoded. The delimiter or
        // blank that ends the name stays pending.
        t.tipo = tkNombre;
        for (;;) {
            char d;
            try {
                d = leerCar();
            } catch (const TEEof &) {
                m_pendiente = false;
                return;
            }
            if (esBlanco(d) || esDelimitador(d)) {
                m_actual = d;
                m_pendiente = true;
                return;
            }
            t.texto.append(d);
        }
    }
    case '<': {
        char d = leerCar();
        if (d == '<') {
            t.tipo = tkAbreDiccionario;
            return;
        }
        // A hex string keeps both angle brackets. An end of input before '>' throws TEEof.
        t.tipo = tkCadena;
        t.texto = "<";
        while (d != '>') {
            t.texto.append(d);
            d = leerCar();
        }
        t.texto.append('>');
        return;
    }
    case '>':
        if (leerCar() != '>')
            errorEnPosicion(QStringLiteral("Fin de diccionario erróneo."));
        t.tipo = tkCierraDiccionario;
        return;
    case '[':
        t.tipo = tkAbreVector;
        return;
    case ']':
        t.tipo = tkCierraVector;
        return;
    default:
        // Reached for ')', '{', '}' and any byte that cannot begin a token.
        errorEnPosicion(QStringLiteral("Caracter no válido."));
    }
}

// Direct mode uses m_propio and skips the ring, so "1 0 R" comes out as three tokens here.
TToken &TALexPDF::tokenDirecto()
{
    leerToken(m_propio);
    return m_propio;
}

TToken &TALexPDF::siguienteToken()
{
    // Reading past the end gives back the reserved slot, so the ring never counts a token that was
    // not read.
    auto lexar = [this]() -> bool {
        TToken &t = m_cola.reservar();
        try {
            leerToken(t);
            return true;
        } catch (const TEEof &) {
            m_cola.devolver();
            return false;
        }
    };
    if (m_cola.cuenta() == 0)
        lexar();
    // One or two queued numbers may still begin a reference, so reading goes on until a third
    // token decides. Example: "5 0 R" becomes one reference with object 5 and generation 0, while
    // "5 0 obj" returns 5 and leaves 0 and obj queued.
    while ((m_cola.cuenta() == 1 && m_cola.ver(0).tipo == tkNumero)
           || (m_cola.cuenta() == 2 && m_cola.ver(0).tipo == tkNumero && m_cola.ver(1).tipo == tkNumero)) {
        if (!lexar())
            break;
    }
    if (m_cola.cuenta() == 0)
        throw TEEof(QStringLiteral("Fin de fichero alcanzado."));
    if (m_cola.cuenta() == 3 && m_cola.ver(0).tipo == tkNumero && m_cola.ver(1).tipo == tkNumero
        && m_cola.ver(2).tipo == tkR) {
        m_propio.tipo = tkReferencia;
        m_propio.texto.clear();
        m_propio.datos.clear();
        m_propio.numero2 = m_cola.ver(0).numero;
        m_propio.numero = m_cola.ver(1).numero;
        m_cola.vaciar();
        return m_propio;
    }
    return m_cola.tomar();
}

// The token is copied out because its slot or m_propio is reused on the next read; asignar moves
// the stream data into the copy.
TToken TALexPDF::leer()
{
    TToken &t = m_directo ? tokenDirecto() : siguienteToken();
    TToken r;
    r.asignar(t);
    return r;
}

// Clears the look-ahead, because tokens lexed from the old position would otherwise be returned
// first. It also turns comments and direct mode off.
void TALexPDF::reiniciar(int64_t desplazamiento)
{
    m_canal->posicionar(desplazamiento);
    m_cola.vaciar();
    m_propio.datos.clear();
    m_pendiente = false;
    m_actual = ' ';
    m_comentarios = false;
    m_directo = false;
}

// Only the channel position and the pending byte are saved; the ring stays as it is, so its tokens
// survive the detour. There is a single saved state, so a second saltar before volver replaces it.
void TALexPDF::saltar(int64_t desplazamiento)
{
    m_guardado = {m_canal->posicion(), m_pendiente, m_actual};
    m_canal->posicionar(desplazamiento);
    m_pendiente = false;
    m_directo = true;
}

void TALexPDF::volver()
{
    m_canal->posicionar(m_guardado.desplazamiento);
    m_pendiente = m_guardado.pendiente;
    m_actual = m_guardado.actual;
    m_directo = false;
}

bool TALexPDF::tieneCabecera()
{
    return m_canal->leerBloque(0, 1024).contains("%PDF-");
}

// Walks back from the last byte over non-digits and then over digits to reach the start of the
// file's last number. Example: for "startxref\n1234\n%%EOF\n" it skips the trailer bytes, stops on
// '4', walks back to the '\n' before '1', and reads 1234 from there.
int64_t TALexPDF::buscarStartxref()
{
    int64_t p = m_canal->longitud() - 1;
    auto byteEn = [this](int64_t i) {
        m_canal->posicionar(i);
        return m_canal->leerCaracter();
    };
    while (p >= 0 && !esDigito(byteEn(p)))
        --p;
    if (p < 0) {
        m_canal->posicionar(0);
        errorEnPosicion(QStringLiteral("Deberia estar el desplazamiento a la tabla de referencia final."));
    }
    while (p >= 0 && esDigito(byteEn(p)))
        --p;
    reiniciar(p + 1);
    TToken &t = tokenDirecto();
    if (t.tipo != tkNumero)
        errorEnPosicion(QStringLiteral("Deberia estar el desplazamiento a la tabla de referencia final."));
    return parteEntera(t.numero, 0, INT64_MAX / 2);
}

} // namespace vv::pdf
