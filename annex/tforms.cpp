/*
 * Builds the Windows-1252 tforms package from forms and attachments added in order, wrapped with
 * empty procedure, workflow, instance and security sections. TDocumento parses its text once to
 * reject malformed XML and stores it without the XML declaration; when given a whole tforms, it
 * keeps only the first tform. TAnexo writes its attachment element and decodes its data according
 * to its format number. TXMLTFORMS owns both lists and returns null or nothing for indices out of
 * range. It gives the whole package as plain text, base64, zlib, or zlib then base64, or writes it
 * to a file.
 */
#include "annex/tforms.h"

#include "core/atomicfile.h"
#include "core/base64.h"
#include "core/cp1252.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "core/xmltree.h"

namespace vv::annex {

namespace {
const QByteArray kCrLf("\r\n");
const QByteArray kDeclaracion(R"(<?xml version="1.0" encoding="windows-1252"?>)");
} // namespace

TDocumento::TDocumento(const QByteArray &texto)
{
    cargarXML(texto);
}

void TDocumento::cargarXML(const QByteArray &texto)
{
    m_texto = texto;
    // The parse needs the Windows-1252 declaration, so a text without one is parsed with it
    // prepended. A parse error is rethrown with the process prefix.
    const bool declarado = texto.contains(kDeclaracion);
    XmlDocument doc;
    try {
        doc = XmlDocument::parse(declarado ? texto : kDeclaracion + texto);
    } catch (const VvError &e) {
        throw VvError(QStringLiteral("Error al abrir el XML del proceso: ") + e.text());
    }
    // The stored text drops the declaration because construirXML writes its own once, at the top
    // of the package.
    if (declarado)
        m_texto.replace(kDeclaracion, QByteArray());
    XmlElement *raiz = doc.root();
    // A text whose root is tforms is reduced to its first tform. If there is no tform, the text is
    // kept as given.
    if (raiz && raiz->name() == QLatin1String("tforms")) {
        if (XmlElement *primera = raiz->find(QStringLiteral("tform")))
            m_texto = cp1252::encode(XMLNodo(primera, true));
    }
}

QByteArray TAnexo::construirXML() const
{
    QByteArray t;
    t += "\t<attachment>" + kCrLf;
    t += "\t\t<name>" + cp1252::encode(EscaparXML(m_nombre)) + "</name>" + kCrLf;
    // Formats other than 1 and 3 write no format element. The data goes in exactly as stored, with
    // no escaping.
    if (m_formato == 1)
        t += "\t\t<format>B64</format>" + kCrLf;
    else if (m_formato == 3)
        t += "\t\t<format>ZLIB_B64</format>" + kCrLf;
    t += "\t\t<data>" + m_datos + "</data>" + kCrLf;
    t += "\t</attachment>" + kCrLf;
    return t;
}

std::optional<QByteArray> TAnexo::contenido() const
{
    // Empty data gives no value at all. A format other than 1 (base64) or 3 (zlib then base64)
    // gives an empty content that is still present.
    if (m_datos.isEmpty())
        return std::nullopt;
    if (m_formato == 1)
        return B64AStream(m_datos);
    if (m_formato == 3)
        return ZlibB64AStream(m_datos);
    return QByteArray();
}

} // namespace vv::annex

using vv::annex::TAnexo;
using vv::annex::TDocumento;

TXMLTFORMS::TXMLTFORMS() = default;
TXMLTFORMS::~TXMLTFORMS() = default;

void TXMLTFORMS::anadirDocumento(const QByteArray &texto)
{
    m_documentos.push_back(std::make_unique<TDocumento>(texto));
}

const TDocumento *TXMLTFORMS::documento(int indice) const
{
    if (indice < 0 || indice >= numDocumentos())
        return nullptr;
    return m_documentos[size_t(indice)].get();
}

QByteArray TXMLTFORMS::xmlDocumento(int indice) const
{
    const TDocumento *d = documento(indice);
    if (!d)
        return {};
    // The CR LF on each side matches what construirXML puts around each form.
    return QByteArray("\r\n") + d->texto() + "\r\n";
}

void TXMLTFORMS::anadirAnexo(const QString &nombre, const QByteArray &datos, quint8 formato)
{
    m_anexos.push_back(std::make_unique<TAnexo>(nombre, datos, formato));
}

const TAnexo *TXMLTFORMS::anexo(int indice) const
{
    if (indice < 0 || indice >= numAnexos())
        return nullptr;
    return m_anexos[size_t(indice)].get();
}

std::optional<QByteArray> TXMLTFORMS::streamAnexo(int indice) const
{
    const TAnexo *a = anexo(indice);
    if (!a)
        return std::nullopt;
    return a->contenido();
}

QByteArray TXMLTFORMS::construirXML() const
{
    const QByteArray crlf("\r\n");
    QByteArray t;
    t += R"(<?xml version="1.0" encoding="windows-1252"?>)" + crlf;
    t += "<tforms>" + crlf;
    for (const auto &d : m_documentos)
        t += crlf + d->texto() + crlf;
    t += "<procedure></procedure>" + crlf;
    t += "<workflow>" + crlf + "</workflow>" + crlf;
    t += "<instance>" + crlf + "</instance>" + crlf;
    t += "<attachments>" + crlf;
    for (const auto &a : m_anexos)
        t += a->construirXML();
    t += "</attachments>" + crlf;
    t += "<security>" + crlf + " <signatures>" + crlf + " </signatures>" + crlf + "</security>" + crlf;
    t += "</tforms>" + crlf;
    return t;
}

QByteArray TXMLTFORMS::obtenerXML(int modo) const
{
    switch (modo) {
    // Mode 0 is the plain text; 1 is base64; 2 is zlib; 3 is zlib then base64.
    case 0: return construirXML();
    case 1: return vv::TextoB64(construirXML());
    case 2: return vv::TextoZlib(construirXML());
    case 3: return vv::TextoZlibB64(construirXML());
    // Modes outside 0–3 give an empty text, and guardar would then write that empty text.
    default: return {};
    }
}

void TXMLTFORMS::guardar(const QString &ruta, int modo) const
{
    // An empty path is refused before anything is built.
    if (ruta.isEmpty())
        throw VvError(QStringLiteral("guardar:debe indicar una ruta"));
    vv::writeFileAtomically(ruta, obtenerXML(modo));
}
