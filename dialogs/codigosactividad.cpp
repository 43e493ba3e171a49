/*
 * Helpers without widgets for the activity and technology-code search dialogs. PartesDelimitadas
 * scans a delimited text, honouring double quotes. DividirCodigo uses it to count a code's
 * dot-separated parts, and LeerCodisSIC stores that mark with each row of the plain list. comparar
 * and RegistrosCoincidentes decide matches without regard to case, and LineasActividad gives a
 * row's height in lines.
 */
#include "dialogs/codigosactividad.h"

#include "core/listas.h"
#include "core/griddata.h"
#include "core/textutil.h"
#include "dialogs/busquedamunicipio.h"

namespace vv::dialogs {

namespace {

// Codes 1 to 32 count as blank; NUL is left out because the scan stops at it.
bool esBlanco(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

} // namespace

QStringList PartesDelimitadas(const QString &texto, QChar delimitador)
{
    const QChar comilla = QLatin1Char('"');
    QStringList partes;
    // A NUL character ends the text, as it ends the list the parts are read from.
    const qsizetype nul = texto.indexOf(QChar(0));
    const qsizetype n = nul < 0 ? texto.size() : nul;
    qsizetype i = 0;
    while (i < n && esBlanco(texto.at(i)))
        ++i;
    while (i < n) {
        QString parte;
        if (texto.at(i) == comilla) {
            ++i;
            while (i < n) {
                if (texto.at(i) == comilla) {
                    // A doubled quote inside quotes gives one quote: "a""b" yields a"b.
                    if (i + 1 < n && texto.at(i + 1) == comilla) {
                        parte += comilla;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Inside quotes, blanks and delimiters are kept; a quote left open takes the rest
                // of the text.
                parte += texto.at(i++);
            }
        } else {
            const qsizetype inicio = i;
            // An unquoted part ends at a blank or at the delimiter, so "a b" gives two parts and
            // "a..b" gives a, an empty part and b.
            while (i < n && !esBlanco(texto.at(i)) && texto.at(i) != delimitador)
                ++i;
            parte = texto.mid(inicio, i - inicio);
        }
        partes.append(parte);
        while (i < n && esBlanco(texto.at(i)))
            ++i;
        if (i < n && texto.at(i) == delimitador) {
            // Only a delimiter that is the very last character adds an empty part: "a." gives a
            // and an empty part, while "a. " gives only a.
            if (i + 1 == n)
                partes.append(QString());
            do {
                ++i;
            } while (i < n && esBlanco(texto.at(i)));
        }
    }
    return partes;
}

QString DividirCodigo(const QString &codigo)
{
    // For example, "01.2.3" has three parts and gives "1"; "01.2" gives "0".
    return PartesDelimitadas(codigo, QLatin1Char('.')).size() == 3 ? QStringLiteral("1") : QStringLiteral("0");
}

bool comparar(const QString &celda, const QString &texto)
{
    // startsWith ignores whatever follows the matched prefix, so a trailing blank in the cell does
    // not matter.
    return !texto.isEmpty() && celda.startsWith(texto, Qt::CaseInsensitive);
}

QList<int> RegistrosCoincidentes(const L_registros &lista, const QString &texto)
{
    QList<int> indices;
    if (texto.isEmpty())
        return indices;
    for (int i = 0; i < lista.size(); ++i) {
        const registro &r = lista.at(i);
        if (r.codigo.contains(texto, Qt::CaseInsensitive) || r.descripcion.contains(texto, Qt::CaseInsensitive))
            indices.append(i);
    }
    return indices;
}

int LineasActividad(const QString &texto, int anchoGrid, int anchoPrimeraColumna)
{
    // For example, a 400-pixel grid with a 100-pixel first column leaves 275 pixels for
    // charsPerLine to turn into characters.
    return wrappedLineCount(texto, charsPerLine(anchoGrid - anchoPrimeraColumna - 25));
}

QList<FilaCodiSic> LeerCodisSIC(const QByteArray &plain)
{
    QList<FilaCodiSic> filas;
    for (const QString &linea : lineasDeLista(plain, UltimaLinea::Cierre)) {
        // SepararTab2 splits at the first TAB into code and description.
        const auto [codigo, descripcion] = SepararTab2(linea);
        filas.append({codigo, descripcion, DividirCodigo(codigo)});
    }
    return filas;
}

} // namespace vv::dialogs
