/*
 * Checks that an exception thrown from any hook a window can carry ends as exactly one error
 * prompt with the exception's text, and that the window goes on working. Ventana builds a window
 * of data controls, a grid and a button under a FocusController. Each kGanchos entry plants a
 * function into one kind of hook and triggers it, and each kFallas entry throws one kind of
 * exception. The parameterized test runs every pairing, with a FakePrompter recording prompts
 * instead of showing them. Two further tests cover a throwing exitCheck and the boolean that
 * ejecutarProtegido returns.
 */
#include "core/widgets/guard.h"

#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/gridview.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace vv;

namespace {

// A window of data controls, a grid and a button, where one hook at a time throws.
class Ventana {
public:
    // Fills column 0 of data rows 1 and 2 with "x" and "y", then shows and activates the window
    // with focus in a. Because a starts with focus, moving focus to b fires a's exit hooks and b's
    // enter hook.
    Ventana()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{&a, &b, &memo, &combo, &check, &boton})
            layout->addWidget(w);
        combo.addItems({"u", "v"});
        datos.setColCount(2);
        datos.setRowCount(3);
        datos.setCell(0, 1, QStringLiteral("x"));
        datos.setCell(0, 2, QStringLiteral("y"));
        vista = new GridView(&datos, &window);
        layout->addWidget(vista);
        accion = new QAction(&window);
        // The window owns the controller; it is what later answers FocusController::forWidget for
        // the fields.
        new FocusController(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
        a.setFocus(Qt::OtherFocusReason);
        settle();
    }
    // Five rounds of event processing, so events posted while earlier ones are handled are
    // delivered as well.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Data row fila is model row fila-1; returns the centre of its first cell for mouse clicks.
    QPoint centroFila(int fila) const
    {
        return vista->visualRect(vista->model()->index(fila - 1, 0)).center();
    }

    QWidget window;
    TPBEditEx a, b;
    TMemoEx memo;
    TComboBoxExt combo;
    TCheckBoxEx check;
    QPushButton boton;
    GridData datos;
    GridView *vista = nullptr;
    QAction *accion = nullptr;
};

using Lanzar = std::function<void()>;

// One way a hook can run: its name for the test name and the function that plants and fires it.
struct Gancho {
    const char *nombre;
    // Installs `lanzar` as the hook and fires it as the event loop does.
    void (*disparar)(Ventana &v, Lanzar lanzar);
};

const Gancho kGanchos[] = {
    {"Enter", [](Ventana &v, Lanzar l) {
         v.b.OnEnter = [l](QWidget *) { l(); };
         v.b.setFocus(Qt::OtherFocusReason);
         v.settle();
     }},
    {"Exit", [](Ventana &v, Lanzar l) {
         v.a.OnExit = [l](QWidget *) { l(); };
         v.b.setFocus(Qt::OtherFocusReason);
         v.settle();
     }},
    {"ExitCheck", [](Ventana &v, Lanzar l) {
         v.a.setText(QStringLiteral("1e308"));
         v.a.exitCheck = [l](QString &) -> QString { l(); return {}; };
         v.b.setFocus(Qt::OtherFocusReason);
         v.settle();
     }},
    {"EditChange", [](Ventana &v, Lanzar l) {
         v.a.OnChange = [l](QWidget *) { l(); };
         QTest::keyClick(&v.a, Qt::Key_5);
     }},
    {"EditCambio", [](Ventana &v, Lanzar l) {
         v.a.OnCambio = [l](QWidget *) { l(); };
         QTest::keyClick(&v.a, Qt::Key_5);
     }},
    {"MemoChange", [](Ventana &v, Lanzar l) {
         v.memo.OnChange = [l](QWidget *) { l(); };
         QTest::keyClick(&v.memo, Qt::Key_A);
     }},
    {"ComboChange", [](Ventana &v, Lanzar l) {
         v.combo.OnChange = [l](QWidget *) { l(); };
         // Emitting activated directly stands in for a user picking item 1.
         emit v.combo.activated(1);
     }},
    {"CheckClick", [](Ventana &v, Lanzar l) {
         v.check.OnClick = [l](QWidget *) { l(); };
         v.check.click();
     }},
    {"GridClick", [](Ventana &v, Lanzar l) {
         v.datos.setClickHandler(l);
         // Clicks data row 2, so the grid's click handler runs from a real mouse event.
         QTest::mouseClick(v.vista->viewport(), Qt::LeftButton, {}, v.centroFila(2));
     }},
    {"GridDoubleClick", [](Ventana &v, Lanzar l) {
         QObject::connect(v.vista, &GridView::rowDoubleClicked, &v.window, [l](int) { l(); });
         emit v.vista->doubleClicked(v.vista->model()->index(0, 0));
     }},
    {"GridEnter", [](Ventana &v, Lanzar l) {
         QObject::connect(v.vista, &GridView::enterPressed, &v.window, [l](int) { l(); });
         QTest::keyClick(v.vista, Qt::Key_Return);
     }},
    {"Action", [](Ventana &v, Lanzar l) {
         alDisparar(v.accion, l);
         v.accion->trigger();
     }},
    {"Slot", [](Ventana &v, Lanzar l) {
         conectarProtegido(&v.boton, &QPushButton::clicked, &v.window, l);
         QTest::mouseClick(&v.boton, Qt::LeftButton);
     }},
    {"Timer", [](Ventana &v, Lanzar l) {
         // protegido wraps the function so the guard also covers work the event loop runs later;
         // settle lets the zero timer fire.
         QTimer::singleShot(0, &v.window, protegido(l));
         v.settle();
     }},
    {"QueuedCall", [](Ventana &v, Lanzar l) {
         QMetaObject::invokeMethod(&v.window, protegido(l), Qt::QueuedConnection);
         v.settle();
     }},
};

