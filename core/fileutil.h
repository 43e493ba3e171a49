#pragma once
// Whole-file reading, stored file names inside their folder, what a file failure means to
// the user, and the fonts folder.
#include "core/vverror.h"

#include <QByteArray>
#include <QString>

namespace vv {

// The whole file; throws VvError "Error leyendo archivo: " + path on any failure (with the
// cause in Catalan after it when the system gave one).
QByteArray LeerFichero(const QString &path);

// The file a stored name stands for inside `carpeta`: only the name's last part counts (after
// its last "/" or "\"), so no stored name reaches outside the folder. Empty when that part is
// empty, "." or "..".
QString FicheroEnCarpeta(const QString &carpeta, const QString &nombre);

// What was being done to a file when the system refused.
enum class OperacionFichero {
    Leer,     // opening or reading an existing file
    Escribir, // creating, writing or replacing a file (the cause may be its folder)
};

// The cause in Catalan of a failed file operation, from the system's error number: the disk is
// full, the folder cannot be written, the file does not exist, and so on, naming the file or
// its folder. For an error number without a reading of its own, the system's reason.
QString causaFallo(int errnum, const QString &ruta, OperacionFichero op);

// `texto`, then its cause (when known) on a new line and as the error's detail.
VvError ambCausa(const QString &texto, const QString &causa);

// A file that could not be opened or read ("No es pot obrir el fitxer "<ruta>".") or created or
// written ("No es pot crear el fitxer "<ruta>"."), followed on a new line by the cause in
// Catalan. The error's detail() holds that cause alone: a caller that shows a fixed text of its
// own in place of the error's adds it after that text.
VvError errorFichero(const QString &ruta, int errnum, OperacionFichero op);
// The same for a folder that could not be created ("No es pot crear la carpeta "<ruta>".").
VvError errorCarpeta(const QString &ruta, int errnum);

// The text of a file of ours (document, settings, list) that is damaged, empty or far larger
// than any real one; it names the file.
QString textoFicheroMalmes(const QString &ruta);

// Runs `leer`, which makes sense of the bytes of a file of ours (deciphers and parses them).
// Whatever it throws means the file is damaged: it becomes textoFicheroMalmes(ruta) (also the
// error's cause).
template <class Leer>
auto leerFicheroPropio(const QString &ruta, Leer &&leer) -> decltype(leer())
{
    try {
        return leer();
    } catch (const std::exception &) {
        throw VvError(textoFicheroMalmes(ruta), textoFicheroMalmes(ruta));
    }
}

// The largest files of each kind that are read: far above any real one, so that a damaged or
// foreign file is refused before it is read whole.
constexpr qint64 kLimiteDocumento = qint64(32) << 20;
constexpr qint64 kLimiteAjustes = qint64(1) << 20;
constexpr qint64 kLimiteLlista = qint64(16) << 20;

// The system folder the fonts folder hangs from: empty on this platform unless set.
QString DirectorioWindows();
// The fonts folder, with a trailing "/": VEVERIVOV_FONTS, or the one set, or
// "/usr/share/fonts/truetype/".
QString DirectorioFuentes();
// Tests and start-up: an empty text restores the default.
void setFontsFolder(const QString &folder);

} // namespace vv
