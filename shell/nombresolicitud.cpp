/*
 * Filters typed names character by character, trims and validates document names, and guards
 * folder deletion inside a root folder. FiltroNombre drops characters as they are typed,
 * recortarNombre and nombreSolicitudValido judge the finished name, and nombreCabeEnDisco checks
 * its length in bytes. estaDentroDe resolves links only up to the parent of a path, so
 * borrarCarpetaDentro, which runs it first, removes a link itself and never what it points to.
 */
#include "shell/nombresolicitud.h"

#include "core/atomicfile.h"
#include "core/carpeta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vv {
namespace {

bool esControl(QChar c)
{
    // C0 controls (below 32), DEL (127) and the C1 controls (128–159).
    const ushort u = c.unicode();
    return u < 32 || (u >= 127 && u < 160);
}

bool esBlanco(QChar c) { return c == QLatin1Char(' ') || c.isSpace(); }

// Invisible format characters (zero-width space and joiners, direction marks, byte-order mark).
bool esFormato(QChar c) { return c.category() == QChar::Other_Format; }

// Used only for trimming the ends; nombreSolicitudValido tests blanks, controls and format
// characters separately, because blanks inside a name are allowed.
bool esInvisible(QChar c) { return esBlanco(c) || esControl(c) || esFormato(c); }

// Absolute, cleaned path with the longest existing prefix resolved through links.
QString resolver(const QString &ruta)
{
    QString abs = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    QString head = abs;
    QString tail;
    // Walks up to the longest existing prefix, e.g. "/a/b/c/d" with only "/a/b" existing gives
    // head "/a/b" and tail "/c/d"; the root "/" itself is never tested, so a path with no other
    // existing prefix comes back unresolved.
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            head.clear();
            break;
        }
        tail = head.mid(slash) + tail;
        head.truncate(slash);
    }
    if (head.isEmpty())
        return abs;
    // canonicalFilePath is empty when it cannot resolve, so the unresolved head is kept then.
    const QString canon = QFileInfo(head).canonicalFilePath();
    return QDir::cleanPath((canon.isEmpty() ? head : canon) + tail);
}

} // namespace

bool esCaracterDescartado(QChar c)
{
    switch (c.unicode()) {
    case '"': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return true;
    default:
        return false;
    }
}

QString filtrarNombre(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (!esCaracterDescartado(c))
            out.append(c);
    return out;
}

QString recortarNombre(const QString &texto)
{
    qsizetype b = 0, e = texto.size();
    while (b < e && esInvisible(texto[b]))
        ++b;
    while (e > b && esInvisible(texto[e - 1]))
        --e;
    return texto.mid(b, e - b);
}

bool nombreSolicitudValido(const QString &nombre)
{
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        return false;
    const QChar last = nombre.back();
    if (last == QLatin1Char('.') || esBlanco(last))
        return false;
    bool visible = false;
    for (QChar c : nombre) {
        if (esControl(c) || esCaracterDescartado(c))
            return false;
        visible = visible || !(esBlanco(c) || esFormato(c));
    }
    // A name of nothing but blanks and invisible format characters looks empty in the list.
    return visible;
}

bool nombreCabeEnDisco(const QString &nombre, const QString &extension)
{
    // Counts UTF-8 bytes, not characters: 126 "ò" (2 bytes each) plus a 4-byte extension is 256
    // bytes and is refused, though only 130 characters long.
    return (nombre + extension).toUtf8().size() <= kMaxBytesNombreFichero;
}

QString textoCopiaMassaLlarga()
{
    return QString::fromUtf8("El nom de la còpia seria massa llarg per a un fitxer. Renombri la sol·licitud amb un "
                             "nom més curt abans de duplicar-la.");
}

QString textoCarpetaOcupada()
{
    return QString::fromUtf8("A la carpeta de sol·licituds ja hi ha una carpeta amb aquest nom, que no pertany a cap "
                             "sol·licitud. Triï un altre nom.");
}

QString textoNombreNoValido()
{
    return QString::fromUtf8("El nom de la sol·licitud no és vàlid: no pot acabar en punt ni en "
                             "espai, ni contenir caràcters de control.");
}

FiltroNombre::FiltroNombre(int maximo, QObject *parent) : QValidator(parent), m_maximo(maximo) {}

QValidator::State FiltroNombre::validate(QString &input, int &pos) const
{
    // The cursor is moved to the filtered length of the text before it, e.g. "a/b" with the cursor
    // after "b" becomes "ab" with the cursor at 2; text still too long after filtering is Invalid,
    // so the edit is refused.
    const QString before = input.left(pos);
    QString filtered = filtrarNombre(input);
    if (filtered.size() > m_maximo)
        return Invalid;
    pos = filtrarNombre(before).size();
    input = filtered;
    return Acceptable;
}

void FiltroNombre::fixup(QString &input) const
{
    input = filtrarNombre(input).left(m_maximo);
}

bool esCarpetaPropia(const QString &ruta)
{
    // No entry, or an entry of any type but Carpeta, gives false.
    const auto e = entradaDe(QFile::encodeName(ruta));
    return e && e->tipo == TipoEntrada::Carpeta;
}

bool estaDentroDe(const QString &ruta, const QString &raiz)
{
    if (ruta.isEmpty() || raiz.isEmpty())
        return false;
    // The link itself is what a delete removes, so resolve only its folder.
    const QFileInfo fi(QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()));
    const QString name = fi.fileName();
    // A path such as "/" has no file name; "." and ".." would name the folder itself or its
    // parent, not something inside.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString parent = resolver(fi.absolutePath());
    const QString root = resolver(raiz);
    const QString path = QDir::cleanPath(parent + QLatin1Char('/') + name);
    // The trailing slash keeps "/docsX/y" from matching root "/docs"; root "/docs" itself gives
    // path "/docs", which lacks the prefix "/docs/".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

bool borrarCarpetaDentro(const QString &ruta, const QString &raiz)
{
    if (!estaDentroDe(ruta, raiz))
        return false;
    const QFileInfo fi(QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()));
    // The parent is opened with Enlaces::Seguir, consistent with estaDentroDe resolving the parent
    // through links.
    const Carpeta padre = Carpeta::abrir(fi.absolutePath(), Enlaces::Seguir);
    const auto e = padre.entrada(fi.fileName());
    // Nothing at ruta already counts as success, as long as the parent could be opened.
    if (!e)
        return padre.abierta();
    // A link is removed itself, never followed.
    if (e->tipo == TipoEntrada::Enlace)
        return padre.borrar(fi.fileName());
    // A plain file is never deleted here.
    if (e->tipo != TipoEntrada::Carpeta)
        return false;
    return padre.borrarCarpeta(fi.fileName());
}

} // namespace vv
