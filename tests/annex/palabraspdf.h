#pragma once
// The words of a PDF as poppler places them, page by page.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace vvtest {

struct Palabra {
    QString texto;
    double xMin, xMax, yMin;
};

// The words of each page, placed as the page is shown: from the top left corner of its CropBox
// (its MediaBox without one), turned by its rotation; words outside the box are left out.
inline QList<QList<Palabra>> palabrasPorPagina(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-cropbox", "-bbox", pdf, "-"});
    p.waitForFinished(30000);
    QList<QList<Palabra>> r;
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    for (const QRegularExpressionMatch &m : re.globalMatch(QString::fromUtf8(p.readAllStandardOutput()))) {
        if (m.captured(0) == QLatin1String("<page "))
            r.append(QList<Palabra>());
        else if (!r.isEmpty())
            r.last().append({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    return r;
}

} // namespace vvtest
