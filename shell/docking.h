#pragma once
// The docking layer: tool windows dock into panels at the edges of the main window, float as
// windows of their own, and come back. Qt's dock widgets do the docking; the panel model keeps
// the sizes the way users of this program know them: a panel opens at its docked size, never
// shrinks below its minimum, collapses when nothing visible is docked, and remembers its size
// when a window is dragged out.
#include <QDockWidget>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <set>

class QMainWindow;
class QTabWidget;
class QTimer;

namespace vv::shell {

class TDockHandler;
class TDockPanel;
class TPageControlHost;

enum class DockAlign { Left, Top, Right, Bottom };

struct DockRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const DockRect &) const = default;
};

// What a panel needs to know of a window docked into it.
class DockClient {
public:
    virtual ~DockClient() = default;
    virtual bool dockVisible() const = 0;
};

// A dock site at one edge of the main window. The extent is the panel's size across its docked
// edge (height for a top or bottom panel); 0 when it is collapsed.
class TDockPanel {
public:
    TDockPanel(const QString &name, DockAlign align, TDockHandler &handler);
    ~TDockPanel();
    TDockPanel(const TDockPanel &) = delete;
    TDockPanel &operator=(const TDockPanel &) = delete;

    const QString &name() const { return m_name; }
    DockAlign align() const { return m_align; }
    bool vertical() const { return m_align == DockAlign::Left || m_align == DockAlign::Right; }

    int DockedSize = 200;  // the extent the panel takes when a window docks into it
    int MinSize = 50;      // the smallest extent while it shows a window
    bool DropOnClient = false;
    int TabPosition = 0;   // of a tabbed host built in the panel: 0 top, 1 bottom, 2 left, 3 right

    int extent() const { return m_extent; }
    bool hasSplitter() const { return m_splitter; }
    int dockedCount() const { return int(m_clients.size()); }
    int visibleCount() const;
    bool holds(const DockClient *c) const;

    // The toolkit's notifications.
    void drop(DockClient *c);          // a window docked into the panel
    void undock(DockClient *c);        // a window leaves the panel
    void splitterMoved(int newExtent); // the user moved the separator
    void reorganizar();                // re-lays the panel (the handler's Reorganizar)
    void setExtent(int extent);        // the toolkit's own size (layout restore)

    // Drag-over preview while the panel shows no visible window, in panel client coordinates:
    // w, h the panel's size, cw, ch its client size.
    DockRect previewRect(int w, int h, int cw, int ch);
    // Whether a drop at `mouse` lands on the centre of the docked control `target` (one fifth
    // trimmed on each side). Sets DropOnClient accordingly.
    bool dropOnClient(const DockClient *dragged, const DockClient *target, const DockRect &targetBounds,
                      int mouseX, int mouseY, bool draggedIsHost, bool targetIsParentOfDraggedHost);

    // Applies the extent to the toolkit (set by the main window).
    std::function<void(int)> aplicarTamano;

private:
    void crearSplitter() { m_splitter = true; }
    void quitarSplitter() { m_splitter = false; }
    void aplicar();

    QString m_name;
    DockAlign m_align;
    TDockHandler &m_handler;
    int m_extent = 0;
    bool m_splitter = false;
    std::set<DockClient *> m_clients;
};

class TDockableForm;

// The registry of panels and dockable windows; one per main window.
class TDockHandler {
public:
    TDockHandler();
    ~TDockHandler();

    bool ShowGrips = false;
    quint8 TabStyle = 0;
    bool LoadingLayout = false;
    std::function<void()> OnChange;
    std::function<void(const QString &)> OnLoadOtherHosts;
    std::function<void(QString &)> OnSaveOtherHosts;

    void SetEstilo(int estilo) { TabStyle = quint8(estilo); }
    void Reorganizar();
    QString GuardarDisposicion() const;
    void CargarDisposicion(const QString &texto);
    void RegistrarPanel(TDockPanel *p) { m_panels.insert(p); }
    void QuitarPanel(TDockPanel *p) { m_panels.erase(p); }
    void RegistrarForm(TDockableForm *f) { m_forms.insert(f); }
    void QuitarForm(TDockableForm *f) { m_forms.erase(f); }
    void RegistrarHost(TPageControlHost *h) { m_hosts.insert(h); }
    void QuitarHost(TPageControlHost *h) { m_hosts.erase(h); }
    void BeginUpdate() { ++m_updates; }
    void EndUpdate();
    void Actualizar();

    const std::set<TDockPanel *> &panels() const { return m_panels; }
    const std::set<TDockableForm *> &forms() const { return m_forms; }
    const std::set<TPageControlHost *> &hosts() const { return m_hosts; }
    TDockPanel *panel(const QString &name) const;
    TDockableForm *form(const QString &name) const;
    TPageControlHost *host(const QString &name) const;

