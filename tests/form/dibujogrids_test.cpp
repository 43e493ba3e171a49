// The drawn grids of the form and the company pages: every grid the table names is drawn with
// its variant on its own owner, and, when asked, a picture of one grid of each variant.
#include "form/dibujogrids.h"
#include "core/widgets/dibujogrid.h"
#include "form/presupuesto.h"

#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/widgets/gridview.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

const ComponentRegistry &registro(const TFPIC &f, bool empresa)
{
    return empresa ? f.Frame_empresas1()->registry() : f.registry();
}

} // namespace

TEST(DibujoGridsTest, EveryGridOfTheTableIsDrawnWithItsVariantOnItsOwner)
{
    TFPIC f;
    int dibujados = 0;
    for (const FilaDibujo &fila : TablaDibujo())
        for (const QString &n : fila.grids) {
            auto *view = registro(f, fila.empresa).get<GridView>(n);
            ASSERT_NE(view, nullptr) << fila.manejador << " " << n.toStdString();
            ASSERT_NE(view->dibujo(), nullptr) << n.toStdString();
            EXPECT_EQ(*view->dibujo(), fila.variante) << fila.manejador << " " << n.toStdString();
            ++dibujados;
        }
    EXPECT_GT(dibujados, 0);
    // A name on both owners keeps each owner's variant: the form's `mem2_7` is a de minimis grid
    // with its heading from the left, the company pages' one a same-costs grid with it centred.
    const VarianteDibujo *formulario = f.registry().get<GridView>(QStringLiteral("mem2_7"))->dibujo();
    const VarianteDibujo *empresa = f.Frame_empresas1()->registry().get<GridView>(QStringLiteral("mem2_7"))->dibujo();
    EXPECT_FALSE(formulario->cabeceraCentrada);
    EXPECT_TRUE(empresa->cabeceraCentrada);
    // The company list has a look of its own.
    EXPECT_EQ(f.registry().get<GridView>(QStringLiteral("empresaspp"))->dibujo(), nullptr);
}

// Every grid on a page the company pages can show draws its cell lines, as the form's do.
TEST(DibujoGridsTest, EveryGridTheCompanyPagesShowIsDrawn)
{
    TFPIC f;
    QTabWidget *paginas = f.Frame_empresas1()->pageControl();
    const QStringList ocultas = {"AdvTabSheet9", "AdvTabSheet6", "AdvTabSheet10", "AdvTabSheet7"};
    int vistos = 0;
    for (int i = 0; i < paginas->count(); ++i) {
        if (ocultas.contains(paginas->widget(i)->objectName()))
            continue;
        for (GridView *view : paginas->widget(i)->findChildren<GridView *>()) {
            EXPECT_NE(view->dibujo(), nullptr) << view->objectName().toStdString();
            ++vistos;
        }
    }
    EXPECT_GT(vistos, 5);
}

// One grid of each variant, filled and with its second row selected, saved as PNG files when
// VV_FORM_SHOTS names a folder, to look at: whole headings, aligned totals, no scroll bars
// inside scroll bars.
TEST(DibujoGridsTest, PicturesOfEachVariantWhenAsked)
{
    const QString dir = qEnvironmentVariable("VV_FORM_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_FORM_SHOTS to a folder to render one grid of each drawing variant";
    QDir().mkpath(dir);
    shell::registrarSustitucionesFuentes();
    TFPIC f;
    f.resize(1200, 820);
    f.show();
    for (const FilaDibujo &fila : TablaDibujo()) {
        auto *view = registro(f, fila.empresa).get<GridView>(fila.grids.first());
        GridData &g = *view->grid();
        g.setRowCount(4);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < g.ColCount(); ++c) {
                if (g.colWidth(c) == 0)
                    continue;
                const bool importe = fila.variante.derecha.contains(c);
                g.setCell(c, r, importe ? QStringLiteral("%1.234,5%2").arg(r * 7).arg(c % 10)
                                        : fila.variante.centradas.contains(c)
                                            ? QString::number(r)
                                            : QStringLiteral("Text de la fila %1 amb paraules").arg(r));
            }
        AjustarFilasGrid(g);
        g.setRow(2, false);
        view->show(); // the summary grids are hidden on the form
        // The grid's page in front, then the grid with whatever stands around it.
        for (QWidget *w = view; w; w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
                tabs->setTabVisible(tabs->indexOf(w), true);
                tabs->setCurrentWidget(w);
            }
        for (QWidget *w = view; w; w = w->parentWidget())
            if (auto *box = qobject_cast<QScrollArea *>(w))
                box->ensureWidgetVisible(view);
        for (int k = 0; k < 3; ++k)
            QApplication::processEvents();
        QWidget *marco = view->parentWidget();
        const QRect zona = QRect(view->mapTo(marco, QPoint(0, 0)), view->size()).adjusted(-8, -30, 8, 70)
                               .intersected(marco->rect());
        marco->grab(zona).save(dir + QStringLiteral("/dibujo_%1_%2.png").arg(QLatin1String(fila.manejador), fila.grids.first()));
    }
}

