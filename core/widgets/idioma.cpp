#include "core/widgets/idioma.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vv {
namespace {

// The columns of Qt's file system model.
constexpr int kColumnaTamano = 1;
constexpr int kColumnaFecha = 3;

// Qt's file model writes sizes and dates with the system's locale; these write them with the
// application's.
class ModeloFicherosLocal : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *fuente = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !fuente || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex i = mapToSource(index);
        if (index.column() == kColumnaFecha)
            return QLocale().toString(fuente->lastModified(i), QLocale::ShortFormat);
        if (index.column() == kColumnaTamano && !fuente->isDir(i))
            return QLocale().formattedDataSize(fuente->size(i));
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QString rutaTraduccionQt()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ca.qm");
}

QTranslator *instalarIdiomaQt(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    auto *traductor = new QTranslator(&app);
    if (!traductor->load(rutaTraduccionQt()) || !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        return nullptr;
    }
    return traductor;
}

void prepararDialogoFicheros(QFileDialog &dialogo)
{
    // Qt's own dialog, in the application's language whatever the desktop's.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setProxyModel(new ModeloFicherosLocal(&dialogo));
}

} // namespace vv
