#include "form/carpetadocumento.h"

#include "core/identidad.h"
#include "core/solicitud.h"
#include "shell/nombresolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vv::form {

namespace {


bool esFicheroPlano(const QFileInfo &fi)
{
    return !fi.isSymLink() && fi.isFile();
}

// The folder to work in, or empty when it must not be touched: a name that cannot be a
// document's, a missing folder, a symbolic link, or anything that resolves outside the
// documents folder.
QString carpetaSegura(const QString &nombreSolicitud)
{
    if (!nombreSolicitudValido(nombreSolicitud))
        return {};
    const QString carpeta = CarpetaDocumento(nombreSolicitud);
    if (!esCarpetaPropia(carpeta) || !MotivoCarpetaNoPropia(carpeta).isEmpty())
        return {};
    return carpeta;
}

void borrarSalvo(const QString &nombreSolicitud, const QString &conservar)
{
    const QString carpeta = carpetaSegura(nombreSolicitud);
    if (carpeta.isEmpty())
        return;
    const QString guardado = QFileInfo(conservar).fileName();
    const QDir dir(carpeta);
    for (const QString &nombre : ObtenerFicherosDeDirectorio(nombreSolicitud)) {
        if (nombre == guardado)
            continue;
        const QString ruta = dir.filePath(nombre);
        if (esFicheroPlano(QFileInfo(ruta)))
            QFile::remove(ruta);
    }
}

} // namespace

QString CarpetaDocumento(const QString &nombreSolicitud)
{
    return identidad::carpetaSolicitud(nombreSolicitud);
}

QString MotivoCarpetaNoPropia(const QString &carpeta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(carpeta).constData(), &st) != 0)
        return {};
    const QString documentos = QDir(identidad::GetDirSolicitudes()).dirName();
    const QString inicio = QString::fromUtf8("La carpeta del document \"%1\" ").arg(QDir::toNativeSeparators(carpeta));
    if (S_ISLNK(st.st_mode))
        return inicio + QString::fromUtf8("és un enllaç, no una carpeta de \"%1\".").arg(documentos);
    if (!S_ISDIR(st.st_mode))
        return inicio + QString::fromUtf8("és un fitxer, no una carpeta de \"%1\".").arg(documentos);
    if (!estaDentroDe(carpeta, identidad::GetRutaSolicitudes()))
        return inicio + QString::fromUtf8("és fora de \"%1\".").arg(documentos);
    return {};
}

QStringList ObtenerFicherosDeDirectorio(const QString &nombreSolicitud)
{
    QStringList out;
    try {
        const QString carpeta = carpetaSegura(nombreSolicitud);
        if (carpeta.isEmpty())
            return out;
        const QFileInfoList lista = QDir(carpeta).entryInfoList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &fi : lista)
            if (esFicheroPlano(fi))
                out << fi.fileName();
    } catch (...) {
        // A folder that cannot be listed simply has nothing to clean.
        out.clear();
    }
    return out;
}

void ComprobarIntegridadDirectorioGuardar(const QString &nombreSolicitud, const QString &conservar)
{
    borrarSalvo(nombreSolicitud, conservar);
}

void ComprobarIntegridadDirectorio(const QString &nombreSolicitud,
                                   const FicheroDatos::TXMLSolicitudType &raiz)
{
    // Read without the typed getters: they would add missing elements to the tree.
    QString conservar;
    const XmlElement *datos = raiz.node() ? raiz.node()->find(QStringLiteral("datos")) : nullptr;
    const XmlElement *campos = datos ? datos->find(QStringLiteral("campos")) : nullptr;
    if (campos) {
        // The last entry of a name is the one the loaders applied.
        for (const XmlElement *campo : campos->elements(QStringLiteral("campo"))) {
            const XmlElement *nombre = campo->find(QStringLiteral("nombre"));
            if (nombre && nombre->text() == QLatin1String("ruta")) {
                const XmlElement *valor = campo->find(QStringLiteral("valor"));
                conservar = valor ? valor->text() : QString();
            }
        }
    }
    borrarSalvo(nombreSolicitud, conservar);
}

} // namespace vv::form
