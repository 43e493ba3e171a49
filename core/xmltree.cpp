/*
 * Reads XML bytes into a small owned tree of XmlElement nodes (attributes in order, children a mix
 * of element and text nodes) held by an XmlDocument with an optional declaration, and writes that
 * tree back out. parse first tries a fast path: prologue strips a leading three-byte mark and
 * reads the declaration, the bytes are turned into UTF-8 and checked, pugixml parses them in
 * place, and ConstructorRapido copies its tree. Anything that path does not mirror exactly makes
 * it give up, and parseComplete reads the same bytes again with QXmlStreamReader, throwing VvError
 * with line and column on bad input. Writing goes through XmlWriter into a Salida buffer with
 * appendEscaped, and encode then turns the text into the declared encoding, writing character
 * references for characters it cannot hold.
 */
#include "core/xmltree.h"

#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/vverror.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace vv {
namespace {

// Deeper trees are refused: our formats are a few levels deep, and a bound keeps a hostile
// file from exhausting the stack.
constexpr int kMaxDepth = 256;

// The writer's output: appends to a QString through its raw buffer, grown by doubling, without
// QString::append's checks on every piece (most of a save's time went there). The text is cut
// to its length when the Salida ends.
class Salida {
public:
    // Writing starts after whatever the destination already holds, so text put there first (the
    // declaration in toText) is kept. The buffer starts at twice that length or that length plus
    // 256, whichever is larger: an empty string gets 256 characters.
    explicit Salida(QString &destino) : m_destino(destino), m_usado(destino.size())
    {
        m_destino.resize(std::max<qsizetype>(m_usado * 2, m_usado + 256));
        // data() must be taken again after every resize, because a resize may move the string's
        // storage.
        m_datos = reinterpret_cast<char16_t *>(m_destino.data());
    }
    // Until this runs, the destination holds unused spare characters after the text, so it is read
    // only once the Salida, and the XmlWriter holding it, are gone.
    ~Salida() { m_destino.resize(m_usado); }
    // The count of characters written so far, including any text that was already there; XmlWriter
    // records its marks from it.
    qsizetype size() const { return m_usado; }
    Salida(const Salida &) = delete;
    Salida &operator=(const Salida &) = delete;

    // QChar and char16_t are both 16 bits, so the characters are copied as raw memory once room is
    // made.
    void poner(const QChar *d, qsizetype n)
    {
        reservar(n);
        std::memcpy(m_datos + m_usado, d, size_t(n) * sizeof(char16_t));
        m_usado += n;
    }
    void poner(const QString &s) { poner(s.constData(), s.size()); }
    void poner(char16_t c)
    {
        reservar(1);
        m_datos[m_usado++] = c;
    }
    // N counts the literal's terminating NUL, so N - 1 characters are written, each ASCII byte
    // widened to one 16-bit unit.
    template <size_t N>
    void poner(const char (&ascii)[N])
    {
        reservar(N - 1);
        for (size_t i = 0; i + 1 < N; ++i)
            m_datos[m_usado++] = char16_t(ascii[i]);
    }

private:
    // Grows to double the current size, or to exactly what is needed when that is more: size 256
    // with 250 used and 10 more asked for becomes 512.
    void reservar(qsizetype n)
    {
        if (m_usado + n <= m_destino.size())
            return;
        m_destino.resize(std::max(m_destino.size() * 2, m_usado + n));
        m_datos = reinterpret_cast<char16_t *>(m_destino.data());
    }
    QString &m_destino;
    qsizetype m_usado;
    char16_t *m_datos = nullptr;
};

// Escapes text or an attribute value. Characters XML cannot carry are left out, so that what
// is written can always be read back. Runs that need nothing are copied whole.
void appendEscaped(Salida &out, const QString &s, bool attribute)
{
    // `run` is where the stretch not yet copied begins; characters that need nothing are only
    // skipped until a character that needs handling, or the end, flushes them.
    const QChar *const begin = s.constData();
    const qsizetype n = s.size();
    qsizetype run = 0;
    const auto flush = [&](qsizetype upTo) {
        if (upTo > run)
            out.poner(begin + run, upTo - run);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = begin[i].unicode();
        // Everything from just past '>' up to the surrogates needs no escaping, which covers most
        // letters in one comparison.
        if (u > '>' && u < 0xD800)
            continue;
        // The rest below the surrogates: control characters and the XML specials need handling,
        // and the double quote only inside an attribute.
        if (u >= 0x20 && u < 0xD800 && u != '&' && u != '<' && u != '>' && !(attribute && u == '"'))
            continue;
        // Characters up to U+FFFD pass; U+FFFE and U+FFFF are no XML characters and fall through
        // to be left out.
        if (u >= 0xE000 && u <= 0xFFFD)
            continue;
        // A well-formed surrogate pair is kept whole; a lone surrogate falls through to the
        // default case and is dropped.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(begin[i + 1].unicode())) {
            ++i;
            continue;
        }
        // The character itself is never copied: the stretch before it is flushed, and `run` moves
        // past it whatever the switch writes.
        flush(i);
        run = i + 1;
        switch (u) {
        case '&': out.poner("&amp;"); break;
        case '<': out.poner("&lt;"); break;
        case '>': out.poner("&gt;"); break;
        case '"': out.poner("&quot;"); break;
        // A carriage return is always written as a reference, since a reader turns a literal one
        // into a line feed.
        case '\r': out.poner("&#13;"); break;
        // Inside an attribute a reader turns a literal line feed or tab into a space, so they go
        // as references there; in text they are written as they are.
        case '\n': attribute ? out.poner("&#10;") : out.poner(u'\n'); break;
        case '\t': attribute ? out.poner("&#9;") : out.poner(u'\t'); break;
        default: break; // not an XML character: left out
        }
    }
    flush(n);
}

