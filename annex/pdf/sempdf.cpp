#include "annex/pdf/sempdf.h"

#include "annex/pdf/filtrospdf.h"
#include "annex/pdf/pdf.h"
#include "annex/pdf/pdflimites.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace vv::pdf {

namespace {
// Lengths are kept as read (the failure names them) but never beyond what a double holds exactly.
constexpr int64_t kLongitudExtrema = int64_t(1) << 53;
const QString kSeEsperaba = QStringLiteral("Se esperaba un \"%1\".");
QString seEsperaba(const char *que) { return kSeEsperaba.arg(QLatin1String(que)); }

// Estimated cost of one object in memory: the object, its place in its container (a slot of a
// vector that may be twice the size it needs) and the allocator's rounding. A number, a
// boolean, null or a reference takes a 32-byte block; a name, a string or an array 48; a
// dictionary 64. A text adds its own block and its length; a name's text is held once, in a
// set, with the first object that carries it. Stream data adds its length.
constexpr int64_t kCosteValor = 48;
constexpr int64_t kCosteObjeto = 64;
constexpr int64_t kCosteDiccionario = 80;
constexpr int64_t kCosteTexto = 32;
constexpr int64_t kCosteNombreNuevo = 64 + kCosteTexto;
// One cross-reference entry with its place in the index.
constexpr int64_t kCosteEntrada = 160;

// Keys of a cross-reference stream's dictionary that describe the stream itself: the trailer
// written back is a classic one and must not carry them.
const char *const kClavesDeFlujoRef[] = {"Type", "W", "Index", "Length", "Filter", "DecodeParms",
                                        "XRefStm", "DL"};

// What the bytes after a document's end hold.
enum class Cola {
    Nada,      // none of the document: what a download left, a web page, comments
    Cortada,   // an update that runs to the file's end unfinished: its save was cut short
    Terminada, // an update that ends, but not in an end that names its section: damaged
};

// Reads the bytes after a document's end as PDF would, to find where a further update starts:
// an object ("n g obj", wherever its number starts, whatever byte stands before it), a
// cross-reference section ("xref" and its first number) or a trailer ("trailer" and its
// dictionary). A start counts only when what follows it reads as an update up to the file's end
// (the save was cut short), up to an end of its own, or at least through a whole
// cross-reference section; text that only mentions such words (a web page) reads as none and
// is passed over. A comment runs to its line's end. The work is linear in the bytes.
class LectorDeCola {
public:
    LectorDeCola(const QByteArray &b, qsizetype desde) : m_b(b), m_desde(desde) {}

    Cola leer()
    {
        const qsizetype n = m_b.size();
        for (qsizetype i = m_desde; i < n;) {
            const char c = m_b.at(i);
            if (c == '%') {
                i = finDeLinea(i);
                continue;
            }
            const char antes = i > m_desde ? m_b.at(i - 1) : '\n';
            if (digito(c) && !digito(antes)) {
                const Intento r = intentar(i, false);
                if (r.resultado)
                    return *r.resultado;
                i = r.seguir;
                continue;
            }
            if ((c == 'x' || c == 't') && !letra(antes)) {
                qsizetype j = i;
                while (j < n && letra(m_b.at(j)))
                    ++j;
                const QByteArray w = m_b.mid(i, j - i);
                if (w == "xref" || w == "trailer") {
                    const Intento r = intentar(i, true);
                    if (r.resultado)
                        return *r.resultado;
                    i = r.seguir;
                    continue;
                }
                // A last line cut part-way through the keyword.
                if (j == n && empiezaLinea(i)
                    && (QByteArrayLiteral("xref").startsWith(w) || QByteArrayLiteral("trailer").startsWith(w)))
                    return Cola::Cortada;
                i = j;
                continue;
            }
            ++i;
        }
        return Cola::Nada;
    }

private:
    struct Fin {}; // the bytes ran out
    struct Falla {}; // what stands here is no update
    struct Intento {
        std::optional<Cola> resultado;
        qsizetype seguir;
    };
    enum TipoT { tNumero, tEntero, tPalabra, tNombre, tCadena, tAbreV, tCierraV, tAbreD, tCierraD, tOtro };
    struct Tok {
        TipoT tipo;
        QByteArray texto;
        int64_t entero = 0;
        qsizetype pos = 0;
    };

    static bool digito(char c) { return c >= '0' && c <= '9'; }
    static bool letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool regular(char c) { return !esBlanco(c) && !esDelimitador(c); }
    qsizetype finDeLinea(qsizetype i) const
    {
        while (i < m_b.size() && m_b.at(i) != '\r' && m_b.at(i) != '\n')
            ++i;
        return i;
    }
    bool empiezaLinea(qsizetype i) const
    {
        while (i > m_desde && (m_b.at(i - 1) == ' ' || m_b.at(i - 1) == '\t'))
            --i;
        return i == m_desde || m_b.at(i - 1) == '\r' || m_b.at(i - 1) == '\n';
    }
    bool hayFinDeLineaDesde(qsizetype i) const
    {
        for (; i < m_b.size(); ++i)
            if (m_b.at(i) == '\r' || m_b.at(i) == '\n')
                return true;
        return false;
    }

    // Where the digits from `i` end; digits glued to other regular bytes are no integer.
    qsizetype finDeEntero(qsizetype i) const
    {
        while (i < m_b.size() && digito(m_b.at(i)))
            ++i;
        if (i < m_b.size() && regular(m_b.at(i)))
            throw Falla{};
        return i;
    }
    // The first byte from `i` that is no blank nor comment; the end of the bytes raises Fin.
    qsizetype trasBlancos(qsizetype i)
    {
        m_i = i;
        saltarBlancos();
        return m_i;
    }

    // Blanks and comments; the end of the bytes raises Fin.
    void saltarBlancos()
    {
        for (;;) {
            while (m_i < m_b.size() && esBlanco(m_b.at(m_i)))
                ++m_i;
            if (m_i >= m_b.size())
                throw Fin{};
            if (m_b.at(m_i) != '%')
                return;
            m_i = finDeLinea(m_i);
        }
    }

