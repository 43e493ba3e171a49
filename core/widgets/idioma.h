#pragma once
// The texts Qt draws itself (file dialogs, the edit menu of a field, its own error texts) in
// Catalan, as the system's texts are on the platform the program was written for. The program's
// own amounts, numbers and dates never go through a locale (core/textutil), so nothing here
// changes them.
#include <QString>

class QCoreApplication;
class QFileDialog;
class QTranslator;

namespace vv {

// The file of Qt's Catalan translation in Qt's translations folder.
QString rutaTraduccionQt();

// Loads Qt's Catalan translation whatever the system's locale (the interface is Catalan by
// design) and makes Catalan (Spain) the locale of what Qt formats in its widgets. Without the
// translation installed Qt stays in English. Answers the installed translator (owned by `app`),
// nullptr without it. Call once, right after the application object exists and before any
// window is made.
QTranslator *instalarIdiomaQt(QCoreApplication &app);

// Qt's own file dialog, its sizes and dates written in the application's locale: Qt writes them
// in the system's, which may be another language.
void prepararDialogoFicheros(QFileDialog &dialogo);

} // namespace vv
