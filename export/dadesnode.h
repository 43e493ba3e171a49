#pragma once
// The `dades` export document: a generic element node with the binding rules the export's
// readers rely on. A child looked up by name (getter or setter) is created at the end of its
// parent's children when missing, so the order of the output is the order in which the builder
// first touches each element. A text leaf holds exactly one text node, possibly empty, so that
// "touched but empty" survives until the filling turns it into "-".
//
// Texts are held as the export writes them: every line break becomes CR LF and characters
// that XML 1.0 cannot carry (controls other than TAB, CR and LF, lone surrogates, U+FFFE and
// U+FFFF) are left out when a value is set.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vv::exportacion {

class DadesNode {
public:
    explicit DadesNode(QString name);
    ~DadesNode();
    DadesNode(const DadesNode &) = delete;
    DadesNode &operator=(const DadesNode &) = delete;

    const QString &name() const { return m_name; }
    DadesNode *parent() const { return m_parent; }

    // ---- Child nodes (elements and text nodes) ----
    int childNodeCount() const { return int(m_children.size()); }
    // The element at that child position, nullptr for a text node.
    DadesNode *childElement(int index) const { return m_children.at(std::size_t(index)).element.get(); }
    bool childIsText(int index) const { return !m_children.at(std::size_t(index)).element; }
    // The text of a text node at that child position (empty for an element).
    const QString &childText(int index) const { return m_children.at(std::size_t(index)).text; }

    // ---- Element children ----
    // The first child element of that name, appended when there is none (getters create).
    DadesNode &child(const QString &name);
    // The first child element of that name, or nullptr; creates nothing.
    DadesNode *find(const QString &name) const;

    // ---- Collections: the repeated items of a collection element ----
    // Appends a new item element at the end of the children.
    DadesNode &add(const QString &itemName);
    // Inserts a new item before the item now at `index` (at the end when index is the count).
    DadesNode &insert(const QString &itemName, int index);
    int itemCount(const QString &itemName) const;
    // The item at a zero-based index; throws VvError "List index out of bounds (<i>)".
    DadesNode &item(const QString &itemName, int index) const;

    // ---- Text ----
    // The element's single text node: an element without children receives an empty one; any
    // content other than one text node throws VvError "Element does not contain a single text
    // node".
    QString text();
    void setText(const QString &value);
    // The named leaf's text and its setter (the leaf is created on first touch).
    QString leaf(const QString &name) { return child(name).text(); }
    void setLeaf(const QString &name, const QString &value) { child(name).setText(value); }

private:
    struct Node {
        std::unique_ptr<DadesNode> element; // null for a text node
        QString text;
    };
    Node &singleTextNode();
    DadesNode &adopt(std::unique_ptr<DadesNode> node, std::size_t position);

    friend void RellenarNodoVacio(DadesNode &node);

    QString m_name;
    DadesNode *m_parent = nullptr;
    std::vector<Node> m_children;
};

// One export document: the declaration and the root `dades`.
class DadesDocument {
public:
    DadesDocument();
    DadesNode &root() { return *m_root; }
    const DadesNode &root() const { return *m_root; }
    // The declaration <?xml version="1.0" encoding="UTF-8"?>, CR LF, the root with no added
    // whitespace, CR LF; UTF-8.
    QByteArray toBytes() const;

private:
    std::unique_ptr<DadesNode> m_root;
};

// The root `dades` of the document.
inline DadesNode &GetDades(DadesDocument &document) { return document.root(); }

// The filling: for a node with children, RellenarNodoVacio on it and then on each of its
// child nodes, recursively. RellenarNodoVacio turns a node whose only child is an empty text
// node into "-"; empty collections and the root are left as they are.
void RellenarNodosVacios(DadesNode &node);
void RellenarNodoVacio(DadesNode &node);

// A value as the export holds it: line breaks as CR LF, characters XML 1.0 forbids left out.
QString textoExportable(const QString &value);

} // namespace vv::exportacion
