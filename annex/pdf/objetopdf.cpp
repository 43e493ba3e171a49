/*
 * Implements writing, lookup and deep copy for the PDF object model. Containers hold their
 * children through TListaObj, which owns them, and imprimir writes each token followed by a
 * newline into TSalidaPDF. copiar rebuilds a tree for another document, with TRef::copiar
 * resolving each reference in the target TTablaRefCru by number and generation. TReferencia
 * records its offset when its object is written, so the cross-reference entry it prints afterwards
 * points at that object.
 */
#include "annex/pdf/objetopdf.h"

#include "annex/pdf/tablarefcru.h"

namespace vv::pdf {

int TListaObj::anadir(PObjeto o)
{
    m_items.push_back(std::move(o));
    return cuenta() - 1;
}

TObjetoPDF *TListaObj::ponerSinLiberar(int i, PObjeto o)
{
    // The old object is released rather than destroyed and handed to the caller, who then owns it.
    TObjetoPDF *viejo = m_items.at(i).release();
    m_items.at(i) = std::move(o);
    return viejo;
}

PObjeto TListaObj::quitar(int i)
{
    PObjeto o = std::move(m_items.at(i));
    // Later items move down one index.
    m_items.erase(m_items.begin() + i);
    return o;
}

void TListaObj::reservar(int n)
{
    // Only ever grows the reserve.
    if (cuenta() < n && static_cast<int>(m_items.capacity()) < n)
        m_items.reserve(static_cast<size_t>(n));
}

TListaObj TListaObj::copiar(TTablaRefCru &tabla) const
{
    TListaObj r;
    r.m_items.reserve(m_items.size());
    for (const PObjeto &o : m_items)
        r.m_items.push_back(o ? o->copiar(tabla) : nullptr);
    return r;
}

void TListaObj::moverDesde(TListaObj &otra)
{
    m_items.reserve(m_items.size() + otra.m_items.size());
    for (PObjeto &o : otra.m_items)
        m_items.push_back(std::move(o));
    otra.m_items.clear();
}

void TListaObj::anteponerDesde(TListaObj &otra)
{
    // The other list's items come first, in their order, followed by this one's.
    std::vector<PObjeto> r;
    r.reserve(m_items.size() + otra.m_items.size());
    for (PObjeto &o : otra.m_items)
        r.push_back(std::move(o));
    for (PObjeto &o : m_items)
        r.push_back(std::move(o));
    m_items.swap(r);
    otra.m_items.clear();
}

void TNombre::imprimir(TSalidaPDF &s) const
{
    s.escribir('/');
    s.escribir(m_texto);
    s.escribir('\n');
}

void TNumero::imprimir(TSalidaPDF &s) const
{
    s.escribir(formatearNumero(m_valor));
    s.escribir('\n');
}

void TBooleano::imprimir(TSalidaPDF &s) const { s.escribir(m_valor ? "true\n" : "false\n", m_valor ? 5 : 6); }

void TNull::imprimir(TSalidaPDF &s) const { s.escribir("null\n", 5); }

void TCadena::imprimir(TSalidaPDF &s) const
{
    s.escribir(m_escrita);
    s.escribir('\n');
}

void TVector::imprimir(TSalidaPDF &s) const
{
    s.escribir("[\n", 2);
    for (int i = 0; i < m_elementos.cuenta(); ++i)
        m_elementos.item(i)->imprimir(s);
    s.escribir("]\n", 2);
}

PObjeto TVector::copiar(TTablaRefCru &tabla) const
{
    auto v = std::make_unique<TVector>();
    v->m_elementos = m_elementos.copiar(tabla);
    return v;
}

int TVector::buscarCadena(const QByteArray &texto) const
{
    const QByteArray buscada = codificarCadenaPDF(texto);
    // Compares in the written form, searching from the end, so the last equal string wins; returns
    // -1 when none matches.
    for (int i = m_elementos.cuenta() - 1; i >= 0; --i) {
        const auto *c = m_elementos.item(i)->como<TCadena>();
        if (c && c->escrita() == buscada)
            return i;
    }
    return -1;
}

void TVector::ponerEnDiccionarios(const QByteArray &clave, const TObjetoPDF &valor, TTablaRefCru &tabla)
{
    for (int i = 0; i < m_elementos.cuenta(); ++i) {
        const auto *r = m_elementos.item(i)->como<TRef>();
        // Only references that resolve to dictionaries are touched, and each gets its own copy of
        // the value.
        if (auto *d = r ? r->objetoComo<TDiccionario>() : nullptr)
            d->poner(clave, valor.copiar(tabla));
    }
}

void TDiccionario::imprimir(TSalidaPDF &s) const
{
    s.escribir("<<\n", 3);
    // Keys and values are parallel lists: entry i of one pairs with entry i of the other.
    for (int i = 0; i < m_claves.cuenta(); ++i) {
        m_claves.item(i)->imprimir(s);
        m_valores.item(i)->imprimir(s);
    }
    s.escribir(">>\n", 3);
}

PObjeto TDiccionario::copiar(TTablaRefCru &tabla) const
{
    auto d = std::make_unique<TDiccionario>();
    d->m_claves = m_claves.copiar(tabla);
    d->m_valores = m_valores.copiar(tabla);
    return d;
}

int TDiccionario::indice(const QByteArray &clave) const
{
    // A linear search; with repeated keys the first one wins.
    for (int i = 0; i < m_claves.cuenta(); ++i) {
        const auto *n = m_claves.item(i)->como<TNombre>();
        if (n && n->texto() == clave)
            return i;
    }
    return -1;
}

TObjetoPDF *TDiccionario::obtener(const QByteArray &clave) const
{
    const int i = indice(clave);
    return i >= 0 ? m_valores.item(i) : nullptr;
}

double TDiccionario::numero(const QByteArray &clave) const
{
    const auto *n = obtenerComo<TNumero>(clave);
    if (!n)
        fallo(QStringLiteral("No hay en el diccionario un numero con el nombre: ") + textoBytes(clave));
    return n->valor();
}

bool TDiccionario::esNombre(const QByteArray &clave, const QByteArray &texto) const
{
    const auto *n = obtenerComo<TNombre>(clave);
    return n && n->texto() == texto;
}

void TDiccionario::poner(const QByteArray &clave, PObjeto valor)
{
    const int i = indice(clave);
    if (i >= 0) {
        // An existing key keeps its place and only its value is replaced.
        m_valores.reemplazar(i, std::move(valor));
    } else {
        m_claves.anadir(std::make_unique<TNombre>(clave));
        m_valores.anadir(std::move(valor));
    }
}

void TDiccionario::quitar(const QByteArray &clave) { extraer(clave); }

PObjeto TDiccionario::extraer(const QByteArray &clave)
{
    const int i = indice(clave);
    if (i < 0)
        return nullptr;
    // Both lists lose index i so that they stay aligned.
    m_claves.borrar(i);
    return m_valores.quitar(i);
}

void TDiccionario::anadirPar(PObjeto clave, PObjeto valor)
{
    m_claves.anadir(std::move(clave));
    m_valores.anadir(std::move(valor));
}

TObjetoPDF *TRef::objeto() const { return m_entrada ? m_entrada->objeto() : nullptr; }

void TRef::imprimir(TSalidaPDF &s) const
{
    // Written as number, generation and R, as in "12 0 R".
    s.escribirEntero(m_entrada->numero());
    s.escribir(' ');
    s.escribirEntero(m_entrada->generacion());
    s.escribir(" R\n", 3);
}

PObjeto TRef::copiar(TTablaRefCru &tabla) const
{
    // Points to the target table's entry with the same number and generation, not to this
    // document's entry.
    return std::make_unique<TRef>(tabla.buscar(m_entrada->numero(), m_entrada->generacion()));
}

void TRefNoEn::imprimir(TSalidaPDF &) const
{
    fallo(QStringLiteral("Error: imprimiendo una referencia no enlazada."));
}

bool TFlujo::esImagen() const
{
    // Both Subtype and Type must match.
    return m_dic->esNombre("Subtype", "Image") && m_dic->esNombre("Type", "XObject");
}

bool TFlujo::esFormulario() const
{
    return m_dic->esNombre("Subtype", "Form") && m_dic->esNombre("Type", "XObject");
}

void TFlujo::imprimir(TSalidaPDF &s) const
{
    m_dic->imprimir(s);
    s.escribir("stream\n", 7);
    s.escribir(m_datos);
    s.escribir("\nendstream\n", 11);
}

PObjeto TFlujo::copiar(TTablaRefCru &tabla) const
{
    // The dictionary is deep-copied with its references remapped; the data bytes stay encoded as
    // they are.
    std::unique_ptr<TDiccionario> d(static_cast<TDiccionario *>(m_dic->copiar(tabla).release()));
    return std::make_unique<TFlujo>(std::move(d), m_datos);
}

void TReferencia::imprimir(TSalidaPDF &s) const
{
    // The offset is padded to 10 digits and the generation to 5, so an entry with a one-byte type,
    // such as offset 17, generation 0 and type n, takes 20 bytes.
    s.escribir(rellenarCeros(QByteArray::number(static_cast<qlonglong>(m_desplazamiento)), 10));
    s.escribir(' ');
    s.escribir(rellenarCeros(QByteArray::number(m_generacion), 5));
    s.escribir(' ');
    s.escribir(m_tipo);
    s.escribir(" \n", 2);
}

PObjeto TReferencia::copiar(TTablaRefCru &) const { return copiarEntrada(); }

void TReferencia::escribirObjeto(TSalidaPDF &s)
{
    // The offset is taken before anything is written, so it marks the start of the "N G obj" line.
    m_desplazamiento = s.posicion();
    s.escribirEntero(m_numero);
    s.escribir(' ');
    s.escribirEntero(m_generacion);
    s.escribir(" obj\n", 5);
    if (m_objeto)
        m_objeto->imprimir(s);
    else
        s.escribir("null\n", 5);
    s.escribir("endobj\n", 7);
}

void TTrailer::imprimir(TSalidaPDF &s) const
{
    s.escribir("trailer\n", 8);
    m_dic->imprimir(s);
    s.escribir("startxref\n", 10);
    s.escribirEntero(m_startxref);
    s.escribir("\n%%EOF\n", 7);
}

PObjeto TTrailer::copiar(TTablaRefCru &tabla) const { return copiarTrailer(tabla); }

std::unique_ptr<TTrailer> TTrailer::copiarTrailer(TTablaRefCru &tabla) const
{
    std::unique_ptr<TDiccionario> d(static_cast<TDiccionario *>(m_dic->copiar(tabla).release()));
    return std::make_unique<TTrailer>(std::move(d), m_startxref);
}

} // namespace vv::pdf
