#pragma once
// The document's own folder, "Sol·licituds/<name>/" in the program folder, beside the document
// file. It holds the attached project report and nothing else: saving and closing delete every
// other file in it. No widgets here.
#include <QString>
#include <QStringList>

namespace vv::FicheroDatos {
class TXMLSolicitudType;
}

namespace vv::form {

// Path of the document's folder (it may not exist).
QString CarpetaDocumento(const QString &nombreSolicitud);

// Why the form may not reach into `carpeta`, a document's folder: empty when it is a folder
// itself strictly inside the documents folder, or when nothing has its name yet; otherwise the
// reason, naming it (a link there, wherever it points, or a file, is the user's: nothing is
// written, read or deleted through it).
QString MotivoCarpetaNoPropia(const QString &carpeta);

// Names (without folder) of the plain files in the document's folder; an empty list when the
// folder does not exist, lies outside the documents folder, the name cannot be a document name,
// or anything fails. Folders and symbolic links are not listed.
QStringList ObtenerFicherosDeDirectorio(const QString &nombreSolicitud);

// Deletes every file listed by ObtenerFicherosDeDirectorio whose name differs from the
// file-name part of `conservar` (the attachment's name, compared exactly). Failures to delete
// are not reported. The save passes the attachment field's text.
void ComprobarIntegridadDirectorioGuardar(const QString &nombreSolicitud, const QString &conservar);

// The same clean-up on closing: the kept file is the one the document tree names (the `valor`
// of the `campo` "ruta" as last loaded or saved), so an attachment removed from the field but
// never saved stays on disk.
void ComprobarIntegridadDirectorio(const QString &nombreSolicitud,
                                   const FicheroDatos::TXMLSolicitudType &raiz);

} // namespace vv::form
