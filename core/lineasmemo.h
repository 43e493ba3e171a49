#pragma once
// The lines of a memo as it displays them: its text word-wrapped at the memo's text width in
// the memo's font, each paragraph (between line breaks) starting a new line. Widget-free, so
// that the memos' line limits and the annex, which prints a memo one paragraph per displayed
// line, count the same lines.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace vv {

// The font every memo is shown in.
QFont fuenteMemo();
// The width in pixels a memo wraps its text at, unless its description gives another.
inline constexpr int kAnchoTextoMemo = 450;

struct LineaMostrada {
    qsizetype inicio = 0;   // position in the text
    qsizetype longitud = 0; // a wrapped line keeps the blanks it was broken after; the line
                            // break that ends a paragraph is not part of its last line
};

// The displayed lines of `texto` wrapped at `ancho` pixels in `fuente`. CR LF, CR and LF each
// end a paragraph; an empty paragraph (an empty text, the text after a final line break) is one
// empty line.
QList<LineaMostrada> LineasMostradas(const QString &texto, qreal ancho, const QFont &fuente);
// The texts of those lines, a wrapped line without the blanks it was broken after.
QStringList TextosLineasMostradas(const QString &texto, qreal ancho, const QFont &fuente);

} // namespace vv
