#pragma once
// A stored application document for form tests: the current version's header and the given
// `datos` content, written encrypted as the document `nombre` of the documents folder, with
// its own folder. Header-only: only targets that link the core library include it.
#include "core/identidad.h"
#include "core/tcrypto.h"

#include <QDir>
#include <QString>

namespace vvtest {

// One `campo` of a stored field list.
inline QString campoPrueba(const QString &nombre, const QString &valor)
{
    return QStringLiteral("<campo><nombre>%1</nombre><valor>%2</valor></campo>").arg(nombre, valor);
}

inline void escribirDocumentoPrueba(const QString &nombre, const QString &datos)
{
    const QByteArray xml = (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera>"
                                           "<versionform>DIR19</versionform><versionproy>23/07/2019</versionproy>"
                                           "<version>1.0</version><hash/><estado/><codigoZEVEZ/></cabecera>"
                                           "<datos>%1</datos></solicitud>")
                                .arg(datos))
                               .toUtf8();
    QDir().mkpath(vv::identidad::GetRutaSolicitudes());
    QDir().mkpath(vv::identidad::carpetaSolicitud(nombre));
    vv::TCrypto().encryptToFile(xml, vv::identidad::ficheroSolicitud(nombre));
}

// A collaborative project's document whose `anexos` hold the given company records; `campos`
// are further stored fields of the project.
inline void escribirDocumentoColaborativo(const QString &nombre, const QString &anexos,
                                          const QString &campos = QString())
{
    escribirDocumentoPrueba(nombre, QStringLiteral("<campos>%1%2</campos><tablas/><anexos>%3</anexos>")
                                        .arg(campoPrueba(QStringLiteral("projtipus"),
                                                         QString::fromUtf8("Col·laboratius Empresa + Desenvolupador")),
                                             campos, anexos));
}

} // namespace vvtest
