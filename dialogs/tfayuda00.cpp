/*
 * Help window: a text browser above a fixed-height panel holding one tool bar with the accept
 * action. MostrarAyuda first checks that the file exists, then creates the dialog, sets its
 * captions, and has CargarAyuda size the window, decode the file as HTML and load it before the
 * modal run. The tool bar is not in a layout, so CentrarBotones places it by hand after each load
 * and resize. Enter, Return, Escape or Space in the text view accept the window, as the button
 * does.
 */
#include "dialogs/tfayuda00.h"

#include "core/atomicfile.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/guard.h"
#include "core/widgets/visortexto.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QToolBar>
#include <QVBoxLayout>

namespace vv::dialogs {

namespace {

// Fixes Panel1's height and is used to centre the tool bar vertically inside it.
constexpr int kButtonPanelHeight = 45;

// The text and paragraph styles the help texts use.
const char *const kStyleSheet =
    "body { font-family: Tahoma; }"
    "p { text-align: justify; }"
    "h1, .heading { font-family: Tahoma; font-size: 12pt; font-weight: bold; color: black; }"
    "h2, .subheading { font-family: Arial; font-weight: bold; color: navy; }"
    ".keywords { font-family: Arial; font-style: italic; color: maroon; }"
    "a, .jump1, .jump2 { font-family: Arial; text-decoration: underline; color: green; }"
    ".tabnumerico { margin-left: 17px; text-indent: -18px; text-align: justify; }"
    ".tabrayita { margin-left: 17px; text-indent: -10px; }";

} // namespace

TFAyuda00::TFAyuda00(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FAyuda00"));
    setWindowTitle(QStringLiteral("Ajuda"));
    resize(320, 181);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Memo = new VisorTexto(Panel2);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setOpenExternalLinks(true);
    Memo->document()->setDefaultStyleSheet(QString::fromLatin1(kStyleSheet));
    // Routes the text view's keys through eventFilter so the closing keys reach the dialog.
    Memo->installEventFilter(this);
    auto *textLayout = new QVBoxLayout(Panel2);
    textLayout->setContentsMargins(1, 1, 1, 1);
    textLayout->addWidget(Memo);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(kButtonPanelHeight);
    ActionToolBar1 = new QToolBar(Panel1);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setFixedSize(74, 28);
    ActionToolBar1->setCursor(Qt::PointingHandCursor);
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Action1 = new QAction(QStringLiteral("Accepta"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    connect(Action1, &QAction::triggered, this, protegido(this, &TFAyuda00::Action1Execute));
    ActionToolBar1->addAction(Action1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);
}

QString TFAyuda00::rutaAyuda(const QString &fichero)
{
    return programPath(QStringLiteral("Ajuda/") + fichero);
}

bool TFAyuda00::CargarAyuda(int alto, int ancho, const QString &fichero)
{
    // Fixed in both directions, so the user cannot resize the window.
    setFixedSize(ancho, alto);
    // Cleared first, so a missing or unreadable file leaves the view empty instead of showing an
    // earlier text.
    Memo->clear();
    const QString ruta = rutaAyuda(fichero);
    bool leido = true;
    try {
        // An empty result means no file: the view stays empty and the load still counts as
        // successful.
        if (const auto bytes = leerFicheroAyuda(ruta)) {
            QStringDecoder decoder = QStringDecoder::decoderForHtml(*bytes);
            // When the encoding found in the HTML is not usable, the text is read as UTF-8.
            if (!decoder.isValid())
                decoder = QStringDecoder(QStringDecoder::Utf8);
            const QString html = decoder.decode(*bytes);
            // Relative links and images in the text resolve against the help file's own folder.
            Memo->setSearchPaths({QFileInfo(ruta).absolutePath()});
            Memo->setHtml(html);
        }
    } catch (const VvError &e) {
        prompter().info(e.text());
        leido = false;
    }
    // Activating the layout first gives Panel2 its final width before the tool bar is centred on
    // it.
    layout()->activate();
    CentrarBotones();
    return leido;
}

void TFAyuda00::CentrarBotones()
{
    // Horizontally from Panel2's width; vertically centred in the 45-pixel panel (8 pixels down
    // for the 28-pixel bar).
    ActionToolBar1->move(Panel2->width() / 2 - 34,
                         (kButtonPanelHeight - ActionToolBar1->height()) / 2);
}

void TFAyuda00::Action1Execute() { accept(); }

bool TFAyuda00::eventFilter(QObject *watched, QEvent *event)
{
    // Return, Enter, Escape and Space in the text view accept the window and are consumed; every
    // other key or object goes on to QDialog.
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            accept();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFAyuda00::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    CentrarBotones();
}

bool MostrarAyuda(QWidget *owner, int alto, int ancho, const QString &fichero)
{
    // No file: nothing is created or shown and the answer is false.
    if (!identidadDe(TFAyuda00::rutaAyuda(fichero), Enlaces::Seguir))
        return false;
    auto ayuda = createDialog<TFAyuda00>(owner);
    ayuda->setWindowTitle(QStringLiteral("Ajuda"));
    ayuda->Action1->setText(QStringLiteral("&Accepta"));
    // An unreadable file only shows the message raised while loading; the window itself is never
    // run.
    if (!ayuda->CargarAyuda(alto, ancho, fichero))
        return false;
    execDialog(*ayuda);
    return true;
}

} // namespace vv::dialogs
