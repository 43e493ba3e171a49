/*
 * Edits the proxy and data-server settings in a fixed-size dialog. The constructor builds and lays
 * out the widgets, sets the starting checks and connects the handlers through protegido.
 * FormCreate then sets the captions and loads the stored settings; while llistats/primera.bd
 * exists it takes the system proxy instead and deletes that file. The radio buttons and the
 * authentication box enable and clear the fields below them, and estandard and segur are kept
 * opposite. BitBtn1Click validates the fields and writes everything in one changeSettings call
 * before accepting; Return or Enter, including in the two port fields, goes the same way.
 */
#include "shell/tfconexioninternet.h"

#include "core/carpeta.h"
#include "core/ini.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/proxy.h"
#include "core/vverror.h"
#include "core/widgets/guard.h"
#include "core/widgets/visortexto.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vv::shell {
namespace {

void ayudaSimple(QWidget *parent, const QString &fichero, int alto, int ancho)
{
    // The default help viewer. A read failure is only shown as information, and an empty optional
    // shows nothing.
    std::optional<QByteArray> html;
    try {
        html = leerFicheroAyuda(fichero);
    } catch (const VvError &e) {
        prompter().info(e.text());
        return;
    }
    if (!html)
        return;
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Ajuda"));
    d.resize(ancho, alto);
    auto *view = new VisorTexto(&d);
    // Relative links and images in the page resolve against the help file's own folder.
    view->setSearchPaths({QFileInfo(fichero).absolutePath()});
    view->setHtml(QString::fromUtf8(*html));
    auto *ok = new QPushButton(QStringLiteral("&Accepta"), &d);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    auto *l = new QVBoxLayout(&d);
    l->addWidget(view);
    l->addWidget(ok, 0, Qt::AlignRight);
    d.exec();
}

TFConexionInternet::MostrarAyuda &mostrarAyuda()
{
    // One slot shared by every dialog. It starts at ayudaSimple and is replaced through
    // setMostrarAyuda.
    static TFConexionInternet::MostrarAyuda m = ayudaSimple;
    return m;
}

// Sets the object name and returns the widget, so creating and naming fit in one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TFConexionInternet::TFConexionInternet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConexionInternet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(449, 326);

