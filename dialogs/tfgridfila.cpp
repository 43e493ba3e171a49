/*
 * Turns a TablaDialogo table into a working row dialog. describir converts the table's fields into
 * one page of control descriptions, and descripcionDialogo caches that page per class for the base
 * to build from. The constructor then wires keys, field formats, tab order, picker buttons and
 * exit handlers, several of them only for named classes such as "TFGridActivitats" or
 * "TFGridPersonalPropi". Overrides of the base's hooks add class rules: activity numbers and zero
 * amounts as presets, new keys for added rows, a second exit check on the anchor, the without-VAT
 * limit, and renaming a person across the owner's grids. crearDialogoFila finds the table by class
 * name and creates the dialog.
 */
#include "dialogs/tfgridfila.h"

#include "core/griddata.h"
#include "core/presupuesto.h"
#include "core/prompter.h"
#include "core/textutil.h"
#include "core/utf8.h"
#include "core/validators.h"
#include "core/vverror.h"
#include "core/widgets/camposedicion.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/guard.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfgridcopia.h"
#include "dialogs/tfseleccion.h"

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QPushButton>
#include <QScrollArea>
#include <QBoxLayout>
#include <QGridLayout>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace vv::dialogs {

namespace {


const QString kSinIVA = utf8("L'import sense IVA no pot ser superior a l'import amb IVA");
const QString kFechaInicio = utf8("La data d'inici ha de ser posterior a la data d'inici del projecte.");
const QString kFechaFin = utf8("La data de fi ha de ser anterior a la data de fi del projecte.");
const QString kFinAntesInicio = utf8("La data de fi ha de ser posterior a data d'inici.");
const QString kSinFechasProyecto = utf8("Primerament han de introduir les dates d'inici i fi del projecte .");
const QString kNIFNoValido = utf8("Ha d'introduir un NIF vàlid");

// The description the base builds the dialog from: one page, captioned as the dialog's group.
OwnerDesc describir(const TablaDialogo &t)
{
    OwnerDesc o;
    // The first character of the class name is dropped: "TFGridActivitats" gives the object name
    // "FGridActivitats".
    o.name = t.clase.mid(1);
    o.caption = t.titulo;
    PageDesc p;
    p.name = QStringLiteral("pagina");
    p.caption = t.grupo.trimmed();
    // The constructor later looks this scroll area up by the same name to size it.
    p.scrollBox = QStringLiteral("GroupBox1");
    for (const CampoFila &f : t.campos) {
        ControlDesc d;
        switch (f.tipo) {
        case TipoCampo::Texto:
            d = edit(f.control, f.etiqueta, f.longitud);
            if (f.mayusculas)
                d.upper();
            break;
        case TipoCampo::Fecha:
            d = edit(f.control, f.etiqueta, f.longitud);
            break;
        case TipoCampo::Importe:
            d = amount(f.control, f.etiqueta, f.longitud);
            break;
        case TipoCampo::SoloLectura:
            d = edit(f.control, f.etiqueta, f.longitud).picked();
            break;
        case TipoCampo::Memo:
            d = memo(f.control, f.etiqueta, f.longitud, f.lineas);
            break;
        case TipoCampo::Boton: {
            // A "V" button stands beside the field it fills.
            QString junto;
            for (const CampoFila &g : t.campos)
                if (g.foco == f.control)
                    junto = g.control;
            d = button(f.control, f.etiqueta, junto);
            break;
        }
        case TipoCampo::SiNo:
            d = check(f.control, utf8("Sí"), f.grupo);
            break;
        }
        // A yes/no pair is made required through its group below, not through its box.
        if (!f.obligatorio.isEmpty() && f.tipo != TipoCampo::SiNo)
            d.req().named(f.obligatorio);
        if (!f.foco.isEmpty())
            d.focusOn(f.foco);
        if (!f.visible)
            d.hidden();
        p.controls.push_back(d);
        if (f.tipo == TipoCampo::SiNo) {
            // The "No" box follows "Sí" in component order, so "Sí" is the group's first box: it
            // is read as "S" and it is where the required check reports.
            ControlDesc no = check(f.controlNo, QStringLiteral("No"), f.grupo);
            no.nextTo(f.control);
            p.controls.push_back(no);
            // The group's second entry is the required text when there is one, and the label
            // otherwise.
            o.groups.push_back(GroupDesc{f.grupo, f.obligatorio.isEmpty() ? f.etiqueta : f.obligatorio,
                                         !f.obligatorio.isEmpty(), f.etiqueta});
        }
    }
    o.pages = {p};
    return o;
}

Tecla tecla(TeclaCampo t)
{
    switch (t) {
    case TeclaCampo::Siguiente:
        return Tecla::Siguiente;
    case TeclaCampo::Ultimo:
        return Tecla::Ultimo;
    // TeclaCampo::Ninguna never arrives here because instalarCampos skips it; any other unlisted
    // value maps to Escape.
    default:
        return Tecla::Escape;
    }
}

// An exact, case-sensitive match on the table's class name.
bool es(const TablaDialogo &t, const char *clase) { return t.clase == QLatin1String(clase); }

} // namespace

