/*
 * Tests the XML tree used across the program, in three groups. First, building a document and
 * writing it in one canonical form that reads back to the same texts and bytes. Second, how parse
 * treats whitespace, references, line breaks, eight-bit declarations and bad or too deep input.
 * Third, the element helpers: lookup, creation of missing children, insertion among same-named
 * siblings, and the free text and inner-XML functions.
 */
#include "core/xmltree.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

using vv::XmlDocument;
using vv::XmlElement;

namespace {

TEST(XmlTreeTest, WritesTheCanonicalForm)
{
    XmlDocument doc;
    XmlElement &root = doc.setRoot("r");
    root.setAttribute("a", "x\"<&>\n\t\r");
    root.appendChild("empty");
    root.appendChild("t").setText(QString::fromUtf8("A & B <c> d\r\ne Sol·licitud €"));
    root.appendChild("blank").setText(" ");
    // The expected bytes fix the canonical form. Attribute values escape ", <, &, >, LF, tab and
    // CR as references. Text escapes &, < and > and writes CR as &#13; but LF literally. Childless
    // elements self-close, and no newline follows the root.
    EXPECT_EQ(doc.toBytes(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<r a=\"x&quot;&lt;&amp;&gt;&#10;&#9;&#13;\"><empty/>"
                         "<t>A &amp; B &lt;c&gt; d&#13;\ne Sol\xC2\xB7licitud \xE2\x82\xAC</t>"
                         "<blank> </blank></r>"));
}

TEST(XmlTreeTest, WrittenTextReadsBackUnchangedAndRewritesIdentically)
{
    XmlDocument doc;
    XmlElement &root = doc.setRoot("r");
    const QString texts[] = {"", " ", "A & B <c>", "line1\r\nline2\rline3\n", QString::fromUtf8("Sol·licitud é ç €"),
                             "]]> ' \"", QString::fromUtf8("\U0001F600")};
    for (const QString &t : texts)
        root.appendChild("v").setText(t);
    const QByteArray once = doc.toBytes();
    // Each text is written, parsed back and compared. Rewriting the parsed tree must then give the
    // very same bytes, so writing is stable after one round.
    XmlDocument back = XmlDocument::parse(once);
    const QList<XmlElement *> values = back.root()->elements("v");
    // ASSERT, not EXPECT, because the loop below indexes texts by the count found.
    ASSERT_EQ(values.size(), std::size(texts));
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i]->text(), texts[i]);
    EXPECT_EQ(back.toBytes(), once);
}

TEST(XmlTreeTest, CharactersXmlCannotCarryAreLeftOutSoTheFileStaysReadable)
{
    XmlDocument doc;
    doc.setRoot("r").setText(QString("a") + QChar(1) + "b" + QChar(0xFFFF) + "c");
    // Code point 1 and U+FFFF are dropped when written, so only "abc" comes back.
    EXPECT_EQ(XmlDocument::parse(doc.toBytes()).root()->text(), "abc");
}

TEST(XmlTreeTest, WhitespaceBetweenElementsIsNotContent)
{
    const XmlDocument doc = XmlDocument::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                               "<r>\r\n  <a> x </a>\n  <b/>\n</r>\n");
    // The CRLF after the declaration, the indentation between elements and the trailing newline
    // all vanish, while the leaf text " x " keeps its spaces.
    EXPECT_EQ(doc.toBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a> x </a><b/></r>"));
}

TEST(XmlTreeTest, WhitespaceAloneIsTheContentOfALeafAndReferencesAreDecoded)
{
    const XmlDocument doc = XmlDocument::parse("<r><a>  </a><b>x<!-- c -->y<![CDATA[<&>]]>&lt;&#233;&#x20AC;&apos;&quot;</b>"
                                               "<c v=\"1&#10;2 &amp; 3\"/></r>");
    EXPECT_EQ(doc.root()->find("a")->text(), "  ");
    // The comment disappears, CDATA is taken literally, and each reference is decoded in turn,
    // giving xy<&><é€'".
    EXPECT_EQ(doc.root()->find("b")->text(), QString::fromUtf8("xy<&><é€'\""));
    EXPECT_EQ(doc.root()->find("c")->attribute("v"), "1\n2 & 3");
}

TEST(XmlTreeTest, LineBreaksFollowTheXmlRulesAndCarriageReturnsSurviveAsReferences)
{
    const XmlDocument doc = XmlDocument::parse("<r><a>1\r\n2</a><b>1&#13;\n2</b></r>");
    // A literal CRLF in the text becomes LF, while a CR written as &#13; survives, so b keeps
    // "1\r\n2".
    EXPECT_EQ(doc.root()->find("a")->text(), "1\n2");
    EXPECT_EQ(doc.root()->find("b")->text(), "1\r\n2");
}

