/*
 * Tests the main window's actions: how its menus and toolbars are laid out, and what each action
 * does with the active document. The fixture builds a TFPrincipal over fake services and a fake
 * route. These, and each FakeDocument opened with abrir, write their calls into one shared
 * Registro. Each test triggers actions by object name, then checks the calls in reg.llamadas and
 * the prompts captured by the FakePrompter. Tests that depend on visibility, geometry or focus
 * show the window and wait for it first. Two parameterised suites cover tiling and the cut, copy
 * and paste actions on a focused field.
 */
#include "shell/acciones.h"

#include "core/vverror.h"
#include "principal_fakes.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using vvtest::FakeDocument;

// The message shown after a validation that finds no problems; two tests expect it as the only
// prompt.
const QString kExito = QString::fromUtf8("Les dades han estat validades amb èxit.");

class AccionesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so reg exists before services and route take it, and
    // principal comes last, once services and route are built.
    AccionesTest() : services(reg), route(reg), principal(services, route) {}

    // The document is parented to the main window and added to it, so it becomes the active one.
    // The log is then cleared, so calls made while opening never reach a test's expectations.
    FakeDocument *abrir(const QString &nombre)
    {
        auto *d = new FakeDocument(nombre, reg, &principal);
        principal.agregar(d);
        reg.llamadas.clear();
        return d;
    }
    // Finds the action by object name. Because ASSERT_NE sits in a void helper, a missing name is
    // recorded as a fatal failure but only returns from this helper.
    void disparar(const char *nombre)
    {
        QAction *a = principal.accion(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }

    // Declared first, so the program folder is set before the main window is built and outlives
    // it.
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    // Shared call log; document calls carry the document's name as a prefix ("D:puede"), while
    // calls from services and route are bare ("aviso", "obtener").
    vvtest::Registro reg;
    vvtest::FakeServices services;
    vvtest::FakeRoute route;
    vv::shell::TFPrincipal principal;
};

