/*
 * Builds the web help window: a painted header band, the program's version, a text viewer for the
 * help page and an accept bar. Mostrar with kind 1 points the viewer at Ayuda.htm in the program's
 * help folder. It answers whether the viewer recorded no refusal for that page. The window centres
 * itself on the screen each time it is shown.
 */
#include "shell/tfajudaweb.h"
#include "shell/barraaccepta.h"

#include "core/identidad.h"
#include "core/programfolder.h"
#include "core/widgets/visortexto.h"
#include "shell/centrado.h"
#include "shell/tfquant.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace vv::shell {

namespace {

// The header band: the logo and the agency's name on a blue gradient.
QPixmap cabecera(int ancho, int alto)
{
    // The gradient fills the whole pixmap, so none of its uninitialised contents shows.
    QPixmap pm(ancho, alto);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, ancho, 0);
    g.setColorAt(0, QColor(0x0d, 0x34, 0x6b));
    g.setColorAt(1, QColor(0x1e, 0x88, 0xe5));
    p.fillRect(pm.rect(), g);
    // The logo is square and 12 pixels shorter than the band, with 6 pixels above and below it; at
    // the 56-pixel band used here it is 44 pixels.
    const int lado = alto - 12;
    p.drawPixmap(8, 6, logoPrograma(lado));
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    // The text height is a third of the band's height, by integer division: 56 / 3 gives 18
    // pixels.
    f.setPixelSize(alto / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text starts 14 pixels after the logo (8 + lado + 14 = lado + 22) and ends 8 pixels
    // before the right edge.
    p.drawText(QRect(lado + 22, 0, ancho - lado - 30, alto), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Ajuda DUDAV"));
    return pm;
}

} // namespace

TFAjudaWeb::TFAjudaWeb() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("FAjudaWeb"));
    // Single border, system menu and minimise box; no parent, so it has a task-bar button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(674, 521);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // 674 - 8 is the window's width less the layout's 4-pixel margin on each side.
    Image1->setPixmap(cabecera(674 - 8, 56));
    Label1 = new QLabel(QString::fromUtf8("Versión: ") + identidad::GetVersion(), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    WebBrowser1 = new VisorTexto(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Addresses outside the help folder go to the user's browser.
    WebBrowser1->setOpenExternalLinks(true);

    ActionToolBar1 = crearBarraAccepta(*this, Accepta);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(4, 4, 4, 4);
    columna->setSpacing(4);
    columna->addWidget(Image1);
    columna->addWidget(Label1, 0, Qt::AlignRight);
    // Stretch 1 gives the viewer all the height that the fixed size leaves over.
    columna->addWidget(WebBrowser1, 1);
    columna->addWidget(ActionToolBar1);
}

bool TFAjudaWeb::Mostrar(int tipo)
{
    // Kinds other than 1 answer true without loading anything.
    if (tipo != 1)
        return true;
    WebBrowser1->setSource(QUrl::fromLocalFile(programPath(identidad::GetDirAyuda() + QStringLiteral("Ayuda.htm"))));
    setWindowTitle(QStringLiteral("Ajuda DUDAV 2017"));
    // The viewer's refusal text is empty when it accepted the page; any text makes the answer
    // false.
    return WebBrowser1->rechazo().isEmpty();
}

void TFAjudaWeb::showEvent(QShowEvent *event)
{
    // Centred before the base show event so that the window first appears in its final place.
    centrarEnPantalla(*this);
    QDialog::showEvent(event);
}

} // namespace vv::shell
