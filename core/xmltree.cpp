#include "core/xmltree.h"

#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/vverror.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace vv {
namespace {

// Deeper trees are refused: our formats are a few levels deep, and a bound keeps a hostile
// file from exhausting the stack.
constexpr int kMaxDepth = 256;

// Escapes text or an attribute value. Characters XML cannot carry are left out, so that what
// is written can always be read back. Runs that need nothing are copied whole.
void appendEscaped(QString &out, const QString &s, bool attribute)
{
    const QChar *const begin = s.constData();
    const qsizetype n = s.size();
    qsizetype run = 0;
    const auto flush = [&](qsizetype upTo) {
        if (upTo > run)
            out.append(begin + run, upTo - run);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = begin[i].unicode();
        if (u > '>' && u < 0xD800)
            continue;
        if (u >= 0x20 && u < 0xD800 && u != '&' && u != '<' && u != '>' && !(attribute && u == '"'))
            continue;
        if (u >= 0xE000 && u <= 0xFFFD)
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(begin[i + 1].unicode())) {
            ++i;
            continue;
        }
        flush(i);
        run = i + 1;
        switch (u) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: break; // not an XML character: left out
        }
    }
    flush(n);
}

// Element names repeat endlessly in our files; sharing one string per name saves most of the
// allocations of a parse.
class NameCache {
public:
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

QString lower(const QString &s) { return s.trimmed().toLower(); }

[[noreturn]] void parseError(const QString &what, qint64 line = 0, qint64 column = 0)
{
    if (line > 0)
        throw VvError(QStringLiteral("%1 (línia %2, columna %3)").arg(what).arg(line).arg(column));
    throw VvError(what);
}

} // namespace

class XmlWriter {
public:
    static void write(QString &out, const XmlElement &e)
    {
        out += QLatin1Char('<');
        out += e.m_name;
        for (const auto &a : e.m_attributes) {
            out += QLatin1Char(' ');
            out += a.first;
            out += QLatin1String("=\"");
            appendEscaped(out, a.second, true);
            out += QLatin1Char('"');
        }
        if (e.m_children.empty()) {
            out += QLatin1String("/>");
            return;
        }
        out += QLatin1Char('>');
        writeContent(out, e);
        out += QLatin1String("</");
        out += e.m_name;
        out += QLatin1Char('>');
    }
    static void writeContent(QString &out, const XmlElement &e)
    {
        for (const auto &node : e.m_children) {
            if (node.element)
                write(out, *node.element);
            else
                appendEscaped(out, node.text, false);
        }
    }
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
    m_attributes.removeIf([&](const QPair<QString, QString> &a) { return a.first == name; });
}

int XmlElement::elementCount() const
{
    int n = 0;
    for (const auto &node : m_children)
        n += node.element ? 1 : 0;
    return n;
}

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

XmlElement &XmlElement::appendCopy(const XmlElement &source)
{
    auto e = source.clone();
    e->m_parent = this;
    XmlElement &ref = *e;
    m_children.push_back(Node{std::move(e), {}});
    return ref;
}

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

QString XmlElement::text() const
{
    if (m_children.size() == 1 && !m_children.front().element)
        return m_children.front().text;
    QString out;
    for (const auto &node : m_children)
        out += node.element ? node.element->text() : node.text;
    return out;
}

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
    XmlWriter::write(out, *this);
    return out;
}

QString XmlElement::innerXml() const
{
    QString out;
    XmlWriter::writeContent(out, *this);
    return out;
}

// ---------------------------------------------------------------------------------------------
// XmlDocument

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument &&) noexcept = default;
XmlDocument &XmlDocument::operator=(XmlDocument &&) noexcept = default;

XmlElement &XmlDocument::setRoot(const QString &name)
{
    m_root = std::make_unique<XmlElement>(name);
    return *m_root;
}

void XmlDocument::setDeclaration(const QString &version, const QString &encoding)
{
    m_hasDeclaration = true;
    m_version = version;
    m_encoding = encoding;
    m_standalone.clear();
}

