#include "annex/pdf/pdf.h"

namespace vv::pdf {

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
