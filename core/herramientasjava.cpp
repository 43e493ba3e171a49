#include "core/herramientasjava.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/vverror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vv {

QString entornoJava(const QString &opciones)
{
    QString o = QStringLiteral("JDK_JAVA_OPTIONS=-XX:-UsePerfData");
    if (!opciones.isEmpty())
        o += QLatin1Char(' ') + opciones;
    return o;
}

QString textoPlantillaMalmesa(const QString &ruta)
{
    return QString::fromUtf8("La plantilla de capçaleres i peus de pàgina \"") + ruta
        + QString::fromUtf8("\" està malmesa: és molt més gran que cap plantilla.");
}

namespace {

bool esArchivoJava(const QString &nombre)
{
    return nombre.endsWith(QLatin1String(".jar")) || nombre.endsWith(QLatin1String(".JAR"));
}

// The sentence of a Java folder or work folder that cannot serve a run, with its cause.
[[noreturn]] void carpetaNoUtil(const QString &ruta, int errnum)
{
    const QString texto = errnum == ENOTDIR
        ? QString::fromUtf8("La carpeta \"") + ruta
              + QString::fromUtf8("\" de les eines Java és un enllaç o no és una carpeta: el programa no hi treballa. "
                                  "Torneu a instal·lar el programa.")
        : QString::fromUtf8("No s'ha pogut preparar la carpeta de treball de les eines Java a \"") + ruta
              + QStringLiteral("\".");
    const QString causa = errnum == ENOTDIR ? QString() : causaFallo(errnum, ruta, OperacionFichero::Escribir);
    throw VvError(causa.isEmpty() ? texto : texto + QLatin1Char('\n') + causa, causa);
}

// Empties the opened folder `dentro`, named `nombre` in `padre`, and removes it while it is still
// that folder.
void borrarEjecucion(const Carpeta &padre, const QString &nombre, const Carpeta &dentro)
{
    if (const auto lista = dentro.nombres())
        for (const QString &n : *lista)
            dentro.borrarTodo(n);
    if (const auto yo = dentro.identidad())
        padre.borrarSiEs(nombre, *yo);
}

} // namespace

CarpetaEjecucion::CarpetaEjecucion(const QString &carpetaJava)
{
    QString j = carpetaJava;
    while (j.size() > 1 && j.endsWith(QLatin1Char('/')))
        j.chop(1);
    m_java = Carpeta::abrir(j, Enlaces::NoSeguir);
    if (!m_java.abierta() && m_java.error() == ENOENT) {
        // Without it the tools are missing and say so when run; their work folder is made all
        // the same, in the program folder.
        const QFileInfo fi(j);
        Carpeta::abrir(fi.path(), Enlaces::Seguir).crearCarpeta(fi.fileName(), 0700);
        m_java = Carpeta::abrir(j, Enlaces::NoSeguir);
    }
    if (!m_java.abierta())
        carpetaNoUtil(j, m_java.error());
    const QString temporales = QStringLiteral("temporals");
    if (!m_java.entrada(temporales) && !m_java.crearCarpeta(temporales, 0700) && errno != EEXIST)
        carpetaNoUtil(m_java.ruta(temporales), errno);
    m_temporales = m_java.sub(temporales);
    if (!m_temporales.abierta())
        carpetaNoUtil(m_temporales.ruta(), m_temporales.error());
    int errnum = 0;
    for (int intento = 0; intento < 100; ++intento) {
        const QString nombre = QFileInfo(nombrePropio(m_temporales.ruta(QStringLiteral("java")), kPrefijoEjecucion)).fileName();
        if (!m_temporales.crearCarpeta(nombre, 0700)) {
            errnum = errno;
            if (errnum == EEXIST)
                continue;
            break;
        }
        Carpeta hecha = m_temporales.sub(nombre);
        // Held from here on: a start's clean-up meanwhile took it for a killed run's when it
        // got it first, and then it is no more at its name.
        if (hecha.abierta()
            && bloquearNombrado(hecha.fd(), m_temporales.fd(), QFile::encodeName(nombre)) == 0) {
            m_nombre = nombre;
            m_carpeta = std::move(hecha);
            return;
        }
        errnum = hecha.abierta() ? ENOENT : hecha.error();
    }
    if (errnum == ENOSPC || errnum == EDQUOT || errnum == EACCES || errnum == EROFS)
        throw ErrorCarpetaEjecucion(causaFallo(errnum, m_temporales.ruta(QStringLiteral("x")), OperacionFichero::Escribir),
                                    errnum);
    carpetaNoUtil(m_temporales.ruta(), errnum ? errnum : EEXIST);
}

