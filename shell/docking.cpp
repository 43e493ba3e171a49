/*
 * Keeps a main window's dockable windows in side panels and tabbed hosts, and saves and restores
 * their layout as text. Each TDockPanel tracks its clients and an extent that it passes to its
 * aplicarTamano callback. The handler keeps registries of panels, forms and hosts, and runs
 * Reorganizar only when no BeginUpdate is pending. A form docks in a panel or becomes a page of a
 * TPageControlHost, a dock widget holding a QTabWidget. A host dissolves once one visible page or
 * none is left, and hands that page to its panel. The layout is nested name=value comma text,
 * built by commatext::escribir and read back by commatext::leer.
 */
#include "shell/docking.h"
#include "core/widgets/guard.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace vv::shell {

namespace {

// Bottom, and any value the switch does not list, falls through to the bottom dock area.
Qt::DockWidgetArea areaDe(DockAlign align)
{
    switch (align) {
    case DockAlign::Left: return Qt::LeftDockWidgetArea;
    case DockAlign::Right: return Qt::RightDockWidgetArea;
    case DockAlign::Top: return Qt::TopDockWidgetArea;
    case DockAlign::Bottom: break;
    }
    return Qt::BottomDockWidgetArea;
}

// Writes flags as the words commatext::booleano reads back: only the exact text FALSE reads as
// false.
QString booleanoTexto(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// A window's rectangle on screen, also while it is docked.
QRect enPantalla(const QWidget *w)
{
    // A docked child's geometry is relative to its parent, so its corner is mapped to global
    // coordinates; a top-level or parentless widget's geometry is already on screen.
    const QRect g = w->geometry();
    if (w->isWindow() || !w->parentWidget())
        return g;
    return QRect(w->parentWidget()->mapToGlobal(g.topLeft()), g.size());
}

} // namespace

// ---- TDockPanel ----

TDockPanel::TDockPanel(const QString &name, DockAlign align, TDockHandler &handler)
    : m_name(name), m_align(align), m_handler(handler)
{
    // The panel registers itself with the handler on creation, and the destructor unregisters it,
    // so the handler's list holds only live panels.
    m_handler.RegistrarPanel(this);
}

// olvidarPanel clears every form's and host's pointers to this panel before it is removed, so none
// keep a dangling m_host or m_lastPanel.
TDockPanel::~TDockPanel() { m_handler.olvidarPanel(this); }

// Hidden clients stay in m_clients but are not counted; for a form on a tab page, dockVisible
// reports whether its tab is visible.
int TDockPanel::visibleCount() const
{
    int n = 0;
    for (const DockClient *c : m_clients)
        if (c->dockVisible())
            ++n;
    return n;
}

// The set is keyed by non-const pointers, so the const one is cast only for the lookup; nothing is
// changed through it.
bool TDockPanel::holds(const DockClient *c) const { return m_clients.count(const_cast<DockClient *>(c)) != 0; }

// Without a size callback, the extent is only stored.
void TDockPanel::aplicar()
{
    if (aplicarTamano)
        aplicarTamano(m_extent);
}

void TDockPanel::setExtent(int extent)
{
    m_extent = extent;
    aplicar();
}

// An empty panel collapses to zero and drops its splitter; a panel with a visible client is kept
// at least MinSize wide and gets a splitter if it has none.
void TDockPanel::reorganizar()
{
    if (visibleCount() == 0) {
        m_extent = 0;
        quitarSplitter();
    } else {
        if (m_extent < MinSize)
            m_extent = MinSize;
        if (!m_splitter)
            crearSplitter();
    }
    aplicar();
}

// The first client opens the panel at DockedSize, its size when last used. While a layout is
// loading, CargarDisposicion sets the extent itself after docking, so this step is skipped.
void TDockPanel::drop(DockClient *c)
{
    m_clients.insert(c);
    if (DockedSize < MinSize)
        DockedSize = MinSize;
    if (!m_splitter)
        crearSplitter();
    if (m_clients.size() == 1 && !m_handler.LoadingLayout)
        m_extent = DockedSize;
    aplicar();
}

void TDockPanel::undock(DockClient *c)
{
    if (!holds(c))
        return;
    // The current extent is kept in DockedSize so that the next drop reopens the panel at this
    // size.
    DockedSize = m_extent;
    // visibleCount is taken before c is erased, so a count of 1 means that only one client is
    // still visible.
    if (visibleCount() == 1) {
        m_extent = 0;
        quitarSplitter();
    }
    m_clients.erase(c);
    m_handler.Actualizar();
}

// Called from a client's resize. Only an extent below MinSize is pushed back, and only then is the
// layout redone.
void TDockPanel::splitterMoved(int newExtent)
{
    m_extent = newExtent;
    if (m_extent < MinSize) {
        m_extent = MinSize;
        aplicar();
        m_handler.Actualizar();
    }
}

// Gives the rectangle a dropped window would take in an empty panel, DockedSize thick; a panel
// showing any client returns an empty rectangle. For example, Left with DockedSize 200 and ch 500
// gives {0, 0, 200, 500}. h is not used.
DockRect TDockPanel::previewRect(int w, int h, int cw, int ch)
{
    if (visibleCount() != 0)
        return {};
    if (DockedSize < MinSize)
        DockedSize = MinSize;
    const int s = DockedSize;
    Q_UNUSED(h);
    switch (m_align) {
    case DockAlign::Left:
        return {0, 0, s, ch};
    case DockAlign::Right:
        return {w - s, 0, cw, ch};
    case DockAlign::Bottom:
        return {0, ch - s, w, ch};
    case DockAlign::Top:
        break;
    }
    return {0, 0, w, s};
}

// Dropping onto a client, to form a tabbed host, counts only in the inner part of its rectangle,
// leaving a fifth of its width and height at each side. For example, left 0 and right 100 give dx
// 20, so x must be from 20 up to, but not including, 80.
bool TDockPanel::dropOnClient(const DockClient *dragged, const DockClient *target, const DockRect &b,
                              int mouseX, int mouseY, bool draggedIsHost, bool targetIsParentOfDraggedHost)
{
    DropOnClient = false;
    // No drop on nothing, on itself, when the dragged window is a host, or on the host's parent.
    if (!target || draggedIsHost || target == dragged || targetIsParentOfDraggedHost)
        return false;
    const int dx = (b.right - b.left) / 5;
    const int dy = (b.bottom - b.top) / 5;
    const DockRect r{b.left + dx, b.top + dy, b.right - dx, b.bottom - dy};
    DropOnClient = mouseX >= r.left && mouseX < r.right && mouseY >= r.top && mouseY < r.bottom;
    return DropOnClient;
}

// ---- TDockHandler ----

TDockHandler::TDockHandler() { CargarDisposicion(QString()); }

// The tabbed hosts go with the handler (their windows outlive them).
TDockHandler::~TDockHandler()
{
    // The loop runs over a copy because each host's destructor calls QuitarHost, which removes it
    // from m_hosts.
    for (TPageControlHost *h : std::set<TPageControlHost *>(m_hosts))
        delete h;
}

void TDockHandler::olvidarPanel(TDockPanel *p)
{
    for (TDockableForm *f : m_forms) {
        if (f->m_host == p)
            f->m_host = nullptr;
        if (f->m_lastPanel == p)
            f->m_lastPanel = nullptr;
    }
    for (TPageControlHost *h : m_hosts)
        if (h->m_host == p)
            h->m_host = nullptr;
    QuitarPanel(p);
}

// Every panel recomputes its extent and splitter, and OnChange is called once after all of them.
void TDockHandler::Reorganizar()
{
    for (TDockPanel *p : m_panels)
        p->reorganizar();
    if (OnChange)
        OnChange();
}

// BeginUpdate and EndUpdate nest, and the counter never goes below zero. Actualizar does nothing
// while it is positive, so a batch of changes ends in one Reorganizar.
void TDockHandler::EndUpdate()
{
    if (m_updates > 0)
        --m_updates;
    if (m_updates == 0)
        Actualizar();
}

void TDockHandler::Actualizar()
{
    if (m_updates <= 0)
        Reorganizar();
}

// Linear search; the first panel with the name wins, and a missing name gives null.
TDockPanel *TDockHandler::panel(const QString &name) const
{
    for (TDockPanel *p : m_panels)
        if (p->name() == name)
            return p;
    return nullptr;
}

TDockableForm *TDockHandler::form(const QString &name) const
{
    for (TDockableForm *f : m_forms)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

TPageControlHost *TDockHandler::host(const QString &name) const
{
    // An empty name matches no host, even an unnamed one.
    for (TPageControlHost *h : m_hosts)
        if (!name.isEmpty() && h->objectName() == name)
            return h;
    return nullptr;
}

TPageControlHost *TDockHandler::ConstruirHost(TDockPanel &panel, TDockableForm &target, TDockableForm &dropped)
{
    // The host takes the target's place first, so that the panel keeps its size throughout.
    auto *h = new TPageControlHost(*this, Owner);
    h->ManualDock(panel);
    h->show();
    h->Acoplar(target);
    h->Acoplar(dropped);
    h->setTabPos(panel.TabPosition);
    // Clears the flag set by dropOnClient once the drop has been turned into a host.
    panel.DropOnClient = false;
    Actualizar();
    return h;
}

// Writes the whole layout as nested comma text. Floating forms are those with neither a panel nor
// a tab host. Each panel lists its forms, then its hosts. Version 1 is what CargarDisposicion
// tests to choose the format.
QString TDockHandler::GuardarDisposicion() const
{
    QList<QPair<QString, QString>> floating, hosts, panels;
    for (TDockableForm *f : m_forms)
        if (!f->host() && !f->tabHost())
            floating.append({f->objectName(), f->GuardarEstado()});
    for (TPageControlHost *h : m_hosts)
        hosts.append({h->objectName(), h->GuardarEstado()});
    for (TDockPanel *p : m_panels) {
        QList<QPair<QString, QString>> clients;
        for (TDockableForm *f : m_forms)
            if (f->host() == p)
                clients.append({f->objectName(), f->GuardarEstado()});
        for (TPageControlHost *h : m_hosts)
            if (h->host() == p)
                clients.append({h->objectName(), h->GuardarEstado()});
        // Our own description of the docking tree: the docked names, in hexadecimal.
        QStringList names;
        for (const auto &c : clients)
            names.append(c.first);
        // The extent goes under Width for a vertical panel and under Height otherwise, with the
        // other set to 0: a vertical panel 250 wide saves Width=250 and Height=0. iWidth holds
        // DockedSize.
        const bool across = p->vertical();
        // DockingData is the docked names joined by commas, as UTF-8 bytes written in uppercase
        // hexadecimal, so the list needs no quoting inside the panel's text.
        panels.append({p->name(), commatext::escribir({
                                      {QStringLiteral("DockClients"), commatext::escribir(clients)},
                                      {QStringLiteral("Width"), QString::number(across ? p->extent() : 0)},
                                      {QStringLiteral("Height"), QString::number(across ? 0 : p->extent())},
                                      {QStringLiteral("iWidth"), QString::number(p->DockedSize)},
                                      {QStringLiteral("DockingData"),
                                       QString::fromLatin1(names.join(QLatin1Char(',')).toUtf8().toHex().toUpper())},
                                  })});
    }
    QString other;
    // Other windows add their own part through the callback, which fills the text in place.
    if (OnSaveOtherHosts)
        OnSaveOtherHosts(other);
    return commatext::escribir({{QStringLiteral("FloatingDockForms"), commatext::escribir(floating)},
                                {QStringLiteral("PageControlHosts"), commatext::escribir(hosts)},
                                {QStringLiteral("DockPanels"), commatext::escribir(panels)},
                                {QStringLiteral("OtherHosts"), other},
                                {QStringLiteral("Version"), QStringLiteral("1")}});
}

// Every form is parked and every host deleted before the text is read, so an empty or unreadable
// text leaves all windows hidden and floating.
void TDockHandler::CargarDisposicion(const QString &texto)
{
    BeginUpdate();
    LoadingLayout = true;
    // The guard runs EndUpdate and clears LoadingLayout on every way out, early return included,
    // so the panels are reorganized once after all windows are placed.
    struct Fin {
        TDockHandler &h;
        ~Fin()
        {
            h.EndUpdate();
            h.LoadingLayout = false;
        }
    } fin{*this};
    // Every window leaves where it was, and every tabbed host goes.
    for (TDockableForm *f : std::set<TDockableForm *>(m_forms))
        f->Aparcar();
    // A copy again, because deleting a host removes it from m_hosts.
    for (TPageControlHost *h : std::set<TPageControlHost *>(m_hosts))
        delete h;
    const auto items = commatext::leer(texto);
    // Text without Version 1 is read as the older format; an empty text, as the constructor
    // passes, restores nothing.
    if (commatext::valor(items, QStringLiteral("Version")).toUpper() != QLatin1String("1")) {
        if (!texto.isEmpty())
            cargarFormatoAnterior(items);
        return;
    }
    for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("FloatingDockForms"))))
        if (TDockableForm *f = form(it.first))
            f->CargarEstado(it.second);
    for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("PageControlHosts")))) {
        // A host is not created when its name is empty or already names a form or a panel.
        if (it.first.isEmpty() || form(it.first) || panel(it.first))
            continue;
        // The host registers itself in its constructor, so the handler owns it without keeping the
        // pointer here.
        auto *h = new TPageControlHost(*this, Owner, it.first);
        h->CargarEstado(it.second);
    }
    for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("DockPanels")))) {
        TDockPanel *p = panel(it.first);
        // Panels named in the text but no longer present are skipped, with all their clients.
        if (!p)
            continue;
        const auto v = commatext::leer(it.second);
        for (const auto &c : commatext::leer(commatext::valor(v, QStringLiteral("DockClients"))))
            if (TDockableForm *f = form(c.first)) {
                f->CargarEstado(c.second);
                f->ManualDock(*p);
            }
        // Our own description of the docking tree: the names docked in the panel; a tabbed
        // host is found there.
        const QString arbol = QString::fromUtf8(
            QByteArray::fromHex(commatext::valor(v, QStringLiteral("DockingData")).toLatin1()));
        // Names in the list that are not hosts, such as the forms already docked above, find
        // nothing and are passed over.
        for (const QString &n : arbol.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (TPageControlHost *h = host(n))
                h->ManualDock(*p);
        // Missing or non-numeric sizes fall back to 200; setExtent comes last, after all clients
        // have docked.
        p->DockedSize = commatext::numero(v, QStringLiteral("iWidth"), 200);
        p->setExtent(commatext::numero(v, p->vertical() ? QStringLiteral("Width") : QStringLiteral("Height"), 200));
    }
    if (OnLoadOtherHosts)
        OnLoadOtherHosts(commatext::valor(items, QStringLiteral("OtherHosts")));
}