namespace {

// A total field and the grid column it adds up.
struct TotalBajoColumna {
    bool empresa;
    const char *grid;
    int columna;
    const char *total;
};
void PrintTo(const TotalBajoColumna &t, std::ostream *os) { *os << t.grid << " " << t.total; }

const TotalBajoColumna kTotales[] = {
    {false, "dpc", 6, "Imp2"},
    {false, "dcd2", 4, "Imp3"},
    {false, "dce", 4, "Imp9"},
    {false, "dmi", 5, "Imp6"},
    {false, "dad", 3, "Imp4"},
    {false, "ddg", 3, "Imp5"},
    {false, "dpcp", 6, "Imp_gesper"},
    {false, "ddv1", 2, "Imp7"},
    {false, "daud", 2, "Imp8"},
    {false, "ppp", 2, "edt_totppp_1"},
    {false, "ppp", 3, "edt_totppp_2"},
    {false, "dsp", 1, "finperstotal"},
    {false, "dsp", 2, "fincoltotal"},
    {false, "dsp", 3, "fincolexttotal"},
    {false, "dsp", 8, "finadqtotal"},
    {false, "dsp", 9, "fintotal"},
    {false, "mem2_5", 4, "mem2_5_11_4"},
    {false, "mem2_5", 9, "mem2_5_11_9"},
    {false, "mem2_6", 3, "mem2_6_11_2"},
    {false, "mem2_6", 6, "mem2_6_11_5"},
    {false, "mem2_7", 3, "mem2_7_11_2"},
    {false, "mem2_7", 6, "mem2_7_11_5"},
    {true, "dpc2", 6, "Imp2"},
    {true, "dcd3", 4, "Imp5"},
    {true, "dce2", 4, "Imp9"},
    {true, "dmi2", 5, "Imp6"},
    {true, "dad2", 3, "Imp4"},
    {true, "dad3", 3, "Imp3"},
    {true, "ddv", 2, "Imp7"},
    {true, "daud2", 2, "Imp8"},
    {true, "gridResActPar", 1, "total_ppcp"},
    {true, "gridResActPar", 7, "total_resActPar"},
    {true, "mem2_7", 4, "mem2_7_11_4"},
    {true, "mem2_7", 9, "mem2_7_11_9"},
    {true, "mem2_8", 3, "mem2_8_11_2"},
    {true, "mem2_8", 6, "mem2_8_11_5"},
    {true, "mem2_9", 3, "mem2_9_11_2"},
    {true, "mem2_9", 6, "mem2_9_11_5"},
};

// Brings the tabs that hold `w` to the front (hidden declaration pages included).
void traerAlFrente(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            tabs->setTabVisible(tabs->indexOf(w), true);
            tabs->setCurrentWidget(w);
        }
}

