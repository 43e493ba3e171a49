/*
 * Gives a minimal document window that shows the document's name in a centred label. Opening reads
 * the encrypted document only to keep the state from its header. Every request for forms or a PDF
 * answers with the not-available text: the form builders throw it as a VvError and the PDF
 * requests show it as information.
 */
#include "shell/tempdocumentwindow.h"

#include "core/prompter.h"
#include "core/programfolder.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/identidad.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vv::shell {

TempDocumentWindow::TempDocumentWindow(QWidget *parent) : DocumentWindow(parent)
{
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    resize(640, 450);
}

bool TempDocumentWindow::AbrirSolicitud(const QString &nombre)
{
    const QString ruta = identidad::ficheroSolicitud(nombre);
    // A load that fails is not caught here, so its exception reaches the caller; the only value
    // ever returned is true.
    XmlDocument doc = FicheroDatos::loadEncryptedDocument(ruta);
    // Only the header's state is kept; the rest of the document is dropped when doc goes out of
    // scope.
    m_estado = FicheroDatos::GetSolicitud(doc).Get_Cabecera().Get_Estado();
    SetNombreSolicitud(nombre);
    setWindowTitle(QString::fromUtf8("Sol·licitud: ") + nombre);
    return true;
}

void TempDocumentWindow::SetNombreSolicitud(const QString &nombre)
{
    m_nombre = nombre;
    m_label->setText(nombre);
}

// No package without the application form.
std::unique_ptr<TXMLTFORMS> TempDocumentWindow::ConstruirFormularios(bool, const QString &)
{
    throw VvError(funcionNoDisponible());
}
std::unique_ptr<TXMLTFORMS> TempDocumentWindow::ConstruirFormulariosSinCodigo(bool, const QString &)
{
    throw VvError(funcionNoDisponible());
}
// The PDF requests only inform, while the form builders throw, so a caller of these two sees no
// failure.
void TempDocumentWindow::GenerarPDF(bool, TXMLTFORMS *) { prompter().info(funcionNoDisponible()); }
void TempDocumentWindow::GenerarPDFDefinitivo() { prompter().info(funcionNoDisponible()); }

} // namespace vv::shell