// Reads the earlier layout: a Floating section, MainForm handed to OnLoadOtherHosts as a MainForm=
// item, and one pcLeft, pcTop, pcRight or pcBottom section for each side.
void TDockHandler::cargarFormatoAnterior(const QList<QPair<QString, QString>> &items)
{
    for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("Floating"))))
        if (TDockableForm *f = form(it.first))
            f->CargarEstado(it.second);
    if (OnLoadOtherHosts)
        OnLoadOtherHosts(QStringLiteral("MainForm=") + commatext::valor(items, QStringLiteral("MainForm")));
    // One tabbed host for each side: Width, Height and TabIndex, then the windows it holds.
    for (const char *lado : {"Left", "Top", "Right", "Bottom"}) {
        const QString side = QLatin1String(lado);
        const auto v = commatext::leer(commatext::valor(items, QStringLiteral("pc") + side));
        // The first three items are Width, Height and TabIndex, so a side with three items or
        // fewer holds no window.
        if (v.size() <= 3)
            continue;
        auto *h = new TPageControlHost(*this, Owner, QStringLiteral("pc") + side);
        TDockPanel *p = panel(QStringLiteral("dp") + side);
        if (!p)
            continue;
        // The one saved size serves as both the open extent and DockedSize.
        const int extent = p->vertical() ? commatext::numero(v, QStringLiteral("Width"), 200)
                                         : commatext::numero(v, QStringLiteral("Height"), 200);
        p->setExtent(extent);
        p->DockedSize = extent;
        // Each form is put on a page before its state is loaded, so its Visible flag shows or
        // hides its tab instead of the window.
        for (qsizetype k = 3; k < v.size(); ++k)
            if (TDockableForm *f = form(v.at(k).first)) {
                h->Acoplar(*f);
                f->CargarEstado(v.at(k).second);
            }
        h->ManualDock(*p);
        const int tab = commatext::numero(v, QStringLiteral("TabIndex"), -1);
        // A TabIndex that is missing (-1) or past the last page leaves the current page as it is.
        if (tab >= 0 && tab < h->PageControl->count())
            h->PageControl->setCurrentIndex(tab);
        h->show();
    }
}

