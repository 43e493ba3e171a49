// Starts as the application does (the system's locale from the environment, then Qt's Catalan
// texts and locale) and prints the program's own amount, number, date and code texts, one
// "name<TAB>text" per line: first as the application is set up, then again with German set as
// Qt's default locale and the C and C++ libraries' locales, as far as the machine has it. The
// first line names the C library's locale the environment gave.
#include "core/textutil.h"
#include "core/widgets/idioma.h"
#include "form/codigo.h"

#include <QApplication>
#include <QDate>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <locale>
#include <string>

namespace {

struct PuntuacionAlemana : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

void linea(const char *ronda, const char *nombre, const QString &texto)
{
    std::printf("%s.%s\t%s\n", ronda, nombre, texto.toUtf8().constData());
}

void imprimir(const char *ronda)
{
    using namespace vv;
    linea(ronda, "ImporteATexto", ImporteATexto(-1234567.891));
    linea(ronda, "CentimosATexto", CentimosATexto(123456789));
    linea(ronda, "EnteroATexto", EnteroATexto(1234567));
    linea(ronda, "NumeroATexto", NumeroATexto(2.5));
    linea(ronda, "TextoAImporte", NumeroATexto(TextoAImporte(QStringLiteral("1.234,5"))));
    linea(ronda, "TextoACentimos", QString::number(TextoACentimos(QStringLiteral("1.234,56"))));
    linea(ronda, "FechaATexto", FechaATexto(QDate(2019, 7, 23)));
    linea(ronda, "TextoAFecha", FechaATexto(TextoAFecha(QStringLiteral("5-3-2019"))));
    linea(ronda, "AnosEntreFechas", AnosEntreFechas(QStringLiteral("16/07/2019"), QStringLiteral("01/01/2017")));
    linea(ronda, "CodigoControl", form::CodigoControl(43669.4375, 43669.123456789));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("locale\t%s\n", std::setlocale(LC_NUMERIC, nullptr));
    vv::instalarIdiomaQt(app);
    imprimir("aplicacio");

    std::setlocale(LC_ALL, "de_DE.UTF-8");
    std::locale base = std::locale::classic();
    try {
        base = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error &) {
    }
    std::locale::global(std::locale(base, new PuntuacionAlemana));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    imprimir("alemany");
    return 0;
}
