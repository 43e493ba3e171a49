#include "shell/tfprincipal.h"

#include "core/programfolder.h"
#include "core/prompter.h"
#include "shell/shellservices.h"
#include "shell/tferrores.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace vv::shell {

namespace {

struct Dibujo {
    const char *nombre;
    const char *glifo;
    QRgb color;
};

// The action pictures: a coloured tile with a short glyph.
const Dibujo kDibujos[] = {
    {"Nueva", "+", 0xff2e7d32},        {"Panel", "\xe2\x98\xb0", 0xff1565c0}, {"Guardar", "\xe2\x86\x93", 0xff1565c0},
    {"Salir", "\xc3\x97", 0xffc62828}, {"EditCut1", "\xe2\x9c\x82", 0xff6d4c41}, {"EditCopy1", "\xe2\xa7\x89", 0xff6d4c41},
    {"EditPaste1", "\xe2\x96\xa4", 0xff6d4c41}, {"Borrador", "E", 0xffef6c00}, {"Validar", "\xe2\x9c\x93", 0xff2e7d32},
    {"Imprimir", "A", 0xff6a1b9a},      {"Editar", "\xe2\x9c\x8e", 0xff6a1b9a}, {"Action1", "!", 0xffc62828},
    {"ConfigCentral", "\xe2\x9a\x99", 0xff455a64}, {"WindowCascade1", "\xe2\x9d\x90", 0xff00838f},
    {"WindowTileHorizontal1", "\xe2\x98\xb0", 0xff00838f}, {"WindowTileVertical1", "\xe2\x95\x91", 0xff00838f},
};

QIcon icono(const char *nombre)
{
    for (const Dibujo &d : kDibujos) {
        if (qstrcmp(d.nombre, nombre) != 0)
            continue;
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
        p.fillPath(path, QColor::fromRgba(d.color));
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(2, 2, 28, 28), Qt::AlignCenter, QString::fromUtf8(d.glifo));
        return QIcon(pm);
    }
    return {};
}

} // namespace

TFPrincipal::TFPrincipal(ShellServices &servicios, OnlineRoute &rutaEnLinea, QWidget *parent)
    : QMainWindow(parent), m_servicios(servicios), m_rutaEnLinea(rutaEnLinea), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QString::fromUtf8("Sol·licitud al programa d'ajuts VEVERIVOV 2019"));
    resize(1076, 769);
    m_mdi->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_mdi);
    setDockOptions(QMainWindow::AnimatedDocks);
    m_handlers = std::make_unique<Acciones>(*this);
    crearAcciones();

    m_barra = new QStatusBar(this);
    m_barra->setObjectName(QStringLiteral("barra"));
    m_barra->setSizeGripEnabled(false);
    const int anchos[3] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(m_barra);
        l->setObjectName(QStringLiteral("barra%1").arg(i));
        l->setFixedWidth(anchos[i]);
        l->setFrameShape(QFrame::StyledPanel);
        QFont f = l->font();
        f.setPointSize(8); // the panel widths are fixed; the texts must fit them
        l->setFont(f);
        m_barra->addWidget(l);
    }
    setStatusBar(m_barra);

    // The documents panel opens at the first activation.
    m_primeraActivacion = true;

    // Docking layer: one panel at the bottom, where the error list docks.
    m_dock = std::make_unique<TDockHandler>();
    m_dockPanel3 = std::make_unique<TDockPanel>(QStringLiteral("DockPanel3"), DockAlign::Bottom, *m_dock);
    m_dock->OnChange = [this] { AjustarBarraEstado(); };
    m_dock->ShowGrips = true;
    m_dock->SetEstilo(1);

    m_errores = new TFErrores(*m_dock, this);
    m_errores->setMinimumHeight(m_dockPanel3->MinSize);
    m_errores->setDocumentos(this, &m_servicios);
    m_errores->setFloating(true);
    m_errores->hide();
    m_dockPanel3->aplicarTamano = [this](int extent) {
        if (extent > 0 && m_errores && m_errores->host() == m_dockPanel3.get() && !m_errores->isHidden())
            resizeDocks({m_errores}, {extent}, Qt::Vertical);
    };
    AjustarBarraEstado();

    SetCatalan(true);
    findChild<QLabel *>(QStringLiteral("barra0"))->setText(QStringLiteral("VEVERIVOV 2019"));
    findChild<QLabel *>(QStringLiteral("barra1"))->setText(QString::fromUtf8("Versió: ") + GetVersion());

    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { actualizarAcciones(); });
    actualizarAcciones();

    if (!m_servicios.buscarJava())
        prompter().info(QString::fromUtf8(
            "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests formularis;sense aquest "
            "producte l'aplicació no pot generar els formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar "
            "Java."));
}

TFPrincipal::~TFPrincipal()
{
    m_destruyendo = true;
    // The error list goes before the docking layer it is registered with.
    delete m_errores;
    m_errores = nullptr;
}

QString TFPrincipal::GetRutaSolicitudes() { return programFolder() + QLatin1Char('/') + GetDirSolicitudes(); }