struct Falla {
    const char *nombre;
    Lanzar lanzar;
    const char *texto;
};

const Falla kFallas[] = {
    {"VvError", [] { throw VvError(QStringLiteral("Error de prova")); }, "Error de prova"},
    {"StdException", [] { throw std::runtime_error("fallada estàndard"); }, "fallada estàndard"},
};

// Each parameter pairs one hook with one failure.
class GuardTest : public ::testing::TestWithParam<std::tuple<Gancho, Falla>> {};

TEST_P(GuardTest, AFailingHookBecomesOneMessageAndTheWindowGoesOn)
{
    const auto &[gancho, falla] = GetParam();
    vvtest::FakePrompter prompts;
    Ventana v;
    // Kept to show the failure changed nothing the grid holds.
    const QString celda = v.datos.cell(0, 1);
    bool antes = false;
    // antes proves the hook really ran before throwing, so an empty prompt list cannot pass for a
    // handled failure.
    gancho.disparar(v, [&] {
        antes = true;
        falla.lanzar();
    });
    v.settle();
    ASSERT_TRUE(antes) << "the hook never ran";
    // Exactly one prompt: the failure is reported once, neither swallowed nor repeated; on
    // mismatch all texts are printed joined by '|'.
    ASSERT_EQ(prompts.records().size(), 1) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(prompts.records().first().text, QString::fromUtf8(falla.texto));
    EXPECT_EQ(prompts.records().first().icon, PromptIcon::Error);
    // Nothing the failure reached was changed, and the window still works.
    EXPECT_EQ(v.datos.cell(0, 1), celda);
    EXPECT_TRUE(v.window.isVisible());
    // A fresh click handled after the failure shows the window still takes input.
    int despues = 0;
    v.boton.setFocus(Qt::OtherFocusReason);
    QObject::connect(&v.boton, &QPushButton::clicked, [&] { ++despues; });
    v.boton.click();
    EXPECT_EQ(despues, 1);
}

// 15 hooks times 2 failures give 30 cases, named by joining both names, such as "EnterVvError".
INSTANTIATE_TEST_SUITE_P(
    CadaGancho, GuardTest, ::testing::Combine(::testing::ValuesIn(kGanchos), ::testing::ValuesIn(kFallas)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).nombre) + std::get<1>(info.param).nombre;
    });

// A throwing exitCheck shows its message, and the field's text is cleared. The controller keeps
// focus on a although b asked for it.
TEST(GuardTest, AFailingExitCheckRefusesTheTextAndKeepsTheFocus)
{
    vvtest::FakePrompter prompts;
    Ventana v;
    v.a.setText(QStringLiteral("12"));
    v.a.exitCheck = [](QString &) -> QString { throw VvError(QStringLiteral("1001")); };
    v.b.setFocus(Qt::OtherFocusReason);
    v.settle();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("1001")});
    EXPECT_TRUE(v.a.text().isEmpty());
    EXPECT_EQ(FocusController::forWidget(&v.a)->current(), &v.a);
}

// ejecutarProtegido returns true when the work ends normally and false when it throws. Its
// optional second argument is put before the message: "Error: " plus "x" gives "Error: x", the
// only prompt recorded.
TEST(GuardTest, AnswersWhetherTheWorkRanToItsEnd)
{
    vvtest::FakePrompter prompts;
    EXPECT_TRUE(ejecutarProtegido([] {}));
    EXPECT_FALSE(ejecutarProtegido([] { throw VvError(QStringLiteral("x")); }, QStringLiteral("Error: ")));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Error: x")});
}

} // namespace