    Tok token()
    {
        saltarBlancos();
        Tok t{tOtro, {}, 0, m_i};
        const qsizetype n = m_b.size();
        const char c = m_b.at(m_i);
        if (c == '(') {
            int nivel = 1;
            for (++m_i; nivel > 0; ++m_i) {
                if (m_i >= n)
                    throw Fin{};
                const char d = m_b.at(m_i);
                if (d == '\\')
                    ++m_i;
                else if (d == '(')
                    ++nivel;
                else if (d == ')')
                    --nivel;
            }
            t.tipo = tCadena;
            return t;
        }
        if (c == '<') {
            if (m_i + 1 >= n)
                throw Fin{};
            if (m_b.at(m_i + 1) == '<') {
                m_i += 2;
                t.tipo = tAbreD;
                return t;
            }
            for (++m_i;; ++m_i) {
                if (m_i >= n)
                    throw Fin{};
                const char d = m_b.at(m_i);
                if (d == '>')
                    break;
                if (!esBlanco(d) && !std::isxdigit(static_cast<unsigned char>(d)))
                    throw Falla{};
            }
            ++m_i;
            t.tipo = tCadena;
            return t;
        }
        if (c == '>') {
            if (m_i + 1 >= n)
                throw Fin{};
            if (m_b.at(m_i + 1) != '>')
                throw Falla{};
            m_i += 2;
            t.tipo = tCierraD;
            return t;
        }
        if (c == '[' || c == ']') {
            ++m_i;
            t.tipo = c == '[' ? tAbreV : tCierraV;
            return t;
        }
        if (c == '/') {
            ++m_i;
            while (m_i < n && regular(m_b.at(m_i)))
                ++m_i;
            t.tipo = tNombre;
            return t;
        }
        if (!regular(c))
            throw Falla{};
        const qsizetype i = m_i;
        while (m_i < n && regular(m_b.at(m_i)))
            ++m_i;
        t.texto = m_b.mid(i, m_i - i);
        bool entero = t.texto.size() <= 18;
        bool numero = true;
        int puntos = 0;
        for (qsizetype k = 0; k < t.texto.size(); ++k) {
            const char d = t.texto.at(k);
            if (d == '.')
                ++puntos, entero = false;
            else if ((d == '+' || d == '-') && k == 0)
                entero = false;
            else if (!digito(d))
                numero = entero = false;
        }
        if (entero) {
            t.tipo = tEntero;
            t.entero = t.texto.toLongLong();
        } else {
            t.tipo = numero && puntos <= 1 ? tNumero : tPalabra;
        }
        return t;
    }
    Tok palabra(const char *que)
    {
        Tok t = token();
        if (t.tipo != tPalabra || t.texto != que)
            throw Falla{};
        return t;
    }

    // One object's value; the dictionary's direct or indirect "Length" is reported.
    void valor(int profundidad, std::optional<int64_t> *longitud = nullptr)
    {
        if (profundidad > kMaxProfundidad)
            throw Falla{};
        const Tok t = token();
        switch (t.tipo) {
        case tEntero: {
            // "n g R" is one value.
            const qsizetype atras = m_i;
            try {
                const Tok g = token();
                if (g.tipo == tEntero && token().texto == "R")
                    return;
            } catch (const Falla &) {
            }
            m_i = atras;
            return;
        }
        case tNumero:
        case tNombre:
        case tCadena:
            return;
        case tPalabra:
            if (t.texto == "true" || t.texto == "false" || t.texto == "null")
                return;
            throw Falla{};
        case tAbreV:
            for (;;) {
                const qsizetype atras = m_i;
                if (token().tipo == tCierraV)
                    return;
                m_i = atras;
                valor(profundidad + 1);
            }
        case tAbreD:
            for (;;) {
                const Tok clave = token();
                if (clave.tipo == tCierraD)
                    return;
                if (clave.tipo != tNombre)
                    throw Falla{};
                const bool esLongitud = m_b.mid(clave.pos, m_i - clave.pos) == "/Length";
                const qsizetype inicio = m_i;
                valor(profundidad + 1);
                if (esLongitud && longitud && profundidad == 0) {
                    // A number alone is the length; "n g R" names it elsewhere.
                    const qsizetype tras = m_i;
                    m_i = inicio;
                    const Tok l = token();
                    *longitud = l.tipo == tEntero && m_i == tras ? std::optional<int64_t>(l.entero) : std::nullopt;
                    m_i = tras;
                }
            }
        default:
            throw Falla{};
        }
    }

    // "n g obj" has been read: the object up to its "endobj".
    void objeto()
    {
        std::optional<int64_t> longitud;
        valor(0, &longitud);
        Tok t = token();
        if (t.tipo == tPalabra && t.texto == "stream") {
            qsizetype datos = t.pos + 6;
            if (datos < m_b.size() && m_b.at(datos) == '\r')
                ++datos;
            if (datos >= m_b.size())
                throw Fin{};
            if (m_b.at(datos) != '\n')
                throw Falla{};
            ++datos;
            // By its length when that lands on "endstream"; otherwise the first "endstream", as
            // readers do; none means the data runs to the file's end.
            qsizetype fin = -1;
            if (longitud && *longitud >= 0) {
                if (*longitud > m_b.size() - datos)
                    throw Fin{};
                qsizetype k = datos + *longitud;
                while (k < m_b.size() && esBlanco(m_b.at(k)))
                    ++k;
                if (m_b.mid(k, 9) == "endstream")
                    fin = k;
            }
            if (fin < 0)
                fin = m_b.indexOf("endstream", datos);
            if (fin < 0)
                throw Fin{};
            m_i = fin + 9;
            t = token();
        }
        if (t.tipo != tPalabra || t.texto != "endobj")
            throw Falla{};
    }

