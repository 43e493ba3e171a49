/*
 * Sets up the field checks and change handlers of the PIC form and answers the applicant-type and
 * project-date events. A ComprobacionesPIC, a child of the form, is stored on it under a dynamic
 * property, so InstalarComprobaciones finds it again and installs only once. Enter, exit and
 * change handlers are chained onto each control's own handlers, while an exit check replaces any
 * earlier one. The handlers hold pointers to the form, its registry and the ComprobacionesPIC, and
 * that object keeps the state they share: the previous applicant type and a guard against
 * re-entry. The project-date judgement is shared by the exit handlers and JuzgarFechaProyecto.
 */
#include "form/comprobaciones.h"

#include "core/griddata.h"
#include "core/listas.h"
#include "core/mensajes.h"
#include "core/presupuesto.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/textutil.h"
#include "core/tfuncion.h"
#include "core/validators.h"
#include "core/vverror.h"
#include "core/widgets/camposedicion.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/mostrarcontrol.h"
#include "dialogs/busquedamunicipio.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfpobl.h"
#include "form/accionesgrid.h"
#include "form/comprobaciones_comun.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabWidget>

namespace vv::form {

using comprobacion::actualizarDependientes;
using comprobacion::alCambiar;
using comprobacion::alEntrar;
using comprobacion::alSalir;
using comprobacion::comprobar;
using comprobacion::comprobarContacto;
using comprobacion::importeAlEntrar;
using comprobacion::longitudMaxima;
using comprobacion::mensaje;
using comprobacion::mostrarAyudaCampo;

namespace comprobacion {

TPBEditEx *edit(const ComponentRegistry &registry, const QString &name)
{
    return registry.get<TPBEditEx>(name);
}

namespace {

// Joins two handlers into one. With no earlier handler the new one is used alone; otherwise the
// new one runs first and then the earlier one. So after alEntrar(x, A) and then alEntrar(x, B),
// entering x runs B and then A.
NotifyEvent encadenar(NotifyEvent anterior, NotifyEvent nuevo)
{
    if (!anterior)
        return nuevo;
    return [anterior = std::move(anterior), nuevo = std::move(nuevo)](QWidget *w) {
        nuevo(w);
        anterior(w);
    };
}

} // namespace

// Widgets with no DataControl get no handler and are skipped without a word; the same holds for
// alSalir and comprobar.
void alEntrar(QWidget *w, NotifyEvent f)
{
    if (DataControl *d = DataControl::of(w))
        d->OnEnter = encadenar(std::move(d->OnEnter), std::move(f));
}

void alSalir(QWidget *w, NotifyEvent f)
{
    if (DataControl *d = DataControl::of(w))
        d->OnExit = encadenar(std::move(d->OnExit), std::move(f));
}

// Only TPBEditEx, TMemoEx and TComboBoxExt take a change handler; any other kind of widget is
// ignored.
void alCambiar(QWidget *w, NotifyEvent f)
{
    if (auto *e = qobject_cast<TPBEditEx *>(w))
        e->OnChange = encadenar(std::move(e->OnChange), std::move(f));
    else if (auto *m = qobject_cast<TMemoEx *>(w))
        m->OnChange = encadenar(std::move(m->OnChange), std::move(f));
    else if (auto *c = qobject_cast<TComboBoxExt *>(w))
        c->OnChange = encadenar(std::move(c->OnChange), std::move(f));
}

// Replaces the control's exit check rather than chaining it, so the last call for a widget is the
// only check it keeps.
void comprobar(QWidget *w, ExitCheck check)
{
    if (DataControl *d = DataControl::of(w))
        d->exitCheck = std::move(check);
}

// The cast is unchecked, so this may only be installed on TPBEditEx widgets. On entering, the
// amount is rewritten through LimpiarImporte before it is edited.
void importeAlEntrar(QWidget *w)
{
    alEntrar(w, [](QWidget *s) {
        auto *e = static_cast<TPBEditEx *>(s);
        e->setText(LimpiarImporte(e->text()));
    });
}

// Help appears only for an empty field whose HelpContext property is not zero. The number chooses
// both the size (through `tamano`) and the file: number 22 with TamanoAyudaFormulario opens
// "ajuda22.rvf" with the pair {300, 500}.
void mostrarAyudaCampo(QWidget *w, QPair<int, int> (*tamano)(int))
{
    try {
        if (!controlText(w).isEmpty())
            return;
        const int numero = w->property("HelpContext").toInt();
        if (numero == 0)
            return;
        const QPair<int, int> t = tamano(numero);
        dialogs::MostrarAyuda(nullptr, t.first, t.second,
                              QStringLiteral("ajuda%1.rvf").arg(numero));
    } catch (...) {
        // The help window never stops the user's work.
    }
}

// Turns a validator's code into its message text in Catalan ("cat").
QString mensaje(const QString &codigo)
{
    return ObtenerMensajeError(codigo, QStringLiteral("cat"));
}

// Works only on a postal code of exactly five characters. With fewer than two matches, the result
// of BuscarMunicipio is used as it is, so a code with no match empties both fields after the
// notice. With two or more matches, the choice made in the Fpobl dialog is used instead. A null
// field is skipped.
void buscarMunicipio(const QString &codigoPostal, TPBEditEx *municipio, TPBEditEx *comarca)
{
    if (codigoPostal.size() != 5)
        return;
    QString m, c;
    try {
        dialogs::BuscarMunicipio(codigoPostal, m, c);
    } catch (const ListaMalmesa &e) {
        // The list is at fault, not the code typed: it stays, and only the list is reported.
        prompter().info(e.text());
        return;
    }
    if (dialogs::NumCoincidencias() < 2) {
        if (m.isEmpty() && c.isEmpty())
            prompter().message(QStringLiteral("No s'ha trobat cap codi amb aquesta numeració"));
    } else {
        m = dialogs::Fpobl().Municipio;
        c = dialogs::Fpobl().Comarca;
    }
    if (municipio)
        municipio->setText(m);
    if (comarca)
        comarca->setText(c);
}

// Each TPBEditEx whose ObligadoSi is `maestro` follows it. With a filled master it becomes enabled
// and editable; with an empty one it becomes disabled, not-applicable, emptied, and its own OnExit
// runs so that whatever depends on it follows too.
void actualizarDependientes(const ComponentRegistry &registry, QWidget *maestro)
{
    const bool lleno = !controlText(maestro).isEmpty();
    for (QObject *o : registry.components()) {
        auto *e = qobject_cast<TPBEditEx *>(o);
        if (!e || e->ObligadoSi != maestro)
            continue;
        if (lleno) {
            e->setEnabled(true);
            e->setColor(QColor::fromRgb(kColorEditable));
        } else {
            e->setEnabled(false);
            e->setColor(QColor::fromRgb(kColorNotApplicable));
            e->setText(QString());
            if (e->OnExit)
                e->OnExit(e);
        }
    }
}

QString unirMensajes(const QStringList &mensajes) { return mensajes.join(QLatin1Char('\n')); }

// Reads the MaxLength property; a null widget, or one without the property, gives 0.
int longitudMaxima(const QWidget *w)
{
    return w ? w->property("MaxLength").toInt() : 0;
}

} // namespace comprobacion

namespace {

// Name of the dynamic property that holds the form's ComprobacionesPIC, read back by
// ComprobacionesPIC::de.
const char *const kPropiedad = "vvComprobaciones";

const QString kNIFNoValido = QStringLiteral("Ha d'introduir un NIF vàlid");
const QString kInicioFueraDePlazo = QStringLiteral("La data d'inici ha de ser dins de l'any 2018 o 2019.");
const QString kFinAnterior = QStringLiteral("La data d'acabament no pot ser anterior a aquest any 2018.");
const QString kFinAntesDeInicio =
    QStringLiteral("La data d'acabament ha de ser posterior a la data d'inici.");
const QString kDescripcionCorta = QStringLiteral(
    "El camp \"Descripció del projecte\" ha de tenir, com a mínim, 20 caràcters.");
const QString kPlantillaCero = QStringLiteral("El camp plantilla ha de ser més gran que zero.");
const QString kPrefijoPostal = QStringLiteral("El codi postal ha de començar per 08, 17, 25 o 43.");
const QString kMesDesconocido = QStringLiteral("El mes ha de ser un dels mesos de la llista.");
const QString kParticipacion = QStringLiteral("No pot superar el 100% de la participació.");
const QString kVaciarDesgloses = QStringLiteral(
    "Aquest canvi suposa esborrar les dades dels requadres de despeses del sol·licitant. "
    "Desitja continuar?");

// Gives the four names base1 to base4, e.g. "fitxempacplan" becomes fitxempacplan1 …
// fitxempacplan4.
QStringList numerados(const QString &base)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i)
        out << base + QString::number(i);
    return out;
}

