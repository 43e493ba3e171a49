#pragma once
// The two exchanges of the online presentation with the agency's server: the code request
// (`ObtenerCodigo`) and the data submission (`EnviarDatos`), each one POST run in the
// connection dialog, and the last error text the failure dialog shows (`UltimoErrorEnvio`).
//
// The document file and the settings are read and deciphered in memory: no plain copy of either
// is ever written. The header update is written atomically.
#include <QByteArray>
#include <QString>

#include "core/solicitud.h"

namespace vv::form {
class TFPIC;
}

namespace vv::submission {

// What the submission takes from the export and the annex. The application installs the real
// one; calling the submission without one fails with a clear text.
class FuenteEnvio {
public:
    virtual ~FuenteEnvio();
    // The `dades` export of the form's document, UTF-8 (what GenerarXML writes).
    virtual QByteArray GenerarXML(form::TFPIC &form) = 0;
    // The package to send, saved compressed (the zlib stream of the package text): the pages
    // filled with `codigo`, the barcode picture of the application and agency codes on the
    // first, the project report when one is named, and `exportacion` as the attachment
    // "xmltelma.xml" in the format "ZLIB_B64". Throws VvError.
    virtual QByteArray PaqueteComprimido(form::TFPIC &form, const QString &codigo,
                                         const QByteArray &exportacion) = 0;
};

// Installs `fuente` (not owned; nullptr removes it). Returns the previous one.
FuenteEnvio *instalarFuenteEnvio(FuenteEnvio *fuente);
// The installed one; throws VvError when none is.
FuenteEnvio &fuenteEnvio();

// Reply words and texts.
inline constexpr int kTimeoutEnvioSegundos = 1800;

// Requests the agency's code for the form's document. On "OK" the code and the state
// "Presentada" go into the stored document's header and into the form's tree, with a new
// `hash` that also becomes the form's saved digest; answers 1. Otherwise answers 0 and leaves
// the reason in UltimoErrorEnvio (a failed exchange too: its explanation and code). Both
// exchanges take the form's lock step (TFSolicitud::ReservarParaEscribir) before anything is
// asked: refused, nothing is sent or written.
int ObtenerCodigo(form::TFPIC &form);

// Sends the form's document with the code in its stored header. On "DECATEGORIA" the form shows
// the code with its barcode, is locked, takes the state "Presentada", is saved and the user is
// told. Otherwise the form's state is left as it was and the reason is in UltimoErrorEnvio.
void EnviarDatos(form::TFPIC &form);

// The text of the last failure of either exchange; empty after a success and at start.
QString UltimoErrorEnvio();
void setUltimoErrorEnvio(const QString &texto);

// The reply word and the rest: the body with blanks and control characters trimmed, cut at
// its first CR LF.
struct Respuesta {
    QString palabra;
    QString resto;
    QString cuerpo;
};
Respuesta LeerRespuesta(const QByteArray &cuerpo);

// Whether a granted code can be taken: printable ASCII only, short enough for the barcode.
bool CodigoAceptable(const QString &codigo);
// The header update of a granted code in the stored document's tree: the code, the state
// "Presentada" and a new `hash`, which is returned (empty when it could not be made).
QString AnotarCodigo(FicheroDatos::TXMLSolicitudType solicitud, const QString &codigo);

} // namespace vv::submission
