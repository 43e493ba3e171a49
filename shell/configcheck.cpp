/*
 * Builds the external checker's input, writes it to the program folder, runs the CheckConfig
 * program on it and waits, and offers that run and the print settings from a small fixed-size
 * panel. GetCheckConfig gives the typed root view that documentoComprobacion fills.
 * ComprobarConfiguracion writes the result as check.xml and removes it when the run ends, whatever
 * the outcome. The panel's buttons reach their handlers through protegido, and the check button's
 * handler reports a VvError text through the prompter.
 */
#include "shell/configcheck.h"

#include "core/atomicfile.h"
#include "core/ini.h"
#include "core/processrunner.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "shell/tfjava.h"
#include "core/widgets/guard.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::checkxml {

TXMLCheckConfigType GetCheckConfig(XmlDocument &document)
{
    // A document with no root gets one here, so a fresh XmlDocument always yields a view; an
    // existing root with another name throws instead of being replaced.
    if (!document.root())
        document.setRoot(QStringLiteral("CheckConfig"));
    if (document.root()->name() != QLatin1String("CheckConfig"))
        throw VvError(QStringLiteral("The root element is not CheckConfig."));
    return TXMLCheckConfigType(document.root());
}

XmlDocument documentoComprobacion()
{
    XmlDocument doc;
    doc.setDeclaration(QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    // Get_Acrobat and Get_Java create their elements on the first call, so the setters below build
    // the whole tree on a document that starts empty.
    const TXMLCheckConfigType check = GetCheckConfig(doc);
    check.Set_Idioma(QStringLiteral("cat"));
    check.Get_Acrobat().Set_Check(QStringLiteral("S"));
    check.Get_Acrobat().Set_Version(QStringLiteral("5.0"));
    check.Get_Java().Set_Check(QStringLiteral("S"));
    check.Get_Java().Set_Version(QStringLiteral("1.4"));
    return doc;
}

} // namespace vv::checkxml

namespace vv::shell {

void ComprobarConfiguracion()
{
    const QString carpeta = programFolder();
    const QString check = QDir(carpeta).filePath(QStringLiteral("check.xml"));
    // The plain settings stay beside the checker only while it runs.
    readSettings(); // a damaged file stops the check before anything is written
    // Declared before the remover and the run, so it lasts through the checker's run; locals are
    // destroyed in reverse order, so check.xml is removed before conf goes.
    PlainSettingsCopy conf;
    writeFileAtomically(check, checkxml::documentoComprobacion().toBytes());
    // The file just written goes when the check ends, and only that one.
    ScopedFileRemover quitarCheck(check);
    // The file is passed by its bare name, so it is found only because the program runs in
    // carpeta, the folder it was written to.
    EjecutarYEsperar(programPath(QStringLiteral("CheckConfig")), {QStringLiteral("check.xml")}, carpeta, 1);
}

TFConfcentral::TFConfcentral(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConfcentral"));
    setWindowTitle(QString::fromUtf8("Panell de configuració"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(370, 264);
    auto *panel = new QWidget(this);
    panel->setStyleSheet(QStringLiteral("background: white;"));
    Bcomprovar = new QPushButton(QString::fromUtf8("Comprovar configuració"), panel);
    Bcomprovar->setObjectName(QStringLiteral("Bcomprovar"));
    BConfImp = new QPushButton(QString::fromUtf8("Configurar Impressió"), panel);
    BConfImp->setObjectName(QStringLiteral("BConfImp"));
    BCancelar = new QPushButton(QStringLiteral("Sortir"), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    for (QPushButton *b : {Bcomprovar, BConfImp})
        b->setFixedWidth(250);
    BCancelar->setFixedWidth(100);
    // Push buttons in a QDialog are auto-default by default, so Enter would press one; with this
    // off, Enter presses none of them.
    for (QPushButton *b : {Bcomprovar, BConfImp, BCancelar})
        b->setAutoDefault(false);
    auto *p = new QVBoxLayout(panel);
    p->addStretch();
    p->addWidget(Bcomprovar, 0, Qt::AlignHCenter);
    p->addWidget(BConfImp, 0, Qt::AlignHCenter);
    p->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(BCancelar, 0, Qt::AlignHCenter);
    connect(Bcomprovar, &QPushButton::clicked, this, protegido(this, &TFConfcentral::BcomprovarClick));
    connect(BConfImp, &QPushButton::clicked, this, protegido(this, &TFConfcentral::BConfImpClick));
    connect(BCancelar, &QPushButton::clicked, this, protegido(this, &TFConfcentral::BCancelarClick));
}

void TFConfcentral::BcomprovarClick()
{
    // Disabling the whole dialog keeps its buttons from being pressed during the run; both the
    // normal path and the VvError path enable it again.
    setEnabled(false);
    try {
        ComprobarConfiguracion();
    } catch (const VvError &e) {
        setEnabled(true);
        // Only VvError is caught here; other exceptions pass on to the guard that protegido puts
        // around this slot in the constructor.
        prompter().error(QStringLiteral("Error:") + e.text());
        return;
    }
    setEnabled(true);
}

void TFConfcentral::BConfImpClick()
{
    auto java = createDialog<TFJava>(this);
    java->setWindowTitle(QString::fromUtf8("Configuració"));
    execDialog(*java);
}

void TFConfcentral::BCancelarClick() { reject(); }

} // namespace vv::shell
