/*
 * Checks the template text helpers byte for byte: locating a tag, cutting out the paragraph around
 * a placeholder, case-blind replacement, filling lines, grid rows, stored tables and repeated
 * sections into a page, editing the style block for cell shading and checks, splitting text, and
 * embedding a barcode image. Each test builds a small page, runs one helper on it in place or by
 * return, and compares exact bytes, so blanks, escaping and Windows-1252 bytes all count.
 * Unmatched or empty input is covered by expecting the page back unchanged or an empty array.
 */
#include "annex/textoplantilla.h"
#include "core/base64.h"
#include "core/code128.h"
#include "core/griddata.h"
#include "core/xmltree.h"

#include "common/testsupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace vv::annex;

namespace {

// A paragraph with a blank after "<p" and a closing "</p>", the shape ExtraerParrafo needs to find
// one around a placeholder.
const QByteArray kPar = "<p class=\"a\"><span class=\"b\">#m#</span></p>";

TEST(TextoPlantilla, PosicionUltimaAndParagraph)
{
    EXPECT_EQ(PosicionUltima("<tr>", "abc"), 0);
    // The result is a 1-based position of the last match: the second "<tr>" starts at byte 5,
    // giving 6, and a missing tag gives 0.
    EXPECT_EQ(PosicionUltima("<tr>", "<tr>x<tr>y"), 6);
    // The paragraph is cut from its "<p " through its "</p>", so the bytes around it are left out.
    EXPECT_EQ(ExtraerParrafo("#m#", "x" + kPar + "y"), kPar);
    EXPECT_EQ(ExtraerParrafo("#m#", "<p>#m#</p>"), QByteArray());     // no "<p " with a blank
    EXPECT_EQ(ExtraerParrafo("#z#", kPar), QByteArray());
    EXPECT_EQ(ExtraerParrafo("#m#", "<p class=\"a\">#m#"), QByteArray()); // no "</p>"
}

TEST(TextoPlantilla, ReplacesWithoutCaseEveryMatch)
{
    struct Caso {
        QByteArray texto, buscado, nuevo, esperado;
    };
    const Caso casos[] = {
        {"a#Nom#b#NOM#c#nom#", "#nom#", "X", "aXbXcX"},             // a first byte without case
        {"<TR>1</tr><tr>2</tr>", "<tr>", "[", "[1</tr>[2</tr>"},
        {"Camp camp CAMP", "camp", "v", "v v v"},                   // a first letter, both cases
        {"\xc0rea \xe0rea area", "\xe0rea", "z", "z z area"},      // Latin-1 letters fold, not to ASCII
        {"#nom", "#nom#", "X", "#nom"},                             // a match cut by the end
        {"##nom#", "#nom#", "X", "#X"},                             // a candidate that fails first
        {"", "#a#", "X", ""},
    };
    // Each case is copied because reemplazarSinCaso edits its argument in place; the input text is
    // printed on failure to name the case.
    for (const Caso &c : casos) {
        QByteArray t = c.texto;
        reemplazarSinCaso(t, c.buscado, c.nuevo);
        EXPECT_EQ(t, c.esperado) << c.texto.constData();
    }
}

// Each line becomes its own copy of the paragraph, with one blank either side of it; "\r\n" and
// "\n" both split, a final break adds no paragraph, and empty text or an empty line gives a
// paragraph holding just two blanks.
TEST(TextoPlantilla, LinesByteExact)
{
    const QByteArray abre = "<p class=\"a\"><span class=\"b\">";
    struct Caso { const char *nombre; QString valor; QByteArray esperado; };
    const QList<Caso> casos = {
        {"two lines", "uno\r\ndos",
         abre + " uno </span></p>" + abre + " dos </span></p>"},
        {"no lines", "", abre + " </span></p>"},
        {"final line break", "uno\n", abre + " uno </span></p>"},
        {"empty middle line", "a\n\nb",
         abre + " a </span></p>" + abre + "  </span></p>" + abre + " b </span></p>"},
        {"escaped, Windows-1252", QString::fromUtf8("R&D <à>"), abre + " R&amp;D &lt;\xe0&gt; </span></p>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The brackets show that nothing outside the paragraph is touched.
        QByteArray pagina = "[" + kPar + "]";
        RellenarLineas(c.valor, "#m#", pagina);
        EXPECT_EQ(pagina, "[" + c.esperado + "]");
    }
    // Without a paragraph only the first line is written.
    QByteArray sinParrafo = "<td>#m#</span></p></td>";
    RellenarLineas("a\nb", "#m#", sinParrafo);
    // The mark alone is replaced by " a ", and the second line is dropped.
    EXPECT_EQ(sinParrafo, QByteArray("<td> a </span></p></td>"));
}

TEST(TextoPlantilla, GridRowsByteExact)
{
    const QByteArray pag = "<table><tr><td>T</td></tr><tr><td>#g_1#</td><td>#g_2#</td></tr></table>";
    {
        vv::GridData g("g", 2);
        // With three rows and only rows 1 and 2 set, two copies of the template row come out, so
        // row 0 gives none.
        g.setRowCount(3);
        g.setRowCells(1, {"a", "b&"});
        g.setRowCells(2, {"c", "d"});
        QByteArray p = pag;
        // "&" in a cell is escaped to "&amp;" in the filled row.
        RellenarFilasGrid(g, "#g_1#", p);
        EXPECT_EQ(p, QByteArray("<table><tr><td>T</td></tr><tr><td>a</td><td>b&amp;</td></tr>"
                                "<tr><td>c</td><td>d</td></tr></table>"));
    }
    {
        vv::GridData g("g", 2);
        // With one row there is nothing to fill: the template row is removed and the header row
        // kept.
        g.setRowCount(1);
        QByteArray p = pag;
        RellenarFilasGrid(g, "#g_1#", p);
        EXPECT_EQ(p, QByteArray("<table><tr><td>T</td></tr></table>"));
    }
    {   // the row template is replaced without regard to case, wherever it repeats
        vv::GridData g("g", 1);
        g.setRowCount(2);
        g.setRowCells(1, {"x"});
        // Both copies of the row match despite their case, and each is replaced by the same
        // lower-case rows built from the template.
        QByteArray p = "<tr><td>#g_1#</td></tr>|<TR><TD>#G_1#</TD></TR>";
        RellenarFilasGrid(g, "#g_1#", p);
        EXPECT_EQ(p, QByteArray("<tr><td>x</td></tr>|<tr><td>x</td></tr>"));
    }
    {
        vv::GridData g("g", 1);
        // A page without the mark comes back unchanged.
        QByteArray p = "sin marca";
        RellenarFilasGrid(g, "#g_1#", p);
        EXPECT_EQ(p, QByteArray("sin marca"));
    }
}

TEST(TextoPlantilla, StoredTableDropsLastRowAndColumn)
{
    // Three stored rows with three columns each; the result keeps only the first two rows and the
    // first two columns, and the third column's placeholder stays as written.
    vv::XmlDocument doc = vv::XmlDocument::parse(
        "<tabla><id>GridCapital_par</id><filas>"
        "<fila><columna>a1</columna><columna>a2</columna><columna>K</columna></fila>"
        "<fila><columna>b1</columna><columna>b2</columna><columna>K</columna></fila>"
        "<fila><columna>z1</columna><columna>z2</columna><columna>K</columna></fila>"
        "</filas></tabla>");
    const QByteArray pag = "<tr><td>#GridCapital_par_1#</td><td>#GridCapital_par_2#|#GridCapital_par_3#</td></tr>";
    QByteArray p = pag;
    RellenarFilasTabla(*doc.root(), "#GridCapital_par_1#", QString(), p);
    EXPECT_EQ(p, QByteArray("<tr><td>a1</td><td>a2|#GridCapital_par_3#</td></tr>"
                            "<tr><td>b1</td><td>b2|#GridCapital_par_3#</td></tr>"));

    vv::XmlDocument m = vv::XmlDocument::parse(
        "<tabla><id>mem2_7</id><filas><fila><columna>v</columna><columna>K</columna></fila>"
        "<fila><columna>K</columna></fila></filas></tabla>");
    QByteArray q = "<tr><td>#mem2_5_1#</td></tr>";
    // Placeholders are matched with the prefix passed in, "mem2_5", not the stored id "mem2_7"; of
    // the two rows the last is dropped, and of the first its last column, leaving "v".
    RellenarFilasTabla(*m.root(), "#mem2_5_1#", "mem2_5", q);
    EXPECT_EQ(q, QByteArray("<tr><td>v</td></tr>"));

    vv::XmlDocument una = vv::XmlDocument::parse("<tabla><id>t</id><filas><fila/></filas></tabla>");
    // The only row is dropped, so the template row goes too and just "ab" is left.
    QByteArray r = "a<tr><td>#t_1#</td></tr>b";
    RellenarFilasTabla(*una.root(), "#t_1#", QString(), r);
    EXPECT_EQ(r, QByteArray("ab"));
}

TEST(TextoPlantilla, SectionsByteExact)
{
    const QByteArray ini = "<p class=\"s\"><span>#inicio_act#</span></p>";
    const QByteArray fin = "<p class=\"s\"><span>#fin_act#</span></p>";
    const QByteArray cuerpo = "<p class=\"t\"><span>#act_1#:</span></p><p class=\"u\"><span>#act_6#</span></p>";
    // One section: a start marker paragraph, a body with columns 1 and 6, and an end marker
    // paragraph, between "A" and "Z".
    const QByteArray pag = "A" + ini + cuerpo + fin + "Z";
    {
        vv::GridData g("act", 7);
        g.setRowCount(3);
        // Rows 1 and 2 each get a copy of the body and both markers vanish; the two lines of
        // column 6 become two paragraphs, "<" is escaped, and an empty column 6 leaves one blank.
        g.setRowCells(1, {"1", "", "", "", "", "l1\nl2", ""});
        g.setRowCells(2, {"2<", "", "", "", "", "", ""});
        QByteArray p = pag;
        RellenarSeccionesGrid(g, p);
        EXPECT_EQ(p, QByteArray("A"
                                "<p class=\"t\"><span>1:</span></p><p class=\"u\"><span> l1 </span></p>"
                                "<p class=\"u\"><span> l2 </span></p>"
                                "<p class=\"t\"><span>2&lt;:</span></p><p class=\"u\"><span> </span></p>"
                                "Z"));
    }
    {
        vv::GridData g("act", 7);
        // With no filled rows the whole section, markers included, is removed, leaving "AZ".
        g.setRowCount(1);
        QByteArray p = pag;
        RellenarSeccionesGrid(g, p);
        EXPECT_EQ(p, QByteArray("AZ"));
    }
    {
        vv::GridData g("act", 7);
        g.setRowCount(2);
        QByteArray p = "A" + ini + cuerpo + "Z"; // no end marker
        RellenarSeccionesGrid(g, p);
        // Without the end marker the page comes back unchanged.
        EXPECT_EQ(p, "A" + ini + cuerpo + "Z");
    }
}

TEST(TextoPlantilla, StyleShadingAndChecks)
{
    const QByteArray estilo = "<style>.c10{color:red;background-color:#FFFFFF;}.c1{background-color:#FFFFFF;}"
                              ".c2{color:red;}.checkep1{background-color:#FFFFFF;width:6em;}"
                              ".checkep2{width:6em;background-color:#FFFFFF;}</style>";
    const QByteArray pag = "<tform>" + estilo
        + "<table><tr><td class=\"c1\">#x#</td><td class=\"c2\">#y#</td><td>#z#</td></tr></table></tform>";
    // The block runs from "<style>" through "</style>"; without the closing tag nothing is
    // returned.
    EXPECT_EQ(ExtraerEstilo(pag), estilo);
    EXPECT_EQ(ExtraerEstilo("<style>abc"), QByteArray());
    // The whole block is swapped for the new one; a page without a block is returned as it was.
    EXPECT_EQ(ReemplazarEstilo(pag, "<style></style>"),
              QByteArray(pag).replace(estilo, "<style></style>"));
    EXPECT_EQ(ReemplazarEstilo("sin", "<style></style>"), QByteArray("sin"));

    QByteArray e = estilo;
    // The cell holding "#x#" has class c1, and the first text match for ".c1" is the c10 rule, so
    // c10's "#FFFFFF" turns to "#EFEFEF" and the c1 rule keeps white.
    SombrearCelda(e, pag, "#x#"); // the search for ".c1" reaches ".c10" first
    EXPECT_EQ(e, QByteArray(estilo).replace(".c10{color:red;background-color:#FFFFFF;}",
                                            ".c10{color:red;background-color:#EFEFEF;}"));
    e = estilo;
    SombrearCelda(e, pag, "#y#"); // no background-color: unchanged
    SombrearCelda(e, pag, "#z#"); // cell without class
    SombrearCelda(e, pag, "#w#"); // no placeholder
    EXPECT_EQ(e, estilo);

    e = estilo;
    // Only "ep1" changes: its background-color comes right after the brace, while in "ep2" width
    // comes first.
    ColorCheck(e, "ep1", "#EFEFEF");
    ColorCheck(e, "ep2", "#EFEFEF"); // another order of the properties stays white
    EXPECT_EQ(e, QByteArray(estilo).replace(".checkep1{background-color:#FFFFFF;",
                                            ".checkep1{background-color:#EFEFEF;"));
}

TEST(TextoPlantilla, DividirTexto)
{
    struct Caso { QString texto; QStringList esperado; };
    const QList<Caso> casos = {
        {"a\nb", {"a", "b"}}, {"a\n", {"a", ""}}, {"abc", {"abc"}}, {"", {""}}, {"\n\n", {"", "", ""}},
    };
    for (const Caso &c : casos) {
        // DividirTexto appends to the list, so "previo" must stay first; n separators give n+1
        // parts, and empty text gives one empty part.
        QStringList l{"previo"};
        DividirTexto(c.texto, "\n", l);
        EXPECT_EQ(l, QStringList{"previo"} + c.esperado);
    }
}

TEST(TextoPlantilla, IncrustarImagenKeepsBarsSharp)
{
    // A 300 by 37 image holding a Code 128 barcode, whose thin bars make JPEG blurring easy to
    // see.
    QImage img(300, 37, QImage::Format_RGB32);
    ASSERT_TRUE(vv::CodBarras128(img, "DIR19-123456789012345"));
    const QByteArray pag = "<images><image><name>codigobarras.jpg</name><content>OLD</content></image></images>";
    const QByteArray r = IncrustarImagen(pag, "codigobarras.jpg", img);
    // The old content is replaced, and the new "<content>" follows the name after a CR LF.
    ASSERT_TRUE(r.startsWith("<images><image><name>codigobarras.jpg</name>\r\n<content>"));
    ASSERT_TRUE(r.endsWith("</content></image></images>"));
    // 9 is the length of "<content>", so a points at the first base64 byte.
    const qsizetype a = r.indexOf("<content>") + 9;
    const QByteArray jpeg = vv::DecodificaB64(r.mid(a, r.indexOf("</content>") - a));
    const QImage leida = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(leida.size(), QSize(300, 37));
    // Every pixel of the bar row is still plainly black or white, 1-pixel bars included.
    const QImage original = img.convertToFormat(QImage::Format_Grayscale8);
    for (int x = 0; x < 300; ++x) {
        // Row 15 lies inside the bars; each column's gray level is compared with the source.
        const int o = original.pixelColor(x, 15).red(), l = leida.pixelColor(x, 15).red();
        // A difference under 40 out of 255 keeps every pixel plainly black or white.
        EXPECT_LT(std::abs(o - l), 40) << "column " << x;
    }
    // Without an image block, or with a name but no content, the page comes back unchanged.
    EXPECT_EQ(IncrustarImagen("<tform/>", "codigobarras.jpg", img), QByteArray("<tform/>"));
    EXPECT_EQ(IncrustarImagen("<name>codigobarras.jpg</name>", "codigobarras.jpg", img),
              QByteArray("<name>codigobarras.jpg</name>"));
}

} // namespace
