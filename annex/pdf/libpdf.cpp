#include "annex/pdf/libpdf.h"

#include "annex/pdf/pdf.h"
#include "annex/pdf/sempdf.h"
#include "core/atomicfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vv::pdf {

TLibPDF::TLibPDF(const QString &fichero) : m_pdf(TSemPDF::obtenerPDF(fichero, 0)) {}

TLibPDF::TLibPDF(QIODevice &stream) : m_pdf(TSemPDF::obtenerPDFStream(stream, 0)) {}

TLibPDF::~TLibPDF() = default;

void TLibPDF::generar(const QString &fichero)
{
    try {
        // Written beside the file under a temporary of ours and put in its place whole: a failed
        // write leaves the previous file.
        TemporaryFile temporal = writeTemporaryFile(fichero, {});
        QFile archivo;
        // A descriptor of its own: the temporary's stays open, and with it its lock, until it is
        // in place.
        if (!archivo.open(::fcntl(temporal.fd(), F_DUPFD_CLOEXEC, 0), QIODevice::WriteOnly,
                          QFileDevice::AutoCloseHandle))
            fallo(archivo.errorString());
        {
            TSalidaPDF salida(&archivo);
            m_pdf->imprimir(salida);
            salida.vaciar();
        }
        if (!archivo.flush())
            fallo(archivo.errorString());
        if (::fdatasync(archivo.handle()) != 0)
            fallo(QString::fromLocal8Bit(std::strerror(errno)));
        archivo.close();
        temporal.putInPlace(fichero);
    } catch (const VvError &e) {
        fallo(QStringLiteral("Error generando PDF: ") + e.text());
    }
}

void TLibPDF::valorCampo(const QByteArray &nombre, const QByteArray &valor)
{
    m_pdf->campos().ponerValor(nombre, valor);
}

void TLibPDF::fondoColor(const QByteArray &nombre, double rojo, double verde, double azul)
{
    for (double c : {rojo, verde, azul})
        if (!(c >= 0.0 && c <= 1.0))
            fallo(QStringLiteral("fondoColor: Debe indicar una componente de color entre 0.0 y 1.0"));
    m_pdf->campos().ponerFondo(nombre, rojo, verde, azul);
}

void TLibPDF::adjuntar(const TLibPDF &otro, int copias, bool antes)
{
    m_pdf->adjuntar(*otro.m_pdf, copias, QByteArray(), antes);
}

} // namespace vv::pdf