    // From a start: an update, item after item, until the bytes run out, an end of its own, or
    // something that is none of an update.
    Intento intentar(qsizetype inicio, bool palabraClave)
    {
        m_i = inicio;
        bool cabecera = false;
        bool tablaEntera = false;
        try {
            // The first item's head, read byte by byte so that a head that is none costs only
            // its own bytes: what makes this a start at all.
            if (palabraClave) {
                if (m_b.at(inicio) == 'x') {
                    if (!digito(m_b.at(trasBlancos(inicio + 4))))
                        throw Falla{};
                } else {
                    const qsizetype k = trasBlancos(inicio + 7);
                    if (m_b.at(k) != '<')
                        throw Falla{};
                    if (k + 1 >= m_b.size())
                        throw Fin{};
                    if (m_b.at(k + 1) != '<')
                        throw Falla{};
                }
            } else {
                qsizetype k = trasBlancos(finDeEntero(inicio));
                if (!digito(m_b.at(k)))
                    throw Falla{};
                k = trasBlancos(finDeEntero(k));
                qsizetype j = k;
                while (j < m_b.size() && letra(m_b.at(j)))
                    ++j;
                const QByteArray o = m_b.mid(k, j - k);
                // A last line cut part-way through "obj".
                if (j == m_b.size() && !o.isEmpty() && QByteArrayLiteral("obj").startsWith(o))
                    throw Fin{};
                if (o != "obj" || (j < m_b.size() && regular(m_b.at(j))))
                    throw Falla{};
            }
            cabecera = true;
            m_i = inicio;
            for (;;) {
                const Tok t = token();
                if (t.tipo == tEntero) {
                    if (token().tipo != tEntero)
                        throw Falla{};
                    palabra("obj");
                    objeto();
                } else if (t.tipo == tPalabra && t.texto == "xref") {
                    qsizetype atras = m_i;
                    Tok u = token();
                    if (u.tipo != tEntero)
                        throw Falla{};
                    while (u.tipo == tEntero) {
                        const Tok cuenta = token();
                        if (cuenta.tipo != tEntero)
                            throw Falla{};
                        for (int64_t k = 0; k < cuenta.entero; ++k) {
                            if (token().tipo != tEntero || token().tipo != tEntero)
                                throw Falla{};
                            const Tok f = token();
                            if (f.texto != "n" && f.texto != "f")
                                throw Falla{};
                        }
                        atras = m_i;
                        u = token();
                    }
                    m_i = atras;
                    tablaEntera = true;
                } else if (t.tipo == tPalabra && t.texto == "trailer") {
                    if (token().tipo != tAbreD)
                        throw Falla{};
                    m_i -= 2;
                    valor(0);
                } else if (t.tipo == tPalabra && t.texto == "startxref") {
                    if (token().tipo != tEntero)
                        throw Falla{};
                    while (m_i < m_b.size() && esBlanco(m_b.at(m_i)))
                        ++m_i;
                    if (m_b.mid(m_i, 5) == "%%EOF")
                        return {Cola::Terminada, m_i};
                    if (m_i + 5 > m_b.size() && QByteArrayLiteral("%%EOF").startsWith(m_b.mid(m_i)))
                        throw Fin{};
                    throw Falla{};
                } else {
                    throw Falla{};
                }
            }
        } catch (const Fin &) {
            // A head cut short counts only as the last line, or glued to the byte before it.
            if (cabecera || palabraClave)
                return {Cola::Cortada, m_b.size()};
            const char antes = inicio > m_desde ? m_b.at(inicio - 1) : '\n';
            if (!hayFinDeLineaDesde(inicio) && (empiezaLinea(inicio) || regular(antes)))
                return {Cola::Cortada, m_b.size()};
            return {std::nullopt, inicio + 1};
        } catch (const Falla &) {
            if (tablaEntera)
                return {Cola::Terminada, m_i};
            if (!cabecera) {
                qsizetype j = inicio + 1;
                while (j < m_b.size() && digito(m_b.at(j)))
                    ++j;
                return {std::nullopt, palabraClave ? inicio + 1 : j};
            }
            return {std::nullopt, std::max(m_i, inicio + 1)};
        }
    }

    const QByteArray &m_b;
    const qsizetype m_desde;
    qsizetype m_i = 0;
};

struct FinalTextual {
    qsizetype pos;   // where "startxref" stands
    int64_t numero;  // the offset it names
    qsizetype fin;   // where its "%%EOF" ends
};

// "startxref", a number and "%%EOF" from `p`, where the keyword stands as a word of its own.
std::optional<FinalTextual> finalEn(const QByteArray &b, qsizetype p)
{
    if (p > 0 && !esBlanco(b.at(p - 1)) && !esDelimitador(b.at(p - 1)))
        return std::nullopt;
    qsizetype i = p + 9;
    while (i < b.size() && esBlanco(b.at(i)))
        ++i;
    int64_t n = 0;
    int digitos = 0;
    for (; i < b.size() && b.at(i) >= '0' && b.at(i) <= '9' && digitos < 18; ++i, ++digitos)
        n = n * 10 + (b.at(i) - '0');
    if (digitos == 0)
        return std::nullopt;
    while (i < b.size() && esBlanco(b.at(i)))
        ++i;
    if (b.mid(i, 5) != "%%EOF")
        return std::nullopt;
    return FinalTextual{p, n, i + 5};
}

// Puts the parser's lexer back when the reading of a decoded stream ends, however it ends.
template <class L> struct Intercambio {
    L &a;
    L &b;
    Intercambio(L &x, L &y) : a(x), b(y) { std::swap(a, b); }
    ~Intercambio() { std::swap(a, b); }
};
} // namespace

TSemPDF::TSemPDF(std::unique_ptr<TCanal> canal) : m_lex(std::make_unique<TALexPDF>(std::move(canal))) {}

std::unique_ptr<TPDF> TSemPDF::obtenerPDF(const QString &fichero, int modo)
{
    if (modo != 0 && modo != 1)
        fallo(QStringLiteral("Modo de obtencion de PDF no valido."));
    TSemPDF sem(std::make_unique<TCanalArchivo>(fichero));
    return sem.obtener(modo);
}

std::unique_ptr<TPDF> TSemPDF::obtenerPDFStream(QIODevice &stream, int modo)
{
    if (modo != 0 && modo != 1)
        fallo(QStringLiteral("Modo de obtencion de PDF no valido."));
    TSemPDF sem(std::make_unique<TCanalMemoria>(stream));
    return sem.obtener(modo);
}

std::unique_ptr<TPDF> TSemPDF::obtener(int modo)
{
    leerCabezaYTablas();
    if (modo == 0)
        m_tabla->renumerar(1);
    auto pdf = std::make_unique<TPDF>(std::move(m_tabla), std::move(m_trailer), m_version);
    pdf->ponerFinal(m_final);
    return pdf;
}

