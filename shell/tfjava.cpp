/*
 * Edits the runtime path kept in the settings: the dialog loads it when built, can fill it from
 * the newest version registered under the local machine's registry, checks it on accept and writes
 * it back through changeSettings. Two buttons open download pages through a replaceable URL
 * opener. Settings errors go through avisarErrorAjustes, which an AvisoAjustesUnaVez object on the
 * stack limits to one message per distinct text while it lives; nested objects restore the outer
 * list when they end.
 */
#include "shell/tfjava.h"

#include "core/ini.h"
#include "core/prompter.h"
#include "core/registry.h"
#include "core/vverror.h"
#include "core/widgets/guard.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::shell {
namespace {

TFJava::AbridorUrl &abridor()
{
    // Function-local so that setAbridorUrl can replace it and later restore the default.
    static TFJava::AbridorUrl a = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return a;
}

QString textoSinJava()
{
    return QString::fromUtf8(
        "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests "
        "formularis;sense aquest producte l'aplicació no pot generar els formularis. Vostè ha "
        "d'anar en Configuració y polsar en Instal·lar Java.");
}

// The failures already shown while an AvisoAjustesUnaVez lives; null outside one.
QStringList *g_avisosMostrados = nullptr;

// Outside any AvisoAjustesUnaVez every failure is shown; inside one, a text already shown is
// dropped. Example: two reads failing with the same text inside one scope give a single message.
void avisarErrorAjustes(const QString &texto)
{
    if (g_avisosMostrados) {
        if (g_avisosMostrados->contains(texto))
            return;
        g_avisosMostrados->append(texto);
    }
    prompter().error(texto);
}

} // namespace

TFJava::AvisoAjustesUnaVez::AvisoAjustesUnaVez() : m_anterior(g_avisosMostrados)
{
    // The previous list is saved, so scopes nest and the outer one becomes active again in the
    // destructor.
    g_avisosMostrados = &m_mostrados;
}

TFJava::AvisoAjustesUnaVez::~AvisoAjustesUnaVez()
{
    g_avisosMostrados = m_anterior;
}

