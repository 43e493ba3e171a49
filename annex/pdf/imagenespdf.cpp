/*
 * Keeps the document's image records in insertion order with a name index. Each record is named
 * from the collection's count as it is added, and its Width and Height are read then.
 */
#include "annex/pdf/imagenespdf.h"

namespace vv::pdf {

void TInfoImagenPDF::leerDimensiones()
{
    const TDiccionario &d = m_flujo->diccionario();
    // Missing or non-numeric dimensions stay -1.
    if (const auto *w = d.obtenerComo<TNumero>("Width"))
        m_ancho = parteEntera32(w->valor());
    if (const auto *h = d.obtenerComo<TNumero>("Height"))
        m_alto = parteEntera32(h->valor());
}

void TInfoImagenPDF::imprimir(TSalidaPDF &) const { fallo(QStringLiteral("Error: imprimiendo un infoImagenPDF.")); }

PObjeto TInfoImagenPDF::copiar(TTablaRefCru &) const
{
    fallo(QStringLiteral("Error: copiar de TInfoImagenPDF prohibido."));
}

void TImagenesPDF::anadir(std::unique_ptr<TInfoImagenPDF> imagen)
{
    // The count is taken before the push, so the first image is im0. Images merged from another
    // collection continue the numbering, so im0 there may become im3 here.
    imagen->ponerNombre("im" + QByteArray::number(cuenta()));
    imagen->leerDimensiones();
    m_indice.poner(imagen->nombre(), imagen.get());
    m_imagenes.push_back(std::move(imagen));
}

void TImagenesPDF::fusionar(TImagenesPDF &otra)
{
    for (auto &i : otra.m_imagenes)
        anadir(std::move(i));
    otra.m_imagenes.clear();
    // The other collection's index is replaced too, since its pointers now belong to this
    // collection.
    otra.m_indice = THashObj();
}

TInfoImagenPDF *TImagenesPDF::buscar(const QByteArray &nombre) const
{
    return static_cast<TInfoImagenPDF *>(m_indice.obtener(nombre));
}

} // namespace vv::pdf
