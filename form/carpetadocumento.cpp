#include "form/carpetadocumento.h"

#include "core/carpeta.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "shell/nombresolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vv::form {

namespace {


// The document's folder, opened inside the documents folder, a link at its name refused: what is
// done in it names its entries inside the folder that was opened, so a folder swapped for a link
// meanwhile leads nowhere else. Not opened when the name cannot be a document's, or nothing
// (or no folder) has it.
Carpeta abrirCarpetaDocumento(const QString &nombreSolicitud)
{
    if (!nombreSolicitudValido(nombreSolicitud))
        return {};
    return Carpeta::abrir(identidad::GetRutaSolicitudes(), Enlaces::Seguir).sub(nombreSolicitud);
}

void borrarSalvo(const QString &nombreSolicitud, const QString &conservar)
{
    const Carpeta carpeta = abrirCarpetaDocumento(nombreSolicitud);
    if (carpeta.abierta())
        carpeta.borrarFicherosSalvo(QFileInfo(conservar).fileName());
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
    const Carpeta carpeta = abrirCarpetaDocumento(nombreSolicitud);
    // A folder that cannot be listed simply has nothing to clean.
    const auto nombres = carpeta.abierta() ? carpeta.nombres() : std::nullopt;
    if (!nombres)
        return out;
    for (const QString &n : *nombres)
        if (const auto e = carpeta.entrada(n); e && e->tipo == TipoEntrada::Fichero)
            out << n;
    out.sort();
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