// Brings the control's tab pages to the front and gives it the focus.
void irA(QWidget *control) { mostrarControl(control); }

// Replaces each placeholder, ignoring case and in the order given, in a message text.
QString conAnyos(QString texto, const QList<QPair<QString, QString>> &reemplazos)
{
    for (const auto &r : reemplazos)
        texto.replace(r.first, r.second, Qt::CaseInsensitive);
    return texto;
}

} // namespace

// Installs the exit checks for one owner's contact fields. A check may rewrite `t`: the DNI, for
// example, is left-padded with zeros to 9 characters before vDNI judges it.
void comprobacion::comprobarContacto(const ComponentRegistry &r, const CamposContacto &c)
{
    const auto w = [&r](const QString &name) { return r.widget(name); };
    comprobar(w(c.nif), [](QString &t) { return ComprobarNIFEmpresa(t); });
    comprobar(w(c.dni), [](QString &t) {
        t = RellenarCerosIzquierda(t, 9);
        QString codigo;
        return vDNI(t, codigo) ? QString() : mensaje(codigo);
    });
    for (const CamposContacto::Postal &p : c.postales) {
        TPBEditEx *m = edit(r, p.municipio), *co = edit(r, p.comarca);
        const bool prefijo = p.prefijoCatalunya;
        // The prefix rule applies only when `prefijoCatalunya` is set, and it comes before
        // vCodigoPostal, so "46001" is refused with the prefix message.
        comprobar(w(p.codigo), [prefijo](QString &t) {
            static const QStringList prefijos{"08", "17", "25", "43"};
            if (prefijo && !prefijos.contains(t.left(2)))
                return kPrefijoPostal;
            QString codigo;
            return vCodigoPostal(t, codigo) ? QString() : mensaje(codigo);
        });
        // After an accepted code only: the check itself also judges stored values, and asks
        // nothing then.
        alSalir(w(p.codigo), [m, co](QWidget *s) {
            const QString t = controlText(s);
            if (!t.isEmpty())
                buscarMunicipio(t, m, co);
        });
    }
    for (const QString &name : c.correos)
        comprobar(w(name), [](QString &t) {
            QString codigo;
            if (vMail(t, codigo))
                return QString();
            // The two-mails code is shown as it stands; any other code is turned into its message.
            return codigo == kMensajeDosMails ? codigo : mensaje(codigo);
        });
    for (const QString &name : c.telefonos)
        comprobar(w(name), [](QString &t) {
            QString codigo;
            return vTelefono(t, codigo) ? QString() : mensaje(codigo);
        });
    comprobar(w(c.fax), [](QString &t) {
        QString codigo;
        return vFax(t, codigo) ? QString() : mensaje(codigo);
    });
    comprobar(w(c.anyoConstitucion), [](QString &t) {
        QString codigo;
        // The constitution year must fall within 2017 to 2018; the message's "#añoa" and "#añob"
        // placeholders receive those bounds.
        if (vAnyoRango(t, 2017, 2018, codigo))
            return QString();
        return conAnyos(mensaje(codigo), {{"#añoa", "2017"}, {"#añob", "2018"}});
    });
    comprobar(w(c.anyoFinanciero), [](QString &t) {
        QString codigo;
        if (vAnyo(t, 2019, codigo))
            return QString();
        // The placeholder takes "2019." with its full stop, since the year ends the message.
        return conAnyos(mensaje(codigo), {{"#año", "2019."}});
    });
}

