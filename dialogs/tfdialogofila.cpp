/*
 * Builds a generic add-or-modify row dialog over a grid. The constructor lays out the controls of
 * a description above an Accept/Cancel bar. AsignarGrid then AsignarModo choose the target grid
 * and either write the presets or load the current row, and AceptarExecute validates the controls
 * and writes their values back as one row. Columnas gives the column order that CargarFila,
 * ObtenerFila and the value helpers all share, with check-box groups stored as "S", "N" or empty.
 * Enter and Esc reach the controls through an event filter, while the dialog's own key handler
 * swallows them.
 */
#include "dialogs/tfdialogofila.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/textutil.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/guard.h"
#include "dialogs/barraaceptar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vv::dialogs {

PropietarioGrid::~PropietarioGrid() = default;

namespace {

// Uses isVisibleTo the window rather than isVisible, so a control counts as focusable before the
// dialog is shown, as long as it is not hidden inside it.
bool puedeTenerFoco(const QWidget *w) { return w && w->isEnabled() && w->isVisibleTo(w->window()); }

// A disabled or hidden control is left alone, and the focus stays where it was.
void enfocar(QWidget *w)
{
    if (puedeTenerFoco(w))
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace

TFDialogoFila::TFDialogoFila(const OwnerDesc &desc, PropietarioGrid *propietario, QWidget *parent)
    : QDialog(parent), m_propietario(propietario)
{
    setObjectName(desc.name);
    setWindowTitle(desc.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *contenido = new QWidget(this);
    // The builder fills m_registry, which Columnas, Ancla, VaciarCampos and the required check all
    // read later.
    FormBuilder(desc, m_registry).build(contenido);
    const BarraAceptarCancelar barra =
        crearBarraAceptarCancelar(*this, [this] { AceptarExecute(); }, [this] { CancelarExecute(); });
    m_aceptar = barra.aceptar;
    m_cancelar = barra.cancelar;
    auto *layout = new QVBoxLayout(this);
    // Stretch 1 gives any extra height to the controls and keeps the bar at the bottom.
    layout->addWidget(contenido, 1);
    layout->addLayout(barra.layout);
    m_foco = new FocusController(this);
}

TFDialogoFila::~TFDialogoFila() = default;

void TFDialogoFila::AsignarGrid(GridData *grid) { GridDestino = grid; }

void TFDialogoFila::AsignarModo(int modo)
{
    Modo = modo;
    // Mode 0 only renames the accept action and writes the presets; any other value loads a grid
    // row.
    if (modo == 0) {
        m_aceptar->setText(QStringLiteral("Afegir"));
        Presets();
        return;
    }
    // AsignarGrid has to come first: the row to edit is the grid's current one, and with no grid
    // FilaEdicion is 0 and CargarFila loads nothing.
    FilaEdicion = GridDestino ? GridDestino->Row() : 0;
    CargarFila();
}

QStringList TFDialogoFila::Columnas() const
{
    QStringList out;
    for (QWidget *w : m_registry.dataControls())
        out << w->objectName();
    return out;
}

QWidget *TFDialogoFila::Ancla() const
{
    const QList<QWidget *> datos = m_registry.dataControls();
    return datos.isEmpty() ? nullptr : datos.first();
}

QString TFDialogoFila::valor(const QString &columna) const
{
    // An empty column name, or a name with neither a group nor a data control behind it, yields an
    // empty value.
    if (columna.isEmpty())
        return {};
    // A yes/no pair: "S" for its first box, "N" for its second, empty for neither.
    if (TGrupoEx *grupo = m_registry.group(columna)) {
        const QList<TCheckBoxEx *> casillas = grupo->Casillas();
        if (!casillas.isEmpty() && casillas.at(0)->isChecked())
            return QStringLiteral("S");
        if (casillas.size() > 1 && casillas.at(1)->isChecked())
            return QStringLiteral("N");
        return {};
    }
    DataControl *d = DataControl::of(m_registry.widget(columna));
    return d ? d->fieldText() : QString();
}

void TFDialogoFila::ponerValor(const QString &columna, const QString &texto)
{
    if (columna.isEmpty())
        return;
    if (TGrupoEx *grupo = m_registry.group(columna)) {
        const QList<TCheckBoxEx *> casillas = grupo->Casillas();
        // Only the first two boxes are touched, and any text other than "S" or "N" leaves both
        // unchecked.
        for (int i = 0; i < casillas.size() && i < 2; ++i)
            casillas.at(i)->setChecked((i == 0 && texto == QLatin1String("S"))
                                       || (i == 1 && texto == QLatin1String("N")));
        return;
    }
    if (DataControl *d = DataControl::of(m_registry.widget(columna)))
        d->setFieldText(texto);
}

void TFDialogoFila::CargarFila()
{
    if (!GridDestino)
        return;
    const QStringList columnas = Columnas();
    // Grid column c feeds the c-th name, so names ["nom", "", "cost"] load cells 0 and 2 and skip
    // cell 1.
    for (int c = 0; c < columnas.size(); ++c)
        ponerValor(columnas.at(c), GridDestino->cell(c, FilaEdicion));
}

void TFDialogoFila::ObtenerFila()
{
    // ValoresFila gets one entry per column name, empty names included, before the controls are
    // cleared for the next row.
    ValoresFila.clear();
    for (const QString &columna : Columnas())
        ValoresFila << valor(columna);
    VaciarCampos();
    Presets();
}

void TFDialogoFila::VaciarCampos()
{
    for (QWidget *w : m_registry.dataControls()) {
        // Check boxes are only unchecked; every other data control gets empty text.
        if (auto *casilla = qobject_cast<TCheckBoxEx *>(w))
            casilla->setChecked(false);
        else if (DataControl *d = DataControl::of(w))
            d->setFieldText(QString());
    }
}

void TFDialogoFila::AvisoCampoVacio(const QString &nombre)
{
    prompter().message(QStringLiteral("El camp \"") + nombre + QStringLiteral("\" no pot estar buit."));
}

bool TFDialogoFila::ValidarObligatorios()
{
    for (QObject *o : m_registry.components()) {
        // A group is checked where its first box stands.
        auto *casilla = qobject_cast<TCheckBoxEx *>(o);
        // Every box of a group leads to the group, but only its first box reports it, so each
        // group is checked once however many boxes it has.
        if (TGrupoEx *grupo = casilla ? casilla->Grupo() : nullptr) {
            const QList<TCheckBoxEx *> casillas = grupo->Casillas();
            if (casillas.first() == casilla && grupo->Obligado() && !grupo->anyChecked()) {
                AvisoCampoVacio(grupo->Nombre);
                enfocar(casillas.first());
                return false;
            }
            continue;
        }
        auto *w = qobject_cast<QWidget *>(o);
        FieldControl *campo = w ? FieldControl::of(w) : nullptr;
        // Controls that are not required fields, or whose text is filled, pass.
        if (!campo || !campo->Obligado() || !campo->fieldText().isEmpty())
            continue;
        AvisoCampoVacio(campo->NombreCampo);
        auto *edit = qobject_cast<TPBEditEx *>(w);
        // An edit may name another control that takes the focus in its place.
        enfocar(edit && edit->CompoFoco ? static_cast<QWidget *>(edit->CompoFoco.data()) : w);
        return false;
    }
    return true;
}

QString TFDialogoFila::SiguienteClave() const
{
    qint64 mayor = 0;
    if (GridDestino) {
        // Reads the column at index ColCount() from row 1 on, because row 0 is the header; texts
        // TextoAEntero rejects are skipped. Keys "3", "7" and "x" give "8".
        const int clave = GridDestino->ColCount();
        for (int r = 1; r < GridDestino->RowCount(); ++r)
            if (const auto n = TextoAEntero(GridDestino->cell(clave, r)); n && *n > mayor)
                mayor = *n;
    }
    return QString::number(mayor + 1);
}

void TFDialogoFila::AceptarExecute()
{
    QWidget *ancla = Ancla();
    if (ancla) {
        // Leaving the field being edited runs its pending check; a refusal keeps the focus there.
        if (!m_foco->leaveCurrentField())
            return;
        ancla->setFocus(Qt::OtherFocusReason);
        m_foco->flush();
        // If the anchor did not really get the focus, accepting stops without a message.
        if (m_foco->current() != ancla && QApplication::focusWidget() != ancla)
            return;
    }
    // The anchor takes the focus first, so that AntesDeValidar and the required check see the
    // values as the exit handlers left them.
    if (!AntesDeValidar() || !ValidarObligatorios())
        return;
    ObtenerFila();
    if (!GridDestino)
        return;
    // Any mode other than 0 counts as modify.
    if (Modo != 0) {
        ModificarFila(*GridDestino, FilaEdicion, ValoresFila);
        FilaEscrita();
        accept();
    } else {
        AnadirFila(*GridDestino, ValoresFila);
        FilaEscrita();
        // Add mode keeps the dialog open and puts the focus back on the anchor for the next row.
        if (ancla)
            ancla->setFocus(Qt::OtherFocusReason);
    }
}

// Calls QDialog::reject by name, because a plain reject() would reach the override below and loop
// back here.
void TFDialogoFila::CancelarExecute() { QDialog::reject(); }

// Window closes and other rejects go through CancelarExecute inside ejecutarProtegido, so an
// override of CancelarExecute sees them too.
void TFDialogoFila::reject() { ejecutarProtegido([this] { CancelarExecute(); }); }

void TFDialogoFila::AsignarTecla(QWidget *control, Tecla tecla)
{
    if (!control)
        return;
    // A second call for the same control replaces its key.
    m_teclas.insert(control, tecla);
    control->installEventFilter(this);
}

bool TFDialogoFila::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on controls registered with AsignarTecla are handled here; all other events
    // take the normal path.
    if (event->type() != QEvent::KeyPress || !m_teclas.contains(watched))
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const Tecla tecla = m_teclas.value(watched);
    if (key == Qt::Key_Escape) {
        ejecutarProtegido([this] { CancelarExecute(); });
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Siguiente moves to the next control in tab order and Ultimo accepts. The press is consumed
    // except for Escape on a memo: Enter in a Tecla::Escape memo returns false, so the memo gets
    // the key.
    if (tecla == Tecla::Siguiente)
        focusNextChild();
    else if (tecla == Tecla::Ultimo)
        ejecutarProtegido([this] { AceptarExecute(); });
    // Escape: Enter does nothing of its own (a memo still breaks its line).
    return tecla != Tecla::Escape || !qobject_cast<TMemoEx *>(watched) ? true : false;
}

void TFDialogoFila::keyPressEvent(QKeyEvent *e)
{
    // Enter and Esc belong to the controls' own handlers, never to a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace vv::dialogs