void TFPrincipal::crearAcciones()
{
    QMap<QString, QMenu *> menus;
    for (const char *m : menusPrincipales()) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m));
        menu->setObjectName(QStringLiteral("menu") + QString::fromUtf8(m).remove(QLatin1Char('&')));
        menus.insert(QString::fromUtf8(m), menu);
    }
    menuBar()->setObjectName(QStringLiteral("Menu"));

    QMap<QString, QToolBar *> barras;
    for (const char *b : barrasPrincipales()) {
        auto *tb = new QToolBar(this);
        tb->setObjectName(QLatin1String(b));
        tb->setWindowTitle(qstrcmp(b, "ActionToolBar1") == 0 ? QString::fromUtf8("MEdición") : QLatin1String(b));
        tb->setIconSize(QSize(20, 20));
        tb->setToolButtonStyle(qstrcmp(b, "MImprimir") == 0 || qstrcmp(b, "Merrores") == 0 ? Qt::ToolButtonTextBesideIcon
                                                                                              : Qt::ToolButtonIconOnly);
        addToolBar(Qt::TopToolBarArea, tb);
        barras.insert(QLatin1String(b), tb);
    }

    const QList<AccionDef> &tabla = tablaAcciones();
    for (const AccionDef &def : tabla) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(def.nombre));
        a->setText(QString::fromUtf8(def.menu ? def.menuItem : def.caption));
        a->setProperty("caption", QString::fromUtf8(def.caption));
        a->setProperty("categoria", QString::fromUtf8(def.categoria));
        if (def.hint)
            a->setToolTip(QString::fromUtf8(def.hint).remove(QLatin1Char('&')));
        if (def.textoBoton)
            a->setIconText(QString::fromUtf8(def.textoBoton));
        if (def.atajo)
            a->setShortcut(QKeySequence(QLatin1String(def.atajo)));
        a->setIcon(icono(def.nombre));
        addAction(a); // shortcuts work for actions on no menu too
        connect(a, &QAction::triggered, this, [this, &def] { m_handlers->ejecutar(def); });
        m_acciones.insert(a->objectName(), a);
        if (def.menu) {
            QMenu *menu = menus.value(QString::fromUtf8(def.menu));
            if (def.separadorAntes)
                menu->addSeparator();
            menu->addAction(a);
        }
    }
    for (const char *b : barrasPrincipales()) {
        QList<const AccionDef *> enBarra;
        for (const AccionDef &def : tabla)
            if (def.barra && qstrcmp(def.barra, b) == 0)
                enBarra.append(&def);
        std::sort(enBarra.begin(), enBarra.end(),
                  [](const AccionDef *x, const AccionDef *y) { return x->posicionBarra < y->posicionBarra; });
        for (const AccionDef *def : enBarra)
            barras.value(QLatin1String(b))->addAction(m_acciones.value(QLatin1String(def->nombre)));
    }
}

void TFPrincipal::actualizarAcciones()
{
    if (m_handlers && !m_destruyendo)
        m_handlers->actualizarHabilitadas();
}

void TFPrincipal::AjustarBarraEstado()
{
    // Qt keeps the status bar below the dock areas; nothing to move.
    if (m_destruyendo || !m_barra)
        return;
}

void TFPrincipal::acoplarErrores()
{
    m_errores->ManualDock(*m_dockPanel3);
    m_errores->Mostrar(true);
    m_dock->Actualizar();
}

void TFPrincipal::ocultarErrores() { m_errores->Mostrar(false); }

QList<DocumentWindow *> TFPrincipal::ventanas() const
{
    QList<DocumentWindow *> out;
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (auto *d = qobject_cast<DocumentWindow *>(s->widget()))
            out.append(d);
    return out;
}

DocumentWindow *TFPrincipal::activa() const
{
    QMdiSubWindow *s = m_mdi->activeSubWindow();
    if (!s) {
        // Without window activation (no window manager) the last activated child still counts.
        s = m_mdi->currentSubWindow();
    }
    return s ? qobject_cast<DocumentWindow *>(s->widget()) : nullptr;
}

void TFPrincipal::activar(DocumentWindow *ventana)
{
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (s->widget() == ventana) {
            s->show();
            m_mdi->setActiveSubWindow(s);
        }
}

void TFPrincipal::agregar(DocumentWindow *ventana)
{
    QMdiSubWindow *s = m_mdi->addSubWindow(ventana);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->show();
    m_mdi->setActiveSubWindow(s);
    actualizarAcciones();
}

void TFPrincipal::CerrarSolicitudes()
{
    QList<QPointer<QMdiSubWindow>> lista;
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        lista.append(s);
    for (const QPointer<QMdiSubWindow> &s : lista) {
        if (!s)
            continue;
        // Each closes as the active one, so its close handler finds its own fields.
        m_mdi->setActiveSubWindow(s);
        s->close();
    }
    actualizarAcciones();
}

void TFPrincipal::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (!prompter().confirm(QStringLiteral("Desitja sortir?")))
        return;
    CerrarSolicitudes();
    if (!m_cierreCancelado)
        e->accept();
    m_cierreCancelado = false;
}

bool TFPrincipal::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_primeraActivacion)
        QTimer::singleShot(0, this, &TFPrincipal::primeraActivacion);
    return QMainWindow::event(e);
}

void TFPrincipal::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    emit mostrada();
    // Without a window manager the window may never be activated; the first show stands in.
    QTimer::singleShot(0, this, &TFPrincipal::primeraActivacion);
}

void TFPrincipal::primeraActivacion()
{
    if (!m_primeraActivacion || m_activando)
        return;
    m_activando = true;
    if (QAction *a = accion(QStringLiteral("Panel")))
        a->trigger();
    m_primeraActivacion = false;
    m_activando = false;
}

} // namespace vv::shell
