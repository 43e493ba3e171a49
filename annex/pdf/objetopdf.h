#pragma once
// The PDF object model. Every object is held through a TObjetoPDF pointer; `como<T>()` probes
// the kind (null when it is another kind). Containers own what they hold; a TRef only points at
// its cross-reference entry. Nothing is decoded: names, strings and stream bytes stay as read.
#include "annex/pdf/utilpdf.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace vv::pdf {

class TTablaRefCru;
class TReferencia;
class TObjetoPDF;

using PObjeto = std::unique_ptr<TObjetoPDF>;

class TObjetoPDF {
public:
    virtual ~TObjetoPDF() = default;
    // Writes the object in PDF syntax; its text ends with LF.
    virtual void imprimir(TSalidaPDF &salida) const = 0;
    // A deep copy whose references point into the given table.
    virtual PObjeto copiar(TTablaRefCru &tabla) const = 0;

    template <class T> T *como() { return dynamic_cast<T *>(this); }
    template <class T> const T *como() const { return dynamic_cast<const T *>(this); }
};

// The owning ordered list every container uses; indexes from 0.
class TListaObj {
public:
    int primero() const { return 0; }
    int siguiente(int i) const { return i + 1; }
    bool esFin(int i) const { return i >= cuenta(); }
    int cuenta() const { return static_cast<int>(m_items.size()); }
    int anadir(PObjeto o);
    TObjetoPDF *item(int i) const { return i >= 0 && i < cuenta() ? m_items[i].get() : nullptr; }
    void reemplazar(int i, PObjeto o) { m_items.at(i) = std::move(o); }
    // Puts an object in place without freeing the old one, which the caller then owns.
    TObjetoPDF *ponerSinLiberar(int i, PObjeto o);
    void borrar(int i) { m_items.erase(m_items.begin() + i); }
    PObjeto quitar(int i);
    void reservar(int n);
    void limpiar() { m_items.clear(); }
    TListaObj copiar(TTablaRefCru &tabla) const;
    // Moves every object of the other list to the end of this one.
    void moverDesde(TListaObj &otra);
    void anteponerDesde(TListaObj &otra);

private:
    std::vector<PObjeto> m_items;
};

class TNombre : public TObjetoPDF {
public:
    explicit TNombre(QByteArray texto) : m_texto(std::move(texto)) {}
    const QByteArray &texto() const { return m_texto; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override { return std::make_unique<TNombre>(m_texto); }

private:
    QByteArray m_texto;
};

class TNumero : public TObjetoPDF {
public:
    explicit TNumero(double valor) : m_valor(valor) {}
    double valor() const { return m_valor; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override { return std::make_unique<TNumero>(m_valor); }

private:
    double m_valor;
};

class TBooleano : public TObjetoPDF {
public:
    explicit TBooleano(bool valor) : m_valor(valor) {}
    bool valor() const { return m_valor; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override { return std::make_unique<TBooleano>(m_valor); }

private:
    bool m_valor;
};

class TNull : public TObjetoPDF {
public:
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override { return std::make_unique<TNull>(); }
};

// A string in its written form, delimiters included: "(...)" or "<...>".
class TCadena : public TObjetoPDF {
public:
    explicit TCadena(QByteArray escrita) : m_escrita(std::move(escrita)) {}
    const QByteArray &escrita() const { return m_escrita; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override { return std::make_unique<TCadena>(m_escrita); }

private:
    QByteArray m_escrita;
};

class TVector : public TObjetoPDF {
public:
    TListaObj &elementos() { return m_elementos; }
    const TListaObj &elementos() const { return m_elementos; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;

    int buscarCadena(const QByteArray &texto) const;
    void anadirVector(TVector &otro) { m_elementos.moverDesde(otro.m_elementos); }
    void anteponerVector(TVector &otro) { m_elementos.anteponerDesde(otro.m_elementos); }
    void ponerEnDiccionarios(const QByteArray &clave, const TObjetoPDF &valor, TTablaRefCru &tabla);

private:
    TListaObj m_elementos;
};

// Keys and values in parallel, in insertion order; lookups take the first name key that matches.
class TDiccionario : public TObjetoPDF {
public:
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;

    bool contiene(const QByteArray &clave) const { return indice(clave) >= 0; }
    TObjetoPDF *obtener(const QByteArray &clave) const;
    template <class T> T *obtenerComo(const QByteArray &clave) const
    {
        TObjetoPDF *o = obtener(clave);
        return o ? o->como<T>() : nullptr;
    }
    double numero(const QByteArray &clave) const;
    bool esNombre(const QByteArray &clave, const QByteArray &texto) const;
    void poner(const QByteArray &clave, PObjeto valor);
    void quitar(const QByteArray &clave);
    PObjeto extraer(const QByteArray &clave);
    // Appends without looking for the key (the reader keeps repeated keys as written).
    void anadirPar(PObjeto clave, PObjeto valor);

