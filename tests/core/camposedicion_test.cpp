#include "core/widgets/camposedicion.h"

#include "common/fakeprompter.h"
#include "core/widgets/controls.h"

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
