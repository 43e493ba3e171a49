#pragma once
// The docking layer: tool windows dock into panels at the edges of the main window, float as
// windows of their own, and come back. Qt's dock widgets do the docking; the panel model keeps
// the sizes the way users of this program know them: a panel opens at its docked size, never
// shrinks below its minimum, collapses when nothing visible is docked, and remembers its size
// when a window is dragged out.
#include <QDockWidget>
#include <QPointer>
#include <QString>
#include <functional>
#include <set>

class QMainWindow;

namespace vv::shell {

class TDockHandler;
class TDockPanel;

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
    void BeginUpdate() { ++m_updates; }
    void EndUpdate();
    void Actualizar();

    const std::set<TDockPanel *> &panels() const { return m_panels; }
    const std::set<TDockableForm *> &forms() const { return m_forms; }
    TDockPanel *panel(const QString &name) const;
    TDockableForm *form(const QString &name) const;

private:
    std::set<TDockPanel *> m_panels;
    std::set<TDockableForm *> m_forms;
    int m_updates = 0;
};

// A window that can dock into the main window's panels or float. Give it a stable objectName.
class TDockableForm : public QDockWidget, public DockClient {
    Q_OBJECT
public:
    TDockableForm(const QString &title, TDockHandler &handler, QMainWindow *mainWindow);
    ~TDockableForm() override;

    bool dockVisible() const override { return !isHidden(); }
    // Visible, and every parent too.
    bool EsVisible() const { return isVisible(); }
    // false hides; true shows the window where it was last hosted.
    void Mostrar(bool mostrar);
    // Docks the window into `panel` (undocking it first when it is already there).
    void ManualDock(TDockPanel &panel);
    TDockPanel *host() const { return m_host; }
    // "TDockPanel" when last hosted by a panel, empty when floating or never shown.
    const QString &LastHostClass() const { return m_lastHostClass; }

    QString GuardarEstado() const;
    void CargarEstado(const QString &texto);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void alCambiarFlotante(bool flotante);
    void anotarHost() { m_lastHostClass = m_host ? QStringLiteral("TDockPanel") : QString(); }

    TDockHandler &m_handler;
    QMainWindow *m_main;
    TDockPanel *m_host = nullptr;
    TDockPanel *m_lastPanel = nullptr;
    QString m_lastHostClass;
    bool m_programmatic = false;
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