    const TListaObj &claves() const { return m_claves; }
    const TListaObj &valores() const { return m_valores; }
    TListaObj &valores() { return m_valores; }

private:
    int indice(const QByteArray &clave) const;
    TListaObj m_claves;
    TListaObj m_valores;
};

// A resolved reference: points at (does not own) its cross-reference entry.
class TRef : public TObjetoPDF {
public:
    explicit TRef(TReferencia *entrada) : m_entrada(entrada) {}
    TReferencia *entrada() const { return m_entrada; }
    TObjetoPDF *objeto() const;
    template <class T> T *objetoComo() const
    {
        TObjetoPDF *o = objeto();
        return o ? o->como<T>() : nullptr;
    }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;

private:
    TReferencia *m_entrada;
};

// A reference read before the table could link it (the first trailer).
class TRefNoEn : public TObjetoPDF {
public:
    TRefNoEn(int numero, int generacion) : m_numero(numero), m_generacion(generacion) {}
    int numero() const { return m_numero; }
    int generacion() const { return m_generacion; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &) const override
    {
        return std::make_unique<TRefNoEn>(m_numero, m_generacion);
    }

private:
    int m_numero;
    int m_generacion;
};

// A stream: its dictionary and its raw, never decoded bytes.
class TFlujo : public TObjetoPDF {
public:
    TFlujo(std::unique_ptr<TDiccionario> dic, QByteArray datos)
        : m_dic(std::move(dic)), m_datos(std::move(datos)) {}
    TDiccionario &diccionario() const { return *m_dic; }
    const QByteArray &datos() const { return m_datos; }
    bool esImagen() const;
    bool esFormulario() const;
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;

private:
    std::unique_ptr<TDiccionario> m_dic;
    QByteArray m_datos;
};

// One cross-reference entry; owns its object once read.
class TReferencia : public TObjetoPDF {
public:
    TReferencia(int64_t desplazamiento, int numero, int generacion, char tipo)
        : m_desplazamiento(desplazamiento), m_numero(numero), m_generacion(generacion), m_tipo(tipo) {}
    int64_t desplazamiento() const { return m_desplazamiento; }
    int numero() const { return m_numero; }
    int generacion() const { return m_generacion; }
    char tipo() const { return m_tipo; }
    bool esLibre() const { return m_tipo == 'f'; }
    TObjetoPDF *objeto() const { return m_objeto.get(); }
    void ponerObjeto(PObjeto o) { m_objeto = std::move(o); }
    // An object held in an object stream: that stream's object number and its place there.
    void ponerComprimido(int flujo, int indice)
    {
        m_flujo = flujo;
        m_indiceEnFlujo = indice;
    }
    bool esComprimido() const { return m_flujo >= 0; }
    int flujo() const { return m_flujo; }
    int indiceEnFlujo() const { return m_indiceEnFlujo; }
    void renumerar(int numero, int generacion)
    {
        m_numero = numero;
        m_generacion = generacion;
    }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;
    std::unique_ptr<TReferencia> copiarEntrada() const
    {
        return std::make_unique<TReferencia>(m_desplazamiento, m_numero, m_generacion, m_tipo);
    }
    // Records the sink's position as the offset, then writes "n g obj", the object, "endobj".
    void escribirObjeto(TSalidaPDF &salida);

private:
    int64_t m_desplazamiento;
    int m_numero;
    int m_generacion;
    char m_tipo;
    int m_flujo = -1;
    int m_indiceEnFlujo = 0;
    PObjeto m_objeto;
};

class TTrailer : public TObjetoPDF {
public:
    TTrailer(std::unique_ptr<TDiccionario> dic, int64_t startxref)
        : m_dic(std::move(dic)), m_startxref(startxref) {}
    TDiccionario &diccionario() const { return *m_dic; }
    int64_t startxref() const { return m_startxref; }
    void ponerStartxref(int64_t v) { m_startxref = v; }
    void imprimir(TSalidaPDF &salida) const override;
    PObjeto copiar(TTablaRefCru &tabla) const override;
    std::unique_ptr<TTrailer> copiarTrailer(TTablaRefCru &tabla) const;

private:
    std::unique_ptr<TDiccionario> m_dic;
    int64_t m_startxref;
};

} // namespace vv::pdf
