// The drawn grids of the form and the company pages: every grid the table names is drawn with
// its variant on its own owner, and, when asked, a picture of one grid of each variant.
#include "form/dibujogrids.h"

#include "core/griddata.h"
#include "core/widgets/gridview.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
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
