#include "form/tfsolicitud.h"

#include "core/bloqueodocumento.h"
#include "core/griddata.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/guard.h"
#include "core/widgets/gridview.h"
#include "core/widgets/mostrarcontrol.h"
#include "core/widgets/builder.h"
#include "form/tframe_base.h"
#include "shell/acciones.h"
#include "core/identidad.h"
#include "shell/tferrores.h"
#include "shell/tfprincipal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>

#include <algorithm>

namespace vv::form {

using namespace vv::FicheroDatos;

namespace {

class PrincipalHost : public DocumentHost {
public:
    explicit PrincipalHost(shell::TFPrincipal &p) : m_p(p) {}
    void AnadirError(const QString &documento, const QString &mensaje, QObject *control, int fila) override
    {
        m_p.FErrores().AnadirError(documento, mensaje, static_cast<const QObject *>(control), fila);
    }
    void SetCierreCancelado(bool valor) override { m_p.SetCierreCancelado(valor); }
    bool ErroresVisibles() const override { return m_p.FErrores().EsVisible(); }
    void OcultarErrores() override { m_p.ocultarErrores(); }
    void ActualizarAcciones() override { m_p.actualizarAcciones(); }

private:
    shell::TFPrincipal &m_p;
};

// The fields whose required check ignores the enabled state and the colour: the form fills
// them through pickers while they stay disabled with the idle colour.
bool esCampoDePicker(const QString &nombre)
{
    return nombre == QLatin1String("projambit") || nombre == QLatin1String("projsubsector")
        || nombre == QLatin1String("dadesempresa");
}

bool esBlanco(const QColor &c)
{
    return c.isValid() && c.rgb() == qRgb(0xFF, 0xFF, 0xFF);
}

// The data controls that a document stores: edits of the data-entry family (not the plain
// ones), memos, check boxes and combo boxes.
bool esControlDeDatos(QObject *componente, const ComponentRegistry &registro)
{
    auto *w = qobject_cast<QWidget *>(componente);
    if (!w)
        return false;
    if (qobject_cast<TPBEditEx *>(w)) {
        const ControlDesc *d = registro.description(w->objectName());
        return !(d && d->kind == Kind::PlainEdit);
    }
    return qobject_cast<TMemoEx *>(w) || qobject_cast<TCheckBoxEx *>(w)
        || qobject_cast<TComboBoxExt *>(w);
}

// Widgets whose inner children are the toolkit's, never components.
bool esHoja(const QWidget *w)
{
    if (DataControl::of(const_cast<QWidget *>(w)))
        return true;
    if (qobject_cast<const QScrollArea *>(w))
        return false;
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w);
}

using Orden = QHash<const QObject *, int>;

Orden ordenDe(const ComponentRegistry &registro)
{
    Orden orden;
    const QList<QObject *> componentes = registro.components();
    for (int i = 0; i < componentes.size(); ++i)
        if (!orden.contains(componentes[i]))
            orden.insert(componentes[i], i);
    return orden;
}

// The components directly inside `w`, looking through the toolkit's own containers (viewports,
// stacks, splitters, scroll contents) that stand between them.
void hijosDirectos(QWidget *w, const Orden &orden, QList<QWidget *> &out)
{
    for (QObject *o : w->children()) {
        auto *hijo = qobject_cast<QWidget *>(o);
        if (!hijo || hijo->isWindow())
            continue;
        if (orden.contains(hijo))
            out.append(hijo);
        else if (!esHoja(hijo))
            hijosDirectos(hijo, orden, out);
    }
}

void recoger(QWidget *contenedor, const ComponentRegistry &registro, QHash<const ComponentRegistry *, Orden> &cache,
             shell::VectorControles &out)
{
    auto it = cache.find(&registro);
    if (it == cache.end())
        it = cache.insert(&registro, ordenDe(registro));
    const Orden orden = it.value();
    QList<QWidget *> hijos;
    hijosDirectos(contenedor, orden, hijos);
    // Tab order follows the order in which the owner created its components.
    std::stable_sort(hijos.begin(), hijos.end(),
                     [&orden](QWidget *a, QWidget *b) { return orden.value(a) < orden.value(b); });
    for (QWidget *h : hijos) {
        out.append(h);
        if (esHoja(h))
            continue;
        if (auto *frame = qobject_cast<TFrame_base *>(h))
            recoger(h, frame->registry(), cache, out);
        else
            recoger(h, registro, cache, out);
    }
}

} // namespace

std::unique_ptr<DocumentHost> hostDe(shell::TFPrincipal &principal)
{
    return std::make_unique<PrincipalHost>(principal);
}

