#include "annex/construir.h"
#include "annex/textoplantilla.h"
#include "annex/tforms.h"
#include "core/base64.h"
#include "core/cp1252.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/description.h"
#include "form/presupuesto.h"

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

QByteArray fuente(const QString &plantilla)
{
    QFile fl(kFuentes + plantilla + ".xml");
    EXPECT_TRUE(fl.open(QIODevice::ReadOnly)) << plantilla.toStdString();
    return fl.readAll();
}

// Who writes into a template: the applicant's components of the kinds that reach it, the grids
// whose rows (or sections) go there, and whether it is also filled from each company's record.
struct Destino {
    QList<vv::Kind> tipos;
    QStringList grids;
    enum { Solicitante, Empresa, Ambos } quien = Solicitante;
};

const QStringList kFilasPag8 = {"dpc", "dcd2", "dad", "dce", "ddg", "dmi", "ddv1", "daud", "dpcp"};

// The applicant's grids whose rows go to pag2-4: every grid the filling does not send elsewhere.
bool gridDePag24(const QString &g)
{
    return !kFilasPag8.contains(g) && !QStringList{"dsp", "mem2_5", "mem2_6", "mem2_7", "mem2_8"}.contains(g);
}

Destino destino(const QString &plantilla)
{
    using K = vv::Kind;
    const QList<K> todos = {K::Edit, K::Check, K::Memo, K::Combo};
    const QString pag = plantilla.section('_', 2);
    if (pag == "pag1" || pag == "pag10")
        return {todos, {}};
    if (pag == "pag2-4") {
        QStringList g;
        for (const auto &p : vv::form::applicationForm().pages)
            for (const auto &d : p.controls)
                if (d.kind == K::Grid && gridDePag24(d.name))
                    g << d.name;
        return {todos, g};
    }
    if (pag == "pag6")
        return {{K::Edit, K::Check, K::Combo}, {"gridResumActivitats"}};
    if (pag == "pag61")
        return {{K::Edit}, {"dsp"}};
    if (pag == "pag7")
        return {{K::Edit, K::Check, K::Combo}, {"gridResActSol"}};
    if (pag == "pag8")
        return {{K::Edit, K::Check}, kFilasPag8};
    if (pag == "pag9-15") // the applicant's copy, and one per company from its mem2_7 record
        return {{K::Edit, K::Check, K::Combo}, {"mem2_5"}, Destino::Ambos};
    return {{}, {}, Destino::Empresa}; // pag15 and the two company pages
}

// The table row that repeats for a grid: "<tr>" through "</tr>" around its first column.
QByteArray filaDe(const QByteArray &t, const QString &grid)
{
    const QByteArray m = vv::cp1252::encode("#" + grid + "_1#");
    const qsizetype p = t.indexOf(m);
    if (p < 0)
        return {};
    const qsizetype a = t.lastIndexOf("<tr>", p), b = t.indexOf("</tr>", p);
    return a < 0 || b < 0 ? QByteArray() : t.mid(a, b + 5 - a);
}

// A column "#<prefijo>_<n>#" of a grid with `columnas` columns that the grid's row (or section)
// repeats.
bool columnaRepetida(const QByteArray &t, const QString &prefijo, const QString &m, int columnas)
{
    static const QRegularExpression re(QStringLiteral("^(.*)_([0-9]+)$"));
    const auto c = re.match(m);
    if (!c.hasMatch() || c.captured(1) != prefijo || c.captured(2).toInt() > columnas)
        return false;
    if (prefijo == "act" || prefijo == "aep") { // sections between their marker paragraphs
        const qsizetype a = t.indexOf(vv::cp1252::encode("#inicio_" + prefijo + "#"));
        const qsizetype b = t.indexOf(vv::cp1252::encode("#fin_" + prefijo + "#"));
        const qsizetype p = t.indexOf(vv::cp1252::encode("#" + m + "#"));
        return a >= 0 && a < p && p < b;
    }
    return filaDe(t, prefijo).contains(vv::cp1252::encode("#" + m + "#"));
}

int columnas(const vv::OwnerDesc &o, const QString &g)
{
    const vv::ControlDesc *d = o.find(g);
    return d && d->kind == vv::Kind::Grid ? int(d->columns.size()) : 0;
}

