/*
 * Reads and edits the participant company records kept as `anexo` children of an annexes element.
 * Each record has an `id` and a `datos_anexo` holding `campos` and `tablas`. List building, row
 * counting and renumbering all skip records whose id contains "pag". The i-th company record,
 * counted from 1, is therefore row i of the list. eliminarAnexo preserves that match by lowering
 * the ids of the company records after a deleted one.
 */
#include "form/registrosempresas.h"

#include "core/tcrypto.h"
#include "core/utf8.h"
#include "core/xmltree.h"

namespace vv::form {

namespace {

// A record without an `id` child gets an empty id, which does not contain "pag" and so counts as a
// company record.
QString idDeRegistro(const XmlElement &anexo)
{
    const XmlElement *id = anexo.find(QStringLiteral("id"));
    return id ? id->text() : QString();
}

// nullptr when either `datos_anexo` or its `campos` is missing.
const XmlElement *camposDeRegistro(const XmlElement &anexo)
{
    const XmlElement *datos = anexo.find(QStringLiteral("datos_anexo"));
    return datos ? datos->find(QStringLiteral("campos")) : nullptr;
}

} // namespace

// The match is case-sensitive: "pag" anywhere in the id, so "pag2" is no company record but "Pag2"
// is.
bool esRegistroEmpresa(const XmlElement &anexo) { return !idDeRegistro(anexo).contains(QLatin1String("pag")); }

QList<FilaEmpresa> filasEmpresas(const XmlElement &anexos)
{
    QList<FilaEmpresa> out;
    for (const XmlElement *a : anexos.elements(QStringLiteral("anexo"))) {
        if (!esRegistroEmpresa(*a))
            continue;
        FilaEmpresa f;
        if (const XmlElement *campos = camposDeRegistro(*a)) {
            // The scan stops once name, NIF and validation have all been seen. A field a record
            // lacks leaves that part of its row empty.
            int vistos = 0;
            for (const XmlElement *c : campos->elements(QStringLiteral("campo"))) {
                const XmlElement *n = c->find(QStringLiteral("nombre"));
                const XmlElement *v = c->find(QStringLiteral("valor"));
                const QString nombre = n ? n->text() : QString();
                const QString valor = v ? v->text() : QString();
                if (nombre == QLatin1String("fitxempnom")) {
                    f.nombre = valor;
                    ++vistos;
                } else if (nombre == QLatin1String("fitxemnif")) {
                    f.nif = valor;
                    ++vistos;
                } else if (nombre == QLatin1String("validada")) {
                    // Only the exact text "NO" gives kNoValidada. Any other value, empty included,
                    // gives kValidada, while a record with no `validada` field keeps an empty
                    // estado.
                    f.estado = valor == QLatin1String("NO") ? kNoValidada : kValidada;
                    ++vistos;
                }
                if (vistos == 3)
                    break;
            }
        }
        // A row is appended even for a record without `campos`, so rows stay aligned with company
        // records.
        out.append(f);
    }
    return out;
}

XmlElement *buscarAnexo(const XmlElement &anexos, const QString &id)
{
    // Ids are compared as text, so "01" does not find the record with id "1". Records of every
    // kind are searched.
    for (XmlElement *a : anexos.elements(QStringLiteral("anexo")))
        if (idDeRegistro(*a) == id)
            return a;
    return nullptr;
}

QString resumenAnexo(XmlElement &anexo)
{
    XmlElement &datos = anexo.child(QStringLiteral("datos_anexo"));
    // The digest covers the serialized `campos` followed by `tablas`, so two digests differ when
    // the stored text of either part differs.
    return TCrypto().HashSHA256Texto(datos.child(QStringLiteral("campos")).toXml()
                                     + datos.child(QStringLiteral("tablas")).toXml());
}

XmlElement &nuevoAnexo(XmlElement &anexos, int id)
{
    XmlElement &a = anexos.appendChild(QStringLiteral("anexo"));
    a.setChildText(QStringLiteral("id"), QString::number(id));
    // The new record gets empty `campos` and `tablas` so that later reads find both. The id is not
    // checked against existing ones.
    XmlElement &datos = a.child(QStringLiteral("datos_anexo"));
    datos.child(QStringLiteral("campos"));
    datos.child(QStringLiteral("tablas"));
    return a;
}

bool eliminarAnexo(XmlElement &anexos, int fila)
{
    // The list is taken before the removal, so its indices still address the records after the
    // deleted one.
    const QList<XmlElement *> todos = anexos.elements(QStringLiteral("anexo"));
    int pos = -1;
    for (int i = 0; i < todos.size(); ++i)
        if (idDeRegistro(*todos.at(i)) == QString::number(fila)) {
            pos = i;
            break;
        }
    if (pos < 0)
        return false;
    anexos.removeChild(todos.at(pos));
    // Example: company ids 1, 2, 3 with 2 deleted leave 1 and 2. Records with "pag" ids and ids
    // that are not numbers keep their ids.
    for (int i = pos + 1; i < todos.size(); ++i) {
        XmlElement *a = todos.at(i);
        if (!esRegistroEmpresa(*a))
            continue;
        bool ok = false;
        const int id = idDeRegistro(*a).toInt(&ok);
        if (ok)
            a->setChildText(QStringLiteral("id"), QString::number(id - 1));
    }
    return true;
}

QString campoAnexo(const XmlElement &anexo, const QString &nombre)
{
    if (const XmlElement *campos = camposDeRegistro(anexo))
        for (const XmlElement *c : campos->elements(QStringLiteral("campo"))) {
            const XmlElement *n = c->find(QStringLiteral("nombre"));
            if (n && n->text() == nombre) {
                const XmlElement *v = c->find(QStringLiteral("valor"));
                return v ? v->text() : QString();
            }
        }
    return {};
}

QList<QPair<QString, QString>> camposAnexo(const XmlElement &anexo)
{
    QList<QPair<QString, QString>> out;
    if (const XmlElement *campos = camposDeRegistro(anexo))
        for (const XmlElement *c : campos->elements(QStringLiteral("campo"))) {
            const XmlElement *n = c->find(QStringLiteral("nombre"));
            const XmlElement *v = c->find(QStringLiteral("valor"));
            // A missing name or value becomes an empty string, and repeated names are all kept.
            out.append({n ? n->text() : QString(), v ? v->text() : QString()});
        }
    return out;
}

bool tablaConFilas(const XmlElement &anexo, const QString &tabla)
{
    const XmlElement *datos = anexo.find(QStringLiteral("datos_anexo"));
    const XmlElement *tablas = datos ? datos->find(QStringLiteral("tablas")) : nullptr;
    if (!tablas)
        return false;
    bool conFilas = false;
    for (const XmlElement *t : tablas->elements(QStringLiteral("tabla"))) {
        const XmlElement *id = t->find(QStringLiteral("id"));
        const XmlElement *filas = t->find(QStringLiteral("filas"));
        if (!id || id->text() != tabla || !filas)
            continue;
        // The loaded grid holds every stored row but the last; more than one such row is
        // never an empty grid, one is when all its cells are.
        const QList<XmlElement *> guardadas = filas->elements(QStringLiteral("fila"));
        // Example: 3 stored rows give true. 2 rows give true only if a cell of the first row is
        // filled. 1 or 0 rows give false. When several tables share the id, the last one decides.
        conFilas = guardadas.size() > 2;
        if (guardadas.size() == 2)
            for (const XmlElement *c : guardadas.first()->elements(QStringLiteral("columna")))
                conFilas = conFilas || !c->text().isEmpty();
    }
    return conFilas;
}

QList<EmpresaConFilas> empresasConFilas(const XmlElement &anexos, const QString &tabla)
{
    QList<EmpresaConFilas> out;
    int fila = 0;
    for (const XmlElement *a : anexos.elements(QStringLiteral("anexo"))) {
        if (!esRegistroEmpresa(*a))
            continue;
        // The row counts company records only and starts at 1, matching the list rows.
        ++fila;
        if (tablaConFilas(*a, tabla))
            out.append({fila, campoAnexo(*a, QStringLiteral("fitxempnom"))});
    }
    return out;
}

QString entidadParticipante(const EmpresaConFilas &empresa)
{
    QString s = utf8("l'entitat participant número \"%1\"").arg(empresa.fila);
    // The name in parentheses is added only when the record has one: row 2 named X reads l'entitat
    // participant número "2" (X).
    if (!empresa.nombre.isEmpty())
        s += QStringLiteral(" (%1)").arg(empresa.nombre);
    return s;
}

bool nifRepetido(const QList<FilaEmpresa> &filas, int filaSeleccionada, const QString &nif)
{
    // filaSeleccionada counts from 1 and only excludes that row, so 0 compares against every row.
    // Rows that are not validated never count as repeats.
    for (int i = 0; i < filas.size(); ++i)
        if (i + 1 != filaSeleccionada && filas.at(i).nif == nif && filas.at(i).estado == kValidada)
            return true;
    return false;
}

} // namespace vv::form
