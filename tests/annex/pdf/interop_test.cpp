// Files made by tools we did not write are read, and what we write is accepted by them.
#include "annex/pdf/libpdf.h"

#include "common/testsupport.h"
#include "pdftestutil.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vv::pdf;
using pdftest::ejecutar;
using pdftest::fallo;

namespace {
// Draws one text per page at 28 points on A4; newPage is called only between pages, so the file
// has as many pages as the list has texts.
void escribirConQt(const QString &ruta, const QStringList &paginas)
{
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    QFont f = p.font();
    f.setPointSize(28);
    p.setFont(f);
    for (int i = 0; i < paginas.size(); ++i) {
        if (i > 0)
            w.newPage();
        p.drawText(QPointF(600, 1200), paginas[i]);
    }
}

class InteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A tool whose -v gives no result from ejecutar skips the whole test.
        for (const char *eina : {"qpdf", "pdfinfo", "pdftotext"})
            if (!ejecutar(QString::fromLatin1(eina), {QStringLiteral("-v")}))
                GTEST_SKIP() << eina << " is not installed";
    }
    QString ruta(const char *nombre) const { return m_dir.filePath(QString::fromLatin1(nombre)); }

    // qpdf --check passes, and poppler sees the pages and their text in this order.
    void comprobar(const QString &pdf, int paginas, const QStringList &textos) const
    {
        // Checks structure first, then the page count, then the text as poppler lays it out.
        auto check = ejecutar("qpdf", {"--check", pdf});
        ASSERT_TRUE(check);
        EXPECT_EQ(check->codigo, 0) << check->out.constData() << check->err.constData();
        // A zero exit code is not enough; qpdf's warnings on standard output also fail the check.
        EXPECT_FALSE(check->out.contains("WARNING")) << check->out.constData();
        auto info = ejecutar("pdfinfo", {pdf});
        ASSERT_TRUE(info);
        // Matches pdfinfo's "Pages:" line including its exact padding.
        EXPECT_TRUE(info->out.contains("Pages:           " + QByteArray::number(paginas))) << info->out.constData();
        auto texto = ejecutar("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(texto);
        // The search point only moves forward, so the texts must appear in order; because it moves
        // to a match's start, a text listed twice needs a second occurrence after the text before
        // it.
        qsizetype desde = 0;
        for (const QString &t : textos) {
            const qsizetype i = texto->out.indexOf(t.toUtf8(), desde);
            EXPECT_GE(i, 0) << t.toStdString() << " missing or out of order in: " << texto->out.constData();
            // A missing text (index -1) does not reset the search point for the ones after it.
            desde = std::max(desde, i);
        }
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(InteropTest, AppendsAQtDocumentToOurOwnAndToolsReadTheResult)
{
    escribirConQt(ruta("qt.pdf"), {"Qt primera", "Qt segona", "Qt tercera"});
    TLibPDF host(vvtest::dataPath("pdf/dues.pdf"));
    TLibPDF qt(ruta("qt.pdf"));
    // One copy after the host's pages: 2 + 3 = 5.
    host.adjuntar(qt, 1, false);
    host.generar(ruta("sortida.pdf"));
    comprobar(ruta("sortida.pdf"), 5, {"Dues u", "Dues dos", "Qt primera", "Qt segona", "Qt tercera"});

    TLibPDF primer(ruta("qt.pdf"));
    TLibPDF dues(vvtest::dataPath("pdf/dues.pdf"));
    // Two copies placed before the Qt pages: 3 + 2 * 2 = 7, so the host's two texts appear twice
    // before its own.
    primer.adjuntar(dues, 2, true);
    primer.generar(ruta("davant.pdf"));
    comprobar(ruta("davant.pdf"), 7, {"Dues u", "Dues dos", "Dues u", "Dues dos", "Qt primera", "Qt tercera"});
}

TEST_F(InteropTest, ReadsWhatQpdfRewritesAndWritesAFormQpdfAccepts)
{
    escribirConQt(ruta("qt.pdf"), {"Informe u", "Informe dos"});
    // The report is rewritten by qpdf with compressed streams but no object streams before being
    // appended.
    auto r = ejecutar("qpdf", {"--object-streams=disable", "--compress-streams=y", ruta("qt.pdf"), ruta("qpdf.pdf")});
    ASSERT_TRUE(r && r->codigo == 0);
    TLibPDF formulari(vvtest::dataPath("pdf/formulari.pdf"));
    // The field is filled and coloured before the append, and both changes must survive into the
    // written file.
    formulari.valorCampo("nom", "Maria");
    formulari.fondoColor("nom", 0.9, 0.9, 0.9);
    TLibPDF informe(ruta("qpdf.pdf"));
    formulari.adjuntar(informe, 1, false);
    formulari.generar(ruta("annex.pdf"));
    // Two form pages plus two report pages make 4.
    comprobar(ruta("annex.pdf"), 4, {"Formulari", "Segona", "Informe u", "Informe dos"});

    auto json = ejecutar("qpdf", {"--json", "--json-key=acroform", ruta("annex.pdf")});
    ASSERT_TRUE(json);
    // The written form asks the viewer to draw its fields.
    EXPECT_TRUE(json->out.contains("\"needappearances\": true")) << json->out.left(400).constData();
    EXPECT_TRUE(json->out.contains("Maria"));
}

TEST_F(InteropTest, ReadsObjectStreamsAndWritesAClassicTable)
{
    escribirConQt(ruta("qt.pdf"), {"Moderna u", "Moderna dos"});
    // The appended file keeps its objects inside object streams.
    auto r = ejecutar("qpdf", {"--object-streams=generate", ruta("qt.pdf"), ruta("moderna.pdf")});
    ASSERT_TRUE(r && r->codigo == 0);
    TLibPDF host(vvtest::dataPath("pdf/dues.pdf"));
    TLibPDF moderna(ruta("moderna.pdf"));
    host.adjuntar(moderna, 1, false);
    host.generar(ruta("sortida.pdf"));
    comprobar(ruta("sortida.pdf"), 4, {"Dues u", "Dues dos", "Moderna u", "Moderna dos"});
    QFile f(ruta("sortida.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    // The output is written with a classic cross-reference table, never as object or
    // cross-reference streams.
    EXPECT_FALSE(escrito.contains("/ObjStm"));
    EXPECT_FALSE(escrito.contains("/XRef"));
    EXPECT_TRUE(escrito.contains("\nxref\n0 "));
}

TEST_F(InteropTest, KeepsAnIncrementalUpdateAsOneSectionQpdfAccepts)
{
    // Read and written again without changes; the revised first page must win over the original.
    TLibPDF pdf(vvtest::dataPath("pdf/actualitzat.pdf"));
    pdf.generar(ruta("una.pdf"));
    comprobar(ruta("una.pdf"), 2, {"Revisat", "Original dos"});
}

TEST_F(InteropTest, ReadsAnITextDocumentSetsItsFieldAndAppendsIt)
{
    TLibPDF itext(vvtest::dataPath("pdf/itext.pdf"));
    // The field must be found in the file as read, before any change.
    ASSERT_TRUE(itext.documento().campos().buscar("camp"));
    itext.valorCampo("camp", "adeu");
    TLibPDF host(vvtest::dataPath("pdf/dues.pdf"));
    host.adjuntar(itext, 1, false);
    host.generar(ruta("sortida.pdf"));
    comprobar(ruta("sortida.pdf"), 4, {"Dues u", "Dues dos", "iText primera", "iText segona"});

    auto json = ejecutar("qpdf", {"--json", "--json-key=acroform", ruta("sortida.pdf")});
    ASSERT_TRUE(json);
    // The appended copy's field is renamed with the copy number, and qpdf reports its value with a
    // "u:" prefix.
    EXPECT_TRUE(json->out.contains("\"fullname\": \"camp_1\"")) << json->out.constData();
    EXPECT_TRUE(json->out.contains("\"value\": \"u:adeu\"")) << json->out.constData();
}

class InteropQpdfTest : public InteropTest, public ::testing::WithParamInterface<const char *> {};

// qpdf's classic layouts: a linearized file (its last number leads to the first-page section,
// whose "Prev" leads on to the main one), the QDF form, and an extra newline before "endstream".
TEST_P(InteropQpdfTest, ReadsAndRewritesTheLayout)
{
    escribirConQt(ruta("qt.pdf"), {"Capa u", "Capa dos"});
    // Each parameter is one qpdf layout option applied to a two-page Qt file.
    auto r = ejecutar("qpdf", {"--object-streams=disable", QString::fromLatin1(GetParam()), ruta("qt.pdf"), ruta("qpdf.pdf")});
    ASSERT_TRUE(r && r->codigo == 0) << (r ? r->err.constData() : "");
    TLibPDF pdf(ruta("qpdf.pdf"));
    pdf.generar(ruta("sortida.pdf"));
    comprobar(ruta("sortida.pdf"), 2, {"Capa u", "Capa dos"});
}

INSTANTIATE_TEST_SUITE_P(Capes, InteropQpdfTest,
                         ::testing::Values("--linearize", "--qdf", "--newline-before-endstream"),
    vvtest::PorValor());