    Label3 = named(new QLabel(this), "Label3");
    Btobtenir = named(new QPushButton(this), "Btobtenir");
    RadioButton1 = named(new QRadioButton(this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(this), "RadioButton2");
    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    Label6 = named(new QLabel(GroupBox2), "Label6");
    Label7 = named(new QLabel(GroupBox2), "Label7");
    Edit1 = named(new QLineEdit(GroupBox2), "Edit1");
    Edit2 = named(new QLineEdit(GroupBox2), "Edit2");
    CheckBox1 = named(new QCheckBox(GroupBox2), "CheckBox1");
    Label8 = named(new QLabel(GroupBox2), "Label8");
    Label9 = named(new QLabel(GroupBox2), "Label9");
    usuario = named(new QLineEdit(GroupBox2), "usuario");
    password = named(new QLineEdit(GroupBox2), "password");
    Action1 = named(new QPushButton(this), "Action1");
    Action2 = named(new QPushButton(this), "Action2");
    Action3 = named(new QPushButton(this), "Action3");
    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    servidor = named(new QLineEdit(GroupBox1), "servidor");
    puerto = named(new QLineEdit(GroupBox1), "puerto");
    ruta = named(new QLineEdit(GroupBox1), "ruta");
    estandard = named(new QCheckBox(GroupBox1), "estandard");
    segur = named(new QCheckBox(GroupBox1), "segur");
    obtener_proxy = named(new QPushButton(this), "obtener_proxy");

    // No button takes Return as the default action; keyPressEvent and eventFilter send Return to
    // the accept path instead.
    for (QPushButton *b : {Btobtenir, Action1, Action2, Action3, obtener_proxy})
        b->setAutoDefault(false);
    password->setEchoMode(QLineEdit::Password);
    // The password is masked with character code 42 rather than the style's default mask
    // character.
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    for (QLineEdit *port : {Edit2, puerto}) {
        port->setMaxLength(5);
        // Accepts digits only, at most five of them; the field owns the validator.
        port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), port));
        // The dialog watches each port field's keys so that Return there reaches the accept path
        // before the field handles it.
        port->installEventFilter(this);
    }
    // The server group, its path field and the second proxy button are hidden, but leerServidor
    // still fills them and BitBtn1Click still saves them.
    ruta->setVisible(false);
    GroupBox1->setVisible(false);
    obtener_proxy->setVisible(false);

    auto *proxyLayout = new QFormLayout(GroupBox2);
    proxyLayout->addRow(Label6, Edit1);
    proxyLayout->addRow(Label7, Edit2);
    proxyLayout->addRow(CheckBox1);
    proxyLayout->addRow(Label8, usuario);
    proxyLayout->addRow(Label9, password);
    auto *serverLayout = new QFormLayout(GroupBox1);
    serverLayout->addRow(servidor);
    serverLayout->addRow(QStringLiteral("Port"), puerto);
    serverLayout->addRow(ruta);
    serverLayout->addRow(estandard);
    serverLayout->addRow(segur);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(Btobtenir);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Action1);
    buttons->addWidget(Action2);
    buttons->addWidget(Action3);
    layout->addLayout(buttons);

    // Initial state, before the handlers are connected.
    RadioButton1->setChecked(true);
    estandard->setChecked(true);
    // The proxy group and the credential fields start disabled, which matches a direct connection
    // without authentication.
    for (QWidget *w : {static_cast<QWidget *>(GroupBox2), static_cast<QWidget *>(Label8),
                       static_cast<QWidget *>(Label9), static_cast<QWidget *>(usuario),
                       static_cast<QWidget *>(password)})
        w->setEnabled(false);

    // Checking a control, by the user or by code, runs its handler.
    connect(RadioButton1, &QRadioButton::toggled, this, protegido([this](bool on) { if (on) RadioButton1Click(); }));
    // toggled fires for both radio buttons, so only the one that becomes checked runs its handler.
    connect(RadioButton2, &QRadioButton::toggled, this, protegido([this](bool on) { if (on) RadioButton2Click(); }));
    connect(CheckBox1, &QCheckBox::toggled, this, protegido(this, &TFConexionInternet::CheckBox1Click));
    connect(estandard, &QCheckBox::toggled, this, protegido(this, &TFConexionInternet::estandardClick));
    connect(segur, &QCheckBox::toggled, this, protegido(this, &TFConexionInternet::segurClick));
    connect(Btobtenir, &QPushButton::clicked, this, protegido(this, &TFConexionInternet::BtobtenirClick));
    connect(obtener_proxy, &QPushButton::clicked, this, protegido(this, &TFConexionInternet::obtener_proxyClick));
    connect(Action1, &QPushButton::clicked, this, protegido(this, &TFConexionInternet::BitBtn1Click));
    connect(Action2, &QPushButton::clicked, this, protegido(this, &TFConexionInternet::BitBtn2Click));
    connect(Action3, &QPushButton::clicked, this, protegido(this, &TFConexionInternet::Action3Execute));

    // FormCreate runs after connect, so the checks it sets run their handlers; e.g. a stored proxy
    // checks RadioButton2, which enables the group and asks the system for its proxy.
    FormCreate();
}

TFConexionInternet::MostrarAyuda TFConexionInternet::setMostrarAyuda(MostrarAyuda mostrar)
{
    MostrarAyuda previous = mostrarAyuda();
    // An empty function puts ayudaSimple back; the previous function is returned so that it can be
    // restored.
    mostrarAyuda() = mostrar ? std::move(mostrar) : MostrarAyuda(ayudaSimple);
    return previous;
}

void TFConexionInternet::errorConfiguracion(const QString &causa)
{
    prompter().info(QString::fromUtf8("ERROR al leer el fichero de configuración:") + QLatin1Char('\n') + causa);
}

void TFConexionInternet::leerServidor(TXMLServletType servlet)
{
    servidor->setText(servlet.Get_Servidor());
    puerto->setText(servlet.Get_Puerto());
    ruta->setText(servlet.Get_Obtener());
    // Only Modo "False" checks segur, which through segurClick unchecks estandard. Any other value
    // leaves estandard checked as the constructor set it.
    if (servlet.Get_Modo() == QLatin1String("False"))
        segur->setChecked(true);
}

