#pragma once
// The application document: the `solicitud` tree with typed views on the XML tree.
//
// Every getter or setter of a named child uses the first child element of that name and
// appends an empty one at the end when there is none, so reading a missing element adds it to
// the tree that is saved afterwards. Views are cheap handles on nodes owned by the document.
//
// The names TXMLDatosType and TXMLFilaType are also used by the selection lists; this set
// lives in its own namespace, vv::FicheroDatos.
#include "core/xmltree.h"

#include <QString>

namespace vv {
class GridData;
}

namespace vv::FicheroDatos {

// Operations shared by every collection: item count, item node, clear, delete, remove.
class TXMLCollection {
public:
    TXMLCollection(XmlElement *node, QString itemName)
        : m_node(node), m_itemName(std::move(itemName)) {}
    XmlElement *node() const { return m_node; }
    int Count() const;
    // Throws VvError "List index out of bounds (<i>)" outside 0..Count()-1.
    XmlElement *Nodes(int index) const;
    // Every item in order, in one walk (Nodes(i) walks the children for each i).
    QList<XmlElement *> Items() const { return m_node->elements(m_itemName); }
    void Clear() const;
    void Delete(int index) const;
    void Remove(XmlElement *item) const;

protected:
    XmlElement &addItem() const;
    XmlElement &insertItem(int index) const;
    XmlElement *m_node;
    QString m_itemName;
};

class TXMLNodeView {
public:
    explicit TXMLNodeView(XmlElement *node) : m_node(node) {}
    XmlElement *node() const { return m_node; }

protected:
    QString get(const char *name) const;
    void set(const char *name, const QString &value) const;
    XmlElement *m_node;
};

class TXMLCabeceraType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    QString Get_Versionform() const { return get("versionform"); }
    QString Get_Versionproy() const { return get("versionproy"); }
    QString Get_Version() const { return get("version"); }
    QString Get_Hash() const { return get("hash"); }
    QString Get_Estado() const { return get("estado"); }
    QString Get_CodigoZEVEZ() const { return get("codigoZEVEZ"); }
    QString Get_Cdnumrefdocum() const { return get("cdnumrefdocum"); }
    QString Get_Fcregistro() const { return get("fcregistro"); }
    QString Get_Dsdestino() const { return get("dsdestino"); }
    QString Get_CodigoSeguro() const { return get("codigoSeguro"); }
    void Set_Versionform(const QString &v) const { set("versionform", v); }
    void Set_Versionproy(const QString &v) const { set("versionproy", v); }
    void Set_Version(const QString &v) const { set("version", v); }
    void Set_Hash(const QString &v) const { set("hash", v); }
    void Set_Estado(const QString &v) const { set("estado", v); }
    void Set_CodigoZEVEZ(const QString &v) const { set("codigoZEVEZ", v); }
    void Set_Cdnumrefdocum(const QString &v) const { set("cdnumrefdocum", v); }
    void Set_Fcregistro(const QString &v) const { set("fcregistro", v); }
    void Set_Dsdestino(const QString &v) const { set("dsdestino", v); }
    void Set_CodigoSeguro(const QString &v) const { set("codigoSeguro", v); }
};

class TXMLCampoType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    QString Get_Nombre() const { return get("nombre"); }
    QString Get_Valor() const { return get("valor"); }
    void Set_Nombre(const QString &v) const { set("nombre", v); }
    void Set_Valor(const QString &v) const { set("valor", v); }
};

class TXMLCamposType : public TXMLCollection {
public:
    explicit TXMLCamposType(XmlElement *node) : TXMLCollection(node, QStringLiteral("campo")) {}
    TXMLCampoType Get_Campo(int index) const { return TXMLCampoType(Nodes(index)); }
    TXMLCampoType Add() const { return TXMLCampoType(&addItem()); }
    TXMLCampoType Insert(int index) const { return TXMLCampoType(&insertItem(index)); }
};

// Rewrites a `campos` list as Clear() and then, for each field, Add() with its name and value
// would, reusing the `campo` elements already there: a save rewrites every field of the form.
class CamposReescritos {
public:
    explicit CamposReescritos(const TXMLCamposType &campos);
    void Anadir(const QString &nombre, const QString &valor);
    // Deletes the stored fields left over; once, after the last Anadir().
    void Terminar();

private:
    TXMLCamposType m_campos;
    QList<XmlElement *> m_guardados;
    qsizetype m_usados = 0;
};

// A row: positional `columna` text elements.
class TXMLFilaType : public TXMLCollection {
public:
    explicit TXMLFilaType(XmlElement *node) : TXMLCollection(node, QStringLiteral("columna")) {}
    QString Get_Columna(int index) const { return Nodes(index)->text(); }
    XmlElement *Add(const QString &text) const;
    XmlElement *Insert(int index, const QString &text) const;
};

class TXMLFilasType : public TXMLCollection {
public:
    explicit TXMLFilasType(XmlElement *node) : TXMLCollection(node, QStringLiteral("fila")) {}
    TXMLFilaType Get_Fila(int index) const { return TXMLFilaType(Nodes(index)); }
    TXMLFilaType Add() const { return TXMLFilaType(&addItem()); }
    TXMLFilaType Insert(int index) const { return TXMLFilaType(&insertItem(index)); }
};

class TXMLTablaType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    QString Get_Id() const { return get("id"); }
    TXMLFilasType Get_Filas() const { return TXMLFilasType(&m_node->child(QStringLiteral("filas"))); }
    void Set_Id(const QString &v) const { set("id", v); }
};

