#pragma once
// The bottom bar of the shell's small windows: one "Accepta" action at the right end that
// accepts the dialog.
#include <QAction>
#include <QDialog>
#include <QSizePolicy>
#include <QStyle>
#include <QToolBar>

namespace vv::shell {

// Creates the bar `ActionToolBar1` with the action `Accepta` on `dialog`; the action is
// returned through `accepta`.
inline QToolBar *crearBarraAccepta(QDialog &dialog, QAction *&accepta)
{
    auto *barra = new QToolBar(&dialog);
    barra->setObjectName(QStringLiteral("ActionToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    accepta = new QAction(QStringLiteral("Accepta"), &dialog);
    accepta->setObjectName(QStringLiteral("Accepta"));
    accepta->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogOkButton));
    QObject::connect(accepta, &QAction::triggered, &dialog, &QDialog::accept);
    auto *espacio = new QWidget(barra);
    espacio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barra->addWidget(espacio);
    barra->addAction(accepta);
    return barra;
}

} // namespace vv::shell