void TFConexionInternet::FormCreate()
{
    setWindowTitle(QString::fromUtf8("Assistent de configuració del servidor"));
    Label3->setText(QString::fromUtf8("CONFIGURACIÓ DEL SERVIDOR PROXY"));
    Btobtenir->setText(QString::fromUtf8("Obtenir Configuració Internet"));
    RadioButton1->setText(QString::fromUtf8("Connexió directa a internet"));
    RadioButton2->setText(QString::fromUtf8("Accés mitjançant servidor PROXY"));
    GroupBox2->setTitle(QString::fromUtf8("Configuració del PROXY"));
    Label6->setText(QStringLiteral("Servidor:"));
    Label7->setText(QStringLiteral("Port:"));
    CheckBox1->setText(QString::fromUtf8("Es requereix autenticació mitjançant usuari i contrasenya"));
    Label8->setText(QStringLiteral("Usuari:"));
    Label9->setText(QStringLiteral("Contrasenya:"));
    Action1->setText(QStringLiteral("Accepta"));
    Action2->setText(QString::fromUtf8("Cancel·la"));
    Action3->setText(QStringLiteral("A&juda"));
    GroupBox1->setTitle(QString::fromUtf8("Adreça d'enviament de dades"));
    estandard->setText(QString::fromUtf8("Estàndard"));
    segur->setText(QStringLiteral("Segur (https)"));
    obtener_proxy->setText(QString::fromUtf8("&Obtenir configuració"));

    // While this marker file exists, the system proxy is taken in place of the stored one, and the
    // marker is deleted afterwards.
    const QString marker = programPath(QStringLiteral("llistats/primera.bd"));
    if (QFileInfo::exists(marker)) {
        try {
            // A failure while reading skips BtobtenirClick as well; the error is shown and the
            // marker is still deleted.
            XmlDocument settings = readSettings();
            BtobtenirClick();
            leerServidor(GetIni(settings).Get_Servlet());
        } catch (const VvError &e) {
            errorConfiguracion(e.text());
        }
        // The deletion is outside the try, so it happens whether the read worked or not.
        borrarFichero(marker);
        return;
    }
    try {
        XmlDocument settings = readSettings();
        const TXMLIniType ini = GetIni(settings);
        const TXMLProxyType proxy = ini.Get_Proxy();
        // Any value other than "no" counts as an active proxy; the same rule applies to
        // authentication.
        if (proxy.Get_Activo() != QLatin1String("no")) {
            // Checking RadioButton2 runs RadioButton2Click, which fills Edit1 and Edit2 from the
            // system proxy. The two lines after it then put the stored values back, so they must
            // stay after it.
            RadioButton2->setChecked(true);
            Edit1->setText(proxy.Get_Server());
            Edit2->setText(proxy.Get_Pport());
            if (proxy.Get_Autentificacion() != QLatin1String("no")) {
                // Checking the box runs CheckBox1Click, which enables the credential fields before
                // they are filled.
                CheckBox1->setChecked(true);
                usuario->setText(proxy.Get_User());
                password->setText(proxy.Get_Pwd());
            } else {
                // Unchecking a box that is already unchecked emits nothing, so the fields are
                // cleared here directly.
                CheckBox1->setChecked(false);
                usuario->clear();
                password->clear();
            }
        } else {
            // RadioButton1 is already checked from the constructor, so no signal would fire; the
            // handler is called directly to disable and clear the proxy fields.
            RadioButton1Click();
        }
        leerServidor(ini.Get_Servlet());
    } catch (const VvError &e) {
        errorConfiguracion(e.text());
    }
}

void TFConexionInternet::BtobtenirClick()
{
    QString host;
    int port = 0;
    // An empty host means there is no system proxy, and the direct connection is checked. A port
    // of 0 leaves the port field empty.
    ObtenerProxyIE(host, port);
    if (!host.isEmpty()) {
        Edit1->setText(host);
        Edit2->setText(port != 0 ? QString::number(port) : QString());
        // Checking RadioButton2 runs RadioButton2Click, which asks for the system proxy a second
        // time and writes the same fields again.
        RadioButton2->setChecked(true);
    } else {
        RadioButton1->setChecked(true);
    }
}

void TFConexionInternet::obtener_proxyClick()
{
    QString host;
    int port = 0;
    // Unlike BtobtenirClick, an empty host is written too, which clears the fields, and the radio
    // buttons are left alone.
    ObtenerProxyIE(host, port);
    Edit1->setText(host);
    Edit2->setText(port != 0 ? QString::number(port) : QString());
}

void TFConexionInternet::RadioButton1Click()
{
    // FormCreate also calls this directly, so the handler checks the state itself.
    if (!RadioButton1->isChecked())
        return;
    for (QWidget *w : {static_cast<QWidget *>(GroupBox2), static_cast<QWidget *>(Label6),
                       static_cast<QWidget *>(Label7), static_cast<QWidget *>(Edit1),
                       static_cast<QWidget *>(Edit2), static_cast<QWidget *>(CheckBox1)})
        w->setEnabled(false);
    Edit1->clear();
    Edit2->clear();
    // Unchecking CheckBox1 runs CheckBox1Click through its signal; when the box is already
    // unchecked no signal fires, so the handler is called directly. Either way the credential
    // fields end up disabled and empty.
    if (CheckBox1->isChecked())
        CheckBox1->setChecked(false);
    else
        CheckBox1Click();
}