void TSemPDF::esperar(TTipoToken tipo, const QString &mensaje)
{
    if (m_actual.tipo != tipo)
        error(mensaje);
    leer();
}

void TSemPDF::leerCabezaYTablas()
{
    // The file's own shape first: these say what is wrong with a file whatever its middle holds.
    if (m_lex->longitud() == 0)
        fallo(DefectoPDF::Vacio, QStringLiteral("El fichero está vacío."));
    if (!m_lex->tieneCabecera())
        fallo(DefectoPDF::SinCabecera, QStringLiteral("No se encuentra la version del PDF."));
    m_lex->reiniciar(0);
    m_lex->ponerComentarios(true);
    leer();
    if (m_actual.tipo != tkComentario)
        error(QStringLiteral("No se encuentra la version del PDF."));
    m_version = m_actual.texto;
    m_lex->ponerComentarios(false);

    m_limiteMemoria = kVecesMemoria * m_lex->longitud() + kMemoriaFija;
    const int64_t ultima = leerFinal();

    m_seccionesLeidas.insert(ultima);
    m_lex->reiniciar(ultima);
    leer();
    m_tabla = std::make_unique<TTablaRefCru>();

    m_noEnlazadas = true;
    leerSeccion();
    m_noEnlazadas = false;
    TDiccionario &trailer = m_trailer->diccionario();

    // Nothing of an encrypted file can be used as it stands: its strings and streams would be
    // written out still encrypted, without the key to read them.
    if (trailer.contiene("Encrypt"))
        fallo(DefectoPDF::Cifrado, QStringLiteral("Error: El documento PDF está cifrado. Guárdelo sin contraseña ni "
                             "restricciones y vuelva a intentarlo."));

    // The index is sized from "Size", but never beyond what the file could hold.
    const int64_t size = parteEntera(trailer.numero("Size"), 0, kMaxReservaTabla);
    const int64_t cabe = m_lex->longitud() / 20 + 1;
    m_tabla->reservar(static_cast<int>(static_cast<double>(std::min(size, cabe)) * 1.2));

    // A hybrid file: the objects its classic table leaves out are in a cross-reference stream,
    // read after the table and before the older sections.
    if (auto *stm = trailer.obtenerComo<TNumero>("XRefStm")) {
        const int64_t d = parteEntera(stm->valor(), 0, m_lex->longitud());
        trailer.quitar("XRefStm");
        leerFlujoRefEn(d);
    }
    if (auto *prev = trailer.obtenerComo<TNumero>("Prev"))
        leerTablasRefAnteriores(parteEntera(prev->valor(), 0, m_lex->longitud()));

    enlazarReferencias(trailer);
    leerObjetos();
}

// The section the reading starts from, at the current token: a cross-reference stream, whose
// dictionary is the trailer, or a table and its trailer.
void TSemPDF::leerSeccion()
{
    if (m_actual.tipo == tkNumero) {
        std::unique_ptr<TDiccionario> dic = leerFlujoRef();
        for (const char *clave : kClavesDeFlujoRef)
            dic->quitar(clave);
        m_trailer = std::make_unique<TTrailer>(std::move(dic), 0);
    } else {
        leerTablaRef();
        leerTrailer();
    }
}

// Whether a cross-reference section starts at the offset and is read whole, its trailer too:
// where its reading stopped, or nothing. Nothing of it is kept. What reading a section that is
// not whole cost (rows, inflated bytes) stays counted against the file's bounds, as the bytes
// it read stay counted against the channel's, so that a file of many ends is bounded as a
// whole; a file past its inflation bound is refused for it at once.
std::optional<int64_t> TSemPDF::seccionEntera(int64_t desplazamiento)
{
    if (++m_seccionesProbadas > kMaxSeccionesRef)
        error(QStringLiteral("Demasiadas tablas de referencias encadenadas."));
    std::unique_ptr<TTablaRefCru> tabla = std::exchange(m_tabla, std::make_unique<TTablaRefCru>());
    std::unique_ptr<TTrailer> trailer = std::move(m_trailer);
    const int64_t entradas = m_entradasLeidas, memoria = m_memoria, descomprimidos = m_descomprimidos,
                  limite = m_limiteMemoria;
    const bool noEnlazadas = std::exchange(m_noEnlazadas, true);
    std::optional<int64_t> fin;
    try {
        m_lex->reiniciar(desplazamiento);
        leer();
        leerSeccion();
        fin = m_lex->posicion();
    } catch (const VvError &e) {
        if (defectoDe(e) == DefectoPDF::Inflado)
            throw;
    }
    m_tabla = std::move(tabla);
    m_trailer = std::move(trailer);
    m_memoria = memoria;
    m_limiteMemoria = limite;
    m_noEnlazadas = noEnlazadas;
    if (fin) {
        // The section is read again as the document's: counted then.
        m_entradasLeidas = entradas;
        m_descomprimidos = descomprimidos;
    }
    return fin;
}

