#include "form/tfpic.h"
#include "core/widgets/guard.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/gridview.h"
#include "dialogs/tfbarraespera.h"
#include "form/carpetadocumento.h"
#include "form/declaraciones.h"
#include "form/dibujogrids.h"
#include "form/listaempresas.h"
#include "form/memoria.h"
#include "form/presupuestoform.h"
#include "form/tframe_empresas.h"
#include "shell/acciones.h"
#include "shell/documentwindow.h"
#include "core/identidad.h"
#include "form/description.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHash>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QWheelEvent>

namespace vv::form {

using namespace vv::FicheroDatos;

namespace {

const QString kPresentada = QStringLiteral("Presentada");
const QString kPresentadaM = QStringLiteral("PresentadaM");

// Grids set up at opening, in two rounds: the declaration and capital grids first, the rest
// after the companies are loaded.
const QStringList kDeclaracionForm = {QStringLiteral("mem2_5"), QStringLiteral("mem2_6"),
                                      QStringLiteral("mem2_7"), QStringLiteral("GridCapital")};
const QStringList kDeclaracionEmpresa = {QStringLiteral("mem2_7"), QStringLiteral("mem2_8"),
                                         QStringLiteral("mem2_9"),
                                         QStringLiteral("GridCapital_par")};
const QStringList kCapital = {QStringLiteral("GridCapital"), QStringLiteral("GridCapital_par")};
const QStringList kRestoForm = {
    QStringLiteral("per"),  QStringLiteral("maa"),  QStringLiteral("ppp"),
    QStringLiteral("lliu"), QStringLiteral("aep"),  QStringLiteral("act"),
    QStringLiteral("dpc"),  QStringLiteral("dpcp"), QStringLiteral("dcd2"),
    QStringLiteral("dce"),  QStringLiteral("dmi"),  QStringLiteral("dad"),
    QStringLiteral("ddg"),  QStringLiteral("ddv1"), QStringLiteral("daud"),
    QStringLiteral("dsp"),  QStringLiteral("gridResumActivitats"),
    QStringLiteral("gridResActSol")};
const QStringList kRestoEmpresa = {
    QStringLiteral("perp"), QStringLiteral("dpc2"), QStringLiteral("dcd3"),
    QStringLiteral("dce2"), QStringLiteral("dmi2"), QStringLiteral("dad2"),
    QStringLiteral("dad3"), QStringLiteral("ddv"),  QStringLiteral("daud2"),
    QStringLiteral("gridResActPar")};

// Controls of the participants area, disabled until the project is a collaborative one.
const QStringList kParticipantes = {
    QStringLiteral("M_maa"),    QStringLiteral("maa"),      QStringLiteral("ddg"),
    QStringLiteral("dpcp"),     QStringLiteral("dadgnemp"), QStringLiteral("empresaspp"),
    QStringLiteral("BAnyadir"), QStringLiteral("BEditar"),  QStringLiteral("BEliminar"),
    QStringLiteral("ActionToolBar1"), QStringLiteral("panelabajo")};

QString textoDe(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (DataControl *dc = w ? DataControl::of(w) : nullptr)
        return dc->fieldText();
    return {};
}

// The grid and its description in one registry, set up from the description: titles,
// widths, "ID" over the key column; then its row heights.
void configurarGrid(const ComponentRegistry &registro, const QString &nombre,
                    const std::function<void(GridData &)> &alturas)
{
    auto *view = qobject_cast<GridView *>(registro.find(nombre));
    if (!view)
        return;
    GridData &g = *view->grid();
    g.beginUpdate();
    if (const ControlDesc *d = registro.description(nombre)) {
        const int n = qMin(g.ColCount(), int(d->columns.size()));
        for (int c = 0; c < n; ++c) {
            g.setCell(c, 0, d->columns[size_t(c)].title);
            g.setColWidth(c, d->columns[size_t(c)].width);
        }
        if (d->keyColumn)
            g.setCell(g.ColCount(), 0, QStringLiteral("ID"));
    }
    alturas(g);
    if (nombre == QLatin1String("dsp"))
        for (int r = 1; r < g.RowCount(); ++r)
            g.setRowHeight(r, GridData::kLineHeight);
    g.endUpdate();
    QPalette pal = view->palette();
    pal.setColor(QPalette::Text, Qt::black);
    view->setPalette(pal);
}

} // namespace

FormHost::~FormHost() = default;

TFPIC::TFPIC(QWidget *parent) : TFSolicitud(nullptr, nullptr, parent)
{
    setRegistro(&m_registry);
    const OwnerDesc &desc = applicationForm();
    setObjectName(desc.name);
    setWindowTitle(desc.caption);
    resize(1180, 760);

    FormBuilder builder(desc, m_registry);
    m_pages = builder.build(this);
    DibujarGrids(m_registry, Titular::Solicitante);
    if (auto *lista = m_registry.get<GridView>(QStringLiteral("empresaspp")))
        DibujarListaEmpresas(*lista);
    AlinearTotales(m_registry, Titular::Solicitante);

    // The company pages stand on the lower scroll box of the participants page.
    if (QScrollArea *box = builder.scrollBox(QStringLiteral("sc13"))) {
        m_frame = new TFrame_empresas(nullptr, &m_registry);
        m_frame->setFormulario(this);
        box->setWidget(m_frame);
        m_registry.add(m_frame);
        if (auto *splitter = qobject_cast<QSplitter *>(box->parentWidget())) {
            splitter->setStretchFactor(0, 1);
            splitter->setStretchFactor(1, 4);
        }
    }
    ajustarListaEmpresas();
    // Enter and exit events of the fields, and the pending check that PuedeContinuar runs.
    new FocusController(this);
    FormCreate();
}

void TFPIC::ajustarListaEmpresas()
{
    // The company list takes the height the upper box of the participants page leaves it and
    // scrolls by itself: the box never scrolls the list as well (no scroll bar inside a scroll
    // bar). The box's viewport reports its resizes to eventFilter. The list always shows the
    // rows its description gives, "<nova empresa>" among them, without the splitter being moved.
    auto *lista = m_registry.get<GridView>(QStringLiteral("empresaspp"));
    auto *sc5 = m_registry.get<QScrollArea>(QStringLiteral("sc5"));
    QWidget *contenido = sc5 ? sc5->widget() : nullptr;
    const ControlDesc *desc = m_registry.description(QStringLiteral("empresaspp"));
    if (!lista || !contenido)
        return;
    sc5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int filas = desc && desc->lines > 0 ? desc->lines : 1;
    const int minima = lista->horizontalHeader()->height() + filas * kAltoFilaListaEmpresas
        + 2 * lista->frameWidth();
    // Height of everything in the box but the list, at the box's width.
    const auto resto = [&] {
        const int ancho = sc5->viewport()->width();
        return (contenido->hasHeightForWidth() ? contenido->heightForWidth(ancho)
                                               : contenido->sizeHint().height())
            - lista->height();
    };
    lista->setFixedHeight(qMax(minima, sc5->viewport()->height() - resto()));
    // The splitter never makes the box smaller than its contents with the list at its least.
    sc5->setMinimumHeight(resto() + minima + 2 * sc5->frameWidth());
}

TFPIC::~TFPIC()
{
    // The wait bar never outlives its form with the main window left disabled.
    if (FBarraEspera)
        OcultarEspera();
}

void TFPIC::adoptarHosts(std::unique_ptr<DocumentHost> host, std::unique_ptr<FormHost> formHost)
{
    m_hostPropio = std::move(host);
    m_formHostPropio = std::move(formHost);
    setHost(m_hostPropio.get());
    setFormHost(m_formHostPropio.get());
}

// ---- Creation and showing ----

void TFPIC::FormCreate()
{
    SetTipoTitulo(1);
    if (GridData *lista = grid(QStringLiteral("empresaspp"))) {
        lista->setCell(0, 0, QStringLiteral("NIF"));
        lista->setCell(1, 0, QStringLiteral("NOM"));
        lista->setCell(2, 0, QStringLiteral("ESTAT"));
    }
    if (m_pages)
        m_pages->setCurrentIndex(0);
    if (m_frame) {
        // Every edit and memo of the company pages reports its changes (check boxes and grids
        // report theirs through the pages' change marker).
        const NotifyEvent cambio = [this](QWidget *sender) { m_partes.empresas().CambioEmpresa(sender); };
        for (QObject *o : m_frame->registry().components()) {
            if (o->objectName() == QLatin1String("validada"))
                continue;
            if (auto *edit = qobject_cast<TPBEditEx *>(o))
                edit->OnCambio = cambio;
            else if (auto *memo = qobject_cast<TMemoEx *>(o))
                memo->OnCambio = cambio;
        }
    }
    // The grid totals show the sum of an empty grid, and the applicant's indirect costs, which
    // nothing computes, the zero a new document stores: the budget derived from them reads
    // "0,00" from the first moment, never a blank.
    for (const char *n : {"Imp2", "Imp3", "Imp4", "Imp5", "Imp6", "Imp7", "Imp8", "Imp9", "Imp_gesper",
                          "edt_totppp_1", "edt_totppp_2", "indrecercasol", "inddesensol", "indgensol",
                          "indtotalsol"})
        if (DataControl *d = DataControl::of(m_registry.widget(QLatin1String(n))))
            d->setFieldText(QStringLiteral("0,00"));
    HabilitarParticipantes(false);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the form's pages from any field, as in a tabbed desktop
    // dialog; they take precedence over the page controls nested in a page.
    for (const auto &[teclas, paso] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                       std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        auto *atajo = new QShortcut(teclas, this);
        atajo->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atajo, &QShortcut::activated, this, [this, paso = paso] { ejecutarProtegido([&] { PasarPagina(paso); }); });
    }
    conectarRuedas();
    // After the participants page's splitter moves, its upper box goes back to the top.
    if (auto *sc5 = m_registry.get<QScrollArea>(QStringLiteral("sc5")))
        if (auto *splitter = qobject_cast<QSplitter *>(sc5->parentWidget()))
            connect(splitter, &QSplitter::splitterMoved, sc5,
                    [sc5] { sc5->verticalScrollBar()->setValue(0); });
}

