#include "core/widgets/dialogfactory.h"

#include "core/widgets/idioma.h"

#include <QApplication>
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
    DevolverActivacion activacion(&dialogo);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

} // namespace

namespace {
// The window the last modal gave its activation back to.
QPointer<QWidget> &ultimaDevuelta()
{
    static QPointer<QWidget> ventana;
    return ventana;
}
} // namespace

DevolverActivacion::DevolverActivacion(const QWidget *modal)
{
    QWidget *padre = modal ? modal->parentWidget() : nullptr;
    QWidget *ventana = padre ? padre->window() : QApplication::activeWindow();
    // Opened as another modal closes (a field's help right after its refusal), the activation
    // given back to the window under them has not arrived yet: that window is the one to return
    // to, not the modal just closed nor no window at all.
    if (!ventana || ventana == modal || !ventana->isVisible())
        ventana = ultimaDevuelta();
    m_ventana = ventana;
}

DevolverActivacion::~DevolverActivacion()
{
    // Always asked, even when the window looks active already: on an X server that view lags
    // behind the server's, and a modal closed before its own activation arrived leaves the
    // window looking active while the server gives the focus to no window. Asked after the
    // modal was hidden, the server handles it after the modal's own focus changes.
    if (m_ventana && m_ventana->isVisible())
        m_ventana->activateWindow();
    ultimaDevuelta() = m_ventana;
}

int QtDialogFactory::exec(QDialog &dialog)
{
    DevolverActivacion activacion(&dialog);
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
