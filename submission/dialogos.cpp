/*
 * Builds the dialogs of the online route and the printing without the agency's code. Each handler
 * of the confirmation, failure and data-protection dialogs is wrapped by `protegido`, so its body
 * runs through `ejecutarProtegido`. The failure notice takes its text from one process-wide
 * string, set by `AsignarMensaje` before the dialog runs and read in `showEvent`, so the text
 * outlives any one dialog. `ImprimirSinCodigo` runs a fixed chain: the question, then the local
 * code, the lock, a notice, the data-protection dialog, the printing dialog and the final PDF. A
 * refused question stops the chain before anything changes.
 */
#include "submission/dialogos.h"

#include "core/prompter.h"
#include "core/utf8.h"
#include "core/widgets/dialogfactory.h"
#include "dialogs/tfayuda00.h"
#include "form/tfpic.h"
#include "shell/acciones.h"
#include "shell/tfimprimir.h"
#include "submission/envio.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace vv::submission {
namespace {


// The agency's registered address and data-protection mailbox quoted by the notice.
const char *const kDomicilioAgencia = "Passeig de la Recerca, 10, 08003 Barcelona";
const char *const kCorreoProteccionDatos = "protecciodades@dudav.cat";

// Paragraphs as rich text; an empty text is an empty paragraph.
QString parrafos(const QStringList &textos, const QString &estilo)
{
    // Each text becomes one `<p>` carrying the same inline style. Texts are HTML-escaped, so any
    // markup in them shows literally. An empty text gets a non-breaking space, so its paragraph
    // still holds a character and shows as a blank line.
    QString html;
    for (const QString &t : textos)
        html += QStringLiteral("<p style=\"%1\">%2</p>").arg(estilo, t.isEmpty() ? QStringLiteral("&nbsp;") : t.toHtmlEscaped());
    return html;
}

// `white-space:pre-wrap` keeps the line breaks and repeated blanks inside the texts. `kNormal` is
// justified body text; `kTitulo` is the bold, left-aligned style used by the failure notice.
const QString kNormal = QStringLiteral("font-family:Tahoma; text-align:justify; margin:0; white-space:pre-wrap");
const QString kTitulo = QStringLiteral("font-family:Arial; font-weight:bold; color:black; text-align:left; margin:0; white-space:pre-wrap");

// A function-local static, made on first use and kept for the run. Every TFPresentar shares it, so
// text assigned before a dialog exists is the text that dialog shows.
QString &mensajePresentar()
{
    static QString texto;
    return texto;
}

QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Without auto-default, a focused button does not become the dialog's default, so Return does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

// Every handler runs inside the one guard.
template <class F>
auto protegido(F f)
{
    // The lambda holds its own copy of `f`, so the handler stays valid after the constructor that
    // built it returns.
    return [f] { ejecutarProtegido(f); };
}

} // namespace

// ---- TFConfirmacion ----

