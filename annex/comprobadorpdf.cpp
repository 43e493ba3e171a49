#include "annex/comprobadorpdf.h"

#include "annex/pdf/libpdf.h"

#include <exception>

namespace vv::annex {

bool ComprobadorTLibPDF::EsPDFValido(const QString &fichero)
{
    try {
        pdf::TLibPDF documento(fichero);
        return true;
    } catch (...) {
        return false;
    }
}

void instalarComprobadorPDF()
{
    static ComprobadorTLibPDF comprobador;
    form::setComprobadorPDF(&comprobador);
}

} // namespace vv::annex
