#pragma once
// A small XML tree of our own, with the behaviour the stored formats rely on: a child looked up
// by name is created at the end when missing, texts are plain strings, and one canonical
// writer serves files and digests alike (no indentation, empty elements as <x/>, & < > escaped
// in text, CR kept as &#13;). Reading decodes the bytes by the declared encoding (UTF-8,
// windows-1252, ISO-8859-1, US-ASCII) and refuses DTDs; no entities, no network.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vv {

class XmlElement {
public:
    explicit XmlElement(QString name);
    ~XmlElement();
    XmlElement(const XmlElement &) = delete;
    XmlElement &operator=(const XmlElement &) = delete;

    const QString &name() const { return m_name; }
    XmlElement *parent() const { return m_parent; }

    // Attributes, in the order written.
    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &fallback = {}) const;
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);
    const QList<QPair<QString, QString>> &attributes() const { return m_attributes; }

    // Child elements.
    int elementCount() const;
    QList<XmlElement *> elements() const;
    QList<XmlElement *> elements(const QString &name) const;     // in document order
    XmlElement *firstElement() const;                              // nullptr when none
    XmlElement *find(const QString &name) const;                   // first of that name, or nullptr
    // The first child element of that name, appended empty at the end when there is none.
    XmlElement &child(const QString &name);
    XmlElement &appendChild(const QString &name);
    // Inserts before the `index`-th child element named `name` (at the end of those, when
    // index equals their count; right after the last of them, or at the end when none).
    XmlElement &insertChild(const QString &name, int index);
    XmlElement &appendCopy(const XmlElement &source);              // deep copy at the end
    void removeChild(XmlElement *child);                           // deletes it
    void removeChildren(const QString &name);                      // every child element so named
    void clear();                                                  // all children and text
    void clearAttributes();
    // Whether every child is an element named `name` (true when there are none).
    bool holdsOnly(const QString &name) const;
    // Keeps the first `count` children (elements and texts alike) and deletes the rest.
    void truncateChildren(qsizetype count);

    // Text: the concatenated text of the element and its descendants.
    QString text() const;
    // Replaces all content by one text node (none when empty).
    void setText(const QString &text);
    // Text of the named child (created when missing) and its setter.
    QString childText(const QString &name) { return child(name).text(); }
    void setChildText(const QString &name, const QString &value) { child(name).setText(value); }

    // Whether the element has any children (elements or text), and how many.
    bool hasChildren() const { return !m_children.empty(); }
    qsizetype childCount() const { return qsizetype(m_children.size()); }
    // Whether the first child node is a text node.
    bool firstChildIsText() const;
    QString firstChildText() const;

    std::unique_ptr<XmlElement> clone() const;

    // Canonical serialisation of this element with its tags, and of its content alone.
    QString toXml() const;
    QString innerXml() const;

private:
    friend class XmlDocument;
    friend class XmlWriter;
    friend struct ConstructorRapido;
    struct Node {
        std::unique_ptr<XmlElement> element; // null for a text node
        QString text;
    };
    QString m_name;
    XmlElement *m_parent = nullptr;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<Node> m_children;
};

class XmlDocument {
public:
    // A new document without root, declared as <?xml version="1.0" encoding="UTF-8"?>.
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument &&) noexcept;
    XmlDocument &operator=(XmlDocument &&) noexcept;

    // Parses XML bytes. Throws VvError with the parser's message on malformed input, a DTD,
    // an unknown encoding or an empty text.
    static XmlDocument parse(const QByteArray &bytes);
    // The two readers behind parse(), apart for the test that compares them. The fast one
    // (pugixml) takes the plain XML our files hold and answers nullopt for anything else
    // (comments, CDATA, processing instructions, DTDs, unusual names, any doubtful text or
    // error), which the complete one (QXmlStreamReader) then reads or refuses with its message.
    static std::optional<XmlDocument> parseFast(const QByteArray &bytes);
    static XmlDocument parseComplete(const QByteArray &bytes);
    // Reads a plain XML file (throws VvError "No es pot obrir el fitxer ..." or a parse error).
    static XmlDocument load(const QString &path);

    XmlElement *root() const { return m_root.get(); }
    // Replaces any root by a new empty element.
    XmlElement &setRoot(const QString &name);

    // The declaration written by toBytes(): kept from the parsed text (none when it had none).
    bool hasDeclaration() const { return m_hasDeclaration; }
    QString encoding() const { return m_encoding; }   // "UTF-8" unless declared otherwise
    void setDeclaration(const QString &version = QStringLiteral("1.0"),
                        const QString &encoding = QStringLiteral("UTF-8"));

    // Declaration (and "\n"), then the canonical root, encoded as declared; characters the
    // encoding cannot hold become character references.
    QByteArray toBytes() const;

    // What toBytes() encodes, as text, and where the root and one chosen element of the tree
    // lie in it. An element's text depends on nothing around it, so an element changed since
    // can be written alone and put in place of its former text.
    struct Text {
        QString text;
        qsizetype rootBegin = 0;
        qsizetype markBegin = -1; // the chosen element's span; -1 when it is not in the tree
        qsizetype markEnd = -1;
    };
    Text toText(const XmlElement *mark = nullptr) const;
    // Text in the declared encoding, as toBytes() writes it.
    QByteArray encode(QStringView text) const;
    // Saves atomically (throws VvError "No es pot crear el fitxer ...").
    void save(const QString &path) const;

private:
    // The declaration and encoding read from the bytes (shared by both readers); the text
    // without a byte-order mark, and the encoding's lower-case name, through the arguments.
    static XmlDocument prologue(const QByteArray &rawBytes, QByteArray &bytes, QString &encoding);

    std::unique_ptr<XmlElement> m_root;
    bool m_hasDeclaration = true;
    QString m_version = QStringLiteral("1.0");
    QString m_encoding = QStringLiteral("UTF-8");
    QString m_standalone;
};

// The text of the node's first child when that is a text node; empty otherwise or for null.
QString TextoNodo(const XmlElement *node);
// The node's canonical XML with its own tags, or its inner XML without; empty for null.
QString XMLNodo(const XmlElement *node, bool includeOwnTags);

} // namespace vv