TFConfirmacion::TFConfirmacion(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFConfirmacion"));
    setWindowTitle(utf8("Confirmació d'obtenció del codi DUDAV."));
    resize(460, 300);
    auto *v = new QVBoxLayout(this);
    ayuda = new QTextBrowser(this);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setHtml(parrafos(
        {QString(), utf8("Cal que s'asseguri de que les informacions i dades emplenades són correctes."), QString(),
         utf8("Si desitja connectar-se i obtenir l'identificador premi \"Acceptar\". En el cas que en aquest moment no "
           "desitgi obtenir el codi, premi \"Cancel·lar\". "),
         QString(),
         utf8("Una vegada que hagi obtingut el codi DUDAV el formulari quedarà bloquejat. Si desitja fer alguna "
           "modificació, caldrà prémer el botó \"Editar\" i s'esborrarà el codi assignat. Un cop fets els canvis "
           "oportuns premi el botó \"Obtenir codi DUDAV\"")},
        kNormal));
    v->addWidget(ayuda);
    auto *barras = new QHBoxLayout;
    auto *barra1 = new QToolBar(this);
    auto *barra2 = new QToolBar(this);
    Aceptar = new QAction(utf8("Acceptar"), this);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Aceptar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancelar = new QAction(utf8("Cancel·lar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setShortcut(QKeySequence(Qt::Key_Escape));
    barra1->addAction(Aceptar);
    barra2->addAction(Cancelar);
    addAction(Aceptar);
    addAction(Cancelar);
    barras->addStretch();
    barras->addWidget(barra1);
    barras->addWidget(barra2);
    v->addLayout(barras);
    connect(Aceptar, &QAction::triggered, this, protegido([this] {
                // Set before `accept()`, so a caller reading `Aceptado` after the dialog ends sees
                // it. Escape or closing the window rejects and leaves it false.
                Aceptado = true;
                accept();
            }));
    connect(Cancelar, &QAction::triggered, this, protegido([this] { reject(); }));
}

// ---- TFPresentar ----

TFPresentar::TFPresentar(form::TFPIC &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("TFPresentar"));
    setWindowTitle(utf8("Avís: Error a l'obtenir el codi "));
    resize(520, 420);
    auto *v = new QVBoxLayout(this);
    ayuda = new QTextBrowser(this);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    v->addWidget(ayuda);
    auto *h = new QHBoxLayout;
    BitBtn1 = boton(this, "BitBtn1", utf8("&Imprimir sol·licitud sense codi"));
    BitBtn2 = boton(this, "BitBtn2", utf8("&Torna al formulari"));
    BitBtn3 = boton(this, "BitBtn3", utf8("&Ajuda"));
    h->addWidget(BitBtn1);
    h->addWidget(BitBtn2);
    h->addStretch();
    h->addWidget(BitBtn3);
    v->addLayout(h);
    connect(BitBtn1, &QPushButton::clicked, this, protegido([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, protegido([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, protegido([this] { BitBtn3Click(); }));
}

void TFPresentar::AsignarMensaje(const QString &texto) { mensajePresentar() = texto; }
QString TFPresentar::Mensaje() { return mensajePresentar(); }

void TFPresentar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The fallback is stored back into the shared text, so a later `Mensaje()` returns "Error de
    // connexió" as well.
    if (mensajePresentar().isEmpty())
        mensajePresentar() = utf8("Error de connexió");
    const QStringList textos{
        utf8("Ha ocorregut el següent error a l'hora d'obtenir el codi:"),
        mensajePresentar(),
        utf8("És recomanable que solucioni l'error i torni a intentar més tard obtenir el codi DUDAV; ja que d'aquesta "
          "manera la seva sol·licitud serà tramitada de forma més ràpida."),
        utf8("Si vostè surt a internet mitjançant un servidor Proxy cal que torni al formulari, marqui la casella "
          "\"Conf.internet\" i indiqui els valors de connexió."),
        utf8("Si vostè decideix intentar-ho més tard, cal que premi el botó \"Tornar al formulari\"."),
        utf8("Si de totes maneres vostè desitja imprimir la sol·licitud, premi \"Imprimir sol·licitud sense codi\".")};
    // An empty entry goes between neighbouring texts, none after the last. The six texts become
    // eleven paragraphs, and `parrafos` turns each empty entry into a blank line.
    QStringList conBlancos;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        conBlancos << textos[i];
        if (i + 1 < textos.size())
            conBlancos << QString();
    }
    ayuda->setHtml(parrafos(conBlancos, kTitulo));
}

void TFPresentar::BitBtn1Click()
{
    // The dialog closes whatever happens; a failure is then shown by the guard.
    struct Cierre {
        // The destructor runs on a normal return and while an exception unwinds. So the dialog is
        // accepted whether the user refuses the question, the printing completes, or a step
        // throws; the error then continues to the handler's guard.
        TFPresentar *d;
        ~Cierre() { d->accept(); }
    } cierre{this};
    ImprimirSinCodigo(m_form, this);
}

// Opens the named help text in a 450 by 450 window owned by this dialog.
void TFPresentar::BitBtn3Click() { dialogs::MostrarAyuda(this, 450, 450, QStringLiteral("ajuda_sensecodi.rvf")); }

// ---- TFsensecodi ----

TFsensecodi::TFsensecodi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFsensecodi"));
    setWindowTitle(utf8("Informació"));
    // The title bar gets no close-button hint, so the answer normally comes from the two buttons.
    // Escape still rejects.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(600, 170);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    mensaje = new QPlainTextEdit(this);
    mensaje->setObjectName(QStringLiteral("mensaje"));
    mensaje->setReadOnly(true);
    // The embedded "\n" forces a line break at that point, besides the editor's own wrapping.
    mensaje->setPlainText(
        utf8("Si per qualsevol motiu no ha pogut aconseguir el codi DUDAV és recomanable que ho torni a intentar més tard "
          "ja que d'aquesta \nmanera la seva sol·licitud serà tramitada de forma més ràpida. Si encara això, desitja "
          "imprimir-la, premi l'opció acceptar"));
    h->addWidget(Image1, 0, Qt::AlignTop);
    h->addWidget(mensaje);
    v->addLayout(h);
    auto *b = new QHBoxLayout;
    Btaceptar = boton(this, "Btaceptar", utf8("Acceptar"));
    BtCancelar = boton(this, "BtCancelar", utf8("Cancel·lar"));
    b->addStretch();
    b->addWidget(Btaceptar);
    b->addWidget(BtCancelar);
    v->addLayout(b);
    // These two buttons connect straight to `accept` and `reject`, without the guard: Accepted
    // means go on with printing, Rejected means stop.
    connect(Btaceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- TFSalir ----

QString textoProteccionDatos()
{
    // One paragraph in three pieces, with the agency's address and mailbox constants inserted
    // between them.
    return utf8("D'acord amb la Llei orgànica 15/1999, de 13 de desembre, de protecció de dades de caràcter personal, el "
             "sol·licitant accepta que les seves dades personals, i les que faciliti en el futur, siguin recollides i "
             "tractades en un fitxer del qual és titular l'agència DUDAV, amb domicili a ")
        + utf8(kDomicilioAgencia)
        + utf8(", amb la finalitat de tramitar la sol·licitud d'ajut i d'informar-lo sobre serveis del seu interès, i "
            "que aquestes dades són necessàries per a aquestes finalitats. Els drets d'accés, rectificació, "
            "cancel·lació i oposició es poden exercir per escrit a l'adreça electrònica ")
        + utf8(kCorreoProteccionDatos)
        + utf8(" amb la referència \"protecció de dades\". El sol·licitant autoritza expressament la cessió de les dades "
            "a altres entitats per a finalitats directament relacionades amb les funcions per a les quals han estat "
            "sol·licitades.");
}

TFSalir::TFSalir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSalir"));
    setWindowTitle(utf8("Sobre la privacitat de les seves dades"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(480, 320);
    auto *v = new QVBoxLayout(this);
    Memo = new QTextBrowser(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    v->addWidget(Memo);
    auto *barra = new QToolBar(this);
    Action1 = new QAction(utf8("Accepta"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    barra->addAction(Action1);
    addAction(Action1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(barra);
    v->addLayout(h);
    connect(Action1, &QAction::triggered, this, protegido([this] { accept(); }));
}

void TFSalir::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The text is rebuilt on each showing, with an empty paragraph before the notice.
    Memo->clear();
    Memo->setHtml(parrafos({QString(), textoProteccionDatos()}, kNormal));
}

TFSalir &Fsalir()
{
    // Created on the first call, with no parent, and never deleted. Every call returns the same
    // dialog for the rest of the run.
    static TFSalir *instancia = new TFSalir;
    return *instancia;
}

// ---- The failure and the printing without a code ----

void MostrarErrorPresentacion(form::TFPIC &form)
{
    auto dialogo = createDialog<TFPresentar>(form);
    // The text only has to be set before `execDialog`: the dialog reads it in `showEvent`, not in
    // its constructor.
    TFPresentar::AsignarMensaje(UltimoErrorEnvio());
    execDialog(*dialogo);
}

void ImprimirSinCodigo(form::TFPIC &form, QWidget *parent)
{
    {
        auto pregunta = createDialog<TFsensecodi>(parent);
        if (execDialog(*pregunta) != QDialog::Accepted)
            return;
    }
    // The local code is stored and the form locked before any notice. If a later dialog or the PDF
    // generation throws, the form therefore stays presented and locked.
    form::PresentarConCodigoLocal(form);
    form::BloquearFormulario(form);
    prompter().info(utf8("Codi obtingut amb èxit, ara pot imprimir la sol·licitud."));
    execDialog(Fsalir());
    execDialog(shell::Fimprimir());
    // Runs last, after the printing dialog closes.
    form.GenerarPDFDefinitivo();
}

} // namespace vv::submission