CarpetaEjecucion::~CarpetaEjecucion()
{
    if (!m_nombre.isEmpty())
        borrarEjecucion(m_temporales, m_nombre, m_carpeta);
}

bool CarpetaEjecucion::hayEnJava(const QString &nombre) const
{
    return m_java.abierta() && entradaEn(m_java.fd(), QFile::encodeName(nombre), Enlaces::Seguir).has_value();
}

void CarpetaEjecucion::copiarDeJava(const QString &nombre, qint64 limite, QByteArray *contenido) const
{
    const QString origen = m_java.ruta(nombre);
    Apertura a = abrirSinEsperar(m_java.fd(), QFile::encodeName(nombre), O_RDONLY, Enlaces::Seguir);
    if (a.noNormal()) {
        if (S_ISDIR(a.modo))
            throw errorFichero(origen, EISDIR, OperacionFichero::Leer);
        const QString texto = textoFicheroNoNormal(origen, tipoNoNormal(a.modo));
        throw FicheroNoNormal(texto, texto);
    }
    if (!a.abierto())
        throw errorFichero(origen, a.error, OperacionFichero::Leer);
    struct stat st {};
    if (::fstat(a.fd.fd(), &st) != 0)
        throw errorFichero(origen, errno, OperacionFichero::Leer);
    if (st.st_size > limite)
        throw FicheroDesmesurado(textoFicheroMalmes(origen), textoFicheroMalmes(origen));
    // Told as a file of the work folder: the run's own folder is nothing the user knows.
    const auto noEscrita = [&](int errnum) {
        m_carpeta.borrar(nombre);
        return ErrorCarpetaEjecucion(causaFallo(errnum, m_temporales.ruta(nombre), OperacionFichero::Escribir), errnum);
    };
    Descriptor copia = m_carpeta.crear(nombre, 0600);
    if (!copia.valido())
        throw noEscrita(errno);
    QByteArray leido;
    CopiaDescriptor c;
    if (contenido) {
        leido = leerTodo(a.fd.fd(), origen, limite);
        c.bytes = leido.size();
        for (qsizetype hecho = 0; hecho < leido.size() && !c.errorEscritura;) {
            const ssize_t n = ::write(copia.fd(), leido.constData() + hecho, size_t(leido.size() - hecho));
            if (n < 0 && errno != EINTR)
                c.errorEscritura = errno;
            else if (n > 0)
                hecho += n;
        }
    } else {
        // It may grow while copied: what goes past the limit is not taken.
        c = copiarDescriptor(a.fd.fd(), copia.fd(), limite);
    }
    if (c.errorLectura) {
        m_carpeta.borrar(nombre);
        throw errorFichero(origen, c.errorLectura, OperacionFichero::Leer);
    }
    if (c.errorEscritura)
        throw noEscrita(c.errorEscritura);
    if (c.bytes > limite) {
        m_carpeta.borrar(nombre);
        throw FicheroDesmesurado(textoFicheroMalmes(origen), textoFicheroMalmes(origen));
    }
    if (const int cerrado = copia.cerrar())
        throw noEscrita(cerrado);
    if (contenido)
        *contenido = std::move(leido);
}

void CarpetaEjecucion::copiarArchivosJava() const
{
    const auto lista = m_java.nombres();
    if (!lista)
        throw errorFichero(m_java.ruta(), errno, OperacionFichero::Leer);
    QStringList nombres = *lista;
    nombres.sort();
    // Named pipes and devices are taken too, and refused: the runtime would have opened them. A
    // link that leads nowhere the runtime passes over, and so does this.
    for (const QString &nombre : nombres)
        if (esArchivoJava(nombre) && hayEnJava(nombre))
            copiarDeJava(nombre);
}

void LimpiarEjecucionesInterrumpidas(const QString &carpetaJava)
{
    QString j = carpetaJava;
    while (j.size() > 1 && j.endsWith(QLatin1Char('/')))
        j.chop(1);
    const Carpeta java = Carpeta::abrir(j, Enlaces::NoSeguir);
    const Carpeta temporales = java.sub(QStringLiteral("temporals"));
    if (!temporales.abierta())
        return;
    for (const QString &nombre : temporales.nombres().value_or(QStringList())) {
        if (!esNombrePropio(nombre, kPrefijoEjecucion))
            continue;
        const Carpeta dentro = temporales.sub(nombre);
        // One a running program holds is its run's.
        if (dentro.abierta() && bloquearNombrado(dentro.fd(), temporales.fd(), QFile::encodeName(nombre)) == 0)
            borrarEjecucion(temporales, nombre, dentro);
    }
}

} // namespace vv
