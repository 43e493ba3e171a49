/*
 * Lays out the indicator table shared by the application form and, under a prefix, by the company
 * pages. A fixed title list numbered from indicator 1 feeds the captions. indicatorKind puts each
 * indicator into one of four kinds, and indicatorLength turns that kind into a field length.
 * appendIndicatorControls walks every indicator and year to add one value field per pair, then one
 * hidden computed accumulated field per pair, then two observation memos, appending them in that
 * order to the caller's list.
 */
#include "form/description.h"

namespace vv::form {

// ---- Indicators ----

namespace {

// Entry n - 1 holds the title of indicator n, and the list has exactly kIndicatorCount entries, so
// its order is the indicators' numbering.
const char *const kIndicatorTitles[kIndicatorCount] = {
    "Empreses que reben ajudes",
    "Empreses que reben subvencions",
    "Inversió privada",
    "Empreses que que cooperen amb centres de recerca",
    "Homes participant en projectes cofinançats",
    "Dones participant en projectes cofinançats",
    "Total participant en projectes cofinançats",
    "Import total de la despesa subvencionable",
    "Previsió d'inversió pública",
    "Previsió d'inversió privada",
    "Investigadors que paticipen en el projecte/total",
    "Investigadors que participen en el projecte/homes",
    "Investigadors que participen en el projecte/dones",
    "Empreses privades que participen",
    "Empreses públiques que participen",
    "Centres tecnològics",
    "Universitats que participen",
    "Centres de recerca",
    "Previsió d'empreses que utilitzen o contracten les infraestructures",
    "Previsió d'empreses derivades (spin off)",
    "Previsió de patents sol·licitades",
    "Previsió de marques creades",
    "Previsió d'empreses que innoven",
    "Previsió dels llocs de treball creats",
    "Previsió de persones que reben formació",
    "Previsió d'empreses que incrementen els ingressos arran de la participació",
    "Previsió d'empreses que incrementen les exportacions",
    "Previsió d'empreses que tenen noves oportunitats",
    "Previsió d'empreses que incrementen la productivitat",
    "Previsió d'empreses que han introduït innovacions per reduir el consum d'aigua",
    "Previsió d'empreses que han introduït innovacions per reduir el consum d'energia",
    "Previsió d'empreses que han introduït innovacions per reduir les emissions de CO2",
    "Previsió d'empreses que han introduït innovacions per reduir els residus",
};

// Help texts of the first year's fields: the 33 numbers of the indicator help files, in
// indicator order (80-88, 94-115, 117, 118).
int indicatorHelp(int n)
{
    if (n <= 9)
        return 79 + n;
    // Traced: indicator 9 gives 88 and 10 gives 94, which skips 89 to 93; 31 gives 115 and 32
    // gives 117, which skips 116.
    if (n <= 31)
        return 84 + n;
    return 85 + n;
}

} // namespace

QString indicatorTitle(int n)
{
    // n counts from 1 to kIndicatorCount, and n - 1 is the index into the title list.
    return QString::fromUtf8(kIndicatorTitles[n - 1]);
}

IndicatorKind indicatorKind(int n)
{
    switch (n) {
    case 1: case 2: case 14: case 15: case 19:
    case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33:
        return IndicatorKind::YesNo;
    case 4: case 16: case 17: case 18:
        return IndicatorKind::Never;
    case 23:
        return IndicatorKind::Always;
    // Every indicator not listed above, such as 5 or 24, is an amount.
    default:
        return IndicatorKind::Amount;
    }
}

int indicatorLength(int n)
{
    // Every kind other than an amount takes a single character. Among amounts, 3, 8, 9 and 10 take
    // 13 and the rest take 9, so indicator 1 gives 1 and indicator 5 gives 9.
    if (indicatorKind(n) != IndicatorKind::Amount)
        return 1;
    return (n == 3 || n == 8 || n == 9 || n == 10) ? 13 : 9;
}

void appendIndicatorControls(std::vector<ControlDesc> &out, const QString &prefix)
{
    const QString inTable = QStringLiteral(", dins de la taula d'indicadors");
    for (int n = 1; n <= kIndicatorCount; ++n) {
        const QString title = indicatorTitle(n);
        // The name is the prefix, the number and the four-digit year with no separator. With the
        // prefix "f", indicator 3's first-year field is "find32017", and each later year points at
        // it.
        const QString first = prefix + QStringLiteral("ind%1%2").arg(n).arg(kFirstIndicatorYear);
        for (int y = kFirstIndicatorYear; y <= kLastIndicatorYear; ++y) {
            const QString name = prefix + QStringLiteral("ind%1%2").arg(n).arg(y);
            ControlDesc d = edit(name, y == kFirstIndicatorYear
                                           ? QStringLiteral("%1. %2").arg(n).arg(title)
                                           : QString(),
                                 indicatorLength(n));
            d.named(title + inTable);
            // Only the first year's field carries the numbered caption and the help; each later
            // year is placed next to that field.
            if (y == kFirstIndicatorYear)
                d.help(indicatorHelp(n));
            else
                d.nextTo(first);
            // Indicators 7 and 11 are computed in every year.
            if (n == 7 || n == 11)
                d.computed();
            out.push_back(d);
        }
    }
    // A second pass runs after all the value fields. It adds one hidden computed accumulated field
    // of length 18 for each indicator and year: 231 fields for 33 indicators over seven years.
    for (int n = 1; n <= kIndicatorCount; ++n)
        for (int y = kFirstIndicatorYear; y <= kLastIndicatorYear; ++y)
            out.push_back(edit(prefix + QStringLiteral("acumind%1%2").arg(n).arg(y),
                               QString(), 18)
                              .named(indicatorTitle(n) + QStringLiteral(" (acumulat)") + inTable)
                              .computed()
                              .hidden());
    out.push_back(memo(prefix + QStringLiteral("memris"), QStringLiteral("Observacions Indicadors RIS3:"), 4000, 5)
                      .named(QStringLiteral("Observacions Indicadors RIS3, dins de la taula d'indicadors")));
    out.push_back(memo(prefix + QStringLiteral("memfeder"),
                       QStringLiteral("Observacions Indicadors de productivitat i financer FEDER:"), 4000, 5)
                      .named(QStringLiteral("Observacions Indicadors de productivitat i financer FEDER, dins de la taula d'indicadors")));
}

} // namespace vv::form