// The document's real end, decided once for every reader of the file. It is the last
// "startxref", number and "%%EOF" whose number names a cross-reference section that is read
// whole, its trailer too, taken where it first stands after that section: text that only looks
// like an end (the end of a PDF held in a stream, "%%EOF" in a page's text, an end naming a
// section that stands in an update's string or stream, or in a copy of the first revision it
// holds) is passed over. What follows that end is read as PDF (LectorDeCola): an update that
// runs to the file's end is one whose save was cut short, whatever stands before it; one that
// ends in an end naming no section is damaged; anything else (white space, zero bytes, an
// end-of-file character, a web page, the end of a chunked download) is none of the document.
// Gives the offset of the section the reading starts from.
int64_t TSemPDF::leerFinal()
{
    static const QByteArray kClave("startxref");
    const int64_t longitud = m_lex->longitud();
    const QByteArray todo = m_lex->bloque(0, longitud);
    std::vector<FinalTextual> finales;
    for (qsizetype i = todo.indexOf(kClave); i >= 0; i = todo.indexOf(kClave, i + 1))
        if (auto f = finalEn(todo, i))
            finales.push_back(*f);

    std::map<int64_t, std::optional<int64_t>> enteras;
    auto entera = [&](int64_t s) -> const std::optional<int64_t> & {
        auto [it, nueva] = enteras.try_emplace(s);
        if (nueva)
            it->second = seccionEntera(s);
        return it->second;
    };
    const FinalTextual *elegido = nullptr;
    for (auto it = finales.rbegin(); it != finales.rend() && !elegido; ++it)
        if (entera(it->numero))
            elegido = &*it;
    if (!elegido) {
        if (!finales.empty()) {
            // The end names no readable section: read it, to say what is wrong there.
            m_tabla = std::make_unique<TTablaRefCru>();
            m_lex->reiniciar(finales.back().numero);
            leer();
            m_noEnlazadas = true;
            leerSeccion();
        }
        if (!todo.contains("%%EOF"))
            fallo(DefectoPDF::Cortado, QStringLiteral("El fichero está cortado: no termina en \"%%EOF\"."));
        m_lex->reiniciar(0);
        error(QStringLiteral("Deberia estar el desplazamiento a la tabla de referencia final."));
    }
    const int64_t trasSeccion = *enteras[elegido->numero];
    for (const FinalTextual &f : finales) {
        if (f.numero == elegido->numero && f.pos + kClave.size() + 1 >= trasSeccion) {
            elegido = &f;
            break;
        }
    }
    m_final = elegido->fin;
    switch (LectorDeCola(todo, m_final).leer()) {
    case Cola::Nada:
        break;
    case Cola::Cortada:
        fallo(DefectoPDF::Cortado,
              QStringLiteral("El fichero está cortado: tras su final empieza una actualización que no termina."));
    case Cola::Terminada:
        fallo(QStringLiteral("Tras el final del documento hay una actualización cuyo final no nombra su tabla de "
                             "referencias."));
    }
    return elegido->numero;
}

void TSemPDF::leerTablaRef()
{
    esperar(tkXref, seEsperaba("xref"));
    leerSubsecciones();
}

void TSemPDF::leerSubsecciones()
{
    while (m_actual.tipo != tkTrailer) {
        if (m_actual.tipo != tkNumero)
            error(seEsperaba("numero de seccion primero"));
        const double primero = m_actual.numero;
        leer();
        if (m_actual.tipo != tkNumero)
            error(seEsperaba("numero de seccion segundo"));
        const double cuenta = m_actual.numero;
        if (primero < 0 || cuenta < 0 || primero + cuenta - 1 > kMaxNumeroObjeto)
            error(QStringLiteral("Numero de objeto fuera de rango."));
        const int p = static_cast<int>(primero);
        const int n = static_cast<int>(cuenta);
        leer();
        for (int i = 0; i < n; ++i) {
            if (++m_entradasLeidas > kMaxEntradasRef)
                error(QStringLiteral("Demasiadas entradas en las tablas de referencias."));
            if (m_actual.tipo != tkNumero)
                error(seEsperaba("numero de desplazamiento de referencia a objeto"));
            const int64_t desplazamiento = parteEntera(m_actual.numero, 0, m_lex->longitud());
            leer();
            if (m_actual.tipo != tkNumero)
                error(seEsperaba("numero de generacion de referencia a objeto"));
            const double generacion = m_actual.numero;
            leer();
            if (m_actual.tipo != tkTipoReferencia)
                error(seEsperaba("tipo de referencia a objeto"));
            const char tipo = m_actual.texto.at(0);
            // A free entry never enters the table, so its generation is not looked at (cleaning
            // tools write the head entry as 0000000000 65536 f). An entry in use at offset 0,
            // where the header stands, names no object: it is read as free, as readers do
            // (pdfunite writes the objects it left out so).
            if (tipo != 'f' && desplazamiento != 0) {
                if (generacion < 0 || generacion > kMaxGeneracion)
                    error(QStringLiteral("Numero de generacion fuera de rango."));
                cargar(kCosteEntrada);
                m_tabla->anadir(std::make_unique<TReferencia>(desplazamiento, p + i,
                                                              static_cast<int>(generacion), tipo));
            }
            leer();
        }
    }
}

void TSemPDF::leerTrailer()
{
    esperar(tkTrailer, seEsperaba("trailer"));
    PObjeto o = leerDiccionarioOFlujo(0);
    if (!o->como<TDiccionario>())
        error(QStringLiteral("El trailer debe tener un diccionario"));
    std::unique_ptr<TDiccionario> dic(static_cast<TDiccionario *>(o.release()));
    m_trailer = std::make_unique<TTrailer>(std::move(dic), 0);

    // Read directly, so that nothing beyond the offset is looked ahead at.
    m_lex->saltar(m_lex->posicion());
    if (m_actual.tipo != tkStartxref)
        error(seEsperaba("startxref"));
    try {
        leer();
        if (m_actual.tipo == tkNumero)
            m_trailer->ponerStartxref(parteEntera(m_actual.numero, 0, m_lex->longitud()));
    } catch (const TEEof &) {
    }
    m_lex->volver();
}

