#include "shell/docking.h"
#include "core/widgets/guard.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QShowEvent>

namespace vv::shell {

// ---- TDockPanel ----

TDockPanel::TDockPanel(const QString &name, DockAlign align, TDockHandler &handler)
    : m_name(name), m_align(align), m_handler(handler)
{
    m_handler.RegistrarPanel(this);
}

TDockPanel::~TDockPanel() { m_handler.QuitarPanel(this); }

int TDockPanel::visibleCount() const
{
    int n = 0;
    for (const DockClient *c : m_clients)
        if (c->dockVisible())
            ++n;
    return n;
}

bool TDockPanel::holds(const DockClient *c) const { return m_clients.count(const_cast<DockClient *>(c)) != 0; }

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
    DockedSize = m_extent;
    if (visibleCount() == 1) {
        m_extent = 0;
        quitarSplitter();
    }
    m_clients.erase(c);
    m_handler.Actualizar();
}

void TDockPanel::splitterMoved(int newExtent)
{
    m_extent = newExtent;
    if (m_extent < MinSize) {
        m_extent = MinSize;
        aplicar();
        m_handler.Actualizar();
    }
}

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

bool TDockPanel::dropOnClient(const DockClient *dragged, const DockClient *target, const DockRect &b,
                              int mouseX, int mouseY, bool draggedIsHost, bool targetIsParentOfDraggedHost)
{
    DropOnClient = false;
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
TDockHandler::~TDockHandler() = default;

void TDockHandler::Reorganizar()
{
    for (TDockPanel *p : m_panels)
        p->reorganizar();
    if (OnChange)
        OnChange();
}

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

QString TDockHandler::GuardarDisposicion() const
{
    QList<QPair<QString, QString>> floating, panels;
    for (TDockableForm *f : m_forms)
        if (!f->host())
            floating.append({f->objectName(), f->GuardarEstado()});
    for (TDockPanel *p : m_panels) {
        QList<QPair<QString, QString>> clients;
        for (TDockableForm *f : m_forms)
            if (f->host() == p)
                clients.append({f->objectName(), f->GuardarEstado()});
        // Our own description of the docking tree: the docked names, in hexadecimal.
        QStringList names;
        for (const auto &c : clients)
            names.append(c.first);
        const bool across = p->vertical();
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
    if (OnSaveOtherHosts)
        OnSaveOtherHosts(other);
    return commatext::escribir({{QStringLiteral("FloatingDockForms"), commatext::escribir(floating)},
                                {QStringLiteral("PageControlHosts"), QString()},
                                {QStringLiteral("DockPanels"), commatext::escribir(panels)},
                                {QStringLiteral("OtherHosts"), other},
                                {QStringLiteral("Version"), QStringLiteral("1")}});
}

void TDockHandler::CargarDisposicion(const QString &texto)
{
    BeginUpdate();
    LoadingLayout = true;
    const auto items = commatext::leer(texto);
    if (commatext::valor(items, QStringLiteral("Version")).toUpper() == QLatin1String("1")) {
        for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("FloatingDockForms"))))
            if (TDockableForm *f = form(it.first))
                f->CargarEstado(it.second);
        for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("DockPanels")))) {
            TDockPanel *p = panel(it.first);
            if (!p)
                continue;
            const auto v = commatext::leer(it.second);
            for (const auto &c : commatext::leer(commatext::valor(v, QStringLiteral("DockClients"))))
                if (TDockableForm *f = form(c.first)) {
                    f->CargarEstado(c.second);
                    f->ManualDock(*p);
                }
            p->DockedSize = commatext::numero(v, QStringLiteral("iWidth"), 200);
            p->setExtent(commatext::numero(v, p->vertical() ? QStringLiteral("Width") : QStringLiteral("Height"), 200));
        }
        if (OnLoadOtherHosts)
            OnLoadOtherHosts(commatext::valor(items, QStringLiteral("OtherHosts")));
    } else {
        // The earlier format: floating windows only; its tabbed side hosts have no place here.
        for (const auto &it : commatext::leer(commatext::valor(items, QStringLiteral("Floating"))))
            if (TDockableForm *f = form(it.first))
                f->CargarEstado(it.second);
        if (OnLoadOtherHosts && !texto.isEmpty())
            OnLoadOtherHosts(QStringLiteral("MainForm=") + commatext::valor(items, QStringLiteral("MainForm")));
    }
    EndUpdate();
    LoadingLayout = false;
}

