#pragma once
// What every start of a Java tool shares: the runtime's options that keep it from files outside
// the program's reach, and the check of the files it will read before it starts.
#include <QString>
#include <QStringList>

namespace vv {

// The environment entry that hands the Java launcher its options, `opciones` after the ones
// every start takes, so that the command line stays as given. Among those: no performance data
// file under /tmp/hsperfdata_<user>, where a pipe or a file another local user put would hold
// the runtime.
QString entornoJava(const QString &opciones = {});

// The largest file a tool reads (an archive of its classes, the runtime's class data archive, a
// page it converted): far above any real one.
constexpr qint64 kLimiteFicheroHerramienta = qint64(256) << 20;
// The largest header and footer template: a few lines of text.
constexpr qint64 kLimitePlantillaCabecera = qint64(1) << 20;

// Checks, without waiting, that `ruta` is a plain file (a link judged by what it leads to) of at
// most `limite` bytes, as the program's own reads are, so that a tool never waits on a pipe nor
// reads a file without end. Throws FicheroNoNormal, the error of a file that cannot be opened,
// or FicheroDesmesurado (textoFicheroMalmes), each naming the file.
void comprobarLecturaHerramienta(const QString &ruta, qint64 limite = kLimiteFicheroHerramienta);

// The same for a header and footer template: one far too large is said to be damaged.
void comprobarPlantillaCabecera(const QString &ruta);
// The text of a damaged header and footer template; it names the file.
QString textoPlantillaMalmesa(const QString &ruta);

// Checks every archive the runtime loads from the Java folder: the class path's "<folder>/*"
// takes every name there that ends in ".jar" or ".JAR", whatever it is.
void comprobarArchivosJava(const QString &carpetaJava);

} // namespace vv
