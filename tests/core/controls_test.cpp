/*
 * Exercises the data-entry widgets TPBEditEx, TMemoEx, TComboBoxExt, TCheckBoxEx and the TGrupoEx
 * and TCodPuntos holders. Typed, pasted and code-set text is kept to characters the code page can
 * hold, is forced to the chosen case, and keeps the caret in place. FakePrompter records the
 * single warning given when typed characters are dropped. The tests also cover when the OnChange,
 * OnCambio, OnEnter, OnExit and OnClick handlers fire, the focus colours, exit checks, exclusive
 * groups and the list returned by controlText. The last tests grab the widget's picture and
 * measure where its text is drawn.
 */
#include "core/widgets/controls.h"

#include "common/fakeprompter.h"
#include "common/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTest>
#include <gtest/gtest.h>

using namespace vv;

namespace {

// Types each character as a key press carrying its text (QTest::keyClicks only maps Latin-1).
void typeText(QWidget *w, const QString &text)
{
    // Sending each character as its own event lets characters outside Latin-1, and the euro sign,
    // reach the widget as a user would type them.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

TEST(ControlsTest, VclColoursKeepBlueInTheHighByte)
{
    EXPECT_EQ(kColorIdle, QColor(254, 244, 205));
    EXPECT_EQ(kColorFocus, QColor(216, 213, 249));
    TPBEditEx e;
    EXPECT_EQ(e.Color(), kColorIdle);
    EXPECT_EQ(e.ColorEdit(), kColorFocus);
    EXPECT_EQ(e.palette().color(QPalette::Base), kColorIdle);
}

struct TypingCase {
    const char *label;
    TTipoCaracter mode;
    QString typed;
    QString expected;
};

class EditTypingTest : public ::testing::TestWithParam<TypingCase> {};

// Each row types a text in one case mode and expects only the kept characters in that case.
TEST_P(EditTypingTest, KeepsOnlyCodePageCharactersInTheForcedCase)
{
    const TypingCase &c = GetParam();
    TPBEditEx e;
    e.setCaracteres(c.mode);
    QStringList seenByOnChange;
    // Collects the text seen by every OnChange call. The last one must already be filtered and
    // case-forced, so a handler never sees the raw keystroke.
    e.OnChange = [&](QWidget *) { seenByOnChange << e.text(); };
    typeText(&e, c.typed);
    EXPECT_EQ(e.text(), c.expected) << c.label;
    ASSERT_FALSE(seenByOnChange.isEmpty());
    EXPECT_EQ(seenByOnChange.last(), c.expected) << "OnChange reads the forced text";
}

// U+0178 lowercases to U+00FF, and both are in the code page. In the last row the euro is kept,
// while the check mark and the CJK character are dropped.
INSTANTIATE_TEST_SUITE_P(
    Modes, EditTypingTest,
    ::testing::Values(
        TypingCase{"normal", TTipoCaracter::tcNormal, "aB\u00e7", "aB\u00e7"},
        TypingCase{"upper", TTipoCaracter::tcMayusculas, "ab\u00e7", "AB\u00c7"},
        TypingCase{"lower", TTipoCaracter::tcMinusculas, "AB\u00c7\u0178", "ab\u00e7\u00ff"},
        // The sharp s has no single upper-case partner: it stays, keeping the caret right.
        TypingCase{"upper keeps sharp s", TTipoCaracter::tcMayusculas, "a\u00dfb", "A\u00dfB"},
        TypingCase{"euro kept, others dropped", TTipoCaracter::tcNormal,
                   "1\u20ac\u2713\u4e2d2", "1\u20ac2"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.label); });

TEST(ControlsTest, ForcedCaseKeepsTheCaretWhereTheUserLeftIt)
{
    TPBEditEx e;
    e.setCaracteres(TTipoCaracter::tcMayusculas);
    e.setText("ABCD");
    e.setCursorPosition(2);
    // The x arrives lower case and is stored as X at the caret. The caret then moves one place on,
    // from 2 to 3.
    typeText(&e, "x");
    EXPECT_EQ(e.text(), "ABXCD");
    EXPECT_EQ(e.cursorPosition(), 3);
}

TEST(ControlsTest, PastedTextLosesCharactersOutsideTheCodePage)
{
    TPBEditEx e;
    // Text set by code is filtered too. Here the arrow goes and both spaces around it stay.
    e.setText(QString::fromUtf8("caf\u00e9 \u2192 \u20ac"));
    EXPECT_EQ(e.text(), QString::fromUtf8("caf\u00e9  \u20ac"));
    e.setMaxLength(4);
    e.clear();
    typeText(&e, "abcdef");
    EXPECT_EQ(e.text(), "abcd");
}

TEST(ControlsTest, OneLineFieldsDropPastedTabsAndLineBreaks)
{
    // The clipboard holds a tab, a CR LF, an arrow and a control character. None can stay in a
    // one-line field, while the spaces and the accented letter stay.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Empresa\tS.L.\r\nSegona\u2192 l\u00ednia\x01"));
    const QString kept = QString::fromUtf8("EmpresaS.L.Segona l\u00ednia");
    TPBEditEx e;
    e.setText("[]");
    e.setCursorPosition(1);
    e.paste();
    EXPECT_EQ(e.text(), QLatin1Char('[') + kept + QLatin1Char(']'));
    // The caret lands right after the kept text, not after the length of the clipboard text.
    EXPECT_EQ(e.cursorPosition(), 1 + kept.size());
    // Also when form code has put its own validator in.
    TPBEditEx propio;
    propio.setValidator(new QRegularExpressionValidator(
        QRegularExpression(".*", QRegularExpression::DotMatchesEverythingOption), &propio));
    propio.paste();
    EXPECT_EQ(propio.text(), kept);
    TComboBoxExt combo;
    int cambios = 0;
    combo.OnChange = [&](QWidget *) { ++cambios; };
    combo.setEditable(true);
    // Making the combo editable twice must not wire its handlers twice, which the single OnChange
    // count below shows.
    combo.setEditable(true);
    combo.lineEdit()->paste();
    EXPECT_EQ(combo.currentText(), kept);
    cambios = 0;
    typeText(combo.lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(cambios, 1) << "a typed change is told once";
    // setFieldText drops tabs and line breaks just as pasting does.
    combo.setFieldText(QStringLiteral("a\tb\nc"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("abc"));
    // A memo keeps its line breaks.
    TMemoEx memo;
    memo.paste();
    // A memo pastes the same text with its CR LF kept.
    EXPECT_TRUE(memo.text().contains(QStringLiteral("S.L.\r\nSegona"))) << memo.text().toStdString();
}

TEST(ControlsTest, TypingWhatTheDocumentCannotHoldSaysSoOncePerEdit)
{
    // Records each message the controls show, so the test counts warnings instead of opening
    // dialogs.
    vvtest::FakePrompter avisos;
    const QString avis = QStringLiteral("S'han omès els caràcters que el document no pot desar.");
    TPBEditEx nom;
    typeText(&nom, QStringLiteral("Joan"));
    // An emoji comes as one key event (its two halves), as a keyboard or input method sends it.
    QTest::sendKeyEvent(QTest::Click, &nom, Qt::Key_unknown, QString::fromUtf8("\U0001F600"), Qt::NoModifier);
    // Runs pending events so that any warning delivered through the event loop is recorded before
    // the list is read.
    QApplication::processEvents();
    EXPECT_EQ(nom.text(), QStringLiteral("Joan"));
    EXPECT_EQ(avisos.texts(), QStringList{avis});
    typeText(&nom, QString::fromUtf8(" Puig \u00e7\u20ac"));
    QApplication::processEvents();
    // Spaces, the cedilla and the euro all fit the code page, so typing them adds no warning.
    EXPECT_EQ(avisos.texts().size(), 1) << "what the document holds is typed without a word";
    TMemoEx memo;
    typeText(&memo, QString::fromUtf8("a\u2713b"));
    QApplication::processEvents();
    EXPECT_EQ(memo.text(), QStringLiteral("ab"));
    // The memo's dropped check mark is a new edit, so it gets a second warning of its own.
    EXPECT_EQ(avisos.texts(), (QStringList{avis, avis}));
    // A pasted line break is not something the document could have held: nothing is said.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ty"));
    nom.paste();
    QApplication::processEvents();
    EXPECT_EQ(avisos.texts().size(), 2);
}

TEST(ControlsTest, CodePageHoldsWhenFormCodeReplacesTheValidator)
{
    TPBEditEx e;
    e.setCaracteres(TTipoCaracter::tcMayusculas);
    // A validator that accepts anything replaces the control's own, and filtering and upper case
    // must still hold.
    e.setValidator(new QRegularExpressionValidator(QRegularExpression(".*"), &e));
    QStringList seenByOnChange;
    e.OnChange = [&](QWidget *) { seenByOnChange << e.text(); };
    e.setText("ab");
    e.setCursorPosition(1);
    typeText(&e, "\u2713x\u4e2d");
    // Starting from "AB" with the caret at 1, only the x survives, as X. The caret ends at 2,
    // after it.
    EXPECT_EQ(e.text(), "AXB");
    EXPECT_EQ(e.cursorPosition(), 2) << "the caret stays after the kept text";
    ASSERT_FALSE(seenByOnChange.isEmpty());
    for (const QString &seen : seenByOnChange)
        EXPECT_TRUE(cp1252Only(seen) == seen) << "no handler sees a character outside the code page";
    e.setText("caf\u00e9 \u2192");
    // setText on this control also uppercases and drops the arrow.
    EXPECT_EQ(e.text(), "CAF\u00c9 ");
}

TEST(ControlsTest, OnCambioCountsUserEditsButNotEnterOrExitRewrites)
{
    TPBEditEx e;
    int cambios = 0;
    e.OnCambio = [&](QWidget *) { ++cambios; };
    e.OnEnter = [&](QWidget *) { e.setText(QString(e.text()).remove('.')); };
    e.OnExit = [&](QWidget *) { e.setText("1.234,50"); };
    typeText(&e, "12");
    // Each typed character is one change.
    EXPECT_EQ(cambios, 2);
    e.setText("1.2");
    EXPECT_EQ(cambios, 3) << "a write by code outside focus handling is a change";
    // OnEnter and OnExit rewrite the text, as number formatting would. Those rewrites must not
    // count as user changes.
    e.doEnter();
    EXPECT_EQ(e.text(), "12");
    EXPECT_TRUE(e.doExit());
    EXPECT_EQ(e.text(), "1.234,50");
    EXPECT_EQ(cambios, 3);
}

TEST(ControlsTest, FocusColourFollowsEnterAndExitUnlessInactive)
{
    struct Row {
        bool colorActivo;
        QColor whileFocused;
    };
    // With colorActivo off, a control keeps the idle colour even while it has the focus. Either
    // way, leaving returns it to the idle colour.
    for (const Row &r : {Row{true, kColorFocus}, Row{false, kColorIdle}}) {
        TPBEditEx e;
        TMemoEx m;
        TComboBoxExt c;
        TCheckBoxEx b;
        for (DataControl *d : std::initializer_list<DataControl *>{&e, &m, &c, &b}) {
            d->setColorActivo(r.colorActivo);
            d->doEnter();
            EXPECT_EQ(d->Color(), r.whileFocused) << d->widget()->metaObject()->className();
            EXPECT_EQ(d->widget()->palette().color(QPalette::Base), r.whileFocused);
            d->doExit();
            EXPECT_EQ(d->Color(), kColorIdle);
        }
    }
}

TEST(ControlsTest, RefusedExitCheckShowsTheTextAndEmptiesTheField)
{
    vvtest::FakePrompter prompts;
    TPBEditEx e;
    int exits = 0;
    e.OnExit = [&](QWidget *) { ++exits; };
    // The check may rewrite the text through its reference. An empty return accepts the text; any
    // other return is the message to show.
    e.exitCheck = [](QString &t) -> QString {
        if (t == "ok")
            t = "OK!";
        return t.startsWith("OK") ? QString() : QStringLiteral("Valor incorrecte");
    };
    struct Row {
        QString typed, after;
        bool accepted;
        int exits;
    };
    // An empty field passes, with no message and with OnExit run, although this check would refuse
    // it. Only "bad" is refused, emptied and shown, so exactly one prompt is recorded.
    for (const Row &r : {Row{"", "", true, 1}, Row{"ok", "OK!", true, 2},
                         Row{"bad", "", false, 2}}) {
        e.setText(r.typed);
        EXPECT_EQ(e.doExit(), r.accepted) << r.typed.toStdString();
        EXPECT_EQ(e.text(), r.after);
        EXPECT_EQ(exits, r.exits) << "OnExit runs only after an accepted check";
    }
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.lastText(), "Valor incorrecte");
    // The refusal is shown with the information icon.
    EXPECT_EQ(prompts.records().first().icon, PromptIcon::Information);
}

TEST(ControlsTest, MemoKeepsCrLfFiltersAndLimitsLength)
{
    TMemoEx m;
    m.setText("a\r\nb\u2713");
    EXPECT_EQ(m.text(), "a\r\nb");
    // text() gives line breaks as CR LF, while toPlainText() gives them as LF alone.
    EXPECT_EQ(m.toPlainText(), "a\nb");
    m.setMaxLength(6);
    m.moveCursor(QTextCursor::End);
    typeText(&m, "\u2713cde");
    // "a\r\nb" already counts 4 toward the limit of 6. The check mark is dropped, c and d fill the
    // field, and e is refused.
    EXPECT_EQ(m.text(), "a\r\nbcd");
    QTest::keyClick(&m, Qt::Key_Return);
    EXPECT_EQ(m.text(), "a\r\nbcd") << "a line break counts two characters";
}

TEST(ControlsTest, GroupListsBoxesAndUnchecksOthersWhenExclusive)
{
    TGrupoEx g;
    TCheckBoxEx a, b, c;
    for (TCheckBoxEx *box : {&a, &b, &c})
        box->setGrupo(&g);
    EXPECT_EQ(g.Casillas(), (QList<TCheckBoxEx *>{&a, &b, &c}));
    QStringList clicks;
    a.OnClick = [&](QWidget *) { clicks << "a"; };
    b.OnClick = [&](QWidget *) { clicks << "b"; };

    // Without the exclusive flag, checking b leaves a checked.
    a.setChecked(true);
    b.setChecked(true);
    EXPECT_TRUE(a.isChecked()) << "not exclusive unless told";

    g.setExclusivo(true);
    c.setChecked(true);
    EXPECT_FALSE(a.isChecked());
    EXPECT_FALSE(b.isChecked());
    EXPECT_TRUE(g.anyChecked());
    // Checking a and b gave two clicks. Unchecking them because c was checked gives two more, and
    // c has no OnClick set.
    EXPECT_EQ(clicks, (QStringList{"a", "b", "a", "b"})) << "unchecking by the rule is a click too";
    g.clear();
    EXPECT_FALSE(g.anyChecked());
}

TEST(ControlsTest, ReferencesToNoneTouchNoList)
{
    TCodPuntos cp;
    TGrupoEx g;
    TPBEditEx e;
    TCheckBoxEx b;
    e.setCodPuntos(&cp);
    e.setCodPuntos(&cp);
    // setCodPuntos does not look for an existing entry, so the same control is listed once per
    // call.
    EXPECT_EQ(cp.Controles.size(), 2) << "setting the same group twice lists the control twice";
    e.setCodPuntos(nullptr);
    EXPECT_EQ(e.CodPuntos(), nullptr);
    // Clearing the reference with nullptr leaves the holder's list as it was. The same holds for
    // the group below.
    EXPECT_EQ(cp.Controles.size(), 2);
    b.setGrupo(&g);
    b.setGrupo(nullptr);
    EXPECT_EQ(b.Grupo(), nullptr);
    EXPECT_EQ(g.Casillas().size(), 1);
}

TEST(ControlsTest, ControlTextIsWhatTheRequiredCheckReads)
{
    TPBEditEx e;
    e.setText("x");
    TCheckBoxEx b;
    b.setText("Caption");
    TComboBoxExt c;
    c.addItems({"u", "v"});
    c.setFieldText("v");
    TMemoEx m;
    m.setText("l1\r\nl2");
    EXPECT_EQ(controlText(&e), "x");
    // controlText reads a check box as its caption and a memo with CR LF, and it gives an empty
    // string for nullptr.
    EXPECT_EQ(controlText(&b), "Caption") << "a check box reads as its caption, checked or not";
    EXPECT_EQ(controlText(&c), "v");
    EXPECT_EQ(controlText(&m), "l1\r\nl2");
    EXPECT_EQ(controlText(nullptr), "");
}

// Rightmost column inside the border holding a pixel of text (anything but the background).
int rightmostTextColumn(QWidget &w, const QColor &background)
{
    // Scans columns from the right, skipping the one-pixel border, and returns the first one with
    // any pixel that differs from the background, or -1 if there is none.
    const QImage img = w.grab().toImage();
    for (int x = img.width() - 2; x >= 1; --x)
        for (int y = 1; y < img.height() - 1; ++y)
            if (QColor(img.pixel(x, y)) != background)
                return x;
    return -1;
}

// Top and bottom rows holding dark (text) pixels away from the border, or {-1, -1}.
std::pair<int, int> darkRows(QWidget &w)
{
    // Keeps 3 rows and 6 columns away from the edges so the frame is not taken for text. A row
    // counts once its first dark pixel is found.
    const QImage img = w.grab().toImage();
    int top = -1, bottom = -1;
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 6; x < img.width() - 6; ++x)
            if (QColor(img.pixel(x, y)).lightness() < 100) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

TEST(ControlsTest, ReadOnlyEditCentresItsTextAsAnEditableOne)
{
    for (int height : {20, 26, 34}) {
        TPBEditEx editable, readOnly;
        for (TPBEditEx *e : {&editable, &readOnly}) {
            e->resize(160, height);
            e->setText("Empresa 123");
        }
        // The read-only edit here is a disabled one.
        readOnly.setEnabled(false);
        const auto [top1, bottom1] = darkRows(editable);
        const auto [top2, bottom2] = darkRows(readOnly);
        ASSERT_GE(top1, 0);
        ASSERT_GE(top2, 0);
        // top + bottom is twice the text's vertical centre, so the two centres must agree within
        // about 1.5 pixels at each height.
        EXPECT_NEAR(top1 + bottom1, top2 + bottom2, 3) << "height " << height;
    }
}

TEST(ControlsTest, DisabledRightAlignedEditEndsItsTextFivePixelsFromTheEdge)
{
    TPBEditEx e;
    e.resize(120, 20);
    e.setAlignment(Qt::AlignRight);
    // A red disabled-text colour makes the text stand apart from the idle background in the
    // grabbed picture.
    e.setTextDisabled(QColor(200, 0, 0));
    e.setText("WWW");
    e.setEnabled(false);
    const int fits = rightmostTextColumn(e, kColorIdle);
    ASSERT_GE(fits, 0);
    // With a 5-pixel right margin, the last text column of "WWW" should fall between 109 and 114
    // in a 120-pixel field.
    EXPECT_GE(fits, 120 - 5 - 6);
    EXPECT_LE(fits, 120 - 5 - 1);
    e.setText(QString(60, QLatin1Char('W')));
    const int cut = rightmostTextColumn(e, kColorIdle);
    // Sixty Ws cannot fit, so the text runs past the margin and is cut nearer the edge.
    EXPECT_GT(cut, fits) << "an over-long text is cut and ends 1 pixel from the edge";
}

} // namespace
