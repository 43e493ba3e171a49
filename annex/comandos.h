#pragma once
// The annex commands of the application form: the draft ("PDF/Esborrany_<name>.pdf") and the
// final annex ("PDF/<name>.pdf"), each checked, built, converted, opened and cleaned up, and the
// package building on the form, installed on every new form as its annex part.
#include "annex/construir.h"
#include "form/parteanexo.h"

#include <QString>
#include <memory>

namespace vv::form {
class TFPIC;
}

namespace vv::annex {

// The `dades` export of a form, for "#xmlexp#". The export part installs it; until then the
// final annex fails with a clear text.
class ExportacionDades {
public:
    virtual ~ExportacionDades() = default;
    virtual QByteArray GenerarXML(form::TFPIC &form) = 0;
};
// Installs `exportacion` (not owned); nullptr removes it. Returns the previous one.
ExportacionDades *setExportacionDades(ExportacionDades *exportacion);

// Opens a finished PDF: with the file association when the reader is "acrobat", otherwise by
// starting the reader program with the file as its one argument. Tests install a fake.
class AbridorPdf {
public:
    virtual ~AbridorPdf() = default;
    virtual void abrir(const QString &lector, const QString &pdf) = 0;
};
AbridorPdf *setAbridorPdf(AbridorPdf *abridor);

// The form as the template filling reads it.
std::unique_ptr<FormularioAnexo> formularioDe(form::TFPIC &form);

// The templates in the order the commands check them.
const QStringList &plantillasComprobadas();

class AnexoPIC : public form::ParteAnexo {
public:
    std::unique_ptr<TXMLTFORMS> ConstruirFormularios(form::TFPIC &form, bool borrador, const QString &codigo) override;
    std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(form::TFPIC &form, bool borrador,
                                                               const QString &codigo) override;
    void GenerarPDF(form::TFPIC &form, bool borrador, TXMLTFORMS *paquete) override;
    void GenerarPDFDefinitivo(form::TFPIC &form) override;
};

// Installs the annex part on every form created from now on (once).
void instalarAnexo();

} // namespace vv::annex
