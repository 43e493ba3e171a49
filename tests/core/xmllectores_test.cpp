// The two XML readers behind XmlDocument::parse: whatever the fast one accepts, the complete one
// reads into the same tree; whatever it leaves, parse() answers as the complete one does.
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "tests/common/testsupport.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

using vv::XmlDocument;
using vv::XmlElement;

namespace {

// Same element names, attributes, text nodes and children, all the way down.
void mismoArbol(const XmlElement &a, const XmlElement &b, const QString &donde)
{
    ASSERT_EQ(a.name(), b.name()) << donde.toStdString();
    EXPECT_EQ(a.attributes(), b.attributes()) << donde.toStdString();
    EXPECT_EQ(a.hasChildren(), b.hasChildren()) << donde.toStdString();
    EXPECT_EQ(a.firstChildIsText(), b.firstChildIsText()) << donde.toStdString();
    EXPECT_EQ(a.firstChildText(), b.firstChildText()) << donde.toStdString();
    EXPECT_EQ(a.text(), b.text()) << donde.toStdString();
    const QList<XmlElement *> ha = a.elements();
    const QList<XmlElement *> hb = b.elements();
    ASSERT_EQ(ha.size(), hb.size()) << donde.toStdString();
    for (qsizetype i = 0; i < ha.size(); ++i)
        mismoArbol(*ha[i], *hb[i], donde + QLatin1Char('/') + ha[i]->name());
}

struct Resultado {
    std::optional<XmlDocument> doc;
    QString error;
};

Resultado leer(XmlDocument (*lector)(const QByteArray &), const QByteArray &bytes)
{
    Resultado r;
    try {
        r.doc = lector(bytes);
    } catch (const VvError &e) {
        r.error = e.text();
    }
    return r;
}

// The fast reader never accepts what the complete one refuses nor reads it otherwise, and
// parse() gives the complete reader's tree or message. Answers whether the fast one took it.
bool compararLectores(const QByteArray &bytes, const QString &nombre)
{
    const std::string donde = nombre.toStdString();
    // The complete reader is the reference: both its result and parse()'s are captured through
    // leer, so a VvError from either becomes a message rather than ending the test.
    const Resultado completo = leer(&XmlDocument::parseComplete, bytes);
    const Resultado combinado = leer(&XmlDocument::parse, bytes);
    std::optional<XmlDocument> rapido;
    QString errorRapido;
    try {
        // The fast reader runs on its own here, outside leer, so the test can tell whether it took
        // the text itself or threw.
        rapido = XmlDocument::parseFast(bytes);
    } catch (const VvError &e) {
        // Only when the fast reader threw does its message have to match the complete reader's
        // word for word; if it simply declined, nothing is compared.
        errorRapido = e.text(); // the shared declaration check: the complete reader refuses alike
    }
    if (!errorRapido.isEmpty()) {
        EXPECT_EQ(errorRapido, completo.error) << donde;
    }

    // parse() must behave exactly like the complete reader, in its message and in whether a
    // document comes back at all.
    EXPECT_EQ(combinado.error, completo.error) << donde;
    EXPECT_EQ(combinado.doc.has_value(), completo.doc.has_value()) << donde;
    if (rapido) {
        EXPECT_TRUE(completo.doc.has_value()) << donde << ": the fast reader accepted what the complete one refuses ("
                                              << completo.error.toStdString() << ")";
    }
    for (const std::optional<XmlDocument> *otro : std::initializer_list<const std::optional<XmlDocument> *>{&rapido, &combinado.doc}) {
        if (!otro->has_value() || !completo.doc)
            continue;
        const XmlDocument &a = **otro;
        const XmlDocument &b = *completo.doc;
        EXPECT_EQ(a.hasDeclaration(), b.hasDeclaration()) << donde;
        EXPECT_EQ(a.encoding(), b.encoding()) << donde;
        EXPECT_EQ(a.toBytes(), b.toBytes()) << donde;
        mismoArbol(*a.root(), *b.root(), nombre);
    }
    return rapido.has_value();
}

QByteArray leerFichero(const QString &ruta)
{
    QFile f(ruta);
    // An unreadable file comes back empty, and the caller then skips it because it does not start
    // with '<'.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(XmlLectoresTest, EveryXmlFileOfTheSourcesReadsAlike)
{
    int ficheros = 0;
    for (const char *carpeta : {"tests/data", "tests/fuzz", "data"}) {
        QDirIterator it(QStringLiteral(VV_SOURCE_DIR "/") + QLatin1String(carpeta), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QByteArray bytes = leerFichero(ruta);
            // Leading whitespace is ignored, so only files that begin with a tag or declaration
            // are compared; binary and text data files in the same folders are passed over.
            if (!bytes.trimmed().startsWith('<'))
                continue;
            ++ficheros;
            const bool rapido = compararLectores(bytes, ruta);
            // Our own stored documents are what the fast reader is for.
            if (ruta.contains(QLatin1String("/tests/data/")) && ruta.endsWith(QLatin1String(".xml"))) {
                EXPECT_TRUE(rapido) << ruta.toStdString();
            }
        }
    }
    // Guards against a wrong VV_SOURCE_DIR or an empty tree letting the test pass without
    // comparing anything.
    EXPECT_GT(ficheros, 10);
}

TEST(XmlLectoresTest, ALargeDocumentTakesTheFastReader)
{
    using namespace vv::FicheroDatos;
    // Builds a request document large enough to matter, with text that stresses escaping: markup
    // characters, CR LF, both quote kinds, a tab, a euro sign and a character outside the BMP.
    XmlDocument doc = newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QStringLiteral("1.0"));
    TXMLSolicitudType sol = GetSolicitud(doc);
    TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    for (int i = 0; i < 50; ++i) {
        TXMLCampoType c = campos.Add();
        c.Set_Nombre(QStringLiteral("camp%1").arg(i));
        c.Set_Valor(QString::fromUtf8("Línia 1 & <2>\r\nlínia \"3\" '€' \t\U0001F600 %1").arg(i));
    }
    TXMLFilasType filas = sol.Get_Datos().Get_Tablas().Add().Get_Filas();
    for (int r = 0; r < 30; ++r) {
        TXMLFilaType fila = filas.Add();
        for (int c = 0; c < 5; ++c)
            fila.Add(c == 2 ? QString() : QStringLiteral(" %1.234,%2 ").arg(r).arg(c));
    }
    updateHash(sol);
    // The writer's own output must be taken by the fast reader, not only read alike.
    EXPECT_TRUE(compararLectores(doc.toBytes(), QStringLiteral("gran")));
    // The same tree is redeclared as windows-1252, so the 8-bit decoding path must also stay on
    // the fast reader and match the complete one.
    doc.setDeclaration(QStringLiteral("1.0"), QStringLiteral("windows-1252"));
    EXPECT_TRUE(compararLectores(doc.toBytes(), QStringLiteral("gran-1252")));
}

// Hostile and unusual texts: each either reads alike or is refused by both.
TEST(XmlLectoresTest, HostileAndUnusualTextsReadAlikeOrAreRefusedByBoth)
{
    // The cases are only required to agree between the readers: an entry here claims nothing about
    // whether it is accepted.
    const QByteArray casos[] = {
        "",
        "   ",
        "<",
        "<a",
        "<a>",
        "</a>",
        "<a/>",
        "<a></b>",
        "<a/><b/>",
        "<a/>x",
        "x<a/>",
        "<a/>\n \r\n\t",
        "\xEF\xBB\xBF<a>bom</a>",
        "<a>\xEF\xBB\xBF</a>",
        "<a>\xEF\xBB\xBFx</a>",
        "<a>x&amp;\xEF\xBB\xBFy</a>",
        "<r><a/>\xEF\xBB\xBF<b/></r>",
        "<a x=\"\xEF\xBB\xBF\"/>",
        " <a/>",
        "<a>x</a>]]>",
        "<a>x]]>y</a>",
        "<a>x]]y]>z</a>",
        "<a>&amp;&lt;&gt;&quot;&apos;</a>",
        "<a>&amp</a>",
        "<a>a & b</a>",
        "<a>&foo;</a>",
        "<a>&#0;</a>",
        "<a>&#9;&#10;&#13;&#32;</a>",
        "<a>&#x;</a>",
        "<a>&#X41;</a>",
        "<a>&#65;&#x42;&#x0043;&#0068;</a>",
        "<a>&#xD800;</a>",
        "<a>&#xFFFE;</a>",
        "<a>&#x110000;</a>",
        "<a>&#99999999999999999999;</a>",
        "<a>&#x1F600;</a>",
        "<a>1\r\n2\r3\n4</a>",
        "<a>\x01</a>",
        "<a>x\0y</a>",
        "<a>\x7F</a>",
        "<a>\xC3\xA9\xE2\x82\xAC</a>",
        "<a>\xC3</a>",
        "<a>\xC0\xAF</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>\xEF\xBF\xBE</a>",
        "<a>\xEF\xBF\xBF</a>",
        "<a>\xF4\x90\x80\x80</a>",
        "<a>\xEF\xB7\x90</a>",
        "<a>\xC2\x85\xC2\xA0</a>",
        "<r><a>\xC2\xA0</a><b/>\xC2\xA0</r>",
        "<r> <a/> x <b/> </r>",
        "<r>\t<a>  </a>\n</r>",
        "<a x=\"1\" x=\"2\"/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x='1' y=\"'\"/>",
        "<a x=\"<\"/>",
        "<a x=\">\"/>",
        "<a x=\"1&#10;2 &amp; 3\"/>",
        "<a x=\"1\n2\t3\r\n4\"/>",
        "<a x=1/>",
        "<a x/>",
        "<a xmlns=\"urn:x\"/>",
        "<p:a xmlns:p=\"urn:x\"/>",
        "<p:a/>",
        "<a:/>",
        "<1a/>",
        "<-a/>",
        "<a.b-c_d/>",
        "<\xC3\xA9/>",
        "<a\xC3\x97/>",
        "<a >x</a >",
        "<a>x</a\n>",
        "< a/>",
        "<a/ >",
        "<a><!-- c --></a>",
        "<a>x<!-- c -->y</a>",
        "<a><!-- c -- d --></a>",
        "<a><![CDATA[<&>]]></a>",
        "<a>x<![CDATA[ y ]]>z</a>",
        "<a><?pi x?></a>",
        "<?pi x?><a/>",
        "<a/><?xml version=\"1.0\"?>",
        "<?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>",
        "<?xml version='1.0' encoding='utf-8' standalone='yes'?><a/>",
        "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>",
        "<?xml version=\"1.1\"?><a/>",
        "<?xml version=\"2.0\"?><a/>",
        "<?xml encoding=\"UTF-8\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xE9\x80\x81\x9F</a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9\x80</a>",
        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a>\xE9</a>",
        "<?xml version=\"1.0\" encoding=\"EBCDIC\"?><a/>",
        "<?xml version=\"1.0\"",
        "<?xml-stylesheet href=\"x\"?><a/>",
        "<!DOCTYPE a><a/>",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a/>",
        "<!DOCTYPE a [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;\">]><a>&l1;</a>",
        "<a><b><c></b></c></a>",
    };
    int i = 0;
    for (const QByteArray &caso : casos)
        compararLectores(caso, QStringLiteral("caso %1").arg(i++));
}

TEST(XmlLectoresTest, DeepNestingIsRefusedByBothAtTheSameDepth)
{
    // Three consecutive depths and one far deeper: if the two readers stopped one level apart, one
    // of the consecutive depths would show a mismatch.
    for (int profundidad : {255, 256, 257, 5000}) {
        const QByteArray texto = QByteArray("<a>").repeated(profundidad) + QByteArray("</a>").repeated(profundidad);
        compararLectores(texto, QStringLiteral("profundidad %1").arg(profundidad));
    }
}

// Damaged copies of a small document with everything the readers treat differently.
TEST(XmlLectoresTest, DamagedDocumentsReadAlikeOrAreRefusedByBoth)
{
    const QByteArray base =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<solicitud><cabecera><hash>AB</hash><estado/></cabecera>"
        "<datos a=\"v &amp; w\" b='x'><campos><campo><nombre>n1</nombre><valor>Sol\xC2\xB7licitud &lt;1&gt; &#13;\n"
        "&#x20AC; ]</valor></campo></campos>\n  <tablas><tabla><id>g</id><filas><fila><columna> 1 </columna>"
        "<columna/></fila></filas></tabla></tablas></datos></solicitud>\n";
    // The literal is split before "abc" so those letters are not swallowed into the \xEF hex
    // escape. The embedded \0 stays selectable, because sizeof trozos - 1 drops only the final
    // terminator.
    const char trozos[] = "<>&;#x/]!?-\"'= \r\n\t\0\x01\x80\xC3\xA9\xEF" "abc";
    // A fixed seed makes the 4000 mutations the same on every run, so a failure can be reproduced.
    std::mt19937 azar(20261213);
    for (int n = 0; n < 4000; ++n) {
        QByteArray texto = base;
        const int cambios = 1 + int(azar() % 3);
        for (int k = 0; k < cambios; ++k) {
            // At most three edits, each removing at most four bytes, cannot empty the long base,
            // so the modulus is never zero.
            const qsizetype pos = qsizetype(azar() % uint32_t(texto.size()));
            const char c = trozos[azar() % (sizeof trozos - 1)];
            switch (azar() % 3) {
            case 0: texto[pos] = c; break;
            case 1: texto.insert(pos, c); break;
            default: texto.remove(pos, 1 + qsizetype(azar() % 4)); break;
            }
        }
        compararLectores(texto, QStringLiteral("mutación %1").arg(n));
        // HasFailure covers the whole test so far. The loop stops at the first mismatch and prints
        // the bytes percent-encoded, so NUL and other invisible bytes can be read.
        if (::testing::Test::HasFailure())
            FAIL() << "first mismatch: " << texto.toPercentEncoding().toStdString();
    }
}

} // namespace