void TSemPDF::leerTablasRefAnteriores(int64_t desplazamiento)
{
    // A chain that loops back to a section already read is a damaged file: readers that follow
    // it never end.
    int secciones = 1;
    for (;;) {
        if (!m_seccionesLeidas.insert(desplazamiento).second)
            fallo(QStringLiteral("La cadena de tablas de referencias (\"Prev\") vuelve a una tabla ya leída."));
        if (++secciones > kMaxSeccionesRef)
            error(QStringLiteral("Demasiadas tablas de referencias encadenadas."));
        m_lex->reiniciar(desplazamiento);
        m_lex->saltar(desplazamiento);
        leer();
        if (m_actual.tipo == tkNumero) {
            m_lex->reiniciar(desplazamiento);
            leer();
            const bool antes = m_noEnlazadas;
            m_noEnlazadas = true;
            std::unique_ptr<TDiccionario> dic = leerFlujoRef();
            m_noEnlazadas = antes;
            const auto *prev = dic->obtenerComo<TNumero>("Prev");
            if (!prev)
                return;
            desplazamiento = parteEntera(prev->valor(), 0, m_lex->longitud());
            continue;
        }
        esperar(tkXref, seEsperaba("xref"));
        leerSubsecciones();
        leer();
        if (m_actual.tipo != tkAbreDiccionario)
            error(QStringLiteral("Se esperaba un diccionario de trailer."));
        bool hayPrev = false;
        int64_t prev = 0;
        int64_t stm = -1;
        leer();
        while (m_actual.tipo != tkCierraDiccionario) {
            if (m_actual.tipo == tkNombre && m_actual.texto == "Prev") {
                leer();
                if (m_actual.tipo != tkNumero)
                    error(QStringLiteral("Se esperaba el desplazamiento a la siguiente tabla de referencias."));
                hayPrev = true;
                prev = parteEntera(m_actual.numero, 0, m_lex->longitud());
            } else if (m_actual.tipo == tkNombre && m_actual.texto == "XRefStm") {
                leer();
                if (m_actual.tipo == tkNumero)
                    stm = parteEntera(m_actual.numero, 0, m_lex->longitud());
            }
            leer();
        }
        if (stm >= 0) {
            if (++secciones > kMaxSeccionesRef)
                error(QStringLiteral("Demasiadas tablas de referencias encadenadas."));
            leerFlujoRefEn(stm);
        }
        if (!hayPrev)
            return;
        desplazamiento = prev;
    }
}

void TSemPDF::leerFlujoRefEn(int64_t desplazamiento)
{
    if (!m_seccionesLeidas.insert(desplazamiento).second)
        return;
    const bool antes = m_noEnlazadas;
    m_noEnlazadas = true;
    m_lex->reiniciar(desplazamiento);
    leer();
    leerFlujoRef();
    m_noEnlazadas = antes;
}

// A cross-reference stream ("n g obj << /Type /XRef ... >> stream ... endstream") from its first
// token: its entries go into the table, and its dictionary is given back.
std::unique_ptr<TDiccionario> TSemPDF::leerFlujoRef()
{
    if (m_actual.tipo != tkNumero)
        error(seEsperaba("xref"));
    leer();
    if (m_actual.tipo != tkNumero)
        error(seEsperaba("xref"));
    leer();
    esperar(tkObj, seEsperaba("obj"));
    if (m_actual.tipo != tkAbreDiccionario)
        error(seEsperaba("xref"));
    PObjeto o = leerDiccionarioOFlujo(0);
    auto *flujo = o->como<TFlujo>();
    if (!flujo || !flujo->diccionario().esNombre("Type", "XRef"))
        error(seEsperaba("xref"));
    const TDiccionario &d = flujo->diccionario();
    const QString noValida = QStringLiteral("Tabla de referencias comprimida no válida.");

    int w[3] = {0, 0, 0};
    const auto *vw = d.obtenerComo<TVector>("W");
    if (!vw || vw->elementos().cuenta() != 3)
        error(noValida);
    for (int i = 0; i < 3; ++i) {
        const auto *n = vw->elementos().item(i)->como<TNumero>();
        if (!n || n->valor() < 0 || n->valor() > 8)
            error(noValida);
        w[i] = static_cast<int>(n->valor());
    }
    const int fila = w[0] + w[1] + w[2];
    if (fila == 0)
        error(noValida);

    std::vector<std::pair<int64_t, int64_t>> secciones;
    if (const auto *vi = d.obtenerComo<TVector>("Index")) {
        const TListaObj &l = vi->elementos();
        if (l.cuenta() % 2 != 0)
            error(noValida);
        for (int i = 0; i < l.cuenta(); i += 2) {
            const auto *a = l.item(i)->como<TNumero>();
            const auto *b = l.item(i + 1)->como<TNumero>();
            if (!a || !b)
                error(noValida);
            secciones.emplace_back(parteEntera(a->valor(), -1, kMaxNumeroObjeto + 1),
                                   parteEntera(b->valor(), -1, kMaxNumeroObjeto + 2));
        }
    } else {
        secciones.emplace_back(0, parteEntera(d.numero("Size"), -1, kMaxNumeroObjeto + 2));
    }

    const QByteArray datos = descomprimir(*flujo);
    const auto *b = reinterpret_cast<const uint8_t *>(datos.constData());
    int64_t pos = 0;
    auto campo = [&](int ancho) {
        uint64_t v = 0;
        for (int i = 0; i < ancho; ++i)
            v = (v << 8) | b[pos++];
        return v;
    };
    for (const auto &[primero, cuenta] : secciones) {
        if (primero < 0 || cuenta < 0 || primero + cuenta - 1 > kMaxNumeroObjeto)
            error(QStringLiteral("Numero de objeto fuera de rango."));
        for (int64_t i = 0; i < cuenta; ++i) {
            if (++m_entradasLeidas > kMaxEntradasRef)
                error(QStringLiteral("Demasiadas entradas en las tablas de referencias."));
            if (pos + fila > datos.size())
                error(QStringLiteral("Tabla de referencias comprimida incompleta."));
            const uint64_t tipo = w[0] ? campo(w[0]) : 1;
            const uint64_t c2 = campo(w[1]);
            const uint64_t c3 = campo(w[2]);
            const int numero = static_cast<int>(primero + i);
            if (tipo == 1 && c2 == 0) {
                // In use at offset 0: free, as in a table.
            } else if (tipo == 1) {
                if (c3 > static_cast<uint64_t>(kMaxGeneracion))
                    error(QStringLiteral("Numero de generacion fuera de rango."));
                const int64_t desp = static_cast<int64_t>(std::min<uint64_t>(c2, static_cast<uint64_t>(m_lex->longitud())));
                cargar(kCosteEntrada);
                m_tabla->anadir(std::make_unique<TReferencia>(desp, numero, static_cast<int>(c3), 'n'));
            } else if (tipo == 2) {
                if (c2 > static_cast<uint64_t>(kMaxNumeroObjeto) || c3 > static_cast<uint64_t>(kMaxObjetosEnFlujo))
                    error(QStringLiteral("Numero de objeto fuera de rango."));
                auto e = std::make_unique<TReferencia>(0, numero, 0, 'n');
                e->ponerComprimido(static_cast<int>(c2), static_cast<int>(c3));
                cargar(kCosteEntrada);
                m_tabla->anadir(std::move(e));
            }
            // Type 0 is a free entry; other types are to be read as the null object.
        }
    }
    m_memoria -= datos.size();
    return std::unique_ptr<TDiccionario>(static_cast<TDiccionario *>(d.copiar(*m_tabla).release()));
}