void TFPIC::PasarPagina(int paso)
{
    if (!m_pages)
        return;
    const int n = m_pages->count();
    int i = m_pages->currentIndex();
    for (int k = 0; k < n; ++k) {
        i = (i + paso + n) % n;
        if (m_pages->isTabVisible(i) && m_pages->isTabEnabled(i))
            break;
    }
    if (i == m_pages->currentIndex())
        return;
    m_pages->setCurrentIndex(i);
    // The first field of the new page takes the focus; leaving the old one runs its check.
    QWidget *pagina = m_pages->currentWidget();
    for (QWidget *w = pagina->nextInFocusChain(); w && w != pagina; w = w->nextInFocusChain()) {
        if (!pagina->isAncestorOf(w))
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    m_pages->setFocus(Qt::TabFocusReason);
}

void TFPIC::FormShow()
{
    TFSolicitud::FormShow();
    if (!m_frame)
        return;
    for (QObject *o : m_frame->registry().components()) {
        if (auto *box = qobject_cast<QScrollArea *>(o))
            box->verticalScrollBar()->setValue(0);
        else if (auto *tabs = qobject_cast<QTabWidget *>(o))
            tabs->setCurrentIndex(0);
    }
}

// ---- Opening ----

bool TFPIC::AbrirSolicitud(const QString &nombre)
{
    struct Abriendo {
        TFPIC &f;
        explicit Abriendo(TFPIC &form) : f(form) { f.FAbriendoSolicitud = true; }
        ~Abriendo() { f.FAbriendoSolicitud = false; }
    } abriendo(*this);
    try {
        m_partes.empresas().Mostrada().preguntar = true;
        TFSolicitud::AbrirSolicitud(nombre);

        CabecerasGridsDeclaracion();
        for (const char *n : {"dginiral", "dgfinral", "dadgmem"})
            if (QWidget *w = m_registry.widget(QString::fromLatin1(n)))
                w->setEnabled(true);

        recalcularTotalesDesgloses();
        m_partes.presupuesto().SumarDesglosesSolicitante();

        ParteEmpresas &empresas = m_partes.empresas();
        EmpresaMostrada &mostrada = empresas.Mostrada();
        mostrada.fila = 0;
        mostrada.anexo.clear();
        mostrada.nueva = false;
        // The document keeps an `anexos` element from its opening on, as its save does.
        Raiz().Get_Datos().Get_Anexos();
        empresas.CargarListaEmpresas();
        const GridData *lista = grid(QStringLiteral("empresaspp"));
        if (!lista || lista->RowCount() < 3)
            empresas.AplicarTipoParticipante();
        else
            empresas.MostrarEmpresaSeleccionada();

        CabecerasGrids();
        VerificarMemoria();

        const TXMLCabeceraType cab = Raiz().Get_Cabecera();
        SetEstado(cab.Get_Estado());
        const bool presentada = Estado() == kPresentada || Estado() == kPresentadaM;
        ParteCodigo &codigo = m_partes.codigo();
        if (presentada) {
            codigo.DeshabilitarCamposTipo();
            codigo.BloquearFormulario();
            if (Estado() == kPresentada)
                codigo.MostrarCodigo(cab.Get_CodigoZEVEZ());
            else
                codigo.MostrarCodigoSinBarras(cab.Get_CodigoZEVEZ());
        } else {
            codigo.LimpiarCodigo();
        }
        m_partes.presupuesto().TotalesParticipantes();
        m_partes.presupuesto().CalcularPresupuesto();

        if (presentada) {
            // The annex shades the sub-sector cell of a presented document that has none.
            QObject *sub = component(QStringLiteral("projsubsector"));
            if (sub && textoDe(sub).isEmpty())
                sub->setProperty("Tag", 5);
        } else {
            codigo.DeshabilitarCamposTipo();
            auto *pj1 = m_registry.get<TCheckBoxEx>(QStringLiteral("pj1"));
            auto *pj2 = m_registry.get<TCheckBoxEx>(QStringLiteral("pj2"));
            if ((pj2 && pj2->isChecked()) || (pj1 && pj1->isChecked()))
                codigo.HabilitarCamposTipo();
            m_partes.comprobaciones().dadesmidaChange();
        }
        FAbriendoSolicitud = false;

        HabilitarParticipantes(!presentada && ProyectoColaborativo());
        CerrarGridsPrototipos(m_registry);
        // What the stored document holds, as a save of this form would write it: the totals
        // written above from the rows, and the layout of a document this form never saved
        // (one just made with "Nova", one from another program), are the opening's and no
        // change of the user's. Closing asks only when a save would write something else.
        try {
            SetHashGuardado(resumenComoGuardado());
        } catch (...) {
            // Kept as stored: closing asks.
        }
    } catch (...) {
        // A half-filled window must never be saved over the stored document. One already
        // shown (a reopening) closes as soon as the failure has been reported; a new one is
        // discarded by its opener.
        setAbierta(false);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection);
        throw;
    }
    return false;
}