TEST(XmlTreeTest, EightBitDeclarationsAreDecodedAndKept)
{
    const QByteArray cp("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\x80 \xE9 \x93q\x94</r>");
    const XmlDocument a = XmlDocument::parse(cp);
    EXPECT_EQ(a.root()->text(), QString::fromUtf8("€ é “q”"));
    // The windows-1252 bytes decode to the expected characters and are written back byte-identical
    // under the same declaration.
    EXPECT_EQ(a.toBytes(), cp);

    const QByteArray latin("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9</r>");
    XmlDocument b = XmlDocument::parse(latin);
    EXPECT_EQ(b.root()->text(), QString::fromUtf8("é"));
    b.root()->setText(QString::fromUtf8("é€"));
    // é has a byte in ISO-8859-1 but € has none, so the writer keeps the declared encoding and
    // emits € as &#8364;, which reads back as €.
    EXPECT_EQ(b.toBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9&#8364;</r>"));
    EXPECT_EQ(XmlDocument::parse(b.toBytes()).root()->text(), QString::fromUtf8("é€"));
}

// An instruction named like "xml..." at the start is no declaration: taking its pseudo-attributes
// for one once wrote a file that could not be read back.
TEST(XmlTreeTest, AnInstructionWhoseNameStartsWithXmlIsNoDeclaration)
{
    const QByteArray cases[] = {
        "<?xmlx version=\"0.0\" encoding=\"ISO-8859-1\"?><ini><pwd>p</pwd></ini>",
        "<?xml-stylesheet href=\"a.xsl\" encoding=\"windows-1252\"?><ini><pwd>\xC3\xA9</pwd></ini>",
    };
    for (const QByteArray &c : cases) {
        const XmlDocument doc = XmlDocument::parse(c);
        EXPECT_FALSE(doc.hasDeclaration()) << c.toStdString();
        // Without a real declaration the document reports UTF-8, and the second case's two bytes
        // are read as UTF-8 despite its encoding pseudo-attribute.
        EXPECT_EQ(doc.encoding(), "UTF-8");
        const XmlDocument again = XmlDocument::parse(doc.toBytes());
        EXPECT_EQ(again.toBytes(), doc.toBytes());
    }
    EXPECT_EQ(XmlDocument::parse(cases[1]).root()->text(), QString::fromUtf8("é"));
}

TEST(XmlTreeTest, BadInputIsAnErrorNeverACrash)
{
    const QByteArray cases[] = {
        "",
        "   ",
        "<a>",
        "<a></b>",
        "not xml",
        "<a/><b/>",
        "<a>&foo;</a>",
        "<a>&amp</a>",
        "<a>a & b</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#x110000;</a>",
        "<a x=\"1\" x=\"2\"/>",
        "<a>x</a>tail",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE9</a>",
        "<?xml version=\"1.0\" encoding=\"EBCDIC\"?><a/>",
        "<?xml version=\"1.0\"",
        QByteArray("\x12\x34\x56\x78\x9a\xbc\xde\xf0", 8),
    };
    // Every case must end in a VvError; an accepted document, a different exception or a crash all
    // fail.
    for (const QByteArray &c : cases)
        EXPECT_THROW(XmlDocument::parse(c), VvError) << c.toStdString();
}

TEST(XmlTreeTest, DeepNestingIsRefused)
{
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // 100000 opening tags and no closing ones: the test requires only a VvError rather than a
    // crash.
    EXPECT_THROW(XmlDocument::parse(deep), VvError);
}

TEST(XmlTreeTest, ChildByNameIsCreatedAtTheEndOnlyWhenMissing)
{
    XmlDocument doc = XmlDocument::parse("<r><b>1</b><a/><b>2</b></r>");
    XmlElement &r = *doc.root();
    // child returns the first existing "b", not a new one.
    EXPECT_EQ(r.child("b").text(), "1");
    EXPECT_EQ(r.find("c"), nullptr);
    EXPECT_EQ(r.childText("c"), "");
    // The <c/> at the end can only come from childText, since find returned null before it;
    // existing children keep their order.
    EXPECT_EQ(r.toXml(), "<r><b>1</b><a/><b>2</b><c/></r>");
}

TEST(XmlTreeTest, InsertPlacesTheNewElementAmongItsNamesakes)
{
    XmlDocument doc = XmlDocument::parse("<r><x/><i>0</i><y/><i>1</i><z/></r>");
    XmlElement &r = *doc.root();
    // The index counts same-named siblings only. Inserting at 1 goes before the second "i"; after
    // the next call there are four i's, so index 4 lands after the last one. A name with no
    // namesakes, like j, goes to the end.
    r.insertChild("i", 1).setText("new1");
    r.insertChild("i", 0).setText("new0");
    r.insertChild("i", 4).setText("last");
    r.insertChild("j", 0);
    EXPECT_EQ(r.toXml(), "<r><x/><i>new0</i><i>0</i><y/><i>new1</i><i>1</i><i>last</i><z/><j/></r>");
}

TEST(XmlTreeTest, NodeHelpersGiveTextAndInnerXml)
{
    const XmlDocument doc = XmlDocument::parse("<r><a><b>t</b></a><e/><t>text<x/></t></r>");
    const XmlElement &r = *doc.root();
    // The flag selects inner (false) or outer (true) XML; an empty element or a null node gives
    // "".
    EXPECT_EQ(vv::XMLNodo(r.find("a"), false), "<b>t</b>");
    EXPECT_EQ(vv::XMLNodo(r.find("a"), true), "<a><b>t</b></a>");
    EXPECT_EQ(vv::XMLNodo(r.find("e"), false), "");
    EXPECT_EQ(vv::XMLNodo(nullptr, true), "");
    // TextoNodo gives "text" for t even though an element follows it, "" for an element whose only
    // child is an element, and "" for null.
    EXPECT_EQ(vv::TextoNodo(r.find("t")), "text");
    EXPECT_EQ(vv::TextoNodo(r.find("a")), "");
    EXPECT_EQ(vv::TextoNodo(nullptr), "");
}

TEST(XmlTreeTest, AttributesAndNamespacePrefixesAreKeptAsWritten)
{
    const QByteArray in("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<p:r xmlns:p=\"urn:x\" id=\"1\"><p:a k=\"v &amp; w\"/></p:r>");
    const XmlDocument doc = XmlDocument::parse(in);
    EXPECT_EQ(doc.root()->name(), "p:r");
    EXPECT_EQ(doc.root()->attribute("id"), "1");
    // Prefixes stay part of the element name, attributes are found by their written name, and the
    // whole input rewrites byte for byte.
    EXPECT_EQ(doc.toBytes(), in);
}

} // namespace
