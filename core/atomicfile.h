#pragma once
// Saving files safely: the new content goes to a temporary name in the same folder and is
// renamed over the old file, so a failed or interrupted save leaves the previous file intact.
#include "core/descriptor.h"
#include "core/vverror.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QFile;

namespace vv {

// Replaces (or creates) `path` with `data` atomically. On failure throws VvError
// "No es pot crear el fitxer "<path>"." followed by the cause in Catalan (the disk is full,
// the folder cannot be written, ...), and leaves any previous file untouched and no temporary.
void writeFileAtomically(const QString &path, const QByteArray &data);

// Whether putting a file in place may replace what has its name.
enum class Reemplazo { Reemplazar, NoReemplazar };

struct Identidad;

// A temporary of ours, locked while it lives: a program starting meanwhile leaves it alone
// (removeStaleTemporaries). Removed when it goes out of scope unless it was put in place. It
// keeps the folder it was made in open, and every later step names it inside that folder.
class TemporaryFile {
public:
    // `carpeta`: the folder it was made in; `nombre`: its name there; `path`: its path.
    TemporaryFile(Descriptor carpeta, QString nombre, QString path, Descriptor lock)
        : m_carpeta(std::move(carpeta)), m_nombre(std::move(nombre)), m_path(std::move(path)), m_lock(std::move(lock))
    {
    }
    TemporaryFile(TemporaryFile &&other) noexcept = default;
    TemporaryFile &operator=(TemporaryFile &&) = delete;
    ~TemporaryFile();
    const QString &path() const { return m_path; }
    // Its open descriptor (read and write), for a caller that writes it in pieces.
    int fd() const { return m_lock.fd(); }
    // Renames it over `target` (with `NoReemplazar`, only where nothing has that name); throws
    // as writeFileAtomically. A target beside it is named inside its folder.
    void putInPlace(const QString &target, Reemplazo reemplazo = Reemplazo::Reemplazar);
    // Takes the place of `target` in one step, but only of the file `previo` (by identity, a link
    // not followed), which goes: false, with nothing changed, when `target` is something else by
    // then, or nothing. Throws as writeFileAtomically.
    bool putInPlaceOver(const QString &target, const Identidad &previo);

private:
    // The folder and name `target` stands for, seen from this temporary's folder.
    std::pair<int, QByteArray> destino(const QString &target) const;
    Descriptor m_carpeta;
    QString m_nombre;
    QString m_path;
    Descriptor m_lock;
};

// The first half of writeFileAtomically, for a caller that puts several files in place together:
// `data` in a new temporary of ours beside `path`, on disk, with the mode `path` would get. The
// caller puts it over `path` or lets it go. Throws as writeFileAtomically.
TemporaryFile writeTemporaryFile(const QString &path, const QByteArray &data);

// Writes a plain interface file readable and writable by its owner only (replacing it
// atomically). Throws as writeFileAtomically.
void writeOwnerOnlyFile(const QString &path, const QByteArray &data);

// What a name points at, as the file system tells one file or folder from another. A file or
// folder keeps it through renames; a file saved anew gets another.
struct Identidad {
    quint64 dispositivo = 0;
    quint64 inodo = 0;
    qint64 tamano = 0;
    qint64 modificado = 0; // nanoseconds
    // The same file or folder, whatever was done to it since.
    bool mismoObjeto(const Identidad &o) const { return dispositivo == o.dispositivo && inodo == o.inodo; }
    bool operator==(const Identidad &) const = default;
};
// Whether a link is looked at itself or at what it points to.
enum class Enlaces { NoSeguir, Seguir };
// What a name stands for: its identity, its kind, and the time its status last changed
// (nanoseconds), which moves with any change and which nothing can set back.
enum class TipoEntrada { Fichero, Carpeta, Enlace, Otro };
struct Entrada {
    Identidad identidad;
    TipoEntrada tipo = TipoEntrada::Otro;
    qint64 cambiado = 0;
};
// Of the file, folder, link or anything else named `ruta` (a link itself, unless `Seguir`);
// none when nothing has that name. The one place the program asks the file system what a name
// is; `rutaNativa` is the file system's bytes of the name.
std::optional<Entrada> entradaDe(const QByteArray &rutaNativa, Enlaces enlaces = Enlaces::NoSeguir);
// Of the file or folder `ruta` (of a link itself, unless `Seguir`); none when nothing has that
// name.
std::optional<Identidad> identidadDe(const QString &ruta, Enlaces enlaces = Enlaces::NoSeguir);
// Whether anything has the name `ruta`: a file, a folder, a named pipe, a device, or a link,
// even one that points nowhere. Every check that a name is free asks this.
bool hayEntrada(const QString &ruta);
// Whether two paths name one existing file or folder (links followed).
bool mismaRuta(const QString &a, const QString &b);

// A lock on a file or folder of ours, held while this program works with it: a program starting
// meanwhile leaves it alone. It goes with the object, and with the process, also when the
// process is killed.
class BloqueoRuta {
public:
    BloqueoRuta() = default;
    ~BloqueoRuta();
    BloqueoRuta(const BloqueoRuta &) = delete;
    BloqueoRuta &operator=(const BloqueoRuta &) = delete;
    // Takes it without waiting (a link is not followed): false, with errno set, when another
    // running program holds it or the name is no longer the one opened.
    bool tomar(const QString &ruta);

private:
    friend QString crearCarpetaPropia(const QString &, QLatin1String, int, BloqueoRuta &);
    Descriptor m_fd;
};

// Gives `de` the name `a` where nothing has it; false, with errno set, otherwise.
bool renombrarSinReemplazar(const QString &de, const QString &a);

// A name of ours beside `path`, "<prefijo><name>-XXXXXX" with six random letters, that may be
// taken: the caller checks.
QString nombrePropio(const QString &path, QLatin1String prefijo);
// Whether `fileName` is a name nombrePropio makes with `prefijo`.
bool esNombrePropio(const QString &fileName, QLatin1String prefijo);

// Makes a new folder of ours beside `path`, named as nombrePropio names it, with the mode `modo`
// less the umask, and locks it in `bloqueo`; a program starting meanwhile never finds it unlocked
// (one removed before the lock was taken is made again under another name). Empty, with errno
// set, when it cannot be made.
QString crearCarpetaPropia(const QString &path, QLatin1String prefijo, int modo, BloqueoRuta &bloqueo);

// Tests: called with the name of each new file or folder of ours just made, before it is locked;
// answers the hook it replaces (none by default).
using GanchoCreacion = std::function<void(const QString &)>;
GanchoCreacion setGanchoCreacion(GanchoCreacion gancho);

// Whether a file can be made beside `path` (tried with one of our temporary names, removed at
// once, as permission bits do not tell it all): 0 when it can, otherwise the system's error
// number.
int pruebaEscritura(const QString &path);

// The temporary names of this program: "<folder>/.vvtmp-<name>-XXXXXX". Nothing else uses them,
// so what a killed run leaves can be told apart from the user's files.
inline const QLatin1String kPrefijoTemporal(".vvtmp-");
bool isOwnTemporaryName(const QString &fileName);
// Removes the temporaries a killed run left in `folder` and its sub-folders (only our own
// names; symbolic links are not followed). One that another running program is still writing
// (locked) is left to it, and so is one this program may not open to tell.
void removeStaleTemporaries(const QString &folder);

// A file far larger than any of its kind, refused unread: its text is textoFicheroMalmes of the
// file. Its own type, so that a reader tells it from the other failures without their texts.
class FicheroDesmesurado : public VvError {
public:
    using VvError::VvError;
};

// A name that stands for something other than a plain file: a named pipe, a device, a socket
// (or, where a file of ours must stand, a folder or a link). Its text is textoFicheroNoNormal of
// the file and of what it is. Its own type, so that a caller that reports an unreadable file in
// words of its own can still say this.
class FicheroNoNormal : public VvError {
public:
    using VvError::VvError;
};
// What stands at a name instead of a plain file.
enum class TipoNoNormal { Canonada, Socol, Dispositiu, Carpeta, Enllac, Altre };
// Of a file mode as stat() gives it (st_mode), for a mode that is no plain file.
TipoNoNormal tipoNoNormal(unsigned modo);
// `El fitxer "<ruta>" no és un fitxer normal (és <what it is>) i no es pot llegir.`; what it is
// is a named pipe unless told.
QString textoFicheroNoNormal(const QString &ruta, TipoNoNormal tipo = TipoNoNormal::Canonada);
// What it is, as that text puts it: " (és una canonada amb nom)"; empty for Altre.
QString textoTipoNoNormal(TipoNoNormal tipo);

// A file opened for reading; closed when it goes out of scope.
using FicheroLectura = Descriptor;

// Opens `path` for reading, never waiting: a named pipe would hold the program in open() until
// some writer came, for good, and a device could feed it without end. Anything but a plain file
// is refused at once with FicheroNoNormal (a link is judged by what it leads to); a folder, or a
// file that cannot be opened, with VvError "No es pot obrir el fitxer "<path>"." followed by the
// cause in Catalan. Every file the program opens by name to read, a user's or its own, is opened
// through here.
FicheroLectura abrirFicheroNormal(const QString &path);
// The same for the file named by `archivo`, which is left open for reading on what was opened
// (and closes it). Throws as abrirFicheroNormal.
void abrirFicheroNormal(QFile &archivo);

// Reads a whole plain file, opened by abrirFicheroNormal (and throwing as it does). A file larger
// than `limite` bytes (when not negative) is refused, before it is read, with FicheroDesmesurado.
QByteArray readWholeFile(const QString &path, qint64 limite = -1);

// Removes, when it goes out of scope (also on an exception) and unless released, the file that
// has the name `path` when it is made: by its identity, through the module, so that whatever
// another program puts at the name since stays. Made where nothing has the name, it removes
// nothing.
class ScopedFileRemover {
public:
    explicit ScopedFileRemover(QString path);
    ~ScopedFileRemover();
    ScopedFileRemover(const ScopedFileRemover &) = delete;
    ScopedFileRemover &operator=(const ScopedFileRemover &) = delete;
    void release() { m_path.clear(); }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    std::optional<Identidad> m_cual;
};

} // namespace vv
