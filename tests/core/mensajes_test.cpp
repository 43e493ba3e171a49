#include "core/mensajes.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using vv::ObtenerMensajeError;

// Every code the validators and the conversions produce.
const char *const kCodigos[] = {"1001", "1002", "2002", "2003", "2004", "2005", "2006", "2007", "2008", "2009",
                                "2010", "2011", "2015", "2017", "2018", "2019", "2020", "2022", "2024", "2025"};

TEST(ObtenerMensajeErrorTest, GivesEveryCodeAMessageOfItsOwn)
{
    const QString generico = ObtenerMensajeError(QStringLiteral("9999"), QStringLiteral("cat"));
    QSet<QString> vistos;
    for (const char *codigo : kCodigos) {
        SCOPED_TRACE(codigo);
        const QString mensaje = ObtenerMensajeError(QString::fromLatin1(codigo), QStringLiteral("cat"));
        EXPECT_FALSE(mensaje.isEmpty());
        EXPECT_NE(mensaje, generico);
        // "#año" at the end is replaced by the caller with a year and its full stop.
        EXPECT_TRUE(mensaje.endsWith(QLatin1Char('.')) || mensaje.endsWith(QString::fromUtf8("#año")));
        EXPECT_FALSE(mensaje.contains(QString::fromLatin1(codigo)));
        vistos.insert(mensaje);
    }
    EXPECT_EQ(vistos.size(), int(std::size(kCodigos)));
}

TEST(ObtenerMensajeErrorTest, ReadsTheCodeAsAWholeNumber)
{
    EXPECT_EQ(ObtenerMensajeError(QStringLiteral("02004"), QStringLiteral("cat")),
              ObtenerMensajeError(QStringLiteral("2004"), QStringLiteral("cat")));
    for (const char *malo : {"abc", "", "20 04", "2004,0"}) {
        SCOPED_TRACE(malo);
        EXPECT_THROW(ObtenerMensajeError(QString::fromLatin1(malo), QStringLiteral("cat")), VvError);
    }
}

TEST(ObtenerMensajeErrorTest, NamesACodeWithoutAMessage)
{
    EXPECT_TRUE(ObtenerMensajeError(QStringLiteral("2012"), QStringLiteral("cat")).contains(QStringLiteral("2012")));
}

TEST(ObtenerMensajeErrorTest, AnswersOnlyForItsLanguages)
{
    EXPECT_EQ(ObtenerMensajeError(QStringLiteral("2004"), QStringLiteral("es")),
              ObtenerMensajeError(QStringLiteral("2004"), QStringLiteral("cat")));
    EXPECT_EQ(ObtenerMensajeError(QStringLiteral("2004"), QStringLiteral("en")), QStringLiteral("Idioma no definido."));
    EXPECT_EQ(ObtenerMensajeError(QStringLiteral("abc"), QStringLiteral("fr")), QStringLiteral("Idioma no definido."));
}

} // namespace
