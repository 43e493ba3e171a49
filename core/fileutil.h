#pragma once
// Whole-file reading, stored file names inside their folder, and the fonts folder.
#include <QByteArray>
#include <QString>

namespace vv {

// The whole file; throws VvError "Error leyendo archivo: " + path on any failure.
QByteArray LeerFichero(const QString &path);

// The file a stored name stands for inside `carpeta`: only the name's last part counts (after
// its last "/" or "\"), so no stored name reaches outside the folder. Empty when that part is
// empty, "." or "..".
QString FicheroEnCarpeta(const QString &carpeta, const QString &nombre);

// The system folder the fonts folder hangs from: empty on this platform unless set.
QString DirectorioWindows();
// The fonts folder, with a trailing "/": VEVERIVOV_FONTS, or the one set, or
// "/usr/share/fonts/truetype/".
QString DirectorioFuentes();
// Tests and start-up: an empty text restores the default.
void setFontsFolder(const QString &folder);

} // namespace vv
