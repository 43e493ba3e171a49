#pragma once
// The in-house PDF library as the second opinion on an attached project report.
#include "form/memoria.h"

#include <optional>

namespace vv::annex {

// What the library says of `fichero`: the defect it finds, or where the document it reads ends.
// Runs on the calling thread.
struct LecturaLibreria {
    std::optional<DefectoPDF> defecto;
    qint64 final = -1;
};
LecturaLibreria DefectoDeLibreria(const QString &fichero);

class ComprobadorTLibPDF : public form::ComprobadorPDF {
public:
    // The library reads the whole file on a thread of its own while the caller's events are
    // processed every 100 ms, as the wait for the attachment tool does, so the window keeps
    // painting. Any failure means "not valid", and the reason is the Catalan sentence of the
    // defect the library names.
    using form::ComprobadorPDF::EsPDFValido;
    bool EsPDFValido(const QString &fichero, QString &motivo, qint64 &final) override;

protected:
    // The reading, on that thread; a test makes it as slow as it needs.
    virtual LecturaLibreria leer(const QString &fichero) const { return DefectoDeLibreria(fichero); }
};

// Installs the library's check for the whole run (idempotent).
void instalarComprobadorPDF();

} // namespace vv::annex