// ---- TDockableForm ----

TDockableForm::TDockableForm(const QString &title, TDockHandler &handler, QMainWindow *mainWindow)
    : QDockWidget(title, mainWindow), m_handler(handler), m_main(mainWindow)
{
    // The form registers with the handler. Floats and docks made by the user reach
    // alCambiarFlotante through topLevelChanged.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_handler.RegistrarForm(this);
    connect(this, &QDockWidget::topLevelChanged, this, protegido(this, &TDockableForm::alCambiarFlotante));
}

TDockableForm::~TDockableForm()
{
    // Leaves its panel, so the panel stops counting it, before unregistering from the handler.
    if (m_host)
        m_host->undock(this);
    m_handler.QuitarForm(this);
}

bool TDockableForm::dockVisible() const
{
    // On a tab host, visibility is the page's tab; otherwise it is the widget's own hidden state.
    return m_tabHost ? m_tabHost->paginaVisible(this) : !isHidden();
}

void TDockableForm::anotarHost()
{
    // Records which kind of holder has the form: a panel, a tab host or, when floating, none.
    m_lastHostClass = m_host      ? QStringLiteral("TDockPanel")
                      : m_tabHost ? QStringLiteral("TPageControlHost")
                                  : QString();
}

// Frees the form from its panel or tab page and leaves it floating. m_programmatic stops
// alCambiarFlotante from treating the resulting topLevelChanged as a user drag.
void TDockableForm::soltar()
{
    if (!m_host && !m_tabHost)
        return;
    m_programmatic = true;
    if (m_host)
        m_host->undock(this);
    m_host = nullptr;
    if (m_tabHost) {
        QTabWidget *tabs = m_tabHost->PageControl;
        tabs->removeTab(tabs->indexOf(this));
        m_tabHost = nullptr;
        // A page taken out of the tabs is put back in the main window as a dock widget before it
        // floats.
        if (m_main)
            m_main->addDockWidget(Qt::BottomDockWidgetArea, this);
    }
    setFloating(true);
    m_programmatic = false;
}

