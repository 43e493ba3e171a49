/*
 * Builds the Accept/Cancel bar of a dialog. Two actions, parented to the dialog, are each wired to
 * their handler through alDisparar. A tool bar shows them as text-only buttons. A horizontal
 * layout centres that tool bar between two stretches and is returned for the caller to place below
 * its content.
 */
#include "dialogs/barraaceptar.h"

#include "core/widgets/guard.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace vv::dialogs {

BarraAceptarCancelar crearBarraAceptarCancelar(QDialog &dialog, std::function<void()> aceptar,
                                               std::function<void()> cancelar)
{
    BarraAceptarCancelar barra;
    // The dialog is the parent of each action, so it owns it; the object names let the actions be
    // looked up by name.
    barra.aceptar = new QAction(QStringLiteral("Accepta"), &dialog);
    barra.aceptar->setObjectName(QStringLiteral("aceptar"));
    alDisparar(barra.aceptar, std::move(aceptar));
    barra.cancelar = new QAction(QString::fromUtf8("Cancel·la"), &dialog);
    barra.cancelar->setObjectName(QStringLiteral("cancelar"));
    alDisparar(barra.cancelar, std::move(cancelar));
    auto *bar = new QToolBar(&dialog);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(barra.aceptar);
    bar->addAction(barra.cancelar);
    // Tool-bar buttons take no focus: pressing one leaves the field being edited to the handler.
    for (QAction *a : {barra.aceptar, barra.cancelar})
        if (QWidget *b = bar->widgetForAction(a))
            b->setFocusPolicy(Qt::NoFocus);
    // The layout has no parent until the caller adds it; the stretches on both sides keep the bar
    // centred.
    auto *layout = new QHBoxLayout;
    layout->addStretch();
    layout->addWidget(bar);
    layout->addStretch();
    barra.layout = layout;
    return barra;
}

} // namespace vv::dialogs
