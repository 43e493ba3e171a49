/*
 * Checks the TXMLTFORMS package builder: the exact text of an empty package, where added documents
 * and attachments land in it, its save modes, writing to a file, reading single documents back and
 * decoding attachments. Expected text is built by splicing bytes into kVacio after fixed markers,
 * so each CR LF and tab counts. Failures are checked by the VvError text thrown, and by the
 * package staying as it was.
 */
#include "annex/tforms.h"
#include "core/base64.h"
#include "core/vverror.h"

#include "common/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tuple>
#include <zlib.h>

namespace {

// The whole text of a package with no documents or attachments; other tests insert into it.
const QByteArray kVacio =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<tforms>\r\n"
    "<procedure></procedure>\r\n"
    "<workflow>\r\n</workflow>\r\n"
    "<instance>\r\n</instance>\r\n"
    "<attachments>\r\n"
    "</attachments>\r\n"
    "<security>\r\n <signatures>\r\n </signatures>\r\n</security>\r\n"
    "</tforms>\r\n";

// Inflates a zlib stream into a 64 KiB buffer; uncompress sets n to the real length and the buffer
// is cut to it, while larger output fails the check.
QByteArray inflar(const QByteArray &z)
{
    QByteArray out(1 << 16, '\0');
    uLongf n = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &n,
                         reinterpret_cast<const Bytef *>(z.constData()), uLong(z.size())), Z_OK);
    out.resize(qsizetype(n));
    return out;
}

TEST(TXMLTFORMS, EmptyPackageText)
{
    TXMLTFORMS p;
    EXPECT_EQ(p.obtenerXML(0), kVacio);
}

// One package case: documents, and attachments as name, data and format.
struct CasoPaquete {
    const char *nombre;
    QList<QByteArray> documentos;
    QList<std::tuple<QString, QByteArray, int>> anexos;
    QByteArray entreTformsYProcedure; // bytes after "<tforms>\r\n" up to "<procedure>"
    QByteArray entreAttachments;      // bytes between "<attachments>\r\n" and "</attachments>"
};

TEST(TXMLTFORMS, PackageTextByteExact)
{
    // Documents land after "<tforms>" each wrapped in CR LF pairs; an XML declaration is stripped
    // and a tforms root keeps only its first tform; format 1 gives B64, 3 gives ZLIB_B64, and
    // others no format tag.
    const QList<CasoPaquete> casos = {
        {"two documents", {"<tform>D1</tform>", "<tform><a>D2</a></tform>"}, {},
         "\r\n<tform>D1</tform>\r\n\r\n<tform><a>D2</a></tform>\r\n", ""},
        {"declaration stripped",
         {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><tform>\xe0</tform>"}, {},
         "\r\n<tform>\xe0</tform>\r\n", ""},
        {"tforms root keeps the first tform",
         {"<tforms><tform><name>a</name></tform><tform>b</tform></tforms>"}, {},
         "\r\n<tform><name>a</name></tform>\r\n", ""},
        {"formats 1, 3 and other",
         {},
         {{"m.pdf", "QUJD", 1}, {"xmltelma.xml", "eJw=", 3}, {"x", "", 2}},
         "",
         "\t<attachment>\r\n\t\t<name>m.pdf</name>\r\n\t\t<format>B64</format>\r\n"
         "\t\t<data>QUJD</data>\r\n\t</attachment>\r\n"
         "\t<attachment>\r\n\t\t<name>xmltelma.xml</name>\r\n\t\t<format>ZLIB_B64</format>\r\n"
         "\t\t<data>eJw=</data>\r\n\t</attachment>\r\n"
         "\t<attachment>\r\n\t\t<name>x</name>\r\n\t\t<data></data>\r\n\t</attachment>\r\n"},
        {"attachment name escaped",
         {},
         {{QString::fromUtf8("R&D <x> \"q\" l'à.pdf"), "QQ==", 1}},
         "",
         "\t<attachment>\r\n\t\t<name>R&amp;D &lt;x&gt; &quot;q&quot; l&apos;\xe0.pdf</name>\r\n"
         "\t\t<format>B64</format>\r\n\t\t<data>QQ==</data>\r\n\t</attachment>\r\n"},
    };
    for (const CasoPaquete &c : casos) {
        SCOPED_TRACE(c.nombre);
        TXMLTFORMS p;
        for (const QByteArray &d : c.documentos)
            p.anadirDocumento(d);
        for (const auto &[n, d, f] : c.anexos)
            p.anadirAnexo(n, d, quint8(f));
        QByteArray esperado = kVacio;
        // Each marker occurs once in kVacio, so each replace inserts the case bytes in one place.
        esperado.replace("<tforms>\r\n", "<tforms>\r\n" + c.entreTformsYProcedure);
        esperado.replace("<attachments>\r\n", "<attachments>\r\n" + c.entreAttachments);
        EXPECT_EQ(p.obtenerXML(0), esperado);
    }
}

TEST(TXMLTFORMS, SaveModes)
{
    TXMLTFORMS p;
    p.anadirDocumento("<tform>\xe0 p\xe0gina</tform>");
    const QByteArray plano = p.obtenerXML(0);
    // Mode 1 is base64 of the plain text, 2 zlib, 3 zlib then base64, and any other mode gives
    // empty text.
    EXPECT_EQ(p.obtenerXML(1), vv::CodificaB64(plano));
    EXPECT_EQ(inflar(p.obtenerXML(2)), plano);
    EXPECT_EQ(inflar(vv::DecodificaB64(p.obtenerXML(3))), plano);
    EXPECT_EQ(p.obtenerXML(4), QByteArray());
    EXPECT_EQ(p.obtenerXML(-1), QByteArray());

    vvtest::TempProgramFolder dir;
    const QString ruta = dir.file("p.xml");
    p.guardar(ruta, 2);
    EXPECT_EQ(dir.read("p.xml"), p.obtenerXML(2));
    // Mode 4 still creates the file, with no bytes in it.
    p.guardar(ruta, 4);
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_EQ(dir.read("p.xml"), QByteArray());
    try {
        // An empty path throws before anything is written.
        p.guardar(QString(), 0);
        FAIL();
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), "guardar:debe indicar una ruta");
    }
}