void TSemPDF::enlazarReferencias(TDiccionario &dic)
{
    TListaObj &valores = dic.valores();
    for (int i = 0; i < valores.cuenta(); ++i) {
        if (const auto *r = valores.item(i)->como<TRefNoEn>()) {
            TReferencia *e = m_tabla->buscar(r->numero(), r->generacion());
            if (!e)
                fallo(QStringLiteral("La referencia no enlazada apunta a un objeto que no existe en la tabla."));
            valores.reemplazar(i, std::make_unique<TRef>(e));
        }
    }
}

void TSemPDF::leerObjetos()
{
    // Object streams first: the objects they hold (a stream's length among them) are then in
    // place before any object that uses them is read.
    std::map<int, std::vector<TReferencia *>> porFlujo;
    for (int i = 1; i < m_tabla->cuenta(); ++i) {
        TReferencia *e = m_tabla->entrada(i);
        if (e->esComprimido() && !e->objeto())
            porFlujo[e->flujo()].push_back(e);
    }
    for (const auto &[numero, entradas] : porFlujo)
        leerFlujoObjetos(numero, entradas);

    for (int i = 1; i < m_tabla->cuenta(); ++i) {
        TReferencia *e = m_tabla->entrada(i);
        if (e->objeto())
            continue;
        m_lex->reiniciar(e->desplazamiento());
        leer();
        e->ponerObjeto(leerObjetoIndirecto(*e));
    }

    // The object and cross-reference streams have been taken apart: what is written back holds
    // their objects one by one and a classic table.
    for (int i = 1; i < m_tabla->cuenta(); ++i) {
        TReferencia *e = m_tabla->entrada(i);
        const auto *f = e->objeto()->como<TFlujo>();
        if (f && (f->diccionario().esNombre("Type", "ObjStm") || f->diccionario().esNombre("Type", "XRef")))
            e->ponerObjeto(std::make_unique<TNull>());
    }
}

void TSemPDF::leerFlujoObjetos(int numero, const std::vector<TReferencia *> &entradas)
{
    const QString noValido = QStringLiteral("Flujo de objetos no válido: ") + QString::number(numero);
    TReferencia *c = m_tabla->buscar(numero, 0);
    if (c == m_tabla->cabeza() || c->esComprimido())
        fallo(noValido);
    if (!c->objeto()) {
        m_lex->reiniciar(c->desplazamiento());
        leer();
        c->ponerObjeto(leerObjetoIndirecto(*c));
    }
    const auto *flujo = c->objeto()->como<TFlujo>();
    if (!flujo || !flujo->diccionario().esNombre("Type", "ObjStm"))
        fallo(noValido);
    const int64_t n = parteEntera(flujo->diccionario().numero("N"), -1, kMaxObjetosEnFlujo + 1);
    const int64_t primero = parteEntera(flujo->diccionario().numero("First"), -1, INT32_MAX);
    if (n < 0 || n > kMaxObjetosEnFlujo || primero < 0)
        fallo(noValido);

    QByteArray datos = descomprimir(*flujo);
    const int64_t decodificados = datos.size();
    // Every object is followed by a token, so that the look-ahead after the last one finds
    // something before the end of the data.
    datos.append("\nendobj\n");
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    bool dentro = true;
    std::unique_ptr<TALexPDF> lex = std::make_unique<TALexPDF>(std::make_unique<TCanalMemoria>(buffer));
    Intercambio<std::unique_ptr<TALexPDF>> usar(m_lex, lex);
    Intercambio<bool> marca(m_enFlujoObjetos, dentro);

    int64_t necesarios = 0;
    for (const TReferencia *e : entradas)
        necesarios = std::max<int64_t>(necesarios, int64_t(e->indiceEnFlujo()) + 1);
    if (necesarios > n)
        fallo(noValido);
    // The header: pairs of object number and offset from First, read as plain numbers.
    std::vector<std::pair<int64_t, int64_t>> cabecera;
    m_lex->reiniciar(0);
    m_lex->saltar(0);
    for (int64_t i = 0; i < necesarios; ++i) {
        leer();
        if (m_actual.tipo != tkNumero)
            fallo(noValido);
        const int64_t num = parteEntera(m_actual.numero, -1, INT32_MAX);
        leer();
        if (m_actual.tipo != tkNumero)
            fallo(noValido);
        cabecera.emplace_back(num, parteEntera(m_actual.numero, 0, datos.size()));
    }
    for (TReferencia *e : entradas) {
        const auto &[num, desp] = cabecera[static_cast<size_t>(e->indiceEnFlujo())];
        if (num != e->numero())
            fallo(noValido);
        m_lex->reiniciar(std::min<int64_t>(primero + desp, datos.size()));
        leer();
        PObjeto o = leerObjeto(0);
        if (o->como<TFlujo>())
            fallo(noValido);
        e->ponerObjeto(std::move(o));
    }
    // The decoded bytes go with this call; the objects read from them stay counted.
    m_memoria -= decodificados;
}

QByteArray TSemPDF::descomprimir(const TFlujo &flujo)
{
    // What the file's compressed streams inflate to is bounded on its own, whatever the file's
    // size; the objects read from those bytes may take as much memory, per byte, as those read
    // from the file's own.
    QByteArray datos = decodificarFlujo(flujo, kMaxDescomprimidos - m_descomprimidos);
    m_descomprimidos += datos.size();
    m_limiteMemoria += kVecesMemoria * datos.size();
    cargar(datos.size());
    return datos;
}

void TSemPDF::cargar(int64_t bytes)
{
    m_memoria += bytes;
    if (m_memoria > m_limiteMemoria)
        error(QStringLiteral("El documento necesita más memoria de la permitida."), DefectoPDF::MuyGrande);
}