// Element names repeat endlessly in our files; sharing one string per name saves most of the
// allocations of a parse.
class NameCache {
public:
    // The search is linear over the distinct names seen; the stored QString is returned, so equal
    // names share one buffer.
    QString get(QStringView name)
    {
        for (const QString &known : m_names)
            if (known == name)
                return known;
        m_names.push_back(name.toString());
        return m_names.back();
    }

private:
    std::vector<QString> m_names;
};

// Encoding names are compared in this form: "  UTF-8 " becomes "utf-8".
QString lower(const QString &s) { return s.trimmed().toLower(); }

// Always throws; with a line above zero the message gains the line and the column, as in "… (línia
// 3, columna 7)".
[[noreturn]] void parseError(const QString &what, qint64 line = 0, qint64 column = 0)
{
    if (line > 0)
        throw VvError(QStringLiteral("%1 (línia %2, columna %3)").arg(what).arg(line).arg(column));
    throw VvError(what);
}

bool esCp1252(const QString &e)
{
    return e == QLatin1String("windows-1252") || e == QLatin1String("cp1252") || e == QLatin1String("x-cp1252");
}

// The ASCII names are read as Latin-1, a superset; encode tells them apart again when writing.
bool esLatin1(const QString &e)
{
    return e == QLatin1String("iso-8859-1") || e == QLatin1String("latin1") || e == QLatin1String("latin-1")
        || e == QLatin1String("iso_8859-1") || e == QLatin1String("us-ascii") || e == QLatin1String("ascii");
}

