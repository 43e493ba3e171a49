#include "shell/tfprincipal.h"

#include "core/prompter.h"
#include "shell/shellservices.h"
#include "shell/tferrores.h"
#include "core/widgets/guard.h"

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
#include <cmath>

namespace vv::shell {

namespace {

// The action pictures: a coloured tile with a white pictogram, drawn with lines and shapes so
// that they do not depend on the fonts installed.
using Pictograma = void (*)(QPainter &p);

QPen trazo(qreal ancho = 2.0) { return QPen(Qt::white, ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet of paper with a folded corner, inside the 32x32 tile.
void hoja(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void pNueva(QPainter &p)
{
    hoja(p, QRectF(8, 6, 16, 20));
    p.setPen(QPen(QColor(0xff2e7d32), 2.5));
    p.drawLine(QLineF(16, 11, 16, 21));
    p.drawLine(QLineF(11, 16, 21, 16));
}

void pPanel(QPainter &p)
{
    p.setPen(trazo(2.5));
    for (int y : {10, 16, 22}) {
        p.drawPoint(QPointF(9, y));
        p.drawLine(QLineF(13, y, 23, y));
    }
}

void pGuardar(QPainter &p)
{
    // A diskette.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath disco;
    disco.moveTo(7, 7);
    disco.lineTo(22, 7);
    disco.lineTo(25, 10);
    disco.lineTo(25, 25);
    disco.lineTo(7, 25);
    disco.closeSubpath();
    p.drawPath(disco);
    p.setBrush(QColor(0xff1565c0));
    p.drawRect(QRectF(11, 7, 9, 6));
    p.drawRect(QRectF(10, 17, 12, 8));
}

void pSalir(QPainter &p)
{
    // A door with an arrow leaving it.
    p.setPen(trazo());
    p.drawRect(QRectF(8, 7, 10, 18));
    p.drawLine(QLineF(14, 16, 25, 16));
    p.drawLine(QLineF(21, 12, 25, 16));
    p.drawLine(QLineF(21, 20, 25, 16));
}

void pCortar(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(11, 21), 3.5, 3.5);
    p.drawEllipse(QPointF(21, 21), 3.5, 3.5);
    p.drawLine(QLineF(13, 18, 21, 6));
    p.drawLine(QLineF(19, 18, 11, 6));
}

void pCopiar(QPainter &p)
{
    p.setPen(trazo(1.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 6, 12, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 11, 12, 15));
}

void pPegar(QPainter &p)
{
    // A clipboard.
    p.setPen(trazo(1.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, 16, 18), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 5, 8, 5));
    p.drawLine(QLineF(12, 15, 20, 15));
    p.drawLine(QLineF(12, 20, 20, 20));
}

void pBorrador(QPainter &p)
{
    // A draft: a sheet with a few lines of text.
    hoja(p, QRectF(8, 6, 16, 20));
    p.setPen(QPen(QColor(0xffef6c00), 1.6, Qt::DashLine));
    for (int y : {12, 16, 20})
        p.drawLine(QLineF(11, y, 21, y));
}

void pValidar(QPainter &p)
{
    p.setPen(trazo(3.0));
    p.drawPolyline(QPolygonF({QPointF(8, 16), QPointF(14, 22), QPointF(24, 9)}));
}

void pImprimir(QPainter &p)
{
    // The final annex: a sheet with a bar code.
    hoja(p, QRectF(8, 5, 16, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff6a1b9a));
    qreal x = 10.5;
    for (qreal w : {1.0, 2.0, 1.0, 1.0, 2.0, 1.0, 2.0}) {
        p.drawRect(QRectF(x, 16, w, 8));
        x += w + 1.0;
    }
}

void pEditar(QPainter &p)
{
    // A pencil.
    p.setPen(trazo(4.0));
    p.drawLine(QLineF(11, 21, 22, 10));
    p.setPen(trazo(1.5));
    p.drawLine(QLineF(8, 24, 10, 22));
}

void pErrores(QPainter &p)
{
    p.setPen(trazo(3.0));
    p.drawLine(QLineF(16, 7, 16, 19));
    p.drawPoint(QPointF(16, 24));
}

void pConfig(QPainter &p)
{
    // A cog wheel.
    p.setPen(trazo(3.0));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QLineF(16 + 7 * std::cos(a), 16 + 7 * std::sin(a), 16 + 10 * std::cos(a), 16 + 10 * std::sin(a)));
    }
    p.setPen(trazo(2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 6, 6);
}

void pCascada(QPainter &p)
{
    p.setPen(trazo(1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 12, 11));
    p.drawRect(QRectF(10, 10, 12, 11));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 14, 12, 11));
}

