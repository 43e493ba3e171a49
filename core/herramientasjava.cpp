#include "core/herramientasjava.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/vverror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace vv {

QString entornoJava(const QString &opciones)
{
    QString o = QStringLiteral("JDK_JAVA_OPTIONS=-XX:-UsePerfData");
    if (!opciones.isEmpty())
        o += QLatin1Char(' ') + opciones;
    return o;
}

void comprobarLecturaHerramienta(const QString &ruta, qint64 limite)
{
    const FicheroLectura f = abrirFicheroNormal(ruta);
    struct stat st {};
    if (::fstat(f.fd(), &st) != 0)
        throw errorFichero(ruta, errno, OperacionFichero::Leer);
    if (st.st_size > limite)
        throw FicheroDesmesurado(textoFicheroMalmes(ruta), textoFicheroMalmes(ruta));
}

QString textoPlantillaMalmesa(const QString &ruta)
{
    return QString::fromUtf8("La plantilla de capçaleres i peus de pàgina '") + ruta
        + QString::fromUtf8("' està malmesa: és molt més gran que cap plantilla.");
}

void comprobarPlantillaCabecera(const QString &ruta)
{
    try {
        comprobarLecturaHerramienta(ruta, kLimitePlantillaCabecera);
    } catch (const FicheroDesmesurado &) {
        throw VvError(textoPlantillaMalmesa(ruta), textoPlantillaMalmesa(ruta));
    }
}

void comprobarArchivosJava(const QString &carpetaJava)
{
    const QDir carpeta(carpetaJava);
    // Named pipes and devices are listed too: the runtime would open them. A link that leads
    // nowhere it passes over, and so does this.
    for (const QString &nombre : carpeta.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        if ((nombre.endsWith(QLatin1String(".jar")) || nombre.endsWith(QLatin1String(".JAR")))
            && QFileInfo::exists(carpeta.filePath(nombre)))
            comprobarLecturaHerramienta(carpeta.filePath(nombre));
}

} // namespace vv