    // The main window the panels belong to: tabbed hosts are made on it.
    QMainWindow *Owner = nullptr;

    // A form dropped on the centre of `target`, docked in `panel` (its DropOnClient set): a tabbed
    // host takes the target's place in the panel and holds both as pages.
    TPageControlHost *ConstruirHost(TDockPanel &panel, TDockableForm &target, TDockableForm &dropped);

    // A panel that goes: no window or host keeps pointing at it.
    void olvidarPanel(TDockPanel *p);

private:
    void cargarFormatoAnterior(const QList<QPair<QString, QString>> &items);

    std::set<TDockPanel *> m_panels;
    std::set<TDockableForm *> m_forms;
    std::set<TPageControlHost *> m_hosts;
    int m_updates = 0;
};

// A window that can dock into the main window's panels or float. Give it a stable objectName.
class TDockableForm : public QDockWidget, public DockClient {
    Q_OBJECT
public:
    TDockableForm(const QString &title, TDockHandler &handler, QMainWindow *mainWindow);
    ~TDockableForm() override;

    // Shown where it is hosted: in a tabbed host, its tab is shown.
    bool dockVisible() const override;
    // Visible, and every parent too.
    bool EsVisible() const { return isVisible(); }
    // false hides; true shows the window where it was last hosted.
    void Mostrar(bool mostrar);
    // Docks the window into `panel` (undocking it first when it is already there).
    void ManualDock(TDockPanel &panel);
    TDockPanel *host() const { return m_host; }
    // The tabbed host holding the window as a page, or none.
    TPageControlHost *tabHost() const { return m_tabHost; }
    // "TDockPanel" or "TPageControlHost" after it was last hosted by one, empty when floating or
    // never shown.
    const QString &LastHostClass() const { return m_lastHostClass; }
    // Leaves its panel or tabbed host and floats, hidden, at the rectangle it had on screen.
    void Aparcar();

    QString GuardarEstado() const;
    void CargarEstado(const QString &texto);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class TPageControlHost;
    friend class TDockHandler;
    void alCambiarFlotante(bool flotante);
    void anotarHost();
    // Out of its panel or tabbed host, floating (not shown by itself).
    void soltar();

    TDockHandler &m_handler;
    QMainWindow *m_main;
    TDockPanel *m_host = nullptr;
    TPageControlHost *m_tabHost = nullptr;
    TDockPanel *m_lastPanel = nullptr;
    QString m_lastHostClass;
    bool m_programmatic = false;
};

// A tool window whose tabs hold several dockable windows; it floats or docks into a panel.
class TPageControlHost : public QDockWidget, public DockClient {
    Q_OBJECT
public:
    TPageControlHost(TDockHandler &handler, QMainWindow *mainWindow, const QString &name = {});
    ~TPageControlHost() override;

    QTabWidget *PageControl = nullptr;

    bool dockVisible() const override { return !isHidden(); }
    TDockPanel *host() const { return m_host; }
    void ManualDock(TDockPanel &panel);
    // Takes `form` as its last page (out of wherever it was) and makes it the active page.
    void Acoplar(TDockableForm &form);
    // `form` leaves its page and floats. When at most one visible page is left, that form takes
    // the host's place (its panel, or the host's rectangle on screen) and the host closes.
    void PageControlUnDock(TDockableForm &form);
    QList<TDockableForm *> formas() const;
    bool paginaVisible(const TDockableForm *form) const;
    void mostrarPagina(TDockableForm *form, bool mostrar);
    // 0 top, 1 bottom, 2 left, 3 right.
    int TabPos() const;
    void setTabPos(int pos);

    QString GuardarEstado() const;
    void CargarEstado(const QString &texto);

private:
    friend class TDockHandler;
    void PageControlChange();
    void cerrarSiQuedaUna();

    TDockHandler &m_handler;
    QMainWindow *m_main;
    TDockPanel *m_host = nullptr;
    QTimer *m_tmr = nullptr; // one shot: the close after an undock
    bool m_cerrando = false;
};

// The layout text: a comma text of name=value items (quoted when they hold a blank, a comma,
// a double quote or a control character).
namespace commatext {
QString escribir(const QList<QPair<QString, QString>> &items);
QList<QPair<QString, QString>> leer(const QString &texto);
QString valor(const QList<QPair<QString, QString>> &items, const QString &name);
int numero(const QList<QPair<QString, QString>> &items, const QString &name, int porDefecto);
// false only for exactly "FALSE"; anything else, an absent key included, reads as true.
bool booleano(const QList<QPair<QString, QString>> &items, const QString &name);
} // namespace commatext

} // namespace vv::shell