// The bytes of a single-byte encoding (Windows-1252 or ISO-8859-1) as UTF-8.
QByteArray unByteAUtf8(const QByteArray &bytes, bool cp1252)
{
    // Built on the first call only: the UTF-8 form of each byte from 0x80 to 0xFF as
    // cp1252::decode gives it.
    static const std::array<QByteArray, 128> tablaCp1252 = [] {
        std::array<QByteArray, 128> t;
        for (int b = 0x80; b <= 0xFF; ++b)
            t[b - 0x80] = cp1252::decode(QByteArray(1, char(b))).toUtf8();
        return t;
    }();
    // In Latin-1 each byte is the code point of the same value.
    static const std::array<QByteArray, 128> tablaLatin1 = [] {
        std::array<QByteArray, 128> t;
        for (int b = 0x80; b <= 0xFF; ++b)
            t[b - 0x80] = QString(QChar(char16_t(b))).toUtf8();
        return t;
    }();
    const auto &tabla = cp1252 ? tablaCp1252 : tablaLatin1;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    const char *p = bytes.constData();
    const char *const fin = p + bytes.size();
    // Runs of ASCII bytes are copied whole; each byte at 0x80 or above is replaced by its table
    // entry.
    while (p < fin) {
        const char *tramo = p;
        while (p < fin && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        out.append(tramo, p - tramo);
        if (p < fin)
            out.append(tabla[static_cast<unsigned char>(*p++) - 0x80]);
    }
    return out;
}

// The characters XML 1.0 allows: tab, line feed, carriage return, and the ranges without
// surrogates, U+FFFE and U+FFFF.
bool caracterXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates) holding only
// characters XML allows.
bool textoXmlValido(const char *inicio, const char *fin)
{
    const auto *p = reinterpret_cast<const unsigned char *>(inicio);
    const auto *const f = reinterpret_cast<const unsigned char *>(fin);
    constexpr std::uint64_t kAlto = 0x8080808080808080ull;
    constexpr std::uint64_t kEspacio = 0x2020202020202020ull;
    while (p < f) {
        // Printable ASCII, the bulk of our files, eight bytes at a time.
        while (f - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            // A word of eight bytes is skipped only when no byte has its high bit set (no
            // non-ASCII byte) and subtracting 0x20 from each byte borrows in none (no control
            // character); otherwise the bytes are checked one by one.
            if ((w & kAlto) || ((w - kEspacio) & ~w & kAlto))
                break;
            p += 8;
        }
        if (p >= f)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            // Tab, line feed and carriage return are the only control characters allowed.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        int n;
        char32_t cp;
        // The lead byte gives how many continuation bytes follow: C2–DF one, E0–EF two, F0–F4
        // three. A lone continuation byte, C0, C1 (always overlong) and F5 and above are refused.
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        // The lead and its n continuation bytes must all lie before the end: with n = 2 at least
        // three bytes must remain.
        if (f - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong three- and four-byte forms fall below their minimum (E0 80 80 gives 0, under
        // 0x800); surrogates, values above U+10FFFF and U+FFFE/U+FFFF fail caracterXml.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || !caracterXml(cp))
            return false;
        p += n + 1;
    }
    return true;
}

// Reads a NUL-ended string; an empty one counts as only whitespace.
bool soloEspacios(const char *s)
{
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r')
            return false;
    return true;
}

} // namespace

// Builds our tree from pugixml's, as the complete reader would: names shared, references
// decoded, whitespace between elements dropped. Whatever it does not handle exactly as the
// complete reader does (another kind of node, an unusual name, a doubtful reference or text)
// throws Desvio, and the complete reader takes the document.
struct ConstructorRapido {
    // Carries no data: it only signals that the document must go to the complete reader.
    struct Desvio {};
    // The keys view names inside pugixml's in-place buffer, which parseFast keeps alive as long as
    // the constructor.
    std::unordered_map<std::string_view, QString> nombres;

    // Plain ASCII names only (no colon): every reader agrees on those.
    static bool nombreSencillo(std::string_view v)
    {
        if (v.empty())
            return false;
        const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
        if (!letra(v[0]))
            return false;
        for (char c : v)
            if (!letra(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
                return false;
        return true;
    }

    // Each distinct spelling is checked and converted once; later elements with the same name get
    // the shared string.
    const QString &nombre(const char *n)
    {
        const std::string_view v(n);
        auto it = nombres.find(v);
        if (it == nombres.end()) {
            if (!nombreSencillo(v))
                throw Desvio{};
            it = nombres.emplace(v, QString::fromLatin1(n, qsizetype(v.size()))).first;
        }
        return it->second;
    }

    // A reference after '&' up to its ';', decoded into out; returns the position after ';'.
    static const char *referencia(const char *amp, QString &out)
    {
        const char *fin = amp + 1;
        while (*fin && *fin != ';' && fin - amp < 12)
            ++fin;
        if (*fin != ';')
            throw Desvio{};
        const std::string_view ref(amp + 1, size_t(fin - amp - 1));
        if (ref == "lt") out += QLatin1Char('<');
        else if (ref == "gt") out += QLatin1Char('>');
        else if (ref == "amp") out += QLatin1Char('&');
        else if (ref == "quot") out += QLatin1Char('"');
        else if (ref == "apos") out += QLatin1Char('\'');
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digitos = ref.substr(hex ? 2 : 1);
            if (digitos.empty())
                throw Desvio{};
            char32_t c = 0;
            for (char d : digitos) {
                const int v = (d >= '0' && d <= '9') ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
                // The bound is tested before each step, so with the reference's few digits the
                // value never outgrows 32 bits.
                if (v < 0 || c > 0x10FFFF)
                    throw Desvio{};
                c = c * (hex ? 16 : 10) + char32_t(v);
            }
            if (!caracterXml(c))
                throw Desvio{};
            out += QString::fromUcs4(&c, 1);
        } else {
            throw Desvio{};
        }
        return fin + 1;
    }

    // UTF-8 as the complete reader decodes it: QString::fromUtf8 would drop a leading
    // U+FEFF, which is content here, not a byte-order mark.
    static QString utf8(const char *s, qsizetype n)
    {
        // Every piece between references goes through here, so the mark is refused at the start of
        // any piece, not only of the whole text.
        if (n >= 3 && std::memcmp(s, "\xEF\xBB\xBF", 3) == 0)
            throw Desvio{};
        return QString::fromUtf8(s, n);
    }

    // A text or an attribute value as pugixml leaves it (line ends normalised, references
    // untouched).
    static QString texto(const char *s, bool atributo)
    {
        const char *p = s;
        for (;; ++p) {
            const char c = *p;
            if (c == 0)
                return utf8(s, p - s);
            if (c == '&' || c == ']' || (atributo && (c == '<' || c == '\t' || c == '\n' || c == '\r')))
                break;
        }
        QString out;
        const char *tramo = s;
        for (;;) {
            const char c = *p;
            if (c == 0)
                break;
            // "]]>" may not stand in text; the complete reader decides what to do with it. The
            // reads past p stop at the NUL that ends the text.
            if (c == ']' && p[1] == ']' && p[2] == '>')
                throw Desvio{};
            if (atributo && (c == '<' || c == '\t' || c == '\n' || c == '\r'))
                throw Desvio{}; // normalised by the complete reader
            if (c == '&') {
                out += utf8(tramo, p - tramo);
                // The piece before '&' is converted, the reference appended, and the scan goes on
                // after its ';'.
                p = tramo = referencia(p, out);
                continue;
            }
            ++p;
        }
        out += utf8(tramo, p - tramo);
        return out;
    }

    // A repeated attribute is handed over so that the complete reader reports it; comments, CDATA,
    // instructions and any other node kind are handed over too.
    void construir(const pugi::xml_node &origen, XmlElement &e, int profundidad)
    {
        for (pugi::xml_attribute a = origen.first_attribute(); a; a = a.next_attribute()) {
            const QString &n = nombre(a.name());
            if (e.hasAttribute(n))
                throw Desvio{};
            e.m_attributes.append({n, texto(a.value(), true)});
        }
        bool conElementos = false;
        for (pugi::xml_node n = origen.first_child(); n; n = n.next_sibling()) {
            switch (n.type()) {
            case pugi::node_element:
                // The root is built at depth 1, so this refuses exactly the element that
                // parseComplete, counting ++depth > kMaxDepth, would refuse.
                if (profundidad >= kMaxDepth)
                    throw Desvio{};
                conElementos = true;
                construir(n, e.appendChild(nombre(n.name())), profundidad + 1);
                break;
            case pugi::node_pcdata: {
                QString t = texto(n.value(), false);
                // Text right after text joins the same node, as parseComplete joins successive
                // character runs.
                if (!e.m_children.empty() && !e.m_children.back().element)
                    e.m_children.back().text += t;
                else
                    e.m_children.push_back(XmlElement::Node{nullptr, std::move(t)});
                break;
            }
            default:
                throw Desvio{};
            }
        }
        // Whitespace between elements is layout, not content.
        if (conElementos)
            std::erase_if(e.m_children, [](const XmlElement::Node &n) { return !n.element && n.text.trimmed().isEmpty(); });
    }
};

// Writes without indentation or added line breaks, so an element's text is exactly its children as
// stored.
class XmlWriter {
public:
    // `mark`: an element whose span in the output is wanted (see XmlDocument::Text).
    explicit XmlWriter(QString &out, const XmlElement *mark = nullptr) : m_out(out), m_mark(mark) {}

    void write(const XmlElement &e)
    {
        // The mark's begin is the position of its '<' in the whole destination, counting any
        // declaration already written there.
        if (&e == m_mark)
            markBegin = m_out.size();
        m_out.poner(u'<');
        m_out.poner(e.m_name);
        for (const auto &a : e.m_attributes) {
            m_out.poner(u' ');
            m_out.poner(a.first);
            m_out.poner("=\"");
            appendEscaped(m_out, a.second, true);
            m_out.poner(u'"');
        }
        // An element with no children, including one given empty text by setText, is written
        // self-closing: "<a/>".
        if (e.m_children.empty()) {
            m_out.poner("/>");
        } else {
            m_out.poner(u'>');
            writeContent(e);
            m_out.poner("</");
            m_out.poner(e.m_name);
            m_out.poner(u'>');
        }
        // The end is recorded after the closing tag, so markBegin to markEnd spans the whole
        // element.
        if (&e == m_mark)
            markEnd = m_out.size();
    }
    void writeContent(const XmlElement &e)
    {
        for (const auto &node : e.m_children) {
            if (node.element)
                write(*node.element);
            else
                appendEscaped(m_out, node.text, false);
        }
    }

    qsizetype markBegin = -1;
    qsizetype markEnd = -1;

private:
    // Held by value: the destination is cut to its length when the writer is destroyed.
    Salida m_out;
    const XmlElement *m_mark;
};

// ---------------------------------------------------------------------------------------------
// XmlElement

XmlElement::XmlElement(QString name) : m_name(std::move(name)) {}
XmlElement::~XmlElement() = default;

bool XmlElement::hasAttribute(const QString &name) const
{
    for (const auto &a : m_attributes)
        if (a.first == name)
            return true;
    return false;
}

QString XmlElement::attribute(const QString &name, const QString &fallback) const
{
    for (const auto &a : m_attributes)
        if (a.first == name)
            return a.second;
    return fallback;
}

// An existing attribute keeps its position; a new one goes last, and attributes are written in
// this order.
void XmlElement::setAttribute(const QString &name, const QString &value)
{
    for (auto &a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.append({name, value});
}

void XmlElement::removeAttribute(const QString &name)
{
    // Removes every attribute of that name, and does nothing when there is none.
    m_attributes.removeIf([&](const QPair<QString, QString> &a) { return a.first == name; });
}

int XmlElement::elementCount() const
{
    int n = 0;
    for (const auto &node : m_children)
        n += node.element ? 1 : 0;
    return n;
}

// The pointers are owned by this element and stay valid until that child is removed or the
// children cleared.
QList<XmlElement *> XmlElement::elements() const
{
    QList<XmlElement *> out;
    for (const auto &node : m_children)
        if (node.element)
            out.append(node.element.get());
    return out;
}

QList<XmlElement *> XmlElement::elements(const QString &name) const
{
    QList<XmlElement *> out;
    for (const auto &node : m_children)
        if (node.element && node.element->m_name == name)
            out.append(node.element.get());
    return out;
}

XmlElement *XmlElement::firstElement() const
{
    for (const auto &node : m_children)
        if (node.element)
            return node.element.get();
    return nullptr;
}

XmlElement *XmlElement::find(const QString &name) const
{
    for (const auto &node : m_children)
        if (node.element && node.element->m_name == name)
            return node.element.get();
    return nullptr;
}

// Returns the first child of that name when there is one, else appends a new one.
XmlElement &XmlElement::child(const QString &name)
{
    if (XmlElement *e = find(name))
        return *e;
    return appendChild(name);
}

XmlElement &XmlElement::appendChild(const QString &name)
{
    auto e = std::make_unique<XmlElement>(name);
    e->m_parent = this;
    XmlElement &ref = *e;
    m_children.push_back(Node{std::move(e), {}});
    return ref;
}

// `index` counts only the children with this name: with children b, a, b, c, inserting "b" at 1
// goes just before the second b; at 5 it goes right after the last b, before c. With no child of
// that name it goes last.
XmlElement &XmlElement::insertChild(const QString &name, int index)
{
    auto e = std::make_unique<XmlElement>(name);
    e->m_parent = this;
    XmlElement &ref = *e;
    int seen = 0;
    auto insertAt = m_children.end();
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->element && it->element->m_name == name) {
            if (seen == index) {
                insertAt = it;
                break;
            }
            ++seen;
            insertAt = it + 1;
        }
    }
    m_children.insert(insertAt, Node{std::move(e), {}});
    return ref;
}

// A deep copy whose parent is set to this element.
XmlElement &XmlElement::appendCopy(const XmlElement &source)
{
    auto e = source.clone();
    e->m_parent = this;
    XmlElement &ref = *e;
    m_children.push_back(Node{std::move(e), {}});
    return ref;
}

// The child is destroyed with its node, so pointers to it or its descendants dangle afterwards; a
// pointer that is not a child changes nothing.
void XmlElement::removeChild(XmlElement *child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->element.get() == child) {
            m_children.erase(it);
            return;
        }
}

