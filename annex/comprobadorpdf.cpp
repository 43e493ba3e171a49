#include "annex/comprobadorpdf.h"

#include "annex/pdf/libpdf.h"
#include "core/vverror.h"

#include <exception>

namespace vv::annex {

bool ComprobadorTLibPDF::EsPDFValido(const QString &fichero, QString &motivo)
{
    try {
        pdf::TLibPDF documento(fichero);
        return true;
    } catch (const VvError &e) {
        motivo = e.text();
    } catch (...) {
    }
    return false;
}

void instalarComprobadorPDF()
{
    static ComprobadorTLibPDF comprobador;
    form::setComprobadorPDF(&comprobador);
}

} // namespace vv::annex
