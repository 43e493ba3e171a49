#pragma once
// One way to touch a file. Every create, open, rename and delete of the program's own files (the
// documents folder and each document's folder, an export's destination, the work folders of the
// program folder, the temporary folder) starts from a folder opened once and checked, and names
// only entries inside it: openat, unlinkat, renameat, mkdirat, never a path walked again. A link
// put at a name is never followed (it is refused, or removed itself), and a plain file is opened
// without waiting and judged again on what was opened. A name that another running program may
// change as well is held first with the document-name lock (core/bloqueodocumento.h).
#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/descriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vv {

// ---- The primitives every open and lock of the program is made of ----

// What opening a file without waiting gave.
struct Apertura {
    Descriptor fd;  // the plain file, open, when it is one
    int error = 0;  // the system's error number of an open that failed (0 otherwise)
    unsigned modo = 0; // st_mode of what stands at the name when it is no plain file (S_IFLNK for a
                       // link not followed, S_IFDIR for a folder); 0 otherwise
    bool abierto() const { return fd.valido(); }
    bool noNormal() const { return modo != 0; }
};

// Opens `nombre` in the folder `dir` (AT_FDCWD: `nombre` is a path) with `flags` (O_RDONLY,
// O_RDWR, with O_CREAT...), never waiting: what stands at the name is judged before it is opened
// (opening a device may already act on it), opened with O_NONBLOCK and O_NOCTTY, and judged again
// on what was opened (the name may have been given to a pipe in between); only a plain file is
// kept, and its O_NONBLOCK goes. With `Enlaces::NoSeguir` a link at the name is refused (modo
// S_IFLNK), otherwise judged by what it leads to. The one "stat, open without waiting, fstat
// again" of the program.
Apertura abrirSinEsperar(int dir, const QByteArray &nombre, int flags, Enlaces enlaces, unsigned modoNuevo = 0666);

// Whether the open file or folder `fd` is still what the name `nombre` in `dir` stands for (a
// link in its place is not it). The one "is this still the file at the name" of the program.
bool esElNombrado(int fd, int dir, const QByteArray &nombre);

// What stands at `nombre` in `dir` (AT_FDCWD: a path), a link itself unless `Seguir`; none when
// nothing does. entradaDe and Carpeta::entrada ask this.
std::optional<Entrada> entradaEn(int dir, const QByteArray &nombre, Enlaces enlaces = Enlaces::NoSeguir);
// Gives `de` in the folder `dir` the name `a` in `destino` (either may be AT_FDCWD with a path).
// Without replacing where the file system offers that in one step; where it does not, checked
// just before. False with errno set.
bool renombrarEn(int dir, const QByteArray &de, int destino, const QByteArray &a, Reemplazo reemplazo);

// The whole of the open plain file `fd` (named `ruta` in messages), read from where it stands;
// one larger than `limite` (when not negative), or that grows past it while read, is refused with
// FicheroDesmesurado. A read error throws errorFichero(ruta, errno, Leer).
QByteArray leerTodo(int fd, const QString &ruta, qint64 limite = -1);

// Locks the open `fd` (flock, exclusive; without waiting unless `esperar`) and checks, under the
// lock, that it still has the name `nombre` in `dir`: its holder renames it away or removes it
// only while holding the lock. 0 when held; EWOULDBLOCK when another holds it; ENOENT when the
// name stands for something else by now; the system's error otherwise (a file system that takes
// no locks).
int bloquearNombrado(int fd, int dir, const QByteArray &nombre, bool esperar = false);

// What a copy between two descriptors did.
struct CopiaDescriptor {
    qint64 bytes = 0;
    int errorLectura = 0;   // errno of a failed read
    int errorEscritura = 0; // errno of a failed write
};
// Copies what is left to read of `origen` to `destino` in blocks (bounded memory), and stops once
// more than `limite` bytes have gone (when not negative): a file that grows past the limit is not
// read on without end. Between plain files a hole of the source stays a hole (a hole counts
// towards the limit as what it reads as), and a write that takes only part of a block goes on
// from where it stopped. `avance`, when given, is called after each block written or hole passed
// (a long copy keeps its window painted).
CopiaDescriptor copiarDescriptor(int origen, int destino, qint64 limite = -1, const std::function<void()> &avance = {});

// ---- An opened folder ----

