/*
 * Looks for a PDF reader in the registry and warns about it. BuscarAcrobat tries three registry
 * locations in a fixed order and fills the path and version. ComprobarAcrobat returns 0 when a
 * reader was found and its version does not start with "6"; otherwise it shows this dialog, with
 * the text that EscribirAviso builds from the path and version. The dialog closes with 1 to
 * continue, 2 from the close command, or 3 to update, after running an action kept in one static
 * slot.
 */
#include "shell/tfacrobat.h"

#include "core/registry.h"
#include "core/textutil.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vv::shell {
namespace {

std::function<void()> &accionConfigurar()
{
    // One slot shared by every TFAcrobat. It is empty until setAccionConfigurarImpresion fills it,
    // and while empty the update button only closes the dialog.
    static std::function<void()> a;
    return a;
}

QString leerTexto(const QString &key, const QString &name)
{
    const QVariant v = LlegirValorRegistre(RegistryRoot::LocalMachine, key, name);
    // A value of any other type, or no value, gives an empty string, which the callers treat as no
    // path.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Makes every sub-key name greater than the version reached the new version.
void elegirVersion(const QString &key, QString &version)
{
    const std::optional<QStringList> names = SubclausRegistre(RegistryRoot::LocalMachine, key);
    // An unreadable key leaves the version as it was.
    if (!names)
        return;
    // Each name is compared with the best so far, so the result is the greatest name; e.g. from
    // "0.0" with names "5.0", "7.0", "6.0" the loop ends at "7.0".
    for (const QString &n : *names)
        if (CompararVersiones(n, version) > 0)
            version = n;
}

QString entreCometes(const char *text) { return QLatin1Char('"') + QString::fromUtf8(text) + QLatin1Char('"'); }

} // namespace

TFAcrobat::TFAcrobat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAcrobat"));
    setWindowTitle(QStringLiteral("Avís: Acrobat "));
    // Only a title bar, with no close or minimise box; Escape still reaches reject, which answers
    // 2.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(621, 282);
    ayuda = new QTextBrowser(this);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setStyleSheet(QStringLiteral("background: white;"));
    ayuda->setFixedHeight(200);
    BitBtn1 = new QPushButton(QStringLiteral("&Seguir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Actualitzar Acrobat"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ayuda);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, protegido(this, &TFAcrobat::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, protegido(this, &TFAcrobat::BitBtn2Click));
}

std::function<void()> TFAcrobat::setAccionConfigurarImpresion(std::function<void()> accion)
{
    // The replaced action is returned so that a caller can put it back later.
    std::function<void()> previous = accionConfigurar();
    accionConfigurar() = std::move(accion);
    return previous;
}

void TFAcrobat::BitBtn1Click() { done(1); }

void TFAcrobat::BitBtn2Click()
{
    // The action runs before done(3), so an exception thrown by it is raised before the dialog
    // closes.
    if (accionConfigurar())
        accionConfigurar()();
    done(3);
}

void TFAcrobat::reject() { done(2); }

void TFAcrobat::BuscarAcrobat(QString &version, QString &ruta)
{
    // An empty version starts the search at "0.0", so any sub-key above it can be taken; a version
    // the caller passes in acts as a floor.
    if (version.isEmpty())
        version = QStringLiteral("0.0");
    // Cleared first: ruta stays empty unless one branch finds a non-empty path.
    ruta.clear();
    const RegistryRoot hk = RegistryRoot::LocalMachine;
    const QString appPaths =
        QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe");
    // The branches exclude each other in this order: an App Paths key wins even when its Path
    // value is empty, and then no Adobe key is consulted.
    if (ExisteClauRegistre(hk, appPaths)) {
        // Here the entry holds the viewer command itself.
        const QString path = leerTexto(appPaths, QStringLiteral("Path"));
        if (!path.isEmpty())
            ruta = path;
    } else if (ExisteClauRegistre(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader"))) {
        elegirVersion(QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader"), version);
        const QString path = leerTexto(
            QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader\\") + version + QStringLiteral("\\Installer\\"),
            QStringLiteral("Path"));
        // The installer's Path value is used as a directory prefix; no separator is added before
        // "Reader/".
        if (!path.isEmpty())
            ruta = path + QStringLiteral("Reader/AcroRd32.exe");
    } else if (ExisteClauRegistre(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat")) &&
               ExisteClauRegistre(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Adobe Acrobat"))) {
        // Full Acrobat requires both keys to exist. Its install path is only checked for being
        // present, and ruta then gets the marker "acrobat" rather than a path.
        elegirVersion(QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat"), version);
        const QString path = leerTexto(QStringLiteral("\\SOFTWARE\\Adobe\\Adobe Acrobat\\") + version +
                                           QStringLiteral("\\InstallPath\\"),
                                       QString());
        if (!path.isEmpty())
            ruta = QStringLiteral("acrobat");
    }
}

void TFAcrobat::EscribirAviso(const QString &ruta, const QString &version)
{
    const QString seguir = entreCometes("Seguir");
    const QString actualitzar = entreCometes("Actualitzar Acrobat");
    QStringList p;
    // With no reader the text asks the user to update. Otherwise it names the version that was
    // found and recommends updating.
    if (ruta.isEmpty()) {
        p << QString()
          << QString::fromUtf8("Vostè no disposa de l'Adobe Acrobat Reader ©, que és necessari per "
                               "poder visualitzar aquests formularis;sense aquest producte l'aplicació "
                               "no pot generar els formularis. Cal prémer el botó ") +
                 actualitzar + QString::fromUtf8(" que trobaran a l'aplicació")
          << QString()
          << QStringLiteral("Premi ") + seguir + QString::fromUtf8(" per a tornar al formulari.")
          << QStringLiteral("Premi ") + actualitzar + QString::fromUtf8(", per actualitzar-se a l'última versió.")
          << QString();
    } else {
        // The marker "acrobat" from BuscarAcrobat selects the full product's name; any other
        // non-empty path is treated as the Reader.
        const QString producte = ruta == QLatin1String("acrobat")
                                     ? QString::fromUtf8(" de l'Adobe Acrobat ©, ")
                                     : QString::fromUtf8(" de l'Adobe Acrobat Reader ©, ");
        p << QString()
          << QString::fromUtf8("Vostè disposa de la versió ") + version + producte +
                 QString::fromUtf8("Seria recomanable que l'actualitzés a l'última versió de l'Adobe "
                                   "Acrobat Reader ©, ") +
                 QString::fromUtf8("doncs pot ser que apareguin camps en blanc en el PDF. Cal prémer el botó ") +
                 actualitzar + QLatin1Char(' ') + QString::fromUtf8("que trobaran a l'aplicació")
          << QString()
          << QStringLiteral("Premi ") + seguir + QString::fromUtf8(" per a imprimir el formulari.")
          << QStringLiteral("Premi ") + actualitzar + QString::fromUtf8(", per a instal·lar-se l'última versió.")
          << QString();
    }
    ayuda->clear();
    QString html;
    // Each paragraph is HTML-escaped and wrapped in bold black Arial. Empty paragraphs become a
    // non-breaking space so the blank lines keep their height.
    for (const QString &para : p)
        html += QStringLiteral("<p style=\"font-family: Arial; font-weight: bold; color: black;\">") +
                (para.isEmpty() ? QStringLiteral("&nbsp;") : para.toHtmlEscaped()) + QStringLiteral("</p>");
    ayuda->setHtml(html);
}

// Returns the plain text of what EscribirAviso last wrote.
QString TFAcrobat::textoAviso() const { return ayuda->toPlainText(); }

} // namespace vv::shell

namespace vv::shell {

int TFAcrobat::ComprobarAcrobat(QString &ruta, QString &version)
{
    BuscarAcrobat(version, ruta);
    // No warning when a path was found and the version key does not start with "6"; e.g. "11.0"
    // returns 0, while "6.0" or an empty ruta shows the dialog.
    if (!ruta.isEmpty() && !version.startsWith(QLatin1Char('6')))
        return 0;
    // Made without a parent through the factory; the modal result is the answer.
    auto aviso = createDialog<TFAcrobat>();
    aviso->EscribirAviso(ruta, version);
    return execDialog(*aviso);
}

} // namespace vv::shell
