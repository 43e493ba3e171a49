// Feeds arbitrary bytes to the PDF reader, writes back what it accepts, reads that again and
// appends it. Any input may end only normally or with the library's exception.
#include "annex/pdf/libpdf.h"
#include "annex/pdf/pdf.h"
#include "annex/pdf/utilpdf.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

using namespace vv::pdf;

namespace {
QByteArray escribir(const TPDF &pdf)
{
    QByteArray salida;
    QBuffer buffer(&salida);
    buffer.open(QIODevice::WriteOnly);
    TSalidaPDF s(&buffer);
    pdf.imprimir(s);
    s.vaciar();
    return salida;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray entrada(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&entrada);
    buffer.open(QIODevice::ReadOnly);
    try {
        TLibPDF pdf(buffer);
        QByteArray escrito = escribir(pdf.documento());
        QBuffer otraEntrada(&escrito);
        otraEntrada.open(QIODevice::ReadOnly);
        TLibPDF otro(otraEntrada);
        pdf.valorCampo("a", "b");
        pdf.adjuntar(otro, 2, false);
        escribir(pdf.documento());
    } catch (const VvError &) {
    }
    return 0;
}