class Carpeta {
public:
    Carpeta() = default;
    Carpeta(Carpeta &&) noexcept = default;
    Carpeta &operator=(Carpeta &&) noexcept = default;

    // Opens the folder `ruta`. With `Enlaces::NoSeguir` a link at its last part is refused (a
    // document's folder, an export's destination); the folders above it are walked as the system
    // walks them (the program folder may be reached through a link of the user's). Never throws:
    // abierta() tells, error() says why (ENOTDIR for a link or a file at the name).
    static Carpeta abrir(const QString &ruta, Enlaces enlaces = Enlaces::NoSeguir);
    // The folder `nombre` inside this one, a link at the name refused. `nombre` is one entry: a
    // name with "/" or that is "." or ".." is refused (EINVAL).
    Carpeta sub(const QString &nombre) const;

    bool abierta() const { return m_fd.valido(); }
    int error() const { return m_error; }
    int fd() const { return m_fd.fd(); }
    // Its path, for messages only (the folder may have moved since it was opened).
    const QString &ruta() const { return m_ruta; }
    // The path of the entry `nombre`, for messages (and for the few calls that take a path).
    QString ruta(const QString &nombre) const;
    // Of the opened folder itself.
    std::optional<Identidad> identidad() const;
    // Whether the opened folder still has its path (nothing was put at it since it was opened).
    bool sigueEnSuRuta() const;

    // What stands at `nombre` (a link itself); none when nothing does.
    std::optional<Entrada> entrada(const QString &nombre) const;
    // The names it holds (not "." and ".."); none, with errno set, when it cannot be listed.
    std::optional<QStringList> nombres() const;

    // Opens the plain file `nombre` for reading, without waiting (abrirSinEsperar, a link
    // refused): throws FicheroNoNormal (textoFicheroNoNormal of its path) for anything else, and
    // errorFichero(path, errno, Leer) when it cannot be opened.
    Descriptor abrirLectura(const QString &nombre) const;
    // The whole plain file `nombre`; one larger than `limite` (when not negative) is refused with
    // FicheroDesmesurado before it is read. Throws as abrirLectura.
    QByteArray leer(const QString &nombre, qint64 limite = -1) const;
    // Creates the new file `nombre` for writing: only where nothing has that name (O_EXCL), never
    // through a link; invalid, with errno set, otherwise.
    Descriptor crear(const QString &nombre, unsigned modo = 0666) const;
    // Replaces (or creates) the file `nombre` with `data` atomically, as writeFileAtomically: a
    // locked temporary of ours in this folder, on disk, renamed over the name. Throws as it.
    void escribir(const QString &nombre, const QByteArray &data) const;
    // The first half of escribir, for a caller that puts the file in place itself.
    TemporaryFile temporal(const QString &nombre, const QByteArray &data) const;

    // Copies the plain file `de` of this folder (opened as abrirLectura opens it) to the new file
    // `a` of `destino` (made as crear makes it, with `modo`), in blocks, on disk before it returns.
    // A source larger than `limite` bytes (when not negative) is refused with EFBIG. False with
    // errno set otherwise, and nothing left at `a`; `errorEnDestino` tells whether the failure was
    // the destination's (to name it in a message).
    // `avance` as copiarDescriptor's.
    bool copiar(const QString &de, const Carpeta &destino, const QString &a, qint64 limite = -1,
                unsigned modo = 0666, bool *errorEnDestino = nullptr, const std::function<void()> &avance = {}) const;

    // Makes the folder `nombre` inside this one; false with errno set.
    bool crearCarpeta(const QString &nombre, unsigned modo = 0777) const;
    // Gives `de` the name `a` in `destino` (this folder by default); with `NoReemplazar` only
    // where nothing has that name. False with errno set.
    bool renombrar(const QString &de, const QString &a, Reemplazo reemplazo = Reemplazo::NoReemplazar) const;
    bool renombrar(const QString &de, const Carpeta &destino, const QString &a,
                   Reemplazo reemplazo = Reemplazo::NoReemplazar) const;