void TDockableForm::Aparcar()
{
    // The screen rectangle is taken before soltar and restored last, so the parked, hidden window
    // keeps the place it was shown at.
    const QRect r = enPantalla(this);
    soltar();
    hide();
    m_lastHostClass.clear();
    setGeometry(r);
}

// Any old tab host or panel is left before the new one takes the form. On the bottom side,
// restoreDockWidget first tries the place Qt last had it; any other side, or a failed restore,
// uses addDockWidget. With no main window, only the panel bookkeeping is done.
void TDockableForm::ManualDock(TDockPanel &panel)
{
    if (m_tabHost)
        soltar();
    m_programmatic = true;
    if (m_host)
        m_host->undock(this);
    if (m_main && (panel.align() != DockAlign::Bottom || !m_main->restoreDockWidget(this)))
        m_main->addDockWidget(areaDe(panel.align()), this);
    setFloating(false);
    m_host = &panel;
    // The panel is remembered so that a later user drag back onto the main window returns the form
    // to it.
    m_lastPanel = &panel;
    panel.drop(this);
    anotarHost();
    m_programmatic = false;
}

void TDockableForm::Mostrar(bool mostrar)
{
    // A page in a tab host is shown or hidden as a tab, which also shows or hides the host.
    if (m_tabHost) {
        m_tabHost->mostrarPagina(this, mostrar);
        return;
    }
    if (!mostrar) {
        hide();
        return;
    }
    show();
    raise();
}

