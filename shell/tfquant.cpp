/*
 * Draws the program logo and builds the about dialog from it: a white panel holds the logo beside
 * a read-only text view with the program description, and the accept bar sits underneath. The
 * event filter lets Return or Enter pressed inside the text view trigger the Accepta action, as
 * the dialog's button would.
 */
#include "shell/tfquant.h"
#include "shell/barraaccepta.h"

#include "shell/centrado.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

namespace vv::shell {

// Paints on a transparent square of side lado, with every size scaled to it: a rounded tile with a
// diagonal gradient, three bars rising from a common base, and a caption under them.
QPixmap logoPrograma(int lado)
{
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, lado - 2, lado - 2);
    QLinearGradient fondo(r.topLeft(), r.bottomRight());
    fondo.setColorAt(0, QColor(0x1e, 0x63, 0xb5));
    fondo.setColorAt(1, QColor(0x0d, 0x34, 0x6b));
    QPainterPath marco;
    marco.addRoundedRect(r, lado / 8.0, lado / 8.0);
    p.fillPath(marco, fondo);
    // Three rising bars: research that grows into a product.
    const qreal base = r.bottom() - lado * 0.22;
    const qreal ancho = lado * 0.14;
    const QColor barras[3] = {QColor(0x9c, 0xcc, 0x65), QColor(0xff, 0xca, 0x28), QColor(0xef, 0x53, 0x50)};
    for (int i = 0; i < 3; ++i) {
        // For lado 96 the bars are 17.28, 30.72 and 44.16 high, and they start at x 19.2, 38.4 and
        // 57.6.
        const qreal alto = lado * (0.18 + 0.14 * i);
        p.fillRect(QRectF(lado * 0.2 + i * (ancho + lado * 0.06), base - alto, ancho, alto), barras[i]);
    }
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    // lado / 7 is integer division, so 96 gives 13 pixels; the floor of 8 keeps the caption
    // readable on small logos.
    f.setPixelSize(qMax(8, lado / 7));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left(), base + 2, r.width(), r.bottom() - base - 2), Qt::AlignCenter,
               QStringLiteral("R+D"));
    return pm;
}

QString TFQuant::texto()
{
    return QString::fromUtf8(
        "Aplicació per complimentar l'Imprès de sol·licitud d'ajuts RAROVEV per a projectes d'R+D "
        "conjunts d'empreses catalanes amb desenvolupadors de tecnologia públics acreditats RUDARU");
}

TFQuant::TFQuant(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FQuant"));
    setWindowTitle(QString::fromUtf8("Quant a l'aplicació..."));
    // Single border, system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The fixed size matches the fixed-size hint in the window flags, so the user cannot resize
    // the dialog.
    setFixedSize(440, 170);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);

    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(logoPrograma(96));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    RichView1 = new QTextBrowser(panel);
    RichView1->setObjectName(QStringLiteral("RichView1"));
    RichView1->setFrameShape(QFrame::NoFrame);
    RichView1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont tahoma(QStringLiteral("Tahoma"), 10);
    tahoma.setBold(true);
    QTextCharFormat caracter;
    caracter.setFont(tahoma);
    QTextBlockFormat parrafo;
    parrafo.setAlignment(Qt::AlignJustify);
    // The cursor sets the format of the document's first block before inserting, so the whole text
    // is bold Tahoma and justified.
    QTextCursor c(RichView1->document());
    c.setBlockFormat(parrafo);
    c.setBlockCharFormat(caracter);
    c.insertText(texto(), caracter);
    // This filter, handled in eventFilter, turns Return and Enter in the text view into the
    // Accepta action.
    RichView1->installEventFilter(this);

    auto *fila = new QHBoxLayout(panel);
    fila->setContentsMargins(12, 12, 12, 12);
    fila->setSpacing(14);
    fila->addWidget(Image1);
    fila->addWidget(RichView1, 1);

    // eventFilter triggers Accepta, so it must refer to the action that this bar provides.
    ActionToolBar1 = crearBarraAccepta(*this, Accepta);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 4);
    columna->setSpacing(4);
    columna->addWidget(panel, 1);
    columna->addWidget(ActionToolBar1);
    centrarEnPantalla(*this);
}

bool TFQuant::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Accepta->trigger();
            // Returning true stops the text view from handling the key as well; other keys and
            // objects go on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vv::shell
