/*
 * Fills and trims page templates held as Windows-1252 byte texts by finding placeholders, and the
 * tags around them, with plain byte searches. Values pass through valorPagina before they go in. A
 * repeated structure (a table row, a paragraph, or a section between marker paragraphs) is cut out
 * around its placeholder, copied once per value or row, and the copies replace the original.
 * SombrearCelda and ColorCheck change a style text kept apart from the page, such as the one
 * ExtraerEstilo returns, which ReemplazarEstilo puts back. Case-insensitive replacement folds
 * letters byte by byte without making a folded copy of the page.
 */
#include "annex/textoplantilla.h"

#include "core/base64.h"
#include "core/cp1252.h"
#include "core/griddata.h"
#include "core/jpeg.h"
#include "core/textutil.h"
#include "core/xmltree.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace vv::annex {

namespace {

// Case folding for Windows-1252 bytes: ASCII letters and the Latin-1 letters À-Þ (but ×).
char plegar(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z')
        return char(b + 32);
    // 0xC0–0xDE plus 32 lands on the lowercase forms 0xE0–0xFE: 'Ä' (0xC4) becomes 'ä' (0xE4).
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return char(b + 32);
    return c;
}

QByteArray plegado(const QByteArray &t)
{
    QByteArray r = t;
    for (char &c : r)
        c = plegar(c);
    return r;
}

// Where the folded `b` (not empty) first matches `t` at or after `desde`, byte by folded byte,
// or -1. The pages are searched once per field: no folded copy of them, and a first byte that
// has no case (the "#" of a placeholder, the "<" of a row) is found with memchr.
qsizetype indiceSinCaso(const QByteArray &t, const QByteArray &b, qsizetype desde)
{
    // sinCaso holds when no byte other than primero itself folds to primero. For '#' nothing else
    // folds to it, so memchr finds every candidate. For 'a', 'A' folds to it as well, so every
    // position has to be tried.
    const char primero = b.front();
    // A plain loop: the fuzz build's clang does not take this standard library's ranges.
    bool sinCaso = true;
    for (int c = 0; c < 256 && sinCaso; ++c)
        sinCaso = c == static_cast<unsigned char>(primero) || plegar(char(c)) != primero;
    const char *datos = t.constData();
    // This is the last start at which b still fits. When b is longer than t it is negative and the
    // loop does not run.
    const qsizetype ultimo = t.size() - b.size();
    for (qsizetype p = desde; p <= ultimo; ++p) {
        if (sinCaso) {
            const void *q = std::memchr(datos + p, primero, size_t(ultimo - p + 1));
            if (!q)
                return -1;
            // Jumps p to the byte found. If the comparison below fails, the loop's ++p moves past
            // it.
            p = static_cast<const char *>(q) - datos;
        }
        qsizetype i = 0;
        // Only the page byte is folded here, so b must already be folded, as plegado makes it in
        // reemplazarSinCaso.
        while (i < b.size() && plegar(datos[p + i]) == b[i])
            ++i;
        if (i == b.size())
            return p;
    }
    return -1;
}

QByteArray marcaColumna(const QString &nombre, int columna)
{
    // Example: nombre "act" and columna 3 give "#act_3#".
    return cp1252::encode(QLatin1Char('#') + nombre + QLatin1Char('_') + QString::number(columna)
                          + QLatin1Char('#'));
}

// The row template around the first occurrence of `marca`, or an empty text.
QByteArray plantillaFila(const QByteArray &marca, const QByteArray &pagina)
{
    const qsizetype p = pagina.indexOf(marca);
    if (p < 0)
        return {};
    // PosicionUltima counts from 1, so the zero-based start of the last "<tr>" before the
    // placeholder is one less. With no "<tr>" the template starts at the top of the page.
    const int inicio1 = PosicionUltima("<tr>", pagina.left(p));
    const qsizetype inicio = inicio1 > 0 ? inicio1 - 1 : 0;
    const qsizetype fin = pagina.indexOf("</tr>", p);
    if (fin < 0)
        return {};
    // The +5 keeps the whole "</tr>" in the template.
    return pagina.mid(inicio, fin + 5 - inicio);
}

void rellenarFilas(const QList<QStringList> &filas, const QString &nombre, const QByteArray &marca,
                   QByteArray &pagina)
{
    const QByteArray plantilla = plantillaFila(marca, pagina);
    if (plantilla.isEmpty())
        return;
    QByteArray copias;
    for (const QStringList &celdas : filas) {
        QByteArray copia = plantilla;
        for (int c = 0; c < celdas.size(); ++c)
            copia.replace(marcaColumna(nombre, c + 1), valorPagina(celdas[c]));
        copias += copia;
    }
    // Every case-insensitive occurrence of the template is replaced by all the copies together.
    // With no rows the template row simply disappears.
    reemplazarSinCaso(pagina, plantilla, copias);
}

QList<QStringList> filasGrid(const GridData &grid)
{
    QList<QStringList> filas;
    // Row 0 is left out, so only rows 1 onward become copies. cell takes the column first.
    for (int r = 1; r < grid.RowCount(); ++r) {
        QStringList celdas;
        for (int c = 0; c < grid.ColCount(); ++c)
            celdas << grid.cell(c, r);
        filas << celdas;
    }
    return filas;
}

} // namespace

