#pragma once
// Selection lists: the XML files behind the pick-list dialog (`form` with `config` and `datos`).
// Read without widgets, so the format and its failures are tested headless.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vv::dialogs {

struct ColumnaSeleccion {
    QString nombre;       // header text
    int tamanyo = 0;      // width in pixels; 0 for a hidden column
    bool exportacion = false;
    bool busqueda = false;
    bool oculto = true;   // only "N" shows a column
};

struct ListaSeleccion {
    QString caption;
    QString idioma;       // "cat", "es" or anything else (compared exactly)
    bool duplicados = false; // "S": rows striped alternately; otherwise shaded by runs
    QList<ColumnaSeleccion> columnas;
    QList<QStringList> filas;

    QList<int> columnasExportadas() const;
    QList<int> columnasBusqueda() const;
};

// Reads a selection list into `lista`, element by element. A failure (malformed XML, a shown
// column whose width is not a whole number) throws VvError with its text; `lista` then keeps what
// was read before it, as the dialog shows what it could load.
void leerListaSeleccion(const QByteArray &xml, ListaSeleccion &lista);

// Background of a data row: cream or white (true for cream). Striped lists alternate (odd rows
// white); the others shade the first row of every run of equal column-0 values.
bool filaCrema(const ListaSeleccion &lista, int fila);
// True when the column-0 cell of a data row repeats the row above and so is drawn blank.
bool celdaRepetida(const ListaSeleccion &lista, int fila);

// The value a returned cell stands for: "(vacio)" is the empty value.
QString valorExportado(const QString &celda);

} // namespace vv::dialogs