namespace {

// Both ends of each range are included: 14 lies in {11, 14}.
bool enRango(int n, std::initializer_list<std::pair<int, int>> rangos)
{
    for (auto [a, b] : rangos)
        if (n >= a && n <= b)
            return true;
    return false;
}

} // namespace

// Maps a help number to the pair passed to MostrarAyuda. For example, 42 falls in 40–44 and gives
// {700, 800}, while 17 matches no case and gives the default {300, 450}.
QPair<int, int> TamanoAyudaFormulario(int n)
{
    if (enRango(n, {{11, 14}, {18, 19}, {21, 21}, {24, 25}, {27, 30}, {51, 52}, {54, 54}, {61, 61}}))
        return {205, 328};
    if (enRango(n, {{15, 15}, {23, 23}, {33, 34}}))
        return {260, 328};
    if (n == 16 || n == 20)
        return {250, 450};
    if (n == 22)
        return {300, 500};
    if (enRango(n, {{40, 44}}))
        return {700, 800};
    // 17, 26, 80-88, 94-115, 117, 118, and any other number.
    return {300, 450};
}

// Same scheme for the company pages' help numbers: 16 gives {600, 750}, and 57 falls through to
// {300, 450}.
QPair<int, int> TamanoAyudaEmpresa(int n)
{
    if (enRango(n, {{11, 14}, {18, 19}, {32, 33}, {51, 54}, {56, 56}, {61, 61}, {65, 65}}))
        return {220, 350};
    if (n == 15)
        return {200, 350};
    if (n == 16)
        return {600, 750};
    if (enRango(n, {{20, 22}, {34, 34}, {55, 55}, {62, 64}, {66, 66}}))
        return {300, 350};
    return {300, 450};
}

// Left-pads the NIF with zeros to 9 characters and writes that back into the field. The code from
// vCIF is not used: every refusal shows the one fixed message.
QString ComprobarNIFEmpresa(QString &texto)
{
    texto = RellenarCerosIzquierda(texto, 9);
    QString codigo;
    return vCIF(texto, codigo) ? QString() : kNIFNoValido;
}

// ---- ComprobacionesPIC ----

ComprobacionesPIC::ComprobacionesPIC(TFPIC &form) : QObject(&form), m_form(form)
{
    // The form is both the parent and the holder of this object, so its lifetime is the form's,
    // and de() finds it through the property.
    form.setProperty(kPropiedad, QVariant::fromValue<QObject *>(this));
}

// Answers null when no checks are installed on the form: a missing property gives a null object.
ComprobacionesPIC *ComprobacionesPIC::de(const TFPIC &form)
{
    return qobject_cast<ComprobacionesPIC *>(form.property(kPropiedad).value<QObject *>());
}

bool ComprobacionesPIC::abriendo() const { return m_form.FAbriendoSolicitud; }

bool ComprobacionesPIC::cargandoEmpresa() const { return m_form.partes().empresas().CargandoEmpresa(); }

void ComprobacionesPIC::irAControl(QWidget *control) const { irA(control); }

// Answers 0 when the form has no GridCapital. TotalParticipacion may throw VvError; the percentage
// exit handler catches it.
qint64 ComprobacionesPIC::sumaCapital() const
{
    const GridData *grid = m_form.registry().gridData(QStringLiteral("GridCapital"));
    return grid ? TotalParticipacion(*grid) : 0;
}