void XmlElement::removeChildren(const QString &name)
{
    std::erase_if(m_children, [&](const Node &n) { return n.element && n.element->m_name == name; });
}

void XmlElement::clear()
{
    m_children.clear();
}

void XmlElement::clearAttributes()
{
    m_attributes.clear();
}

// True when there are no children; any text node, even whitespace, makes it false.
bool XmlElement::holdsOnly(const QString &name) const
{
    return std::all_of(m_children.begin(), m_children.end(),
                       [&](const Node &n) { return n.element && n.element->m_name == name; });
}

// Counts text nodes as well as elements.
void XmlElement::truncateChildren(qsizetype count)
{
    if (count < qsizetype(m_children.size()))
        m_children.erase(m_children.begin() + count, m_children.end());
}

// A single text child is returned as it is; otherwise the texts of all descendants are joined in
// document order.
QString XmlElement::text() const
{
    if (m_children.size() == 1 && !m_children.front().element)
        return m_children.front().text;
    QString out;
    for (const auto &node : m_children)
        out += node.element ? node.element->text() : node.text;
    return out;
}

// Replaces every child, elements included; empty text leaves no children at all.
void XmlElement::setText(const QString &text)
{
    m_children.clear();
    if (!text.isEmpty())
        m_children.push_back(Node{nullptr, text});
}

