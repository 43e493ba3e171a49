// The program writes its amounts, numbers, dates and codes itself, never through a locale: a
// process started under any system locale, with the application's Catalan set-up for Qt, gives
// the same texts byte for byte.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <iostream>

namespace {

// Each value is one run of the probe: nombre labels the run and names the test, and lcAll is the
// LC_ALL given to the child process.
struct Entorno {
    const char *nombre;
    const char *lcAll;
};

// Lets gtest label a failing parameter by its name instead of a dump of its bytes.
void PrintTo(const Entorno &e, std::ostream *os) { *os << e.nombre; }

// What every round prints, whatever the locale.
const char *const kEsperado[][2] = {
    {"ImporteATexto", "-1.234.567,89"},  {"CentimosATexto", "1.234.567,89"},
    {"EnteroATexto", "1.234.567"},       {"NumeroATexto", "2,5"},
    {"TextoAImporte", "1234,5"},         {"TextoACentimos", "123456"},
    {"FechaATexto", "23/07/2019"},       {"TextoAFecha", "05/03/2019"},
    {"AnosEntreFechas", "2,58"},         {"CodigoControl", "123456789087501"},
};

class FormatosRegionalesTest : public ::testing::TestWithParam<Entorno> {};

TEST_P(FormatosRegionalesTest, TheProgramsOwnTextsDoNotFollowTheSystemLocale)
{
    QProcess sonda;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(GetParam().lcAll));
    // The offscreen platform lets the probe start a Qt application without a display.
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sonda.setProcessEnvironment(entorno);
    // The probe is a separate process, so the locale takes effect from its start. The test waits
    // up to 60 seconds, and a nonzero exit shows the probe's standard error.
    sonda.start(QStringLiteral(VV_BUILD_DIR "/bin/formatos_regionales"), {});
    ASSERT_TRUE(sonda.waitForFinished(60000)) << sonda.errorString().toStdString();
    ASSERT_EQ(sonda.exitCode(), 0) << sonda.readAllStandardError().toStdString();

    // Empty lines are dropped. The first line is the locale the probe reports, and each later line
    // is "round.Function<TAB>text".
    QStringList lineas = QString::fromUtf8(sonda.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lineas.isEmpty());
    const QString regional = lineas.takeFirst();
    // When the reported locale does not end with the requested name, the comparison still runs and
    // a note is printed.
    if (!regional.endsWith(QString::fromLatin1(GetParam().lcAll)))
        std::cout << "[ note ] " << GetParam().lcAll << " is not installed here (" << regional.toStdString()
                  << "); the German round still sets Qt's and C++'s defaults\n";

    // Both rounds list all ten rows in table order, giving twenty lines compared in order; for
    // example, "aplicacio.ImporteATexto<TAB>-1.234.567,89".
    QStringList esperado;
    for (const char *ronda : {"aplicacio", "alemany"})
        for (const auto &e : kEsperado)
            esperado << QString::fromLatin1(ronda) + QLatin1Char('.') + QString::fromLatin1(e[0]) + QLatin1Char('\t')
                            + QString::fromLatin1(e[1]);
    EXPECT_EQ(lineas, esperado);
}

INSTANTIATE_TEST_SUITE_P(Entornos, FormatosRegionalesTest,
                         ::testing::Values(Entorno{"C", "C"}, Entorno{"German", "de_DE.UTF-8"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
