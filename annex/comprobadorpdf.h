#pragma once
// The in-house PDF library as the second opinion on an attached project report.
#include "form/memoria.h"

namespace vv::annex {

class ComprobadorTLibPDF : public form::ComprobadorPDF {
public:
    // The library reads the whole file; any failure means "not valid", and the reason is the
    // Catalan sentence of `DefectoDeLibreria`.
    bool EsPDFValido(const QString &fichero, QString &motivo) override;
};

// What is wrong with `fichero`, which the library refused with `texto`: the file's own shape
// (empty, no header, no end) or the library's refusals that name a kind of defect.
form::DefectoPDF DefectoDeLibreria(const QString &fichero, const QString &texto);

// Installs the library's check for the whole run (idempotent).
void instalarComprobadorPDF();

} // namespace vv::annex
