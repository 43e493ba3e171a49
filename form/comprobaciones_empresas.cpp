// The field checks of the company pages: same pattern as the form's, with the pages' own fields,
// limits and help sizes.
#include "core/presupuesto.h"
#include "core/prompter.h"
#include "core/textutil.h"
#include "core/tfuncion.h"
#include "core/validators.h"
#include "core/widgets/camposedicion.h"
#include "core/vverror.h"
#include "form/comprobaciones.h"
#include "form/comprobaciones_comun.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/guard.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfbuscacodigo.h"
#include "dialogs/tfmeses.h"

#include <QAbstractButton>

namespace vv::form {

using comprobacion::actualizarDependientes;
using comprobacion::alCambiar;
using comprobacion::alEntrar;
using comprobacion::comprobar;
using comprobacion::comprobarContacto;
using comprobacion::importeAlEntrar;
using comprobacion::longitudMaxima;
using comprobacion::mensaje;
using comprobacion::mostrarAyudaCampo;
using comprobacion::unirMensajes;

namespace {

const QString kPrefijoPostalEmpresa = QStringLiteral("El codi postal ha de començar per 08, 17, 25 o 43.");
// Returned only for the company's own staff field; zero in the other staff fields is accepted and
// left as typed.
const QString kPlantillaCeroEmpresa = QStringLiteral("El camp plantilla ha de ser més gran que zero.");
// Returned by a participation share's exit check when the four shares together exceed
// kParticipacionCompleta.
const QString kCapitalExcedido = QStringLiteral(
    "Ha de reomplir el quadre de la distribució del capital totalment o fins que s'especifiqui el "
    "100% de la participació.");

// Expands a base name into its four numbered fields, e.g. "plantilla" gives plantilla1,
// plantilla2, plantilla3 and plantilla4.
QStringList numeradosEmpresa(const QString &base)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i)
        out << base + QString::number(i);
    return out;
}

// Set only while a LecturaRegistroEmpresa lives. It points at the caller's hash without copying
// it, so that hash must outlive the reader. While it is non-null, textoEmpresa reads stored values
// instead of the pages.
const QHash<QString, QString> *gRegistroJuzgado = nullptr;

// A field of the pages as the checks compare with it: the stored company being judged, if any.
QString textoEmpresa(const ComponentRegistry *r, const QString &name)
{
    // While a stored company is judged, a name absent from its values reads as an empty string,
    // like an empty field.
    if (gRegistroJuzgado)
        return gRegistroJuzgado->value(name);
    TPBEditEx *e = comprobacion::edit(*r, name);
    // A name with no edit in the registry also reads as empty.
    return e ? e->text() : QString();
}

// ---- Help buttons, activity-code pickers and the month and year choosers ----

// Help buttons with a file of their own: (button, file, height, width).
struct BotonAyuda {
    const char *boton, *fichero;
    int alto, ancho;
};
// Each entry is (button, file, height, width). A button absent from the registry is skipped by
// alPulsar.
const BotonAyuda kBotonesAyuda[] = {
    {"BitBtn3", "Ajuda55.rvf", 410, 450},   {"BtnMateixes2", "Ajuda31.rvf", 410, 450},
    {"BitBtn8", "Ajuda69.rvf", 450, 500},   {"BitBtn18", "Ajuda78e.rvf", 350, 300},
    {"BtnMinimis", "Ajuda92.rvf", 250, 350}, {"BitBtn10", "Ajuda93.rvf", 250, 350},
    {"BitBtn20", "Ajuda119.rvf", 300, 350},
};
// Help buttons that show "Ajuda" + their help number.
const char *const kBotonesAyudaNumero[] = {"BitBtn1", "BitBtn2", "BitBtn4", "BitBtn5",
                                           "BitBtn6", "BitBtn7", "BitBtn9", "BitBtn11"};

const QString kNotaCCAE = QStringLiteral(
    "A l'hora de cercar el seu epígraf cal tenir en compte que el llistat és el del CCAE 2009.");
