#include "shell/tnsolicitud.h"

#include "core/fileutil.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/identidad.h"
#include "shell/nombresolicitud.h"
#include "core/widgets/guard.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vv::shell {

TNsolicitud::TNsolicitud(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Nsolicitud"));
    setWindowTitle(QString::fromUtf8("Nova sol·licitud"));
    m_label = new QLabel(QStringLiteral("Nom:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->setValidator(new FiltroNombre(50, Edit1));
    Accepta = new QPushButton(QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    Accepta->setEnabled(false);
    Cancela = new QPushButton(QString::fromUtf8("Cancel·la"), this);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    for (QPushButton *b : {Accepta, Cancela})
        b->setAutoDefault(false);
    auto *grupo = new QGroupBox(QStringLiteral("Ajuda"), this);
    ayuda2 = new QTextBrowser(grupo);
    ayuda2->setObjectName(QStringLiteral("ayuda2"));
    ayuda2->setPlainText(QString::fromUtf8(
        "Si han sol·licitat ajudes a DUDAV amb anterioritat, un cop que hagin creat la sol·licitud, "
        "els recomanem introduir primer el camp NIF per poder recuperar automàticament les dades "
        "que disposem."));
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(ayuda2);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Accepta);
    buttons->addWidget(Cancela);
    layout->addLayout(buttons);
    layout->addWidget(grupo);

    conectarProtegido(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { Accepta->setEnabled(!t.isEmpty()); });
    connect(Accepta, &QPushButton::clicked, this, protegido(this, &TNsolicitud::AceptaExecute));
    connect(Cancela, &QPushButton::clicked, this, protegido(this, &TNsolicitud::CancelaExecute));
}

void TNsolicitud::CrearSolicitud(const QString &nombre)
{
    const QString carpeta = identidad::GetRutaSolicitudes();
    XmlDocument doc = FicheroDatos::newSolicitudDocument(
        identidad::GetAplicacion(), identidad::GetFechaVersion(), identidad::GetVersion());
    QDir().mkpath(carpeta);
    // A folder that is already there is never taken over: the first save would clean its
    // files away. Nothing is written then.
    const QString sub = QDir(carpeta).filePath(nombre);
    if (QFileInfo::exists(sub) || QFileInfo(sub).isSymLink())
        throw VvError(textoCarpetaOcupada());
    if (!QDir().mkdir(sub))
        throw errorCarpeta(QDir::toNativeSeparators(sub), errno);
    try {
        FicheroDatos::saveEncryptedDocument(doc, QDir(carpeta).filePath(nombre + identidad::GetExtension()));
    } catch (...) {
        QDir().rmdir(sub);
        throw;
    }
}

void TNsolicitud::AceptaExecute()
{
    const QString nombre = recortarNombre(Edit1->text());
    Edit1->setText(nombre);
    if (nombre.isEmpty())
        return;
    if (!nombreSolicitudValido(nombre)) {
        prompter().info(textoNombreNoValido());
        return;
    }
    const QString fichero = identidad::ficheroSolicitud(nombre);
    if (QFileInfo::exists(fichero)) {
        prompter().info(QString::fromUtf8("Existeix una sol·licitud amb aquest nom."));
        return;
    }
    if (hayEntrada(identidad::carpetaSolicitud(nombre))) {
        prompter().info(textoCarpetaOcupada());
        return;
    }
    try {
        CrearSolicitud(nombre);
    } catch (const VvError &e) {
        prompter().error(e.text());
        return;
    }
    accept();
}

void TNsolicitud::CancelaExecute() { reject(); }

void TNsolicitud::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!Edit1->text().isEmpty())
            AceptaExecute();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vv::shell
