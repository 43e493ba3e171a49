#pragma once
// Signature slots: indirect dictionaries whose "Firma" is /Libre, indexed by unique name.
#include "annex/pdf/hashtables.h"
#include "annex/pdf/objetopdf.h"

namespace vv::pdf {

class TInfoFirma : public TObjetoPDF {
public:
    // Reads the slot's name and content; a slot without a name is refused.
    TInfoFirma(TDiccionario *dic, TReferencia *entrada);
    const QByteArray &nombre() const { return m_nombre; }
    const QByteArray &contenido() const { return m_contenido; }
    TDiccionario *diccionario() const { return m_dic; }
    TReferencia *entrada() const { return m_entrada; }
    void imprimir(TSalidaPDF &) const override;
    PObjeto copiar(TTablaRefCru &) const override;

private:
    TDiccionario *m_dic;
    TReferencia *m_entrada;
    QByteArray m_nombre;
    QByteArray m_contenido;
};

class TFirmasPDF {
public:
    void anadir(std::unique_ptr<TInfoFirma> firma);
    TInfoFirma *buscar(const QByteArray &nombre) const;
    // Takes the other collection's free slots; the rest are dropped with it.
    void adjuntarVacias(TFirmasPDF &otra);
    int cuenta() const { return static_cast<int>(m_firmas.size()); }
    TInfoFirma *item(int i) const { return m_firmas.at(static_cast<size_t>(i)).get(); }

private:
    std::vector<std::unique_ptr<TInfoFirma>> m_firmas;
    THashObj m_indice;
};

} // namespace vv::pdf
