/*
 * Exercises the dock panels and handler that lay out dockable windows along a main window's edges,
 * the comma text that layouts are stored in, and the tabbed hosts that put several windows in one
 * docked place. The panel tests drive a TDockPanel directly through drop, undock and
 * splitterMoved, and through the handler's re-layout calls, with a fake client whose visibility a
 * flag sets. The layout tests save a layout with GuardarDisposicion and feed it back to
 * CargarDisposicion, on the real main window or on a bare QMainWindow. The sizes the tests expect
 * are 200 for a first docking and never less than 50 left by a splitter drag.
 */
#include "shell/docking.h"

#include "principal_fakes.h"

#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vv::shell::DockAlign;
using vv::shell::DockRect;
using vv::shell::TDockHandler;
using vv::shell::TDockPanel;

// Docked window for the panel tests: the panel reads dockVisible() when it re-lays out, and a test
// clears visible to make the panel collapse.
struct Client : vv::shell::DockClient {
    bool visible = true;
    bool dockVisible() const override { return visible; }
};

class DockPanelTest : public ::testing::Test {
protected:
    // The panel takes the handler by reference, so handler must be declared before panel; members
    // start in declaration order, not in the order of this list.
    DockPanelTest() : panel(QStringLiteral("DockPanel3"), DockAlign::Bottom, handler)
    {
        // Counts each re-layout the handler reports, so a test can check one notice per call.
        handler.OnChange = [this] { ++changes; };
    }
    TDockHandler handler;
    TDockPanel panel;
    Client form;
    int changes = 0;
};

TEST_F(DockPanelTest, APanelWithoutAVisibleWindowCollapsesAndEveryRelayoutNotifies)
{
    panel.drop(&form);
    form.visible = false;
    // With its only window hidden, a re-layout leaves the panel with no extent and no splitter.
    handler.Reorganizar();
    EXPECT_EQ(panel.extent(), 0);
    EXPECT_FALSE(panel.hasSplitter());
    handler.Actualizar();
    // One notice from Reorganizar and one from Actualizar, even though the panel stayed collapsed.
    EXPECT_EQ(changes, 2);
}

TEST_F(DockPanelTest, TheFirstDockingOpensThePanelAtItsDockedSize)
{
    panel.drop(&form);
    handler.Actualizar();
    // The panel opens at its default docked size of 200.
    EXPECT_EQ(panel.extent(), 200);
    EXPECT_TRUE(panel.hasSplitter());
}

TEST_F(DockPanelTest, DockingAgainIntoThePanelKeepsItsSize)
{
    panel.drop(&form);
    // The drag makes 180 the docked size, which the undock and drop that follow must keep instead
    // of going back to 200.
    panel.splitterMoved(180);
    panel.undock(&form); // the toolkit undocks before it docks again
    panel.drop(&form);
    handler.Actualizar();
    EXPECT_EQ(panel.extent(), 180);
}

TEST_F(DockPanelTest, DraggingOutAndBackReopensAtThePreviousSize)
{
    panel.drop(&form);
    panel.splitterMoved(240);
    panel.undock(&form);
    // Undocking collapses the panel at once, yet it remembers 240 for the next drop, which reopens
    // it without any re-layout.
    EXPECT_EQ(panel.extent(), 0);
    EXPECT_FALSE(panel.hasSplitter());
    panel.drop(&form);
    EXPECT_EQ(panel.extent(), 240);
}

TEST_F(DockPanelTest, AfterTheWindowWasHiddenTheNextDockingOpensAtTheMinimum)
{
    panel.drop(&form);
    form.visible = false; // hidden: the re-layout collapses the panel
    handler.Actualizar();
    panel.undock(&form);
    panel.drop(&form);
    form.visible = true;
    handler.Actualizar();
    // A panel that collapsed because its window was hidden reopens at the minimum of 50, not at
    // its docked size of 200.
    EXPECT_EQ(panel.extent(), 50);
}

// One splitter drag: the extent dragged to and the extent the panel must end with.
struct SplitterCase {
    int moved;
    int expected;
};

class SplitterRuleTest : public DockPanelTest, public ::testing::WithParamInterface<SplitterCase> {};