void TDockableForm::alCambiarFlotante(bool flotante)
{
    if (m_programmatic)
        return;
    // The user dragged the window out of its panel or back onto it.
    if (flotante) {
        if (m_host)
            m_host->undock(this);
        m_host = nullptr;
    } else if (!m_host && m_lastPanel) {
        m_host = m_lastPanel;
        m_host->drop(this);
    }
    anotarHost();
    m_handler.Actualizar();
}

void TDockableForm::showEvent(QShowEvent *e)
{
    anotarHost();
    // A panel where this is the only visible client reopens at its remembered DockedSize.
    if (m_host && m_host->visibleCount() == 1)
        m_host->setExtent(m_host->DockedSize);
    QDockWidget::showEvent(e);
    m_handler.Actualizar();
}

void TDockableForm::hideEvent(QHideEvent *e)
{
    anotarHost();
    // The extent is stored before hiding so that the next show reopens the panel at this size; a
    // collapsed panel (0) does not overwrite it.
    if (m_host && m_host->extent() > 0)
        m_host->DockedSize = m_host->extent();
    QDockWidget::hideEvent(e);
    m_handler.Actualizar();
}

void TDockableForm::resizeEvent(QResizeEvent *e)
{
    QDockWidget::resizeEvent(e);
    // A docked window resized by the toolkit means the user moved the separator.
    if (m_host && !m_programmatic && isVisible() && !isFloating() && m_host->extent() > 0) {
        // The size across the panel is used: the width for a vertical panel, the height for the
        // other panels.
        const int size = m_host->vertical() ? e->size().width() : e->size().height();
        if (size != m_host->extent())
            m_host->splitterMoved(size);
    }
}