// The menu bar must hold exactly five menus, in this order, with exactly these entries.
TEST_F(AccionesTest, MenusHoldTheActionsInTheirOrder)
{
    QStringList titles;
    for (QAction *m : principal.menuBar()->actions())
        titles << m->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Fitxer"), QString::fromUtf8("&Modificació"),
                                   QString::fromUtf8("&Sol·licitud"), QStringLiteral("&Ajuda"), QStringLiteral("F&inestra")}));
    // Renders a separator as "-", so the comparisons also pin where each separator stands.
    auto items = [&](int i) {
        QStringList out;
        for (QAction *a : principal.menuBar()->actions().at(i)->menu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(items(0), (QStringList{QStringLiteral("&Nova"), QStringLiteral("&Panell de control"), QStringLiteral("&Desa"),
                                     QStringLiteral("&Surt")}));
    EXPECT_EQ(items(1), (QStringList{QStringLiteral("&Retallar"), QStringLiteral("C&opiar"), QStringLiteral("&Enganxar")}));
    EXPECT_EQ(items(2), (QStringList{QStringLiteral("&Generar esborrany"), QStringLiteral("&Validar document"),
                                     QString::fromUtf8("Validar i generar annex sol·licitud"), QStringLiteral("&Editar"),
                                     QStringLiteral("-"), QStringLiteral("I&mprimir Errors")}));
    EXPECT_EQ(items(3), (QStringList{QString::fromUtf8("&Funcionamet de l'aplicació"), QStringLiteral("&Web de DUDAV"),
                                     QString::fromUtf8("Configuració"), QStringLiteral("-"),
                                     QString::fromUtf8("&Quant a l'aplicació ...")}));
    EXPECT_EQ(items(4), (QStringList{QStringLiteral("&Trencada"), QStringLiteral("&Mosaic horitzontal"),
                                     QStringLiteral("M&osaic vertical")}));
}

// Each toolbar is found by object name and its actions compared by object name. The order of the
// toolbars themselves is then checked separately.
TEST_F(AccionesTest, ToolBarsHoldTheirButtonsInOrder)
{
    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("MArchivo"), {"Salir", "Nueva", "Panel", "Guardar"}},
        {QStringLiteral("ActionToolBar1"), {"EditPaste1", "EditCopy1", "EditCut1"}},
        {QStringLiteral("MValidar"), {"Validar", "Borrador"}},
        {QStringLiteral("MImprimir"), {"Imprimir", "Action1", "Editar"}},
        {QStringLiteral("Merrores"), {"ConfigCentral"}},
        {QStringLiteral("MVentana"), {"WindowTileVertical1", "WindowTileHorizontal1", "WindowCascade1"}},
    };
    QStringList order;
    // Direct children only, in child order, so this checks the order in which the toolbars were
    // added, not their placement on screen.
    for (QToolBar *tb : principal.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        order << tb->objectName();
    QStringList expectedOrder;
    for (const auto &e : expected) {
        expectedOrder << e.first;
        auto *tb = principal.findChild<QToolBar *>(e.first);
        ASSERT_NE(tb, nullptr);
        QStringList names;
        for (QAction *a : tb->actions())
            names << a->objectName();
        EXPECT_EQ(names, e.second) << e.first.toStdString();
    }
    EXPECT_EQ(order, expectedOrder);
    // Only some toolbars show text beside their icons; MImprimir does, MArchivo shows icons only.
    EXPECT_EQ(principal.findChild<QToolBar *>(QStringLiteral("MImprimir"))->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(principal.findChild<QToolBar *>(QStringLiteral("MArchivo"))->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The icon text "&Configuració" differs from the tooltip "Confi&guració" checked in a later
    // test, so the two are set independently.
    EXPECT_EQ(principal.accion(QStringLiteral("ConfigCentral"))->iconText(), QString::fromUtf8("&Configuració"));
}

TEST_F(AccionesTest, ShortcutsAndTheActionsThatStandNowhere)
{
    EXPECT_EQ(principal.accion(QStringLiteral("EditCut1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(principal.accion(QStringLiteral("EditCopy1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(principal.accion(QStringLiteral("EditPaste1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(principal.accion(QStringLiteral("ConfigCentral"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    // These four actions have no shortcut. Any object they are attached to other than the main
    // window fails the check, so they sit on no menu or toolbar.
    for (const char *n : {"Action2", "Enviar", "ConfInt", "Action3"}) {
        QAction *a = principal.accion(QLatin1String(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_TRUE(a->shortcut().isEmpty()) << n;
        for (QObject *w : a->associatedObjects())
            EXPECT_TRUE(w == &principal) << n << " stands on " << w->objectName().toStdString();
    }
    EXPECT_EQ(principal.accion(QStringLiteral("Enviar"))->toolTip(), QString::fromUtf8("Presentación por internet"));
    EXPECT_EQ(principal.accion(QStringLiteral("Action2"))->text(), QStringLiteral("Obtenir Codi DUDAV"));
}

// Each listed action's tooltip is checked against its own text; Nueva's tooltip, for example, is
// "Nova", without the "&" of its caption "&Nova".
TEST_F(AccionesTest, HintsAreTheCaptionsSaveTheListedExceptions)
{
    const QList<QPair<const char *, QString>> casos = {
        {"Nueva", QStringLiteral("Nova")},
        {"Imprimir", QString::fromUtf8("Validar i generar annex sol·licitud")},
        {"Action1", QStringLiteral("Imprimir Errors")},
        {"Enviar", QString::fromUtf8("Presentación por internet")},
        {"ConfigCentral", QString::fromUtf8("Confi&guració")},
        {"Action3", QString::fromUtf8("Configurar Impressió")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(principal.accion(QLatin1String(c.first))->toolTip(), c.second) << c.first;
}

// With no document open, each document action must return before calling anything or raising a
// prompt.
TEST_F(AccionesTest, DocumentActionsDoNothingWithoutADocument)
{
    for (const char *n : {"Guardar", "Borrador", "Validar", "Imprimir", "Editar", "Action1", "Enviar", "Action2"})
        disparar(n);
    EXPECT_TRUE(reg.llamadas.isEmpty());
    EXPECT_TRUE(prompter.records().isEmpty());
}

// The refusal stops the action; the actions whose result the user waits for (a saved file, a
// drawn annex) say that nothing was done, and why.
TEST_F(AccionesTest, AFieldThatKeepsTheFocusStopsEveryDocumentAction)
{
    // puede = false makes the document refuse, as when a field keeps the focus. Entries with
    // nullptr expect no prompt at all.
    FakeDocument *d = abrir(QStringLiteral("D"));
    d->puede = false;
    const std::pair<const char *, const char *> casos[] = {
        {"Guardar", "No s'han desat les dades"}, {"Borrador", "No s'ha generat l'esborrany"},
        {"Imprimir", "No s'ha generat l'annex"},  {"Validar", nullptr},
        {"Action1", nullptr},                     {"Enviar", nullptr}};
    for (const auto &[n, dicho] : casos) {
        reg.llamadas.clear();
        prompter.clear();
        disparar(n);
        // Only the check itself is recorded, so the refusal stops each action before it reaches
        // the document's own work.
        EXPECT_EQ(reg.llamadas, QStringList{QStringLiteral("D:puede")}) << n;
        if (dicho)
            EXPECT_EQ(prompter.texts(), QStringList{vv::shell::textoAccionDetenida(QString::fromUtf8(dicho))}) << n;
        else
            EXPECT_TRUE(prompter.records().isEmpty()) << n;
    }
    // The reason text is built around the given action text: "X" gives a text that starts with "X:
    // el camp ".
    EXPECT_TRUE(vv::shell::textoAccionDetenida(QStringLiteral("X")).startsWith(QStringLiteral("X: el camp ")));
}

// B was opened last, so it is the active document. Each of the two actions asks puede before doing
// its work.
TEST_F(AccionesTest, SaveAndDraftWorkOnTheActiveDocument)
{
    abrir(QStringLiteral("A"));
    abrir(QStringLiteral("B"));
    disparar("Guardar");
    disparar("Borrador");
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("B:puede"), QStringLiteral("B:guardar"), QStringLiteral("B:puede"),
                                         QStringLiteral("B:pdf 1 sin")}));
}

TEST_F(AccionesTest, ValidatingACleanDocumentHidesTheListAndReportsSuccess)
{
    // The window is shown so that EsVisible and the dock area reflect a real layout.
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    FakeDocument *d = abrir(QStringLiteral("D"));
    d->problemas = {QStringLiteral("falta")};
    disparar("Validar");
    // With one problem, the list docks at the bottom and no prompt is raised.
    EXPECT_TRUE(principal.FErrores().EsVisible());
    EXPECT_EQ(principal.dockWidgetArea(&principal.FErrores()), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(prompter.records().isEmpty());

    // With no problems, the same action hides the list and shows the success message once.
    d->problemas.clear();
    disparar("Validar");
    EXPECT_FALSE(principal.FErrores().EsVisible());
    EXPECT_EQ(prompter.texts(), QStringList{kExito});
}

TEST_F(AccionesTest, TheAnnexWithProblemsDocksTheListAndGivesNoCode)
{
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    FakeDocument *d = abrir(QStringLiteral("D"));
    d->problemas = {QStringLiteral("u"), QStringLiteral("dos")};
    disparar("Imprimir");
    // With problems, the action stops after validating: neither "aviso" nor "D:generar" is
    // recorded, and the list holds one row per problem.
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("D:puede"), QStringLiteral("D:validar")}));
    EXPECT_TRUE(principal.FErrores().EsVisible());
    EXPECT_EQ(principal.FErrores().entries().rowCount(), 2);
}

TEST_F(AccionesTest, TheAnnexWithoutProblemsShowsTheNoticeFirst)
{
    abrir(QStringLiteral("D"));
    disparar("Imprimir");
    // Without problems, the notice ("aviso") comes between validating and generating.
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("D:puede"), QStringLiteral("D:validar"), QStringLiteral("aviso"),
                                         QStringLiteral("D:generar")}));
}

TEST_F(AccionesTest, EditAnsweredNoChangesNothingAndAsksNoFieldCheck)
{
    FakeDocument *d = abrir(QStringLiteral("D"));
    // Editar is enabled only once the document has a code and actualizarAcciones has run, as a
    // later test shows.
    d->codigo = true;
    principal.actualizarAcciones();
    prompter.answer(false);
    disparar("Editar");
    // Answering no records no call at all, not even puede, and raises exactly one question.
    EXPECT_TRUE(reg.llamadas.isEmpty());
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(prompter.lastText().endsWith(QStringLiteral("Desitja modificar les dades?")));
    prompter.answer(true);
    disparar("Editar");
    EXPECT_EQ(reg.llamadas, QStringList{QStringLiteral("D:desbloquear")});
}

// "Editar" with the document windows maximized, the other document left in front (as the final
// annex can leave it), or brought there while the document is reopened: the question and the
// result show over the document it acts on.
TEST_F(AccionesTest, EditarShowsItsQuestionAndResultOverTheDocumentItActsOn)
{
    // Records which subwindow is in front and which is active at the moment the question is asked,
    // then answers as the base prompter does.
    class Preguntas : public vvtest::FakePrompter {
    public:
        std::function<void()> alPreguntar;
        bool confirm(const QString &text, vv::PromptIcon icon, const QString &caption) override
        {
            alPreguntar();
            return FakePrompter::confirm(text, icon, caption);
        }
    } preguntas;
    // Raises the other document's window right after unlocking, so the result can be checked when
    // something else comes to the front during reopening.
    class Reabre : public FakeDocument {
    public:
        using FakeDocument::FakeDocument;
        std::function<void()> alDesbloquear;
        void Desbloquear() override
        {
            FakeDocument::Desbloquear();
            alDesbloquear();
        }
    };
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    auto *d1 = new Reabre(QStringLiteral("D1"), reg, &principal);
    principal.agregar(d1);
    abrir(QStringLiteral("D2"));
    d1->codigo = true;
    QMdiArea *area = principal.mdiArea();
    // All windows are maximized. d1 is made active, then s2 is raised, so d1 is active while s2 is
    // in front; the two ASSERTs confirm that starting state.
    for (QMdiSubWindow *s : area->subWindowList())
        s->showMaximized();
    principal.activar(d1);
    QMdiSubWindow *s1 = area->subWindowList()[0];
    QMdiSubWindow *s2 = area->subWindowList()[1];
    // The last window in stacking order is the topmost one.
    const auto alFrente = [&] { return area->subWindowList(QMdiArea::StackingOrder).last(); };
    s2->raise();
    ASSERT_EQ(principal.activa(), d1);
    ASSERT_EQ(alFrente(), s2);

    QMdiSubWindow *alPreguntar = nullptr;
    QMdiSubWindow *activaAlPreguntar = nullptr;
    preguntas.alPreguntar = [&] {
        alPreguntar = alFrente();
        activaAlPreguntar = area->activeSubWindow();
    };
    d1->alDesbloquear = [&] { s2->raise(); };
    preguntas.answer(true);
    disparar("Editar");
    EXPECT_EQ(reg.llamadas, QStringList{QStringLiteral("D1:desbloquear")});
    // Both when the question is asked and after unlocking, the document acted on (s1) must be in
    // front and active, even though s2 was raised before and during the action.
    EXPECT_EQ(alPreguntar, s1);
    EXPECT_EQ(activaAlPreguntar, s1);
    EXPECT_EQ(alFrente(), s1);
    EXPECT_EQ(area->activeSubWindow(), s1);
}

TEST_F(AccionesTest, PrintingErrorsWithAVisibleListDoesNotValidateAgain)
{
    // Counts prints. Returning ++n gives true on every call, because n is never zero after the
    // increment (the first call makes n 1).
    class Printer : public vv::shell::HtmlPrinter {
    public:
        int n = 0;
        bool imprimir(const QString &) override { return ++n; }
    } printer;
    // Installs the counting printer and keeps the previous one, which is put back at the end of
    // the test.
    vv::shell::HtmlPrinter *prev = vv::shell::setHtmlPrinter(&printer);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    FakeDocument *d = abrir(QStringLiteral("D"));
    d->problemas = {QStringLiteral("falta")};
    disparar("Validar");
    reg.llamadas.clear();
    disparar("Action1");
    // While the list is visible, printing errors skips validation: only puede is recorded, and one
    // print is made.
    EXPECT_EQ(reg.llamadas, QStringList{QStringLiteral("D:puede")});
    EXPECT_EQ(printer.n, 1);

    // Hidden list: validates first, then prints, or reports success when nothing was found.
    principal.ocultarErrores();
    reg.llamadas.clear();
    disparar("Action1");
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("D:puede"), QStringLiteral("D:validar")}));
    EXPECT_EQ(printer.n, 2);
    EXPECT_FALSE(principal.FErrores().EsVisible());
    d->problemas.clear();
    // With the list hidden and no problems, the action validates and does not print, so n stays 2,
    // the list stays hidden, and the success message is shown.
    disparar("Action1");
    EXPECT_EQ(printer.n, 2);
    EXPECT_EQ(prompter.texts(), QStringList{kExito});
    vv::shell::setHtmlPrinter(prev);
}

TEST_F(AccionesTest, AFailureInsideAnActionIsShownAndTheProgramGoesOn)
{
    // A services fake whose about box throws. A separate main window is built over it, so the
    // exception starts inside an action's slot.
    class Falla : public vvtest::FakeServices {
    public:
        using FakeServices::FakeServices;
        void acercaDe(QWidget *) override { throw VvError(QStringLiteral("Cannot open file \"x\"")); }
    } falla(reg);
    vv::shell::TFPrincipal p(falla, route);
    p.accion(QStringLiteral("Acercade"))->trigger();
    // The exception becomes exactly one prompt, with its text unchanged and the Error icon, and
    // the test goes on afterwards.
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Cannot open file \"x\""));
    EXPECT_EQ(prompter.records().last().icon, vv::PromptIcon::Error);
}

