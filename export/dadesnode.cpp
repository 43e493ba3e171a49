/*
 * Implements the export tree. Each DadesNode keeps an ordered vector of children, each either an
 * owned element or a text node, and the writer emits them in that order. Lookups by name skip text
 * nodes and match names exactly, and child appends a missing element. setText stores values
 * already passed through textoExportable, while &, < and > are escaped only at writing, so stored
 * text is never escaped. RellenarNodosVacios turns empty leaves into "-".
 */
#include "export/dadesnode.h"

#include "core/vverror.h"

namespace vv::exportacion {
namespace {

// Surrogate units fall outside both ranges, so a surrogate pair passes only through the caller's
// own pair check.
bool isXmlChar(char16_t u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) || (u >= 0xE000 && u <= 0xFFFD);
}

// Runs that need no escaping are copied whole.
void appendEscaped(QString &out, const QString &text)
{
    // run marks the start of the span not yet copied; each special character flushes it and adds
    // its entity. Example: "a<b" appends "a", "&lt;", then "b" after the loop. Quotes stay as they
    // are; the writer emits no attributes.
    const QChar *const begin = text.constData();
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = begin[i].unicode();
        if (u != '&' && u != '<' && u != '>')
            continue;
        out.append(begin + run, i - run);
        run = i + 1;
        out += u == '&' ? QLatin1String("&amp;") : u == '<' ? QLatin1String("&lt;") : QLatin1String("&gt;");
    }
    out.append(begin + run, n - run);
}

} // namespace

QString textoExportable(const QString &value)
{
    // A first pass looks for anything to change; a value needing nothing is returned as is, with
    // no new string built.
    bool clean = true;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n' || !isXmlChar(u) || QChar::isSurrogate(u)) {
            clean = false;
            break;
        }
    }
    if (clean)
        return value;

    QString out;
    out.reserve(value.size() + 8);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = value.at(i).unicode();
        // Example: "a\r\nb\rc\nd" becomes "a\r\nb\r\nc\r\nd"; the lookahead skips the LF of a CR
        // LF pair so it gives no second break.
        if (u == '\r' || u == '\n') {
            // CR LF, a lone CR and a lone LF each end one line.
            out += QLatin1String("\r\n");
            if (u == '\r' && i + 1 < n && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(value.at(i + 1).unicode())) {
            out += value.at(i);
            out += value.at(++i);
        } else if (isXmlChar(u) && !QChar::isSurrogate(u)) {
            out += value.at(i);
        }
    }
    return out;
}

DadesNode::DadesNode(QString name) : m_name(std::move(name)) {}

DadesNode::~DadesNode() = default;

// position counts all child nodes, text ones included, and must lie within 0..size. The reference
// is taken before the move empties node.
DadesNode &DadesNode::adopt(std::unique_ptr<DadesNode> node, std::size_t position)
{
    node->m_parent = this;
    DadesNode &added = *node;
    // Inserting shifts later entries, but references to elements stay valid because each element
    // lives behind its own unique_ptr.
    m_children.insert(m_children.begin() + std::ptrdiff_t(position), Node{std::move(node), {}});
    return added;
}

DadesNode *DadesNode::find(const QString &name) const
{
    for (const Node &n : m_children)
        if (n.element && n.element->m_name == name)
            return n.element.get();
    return nullptr;
}

// The first match wins, so repeated names added through add or insert are reachable only through
// item.
DadesNode &DadesNode::child(const QString &name)
{
    if (DadesNode *found = find(name))
        return *found;
    return adopt(std::make_unique<DadesNode>(name), m_children.size());
}

DadesNode &DadesNode::add(const QString &itemName)
{
    return adopt(std::make_unique<DadesNode>(itemName), m_children.size());
}

// Example: children a, b, a and insert("a", 1) finds the second "a" at position 2 and inserts
// before it. An index equal to the count, larger, or negative appends at the end.
DadesNode &DadesNode::insert(const QString &itemName, int index)
{
    int seen = 0;
    std::size_t position = m_children.size();
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const Node &n = m_children[i];
        if (n.element && n.element->m_name == itemName && seen++ == index) {
            position = i;
            break;
        }
    }
    return adopt(std::make_unique<DadesNode>(itemName), position);
}

int DadesNode::itemCount(const QString &itemName) const
{
    int count = 0;
    for (const Node &n : m_children)
        if (n.element && n.element->m_name == itemName)
            ++count;
    return count;
}

// Only elements of that name count, so text nodes and other names do not shift the index; a
// negative index also throws.
DadesNode &DadesNode::item(const QString &itemName, int index) const
{
    int seen = 0;
    for (const Node &n : m_children)
        if (n.element && n.element->m_name == itemName && seen++ == index)
            return *n.element;
    throw VvError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// An empty element gets an empty text node here, so even reading text() adds a child, which
// RellenarNodoVacio can later fill with "-".
DadesNode::Node &DadesNode::singleTextNode()
{
    if (m_children.empty())
        m_children.push_back(Node{nullptr, {}});
    else if (m_children.size() != 1 || m_children.front().element)
        throw VvError(QStringLiteral("Element does not contain a single text node"));
    return m_children.front();
}

QString DadesNode::text()
{
    return singleTextNode().text;
}

void DadesNode::setText(const QString &value)
{
    singleTextNode().text = textoExportable(value);
}

// An element with no children at all stays empty and is written as <name/>.
void RellenarNodoVacio(DadesNode &node)
{
    if (node.m_children.size() == 1 && !node.m_children.front().element
        && node.m_children.front().text.isEmpty())
        node.m_children.front().text = QStringLiteral("-");
}

void RellenarNodosVacios(DadesNode &node)
{
    // Childless elements end the recursion; text nodes are skipped because childElement gives
    // nullptr for them.
    const int count = node.childNodeCount();
    if (count == 0)
        return;
    RellenarNodoVacio(node);
    for (int i = 0; i < count; ++i)
        if (DadesNode *element = node.childElement(i))
            RellenarNodosVacios(*element);
}

namespace {

void writeElement(QString &out, const DadesNode &node)
{
    out += QLatin1Char('<');
    out += node.name();
    // Childless elements are self-closed. Otherwise text children are escaped and elements
    // recurse, in stored order, with no whitespace between.
    if (node.childNodeCount() == 0) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    for (int i = 0; i < node.childNodeCount(); ++i) {
        if (const DadesNode *element = node.childElement(i))
            writeElement(out, *element);
        else
            appendEscaped(out, node.childText(i));
    }
    out += QLatin1String("</");
    out += node.name();
    out += QLatin1Char('>');
}

} // namespace

DadesDocument::DadesDocument() : m_root(std::make_unique<DadesNode>(QStringLiteral("dades"))) {}

QByteArray DadesDocument::toBytes() const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    writeElement(out, *m_root);
    out += QLatin1String("\r\n");
    return out.toUtf8();
}

} // namespace vv::exportacion