void TFPIC::recalcularTotalesDesgloses()
{
    // Every grid's total, as its row actions would have kept it: a document of another writer
    // may store rows without their totals.
    TotalesDeGrids(Titular::Solicitante, m_registry, [&](const QString &n) -> const GridData * { return grid(n); });
}

bool TFPIC::ProyectoColaborativo() const
{
    return textoDe(component(QStringLiteral("projtipus")))
        .contains(QString::fromUtf8("Col·laboratius"), Qt::CaseInsensitive);
}

void TFPIC::HabilitarParticipantes(bool habilitar)
{
    for (const QString &n : kParticipantes)
        if (QWidget *w = m_registry.widget(n))
            w->setEnabled(habilitar);
    HabilitarGridsGestio(m_registry, habilitar ? AreaParticipantes::Abierta : AreaParticipantes::Cerrada);
    if (auto *nemp = m_registry.get<TPBEditEx>(QStringLiteral("dadgnemp"))) {
        nemp->SetObligado(habilitar);
        if (habilitar)
            nemp->setColor(kColorIdle);
    }
}

void TFPIC::AjustarFilasGrid(GridData &g)
{
    vv::AjustarFilasGrid(g);
}

void TFPIC::configurarGrids(const QStringList &form, const QStringList &empresa)
{
    const auto alturas = [this](const QString &nombre) -> std::function<void(GridData &)> {
        if (nombre.startsWith(QLatin1String("mem2_")))
            return [this](GridData &g) { m_partes.declaraciones().AjustarAltoFilasDeclaracion(g); };
        return [this](GridData &g) { AjustarFilasGrid(g); };
    };
    for (const QString &n : form)
        configurarGrid(m_registry, n, alturas(n));
    if (m_frame)
        for (const QString &n : empresa)
            configurarGrid(m_frame->registry(), n, alturas(n));
}

