/*
 * Tests FocusController as it tracks which data control holds the focus in a window of three edits
 * and a combo box. Each OnEnter and OnExit call is counted per widget, and the tests check those
 * counts, the focus widget, controller->current() and the edits' colours. An exit check on edit a
 * decides whether a tab, a click or a leave call may move off it. A refused check shows its
 * message through the prompter, empties the field and keeps the focus there. Most steps drain the
 * queued focus events with settle() before checking, while some skip the event loop on purpose so
 * that leaveCurrentField and flush must handle the pending focus change themselves.
 */
#include "core/widgets/focuscontroller.h"

#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/messageboxprompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vv;

namespace {

// Types each character as a key press carrying its text (QTest::keyClicks only maps Latin-1).
void teclear(QWidget *w, const QString &text)
{
    // Each QChar becomes one key event with Key_unknown, so the widget takes the input from the
    // event text and not from the key code.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A window of three edits and a combo box under one controller, counting enter and exit events.
class FocusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout is given the window as parent, so adding the member widgets to it reparents
        // them in the order a, b, c, combo. That is also the order tab() moves through.
        auto *layout = new QVBoxLayout(&window);
        for (TPBEditEx *e : {&a, &b, &c})
            layout->addWidget(e);
        layout->addWidget(&combo);
        // The combo box gets items so that showPopup has a list to open later.
        combo.addItems({"u", "v"});
        a.setObjectName("a");
        b.setObjectName("b");
        c.setObjectName("c");
        // The edits and the combo box share one loop through their DataControl base. The counts
        // are keyed by d->widget(), and the tests look them up with the controls' own addresses.
        for (DataControl *d : std::initializer_list<DataControl *>{&a, &b, &c, &combo}) {
            QWidget *w = d->widget();
            // The lambdas capture the widget by value and ignore their argument, so a count always
            // goes to the control whose hook fired.
            d->OnEnter = [this, w](QWidget *) { enters[w]++; };
            d->OnExit = [this, w](QWidget *) { exits[w]++; };
        }
        // The controller is built only after every control is in the window and has its hooks.
        controller = new FocusController(&window);
    }

    // Every test that calls this starts from a visible, active window with edit a focused and
    // already entered once. The later counts build on that single enter.
    void showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        a.setFocus(Qt::OtherFocusReason);
        settle();
        ASSERT_EQ(controller->current(), &a);
    }

    // One pass of processEvents can queue more focus and activation events, so five passes are run
    // to let a focus change finish before anything is checked.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void tab()
    {
        // Tab goes to whatever widget has the focus now, so repeated calls walk the window's tab
        // order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    }

    vvtest::FakePrompter prompts;
    QWidget window;
    TPBEditEx a, b, c;
    TComboBoxExt combo;
    FocusController *controller = nullptr;
    QHash<QWidget *, int> enters, exits;
};

// With no exit checks, each tab should give exactly one exit of the control left and one enter of
// the next. The colours swap between kColorFocus and kColorIdle.
TEST_F(FocusFixture, TabFiresOneExitAndOneEnter)
{
    showActive();
    EXPECT_EQ(enters[&a], 1);
    EXPECT_EQ(a.Color(), kColorFocus);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), &b);
    EXPECT_EQ(exits[&a], 1);
    EXPECT_EQ(enters[&b], 1);
    EXPECT_EQ(a.Color(), kColorIdle);
    EXPECT_EQ(b.Color(), kColorFocus);
    tab();
    // After the second tab, a must still show one exit: only the control being left is exited.
    EXPECT_EQ(exits[&b], 1);
    EXPECT_EQ(exits[&a], 1);
    EXPECT_EQ(enters[&c], 1);
}

// Losing and regaining the window's activation, a modal message box, and a combo popup all move
// Qt's focus, yet none of them may count as leaving or entering a control.
TEST_F(FocusFixture, WindowActivationMessageBoxesAndPopupsFireNothing)
{
    showActive();

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    settle();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &a);

    QString seen;
    // The single shot fires inside the message box's own modal loop, reads the box's text and
    // accepts it, so that information() returns.
    QTimer::singleShot(0, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    QMessageBox::information(&window, "t", "hola");
    settle();
    EXPECT_EQ(seen, "hola");
    // The offscreen platform does not give the activation back by itself.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &a);

    // Moving to the combo box is a real control change, so it gives a's only exit and the combo's
    // only enter. Opening and hiding the popup after that must add nothing.
    combo.setFocus(Qt::TabFocusReason);
    settle();
    combo.showPopup();
    settle();
    combo.hidePopup();
    settle();

    EXPECT_EQ(exits[&a], 1) << "only the move to the combo box leaves the edit";
    EXPECT_EQ(enters[&a], 1);
    EXPECT_EQ(exits[&combo], 0);
    EXPECT_EQ(enters[&combo], 1);
    EXPECT_EQ(controller->current(), &combo);
}

