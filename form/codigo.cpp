/*
 * Manages the presentation code of the application form, the locking and unlocking of its
 * controls, and the applicant-type rules driven by the legal-form answers. CodigoControl builds a
 * digit string from two local timestamps. MostrarCodigo and its variants write the code into every
 * code field and can draw it as a barcode. PresentarConCodigoLocal stamps the code and the state,
 * saves, and restores the previous values if saving fails. GenerarSolicitud chains presenting, the
 * final PDF and the lock. BloquearFormulario greys and hides controls of the form and its company
 * pages, and HabilitarControles reapplies each control's own rule afterwards. The type rules read
 * name tables and the Tag property. CodigoFormulario exposes all of these as the form's
 * ParteCodigo part.
 */
#include "form/codigo.h"

#include "core/code128.h"
#include "core/reloj.h"
#include "core/griddata.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "form/declaraciones.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "core/identidad.h"

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace vv::form {

namespace {

// White marks read-only or computed controls, yellow marks typeable ones, and grey marks ones that
// do not apply.
const QColor kBlanco = QColor::fromRgb(kColorComputed);
const QColor kAmarillo = QColor::fromRgb(kColorEditable);
const QColor kGris = QColor::fromRgb(kColorNotApplicable);

// Speed buttons the lock hid, so that the unlock shows exactly those again.
const char *const kOcultoAlBloquear = "vvOcultoAlBloquear";

// The main window enables "Editar" exactly while the active document shows a code.
void actualizarEditar(TFPIC &form)
{
    // Nothing happens when the form has no host.
    if (DocumentHost *host = form.host())
        host->ActualizarAcciones();
}

// The enabled state applies to every widget. The colour applies only to widgets that are data
// controls.
void aspecto(QWidget *w, bool habilitado, const QColor &color)
{
    w->setEnabled(habilitado);
    if (DataControl *dc = DataControl::of(w))
        dc->setColor(color);
}

// Both ends are included: rango(s, "a_dif", 1, 3) adds a_dif1, a_dif2 and a_dif3.
void rango(QSet<QString> &s, const char *prefijo, int desde, int hasta)
{
    for (int i = desde; i <= hasta; ++i)
        s.insert(QLatin1String(prefijo) + QString::number(i));
}

// Computed or fixed fields of the form that stay read-only when it is unlocked.
const QSet<QString> &calculadosFormulario()
{
    // Built once, on the first call, and shared by every later call.
    static const QSet<QString> kNombres = [] {
        QSet<QString> s;
        for (const char *n :
             {"dadesdni", "dadesnom", "dadescnae", "dadesiae", "dadesiae__", "dadestipus", "solinvpre",
              "solmesf", "solanyof", "impdestot", "mem2_5_11_4", "dgtipus", "totcostsub", "presubtotal",
              "daeimp_11", "dimport11", "eimport11", "ddpimp7", "fitxempnum", "fitxempcnae", "fitxempiae",
              "ea5", "fitxempempresa", "fitxempsenyor", "fitxempproj", "fmesf", "faimp14", "fbimp15",
              "fcimp7", "fdimp5", "a1", "a2", "PBEditEx3", "ruta", "projdurada", "Imp1", "Imp2", "Imp3",
              "Imp4", "Imp6", "fddif_17", "fdper_17", "fdext_17", "fdinv_17", "fdtot_17", "fdaptot_17"})
            s.insert(QLatin1String(n));
        rango(s, "mem2_5_11_", 6, 9);
        rango(s, "mem2_6_11_", 2, 5);
        rango(s, "mem2_7_11_", 2, 5);
        rango(s, "mem2_8_11_", 2, 5);
        rango(s, "a_dif", 1, 3);
        rango(s, "a_des", 1, 3);
        return s;
    }();
    return kNombres;
}

// The same for the company pages.
const QSet<QString> &calculadosEmpresa()
{
    static const QSet<QString> kNombres = [] {
        QSet<QString> s;
        for (const char *n :
             {"dadesdni", "dadesiae", "Imp5", "Imp6", "solinvpre", "solmesf", "impdestot", "mem2_7_11_4",
              "dgtipus", "totcostsub", "presubtotal", "fmesf", "dimport11", "eimport11", "ddpimp7",
              "fitxempnum", "fitxempcnae", "fitxempiae", "ea5", "fitxempempresa", "fitxempsenyor",
              "fitxempproj", "fanyof", "faimp14", "fbimp15", "fcimp7", "fdimp5", "ea1", "ea2",
              "fitxempinvpre", "ruta", "projdurada", "a1"})
            s.insert(QLatin1String(n));
        rango(s, "mem2_6_11_", 2, 5);
        rango(s, "mem2_7_11_", 6, 9);
        rango(s, "mem2_8_11_", 2, 5);
        rango(s, "mem2_9_11_", 2, 5);
        return s;
    }();
    return kNombres;
}

bool empiezaPor(const QString &nombre, std::initializer_list<const char *> prefijos)
{
    for (const char *p : prefijos)
        if (nombre.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// A field that is computed, picked or a code field by its description, or marked with Tag 10:
// it never becomes typeable.
bool soloLectura(const ComponentRegistry &reg, const QWidget *w)
{
    // Tag 10 alone is enough, whatever the description says.
    if (w->property("Tag").toInt() == 10)
        return true;
    const ControlDesc *d = reg.description(w->objectName());
    // A widget without a description does not count as read-only by this test.
    return d && d->look != Look::Editable && d->look != Look::NotApplicable;
}

bool esCalculado(const ComponentRegistry &reg, const QWidget *w, const QSet<QString> &nombres)
{
    const QString n = w->objectName();
    // Four name prefixes, the listed names, Tag 10, or a non-editable description each make the
    // field computed.
    return w->property("Tag").toInt() == 10 || empiezaPor(n, {"pren", "col", "inv", "prea"})
        || nombres.contains(n) || soloLectura(reg, w);
}

// Rule for an edit with a master field: editable while the master holds text.
// Answers false when the edit has no master field.
bool reglaObligadoSi(TPBEditEx *e)
{
    QWidget *master = e->ObligadoSi;
    if (!master)
        return false;
    // A master that is not a TPBEditEx still returns true, so the edit keeps whatever state it had
    // and no later rule touches it.
    if (auto *m = qobject_cast<TPBEditEx *>(master)) {
        if (!m->text().isEmpty())
            aspecto(e, true, kAmarillo);
        else
            aspecto(e, false, kGris);
    }
    return true;
}

QString texto(const ComponentRegistry &reg, const char *nombre)
{
    return controlText(reg.widget(QLatin1String(nombre)));
}

// enMarco is true for the company pages. On the form, every tool button except SpeedButton10 to 12
// is hidden but left enabled, and those three are disabled but stay visible. On the pages,
// btnCapital buttons are hidden and every tool button is disabled. Bteditar is never disabled, and
// bt_visor is left enabled only on the form.
void bloquearComun(QObject *c, bool enMarco)
{
    auto *w = qobject_cast<QWidget *>(c);
    if (!w)
        return;
    const QString n = w->objectName();
    if (DataControl::of(w)) {
        aspecto(w, false, kBlanco);
    } else if (qobject_cast<QPushButton *>(w)) {
        if (n != QLatin1String("Bteditar") && (enMarco || n != QLatin1String("bt_visor")))
            w->setEnabled(false);
    } else if (qobject_cast<QToolButton *>(w)) {
        const bool ocultar = enMarco ? n.startsWith(QLatin1String("btnCapital"))
                                     : !(n == QLatin1String("SpeedButton10") || n == QLatin1String("SpeedButton11")
                                         || n == QLatin1String("SpeedButton12"));
        if (enMarco || !ocultar)
            w->setEnabled(false);
        // The mark goes only on buttons that this lock hides, so a button that was already hidden
        // stays hidden after the unlock.
        if (ocultar && !w->isHidden()) {
            w->setProperty(kOcultoAlBloquear, true);
            w->hide();
        }
    } else if (qobject_cast<GridView *>(w) || qobject_cast<QToolBar *>(w)) {
        w->setEnabled(false);
    }
}

// Only names starting with SpeedButton are enabled again. btnCapital buttons are always shown,
// other buttons only when the lock marked them, and the mark is cleared so that the next lock
// starts afresh.
void habilitarBotonRapido(QToolButton *b)
{
    const QString n = b->objectName();
    if (n.startsWith(QLatin1String("SpeedButton")))
        b->setEnabled(true);
    if (n.startsWith(QLatin1String("btnCapital")) || b->property(kOcultoAlBloquear).toBool()) {
        b->setProperty(kOcultoAlBloquear, QVariant());
        b->show();
    }
}

// The first matching rule wins. Code fields are left untouched, and an edit with a master follows
// that master. For example, projsubsector is never typeable: it is yellow with text and grey when
// empty.
void habilitarEditFormulario(const ComponentRegistry &reg, TPBEditEx *e)
{
    const QString n = e->objectName();
    const bool conTexto = !e->text().isEmpty();
    if (n.startsWith(QLatin1String("codZEVEZ_S_")) || reglaObligadoSi(e))
        return;
    if (n == QLatin1String("projsubsector"))
        aspecto(e, false, conTexto ? kAmarillo : kGris);
    else if (n == QLatin1String("projambit"))
        aspecto(e, false, kAmarillo);
    else if (esCalculado(reg, e, calculadosFormulario()))
        aspecto(e, false, kBlanco);
    else if (n == QLatin1String("dadesporcapital") && !conTexto)
        aspecto(e, false, kGris);
    else if (n == QLatin1String("dadgnemp") && !conTexto)
        aspecto(e, false, kGris);
    else if (n == QLatin1String("soldataimp") && !conTexto)
        aspecto(e, false, kBlanco);
    else
        aspecto(e, true, kAmarillo);
}

// Unlike the form's rule, projsubsector is special here only while it has text. An empty
// projsubsector falls through to the later rules.
void habilitarEditEmpresa(const ComponentRegistry &reg, TPBEditEx *e)
{
    const QString n = e->objectName();
    const bool conTexto = !e->text().isEmpty();
    if (n.startsWith(QLatin1String("codZEVEZ_S_")) || reglaObligadoSi(e))
        return;
    if (n == QLatin1String("projsubsector") && conTexto)
        aspecto(e, false, kAmarillo);
    else if (n == QLatin1String("projambit"))
        aspecto(e, false, kAmarillo);
    else if (esCalculado(reg, e, calculadosEmpresa()))
        aspecto(e, false, kBlanco);
    else if (n == QLatin1String("fitxempporccapital") && !conTexto)
        aspecto(e, false, kGris);
    else if (n == QLatin1String("fsoldataimp") && !conTexto)
        aspecto(e, false, kBlanco);
    else
        aspecto(e, true, kAmarillo);
}

// Kinds other than edits, shared by the form and the company pages.
void habilitarOtro(QWidget *w, bool enMarco, bool subsectorConTexto)
{
    // A memo that has a master is always grey and disabled, whatever the master holds. On the
    // form, BitBtnprojsubsector is enabled only while projsubsector has text.
    const QString n = w->objectName();
    if (auto *m = qobject_cast<TMemoEx *>(w)) {
        if (m->ObligadoSi)
            aspecto(m, false, kGris);
        else
            aspecto(m, true, kAmarillo);
    } else if (qobject_cast<TCheckBoxEx *>(w)) {
        if (enMarco && (n == QLatin1String("fitxempanim1") || n == QLatin1String("fitxempanim2")))
            aspecto(w, false, kGris);
        else
            aspecto(w, true, kBlanco);
    } else if (qobject_cast<TComboBoxExt *>(w)) {
        aspecto(w, true, kAmarillo);
    } else if (qobject_cast<QPushButton *>(w)) {
        if (n == QLatin1String("Bteditar"))
            return;
        if (!enMarco && n == QLatin1String("BitBtnprojsubsector"))
            w->setEnabled(subsectorConTexto);
        else
            w->setEnabled(true);
    } else if (auto *b = qobject_cast<QToolButton *>(w)) {
        habilitarBotonRapido(b);
    } else if (qobject_cast<GridView *>(w) || qobject_cast<QToolBar *>(w)) {
        w->setEnabled(true);
    }
}

void vaciarPorDefecto(GridData &g) { LimpiarGrid(g); }

} // namespace

// ---- The code ----

double fechaHoraLocal()
{
    // Days from the fixed date to today plus the elapsed fraction of today. For example, at noon
    // the fraction is 43200000 / 86400000 = 0.5.
    const QDateTime ahora = reloj().ahora();
    return double(QDate(1899, 12, 30).daysTo(ahora.date()))
        + double(ahora.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString CodigoControl(double t1, double t2)
{
    // Example: with t1 = 0.25 and t2 = 0.5, a = 5000 and b = 5000000000. The code is then
    // "50000000005000", which has 14 characters, so "1" is appended to give 15. Codes shorter than
    // 12 or longer than 14 characters are kept as they are.
    const qint64 a = qint64(std::trunc(t1 * 20000.0)) % 20000;
    const qint64 b = qint64(std::trunc(t2 * 10000000000.0)) % 10000000000LL;
    QString codigo = QString::number(b) + QString::number(a);
    switch (codigo.size()) {
    case 14: codigo += QLatin1String("1"); break;
    case 13: codigo += QLatin1String("12"); break;
    case 12: codigo += QLatin1String("123"); break;
    default: break;
    }
    return codigo;
}

QString textoCodigo(const QString &codigo) { return QStringLiteral("VEVERIVOV ") + codigo; }

QString textoCodigoBarras(const QString &codigo)
{
    return identidad::GetAplicacion() + QLatin1Char('-') + codigo;
}

namespace {

void escribirCampos(TFPIC &form, const QString &texto)
{
    // Fields codZEVEZ_S_1 to codZEVEZ_S_kCamposCodigo are written, and any that are missing are
    // skipped. An empty text clears them.
    for (int i = 1; i <= kCamposCodigo; ++i)
        if (auto *e = form.registry().get<TPBEditEx>(QStringLiteral("codZEVEZ_S_%1").arg(i)))
            e->setText(texto);
}

} // namespace

void LimpiarCodigo(TFPIC &form)
{
    if (QWidget *img = form.registry().widget(QStringLiteral("IcodZEVEZ_S_1")))
        img->hide();
    escribirCampos(form, QString());
    actualizarEditar(form);
}

void MostrarCodigo(TFPIC &form, const QString &codigo)
{
    // The barcode encodes the application name, a dash and the code, and it is drawn only when the
    // label exists. The fields get the code's text either way.
    if (auto *img = form.registry().get<QLabel>(QStringLiteral("IcodZEVEZ_S_1"))) {
        img->show();
        QImage barras;
        CodBarras128(barras, textoCodigoBarras(codigo));
        img->setPixmap(QPixmap::fromImage(barras));
    }
    escribirCampos(form, textoCodigo(codigo));
    actualizarEditar(form);
}

// Leaves the barcode image as it is. The local presentation uses this variant.
void MostrarCodigoSinBarras(TFPIC &form, const QString &codigo)
{
    escribirCampos(form, textoCodigo(codigo));
    actualizarEditar(form);
}

// ---- Lock and unlock ----

void BloquearFormulario(TFPIC &form)
{
    // The form's components are locked with enMarco false, and the company pages' components with
    // true.
    for (QObject *c : form.components())
        bloquearComun(c, false);
    if (TFrame_empresas *marco = form.Frame_empresas1())
        for (QObject *c : marco->registry().components())
            bloquearComun(c, true);
}

// The general rules run first, and each later step overrides them for the controls it touches:
// participants, prototype grids, the size change handler, dadesnatu, dadesempresa, the type fields
// and the company participants.
void HabilitarControles(TFPIC &form)
{
    const ComponentRegistry &reg = form.registry();
    // Read once, before any edit is changed. Only the form's own BitBtnprojsubsector uses it.
    const bool subsector = !texto(reg, "projsubsector").isEmpty();
    for (QObject *c : form.components()) {
        auto *w = qobject_cast<QWidget *>(c);
        if (!w)
            continue;
        if (auto *e = qobject_cast<TPBEditEx *>(w))
            habilitarEditFormulario(reg, e);
        else
            habilitarOtro(w, false, subsector);
    }
    if (TFrame_empresas *marco = form.Frame_empresas1())
        for (QObject *c : marco->registry().components()) {
            auto *w = qobject_cast<QWidget *>(c);
            if (!w)
                continue;
            if (auto *e = qobject_cast<TPBEditEx *>(w))
                habilitarEditEmpresa(marco->registry(), e);
            else
                habilitarOtro(w, true, subsector);
        }
    // The participants area follows the project type, as at opening; a question answered "No"
    // keeps its grids closed.
    form.HabilitarParticipantes(form.ProyectoColaborativo());
    CerrarGridsPrototipos(reg);

    form.partes().comprobaciones().dadesmidaChange();

    // dadesnatu can be typed in only while it holds text.
    if (auto *natu = reg.get<TPBEditEx>(QStringLiteral("dadesnatu"))) {
        const bool con = !natu->text().isEmpty();
        aspecto(natu, con, con ? kAmarillo : kGris);
    }
    if (auto *empresa = reg.get<TPBEditEx>(QStringLiteral("dadesempresa"))) {
        const bool con = !empresa->text().isEmpty();
        // dadesempresa is never typeable. Its picker button is enabled only while the field has
        // text.
        aspecto(empresa, false, con ? kBlanco : kGris);
        if (QWidget *picker = reg.widget(QStringLiteral("BitBtndadesempresa")))
            picker->setEnabled(con);
    }
    DeshabilitarCamposTipo(form);

    // With no grid, or with fewer than 3 rows, the participant-type rules are applied. Otherwise
    // the selected company is shown.
    GridData *empresas = reg.gridData(QStringLiteral("empresaspp"));
    if (!empresas || empresas->RowCount() < 3)
        form.partes().empresas().AplicarTipoParticipante();
    else
        form.partes().empresas().MostrarEmpresaSeleccionada();
}

// Clears the code and the state in the header, and the `valor` of every `campo` whose name
// contains codZEVEZ_S_. Returns whatever updateHash gives for the changed tree.
QString DescartarCodigo(FicheroDatos::TXMLSolicitudType solicitud)
{
    FicheroDatos::TXMLCabeceraType cabecera = solicitud.Get_Cabecera();
    cabecera.Set_CodigoZEVEZ(QString());
    cabecera.Set_Estado(QString());
    if (XmlElement *datos = solicitud.node()->find(QStringLiteral("datos")))
        if (XmlElement *campos = datos->find(QStringLiteral("campos")))
            for (XmlElement *campo : campos->elements(QStringLiteral("campo"))) {
                FicheroDatos::TXMLCampoType c(campo);
                if (c.Get_Nombre().contains(QLatin1String("codZEVEZ_S_")))
                    c.Set_Valor(QString());
            }
    return FicheroDatos::updateHash(solicitud);
}

void Desbloquear(TFPIC &form)
{
    // The stored document is rewritten: refused, with nothing written, while another program
    // holds it or has saved it since it was opened here.
    form.ReservarParaEscribir(UsoDocumento::Editar);
    // The stored file is loaded, its code is dropped, and it is saved again. Reopening then loads
    // the window from that rewritten file, and the controls are enabled afterwards.
    const QString nombre = form.NombreSolicitud();
    const QString fichero = identidad::ficheroSolicitud(nombre);
    XmlDocument guardado = FicheroDatos::loadEncryptedDocument(fichero);
    DescartarCodigo(FicheroDatos::GetSolicitud(guardado));
    FicheroDatos::saveEncryptedDocument(guardado, fichero);
    form.AbrirSolicitud(nombre);
    HabilitarControles(form);
    actualizarEditar(form);
}

// ---- Applicant type ----

const CamposTipo &CamposTipoSolicitante()
{
    // The applicant's names for the type rules: the two answer boxes, the capital grid and three
    // name lists.
    static const CamposTipo k{
        QStringLiteral("pj1"),
        QStringLiteral("pj2"),
        QStringLiteral("GridCapital"),
        {QStringLiteral("dadesdni"), QStringLiteral("dadestipus"), QStringLiteral("dadesnom"),
         QStringLiteral("dadescnae_1"), QStringLiteral("entitat_jur"), QStringLiteral("dadescnae"),
         QStringLiteral("dadesiae")},
        {QStringLiteral("dadessigla"), QStringLiteral("dadesdni"), QStringLiteral("dadesnom"),
         QStringLiteral("dadesfax"), QStringLiteral("dadesweb")},
        {QStringLiteral("dadessigla_1")}};
    return k;
}

const CamposTipo &CamposTipoEmpresa()
{
    static const CamposTipo k{
        QStringLiteral("fitxemppj1"),
        QStringLiteral("fitxemppj2"),
        QStringLiteral("GridCapital_par"),
        {QStringLiteral("dadesdni"), QStringLiteral("fitxemptipus"), QStringLiteral("fitxempdadescnae_1"),
         QStringLiteral("fitxempcnae"), QStringLiteral("fitxempiae")},
        {QStringLiteral("fitxempsigla"), QStringLiteral("fitxempdni"), QStringLiteral("fitxempnom"),
         QStringLiteral("fitxempfax"), QStringLiteral("fitxempweb")},
        {QStringLiteral("fitxempsigla_1")}};
    return k;
}

namespace {

// A missing box counts as unticked.
bool marcada(const ComponentRegistry &reg, const QString &nombre)
{
    auto *b = reg.get<TCheckBoxEx>(nombre);
    return b && b->isChecked();
}

// The component's Tag makes the legal-form answers apply to it: 25 with either answer, 26 with
// "yes" only.
bool tipoAplica(const QWidget *w, bool con25, bool con26)
{
    // Example: a tag of 26 with only con25 gives false, and with con26 gives true.
    const int tag = w->property("Tag").toInt();
    return (con25 && tag == 25) || (con26 && (tag == 25 || tag == 26));
}

} // namespace

// Does nothing unless an answer is ticked, and pj2 implies pj1. Applicable edits are enabled in
// yellow or kept white when read-only, and they become mandatory unless they are optional. Check
// boxes make their group mandatory, and push buttons outside the fixed four are enabled. Nothing
// here removes a mandatory mark.
void HabilitarCamposTipo(const ComponentRegistry &reg, const CamposTipo &campos)
{
    const bool con26 = marcada(reg, campos.pj2);
    const bool con25 = con26 || marcada(reg, campos.pj1);
    if (!con25)
        return;
    static const QStringList kBotonesFijos = {QStringLiteral("Bteditar"), QStringLiteral("BitBtnprojsubsector"),
                                              QStringLiteral("bt_visor"), QStringLiteral("BitBtn1")};
    for (QObject *c : reg.components()) {
        auto *w = qobject_cast<QWidget *>(c);
        if (!w || !tipoAplica(w, con25, con26))
            continue;
        const QString n = w->objectName();
        if (auto *e = qobject_cast<TPBEditEx *>(w)) {
            if (campos.soloLectura.contains(n))
                aspecto(e, false, kBlanco);
            else
                aspecto(e, true, kAmarillo);
            if (!campos.opcionales.contains(n) && !(con26 && campos.opcionales26.contains(n)))
                e->SetObligado(true);
        } else if (auto *b = qobject_cast<TCheckBoxEx *>(w)) {
            aspecto(b, true, kBlanco);
            if (b->Grupo())
                b->Grupo()->SetObligado(true);
        } else if (qobject_cast<QPushButton *>(w)) {
            if (!kBotonesFijos.contains(n))
                w->setEnabled(true);
        }
    }
    if (QWidget *g = reg.widget(campos.capital))
        g->setEnabled(true);
}

// Returns at once when pj2 is ticked. With pj1 only, Tag 26 controls are greyed and lose the
// mandatory mark. With neither answer, Tag 25 and Tag 26 controls are greyed, boxes are released,
// and the capital grid is disabled. Values are emptied only with Vaciar.
void DeshabilitarCamposTipo(const ComponentRegistry &reg, const CamposTipo &campos, ValoresTipo valores)
{
    const bool con26 = marcada(reg, campos.pj2);
    const bool ninguno = !con26 && !marcada(reg, campos.pj1);
    const bool vaciar = valores == ValoresTipo::Vaciar;
    if (con26)
        return;
    for (QObject *c : reg.components()) {
        auto *w = qobject_cast<QWidget *>(c);
        if (!w)
            continue;
        const int tag = w->property("Tag").toInt();
        if (!(tag == 26 || (ninguno && tag == 25)))
            continue;
        const QString n = w->objectName();
        if (auto *e = qobject_cast<TPBEditEx *>(w)) {
            aspecto(e, false, kGris);
            if (vaciar)
                e->clear();
            if (!ninguno)
                e->SetObligado(false);
        } else if (auto *b = qobject_cast<TCheckBoxEx *>(w)) {
            aspecto(b, false, kBlanco);
            if (ninguno) {
                if (vaciar)
                    b->setChecked(false);
                if (b->Grupo())
                    b->Grupo()->SetObligado(false);
            }
        } else if (qobject_cast<QPushButton *>(w)) {
            if (n != QLatin1String("Bteditar") && n != QLatin1String("bt_visor"))
                w->setEnabled(false);
        }
    }
    if (ninguno)
        if (auto *g = reg.get<GridView>(campos.capital)) {
            if (vaciar)
                vaciarPorDefecto(*g->grid());
            g->setEnabled(false);
        }
}

void HabilitarCamposTipo(TFPIC &form)
{
    const ComponentRegistry &reg = form.registry();
    const CamposTipo &campos = CamposTipoSolicitante();
    HabilitarCamposTipo(reg, campos);
    // The applicant's own name and NIF stand in the centre's copies.
    const bool con26 = marcada(reg, campos.pj2);
    const bool con25 = con26 || marcada(reg, campos.pj1);
    // The copies are overwritten on every call, but only for the edits that the current answers
    // cover.
    for (const auto &[campo, origen] : {std::pair{"dadesnom", "solemp"}, std::pair{"dadesdni", "solnif"}})
        if (auto *e = reg.get<TPBEditEx>(QLatin1String(campo)); e && tipoAplica(e, con25, con26))
            e->setText(texto(reg, origen));
}

// An opening applies the rules to what the document stores and empties nothing: what the answers
// exclude stays for the validation to name.
ValoresTipo valoresAlAplicar(const TFPIC &form)
{
    return form.FAbriendoSolicitud ? ValoresTipo::Conservar : ValoresTipo::Vaciar;
}

void DeshabilitarCamposTipo(TFPIC &form)
{
    DeshabilitarCamposTipo(form.registry(), CamposTipoSolicitante(), valoresAlAplicar(form));
}

// pj2 first decides between enabling and disabling the type fields. Then the applicant type in
// dadesmida2 picks a branch. The last line overrides both branches for the capital controls: they
// are enabled only when the type text is non-empty and does not contain "organisme". For example,
// an empty type disables them, and the grid is emptied unless a document is being opened.
void AplicarTipoSolicitante(TFPIC &form)
{
    const ComponentRegistry &reg = form.registry();
    auto *pj1 = reg.get<TCheckBoxEx>(QStringLiteral("pj1"));
    auto *pj2 = reg.get<TCheckBoxEx>(QStringLiteral("pj2"));
    if (pj2 && pj2->isChecked())
        HabilitarCamposTipo(form);
    else
        DeshabilitarCamposTipo(form);

    const bool conservar = valoresAlAplicar(form) == ValoresTipo::Conservar;
    auto vaciar = [conservar](GridData &g) {
        if (!conservar)
            vaciarPorDefecto(g);
    };
    auto habilitar = [&](const char *nombre, bool on) {
        if (QWidget *w = reg.widget(QLatin1String(nombre)))
            w->setEnabled(on);
    };
    auto capital = [&](bool on) {
        for (const char *n : {"BitBtn2", "btnCapitalAfegir", "btnCapitalEliminar", "btnCapitalEditar", "GridCapital"})
            habilitar(n, on);
        if (!on)
            if (GridData *g = reg.gridData(QStringLiteral("GridCapital")))
                vaciar(*g);
    };
    // The stored answer of the `ep` group is kept: only the user's change of the type clears it
    // (the change handler of `dadesmida`), never the opening or the unlock.
    auto grupoEp = [&](bool on) {
        for (const char *n : {"ep1", "ep2"})
            if (auto *b = reg.get<TCheckBoxEx>(QLatin1String(n))) {
                b->setEnabled(on);
                if (b->Grupo())
                    b->Grupo()->SetObligado(on);
            }
    };
    auto *iae = reg.get<TPBEditEx>(QStringLiteral("dadesiae"));
    const QString tipo = texto(reg, "dadesmida2");
    const bool organismo = tipo.contains(QLatin1String("organisme"), Qt::CaseInsensitive);
    auto *mida = reg.get<TComboBoxExt>(QStringLiteral("dadesmida"));
    if (organismo) {
        for (TCheckBoxEx *b : {pj1, pj2})
            if (b)
                b->setEnabled(true);
        // For an "organisme" type, pj1 is ticked when neither box was ticked.
        if (pj1 && !pj1->isChecked() && !(pj2 && pj2->isChecked()))
            pj1->setChecked(true);
        capital(false);
        if (iae) {
            aspecto(iae, false, kGris);
            iae->SetObligado(false);
            if (!conservar)
                iae->clear();
        }
        habilitar("BitBtniae", false);
        grupoEp(false);
    } else if (mida && mida->ItemIndex() >= 0) {
        for (TCheckBoxEx *b : {pj1, pj2})
            if (b)
                b->setEnabled(false);
        if (pj1)
            pj1->setChecked(true);
        if (iae) {
            aspecto(iae, false, kBlanco);
            iae->SetObligado(true);
        }
        habilitar("BitBtniae", true);
        capital(true);
        grupoEp(true);
    }
    capital(!tipo.isEmpty() && !organismo);
}

// ---- Presenting ----

QString PresentarConCodigoLocal(TFPIC &form)
{
    const double t1 = fechaHoraLocal();
    const double t2 = fechaHoraLocal();
    const QString codigo = CodigoControl(t1, t2);

    // The previous state, code and header state are kept so that they can be put back if the save
    // fails.
    FicheroDatos::TXMLCabeceraType cabecera = form.Raiz().Get_Cabecera();
    const QString estadoAnterior = form.Estado();
    const QString codigoAnterior = cabecera.Get_CodigoZEVEZ();
    const QString estadoCabeceraAnterior = cabecera.Get_Estado();
    // The fields, the window state and the header are all set before the save. On any exception
    // each one is restored and the exception is rethrown to the caller.
    MostrarCodigoSinBarras(form, codigo);
    form.SetEstado(kEstadoPresentadaM);
    cabecera.Set_CodigoZEVEZ(codigo);
    cabecera.Set_Estado(kEstadoPresentadaM);
    try {
        form.GuardarSolicitud();
    } catch (...) {
        // Not saved: the window goes back to the document as it is stored, without the code.
        LimpiarCodigo(form);
        form.SetEstado(estadoAnterior);
        cabecera.Set_CodigoZEVEZ(codigoAnterior);
        cabecera.Set_Estado(estadoCabeceraAnterior);
        throw;
    }
    return codigo;
}

void GenerarSolicitud(TFPIC &form)
{
    // A document that is already presented, in either state, only gets its final PDF again: no new
    // code and no lock.
    const QString estado = form.Raiz().Get_Cabecera().Get_Estado();
    if (estado == kEstadoPresentadaM || estado == kEstadoPresentada) {
        form.GenerarPDFDefinitivo();
        return;
    }
    PresentarConCodigoLocal(form);
    // Saved as presented first: a failed annex leaves the document presented (it opens locked
    // next time) and this window unlocked, so that the user can still read and retry.
    form.GenerarPDFDefinitivo();
    BloquearFormulario(form);
}

} // namespace vv::form

namespace vv::form {

namespace {

class CodigoFormulario : public ParteCodigo {
public:
    explicit CodigoFormulario(TFPIC &form) : m_form(form) {}
    // Each override forwards to the free function of the same name for this form.
    void BloquearFormulario() override { form::BloquearFormulario(m_form); }
    void MostrarCodigo(const QString &codigo) override { form::MostrarCodigo(m_form, codigo); }
    void MostrarCodigoSinBarras(const QString &codigo) override { form::MostrarCodigoSinBarras(m_form, codigo); }
    void LimpiarCodigo() override { form::LimpiarCodigo(m_form); }
    void GenerarSolicitud() override { form::GenerarSolicitud(m_form); }
    void Desbloquear() override { form::Desbloquear(m_form); }
    void AplicarTipoSolicitante() override { form::AplicarTipoSolicitante(m_form); }
    void HabilitarCamposTipo() override { form::HabilitarCamposTipo(m_form); }
    void DeshabilitarCamposTipo() override { form::DeshabilitarCamposTipo(m_form); }

private:
    TFPIC &m_form;
};

} // namespace

void instalarCodigo(TFPIC &form)
{
    form.partes().adoptar<ParteCodigo>(std::make_unique<CodigoFormulario>(form));

    // Answering the legal-form question applies the applicant-type rules again; while a
    // document is being opened its opener applies them once at the end.
    for (const char *n : {"pj1", "pj2"})
        if (auto *casilla = form.registry().get<TCheckBoxEx>(QLatin1String(n))) {
            // The previous click handler is kept and runs first, so any other handler on pj1 or
            // pj2 still runs.
            NotifyEvent anterior = std::move(casilla->OnClick);
            casilla->OnClick = [&form, anterior = std::move(anterior)](QWidget *sender) {
                if (anterior)
                    anterior(sender);
                if (!form.FAbriendoSolicitud)
                    form.partes().codigo().AplicarTipoSolicitante();
            };
        }
}

} // namespace vv::form
