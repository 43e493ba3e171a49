// On every page with tabs of the application form and of the company pages, and on screens from
// 1280 pixels wide up (and the narrower window a document first opens in), each tab stays within
// reach after any selection: whole in view, or brought there by the scroll arrow towards it.
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include "common/alcancepestanas.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace vv::form;

TEST(PestanasFormularioTest, EveryTabOfEveryPageControlStaysWithinReachAfterEachSelection)
{
    TFPIC form;
    QTabWidget *principal = form.AdvPageControl1();
    ASSERT_NE(principal, nullptr);
    QWidget *pagina5 = form.findChild<QWidget *>(QStringLiteral("pagina5"));
    ASSERT_NE(pagina5, nullptr);
    // Each page control, with the page of the main control it stands on.
    struct Control {
        QTabWidget *tabs;
        QWidget *en;
    };
    QList<Control> controles = {{principal, nullptr}};
    for (const char *n : {"AdvPageControl2", "AdvPageControl3"}) {
        auto *tabs = form.findChild<QTabWidget *>(QLatin1String(n));
        ASSERT_NE(tabs, nullptr) << n;
        controles.append({tabs, tabs->parentWidget()});
    }
    QTabWidget *empresa = form.Frame_empresas1()->pageControl();
    ASSERT_NE(empresa, nullptr);
    controles.append({empresa, pagina5});

    form.show();
    for (int ancho : {520, 1280, 1366, 1600, 1920}) {
        form.resize(ancho, 760);
        for (const Control &c : controles) {
            if (c.en)
                principal->setCurrentWidget(c.en);
            QCoreApplication::processEvents();
            ASSERT_TRUE(c.tabs->tabBar()->isVisible()) << c.tabs->objectName().toStdString();
            for (int i = 0; i < c.tabs->count(); ++i) {
                if (!c.tabs->isTabVisible(i))
                    continue;
                c.tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                EXPECT_EQ(vvtest::pestanasFueraDeAlcance(*c.tabs), QStringList())
                    << ancho << " px, " << c.tabs->objectName().toStdString() << ": "
                    << c.tabs->tabText(i).toStdString() << " selected";
            }
        }
    }
}