// The duration is emptied when either date is empty; otherwise it is computed by AnosEntreFechas
// with the end date first.
void ComprobacionesPIC::calcularDuracion() const
{
    const ComponentRegistry &r = m_form.registry();
    TPBEditEx *ini = comprobacion::edit(r, QStringLiteral("dginiral"));
    TPBEditEx *fin = comprobacion::edit(r, QStringLiteral("dgfinral"));
    TPBEditEx *durada = comprobacion::edit(r, QStringLiteral("projdurada"));
    if (!ini || !fin || !durada)
        return;
    if (ini->text().isEmpty() || fin->text().isEmpty())
        durada->setText(QString());
    else
        durada->setText(AnosEntreFechas(fin->text(), ini->text()));
}

// Copies applicant values, as name/value pairs, into every company annex whose id lacks "pag" and
// into the company frame's edits of the same names. The frame's validada text, the current row and
// the cell (2, row) of empresaspp are read before the copy.
void ComprobacionesPIC::copiarAEmpresas(const QList<QPair<QString, QString>> &campos) const
{
    TFrame_empresas *frame = m_form.Frame_empresas1();
    TPBEditEx *validada = frame ? comprobacion::edit(frame->registry(), QStringLiteral("validada")) : nullptr;
    GridData *empresas = m_form.registry().gridData(QStringLiteral("empresaspp"));
    const QString validadaAntes = validada ? validada->text() : QString();
    const int fila = empresas ? empresas->Row() : 0;
    const QString estadoAntes = empresas ? empresas->cell(2, fila) : QString();

    if (const auto anexos = m_form.partes().empresas().AnexosEmpresas()) {
            for (int i = 0; i < anexos->Count(); ++i) {
                const FicheroDatos::TXMLAnexoType anexo = anexos->Get_Anexo(i);
                if (anexo.Get_Id().contains(QLatin1String("pag")))
                    continue;
                const FicheroDatos::TXMLCamposType lista = anexo.Get_Datos_anexo().Get_Campos();
                for (int j = 0; j < lista.Count(); ++j) {
                    const FicheroDatos::TXMLCampoType campo = lista.Get_Campo(j);
                    for (const auto &c : campos)
                        if (campo.Get_Nombre() == c.first)
                            campo.Set_Valor(c.second);
                }
            }
        }
    if (frame)
        for (const auto &c : campos)
            if (TPBEditEx *e = comprobacion::edit(frame->registry(), c.first))
                e->setText(c.second);

    // With two or more company rows, and outside the loading of a company, the copy is not to
    // count as an edit of the shown company: its changed flag is cleared. Unless its row is the
    // new-company row, validada and cell (2, row) get their earlier values back.
    if (!cargandoEmpresa() && empresas && empresas->RowCount() >= 2) {
        m_form.partes().empresas().Mostrada().cambiada = false;
        if (empresas->cell(0, fila) != kNovaEmpresa) {
            if (validada)
                validada->setText(validadaAntes);
            empresas->setCell(2, fila, estadoAntes);
        }
    }
}

// Empties the four expense grids of the applicant and sets their four totals to "0,00". The budget
// is then recomputed, and after it the applicant's breakdown sums and the participants' totals.
void ComprobacionesPIC::VaciarDesglosesSolicitante()
{
    const ComponentRegistry &r = m_form.registry();
    for (const char *grid : {"dpc", "dcd2", "dmi", "dce"}) {
        const QString nombre = QString::fromLatin1(grid);
        m_form.partes().filasGrid().VaciarGrid(nombre);
    }
    for (const char *total : {"Imp2", "Imp3", "Imp6", "Imp9"})
        if (TPBEditEx *e = comprobacion::edit(r, QString::fromLatin1(total)))
            e->setText(QStringLiteral("0,00"));
    PartePresupuesto &presupuesto = m_form.partes().presupuesto();
    presupuesto.CalcularPresupuesto();
    presupuesto.SumarDesglosesSolicitante();
    presupuesto.TotalesParticipantes();
}

// Only a switch to or from type 4 (from or to 0–3) outside the opening asks first. For example, a
// previous type of 2 and a new one of 4 asks; a previous type of -1 (none) does not ask. A refusal
// puts back the previous index and stops.
void ComprobacionesPIC::dadesmidaChange()
{
    const ComponentRegistry &r = m_form.registry();
    auto *mida = r.get<TComboBoxExt>(QStringLiteral("dadesmida"));
    if (!mida || m_enTipo)
        return;
    // The guard ignores the change events raised while this runs, such as the index put back on a
    // refusal, and it is reset on every return.
    const QScopedValueRollback<bool> guard(m_enTipo, true);
    const int nuevo = mida->currentIndex();
    bool vaciar = false;
    if (!abriendo()) {
        const bool deIntermedio = TipoAnterior == 4 && nuevo >= 0 && nuevo <= 3;
        const bool aIntermedio = TipoAnterior >= 0 && TipoAnterior <= 3 && nuevo == 4;
        if (deIntermedio || aIntermedio) {
            if (!prompter().confirm(kVaciarDesgloses, PromptIcon::Information)) {
                mida->setCurrentIndex(TipoAnterior);
                return;
            }
            vaciar = true;
        }
    }
    if (vaciar) {
        VaciarDesglosesSolicitante();
        if (TPBEditEx *tipus = comprobacion::edit(r, QStringLiteral("dadestipus")))
            tipus->setText(QString());
    }
    // Only the user's change of the type asks the profit question (`ep1`, `ep2`) again; the
    // opening and the unlock run this handler with the stored type and keep the stored answer.
    const bool cambioDelUsuario = !abriendo() && nuevo != TipoAnterior;
    TipoAnterior = nuevo;
    if (TPBEditEx *copia = comprobacion::edit(r, QStringLiteral("dadesmida2")))
        copia->setText(mida->currentText());
    m_form.partes().codigo().AplicarTipoSolicitante();
    // The profit answers ep1 and ep2 are unchecked only when a type is chosen and its text does
    // not contain "organisme".
    if (cambioDelUsuario && nuevo >= 0
        && !mida->currentText().contains(QLatin1String("organisme"), Qt::CaseInsensitive))
        for (const char *n : {"ep1", "ep2"})
            if (auto *b = r.get<TCheckBoxEx>(QLatin1String(n)))
                b->setChecked(false);
}

