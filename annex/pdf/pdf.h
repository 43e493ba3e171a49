#pragma once
// One parsed PDF held wholly in memory: version line, cross-reference table with every object,
// trailer, and the views the library works through (catalog, form, page-tree root, fields,
// images, free signature slots). Writes itself as a complete file and takes in copies of others.
#include "annex/pdf/campospdf.h"
#include "annex/pdf/firmaspdf.h"
#include "annex/pdf/imagenespdf.h"
#include "annex/pdf/objetopdf.h"
#include "annex/pdf/tablarefcru.h"

namespace vv::pdf {

class TPDF : public TObjetoPDF {
public:
    // Takes both; refuses a document without a catalog or a page tree, or with unreadable fields.
    TPDF(std::unique_ptr<TTablaRefCru> tabla, std::unique_ptr<TTrailer> trailer, QByteArray version);
    ~TPDF() override;

    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override;
    std::unique_ptr<TPDF> copiarPDF() const;

    // Appends that many copies of the other document's pages (before or after this one's),
    // with their fields renamed prefix + "_" + k, images and free signature slots.
    void adjuntar(const TPDF &otro, int copias, const QByteArray &prefijo, bool antes);
    void fusionarAcroForm(TPDF &otro);

    const QByteArray &version() const { return m_version; }
    TTablaRefCru &tabla() const { return *m_tabla; }
    TTrailer &trailer() const { return *m_trailer; }
    TDiccionario *catalogo() const { return m_catalogo; }
    TDiccionario *acroForm() const { return m_acroForm; }
    TDiccionario *paginas() const { return m_paginas; }
    TCamposPDF &campos() const { return *m_campos; }
    TImagenesPDF &imagenes() const { return *m_imagenes; }
    TFirmasPDF &firmas() const { return *m_firmas; }
    // Where the document read from a file ends (after the "%%EOF" of its last cross-reference
    // section); what follows is none of it. -1 for a document not read from a file.
    int64_t finalDocumento() const { return m_final; }
    void ponerFinal(int64_t final) { m_final = final; }
    // The pages the page tree held when the document was read (each reached once).
    int numeroPaginas() const { return m_numeroPaginas; }

private:
    void leerCampos();

    QByteArray m_version;
    std::unique_ptr<TTablaRefCru> m_tabla;
    std::unique_ptr<TTrailer> m_trailer;
    TDiccionario *m_catalogo = nullptr;
    TDiccionario *m_acroForm = nullptr;
    TDiccionario *m_paginas = nullptr;
    std::unique_ptr<TCamposPDF> m_campos;
    std::unique_ptr<TImagenesPDF> m_imagenes;
    std::unique_ptr<TFirmasPDF> m_firmas;
    int64_t m_final = -1;
    int m_numeroPaginas = 0;
};

} // namespace vv::pdf