bool XmlElement::firstChildIsText() const
{
    return !m_children.empty() && !m_children.front().element;
}

// Only a leading text node counts: for "<a>x<b/>y</a>" it gives "x".
QString XmlElement::firstChildText() const
{
    return firstChildIsText() ? m_children.front().text : QString();
}

std::unique_ptr<XmlElement> XmlElement::clone() const
{
    auto copy = std::make_unique<XmlElement>(m_name);
    copy->m_attributes = m_attributes;
    copy->m_children.reserve(m_children.size());
    for (const auto &node : m_children) {
        if (node.element) {
            auto c = node.element->clone();
            c->m_parent = copy.get();
            copy->m_children.push_back(Node{std::move(c), {}});
        } else {
            copy->m_children.push_back(Node{nullptr, node.text});
        }
    }
    return copy;
}

QString XmlElement::toXml() const
{
    QString out;
    XmlWriter(out).write(*this);
    return out;
}

// The children only, without the element's own tags.
QString XmlElement::innerXml() const
{
    QString out;
    XmlWriter(out).writeContent(*this);
    return out;
}

// ---------------------------------------------------------------------------------------------
// XmlDocument

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument &&) noexcept = default;
XmlDocument &XmlDocument::operator=(XmlDocument &&) noexcept = default;

