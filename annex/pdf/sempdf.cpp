#include "annex/pdf/sempdf.h"

#include "annex/pdf/filtrospdf.h"
#include "annex/pdf/pdf.h"
#include "annex/pdf/pdflimites.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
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

// Looks, in the bytes after a document's end, for the start of a further update: an object
// ("n g obj"), a cross-reference section ("xref" and its first number) or a trailer ("trailer"
// and its dictionary), wherever it stands (after comments, or after bytes a download appended),
// or a last line that stops part-way through one of them. Fed in blocks.
class BuscadorDeComienzo {
public:
    void anadir(const QByteArray &bloque)
    {
        for (const char c : bloque) {
            if (esBlanco(c) || esDelimitador(c)) {
                cerrarPalabra();
                if (esDelimitador(c))
                    palabra(QByteArray(1, c));
                if (c == '\r' || c == '\n')
                    m_linea.clear();
                continue;
            }
            // Longer words are no keyword nor number of interest.
            if (m_palabra.size() <= 16)
                m_palabra.append(c);
        }
    }
    // After the last block.
    bool empiezaOtraParte()
    {
        cerrarPalabra();
        if (m_hallado)
            return true;
        // A last line cut short: "5", "5 0", "5 0 o", "xr", "trai". A line end after it makes it a
        // line of its own, such as the "0" that ends a chunked download.
        if (m_linea.isEmpty())
            return false;
        const QByteArray &u = m_linea.last();
        switch (m_linea.size()) {
        case 1:
            return esEntero(u) || QByteArrayLiteral("xref").startsWith(u)
                   || QByteArrayLiteral("trailer").startsWith(u);
        case 2:
            return esEntero(m_linea[0]) && esEntero(u);
        case 3:
            return esEntero(m_linea[0]) && esEntero(m_linea[1]) && QByteArrayLiteral("obj").startsWith(u);
        default:
            return false;
        }
    }

private:
    static bool esEntero(const QByteArray &p)
    {
        return !p.isEmpty() && p.size() <= 10 && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    void cerrarPalabra()
    {
        if (m_palabra.isEmpty())
            return;
        palabra(m_palabra);
        m_palabra.clear();
    }
    void palabra(const QByteArray &p)
    {
        if ((p == "obj" && esEntero(m_previas[0]) && esEntero(m_previas[1])) || (m_previas[1] == "xref" && esEntero(p))
            || (m_previas[0] == "trailer" && m_previas[1] == "<" && p == "<"))
            m_hallado = true;
        m_previas[0] = m_previas[1];
        m_previas[1] = p;
        if (m_linea.size() < 4)
            m_linea.append(p);
        else
            m_linea.last() = QByteArray(); // four words or more: no start cut short
    }

    QByteArray m_palabra;
    QByteArray m_previas[2];
    QList<QByteArray> m_linea; // the words of the last line, up to its line end
    bool m_hallado = false;
};

// "startxref", a number and "%%EOF" from `p`, where the keyword stands: the number, and where
// the "%%EOF" ends. Nothing when the bytes there are not that.
std::optional<std::pair<int64_t, int64_t>> finalEn(TALexPDF &lex, int64_t p)
{
    const QByteArray b = lex.bloque(p > 0 ? p - 1 : 0, 512);
    qsizetype i = p > 0 ? 1 : 0;
    if (p > 0 && !esBlanco(b.at(0)) && !esDelimitador(b.at(0)))
        return std::nullopt;
    i += 9;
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
    return std::make_pair(n, p + (i + 5) - (p > 0 ? 1 : 0));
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

// Whether a cross-reference section starts at the offset and is read whole, its trailer too.
// Nothing of it is kept.
bool TSemPDF::seccionEntera(int64_t desplazamiento)
{
    std::unique_ptr<TTablaRefCru> tabla = std::exchange(m_tabla, std::make_unique<TTablaRefCru>());
    std::unique_ptr<TTrailer> trailer = std::move(m_trailer);
    const int64_t entradas = m_entradasLeidas, memoria = m_memoria, descomprimidos = m_descomprimidos,
                  limite = m_limiteMemoria;
    const bool noEnlazadas = std::exchange(m_noEnlazadas, true);
    bool entera = true;
    try {
        m_lex->reiniciar(desplazamiento);
        leer();
        leerSeccion();
    } catch (const VvError &) {
        entera = false;
    }
    m_tabla = std::move(tabla);
    m_trailer = std::move(trailer);
    m_entradasLeidas = entradas;
    m_memoria = memoria;
    m_descomprimidos = descomprimidos;
    m_limiteMemoria = limite;
    m_noEnlazadas = noEnlazadas;
    return entera;
}

// The document's real end, decided once for every reader of the file: the last "startxref",
// number and "%%EOF" whose number names a cross-reference section that is read whole, its
// trailer too. Text that only looks like an end (the end of a PDF held in a stream, "%%EOF" in a
// page's text) names no such section, and is passed over. After that end nothing may start a
// further object, section or trailer: that is an update whose save was cut short, whatever
// stands before it (comments, bytes a download appended). Other bytes there (white space, zero
// bytes, an end-of-file character, a web page, the end of a chunked download) are none of the
// document. Gives the offset of the section the reading starts from.
int64_t TSemPDF::leerFinal()
{
    static const QByteArray kClave("startxref");
    constexpr int64_t kBloque = int64_t(1) << 16;
    const int64_t longitud = m_lex->longitud();
    std::map<int64_t, bool> enteras;
    int64_t ultima = -1;
    bool hayEOF = false;
    for (int64_t hasta = longitud; hasta > 0 && m_final < 0;) {
        // The block runs a little past `hasta`, so that a keyword across two blocks is found.
        const int64_t desde = std::max<int64_t>(0, hasta - kBloque);
        const QByteArray b = m_lex->bloque(desde, hasta - desde + kClave.size() - 1);
        hayEOF = hayEOF || b.contains("%%EOF");
        for (qsizetype i = b.lastIndexOf(kClave, hasta - desde - 1); i >= 0;
             i = i > 0 ? b.lastIndexOf(kClave, i - 1) : -1) {
            const auto fin = finalEn(*m_lex, desde + i);
            if (!fin)
                continue;
            if (ultima < 0)
                ultima = fin->first;
            auto [it, nueva] = enteras.try_emplace(fin->first, false);
            if (nueva)
                it->second = seccionEntera(fin->first);
            if (it->second) {
                m_final = fin->second;
                ultima = fin->first;
                break;
            }
        }
        hasta = desde;
    }
    if (m_final < 0) {
        if (ultima >= 0) {
            // The end names no readable section: read it, to say what is wrong there.
            m_tabla = std::make_unique<TTablaRefCru>();
            m_lex->reiniciar(ultima);
            leer();
            m_noEnlazadas = true;
            leerSeccion();
        }
        if (!hayEOF)
            fallo(DefectoPDF::Cortado, QStringLiteral("El fichero está cortado: no termina en \"%%EOF\"."));
        m_lex->reiniciar(0);
        error(QStringLiteral("Deberia estar el desplazamiento a la tabla de referencia final."));
    }
    BuscadorDeComienzo resto;
    for (int64_t d = m_final; d < longitud; d += kBloque)
        resto.anadir(m_lex->bloque(d, kBloque));
    if (resto.empiezaOtraParte())
        fallo(DefectoPDF::Cortado,
              QStringLiteral("El fichero está cortado: tras su final empieza una actualización que no termina."));
    return ultima;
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
            // tools write the head entry as 0000000000 65536 f).
            if (tipo != 'f') {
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
            if (tipo == 1) {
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
