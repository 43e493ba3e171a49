#pragma once
// Saving files safely: the new content goes to a temporary name in the same folder and is
// renamed over the old file, so a failed or interrupted save leaves the previous file intact.
#include "core/vverror.h"

#include <QByteArray>
#include <QString>

namespace vv {

// Replaces (or creates) `path` with `data` atomically. On failure throws VvError
// "No es pot crear el fitxer "<path>"." followed by the cause in Catalan (the disk is full,
// the folder cannot be written, ...), and leaves any previous file untouched and no temporary.
void writeFileAtomically(const QString &path, const QByteArray &data);

// A temporary of ours, locked while it lives: a program starting meanwhile leaves it alone
// (removeStaleTemporaries). Removed when it goes out of scope unless it was put in place.
class TemporaryFile {
public:
    TemporaryFile(QString path, int lock) : m_path(std::move(path)), m_lock(lock) {}
    TemporaryFile(TemporaryFile &&other) noexcept;
    TemporaryFile &operator=(TemporaryFile &&) = delete;
    ~TemporaryFile();
    const QString &path() const { return m_path; }
    // Renames it over `target`; throws as writeFileAtomically.
    void putInPlace(const QString &target);

private:
    QString m_path;
    int m_lock;
};

// The first half of writeFileAtomically, for a caller that puts several files in place together:
// `data` in a new temporary of ours beside `path`, on disk, with the mode `path` would get. The
// caller puts it over `path` or lets it go. Throws as writeFileAtomically.
TemporaryFile writeTemporaryFile(const QString &path, const QByteArray &data);

// Writes a plain interface file readable and writable by its owner only (replacing it
// atomically). Throws as writeFileAtomically.
void writeOwnerOnlyFile(const QString &path, const QByteArray &data);

// Whether a file can be made beside `path` (tried with one of our temporary names, removed at
// once, as permission bits do not tell it all): 0 when it can, otherwise the system's error
// number.
int pruebaEscritura(const QString &path);

// The temporary names of this program: "<folder>/.vvtmp-<name>-XXXXXX". Nothing else uses them,
// so what a killed run leaves can be told apart from the user's files.
QString temporaryNameTemplate(const QString &path);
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

// Reads a whole file. Throws VvError "No es pot obrir el fitxer "<path>"." followed by the
// cause in Catalan. A file larger than `limite` bytes (when not negative) is refused, before it
// is read, with FicheroDesmesurado.
QByteArray readWholeFile(const QString &path, qint64 limite = -1);

// Removes a file when it goes out of scope (also on an exception), unless released.
class ScopedFileRemover {
public:
    explicit ScopedFileRemover(QString path) : m_path(std::move(path)) {}
    ~ScopedFileRemover();
    ScopedFileRemover(const ScopedFileRemover &) = delete;
    ScopedFileRemover &operator=(const ScopedFileRemover &) = delete;
    void release() { m_path.clear(); }
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace vv
