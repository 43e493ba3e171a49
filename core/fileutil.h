#pragma once
// Whole-file reading and the fonts folder.
#include <QByteArray>
#include <QString>

namespace vv {

// The whole file; throws VvError "Error leyendo archivo: " + path on any failure.
QByteArray LeerFichero(const QString &path);

// The system folder the fonts folder hangs from: empty on this platform unless set.
QString DirectorioWindows();
// The fonts folder, with a trailing "/": VEVERIVOV_FONTS, or the one set, or
// "/usr/share/fonts/truetype/".
QString DirectorioFuentes();
// Tests and start-up: an empty text restores the default.
void setFontsFolder(const QString &folder);

} // namespace vv