QString TDockableForm::GuardarEstado() const
{
    const QRect r = enPantalla(this);
    // Floating is written as true only when the form has neither a panel nor a tab host.
    const bool visible = m_tabHost ? dockVisible() : isVisible();
    return commatext::escribir({{QStringLiteral("Left"), QString::number(r.x())},
                                {QStringLiteral("Top"), QString::number(r.y())},
                                {QStringLiteral("Width"), QString::number(r.width())},
                                {QStringLiteral("Height"), QString::number(r.height())},
                                {QStringLiteral("Visible"), booleanoTexto(visible)},
                                {QStringLiteral("Floating"), booleanoTexto(!m_host && !m_tabHost)}});
}

void TDockableForm::CargarEstado(const QString &texto)
{
    // A docked window is put in its place by the host or panel that restores it.
    const auto v = commatext::leer(texto);
    // Geometry is applied only to a form saved floating that is still free. A missing Floating or
    // Visible reads as true, since booleano rejects only FALSE.
    if (commatext::booleano(v, QStringLiteral("Floating")) && !m_host && !m_tabHost)
        setGeometry(commatext::numero(v, QStringLiteral("Left"), 0), commatext::numero(v, QStringLiteral("Top"), 0),
                    commatext::numero(v, QStringLiteral("Width"), 200), commatext::numero(v, QStringLiteral("Height"), 200));
    const bool visible = commatext::booleano(v, QStringLiteral("Visible"));
    if (m_tabHost)
        m_tabHost->mostrarPagina(this, visible);
    else
        setVisible(visible);
}

// ---- TPageControlHost ----

