/*
 * Builds the user-facing file errors and paths. causaFallo reads a system error number as a
 * Catalan cause, ambCausa joins a heading with that cause, and errorFichero, errorCarpeta and
 * LeerFichero wrap both around a failing path. It also keeps the fonts folder, which start-up or
 * tests set under a mutex.
 */
#include "core/fileutil.h"

#include "core/atomicfile.h"
#include "core/utf8.h"

#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vv {
namespace {

// Guards g_fontsFolder, which setFontsFolder may write while DirectorioFuentes reads it.
QMutex g_fontsMutex;
QString g_fontsFolder;

QString withSlash(QString s)
{
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}


} // namespace

VvError ambCausa(const QString &texto, const QString &causa)
{
    // An empty cause gives an error with no detail and no trailing line, as happens for error
    // number 0.
    if (causa.isEmpty())
        return VvError(texto);
    return VvError(texto + QLatin1Char('\n') + causa, causa);
}

QString FicheroEnCarpeta(const QString &carpeta, const QString &nombre)
{
    // Takes the later of the last '/' and the last '\'. When neither is there the index is -1, so
    // mid(0) keeps the whole name; "a\b/c.txt" gives "c.txt".
    const qsizetype barra = std::max(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    const QString solo = nombre.mid(barra + 1);
    if (solo.isEmpty() || solo == QLatin1String(".") || solo == QLatin1String(".."))
        return {};
    return withSlash(carpeta) + solo;
}

QByteArray LeerFichero(const QString &path)
{
    try {
        return readWholeFile(path);
    } catch (const VvError &e) {
        throw ambCausa(QStringLiteral("Error leyendo archivo: ") + path, e.detail());
    }
}

QString causaFallo(int errnum, const QString &ruta, OperacionFichero op)
{
    const QString carpeta = QFileInfo(ruta).absolutePath();
    const bool escribir = op == OperacionFichero::Escribir;
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return utf8("El disc on es troba la carpeta \"") + carpeta
            + utf8("\" és ple. Alliberi espai al disc i torni-ho a provar.");
    case EROFS:
        return utf8("La carpeta \"") + carpeta + utf8("\" és en un disc de només lectura.");
    case EACCES:
    case EPERM:
        // Creating or replacing a file is refused by its folder (the new content goes in
        // beside it and takes the name).
        return escribir ? utf8("No té permís per escriure a la carpeta \"") + carpeta + QStringLiteral("\".")
                        : utf8("No té permís per llegir el fitxer \"") + ruta + QStringLiteral("\".");
    // On a write, a missing path means the folder is missing, since the file itself is about to be
    // created.
    case ENOENT:
    case ENOTDIR:
        return escribir ? utf8("La carpeta \"") + carpeta + utf8("\" no existeix.")
                        : utf8("El fitxer \"") + ruta + utf8("\" no existeix.");
    case EISDIR:
        return QStringLiteral("\"") + ruta + utf8("\" és una carpeta, no un fitxer.");
    case EEXIST:
        return utf8("Ja existeix un fitxer o una carpeta amb el nom \"") + ruta + QStringLiteral("\".");
    case ENAMETOOLONG:
        return utf8("El nom del fitxer \"") + ruta + utf8("\" és massa llarg per al sistema.");
    case EIO:
        return utf8("El disc ha fallat en llegir o escriure el fitxer \"") + ruta + QStringLiteral("\".");
    case EFBIG:
        return utf8("El fitxer \"") + ruta + utf8("\" és massa gran per al disc on es troba.");
    case EMFILE:
    case ENFILE:
        return utf8("El sistema té massa fitxers oberts. Tanqui altres programes i torni-ho a provar.");
    case EBUSY:
    case ETXTBSY:
        return utf8("El fitxer \"") + ruta + utf8("\" està sent utilitzat per un altre programa.");
    // No error number gives an empty cause, so ambCausa adds nothing.
    case 0:
        return {};
    default:
        // Any other number gives the C library's message, converted from the local 8-bit encoding.
        return utf8("El sistema ha respost: ") + QString::fromLocal8Bit(std::strerror(errnum)) + QLatin1Char('.');
    }
}

VvError errorFichero(const QString &ruta, int errnum, OperacionFichero op)
{
    const QString texto = op == OperacionFichero::Leer ? utf8("No es pot obrir el fitxer \"%1\".")
                                                       : utf8("No es pot crear el fitxer \"%1\".");
    return ambCausa(texto.arg(ruta), causaFallo(errnum, ruta, op));
}

VvError errorCarpeta(const QString &ruta, int errnum)
{
    return ambCausa(utf8("No es pot crear la carpeta \"%1\".").arg(ruta),
                    causaFallo(errnum, ruta, OperacionFichero::Escribir));
}

QString textoFicheroMalmes(const QString &ruta)
{
    return utf8("El fitxer \"") + ruta + utf8("\" està malmès o no es pot llegir.");
}

QString DirectorioWindows()
{
    return {};
}

QString DirectorioFuentes()
{
    {
        // The lock is dropped before the environment is read. A folder set with setFontsFolder is
        // checked first, then VEVERIVOV_FONTS, then the default.
        QMutexLocker lock(&g_fontsMutex);
        if (!g_fontsFolder.isEmpty())
            return withSlash(g_fontsFolder);
    }
    const QString env = qEnvironmentVariable("VEVERIVOV_FONTS");
    if (!env.isEmpty())
        return withSlash(env);
    return QStringLiteral("/usr/share/fonts/truetype/");
}

void setFontsFolder(const QString &folder)
{
    QMutexLocker lock(&g_fontsMutex);
    g_fontsFolder = folder;
}

} // namespace vv
