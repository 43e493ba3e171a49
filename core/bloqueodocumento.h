#pragma once
// One running program at a time writes a document: the program that opens a document holds a
// lock file beside it (".<name>.qvd.lock" in the documents folder) until its last window of the
// document closes. A second program, on the same program folder, is told that the document is
// in use and opens nothing. A lock left by a program that is gone (killed, crashed) is taken
// over.
#include "core/atomicfile.h"
#include "core/vverror.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace vv {

struct FicheroBloqueo;

// What the user was doing when the document was found in use: the refusal names it.
// `NombreNuevo`: the name a document is being renamed to.
enum class UsoDocumento { Abrir, Importar, Eliminar, Renombrar, NombreNuevo, Editar, Desar };

// A document's lock file that is no plain file (a named pipe, a device, a folder, a link): what
// it is, is told first, and that the document itself was not touched. A FicheroNoNormal, so that
// callers that refuse such files still do.
class BloqueoNoNormal : public FicheroNoNormal {
public:
    using FicheroNoNormal::FicheroNoNormal;
};
// Its text, of the lock file `ruta` and of what stands there.
QString textoBloqueoNoNormal(const QString &ruta, TipoNoNormal tipo);

// Another running program holds the document. Its text (textoDocumentoEnUso) is the whole
// reason: the file is there and readable, and a caller that puts words of its own before a
// failure leaves them out for this one.
class DocumentoEnUso : public VvError {
public:
    using VvError::VvError;
};

class BloqueoDocumento {
public:
    // Takes the lock of the document file `rutaDocumento` (named `nombre` to the user), for
    // `uso`. Throws DocumentoEnUso(textoDocumentoEnUso(nombre, uso)) when another running program
    // holds it; textoNombreEnUso and what was not done when that program has it open in no
    // window (its lock file says it only uses the name: it copies, imports or renames), or, for
    // an import or a new name, where no document file is. Abrir, Editar and Desar are a window's
    // uses, told as such to the others. Where no
    // lock file can be made (a read-only folder, a full disk) nothing can be saved either: the
    // document is left unlocked until tomarAlDesar() takes the lock. A lock left by a program
    // that is gone is taken over as it is. The lock file is opened without waiting: anything at
    // its name but a plain file (a named pipe, a device, a folder, a link) is refused with
    // BloqueoNoNormal (textoBloqueoNoNormal of the lock file).
    BloqueoDocumento(const QString &rutaDocumento, const QString &nombre, UsoDocumento uso = UsoDocumento::Abrir);
    // The lock of `rutaDocumento` when no other running program holds it; none when one does
    // (nothing is told). Throws as the constructor for anything else.
    static std::unique_ptr<BloqueoDocumento> tomarSiLibre(const QString &rutaDocumento, const QString &nombre);
    ~BloqueoDocumento(); // the program's last holder releases the lock and removes its file
    BloqueoDocumento(const BloqueoDocumento &) = delete;
    BloqueoDocumento &operator=(const BloqueoDocumento &) = delete;

    // Before anything is written to the document: a document left unlocked takes its lock now
    // that its folder may allow it. Throws DocumentoEnUso(textoDocumentoEnUso(nombre, uso)) when
    // another program has taken it meanwhile, whose changes the write would overwrite. Taken
    // now, the file must still be the one read at opening (`resumenLeido`, resumenDocumento of
    // its bytes; empty checks nothing): otherwise another program saved it since, and the lock
    // is let go again and VvError(textoDocumentoCambiadoFuera(nombre)) thrown. Where still no
    // lock file can be made, nothing changes.
    void tomarAlDesar(const QByteArray &resumenLeido = {}, UsoDocumento uso = UsoDocumento::Desar);

    // The document's file has moved to `rutaDocumento`, named `nombre`. A lock held moves with
    // it: the new one is taken before the old one goes, and where it cannot be taken the old
    // one stays and VvError is thrown, as the constructor throws for `NombreNuevo`. A document left
    // unlocked stays so, and its late save still checks what was read at opening.
    void renombrar(const QString &rutaDocumento, const QString &nombre);
    // Whether this holder has the lock (false for a document left unlocked).
    bool tomado() const { return m_lock != nullptr; }

private:
    struct SinTomar {};
    BloqueoDocumento(const QString &rutaDocumento, const QString &nombre, SinTomar);
    // Takes the lock, its file saying whether a window (`ventana`) or only a use of the name
    // holds it; false when another running program holds it.
    bool tomar(bool ventana);
    void soltar();

    QString m_documento;
    QString m_ruta;
    QString m_nombre;
    std::shared_ptr<FicheroBloqueo> m_lock; // shared by the program's holders of one document
};

// The lock file of a document file: hidden, beside it, and not listed as a document.
QString rutaBloqueo(const QString &rutaDocumento);

QString textoDocumentoEnUso(const QString &nombre, UsoDocumento uso = UsoDocumento::Abrir);
// Another running program holds a name that no document has: it is creating, copying, importing
// or renaming a document to it, and has nothing open under it. One sentence, which the action's
// own words follow.
QString textoNombreEnUso(const QString &nombre);
QString textoDocumentoCambiadoFuera(const QString &nombre);
// The late save's refusal when the document is no longer there under its name.
QString textoDocumentoDesaparecido(const QString &nombre);

// The digest of a document file's bytes, as tomarAlDesar() compares them.
QByteArray resumenDocumento(const QByteArray &contenido);

} // namespace vv