bool esGridNoGuardado(const QString &nombre)
{
    return nombre == QLatin1String("empresaspp") || nombre == QLatin1String("mem2_8");
}

TFSolicitud::TFSolicitud(ComponentRegistry *registro, DocumentHost *host, QWidget *parent)
    : shell::DocumentWindow(parent), m_registro(registro), m_host(host)
{
    resize(640, 450);
}

TFSolicitud::~TFSolicitud() = default;

bool TFSolicitud::TieneCodigo() const
{
    QObject *c = m_registro ? m_registro->find(QStringLiteral("codZEVEZ_S_1")) : nullptr;
    auto *w = qobject_cast<QWidget *>(c);
    return w && !controlText(w).isEmpty();
}

TXMLSolicitudType TFSolicitud::Raiz() const
{
    return TXMLSolicitudType(m_abierta ? m_documento.root() : nullptr);
}

void TFSolicitud::SetNombreSolicitud(const QString &nombre)
{
    // The file has already moved: the lock follows it, and a window opened unlocked stays so,
    // its late save still checking what it read.
    if (m_bloqueo && nombre != m_nombreSolicitud)
        m_bloqueo->renombrar(identidad::ficheroSolicitud(nombre), nombre);
    m_nombreSolicitud = nombre;
}

QString TFSolicitud::Titulo() const
{
    const QString prefijo = m_tipoTitulo == 0 ? QStringLiteral("Expediente: ")
                                              : QString::fromUtf8("Sol·licitud: ");
    return prefijo + m_nombreSolicitud;
}

QString TFSolicitud::MensajeObligatorio(const QString &nombreCampo) const
{
    return QStringLiteral("El camp \"") + nombreCampo + QStringLiteral("\" no pot estar buit.");
}

// ---- Opening and saving ----

bool TFSolicitud::AbrirSolicitud(const QString &nombre)
{
    m_abierta = false;
    m_nombreSolicitud = nombre;
    setWindowTitle(Titulo());
    // Two programs on one program folder would each save over the other's changes. The lock is
    // taken before the one held goes: reopening the same document ("Editar") never lets it go,
    // which would let another program take it in between.
    m_bloqueo = std::make_unique<BloqueoDocumento>(identidad::ficheroSolicitud(nombre), nombre);
    // Deciphered and parsed in memory: a plain copy beside the documents could be mistaken for
    // (or overwrite) a document, and would stay behind after a failure.
    try {
        QByteArray leido;
        m_documento = loadEncryptedDocument(identidad::ficheroSolicitud(nombre), &leido);
        m_resumenLeido = resumenDocumento(leido);
    } catch (...) {
        m_bloqueo.reset();
        throw;
    }
    TXMLSolicitudType raiz = GetSolicitud(m_documento);
    m_hashGuardado = raiz.Get_Cabecera().Get_Hash();
    const TXMLDatosType datos = raiz.Get_Datos();
    CargarCampos(datos.Get_Campos());
    CargarTablas(datos.Get_Tablas());
    m_abierta = true;
    return true;
}

void TFSolicitud::GuardarSolicitud()
{
    GuardarEnDocumento();
}

QByteArray TFSolicitud::GuardarEnDocumento()
{
    // A window whose opening failed holds a partial copy: saving it would overwrite the
    // stored document with it.
    if (!m_abierta || !m_documento.root())
        throw VvError(QString::fromUtf8("El document no s'ha obert correctament i no es pot desar."));
    ReservarParaEscribir();
    const TXMLDatosType datos = GetSolicitud(m_documento).Get_Datos();
    GuardarCampos(datos.Get_Campos(), true);
    GuardarTablas(datos.Get_Tablas(), true);
    QString digest;
    QByteArray bytes = updateHashAndSerialise(m_documento, digest);
    if (!digest.isEmpty())
        m_hashGuardado = digest;
    return bytes;
}

void TFSolicitud::ReservarParaEscribir(UsoDocumento uso)
{
    // Opened where no lock could be made (a read-only folder): taken now, before anything is
    // written, so that another program that has opened or saved it since keeps its changes.
    if (m_bloqueo)
        m_bloqueo->tomarAlDesar(m_resumenLeido, uso);
}

// ---- Storage ----

void TFSolicitud::GuardarCampos(const TXMLCamposType &campos, bool)
{
    CamposReescritos reescritos(campos);
    if (m_registro)
        for (QObject *c : m_registro->components())
            if (esControlDeDatos(c, *m_registro))
                reescritos.Anadir(c->objectName(), storedValue(static_cast<QWidget *>(c)));
    reescritos.Terminar();
}