// The texts typed into edit a, the text expected after the tab, the message the prompter should
// get, and whether a keeps the focus.
struct ExitCase {
    const char *label;
    QString typed;
    QString finalText;
    QString message; // empty: none shown
    bool focusStays;
};

class FocusExitCheckTest : public FocusFixture, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(FocusExitCheckTest, RefusedTextIsToldEmptiedAndKeepsTheFocus)
{
    const ExitCase &p = GetParam();
    // The check takes the text by reference. It rewrites "ok" to "OK" and accepts it, and refuses
    // any other text with a message. That includes the empty text, which the empty case shows is
    // never passed to the check.
    a.exitCheck = [](QString &t) -> QString {
        if (t == "ok")
            t = "OK";
        return t == "OK" ? QString() : QStringLiteral("El valor no és vàlid.");
    };
    showActive();
    teclear(&a, p.typed);
    tab();
    EXPECT_EQ(a.text(), p.finalText) << p.label;
    EXPECT_EQ(prompts.texts(), p.message.isEmpty() ? QStringList() : QStringList{p.message});
    if (!p.message.isEmpty()) {
        EXPECT_EQ(prompts.records().first().icon, PromptIcon::Information);
    }
    // On a refusal the focus stays on a, and the controller's current control must stay a as well.
    QWidget *holder = p.focusStays ? static_cast<QWidget *>(&a) : &b;
    EXPECT_EQ(QApplication::focusWidget(), holder) << p.label;
    EXPECT_EQ(controller->current(), holder);
    EXPECT_EQ(exits[&a], p.focusStays ? 0 : 1) << "OnExit follows an accepted check only";
    EXPECT_EQ(enters[&b], p.focusStays ? 0 : 1) << "the target of a refused exit is not entered";
    // A refusal sends the focus back to a, and that counts as a second enter after the one from
    // showActive.
    EXPECT_EQ(enters[&a], p.focusStays ? 2 : 1);
    EXPECT_EQ(a.Color(), p.focusStays ? kColorFocus : kColorIdle);
}

// Cases: "bad" is refused, emptied and kept. "ok" is accepted as "OK" and the focus moves on. An
// empty field moves on without a message, because its check never runs.
INSTANTIATE_TEST_SUITE_P(
    Texts, FocusExitCheckTest,
    ::testing::Values(ExitCase{"refused", "bad", "", "El valor no és vàlid.", true},
                      ExitCase{"rewritten", "ok", "OK", "", false},
                      ExitCase{"empty not checked", "", "", "", false}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.label); });

// The refusal empties a, so the second typing leaves exactly "good". The field then passes, and
// only the first message was shown.
TEST_F(FocusFixture, RefusedFieldCanBeCorrectedAndLeft)
{
    a.exitCheck = [](QString &t) { return t == "good" ? QString() : QStringLiteral("No"); };
    showActive();
    teclear(&a, "bad");
    tab();
    ASSERT_EQ(QApplication::focusWidget(), &a);
    teclear(&a, "good");
    tab();
    EXPECT_EQ(QApplication::focusWidget(), &b);
    EXPECT_EQ(a.text(), "good");
    EXPECT_EQ(prompts.texts(), QStringList{"No"});
    EXPECT_EQ(exits[&a], 1);
}

