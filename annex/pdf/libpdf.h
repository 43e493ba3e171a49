#pragma once
// The PDF library as the rest of the system uses it: open a PDF (file or stream), set form
// field values and backgrounds, append copies of another document, and write the result.
// Every failure raises VvError carrying the library's (Spanish) text. Field names and values
// are 8-bit Windows-1252 bytes, as they stand in the file.
#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace vv::pdf {

class TPDF;

class TLibPDF {
public:
    // Reads the whole file and closes it before returning, so that it may be overwritten.
    explicit TLibPDF(const QString &fichero);
    // Reads the caller's stream, which stays the caller's and is left at position 0.
    explicit TLibPDF(QIODevice &stream);
    ~TLibPDF();
    TLibPDF(const TLibPDF &) = delete;
    TLibPDF &operator=(const TLibPDF &) = delete;

    // Writes the document, replacing the file only once it is complete; a failure leaves any
    // earlier file as it was and raises "Error generando PDF: " + the cause.
    void generar(const QString &fichero);
    void valorCampo(const QByteArray &nombre, const QByteArray &valor);
    void fondoColor(const QByteArray &nombre, double rojo, double verde, double azul);
    // Appends copies of the other document's pages after (or before) this one's; the other
    // document is not changed.
    void adjuntar(const TLibPDF &otro, int copias, bool antes);

    TPDF &documento() const { return *m_pdf; }

private:
    std::unique_ptr<TPDF> m_pdf;
};

} // namespace vv::pdf