// Applies the legal-entity choice in `dadestipus`, matched exactly after trimming. Only the two
// "Agrupació" texts make `dadesnatu` editable and required and show Panel14. Only the two "Acord
// contractual" texts make `dadesempresa` required; that field stays disabled in the computed
// colour and is filled through the enabled BitBtndadesempresa.
void ComprobacionesPIC::dadestipusChange()
{
    const ComponentRegistry &r = m_form.registry();
    TPBEditEx *tipus = comprobacion::edit(r, QStringLiteral("dadestipus"));
    if (!tipus)
        return;
    const QString t = tipus->text().trimmed();

    // A field that does not apply is disabled, greyed, emptied and made optional, and its OnExit
    // runs so that its dependants follow.
    const auto noAplica = [](TPBEditEx *e) {
        e->setEnabled(false);
        e->setColor(QColor::fromRgb(kColorNotApplicable));
        e->setText(QString());
        e->SetObligado(false);
        if (e->OnExit)
            e->OnExit(e);
    };
    if (TPBEditEx *natu = comprobacion::edit(r, QStringLiteral("dadesnatu"))) {
        const bool agrupacion =
            t == QStringLiteral("Agrupació amb personalitat jurídica pròpia (Constituïda)")
            || t == QStringLiteral("Agrupació amb personalitat jurídica pròpia (en fase constitució)");
        QWidget *panel = r.widget(QStringLiteral("Panel14"));
        if (agrupacion) {
            natu->setEnabled(true);
            natu->setColor(QColor::fromRgb(kColorEditable));
            natu->SetObligado(true);
        } else {
            noAplica(natu);
        }
        if (panel)
            panel->setVisible(agrupacion);
    }
    if (TPBEditEx *empresa = comprobacion::edit(r, QStringLiteral("dadesempresa"))) {
        const bool acuerdo =
            t == QStringLiteral("Acord contractual sense personalitat jurídica pròpia (Formalitzat)")
            || t == QStringLiteral("Acord contractual sense personalitat jurídica pròpia (en fase formalització)");
        QWidget *boton = r.widget(QStringLiteral("BitBtndadesempresa"));
        if (acuerdo) {
            empresa->setEnabled(false);
            empresa->setColor(QColor::fromRgb(kColorComputed));
            empresa->SetObligado(true);
        } else {
            noAplica(empresa);
        }
        if (boton)
            boton->setEnabled(acuerdo);
    }
    m_form.partes().codigo().AplicarTipoSolicitante();
}

// ---- Installation on the form ----