void pMosaicoHorizontal(QPainter &p)
{
    p.setPen(trazo(1.6));
    p.drawRect(QRectF(7, 7, 18, 8));
    p.drawRect(QRectF(7, 17, 18, 8));
}

void pMosaicoVertical(QPainter &p)
{
    p.setPen(trazo(1.6));
    p.drawRect(QRectF(7, 7, 8, 18));
    p.drawRect(QRectF(17, 7, 8, 18));
}

struct Dibujo {
    const char *nombre;
    Pictograma pictograma;
    QRgb color;
};

const Dibujo kDibujos[] = {
    {"Nueva", pNueva, 0xff2e7d32},           {"Panel", pPanel, 0xff1565c0},
    {"Guardar", pGuardar, 0xff1565c0},       {"Salir", pSalir, 0xffc62828},
    {"EditCut1", pCortar, 0xff6d4c41},       {"EditCopy1", pCopiar, 0xff6d4c41},
    {"EditPaste1", pPegar, 0xff6d4c41},      {"Borrador", pBorrador, 0xffef6c00},
    {"Validar", pValidar, 0xff2e7d32},       {"Imprimir", pImprimir, 0xff6a1b9a},
    {"Editar", pEditar, 0xff6a1b9a},         {"Action1", pErrores, 0xffc62828},
    {"ConfigCentral", pConfig, 0xff455a64},  {"WindowCascade1", pCascada, 0xff00838f},
    {"WindowTileHorizontal1", pMosaicoHorizontal, 0xff00838f},
    {"WindowTileVertical1", pMosaicoVertical, 0xff00838f},
};

QIcon icono(const char *nombre)
{
    for (const Dibujo &d : kDibujos) {
        if (qstrcmp(d.nombre, nombre) != 0)
            continue;
        QIcon icon;
        for (const bool activo : {true, false}) {
            QPixmap pm(32, 32);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
            // Disabled actions get a grey tile.
            p.fillPath(path, activo ? QColor::fromRgba(d.color) : QColor(0xb0, 0xb0, 0xb0));
            d.pictograma(p);
            p.end();
            icon.addPixmap(pm, activo ? QIcon::Normal : QIcon::Disabled);
        }
        return icon;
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
    m_dock->Owner = this;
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
    findChild<QLabel *>(QStringLiteral("barra1"))->setText(QString::fromUtf8("Versió: ") + identidad::GetVersion());

    connect(m_mdi, &QMdiArea::subWindowActivated, this, protegido([this] { actualizarAcciones(); }));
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
    // Documents still open (one that refused to close does not stop the exit) go while the
    // window is whole: their teardown may still reach the error list or the actions.
    disconnect(m_mdi, nullptr, this, nullptr);
    qDeleteAll(m_mdi->subWindowList());
    // The error list goes before the docking layer it is registered with.
    delete m_errores;
    m_errores = nullptr;
}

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
            a->setToolTip(QString::fromUtf8(def.hint)); // shown as written, ampersand included
        if (def.textoBoton)
            a->setIconText(QString::fromUtf8(def.textoBoton));
        if (def.atajo)
            a->setShortcut(QKeySequence(QLatin1String(def.atajo)));
        a->setIcon(icono(def.nombre));
        addAction(a); // shortcuts work for actions on no menu too
        conectarProtegido(a, &QAction::triggered, this, [this, &def] { m_handlers->ejecutar(def); });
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
            // Already active, it is not raised by the area: with the windows maximized another
            // may be the one in front.
            s->raise();
        }
}

void TFPrincipal::agregar(DocumentWindow *ventana)
{
    QMdiSubWindow *s = m_mdi->addSubWindow(ventana);
    s->setAttribute(Qt::WA_DeleteOnClose);
    // A document fills the work area unless the user last chose a window of its own size; one
    // of its own size never starts larger than the area.
    if (m_documentosMaximizados) {
        s->showMaximized();
    } else {
        s->resize(s->sizeHint().boundedTo(m_mdi->viewport()->size()));
        s->show();
    }
    connect(s, &QMdiSubWindow::windowStateChanged, this,
            protegido([this](Qt::WindowStates, Qt::WindowStates ahora) {
                if (!m_destruyendo && !(ahora & Qt::WindowMinimized))
                    m_documentosMaximizados = ahora.testFlag(Qt::WindowMaximized);
            }));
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
        // A window that stays open ends the exit: the windows after it are not asked, and a
        // later one closing must not let the exit go on over it.
        if (!s->close()) {
            m_cierreCancelado = true;
            break;
        }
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
        QTimer::singleShot(0, this, protegido(this, &TFPrincipal::primeraActivacion));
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
    QTimer::singleShot(0, this, protegido(this, &TFPrincipal::primeraActivacion));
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