QByteArray valorPagina(const QString &valor)
{
    return cp1252::encode(EscaparXML(valor));
}

void reemplazarSinCaso(QByteArray &texto, const QByteArray &buscado, const QByteArray &nuevo)
{
    // An empty search text would match everywhere, so it changes nothing instead.
    if (buscado.isEmpty())
        return;
    const QByteArray b = plegado(buscado);
    qsizetype p = indiceSinCaso(texto, b, 0);
    if (p < 0)
        return;
    QByteArray r;
    qsizetype desde = 0;
    // Each search resumes after the previous match, so matches never overlap. `nuevo` is never
    // searched, because the search runs over the original texto while the result is built in r.
    for (; p >= 0; p = indiceSinCaso(texto, b, p + b.size())) {
        r += texto.mid(desde, p - desde);
        r += nuevo;
        desde = p + b.size();
    }
    r += texto.mid(desde);
    texto = r;
}

int PosicionUltima(const QByteArray &buscado, const QByteArray &texto)
{
    // A search text longer than the text cannot occur, so 0 comes back without a search. Likewise
    // lastIndexOf's -1 for no match becomes 0.
    if (buscado.isEmpty() || buscado.size() > texto.size())
        return 0;
    return int(texto.lastIndexOf(buscado)) + 1;
}

QByteArray ExtraerParrafo(const QByteArray &marca, const QByteArray &pagina)
{
    const qsizetype p = pagina.indexOf(marca);
    // A placeholder at position 0 leaves no room before it for a paragraph, and one not found
    // gives -1; both return empty.
    if (p <= 0)
        return {};
    // The "p" of "<p " at or before the placeholder: its "<" at or before p - 1.
    const qsizetype s = pagina.lastIndexOf("<p ", p - 1);
    if (s < 0)
        return {};
    const qsizetype e = pagina.indexOf("</p>", s);
    if (e < 0)
        return {};
    // The +4 takes in the whole "</p>".
    return pagina.mid(s, e + 4 - s);
}

void RellenarLineasLista(const QStringList &lineas, const QByteArray &marca, QByteArray &pagina)
{
    const QByteArray parrafo = ExtraerParrafo(marca, pagina);
    // Only a placeholder followed directly by "</span></p>" is replaced. With lines ["a","b"] it
    // becomes " a </span></p>", followed by a copy of the paragraph whose placeholder reads " b ".
    // With no lines the placeholder goes and its paragraph stays empty.
    QByteArray reemplazo;
    if (lineas.isEmpty()) {
        reemplazo = " </span></p>";
    } else {
        reemplazo = " " + valorPagina(lineas.first()) + " </span></p>";
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            // Copies come from the paragraph as it was before any replacement, so each one still
            // holds the placeholder.
            QByteArray copia = parrafo;
            copia.replace(marca, " " + valorPagina(lineas[i]) + " ");
            reemplazo += copia;
        }
    }
    pagina.replace(marca + "</span></p>", reemplazo);
}

void RellenarLineas(const QString &valor, const QByteArray &marca, QByteArray &pagina)
{
    // CR LF is tried first so that it counts as one break: "x\r\ny\n" gives ["x","y",""], and then
    // ["x","y"].
    QStringList lineas = valor.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast(); // a final line break adds no line; an empty value gives none
    RellenarLineasLista(lineas, marca, pagina);
}

void RellenarFilasGrid(const GridData &grid, const QByteArray &marca, QByteArray &pagina)
{
    rellenarFilas(filasGrid(grid), grid.name(), marca, pagina);
}