const QString kNotaIAE = QStringLiteral(
    "A l'hora de cercar el seu epígraf cal tenir en compte que el llistat es divideix en tres "
    "classificacions segons es tracti d'activitats empresarials, professionals o artístiques. Cal "
    "que afegeixin al seu epígraf com a primer dígit el 1, 2 o 3 en funció de la classificació si no "
    "s'ha considerat abans.");

// Binds the click only when the named widget exists and is a QAbstractButton; any other widget
// gets no handler.
void alPulsar(const ComponentRegistry &r, const QString &boton, QObject *contexto, std::function<void()> f)
{
    if (auto *b = qobject_cast<QAbstractButton *>(r.widget(boton)))
        conectarProtegido(b, &QAbstractButton::clicked, contexto, [f = std::move(f)] { f(); });
}

// The month picker (or the year picker): the accepted row into `destino`. Nothing it does stops
// the user's work.
void elegirMesOAny(QWidget *owner, TPBEditEx *destino, bool anys)
{
    // Every exception from building, loading or running the picker is swallowed, so a failing
    // picker leaves the field unchanged.
    try {
        auto picker = createDialog<dialogs::TFMeses>(owner);
        // Year mode loads the years, retitles the window and sets its height to 114 while keeping
        // its width; month mode keeps the dialog as created.
        if (anys) {
            picker->cargarDatosAnys();
            picker->setWindowTitle(QStringLiteral("Anys"));
            picker->resize(picker->width(), 114);
        } else {
            picker->cargarDatosMeses();
        }
        // Only an accepted dialog writes its Seleccion. With no destination edit, the choice is
        // dropped.
        if (execDialog(*picker) == QDialog::Accepted && destino)
            destino->setText(picker->Seleccion);
    } catch (...) {
    }
}

} // namespace

namespace comprobacion {

// Stores the address of `valores`. A second live reader would replace it, and either destructor
// resets it to nullptr for both, hence one reader at a time.
LecturaRegistroEmpresa::LecturaRegistroEmpresa(const QHash<QString, QString> &valores)
{
    gRegistroJuzgado = &valores;
}

LecturaRegistroEmpresa::~LecturaRegistroEmpresa() { gRegistroJuzgado = nullptr; }

const QHash<QString, QString> *LecturaRegistroEmpresa::activa() { return gRegistroJuzgado; }

} // namespace comprobacion

// Answers (height, width). Help numbers not listed get 300 by 450.
QPair<int, int> TamanoAyudaBotonEmpresa(int numero)
{
    switch (numero) {
    case 48: case 60: case 70: case 121: return {300, 550};
    case 57: case 89: return {775, 800};
    case 62: return {250, 400};
    case 64: case 120: return {200, 350};
    default: return {300, 450};
    }
}