TEST_P(SplitterRuleTest, ThePanelNeverShrinksBelowItsMinimum)
{
    panel.drop(&form);
    panel.splitterMoved(GetParam().moved);
    // Drags below 50 end at 50; any drag of 50 or more is kept, so 49 gives 50 while 51 stays 51.
    EXPECT_EQ(panel.extent(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitterRuleTest,
                         ::testing::Values(SplitterCase{10, 50}, SplitterCase{49, 50}, SplitterCase{50, 50},
                                           SplitterCase{51, 51}, SplitterCase{320, 320}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.moved); });

TEST_F(DockPanelTest, PreviewOverTheCollapsedBottomPanelRisesFromItsBottomEdge)
{
    // For a bottom panel the preview spans the given width of 800 and rises the docked size of 200
    // above the bottom edge at 0, to -200.
    EXPECT_EQ(panel.previewRect(800, 0, 800, 0), (DockRect{0, -200, 800, 0}));
    panel.DockedSize = 20; // raised to the minimum first
    EXPECT_EQ(panel.previewRect(800, 0, 800, 0), (DockRect{0, -50, 800, 0}));
}

TEST(DockPanelAlignTest, PreviewTakesTheDockedSizeAlongTheDockedEdge)
{
    TDockHandler handler;
    TDockPanel left(QStringLiteral("l"), DockAlign::Left, handler);
    TDockPanel right(QStringLiteral("r"), DockAlign::Right, handler);
    TDockPanel top(QStringLiteral("t"), DockAlign::Top, handler);
    // A left panel previews 200 wide from its edge, a right one 200 back from its edge to -200,
    // and a top one 200 down.
    EXPECT_EQ(left.previewRect(0, 300, 0, 300), (DockRect{0, 0, 200, 300}));
    EXPECT_EQ(right.previewRect(0, 300, 0, 300), (DockRect{-200, 0, 0, 300}));
    EXPECT_EQ(top.previewRect(500, 0, 500, 0), (DockRect{0, 0, 500, 200}));
}

TEST_F(DockPanelTest, DraggingAWindowOverItselfNeverDropsOnTheClient)
{
    const DockRect bounds{0, 0, 100, 100};
    // Dropping a window onto itself is refused, and the panel's DropOnClient flag stays false.
    EXPECT_FALSE(panel.dropOnClient(&form, &form, bounds, 50, 50, false, false));
    EXPECT_FALSE(panel.DropOnClient);
    Client other;
    // Over another window within bounds 0..100, the point 20,20 is accepted, while x = 80 and x =
    // 19 at y = 50 are both refused.
    EXPECT_TRUE(panel.dropOnClient(&form, &other, bounds, 20, 20, false, false));
    EXPECT_FALSE(panel.dropOnClient(&form, &other, bounds, 80, 50, false, false)); // right edge is outside
    EXPECT_FALSE(panel.dropOnClient(&form, &other, bounds, 19, 50, false, false));
}

using vv::shell::commatext::booleano;
using vv::shell::commatext::escribir;
using vv::shell::commatext::leer;

TEST(CommaTextTest, OnlyUpperCaseFalseReadsAsFalse)
{
    // booleano reads only the exact text FALSE as false; lower case, an empty value and a missing
    // key all read as true.
    const auto items = leer(QStringLiteral("a=FALSE,b=false,c=,d=TRUE"));
    EXPECT_FALSE(booleano(items, QStringLiteral("a")));
    EXPECT_TRUE(booleano(items, QStringLiteral("b")));
    EXPECT_TRUE(booleano(items, QStringLiteral("c")));
    EXPECT_TRUE(booleano(items, QStringLiteral("d")));
    EXPECT_TRUE(booleano(items, QStringLiteral("absent")));
}

TEST(CommaTextTest, ValuesWithBlanksCommasAndQuotesRoundTrip)
{
    const QList<QPair<QString, QString>> items = {{QStringLiteral("a"), QStringLiteral("x y")},
                                                  {QStringLiteral("b"), QStringLiteral("p,q")},
                                                  {QStringLiteral("c"), QStringLiteral("say \"hi\"")},
                                                  {QStringLiteral("d"), QStringLiteral("plain")}};
    // escribir quotes values holding blanks, commas or quotes, so that leer gives back the same
    // pairs in the same order.
    EXPECT_EQ(leer(escribir(items)), items);
    // Unquoted blanks split items too.
    EXPECT_EQ(leer(QStringLiteral("a=1 b=2")).size(), 2);
}

class DockLayoutTest : public ::testing::Test {
protected:
    // services and route both take reg, so reg is declared before them.
    DockLayoutTest() : services(reg), route(reg), principal(services, route) {}
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    vvtest::Registro reg;
    vvtest::FakeServices services;
    vvtest::FakeRoute route;
    vv::shell::TFPrincipal principal;
};

TEST_F(DockLayoutTest, AnEmptyLayoutRestoresNothing)
{
    vv::shell::TFErrores &errores = principal.FErrores();
    const QRect before = errores.geometry();
    // An empty layout leaves the error list hidden with its geometry unchanged and the bottom
    // panel collapsed.
    principal.GetDockHandler().CargarDisposicion(QString());
    EXPECT_TRUE(errores.isHidden());
    EXPECT_EQ(errores.geometry(), before);
    EXPECT_EQ(principal.DockPanel3().extent(), 0);
}

TEST_F(DockLayoutTest, ASavedLayoutEndsWithItsVersionAndReadsBack)
{
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    principal.acoplarErrores();
    const QString text = principal.GetDockHandler().GuardarDisposicion();
    // The saved text ends with its version entry, which the output shows in full if the check
    // fails.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Version=1"))) << text.toStdString();
    principal.ocultarErrores();
    // Loading the saved text after hiding the error list docks it back into DockPanel3 and shows
    // it.
    principal.GetDockHandler().CargarDisposicion(text);
    EXPECT_EQ(principal.FErrores().host(), &principal.DockPanel3());
    EXPECT_FALSE(principal.FErrores().isHidden());
}

TEST_F(DockLayoutTest, TheErrorListDocksAtTheBottomAndReopensAtTheMinimumAfterBeingHidden)
{
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    vv::shell::TFErrores &errores = principal.FErrores();
    principal.acoplarErrores();
    EXPECT_EQ(principal.dockWidgetArea(&errores), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(errores.isFloating());
    // Docked at the bottom, the error list opens the panel at 200; hidden, the panel collapses to
    // 0; docked again, it opens at 50.
    EXPECT_EQ(principal.DockPanel3().extent(), 200);
    principal.ocultarErrores();
    EXPECT_EQ(principal.DockPanel3().extent(), 0);
    principal.acoplarErrores();
    EXPECT_EQ(principal.DockPanel3().extent(), 50);
    EXPECT_TRUE(errores.EsVisible());
}


// Tabbed hosts and the two layout formats, on a main window with a panel at each side.
class TabbedHostTest : public ::testing::Test {
protected:
    // The forms take main as parent, and as members declared after it they are destroyed first, so
    // main never deletes them as its children.
    TabbedHostTest()
        : bottom(QStringLiteral("dpBottom"), DockAlign::Bottom, handler),
          left(QStringLiteral("dpLeft"), DockAlign::Left, handler),
          a(QStringLiteral("Finestra A"), handler, &main), b(QStringLiteral("Finestra B"), handler, &main),
          c(QStringLiteral("Finestra C"), handler, &main)
    {
        // The handler's owner is set before any window docks.
        handler.Owner = &main;
        a.setObjectName(QStringLiteral("FormA"));
        b.setObjectName(QStringLiteral("FormB"));
        c.setObjectName(QStringLiteral("FormC"));
        main.setCentralWidget(new QWidget(&main));
        main.resize(900, 700);
        main.show();
    }
    QMainWindow main;
    TDockHandler handler;
    TDockPanel bottom, left;
    vv::shell::TDockableForm a, b, c;
};

TEST_F(TabbedHostTest, ADropOnADockedWindowBuildsAHostInItsPlace)
{
    bottom.TabPosition = 1;
    a.ManualDock(bottom);
    a.show();
    // Dropping b on the docked a builds a host in a's place: a leaves the panel for the host, the
    // host takes the title of b and the panel's TabPosition of 1, and the handler lists one host.
    vv::shell::TPageControlHost *h = handler.ConstruirHost(bottom, a, b);
    EXPECT_EQ(h->host(), &bottom);
    EXPECT_EQ(h->formas(), (QList<vv::shell::TDockableForm *>{&a, &b}));
    EXPECT_EQ(a.tabHost(), h);
    EXPECT_EQ(a.host(), nullptr);
    EXPECT_EQ(a.LastHostClass(), QStringLiteral("TPageControlHost"));
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Finestra B"));
    EXPECT_EQ(h->TabPos(), 1);
    EXPECT_GT(bottom.extent(), 0) << "the panel stays open";
    EXPECT_EQ(handler.hosts().size(), 1u);
}

TEST_F(TabbedHostTest, AnUndockThatLeavesOnePageGivesItTheHostsPlace)
{
    a.ManualDock(bottom);
    a.show();
    // A QPointer lets the test see the host delete itself.
    QPointer<vv::shell::TPageControlHost> h = handler.ConstruirHost(bottom, a, b);
    h->PageControlUnDock(b);
    EXPECT_EQ(b.tabHost(), nullptr);
    EXPECT_TRUE(b.isFloating());
    // The host goes away later, from the event loop, so the test waits for the pointer to clear,
    // up to 60000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.isNull(); }, 60000)) << "the host closes itself";
    EXPECT_TRUE(handler.hosts().empty());
    // The page that remains, a, takes the host's place in the bottom panel.
    EXPECT_EQ(a.host(), &bottom);
    EXPECT_FALSE(a.isHidden());
    EXPECT_GT(bottom.extent(), 0);
}

TEST_F(TabbedHostTest, TheCurrentLayoutRestoresItsHostsPagesAndPanels)
{
    c.ManualDock(left);
    c.show();
    // A host named "Pestanyes" holding a and b, with tab position 3, docked at the bottom, a shown
    // and current, b hidden, next to c docked on the left.
    auto *h = new vv::shell::TPageControlHost(handler, &main, QStringLiteral("Pestanyes"));
    h->Acoplar(a);
    h->Acoplar(b);
    h->setTabPos(3);
    h->PageControl->setCurrentIndex(0);
    h->ManualDock(bottom);
    h->show();
    a.Mostrar(true);
    b.Mostrar(false);
    h->PageControl->setCurrentWidget(&a);
    const QString text = handler.GuardarDisposicion();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Version=1"))) << text.toStdString();

    // An empty layout undocks every window and removes the host, so that the load that follows
    // must rebuild all of it.
    handler.CargarDisposicion(QString()); // everything leaves its place, the host goes
    EXPECT_TRUE(handler.hosts().empty());
    EXPECT_EQ(a.tabHost(), nullptr);
    EXPECT_EQ(c.host(), nullptr);

    handler.CargarDisposicion(text);
    ASSERT_EQ(handler.hosts().size(), 1u);
    vv::shell::TPageControlHost *r = handler.host(QStringLiteral("Pestanyes"));
    ASSERT_NE(r, nullptr);
    // The reload rebuilds the host by its name, with the pages in the same order, the current
    // page, page visibility and tab position as saved.
    EXPECT_EQ(r->formas(), (QList<vv::shell::TDockableForm *>{&a, &b}));
    EXPECT_EQ(r->PageControl->currentWidget(), &a);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Finestra A"));
    EXPECT_TRUE(r->paginaVisible(&a));
    EXPECT_FALSE(r->paginaVisible(&b));
    EXPECT_EQ(r->TabPos(), 3);
    EXPECT_EQ(r->host(), &bottom);
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(c.host(), &left);
    EXPECT_FALSE(c.isHidden());
}

TEST_F(TabbedHostTest, TheEarlierLayoutBuildsATabbedHostForEachSide)
{
    using vv::shell::commatext::escribir;
    const QString estado = QStringLiteral("Left=0,Top=0,Width=200,Height=150,Visible=TRUE,Floating=FALSE");
    const QString pcBottom = escribir({{QStringLiteral("Width"), QStringLiteral("500")},
                                       {QStringLiteral("Height"), QStringLiteral("180")},
                                       {QStringLiteral("TabIndex"), QStringLiteral("1")},
                                       {QStringLiteral("FormA"), estado},
                                       {QStringLiteral("FormB"), estado}});
    const QString floating = escribir({{QStringLiteral("FormC"),
                                        QStringLiteral("Left=40,Top=50,Width=220,Height=160,Visible=TRUE,Floating=TRUE")}});
    QString mainForm;
    // Keys the handler doesn't restore itself reach this callback as comma text, here the MainForm
    // entry as "MainForm=x".
    handler.OnLoadOtherHosts = [&](const QString &t) { mainForm = t; };
    // A side with three items or fewer has no host; a side without its panel keeps its windows out.
    handler.CargarDisposicion(escribir({{QStringLiteral("Floating"), floating},
                                        {QStringLiteral("MainForm"), QStringLiteral("x")},
                                        {QStringLiteral("pcLeft"), QStringLiteral("Width=90,Height=90,TabIndex=0")},
                                        {QStringLiteral("pcBottom"), pcBottom}}));
    EXPECT_EQ(mainForm, QStringLiteral("MainForm=x"));
    ASSERT_EQ(handler.hosts().size(), 1u);
    vv::shell::TPageControlHost *h = handler.host(QStringLiteral("pcBottom"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->host(), &bottom);
    EXPECT_EQ(h->formas(), (QList<vv::shell::TDockableForm *>{&a, &b}));
    // TabIndex 1 makes the second page, b, current.
    EXPECT_EQ(h->PageControl->currentWidget(), &b) << "TabIndex selects the page";
    EXPECT_FALSE(h->isHidden());
    // The bottom panel opens at the side's Height of 180, while the left side, which gets no host,
    // stays collapsed.
    EXPECT_EQ(bottom.extent(), 180);
    EXPECT_EQ(left.extent(), 0);
    EXPECT_FALSE(handler.LoadingLayout);
    EXPECT_EQ(c.tabHost(), nullptr);
    // The floating window gets the geometry of its entry and stays out of any host.
    EXPECT_EQ(c.geometry(), QRect(40, 50, 220, 160));
    EXPECT_FALSE(c.isHidden());
}

} // namespace
