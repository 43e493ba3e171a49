/*
 * Implements VentanaPrueba, a document window whose only content is the document's name in a
 * centred label. Opening decrypts the stored file found from the name, takes the state from its
 * header, and only then sets the name and title. The form and PDF builders throw ParteNoInstalada,
 * so any call to them fails at once.
 */
#include "shell/ventanaprueba.h"

#include "core/programfolder.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/identidad.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace vv;
using namespace vv::shell;

namespace vvtest {

VentanaPrueba::VentanaPrueba(QWidget *parent) : DocumentWindow(parent)
{
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    resize(640, 450);
}

bool VentanaPrueba::AbrirSolicitud(const QString &nombre)
{
    const QString ruta = identidad::ficheroSolicitud(nombre);
    // This returns true whenever the load and header lookup return; it has no false path of its
    // own.
    XmlDocument doc = FicheroDatos::loadEncryptedDocument(ruta);
    m_estado = FicheroDatos::GetSolicitud(doc).Get_Cabecera().Get_Estado();
    SetNombreSolicitud(nombre);
    setWindowTitle(QString::fromUtf8("Sol·licitud: ") + nombre);
    return true;
}

void VentanaPrueba::SetNombreSolicitud(const QString &nombre)
{
    m_nombre = nombre;
    // The label mirrors the name, so a rename by the documents panel is visible.
    m_label->setText(nombre);
}

// No package without the application form.
std::unique_ptr<TXMLTFORMS> VentanaPrueba::ConstruirFormularios(bool, const QString &)
{
    throw ParteNoInstalada("VentanaPrueba::ConstruirFormularios");
}
std::unique_ptr<TXMLTFORMS> VentanaPrueba::ConstruirFormulariosSinCodigo(bool, const QString &)
{
    throw ParteNoInstalada("VentanaPrueba::ConstruirFormulariosSinCodigo");
}
void VentanaPrueba::GenerarPDF(bool, TXMLTFORMS *) { throw ParteNoInstalada("VentanaPrueba::GenerarPDF"); }
void VentanaPrueba::GenerarPDFDefinitivo() { throw ParteNoInstalada("VentanaPrueba::GenerarPDFDefinitivo"); }

} // namespace vvtest
