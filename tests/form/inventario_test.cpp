/*
 * Reads pairs of component names, such as "mesura1 mesura10", from a data file and checks that
 * every name in each range, from one end to the other, is defined by the application form or the
 * company pages. series() splits each name into a prefix and a trailing number and reports
 * malformed lines as test failures. The test collects all the names both owners define and lists
 * every name that is missing.
 */
#include "form/description.h"

#include "common/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

struct Serie {
    QString prefijo;
    qint64 desde = 0, hasta = 0;
};

// "mesura1 mesura10": the common prefix and the numbers at both ends.
QList<Serie> series()
{
    QFile f(vvtest::dataPath(QStringLiteral("form/series.txt")));
    // A missing file gives an empty list, which the test then fails through ASSERT_FALSE.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The lazy prefix leaves all trailing digits to the number: "mesura10" becomes "mesura" and
    // 10.
    static const QRegularExpression nombre(QStringLiteral("^(.*?)(\\d+)$"));
    QList<Serie> out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList ends = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto a = nombre.match(ends.value(0)), b = nombre.match(ends.value(1));
        EXPECT_TRUE(ends.size() == 2 && a.hasMatch() && b.hasMatch() && a.captured(1) == b.captured(1)) << line.toStdString();
        if (ends.size() == 2 && a.hasMatch() && b.hasMatch())
            out.append({a.captured(1), a.captured(2).toLongLong(), b.captured(2).toLongLong()});
    }
    return out;
}

} // namespace

// The names between the two ends of a cited series (mesura2 ... mesura9) are components as
// much as the ends are.
TEST(FormInventoryTest, EveryNameInsideACitedSeriesResolves)
{
    const QList<Serie> todas = series();
    ASSERT_FALSE(todas.isEmpty());
    QSet<QString> defined;
    for (const OwnerDesc *o : {&applicationForm(), &companyPages()})
        for (const QString &n : o->names())
            defined.insert(n);
    QStringList unresolved;
    for (const Serie &s : todas) {
        // Each range must rise from one end to the other, and both ends are included in the names
        // checked.
        EXPECT_LT(s.desde, s.hasta) << s.prefijo.toStdString();
        for (qint64 k = s.desde; k <= s.hasta; ++k)
            if (!defined.contains(s.prefijo + QString::number(k)))
                unresolved << s.prefijo + QString::number(k);
    }
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join(QLatin1Char(' ')).toStdString();
}