TPageControlHost::TPageControlHost(TDockHandler &handler, QMainWindow *mainWindow, const QString &name)
    : QDockWidget(mainWindow), m_handler(handler), m_main(mainWindow)
{
    // The name is what TDockHandler::host and the saved layout find this host by.
    setObjectName(name);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    PageControl->tabBar()->setFont(font);
    setWidget(PageControl);
    // The window title follows the current tab's text.
    conectarProtegido(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    m_tmr = new QTimer(this);
    m_tmr->setObjectName(QStringLiteral("tmr"));
    m_tmr->setSingleShot(true);
    // A single-shot 1 ms timer makes cerrarSiQuedaUna run after the current event has finished.
    m_tmr->setInterval(1);
    conectarProtegido(m_tmr, &QTimer::timeout, this, [this] { cerrarSiQuedaUna(); });
    m_handler.RegistrarHost(this);
    // A new host starts floating and hidden in the main window until it is docked or its state is
    // loaded.
    if (m_main)
        m_main->addDockWidget(Qt::BottomDockWidgetArea, this);
    setFloating(true);
    hide();
    resize(396, 264);
}

TPageControlHost::~TPageControlHost()
{
    // Set first so that cerrarSiQuedaUna does nothing once teardown has begun.
    m_cerrando = true;
    // The windows on the pages outlive the host.
    for (TDockableForm *f : formas())
        f->soltar();
    if (m_host)
        m_host->undock(this);
    m_handler.QuitarHost(this);
}

QList<TDockableForm *> TPageControlHost::formas() const
{
    // Only pages that are TDockableForm are listed; any other widget in the tabs is skipped.
    QList<TDockableForm *> out;
    for (int i = 0; i < PageControl->count(); ++i)
        if (auto *f = qobject_cast<TDockableForm *>(PageControl->widget(i)))
            out.append(f);
    return out;
}

void TPageControlHost::ManualDock(TDockPanel &panel)
{
    if (m_host)
        m_host->undock(this);
    if (m_main)
        m_main->addDockWidget(areaDe(panel.align()), this);
    setFloating(false);
    m_host = &panel;
    panel.drop(this);
}

void TPageControlHost::Acoplar(TDockableForm &form)
{
    // Adding a form that is already a page here does nothing. Otherwise soltar frees it from its
    // panel or other host first, and the new page becomes current.
    if (form.m_tabHost == this)
        return;
    form.soltar();
    form.m_programmatic = true;
    const int i = PageControl->addTab(&form, form.windowTitle());
    form.m_tabHost = this;
    form.anotarHost();
    form.show();
    PageControl->setCurrentIndex(i);
    form.m_programmatic = false;
    PageControlChange();
}

void TPageControlHost::PageControlUnDock(TDockableForm &form)
{
    if (form.m_tabHost != this)
        return;
    // The freed form takes the host's screen rectangle, so it appears where the host was.
    const QRect r = enPantalla(this);
    form.soltar();
    form.setGeometry(r);
    form.show();
    PageControlChange();
    // Deferred, as the undock of a drag is still running.
    m_tmr->start();
}

// Dissolves the host once one visible page or none is left. With two or more, nothing is done. For
// example, with A visible and B hidden: B is parked, the host leaves its panel, A docks in that
// panel, and the host is hidden and deleted later.
void TPageControlHost::cerrarSiQuedaUna()
{
    QList<TDockableForm *> visibles;
    for (TDockableForm *f : formas())
        if (paginaVisible(f))
            visibles.append(f);
    if (m_cerrando || visibles.size() > 1)
        return;
    m_cerrando = true;
    const QRect r = enPantalla(this);
    for (TDockableForm *f : formas())
        if (!paginaVisible(f))
            f->Aparcar();
    TDockPanel *panel = m_host;
    if (panel) {
        // m_host is cleared before undock, so the destructor will not undock a second time.
        m_host = nullptr;
        panel->undock(this);
    }
    if (!visibles.isEmpty()) {
        TDockableForm *ultima = visibles.first();
        if (panel) {
            ultima->ManualDock(*panel);
        } else {
            // With no panel, the last page floats at the host's old rectangle.
            ultima->soltar();
            ultima->setGeometry(r);
        }
        ultima->show();
    }
    hide();
    // deleteLater is used rather than delete, since this runs in a slot of the host's own timer.
    deleteLater();
    m_handler.Actualizar();
}

bool TPageControlHost::paginaVisible(const TDockableForm *form) const
{
    const int i = PageControl->indexOf(const_cast<TDockableForm *>(form));
    // indexOf returns -1 for a form that is not a page here, which reads as not visible.
    return i >= 0 && PageControl->isTabVisible(i);
}

void TPageControlHost::mostrarPagina(TDockableForm *form, bool mostrar)
{
    const int i = PageControl->indexOf(form);
    if (i < 0)
        return;
    PageControl->setTabVisible(i, mostrar);
    if (mostrar) {
        PageControl->setCurrentIndex(i);
        show();
        raise();
    } else {
        // Hiding the last visible tab hides the whole host.
        bool alguna = false;
        for (TDockableForm *f : formas())
            alguna = alguna || paginaVisible(f);
        if (!alguna)
            hide();
    }
    PageControlChange();
    m_handler.Actualizar();
}

int TPageControlHost::TabPos() const
{
    // Codes stored in the layout: 0 North, 1 South, 2 West, 3 East.
    switch (PageControl->tabPosition()) {
    case QTabWidget::South: return 1;
    case QTabWidget::West: return 2;
    case QTabWidget::East: return 3;
    case QTabWidget::North: break;
    }
    return 0;
}

void TPageControlHost::setTabPos(int pos)
{
    static const QTabWidget::TabPosition posiciones[] = {QTabWidget::North, QTabWidget::South, QTabWidget::West,
                                                         QTabWidget::East};
    // A code outside 0 to 3 falls back to North.
    PageControl->setTabPosition(posiciones[pos >= 0 && pos <= 3 ? pos : 0]);
}

void TPageControlHost::PageControlChange()
{
    const int i = PageControl->currentIndex();
    // With no tabs the index is -1, and the title becomes empty.
    setWindowTitle(i >= 0 ? PageControl->tabText(i) : QString());
}

QString TPageControlHost::GuardarEstado() const
{
    QList<QPair<QString, QString>> docked;
    for (TDockableForm *f : formas())
        docked.append({f->objectName(), f->GuardarEstado()});
    const QRect r = enPantalla(this);
    const int i = PageControl->currentIndex();
    // The active page is saved by its tab text, so two pages with the same title restore to the
    // later one (see the loop in CargarEstado).
    return commatext::escribir({{QStringLiteral("DockedControls"), commatext::escribir(docked)},
                                {QStringLiteral("ActivePage"), i >= 0 ? PageControl->tabText(i) : QString()},
                                {QStringLiteral("Left"), QString::number(r.x())},
                                {QStringLiteral("Top"), QString::number(r.y())},
                                {QStringLiteral("Width"), QString::number(r.width())},
                                {QStringLiteral("Height"), QString::number(r.height())},
                                {QStringLiteral("TabPos"), QString::number(TabPos())},
                                {QStringLiteral("Visible"), booleanoTexto(!isHidden())},
                                {QStringLiteral("Floating"), booleanoTexto(!m_host)}});
}

void TPageControlHost::CargarEstado(const QString &texto)
{
    // The host is hidden while pages are added, and its saved Visible flag is applied last.
    hide();
    const auto v = commatext::leer(texto);
    for (const auto &c : commatext::leer(commatext::valor(v, QStringLiteral("DockedControls"))))
        if (TDockableForm *f = m_handler.form(c.first)) {
            Acoplar(*f);
            f->CargarEstado(c.second);
        }
    const QString activa = commatext::valor(v, QStringLiteral("ActivePage"));
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->tabText(i) == activa)
            PageControl->setCurrentIndex(i);
    // A missing Floating reads as true, so geometry is then applied, with 200 as the fallback
    // size.
    if (commatext::booleano(v, QStringLiteral("Floating")))
        setGeometry(commatext::numero(v, QStringLiteral("Left"), 0), commatext::numero(v, QStringLiteral("Top"), 0),
                    commatext::numero(v, QStringLiteral("Width"), 200), commatext::numero(v, QStringLiteral("Height"), 200));
    setTabPos(commatext::numero(v, QStringLiteral("TabPos"), 0));
    setVisible(commatext::booleano(v, QStringLiteral("Visible")));
    PageControlChange();
}

