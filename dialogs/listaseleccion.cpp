/*
 * Parses a selection-list XML into a ListaSeleccion and answers the pick-list dialog's row
 * questions: shading, blanked repeated cells, tool-bar positions and exported values.
 * leerListaSeleccion resets the list and then fills it element by element, so a throw leaves the
 * earlier fields set and `abierta`/`leida` show how far it got. filaCrema and celdaRepetida read
 * rows only through columna0, which counts the header as row 0 and maps data row n to filas[n -
 * 1].
 */
#include "dialogs/listaseleccion.h"

#include "core/vverror.h"
#include "core/xmltree.h"

namespace vv::dialogs {

namespace {

// Case-insensitive, so "s" and "S" both mean yes; anything else, including a missing child's empty
// text, means no.
bool esS(const QString &t) { return t.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

QString textoHijo(const XmlElement &e, const char *nombre)
{
    // A missing child reads as an empty string, so an absent setting takes the default of the
    // check applied to it.
    const XmlElement *h = e.find(QLatin1String(nombre));
    return h ? h->text() : QString();
}

// Column 0 of a data row (row 0 being the header, whose texts are the column names).
QString columna0(const ListaSeleccion &lista, int fila)
{
    // Row 0 and below give the first column's name, or an empty string when no columns were read.
    if (fila <= 0)
        return lista.columnas.isEmpty() ? QString() : lista.columnas.first().nombre;
    // Rows the dialog kept from before a failed reading have no cells here.
    const QStringList cells = lista.filas.value(fila - 1);
    return cells.isEmpty() ? QString() : cells.first();
}

} // namespace

// Indices into columnas in ascending order; empty when no column is flagged.
QList<int> ListaSeleccion::columnasExportadas() const
{
    QList<int> out;
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).exportacion)
            out.append(i);
    return out;
}

QList<int> ListaSeleccion::columnasBusqueda() const
{
    QList<int> out;
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).busqueda)
            out.append(i);
    return out;
}

void leerListaSeleccion(const QByteArray &xml, ListaSeleccion &lista)
{
    // Reset first so nothing from an earlier list survives; every assignment after this stays
    // visible to the caller even if a later step throws.
    lista = ListaSeleccion{};
    const XmlDocument doc = XmlDocument::parse(xml);
    const XmlElement *form = doc.root();
    if (!form || form->name() != QLatin1String("form"))
        throw VvError(QStringLiteral("La llista no és una llista de selecció."));
    // Set before config is read, so a later throw still reports the file as a selection list.
    lista.abierta = true;
    const XmlElement *config = form->find(QStringLiteral("config"));
    if (config) {
        lista.caption = textoHijo(*config, "caption");
        lista.idioma = textoHijo(*config, "idioma");
        lista.duplicados = esS(textoHijo(*config, "duplicados"));
        if (const XmlElement *cols = config->find(QStringLiteral("columnas"))) {
            const QList<XmlElement *> columnas = cols->elements(QStringLiteral("columna"));
            // Counted before the loop, so it holds the full count even when a width check throws
            // partway.
            lista.totalColumnas = int(columnas.size());
            for (const XmlElement *c : columnas) {
                ColumnaSeleccion col;
                col.nombre = textoHijo(*c, "nombre");
                // Anything but "N" in any case, including a missing child, hides the column.
                col.oculto = textoHijo(*c, "oculto").compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
                col.exportacion = esS(textoHijo(*c, "exportacion"));
                col.busqueda = esS(textoHijo(*c, "busqueda"));
                // Only shown columns are checked; hidden ones keep width 0. " 120 " trims to 120,
                // while "12a", "-3" or an empty width throw with that text.
                if (!col.oculto) {
                    bool ok = false;
                    const QString t = textoHijo(*c, "tamanyo").trimmed();
                    col.tamanyo = t.toInt(&ok);
                    if (!ok || col.tamanyo < 0)
                        throw VvError(QStringLiteral("\"%1\" no és un valor enter vàlid").arg(t));
                }
                lista.columnas.append(col);
            }
        }
    }
    // Without `datos` the list has no rows but is still marked as read whole.
    if (const XmlElement *datos = form->find(QStringLiteral("datos"))) {
        for (const XmlElement *f : datos->elements(QStringLiteral("fila"))) {
            QStringList cells;
            for (const XmlElement *c : f->elements(QStringLiteral("col")))
                cells.append(c->text());
            lista.filas.append(cells);
        }
    }
    lista.leida = true;
}

bool filaCrema(const ListaSeleccion &lista, int fila)
{
    // Striped: row 2 is cream, row 3 white.
    if (lista.duplicados)
        return fila % 2 == 0;
    // Row 1 is compared with the header name, so it is cream unless its first cell equals that
    // name.
    return columna0(lista, fila) != columna0(lista, fila - 1);
}

bool celdaRepetida(const ListaSeleccion &lista, int fila)
{
    // The bounds restrict this to data rows; row 0 and rows past the end are never blanked.
    return fila >= 1 && fila <= lista.filas.size() && columna0(lista, fila) == columna0(lista, fila - 1);
}

std::pair<int, int> posicionBarras(int ancho, int barra)
{
    // Example with barra 74: ancho 400 gives gap 10, edges 112 and 214; ancho 200 gives gap -5,
    // edges 27 and 99, so the left bar ends at 101.
    const int hueco = ancho <= 200 ? -5 : ancho / 40;
    return {ancho / 2 - barra - hueco - 4, ancho / 2 + hueco + 4};
}

QString valorExportado(const QString &celda)
{
    // Only the exact text "(vacio)" maps to empty; any other cell is returned unchanged.
    return celda == QLatin1String("(vacio)") ? QString() : celda;
}

} // namespace vv::dialogs
