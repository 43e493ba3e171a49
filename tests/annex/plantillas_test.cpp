#include "annex/construir.h"
#include "annex/tforms.h"
#include "core/base64.h"
#include "core/cp1252.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/description.h"

#include "common/testsupport.h"
#include "formulariofalso.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vv::annex;

namespace {

const QString kFuentes = QStringLiteral(VV_SOURCE_DIR "/data/bd/Plantillas/");

// A program folder holding the encrypted templates the build made.
struct ConPlantillas {
    vvtest::TempProgramFolder dir;
    ConPlantillas()
    {
        QDir().mkpath(dir.path() + "/Plantillas");
        for (const QString &p : plantillas())
            QFile::copy(QStringLiteral(VV_BUILD_DIR "/app/Plantillas/") + p + ".bd", dir.path() + "/Plantillas/" + p + ".bd");
    }
};

QStringList marcasDe(const QByteArray &texto)
{
    QStringList r;
    static const QRegularExpression re(QStringLiteral("#([A-Za-z][A-Za-z0-9_]*)#"));
    for (auto it = re.globalMatch(vv::cp1252::decode(texto)); it.hasNext();)
        r << it.next().captured(1);
    r.removeDuplicates();
    return r;
}

TEST(Plantillas, SourcesAreWhatTheDescriptionGives)
{
    QProcess p;
    p.start(QStringLiteral(VV_BUILD_DIR "/bin/plantillagen"), {"--check", kFuentes});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(Plantillas, WellFormedAndEveryPlaceholderNamesAField)
{
    const auto &f = vv::form::applicationForm();
    const auto &e = vv::form::companyPages();
    QSet<QString> grids;
    for (const auto *o : {&f, &e})
        for (const auto &p : o->pages)
            for (const auto &d : p.controls)
                if (d.kind == vv::Kind::Grid)
                    grids.insert(d.name);
    static const QRegularExpression gridCol(QStringLiteral("^(.*)_[0-9]+$"));
    for (const QString &p : plantillas()) {
        SCOPED_TRACE(p.toStdString());
        const QByteArray t = vvtest::dataPath("x").isEmpty() ? QByteArray() : [&] {
            QFile fl(kFuentes + p + ".xml");
            EXPECT_TRUE(fl.open(QIODevice::ReadOnly));
            return fl.readAll();
        }();
        ASSERT_TRUE(t.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
        EXPECT_NO_THROW(vv::XmlDocument::parse(t));
        EXPECT_EQ(t.count("<style>"), 1);
        for (const QString &m : marcasDe(t)) {
            if (f.find(m) || e.find(m) || m == "xmlexp" || m == "fitxempnum")
                continue;
            if (m.startsWith("inicio_") || m.startsWith("fin_")) {
                EXPECT_TRUE(grids.contains(m.section('_', 1))) << m.toStdString();
                continue;
            }
            if (m.startsWith("mem2_5_11_")) // the companies' stored mem2_7 totals, renamed
                continue;
            const auto g = gridCol.match(m);
            EXPECT_TRUE(g.hasMatch() && grids.contains(g.captured(1))) << "#" << m.toStdString() << "# names nothing";
        }
    }
}

TEST(Plantillas, FullFixtureLeavesNoPlaceholder)
{
    ConPlantillas c;
    vvtest::FormularioFalso form;
    // Company 1 uses the short company page, 2 the long one.
    auto paquete = ConstruirFormularios(form, false, QString());
    // Applicant: 6 pages + shared aid + measures; each company: page, shared aid, measures.
    ASSERT_EQ(paquete->numDocumentos(), 8 + 2 * 3);
    for (int i = 0; i < paquete->numDocumentos(); ++i) {
        const QByteArray t = paquete->documento(i)->texto();
        EXPECT_EQ(marcasDe(t), QStringList()) << "page " << i;
    }
    // Nothing plain is left beside the encrypted templates.
    EXPECT_EQ(QDir(c.dir.path() + "/Plantillas").entryList({"*.xml"}, QDir::Files), QStringList());
}

QByteArray pagina(const TXMLTFORMS &p, int i)
{
    return p.documento(i) ? p.documento(i)->texto() : QByteArray();
}

TEST(Plantillas, DraftFinalAndSubmissionDiffer)
{
    ConPlantillas c;
    vvtest::FormularioFalso form;
    form.componente("codZEVEZ_S_1")->texto = "v_codigo";
    vv::XmlDocument::parse("<a/>");

    auto borrador = ConstruirFormularios(form, true, QString());
    const QByteArray b1 = pagina(*borrador, 0);
    EXPECT_TRUE(b1.contains(".buttonimprimir{display:none;"));
    EXPECT_TRUE(b1.contains("<xmlexp></xmlexp>"));
    EXPECT_FALSE(b1.contains("VEVERIVOV 0123456789"));
    EXPECT_TRUE(b1.contains("<content></content>"));
    EXPECT_EQ(borrador->numAnexos(), 0);
    EXPECT_EQ(form.exportaciones, 0);

    auto final = ConstruirFormulariosSinCodigo(form, false, QString());
    const QByteArray f1 = pagina(*final, 0);
    EXPECT_FALSE(f1.contains("display:none;font-size:9pt"));
    EXPECT_TRUE(f1.contains("Codi de control: VEVERIVOV 0123456789"));
    EXPECT_TRUE(f1.contains("<xmlexp>&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot;?&gt;&lt;dades&gt;R&amp;amp;D \x80&lt;/dades&gt;</xmlexp>"));
    EXPECT_TRUE(f1.contains(".textomio1{white-space:pre;font-family:Courier New;font-size:10pt;}"));
    EXPECT_TRUE(f1.contains("<content></content>")); // no barcode without the barcode step

    auto envio = ConstruirFormularios(form, false, "ABC");
    const QByteArray e1 = pagina(*envio, 0);
    EXPECT_TRUE(e1.contains("Codi de control: VEVERIVOV ABC"));
    const qsizetype a = e1.indexOf("codigobarras.jpg</name>\r\n<content>");
    ASSERT_GE(a, 0);
    const qsizetype b = e1.indexOf("<content>", a) + 9;
    const QImage img = QImage::fromData(vv::DecodificaB64(e1.mid(b, e1.indexOf("</content>", b) - b)), "JPEG");
    EXPECT_EQ(img.size(), QSize(300, 37));
}

TEST(Plantillas, CompaniesNumberingTemplatesAndPages)
{
    ConPlantillas c;
    vvtest::FormularioFalso form({"1", "pag2", "2"}, 9);
    form.componente("sol2")->marcado = false;
    form.componente("sol4_2")->marcado = false;
    auto p = ConstruirFormulariosSinCodigo(form, false, QString());
    // 6 applicant pages, then per company: its page, shared aid, measures.
    ASSERT_EQ(p->numDocumentos(), 6 + 2 * 3);
    const QByteArray e1 = pagina(*p, 6), e2 = pagina(*p, 9);
    // The "pag" record between them takes no number: the companies are 1 and 2, as listed.
    EXPECT_TRUE(e1.contains(">1</td>"));
    EXPECT_TRUE(e2.contains(">2</td>"));
    EXPECT_FALSE(e2.contains(">3</td>"));
    EXPECT_TRUE(e1.contains("(9 accionistes o m\xe9s)")); // 9 capital rows: the long page
    EXPECT_TRUE(e1.contains(">mitjana</td>"));
    EXPECT_TRUE(pagina(*p, 7).contains("<name>pag9-15</name>"));
    EXPECT_TRUE(pagina(*p, 7).contains("v_mem2_7_11_9-1"));
    EXPECT_TRUE(pagina(*p, 8).contains("<name>pag15</name>"));

    vvtest::FormularioFalso corto({"1"}, 8);
    auto q = ConstruirFormulariosSinCodigo(corto, false, QString());
    EXPECT_FALSE(pagina(*q, 8).contains("(9 accionistes"));
}

TEST(Plantillas, ReportComesOnlyFromTheDocumentFolder)
{
    ConPlantillas c;
    vvtest::FormularioFalso form(QStringList{});
    c.dir.write(QString::fromUtf8("Sol·licituds/Prova/memoria.pdf"), "%PDF report");
    c.dir.write("secret.pdf", "%PDF outside");
    form.componente("ruta")->texto = "../../secret.pdf";
    EXPECT_THROW(ConstruirFormulariosSinCodigo(form, false, QString()), VvError);
    form.componente("ruta")->texto = "memoria.pdf";
    auto p = ConstruirFormulariosSinCodigo(form, false, QString());
    ASSERT_EQ(p->numAnexos(), 1);
    EXPECT_EQ(p->anexo(0)->nombre(), "memoria.pdf");
    EXPECT_EQ(p->streamAnexo(0).value(), QByteArray("%PDF report"));
    EXPECT_EQ(ConstruirFormularios(form, true, QString())->numAnexos(), 0);
}

TEST(Plantillas, MissingTemplateFails)
{
    ConPlantillas c;
    QFile::remove(c.dir.path() + "/Plantillas/VEVERIVOV19_formulari_pag7.bd");
    vvtest::FormularioFalso form;
    EXPECT_THROW(ConstruirFormularios(form, true, QString()), VvError);
}

} // namespace
