// The filling's rules on small templates of our own, one placeholder of each kind per page.
#include "annex/construir.h"
#include "core/cp1252.h"
#include "core/griddata.h"
#include "core/lineasmemo.h"
#include "core/tcrypto.h"
#include "core/xmltree.h"

#include "common/testsupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vv::annex;
using Tipo = ComponenteFormulario::Tipo;

namespace {

const QByteArray kCuerpo = "<p class=\"a\"><span>#e#|#E#|#c#|#co#|#codZEVEZ_S_1#|#memo#</span></p>"
                           "<table><tr><td>#g_1#</td><td>#g_2#</td></tr></table>";

class FormularioMinimo : public FormularioAnexo {
public:
    FormularioMinimo()
    {
        grid.setRowCount(1); // only its header
        comps = {
            {"e", Tipo::Edit, "R&D <x> \"q\" #co#", false, -1, 0, nullptr},
            {"c", Tipo::Check, {}, true, -1, 0, nullptr},
            {"co", Tipo::Combo, "petita", false, 1, 0, nullptr},
            {"codZEVEZ_S_1", Tipo::Edit, "VEVERIVOV 1", false, -1, 0, nullptr},
            {"memo", Tipo::Memo, "l1\nl2", false, -1, 0, nullptr},
            {"g", Tipo::Grid, {}, false, -1, 0, &grid},
            {"sol2", Tipo::Check, {}, false, -1, 0, nullptr},
            {"sol4_2", Tipo::Check, {}, true, -1, 0, nullptr},
        };
        doc = vv::XmlDocument::parse("<solicitud><cabecera><codigoZEVEZ>777</codigoZEVEZ></cabecera><datos/></solicitud>");
    }
    QList<ComponenteFormulario> componentes() const override { return comps; }
    const vv::XmlElement *solicitud() const override { return doc.root(); }
    QString nombreSolicitud() const override { return "N"; }
    QByteArray exportacion() override { return "<dades/>"; }

    vv::GridData grid{"g", 2};
    QList<ComponenteFormulario> comps;
    vv::XmlDocument doc;
};

// Every template made of the same body under its own name.
void plantillasMinimas(const vvtest::TempProgramFolder &dir)
{
    QDir().mkpath(dir.path() + "/Plantillas");
    for (const QString &p : plantillas()) {
        const QByteArray t = "<tform><name>" + vv::cp1252::encode(p) + "</name><page>" + kCuerpo + "</page></tform>";
        vv::TCrypto().encryptToFile(t, dir.path() + "/Plantillas/" + p + ".bd");
    }
}

QByteArray cuerpo(const TXMLTFORMS &p, int i)
{
    const QByteArray t = p.documento(i)->texto();
    const qsizetype a = t.indexOf("<page>") + 6;
    return t.mid(a, t.indexOf("</page>") - a);
}

TEST(Construir, EachKindReachesItsPages)
{
    vvtest::TempProgramFolder dir;
    plantillasMinimas(dir);
    FormularioMinimo f;
    auto p = ConstruirFormulariosSinCodigo(f, false, QString());
    // pag1, pag2-4, pag6, pag61, pag7, pag8, then the measures page (sol4_2 checked, sol2 not).
    ASSERT_EQ(p->numDocumentos(), 7);
    // The edit's value holds the combo box's placeholder, which is filled in its turn; the grid
    // with no data rows takes its row away.
    const QByteArray valor = "R&amp;D &lt;x&gt; &quot;q&quot; petita";
    struct Caso { int pagina; QByteArray esperado; };
    const QList<Caso> casos = {
        // pag1 and pag2-4: edits without regard to case; every kind.
        // (the grid prints on pag2-4 only)
        {0, "<p class=\"a\"><span>" + valor + "|" + valor + "|S|petita|VEVERIVOV 777| l1 </span></p>"
                "<p class=\"a\"><span>" + valor + "|" + valor + "|S|petita|VEVERIVOV 777| l2 </span></p>"
                "<table><tr><td>#g_1#</td><td>#g_2#</td></tr></table>"},
        {1, "<p class=\"a\"><span>" + valor + "|" + valor + "|S|petita|VEVERIVOV 1| l1 </span></p>"
                "<p class=\"a\"><span>" + valor + "|" + valor + "|S|petita|VEVERIVOV 1| l2 </span></p><table></table>"},
        // pag6: exact edits, check boxes, combo boxes; no memos.
        {2, "<p class=\"a\"><span>" + valor + "|#E#|S|petita|VEVERIVOV 1|#memo#</span></p>"
                "<table><tr><td>#g_1#</td><td>#g_2#</td></tr></table>"},
        // pag61: edits only.
        {3, "<p class=\"a\"><span>R&amp;D &lt;x&gt; &quot;q&quot; #co#|#E#|#c#|#co#|VEVERIVOV 1|#memo#</span></p>"
                "<table><tr><td>#g_1#</td><td>#g_2#</td></tr></table>"},
        // pag8: edits without regard to case and check boxes.
        {5, "<p class=\"a\"><span>R&amp;D &lt;x&gt; &quot;q&quot; #co#|R&amp;D &lt;x&gt; &quot;q&quot; #co#|S|#co#|VEVERIVOV 1|#memo#</span></p>"
                "<table><tr><td>#g_1#</td><td>#g_2#</td></tr></table>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pagina);
        EXPECT_EQ(cuerpo(*p, c.pagina), c.esperado);
    }
}

TEST(Construir, AMemoPrintsTheLinesItDisplays)
{
    vvtest::TempProgramFolder dir;
    plantillasMinimas(dir);
    FormularioMinimo f;
    QStringList paraules;
    for (int i = 0; i < 40; ++i)
        paraules << QStringLiteral("paraula%1").arg(i);
    f.comps[4].texto = paraules.join(' ') + QStringLiteral("\r\nfi\r\n");
    auto p = ConstruirFormulariosSinCodigo(f, false, QString());
    // One copy of the memo's paragraph per printed line.
    QStringList lineas;
    const QString pag1 = QString::fromLatin1(cuerpo(*p, 0));
    for (const auto &m : QRegularExpression(QStringLiteral("\\| ([^|<]*) </span></p>")).globalMatch(pag1))
        lineas << m.captured(1);
    ASSERT_GE(lineas.size(), 4) << pag1.toStdString();
    EXPECT_EQ(lineas.last(), QStringLiteral("fi")); // the final line break prints no line
    lineas.removeLast();
    EXPECT_EQ(lineas.join(' '), paraules.join(' '));
    // Wrapped as the memo shows it: each line fits the memo's width in its font, and the next
    // line's first word would not.
    const QFontMetricsF fm(vv::fuenteMemo());
    const qreal ancho = vv::kAnchoTextoMemo; // this memo is not in the form: the default width
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        EXPECT_LE(fm.horizontalAdvance(lineas[i]), ancho) << lineas[i].toStdString();
        if (i + 1 < lineas.size())
            EXPECT_GT(fm.horizontalAdvance(lineas[i] + ' ' + lineas[i + 1].section(' ', 0, 0)), ancho) << i;
    }
}

TEST(Construir, DraftEmptiesTheCodeEverywhere)
{
    vvtest::TempProgramFolder dir;
    plantillasMinimas(dir);
    FormularioMinimo f;
    auto p = ConstruirFormularios(f, true, QString());
    for (int i = 0; i < p->numDocumentos(); ++i)
        EXPECT_FALSE(cuerpo(*p, i).contains("VEVERIVOV") || cuerpo(*p, i).contains("#codZEVEZ_S_1#")) << i;
}

} // namespace
