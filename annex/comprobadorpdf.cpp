#include "annex/comprobadorpdf.h"

#include "annex/pdf/libpdf.h"
#include "core/atomicfile.h"
#include "core/vverror.h"

#include <QFile>
#include <exception>
#include <new>

namespace vv::annex {

using form::DefectoPDF;

namespace {

// Where readers look for the header and for the end of the file.
constexpr qint64 kVentana = 1024;

// The library's refusals that say what kind of file it was; any offset stands before them.
struct RechazoConocido {
    const char *texto;
    DefectoPDF defecto;
};
constexpr RechazoConocido kRechazos[] = {
    {"Error: El documento PDF está cifrado. Guárdelo sin contraseña ni restricciones y vuelva a intentarlo.",
     DefectoPDF::Cifrado},
    {"Error: El árbol de páginas del documento se contiene a sí mismo.", DefectoPDF::ArbolCiclico},
    {"Error: El árbol de páginas del documento tiene más de 256 niveles.", DefectoPDF::ArbolProfundo},
    {"El documento necesita más memoria de la permitida.", DefectoPDF::MuyGrande},
};

} // namespace

DefectoPDF DefectoDeLibreria(const QString &fichero, const QString &texto)
{
    QFile f(fichero);
    try {
        abrirFicheroNormal(f);
    } catch (const VvError &) {
        return DefectoPDF::Malmes;
    }
    const qint64 tamano = f.size();
    if (tamano == 0)
        return DefectoPDF::Vacio;
    if (!f.read(kVentana).contains("%PDF-"))
        return DefectoPDF::SinCabecera;
    for (const RechazoConocido &r : kRechazos)
        if (texto.endsWith(QString::fromUtf8(r.texto)))
            return r.defecto;
    if (!f.seek(qMax<qint64>(0, tamano - kVentana)) || !f.read(kVentana).contains("%%EOF"))
        return DefectoPDF::Cortado;
    return DefectoPDF::Malmes;
}

bool ComprobadorTLibPDF::EsPDFValido(const QString &fichero, QString &motivo)
{
    try {
        pdf::TLibPDF documento(fichero);
        return true;
    } catch (const VvError &e) {
        motivo = form::TextoDefecto(DefectoDeLibreria(fichero, e.text()));
    } catch (const std::bad_alloc &) {
        motivo = form::TextoDefecto(DefectoPDF::MuyGrande);
    } catch (...) {
        motivo = form::TextoDefecto(DefectoDeLibreria(fichero, {}));
    }
    return false;
}

void instalarComprobadorPDF()
{
    static ComprobadorTLibPDF comprobador;
    form::setComprobadorPDF(&comprobador);
}

} // namespace vv::annex