    // Removes the file or link `nombre` (a link itself, never what it points to); a folder is
    // left (EISDIR). False with errno set; a name nothing has counts as removed.
    bool borrar(const QString &nombre) const;
    // Removes `nombre` only while it is the file or folder `cual` (by identity; a folder only
    // while it is empty): what another program put at the name since it was looked at stays.
    // Done as one step: the entry is first given a name of ours, looked at there, and given back
    // when it is not `cual`. False, with errno set (ESTALE when it was something else, ENOTEMPTY
    // for a folder that holds something), otherwise.
    bool borrarSiEs(const QString &nombre, const Identidad &cual) const;
    // Finishes what borrarSiEs left half done here when its program was killed (the entries under
    // its names, which say what was to go and from where): the entry that was to go goes now (a
    // folder only while empty), anything else goes back to its own name where nothing has it.
    // Answers the names of ours that stay (their own name taken, or not known whole).
    QStringList acabarBorrados() const;
    // Removes the folder `nombre` with everything in it, through the folder opened at that name
    // (entry by entry, links never followed). A link or a file at the name is left as it is
    // (false, ENOTDIR), also one put there while the folder is being emptied. True when nothing
    // is left at the name.
    bool borrarCarpeta(const QString &nombre) const;
    // Removes the folder `nombre` only while it is empty (a link or a file at the name stays).
    // False with errno set (ENOTEMPTY, ENOTDIR); a name nothing has counts as removed.
    bool borrarCarpetaVacia(const QString &nombre) const;
    // Removes whatever stands at `nombre`: a file or link itself, a folder as borrarCarpeta. True
    // when nothing is left at the name.
    bool borrarTodo(const QString &nombre) const;
    // Removes every plain file in it (links, folders and anything else stay) whose name is not
    // `conservar`. False when one could not be removed.
    bool borrarFicherosSalvo(const QString &conservar) const;

    // The lock of the document file `nombre` of this folder, named `nombreUsuario` to the user,
    // for `uso`: as BloqueoDocumento's constructor (throws DocumentoEnUso when another running
    // program holds it).
    std::unique_ptr<BloqueoDocumento> bloquear(const QString &nombre, const QString &nombreUsuario,
                                               UsoDocumento uso) const;

private:
    Descriptor m_fd;
    QString m_ruta;
    int m_error = 0;
    bool m_seguir = false; // opened through a link at its path
};

// A private folder of ours in the temporary folder (TMPDIR, else /tmp), readable by its owner
// only, opened as it is made; it goes, with everything in it, through the folder it opened, when
// the object goes.
class CarpetaTemporal {
public:
    // Not made (carpeta().abierta() false) when the temporary folder takes nothing.
    CarpetaTemporal();
    ~CarpetaTemporal();
    CarpetaTemporal(const CarpetaTemporal &) = delete;
    CarpetaTemporal &operator=(const CarpetaTemporal &) = delete;
    const Carpeta &carpeta() const { return m_carpeta; }
    QString ruta(const QString &nombre) const { return m_carpeta.ruta(nombre); }

private:
    Carpeta m_padre;
    QString m_nombre;
    Carpeta m_carpeta;
};

// For a file of a folder the program names itself (its program folder, the documents folder):
// the folder is opened as named and the file removed by its name inside it (a link itself, never
// what it points to; a folder stays). True when nothing is left at the name.
bool borrarFichero(const QString &ruta);
// The same for whatever stands at `ruta` (Carpeta::borrarTodo in the folder above it).
bool borrarArbol(const QString &ruta);
// Gives the entry `de` the name `a` (Carpeta::renombrar between the folders above them, each
// opened as named). False with errno set.
bool renombrarRuta(const QString &de, const QString &a, Reemplazo reemplazo = Reemplazo::Reemplazar);
// Makes the folder `ruta` and each missing one above it, as QDir::mkpath does, each made inside
// the one above it that was opened. False with errno set when one cannot be made (or something
// that is no folder has its name).
bool crearRuta(const QString &ruta, unsigned modo = 0777);

// Tests: called with the folder and the name before every delete and rename the module makes
// (what a test puts in place there is what the operation meets), and, by borrarSiEs, once more
// when the entry has been found to be the one to remove, just before it goes
// (`BorrarComprobado`); answers the hook it replaces.
enum class OperacionCarpeta { Borrar, Renombrar, BorrarComprobado };
using GanchoCarpeta = std::function<void(const Carpeta &, const QString &nombre, OperacionCarpeta)>;
GanchoCarpeta setGanchoCarpeta(GanchoCarpeta gancho);
// Tests: called by abrirSinEsperar between its look at the name and the open; answers the hook it
// replaces.
using GanchoApertura = std::function<void(int dir, const QByteArray &nombre)>;
GanchoApertura setGanchoApertura(GanchoApertura gancho);

} // namespace vv
