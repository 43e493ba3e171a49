#pragma once
// Text, number and date helpers. Every amount, count and date of the system lives as text in
// one fixed form whatever the user's regional settings: amounts as 1.234,50 ("." groups
// thousands, "," separates two decimals) and dates as dd/mm/yyyy. Nothing here reads or
// changes the process locale.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace vv {

// ---- Text cleaning: none of these raises ----

// Leading and trailing blanks and control characters removed, as the system's trim does.
QString recortar(const QString &texto);

// First: the text before the first tab (empty when there is none); second: the text after it
// (the whole text when there is none).
std::pair<QString, QString> SepararTab2(const QString &linea);
// The text before the first tab, then the rest split again as SepararTab2 splits it.
std::array<QString, 3> SepararTab3(const QString &linea);
// Every "." removed.
QString QuitarPuntos(const QString &texto);
// Every blank and every one of , - . / : ; \ _ removed.
QString QuitarSeparadores(const QString &texto);
// Every character equal to the one-character `buscado` replaced by `reemplazo` (which may be
// longer or empty); a `buscado` of another length matches nothing.
QString ReemplazarCaracter(const QString &texto, const QString &buscado, const QString &reemplazo);
// The part before the first "," when the part after it is exactly "00"; otherwise the text.
QString QuitarDecimalesCero(const QString &texto);
// The editing form of an amount: 1.234,50 -> 1234,50 and 1.234,00 -> 1234.
QString NormalizarImporte(const QString &texto);
// Escapes the five XML special characters in one pass.
QString EscaparXML(const QString &texto);

// ---- Numbers ----

// The control letter of a personal tax number: position n mod 23 of "TRWAGMYFPDXBNJZSQVHLCKET".
QChar LetraNIF(qint64 n);
// Amount text to number: every "." is removed, then the text is read with "," as the decimal
// separator (optional sign, optional exponent). The empty text gives 0; any other text that is
// not a number throws VvError("1001").
double TextoAImporte(const QString &texto);
// Shortest text with up to 15 significant digits, "," as decimal separator, no grouping:
// 2.5 -> "2,5", 3 -> "3".
QString NumeroATexto(double valor);
// Amount text: "." thousands, "," and two decimals; 0 -> "0,00", -1234.5 -> "-1.234,50".
// The value is taken to 15 significant digits, then rounded to cents half away from zero.
QString ImporteATexto(double valor);
// The largest amount the system holds, in cents (9.999.999.999.999.999,99): far above any
// field's length, and a sum of a million of them still fits in 64 bits. Amounts keep 15
// significant digits, as every conversion takes them.
inline constexpr qint64 kCentimosMaximos = 999'999'999'999'999'999;
// The value in cents, rounded as ImporteATexto rounds; nothing when the value is not finite or
// its cents exceed kCentimosMaximos.
std::optional<qint64> ImporteACentimos(double valor);
// The cents of an amount text; throws VvError("1001") when the text is no amount or too large.
qint64 TextoACentimos(const QString &texto);
// Amount text of a number of cents, exactly: 123450 -> "1.234,50".
QString CentimosATexto(qint64 centimos);
// Whole number with "." grouping: 1234567 -> "1.234.567".
QString EnteroATexto(qint64 valor);
// "0" prepended up to `longitud` characters; a longer text or the empty text is returned as is.
QString RellenarCerosIzquierda(const QString &texto, int longitud);

// A whole number in the system's sense: optional sign followed by decimal digits, within the
// 32-bit range. Nothing when the text is anything else.
std::optional<int> TextoAEntero(const QString &texto);

// ---- Dates ----

// "dd/mm/yyyy" with leading zeros.
QString FechaATexto(const QDate &fecha);
// Every "-" is read as "/", then day/month/year (one or two digits for day and month, four for
// the year, or one or two for a year of the window 1950-2049: 00-49 -> 20xx, 50-99 -> 19xx).
// Throws VvError("1002") when the text is not a real date.
QDate TextoAFecha(const QString &texto);
// Empty text: valid, untouched. Otherwise a date is rewritten as dd/mm/yyyy (also when too
// early); not a date -> "2008", before 01/01/1900 -> "2007". Never raises.
bool ValidarFecha(QString &texto, QString &codigo);
// As ValidarFecha with the lower limit 01/01/2000.
bool ValidarFecha2000(QString &texto, QString &codigo);
// Years between two date texts with two decimals ("2,5", "3"); "-1" when either is empty or
// not a valid date from 01/01/1900 on.
QString AnosEntreFechas(const QString &fin, const QString &inicio);

// ---- Files, versions and names ----

// Appends the full path of every file directly in `carpeta` whose name matches `mascara`
// (wildcards, without regard to case). Folders are not listed.
void ListarFicheros(const QString &carpeta, const QString &mascara, QStringList &lista);
// Replaces every entry by its part after the last "/" or "\".
void QuitarRutas(QStringList &lista);
// The four dot-separated parts of a version as whole numbers in decimal text; a missing part
// or one that is not a whole number is "0": "9.1" -> 9, 1, 0, 0.
QStringList PartesVersion(const QString &version);
// -1, 0 or 1 comparing the four parts of two versions in order.
int CompararVersiones(const QString &a, const QString &b);
// Name and two surnames, each trimmed, joined by single blanks; empty ones are left out.
QString UnirNombre(const QString &nombre, const QString &apellido1, const QString &apellido2);

} // namespace vv
