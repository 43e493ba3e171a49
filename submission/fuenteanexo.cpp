/*
 * Supplies the submission's two inputs from the form: the export goes straight to the export
 * module, while the package is built by the form's annex part, gets the export attached under a
 * fixed name, and is serialized in one call.
 */
#include "submission/fuenteanexo.h"

#include "annex/tforms.h"
#include "core/base64.h"
#include "core/vverror.h"
#include "export/fuenteformulario.h"
#include "form/parteanexo.h"
#include "form/tfpic.h"

namespace vv::submission {

namespace {
// The attachment format of the export in the package.
constexpr quint8 kFormatoZlibB64 = 3;
} // namespace

QByteArray FuenteEnvioAnexo::GenerarXML(form::TFPIC &form) { return exportacion::GenerarXML(form); }

QByteArray FuenteEnvioAnexo::PaqueteComprimido(form::TFPIC &form, const QString &codigo, const QByteArray &exportacion)
{
    std::unique_ptr<TXMLTFORMS> paquete = form.parteAnexo().ConstruirFormularios(form, false, codigo);
    // A null package from the annex part is reported as a VvError with a Catalan text rather than
    // dereferenced.
    if (!paquete)
        throw VvError(QString::fromUtf8("No s'ha pogut generar el paquet de la sol·licitud."));
    paquete->anadirAnexo(QStringLiteral("xmltelma.xml"), TextoZlibB64(exportacion), kFormatoZlibB64);
    return paquete->obtenerXML(2);
}

} // namespace vv::submission