// The real box takes the focus and the activation away from the window while the check runs;
// neither that nor the window getting them back may run the check again or enter the target.
TEST_F(FocusFixture, RefusedCheckWithARealMessageBoxRunsOnceAndKeepsTheField)
{
    // A real message box replaces the fixture's prompter here, and the previous prompter is
    // restored before the checks so that later tests are unaffected.
    MessageBoxPrompter real;
    Prompter *previous = setPrompter(&real);
    int checks = 0;
    a.exitCheck = [&checks](QString &t) {
        ++checks;
        return t == "good" ? QString() : QStringLiteral("El valor no és vàlid.");
    };
    showActive();
    teclear(&a, "bad");

    QStringList boxes;
    // The answerer polls every 10 ms from whichever event loop is running, so it can click Ok
    // inside the box's modal loop while the test is blocked in the key click or in settle().
    auto *answerer = new QTimer;
    answerer->setInterval(10);
    QObject::connect(answerer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer->start();
    QTest::keyClick(&a, Qt::Key_Tab);
    QElapsedTimer clock;
    clock.start();
    // The box may open during the key click or later from the event loop, so the test keeps
    // draining events for up to 60000 ms until the answerer has seen the box.
    while (boxes.isEmpty() && clock.elapsed() < 60000)
        settle();
    settle();
    // The offscreen platform does not give the activation back by itself.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    // The extra wait gives the answerer more ticks, so a second box would be recorded if the check
    // ran again when the window was reactivated.
    QTest::qWait(50);
    answerer->stop();
    delete answerer;
    setPrompter(previous);

    EXPECT_EQ(boxes, QStringList{"El valor no és vàlid."});
    // One check run, one message, and no exit of a or enter of b show that neither the box taking
    // the focus nor the focus coming back re-ran the check.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(a.text(), "");
    EXPECT_EQ(QApplication::focusWidget(), &a);
    EXPECT_EQ(controller->current(), &a);
    EXPECT_EQ(exits[&a], 0);
    EXPECT_EQ(enters[&b], 0);
    EXPECT_EQ(exits[&b], 0);
    EXPECT_EQ(a.Color(), kColorFocus);

    teclear(&a, "good");
    tab();
    // The second tab runs the check a second time, now with "good", and this time it accepts the
    // text.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(QApplication::focusWidget(), &b);
    EXPECT_EQ(exits[&a], 1);
    EXPECT_EQ(enters[&b], 1);
}

// leaveCurrentField runs the exit check at once. On refusal it returns false and keeps a as
// current and focused. On acceptance it fires OnExit, clears the current control and removes a's
// focus.
TEST_F(FocusFixture, LeavingTheCurrentFieldRunsTheCheckAtOnce)
{
    a.exitCheck = [](QString &t) { return t == "bad" ? QStringLiteral("Malament") : QString(); };
    showActive();
    a.setText("bad");
    EXPECT_FALSE(controller->leaveCurrentField());
    EXPECT_EQ(prompts.lastText(), "Malament");
    EXPECT_EQ(a.text(), "");
    EXPECT_EQ(controller->current(), &a);
    EXPECT_TRUE(a.hasFocus());

    a.setText("fine");
    EXPECT_TRUE(controller->leaveCurrentField());
    EXPECT_EQ(exits[&a], 1);
    EXPECT_EQ(controller->current(), nullptr);
    EXPECT_FALSE(a.hasFocus());
    // With no current control, the call succeeds without running any check or hook a second time.
    EXPECT_TRUE(controller->leaveCurrentField()) << "nothing left to check";
    EXPECT_EQ(exits[&a], 1);
}

// A click on another control whose exit is still pending when an action leaves the field: the
// refusal stops the action too, though the emptied field it leaves would pass.
TEST_F(FocusFixture, APendingExitRefusedRefusesTheLeave)
{
    // The click on b is simulated by setFocus with no event processing, so the move from a is
    // still pending when leaveCurrentField is called.
    a.exitCheck = [](QString &t) { return t == "bad" ? QStringLiteral("Malament") : QString(); };
    showActive();
    a.setText("bad");
    b.setFocus(Qt::OtherFocusReason); // not handled yet
    // The pending move is handled first. Its refusal fails the whole leave, and b is never
    // entered.
    EXPECT_FALSE(controller->leaveCurrentField());
    EXPECT_EQ(prompts.texts(), QStringList{"Malament"});
    EXPECT_EQ(controller->current(), &a);
    EXPECT_TRUE(a.hasFocus());
    EXPECT_EQ(enters[&b], 0);

    // a is now empty, and this check accepts empty text, so flush completes the pending move to b.
    b.setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(controller->flush()) << "the emptied field passes";
    EXPECT_EQ(controller->current(), &b);
}

// leaveCurrentField first completes the pending move, exiting a and entering b, and then leaves b,
// giving one exit of b.
TEST_F(FocusFixture, PendingChangeIsHandledByLeaveWithoutTheEventLoop)
{
    showActive();
    b.setFocus(Qt::OtherFocusReason); // no events processed: the change is still pending
    EXPECT_EQ(exits[&a], 0);
    EXPECT_TRUE(controller->leaveCurrentField());
    EXPECT_EQ(exits[&a], 1);
    EXPECT_EQ(enters[&b], 1);
    EXPECT_EQ(exits[&b], 1);
    // forWidget maps a widget inside the window to its controller, and nullptr to nullptr.
    EXPECT_EQ(FocusController::forWidget(&b), controller);
    EXPECT_EQ(FocusController::forWidget(nullptr), nullptr);
}

} // namespace