void TFPIC::CabecerasGridsDeclaracion()
{
    configurarGrids(kDeclaracionForm, kDeclaracionEmpresa);
}

void TFPIC::CabecerasGrids()
{
    configurarGrids(kRestoForm, kRestoEmpresa);
}

void TFPIC::VerificarMemoria()
{
    if (m_formHost)
        m_formHost->LimpiarErrores();
    QObject *campoRuta = component(QStringLiteral("ruta"));
    const QString ruta = textoDe(campoRuta);
    if (const QString falta = AdjuntoAusente(CarpetaDocumento(NombreSolicitud()), ruta); !falta.isEmpty() && host())
        host()->AnadirError(NombreSolicitud(), falta, campoRuta, -1);
    if (!m_formHost)
        return;
    if (m_formHost->HayErrores())
        m_formHost->AcoplarErrores();
    else
        m_formHost->OcultarErrores();
}

// ---- Saving and comparing ----

void TFPIC::GuardarSolicitud()
{
    if (!Abierta()) {
        TFSolicitud::GuardarSolicitud(); // refuses: nothing was opened
        return;
    }
    Raiz().Get_Cabecera().Set_Estado(Estado());
    // The shown validated company goes into its annex as the comparison of SinCambios puts it
    // there: a record written without what its pages store (their totals, say, from another
    // program) would otherwise differ at every comparison, and closing would ask to save
    // again what was just saved.
    GuardarEmpresaValidadaEnAnexo();
    const QString hashAnterior = HashGuardado();
    const QByteArray texto = GuardarEnDocumento();
    try {
        saveEncryptedDocument(texto, identidad::ficheroSolicitud(NombreSolicitud()));
    } catch (...) {
        // The file still holds the former contents: keep their digest, so that closing asks
        // the save question instead of dropping the changes.
        SetHashGuardado(hashAnterior);
        throw;
    }
    ComprobarIntegridadDirectorioGuardar();
    ParteEmpresas &empresas = m_partes.empresas();
    if (empresas.Mostrada().cambiada) {
        // Cleared first: the company store saves the document once more.
        empresas.Mostrada().cambiada = false;
        empresas.GuardarEmpresa(true);
        empresas.Mostrada().cambiada = false;
    }
}