TFGridFila::TFGridFila(const TablaDialogo &tabla, PropietarioGrid *propietario, QWidget *parent)
    : TFDialogoFila(descripcionDialogo(tabla), propietario, parent), m_tabla(tabla)
{
    instalarCampos();
    // The group of fields shows whole, without scroll bars; the window is at least its design size.
    if (auto *caja = registry().get<QScrollArea>(QStringLiteral("GroupBox1"))) {
        caja->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        caja->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (QWidget *contenido = caja->widget()) {
            // With the scroll bars off, the box is never allowed to be smaller than its content,
            // which would otherwise be cut off.
            caja->setMinimumSize(contenido->sizeHint());
            // The memos take the height the design size leaves, shared by their line counts:
            // our fonts need fewer pixels a line than the design's, and the room would stay empty.
            auto *rejilla = qobject_cast<QGridLayout *>(contenido->layout());
            for (const CampoFila &f : tabla.campos) {
                auto *m = f.tipo == TipoCampo::Memo ? registry().get<TMemoEx>(f.control) : nullptr;
                const int i = m && rejilla ? rejilla->indexOf(m) : -1;
                if (i < 0)
                    continue;
                int fila = 0, columna = 0, filas = 0, columnas = 0;
                rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
                // Any height cap is lifted, so the expanding memo can take the room.
                m->setMaximumHeight(QWIDGETSIZE_MAX);
                m->setSizePolicy(m->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
                // Extra height goes to memo rows in proportion to their line counts: a 3-line memo
                // and a 1-line memo share it 3 to 1.
                rejilla->setRowStretch(fila, f.lineas);
            }
        }
    }
    const QSize natural = sizeHint();
    // The size is fixed at no less than the table's client size, with 40 pixels added to its
    // height, and no less than the layout's size hint.
    setFixedSize(std::max(tabla.cliente.width(), natural.width()),
                 std::max(tabla.cliente.height() + 40, natural.height()));
}

TPBEditEx *TFGridFila::edit(const QString &nombre) const { return registry().get<TPBEditEx>(nombre); }

void TFGridFila::instalarCampos()
{
    for (const CampoFila &f : m_tabla.campos) {
        QWidget *w = registry().widget(f.control);
        if (!w)
            continue;
        if (f.tecla != TeclaCampo::Ninguna) {
            AsignarTecla(w, tecla(f.tecla));
            // The "No" box of a yes/no pair reacts to the same keys as "Sí".
            if (f.tipo == TipoCampo::SiNo)
                AsignarTecla(registry().widget(f.controlNo), tecla(f.tecla));
        }
        auto *e = qobject_cast<TPBEditEx *>(w);
        if (f.tipo == TipoCampo::Importe)
            campoImporte(e, f.longitud);
        else if (f.tipo == TipoCampo::Fecha)
            campoFecha(e);
        else if (f.tipo == TipoCampo::Memo)
            limitarLineasMemo(qobject_cast<TMemoEx *>(w), f.lineas);
        if (e && f.centrado)
            e->setAlignment(Qt::AlignCenter);
        // Amounts are right-aligned after the centring step, so an amount field marked as centred
        // still ends up right-aligned.
        if (e && f.tipo == TipoCampo::Importe)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Tab order of the visible controls.
    for (int i = 1; i < m_tabla.ordenTab.size(); ++i) {
        QWidget *a = registry().widget(m_tabla.ordenTab.at(i - 1));
        QWidget *b = registry().widget(m_tabla.ordenTab.at(i));
        if (a && b)
            QWidget::setTabOrder(a, b);
    }
    // Connects a named button's click to a member action inside `protegido`; a name with no button
    // behind it is skipped.
    auto alPulsar = [this](const char *nombre, void (TFGridFila::*accion)()) {
        if (auto *b = qobject_cast<QAbstractButton *>(registry().widget(QLatin1String(nombre))))
            connect(b, &QAbstractButton::clicked, this, protegido([this, accion] { (this->*accion)(); }));
    };
    // Only the management staff table picks persons and activities; every other class gets the
    // expense-type button instead.
    if (es(m_tabla, "TFGridPersonalPropiGestio")) {
        alPulsar("Btipo", &TFGridFila::ElegirPersona);
        alPulsar("BitBtnnactivitat", &TFGridFila::ElegirActividad);
    } else {
        alPulsar("BitBtnrecerca", &TFGridFila::ElegirTipoDespesa);
    }
    alPulsar("BitBtndadesempresa", &TFGridFila::ElegirTipoEntidad);
    alPulsar("BitBtn2", &TFGridFila::BitBtn2Click);

    // The computed amount follows the hours and the cost per hour.
    if (es(m_tabla, "TFGridPersonalPropi") || es(m_tabla, "TFGridPersonalPropiGestio")) {
        for (const char *n : {"Horas", "CosteHoras"})
            if (TPBEditEx *e = edit(QLatin1String(n))) {
                // The handler already installed is kept and runs first, so the field's own exit
                // behaviour happens before the amount is recomputed.
                NotifyEvent antes = std::move(e->OnExit);
                e->OnExit = [this, antes](QWidget *w) {
                    if (antes)
                        antes(w);
                    CalcularImporte();
                };
            }
    }
    if (es(m_tabla, "TFGridActivitats")) {
        for (const char *n : {"datainici", "datafi"})
            if (TPBEditEx *e = edit(QLatin1String(n))) {
                // Activity dates also get the date key filter, and their previous exit handler is
                // kept and runs before the date checks.
                filtrarTeclas(e, FiltroTeclas::Fecha);
                NotifyEvent antes = std::move(e->OnExit);
                e->OnExit = [this, antes](QWidget *w) {
                    if (antes)
                        antes(w);
                    comprobarFechasActividad(static_cast<TPBEditEx *>(w));
                };
            }
    }
    // A refused hours, rate or date field is emptied without its exit handler; the amount and
    // the duration that follow from it are recomputed all the same.
    connect(Foco(), &FocusController::exited, this, protegido([this](QWidget *w, bool aceptado) {
        // Only refused exits matter here (aceptado false), because accepted exits already
        // recompute through OnExit.
        const QString n = w && !aceptado ? w->objectName() : QString();
        if (n == QLatin1String("Horas") || n == QLatin1String("CosteHoras"))
            CalcularImporte();
        else if (es(m_tabla, "TFGridActivitats") && (n == QLatin1String("datainici") || n == QLatin1String("datafi")))
            calcularDurada();
    }));
    if (es(m_tabla, "TFGridMembres"))
        if (TPBEditEx *nif = edit(QStringLiteral("nif")))
            nif->exitCheck = [](QString &texto) -> QString {
                QString t = RellenarCerosIzquierda(texto, 9);
                QString codigo;
                if (!vCIF(t, codigo))
                    return kNIFNoValido;
                texto = t;
                return {};
            };
    if (es(m_tabla, "TFGridPersonalSimple")) {
        // Only the simple staff table gets the additional-data action, shown as a right-aligned
        // button added after the Accept/Cancel bar in the dialog's box layout.
        auto *dades = new QAction(QStringLiteral("&Dades addicionals"), this);
        dades->setObjectName(QStringLiteral("DadesAddicionals"));
        connect(dades, &QAction::triggered, this, protegido([this] { DadesAddicionalsExecute(); }));
        auto *b = new QPushButton(dades->text(), this);
        b->setObjectName(QStringLiteral("M3"));
        // With NoFocus, a click does not take the focus away from the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, dades, &QAction::trigger);
        if (auto *l = qobject_cast<QBoxLayout *>(layout()))
            l->addWidget(b, 0, Qt::AlignRight);
    }
}

// The anchor is the control the table names, not the first data control.
QWidget *TFGridFila::Ancla() const { return registry().widget(m_tabla.ancla); }

void TFGridFila::Presets()
{
    for (const CampoFila &f : m_tabla.campos)
        if (!f.preset.isEmpty())
            if (DataControl *d = DataControl::of(registry().widget(f.control)))
                d->setFieldText(f.preset);
    if (es(m_tabla, "TFGridActivitats") && GridDestino && Modo == 0) {
        // A grid holding only the header and one row whose cell (1, 1) is empty counts as empty.
        const bool vacio = GridDestino->RowCount() == 2 && GridDestino->cell(1, 1).isEmpty();
        // m_trasFila is set while ObtenerFila runs, before the new row is in the grid. For a
        // header plus 3 activities (RowCount 4), "num" shows 4 on opening and 5 after a row is
        // added; an empty grid shows 1, then 2.
        const int num = m_trasFila ? (vacio ? 2 : GridDestino->RowCount() + 1)
                                   : (vacio ? 1 : GridDestino->RowCount());
        edit(QStringLiteral("num"))->setText(QString::number(num));
    }
    if (es(m_tabla, "TFGridPersonalPropi") || es(m_tabla, "TFGridPersonalPropiGestio"))
        if (TPBEditEx *e = edit(QStringLiteral("Importe")); e && e->text().isEmpty())
            e->setText(QStringLiteral("0,00"));
}

void TFGridFila::CargarFila()
{
    TFDialogoFila::CargarFila();
    if (es(m_tabla, "TFGridPersonalSimple") && GridDestino) {
        // Name and post as loaded, which FilaEscrita compares with the accepted values.
        NombreAnterior = GridDestino->cell(0, FilaEdicion);
        CargoAnterior = GridDestino->cell(1, FilaEdicion);
    }
}

void TFGridFila::ObtenerFila()
{
    const bool clave = es(m_tabla, "TFGridEntidad") || es(m_tabla, "TFGridActivitats");
    // The key is computed before the base empties the controls, and only when adding; a modified
    // row keeps its own key.
    const QString nuevaClave = clave && Modo == 0 ? SiguienteClave() : QString();
    // Tells Presets, which the base calls at the end of ObtenerFila, that the next number must
    // count the row now being written.
    m_trasFila = true;
    TFDialogoFila::ObtenerFila();
    m_trasFila = false;
    if (!nuevaClave.isEmpty())
        ValoresFila[m_tabla.valores - 1] = nuevaClave;
    if (es(m_tabla, "TFGridDifAud"))
        ValoresFila[1] = QStringLiteral("0");
    if (es(m_tabla, "TFGridPersonalSimple")) {
        NombreNuevo = ValoresFila.value(0);
        CargoNuevo = ValoresFila.value(1);
    }
}

bool TFGridFila::AntesDeValidar()
{
    // Only tables marked repetirAncla run the anchor's exit check a second time before validating.
    if (!m_tabla.repetirAncla)
        return true;
    TPBEditEx *ancla = edit(m_tabla.ancla);
    if (ancla && !ancla->text().isEmpty() && ancla->exitCheck) {
        QString texto = ancla->text();
        // The check may rewrite the text; if it passes, the rewritten text is put back into the
        // field.
        const QString mensaje = ancla->exitCheck(texto);
        if (!mensaje.isEmpty()) {
            prompter().message(mensaje);
            ancla->clear();
            ancla->setFocus();
            // The amount is recomputed on both paths, so it matches the cleared or the accepted
            // anchor.
            CalcularImporte();
            return false;
        }
        ancla->setText(texto);
    }
    CalcularImporte();
    return true;
}

bool TFGridFila::ValidarObligatorios()
{
    if (!TFDialogoFila::ValidarObligatorios())
        return false;
    if (m_tabla.sinIVA.isEmpty())
        return true;
    TPBEditEx *sin = edit(m_tabla.sinIVA);
    TPBEditEx *con = edit(m_tabla.conIVA);
    // If either amount is missing there is nothing to compare, and the required check has already
    // run.
    if (!sin || !con || sin->text().isEmpty() || con->text().isEmpty())
        return true;
    // A stored amount that is no amount, or beyond the largest one, is refused ("1001").
    if (TextoACentimos(sin->text()) > TextoACentimos(con->text())) {
        prompter().message(kSinIVA);
        sin->setFocus();
        return false;
    }
    return true;
}

void TFGridFila::CalcularImporte()
{
    TPBEditEx *horas = edit(QStringLiteral("Horas"));
    TPBEditEx *coste = edit(QStringLiteral("CosteHoras"));
    TPBEditEx *importe = edit(QStringLiteral("Importe"));
    if (!horas || !coste || !importe)
        return;
    // An empty hours or rate field gives a zero amount instead of keeping the old one.
    if (horas->text().isEmpty() || coste->text().isEmpty()) {
        importe->setText(QStringLiteral("0,00"));
        return;
    }
    // Hours by rate in exact cents, never in floating point: a stored value that is no amount,
    // or a product beyond the largest amount, is refused ("1001") and nothing is written.
    importe->setText(CentimosATexto(MultiplicarCentimos(TextoACentimos(horas->text()), TextoACentimos(coste->text()))));
}

void TFGridFila::ElegirTipoDespesa()
{
    PropietarioGrid *p = Propietario();
    // Without an owner there is no applicant type to choose the list by, so no picker opens.
    if (!p)
        throw VvError(QStringLiteral("El diàleg no té formulari."));
    auto picker = createDialog<TFGridCopia>(this);
    // The activity rows are copied first; CargarTiposDespesa then sets the columns, header and row
    // count for the types.
    if (GridData *act = p->GridPorNombre(QStringLiteral("act")))
        picker->CopiarGrid(*act, 2);
    // An applicant's type comes from the owner's "dadesmida" control, and a participant's type
    // from "fitxempsoltip".
    const QString tipo = p->TextoControl(p->EsSolicitante() ? QStringLiteral("dadesmida")
                                                            : QStringLiteral("fitxempsoltip"));
    picker->CargarTiposDespesa(tipo);
    // These widths replace the 50 and 390 pixels set by CargarTiposDespesa, after the row heights
    // were measured at those widths.
    picker->StringGrid1->setColWidth(0, 80);
    picker->StringGrid1->setColWidth(1, 560);
    // Only an OK close writes the field; a cancel leaves "recerca" as it was.
    if (execDialog(*picker) == QDialog::Accepted)
        edit(QStringLiteral("recerca"))->setText(picker->Codigo);
}

void TFGridFila::ElegirActividad()
{
    PropietarioGrid *p = Propietario();
    GridData *act = p ? p->GridPorNombre(QStringLiteral("act")) : nullptr;
    // With no owner or no "act" grid, the button does nothing.
    if (!act)
        return;
    auto picker = createDialog<TFGridCopia>(this);
    picker->CopiarGrid(*act, 2);
    picker->setWindowTitle(QStringLiteral("Activitat"));
    picker->StringGrid1->setColCount(2);
    picker->StringGrid1->setColWidth(0, 60);
    picker->StringGrid1->setColWidth(1, 580);
    if (execDialog(*picker) == QDialog::Accepted)
        edit(QStringLiteral("nactivitat"))->setText(picker->Codigo);
}

void TFGridFila::ElegirPersona()
{
    PropietarioGrid *p = Propietario();
    if (!p || !GridDestino)
        return;
    const QString destino = GridDestino->name();
    QString origen;
    // The destination grid decides where persons come from: "dpc" and "dpcp" read "per", "dpc2"
    // reads "perp", and any other grid opens no picker.
    if (destino == QLatin1String("dpc") || destino == QLatin1String("dpcp"))
        origen = QStringLiteral("per");
    else if (destino == QLatin1String("dpc2"))
        origen = QStringLiteral("perp");
    GridData *personas = origen.isEmpty() ? nullptr : p->GridPorNombre(origen);
    if (!personas)
        return;
    auto picker = createDialog<TFGridCopia>(this);
    picker->CopiarGrid(*personas, 2);
    if (execDialog(*picker) != QDialog::Accepted)
        return;
    // Name and post are read from the source grid itself at the chosen index, columns 0 and 1.
    edit(QStringLiteral("Persona"))->setText(personas->cell(0, picker->FilaElegida));
    edit(QStringLiteral("Cargo"))->setText(personas->cell(1, picker->FilaElegida));
}

void TFGridFila::ElegirTipoEntidad()
{
    TPBEditEx *tipo = edit(QStringLiteral("dadesempresa"));
    // A cancelled choice returns no value, and the field keeps its text.
    if (const auto valor = ElegirDeLista(this, QStringLiteral("TipoEmpresa"), tipo->text(), 500))
        tipo->setText(*valor);
}

void TFGridFila::BitBtn2Click()
{
    // Passes the height before the width.
    if (!m_tabla.ayuda.isEmpty())
        vv::dialogs::MostrarAyuda(this, m_tabla.tamAyuda.height(), m_tabla.tamAyuda.width(), m_tabla.ayuda);
}

void TFGridFila::FilaEscrita()
{
    if (!es(m_tabla, "TFGridPersonalSimple") || !GridDestino)
        return;
    // The rename runs only for a modified row whose name or post changed, and only when there is
    // an owner; the re-sort by the first column runs in both modes.
    if (Modo != 0 && (NombreNuevo != NombreAnterior || CargoNuevo != CargoAnterior) && Propietario())
        RenombrarPersona(*Propietario(), GridDestino->name() == QLatin1String("perp"), NombreAnterior,
                         CargoAnterior, NombreNuevo, CargoNuevo);
    OrdenarGrid(*GridDestino, 0);
}

void RenombrarPersona(PropietarioGrid &formulario, bool empresa, const QString &nombreAnterior,
                      const QString &cargoAnterior, const QString &nombre, const QString &cargo)
{
    // A company person (the "perp" grid) is renamed in the company grids, and an applicant's
    // person in the applicant grids.
    const QStringList roles = empresa ? QStringList{QStringLiteral("rolActivitatp")}
                                      : QStringList{QStringLiteral("rolActivitat"), QStringLiteral("rolActivitatGes")};
    const QStringList costes = empresa ? QStringList{QStringLiteral("dpc2")}
                                       : QStringList{QStringLiteral("dpc"), QStringLiteral("dpcp")};
    // Role grids hold only the name, in column 1, and every row carrying the old name is renamed.
    for (const QString &n : roles)
        if (GridData *g = formulario.GridPorNombre(n))
            for (int r = 1; r < g->RowCount(); ++r)
                if (g->cell(1, r) == nombreAnterior)
                    g->setCell(1, r, nombre);
    // Cost grids match on the name and post pair, so a row with the same name but another post is
    // left as it was.
    for (const QString &n : costes)
        if (GridData *g = formulario.GridPorNombre(n))
            for (int r = 1; r < g->RowCount(); ++r)
                if (g->cell(0, r) == nombreAnterior && g->cell(1, r) == cargoAnterior) {
                    g->setCell(0, r, nombre);
                    g->setCell(1, r, cargo);
                }
}

void TFGridFila::comprobarFechasActividad(TPBEditEx *dejado)
{
    TPBEditEx *inicio = edit(QStringLiteral("datainici"));
    TPBEditEx *fin = edit(QStringLiteral("datafi"));
    auto rechazar = [this](TPBEditEx *campo, const QString &mensaje) {
        prompter().message(mensaje);
        campo->clear();
        // The focus goes through the event loop, so it is set after the focus change that
        // triggered this exit check has finished.
        QTimer::singleShot(0, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
    };
    // When the field was left empty, the checks are skipped but the duration is still updated.
    if (!dejado->text().isEmpty()) {
        PropietarioGrid *p = Propietario();
        const QString iniProy = p ? p->TextoControl(QStringLiteral("dginiral")) : QString();
        const QString finProy = p ? p->TextoControl(QStringLiteral("dgfinral")) : QString();
        // Without both project dates, both activity dates are emptied and the start date gets the
        // focus.
        if (iniProy.isEmpty() || finProy.isEmpty()) {
            prompter().message(kSinFechasProyecto);
            inicio->clear();
            fin->clear();
            QTimer::singleShot(0, inicio, [inicio] { inicio->setFocus(Qt::OtherFocusReason); });
            return;
        }
        try {
            // Each comparison that fails says so and empties its field; the later ones read the
            // fields as the earlier ones left them.
            if (!inicio->text().isEmpty() && TextoAFecha(iniProy) > TextoAFecha(inicio->text()))
                rechazar(inicio, kFechaInicio);
            // For example, a start before the project's start is emptied first, so the third
            // comparison finds it empty and does not run.
            if (!fin->text().isEmpty() && TextoAFecha(fin->text()) > TextoAFecha(finProy))
                rechazar(fin, kFechaFin);
            if (!inicio->text().isEmpty() && !fin->text().isEmpty()
                && TextoAFecha(inicio->text()) > TextoAFecha(fin->text()))
                rechazar(fin, kFinAntesInicio);
        } catch (const VvError &) {
            // A project date that is no date: nothing to compare with.
        }
    }
    calcularDurada();
}

void TFGridFila::calcularDurada()
{
    TPBEditEx *inicio = edit(QStringLiteral("datainici"));
    TPBEditEx *fin = edit(QStringLiteral("datafi"));
    TPBEditEx *durada = edit(QStringLiteral("durada"));
    // The duration comes from AnosEntreFechas with the end date first; if either date is missing,
    // the duration is cleared.
    if (!inicio->text().isEmpty() && !fin->text().isEmpty())
        durada->setText(AnosEntreFechas(fin->text(), inicio->text()));
    else
        durada->clear();
}

void TFGridFila::DadesAddicionalsExecute()
{
    if (!GridDestino)
        return;
    if (Modo != 0) {
        // In modify mode the edited row becomes the grid's current row, which is the row the
        // detail dialog loads.
        GridDestino->setRow(FilaEdicion, false);
    } else {
        // In add mode the row is validated and appended as the last row first, so the detail
        // dialog has a row to edit; AntesDeValidar does not run on this path.
        if (!ValidarObligatorios())
            return;
        // As in AceptarExecute, the anchor takes the focus before the values are read.
        Ancla()->setFocus();
        ObtenerFila();
        AnadirFila(*GridDestino, ValoresFila);
        GridDestino->setRow(GridDestino->RowCount() - 1, false);
    }
    auto detalle = crearDialogoFila(QStringLiteral("TFGridDetallPersonal"), Propietario(), this);
    detalle->AsignarGrid(GridDestino);
    // Mode 1 makes the detail dialog load the grid's current row, which is the row just selected.
    detalle->AsignarModo(1);
    execDialog(*detalle);
    // An added row is sorted only after the detail dialog closes, so its index stays valid while
    // that dialog edits it.
    if (Modo == 0)
        OrdenarGrid(*GridDestino, 0);
}

// The descriptions live as long as the program: the registry keeps pointers into them.
const OwnerDesc &descripcionDialogo(const TablaDialogo &t)
{
    // Holds one description per class name, built on first use; the first table seen for a class
    // is the one kept.
    static std::map<QString, std::unique_ptr<OwnerDesc>> cache;
    auto &d = cache[t.clase];
    if (!d)
        d = std::make_unique<OwnerDesc>(describir(t));
    return *d;
}

std::unique_ptr<TFGridFila> crearDialogoFila(const QString &clase, PropietarioGrid *propietario,
                                             QWidget *parent)
{
    // tablaDialogo finds the table for the given class name.
    return createDialog<TFGridFila>(tablaDialogo(clase), propietario, parent);
}

} // namespace vv::dialogs
