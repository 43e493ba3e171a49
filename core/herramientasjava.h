#pragma once
// What every start of a Java tool shares: the runtime's options that keep it from files outside
// the program's reach, and the check of the files it will read before it starts.
#include "core/carpeta.h"
#include "core/vverror.h"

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

// The text of a damaged header and footer template; it names the file.
QString textoPlantillaMalmesa(const QString &ruta);

// A run's folder that could not be made or filled for want of room or of rights: its text is the
// cause alone, naming the work folder (never a run's own folder, which the user does not know),
// and `errnum()` the system's error.
class ErrorCarpetaEjecucion : public VvError {
public:
    ErrorCarpetaEjecucion(const QString &causa, int errnum) : VvError(causa, causa), m_errnum(errnum) {}
    int errnum() const { return m_errnum; }

private:
    int m_errnum;
};

// The names the program gives the folders of its tool runs, in "<Java folder>/temporals".
inline const QLatin1String kPrefijoEjecucion(".vvjava-");

// The folder of one run of the Java tools: made new by the run, readable by its owner only, in
// "<Java folder>/temporals" (the Java folder and that one opened without following a link), and
// locked while the run lives, so that a start's clean-up tells it from what a killed run left.
// The tools' code, their class data archive and templates are copied in after they are checked,
// the tools are started in it and given only what is in it, and what they write is read back
// from it; it goes, with everything in it, through the folder it opened, when the object goes.
class CarpetaEjecucion {
public:
    // Throws VvError, naming the folder, when the Java folder or its work folder is a link, or
    // when the run's folder cannot be made. A missing work folder is made.
    explicit CarpetaEjecucion(const QString &carpetaJava);
    ~CarpetaEjecucion();
    CarpetaEjecucion(const CarpetaEjecucion &) = delete;
    CarpetaEjecucion &operator=(const CarpetaEjecucion &) = delete;

    const Carpeta &carpeta() const { return m_carpeta; }
    // Its path without a final separator, and that of an entry in it, for the tools' command
    // lines (they are started in the folder itself, through its descriptor).
    const QString &ruta() const { return m_carpeta.ruta(); }
    QString ruta(const QString &nombre) const { return m_carpeta.ruta(nombre); }
    // The path, in the Java folder, of its file `nombre`: the name the user knows it by.
    QString rutaJava(const QString &nombre) const { return m_java.ruta(nombre); }
    // The work folder the run's folder is in, as messages name it.
    const QString &rutaTrabajo() const { return m_temporales.ruta(); }

    // Copies the file `nombre` of the Java folder here, as it is when checked: a plain file (a
    // link judged by what it leads to), opened without waiting, of at most `limite` bytes. Throws
    // FicheroNoNormal, the error of a file that cannot be opened or FicheroDesmesurado
    // (textoFicheroMalmes), each naming the file of the Java folder, or ErrorCarpetaEjecucion
    // when the copy cannot be written (nothing is left of it then); its contents when
    // `contenido` is given (a small file, read whole).
    void copiarDeJava(const QString &nombre, qint64 limite = kLimiteFicheroHerramienta,
                      QByteArray *contenido = nullptr) const;
    // Copies every archive of the Java folder (every name ending in ".jar" or ".JAR").
    void copiarArchivosJava() const;
    // Whether the Java folder holds an entry `nombre` (a link that leads nowhere holds none).
    bool hayEnJava(const QString &nombre) const;

private:
    Carpeta m_java, m_temporales, m_carpeta;
    QString m_nombre;
};

// What a killed run left: the run folders in "<carpetaJava>/temporals" that no running program
// holds, removed whole. Nothing else is touched, and nothing behind a link: a Java folder or a
// work folder that is a link is left alone.
void LimpiarEjecucionesInterrumpidas(const QString &carpetaJava);

} // namespace vv
