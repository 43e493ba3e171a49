#pragma once
// The package source of the application: the `dades` export and the annex's package of the
// form's document.
#include "submission/envio.h"

namespace vv::submission {

class FuenteEnvioAnexo : public FuenteEnvio {
public:
    QByteArray GenerarXML(form::TFPIC &form) override;
    // The form's final package with the barcode of `codigo`, the export added as "xmltelma.xml"
    // (ZLIB_B64), as the zlib stream of the package text; built in memory, no file.
    QByteArray PaqueteComprimido(form::TFPIC &form, const QString &codigo, const QByteArray &exportacion) override;
};

} // namespace vv::submission
