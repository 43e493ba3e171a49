#pragma once
// The main window: an MDI parent that hosts the open documents, holds the actions, the error
// list docked at its bottom, and decides the exit. It also publishes the program's identity and
// folder constants.
#include "shell/acciones.h"
#include "shell/docking.h"
#include "shell/documentwindow.h"
#include "core/identidad.h"

#include <QMainWindow>
#include <QMap>
#include <memory>

class QLabel;
class QMdiArea;
class QStatusBar;

namespace vv::shell {

class OnlineRoute;
class ShellServices;
class TFErrores;

class TFPrincipal : public QMainWindow, public DocumentWindowList {
    Q_OBJECT
public:
    // The services and the online route are not owned and must outlive the window.
    TFPrincipal(ShellServices &servicios, OnlineRoute &rutaEnLinea, QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // Identity and folder constants, as the rest of the system reads them through the main
    // window; they live in shell/identidad.h. Folders are relative to the program folder, with "/".
    static QString GetDirAyuda() { return identidad::GetDirAyuda(); }
    static QString GetDirListados() { return identidad::GetDirListados(); }
    static QString GetDirSolicitudes() { return identidad::GetDirSolicitudes(); }
    // The absolute documents folder, with its trailing "/".
    static QString GetRutaSolicitudes() { return identidad::GetRutaSolicitudes() + QLatin1Char('/'); }
    static bool GetEncriptar() { return identidad::GetEncriptar(); }
    static QString GetExtension() { return identidad::GetExtension(); }
    static QString GetProyecto() { return identidad::GetProyecto(); }
    static QString GetAplicacion() { return identidad::GetAplicacion(); }
    static QString GetFechaVersion() { return identidad::GetFechaVersion(); }
    static QString GetVersion() { return identidad::GetVersion(); }

    bool Catalan() const { return m_catalan; }
    void SetCatalan(bool valor) { m_catalan = valor; }
    // Set by a document window as it closes: true when it refused to close.
    bool CierreCancelado() const { return m_cierreCancelado; }
    void SetCierreCancelado(bool valor) { m_cierreCancelado = valor; }
    bool PrimeraActivacion() const { return m_primeraActivacion; }

    // Keeps the status bar the lowest control (the dock layer's change notification).
    void AjustarBarraEstado();
    // Closes every open document window, each once, in window order.
    void CerrarSolicitudes();

    TFErrores &FErrores() { return *m_errores; }
    TDockHandler &GetDockHandler() { return *m_dock; }
    TDockPanel &DockPanel3() { return *m_dockPanel3; }
    // After a validation with problems: docks the error list at the bottom and shows it.
    void acoplarErrores();
    // After a validation without problems, or when a document closes: hides it.
    void ocultarErrores();

    QMdiArea *mdiArea() const { return m_mdi; }
    QAction *accion(const QString &nombre) const { return m_acciones.value(nombre); }
    Acciones &acciones() { return *m_handlers; }
    ShellServices &servicios() { return m_servicios; }
    OnlineRoute &rutaEnLinea() { return m_rutaEnLinea; }
    // Recomputes the enabled actions (a document window calls it when its code changes).
    void actualizarAcciones();

    // DocumentWindowList
    QList<DocumentWindow *> ventanas() const override;
    DocumentWindow *activa() const override;
    void activar(DocumentWindow *ventana) override;
    void agregar(DocumentWindow *ventana) override;

signals:
    void mostrada(); // the first show

protected:
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void crearAcciones();
    void primeraActivacion();

    ShellServices &m_servicios;
    OnlineRoute &m_rutaEnLinea;
    bool m_primeraActivacion = true;
    bool m_activando = false;
    bool m_mostrada = false;
    bool m_catalan = false;
    bool m_cierreCancelado = false;
    // Whether a document opens maximised: the state the user last gave a document window.
    bool m_documentosMaximizados = true;
    bool m_destruyendo = false;
    QMdiArea *m_mdi;
    std::unique_ptr<TDockHandler> m_dock;
    std::unique_ptr<TDockPanel> m_dockPanel3;
    TFErrores *m_errores = nullptr;
    QStatusBar *m_barra = nullptr;
    QMap<QString, QAction *> m_acciones;
    std::unique_ptr<Acciones> m_handlers;
};

} // namespace vv::shell
