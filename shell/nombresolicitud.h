#pragma once
// Document names typed or taken from file names, and the folder helpers that must never reach
// outside the folder they work in. Every place that turns a name into a path checks it here.
#include <QString>
#include <QValidator>

namespace vv {

// The characters dropped as they are typed into a name field: " / : < > ? \ |.
bool esCaracterDescartado(QChar c);
// `texto` without the dropped characters.
QString filtrarNombre(const QString &texto);

// Removes leading and trailing blanks, control characters and invisible format characters
// (U+200B and the like): the new-document and rename dialogs.
QString recortarNombre(const QString &texto);

// A name that can become a file and folder of the documents folder: not empty, not "." or
// "..", not ending in a dot or a blank, no control character and none of the dropped ones,
// and something visible besides blanks and format characters.
bool nombreSolicitudValido(const QString &nombre);

// Told to the user when a typed name is refused by nombreSolicitudValido.
QString textoNombreNoValido();

// The longest file name, in bytes, that the file systems in use accept.
constexpr qsizetype kMaxBytesNombreFichero = 255;
// Whether the file `nombre` + `extension` fits that limit (names are stored in UTF-8).
bool nombreCabeEnDisco(const QString &nombre, const QString &extension);
// Told when the name of a duplicate ("Copia de " + name) would be too long for a file.
QString textoCopiaMassaLlarga();

// Told when a new name would take over a folder of the documents folder that belongs to no
// document (its files would be cleaned away at the document's first save).
QString textoCarpetaOcupada();

// Whether `ruta` is a folder itself, never a link to one: only such a folder of the documents
// folder is a document's folder. A link there is the user's, wherever it points: a document's
// copy, rename or deletion never goes through it, and no new document takes its name.
bool esCarpetaPropia(const QString &ruta);

// The name-field filter: drops the characters above as typed or pasted and holds the text to
// `maximo` characters.
class FiltroNombre : public QValidator {
    Q_OBJECT
public:
    explicit FiltroNombre(int maximo, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_maximo;
};

// Whether `ruta` lies strictly inside `raiz` (both made absolute and cleaned; the last
// existing folder of each resolved through symbolic links).
bool estaDentroDe(const QString &ruta, const QString &raiz);

// Deletes the folder `ruta` with everything in it, provided it lies strictly inside `raiz`.
// A symbolic link is removed itself, never followed. True when nothing is left at `ruta`;
// false when it is outside `raiz`, is not a folder or could not be removed entirely.
bool borrarCarpetaDentro(const QString &ruta, const QString &raiz);

} // namespace vv