void RellenarFilasTabla(const XmlElement &tabla, const QByteArray &marca, const QString &prefijo,
                        QByteArray &pagina)
{
    QList<QStringList> filas;
    if (const XmlElement *contenedor = tabla.find(QStringLiteral("filas"))) {
        const QList<XmlElement *> fs = contenedor->elements(QStringLiteral("fila"));
        // The last fila is left out, and so is the last columna inside each fila.
        for (qsizetype i = 0; i + 1 < fs.size(); ++i) {
            const QList<XmlElement *> cs = fs[i]->elements(QStringLiteral("columna"));
            QStringList celdas;
            for (qsizetype c = 0; c + 1 < cs.size(); ++c)
                celdas << cs[c]->text();
            filas << celdas;
        }
    }
    // A given prefijo wins; otherwise the table's id names the placeholders. With neither, the
    // placeholders read "#_1#", "#_2#" and so on.
    QString nombre = prefijo;
    if (nombre.isEmpty())
        if (const XmlElement *id = tabla.find(QStringLiteral("id")))
            nombre = id->text();
    rellenarFilas(filas, nombre, marca, pagina);
}

void RellenarSeccionesGrid(const GridData &grid, QByteArray &pagina)
{
    // Both marker paragraphs are taken whole, so they are removed along with the section and not
    // just their placeholders.
    const QByteArray a = ExtraerParrafo(cp1252::encode("#inicio_" + grid.name() + "#"), pagina);
    const QByteArray b = ExtraerParrafo(cp1252::encode("#fin_" + grid.name() + "#"), pagina);
    if (a.isEmpty() || b.isEmpty())
        return;
    const qsizetype s = pagina.indexOf(a);
    // The end marker is searched only after the start marker, so markers in the wrong order leave
    // the page alone.
    const qsizetype t = pagina.indexOf(b, s + a.size());
    if (s < 0 || t < 0)
        return;
    const QByteArray seccion = pagina.mid(s + a.size(), t - s - a.size());
    // An empty section leaves the page unchanged, markers included.
    if (seccion.isEmpty())
        return;
    QByteArray copias;
    for (int r = 1; r < grid.RowCount(); ++r) {
        QByteArray copia = seccion;
        for (int c = 0; c < grid.ColCount(); ++c) {
            const QString n = grid.name() + QLatin1Char('_') + QString::number(c + 1);
            const QByteArray marca = cp1252::encode(QLatin1Char('#') + n + QLatin1Char('#'));
            // Columns named act_6 and act_7 may hold several lines and follow the
            // paragraph-per-line rule. Every other column gets a plain exact-case replace.
            if (n == QLatin1String("act_6") || n == QLatin1String("act_7"))
                RellenarLineas(grid.cell(c, r), marca, copia);
            else
                copia.replace(marca, valorPagina(grid.cell(c, r)));
        }
        copias += copia;
    }
    // Everything from the start paragraph through the end paragraph is replaced by the copies, so
    // a grid with no data rows removes the whole block.
    pagina.replace(s, t + b.size() - s, copias);
}

namespace {
// Start and length of the first block from `abre` through `cierra`, or a negative start.
std::pair<qsizetype, qsizetype> bloque(const QByteArray &pagina, const QByteArray &abre, const QByteArray &cierra)
{
    const qsizetype s = pagina.indexOf(abre);
    // The closing text is searched from the opening's start. A missing opening gives -1 without a
    // second search.
    const qsizetype e = s < 0 ? -1 : pagina.indexOf(cierra, s);
    if (e < 0)
        return {-1, 0};
    // The length runs through the end of cierra: "<style>a</style>" at 0 gives start 0 and length
    // 16.
    return {s, e + cierra.size() - s};
}

QByteArray extraer(const QByteArray &pagina, const QByteArray &abre, const QByteArray &cierra)
{
    const auto [s, n] = bloque(pagina, abre, cierra);
    return s < 0 ? QByteArray() : pagina.mid(s, n);
}

QByteArray reemplazar(const QByteArray &pagina, const QByteArray &abre, const QByteArray &cierra, const QByteArray &nuevo)
{
    const auto [s, n] = bloque(pagina, abre, cierra);
    if (s < 0)
        return pagina;
    QByteArray r = pagina;
    r.replace(s, n, nuevo);
    return r;
}
} // namespace

QByteArray ExtraerEstilo(const QByteArray &pagina)
{
    return extraer(pagina, "<style>", "</style>");
}

QByteArray ReemplazarEstilo(const QByteArray &pagina, const QByteArray &estilo)
{
    return reemplazar(pagina, "<style>", "</style>", estilo);
}

QByteArray ExtraerCabecera(const QByteArray &pagina)
{
    // The opening is "<header" without ">", so a tag with attributes is found too.
    return extraer(pagina, "<header", "</header>");
}

QByteArray ReemplazarCabecera(const QByteArray &pagina, const QByteArray &cabecera)
{
    return reemplazar(pagina, "<header", "</header>", cabecera);
}

