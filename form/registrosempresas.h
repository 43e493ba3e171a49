#pragma once
// The participant companies' records in the document (`anexos`), without widgets: the list rows
// they give, lookup by id, the digest that tells a changed company, appending and deleting with
// the renumbering that keeps ids equal to list rows. An annex whose id contains "pag" is no
// company record and keeps its id.
#include <QList>
#include <QPair>
#include <QString>

namespace vv {
class XmlElement;
}

namespace vv::form {

struct FilaEmpresa {
    QString nif, nombre, estado; // estado: "validada", "No validada", or empty without `validada`
};

bool esRegistroEmpresa(const XmlElement &anexo);
// The company rows of the list, in annex order.
QList<FilaEmpresa> filasEmpresas(const XmlElement &anexos);
// The first annex with that id, or nullptr.
XmlElement *buscarAnexo(const XmlElement &anexos, const QString &id);
// SHA-256 of the record's `campos` followed by its `tablas`, as XML text.
QString resumenAnexo(XmlElement &anexo);
// A new record at the end with that id.
XmlElement &nuevoAnexo(XmlElement &anexos, int id);
// Deletes the first record whose id is `fila`; the company records after it move up one id.
// False when there is none.
bool eliminarAnexo(XmlElement &anexos, int fila);
// The record's `campo` entries (name, value) in stored order.
QList<QPair<QString, QString>> camposAnexo(const XmlElement &anexo);
// The value of a `campo` of the record, empty when absent.
QString campoAnexo(const XmlElement &anexo, const QString &nombre);
// A company whose stored table holds rows: its row in the list (from 1) and its name.
struct EmpresaConFilas {
    int fila = 0;
    QString nombre;
};
// The companies whose table `tabla` holds rows as their grid on the pages would (the last stored
// row is the grid's blank one), in list order.
QList<EmpresaConFilas> empresasConFilas(const XmlElement &anexos, const QString &tabla);
// The record's stored table `tabla` holds rows as its grid on the pages would.
bool tablaConFilas(const XmlElement &anexo, const QString &tabla);
// How the messages name a company: l'entitat participant número "2" (name).
QString entidadParticipante(const EmpresaConFilas &empresa);

// Another validated row of the list holds the same NIF.
bool nifRepetido(const QList<FilaEmpresa> &filas, int filaSeleccionada, const QString &nif);

inline const QString kValidada = QStringLiteral("validada");
inline const QString kNoValidada = QStringLiteral("No validada");

} // namespace vv::form
