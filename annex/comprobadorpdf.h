#pragma once
// The in-house PDF library as the second opinion on an attached project report.
#include "form/memoria.h"

namespace vv::annex {

class ComprobadorTLibPDF : public form::ComprobadorPDF {
public:
    // The library reads the whole file; any failure means "not valid", its text the reason.
    bool EsPDFValido(const QString &fichero, QString &motivo) override;
};

// Installs the library's check for the whole run (idempotent).
void instalarComprobadorPDF();

} // namespace vv::annex