void TFSolicitud::GuardarTablas(const TXMLTablasType &tablas, bool)
{
    if (!m_registro)
        return;
    for (GridView *view : m_registro->grids()) {
        const QString nombre = view->objectName();
        if (esGridNoGuardado(nombre) || !view->grid())
            continue;
        GuardarGridEnTablas(tablas, nombre, *view->grid());
    }
}

void TFSolicitud::CargarCampos(const TXMLCamposType &campos)
{
    if (!m_registro)
        return;
    for (XmlElement *item : campos.Items()) {
        const TXMLCampoType campo(item);
        QObject *c = m_registro->findIgnoringCase(campo.Get_Nombre());
        if (c && esControlDeDatos(c, *m_registro))
            loadStoredValue(static_cast<QWidget *>(c), campo.Get_Valor());
    }
}

void TFSolicitud::CargarTablas(const TXMLTablasType &tablas)
{
    if (!m_registro)
        return;
    for (XmlElement *item : tablas.Items()) {
        const TXMLTablaType tabla(item);
        auto *view = qobject_cast<GridView *>(m_registro->findIgnoringCase(tabla.Get_Id()));
        if (!view || !view->grid())
            continue;
        CargarFilasEnGrid(tabla.Get_Filas(), *view->grid(), false);
    }
}

// ---- Required fields ----

void TFSolicitud::informar(const QString &mensaje, QObject *control)
{
    if (m_host)
        m_host->AnadirError(m_nombreSolicitud, mensaje, control, -1);
}

void TFSolicitud::ValidarObligatorios(const shell::VectorControles &controles)
{
    // A field that depends on another is required only while the other holds text.
    auto vacio = [](QWidget *w, FieldControl &f) {
        if (f.ObligadoSi)
            return !controlText(f.ObligadoSi).isEmpty() && controlText(w).isEmpty();
        return controlText(w).isEmpty();
    };
    for (QWidget *w : controles) {
        if (!w)
            continue;
        if (auto *edit = qobject_cast<TPBEditEx *>(w)) {
            const bool habilitado = !edit->testAttribute(Qt::WA_ForceDisabled);
            const bool examinar = edit->Obligado()
                && (habilitado || esBlanco(edit->Color()) || esCampoDePicker(edit->objectName()));
            if (examinar && vacio(edit, *edit)) {
                QObject *destino = edit->CompoFoco ? static_cast<QObject *>(edit->CompoFoco.data())
                                                   : static_cast<QObject *>(edit);
                informar(MensajeObligatorio(edit->NombreCampo), destino);
            }
        } else if (auto *memo = qobject_cast<TMemoEx *>(w)) {
            if (memo->Obligado() && vacio(memo, *memo))
                informar(MensajeObligatorio(memo->NombreCampo), memo);
        } else if (auto *combo = qobject_cast<TComboBoxExt *>(w)) {
            if (combo->Obligado() && vacio(combo, *combo))
                informar(MensajeObligatorio(combo->NombreCampo), combo);
        } else if (auto *box = qobject_cast<TCheckBoxEx *>(w)) {
            // A group is examined once, at its first box.
            TGrupoEx *grupo = box->Grupo();
            if (!grupo)
                continue;
            const QList<TCheckBoxEx *> casillas = grupo->Casillas();
            if (casillas.isEmpty() || casillas.first() != box)
                continue;
            if (grupo->Obligado() && !grupo->anyChecked())
                informar(MensajeObligatorio(grupo->Nombre), casillas.first());
        }
    }
}

// ---- Navigation ----

shell::VectorControles TFSolicitud::ObtenerControles(QWidget *contenedor)
{
    shell::VectorControles out;
    if (!contenedor || !m_registro)
        return out;
    // Inside a frame its own components count.
    const ComponentRegistry *registro = m_registro;
    for (QWidget *w = contenedor; w && w != this; w = w->parentWidget())
        if (auto *frame = qobject_cast<TFrame_base *>(w)) {
            registro = &frame->registry();
            break;
        }
    QHash<const ComponentRegistry *, Orden> cache;
    recoger(contenedor, *registro, cache, out);
    return out;
}

void TFSolicitud::IrAControl(QWidget *control)
{
    if (!control)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->show();
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else if (isWindow()) {
        show();
    }
    mostrarControl(control, this);
}

void TFSolicitud::IrAControlPorNombre(const QString &nombre)
{
    if (!m_registro)
        return;
    for (QObject *c : m_registro->components()) {
        if (auto *frame = qobject_cast<TFrame_base *>(c)) {
            if (QObject *dentro = frame->registry().find(nombre)) {
                IrAControl(qobject_cast<QWidget *>(dentro));
                return;
            }
            continue;
        }
        if (c->objectName() == nombre) {
            IrAControl(qobject_cast<QWidget *>(c));
            return;
        }
    }
}

