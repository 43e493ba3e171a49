#include "annex/pdf/sempdf.h"

#include "annex/pdf/pdf.h"
#include "annex/pdf/pdflimites.h"

#include <QIODevice>

namespace vv::pdf {

namespace {
// Lengths are kept as read (the failure names them) but never beyond what a double holds exactly.
constexpr int64_t kLongitudExtrema = int64_t(1) << 53;
const QString kSeEsperaba = QStringLiteral("Se esperaba un \"%1\".");
QString seEsperaba(const char *que) { return kSeEsperaba.arg(QLatin1String(que)); }
} // namespace

TSemPDF::TSemPDF(std::unique_ptr<TCanal> canal) : m_lex(std::make_unique<TALexPDF>(std::move(canal))) {}

std::unique_ptr<TPDF> TSemPDF::obtenerPDF(const QString &fichero, int modo)
{
    if (modo != 0 && modo != 1)
        fallo(QStringLiteral("Modo de obtencion de PDF no valido."));
    TSemPDF sem(std::make_unique<TCanalArchivo>(fichero));
    return sem.obtener(modo);
}

std::unique_ptr<TPDF> TSemPDF::obtenerPDFStream(QIODevice &stream, int modo)
{
    if (modo != 0 && modo != 1)
        fallo(QStringLiteral("Modo de obtencion de PDF no valido."));
    TSemPDF sem(std::make_unique<TCanalMemoria>(stream));
    return sem.obtener(modo);
}

std::unique_ptr<TPDF> TSemPDF::obtener(int modo)
{
    leerCabezaYTablas();
    if (modo == 0)
        m_tabla->renumerar(1);
    return std::make_unique<TPDF>(std::move(m_tabla), std::move(m_trailer), m_version);
}

void TSemPDF::esperar(TTipoToken tipo, const QString &mensaje)
{
    if (m_actual.tipo != tipo)
        error(mensaje);
    leer();
}

void TSemPDF::leerCabezaYTablas()
{
    m_lex->reiniciar(0);
    m_lex->ponerComentarios(true);
    leer();
    if (m_actual.tipo != tkComentario)
        error(QStringLiteral("No se encuentra la version del PDF."));
    m_version = m_actual.texto;
    m_lex->ponerComentarios(false);

    const int64_t ultima = m_lex->buscarStartxref();
    m_seccionesLeidas.insert(ultima);
    m_lex->reiniciar(ultima);
    leer();
    m_tabla = std::make_unique<TTablaRefCru>();
    leerTablaRef();

    m_noEnlazadas = true;
    leerTrailer();
    m_noEnlazadas = false;

    // The index is sized from "Size", but never beyond what the file could hold.
    const int64_t size = parteEntera(m_trailer->diccionario().numero("Size"), 0, kMaxReservaTabla);
    const int64_t cabe = m_lex->longitud() / 20 + 1;
    m_tabla->reservar(static_cast<int>(static_cast<double>(std::min(size, cabe)) * 1.2));

    if (auto *prev = m_trailer->diccionario().obtenerComo<TNumero>("Prev"))
        leerTablasRefAnteriores(parteEntera(prev->valor(), 0, m_lex->longitud()));

    enlazarReferencias(m_trailer->diccionario());
    leerObjetos();
}

void TSemPDF::leerTablaRef()
{
    esperar(tkXref, seEsperaba("xref"));
    leerSubsecciones();
}

void TSemPDF::leerSubsecciones()
{
    while (m_actual.tipo != tkTrailer) {
        if (m_actual.tipo != tkNumero)
            error(seEsperaba("numero de seccion primero"));
        const double primero = m_actual.numero;
        leer();
        if (m_actual.tipo != tkNumero)
            error(seEsperaba("numero de seccion segundo"));
        const double cuenta = m_actual.numero;
        if (primero < 0 || cuenta < 0 || primero + cuenta - 1 > kMaxNumeroObjeto)
            error(QStringLiteral("Numero de objeto fuera de rango."));
        const int p = static_cast<int>(primero);
        const int n = static_cast<int>(cuenta);
        leer();
        for (int i = 0; i < n; ++i) {
            if (++m_entradasLeidas > kMaxEntradasRef)
                error(QStringLiteral("Demasiadas entradas en las tablas de referencias."));
            if (m_actual.tipo != tkNumero)
                error(seEsperaba("numero de desplazamiento de referencia a objeto"));
            const int64_t desplazamiento = parteEntera(m_actual.numero, 0, m_lex->longitud());
            leer();
            if (m_actual.tipo != tkNumero)
                error(seEsperaba("numero de generacion de referencia a objeto"));
            if (m_actual.numero < 0 || m_actual.numero > kMaxGeneracion)
                error(QStringLiteral("Numero de generacion fuera de rango."));
            const int generacion = static_cast<int>(m_actual.numero);
            leer();
            if (m_actual.tipo != tkTipoReferencia)
                error(seEsperaba("tipo de referencia a objeto"));
            const char tipo = m_actual.texto.at(0);
            m_tabla->anadir(std::make_unique<TReferencia>(desplazamiento, p + i, generacion, tipo));
            leer();
        }
    }
}

void TSemPDF::leerTrailer()
{
    esperar(tkTrailer, seEsperaba("trailer"));
    PObjeto o = leerDiccionarioOFlujo(0);
    if (!o->como<TDiccionario>())
        error(QStringLiteral("El trailer debe tener un diccionario"));
    std::unique_ptr<TDiccionario> dic(static_cast<TDiccionario *>(o.release()));
    m_trailer = std::make_unique<TTrailer>(std::move(dic), 0);

    // Read directly, so that nothing beyond the offset is looked ahead at.
    m_lex->saltar(m_lex->posicion());
    if (m_actual.tipo != tkStartxref)
        error(seEsperaba("startxref"));
    try {
        leer();
        if (m_actual.tipo == tkNumero)
            m_trailer->ponerStartxref(parteEntera(m_actual.numero, 0, m_lex->longitud()));
    } catch (const TEEof &) {
    }
    m_lex->volver();
}

void TSemPDF::leerTablasRefAnteriores(int64_t desplazamiento)
{
    // Each older section is read once: a chain that loops back ends there.
    int secciones = 1;
    for (;;) {
        if (!m_seccionesLeidas.insert(desplazamiento).second)
            return;
        if (++secciones > kMaxSeccionesRef)
            error(QStringLiteral("Demasiadas tablas de referencias encadenadas."));
        m_lex->reiniciar(desplazamiento);
        m_lex->saltar(desplazamiento);
        leer();
        esperar(tkXref, seEsperaba("xref"));
        leerSubsecciones();
        leer();
        if (m_actual.tipo != tkAbreDiccionario)
            error(QStringLiteral("Se esperaba un diccionario de trailer."));
        bool hayPrev = false;
        int64_t prev = 0;
        leer();
        while (m_actual.tipo != tkCierraDiccionario) {
            if (m_actual.tipo == tkNombre && m_actual.texto == "Prev") {
                leer();
                if (m_actual.tipo != tkNumero)
                    error(QStringLiteral("Se esperaba el desplazamiento a la siguiente tabla de referencias."));
                hayPrev = true;
                prev = parteEntera(m_actual.numero, 0, m_lex->longitud());
            }
            leer();
        }
        if (!hayPrev)
            return;
        desplazamiento = prev;
    }
}

void TSemPDF::enlazarReferencias(TDiccionario &dic)
{
    TListaObj &valores = dic.valores();
    for (int i = 0; i < valores.cuenta(); ++i) {
        if (const auto *r = valores.item(i)->como<TRefNoEn>()) {
            TReferencia *e = m_tabla->buscar(r->numero(), r->generacion());
            if (!e)
                fallo(QStringLiteral("La referencia no enlazada apunta a un objeto que no existe en la tabla."));
            valores.reemplazar(i, std::make_unique<TRef>(e));
        }
    }
}

void TSemPDF::leerObjetos()
{
    for (int i = 1; i < m_tabla->cuenta(); ++i) {
        TReferencia *e = m_tabla->entrada(i);
        if (e->objeto())
            continue;
        m_lex->reiniciar(e->desplazamiento());
        leer();
        e->ponerObjeto(leerObjetoIndirecto(*e));
    }
}

void TSemPDF::comprobarCabeceraIndirecta(const TReferencia &e)
{
    if (m_actual.tipo != tkNumero)
        error(QStringLiteral("Se esperaba un numero de objeto indirecto."));
    if (m_actual.numero != e.numero())
        error(QStringLiteral("El numero de objeto indirecto no se corresponde con su referencia."));
    leer();
    if (m_actual.tipo != tkNumero)
        error(QStringLiteral("Se esperaba un numero de generacion de objeto indirecto."));
    if (m_actual.numero != e.generacion())
        error(QStringLiteral("El numero de generacion de objeto indirecto no se corresponde con su referencia."));
    leer();
    esperar(tkObj, seEsperaba("obj"));
}

PObjeto TSemPDF::leerObjetoIndirecto(const TReferencia &e)
{
    comprobarCabeceraIndirecta(e);
    PObjeto o = leerObjeto(0);
    // "endobj" is checked but nothing after it is read: the next object is read from its offset.
    if (m_actual.tipo != tkEndobj)
        error(seEsperaba("endobj"));
    return o;
}

PObjeto TSemPDF::leerObjeto(int profundidad)
{
    // Arrays and dictionaries count one level each.
    if (profundidad >= kMaxProfundidad)
        error(QStringLiteral("Se ha superado la profundidad máxima de anidamiento."));
    PObjeto o;
    switch (m_actual.tipo) {
    case tkTrue:
    case tkFalse:
        o = std::make_unique<TBooleano>(m_actual.tipo == tkTrue);
        break;
    case tkNumero:
        o = std::make_unique<TNumero>(m_actual.numero);
        break;
    case tkCadena:
        o = std::make_unique<TCadena>(m_actual.texto);
        break;
    case tkNombre:
        o = std::make_unique<TNombre>(m_actual.texto);
        break;
    case tkNull:
        o = std::make_unique<TNull>();
        break;
    case tkAbreVector: {
        auto v = std::make_unique<TVector>();
        leer();
        while (m_actual.tipo != tkCierraVector)
            v->elementos().anadir(leerObjeto(profundidad + 1));
        o = std::move(v);
        break;
    }
    case tkAbreDiccionario:
        return leerDiccionarioOFlujo(profundidad);
    case tkReferencia: {
        const int numero = parteEntera32(m_actual.numero2);
        const int generacion = parteEntera32(m_actual.numero);
        if (m_noEnlazadas) {
            o = std::make_unique<TRefNoEn>(numero, generacion);
        } else {
            TReferencia *e = m_tabla->buscar(numero, generacion);
            if (!e)
                error(QStringLiteral("La referencia apunta a un objeto que no existe en la tabla."));
            o = std::make_unique<TRef>(e);
        }
        break;
    }
    default:
        error(QStringLiteral("Objeto no válido."));
    }
    leer();
    return o;
}

PObjeto TSemPDF::leerDiccionarioOFlujo(int profundidad)
{
    esperar(tkAbreDiccionario, seEsperaba("<<"));
    auto dic = std::make_unique<TDiccionario>();
    while (m_actual.tipo != tkCierraDiccionario) {
        PObjeto clave = leerObjeto(profundidad + 1);
        PObjeto valor = leerObjeto(profundidad + 1);
        const auto *nombre = clave->como<TNombre>();
        if (nombre && nombre->texto() == "Length") {
            if (const auto *n = valor->como<TNumero>())
                m_lex->ponerLongitudStream(parteEntera(n->valor(), -kLongitudExtrema, kLongitudExtrema));
            else if (const auto *r = valor->como<TRef>())
                m_lex->ponerLongitudStream(resolverLongitud(*r));
            else
                error(QStringLiteral("Se esperaba un número o referencia para la longitud del stream."));
        }
        dic->anadirPar(std::move(clave), std::move(valor));
    }
    leer();
    if (m_actual.tipo != tkStream)
        return dic;
    QByteArray datos = m_actual.tomarDatos();
    leer();
    esperar(tkEndstream, seEsperaba("endstream"));
    return std::make_unique<TFlujo>(std::move(dic), std::move(datos));
}

int64_t TSemPDF::resolverLongitud(const TRef &ref)
{
    // The length object is read through a path that accepts only "n g obj <number> endobj",
    // so a length that refers to itself or to another stream cannot recurse.
    try {
        TReferencia *e = ref.entrada();
        const QString noNumero = QStringLiteral("La longitud del stream no es un numero.");
        if (e == m_tabla->cabeza())
            fallo(noNumero);
        if (const TObjetoPDF *o = e->objeto()) {
            const auto *n = o->como<TNumero>();
            if (!n)
                fallo(noNumero);
            return parteEntera(n->valor(), -kLongitudExtrema, kLongitudExtrema);
        }
        TToken guardado;
        guardado.asignar(m_actual);
        m_lex->saltar(e->desplazamiento());
        leer();
        comprobarCabeceraIndirecta(*e);
        if (m_actual.tipo != tkNumero)
            error(noNumero);
        const double valor = m_actual.numero;
        leer();
        if (m_actual.tipo != tkEndobj)
            error(seEsperaba("endobj"));
        e->ponerObjeto(std::make_unique<TNumero>(valor));
        m_lex->volver();
        m_actual.asignar(guardado);
        return parteEntera(valor, -kLongitudExtrema, kLongitudExtrema);
    } catch (const VvError &err) {
        fallo(QStringLiteral("Error obteniendo objeto de longitud de stream: ") + err.text());
    }
}

} // namespace vv::pdf
