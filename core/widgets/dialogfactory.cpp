#include "core/widgets/dialogfactory.h"

#include "core/widgets/idioma.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vv {
namespace {

// The one chosen path; empty when cancelled. A `dir` that names a file is chosen at the start,
// as Qt's static choosers do.
QString elegido(QFileDialog &dialogo, const QString &dir)
{
    prepararDialogoFicheros(dialogo);
    if (!dir.isEmpty() && !QFileInfo(dir).isDir())
        dialogo.selectFile(dir);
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
    return elegido(dialogo, dir);
}

QString QtDialogFactory::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    QFileDialog dialogo(parent, caption, dir, filter);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    return elegido(dialogo, dir);
}

QString QtDialogFactory::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    QFileDialog dialogo(parent, caption, dir, filter);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    return elegido(dialogo, dir);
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