// ---- Annex operations: the descendant's ----

// The package belongs to the annex generation, reached through the form's annex part
// (TFPIC::parteAnexo), where the package type is known; nothing calls these.
std::unique_ptr<TXMLTFORMS> TFSolicitud::ConstruirFormularios(bool, const QString &)
{
    throw ParteNoInstalada("TFSolicitud::ConstruirFormularios");
}
std::unique_ptr<TXMLTFORMS> TFSolicitud::ConstruirFormulariosSinCodigo(bool, const QString &)
{
    throw ParteNoInstalada("TFSolicitud::ConstruirFormulariosSinCodigo");
}
void TFSolicitud::GenerarPDF(bool, TXMLTFORMS *) {}
void TFSolicitud::GenerarPDFDefinitivo() {}

// ---- Handlers ----

void TFSolicitud::FormShow()
{
    if (!m_registro)
        return;
    for (QObject *c : m_registro->components()) {
        if (auto *box = qobject_cast<QScrollArea *>(c))
            box->verticalScrollBar()->setValue(0);
        else if (auto *tabs = qobject_cast<QTabWidget *>(c))
            tabs->setCurrentIndex(0);
    }
}

void TFSolicitud::FormActivate()
{
    if (m_host)
        m_host->ActualizarAcciones();
}

QWidget *TFSolicitud::PaginaPrincipal() const
{
    return m_registro ? m_registro->widget(QStringLiteral("AdvPageControl1")) : nullptr;
}

bool TFSolicitud::MoverFocoAPaginaPrincipal()
{
    bool libre = true;
    if (FocusController *fc = FocusController::forWidget(this))
        libre = fc->leaveCurrentField();
    if (libre)
        if (QWidget *pagina = PaginaPrincipal())
            pagina->setFocus(Qt::OtherFocusReason);
    return libre;
}

QWidget *TFSolicitud::ControlConFoco() const
{
    if (FocusController *fc = FocusController::forWidget(this))
        if (QWidget *w = fc->current())
            return w;
    QWidget *w = window()->focusWidget();
    return w && (w == this || isAncestorOf(w)) ? w : nullptr;
}

bool TFSolicitud::FormClose()
{
    bool cerrar = true;
    if (m_abierta) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            if (sub->isMinimized())
                sub->showMaximized();
        } else if (isMinimized()) {
            showMaximized();
        }
        // Leaving the field runs its pending check. A refusal ends the close: the user is in
        // the middle of mending the field, and keys meant for it must not answer a question.
        if (!MoverFocoAPaginaPrincipal()) {
            cerrar = false;
        } else if (!SinCambios()) {
            switch (prompter().ask(QStringLiteral("Desitja guardar les dades de ") + m_nombreSolicitud
                                   + QStringLiteral("?"))) {
            case PromptAnswer::Yes: {
                // A save that fails keeps the window, and the exit, so nothing is lost.
                bool guardado = false;
                ejecutarProtegido([&] {
                    GuardarSolicitud();
                    guardado = true;
                });
                cerrar = guardado;
                break;
            }
            case PromptAnswer::No:
                break;
            case PromptAnswer::Cancel:
                cerrar = false;
                break;
            }
        }
    }
    if (m_host) {
        m_host->SetCierreCancelado(!cerrar);
        if (m_host->ErroresVisibles())
            m_host->OcultarErrores();
    }
    return cerrar;
}

void TFSolicitud::closeEvent(QCloseEvent *e)
{
    // A close handler that fails keeps the window, and its document, open.
    bool cerrar = false;
    ejecutarProtegido([&] { cerrar = FormClose(); });
    if (cerrar) {
        e->accept();
        m_bloqueo.reset();
    } else
        e->ignore();
}

void TFSolicitud::showEvent(QShowEvent *e)
{
    shell::DocumentWindow::showEvent(e);
    if (!m_activacionConectada) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            m_activacionConectada = true;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    protegido([this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                        if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                            FormActivate();
                    }));
        }
    }
    // A document window is shown once; the toolkit shows it again each time it is restored
    // or maximised, which must not send the user back to the first page.
    if (!e->spontaneous() && !m_mostrada) {
        m_mostrada = true;
        ejecutarProtegido([this] { FormShow(); });
    }
}

bool TFSolicitud::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && isWindow())
        ejecutarProtegido([this] { FormActivate(); });
    return shell::DocumentWindow::event(e);
}

} // namespace vv::form
