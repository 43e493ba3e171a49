#pragma once
// The user's messages for the validation codes of the field validators and of the amount and
// date conversions, held in a table of our own.
#include <QString>

namespace vv {

// The message for `codigo` in `idioma`. Every caller passes "cat"; "es" gives the same texts;
// any other language gives "Idioma no definido.". A code without a message of its own gives a
// generic text naming it. Throws VvError when `codigo` is not a whole number.
QString ObtenerMensajeError(const QString &codigo, const QString &idioma);

} // namespace vv