void TFPIC::GuardarCamposPaginas(const TXMLCamposType &campos)
{
    CamposReescritos reescritos(campos);
    QList<QScrollArea *> cajas;
    for (QObject *o : m_registry.components())
        if (auto *box = qobject_cast<QScrollArea *>(o))
            if (box->objectName() != QLatin1String("sc4"))
                cajas.append(box);
    QHash<QScrollArea *, QList<QWidget *>> porCaja;
    for (QWidget *control : m_registry.dataControls()) {
        for (QWidget *p = control->parentWidget(); p; p = p->parentWidget())
            if (auto *box = qobject_cast<QScrollArea *>(p)) {
                porCaja[box].append(control);
                break;
            }
    }
    for (QScrollArea *box : cajas)
        for (QWidget *control : porCaja.value(box))
            reescritos.Anadir(control->objectName(), storedValue(control));
    reescritos.Terminar();
}

bool TFPIC::GuardarEmpresaValidadaEnAnexo()
{
    const GridData *lista = grid(QStringLiteral("empresaspp"));
    if (!lista || lista->RowCount() < 2 || lista->cell(2, lista->Row()) != QLatin1String("validada"))
        return false;
    const QScopedValueRollback<bool> comprobando(ComprobandoCambios, true);
    m_partes.empresas().GuardarEmpresa(false);
    return true;
}

