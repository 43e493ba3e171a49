/*
 * Holds the cross-reference entries in a vector that owns them, plus a map from clave to entry for
 * lookups. Entry 0 is the head made by the constructor; loops that visit objects start at index 1
 * to skip it. After a change of numbers, renumerar rebuilds the map, and fusionar and copiarTabla
 * rely on that. Lookups that find nothing return the head.
 */
#include "annex/pdf/tablarefcru.h"

#include "annex/pdf/firmaspdf.h"
#include "annex/pdf/imagenespdf.h"

namespace vv::pdf {

TTablaRefCru::TTablaRefCru()
{
    // Created first so that cabeza(), which reads the front, is valid from construction on.
    m_entradas.push_back(std::make_unique<TReferencia>(0, 0, 65535, 'f'));
    indexar(cabeza());
}

TTablaRefCru::~TTablaRefCru() = default;

// Number and generation in 64 bits: 32 bits would wrap from object 21475 on.
int64_t TTablaRefCru::clave(int numero, int generacion)
{
    // Object 12 generation 3 gives 1200003; a generation stays below 100000, so distinct pairs
    // give distinct keys.
    return static_cast<int64_t>(numero) * 100000 + generacion;
}

void TTablaRefCru::indexar(TReferencia *e) { m_indice.emplace(clave(e->numero(), e->generacion()), e); }

void TTablaRefCru::reservar(int n)
{
    // Only grows the capacity; zero, negative or smaller counts change nothing.
    if (n > 0 && static_cast<size_t>(n) > m_entradas.capacity())
        m_entradas.reserve(static_cast<size_t>(n));
}

void TTablaRefCru::anadir(std::unique_ptr<TReferencia> e)
{
    // Free entries and repeated number-generation pairs are dropped, so the entry added first for
    // a pair keeps its place.
    if (e->esLibre() || contiene(*e))
        return;
    indexar(e.get());
    m_entradas.push_back(std::move(e));
}

TReferencia *TTablaRefCru::anadirObjeto(PObjeto objeto)
{
    auto e = std::make_unique<TReferencia>(0, cuenta(), 0, 'n');
    e->ponerObjeto(std::move(objeto));
    TReferencia *r = e.get();
    indexar(r);
    m_entradas.push_back(std::move(e));
    return r;
}

bool TTablaRefCru::contiene(const TReferencia &e) const
{
    return m_indice.count(clave(e.numero(), e.generacion())) > 0;
}

TReferencia *TTablaRefCru::buscar(int numero, int generacion) const
{
    // The key holds a generation of five digits; any other (such as "6 -100000 R", whose key
    // is that of 5 0) names no entry.
    if (numero < 0 || generacion < 0 || generacion > 65535)
        return cabeza();
    const auto it = m_indice.find(clave(numero, generacion));
    return it == m_indice.end() ? cabeza() : it->second;
}

void TTablaRefCru::renumerar(int primero)
{
    // Entry i gets number primero + i - 1 and generation 0; with primero 1, entry 5 becomes object
    // 5. The head keeps its numbers.
    for (size_t i = 1; i < m_entradas.size(); ++i)
        m_entradas[i]->renumerar(primero + static_cast<int>(i) - 1, 0);
    // Every key changed, so the whole index is rebuilt, the head included.
    m_indice.clear();
    for (auto &e : m_entradas)
        indexar(e.get());
}

void TTablaRefCru::fusionar(TTablaRefCru &otra)
{
    // If this table holds 10 entries (the head and 9 objects), the other's entry 1 becomes object
    // 10.
    otra.renumerar(cuenta());
    m_entradas.reserve(m_entradas.size() + otra.m_entradas.size());
    for (size_t i = 1; i < otra.m_entradas.size(); ++i) {
        indexar(otra.m_entradas[i].get());
        m_entradas.push_back(std::move(otra.m_entradas[i]));
    }
    // The other's head is kept alive because references to objects missing from that table point
    // at it.
    m_cabezasFusionadas.push_back(std::move(otra.m_entradas.front()));
    for (auto &h : otra.m_cabezasFusionadas)
        m_cabezasFusionadas.push_back(std::move(h));
    otra.m_cabezasFusionadas.clear();
    // The other table is left without even a head, so it must not be looked up again.
    otra.m_entradas.clear();
    otra.m_indice.clear();
}

std::unique_ptr<TTablaRefCru> TTablaRefCru::copiarTabla() const
{
    auto t = std::make_unique<TTablaRefCru>();
    t->m_entradas.reserve(m_entradas.size());
    for (size_t i = 1; i < m_entradas.size(); ++i)
        t->m_entradas.push_back(m_entradas[i]->copiarEntrada());
    // All entries exist and carry their new numbers before any object is copied into t, and t is
    // what each copy receives.
    t->renumerar(1);
    for (size_t i = 1; i < m_entradas.size(); ++i)
        if (const TObjetoPDF *o = m_entradas[i]->objeto())
            t->m_entradas[i]->ponerObjeto(o->copiar(*t));
    return t;
}

PObjeto TTablaRefCru::copiar(TTablaRefCru &) const { return copiarTabla(); }

void TTablaRefCru::escribirObjetos(TSalidaPDF &s)
{
    for (size_t i = 1; i < m_entradas.size(); ++i)
        m_entradas[i]->escribirObjeto(s);
}

void TTablaRefCru::imprimir(TSalidaPDF &s) const
{
    // Written as a single subsection starting at 0 that covers every entry, the head included.
    s.escribir("xref\n0 ", 7);
    s.escribirEntero(cuenta());
    s.escribir('\n');
    for (const auto &e : m_entradas)
        e->imprimir(s);
}

void TTablaRefCru::recogerImagenes(TImagenesPDF &imagenes) const
{
    for (size_t i = 1; i < m_entradas.size(); ++i) {
        TObjetoPDF *o = m_entradas[i]->objeto();
        auto *f = o ? o->como<TFlujo>() : nullptr;
        // Entries without an object, and streams that are not images, are skipped.
        if (f && f->esImagen())
            imagenes.anadir(std::make_unique<TInfoImagenPDF>(f, m_entradas[i].get()));
    }
}

void TTablaRefCru::recogerFirmas(TFirmasPDF &firmas) const
{
    for (size_t i = 1; i < m_entradas.size(); ++i) {
        TObjetoPDF *o = m_entradas[i]->objeto();
        auto *d = o ? o->como<TDiccionario>() : nullptr;
        if (d && d->esNombre("Firma", "Libre"))
            firmas.anadir(std::make_unique<TInfoFirma>(d, m_entradas[i].get()));
    }
}

} // namespace vv::pdf