// The rule of the filling that writes `m` into this template, or an empty text when none does.
QString reglaSolicitante(const Destino &dst, const QByteArray &t, const QString &m)
{
    const auto &f = vv::form::applicationForm();
    if (m == "xmlexp")
        return t.contains("<xmlexp>#xmlexp#</xmlexp>") ? "the export" : QString();
    if (const vv::ControlDesc *d = f.find(m); d && d->isDataControl() && dst.tipos.contains(d->kind)) {
        if (d->kind != vv::Kind::Memo)
            return "the applicant's " + m;
        // A memo fills its paragraph, line by line.
        return t.contains(vv::cp1252::encode("#" + m + "#</span></p>")) ? "the applicant's memo " + m : QString();
    }
    if (m == QLatin1String(vv::form::kNotaDifusion)) // the applicant's dissemination, left out of the budget
        return dst.tipos.contains(vv::Kind::Edit) && dst.grids.contains("gridResumActivitats")
                   ? "the line under the project's budget" : QString();
    if (m == QLatin1String(vv::form::kNotaDifusionSolicitante))
        return dst.tipos.contains(vv::Kind::Edit) && dst.grids.contains("gridResActSol")
                   ? "the line under the applicant's budget" : QString();
    if (m.startsWith("nota_")) // what a summary's total counts beyond its columns
        return vv::form::GridsConNotaDeTotal().contains(m.mid(5)) && dst.grids.contains(m.mid(5))
                   ? "the line under " + m.mid(5) : QString();
    if (m.startsWith("inicio_") || m.startsWith("fin_")) {
        const QString g = m.section('_', 1);
        return (g == "act" || g == "aep") && dst.grids.contains(g) && !ExtraerParrafo(vv::cp1252::encode("#" + m + "#"), t).isEmpty()
                   ? "the section markers of " + g : QString();
    }
    for (const QString &g : dst.grids)
        if (columnaRepetida(t, g, m, columnas(f, g)))
            return "a row of the applicant's " + g;
    return {};
}

QString reglaEmpresa(const QString &plantilla, const QByteArray &t, const QString &m)
{
    const auto &e = vv::form::companyPages();
    const bool pagina = plantilla.contains("empresa_pag12-14");
    if (plantilla.endsWith("pag9-15")) { // the company's copy: its mem2_7 record under mem2_5 names
        QString n = m;
        n.replace("mem2_5", "mem2_7");
        if (m.startsWith("mem2_5") && e.find(n) && e.find(n)->isDataControl())
            return "the company's " + n + ", or empty";
        return columnaRepetida(t, "mem2_5", m, columnas(e, "mem2_7")) ? "a row of the company's mem2_7, or none"
                                                                        : QString();
    }
    if (pagina && m == "fitxempnum")
        return "the company's number";
    if (pagina && m == QLatin1String(vv::form::kNotaActividadesParticipante))
        return "the line under the company's budget per activity";
    if (const vv::ControlDesc *d = e.find(m); d && d->isDataControl()) {
        if (d->kind == vv::Kind::Memo && pagina && !t.contains(vv::cp1252::encode("#" + m + "#</span></p>")))
            return {};
        return "the company's " + m + ", or empty";
    }
    if (pagina)
        for (const auto &p : e.pages)
            for (const auto &d : p.controls)
                if (d.kind == vv::Kind::Grid && !QStringList{"mem2_7", "mem2_8", "mem2_9"}.contains(d.name)
                    && columnaRepetida(t, d.name, m, int(d.columns.size())))
                    return "a row of the company's " + d.name + ", or none";
    return {};
}

