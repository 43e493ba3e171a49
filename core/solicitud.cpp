/*
 * Implements the typed views on the `solicitud` XML tree and the operations that hash, load, save
 * and move grids into and out of it. Collections find their items by element name under one node,
 * and views read and write the text of named children. Saving rewrites stored fields and rows in
 * place and computes the hash while the header's `hash` is empty. Loading decrypts, parses and
 * checks the root.
 */
#include "core/solicitud.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/tcrypto.h"
#include "core/vverror.h"

namespace vv::FicheroDatos {
namespace {

const QString kRoot = QStringLiteral("solicitud");
const QString kFila = QStringLiteral("fila");
const QString kColumna = QStringLiteral("columna");
const QString kCampo = QStringLiteral("campo");
const QString kNombre = QStringLiteral("nombre");
const QString kValor = QStringLiteral("valor");

// A stored row made ready to be reused as a new one: one with attributes, or with children
// other than elements named `hijos`, is emptied.
XmlElement &reutilizable(XmlElement &e, const QString &hijos)
{
    // Example: a `fila` holding only `columna` elements keeps them for reuse, while one with an
    // attribute or a stray element is emptied and filled anew.
    if (!e.attributes().isEmpty() || !e.holdsOnly(hijos)) {
        e.clearAttributes();
        e.clear();
    }
    return e;
}

} // namespace

int TXMLCollection::Count() const
{
    return int(m_node->elements(m_itemName).size());
}

XmlElement *TXMLCollection::Nodes(int index) const
{
    const QList<XmlElement *> items = m_node->elements(m_itemName);
    if (index < 0 || index >= items.size())
        throw VvError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items[index];
}

void TXMLCollection::Clear() const
{
    m_node->removeChildren(m_itemName);
}

void TXMLCollection::Delete(int index) const
{
    m_node->removeChild(Nodes(index));
}

void TXMLCollection::Remove(XmlElement *item) const
{
    // An item that belongs to another node or has another name is ignored rather than removed.
    if (item && item->parent() == m_node && item->name() == m_itemName)
        m_node->removeChild(item);
}

XmlElement &TXMLCollection::addItem() const
{
    return m_node->appendChild(m_itemName);
}

XmlElement &TXMLCollection::insertItem(int index) const
{
    return m_node->insertChild(m_itemName, index);
}

QString TXMLNodeView::get(const char *name) const
{
    return m_node->childText(QLatin1String(name));
}

void TXMLNodeView::set(const char *name, const QString &value) const
{
    m_node->setChildText(QLatin1String(name), value);
}

XmlElement *TXMLFilaType::Add(const QString &text) const
{
    XmlElement &e = addItem();
    e.setText(text);
    return &e;
}

XmlElement *TXMLFilaType::Insert(int index, const QString &text) const
{
    XmlElement &e = insertItem(index);
    e.setText(text);
    return &e;
}

CamposReescritos::CamposReescritos(const TXMLCamposType &campos) : m_campos(campos)
{
    // Anything else in the list (text, other elements) puts the fields after it, as adding them
    // anew does.
    if (!campos.node()->holdsOnly(kCampo))
        campos.Clear();
    // A snapshot of the stored `campo` elements, which Anadir() reuses in order while m_usados
    // counts how many have been taken.
    m_guardados = campos.Items();
}

void CamposReescritos::Anadir(const QString &nombre, const QString &valor)
{
    if (m_usados < m_guardados.size()) {
        XmlElement &campo = *m_guardados[m_usados++];
        // Reused as it stands when it is just what Add() and the two setters make.
        const QList<XmlElement *> partes = campo.elements();
        // childCount() and elements() must both give two, with `nombre` then `valor` and no
        // attributes anywhere; only then can the texts be overwritten and still leave what the
        // setters would build.
        if (campo.attributes().isEmpty() && campo.childCount() == 2 && partes.size() == 2
            && partes[0]->name() == kNombre && partes[1]->name() == kValor && partes[0]->attributes().isEmpty()
            && partes[1]->attributes().isEmpty()) {
            partes[0]->setText(nombre);
            partes[1]->setText(valor);
            return;
        }
        // Any other shape is emptied and rebuilt through the view, which gives the same result as
        // Add() followed by the two setters.
        campo.clearAttributes();
        campo.clear();
        const TXMLCampoType vista(&campo);
        vista.Set_Nombre(nombre);
        vista.Set_Valor(valor);
        return;
    }
    // Once the stored fields are used up, new ones are appended.
    const TXMLCampoType campo = m_campos.Add();
    campo.Set_Nombre(nombre);
    campo.Set_Valor(valor);
}

void CamposReescritos::Terminar()
{
    // Example: with 5 stored fields and 3 Anadir() calls, the list is cut to 3 children. The
    // constructor ensured that the list held only `campo` elements, so nothing else is cut.
    if (m_guardados.size() > m_usados)
        m_campos.node()->truncateChildren(m_usados);
}

TXMLSolicitudType GetSolicitud(XmlDocument &document)
{
    XmlElement *root = document.root();
    // An empty document gets its root here, which is how newSolicitudDocument() starts.
    if (!root)
        root = &document.setRoot(kRoot);
    if (root->name() != kRoot)
        throw VvError(QStringLiteral("El document no és una sol·licitud."));
    return TXMLSolicitudType(root);
}

XmlDocument newSolicitudDocument(const QString &versionform, const QString &versionproy,
                                 const QString &version)
{
    XmlDocument doc;
    // Each setter appends its child when it is missing, so a new header lists its children in the
    // order of these calls.
    const TXMLCabeceraType cab = GetSolicitud(doc).Get_Cabecera();
    cab.Set_Versionform(versionform);
    cab.Set_Versionproy(versionproy);
    cab.Set_Version(version);
    cab.Set_Hash(QString());
    cab.Set_Estado(QString());
    cab.Set_CodigoZEVEZ(QString());
    return doc;
}

QString digestOf(const XmlElement &element)
{
    return TCrypto().HashSHA256Texto(element.toXml());
}

QString updateHash(TXMLSolicitudType solicitud)
{
    const TXMLCabeceraType cab = solicitud.Get_Cabecera();
    // The hash is emptied first so the digest never covers an earlier hash, and the failure branch
    // leaves it empty again.
    cab.Set_Hash(QString());
    try {
        const QString digest = digestOf(*solicitud.node());
        cab.Set_Hash(digest);
        return digest;
    } catch (const std::exception &) {
        cab.Set_Hash(QString());
        return {};
    }
}

QByteArray updateHashAndSerialise(XmlDocument &document, QString &digest)
{
    const TXMLCabeceraType cab = GetSolicitud(document).Get_Cabecera();
    cab.Set_Hash(QString());
    // The text is written with `hash` marked. The digest is taken from rootBegin to the end of the
    // text, then only the marked span is replaced by the filled `hash`, so the document is
    // serialised just once.
    XmlElement &hash = cab.node()->child(QStringLiteral("hash"));
    XmlDocument::Text escrito = document.toText(&hash);
    try {
        digest = TCrypto().HashSHA256Texto(QStringView(escrito.text).mid(escrito.rootBegin));
    } catch (const std::exception &) {
        digest.clear();
        // On failure the text already holds the empty hash, so it is encoded as it stands.
        return document.encode(escrito.text); // the hash stays empty
    }
    hash.setText(digest);
    escrito.text.replace(escrito.markBegin, escrito.markEnd - escrito.markBegin, hash.toXml());
    return document.encode(escrito.text);
}

XmlDocument loadEncryptedDocument(const QString &path, QByteArray *leido)
{
    const QByteArray cifrado = readWholeFile(path, kLimiteDocumento);
    // Decryption, parsing and the root check all run inside leerFicheroPropio(), so their failures
    // reach the caller as that function reports them.
    XmlDocument doc = leerFicheroPropio(path, [&] {
        XmlDocument doc = XmlDocument::parse(TCrypto().DesencriptarStream(cifrado));
        GetSolicitud(doc);
        return doc;
    });
    // This is set only after a successful load, so the caller's buffer stays untouched when a step
    // throws.
    if (leido)
        *leido = cifrado;
    return doc;
}

void saveEncryptedDocument(const XmlDocument &document, const QString &path)
{
    saveEncryptedDocument(document.toBytes(), path);
}

void saveEncryptedDocument(const QByteArray &bytes, const QString &path)
{
    TCrypto().encryptToFile(bytes, path);
}

void CargarFilasEnGrid(const TXMLFilasType &filas, GridData &grid, bool ultimaEnBlanco)
{
    // Each row and cell list is taken once: looking every cell up by index would make a wide
    // stored table quadratic.
    const QList<XmlElement *> lista = filas.node()->elements(kFila);
    const int n = int(lista.size());
    grid.beginUpdate();
    // A damaged table with fewer than two entries still leaves the header and a blank row.
    grid.setRowCount(qMax(2, n));
    for (int i = 0; i < n; ++i) {
        const QList<XmlElement *> columnas = lista[i]->elements(kColumna);
        const bool enBlanco = ultimaEnBlanco && i == n - 1;
        for (int j = 0; j < columnas.size(); ++j)
            grid.setCell(j, i + 1, enBlanco ? QString() : columnas[j]->text());
    }
    grid.endUpdate();
}

void GuardarGridEnTablas(const TXMLTablasType &tablas, const QString &id, const GridData &grid)
{
    XmlElement *destino = nullptr;
    // There is no break, so when ids repeat the last matching `tabla` wins.
    for (XmlElement *item : tablas.Items())
        if (TXMLTablaType(item).Get_Id() == id)
            destino = item;
    const TXMLTablaType tabla = destino ? TXMLTablaType(destino) : tablas.Add();
    tabla.Set_Id(id);

    // The rows and values already stored are rewritten in place: a save then neither takes
    // thousands of elements down nor builds them again. Anything else among the rows (text,
    // other elements) puts the rows after it, as adding them anew does.
    const TXMLFilasType filas = tabla.Get_Filas();
    XmlElement &lista = *filas.node();
    if (!lista.holdsOnly(kFila))
        filas.Clear();
    const QList<XmlElement *> guardadas = filas.Items();
    const int nFilas = grid.RowCount();
    // Columns 0 through ColCount() are stored, so a ColCount() of 4 gives each row 5 values.
    const int nColumnas = grid.ColCount() + 1;
    for (int i = 0; i < nFilas; ++i) {
        // Stored rows are reused in order, and new rows are appended once they run out.
        XmlElement &fila = i < guardadas.size() ? reutilizable(*guardadas[i], kColumna) : lista.appendChild(kFila);
        const QList<XmlElement *> valores = fila.elements();
        for (int c = 0; c < nColumnas; ++c) {
            XmlElement &valor = c < valores.size() ? *valores[c] : fila.appendChild(kColumna);
            // Attributes are dropped so that a reused value matches a freshly appended one.
            valor.clearAttributes();
            valor.setText(grid.cell(c, i + 1));
        }
        if (valores.size() > nColumnas)
            fila.truncateChildren(nColumnas);
    }
    if (guardadas.size() > nFilas)
        lista.truncateChildren(nFilas);
}

} // namespace vv::FicheroDatos