void TFConexionInternet::RadioButton2Click()
{
    if (RadioButton2->isChecked()) {
        for (QWidget *w : {static_cast<QWidget *>(GroupBox2), static_cast<QWidget *>(Label6),
                           static_cast<QWidget *>(Label7), static_cast<QWidget *>(Edit1),
                           static_cast<QWidget *>(Edit2), static_cast<QWidget *>(CheckBox1)})
            w->setEnabled(true);
    }
    // Each time the proxy option is chosen, the fields are refilled from the system proxy,
    // replacing anything typed there.
    obtener_proxyClick();
}

void TFConexionInternet::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(Label8), static_cast<QWidget *>(Label9),
                       static_cast<QWidget *>(usuario), static_cast<QWidget *>(password)})
        w->setEnabled(on);
    if (!on) {
        usuario->clear();
        password->clear();
    }
}

void TFConexionInternet::estandardClick()
{
    // Keeps the pair opposite; e.g. unchecking estandard checks segur, and segurClick then finds
    // the two already different and stops, so they never loop.
    if (segur->isChecked() == estandard->isChecked())
        segur->setChecked(!estandard->isChecked());
}

void TFConexionInternet::segurClick()
{
    // Mirrors estandardClick, with the same guard against looping.
    if (estandard->isChecked() == segur->isChecked())
        estandard->setChecked(!segur->isChecked());
}

void TFConexionInternet::BitBtn1Click()
{
    // Server and port are required only for a proxy connection; the focus goes to the first empty
    // one.
    if (!RadioButton1->isChecked() && (Edit1->text().isEmpty() || Edit2->text().isEmpty())) {
        prompter().info(QString::fromUtf8(
            "Los campos servidor y puerto en la configuración del PROXY no pueden estar vacíos."));
        (Edit1->text().isEmpty() ? Edit1 : Edit2)->setFocus();
        return;
    }
    // User and password are required only when authentication is checked.
    if (CheckBox1->isChecked() && (usuario->text().isEmpty() || password->text().isEmpty())) {
        prompter().info(QString::fromUtf8(
            "Los campos usuario y contraseña en la configuración del PROXY no pueden estar vacíos."));
        (usuario->text().isEmpty() ? usuario : password)->setFocus();
        return;
    }
    const bool directa = RadioButton1->isChecked();
    const bool auth = CheckBox1->isChecked();
    try {
        // Written to a new file and renamed over the old one: a failure keeps the old settings
        // and the dialog stays open with what the user entered.
        changeSettings([&](TXMLIniType ini) {
            const TXMLProxyType proxy = ini.Get_Proxy();
            // Stored as "si" or "no", and the mode as "True" or "False", which are the strings
            // that FormCreate and leerServidor compare against.
            proxy.Set_Activo(directa ? QStringLiteral("no") : QStringLiteral("si"));
            proxy.Set_Server(Edit1->text());
            proxy.Set_Pport(Edit2->text());
            proxy.Set_Autentificacion(auth ? QStringLiteral("si") : QStringLiteral("no"));
            // Without authentication the stored user and password are emptied rather than kept.
            proxy.Set_User(auth ? usuario->text() : QString());
            proxy.Set_Pwd(auth ? password->text() : QString());
            const TXMLServletType servlet = ini.Get_Servlet();
            servlet.Set_Servidor(servidor->text());
            servlet.Set_Puerto(puerto->text());
            servlet.Set_Obtener(ruta->text());
            servlet.Set_Modo(estandard->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        });
    } catch (const VvError &e) {
        errorConfiguracion(e.text());
        return;
    }
    // Reached only when the settings were written.
    accept();
}

void TFConexionInternet::BitBtn2Click() { reject(); }

void TFConexionInternet::Action3Execute()
{
    const QString fichero = programPath(QStringLiteral("Ajuda/ajuda_sensecodi.rvf"));
    // A missing help file does nothing; otherwise the installed viewer is given the file and a
    // size of 450 by 450.
    if (QFileInfo::exists(fichero))
        mostrarAyuda()(this, fichero, 450, 450);
}

void TFConexionInternet::keyPressEvent(QKeyEvent *event)
{
    // Return anywhere in the dialog goes through the same validation as the accept button, since
    // no button is auto-default.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFConexionInternet::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two port fields are watched; Return there is consumed by returning true, so the
    // field does not handle it as well.
    if (event->type() == QEvent::KeyPress && (watched == Edit2 || watched == puerto)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vv::shell