namespace {

// Closes the modal box or dialog that is open, from the event loop it runs.
void cerrarModalAlAbrirse()
{
    // The timer is armed before the modal opens, because opening blocks until it closes. It polls
    // every 10 ms and does nothing while no modal widget is active.
    auto *closer = new QTimer;
    closer->setInterval(10);
    QObject::connect(closer, &QTimer::timeout, [closer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // A message box is closed through its default button, or its Ok button if it has none. Any
        // other dialog is accepted.
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->defaultButton() ? box->defaultButton()->click() : box->button(QMessageBox::Ok)->click();
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
        // deleteLater is used because the timer cannot be deleted inside its own timeout slot, and
        // this stops it after the first modal it finds.
        closer->deleteLater();
    });
    closer->start();
}

struct ModalCase {
    const char *label;
    // open returns only once the modal it runs has been closed.
    std::function<void(QWidget &window)> open;
};

class ModalClosedTest : public FocusFixture, public ::testing::WithParamInterface<ModalCase> {};

// With no window manager nothing activates the form's window again when a modal it opened
// closes; the fields' exit checks must still follow the focus from there on.
TEST_P(ModalClosedTest, WindowGetsItsActivationBackAndTheNextExitRuns)
{
    MessageBoxPrompter real;
    // The real prompter and the dialog factory are swapped in only while the modal runs, and are
    // put back as soon as open returns.
    Prompter *previous = setPrompter(&real);
    DialogFactory *previousFactory = setDialogFactory(nullptr);
    showActive();
    cerrarModalAlAbrirse();
    GetParam().open(window);
    setPrompter(previous);
    setDialogFactory(previousFactory);

    // Unlike the earlier tests, the test does not reactivate the window here, so the window must
    // be active again after the modal closes.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << GetParam().label;
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &a);
    QTest::keyClick(&a, Qt::Key_Tab);
    settle();
    EXPECT_EQ(exits[&a], 1) << GetParam().label;
    EXPECT_EQ(enters[&b], 1);
    EXPECT_EQ(controller->current(), &b);
}

INSTANTIATE_TEST_SUITE_P(
    Modals, ModalClosedTest,
    ::testing::Values(
        ModalCase{"message box", [](QWidget &) { prompter().info("hola"); }},
        ModalCase{"question", [](QWidget &) { prompter().confirm("Desitja continuar?"); }},
        ModalCase{"dialog without owner",
                  [](QWidget &) {
                      // A dialog with no parent and one owned by the window are both covered,
                      // since they return the activation in different ways.
                      QDialog d;
                      execDialog(d);
                  }},
        ModalCase{"dialog owned by the window",
                  [](QWidget &w) {
                      QDialog d(&w);
                      execDialog(d);
                  }}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.label); });

// Focus moves inside a window that is not the active one (another window holds the activation)
// still run the exit checks, and a refusal still keeps the field.
TEST_F(FocusFixture, ExitChecksRunInAWindowThatIsNotActive)
{
    // The window stays inactive for the whole test while another top-level window holds the
    // activation.
    a.exitCheck = [](QString &t) { return t == "good" ? QString() : QStringLiteral("No"); };
    showActive();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    settle();

    teclear(&a, "bad");
    // The key goes straight to a, because the inactive window would not receive keyboard input by
    // itself.
    QTest::keyClick(&a, Qt::Key_Tab);
    settle();
    EXPECT_EQ(prompts.texts(), QStringList{"No"});
    EXPECT_EQ(a.text(), "");
    EXPECT_EQ(window.focusWidget(), &a);
    EXPECT_EQ(enters[&b], 0);

    teclear(&a, "good");
    QTest::keyClick(&a, Qt::Key_Tab);
    settle();
    EXPECT_EQ(exits[&a], 1);
    EXPECT_EQ(enters[&b], 1);
    EXPECT_EQ(controller->current(), &b);

    // A mouse click moves the focus between controls too, and the exit still runs while the window
    // is inactive.
    QTest::mouseClick(&c, Qt::LeftButton);
    settle();
    EXPECT_EQ(exits[&b], 1) << "a click moves the focus too";
    EXPECT_EQ(controller->current(), &c);
    EXPECT_NE(QApplication::activeWindow(), &window);
}

} // namespace
