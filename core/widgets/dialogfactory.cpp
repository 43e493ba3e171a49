#include "core/widgets/dialogfactory.h"

#include "core/widgets/idioma.h"

#include <QFileDialog>

namespace vv {
namespace {

// The one chosen path; empty when cancelled.
QString elegido(QFileDialog &dialogo)
{
    prepararDialogoFicheros(dialogo);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

} // namespace

int QtDialogFactory::exec(QDialog &dialog)
{
    return dialog.exec();
}

QString QtDialogFactory::existingDirectory(QWidget *parent, const QString &caption,
                                           const QString &dir)
{
    QFileDialog dialogo(parent, caption, dir);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    return elegido(dialogo);
}

QString QtDialogFactory::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    QFileDialog dialogo(parent, caption, dir, filter);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    return elegido(dialogo);
}

QString QtDialogFactory::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    QFileDialog dialogo(parent, caption, dir, filter);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    return elegido(dialogo);
}

namespace {
DialogFactory *&installed()
{
    static DialogFactory *f = nullptr;
    return f;
}
} // namespace

DialogFactory &dialogFactory()
{
    static QtDialogFactory real;
    return installed() ? *installed() : real;
}

DialogFactory *setDialogFactory(DialogFactory *f)
{
    DialogFactory *old = installed();
    installed() = f;
    return old;
}

} // namespace vv