TEST_F(AccionesTest, WindowActionsAreEnabledWhileADocumentIsOpen)
{
    QAction *cascade = principal.accion(QStringLiteral("WindowCascade1"));
    QAction *editar = principal.accion(QStringLiteral("Editar"));
    // The window actions are disabled with no document and enabled by opening one. Editar also
    // needs a code and a refresh of the actions.
    EXPECT_FALSE(cascade->isEnabled());
    FakeDocument *d = abrir(QStringLiteral("D"));
    EXPECT_TRUE(cascade->isEnabled());
    EXPECT_FALSE(editar->isEnabled());
    d->codigo = true;
    principal.actualizarAcciones();
    EXPECT_TRUE(editar->isEnabled());
}

TEST_F(AccionesTest, ClosingTheLastDocumentDisablesTheWindowActionsAndEditar)
{
    FakeDocument *d = abrir(QStringLiteral("D"));
    d->codigo = true;
    principal.actualizarAcciones();
    ASSERT_TRUE(principal.accion(QStringLiteral("Editar"))->isEnabled());
    // Closed from its own window, not through an action of the main window.
    principal.mdiArea()->subWindowList().first()->close();
    // Runs pending deferred deletions, so any object scheduled with deleteLater is gone before
    // ventanas() and the actions' state are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal.ventanas().isEmpty());
    for (const char *n : {"WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1", "Editar"})
        EXPECT_FALSE(principal.accion(QLatin1String(n))->isEnabled()) << n;
}