void SombrearCelda(QByteArray &estilo, const QByteArray &pagina, const QByteArray &marca)
{
    const qsizetype p = pagina.indexOf(marca);
    if (p <= 0)
        return;
    // The cell taken is the nearest "<td " starting at or before the byte just before the
    // placeholder.
    const qsizetype td = pagina.lastIndexOf("<td ", p - 1);
    if (td < 0)
        return;
    const qsizetype finTd = pagina.indexOf("</td>", td);
    if (finTd < 0)
        return;
    const QByteArray celda = pagina.mid(td, finTd + 5 - td);
    const qsizetype k = celda.indexOf("class");
    if (k < 0)
        return;
    // k + 7 skips the seven bytes of `class="`, so the class must follow directly as class="name".
    // The name runs to the next quote.
    const qsizetype comilla = celda.indexOf('"', k + 7);
    if (comilla < 0)
        return;
    const QByteArray clase = celda.mid(k + 7, comilla - k - 7);
    // The first text in the style that starts with "." and the class name is taken as its rule,
    // which runs to its first "}".
    const qsizetype r = estilo.indexOf("." + clase);
    if (r < 0)
        return;
    const qsizetype llave = estilo.indexOf('}', r);
    if (llave < 0)
        return;
    QByteArray regla = estilo.mid(r, llave + 1 - r);
    const qsizetype bg = regla.indexOf("background-color");
    if (bg < 0)
        return;
    const qsizetype pc = regla.indexOf(';', bg);
    if (pc < 0)
        return;
    // Only the first background-color declaration in the rule is rewritten, through its ';'. A
    // rule without one is not touched.
    regla.replace(bg, pc + 1 - bg, "background-color:#EFEFEF;");
    estilo.replace(r, llave + 1 - r, regla);
}

void QuitarFila(QByteArray &pagina, const QByteArray &marca)
{
    const qsizetype p = pagina.indexOf(marca);
    if (p < 0)
        return;
    // Searching back from the placeholder itself finds the nearest "<tr" at or before it. The +5
    // below removes the "</tr>" as well.
    const qsizetype s = pagina.lastIndexOf("<tr", p);
    const qsizetype e = pagina.indexOf("</tr>", p);
    if (s < 0 || e < 0)
        return;
    pagina.remove(s, e + 5 - s);
}

void CallarTablaVacia(QByteArray &pagina, const QByteArray &marca)
{
    const qsizetype p = pagina.indexOf(marca);
    if (p < 0)
        return;
    const qsizetype s = pagina.lastIndexOf("<table", p);
    if (s < 0)
        return;
    // The "<empty" element must begin after the table's start and end before the placeholder, or
    // nothing changes.
    const qsizetype e = pagina.indexOf("<empty", s);
    if (e < 0 || e > p)
        return;
    const qsizetype f = pagina.indexOf("</empty>", e);
    if (f < 0 || f > p)
        return;
    // The +8 covers "</empty>", so the element and its content become the self-closing "<empty/>".
    pagina.replace(e, f + 8 - e, "<empty/>");
}

void ColorCheck(QByteArray &estilo, const QString &nombre, const QString &color)
{
    const QByteArray n = cp1252::encode(nombre);
    if (!estilo.contains(".check" + n))
        return;
    // This is an exact-text replace: a rule for this name written with other spacing or another
    // colour stays as it was.
    estilo.replace(".check" + n + "{background-color:#FFFFFF;width:6em;}",
                   ".check" + n + "{background-color:" + cp1252::encode(color) + ";width:6em;}");
}

QByteArray IncrustarImagen(const QByteArray &pagina, const QString &nombre, const QImage &imagen)
{
    const QByteArray jpeg = codificarJpeg(imagen);
    // The entry is found by the name followed directly by "</name>".
    const QByteArray entrada = cp1252::encode(nombre) + "</name>";
    const qsizetype p = pagina.indexOf(entrada);
    if (p < 0)
        return pagina;
    const qsizetype e = pagina.indexOf("</content>", p);
    if (e < 0)
        return pagina;
    QByteArray r = pagina;
    // Everything from the name through the old content is rewritten. The "</content>" at e is kept
    // and closes the new content.
    r.replace(p, e - p, entrada + "\r\n<content>" + StreamB64(jpeg));
    return r;
}

void DividirTexto(const QString &texto, const QString &separador, QStringList &lista)
{
    // An empty separator would match everywhere, so the whole text becomes one piece.
    if (separador.isEmpty()) {
        lista << texto;
        return;
    }
    QString resto = texto;
    // Each separator found ends one piece, and the search restarts on the rest. "a,,b" with ","
    // gives "a", "", "b", and "a," gives "a", "".
    for (qsizetype i = resto.indexOf(separador); i >= 0; i = resto.indexOf(separador)) {
        lista << resto.left(i);
        resto = resto.mid(i + separador.size());
    }
    lista << resto;
}

} // namespace vv::annex
