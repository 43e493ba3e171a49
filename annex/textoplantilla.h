#pragma once
// Text operations on page templates: 8-bit (Windows-1252) page texts changed by plain search
// and replacement, never parsed. Positions returned to callers count from 1, 0 meaning none.
// A missing structure leaves the text as it was.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QImage;

namespace vv {
class GridData;
class XmlElement;
} // namespace vv

namespace vv::annex {

// A value as it goes into a page: XML-escaped and in Windows-1252.
QByteArray valorPagina(const QString &valor);

// Every occurrence of `buscado` in `texto` replaced by `nuevo`, comparing letters without regard
// to case (ASCII and the Latin-1 letters of Windows-1252).
void reemplazarSinCaso(QByteArray &texto, const QByteArray &buscado, const QByteArray &nuevo);

// Position (from 1) of the last occurrence of `buscado` in `texto`; 0 when none.
int PosicionUltima(const QByteArray &buscado, const QByteArray &texto);

// The paragraph ("<p " through "</p>") that holds the placeholder, or an empty text.
QByteArray ExtraerParrafo(const QByteArray &marca, const QByteArray &pagina);

// The paragraph-per-line rule: the placeholder's paragraph shows the first line, every further
// line becomes a copy of the whole paragraph.
void RellenarLineasLista(const QStringList &lineas, const QByteArray &marca, QByteArray &pagina);
// The value split at CR, LF or CR LF (no empty last line), then the paragraph-per-line rule.
void RellenarLineas(const QString &valor, const QByteArray &marca, QByteArray &pagina);

// The table row holding `marca` repeated once per data row of the grid.
void RellenarFilasGrid(const GridData &grid, const QByteArray &marca, QByteArray &pagina);
// The same from a stored `tabla`: every `fila` but the last, every `columna` but the last;
// placeholders named `prefijo` (the table's id when empty) + "_" + column number.
void RellenarFilasTabla(const XmlElement &tabla, const QByteArray &marca, const QString &prefijo,
                        QByteArray &pagina);
// The section between the "#inicio_<grid>#" and "#fin_<grid>#" paragraphs repeated once per
// data row; the marker paragraphs go.
void RellenarSeccionesGrid(const GridData &grid, QByteArray &pagina);

// The style block "<style>" through "</style>", or an empty text.
QByteArray ExtraerEstilo(const QByteArray &pagina);
QByteArray ReemplazarEstilo(const QByteArray &pagina, const QByteArray &estilo);
// The running line "<header" through "</header>", or an empty text; a page without one is
// returned unchanged.
QByteArray ExtraerCabecera(const QByteArray &pagina);
QByteArray ReemplazarCabecera(const QByteArray &pagina, const QByteArray &cabecera);
// Greys (#EFEFEF) the class rule of the table cell that holds the placeholder.
void SombrearCelda(QByteArray &estilo, const QByteArray &pagina, const QByteArray &marca);
// Removes the table row ("<tr" through "</tr>") that holds the placeholder: a question the form
// does not ask prints nothing. A page without it is left unchanged.
void QuitarFila(QByteArray &pagina, const QByteArray &marca);
// Makes the table that holds the placeholder print nothing while it holds no value, caption
// included, instead of its note: a grid the form does not ask. A page without it is left unchanged.
void CallarTablaVacia(QByteArray &pagina, const QByteArray &marca);
// Recolours the printed check box rule written exactly ".check<name>{background-color:#FFFFFF;width:6em;}".
void ColorCheck(QByteArray &estilo, const QString &nombre, const QString &color);

// Replaces the picture entry `nombre` ("<name>" ... "</content>") with the picture as base64
// JPEG. A page without the entry is returned unchanged.
QByteArray IncrustarImagen(const QByteArray &pagina, const QString &nombre, const QImage &imagen);

// Splits at every separator; the rest is always appended, also when empty.
void DividirTexto(const QString &texto, const QString &separador, QStringList &lista);

} // namespace vv::annex
