#pragma once
// Field validators. Each decides whether a field's text is acceptable, may rewrite it into its
// normal form, and reports a rejection as an error code in text form ("2004") that
// ObtenerMensajeError turns into the user's message. The code output is emptied first and holds
// a code only when the validator returns false. The empty text is acceptable for all but vAnyo
// and vAnyoRango. None of them raises for bad field content.
#include <QString>
#include <QStringList>

namespace vv {

// Month names as the forms list them, in calendar order: "cat" (each with a trailing blank)
// and "es". Any other language has none.
const QStringList &NombresMeses(const QString &idioma);

// A 32-bit signed whole number. "2002".
bool vEntero(const QString &texto, QString &codigo);
// Exactly 9 digits. "2003".
bool vTelefono(const QString &texto, QString &codigo);
// Company tax code; the text is always upper-cased and freed of separators. "2004".
bool vCIF(QString &texto, QString &codigo);
// Personal tax number (DNI, NIE); rewritten as vCIF rewrites. "2005".
bool vDNI(QString &texto, QString &codigo);
// Tax number of either kind; rewritten as vCIF rewrites. "2006".
bool vNIF(QString &texto, QString &codigo);
// A date from 01/01/1900 on, rewritten as dd/mm/yyyy whenever it is a date. "2025" a day its
// month lacks (31/02/2019), "2008" any other text that is no date, "2007" too early.
bool vFecha(QString &texto, QString &codigo);
// E-mail address. "2009", or the message text below when a second "@" follows the first.
bool vMail(const QString &texto, QString &codigo);
// The message vMail gives in its code output for two addresses in one field.
extern const QString kMensajeDosMails;
// Exactly 5 digits. "2010".
bool vCodigoPostal(const QString &texto, QString &codigo);
// Only digits and ",", a number from 0 to 100. "2011".
bool vPorcentaje(const QString &texto, QString &codigo);
// An amount not below zero, rewritten as the amount text rounded to cents. "2015".
bool vImporte(QString &texto, QString &codigo);
// Exactly 9 digits. "2017".
bool vFax(const QString &texto, QString &codigo);
// 4 characters ("2017"), a whole number ("2019"), not above `maximo` ("2018"); the last
// failure found decides the code. The empty text fails.
bool vAnyo(const QString &texto, int maximo, QString &codigo);
// A whole number from 1 to 31. "2020".
bool vDia(const QString &texto, QString &codigo);
// 4 digits ("2017") from `minimo` to `maximo` inclusive ("2022"). The empty text fails.
bool vAnyoRango(const QString &texto, int minimo, int maximo, QString &codigo);
// The month's number (1 to 12) of a name of NombresMeses(idioma) as any writer stored it: with
// or without the picker's trailing blank, in either letter case; 0 for no month of the list.
int NumeroMes(const QString &mes, const QString &idioma);
// Day, month name (read by NumeroMes) and year form a real date. Valid when the day or the
// month is empty; a day that is no whole number or an unknown month is no date ("1002"); a day
// the month lacks (31 of April) "2025".
bool vFechaDiaMes(const QString &dia, const QString &mes, const QString &anyo, const QString &idioma,
                  QString &codigo);
// As vImporte, with the workforce code "2024".
bool vPlantilla(QString &texto, QString &codigo);
// The amount fits a field of `longitudMaxima` characters (at most that many minus three nines,
// then ",99"). On failure the text is emptied and `mensaje` holds a message text (not a code).
bool vLongitudMaxima(QString &texto, int longitudMaxima, QString &mensaje);

} // namespace vv
