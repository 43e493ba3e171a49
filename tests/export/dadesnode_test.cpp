/*
 * Tests of the export's node tree and its vocabulary table. Each test builds its own DadesDocument
 * through GetDades, add, child and setLeaf, then compares the serialized element text with cuerpo.
 * Along the way it checks touch order, overwrites, empty-leaf filling by RellenarNodosVacios and
 * the failures of misused nodes. textoExportable is checked on its own for line ends and forbidden
 * characters. The last two tests check the table behind esquemaDades/tipoDades and the faults
 * erroresEsquema reports for a parsed tree; no state is shared between tests.
 */
#include "core/utf8.h"
#include "export/dadesnode.h"

#include "common/testsupport.h"
#include "core/vverror.h"
#include "export/esquemadades.h"
#include "core/xmltree.h"

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::exportacion;

namespace {

using vv::utf8;

// The root's content without the declaration and the final CR LF.
std::string cuerpo(const DadesDocument &d)
{
    // toBytes gives the whole serialized document; cuerpo asserts the fixed declaration line and
    // the final CR LF before cutting them off, so each test compares only the element markup.
    const QByteArray b = d.toBytes();
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    EXPECT_TRUE(b.startsWith(decl));
    EXPECT_TRUE(b.endsWith("\r\n"));
    // The declaration is 40 bytes, so a 100-byte output gives mid(40, 58): it starts after the
    // declaration and drops the declaration's length plus the 2 bytes of the trailing CR LF.
    return b.mid(decl.size(), b.size() - decl.size() - 2).toStdString();
}

// Elements appear in the order setLeaf first touches them, so titolproj, titolprojcast and datasol
// come out in call order.
TEST(DadesNodeTest, ChildrenComeInTouchOrderNotDeclaredOrder)
{
    DadesDocument d;
    DadesNode &p = GetDades(d).add(QStringLiteral("projecte"));
    p.setLeaf(QStringLiteral("titolproj"), QStringLiteral("T"));
    p.setLeaf(QStringLiteral("titolprojcast"), QStringLiteral("C"));
    p.setLeaf(QStringLiteral("datasol"), QStringLiteral("D"));
    EXPECT_EQ(cuerpo(d), "<dades><projecte><titolproj>T</titolproj><titolprojcast>C</titolprojcast>"
                         "<datasol>D</datasol></projecte></dades>");
}

TEST(DadesNodeTest, EmptyLeafBecomesDashUntouchedLeafIsAbsentGetterCreates)
{
    DadesDocument d;
    DadesNode &p = GetDades(d).add(QStringLiteral("projecte"));
    // A null QString still creates the leaf; it serializes as an empty element until the empty
    // leaves are filled.
    p.setLeaf(QStringLiteral("codipls"), QString());
    // Reading an absent leaf creates it empty, placed after codipls because that is when it was
    // touched.
    EXPECT_EQ(p.leaf(QStringLiteral("sap")), QString()); // reading is enough to create it
    // A collection that was touched but got no item serializes as a self-closing element.
    p.child(QStringLiteral("docs"));                    // a collection touched, left empty
    EXPECT_EQ(cuerpo(d), "<dades><projecte><codipls></codipls><sap></sap><docs/></projecte></dades>");
    // Filling turns every empty leaf into "-" but leaves the empty collection docs as it is.
    RellenarNodosVacios(d.root());
    EXPECT_EQ(cuerpo(d), "<dades><projecte><codipls>-</codipls><sap>-</sap><docs/></projecte></dades>");
}

TEST(DadesNodeTest, SettingTwiceKeepsTheFirstPositionAndTheLastValue)
{
    DadesDocument d;
    // child returns the named single child and creates it on first use; add appends a new item to
    // a collection.
    DadesNode &e = GetDades(d).add(QStringLiteral("projecte")).child(QStringLiteral("empreses")).add(QStringLiteral("empresa"));
    e.setLeaf(QStringLiteral("seguretatsalut"), QStringLiteral("S"));
    e.setLeaf(QStringLiteral("darrerextancat"), QStringLiteral("2018"));
    // The second setLeaf replaces only the value: seguretatsalut keeps its first place, before
    // darrerextancat, and now holds "-".
    e.setLeaf(QStringLiteral("seguretatsalut"), QStringLiteral("-"));
    EXPECT_EQ(cuerpo(d), "<dades><projecte><empreses><empresa><seguretatsalut>-</seguretatsalut>"
                         "<darrerextancat>2018</darrerextancat></empresa></empreses></projecte></dades>");
}

TEST(DadesNodeTest, BudgetCollectionAndBudgetLeafAreIndependent)
{
    DadesDocument d;
    DadesNode &e = GetDades(d).add(QStringLiteral("projecte")).child(QStringLiteral("empreses")).add(QStringLiteral("empresa"));
    // The leaf pressupost on the company and the collection pressupost under a phase are different
    // nodes, told apart only by their parent.
    e.setLeaf(QStringLiteral("pressupost"), QStringLiteral("9"));
    DadesNode &fase = e.child(QStringLiteral("fases")).add(QStringLiteral("fase"));
    fase.child(QStringLiteral("pressupost")).add(QStringLiteral("catcon")).setLeaf(QStringLiteral("categoria"), QStringLiteral("Recerca"));
    EXPECT_EQ(e.leaf(QStringLiteral("pressupost")), QStringLiteral("9"));
    EXPECT_EQ(fase.child(QStringLiteral("pressupost")).itemCount(QStringLiteral("catcon")), 1);
    // itemCount counts the company's own children of that name; the only one is the leaf, so the
    // count is 1.
    EXPECT_EQ(e.itemCount(QStringLiteral("pressupost")), 1);
}

TEST(DadesNodeTest, IndicatorYearsFollowTheObservationsTouchedFirst)
{
    DadesDocument d;
    DadesNode &ind = GetDades(d).add(QStringLiteral("projecte")).child(QStringLiteral("empreses"))
                         .add(QStringLiteral("empresa")).child(QStringLiteral("indicadors"));
    // The observation leaves are touched first, so they stay ahead of every anys item added
    // afterwards.
    ind.setLeaf(QStringLiteral("obsfeder"), QStringLiteral("F"));
    ind.setLeaf(QStringLiteral("obsriscat"), QStringLiteral("R"));
    ind.add(QStringLiteral("anys")).setLeaf(QStringLiteral("any"), QStringLiteral("2019"));
    // insert at index 0 places 2018 before 2019, although 2019 was added first.
    ind.insert(QStringLiteral("anys"), 0).setLeaf(QStringLiteral("any"), QStringLiteral("2018"));
    EXPECT_EQ(cuerpo(d), "<dades><projecte><empreses><empresa><indicadors><obsfeder>F</obsfeder>"
                         "<obsriscat>R</obsriscat><anys><any>2018</any></anys><anys><any>2019</any></anys>"
                         "</indicadors></empresa></empreses></projecte></dades>");
    // Item indexes are zero-based: index 1 is the second anys, the one holding 2019.
    EXPECT_EQ(ind.item(QStringLiteral("anys"), 1).leaf(QStringLiteral("any")), QStringLiteral("2019"));
}

TEST(DadesNodeTest, LeafHoldingElementsFailsWithTheSingleTextNodeText)
{
    DadesDocument d;
    DadesNode &p = GetDades(d).add(QStringLiteral("projecte"));
    p.child(QStringLiteral("docs")).add(QStringLiteral("doc"));
    try {
        // setLeaf on an element that already holds child elements fails with VvError instead of
        // replacing them.
        p.setLeaf(QStringLiteral("docs"), QStringLiteral("x"));
        FAIL() << "no failure";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Element does not contain a single text node"));
    }
    // docs holds one doc, so index 1 is out of range and throws.
    EXPECT_THROW(p.child(QStringLiteral("docs")).item(QStringLiteral("doc"), 1), VvError);
}

// What the export does with line breaks and with characters XML 1.0 cannot carry: every line
// ends in CR LF; forbidden characters are left out (a pasted control character must not stop
// the annex or the submission), and a value left empty by that is filled like any empty one.
TEST(DadesNodeTest, TextRules)
{
    // Each case pairs an input with the exact text textoExportable must return.
    struct Caso {
        const char *nombre;
        QString entrada;
        QString esperado;
    } casos[] = {
        {"crlf kept", utf8("a\r\nb"), utf8("a\r\nb")},
        {"lone lf", utf8("a\nb"), utf8("a\r\nb")},
        {"lone cr", utf8("a\rb"), utf8("a\r\nb")},
        {"tab kept", utf8("a\tb"), utf8("a\tb")},
        {"controls left out", QStringLiteral("a") + QChar(0x01) + QChar(0x0B) + QChar(0x1F) + QStringLiteral("b"), utf8("ab")},
        {"nonchars left out", QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b"), utf8("ab")},
        {"lone surrogate left out", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), utf8("ab")},
        {"pair kept", QString::fromUcs4(U"a\U0001F600b"), QString::fromUcs4(U"a\U0001F600b")},
        {"accents kept", utf8("Sol·licitud àéíòú €"), utf8("Sol·licitud àéíòú €")},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(textoExportable(c.entrada), c.esperado);
    }

    DadesDocument d;
    DadesNode &p = GetDades(d).add(QStringLiteral("projecte"));
    // &, < and > come out escaped in element text, while both kinds of quote are kept as typed.
    p.setLeaf(QStringLiteral("titolproj"), QStringLiteral("x & <y> \"z\" 'w'"));
    p.setLeaf(QStringLiteral("breudesc"), utf8("l1\nl2"));
    // The lone control character is removed, so the leaf is empty and the filling step turns it
    // into "-".
    p.setLeaf(QStringLiteral("sap"), QString(QChar(0x02)));
    RellenarNodosVacios(d.root());
    EXPECT_EQ(cuerpo(d), "<dades><projecte><titolproj>x &amp; &lt;y&gt; \"z\" 'w'</titolproj>"
                         "<breudesc>l1\r\nl2</breudesc><sap>-</sap></projecte></dades>");
}

TEST(DadesNodeTest, OutputIsUtf8)
{
    DadesDocument d;
    GetDades(d).add(QStringLiteral("projecte")).setLeaf(QStringLiteral("titolproj"), utf8("Sol·licitud €"));
    // UTF-8 encodes the middle dot as C2 B7 and the euro sign as E2 82 AC, so the raw bytes show
    // that the output is UTF-8.
    EXPECT_TRUE(d.toBytes().contains("Sol\xC2\xB7licitud \xE2\x82\xAC"));
}

TEST(EsquemaDadesTest, TheTableHoldsTheVocabulary)
{
    const TipoDades *empresa = tipoDades(QStringLiteral("empresa"));
    ASSERT_NE(empresa, nullptr);
    // The leaf counts per type (49, 23 and 34) pin the table's size, so adding or dropping a leaf
    // makes this test fail.
    EXPECT_EQ(empresa->hojas.size(), 49);
    EXPECT_EQ(tipoDades(QStringLiteral("projecte"))->hojas.size(), 23);
    EXPECT_EQ(tipoDades(QStringLiteral("anys"))->hojas.size(), 34);
    // Every child type resolves.
    for (const TipoDades &t : esquemaDades()) {
        // Each entry in hijos pairs a child name with its type name; only the type name must
        // resolve.
        for (const auto &h : t.hijos)
            EXPECT_NE(tipoDades(h.second), nullptr) << h.second.toStdString();
        // A type that declares an item name must also name an item type that exists in the table.
        if (!t.item.isEmpty()) {
            EXPECT_NE(tipoDades(t.tipoItem), nullptr) << t.tipoItem.toStdString();
        }
    }
}

TEST(EsquemaDadesTest, ReportsWhatDoesNotFit)
{
    // The tree holds one fault of each kind: a repeated leaf, an unknown element and an empty
    // leaf. It also holds both kinds of pressupost, the company leaf and the phase collection,
    // which must not be reported.
    const XmlDocument doc = XmlDocument::parse(
        "<dades><projecte><codipls>V</codipls><codipls>W</codipls><nom>x</nom><sap></sap>"
        "<empreses><empresa><pressupost>1</pressupost><fases><fase><pressupost><catcon>"
        "<categoria>R</categoria></catcon></pressupost></fase></fases></empresa></empreses>"
        "</projecte></dades>");
    // Each fault is reported once as its path from the root plus a reason, in document order.
    EXPECT_EQ(erroresEsquema(*doc.root()),
              (QStringList{"dades/projecte/codipls: repetit", "dades/projecte/nom: desconegut",
                           "dades/projecte/sap: fulla buida"}));
}

} // namespace