// One tiling case: the action to trigger, and whether the two windows should end up stacked or
// side by side.
struct Mosaico {
    const char *accion;
    bool apilades; // one above the other, each the full width
};
// Makes gtest print a case by its action name.
void PrintTo(const Mosaico &m, std::ostream *os) { *os << m.accion; }

class MosaicoTest : public AccionesTest, public ::testing::WithParamInterface<Mosaico> {};

// With two documents, each window must span the viewport in one direction and take at most half of
// it in the other. Together they must cover the whole viewport without overlapping.
TEST_P(MosaicoTest, TilesTheDocumentsOverTheWholeArea)
{
    principal.resize(900, 700);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    abrir(QStringLiteral("A"));
    abrir(QStringLiteral("B"));
    disparar(GetParam().accion);
    const QRect area = principal.mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow *> ws = principal.mdiArea()->subWindowList();
    ASSERT_EQ(ws.size(), 2);
    QRect junts;
    for (QMdiSubWindow *w : ws) {
        const QRect g = w->geometry();
        if (GetParam().apilades) {
            EXPECT_EQ(g.width(), area.width());
            // The +1 allows for an odd size: a height of 601 splits as 300 and 301, and 601/2+1 is
            // 301.
            EXPECT_LE(g.height(), area.height() / 2 + 1);
        } else {
            EXPECT_EQ(g.height(), area.height());
            EXPECT_LE(g.width(), area.width() / 2 + 1);
        }
        junts = junts.united(g);
    }
    EXPECT_EQ(junts, area);
    EXPECT_FALSE(ws[0]->geometry().intersects(ws[1]->geometry()));
}