namespace {

// A refusal outside the standard exit check: message, field emptied, focus back to it. The exit
// being handled then counts as refused, so the action that moved the focus does not go on.
struct JuicioFecha {
    // Ninguna, with an empty `motivo`, means the date is accepted.
    enum Falla { Ninguna, NoEsFecha, FueraDePlazo, FinAntesDeInicio } falla = Ninguna;
    QString motivo;
};

// One project date as leaving it judges it: `texto` (rewritten as dd/mm/yyyy when it is a date),
// the start date when `inicio`, with the two dates as the form holds them. The order of the two
// is judged once the year is, whichever of them was left; a date beside another that is no
// date is judged alone.
JuicioFecha juzgarFechaProyecto(bool inicio, QString &texto, const QString &ini, const QString &fin)
{
    // The start must fall in 2018 or 2019; the end only has to be 2018 or later. A start of
    // "15/03/2020" is FueraDePlazo. The other date is checked on a copy, so its own text is never
    // rewritten. Equal dates are accepted. A start of 01/06/2019 against an end of 01/05/2019
    // gives FinAntesDeInicio, whichever of the two was left.
    QString codigo;
    if (!ValidarFecha(texto, codigo))
        return {JuicioFecha::NoEsFecha, mensaje(codigo)};
    const int anyo = TextoAFecha(texto).year();
    if (anyo < 2018)
        return {JuicioFecha::FueraDePlazo, inicio ? kInicioFueraDePlazo : kFinAnterior};
    if (anyo > 2019 && inicio)
        return {JuicioFecha::FueraDePlazo, kInicioFueraDePlazo};
    QString otra = inicio ? fin : ini;
    if (otra.isEmpty() || !ValidarFecha(otra, codigo))
        return {};
    if (inicio ? TextoAFecha(texto) > TextoAFecha(otra) : TextoAFecha(otra) > TextoAFecha(texto))
        return {JuicioFecha::FinAntesDeInicio, kFinAntesDeInicio};
    return {};
}

// The message is shown, then the field is emptied through setFieldText, then its page is brought
// forward and focused. Last, the exit is marked refused so the focus move that caused it does not
// complete.
void rechazar(const ComprobacionesPIC &c, QWidget *campo, const QString &texto)
{
    prompter().message(texto);
    if (DataControl *d = DataControl::of(campo))
        d->setFieldText(QString());
    c.irAControl(campo);
    FocusController::refuseExitOf(campo);
}

// An empty field is not judged, but it still updates the duration and the company copies.
void fechasProyecto(ComprobacionesPIC &c, TPBEditEx *campo)
{
    const ComponentRegistry &r = c.form().registry();
    TPBEditEx *ini = comprobacion::edit(r, QStringLiteral("dginiral"));
    TPBEditEx *fin = comprobacion::edit(r, QStringLiteral("dgfinral"));
    if (!ini || !fin)
        return;
    QString texto = campo->text();
    if (!texto.isEmpty()) {
        const JuicioFecha juicio = juzgarFechaProyecto(campo == ini, texto, ini->text(), fin->text());
        if (juicio.falla == JuicioFecha::NoEsFecha) {
            // Not a date: emptied, and the duration and the company copies follow the empty
            // field below.
            rechazar(c, campo, juicio.motivo);
        } else {
            campo->setText(texto);
            // A date outside the project's years, or an end before the start, stops here: the
            // duration and the companies keep what they had.
            if (juicio.falla == JuicioFecha::FueraDePlazo) {
                rechazar(c, campo, juicio.motivo);
                return;
            }
            if (juicio.falla == JuicioFecha::FinAntesDeInicio) {
                // An order fault always empties and focuses the end date, even when the start was
                // the field being left.
                rechazar(c, fin, juicio.motivo);
                return;
            }
        }
    }
    c.calcularDuracion();
    c.copiarAEmpresas({{QStringLiteral("fitxempdginiral"), ini->text()},
                       {QStringLiteral("fitxempdgfinral"), fin->text()}});
}

// Names with no widget are skipped by `cada`, so a missing control simply gets no handler.
void instalarFormulario(ComprobacionesPIC &comprobaciones)
{
    // Handlers hold the form's objects by pointer: they live as long as the form.
    ComprobacionesPIC *c = &comprobaciones;
    const ComponentRegistry *r = &c->form().registry();
    const auto w = [r](const QString &name) { return r->widget(name); };
    const auto cada = [&](const QStringList &names, const std::function<void(QWidget *)> &f) {
        for (const QString &n : names)
            if (QWidget *x = w(n))
                f(x);
    };

    // Key filters.
    const QStringList importes = QStringList{"solimport", "importremuneracio", "dadesplantilla"}
                                 + numerados("fitxempacplan") + numerados("fitxempacfact")
                                 + numerados("fitxempacpar")
                                 + QStringList{"dadesfac", "dadesact", "dadesdespesard",
                                               "dadesfactinter", "prestotproj", "indrecercasol",
                                               "inddesensol", "indgensol"};
    // Key filters: amount fields take amount keys, and the listed code, phone, year and count
    // fields take digits only.
    cada(importes, [](QWidget *x) { filtrarTeclas(x, FiltroTeclas::Importe); });
    cada({"soldiaf", "C_700", "C_710", "C_152", "dadescp", "dadestel1", "dadesfax", "anyf",
          "dadesexertanc", "dadgcp", "dadestelfmobil", "dadescp_1", "dadestel1_1", "dadgnemp"},
         [](QWidget *x) { filtrarTeclas(x, FiltroTeclas::Digitos); });

    // Entering: help on an empty field, amounts without thousands points while edited.
    const auto ayuda = [c](QWidget *x) {
        // No help pops up while a document is being opened into the form.
        alEntrar(x, [c](QWidget *s) {
            if (!c->abriendo())
                mostrarAyudaCampo(s, TamanoAyudaFormulario);
        });
    };
    cada({"solnombre", "solemp", "dadesdirecc", "dadessigla", "dadessigla_1", "dadespersocontnom",
          "dadespersocontcognom1", "dadespersocontcognom2", "dadesConTecnicnom",
          "dadesConTecniccognom1", "dadesConTecniccognom2", "dadesreplegalnom",
          "dadesreplegalcognom1", "dadesreplegalcognom2", "dadesexertanc", "dadesEmailTecnic",
          "dadesnatu", "dadgdirecc", "dginiral", "dgfinral", "dadgmem", "memris", "memfeder",
          "dadescorreo", "dadescorreoreplegal", "solproject", "projdescrip", "dadesact1",
          "dadesact1_1"},
         ayuda);
    const QStringList editables = QStringList{"solimport", "dadesplantilla"}
                                  + numerados("fitxempacplan") + numerados("fitxempacfact")
                                  + QStringList{"dadesact", "dadesdespesard", "dadesfactinter",
                                                "prestotproj", "indrecercasol", "inddesensol",
                                                "indgensol", "importremuneracio", "dadesfac",
                                                "dadgnemp"};
    // These fields get both handlers. Because chained handlers run newest first, the amount is
    // cleaned before the empty-field test for help.
    cada(editables, [&](QWidget *x) {
        ayuda(x);
        importeAlEntrar(x);
    });

    // Exit checks.
    comprobarContacto(*r, {"solnif",
                           "soldni",
                           {{"dadescp", "dadesmunici", "dadescomarca", false},
                            {"dadescp_1", "dadesmunici_1", "dadescomarca_1", false},
                            {"dadgcp", "dadgmunici", "dadgcomarca", true}},
                           {"dadescorreo", "dadesEmailTecnic", "dadescorreoreplegal"},
                           {"dadestel1", "dadestelfmobil", "dadestel1_1"},
                           "dadesfax",
                           "dadesexertanc",
                           "anyf"});
    // The day fields are hidden; the month is what the user picks. A month that is none of the
    // list is the month's own refusal, so a day is judged against a month of the list only.
    TPBEditEx *mes = comprobacion::edit(*r, QStringLiteral("solmesf"));
    cada({"soldiaf", "C_700", "C_710", "C_152"}, [mes](QWidget *x) {
        comprobar(x, [mes](QString &t) {
            QString codigo;
            if (!vDia(t, codigo))
                return mensaje(codigo);
            if (mes && NumeroMes(mes->text(), QStringLiteral("cat")) != 0
                && !vFechaDiaMes(t, mes->text(), QStringLiteral("2019"), QStringLiteral("cat"), codigo))
                return mensaje(codigo);
            return QString();
        });
    });
    comprobar(w("solmesf"), [](QString &t) {
        return NumeroMes(t, QStringLiteral("cat")) == 0 ? kMesDesconocido : QString();
    });
    // MaxLength is read once, here. The length test runs on a copy, and its warning is shown as it
    // is.
    cada({"solimport", "prestotproj", "indrecercasol", "inddesensol", "indgensol"}, [](QWidget *x) {
        const int maximo = longitudMaxima(x);
        comprobar(x, [maximo](QString &t) {
            QString codigo;
            if (!vImporte(t, codigo))
                return mensaje(codigo);
            QString texto = t, aviso;
            if (!vLongitudMaxima(texto, maximo, aviso))
                return aviso;
            return QString();
        });
    });
    cada(QStringList{"importremuneracio", "dadesfac", "dadesact", "dadesdespesard", "dadesfactinter"}
             + numerados("fitxempacfact"),
         [](QWidget *x) {
             comprobar(x, [](QString &t) {
                 QString codigo;
                 return vImporte(t, codigo) ? QString() : mensaje(codigo);
             });
         });
    // The headcount must also be above zero, so "0" is refused with kPlantillaCero; the company
    // headcounts fitxempacplan1–4 accept zero.
    comprobar(w("dadesplantilla"), [](QString &t) {
        QString codigo;
        if (!vPlantilla(t, codigo))
            return mensaje(codigo);
        return TextoAImporte(t) > 0 ? QString() : kPlantillaCero;
    });
    cada(numerados("fitxempacplan"), [](QWidget *x) {
        comprobar(x, [](QString &t) {
            QString codigo;
            return vPlantilla(t, codigo) ? QString() : mensaje(codigo);
        });
    });
    cada(numerados("fitxempacpar"), [c](QWidget *x) {
        comprobar(x, [](QString &t) {
            QString codigo;
            if (!vPorcentaje(t, codigo))
                return mensaje(codigo);
            // An accepted percentage is written back in the standard amount format.
            t = ImporteATexto(TextoAImporte(t));
            return QString();
        });
        // Also for an empty field: the capital grid may already exceed the whole.
        alSalir(x, [c](QWidget *s) {
            // When the capital cannot be summed (VvError), the exit is let through.
            qint64 suma = 0;
            try {
                suma = c->sumaCapital();
            } catch (const VvError &) {
                return;
            }
            if (suma > kParticipacionCompleta)
                rechazar(*c, s, kParticipacion);
        });
    });
    cada({"dginiral", "dgfinral"}, [c](QWidget *x) {
        alSalir(x, [c](QWidget *s) { fechasProyecto(*c, static_cast<TPBEditEx *>(s)); });
    });
    cada({"solproject", "projdescrip"}, [c, r](QWidget *x) {
        // Leaving either field empties a description shorter than 20 characters, an empty one
        // included, with a notice; otherwise the title is copied to the companies.
        alSalir(x, [c, r](QWidget *) {
            TPBEditEx *desc = comprobacion::edit(*r, QStringLiteral("projdescrip"));
            TPBEditEx *titulo = comprobacion::edit(*r, QStringLiteral("solproject"));
            if (!desc)
                return;
            if (desc->text().size() < 20) {
                prompter().message(kDescripcionCorta);
                desc->setText(QString());
                return;
            }
            c->copiarAEmpresas({{QStringLiteral("fitxempproj"), titulo ? titulo->text() : QString()}});
        });
    });
    // Points are removed and the count is parsed as an integer, then written back through
    // EnteroATexto; text that does not parse is refused with message code "2002".
    comprobar(w("dadgnemp"), [](QString &t) {
        bool ok = false;
        const qint64 n = QuitarPuntos(t).toLongLong(&ok);
        if (!ok) // only digits can be typed: a stored value that is no count
            return mensaje(QStringLiteral("2002"));
        t = EnteroATexto(n);
        return QString();
    });

    // Mirrors and joined names.
    const auto texto = [r](const char *name) {
        TPBEditEx *e = comprobacion::edit(*r, QString::fromLatin1(name));
        return e ? e->text() : QString();
    };
    const auto poner = [r](const char *name, const QString &t) {
        if (TPBEditEx *e = comprobacion::edit(*r, QString::fromLatin1(name)))
            e->setText(t);
    };
    cada({"solproject", "projdescrip"}, [&](QWidget *x) {
        // A change in either field sets `solproject` to the text of `projdescrip`.
        alCambiar(x, [texto, poner](QWidget *) { poner("solproject", texto("projdescrip")); });
    });
    // The company name is mirrored to `dadesnom`, and the participants' totals are recomputed.
    alCambiar(w("solemp"), [c, texto, poner](QWidget *) {
        poner("dadesnom", texto("solemp"));
        c->form().partes().presupuesto().TotalesParticipantes();
    });
    alCambiar(w("solnif"), [texto, poner](QWidget *) { poner("dadesdni", texto("solnif")); });
    // Joins a person's name and two surnames into each destination edit. For example,
    // unir("dadesreplegal", …) fills `solnombre` and `dadesreplegal` from dadesreplegalnom,
    // dadesreplegalcognom1 and dadesreplegalcognom2.
    const auto unir = [&](const char *base, QList<const char *> destinos) {
        const QString b = QString::fromLatin1(base);
        cada({b + "nom", b + "cognom1", b + "cognom2"}, [&](QWidget *x) {
            alCambiar(x, [b, destinos, r](QWidget *) {
                const auto t = [r](const QString &n) {
                    TPBEditEx *e = comprobacion::edit(*r, n);
                    return e ? e->text() : QString();
                };
                const QString nombre = UnirNombre(t(b + "nom"), t(b + "cognom1"), t(b + "cognom2"));
                for (const char *d : destinos)
                    if (TPBEditEx *e = comprobacion::edit(*r, QString::fromLatin1(d)))
                        e->setText(nombre);
            });
        });
    };
    unir("dadesreplegal", {"solnombre", "dadesreplegal"});
    unir("dadespersocont", {"dadespersocont"});
    unir("dadesConTecnic", {"dadesConTecnic"});
    // A new month re-judges the hidden day against the year 2019; the year field's value is not
    // read here.
    cada({"solmesf", "solanyof"}, [c, r](QWidget *x) {
        alCambiar(x, [c, r](QWidget *) {
            TPBEditEx *dia = comprobacion::edit(*r, QStringLiteral("soldiaf"));
            TPBEditEx *mesf = comprobacion::edit(*r, QStringLiteral("solmesf"));
            if (!dia || !mesf || dia->text().isEmpty() || mesf->text().isEmpty())
                return;
            QString codigo;
            if (!vFechaDiaMes(dia->text(), mesf->text(), QStringLiteral("2019"),
                              QStringLiteral("cat"), codigo))
                rechazar(*c, dia, mensaje(codigo));
        });
    });
    // `dadgmem` is limited to 15 lines and `altres_mesures` to 2.
    limitarLineasMemo(r->get<TMemoEx>(QStringLiteral("dadgmem")), 15);
    limitarLineasMemo(r->get<TMemoEx>(QStringLiteral("altres_mesures")), 2);

    // Applicant type, legal entity and the shareholder fields' dependants.
    alCambiar(w("dadesmida"), [c](QWidget *) { c->dadesmidaChange(); });
    alCambiar(w("dadestipus"), [c](QWidget *) { c->dadestipusChange(); });
    // fitxempac1–4 are masters: each change enables or empties the edits whose ObligadoSi points
    // at it.
    cada(numerados("fitxempac"), [r](QWidget *x) {
        alCambiar(x, [r](QWidget *s) { actualizarDependientes(*r, s); });
    });
}

} // namespace