TFJava::TFJava(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FJava"));
    setFixedSize(548, 286);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Bbuscar = new QPushButton(this);
    Bbuscar->setObjectName(QStringLiteral("Bbuscar"));
    MemoEx1 = new QPlainTextEdit(this);
    MemoEx1->setObjectName(QStringLiteral("MemoEx1"));
    MemoEx1->setFrameStyle(QFrame::NoFrame);
    MemoEx1->setEnabled(false);
    MemoEx1->setStyleSheet(QStringLiteral("background: transparent;"));
    Badobe = new QPushButton(this);
    Badobe->setObjectName(QStringLiteral("Badobe"));
    BJava = new QPushButton(this);
    BJava->setObjectName(QStringLiteral("BJava"));
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // No button becomes the default, so Enter in the path field presses none of them.
    for (QPushButton *b : {Bbuscar, Badobe, BJava, BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto *row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(Bbuscar);
    layout->addLayout(row);
    layout->addWidget(MemoEx1, 1);
    auto *downloads = new QHBoxLayout;
    downloads->addWidget(Badobe);
    downloads->addWidget(BJava);
    layout->addLayout(downloads);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    connect(Bbuscar, &QPushButton::clicked, this, protegido(this, &TFJava::BbuscarClick));
    connect(BitBtn1, &QPushButton::clicked, this, protegido(this, &TFJava::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, protegido(this, &TFJava::BitBtn2Click));
    connect(Badobe, &QPushButton::clicked, this, protegido(this, &TFJava::BadobeClick));
    connect(BJava, &QPushButton::clicked, this, protegido(this, &TFJava::BJavaClick));
    FormCreate();
}

void TFJava::FormCreate()
{
    Label1->setText(QString::fromUtf8(
        "Ruta de la màquina virtual Java (comando java.exe). Versió 1.4 mínim."));
    Bbuscar->setText(QString::fromUtf8("Cercar &ruta de la màquina virtual Java"));
    MemoEx1->setPlainText(QString::fromUtf8(
        "Per a un correcte funcionament de l'aplicació, és necessari tenir instal·lat un visor "
        "PDF i l'aplicació Java, a continuació estan els enllaços a les pàgines oficials per a "
        "descarregar-se les aplicacions."));
    Badobe->setText(QString::fromUtf8("&Instal·lar Acrobat"));
    BJava->setText(QString::fromUtf8("Instal·lar &Java"));
    BitBtn1->setText(QString::fromUtf8("&Acceptar"));
    BitBtn2->setText(QString::fromUtf8("&Cancel·lar"));
    // Without a settings file the field stays empty and nothing is read.
    if (!settingsFileExists())
        return;
    try {
        XmlDocument settings = readSettings();
        Edit1->setText(GetIni(settings).Get_Java().Get_Valor());
    } catch (const VvError &e) {
        // A read failure leaves the field empty and is reported through the once-per-scope notice.
        avisarErrorAjustes(e.text());
    }
}

void TFJava::BuscarJava(QString &ruta)
{
    ruta.clear();
    const RegistryRoot hk = RegistryRoot::LocalMachine;
    // Without the vendor key there is no runtime to find, and the path stays empty.
    if (!ExisteClauRegistre(hk, QStringLiteral("\\SOFTWARE\\JavaSoft")))
        return;
    QString base;
    // The runtime key is preferred over the development kit when both exist.
    if (ExisteClauRegistre(hk, QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment")))
        base = QStringLiteral("\\Software\\JavaSoft\\Java Runtime Environment");
    else if (ExisteClauRegistre(hk, QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Development Kit")))
        base = QStringLiteral("\\Software\\JavaSoft\\Java Development Kit");
    else
        return;
    // Each subkey names an installed version; a missing or empty list ends the search.
    const std::optional<QStringList> versions = SubclausRegistre(hk, base);
    if (!versions || versions->isEmpty())
        return;
    QString version;
    MayorVersion(*versions, version);
    const QVariant home = LlegirValorRegistre(
        hk, base + QLatin1Char('\\') + version + QLatin1Char('\\'), QStringLiteral("JavaHome"));
    // Only a string JavaHome value is accepted; any other type leaves the path empty.
    const QString folder = home.typeId() == QMetaType::QString ? home.toString() : QString();
    if (!folder.isEmpty())
        ruta = QDir::cleanPath(folder + QStringLiteral("/bin/java"));
}

QString TFJava::BuscarJava()
{
    QString ruta;
    BuscarJava(ruta);
    return ruta;
}

void TFJava::MayorVersion(const QStringList &lista, QString &mayor)
{
    mayor.clear();
    bool first = true;
    for (const QString &s : lista) {
        // Compares lowercased text, not numbers, and replaces only on strictly greater, so the
        // first of equal strings is kept. Example: of "1.5.0_22" and "1.6.0", the second wins at
        // the third character. An empty list leaves mayor empty.
        if (first || QString::localeAwareCompare(s.toLower(), mayor.toLower()) > 0)
            mayor = s;
        first = false;
    }
}

TFJava::AbridorUrl TFJava::setAbridorUrl(AbridorUrl a)
{
    AbridorUrl previous = abridor();
    // A null opener restores the default, so tests can put back what they got from the returned
    // value.
    abridor() = a ? std::move(a) : [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return previous;
}

QUrl TFJava::urlDescargaLector()
{
    return QUrl(QStringLiteral(
        "https://ardownload2.adobe.com/pub/adobe/reader/win/9.x/9.0/esp/AdbeRdr90_es_ES.exe"));
}

QUrl TFJava::urlDescargaJava()
{
    return QUrl(QStringLiteral("https://javadl.oracle.com/webapps/download/AutoDL?BundleId=11290"));
}

void TFJava::BbuscarClick()
{
    // A miss leaves the field unchanged and explains that no runtime was found.
    const QString ruta = BuscarJava();
    if (!ruta.isEmpty())
        Edit1->setText(ruta);
    else
        prompter().info(textoSinJava());
}

void TFJava::BitBtn1Click()
{
    const QString ruta = Edit1->text();
    // "java.exe" alone means the runtime found through the search path; so does "java" here.
    const bool porNombre = ruta == QLatin1String("java.exe") || ruta == QLatin1String("java");
    // Any other text must name an existing file; otherwise the dialog stays open with a prompt.
    if (!porNombre && !QFileInfo(ruta).isFile()) {
        prompter().info(QStringLiteral("Introduce una ruta completa correcta."));
        return;
    }
    // Without a settings file the dialog neither saves nor closes.
    if (!settingsFileExists())
        return;
    try {
        changeSettings([&](TXMLIniType ini) { ini.Get_Java().Set_Valor(ruta); });
    } catch (const VvError &e) {
        // A failed write is reported and the dialog stays open.
        avisarErrorAjustes(e.text());
        return;
    }
    // Closes only after the path has been stored.
    accept();
}

void TFJava::BitBtn2Click() { reject(); }

void TFJava::BadobeClick() { abridor()(urlDescargaLector()); }

void TFJava::BJavaClick() { abridor()(urlDescargaJava()); }

} // namespace vv::shell