// Replaces any previous root and destroys its whole tree.
XmlElement &XmlDocument::setRoot(const QString &name)
{
    m_root = std::make_unique<XmlElement>(name);
    return *m_root;
}

// Clears standalone, so toText writes only version and encoding.
void XmlDocument::setDeclaration(const QString &version, const QString &encoding)
{
    m_hasDeclaration = true;
    m_version = version;
    m_encoding = encoding;
    m_standalone.clear();
}

// `bytes` receives the input without the leading mark and `encoding` the declared name lowered for
// comparison, while the document keeps the name as written, "UTF-8" when none is declared.
// Pseudo-attributes are only pulled out here, and a repeated one wins with its last value; the
// complete reader checks the declaration's form.
XmlDocument XmlDocument::prologue(const QByteArray &rawBytes, QByteArray &bytes, QString &encoding)
{
    XmlDocument doc;
    bytes = rawBytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    doc.m_hasDeclaration = false;
    QString enc = QStringLiteral("UTF-8");
    // Only "<?xml" followed by a blank opens the declaration; "<?xml-stylesheet ...?>" or any
    // other instruction whose name starts with "xml" is none, and its pseudo-attributes (an
    // encoding, a version the writer would then declare) must not be taken for it.
    const bool declaracion = bytes.startsWith("<?xml") && bytes.size() > 5
        && (bytes[5] == ' ' || bytes[5] == '\t' || bytes[5] == '\r' || bytes[5] == '\n');
    if (declaracion) {
        // The first "?>" in the bytes ends the declaration; without one the input is refused at
        // once.
        const qsizetype end = bytes.indexOf("?>");
        if (end < 0)
            parseError(QStringLiteral("Declaració XML incompleta"));
        const QString decl = QString::fromLatin1(bytes.left(end));
        static const QRegularExpression pseudo(
            QStringLiteral("(version|encoding|standalone)\\s*=\\s*[\"']([^\"']*)[\"']"));
        for (auto it = pseudo.globalMatch(decl); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == QLatin1String("version"))
                doc.m_version = m.captured(2);
            else if (m.captured(1) == QLatin1String("encoding"))
                enc = m.captured(2);
            else
                doc.m_standalone = m.captured(2);
        }
        doc.m_hasDeclaration = true;
    }
    doc.m_encoding = enc;
    encoding = lower(enc);
    return doc;
}

XmlDocument XmlDocument::parse(const QByteArray &rawBytes)
{
    // The fast path returns nothing rather than throwing, so every error message comes from the
    // complete reader.
    if (std::optional<XmlDocument> doc = parseFast(rawBytes))
        return std::move(*doc);
    return parseComplete(rawBytes);
}