// Judges a project date outside the exit handlers. Empty text is accepted, and `texto` may be
// rewritten as dd/mm/yyyy. An order fault is reported only for the end date, so a start after the
// end answers empty for "dginiral" but the message for "dgfinral".
QString JuzgarFechaProyecto(const TFPIC &form, const QString &campo, QString &texto)
{
    const bool inicio = campo == QLatin1String("dginiral");
    const auto valor = [&form](const char *n) {
        TPBEditEx *e = comprobacion::edit(form.registry(), QLatin1String(n));
        return e ? e->text() : QString();
    };
    if (texto.isEmpty())
        return {};
    const JuicioFecha juicio = juzgarFechaProyecto(inicio, texto, valor("dginiral"), valor("dgfinral"));
    return inicio && juicio.falla == JuicioFecha::FinAntesDeInicio ? QString() : juicio.motivo;
}

// Calling again returns the existing object. Otherwise the form's handlers are installed, the
// object is registered as the ParteComprobaciones part, and, when the company frame exists, its
// checks are installed with the same object.
ComprobacionesPIC &InstalarComprobaciones(TFPIC &form)
{
    if (ComprobacionesPIC *ya = ComprobacionesPIC::de(form))
        return *ya;
    auto *c = new ComprobacionesPIC(form);
    instalarFormulario(*c);
    form.partes().instalar<ParteComprobaciones>(*c);
    if (TFrame_empresas *frame = form.Frame_empresas1())
        instalarComprobacionesEmpresa(*frame, *c);
    return *c;
}

} // namespace vv::form
