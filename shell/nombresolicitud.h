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

// Removes leading and trailing blanks and control characters (the new-document dialog).
QString recortarNombre(const QString &texto);

// A name that can become a file and folder of the documents folder: not empty, not "." or
// "..", not ending in a dot or a blank, no control character and none of the dropped ones.
bool nombreSolicitudValido(const QString &nombre);

// Told to the user when a typed name is refused by nombreSolicitudValido.
QString textoNombreNoValido();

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

// Copies the folder tree `origen` to `destino`, which must not exist yet (creates it).
// Symbolic links inside are skipped. True on success.
bool copiarArbol(const QString &origen, const QString &destino);

} // namespace vv