std::optional<XmlDocument> XmlDocument::parseFast(const QByteArray &rawBytes)
{
    QByteArray bytes;
    QString e;
    XmlDocument doc = prologue(rawBytes, bytes, e);
    QByteArray utf8;
    // Any other encoding goes to parseComplete, which reports it as not supported.
    if (e == QLatin1String("utf-8") || e == QLatin1String("utf8"))
        utf8 = bytes;
    else if (esCp1252(e))
        utf8 = unByteAUtf8(bytes, true);
    else if (esLatin1(e))
        utf8 = unByteAUtf8(bytes, false);
    else
        return std::nullopt;
    // Invalid bytes are left to the complete reader, which reports where they are.
    if (!textoXmlValido(utf8.constData(), utf8.constData() + utf8.size()))
        return std::nullopt;
    // A declaration of another form than the plain one goes to the complete reader, which
    // checks it.
    qsizetype inicio = 0;
    if (doc.m_hasDeclaration) {
        static const QRegularExpression simple(QStringLiteral(
            "^<\\?xml[ \\t\\r\\n]+version[ \\t\\r\\n]*=[ \\t\\r\\n]*([\"'])1\\.0\\1"
            "([ \\t\\r\\n]+encoding[ \\t\\r\\n]*=[ \\t\\r\\n]*([\"'])[A-Za-z][A-Za-z0-9._-]*\\3)?"
            "([ \\t\\r\\n]+standalone[ \\t\\r\\n]*=[ \\t\\r\\n]*([\"'])(yes|no)\\5)?[ \\t\\r\\n]*\\?>"));
        // prologue has already made sure "?>" exists. The pattern takes version 1.0, then
        // optionally encoding and standalone in that order, with either kind of quote.
        const qsizetype fin = utf8.indexOf("?>") + 2;
        if (!simple.match(QString::fromLatin1(utf8.constData(), fin)).hasMatch())
            return std::nullopt;
        // The declaration is not given to pugixml, which sees only what follows it.
        inicio = fin;
    }

    // pugixml parses in place and cuts the names and texts it finds with NULs: its own copy,
    // ended by an element of ours, so that text after the root is a node like any other (a
    // fragment's last text is otherwise dropped). Whatever is left open before it swallows it
    // and fails, for none of its constructs ends with "<_/>".
    QByteArray buffer;
    // Four more bytes for the "<_/>" sentinel.
    buffer.reserve(utf8.size() - inicio + 4);
    buffer.append(utf8.constData() + inicio, utf8.size() - inicio);
    buffer.append("<_/>");
    pugi::xml_document arbol;
    // No entity expansion and no character conversion by the parser: the references are
    // decoded (and checked) while building, and every construct besides elements, attributes
    // and text is reported so that it can go to the complete reader.
    const unsigned opciones = pugi::parse_fragment | pugi::parse_ws_pcdata | pugi::parse_eol | pugi::parse_cdata
        | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration | pugi::parse_doctype;
    // Any pugixml parse error hands the document to the complete reader.
    if (!arbol.load_buffer_inplace(buffer.data(), size_t(buffer.size()), opciones, pugi::encoding_utf8))
        return std::nullopt;
    try {
        ConstructorRapido constructor;
        // The sentinel must have survived as the last top-level node, an empty element named "_";
        // anything else means an earlier construct swallowed it or something followed it.
        const pugi::xml_node centinela = arbol.last_child();
        if (centinela.type() != pugi::node_element || std::strcmp(centinela.name(), "_") != 0
            || centinela.first_child() || centinela.first_attribute())
            return std::nullopt;
        for (pugi::xml_node n = arbol.first_child(); n != centinela; n = n.next_sibling()) {
            if (n.type() == pugi::node_element) {
                // A second top-level element is left to the complete reader to report.
                if (doc.m_root)
                    return std::nullopt;
                XmlElement &raiz = doc.setRoot(constructor.nombre(n.name()));
                constructor.construir(n, raiz, 1);
            } else if (n.type() != pugi::node_pcdata || !soloEspacios(n.value())) {
                return std::nullopt;
            }
        }
    } catch (const ConstructorRapido::Desvio &) {
        return std::nullopt;
    }
    // No element at all: the complete reader reports the empty document.
    if (!doc.m_root)
        return std::nullopt;
    return doc;
}

