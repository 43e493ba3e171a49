#include "annex/comprobadorpdf.h"

#include "annex/pdf/libpdf.h"
#include "annex/pdf/pdf.h"
#include "annex/pdf/utilpdf.h"
#include "core/vverror.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <new>

namespace vv::annex {

LecturaLibreria DefectoDeLibreria(const QString &fichero)
{
    try {
        pdf::TLibPDF documento(fichero);
        // A report without a page adds nothing to the annex; the tool refuses it too.
        if (documento.documento().numeroPaginas() == 0)
            return {DefectoPDF::Malmes};
        return {std::nullopt, documento.documento().finalDocumento()};
    } catch (const VvError &e) {
        return {pdf::defectoDe(e)};
    } catch (const std::bad_alloc &) {
        return {DefectoPDF::MuyGrande};
    } catch (...) {
        return {DefectoPDF::Malmes};
    }
}

bool ComprobadorTLibPDF::EsPDFValido(const QString &fichero, QString &motivo, qint64 &final)
{
    // The library touches no widget and keeps no state between readings: it may read elsewhere.
    std::future<LecturaLibreria> lectura =
        std::async(std::launch::async, [this, fichero] { return leer(fichero); });
    while (lectura.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    const LecturaLibreria leido = lectura.get();
    if (leido.defecto)
        motivo = form::TextoDefecto(*leido.defecto);
    final = leido.final;
    return !leido.defecto;
}

void instalarComprobadorPDF()
{
    static ComprobadorTLibPDF comprobador;
    form::setComprobadorPDF(&comprobador);
}

} // namespace vv::annex
