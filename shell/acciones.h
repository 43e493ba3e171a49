#pragma once
// The main window's actions, declared once as data (name, caption, menu, tool bar, shortcut,
// hint, handler), and the handlers, which work on the active document window. Every handler
// runs inside a guard that shows a failure's text instead of letting it reach the event loop.
#include "core/widgets/guard.h"

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace vv::shell {

class DocumentWindow;
class TFPrincipal;

class Acciones;
using Manejador = void (Acciones::*)();

struct AccionDef {
    const char *nombre;     // objectName of the QAction
    const char *caption;    // the action's caption
    const char *categoria;
    const char *menu;       // title of its menu, nullptr when on none
    const char *menuItem;   // its item's caption on that menu
    bool separadorAntes;    // a separator precedes the item
    const char *barra;      // objectName of its tool bar, nullptr when on none
    int posicionBarra;      // place within that tool bar, from 0
    const char *atajo;      // portable shortcut text, nullptr when none
    const char *hint;       // nullptr when it has none
    const char *textoBoton; // caption on its tool-bar button when it differs, else nullptr
    Manejador manejador;
};

// Every action of the main window, in the order of its menus.
const QList<AccionDef> &tablaAcciones();
// What the user is told when a field's refused text stopped a document action: what was not
// done (`sinHacer`), and why.
QString textoAccionDetenida(const QString &sinHacer);
// The menu titles and the tool bars, in their order on the window.
const QList<const char *> &menusPrincipales();
const QList<const char *> &barrasPrincipales();

class Acciones {
public:
    explicit Acciones(TFPrincipal &principal);

    // Runs the action's handler inside the guard.
    void ejecutar(const AccionDef &def);
    // The one place that decides which actions are enabled.
    void actualizarHabilitadas();

    // Handlers.
    void NuevaExecute();
    void PanelExecute();
    void GuardarExecute();
    void SalirExecute();
    void EditCutExecute();
    void EditCopyExecute();
    void EditPasteExecute();
    void BorradorExecute();
    void ValidarExecute();
    void ImprimirExecute();
    void EditarExecute();
    void Action1Execute();
    void FuncajudaExecute();
    void WebExecute();
    void ConfigCentralExecute();
    void AcercadeExecute();
    void WindowCascadeExecute();
    void WindowTileHorizontalExecute();
    void WindowTileVerticalExecute();
    void EnviarExecute();
    void ConfIntExecute();
    void Action3Execute();

    // The shared validation: clears the error list, validates, and docks the list at the bottom
    // when it holds entries. Answers whether problems were found.
    bool validarDocumento(DocumentWindow &documento);

private:
    // The active document when one is open and its pending field check lets the action go on.
    // When the check refuses the field's text and `sinHacer` is given ("No s'han desat les
    // dades"), the user is told that and why, after the refusal: the action does not wait for
    // the field to be mended.
    DocumentWindow *documentoListo(const QString &sinHacer = {});
    void editar(const char *slot);

    TFPrincipal &m_principal;
};

} // namespace vv::shell