// ---- TDockableForm ----

TDockableForm::TDockableForm(const QString &title, TDockHandler &handler, QMainWindow *mainWindow)
    : QDockWidget(title, mainWindow), m_handler(handler), m_main(mainWindow)
{
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_handler.RegistrarForm(this);
    connect(this, &QDockWidget::topLevelChanged, this, protegido(this, &TDockableForm::alCambiarFlotante));
}

TDockableForm::~TDockableForm()
{
    if (m_host)
        m_host->undock(this);
    m_handler.QuitarForm(this);
}

void TDockableForm::ManualDock(TDockPanel &panel)
{
    m_programmatic = true;
    if (m_host)
        m_host->undock(this);
    if (m_main && !m_main->restoreDockWidget(this))
        m_main->addDockWidget(Qt::BottomDockWidgetArea, this);
    setFloating(false);
    m_host = &panel;
    m_lastPanel = &panel;
    panel.drop(this);
    anotarHost();
    m_programmatic = false;
}

void TDockableForm::Mostrar(bool mostrar)
{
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
    if (m_host && m_host->visibleCount() == 1)
        m_host->setExtent(m_host->DockedSize);
    QDockWidget::showEvent(e);
    m_handler.Actualizar();
}

void TDockableForm::hideEvent(QHideEvent *e)
{
    anotarHost();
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
        const int size = m_host->vertical() ? e->size().width() : e->size().height();
        if (size != m_host->extent())
            m_host->splitterMoved(size);
    }
}

QString TDockableForm::GuardarEstado() const
{
    const QRect g = geometry();
    const QPoint at = m_host && parentWidget() ? parentWidget()->mapToGlobal(g.topLeft()) : g.topLeft();
    return commatext::escribir({{QStringLiteral("Left"), QString::number(at.x())},
                                {QStringLiteral("Top"), QString::number(at.y())},
                                {QStringLiteral("Width"), QString::number(g.width())},
                                {QStringLiteral("Height"), QString::number(g.height())},
                                {QStringLiteral("Visible"), isVisible() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
                                {QStringLiteral("Floating"), m_host ? QStringLiteral("FALSE") : QStringLiteral("TRUE")}});
}

void TDockableForm::CargarEstado(const QString &texto)
{
    const auto v = commatext::leer(texto);
    if (!commatext::booleano(v, QStringLiteral("Floating")) && m_lastPanel)
        ManualDock(*m_lastPanel);
    else
        setGeometry(commatext::numero(v, QStringLiteral("Left"), 0), commatext::numero(v, QStringLiteral("Top"), 0),
                    commatext::numero(v, QStringLiteral("Width"), 200), commatext::numero(v, QStringLiteral("Height"), 200));
    setVisible(commatext::booleano(v, QStringLiteral("Visible")));
}

// ---- comma text ----

namespace commatext {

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

QString escribir(const QList<QPair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &it : items)
        parts.append(citar(it.first + QLatin1Char('=') + it.second));
    return parts.join(QLatin1Char(','));
}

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
    for (const auto &it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0)
            return it.second;
    return {};
}

int numero(const QList<QPair<QString, QString>> &items, const QString &name, int porDefecto)
{
    bool ok = false;
    const int v = valor(items, name).trimmed().toInt(&ok);
    return ok ? v : porDefecto;
}

bool booleano(const QList<QPair<QString, QString>> &items, const QString &name)
{
    return valor(items, name) != QLatin1String("FALSE");
}

} // namespace commatext

} // namespace vv::shell
