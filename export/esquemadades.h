#pragma once
// The vocabulary of the `dades` export as a table: every element type with its text leaves,
// element children and repeated items in declared order. The output's order is the builder's
// touch order, so the table fixes which children may appear under which parent, not their
// order. Tests check every export against it, and an XSD made from it validates the golden
// files with an independent tool.
#include <QList>
#include <QString>
#include <QStringList>

namespace vv {
class XmlElement;
}

namespace vv::exportacion {

struct TipoDades {
    QString clave;    // type key: the element name, "pressupost_fase" for the collection
    QString elemento; // element name
    QStringList hojas;                    // text leaves, declared order
    QList<QPair<QString, QString>> hijos; // element children: name and type key
    QString item;                         // repeated item element (collections, `indicadors`)
    QString tipoItem;                     // its type key
};

// Every element type, the root `dades` first.
const QList<TipoDades> &esquemaDades();
// The type of that key, or nullptr.
const TipoDades *tipoDades(const QString &clave);

// What does not fit the table in a parsed export: unknown or repeated children, text outside
// leaves, leaves holding elements, and empty leaves (the export fills every leaf). Each entry
// names the element's path. Empty when the export fits.
QStringList erroresEsquema(const XmlElement &raiz);

// An XML Schema of the table: leaves are non-empty texts, children of an element may come in
// any order (xs:all), items repeat.
QByteArray esquemaXsd();

} // namespace vv::exportacion