void instalarBotonesEmpresa(TFrame_empresas &frame)
{
    // The handlers capture this pointer, so they rely on the frame outliving its buttons'
    // connections.
    TFrame_empresas *f = &frame;
    const ComponentRegistry &r = frame.registry();
    for (const BotonAyuda &b : kBotonesAyuda) {
        // The entry's values are copied into locals so each click handler carries its own file
        // name and size.
        const QString fichero = QString::fromLatin1(b.fichero);
        const int alto = b.alto, ancho = b.ancho;
        alPulsar(r, QString::fromLatin1(b.boton), f,
                 [f, fichero, alto, ancho] { dialogs::MostrarAyuda(f, alto, ancho, fichero); });
    }
    for (const char *n : kBotonesAyudaNumero) {
        QWidget *boton = r.widget(QString::fromLatin1(n));
        if (!boton)
            continue;
        // The help number is read from the button's "HelpContext" property once, at install. For
        // example, 62 opens "Ajuda62.rvf" at 250 by 400, and 0 opens "Ajuda0.rvf" at the default
        // size.
        const int numero = boton->property("HelpContext").toInt();
        const QPair<int, int> t = TamanoAyudaBotonEmpresa(numero);
        alPulsar(r, boton->objectName(), f, [f, numero, t] {
            dialogs::MostrarAyuda(f, t.first, t.second, QStringLiteral("Ajuda%1.rvf").arg(numero));
        });
    }
    // The destination edit is resolved once, at install. A click with no destination does nothing.
    // The picker starts from the field's current text and writes only the code it answers, so a
    // cancelled pick keeps the text.
    const auto codigo = [&](const char *boton, const char *campo, dialogs::ListaCodigos lista,
                            const QString &nota) {
        TPBEditEx *destino = comprobacion::edit(r, QString::fromLatin1(campo));
        alPulsar(r, QString::fromLatin1(boton), f, [destino, lista, nota] {
            if (!destino)
                return;
            if (const auto elegido = dialogs::ElegirCodigo(lista, destino->text(), nota))
                destino->setText(elegido->codigo);
        });
    };
    codigo("BitBtnfitxempcnae", "fitxempcnae", dialogs::ListaCodigos::CCAE, kNotaCCAE);
    codigo("BitBtnfitxempiae", "fitxempiae", dialogs::ListaCodigos::IAE, kNotaIAE);
    // The month and year edits are resolved at install; each picker writes its accepted row into
    // its own field.
    TPBEditEx *mes = comprobacion::edit(r, QStringLiteral("fmesf"));
    TPBEditEx *any = comprobacion::edit(r, QStringLiteral("fanyf"));
    alPulsar(r, QStringLiteral("BitBtnMes2"), f, [f, mes] { elegirMesOAny(f, mes, false); });
    alPulsar(r, QStringLiteral("btnAny2"), f, [f, any] { elegirMesOAny(f, any, true); });
}

