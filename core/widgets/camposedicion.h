#pragma once
// Field behaviours that the form, its company pages and the row dialogs give their controls:
// the typing filters, the amount field (plain while edited, checked and formatted when left),
// the date field, and the memo line limit.
#include <QChar>
#include <QString>

class QWidget;

namespace vv {

class TMemoEx;
class TPBEditEx;

enum class FiltroTeclas {
    Digitos, // digits and Backspace
    Importe, // digits, Backspace and one ","
    Fecha,   // digits, "/", "-" and Backspace; only digits and Backspace once a "," is there
};
// Whether the typed character passes the filter, given the text it is typed into.
bool admiteTecla(FiltroTeclas modo, QChar c, const QString &texto);
// Drops typed characters the filter refuses; with `longitud` > 0 also any character typed into a
// text that already holds that many (text set by code is never cut). Keys that type no
// printable character (Enter, Esc, Tab, Delete, arrows) and shortcuts keep their own handling.
void filtrarTeclas(QWidget *w, FiltroTeclas modo, int longitud = 0);

// Amount edit of at most `longitud` characters: on entering, NormalizarImporte; on leaving a
// non-empty field, vImporte ("2015") and then vLongitudMaxima; a refusal shows its message,
// empties the field and keeps the focus there. Hooks set before are kept and run first.
void campoImporte(TPBEditEx *edit, int longitud);
// Date edit: on leaving a non-empty field, vFecha ("2008", "2007"); a valid date is written back
// as dd/mm/yyyy.
void campoFecha(TPBEditEx *edit);
// Shows the memo in the memos' font wrapping its text at `ancho` pixels: its width is set to
// hold that much text beside a vertical scroll bar that always shows, so that the lines it
// displays are those LineasMostradas counts for that width and font.
void formatoMemo(TMemoEx *memo, int ancho);
// The width the memo wraps its text at (formatoMemo's, or the default one).
int anchoTextoMemo(const TMemoEx *memo);
// The memo keeps its first `lineas` lines, as it displays them (word-wrapped), after every
// change; while it displays exactly that many, Enter inserts none (below that it inserts a line
// as usual). A memo not yet formatted gets the default text width.
void limitarLineasMemo(TMemoEx *memo, int lineas);

} // namespace vv
