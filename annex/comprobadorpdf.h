#pragma once
// The in-house PDF library as the second opinion on an attached project report.
#include "form/memoria.h"

#include <optional>

namespace vv::annex {

// What the library finds wrong with `fichero`; nothing when it reads the file. Runs on the
// calling thread.
std::optional<DefectoPDF> DefectoDeLibreria(const QString &fichero);

class ComprobadorTLibPDF : public form::ComprobadorPDF {
public:
    // The library reads the whole file on a thread of its own while the caller's events are
    // processed every 100 ms, as the wait for the attachment tool does, so the window keeps
    // painting. Any failure means "not valid", and the reason is the Catalan sentence of the
    // defect the library names.
    bool EsPDFValido(const QString &fichero, QString &motivo) override;

protected:
    // The reading, on that thread; a test makes it as slow as it needs.
    virtual std::optional<DefectoPDF> leer(const QString &fichero) const { return DefectoDeLibreria(fichero); }
};

// Installs the library's check for the whole run (idempotent).
void instalarComprobadorPDF();

} // namespace vv::annex