bool TFPIC::SinCambios()
{
    if (!Abierta())
        return true; // nothing to lose
    struct Comprobando {
        TFPIC &f;
        explicit Comprobando(TFPIC &form) : f(form) {}
        ~Comprobando() { f.ComprobandoCambios = false; }
    };
    try {
        {
            // The shown company into its annex, as a save would store it.
            Comprobando guardia(*this);
            ComprobandoCambios = true;
            const GridData *lista = grid(QStringLiteral("empresaspp"));
            if (!lista || lista->RowCount() < 2) {
                if (m_pages)
                    m_pages->setFocus(Qt::OtherFocusReason);
            } else if (!m_partes.empresas().PaginasComoCargadas() && !GuardarEmpresaValidadaEnAnexo()
                       && m_partes.empresas().Mostrada().cambiada) {
                // Pages as loaded hold nothing to store; otherwise the company goes in.
                m_partes.empresas().GuardarEmpresa(true);
            }
        }
        return resumenComoGuardado() == HashGuardado();
    } catch (...) {
        return false;
    }
}

QString TFPIC::resumenComoGuardado()
{
    // The stored tree as a save would write it now: its header and elements as they stand,
    // the state, the fields and each grid refilled in place. A document written by another
    // program (grids in another order, elements this form does not know) then compares
    // equal after an unchanged save.
    XmlElement copia(QStringLiteral("copia"));
    XmlElement &raiz = copia.appendCopy(*Raiz().node());
    const TXMLSolicitudType comparacion(&raiz);
    comparacion.Get_Cabecera().Set_Estado(Estado());
    comparacion.Get_Cabecera().Set_Hash(QString());
    const TXMLDatosType datos = comparacion.Get_Datos();
    GuardarCamposPaginas(datos.Get_Campos());
    GuardarTablas(datos.Get_Tablas(), true);
    return digestOf(raiz);
}

bool TFPIC::PuedeContinuar()
{
    return MoverFocoAPaginaPrincipal();
}

void TFPIC::ValidarSolicitud()
{
    // What the validation writes itself (the derived flags, the personnel titles) is no change
    // of the user's: a document that a save would not have changed before stays so after it.
    const auto resumen = [this]() -> QString {
        try {
            return Abierta() ? resumenComoGuardado() : QString();
        } catch (...) {
            return {};
        }
    };
    const QString antes = resumen();
    const bool comoGuardado = !antes.isEmpty() && antes == HashGuardado();
    m_partes.validacion().ValidarSolicitud();
    if (comoGuardado)
        if (const QString despues = resumen(); !despues.isEmpty())
            SetHashGuardado(despues);
}

// ---- The main window's code operations ----

void TFPIC::GenerarSolicitud()
{
    m_partes.codigo().GenerarSolicitud();
}

void TFPIC::Desbloquear()
{
    m_partes.codigo().Desbloquear();
}

void TFPIC::VaciarCodigoCabecera()
{
    if (Abierta())
        Raiz().Get_Cabecera().Set_CodigoZEVEZ(QString());
}

void TFPIC::LimpiarCodigo()
{
    m_partes.codigo().LimpiarCodigo();
}

void TFPIC::MostrarErrorPresentacion()
{
    m_partes.envio().MostrarErrorPresentacion();
}

void TFPIC::SeleccionarFilaGrid(const QString &nombre, int fila)
{
    m_partes.filasGrid().SeleccionarFilaGrid(nombre, fila);
}

std::optional<FicheroDatos::TXMLAnexosType> TFPIC::Anexos() const
{
    if (!Abierta())
        return std::nullopt;
    return Raiz().Get_Datos().Get_Anexos();
}

