#include "annex/pdf/pdf.h"

#include "annex/pdf/pdflimites.h"

#include <array>
#include <set>
#include <vector>

namespace vv::pdf {

namespace {
// The page attributes a page takes from the nodes above it when it has none of its own.
constexpr std::array<const char *, 4> kHeredables = {"Resources", "MediaBox", "CropBox", "Rotate"};
using Heredados = std::array<const TObjetoPDF *, kHeredables.size()>;

// Which of the attributes the node and the nodes above it define.
std::array<bool, kHeredables.size()> definidosDesde(const TDiccionario *nodo)
{
    std::array<bool, kHeredables.size()> r{};
    std::set<const TDiccionario *> vistos;
    while (nodo && vistos.insert(nodo).second) {
        for (size_t k = 0; k < kHeredables.size(); ++k)
            r[k] = r[k] || nodo->contiene(kHeredables[k]);
        const auto *padre = nodo->obtenerComo<TRef>("Parent");
        nodo = padre ? padre->objetoComo<TDiccionario>() : nullptr;
    }
    return r;
}

// Appended pages leave their own page tree: every page gets its own copy of what it inherited
// there (its fonts, size and rotation), and where the new tree above it would pass down an
// attribute of its own, the page gets the value it had by default instead.
void fijarHeredados(TDiccionario &raiz, TTablaRefCru &tabla, const std::array<bool, kHeredables.size()> &arriba)
{
    std::vector<std::pair<TDiccionario *, Heredados>> pila{{&raiz, Heredados{}}};
    std::set<const TDiccionario *> vistos{&raiz};
    // A value written inside a node becomes one object of its own that the pages refer to, so
    // that a large dictionary shared by many pages is not copied into each of them.
    std::vector<std::unique_ptr<TRef>> propios;
    auto compartible = [&](const TObjetoPDF *v) -> const TObjetoPDF * {
        if (!v->como<TDiccionario>() && !v->como<TVector>())
            return v;
        propios.push_back(std::make_unique<TRef>(tabla.anadirObjeto(v->copiar(tabla))));
        return propios.back().get();
    };
    while (!pila.empty()) {
        auto [nodo, heredados] = pila.back();
        pila.pop_back();
        const auto *kids = nodo->obtenerComo<TVector>("Kids");
        if (kids && !nodo->esNombre("Type", "Page")) {
            for (size_t k = 0; k < kHeredables.size(); ++k)
                if (const TObjetoPDF *v = nodo->obtener(kHeredables[k]))
                    heredados[k] = compartible(v);
            for (int i = kids->elementos().cuenta() - 1; i >= 0; --i) {
                const auto *r = kids->elementos().item(i)->como<TRef>();
                auto *hijo = r ? r->objetoComo<TDiccionario>() : nullptr;
                if (hijo && vistos.insert(hijo).second)
                    pila.emplace_back(hijo, heredados);
            }
            continue;
        }
        for (size_t k = 0; k < kHeredables.size(); ++k) {
            const QByteArray clave(kHeredables[k]);
            if (nodo->contiene(clave))
                continue;
            if (heredados[k]) {
                nodo->poner(clave, heredados[k]->copiar(tabla));
            } else if (arriba[k]) {
                if (clave == "Rotate")
                    nodo->poner(clave, std::make_unique<TNumero>(0));
                else if (clave == "Resources")
                    nodo->poner(clave, std::make_unique<TDiccionario>());
                else if (clave == "CropBox" && nodo->obtener("MediaBox"))
                    nodo->poner(clave, nodo->obtener("MediaBox")->copiar(tabla));
            }
        }
    }
}
// A node of the page tree under another: referred to, or written inline in its parent's kids.
const TDiccionario *nodoHijo(const TObjetoPDF &kid)
{
    if (const auto *r = kid.como<TRef>())
        return r->objetoComo<TDiccionario>();
    return kid.como<TDiccionario>();
}

// Walks the page tree from its root and refuses one that holds itself (a node among its own
// kids, or below them, inline nodes included), one whose kid names no dictionary, or one deeper
// than the annex tools take. Readers that follow such a tree to its pages never end. A node
// reached again by another branch is not walked twice, so the walk ends on any file. Gives the
// number of pages found: the nodes without kids that are no "Pages" node.
int comprobarArbolPaginas(const TDiccionario &raiz)
{
    auto esPagina = [](const TDiccionario &d) { return !d.obtenerComo<TVector>("Kids") && !d.esNombre("Type", "Pages"); };
    int paginas = esPagina(raiz) ? 1 : 0;
    struct Paso {
        const TDiccionario *nodo;
        int siguiente;
    };
    std::vector<Paso> camino{{&raiz, 0}};
    std::set<const TDiccionario *> enCamino{&raiz}, vistos{&raiz};
    while (!camino.empty()) {
        const TDiccionario *nodo = camino.back().nodo;
        const auto *kids = nodo->obtenerComo<TVector>("Kids");
        if (!kids || camino.back().siguiente >= kids->elementos().cuenta()) {
            enCamino.erase(nodo);
            camino.pop_back();
            continue;
        }
        const TObjetoPDF &kid = *kids->elementos().item(camino.back().siguiente++);
        const TDiccionario *hijo = nodoHijo(kid);
        // A kid that names an object that is missing, or no dictionary, is a page nobody can read.
        if (!hijo && kid.como<TRef>())
            fallo(QStringLiteral("Error: El árbol de páginas del documento nombra un nodo que no es un diccionario."));
        if (!hijo)
            continue;
        // The kid's level: the root is level 0.
        if (camino.size() > static_cast<size_t>(kMaxNivelesPaginas))
            fallo(DefectoPDF::ArbolProfundo, QStringLiteral("Error: El árbol de páginas del documento tiene más de %1 niveles.")
                      .arg(kMaxNivelesPaginas));
        if (enCamino.count(hijo))
            fallo(DefectoPDF::ArbolCiclico, QStringLiteral("Error: El árbol de páginas del documento se contiene a sí mismo."));
        if (hijo->obtenerComo<TVector>("Kids") && vistos.insert(hijo).second) {
            enCamino.insert(hijo);
            camino.push_back({hijo, 0});
        } else if (esPagina(*hijo)) {
            ++paginas;
        }
    }
    return paginas;
}
} // namespace

TPDF::TPDF(std::unique_ptr<TTablaRefCru> tabla, std::unique_ptr<TTrailer> trailer, QByteArray version)
    : m_version(std::move(version)), m_tabla(std::move(tabla)), m_trailer(std::move(trailer)),
      m_campos(std::make_unique<TCamposPDF>()), m_imagenes(std::make_unique<TImagenesPDF>()),
      m_firmas(std::make_unique<TFirmasPDF>())
{
    const auto *root = m_trailer->diccionario().obtenerComo<TRef>("Root");
    if (!root)
        fallo(QStringLiteral("No se encuentra el objeto \"Root\"."));
    m_catalogo = root->objetoComo<TDiccionario>();
    if (!m_catalogo)
        fallo(QStringLiteral("El objeto \"Root\" no es un diccionario."));

    // Only a form held in an object of its own is taken; every rewritten form asks the viewer
    // to draw the fields, since values may change without their appearances.
    if (const auto *af = m_catalogo->obtenerComo<TRef>("AcroForm")) {
        m_acroForm = af->objetoComo<TDiccionario>();
        if (m_acroForm)
            m_acroForm->poner("NeedAppearances", std::make_unique<TBooleano>(true));
    }

    const auto *pages = m_catalogo->obtenerComo<TRef>("Pages");
    m_paginas = pages ? pages->objetoComo<TDiccionario>() : nullptr;
    if (!m_paginas)
        fallo(QStringLiteral("Error: No hay paginas en el documento."));
    m_numeroPaginas = comprobarArbolPaginas(*m_paginas);

    leerCampos();
    m_tabla->recogerImagenes(*m_imagenes);
    m_tabla->recogerFirmas(*m_firmas);
}

TPDF::~TPDF() = default;

void TPDF::leerCampos()
{
    if (!m_acroForm)
        return;
    const auto *fields = m_acroForm->obtenerComo<TVector>("Fields");
    if (!fields)
        return;
    const TListaObj &lista = fields->elementos();
    for (int i = 0; i < lista.cuenta(); ++i) {
        const auto *ref = lista.item(i)->como<TRef>();
        if (!ref)
            fallo(QStringLiteral("El campo no es una referencia."));
        auto *dic = ref->objetoComo<TDiccionario>();
        if (!dic)
            fallo(QStringLiteral("Error en referencia: ") + QString::number(ref->entrada()->numero())
                  + QLatin1Char(' ') + QString::number(ref->entrada()->generacion())
                  + QStringLiteral("No es una referencia a diccionario de campo."));
        auto campo = std::make_unique<TInfoCampoPDF>(dic);
        const auto *t = dic->obtenerComo<TCadena>("T");
        if (!t)
            fallo(QStringLiteral("El campo no tiene nombre \"T\""));
        campo->ponerNombreLeido(decodificarCadenaPDF(t->escrita()));
        const auto *ft = dic->obtenerComo<TNombre>("FT");
        if (!ft)
            fallo(QStringLiteral("El campo no tiene tipo \"FT\""));
        campo->ponerTipo(ft->texto());
        if (const auto *kids = dic->obtenerComo<TVector>("Kids")) {
            for (int k = 0; k < kids->elementos().cuenta(); ++k) {
                const auto *kr = kids->elementos().item(k)->como<TRef>();
                if (!kr)
                    fallo(QStringLiteral("El hijo del campo no es una referencia."));
                auto *kd = kr->objetoComo<TDiccionario>();
                if (!kd)
                    fallo(QStringLiteral("El hijo del campo no es una referencia a diccionario."));
                campo->anadirWidget(kd);
            }
        }
        m_campos->anadir(std::move(campo));
    }
}

void TPDF::imprimir(TSalidaPDF &s) const
{
    s.escribir(m_version);
    s.escribir("\n%\xE2\xE3\xCF\xD3\n", 7);
    m_tabla->escribirObjetos(s);
    m_trailer->ponerStartxref(s.posicion());
    TDiccionario &d = m_trailer->diccionario();
    d.poner("Size", std::make_unique<TNumero>(m_tabla->cuenta()));
    d.quitar("Prev");
    d.quitar("ID");
    m_tabla->imprimir(s);
    m_trailer->imprimir(s);
}

std::unique_ptr<TPDF> TPDF::copiarPDF() const
{
    std::unique_ptr<TTablaRefCru> t = m_tabla->copiarTabla();
    std::unique_ptr<TTrailer> tr = m_trailer->copiarTrailer(*t);
    return std::make_unique<TPDF>(std::move(t), std::move(tr), m_version);
}

PObjeto TPDF::copiar(TTablaRefCru &) const { return copiarPDF(); }

void TPDF::fusionarAcroForm(TPDF &otro)
{
    if (m_acroForm || !otro.m_acroForm)
        return;
    m_acroForm = otro.m_acroForm;
    m_catalogo->poner("AcroForm", otro.m_catalogo->extraer("AcroForm"));
    otro.m_acroForm = nullptr;
}

void TPDF::adjuntar(const TPDF &otro, int copias, const QByteArray &prefijo, bool antes)
{
    for (int k = 1; k <= copias; ++k) {
        std::unique_ptr<TPDF> c = otro.copiarPDF();
        m_tabla->fusionar(*c->m_tabla);

        auto *kidsC = c->m_paginas->obtenerComo<TVector>("Kids");
        if (!kidsC)
            fallo(QStringLiteral("Error adjuntando PDF: no existe Kids."));
        auto *kids = m_paginas->obtenerComo<TVector>("Kids");
        if (!kids)
            fallo(QStringLiteral("Error adjuntando PDF: no existe Kids en pdf anfitrión."));

        const TObjetoPDF *primero = kids->elementos().item(0);
        const auto *primeraRef = primero ? primero->como<TRef>() : nullptr;
        if (!primeraRef)
            fallo(QStringLiteral("No hay referencia padre de páginas."));
        // The pages' parent is the first page's "Parent"; a first kid without one gets the
        // page-tree root itself, which is what every valid tree has there.
        const TRef *padre = nullptr;
        if (const auto *d = primeraRef->objetoComo<TDiccionario>())
            padre = d->obtenerComo<TRef>("Parent");
        if (!padre)
            padre = m_catalogo->obtenerComo<TRef>("Pages");
        fijarHeredados(*c->m_paginas, *m_tabla, definidosDesde(padre->objetoComo<TDiccionario>()));
        kidsC->ponerEnDiccionarios("Parent", *padre, *m_tabla);

        if (antes)
            kids->anteponerVector(*kidsC);
        else
            kids->anadirVector(*kidsC);

        const auto *countC = c->m_paginas->obtenerComo<TNumero>("Count");
        if (!countC)
            fallo(QStringLiteral("Error adjuntando PDF: no existe Count."));
        const auto *count = m_paginas->obtenerComo<TNumero>("Count");
        if (!count)
            fallo(QStringLiteral("Error adjuntando PDF: no existe Count en pdf anfitrión."));
        const int64_t total = parteEntera(countC->valor(), INT32_MIN, INT32_MAX)
                              + parteEntera(count->valor(), INT32_MIN, INT32_MAX);
        m_paginas->poner("Count", std::make_unique<TNumero>(static_cast<double>(total)));

        m_campos->renombrarYAnadir(*c->m_campos, prefijo + "_" + QByteArray::number(k));
        fusionarAcroForm(*c);
        if (c->m_acroForm && m_acroForm) {
            auto *fieldsC = c->m_acroForm->obtenerComo<TVector>("Fields");
            auto *fields = m_acroForm->obtenerComo<TVector>("Fields");
            if (fieldsC && fields)
                fields->anadirVector(*fieldsC);
        }
        m_imagenes->fusionar(*c->m_imagenes);
        m_firmas->adjuntarVacias(*c->m_firmas);
    }
}

} // namespace vv::pdf
