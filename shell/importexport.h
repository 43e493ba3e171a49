#pragma once
// Import and export of documents: documents travel as they are stored, encrypted, byte for
// byte, each with the attachment folder of the same name beside it.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace vv {
class BloqueoDocumento;
}

namespace vv::shell {

class TUPanel;

// The import's name dialog.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QPushButton *Accepta = nullptr;
    QPushButton *Cancela = nullptr;
    bool Cancelado = false;

public slots:
    void AceptaExecute();
    void CancelaExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The export's folder chooser: a folder tree and the editable path `Ruta`.
class TSelDir : public QDialog {
    Q_OBJECT
public:
    explicit TSelDir(QWidget *parent = nullptr);
    QTreeView *ArbolDir = nullptr;
    QLineEdit *Ruta = nullptr;
    QPushButton *Accepta = nullptr;
    QPushButton *Cancela = nullptr;
    bool Aceptado = false;

public slots:
    void AceptaExecute();
    void CancelaExecute();
    void done(int result) override; // closing accepted is refused while Ruta is no folder

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFileSystemModel *m_modelo = nullptr;
};

// 1 when the import ran (also cancelled, or stopped at a file that is no document), -1 when
// it failed; then `causa` (when given) gets the cause in Catalan, when known. A document whose
// copy failed is not imported at all; those imported before it stay. A document open in a
// window, of this program or of another, is not replaced: the user is told that it is open
// (before being asked whether to replace it) and the import stops there, that document
// untouched. A folder of the documents folder that belongs to no document is never taken: the
// user is told and asked for another name.
int ImportarSolicitudes(TUPanel &panel, QString *causa = nullptr);
// 1 when the export ran or was cancelled, -1 when it failed; then `causa` (when given) gets the
// cause in Catalan, when known. A failed export leaves the destination as it was.
int ExportarSolicitudes(TUPanel &panel, QString *causa = nullptr);

// Holds the document `nombre` of the documents folder while a copy reads it (export, "Duplica"):
// what another program writes to it meanwhile would give a copy of a document that never was.
// None, the user told (textoOrigenEnUso), while another program holds it; throws as
// BloqueoDocumento for a lock file that cannot be used.
std::unique_ptr<BloqueoDocumento> reservarOrigen(const QString &nombre);
QString textoOrigenEnUso(const QString &nombre);

// The import's file chooser (several files): the chosen paths, empty when cancelled.
using SelectorImportacion = std::function<QStringList(QWidget *parent)>;
SelectorImportacion setSelectorImportacion(SelectorImportacion selector);

} // namespace vv::shell
