#include "core/widgets/dialogfactory.h"

#include <QFileDialog>

namespace vv {

int QtDialogFactory::exec(QDialog &dialog)
{
    return dialog.exec();
}

QString QtDialogFactory::existingDirectory(QWidget *parent, const QString &caption,
                                           const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString QtDialogFactory::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogFactory::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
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
