#include "core/widgets/visortexto.h"

#include "core/atomicfile.h"
#include "core/prompter.h"
#include "core/widgets/guard.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace vv {
namespace {

// The local file a resource name stands for, resolved as the view resolves it: against the page
// shown, then in the search paths. Empty for a name that is no local file (a resource of the
// program, an address).
QString ficheroDeRecurso(const QUrl &nombre, const QUrl &pagina, const QStringList &carpetas)
{
    QUrl url = nombre;
    if (url.isRelative() && pagina.isLocalFile() && QFileInfo(pagina.toLocalFile()).isAbsolute())
        url = pagina.resolved(url);
    QString ruta;
    if (url.scheme().isEmpty())
        ruta = url.path();
    else if (url.isLocalFile())
        ruta = url.toLocalFile();
    if (ruta.isEmpty() || QFileInfo(ruta).isAbsolute())
        return ruta;
    for (const QString &carpeta : carpetas) {
        const QString enCarpeta = QDir(carpeta).filePath(ruta);
        if (identidadDe(enCarpeta, Enlaces::Seguir))
            return enCarpeta;
    }
    return {};
}

// What stands for a picture that cannot be shown: the toolkit's own sign for it.
QImage sinImagen()
{
    QImage imagen(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (imagen.isNull()) {
        imagen = QImage(1, 1, QImage::Format_ARGB32);
        imagen.fill(Qt::transparent);
    }
    return imagen;
}

} // namespace

std::optional<QByteArray> leerFicheroAyuda(const QString &ruta)
{
    if (!identidadDe(ruta, Enlaces::Seguir))
        return std::nullopt;
    return readWholeFile(ruta, kLimiteAyuda);
}

QVariant VisorTexto::loadResource(int type, const QUrl &name)
{
    if (!name.scheme().isEmpty() && !name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    const bool pagina = type == QTextDocument::HtmlResource || type == QTextDocument::MarkdownResource;
    if (pagina)
        m_rechazo.clear();
    QByteArray bytes;
    ejecutarProtegido([&] {
        const QString ruta = ficheroDeRecurso(name, source(), searchPaths());
        if (ruta.isEmpty())
            return;
        try {
            if (const auto leidos = leerFicheroAyuda(ruta))
                bytes = *leidos;
        } catch (const VvError &e) {
            if (!pagina)
                return;
            m_rechazo = e.text();
            prompter().info(e.text());
        }
    });
    // Never left without an answer: the document, and its picture handler, would then open the
    // name themselves, and wait.
    if (type == QTextDocument::ImageResource) {
        QImage imagen;
        if (!imagen.loadFromData(bytes))
            imagen = sinImagen();
        return imagen;
    }
    return bytes;
}

} // namespace vv
