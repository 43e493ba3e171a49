#include "annex/comprobadorpdf.h"

#include "annex/pdf/libpdf.h"
#include "annex/pdf/utilpdf.h"
#include "core/vverror.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <new>

namespace vv::annex {

std::optional<DefectoPDF> DefectoDeLibreria(const QString &fichero)
{
    try {
        pdf::TLibPDF documento(fichero);
        return std::nullopt;
    } catch (const VvError &e) {
        return pdf::defectoDe(e);
    } catch (const std::bad_alloc &) {
        return DefectoPDF::MuyGrande;
    } catch (...) {
        return DefectoPDF::Malmes;
    }
}

bool ComprobadorTLibPDF::EsPDFValido(const QString &fichero, QString &motivo)
{
    // The library touches no widget and keeps no state between readings: it may read elsewhere.
    std::future<std::optional<DefectoPDF>> lectura =
        std::async(std::launch::async, [this, fichero] { return leer(fichero); });
    while (lectura.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    const std::optional<DefectoPDF> defecto = lectura.get();
    if (defecto)
        motivo = form::TextoDefecto(*defecto);
    return !defecto;
}

void instalarComprobadorPDF()
{
    static ComprobadorTLibPDF comprobador;
    form::setComprobadorPDF(&comprobador);
}

} // namespace vv::annex