void instalarComprobacionesEmpresa(TFrame_empresas &frame, ComprobacionesPIC &comprobaciones)
{
    // Handlers hold the pages' objects by pointer: they live as long as the form.
    TFrame_empresas *f = &frame;
    ComprobacionesPIC *c = &comprobaciones;
    const ComponentRegistry *r = &frame.registry();
    // Answers nullptr for names the registry lacks; `cada` skips those, so the lists below may
    // name fields a page does not carry.
    const auto w = [r](const QString &name) { return r->widget(name); };
    const auto cada = [&](const QStringList &names, const std::function<void(QWidget *)> &fn) {
        for (const QString &n : names)
            if (QWidget *x = w(n))
                fn(x);
    };

    // These fields get the amount key filter and show their plain number on entering. The
    // participation shares get the same key filter but keep their text on entering.
    const QStringList importes = QStringList{"fitxempfac", "fitxempact", "fitxempdadesdespesard",
                                             "fitxempdadesfactinter", "fitxemplantilla",
                                             "fimportremuneracio", "indrecerca", "inddesen"}
                                 + numeradosEmpresa("facturacion") + numeradosEmpresa("plantilla");
    cada(importes + numeradosEmpresa("participacion"),
         [](QWidget *x) { filtrarTeclas(x, FiltroTeclas::Importe); });
    // These fields accept digits only.
    cada({"fitxempcp", "fitxempdadescp_1", "dadgcp_par", "fitxemptel", "fitxempdadestel1_1",
          "fitxempdadestelfmobil", "fitxempfax", "fitxempanyf", "fitxemptanc", "fdiaf"},
         [](QWidget *x) { filtrarTeclas(x, FiltroTeclas::Digitos); });

    // Entering: help on every empty field that has a help number, then amounts for editing.
    for (QWidget *x : r->dataControls())
        if (x->property("HelpContext").toInt() != 0
            && (qobject_cast<TPBEditEx *>(x) || qobject_cast<TMemoEx *>(x)))
            alEntrar(x, [c](QWidget *s) {
                // No help is shown while c->abriendo() is true, so filling fields during opening
                // opens no help window.
                if (!c->abriendo())
                    mostrarAyudaCampo(s, TamanoAyudaEmpresa);
            });
    cada(importes, importeAlEntrar);

    // Exit checks.
    comprobarContacto(*r, {"fitxemnif",
                           "fitxempdni",
                           {{"fitxempcp", "fitxempmuni", "fitxempcomar", false},
                            {"fitxempdadescp_1", "fitxempdadesmunici_1", "fitxempdadescomarca_1", false},
                            {"dadgcp_par", "dadgmunici_par", "dadgcomarca_par", true}},
                           {"fitxempcorreo", "fitxempEmailTecnic", "fitxempemailrepresentant"},
                           {"fitxemptel", "fitxempdadestel1_1", "fitxempdadestelfmobil"},
                           "fitxempfax",
                           "fitxemptanc",
                           "fitxempanyf"});
    // The plain amount checks: vImporte may rewrite the text, and a refusal answers the message of
    // the code it set.
    cada(QStringList{"fitxempfac", "fitxempact", "fitxempdadesdespesard", "fitxempdadesfactinter"}
             + numeradosEmpresa("facturacion"),
         [](QWidget *x) {
             comprobar(x, [](QString &t) {
                 QString codigo;
                 return vImporte(t, codigo) ? QString() : mensaje(codigo);
             });
         });
    cada(QStringList{"fitxemplantilla"} + numeradosEmpresa("plantilla"), [](QWidget *x) {
        // Among the fields bound here, only fitxemplantilla counts as the company's own staff
        // field.
        const bool empresa = x->objectName() == QLatin1String("fitxemplantilla")
                             || x->objectName() == QLatin1String("dadesplantilla");
        comprobar(x, [empresa](QString &t) {
            // The check works on a copy. `t` is rewritten only when the value is valid, above zero
            // and its normalised form holds a comma. A zero is refused only for the company field.
            QString valor = t, codigo;
            if (!vPlantilla(valor, codigo))
                return mensaje(codigo);
            if (TextoAImporte(valor) <= 0)
                return empresa ? kPlantillaCeroEmpresa : QString(); // the others keep what was typed
            if (valor.contains(u','))
                t = valor;
            return QString();
        });
    });
    cada({"fimportremuneracio", "indrecerca", "inddesen"}, [](QWidget *x) {
        // The maximum length is read once, when the check is bound.
        const int maximo = longitudMaxima(x);
        comprobar(x, [maximo](QString &t) {
            QStringList mensajes;
            QString codigo;
            if (!vImporte(t, codigo))
                mensajes << mensaje(codigo);
            // Also after a refused amount, on the text as the amount check left it.
            QString aviso;
            // The length check runs even after the amount check refused the value, so both
            // messages can come back joined, one per line.
            if (!vLongitudMaxima(t, maximo, aviso))
                mensajes << aviso;
            return unirMensajes(mensajes);
        });
    });
    const QStringList participaciones = numeradosEmpresa("participacion");
    cada(participaciones, [r, participaciones](QWidget *x) {
        // `campo` identifies the share being left, so the sum below uses its new text instead of
        // the edit's old one.
        auto *campo = static_cast<TPBEditEx *>(x);
        comprobar(x, [r, campo, participaciones](QString &t) {
            QString codigo;
            if (!vPorcentaje(t, codigo))
                return mensaje(codigo);
            // The share is normalised through an amount round trip before it is summed.
            t = ImporteATexto(TextoAImporte(t));
            qint64 suma = 0;
            for (const QString &n : participaciones) {
                // The field being left contributes its new text `t`; the other shares come from
                // the pages, or from the stored company while one is judged.
                const QString v = comprobacion::edit(*r, n) == campo ? t : textoEmpresa(r, n);
                if (!v.isEmpty())
                    try {
                        suma = SumarCentimos(suma, TextoACentimos(v));
                    } catch (const VvError &) {
                        // A share that is no number adds nothing; its own check reports it.
                    }
            }
            // The shares are summed as TextoACentimos values. A total equal to
            // kParticipacionCompleta passes; only a total above it is refused.
            return suma > kParticipacionCompleta ? kCapitalExcedido : QString();
        });
    });
    // The day is checked on its own first, then against the month when the month holds a text; an
    // empty month accepts any valid day.
    comprobar(w("fdiaf"), [r](QString &t) {
        QString codigo;
        if (!vDia(t, codigo))
            return mensaje(codigo);
        const QString mes = textoEmpresa(r, QStringLiteral("fmesf"));
        if (!mes.isEmpty() && !vFechaDiaMes(t, mes, QStringLiteral("2019"), QStringLiteral("cat"), codigo))
            return mensaje(codigo);
        return QString();
    });
    // Changing the month or the year re-judges an already entered day against the month. An
    // impossible pair moves focus to the day, shows the message, then clears the day. Exceptions
    // are swallowed so the change itself stands.
    cada({"fmesf", "fanyf"}, [r, f](QWidget *x) {
        alCambiar(x, [r, f](QWidget *) {
            TPBEditEx *dia = comprobacion::edit(*r, QStringLiteral("fdiaf"));
            try {
                if (!dia || dia->text().isEmpty() || textoEmpresa(r, QStringLiteral("fmesf")).isEmpty())
                    return;
                QString codigo;
                if (!vFechaDiaMes(dia->text(), textoEmpresa(r, QStringLiteral("fmesf")),
                                  QStringLiteral("2019"), QStringLiteral("cat"), codigo)) {
                    f->IrAControl(dia);
                    prompter().message(mensaje(codigo));
                    dia->setText(QString());
                }
            } catch (...) {
            }
        });
    });

    // Derived fields.
    const auto copia = [&](const QString &origen, const QString &destino) {
        // Mirrors each change of `origen` into `destino` by reading through textoEmpresa; a
        // missing destination edit is ignored.
        alCambiar(w(origen), [r, origen, destino](QWidget *) {
            if (TPBEditEx *e = comprobacion::edit(*r, destino))
                e->setText(textoEmpresa(r, origen));
        });
    };
    copia(QStringLiteral("fitxempnom"), QStringLiteral("fitxempempresa"));
    copia(QStringLiteral("ea5"), QStringLiteral("fitxempinvpre"));
    // Any change to the first name or either surname rebuilds the joined name with UnirNombre and
    // writes it into every destination edit that exists.
    const auto unir = [&](const QString &base, const QStringList &destinos) {
        cada({base + "nom", base + "cognom1", base + "cognom2"}, [&](QWidget *x) {
            alCambiar(x, [r, base, destinos](QWidget *) {
                const QString nombre = UnirNombre(textoEmpresa(r, base + "nom"), textoEmpresa(r, base + "cognom1"),
                                                  textoEmpresa(r, base + "cognom2"));
                for (const QString &d : destinos)
                    if (TPBEditEx *e = comprobacion::edit(*r, d))
                        e->setText(nombre);
            });
        });
    };
    // For example, typing in fitxemppersoconnom writes the joined name into fitxemppersocon
    // itself.
    unir(QStringLiteral("fitxemppersocon"), {"fitxemppersocon"});
    unir(QStringLiteral("fitxempConTecnic"), {"fitxempConTecnic"});
    // The representative's joined name goes into two fields.
    unir(QStringLiteral("fitxemprepresentant"), {"fitxemprepresentant", "fitxempsenyor"});
    // Each edit of these amounts re-sums the participant breakdowns first, then recomputes the
    // budget.
    cada({"indrecerca", "inddesen"}, [c](QWidget *x) {
        alCambiar(x, [c](QWidget *) {
            c->form().partes().presupuesto().SumarDesglosesParticipante();
            c->form().partes().presupuesto().CalcularPresupuesto();
        });
    });
    // Each shareholder field, when changed, updates the fields whose requirement depends on it.
    cada(numeradosEmpresa("accionista"), [r](QWidget *x) {
        alCambiar(x, [r](QWidget *s) { actualizarDependientes(*r, s); });
    });
    // The buttons are bound as the last step of installing the page checks.
    instalarBotonesEmpresa(frame);
}

} // namespace vv::form
