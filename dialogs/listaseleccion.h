#pragma once
// Selection lists: the XML files behind the pick-list dialog (`form` with `config` and `datos`).
// Read without widgets, so the format and its failures are tested headless.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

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
    // How far the reading got. `abierta`: the file is a selection list (its caption, its column
    // count and the columns before a failure hold); `leida`: it was read whole.
    bool abierta = false;
    bool leida = false;
    int totalColumnas = 0; // the `columna` items, counted before any is read

    QList<int> columnasExportadas() const;
    QList<int> columnasBusqueda() const;
};

// Reads a selection list into `lista`, element by element. A failure (malformed XML, a shown
// column whose width is not a whole number) throws VvError with its text; `lista` then keeps what
// was read before it, as the dialog shows what it could load, and tells how far it got.
void leerListaSeleccion(const QByteArray &xml, ListaSeleccion &lista);

// Background of a data row: cream or white (true for cream). Striped lists alternate (odd rows
// white); the others shade the first row of every run of equal column-0 values.
bool filaCrema(const ListaSeleccion &lista, int fila);
// True when the column-0 cell of a data row repeats the row above and so is drawn blank (row 1
// is compared with the header, as its shading is).
bool celdaRepetida(const ListaSeleccion &lista, int fila);

// Left edges of the dialog's two tool bars, each `barra` pixels wide, in a dialog `ancho` pixels
// wide: each stands 4 pixels plus a gap from the middle, the gap being -5 up to 200 pixels (the
// bars then overlap by 2 pixels) and ancho / 40 above.
std::pair<int, int> posicionBarras(int ancho, int barra);

// The value a returned cell stands for: "(vacio)" is the empty value.
QString valorExportado(const QString &celda);

} // namespace vv::dialogs