// Every placeholder of every template is written by a rule of the filling, whatever the document
// stores: an applicant's component of a kind that reaches that page, a row or section of a grid
// sent there, or a company's field or table, which prints empty when the record leaves it out.
TEST(Plantillas, EveryPlaceholderHasTheRuleThatFillsIt)
{
    int marcas = 0;
    for (const QString &p : plantillas()) {
        SCOPED_TRACE(p.toStdString());
        const QByteArray t = fuente(p);
        ASSERT_TRUE(t.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
        EXPECT_NO_THROW(vv::XmlDocument::parse(t));
        EXPECT_EQ(t.count("<style>"), 1);
        const Destino dst = destino(p);
        for (const QString &m : marcasDe(t)) {
            ++marcas;
            if (dst.quien != Destino::Empresa)
                EXPECT_FALSE(reglaSolicitante(dst, t, m).isEmpty()) << "#" << m.toStdString() << "#: no rule of the applicant's";
            if (dst.quien != Destino::Solicitante)
                EXPECT_FALSE(reglaEmpresa(p, t, m).isEmpty()) << "#" << m.toStdString() << "#: no rule of the company's";
        }
    }
    EXPECT_GT(marcas, 1000);
}

// A company record that stores only some fields and tables, and an applicant's document that
// stores nothing: the filled pages hold no placeholder.
TEST(Plantillas, SparseRecordsLeaveNoPlaceholder)
{
    ConPlantillas c;
    vvtest::FormularioFalso form;
    form.dejarSolo({"fitxemnif", "fitxempnom", "fitxempsoltip", "fsol2", "fsol4_2", "perstotal", "ea5", "dpc2"});
    // An earlier version's rows of dpc2: three cells, the last of them the closing one.
    for (vv::XmlElement *anexo : form.doc.root()->child("datos").child("anexos").elements("anexo"))
        for (vv::XmlElement *fila : anexo->child("datos_anexo").child("tablas").child("tabla").child("filas").elements("fila"))
            fila->truncateChildren(3);
    auto paquete = ConstruirFormulariosSinCodigo(form, false, QString());
    ASSERT_EQ(paquete->numDocumentos(), 8 + 2 * 3); // each company: its page, shared aid, measures
    for (int i = 0; i < paquete->numDocumentos(); ++i)
        EXPECT_EQ(marcasDe(paquete->documento(i)->texto()), QStringList()) << "page " << i;
    const QByteArray e1 = paquete->documento(8)->texto();
    EXPECT_TRUE(e1.contains("v_fitxempnom-1"));
    EXPECT_TRUE(e1.contains("v_dpc2.2"));          // a stored table keeps its rows
    EXPECT_FALSE(e1.contains("v_dpc2.3"));
    EXPECT_FALSE(e1.contains("v_perp"));           // a table left out has none
    EXPECT_FALSE(e1.contains("#gridResActPar_1#"));
    EXPECT_TRUE(e1.contains(">N</td>"));           // a check box left out is clear

    form.vaciarSolicitante();
    form.dejarSolo({});
    auto buit = ConstruirFormularios(form, true, QString());
    ASSERT_EQ(buit->numDocumentos(), 6 + 2);       // the companies' pages without fsol2, fsol4_2
    for (int i = 0; i < buit->numDocumentos(); ++i)
        EXPECT_EQ(marcasDe(buit->documento(i)->texto()), QStringList()) << "page " << i;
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

// A company saved before its type was chosen stores the list's "no selection": the draft and
// the final annex print its type blank, as the pages show it, and the other company keeps its own.
TEST(Plantillas, CompanyWithoutTypePrintsItBlank)
{
    ConPlantillas c;
    vvtest::FormularioFalso form({"1", "2"}, 2);
    form.componente("sol2")->marcado = false;
    form.componente("sol4_2")->marcado = false;
    vv::XmlElement *primera = form.doc.root()->child("datos").child("anexos").elements("anexo").first();
    for (vv::XmlElement *campo : primera->child("datos_anexo").child("campos").elements("campo"))
        if (campo->childText("nombre") == "fitxempsoltip")
            campo->setChildText("valor", "-1");
    for (const bool borrador : {true, false}) {
        SCOPED_TRACE(borrador);
        auto p = borrador ? ConstruirFormularios(form, true, QString())
                          : ConstruirFormulariosSinCodigo(form, false, QString());
        ASSERT_EQ(p->numDocumentos(), 6 + 2 * 3);
        const QByteArray e1 = pagina(*p, 6), e2 = pagina(*p, 9);
        EXPECT_EQ(marcasDe(e1), QStringList());
        for (const char *tipo : {">micro<", ">petita<", ">mitjana<", ">gran<", ">organisme intermedi<"})
            EXPECT_FALSE(e1.contains(tipo)) << tipo;
        EXPECT_TRUE(e2.contains(">mitjana</td>"));
    }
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

// Every page of a participant company names it: its company page, its shared aid page and its
// measures page carry the company page's running line, filled; the applicant's shared aid page
// names no company.
TEST(Plantillas, EveryPageOfACompanyNamesIt)
{
    ConPlantillas c;
    vvtest::FormularioFalso form({"1", "pag2", "2"}, 8);
    auto p = ConstruirFormulariosSinCodigo(form, false, QString());
    ASSERT_EQ(p->numDocumentos(), 8 + 2 * 3);
    EXPECT_EQ(ExtraerCabecera(pagina(*p, 6)), "<header class=\"empresa\"><span></span></header>"); // the applicant's shared aid
    for (int empresa : {1, 2}) {
        const QByteArray linea = "<header class=\"empresa\"><span>Entitat participant " + QByteArray::number(empresa)
            + ": v_fitxempnom-" + QByteArray::number(empresa) + "</span></header>";
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(8 + 3 * (empresa - 1) + i);
            EXPECT_EQ(ExtraerCabecera(pagina(*p, 8 + 3 * (empresa - 1) + i)), linea);
        }
    }
}

// The generator writes the markup of what depends on the values: a table of values says when it
// holds none, a grid its question's "No" disables stands in a div with that answer, a grid whose
// rows never print says its totals are the declared ones, amounts and their captions stand
// right, a yes/no column prints words.
TEST(Plantillas, TablesCarryTheMarkupOfWhatTheyHold)
{
    const QByteArray p24 = fuente("VEVERIVOV19_formulari_pag2-4");
    const QByteArray empresa = fuente("VEVERIVOV19_formulariempresa_pag12-14");
    for (const QString &pl : plantillas()) {
        const QByteArray t = fuente(pl);
        EXPECT_EQ(t.count("<thead>"), t.count("<empty class=\"nota\"><span>Sense dades.</span></empty><thead>")
                                          + t.count("<empty/><thead>")) << pl.toStdString();
    }
    // (its caption, or its heading where the heading before names another table)
    static const QRegularExpression enDiv(QStringLiteral(
        "<div yes=\"#(\\w+)#\"><(?:p class=\"rotul\"|h2 class=\"apartat\")><span>([^<]*)</span></(?:p|h2)>\\s*<table(?:(?!<div)[\\s\\S])*?#%1_1#"));
    const QString t = vv::cp1252::decode(p24);
    auto div = [&](const QString &grid) {
        const QRegularExpression re(enDiv.pattern().arg(grid));
        const auto m = re.match(t);
        return m.hasMatch() ? m.captured(1) + "|" + m.captured(2) : QString();
    };
    EXPECT_EQ(div("mem2_5_1"), QString::fromUtf8("sol2|Ajuts per a les mateixes despeses (annex)"));
    EXPECT_TRUE(t.contains(QStringLiteral("<div yes=\"#prop1#\"><table")));
    EXPECT_LT(t.indexOf(QStringLiteral("<div yes=\"#prop1#\">")), t.indexOf(QStringLiteral("#ppp_1#")));
    // de minimis and fishing de minimis; the company's also its same-costs summary
    const QByteArray declarados = "<th class=\"tot\">Totals declarats al full adjunt (\x80)</th><td class=\"impv\">";
    EXPECT_EQ(p24.count(declarados), 2);
    EXPECT_EQ(empresa.count(declarados), 3);
    EXPECT_TRUE(p24.contains("<td class=\"sn\">#aep_5#</td>"));
    EXPECT_TRUE(fuente("VEVERIVOV19_formulari_pag8").contains("<td class=\"impcap\">Import (\x80)</td>"));
    EXPECT_TRUE(fuente("VEVERIVOV19_formulari_pag8").contains("<td class=\"imp\">#dpc_7#</td>"));
    EXPECT_TRUE(p24.contains("<td class=\"g\">#rolActivitat_3#</td>"));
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

    // The document's folder replaced by a link to a folder elsewhere: nothing is packed from there.
    c.dir.write("fora/memoria.pdf", "%PDF elsewhere");
    const QString carpeta = c.dir.path() + QString::fromUtf8("/Sol·licituds/Prova");
    ASSERT_TRUE(QDir(carpeta).removeRecursively());
    ASSERT_TRUE(QFile::link(c.dir.path() + "/fora", carpeta));
    try {
        ConstruirFormulariosSinCodigo(form, false, QString());
        ADD_FAILURE() << "a report reached through a link was packed";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("és un enllaç"))) << e.text().toStdString();
    }
}

TEST(Plantillas, MissingTemplateFails)
{
    ConPlantillas c;
    QFile::remove(c.dir.path() + "/Plantillas/VEVERIVOV19_formulari_pag7.bd");
    vvtest::FormularioFalso form;
    EXPECT_THROW(ConstruirFormularios(form, true, QString()), VvError);
}

} // namespace
