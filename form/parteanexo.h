#pragma once
// The annex generation's part of the application form: the package building and the draft
// and final annex commands. The annex library installs it on every new form; until then the
// four operations refuse with a VvError.
#include <QString>
#include <memory>

class TXMLTFORMS;

namespace vv::form {

class TFPIC;

class ParteAnexo {
public:
    virtual ~ParteAnexo() = default;
    virtual std::unique_ptr<TXMLTFORMS> ConstruirFormularios(TFPIC &form, bool borrador, const QString &codigo) = 0;
    virtual std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(TFPIC &form, bool borrador,
                                                                       const QString &codigo) = 0;
    virtual void GenerarPDF(TFPIC &form, bool borrador, TXMLTFORMS *paquete) = 0;
    virtual void GenerarPDFDefinitivo(TFPIC &form) = 0;
};

} // namespace vv::form