// The action name becomes the suffix of each generated test's name.
INSTANTIATE_TEST_SUITE_P(Finestres, MosaicoTest,
                         ::testing::Values(Mosaico{"WindowTileHorizontal1", true}, Mosaico{"WindowTileVertical1", false}),
                         [](const ::testing::TestParamInfo<Mosaico> &info) { return std::string(info.param.accion); });

// One edit case: the action, and the field text and clipboard text expected after it.
struct Edicion {
    const char *accion;
    QString campoDespues;
    QString portapapelesDespues;
};
void PrintTo(const Edicion &e, std::ostream *os) { *os << e.accion; }

class EdicionTest : public AccionesTest, public ::testing::WithParamInterface<Edicion> {};

// The field holds "abc", all selected, and the clipboard holds "xyz". Cut leaves the field empty
// with "abc" on the clipboard, copy leaves both at "abc", and paste replaces the selection with
// "xyz".
TEST_P(EdicionTest, EditActionsWorkOnTheFocusedField)
{
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    FakeDocument *d = abrir(QStringLiteral("D"));
    auto *camp = d->findChild<QLineEdit *>(QStringLiteral("camp1"));
    camp->setText(QStringLiteral("abc"));
    camp->setFocus();
    // Focus arrives through the event loop, so the test waits for it, for up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(camp->hasFocus(), 60000);
    camp->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    disparar(GetParam().accion);
    EXPECT_EQ(camp->text(), GetParam().campoDespues);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetParam().portapapelesDespues);
}

