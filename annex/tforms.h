#pragma once
// The `tforms` package: the filled page documents of one application and its attachments, with
// the fixed text form the converter tools and the agency read. Page texts are Windows-1252
// bytes, carried as they are; the package text is built by concatenation.
#include <QByteArray>
#include <QString>

#include "annex/pipeline.h"

#include <memory>
#include <optional>
#include <vector>

namespace vv::annex {

// One page document: the XML of one `tform` element, without declaration.
class TDocumento {
public:
    // Parses the text (cargarXML); throws VvError "Error al abrir el XML del proceso: ..." when
    // it is not well formed.
    explicit TDocumento(const QByteArray &texto);
    const QByteArray &texto() const { return m_texto; }

private:
    void cargarXML(const QByteArray &texto);
    QByteArray m_texto;
};

// One attachment. Formats: 1 "B64", 3 "ZLIB_B64"; any other is carried without a format text.
class TAnexo {
public:
    TAnexo(QString nombre, QByteArray datos, quint8 formato)
        : m_nombre(std::move(nombre)), m_datos(std::move(datos)), m_formato(formato) {}
    const QString &nombre() const { return m_nombre; }
    const QByteArray &datos() const { return m_datos; }
    quint8 formato() const { return m_formato; }

    // The attachment's element text. The name is escaped, so that a stored name holding "&"
    // or "<" cannot break the package; plain names are unchanged.
    QByteArray construirXML() const;
    // The decoded content; nothing for empty data, an empty stream for an unknown format.
    // Throws VvError "Error al descomprimir cadena ZLIB:..." for bad ZLIB_B64 data.
    std::optional<QByteArray> contenido() const;

private:
    QString m_nombre;
    QByteArray m_datos;
    quint8 m_formato;
};

} // namespace vv::annex

// The package type lives outside the namespace: the document windows name it before the
// annex library exists.
class TXMLTFORMS {
public:
    TXMLTFORMS();
    ~TXMLTFORMS();
    TXMLTFORMS(const TXMLTFORMS &) = delete;
    TXMLTFORMS &operator=(const TXMLTFORMS &) = delete;

    // Appends a page document; a text that does not parse throws and nothing is appended.
    void anadirDocumento(const QByteArray &texto);
    int numDocumentos() const { return int(m_documentos.size()); }
    // Nothing when the index is out of range.
    const vv::annex::TDocumento *documento(int indice) const;
    // CR LF, the document's text, CR LF; empty when the index is out of range.
    QByteArray xmlDocumento(int indice) const;

    void anadirAnexo(const QString &nombre, const QByteArray &datos, quint8 formato);
    int numAnexos() const { return int(m_anexos.size()); }
    const vv::annex::TAnexo *anexo(int indice) const;
    // The attachment's decoded content; nothing when out of range or the data is empty.
    std::optional<QByteArray> streamAnexo(int indice) const;

    // The package text.
    QByteArray construirXML() const;
    // Mode 0 plain, 1 base64, 2 zlib, 3 zlib and base64; any other mode gives an empty text.
    QByteArray obtenerXML(int modo) const;
    // Writes obtenerXML(modo) to `ruta`, replacing it. Throws VvError
    // "guardar:debe indicar una ruta" for an empty path, or the file error.
    void guardar(const QString &ruta, int modo) const;

    // The PDF of the package's documents (converter pipeline). Tools started ahead for this
    // run (PrepararHerramientas) are used when given and made for these values; the run starts
    // its own otherwise.
    void generarPDF(const QString &java, const QString &carpetaJava, const QString &salida,
                    bool adjuntarPdf, const QString &textoCodigo,
                    std::unique_ptr<vv::annex::HerramientasPreparadas> preparadas = nullptr) const;

private:
    std::vector<std::unique_ptr<vv::annex::TDocumento>> m_documentos;
    std::vector<std::unique_ptr<vv::annex::TAnexo>> m_anexos;
};
