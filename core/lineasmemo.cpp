/*
 * Splits memo text into paragraphs at CR, LF or CR LF, lays each paragraph out with QTextLayout at
 * the given width, and records each wrapped line as a start and a length in the whole text.
 * TextosLineasMostradas turns those ranges back into strings and trims trailing blanks only from
 * lines broken inside a paragraph.
 */
#include "core/lineasmemo.h"

#include <QTextLayout>
#include <QTextOption>

namespace vv {

namespace {

bool finDeLinea(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

} // namespace

QFont fuenteMemo() { return QFont(QStringLiteral("Courier New"), 8); }

QList<LineaMostrada> LineasMostradas(const QString &texto, qreal ancho, const QFont &fuente)
{
    // The memo wraps as a plain-text editor does: at a word boundary, or anywhere in a word
    // longer than the line.
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QList<LineaMostrada> lineas;
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    for (;;) {
        qsizetype fin = inicio;
        while (fin < n && !finDeLinea(texto.at(fin)))
            ++fin;
        QTextLayout layout(texto.mid(inicio, fin - inicio), fuente);
        layout.setTextOption(opcion);
        layout.beginLayout();
        const qsizetype antes = lineas.size();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(ancho);
            // textStart is relative to the paragraph, so the paragraph's start is added to place
            // the line in the whole text.
            lineas.append({inicio + l.textStart(), l.textLength()});
        }
        layout.endLayout();
        // An empty paragraph yields no layout line but still shows as one; "a\n" gives {0,1} and
        // then {2,0}.
        if (lineas.size() == antes)
            lineas.append({inicio, 0});
        if (fin >= n)
            break;
        // CR LF is skipped as one break: in "a\r\nb", fin is 1 and the next paragraph starts at 3.
        inicio = fin + (texto.at(fin) == QLatin1Char('\r') && fin + 1 < n && texto.at(fin + 1) == QLatin1Char('\n') ? 2 : 1);
    }
    return lineas;
}

QStringList TextosLineasMostradas(const QString &texto, qreal ancho, const QFont &fuente)
{
    const QList<LineaMostrada> lineas = LineasMostradas(texto, ancho, fuente);
    QStringList textos;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const LineaMostrada &l = lineas.at(i);
        QString t = texto.mid(l.inicio, l.longitud);
        // A line wrapped inside its paragraph: the next one starts right after it.
        const bool partida = i + 1 < lineas.size() && lineas.at(i + 1).inicio == l.inicio + l.longitud;
        while (partida && t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        textos.append(t);
    }
    return textos;
}

} // namespace vv
