#pragma once
// The document's image XObjects, named "im0", "im1", ... in the order they were collected.
#include "annex/pdf/hashtables.h"
#include "annex/pdf/objetopdf.h"

namespace vv::pdf {

class TInfoImagenPDF : public TObjetoPDF {
public:
    TInfoImagenPDF(TFlujo *flujo, TReferencia *entrada) : m_flujo(flujo), m_entrada(entrada) {}
    const QByteArray &nombre() const { return m_nombre; }
    void ponerNombre(QByteArray n) { m_nombre = std::move(n); }
    int ancho() const { return m_ancho; }
    int alto() const { return m_alto; }
    TFlujo *flujo() const { return m_flujo; }
    TReferencia *entrada() const { return m_entrada; }
    void leerDimensiones();
    void imprimir(TSalidaPDF &) const override;
    PObjeto copiar(TTablaRefCru &) const override;

private:
    QByteArray m_nombre;
    int m_ancho = -1;
    int m_alto = -1;
    TFlujo *m_flujo;
    TReferencia *m_entrada;
};

class TImagenesPDF {
public:
    void anadir(std::unique_ptr<TInfoImagenPDF> imagen);
    // Takes every record of the other collection, renamed here; the other is left empty.
    void fusionar(TImagenesPDF &otra);
    int cuenta() const { return static_cast<int>(m_imagenes.size()); }
    TInfoImagenPDF *item(int i) const { return m_imagenes.at(static_cast<size_t>(i)).get(); }
    TInfoImagenPDF *buscar(const QByteArray &nombre) const;

private:
    std::vector<std::unique_ptr<TInfoImagenPDF>> m_imagenes;
    THashObj m_indice;
};

} // namespace vv::pdf
