/*
 * Wires the form's picker and help buttons to their handlers and runs those handlers. Three static
 * tables drive the install: fixed help files, help buttons numbered by their HelpContext, and
 * plain selection lists. The project-type, entity, code and month/year buttons are connected one
 * by one. Each handler finds its target field by name in the form's registry and writes it only
 * when the dialog returns a value. A missing field or button throws std::logic_error instead of
 * being skipped.
 */
#include "form/selectores.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/utf8.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/guard.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfbuscacodigo.h"
#include "dialogs/tfmeses.h"
#include "dialogs/tfseleccion.h"
#include "form/declaraciones.h"
#include "form/partes.h"
#include "form/tfpic.h"

#include <QAbstractButton>
#include <QVariant>

namespace vv::form {

namespace {


// Both markers are matched as case-insensitive substrings, against the old project-type text as
// well as the new one.
const QString kIndividuals = QStringLiteral("Individuals");
const QString kColaboratius = QString::fromUtf8("Col·laboratius");

// Throws rather than returning null, so a picker never writes into nothing when a field name in a
// table or handler has no registered edit.
TPBEditEx &campoSelector(const TFPIC &form, const QString &nombre)
{
    auto *e = form.registry().get<TPBEditEx>(nombre);
    if (!e)
        throw std::logic_error("picked field missing: " + nombre.toStdString());
    return *e;
}
TPBEditEx &campoSelector(const TFPIC &form, const char *nombre)
{
    return campoSelector(form, QString::fromLatin1(nombre));
}

// Unlike campoSelector, names with no widget in the registry are skipped silently.
void habilitarSelector(const TFPIC &form, std::initializer_list<const char *> nombres, bool si)
{
    for (const char *n : nombres)
        if (QWidget *w = form.registry().widget(QString::fromLatin1(n)))
            w->setEnabled(si);
}

// One of the activity-code or technology-code buttons.
void elegirCodigo(TFPIC &form, dialogs::ListaCodigos lista, const char *destino, const QString &nota)
{
    // The field's current text goes to the dialog as the code to preselect; a cancelled dialog
    // returns an empty optional and the field keeps its text.
    TPBEditEx &c = campoSelector(form, destino);
    if (const auto elegido = dialogs::ElegirCodigo(lista, c.text(), nota))
        c.setText(elegido->codigo);
}

void elegirMesOAnySelector(TFPIC &form, bool anys, const char *destino)
{
    TPBEditEx &c = campoSelector(form, destino);
    // Only the years variant changes the dialog, giving it the title "Anys" and a height of 114 at
    // its own width; the months variant keeps its own title and size.
    auto dialogo = createDialog<dialogs::TFMeses>(&form);
    if (anys) {
        dialogo->cargarDatosAnys();
        dialogo->setWindowTitle(QStringLiteral("Anys"));
        dialogo->resize(dialogo->width(), 114);
    } else {
        dialogo->cargarDatosMeses();
    }
    if (execDialog(*dialogo) == QDialog::Accepted)
        c.setText(dialogo->Seleccion);
}

// The height comes before the width, the order MostrarAyuda receives them in at install.
struct AyudaFija {
    const char *boton;
    const char *fichero;
    int alto;
    int ancho;
};

// The help buttons of the form that show one file each.
const AyudaFija kAyudasFijas[] = {
    {"BG1", "Ajuda_titol.rvf", 300, 500},  {"BitBtn_1_sol", "Ajuda66.rvf", 350, 450},
    {"BitBtn2", "Ajuda55.rvf", 350, 600},  {"BitBtn6", "Ajuda58.rvf", 300, 350},
    {"BitBtn7", "Ajuda38.rvf", 350, 600},  {"BitBtn18", "Ajuda78.rvf", 350, 300},
    {"BtnMateixes", "Ajuda31.rvf", 410, 450}, {"BtnMinimis", "Ajuda92.rvf", 250, 350},
    {"btnMinimsPesca", "Ajuda93.rvf", 250, 350}, {"BitBtn16", "Ajuda71.rvf", 800, 850},
    {"BitBtn1", "Ajuda43.rvf", 250, 500},  {"BitBtn5", "Ajuda27.rvf", 350, 600},
    {"BitBtn8", "Ajuda28.rvf", 350, 600},  {"BitBtn14", "Ajuda68.rvf", 400, 400},
    {"BitBtn20", "Ajuda119.rvf", 300, 350},
};

// The help buttons that take their file from their help number.
const char *const kAyudasNumeradas[] = {"BitBtn9",  "BitBtn4",  "BitBtn11", "BitBtn15", "BitBtn21", "BitBtn22",
                                        "BitBtn10", "BitBtn17", "BitBtn12", "BitBtn13", "BitBtn19"};

// A list button with the list it opens, the field it fills and the dialog height.
struct SelectorLista {
    const char *boton;
    const char *lista;
    const char *campo;
    int alto;
};

// The selection-list buttons without rules of their own.
const SelectorLista kListas[] = {
    {"Bambit_sec", "AmbitSectorial", "ambit_sec", 500},
    {"Btecnologies", "Tecnologies", "tecnologia", 500},
    {"BitBtndimensio", "dimensio", "dadesgdimensio", 500},
};

// Each handler runs inside conectarProtegido, with the form as context. A name that is missing or
// is not a QAbstractButton throws, and the connections that would follow it in instalarSelectores
// are not made.
void conectarSelector(TFPIC &form, const char *boton, std::function<void()> manejador)
{
    auto *b = qobject_cast<QAbstractButton *>(form.component(QString::fromLatin1(boton)));
    if (!b)
        throw std::logic_error(std::string("picker button missing: ") + boton);
    conectarProtegido(b, &QAbstractButton::clicked, &form, [manejador = std::move(manejador)] { manejador(); });
}

} // namespace

void ElegirListaCampo(TFPIC &form, const QString &lista, const QString &nombreCampo, int alto)
{
    TPBEditEx &c = campoSelector(form, nombreCampo);
    if (const auto valor = dialogs::ElegirDeLista(&form, lista, c.text(), alto))
        c.setText(*valor);
}

void BitBtnTipusClick(TFPIC &form)
{
    const bool organismo =
        campoSelector(form, "dadesmida2").text().contains(QLatin1String("organisme"), Qt::CaseInsensitive);
    ElegirListaCampo(form, organismo ? QStringLiteral("TipoEmpresaOI") : QStringLiteral("TipoEmpresa"),
                     QStringLiteral("dadestipus"), 500);
}

// The field becomes required before the list opens, so it stays required even when the list is
// cancelled.
void BitBtndadesempresaClick(TFPIC &form)
{
    campoSelector(form, "dadesempresa").SetObligado(true);
    ElegirListaCampo(form, QStringLiteral("TipoEmpresa"), QStringLiteral("dadesempresa"), 500);
}

void Btipus_projecteClick(TFPIC &form)
{
    TPBEditEx &tipo = campoSelector(form, "projtipus");
    const QString anterior = tipo.text();
    const auto elegido = dialogs::ElegirDeLista(&form, QStringLiteral("TipusProjecte"), anterior, 250);
    // Cancelling leaves the type, the grids and the companies untouched.
    if (!elegido)
        return;
    const QString &nuevo = *elegido;
    PartesFormulario &partes = form.partes();
    ParteComprobaciones &comprobaciones = partes.comprobaciones();
    const bool individual = nuevo.contains(kIndividuals, Qt::CaseInsensitive);
    const bool antesColaborativo = anterior.contains(kColaboratius, Qt::CaseInsensitive);
    // The applicant size the checks part remembers; it decides the applicant type combo at the
    // end.
    const int tamano = comprobaciones.TamanoRecordado();

    // Leaving the collaborative kind needs every question answered yes. A refusal returns before
    // the type text is written, so nothing changes.
    if (individual) {
        if (antesColaborativo) {
            if (!prompter().confirm(utf8("Aquest canvi suposa esborrar les fitxes i pressupostos d'empreses "
                                      "participants. Desitja continuar?"),
                                    PromptIcon::Information))
                return;
            // The second question and the emptying of the applicant's breakdowns come only when
            // the remembered size is 3.
            if (tamano == 3) {
                if (!prompter().confirm(utf8("Aquest canvi suposa esborrar les dades dels requadres de despeses "
                                          "del sol·licitant. Desitja continuar?"),
                                        PromptIcon::Information))
                    return;
                comprobaciones.VaciarDesglosesSolicitante();
            }
        }
        // The grids are emptied before their totals are rewritten, so Imp5 (column 3 of ddg) and
        // Imp_gesper (column 6 of dpcp) show the sums of the empty grids.
        tipo.setText(nuevo);
        habilitarSelector(form, {"ddg", "dpcp"}, false);
        partes.filasGrid().VaciarGrid(QStringLiteral("ddg"));
        partes.filasGrid().VaciarGrid(QStringLiteral("dpcp"));
        if (const GridData *ddg = form.grid(QStringLiteral("ddg")))
            campoSelector(form, "Imp5").setText(TotalColumna(*ddg, 3));
        if (const GridData *dpcp = form.grid(QStringLiteral("dpcp")))
            campoSelector(form, "Imp_gesper").setText(TotalColumna(*dpcp, 6));
        // Clearing the participant count and dropping its required mark keep validation from
        // asking for it while the area is closed.
        TPBEditEx &nemp = campoSelector(form, "dadgnemp");
        nemp.setEnabled(false);
        nemp.SetObligado(false);
        nemp.setColor(Qt::white);
        nemp.clear();
        habilitarSelector(form, {"empresaspp", "BAnyadir", "BEditar", "BEliminar", "ActionToolBar1", "panelabajo"},
                          false);
        // The companies go first; the budget is then rebuilt in order: applicant breakdowns
        // summed, budget computed, participant totals.
        partes.empresas().EliminarEmpresas();
        PartePresupuesto &presupuesto = partes.presupuesto();
        presupuesto.SumarDesglosesSolicitante();
        presupuesto.CalcularPresupuesto();
        presupuesto.TotalesParticipantes();
    } else {
        // Any type without "Individuals" opens the participants area again, with no question, and
        // makes the participant count required.
        tipo.setText(nuevo);
        HabilitarGridsGestio(form.registry(), AreaParticipantes::Abierta);
        TPBEditEx &nemp = campoSelector(form, "dadgnemp");
        nemp.setEnabled(true);
        nemp.SetObligado(true);
        nemp.setColor(kColorIdle);
        habilitarSelector(form, {"empresaspp", "BAnyadir", "BEditar", "BEliminar", "ActionToolBar1", "panelabajo"},
                          true);
    }

    // The applicant type follows the kind of project.
    auto *mida = form.registry().get<TComboBoxExt>(QStringLiteral("dadesmida"));
    // Without the combo the type change is complete and only the applicant type is left alone.
    if (!mida)
        return;
    const bool antesVacio = anterior.isEmpty();
    // Only a move from an empty type or from the other kind touches the combo. For example, ""
    // becoming individual with a remembered size of 1 selects index 1, while a size of 3 or -1
    // lets dadesmidaChange work the type out. Picking the same kind again leaves the combo as it
    // is.
    if (individual && (antesVacio || antesColaborativo)) {
        if (tamano >= 0 && tamano <= 2)
            mida->setCurrentIndex(tamano);
        else
            comprobaciones.dadesmidaChange();
    } else if (nuevo.contains(kColaboratius, Qt::CaseInsensitive)
               && (antesVacio || anterior.contains(kIndividuals, Qt::CaseInsensitive))) {
        mida->setCurrentIndex(tamano);
    }
}

void BitBtncnaeClick(TFPIC &form)
{
    elegirCodigo(form, dialogs::ListaCodigos::CCAE, "dadescnae",
                 utf8("A l'hora de cercar el seu epígraf cal tenir en compte que el llistat és el del CCAE 2009."));
}

void BitBtncnae2Click(TFPIC &form)
{
    elegirCodigo(form, dialogs::ListaCodigos::CCAE, "dadescnae_1", QString());
}

void BitBtniaeClick(TFPIC &form)
{
    elegirCodigo(form, dialogs::ListaCodigos::IAE, "dadesiae",
                 utf8("A l'hora de cercar el seu epígraf cal tenir en compte que el llistat es divideix en tres "
                   "classificacions segons es tracti d'activitats empresarials, professionals o artístiques. "
                   "Cal que afegeixin al seu epígraf com a primer dígit el 1, 2 o 3 en funció de la "
                   "classificació si no s'ha considerat abans."));
}

void Bcodi_sicClick(TFPIC &form)
{
    TPBEditEx &visible = campoSelector(form, "codi_sic");
    TPBEditEx &codigo = campoSelector(form, "codi_sic_xml");
    // The jump goes to the stored code: the visible text, code and description joined, is the
    // start of no code.
    const auto elegido =
        dialogs::ElegirCodigo(dialogs::ListaCodigos::CodisSIC, codigo.text(),
                              utf8("En aquest camp ha de triar l'àmbit tecnològic més rellevant del projecte."));
    if (!elegido)
        return;
    // The visible field shows the code and description joined; the stored field keeps the bare
    // code that the next opening jumps to.
    visible.setText(elegido->codigo + QStringLiteral(" - ") + elegido->descripcion);
    codigo.setText(elegido->codigo);
}

void BitBtnMesClick(TFPIC &form)
{
    elegirMesOAnySelector(form, false, "solmesf");
}

void btnAnyClick(TFPIC &form)
{
    elegirMesOAnySelector(form, true, "solanyof");
}

// The cases give (height, width): 57 gives a window 775 high and 800 wide, and 116, 120 and 122
// share 250 by 350.
QPair<int, int> TamanoAyudaBoton(int numero)
{
    switch (numero) {
    case 48:
    case 60:
    case 70:
    case 73:
    case 121:
        return {300, 550};
    case 57:
        return {775, 800};
    case 62:
        return {250, 400};
    case 64:
        return {200, 350};
    case 116:
    case 120:
    case 122:
        return {250, 350};
    default:
        return {0, 0};
    }
}

void BitBtn11Click(QObject *boton)
{
    // The help number is read from the button's property at click time, so changing that property
    // changes which file opens.
    const int numero = boton->property("HelpContext").toInt();
    const QPair<int, int> t = TamanoAyudaBoton(numero);
    // For example, number 60 opens "Ajuda60.rvf" at 300 by 550. A number not in TamanoAyudaBoton
    // still builds its file name, but passes a size of (0, 0).
    dialogs::MostrarAyuda(nullptr, t.first, t.second, QStringLiteral("Ajuda%1.rvf").arg(numero));
}

void instalarSelectores(TFPIC &form)
{
    // The handlers capture the form's address, so they rely on the form outliving its buttons'
    // connections.
    TFPIC *f = &form;
    for (const SelectorLista &s : kListas)
        conectarSelector(form, s.boton, [f, s] {
            ElegirListaCampo(*f, QString::fromLatin1(s.lista), QString::fromLatin1(s.campo), s.alto);
        });
    conectarSelector(form, "BitBtnTipus", [f] { BitBtnTipusClick(*f); });
    conectarSelector(form, "BitBtndadesempresa", [f] { BitBtndadesempresaClick(*f); });
    conectarSelector(form, "Btipus_projecte", [f] { Btipus_projecteClick(*f); });
    conectarSelector(form, "BitBtncnae", [f] { BitBtncnaeClick(*f); });
    conectarSelector(form, "BitBtncnae2", [f] { BitBtncnae2Click(*f); });
    conectarSelector(form, "BitBtniae", [f] { BitBtniaeClick(*f); });
    conectarSelector(form, "Bcodi_sic", [f] { Bcodi_sicClick(*f); });
    conectarSelector(form, "BitBtnMes", [f] { BitBtnMesClick(*f); });
    conectarSelector(form, "btnAny", [f] { btnAnyClick(*f); });
    // The fixed help windows take no parent, as the shared numbered help does.
    for (const AyudaFija &a : kAyudasFijas)
        conectarSelector(form, a.boton, [a] {
            dialogs::MostrarAyuda(nullptr, a.alto, a.ancho, QString::fromLatin1(a.fichero));
        });
    for (const char *b : kAyudasNumeradas) {
        // The button is found once at install and captured; conectarSelector looks it up again and
        // throws if it is not a button.
        QObject *boton = form.component(QString::fromLatin1(b));
        conectarSelector(form, b, [boton] { BitBtn11Click(boton); });
    }
}

} // namespace vv::form