XmlDocument XmlDocument::parse(const QByteArray &rawBytes)
{
    XmlDocument doc;
    QByteArray bytes = rawBytes;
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

    QString text;
    const QString e = lower(enc);
    if (e == QLatin1String("utf-8") || e == QLatin1String("utf8")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            parseError(QStringLiteral("Text UTF-8 no vàlid"));
    } else if (e == QLatin1String("windows-1252") || e == QLatin1String("cp1252")
               || e == QLatin1String("x-cp1252")) {
        text = cp1252::decode(bytes);
    } else if (e == QLatin1String("iso-8859-1") || e == QLatin1String("latin1")
               || e == QLatin1String("latin-1") || e == QLatin1String("iso_8859-1")
               || e == QLatin1String("us-ascii") || e == QLatin1String("ascii")) {
        text = QString::fromLatin1(bytes);
    } else {
        parseError(QStringLiteral("Codificació no admesa: %1").arg(enc));
    }

    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    XmlElement *current = nullptr;
    int depth = 0;
    NameCache names;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            parseError(QStringLiteral("DTD no admesa"), reader.lineNumber(), reader.columnNumber());
        case QXmlStreamReader::EntityReference:
            parseError(QStringLiteral("Entitat no admesa"), reader.lineNumber(), reader.columnNumber());
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxDepth)
                parseError(QStringLiteral("Document XML massa profund"), reader.lineNumber(),
                           reader.columnNumber());
            const QString name = names.get(reader.qualifiedName());
            XmlElement *e = current ? &current->appendChild(name) : &doc.setRoot(name);
            const auto attrs = reader.attributes();
            for (const auto &a : attrs)
                e->m_attributes.append({names.get(a.qualifiedName()), a.value().toString()});
            current = e;
            break;
        }
        case QXmlStreamReader::Characters:
            if (current) {
                if (!current->m_children.empty() && !current->m_children.back().element)
                    current->m_children.back().text += reader.text();
                else
                    current->m_children.push_back(XmlElement::Node{nullptr, reader.text().toString()});
            }
            break;
        case QXmlStreamReader::EndElement:
            // Whitespace between elements is layout, not content.
            if (current && current->firstElement())
                std::erase_if(current->m_children, [](const XmlElement::Node &n) {
                    return !n.element && n.text.trimmed().isEmpty();
                });
            current = current ? current->m_parent : nullptr;
            --depth;
            break;
        default:
            break;
        }
    }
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

QByteArray XmlDocument::toBytes() const
{
    QString text;
    if (m_hasDeclaration) {
        text = QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"").arg(m_version, m_encoding);
        if (!m_standalone.isEmpty())
            text += QStringLiteral(" standalone=\"%1\"").arg(m_standalone);
        text += QLatin1String("?>\n");
    }
    if (m_root)
        XmlWriter::write(text, *m_root);

    const QString e = lower(m_encoding);
    const bool cp = e == QLatin1String("windows-1252") || e == QLatin1String("cp1252")
        || e == QLatin1String("x-cp1252");
    const bool latin = e == QLatin1String("iso-8859-1") || e == QLatin1String("latin1")
        || e == QLatin1String("latin-1") || e == QLatin1String("iso_8859-1");
    const bool ascii = e == QLatin1String("us-ascii") || e == QLatin1String("ascii");
    if (!cp && !latin && !ascii)
        return text.toUtf8();

    // An 8-bit encoding: characters it cannot hold become character references.
    QByteArray out;
    out.reserve(text.size());
    const auto fits = [&](QChar c) {
        if (cp)
            return cp1252::canEncode(c);
        return c.unicode() < (latin ? 0x100 : 0x80);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (fits(c)) {
            out.append(cp ? cp1252::encode(QString(c)) : QByteArray(1, char(c.unicode())));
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
    return node ? node->firstChildText() : QString();
}

QString XMLNodo(const XmlElement *node, bool includeOwnTags)
{
    if (!node)
        return {};
    return includeOwnTags ? node->toXml() : node->innerXml();
}

} // namespace vv
