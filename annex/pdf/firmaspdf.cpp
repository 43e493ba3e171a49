/*
 * Builds signature-slot records from their dictionaries and keeps them in a collection that owns
 * them in insertion order. A name index of borrowed pointers serves lookups.
 */
#include "annex/pdf/firmaspdf.h"

namespace vv::pdf {

namespace {
// An absent key gives an empty result; a present value that is not a string fails with the
// caller's message.
QByteArray textoDe(const TDiccionario &d, const QByteArray &clave, const QString &error)
{
    const TObjetoPDF *o = d.obtener(clave);
    if (!o)
        return {};
    const auto *c = o->como<TCadena>();
    if (!c)
        fallo(error);
    return decodificarCadenaPDF(c->escrita());
}
} // namespace

TInfoFirma::TInfoFirma(TDiccionario *dic, TReferencia *entrada) : m_dic(dic), m_entrada(entrada)
{
    m_nombre = textoDe(*dic, "Nombre", QStringLiteral("Error en nombre de firma."));
    if (m_nombre.isEmpty())
        fallo(QStringLiteral("Error en nombre de la firma. El nombre es vacio."));
    m_contenido = textoDe(*dic, "Contenido", QStringLiteral("Error en contenido de firma."));
}

// A slot record only describes part of the document, so writing it or copying it is refused.
void TInfoFirma::imprimir(TSalidaPDF &) const { fallo(QStringLiteral("Imprimir de TInfoFirma prohibido.")); }

PObjeto TInfoFirma::copiar(TTablaRefCru &) const { fallo(QStringLiteral("Copiar de TInfoFirma prohibido.")); }

void TFirmasPDF::anadir(std::unique_ptr<TInfoFirma> firma)
{
    // A repeated name is refused before the collection takes the record.
    if (m_indice.obtener(firma->nombre()))
        fallo(QStringLiteral("El nombre de firma ya existe."));
    m_indice.poner(firma->nombre(), firma.get());
    m_firmas.push_back(std::move(firma));
}

TInfoFirma *TFirmasPDF::buscar(const QByteArray &nombre) const
{
    return static_cast<TInfoFirma *>(m_indice.obtener(nombre));
}

void TFirmasPDF::adjuntarVacias(TFirmasPDF &otra)
{
    std::vector<std::unique_ptr<TInfoFirma>> otras;
    // The other collection is emptied up front, index included, so it ends empty even if a merge
    // fails; records with content are destroyed when otras goes.
    otras.swap(otra.m_firmas);
    otra.m_indice = THashObj();
    for (auto &f : otras) {
        if (!f->contenido().isEmpty())
            continue;
        try {
            anadir(std::move(f));
        } catch (const VvError &e) {
            // A clash of names is reported with a prefix, and records not yet merged are dropped.
            fallo(QStringLiteral("Error adjuntando firmas vacias: ") + e.text());
        }
    }
}

} // namespace vv::pdf