// ---- comma text ----

namespace commatext {

// Quoting is needed for any character at or below space, a comma or a quote; inside, quotes are
// doubled. For example, Name=a b becomes "Name=a b".
static QString citar(const QString &s)
{
    bool needs = false;
    for (QChar c : s)
        if (c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"'))
            needs = true;
    if (!needs)
        return s;
    QString out = s;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Each item is written as name=value, quoted as a whole when needed, then joined by commas; a
// nested list is quoted again at each level.
QString escribir(const QList<QPair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &it : items)
        parts.append(citar(it.first + QLatin1Char('=') + it.second));
    return parts.join(QLatin1Char(','));
}

// Items end at a comma or, when unquoted, at any blank, so an unquoted a b gives two items. For
// example, Left=10,"Name=a b" reads as (Left, 10) and (Name, a b).
QList<QPair<QString, QString>> leer(const QString &texto)
{
    QStringList raw;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto blank = [&](qsizetype k) { return texto.at(k).unicode() <= 32; };
    while (i < n && blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (texto.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                // A doubled quote is a literal quote; a single one closes the quoted item.
                if (texto.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && texto.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto.at(i++);
            }
        } else {
            while (i < n && !blank(i) && texto.at(i) != QLatin1Char(','))
                item += texto.at(i++);
        }
        raw.append(item);
        while (i < n && blank(i))
            ++i;
        if (i < n && texto.at(i) == QLatin1Char(',')) {
            ++i;
            while (i < n && blank(i))
                ++i;
        }
    }
    QList<QPair<QString, QString>> items;
    for (const QString &r : raw) {
        // Splits at the first '=', so a value may hold further '=' signs; an item without '=' is a
        // name with an empty value.
        const qsizetype eq = r.indexOf(QLatin1Char('='));
        if (eq < 0)
            items.append({r, QString()});
        else
            items.append({r.left(eq), r.mid(eq + 1)});
    }
    return items;
}

QString valor(const QList<QPair<QString, QString>> &items, const QString &name)
{
    // Names match case-insensitively and the first match wins; a missing name gives an empty
    // string.
    for (const auto &it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0)
            return it.second;
    return {};
}

int numero(const QList<QPair<QString, QString>> &items, const QString &name, int porDefecto)
{
    bool ok = false;
    // Surrounding blanks are trimmed; a missing or non-numeric value gives porDefecto.
    const int v = valor(items, name).trimmed().toInt(&ok);
    return ok ? v : porDefecto;
}

bool booleano(const QList<QPair<QString, QString>> &items, const QString &name)
{
    // Only the exact text FALSE is false, so a missing name or false in lower case reads as true.
    return valor(items, name) != QLatin1String("FALSE");
}

} // namespace commatext

} // namespace vv::shell