void TSemPDF::comprobarCabeceraIndirecta(const TReferencia &e)
{
    if (m_actual.tipo != tkNumero)
        error(QStringLiteral("Se esperaba un numero de objeto indirecto."));
    if (m_actual.numero != e.numero())
        error(QStringLiteral("El numero de objeto indirecto no se corresponde con su referencia."));
    leer();
    if (m_actual.tipo != tkNumero)
        error(QStringLiteral("Se esperaba un numero de generacion de objeto indirecto."));
    if (m_actual.numero != e.generacion())
        error(QStringLiteral("El numero de generacion de objeto indirecto no se corresponde con su referencia."));
    leer();
    esperar(tkObj, seEsperaba("obj"));
}

PObjeto TSemPDF::leerObjetoIndirecto(const TReferencia &e)
{
    comprobarCabeceraIndirecta(e);
    PObjeto o = leerObjeto(0);
    // "endobj" is checked but nothing after it is read: the next object is read from its offset.
    if (m_actual.tipo != tkEndobj)
        error(seEsperaba("endobj"));
    return o;
}

PObjeto TSemPDF::leerObjeto(int profundidad)
{
    // Arrays and dictionaries count one level each.
    if (profundidad >= kMaxProfundidad)
        error(QStringLiteral("Se ha superado la profundidad máxima de anidamiento."));
    switch (m_actual.tipo) {
    case tkNombre:
        cargar(kCosteObjeto + (m_nombres.count(m_actual.texto) ? 0 : kCosteNombreNuevo + m_actual.texto.size()));
        break;
    case tkCadena:
        cargar(kCosteObjeto + kCosteTexto + m_actual.texto.size());
        break;
    case tkAbreVector:
        cargar(kCosteObjeto);
        break;
    case tkAbreDiccionario:
        break; // counted where it is read
    default:
        cargar(kCosteValor);
    }
    PObjeto o;
    switch (m_actual.tipo) {
    case tkTrue:
    case tkFalse:
        o = std::make_unique<TBooleano>(m_actual.tipo == tkTrue);
        break;
    case tkNumero:
        o = std::make_unique<TNumero>(m_actual.numero);
        break;
    case tkCadena:
        o = std::make_unique<TCadena>(m_actual.texto);
        break;
    case tkNombre:
        o = std::make_unique<TNombre>(*m_nombres.insert(m_actual.texto).first);
        break;
    case tkNull:
        o = std::make_unique<TNull>();
        break;
    case tkAbreVector: {
        auto v = std::make_unique<TVector>();
        leer();
        while (m_actual.tipo != tkCierraVector)
            v->elementos().anadir(leerObjeto(profundidad + 1));
        o = std::move(v);
        break;
    }
    case tkAbreDiccionario:
        return leerDiccionarioOFlujo(profundidad);
    case tkReferencia: {
        const int numero = parteEntera32(m_actual.numero2);
        const int generacion = parteEntera32(m_actual.numero);
        if (m_noEnlazadas) {
            o = std::make_unique<TRefNoEn>(numero, generacion);
        } else {
            TReferencia *e = m_tabla->buscar(numero, generacion);
            if (!e)
                error(QStringLiteral("La referencia apunta a un objeto que no existe en la tabla."));
            o = std::make_unique<TRef>(e);
        }
        break;
    }
    default:
        error(QStringLiteral("Objeto no válido."));
    }
    leer();
    return o;
}

PObjeto TSemPDF::leerDiccionarioOFlujo(int profundidad)
{
    esperar(tkAbreDiccionario, seEsperaba("<<"));
    cargar(kCosteDiccionario);
    auto dic = std::make_unique<TDiccionario>();
    while (m_actual.tipo != tkCierraDiccionario) {
        PObjeto clave = leerObjeto(profundidad + 1);
        PObjeto valor = leerObjeto(profundidad + 1);
        const auto *nombre = clave->como<TNombre>();
        if (nombre && nombre->texto() == "Length") {
            if (const auto *n = valor->como<TNumero>())
                m_lex->ponerLongitudStream(parteEntera(n->valor(), -kLongitudExtrema, kLongitudExtrema));
            else if (const auto *r = valor->como<TRef>())
                m_lex->ponerLongitudStream(resolverLongitud(*r));
            else
                error(QStringLiteral("Se esperaba un número o referencia para la longitud del stream."));
        }
        dic->anadirPar(std::move(clave), std::move(valor));
    }
    leer();
    if (m_actual.tipo != tkStream)
        return dic;
    QByteArray datos = m_actual.tomarDatos();
    cargar(datos.size());
    leer();
    esperar(tkEndstream, seEsperaba("endstream"));
    return std::make_unique<TFlujo>(std::move(dic), std::move(datos));
}

int64_t TSemPDF::resolverLongitud(const TRef &ref)
{
    // The length object is read through a path that accepts only "n g obj <number> endobj",
    // so a length that refers to itself or to another stream cannot recurse.
    try {
        TReferencia *e = ref.entrada();
        const QString noNumero = QStringLiteral("La longitud del stream no es un numero.");
        // An object stream holds no streams, and its offsets are not those of the file.
        if (m_enFlujoObjetos)
            fallo(QStringLiteral("Objeto no válido."));
        if (e == m_tabla->cabeza())
            fallo(noNumero);
        if (const TObjetoPDF *o = e->objeto()) {
            const auto *n = o->como<TNumero>();
            if (!n)
                fallo(noNumero);
            return parteEntera(n->valor(), -kLongitudExtrema, kLongitudExtrema);
        }
        TToken guardado;
        guardado.asignar(m_actual);
        m_lex->saltar(e->desplazamiento());
        leer();
        comprobarCabeceraIndirecta(*e);
        if (m_actual.tipo != tkNumero)
            error(noNumero);
        const double valor = m_actual.numero;
        leer();
        if (m_actual.tipo != tkEndobj)
            error(seEsperaba("endobj"));
        e->ponerObjeto(std::make_unique<TNumero>(valor));
        m_lex->volver();
        m_actual.asignar(guardado);
        return parteEntera(valor, -kLongitudExtrema, kLongitudExtrema);
    } catch (const VvError &err) {
        fallo(defectoDe(err), QStringLiteral("Error obteniendo objeto de longitud de stream: ") + err.text());
    }
}

} // namespace vv::pdf