class TXMLTablasType : public TXMLCollection {
public:
    explicit TXMLTablasType(XmlElement *node) : TXMLCollection(node, QStringLiteral("tabla")) {}
    TXMLTablaType Get_Tabla(int index) const { return TXMLTablaType(Nodes(index)); }
    TXMLTablaType Add() const { return TXMLTablaType(&addItem()); }
    TXMLTablaType Insert(int index) const { return TXMLTablaType(&insertItem(index)); }
};

class TXMLDatos_anexoType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    TXMLCamposType Get_Campos() const { return TXMLCamposType(&m_node->child(QStringLiteral("campos"))); }
    TXMLTablasType Get_Tablas() const { return TXMLTablasType(&m_node->child(QStringLiteral("tablas"))); }
};

class TXMLAnexoType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    QString Get_Id() const { return get("id"); }
    TXMLDatos_anexoType Get_Datos_anexo() const
    {
        return TXMLDatos_anexoType(&m_node->child(QStringLiteral("datos_anexo")));
    }
    void Set_Id(const QString &v) const { set("id", v); }
};

class TXMLAnexosType : public TXMLCollection {
public:
    explicit TXMLAnexosType(XmlElement *node) : TXMLCollection(node, QStringLiteral("anexo")) {}
    TXMLAnexoType Get_Anexo(int index) const { return TXMLAnexoType(Nodes(index)); }
    TXMLAnexoType Add() const { return TXMLAnexoType(&addItem()); }
    TXMLAnexoType Insert(int index) const { return TXMLAnexoType(&insertItem(index)); }
};

class TXMLDatosType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    TXMLCamposType Get_Campos() const { return TXMLCamposType(&m_node->child(QStringLiteral("campos"))); }
    TXMLTablasType Get_Tablas() const { return TXMLTablasType(&m_node->child(QStringLiteral("tablas"))); }
    TXMLAnexosType Get_Anexos() const { return TXMLAnexosType(&m_node->child(QStringLiteral("anexos"))); }
};

class TXMLSolicitudType : public TXMLNodeView {
public:
    using TXMLNodeView::TXMLNodeView;
    TXMLCabeceraType Get_Cabecera() const { return TXMLCabeceraType(&m_node->child(QStringLiteral("cabecera"))); }
    TXMLDatosType Get_Datos() const { return TXMLDatosType(&m_node->child(QStringLiteral("datos"))); }
};

// Interface names as the rest of the system spells them.
using IXMLSolicitudType = TXMLSolicitudType;
using IXMLCabeceraType = TXMLCabeceraType;
using IXMLDatosType = TXMLDatosType;
using IXMLCamposType = TXMLCamposType;
using IXMLCampoType = TXMLCampoType;
using IXMLTablasType = TXMLTablasType;
using IXMLTablaType = TXMLTablaType;
using IXMLFilasType = TXMLFilasType;
using IXMLFilaType = TXMLFilaType;
using IXMLAnexosType = TXMLAnexosType;
using IXMLAnexoType = TXMLAnexoType;
using IXMLDatos_anexoType = TXMLDatos_anexoType;

// The root `solicitud` of the document, created when the document has no root. Throws VvError
// when the root element has another name.
TXMLSolicitudType GetSolicitud(XmlDocument &document);

// A new document as the documents panel creates it: the declaration, then `cabecera` with
// versionform, versionproy, version and empty hash, estado and codigoZEVEZ; no `datos`.
XmlDocument newSolicitudDocument(const QString &versionform, const QString &versionproy,
                                 const QString &version);

// SHA-256 text digest of the canonical XML of the element as it stands (no change made).
QString digestOf(const XmlElement &element);
// The document digest as saving stores it: `hash` emptied, digest of the `solicitud` element,
// stored in `hash` and returned. On failure `hash` stays empty and an empty text is returned.
QString updateHash(TXMLSolicitudType solicitud);
// updateHash() on the document's root, then its bytes as toBytes() gives them, from one
// serialisation instead of two; `digest` receives what updateHash() answers.
QByteArray updateHashAndSerialise(XmlDocument &document, QString &digest);

// Fills a grid from a stored table: one grid row per stored row (at least the header and one
// blank row), each cell by position. With `ultimaEnBlanco` the last stored row (the row just below
// the grid, which company pages store too) is read as blank.
void CargarFilasEnGrid(const TXMLFilasType &filas, GridData &grid, bool ultimaEnBlanco);
// Stores a grid into the last `tabla` whose id is `id` (a new one at the end when none; every
// `tabla` without an id gets an empty one): rows 1 to RowCount, the last one the row below the
// grid, of ColCount + 1 `columna` values each. What it leaves is exactly what emptying `filas`
// and adding the rows anew would.
void GuardarGridEnTablas(const TXMLTablasType &tablas, const QString &id, const GridData &grid);

// Opening and saving encrypted documents without any plain copy on disk.
// Throws VvError: the system's text of a file that cannot be read, with its cause; for a file
// that does not decipher or parse, or one larger than kLimiteDocumento, textoFicheroMalmes; for a
// named pipe or a device, textoFicheroNoNormal.
// `leido`, when given, gets the file's bytes as they were read.
XmlDocument loadEncryptedDocument(const QString &path, QByteArray *leido = nullptr);
// Serialises, encrypts and replaces `path` atomically; throws VvError "No es pot crear el fitxer ...".
void saveEncryptedDocument(const XmlDocument &document, const QString &path);
// The same for a document already serialised (toBytes(), updateHashAndSerialise()).
void saveEncryptedDocument(const QByteArray &bytes, const QString &path);

} // namespace vv::FicheroDatos
