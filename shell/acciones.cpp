/*
 * Each named action is described once in a static table: its caption, menu placement, tool bar
 * placement, shortcut, hint and the Acciones member that handles it. Acciones::ejecutar runs that
 * handler through ejecutarProtegido and then refreshes which window-arrangement and edit actions
 * are enabled. Most document handlers first ask documentoListo for the active window, which must
 * accept leaving its current field. They then go through validarDocumento, which answers true when
 * errors were found, so that callers stop. The window handlers cascade or tile the visible
 * subwindows of the MDI area.
 */
#include "shell/acciones.h"

#include "core/prompter.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "shell/documentwindow.h"
#include "shell/shellservices.h"
#include "shell/tferrores.h"
#include "shell/tfprincipal.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScopeGuard>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>
#include <exception>

namespace vv::shell {

namespace {

const char *const kFitxer = "&Fitxer";
const char *const kModificacio = "&Modificació";
const char *const kSolicitud = "&Sol·licitud";
const char *const kAjuda = "&Ajuda";
const char *const kFinestra = "F&inestra";


} // namespace

// The table is built on the first call as a function-local static and returned by reference, so
// references into it stay valid for the life of the program. Four entries (Action2, Enviar,
// ConfInt, Action3) have a null menu and menu item, and six have a null tool bar. Action2 and
// Enviar share EnviarExecute.
const QList<AccionDef> &tablaAcciones()
{
    // name, caption, category, menu, menu item, separator, tool bar, place, shortcut, hint, button text, handler
    static const QList<AccionDef> tabla = {
        {"Nueva", "Nova", "Fitxer", kFitxer, "&Nova", false, "MArchivo", 1, nullptr, "Nova", nullptr, &Acciones::NuevaExecute},
        {"Panel", "Panell de control", "Fitxer", kFitxer, "&Panell de control", false, "MArchivo", 2, nullptr,
         "Panell de control", nullptr, &Acciones::PanelExecute},
        {"Guardar", "Desa", "Fitxer", kFitxer, "&Desa", false, "MArchivo", 3, nullptr, "Desa", nullptr, &Acciones::GuardarExecute},
        {"Salir", "Surt", "Fitxer", kFitxer, "&Surt", false, "MArchivo", 0, nullptr, "Surt", nullptr, &Acciones::SalirExecute},
        {"EditCut1", "Retallar", "Modificació", kModificacio, "&Retallar", false, "ActionToolBar1", 2, "Ctrl+X", "Retallar",
         nullptr, &Acciones::EditCutExecute},
        {"EditCopy1", "Copiar", "Modificació", kModificacio, "C&opiar", false, "ActionToolBar1", 1, "Ctrl+C", "Copiar", nullptr,
         &Acciones::EditCopyExecute},
        {"EditPaste1", "Enganxar", "Modificació", kModificacio, "&Enganxar", false, "ActionToolBar1", 0, "Ctrl+V", "Enganxar",
         nullptr, &Acciones::EditPasteExecute},
        {"Borrador", "Generar esborrany", "Sol·licitud", kSolicitud, "&Generar esborrany", false, "MValidar", 1, nullptr,
         "Generar esborrany", nullptr, &Acciones::BorradorExecute},
        {"Validar", "Validar document", "Sol·licitud", kSolicitud, "&Validar document", false, "MValidar", 0, nullptr,
         "Validar document", nullptr, &Acciones::ValidarExecute},
        {"Imprimir", "Validar i generar annex sol·licitud", "Sol·licitud", kSolicitud, "Validar i generar annex sol·licitud",
         false, "MImprimir", 0, nullptr, "Validar i generar annex sol·licitud", nullptr, &Acciones::ImprimirExecute},
        {"Editar", "Editar", "Sol·licitud", kSolicitud, "&Editar", false, "MImprimir", 2, nullptr, nullptr, nullptr,
         &Acciones::EditarExecute},
        {"Action1", "Imprimir Errors", "Sol·licitud", kSolicitud, "I&mprimir Errors", true, "MImprimir", 1, nullptr,
         "Imprimir Errors", nullptr, &Acciones::Action1Execute},
        {"Funcajuda", "Funcionamet de l'aplicació", "Ajuda", kAjuda, "&Funcionamet de l'aplicació", false, nullptr, 0, nullptr,
         "Funcionamet de l'aplicació", nullptr, &Acciones::FuncajudaExecute},
        {"Web", "Web de DUDAV", "Ajuda", kAjuda, "&Web de DUDAV", false, nullptr, 0, nullptr, nullptr, nullptr,
         &Acciones::WebExecute},
        {"ConfigCentral", "Configuració", "Ajuda", kAjuda, "Configuració", false, "Merrores", 0, "Ctrl+G", "Confi&guració",
         "&Configuració", &Acciones::ConfigCentralExecute},
        {"Acercade", "Quant a l'aplicació ...", "Ajuda", kAjuda, "&Quant a l'aplicació ...", true, nullptr, 0, nullptr,
         "Quant a l'aplicació ...", nullptr, &Acciones::AcercadeExecute},
        {"WindowCascade1", "Trencada", "Finestra", kFinestra, "&Trencada", false, "MVentana", 2, nullptr, "Trencada", nullptr,
         &Acciones::WindowCascadeExecute},
        {"WindowTileHorizontal1", "Mosaic horitzontal", "Finestra", kFinestra, "&Mosaic horitzontal", false, "MVentana", 1,
         nullptr, "Mosaic horitzontal", nullptr, &Acciones::WindowTileHorizontalExecute},
        {"WindowTileVertical1", "Mosaic vertical", "Finestra", kFinestra, "M&osaic vertical", false, "MVentana", 0, nullptr,
         "Mosaic vertical", nullptr, &Acciones::WindowTileVerticalExecute},
        {"Action2", "Obtenir Codi DUDAV", "Sol·licitud", nullptr, nullptr, false, nullptr, 0, nullptr, "Obtenir Codi DUDAV",
         nullptr, &Acciones::EnviarExecute},
        {"Enviar", "Envío de datos", "Sol·licitud", nullptr, nullptr, false, nullptr, 0, nullptr, "Presentación por internet",
         nullptr, &Acciones::EnviarExecute},
        {"ConfInt", "Conf. Internet", "Ajuda", nullptr, nullptr, false, nullptr, 0, nullptr, "Conf. Internet", nullptr,
         &Acciones::ConfIntExecute},
        {"Action3", "Configurar &Impressió", "Ajuda", nullptr, nullptr, false, nullptr, 0, nullptr, "Configurar Impressió",
         nullptr, &Acciones::Action3Execute},
    };
    return tabla;
}

const QList<const char *> &menusPrincipales()
{
    // These are the same constants as the table's menu column, listed in this order.
    static const QList<const char *> menus = {kFitxer, kModificacio, kSolicitud, kAjuda, kFinestra};
    return menus;
}

const QList<const char *> &barrasPrincipales()
{
    // These names match the tool bar column of the table; "Merrores" is used only by
    // ConfigCentral.
    static const QList<const char *> barras = {"MArchivo", "ActionToolBar1", "MValidar", "MImprimir", "Merrores", "MVentana"};
    return barras;
}

Acciones::Acciones(TFPrincipal &principal) : m_principal(principal) {}

// The refresh runs after every handler, because a handler may open or close windows or change
// whether the active document has a code.
void Acciones::ejecutar(const AccionDef &def)
{
    ejecutarProtegido([&] { (this->*def.manejador)(); });
    actualizarHabilitadas();
}

void Acciones::actualizarHabilitadas()
{
    // Every window-arrangement action is enabled when at least one document window exists. An
    // action that accion does not find comes back null and is skipped.
    const bool hay = m_principal.hayVentanas();
    DocumentWindow *activa = m_principal.activa();
    for (const char *n : {"WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1"})
        if (QAction *a = m_principal.accion(QLatin1String(n)))
            a->setEnabled(hay);
    // The document windows decide it: enabled exactly when the active document has a code.
    if (QAction *a = m_principal.accion(QStringLiteral("Editar")))
        a->setEnabled(activa && activa->TieneCodigo());
}

// For example, "No s'han desat les dades" gives that text followed by a colon and the explanation
// that the field under the cursor refused the typed value.
QString textoAccionDetenida(const QString &sinHacer)
{
    return sinHacer
        + utf8(": el camp on és el cursor no admetia el valor escrit. Corregeixi'l i torni-ho a provar.");
}

// The caller gets null when no document is active or when the active document refuses to continue.
// With empty sinHacer, as in ValidarExecute, the refusal is silent; otherwise the user is told
// which action was not carried out.
DocumentWindow *Acciones::documentoListo(const QString &sinHacer)
{
    DocumentWindow *doc = m_principal.activa();
    if (!doc)
        return nullptr;
    if (!doc->PuedeContinuar()) {
        if (!sinHacer.isEmpty())
            prompter().info(textoAccionDetenida(sinHacer));
        return nullptr;
    }
    return doc;
}

// The language is set and the list is cleared before validating, so that only this run's entries
// decide the result. A true result means errors exist and the error window has been docked; a
// false result means the document passed.
bool Acciones::validarDocumento(DocumentWindow &documento)
{
    TFErrores &errores = m_principal.FErrores();
    errores.Idioma = QStringLiteral("cat");
    errores.Limpiar();
    documento.ValidarSolicitud();
    if (!errores.tieneErrores())
        return false;
    m_principal.acoplarErrores();
    return true;
}

void Acciones::NuevaExecute() { m_principal.servicios().nuevaSolicitud(&m_principal); }
void Acciones::PanelExecute() { m_principal.servicios().abrirPanel(&m_principal); }

void Acciones::GuardarExecute()
{
    if (DocumentWindow *doc = documentoListo(utf8("No s'han desat les dades")))
        doc->GuardarSolicitud();
}

void Acciones::SalirExecute() { m_principal.close(); }

// invokeMethod calls the slot by name. If the focused widget has no cut, copy or paste slot, the
// call fails and nothing changes.
void Acciones::editar(const char *slot)
{
    // The standard edit actions work on the focused text control.
    if (QWidget *w = QApplication::focusWidget())
        QMetaObject::invokeMethod(w, slot);
}

void Acciones::EditCutExecute() { editar("cut"); }
void Acciones::EditCopyExecute() { editar("copy"); }
void Acciones::EditPasteExecute() { editar("paste"); }

void Acciones::BorradorExecute()
{
    if (DocumentWindow *doc = documentoListo(utf8("No s'ha generat l'esborrany")))
        doc->GenerarPDF(true, nullptr);
}

// Success is reported twice: the error window is shown through Mostrar(false), and then a success
// message appears.
void Acciones::ValidarExecute()
{
    DocumentWindow *doc = documentoListo();
    if (!doc || validarDocumento(*doc))
        return;
    m_principal.FErrores().Mostrar(false);
    prompter().info(utf8("Les dades han estat validades amb èxit."));
}

// The print notice appears only after validation has passed, and the annex is generated only after
// that notice.
void Acciones::ImprimirExecute()
{
    DocumentWindow *doc = documentoListo(utf8("No s'ha generat l'annex"));
    if (!doc || validarDocumento(*doc))
        return;
    m_principal.servicios().avisoImprimir(&m_principal);
    doc->GenerarSolicitud();
}

void Acciones::EditarExecute()
{
    DocumentWindow *doc = m_principal.activa();
    if (!doc)
        return;
    // The question and its outcome show over the document they concern: with the windows
    // maximized, the annex or the reopening may leave another one in front.
    m_principal.activar(doc);
    // If the user declines, the document stays locked and nothing else happens.
    if (!prompter().confirm(utf8("Modificar les dades implica que perdrà el codi de control del peu de pàgina, i haurà de "
                              "tornar a Validar i generar l'annex específic un cop fets els canvis oportuns. Desitja "
                              "modificar les dades?")))
        return;
    // Also before a refusal's message is shown.
    const auto alFrente = qScopeGuard([this, ventana = QPointer<DocumentWindow>(doc)] {
        if (ventana)
            m_principal.activar(ventana);
    });
    // The guard is alive while Desbloquear runs, so the document is brought to the front when this
    // method is left by any path. If the window has been destroyed meanwhile, the QPointer is null
    // and activation is skipped.
    doc->Desbloquear();
}

void Acciones::Action1Execute()
{
    DocumentWindow *doc = m_principal.activa();
    if (!doc)
        return;
    // Three cases apply. If the document can continue and the error window is hidden, the document
    // is revalidated first. If it cannot continue and the window is hidden, nothing is printed. If
    // the window is visible, its current list is printed or reported as clean without
    // revalidating.
    TFErrores &errores = m_principal.FErrores();
    const bool puede = doc->PuedeContinuar();
    const bool visible = errores.EsVisible();
    if (puede && !visible) {
        errores.Idioma = QStringLiteral("cat");
        errores.Limpiar();
        doc->ValidarSolicitud();
    }
    if (!puede && !visible)
        return;
    if (errores.tieneErrores())
        errores.Imprimir1Click();
    else
        prompter().info(utf8("Les dades han estat validades amb èxit."));
}

void Acciones::FuncajudaExecute() { m_principal.servicios().ayudaWeb(&m_principal); }
void Acciones::WebExecute() { m_principal.servicios().abrirWeb(); }
void Acciones::ConfigCentralExecute() { m_principal.servicios().configuracionCentral(&m_principal); }
void Acciones::AcercadeExecute() { m_principal.servicios().acercaDe(&m_principal); }
void Acciones::ConfIntExecute() { m_principal.servicios().conexionInternet(&m_principal); }
void Acciones::Action3Execute() { m_principal.servicios().configuracionJava(&m_principal); }

void Acciones::WindowCascadeExecute() { m_principal.mdiArea()->cascadeSubWindows(); }

namespace {
// Tiles the shown document windows over the whole area: one above the other at full width, or
// side by side at full height.
void mosaico(QMdiArea *area, Qt::Orientation apiladas)
{
    QList<QMdiSubWindow *> ws;
    for (QMdiSubWindow *w : area->subWindowList())
        if (!w->isMinimized() && w->isVisible())
            ws.append(w);
    if (ws.isEmpty())
        return;
    // The viewport rectangle is used, so windows tile the visible area inside the MDI area's
    // frame.
    const QRect r = area->viewport()->rect();
    const int n = int(ws.size());
    const int total = apiladas == Qt::Vertical ? r.height() : r.width();
    const int paso = total / n;
    for (int i = 0; i < n; ++i) {
        // The last window takes the remainder of the integer division. For example, a total of
        // 1000 shared by 3 windows gives 333, 333 and 334.
        const int tam = i + 1 == n ? total - i * paso : paso;
        // The window is restored first, because a maximized or minimized subwindow does not keep
        // the geometry set on it.
        ws[i]->showNormal();
        if (apiladas == Qt::Vertical)
            ws[i]->setGeometry(0, i * paso, r.width(), tam);
        else
            ws[i]->setGeometry(i * paso, 0, tam, r.height());
    }
}
} // namespace

// "Horizontal" tiling stacks the windows vertically, each one full width; 939 stacks them side by
// side, each one full height.
void Acciones::WindowTileHorizontalExecute() { mosaico(m_principal.mdiArea(), Qt::Vertical); }

void Acciones::WindowTileVerticalExecute() { mosaico(m_principal.mdiArea(), Qt::Horizontal); }

void Acciones::EnviarExecute()
{
    DocumentWindow *doc = m_principal.activa();
    if (!doc)
        return;
    // A document that already has a code is not sent again; the user is only offered printing
    // through ImprimirExecute, which validates it once more.
    if (doc->TieneCodigo()) {
        if (prompter().confirm(utf8("Aquesta sol·licitud ja ha obtingut el codi DUDAV amb anterioritat, desitja imprimir-la ara?")))
            ImprimirExecute();
        return;
    }
    // Unlike documentoListo called with a text, a refusal here shows no message.
    if (!doc->PuedeContinuar() || validarDocumento(*doc))
        return;
    OnlineRoute &ruta = m_principal.rutaEnLinea();
    if (!ruta.confirmar(&m_principal))
        return;
    // The document is saved and its data sent only when ObtenerCodigo answers 1; the document is
    // saved before EnviarDatos runs.
    if (ruta.ObtenerCodigo(*doc) == 1) {
        doc->GuardarSolicitud();
        ruta.EnviarDatos(*doc);
    }
    // This check runs whatever ObtenerCodigo answered. An empty state after the attempt clears the
    // header code and the window's code, saves the document in that state, and then shows the
    // presentation error.
    if (doc->Estado().isEmpty()) {
        doc->VaciarCodigoCabecera();
        doc->LimpiarCodigo();
        doc->GuardarSolicitud();
        doc->MostrarErrorPresentacion();
    }
}

} // namespace vv::shell