INSTANTIATE_TEST_SUITE_P(Accions, EdicionTest,
                         ::testing::Values(Edicion{"EditCut1", QString(), QStringLiteral("abc")},
                                           Edicion{"EditCopy1", QStringLiteral("abc"), QStringLiteral("abc")},
                                           Edicion{"EditPaste1", QStringLiteral("xyz"), QStringLiteral("xyz")}),
                         [](const ::testing::TestParamInfo<Edicion> &info) { return std::string(info.param.accion); });

TEST_F(AccionesTest, SettingsAndHelpActionsOpenTheirWindows)
{
    // Each action must record exactly its one token from the fake services; for example, Action3
    // records "java" and Funcajuda records "ayudaweb".
    const QList<QPair<const char *, QString>> casos = {
        {"Nueva", "nueva"},       {"Panel", "panel"},       {"ConfigCentral", "configcentral"}, {"ConfInt", "confint"},
        {"Action3", "java"},      {"Acercade", "acercade"}, {"Funcajuda", "ayudaweb"},          {"Web", "web"}};
    for (const auto &c : casos) {
        reg.llamadas.clear();
        disparar(c.first);
        EXPECT_EQ(reg.llamadas, QStringList{c.second}) << c.first;
    }
}

TEST_F(AccionesTest, OnlineRouteWithACodeOffersToPrint)
{
    FakeDocument *d = abrir(QStringLiteral("D"));
    d->codigo = true;
    prompter.answer(false);
    disparar("Enviar");
    // When the document already has a code, the action first offers to print. Declining records no
    // call, not even the field check.
    EXPECT_TRUE(reg.llamadas.isEmpty());
    EXPECT_EQ(prompter.lastText(),
              QString::fromUtf8("Aquesta sol·licitud ja ha obtingut el codi DUDAV amb anterioritat, desitja imprimir-la ara?"));
}

TEST_F(AccionesTest, OnlineRouteThatFailsClearsTheCodeAndShowsTheFailure)
{
    abrir(QStringLiteral("D"));
    route.envioOk = false;
    disparar("Action2");
    // When sending fails, the code is emptied and cleared, and the document is saved again, before
    // the failure is shown last. The first save comes between obtaining the code and sending.
    EXPECT_EQ(reg.llamadas,
              (QStringList{QStringLiteral("D:puede"), QStringLiteral("D:validar"), QStringLiteral("confirmar"),
                           QStringLiteral("obtener"), QStringLiteral("D:guardar"), QStringLiteral("enviar"),
                           QStringLiteral("D:vaciarcodigo"), QStringLiteral("D:limpiarcodigo"), QStringLiteral("D:guardar"),
                           QStringLiteral("D:errorpresentacion")}));
}

TEST_F(AccionesTest, OnlineRouteThatSucceedsLeavesThePresentedDocument)
{
    FakeDocument *d = abrir(QStringLiteral("D"));
    disparar("Enviar");
    // A successful send leaves the document in the state "Presentada" and shows no presentation
    // error.
    EXPECT_EQ(d->estado, QStringLiteral("Presentada"));
    EXPECT_FALSE(reg.llamadas.contains(QStringLiteral("D:errorpresentacion")));
    reg.llamadas.clear();
    // If the route does not accept, the action stops after the confirmation: no code is obtained,
    // and nothing is saved or sent.
    route.acepta = false;
    d->estado.clear();
    disparar("Enviar");
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("D:puede"), QStringLiteral("D:validar"), QStringLiteral("confirmar")}));
}

} // namespace
