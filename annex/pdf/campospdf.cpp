/*
 * Records the form fields of a PDF and writes values into them. Each TInfoCampoPDF points to a
 * field dictionary it does not own, plus the widget dictionaries of that field. TCamposPDF owns
 * the records and indexes them by name, and buscar casts what the index returns back to the record
 * type. Fields are classified when they are added, so their name and "FT" type must be set before
 * that. The record derives from TObjetoPDF, but printing or copying it always fails.
 */
#include "annex/pdf/campospdf.h"

namespace vv::pdf {

int64_t TInfoCampoPDF::ff() const
{
    // A missing "Ff" counts as no flags set.
    const auto *n = m_campo->obtenerComo<TNumero>("Ff");
    return n ? parteEntera(n->valor(), INT32_MIN, INT32_MAX) : 0;
}

bool TInfoCampoPDF::esSoloIcono() const
{
    const auto *mk = m_campo->obtenerComo<TDiccionario>("MK");
    const auto *i = mk ? mk->obtenerComo<TRef>("I") : nullptr;
    const auto *f = i ? i->objetoComo<TFlujo>() : nullptr;
    return f && f->esFormulario();
}

void TInfoCampoPDF::tipoCampo()
{
    const int64_t flags = ff();
    m_clase.clear();
    if (m_tipo == "Btn") {
        // Uses the PDF field flags: bit 17 marks a push button, 16 a radio button, 18 a combo box
        // and 13 a multiline text field. Any other "FT" leaves the class empty.
        if (bitActivo(flags, 17))
            m_clase = esSoloIcono() ? "BotonSoloIcono" : "Boton";
        else if (bitActivo(flags, 16))
            m_clase = "Radio";
        else
            m_clase = "Check";
    } else if (m_tipo == "Ch") {
        m_clase = bitActivo(flags, 18) ? "Combo" : "Lista";
    } else if (m_tipo == "Tx") {
        m_clase = bitActivo(flags, 13) ? "Memo" : "Texto";
    } else if (m_tipo == "Sig") {
        m_clase = "Firma";
    }
    for (double &v : m_rect)
        v = -1;
    const auto *rect = m_campo->obtenerComo<TVector>("Rect");
    // The rectangle is taken only when it has exactly four numbers. A single non-number returns
    // before the copy, so all four values stay -1.
    if (rect && rect->elementos().cuenta() == 4) {
        double v[4];
        for (int i = 0; i < 4; ++i) {
            const auto *n = rect->elementos().item(i)->como<TNumero>();
            if (!n)
                return;
            v[i] = n->valor();
        }
        std::copy(v, v + 4, m_rect);
    }
}

void TInfoCampoPDF::ponerValor(const QByteArray &valor)
{
    // Text and choice fields get the value as an encoded string. A choice field also gets it as
    // its default, loses its "I" and "TI" entries and has flag 22 cleared. The stored appearances,
    // drawn for the old value, are then dropped.
    if (m_tipo == "Tx" || m_tipo == "Ch") {
        m_campo->poner("V", std::make_unique<TCadena>(codificarCadenaPDF(valor)));
        if (m_tipo == "Ch") {
            m_campo->poner("DV", std::make_unique<TCadena>(codificarCadenaPDF(valor)));
            m_campo->quitar("I");
            m_campo->quitar("TI");
            m_campo->poner("Ff", std::make_unique<TNumero>(static_cast<double>(ponerBit(ff(), 22, false))));
        }
        quitarApariencias();
        return;
    }
    if (m_clase != "Radio" && m_clase != "Check")
        return;
    // With "Opt", the value becomes the option's index as a name, or "Off" when it is not found.
    // For example, with Opt [(Si) (No)] the value "No" gives /1. Without "Opt", an empty value
    // gives /Off and any other value is used as the name. Push buttons and signatures are left
    // unchanged.
    QByteArray nombre;
    if (TObjetoPDF *opt = m_campo->obtener("Opt")) {
        nombre = "Off";
        if (const auto *c = opt->como<TCadena>()) {
            if (c->escrita() == codificarCadenaPDF(valor))
                nombre = "0";
        } else if (const auto *v = opt->como<TVector>()) {
            const int i = v->buscarCadena(valor);
            if (i >= 0)
                nombre = QByteArray::number(i);
        }
    } else {
        nombre = valor.isEmpty() ? QByteArray("Off") : codificarNombrePDF(valor);
    }
    m_campo->poner("V", std::make_unique<TNombre>(nombre));
}

void TInfoCampoPDF::quitarApariencias()
{
    // A field without separate widgets keeps its appearance in its own dictionary.
    if (m_widgets.empty()) {
        m_campo->quitar("AP");
        return;
    }
    for (TDiccionario *w : m_widgets)
        w->quitar("AP");
}

void TInfoCampoPDF::ponerFondo(double rojo, double verde, double azul)
{
    // Builds a new RGB array on each call, because each poner takes ownership of the array it
    // receives.
    auto fondo = [&]() {
        auto v = std::make_unique<TVector>();
        for (double c : {rojo, verde, azul})
            v->elementos().anadir(std::make_unique<TNumero>(c));
        return v;
    };
    auto aplicar = [&](TDiccionario *d) {
        if (auto *mk = d->obtenerComo<TDiccionario>("MK")) {
            mk->poner("BG", fondo());
        } else {
            auto nuevo = std::make_unique<TDiccionario>();
            nuevo->poner("BG", fondo());
            d->poner("MK", std::move(nuevo));
        }
    };
    if (m_widgets.empty())
        aplicar(m_campo);
    for (TDiccionario *w : m_widgets)
        aplicar(w);
}

void TInfoCampoPDF::renombrar(const QByteArray &nombre)
{
    // Only the record and its "T" entry change; a table that already indexes the record keeps it
    // under the old name.
    m_nombre = nombre;
    m_campo->poner("T", std::make_unique<TCadena>(codificarCadenaPDF(nombre)));
}

void TInfoCampoPDF::imprimir(TSalidaPDF &) const { fallo(QStringLiteral("Error: imprimiendo un infoCampoPDF.")); }

PObjeto TInfoCampoPDF::copiar(TTablaRefCru &) const
{
    fallo(QStringLiteral("Error: copiar de TInfoCampoPDF prohibido."));
}

void TCamposPDF::anadir(std::unique_ptr<TInfoCampoPDF> campo)
{
    // Classification happens here, so the type must be set before the record is added.
    campo->tipoCampo();
    m_indice.poner(campo->nombre(), campo.get());
    m_campos.push_back(std::move(campo));
}

TInfoCampoPDF *TCamposPDF::buscar(const QByteArray &nombre) const
{
    return static_cast<TInfoCampoPDF *>(m_indice.obtener(nombre));
}

void TCamposPDF::ponerValor(const QByteArray &nombre, const QByteArray &valor)
{
    if (TInfoCampoPDF *c = buscar(nombre))
        c->ponerValor(valor);
}

void TCamposPDF::ponerFondo(const QByteArray &nombre, double rojo, double verde, double azul)
{
    if (TInfoCampoPDF *c = buscar(nombre))
        c->ponerFondo(rojo, verde, azul);
}

void TCamposPDF::renombrarYAnadir(TCamposPDF &otra, const QByteArray &sufijo)
{
    // The other table ends empty and its index is reset. Each record is renamed before it is added
    // here, so it is indexed under its new name; for example, "Nombre" with suffix "_1" becomes
    // "Nombre_1".
    std::vector<std::unique_ptr<TInfoCampoPDF>> otros;
    otros.swap(otra.m_campos);
    otra.m_indice = THashObj();
    for (auto &c : otros) {
        c->renombrar(c->nombre() + sufijo);
        anadir(std::move(c));
    }
}

} // namespace vv::pdf
