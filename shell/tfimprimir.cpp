/*
 * Builds the fixed-size notice: a text browser above an accept toolbar, rewritten with the
 * paragraphs in red, justified Tahoma each time the dialog is shown, then centred on screen. Enter
 * pressed in the browser triggers the accept action. Fimprimir keeps a single instance through a
 * guarded pointer, creating it on demand and deleting it when the application shuts down.
 */
#include "shell/tfimprimir.h"
#include "shell/barraaccepta.h"

#include "shell/centrado.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

namespace vv::shell {

namespace {
// A QPointer turns null if the dialog is destroyed, so Fimprimir then builds a new one instead of
// returning a dangling reference.
QPointer<TFimprimir> g_fimprimir;
} // namespace

const QStringList &TFimprimir::parrafos()
{
    // Built once on first call and shared by every dialog; FormShow writes them in this order.
    static const QStringList textos = {
        QString::fromUtf8("L'obtenció del codi DUDAV no implica la presentació de la sol·licitud. Cal imprimir, "
                          "signar i presentar la sol·licitud per registre a DUDAV dins dels terminis establerts."),
        QString::fromUtf8("Els codis de barres que s'imprimiran a continuació no han de ser ocultats ni ratllats "
                          "doncs són l'instrument de lectura de l'imprès per a l'DUDAV."),
        QString::fromUtf8("És important no barrejar fulls de diverses impressions ja que generarien errors en la "
                          "seva lectura. A més, s'ha de tenir present que per una correcta impressió dels codis cal "
                          "usar paper A4 i una impressora amb un mínim de 600 ppp de resolució."),
        QString::fromUtf8("El programa està preparat per imprimir el nombre de còpies que es necessiten; cal "
                          "presentar a DUDAV els exemplars impresos, juntament amb la documentació addicional que es "
                          "demana a les bases de la convocatòria."),
        QString::fromUtf8("Al moment d'imprimir la sol·licitud és necessari que tinguin instal·lat el programa "
                          "Acrobat i Java. En cas de no disposar o que la versió que tenen instal·lada li doni errors "
                          "(com per exemple que l'imprès en versió pdf surti en blanc) cal que premin el botó "
                          "\"Configuració impressió\" que trobaran a l'aplicació per tal de descarregar-se els "
                          "esmentats programes."),
    };
    return textos;
}

TFimprimir::TFimprimir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fimprimir"));
    setWindowTitle(QString::fromUtf8("Informació Important"));
    // Single border without a close box: only "Accepta" closes it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(492, 366);

    RichView1 = new QTextBrowser(this);
    RichView1->setObjectName(QStringLiteral("RichView1"));
    RichView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter catches Enter before the browser handles it.
    RichView1->installEventFilter(this);

    ActionToolBar1 = crearBarraAccepta(*this, Accepta);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(4, 4, 4, 4);
    columna->setSpacing(4);
    columna->addWidget(RichView1, 1);
    columna->addWidget(ActionToolBar1);
}

void TFimprimir::FormShow()
{
    // Clearing leaves one empty block, which the cursor formats and which becomes the empty line
    // before the first paragraph.
    RichView1->clear();
    QTextCharFormat rojo;
    rojo.setFont(QFont(QStringLiteral("Tahoma"), 8));
    rojo.setForeground(Qt::red);
    QTextBlockFormat parrafo;
    parrafo.setAlignment(Qt::AlignJustify);
    parrafo.setLeftMargin(5);
    parrafo.setRightMargin(5);
    QTextCursor c(RichView1->document());
    c.setBlockFormat(parrafo);
    c.setBlockCharFormat(rojo);
    bool primero = true;
    // Each pass adds an empty block only from the second paragraph on, then a block for the text,
    // so the document reads: empty, paragraph 1, empty, paragraph 2, and so on.
    for (const QString &texto : parrafos()) {
        // An empty line before each paragraph.
        if (!primero)
            c.insertBlock(parrafo, rojo);
        primero = false;
        c.insertBlock(parrafo, rojo);
        c.insertText(texto, rojo);
    }
    // Scrolls back to the top after the insertions.
    RichView1->moveCursor(QTextCursor::Start);
}

void TFimprimir::showEvent(QShowEvent *event)
{
    // The text is rebuilt before every showing, so each one starts from the full notice at the
    // top.
    FormShow();
    centrarEnPantalla(*this);
    QDialog::showEvent(event);
}

bool TFimprimir::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Accepta->trigger();
            // Consumed so the browser does not also handle the key; other keys pass on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFimprimir &Fimprimir()
{
    if (!g_fimprimir) {
        g_fimprimir = new TFimprimir;
        // Registered for each instance created; deleting through the pointer does nothing if the
        // dialog is already gone.
        qAddPostRoutine([] { delete g_fimprimir.data(); });
    }
    return *g_fimprimir;
}

} // namespace vv::shell