TEST(TXMLTFORMS, DocumentAccessAndBadPage)
{
    TXMLTFORMS p;
    p.anadirDocumento("<tform>a</tform>");
    // A document comes back with its surrounding CR LF pairs; an index out of range gives empty
    // text and a null document.
    EXPECT_EQ(p.xmlDocumento(0), QByteArray("\r\n<tform>a</tform>\r\n"));
    EXPECT_EQ(p.xmlDocumento(-1), QByteArray());
    EXPECT_EQ(p.xmlDocumento(1), QByteArray());
    EXPECT_EQ(p.documento(1), nullptr);
    try {
        // The unclosed "<p>" makes the parse fail with an exception, and the count staying 1 shows
        // the failed add left the package unchanged.
        p.anadirDocumento("<tform><p>a</tform>");
        FAIL();
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().startsWith("Error al abrir el XML del proceso: ")) << e.text().toStdString();
        // The prefix is 35 characters, so a longer text means a parser message follows it.
        EXPECT_GT(e.text().size(), 35);
    }
    EXPECT_EQ(p.numDocumentos(), 1);
}

TEST(TXMLTFORMS, AttachmentStreams)
{
    TXMLTFORMS p;
    p.anadirAnexo("a", vv::CodificaB64("hola"), 1);
    p.anadirAnexo("b", vv::TextoZlibB64("adeu"), 3);
    p.anadirAnexo("c", "QUJD", 2);
    p.anadirAnexo("d", "", 1);
    p.anadirAnexo("e", "!!!!", 3);
    // Format 1 decodes base64 and format 3 inflates after base64.
    EXPECT_EQ(p.streamAnexo(0).value(), QByteArray("hola"));
    EXPECT_EQ(p.streamAnexo(1).value(), QByteArray("adeu"));
    // Index 2 holds format 2, which gives an empty value, while index 3 with empty data gives none
    // at all, as do indices outside 0 to 4.
    EXPECT_EQ(p.streamAnexo(2).value(), QByteArray());
    EXPECT_FALSE(p.streamAnexo(3).has_value());
    EXPECT_FALSE(p.streamAnexo(-1).has_value());
    EXPECT_FALSE(p.streamAnexo(5).has_value());
    try {
        // Bad data of format 3 throws instead of returning no value.
        p.streamAnexo(4);
        FAIL();
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().startsWith("Error al descomprimir cadena ZLIB:"));
    }
}

} // namespace
