/*
 * Tests the edit-field helpers. admiteTecla decides per FiltroTeclas mode whether a key fits the
 * text already typed. The amount field set up by campoImporte checks and formats its text on
 * leaving and drops the formatting on entering. limitarLineasMemo caps a memo at a number of
 * lines. The layout tests compare the line starts LineasMostradas works out from text, width and
 * font with those Qt's own layout shows, so the limit counts lines as the user sees them, wrapped
 * lines included.
 */
#include "core/widgets/camposedicion.h"

#include "common/fakeprompter.h"
#include "core/lineasmemo.h"
#include "core/widgets/controls.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace vv;

TEST(CamposEdicionTest, TypingFilters)
{
    struct Caso {
        FiltroTeclas modo;
        QChar c;
        const char *texto;
        bool admite;
    };
    // Each case gives the mode, the key, the text already in the field and whether the key is
    // taken; a comma after "12" is taken for Importe, but a second one after "1,2" is refused.
    // QChar(8) is backspace.
    const QList<Caso> casos = {
        {FiltroTeclas::Importe, u'7', "12", true},   {FiltroTeclas::Importe, u',', "12", true},
        {FiltroTeclas::Importe, u',', "1,2", false}, {FiltroTeclas::Importe, u'a', "", false},
        {FiltroTeclas::Importe, QChar(8), "1,", true}, {FiltroTeclas::Importe, u'.', "1", false},
        {FiltroTeclas::Fecha, u'/', "01", true},     {FiltroTeclas::Fecha, u'-', "01", true},
        {FiltroTeclas::Fecha, u'a', "01", false},    {FiltroTeclas::Fecha, u'/', "0,1", false},
        {FiltroTeclas::Fecha, u'3', "0,1", true},
        {FiltroTeclas::Digitos, u'0', "", true},      {FiltroTeclas::Digitos, QChar(8), "12", true},
        {FiltroTeclas::Digitos, u',', "12", false},   {FiltroTeclas::Digitos, u'-', "", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(admiteTecla(c.modo, c.c, QLatin1String(c.texto)), c.admite) << c.texto << " " << int(c.c.unicode());
}

TEST(CamposEdicionTest, AmountFieldChecksAndFormatsWhenLeft)
{
    vvtest::FakePrompter prompts;
    TPBEditEx e;
    campoImporte(&e, 7);
    struct Caso {
        const char *texto;
        const char *queda;
        bool aceptado;
    };
    // An accepted value comes back formatted, "1234" as "1.234,00"; a refused one leaves the field
    // empty.
    for (const Caso &c : {Caso{"1234", "1.234,00", true}, Caso{"9999,99", "9.999,99", true},
                          Caso{"10000", "", false}, Caso{"abc", "", false}, Caso{"1e308", "", false}}) {
        e.setText(QLatin1String(c.texto));
        EXPECT_EQ(e.doExit(), c.aceptado) << c.texto;
        EXPECT_EQ(e.text(), QLatin1String(c.queda)) << c.texto;
    }
    e.setText(QStringLiteral("1.234,00"));
    // Entering the field strips the formatting, so editing starts from plain digits.
    e.doEnter();
    EXPECT_EQ(e.text(), QStringLiteral("1234"));
}

TEST(CamposEdicionTest, MemoLineLimitAtItsBoundary)
{
    TMemoEx memo;
    limitarLineasMemo(&memo, 3);
    // Pasted or loaded beyond the limit: the first lines stay.
    memo.setText(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
    EXPECT_EQ(memo.text(), QStringLiteral("a\r\nb\r\nc"));
    // One line below the limit Enter still inserts a line; at the limit it inserts none.
    memo.setText(QStringLiteral("a\r\nb"));
    memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.blockCount(), 3);
    // With three blocks, neither Return nor Enter adds a line, but ordinary typing still goes in,
    // so the x lands on the third line.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Enter);
    EXPECT_EQ(memo.blockCount(), 3);
    QTest::keyClicks(&memo, QStringLiteral("x"));
    EXPECT_EQ(memo.text(), QStringLiteral("a\r\nb\r\nx"));
    // Below the limit again, Enter works again.
    memo.setText(QStringLiteral("a"));
    memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.blockCount(), 2);
}

namespace {

// Words enough to wrap a memo several times.
QString palabras(int n)
{
    QStringList p;
    for (int i = 0; i < n; ++i)
        p << QStringLiteral("paraula%1").arg(i);
    return p.join(QLatin1Char(' '));
}

} // namespace

TEST(CamposEdicionTest, TheMemoDisplaysTheLinesCountedForItsWidthAndFont)
{
    TMemoEx memo;
    formatoMemo(&memo, 200);
    memo.setFixedHeight(300);
    memo.show();
    const QStringList textos = {
        palabras(30),
        QStringLiteral("a\n\nb\n"),
        QStringLiteral("unaparaulamassallargaperacabreenunalinia").repeated(3) + QStringLiteral(" i prou"),
        QStringLiteral("  blancs   entre   paraules   ").repeated(4),
        QStringLiteral("a,b.c-d;e ").repeated(12),
        QString(),
    };
    for (const QString &t : textos) {
        memo.setPlainText(t);
        // Lets the shown memo lay out its text before its line starts are read.
        QApplication::processEvents();
        QList<qsizetype> inicios; // where each displayed line starts, as the memo lays it out
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                inicios << b.position() + b.layout()->lineAt(i).textStart();
        QList<qsizetype> contadas;
        // The memo's text width is used, so both counts wrap at the same width. Equality holds for
        // blank lines, overlong words, runs of spaces and punctuation.
        for (const LineaMostrada &l : LineasMostradas(t, anchoTextoMemo(&memo), memo.font()))
            contadas << l.inicio;
        EXPECT_EQ(contadas, inicios) << t.toStdString();
    }
    // Thirty words at width 200 wrap over more than five lines, so the cases above test wrapping,
    // not only one line per paragraph.
    EXPECT_GT(LineasMostradas(palabras(30), 200, memo.font()).size(), 5);
}

TEST(CamposEdicionTest, TheLineLimitCountsTheLinesAsDisplayed)
{
    TMemoEx memo;
    limitarLineasMemo(&memo, 3);
    // Counts displayed lines, not paragraphs, which is what the limit is meant to follow.
    auto mostradas = [&memo] { return LineasMostradas(memo.toPlainText(), anchoTextoMemo(&memo), memo.font()).size(); };
    // One paragraph wrapped over many lines keeps the words of its first three.
    const QString llarg = palabras(80);
    memo.setText(llarg);
    EXPECT_EQ(mostradas(), 3);
    EXPECT_TRUE(llarg.startsWith(memo.text()));
    // The kept text is a prefix of the long one and under half of it, so trimming cuts at a
    // wrapped line, not at a paragraph end.
    EXPECT_LT(memo.text().size(), llarg.size() / 2);
    // A short paragraph and a wrapped one show three lines: Enter inserts no fourth.
    QString segon;
    memo.setText(QStringLiteral("a"));
    // Adds words to the second paragraph until the two paragraphs fill three displayed lines.
    for (int i = 0; mostradas() < 3; ++i) {
        segon += QStringLiteral("mot%1 ").arg(i);
        memo.setText(QStringLiteral("a\r\n") + segon.trimmed());
    }
    // Only two blocks stand here, so the refused Enter below comes from wrapped lines reaching the
    // limit.
    ASSERT_EQ(memo.document()->blockCount(), 2);
    const QString abans = memo.text();
    memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.text(), abans);
}

TEST(CamposEdicionTest, TheMemosChangeNotificationReportsOnlyRealChanges)
{
    TMemoEx memo;
    int cambios = 0;
    // Counts every call of OnCambio.
    memo.OnCambio = [&cambios](QWidget *) { ++cambios; };
    memo.setText(QStringLiteral("uno"));
    memo.setText(QStringLiteral("uno")); // the same text again is no change
    EXPECT_EQ(cambios, 1);
    // One typed key counts as one more change.
    QTest::keyClicks(&memo, QStringLiteral("s"));
    EXPECT_EQ(cambios, 2);
}
