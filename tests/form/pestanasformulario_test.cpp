// On every page with tabs of the application form and of the company pages, and on screens from
// 1280 pixels wide up (and the narrower window a document first opens in), each tab stays within
// reach after any selection: whole in view, or brought there by the scroll arrow towards it.
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include "form/crearfpic.h"
#include "form/tframe_empresas.h"
#include "core/registry.h"
#include "form/formwiring.h"
#include "form/partesformulario.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "shell/shellservices.h"
#include "shell/tfprincipal.h"

#include "common/alcancepestanas.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

namespace {

// The page that holds `w` on each page control above it, outermost first.
QList<QPair<QTabWidget *, QWidget *>> paginasDe(QWidget *w)
{
    QList<QPair<QTabWidget *, QWidget *>> camino;
    for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget());
            tabs && tabs->indexOf(p) >= 0)
            camino.prepend({tabs, p});
    return camino;
}

// Where a tab falls short of showing its text whole: outside the bar's width, beside the scroll
// arrows, or narrower than its text and the style's margins around it; empty when it shows whole.
QString faltaEnPestana(QTabBar &bar, int i)
{
    const QRect r = bar.tabRect(i);
    if (r.left() < 0 || r.right() >= bar.width())
        return QStringLiteral("at %1..%2 of a %3 px bar").arg(r.left()).arg(r.right()).arg(bar.width());
    for (QToolButton *b : bar.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            return QStringLiteral("the bar shows its scroll arrows");
    const int texto = bar.fontMetrics().horizontalAdvance(bar.tabText(i));
    if (bar.elideMode() != Qt::ElideNone && r.width() < texto + bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar))
        return QStringLiteral("its text elided (%1 px of text in a %2 px tab)").arg(texto).arg(r.width());
    if (r.width() < texto)
        return QStringLiteral("its text cut (%1 px of text in a %2 px tab)").arg(texto).arg(r.width());
    return {};
}

// A document opened in the main window on a 1280×800 screen fills the work area; there every
// tab of every page control of the form and of the company pages shows whole, text and all,
// with no scroll arrow to reach it.
TEST(PestanasFormularioTest, AtTheSmallestScreenEveryTabOfAnOpenedDocumentShowsWhole)
{
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    anadirInstaladorFormulario([](TFPIC &form, vv::shell::TFPrincipal *) { instalarPartes(form); });
    QDir().mkpath(vv::identidad::GetRutaSolicitudes());
    vv::FicheroDatos::saveEncryptedDocument(
        vv::FicheroDatos::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QStringLiteral("1.0")),
        vv::identidad::ficheroSolicitud(QStringLiteral("P")));
    QDir().mkpath(vv::identidad::carpetaSolicitud(QStringLiteral("P")));
    // Whatever window opens by itself on the way (the documents panel) the user closes.
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    usuario.start(20);
    const std::unique_ptr<vv::shell::ShellServices> servicios = crearServiciosFormulario();
    vv::shell::OnlineRoute enLinea;
    auto principal = std::make_unique<vv::shell::TFPrincipal>(*servicios, enLinea);
    principal->resize(1280, 800);
    principal->show();
    QTest::qWait(100);
    QPointer<TFPIC> form = qobject_cast<TFPIC *>(servicios->abrirDocumento(QStringLiteral("P"), *principal));
    ASSERT_NE(form, nullptr);
    QTest::qWait(50);
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());

    const QString fotos = qEnvironmentVariable("VV_FORM_SHOTS");
    const QList<QTabWidget *> controles = form->findChildren<QTabWidget *>();
    QStringList nombres;
    for (QTabWidget *c : controles)
        nombres << c->objectName();
    // The form's main, project and budget controls and the company pages' own.
    EXPECT_GE(controles.size(), 4) << nombres.join(u' ').toStdString();
    // As the document opens, then with every page the user's answers can bring: the four
    // declarations answered "Sí" on the form and on the company pages.
    const auto marcar = [](const vv::ComponentRegistry &registro, std::initializer_list<const char *> casillas) {
        for (const char *si : casillas) {
            auto *casilla = registro.get<QAbstractButton>(QLatin1String(si));
            ASSERT_NE(casilla, nullptr) << si;
            // Whatever company type leaves each answer open.
            casilla->setEnabled(true);
            casilla->click();
        }
    };
    const std::vector<std::pair<const char *, std::function<void()>>> estados = {
        {"opened", [] {}},
        {"every_page",
         [&] {
             marcar(form->registry(), {"sol2", "sol4", "sol4_1", "sol4_2"});
             marcar(form->Frame_empresas1()->registry(), {"fsol2", "fsol4", "fsol4_1", "fsol4_2"});
         }},
    };
    const auto vistas = [](QTabWidget *c) {
        int n = 0;
        for (int i = 0; i < c->count(); ++i)
            n += c->isTabVisible(i);
        return n;
    };
    QTabWidget *const principales[] = {form->AdvPageControl1(), form->Frame_empresas1()->pageControl()};
    const int alAbrir[] = {vistas(principales[0]), vistas(principales[1])};
    for (const auto &[estado, preparar] : estados) {
        preparar();
        QTest::qWait(20);
        // Each declaration ticked brings its page on the form's and on the company's bar.
        if (estado == estados.back().first)
            for (int k : {0, 1})
                EXPECT_EQ(vistas(principales[k]), alAbrir[k] + 4) << principales[k]->objectName().toStdString();
        for (QTabWidget *c : controles) {
            for (const auto &[tabs, pagina] : paginasDe(c))
                tabs->setCurrentWidget(pagina);
            QTest::qWait(20);
            ASSERT_TRUE(c->tabBar()->isVisible()) << c->objectName().toStdString();
            for (int i = 0; i < c->count(); ++i)
                if (c->isTabVisible(i))
                    EXPECT_EQ(faltaEnPestana(*c->tabBar(), i), QString())
                        << estado << ", " << c->objectName().toStdString() << ", \"" << c->tabText(i).toStdString() << "\"";
            // With VV_FORM_SHOTS set, the main window after a click on each tab of this bar.
            if (!fotos.isEmpty()) {
                QDir().mkpath(fotos);
                for (int i = 0; i < c->count(); ++i) {
                    if (!c->isTabVisible(i))
                        continue;
                    QTest::mouseClick(c->tabBar(), Qt::LeftButton, {}, c->tabBar()->tabRect(i).center());
                    QTest::qWait(20);
                    EXPECT_EQ(c->currentIndex(), i) << c->objectName().toStdString() << ", " << c->tabText(i).toStdString();
                    principal->grab().save(fotos + QStringLiteral("/pestanas_%1_%2_%3_%4.png")
                                                       .arg(QLatin1String(estado))
                                                       .arg(controles.indexOf(c))
                                                       .arg(c->objectName())
                                                       .arg(i, 2, 10, QLatin1Char('0')));
                }
            }
        }
    }
    for (QMdiSubWindow *s : principal->mdiArea()->subWindowList())
        delete s;
    principal.reset();
    quitarInstaladoresFormulario();
}

} // namespace
