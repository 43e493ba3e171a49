#pragma once
// The parser: the version line, the cross-reference sections (classic tables, cross-reference
// streams or both; newest first, older ones through "Prev"), the trailer and every object in use
// (objects held in object streams become ordinary objects), then the document built from them.
#include "annex/pdf/alexpdf.h"
#include "annex/pdf/objetopdf.h"
#include "annex/pdf/tablarefcru.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

class QIODevice;

namespace vv::pdf {

class TPDF;

class TSemPDF {
public:
    // Mode 0 renumbers the objects from 1, mode 1 keeps the file's numbers. The caller owns the
    // result; every failure raises the library's exception and nothing read survives it.
    static std::unique_ptr<TPDF> obtenerPDF(const QString &fichero, int modo);
    static std::unique_ptr<TPDF> obtenerPDFStream(QIODevice &stream, int modo);

private:
    explicit TSemPDF(std::unique_ptr<TCanal> canal);
    std::unique_ptr<TPDF> obtener(int modo);

    void leer() { m_actual = m_lex->leer(); }
    void esperar(TTipoToken tipo, const QString &mensaje);
    [[noreturn]] void error(const QString &mensaje, DefectoPDF defecto = DefectoPDF::Malmes) const
    {
        m_lex->errorEnPosicion(mensaje, defecto);
    }

    void leerCabezaYTablas();
    int64_t leerFinal();
    std::optional<int64_t> seccionEntera(int64_t desplazamiento);
    void leerSeccion();
    void leerTablaRef();
    void leerSubsecciones();
    void leerTrailer();
    void leerTablasRefAnteriores(int64_t desplazamiento);
    std::unique_ptr<TDiccionario> leerFlujoRef();
    void leerFlujoRefEn(int64_t desplazamiento);
    void leerFlujoObjetos(int numero, const std::vector<TReferencia *> &entradas);
    void cargar(int64_t bytes);
    QByteArray descomprimir(const TFlujo &flujo);
    int64_t memoriaRestante() const { return m_limiteMemoria - m_memoria; }
    void enlazarReferencias(TDiccionario &dic);
    void leerObjetos();
    PObjeto leerObjetoIndirecto(const TReferencia &entrada);
    void comprobarCabeceraIndirecta(const TReferencia &entrada);
    PObjeto leerObjeto(int profundidad);
    PObjeto leerDiccionarioOFlujo(int profundidad);
    int64_t resolverLongitud(const TRef &ref);

    std::unique_ptr<TALexPDF> m_lex;
    QByteArray m_version;
    std::unique_ptr<TTablaRefCru> m_tabla;
    std::unique_ptr<TTrailer> m_trailer;
    bool m_noEnlazadas = false;
    TToken m_actual;
    int64_t m_entradasLeidas = 0;
    // Sections tried as the one an end names, over the whole file.
    int m_seccionesProbadas = 0;
    std::set<int64_t> m_seccionesLeidas;
    // Estimated bytes held by what was read so far, and the most this file may take.
    int64_t m_memoria = 0;
    // Set while the objects of an object stream are read (its offsets are not the file's).
    bool m_enFlujoObjetos = false;
    int64_t m_limiteMemoria = 0;
    // Bytes decoded from the file's compressed object and cross-reference streams so far.
    int64_t m_descomprimidos = 0;
    // Where the document ends (see leerFinal).
    int64_t m_final = -1;
    // Every name read, held once: the objects that carry it share its bytes (a document repeats
    // a few dozen names over all its objects).
    std::set<QByteArray> m_nombres;
};

} // namespace vv::pdf
