#pragma once
// The cross-reference table: entries in table order, indexed by number and generation. Index 0
// is always the head entry (0 65535 f), which also answers lookups of missing objects.
#include "annex/pdf/hashtables.h"
#include "annex/pdf/objetopdf.h"

#include <map>

namespace vv::pdf {

class TImagenesPDF;
class TFirmasPDF;

class TTablaRefCru : public TObjetoPDF {
public:
    TTablaRefCru();
    ~TTablaRefCru() override;

    void reservar(int n);
    // Keeps an entry in use whose number and generation are new; frees any other.
    void anadir(std::unique_ptr<TReferencia> entrada);
    bool contiene(const TReferencia &entrada) const;
    // A new indirect object numbered after the last entry (the table must be renumbered).
    TReferencia *anadirObjeto(PObjeto objeto);
    TReferencia *buscar(int numero, int generacion) const;
    TReferencia *cabeza() const { return m_entradas.front().get(); }
    TReferencia *entrada(int i) const { return m_entradas.at(static_cast<size_t>(i)).get(); }
    int cuenta() const { return static_cast<int>(m_entradas.size()); }

    void renumerar(int primero);
    // Moves the other table's objects here, numbered after this table's; the other is emptied.
    void fusionar(TTablaRefCru &otra);
    // An independent copy renumbered from 1 (this table must itself be numbered from 1).
    std::unique_ptr<TTablaRefCru> copiarTabla() const;
    void escribirObjetos(TSalidaPDF &salida);
    void recogerImagenes(TImagenesPDF &imagenes) const;
    void recogerFirmas(TFirmasPDF &firmas) const;

    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;

    static int64_t clave(int numero, int generacion);

private:
    void indexar(TReferencia *entrada);
    std::vector<std::unique_ptr<TReferencia>> m_entradas;
    // Ordered by key: lookups stay logarithmic whatever numbers the file chooses.
    std::map<int64_t, TReferencia *> m_indice;
    // Head entries of merged tables: references to objects their table lacked still point
    // there and must stay valid (they are written 0 65535 R, as this table's own head).
    std::vector<std::unique_ptr<TReferencia>> m_cabezasFusionadas;
};

} // namespace vv::pdf