XmlDocument XmlDocument::parseComplete(const QByteArray &rawBytes)
{
    QByteArray bytes;
    QString e;
    XmlDocument doc = prologue(rawBytes, bytes, e);

    QString text;
    // Invalid UTF-8 throws rather than being replaced, so that no text is silently changed.
    if (e == QLatin1String("utf-8") || e == QLatin1String("utf8")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            parseError(QStringLiteral("Text UTF-8 no vàlid"));
    } else if (esCp1252(e)) {
        text = cp1252::decode(bytes);
    } else if (esLatin1(e)) {
        text = QString::fromLatin1(bytes);
    } else {
        parseError(QStringLiteral("Codificació no admesa: %1").arg(doc.m_encoding));
    }
    QXmlStreamReader reader(text);
    // Names are kept as written, prefix included: "x:a" stays "x:a".
    reader.setNamespaceProcessing(false);
    XmlElement *current = nullptr;
    int depth = 0;
    NameCache names;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            // parseError never returns, so these cases do not fall through.
            parseError(QStringLiteral("DTD no admesa"), reader.lineNumber(), reader.columnNumber());
        case QXmlStreamReader::EntityReference:
            parseError(QStringLiteral("Entitat no admesa"), reader.lineNumber(), reader.columnNumber());
        case QXmlStreamReader::StartElement: {
            // Depth counts open elements, the root being 1; an element opening past kMaxDepth
            // stops the read.
            if (++depth > kMaxDepth)
                parseError(QStringLiteral("Document XML massa profund"), reader.lineNumber(),
                           reader.columnNumber());
            const QString name = names.get(reader.qualifiedName());
            // The first start element becomes the root; later ones are added under the element
            // still open.
            XmlElement *e = current ? &current->appendChild(name) : &doc.setRoot(name);
            const auto attrs = reader.attributes();
            for (const auto &a : attrs)
                e->m_attributes.append({names.get(a.qualifiedName()), a.value().toString()});
            current = e;
            break;
        }
        // Text outside the root is dropped; QXmlStreamReader also reports CDATA sections as
        // character runs, so they join the neighbouring text.
        case QXmlStreamReader::Characters:
            if (current) {
                if (!current->m_children.empty() && !current->m_children.back().element)
                    current->m_children.back().text += reader.text();
                else
                    current->m_children.push_back(XmlElement::Node{nullptr, reader.text().toString()});
            }
            break;
        // Whitespace text is dropped only from elements with at least one element child; an
        // element holding only whitespace keeps it.
        case QXmlStreamReader::EndElement:
            // Whitespace between elements is layout, not content.
            if (current && current->firstElement())
                std::erase_if(current->m_children, [](const XmlElement::Node &n) {
                    return !n.element && n.text.trimmed().isEmpty();
                });
            // Climbs to the parent, so the next character runs or elements go to the enclosing
            // element.
            current = current ? current->m_parent : nullptr;
            --depth;
            break;
        default:
            break;
        }
    }
    // Errors are thrown with the position where the reader stopped.
    if (reader.hasError())
        parseError(reader.errorString(), reader.lineNumber(), reader.columnNumber());
    if (!doc.m_root)
        parseError(QStringLiteral("Document XML buit"));
    return doc;
}

XmlDocument XmlDocument::load(const QString &path)
{
    return parse(readWholeFile(path));
}

// The declaration is always written with double quotes, version and encoding as stored, and ends
// with a line feed. rootBegin is where the root starts; markBegin and markEnd stay at the Text
// defaults when there is no root.
XmlDocument::Text XmlDocument::toText(const XmlElement *mark) const
{
    Text out;
    if (m_hasDeclaration) {
        out.text = QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"").arg(m_version, m_encoding);
        if (!m_standalone.isEmpty())
            out.text += QStringLiteral(" standalone=\"%1\"").arg(m_standalone);
        out.text += QLatin1String("?>\n");
    }
    out.rootBegin = out.text.size();
    if (m_root) {
        XmlWriter writer(out.text, mark);
        writer.write(*m_root);
        out.markBegin = writer.markBegin;
        out.markEnd = writer.markEnd;
    }
    return out;
}

QByteArray XmlDocument::toBytes() const
{
    return encode(toText().text);
}

// Any encoding name besides the Windows-1252, Latin-1 and ASCII ones gives UTF-8.
QByteArray XmlDocument::encode(QStringView text) const
{
    const QString e = lower(m_encoding);
    const bool cp = esCp1252(e);
    const bool ascii = e == QLatin1String("us-ascii") || e == QLatin1String("ascii");
    const bool latin = esLatin1(e) && !ascii;
    if (!cp && !latin && !ascii)
        return text.toUtf8();

    // An 8-bit encoding: characters it cannot hold become character references.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character the encoding lacks gives a negative byte: cp1252::byteOf decides for
        // Windows-1252, and a code below 0x100 (Latin-1) or 0x80 (ASCII) is its own byte.
        const int byte = cp ? cp1252::byteOf(c) : c.unicode() < (latin ? 0x100 : 0x80) ? int(c.unicode()) : -1;
        if (byte >= 0) {
            out.append(char(byte));
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        out.append("&#" + QByteArray::number(uint(code)) + ';');
    }
    return out;
}

void XmlDocument::save(const QString &path) const
{
    writeFileAtomically(path, toBytes());
}

// ---------------------------------------------------------------------------------------------

QString TextoNodo(const XmlElement *node)
{
    // A null node gives empty text; otherwise only a leading text child counts, as in
    // firstChildText.
    return node ? node->firstChildText() : QString();
}

// With includeOwnTags the element's own tags are written around its content; a null node gives an
// empty string.
QString XMLNodo(const XmlElement *node, bool includeOwnTags)
{
    if (!node)
        return {};
    return includeOwnTags ? node->toXml() : node->innerXml();
}

} // namespace vv
