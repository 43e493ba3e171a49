#pragma once
// The one copy of a document, its file and its attachment folder, into a folder (import,
// export, duplicate), and the rename of one: all or nothing, also when the program is killed
// half way.
//
// Both new parts are written under temporary names of ours (".vvtmp-<name>-XXXXXX") first. When
// there is a folder to put in place, a folder of ours beside the document (".vvant-<name>-XXXXXX")
// records what the new folder holds, entry by entry ("arbre"), and what is replaced ("pla"), and
// takes the replaced document's file ("fitxer") and folder ("carpeta") aside; then the new folder
// and, last, the new file take their names, and the old document goes with that folder. A failure
// on the way puts the old document back at once; after a kill, the next start does
// (recuperarCopiasInterrumpidas), inside the documents folder.
#include "core/atomicfile.h"
#include "core/vverror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace vv::shell {

// What a copy may replace at its destination: the document file and folder that were there when
// the user agreed to replace them, each by identity (that file and that folder, whatever was done
// to them since); none: nothing may have that name. "Duplica" replaces nothing.
struct Reemplazables {
    std::optional<Identidad> fichero;
    std::optional<Identidad> carpeta;
    bool operator==(const Reemplazables &) const = default;
};
// What has the names `destinoFichero` and `destinoCarpeta` now (links not followed).
Reemplazables lugarActual(const QString &destinoFichero, const QString &destinoCarpeta);

// A destination name holds something the copy may not replace: something was put there since it
// was checked. Nothing was replaced, what is there is kept, and nothing of the copy is left. Its
// text is the whole reason, in the words of the action that met it.
class DestinoOcupado : public VvError {
public:
    DestinoOcupado(const QString &texto, QString ruta, QString devuelto = {})
        : VvError(texto, texto), m_ruta(std::move(ruta)), m_devuelto(std::move(devuelto))
    {
    }
    // The name that was taken.
    const QString &ruta() const { return m_ruta; }
    // The file the document the copy was to replace is kept under, when it could not go back to
    // its own name (that was taken): "<name> (recuperada)". Empty when it is where it was.
    const QString &devuelto() const { return m_devuelto; }

private:
    QString m_ruta;
    QString m_devuelto;
};

// What a copy read changed while it was read: another program saved the document over it,
// or copied or imported another one over it. Nothing was put in place; the copy may be tried
// again. Its text is textoOrigenCambiado(ruta(), false).
class OrigenCambiado : public VvError {
public:
    explicit OrigenCambiado(QString ruta);
    // The source document's file.
    const QString &ruta() const { return m_ruta; }

private:
    QString m_ruta;
};
// That the document `fichero` changed while it was copied, nothing was copied (or, for an
// import, imported) and the user may try again.
QString textoOrigenCambiado(const QString &fichero, bool importacion);

// Puts `fichero` (the stored bytes of a document) at `destinoFichero` and a copy of the folder
// `origenCarpeta` (when not empty) at `destinoCarpeta`, replacing only what `reemplazables`
// names; both destinations lie in one folder. Only folders and plain files are copied: answers
// the other entries of `origenCarpeta` it passed over (links, named pipes, sockets, devices), by
// path. Throws DestinoOcupado (see above); any other failure (a full disk) leaves the destination
// as it was and nothing of the copy, thrown as VvError whose detail() is the cause in Catalan,
// naming the destination, never a name of ours.
QStringList ponerDocumento(const QByteArray &fichero, const QString &destinoFichero, const QString &origenCarpeta,
                           const QString &destinoCarpeta, const Reemplazables &reemplazables);
// The same from the document file `origenFichero`. Nothing is copied when that file is already
// the destination; a folder that is already its destination is left as it is.
// Throws OrigenCambiado when the file or the folder changes while they are read (a folder that
// goes, an attachment that goes or becomes something else, a file saved over).
QStringList copiarDocumento(const QString &origenFichero, const QString &destinoFichero, const QString &origenCarpeta,
                            const QString &destinoCarpeta, const Reemplazables &reemplazables);

// The attachment folder `carpeta` of a document of "Sol·licituds" to copy: itself when it is a
// folder, empty when nothing has its name. Anything else there (a link, wherever it points) is
// not the document's: it is passed over, added to `omitidos`.
QString carpetaACopiar(const QString &carpeta, QStringList &omitidos);

// Tells, in one text, what of a document's attachments a copy passed over (`omitidos`): its
// folder itself, when `carpeta` is among them, and the entries of it that are no file or folder.
QString textoNoCopiados(const QStringList &omitidos, const QString &carpeta = {});

// Gives the document file `origenFichero` and its folder `origenCarpeta` (when there is one) the
// names `destinoFichero` and `destinoCarpeta`, where nothing is, all in one folder; all or nothing
// as a copy: the new file is written under a name of ours, the old one goes aside while the
// folder takes its new name, and the new file takes its name last. Throws as ponerDocumento,
// the old document whole; a name taken meanwhile is told in the rename's own words.
void renombrarDocumento(const QString &origenFichero, const QString &origenCarpeta, const QString &destinoFichero,
                        const QString &destinoCarpeta);

// At start, in the documents folder `carpeta`, and before an export, in the folder it exports to
// (its own entries only, of our names only; links are never followed): a delete killed half way
// is finished (Carpeta::acabarBorrados; what cannot go back to its name is told); a document that a killed
// copy set aside is put back when the new one is not whole, and dropped when it is; the temporary
// folders and files of killed copies are removed. A folder aside that another running program is
// still using is left to it, and so is one whose document another running program holds. What
// has the document's names and was not put there by the copy stays: the old document then comes
// back as "<name> (recuperada)" (or "(recuperada 2)", ...). The copy's new folder, with no
// document of its own and anything in it added or changed since, is kept under such a name, and
// the old document comes back to its own. Answers one text for each thing set aside under
// another name, to be told before anything more is asked.
QStringList recuperarCopiasInterrumpidas(const QString &carpeta);

// Called after each piece of an attachment a copy writes (an attachment of any size is copied
// piece by piece), so that a long copy keeps its window painted and its wait bar moving. Answers
// the one it replaces (none by default).
using AvanceCopia = std::function<void()>;
AvanceCopia setAvanceCopia(AvanceCopia avance);

// The moments of a copy with a folder, in order; tests stop a copy at each. A rename passes all
// but CarpetaApartada, its folder going straight to the new name at CarpetaPuesta.
enum class PasoCopia {
    Preparada,        // both new parts written under our names
    Anotada,          // the folder aside made and what it replaces recorded
    CarpetaApartada,  // the old folder aside (when there was one)
    FicheroApartado,  // the old file aside (when there was one)
    CarpetaPuesta,    // the new folder in place
    FicheroPuesto,    // the new file in place: the new document is whole
    Acabada,          // the old document gone
    // At a start, after a kill:
    CarpetaDevuelta,  // the old folder under the name its document goes back under
};
using ObservadorCopia = std::function<void(PasoCopia)>;
// Tests: called at each moment; answers the observer it replaces (none by default).
ObservadorCopia setObservadorCopia(ObservadorCopia observador);

} // namespace vv::shell
