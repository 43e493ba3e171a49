/*
 * Shows a rename dialog whose OK button is enabled only while the name field is non-empty.
 * AceptaExecute trims the typed name and writes it back into the field. It then refuses a name
 * that fails nombreSolicitudValido, or whose document file or folder already exists. A refusal
 * shows a message and returns focus to the field. On success it sets Aceptado and accepts, so the
 * caller reads the final name from nombre.
 */
#include "shell/tfrenombre.h"

#include "core/atomicfile.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/identidad.h"
#include "shell/nombresolicitud.h"
#include "core/widgets/guard.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::shell {

TFRenombre::TFRenombre(const QString &nombreAnterior, QWidget *parent)
    : QDialog(parent), NombreAnterior(nombreAnterior)
{
    setObjectName(QStringLiteral("FRenombre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Renombrar - ") + NombreAnterior);
    auto *label = new QLabel(QStringLiteral("Nom:"), this);
    nombre = new QLineEdit(this);
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setMaxLength(50);
    nombre->setValidator(new FiltroNombre(50, nombre));
    Accepta = new QPushButton(QStringLiteral("Acceptar"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    Accepta->setEnabled(false);
    cancelar2 = new QPushButton(QStringLiteral("Cancel.lar"), this);
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    // Neither button is a default button, so Enter reaches keyPressEvent below rather than
    // clicking one of them.
    for (QPushButton *b : {Accepta, cancelar2})
        b->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(nombre, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Accepta);
    buttons->addWidget(cancelar2);
    layout->addLayout(buttons);
    conectarProtegido(nombre, &QLineEdit::textChanged, this, [this](const QString &t) { Accepta->setEnabled(!t.isEmpty()); });
    connect(Accepta, &QPushButton::clicked, this, protegido(this, &TFRenombre::AceptaExecute));
    connect(cancelar2, &QPushButton::clicked, this, protegido(this, &TFRenombre::cancelar2Execute));
}

void TFRenombre::AceptaExecute()
{
    // Trimmed as a new document's name is, so that what the list shows is the name.
    const QString nuevo = recortarNombre(nombre->text());
    nombre->setText(nuevo);
    if (nuevo.isEmpty()) {
        nombre->setFocus();
        return;
    }
    if (!nombreSolicitudValido(nuevo)) {
        prompter().info(textoNombreNoValido());
        nombre->setFocus();
        return;
    }
    // Both the file and the folder for the new name must be free; a leftover folder alone also
    // blocks the name.
    if (hayEntrada(identidad::ficheroSolicitud(nuevo))) {
        prompter().info(QString::fromUtf8("Ja existeix una sol·licitud amb aquest nom."));
        nombre->setFocus();
        return;
    }
    if (hayEntrada(identidad::carpetaSolicitud(nuevo))) {
        prompter().info(textoCarpetaOcupada());
        nombre->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}

void TFRenombre::cancelar2Execute()
{
    Aceptado = false;
    reject();
}

void TFRenombre::keyPressEvent(QKeyEvent *event)
{
    // Enter with an empty field is swallowed here instead of being passed to QDialog, which would
    // otherwise close or accept the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!nombre->text().isEmpty())
            AceptaExecute();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vv::shell
