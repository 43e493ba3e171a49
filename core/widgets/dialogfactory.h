#pragma once
// Every modal dialog of the system is shown through one DialogFactory, and so are the standard
// file and folder choosers. The application uses the real one (exec() shows the dialog); tests
// install a scripted fake that answers without showing anything.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>
#include <utility>

class QWidget;

namespace vv {

class DialogFactory {
public:
    virtual ~DialogFactory() = default;
    // Shows the dialog modally and answers its result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog &dialog) = 0;
    // Standard choosers; an empty text when cancelled.
    virtual QString existingDirectory(QWidget *parent, const QString &caption,
                                      const QString &dir) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    // Called for every dialog made through create(); the real factory does nothing.
    virtual void created(QDialog &) {}
};

// Held while a modal window is open: when it closes, the window that opened it (the modal's
// parent window, else the window active at the opening) gets its activation back. A desktop
// without a window manager gives it to no window, and the form's focus would then move without
// the focus changes that its fields' exit checks follow.
class DevolverActivacion {
public:
    explicit DevolverActivacion(const QWidget *modal);
    ~DevolverActivacion();
    DevolverActivacion(const DevolverActivacion &) = delete;
    DevolverActivacion &operator=(const DevolverActivacion &) = delete;

private:
    QPointer<QWidget> m_ventana;
};

// The real factory: QDialog::exec() and Qt's own QFileDialog (prepararDialogoFicheros).
class QtDialogFactory : public DialogFactory {
public:
    int exec(QDialog &dialog) override;
    QString existingDirectory(QWidget *parent, const QString &caption,
                              const QString &dir) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
};

// The installed factory; the real one when none is installed.
DialogFactory &dialogFactory();
// Installs `f` (not owned); nullptr restores the real one. Returns the previous one.
DialogFactory *setDialogFactory(DialogFactory *f);

// Creates a dialog owned by the caller and tells the factory about it.
template <class D, class... Args>
std::unique_ptr<D> createDialog(Args &&...args)
{
    auto d = std::make_unique<D>(std::forward<Args>(args)...);
    dialogFactory().created(*d);
    return d;
}

// Shows a dialog modally through the installed factory.
inline int execDialog(QDialog &dialog) { return dialogFactory().exec(dialog); }

} // namespace vv
