#include "core/widgets/camposedicion.h"

#include "common/fakeprompter.h"
#include "core/widgets/controls.h"

#include <QTest>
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
    for (const Caso &c : {Caso{"1234", "1.234,00", true}, Caso{"9999,99", "9.999,99", true},
                          Caso{"10000", "", false}, Caso{"abc", "", false}, Caso{"1e308", "", false}}) {
        e.setText(QLatin1String(c.texto));
        EXPECT_EQ(e.doExit(), c.aceptado) << c.texto;
        EXPECT_EQ(e.text(), QLatin1String(c.queda)) << c.texto;
    }
    e.setText(QStringLiteral("1.234,00"));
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

TEST(CamposEdicionTest, TheMemosChangeNotificationReportsOnlyRealChanges)
{
    TMemoEx memo;
    int cambios = 0;
    memo.OnCambio = [&cambios](QWidget *) { ++cambios; };
    memo.setText(QStringLiteral("uno"));
    memo.setText(QStringLiteral("uno")); // the same text again is no change
    EXPECT_EQ(cambios, 1);
    QTest::keyClicks(&memo, QStringLiteral("s"));
    EXPECT_EQ(cambios, 2);
}