TFPIC &formularioMostrado()
{
    static TFPIC *f = [] {
        shell::registrarSustitucionesFuentes();
        auto *form = new TFPIC;
        form->resize(1200, 820);
        form->show();
        return form;
    }();
    return *f;
}

class TotalesTest : public testing::TestWithParam<TotalBajoColumna> {};

} // namespace

TEST_P(TotalesTest, StandsUnderItsColumn)
{
    const TotalBajoColumna &t = GetParam();
    TFPIC &f = formularioMostrado();
    auto *view = registro(f, t.empresa).get<GridView>(QLatin1String(t.grid));
    QWidget *total = registro(f, t.empresa).widget(QLatin1String(t.total));
    ASSERT_TRUE(view && total);
    traerAlFrente(view);
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    ASSERT_TRUE(total->isVisible());
    QWidget *pagina = view->window();
    const int x = view->viewport()->mapTo(pagina, QPoint(view->horizontalHeader()->sectionViewportPosition(t.columna), 0)).x();
    const int ancho = view->horizontalHeader()->sectionSize(t.columna);
    const QRect campo(total->mapTo(pagina, QPoint(0, 0)), total->size());
    EXPECT_GE(campo.left(), x) << t.total << " starts left of its column";
    EXPECT_LE(campo.left() + campo.width(), x + ancho) << t.total << " ends right of its column";
    EXPECT_GE(campo.top(), view->mapTo(pagina, QPoint(0, view->height())).y()) << t.total << " is not under its grid";
}

TEST_P(TotalesTest, PicturesWhenAsked)
{
    const QString dir = qEnvironmentVariable("VV_FORM_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_FORM_SHOTS to a folder to render each grid with its totals";
    const TotalBajoColumna &t = GetParam();
    QDir().mkpath(dir);
    TFPIC &f = formularioMostrado();
    auto *view = registro(f, t.empresa).get<GridView>(QLatin1String(t.grid));
    ASSERT_NE(view, nullptr);
    traerAlFrente(view);
    for (QWidget *w = view; w; w = w->parentWidget())
        if (auto *box = qobject_cast<QScrollArea *>(w))
            box->ensureWidgetVisible(view, 10, 120);
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    QWidget *marco = view->parentWidget();
    const QRect zona = QRect(view->mapTo(marco, QPoint(0, 0)), view->size()).adjusted(-8, -30, 120, 70)
                           .intersected(marco->rect());
    marco->grab(zona).save(dir + QStringLiteral("/totales_%1%2_%3.png")
                                     .arg(t.empresa ? QStringLiteral("empresa_") : QString(), QLatin1String(t.grid),
                                          QLatin1String(t.total)));
}

INSTANTIATE_TEST_SUITE_P(Totales, TotalesTest, testing::ValuesIn(kTotales),
                         [](const testing::TestParamInfo<TotalBajoColumna> &info) {
                             return vvtest::nombreCaso(info.index, QStringLiteral("%1%2 %3")
                                                                       .arg(info.param.empresa ? "empresa " : "",
                                                                            info.param.grid, info.param.total));
                         });

// The participant's budget per activity names its rows by what they hold ("Costos directes",
// "Costos indirectes"); drawn centred in the first column, a name wider than the column loses
// its start ("ostos directes").
TEST(DibujoGridsTest, TheParticipantsRowNamesFitTheFirstColumn)
{
    TFPIC f;
    auto *view = f.Frame_empresas1()->registry().get<GridView>(QStringLiteral("gridResActPar"));
    ASSERT_NE(view, nullptr);
    QFont negrita(QStringLiteral("Arial"), kPuntosDibujo); // the selected row's font
    negrita.setBold(true);
    const QFontMetrics fm(negrita);
    const int libre = view->grid()->colWidth(0) - 2 - 10; // the cell's lines, the right margin
    for (const QString &nombre : {Presupuesto::EtiquetaCostesDirectos(), Presupuesto::EtiquetaSinActividad(1, 0, 0)})
        EXPECT_LE(fm.horizontalAdvance(QLatin1Char(' ') + nombre), libre) << nombre.toStdString();
}