QString TFPIC::TextoControl(const QString &nombre) const
{
    if (QObject *o = component(nombre))
        return textoDe(o);
    if (m_frame)
        if (QObject *o = m_frame->registry().find(nombre))
            return textoDe(o);
    return {};
}

// ---- Closing and the document's folder ----

bool TFPIC::FormClose()
{
    const bool cierra = TFSolicitud::FormClose();
    if (Abierta())
        ComprobarIntegridadDirectorio();
    return cierra;
}

QStringList TFPIC::ObtenerFicherosDeDirectorio() const
{
    return form::ObtenerFicherosDeDirectorio(NombreSolicitud());
}

void TFPIC::ComprobarIntegridadDirectorio()
{
    if (Abierta())
        form::ComprobarIntegridadDirectorio(NombreSolicitud(), Raiz());
}

void TFPIC::ComprobarIntegridadDirectorioGuardar()
{
    form::ComprobarIntegridadDirectorioGuardar(NombreSolicitud(),
                                               textoDe(component(QStringLiteral("ruta"))));
}

// ---- Wait bar ----

void TFPIC::MostrarEspera(const QString &mensaje)
{
    if (m_formHost)
        m_formHost->SetPrincipalHabilitada(false);
    if (!FBarraEspera)
        FBarraEspera = new dialogs::TFBarraEspera(this);
    FBarraEspera->Mostrar(mensaje);
}

void TFPIC::OcultarEspera()
{
    if (FBarraEspera) {
        FBarraEspera->Ocultar();
        delete FBarraEspera;
        FBarraEspera = nullptr;
    }
    if (m_formHost)
        m_formHost->SetPrincipalHabilitada(true);
}

// ---- Mouse wheel ----

void TFPIC::conectarRuedas()
{
    QList<QObject *> todos = m_registry.components();
    if (m_frame)
        todos += m_frame->registry().components();
    for (QObject *o : todos)
        if (auto *box = qobject_cast<QScrollArea *>(o))
            box->viewport()->installEventFilter(this);
}

bool TFPIC::desplazar(QScrollArea *box, int notches)
{
    QScrollBar *bar = box->verticalScrollBar();
    for (; notches < 0; ++notches) // towards the end of the page
        if (bar->value() <= height())
            bar->setValue(bar->value() + kPasoRueda);
    for (; notches > 0; --notches)
        if (bar->value() >= 0)
            bar->setValue(bar->value() - kPasoRueda);
    return true;
}

bool TFPIC::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *sc5 = m_registry.get<QScrollArea>(QStringLiteral("sc5"));
        if (sc5 && watched == sc5->viewport())
            ejecutarProtegido([this] { ajustarListaEmpresas(); });
    }
    if (event->type() != QEvent::Wheel)
        return TFSolicitud::eventFilter(watched, event);
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *box = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    if (!box)
        return TFSolicitud::eventFilter(watched, event);
    // A focused combo box keeps the form's first page, and the company's first page, still.
    const bool primeraPagina = box == m_registry.get<QScrollArea>(QStringLiteral("sc1"))
                               || (m_frame && box == m_frame->registry().get<QScrollArea>(QStringLiteral("sc4")));
    if (primeraPagina && qobject_cast<TComboBoxExt *>(QApplication::focusWidget()))
        return true;
    m_restoRueda += static_cast<QWheelEvent *>(event)->angleDelta().y();
    const int notches = m_restoRueda / 120;
    m_restoRueda -= notches * 120;
    return desplazar(box, notches);
}

ParteAnexo &TFPIC::parteAnexo() const
{
    if (!m_anexo)
        throw VvError(QString::fromUtf8("La generació de l'annex no està instal·lada en aquest formulari."));
    return *m_anexo;
}

void TFPIC::GenerarPDF(bool borrador, TXMLTFORMS *paquete) { parteAnexo().GenerarPDF(*this, borrador, paquete); }

void TFPIC::GenerarPDFDefinitivo() { parteAnexo().GenerarPDFDefinitivo(*this); }

} // namespace vv::form
