/*
 * Drives the internet-connection and Java settings dialogs against a temporary program folder, and
 * checks the static Java and PDF-reader lookups against a fake registry. Settings are written with
 * guardar before a dialog is built, because each dialog shows the stored values as soon as it is
 * constructed. The test then edits widgets, clicks a button and reads the file back with leer. The
 * fake prompter captures message-box texts, so each refusal is checked by its exact or leading
 * text. The fixture clears the proxy environment variables for each test and restores them
 * afterwards, because the connection dialog can take the system proxy from them.
 */
#include "common/canonada.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/fakeregistryreader.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"
#include "core/ini.h"
#include "core/tcrypto.h"
#include "core/utf8.h"
#include "shell/documentos_fixture.h"
#include "shell/tfacrobat.h"
#include "shell/tfconexioninternet.h"
#include "shell/tfjava.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using vv::shell::TFConexionInternet;

namespace {

using vv::utf8;

// Default value for every stored field. guardar({}) writes these as they are, and a test changes
// only the fields its case needs.
struct Ini {
    QString activo = QStringLiteral("si"), server = QStringLiteral("proxy.local"), pport = QStringLiteral("3128"),
            auth = QStringLiteral("si"), user = QStringLiteral("usuari"), pwd = QStringLiteral("secret"),
            servidor = QStringLiteral("agencia.example"), puerto = QStringLiteral("8443"),
            obtener = QStringLiteral("/codi"), procesar = QStringLiteral("/enviar"), modo = QStringLiteral("False"),
            java = QStringLiteral("/usr/bin/java");
};

class SettingsTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder home;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;
    // Captured when the fixture is built, before SetUp clears the variables, so TearDown can put
    // back the caller's values. A null array means the variable was unset, as opposed to set to an
    // empty value.
    QByteArray oldHttp = qgetenv("http_proxy"), oldHttpU = qgetenv("HTTP_PROXY");

    void SetUp() override
    {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
    }
    void TearDown() override
    {
        if (oldHttp.isNull()) qunsetenv("http_proxy"); else qputenv("http_proxy", oldHttp);
        if (oldHttpU.isNull()) qunsetenv("HTTP_PROXY"); else qputenv("HTTP_PROXY", oldHttpU);
    }
    QString conf() const { return QDir(home.path()).filePath(QStringLiteral("conf.bd")); }
    // Fills every section, including the register, company and reader entries that neither dialog
    // edits. leer then checks those entries, which shows that saving from a dialog keeps the rest
    // of the file.
    void guardar(const Ini &v) const
    {
        vv::XmlDocument doc;
        const vv::TXMLIniType ini = vv::GetIni(doc);
        const auto p = ini.Get_Proxy();
        p.Set_Activo(v.activo); p.Set_Server(v.server); p.Set_Pport(v.pport);
        p.Set_Autentificacion(v.auth); p.Set_User(v.user); p.Set_Pwd(v.pwd);
        const auto s = ini.Get_Servlet();
        s.Set_Servidor(v.servidor); s.Set_Puerto(v.puerto); s.Set_Obtener(v.obtener); s.Set_Procesar(v.procesar);
        s.Set_Registrar(QStringLiteral("reg")); s.Set_Datosempresa(QStringLiteral("emp")); s.Set_Modo(v.modo);
        ini.Get_Acrobat().Set_Valor(QStringLiteral("acro"));
        ini.Get_Java().Set_Valor(v.java);
        vv::writeSettings(doc, conf());
    }
    // Reads the file back through the same settings API and fails the test if any of the fixed,
    // untouched entries changed.
    Ini leer() const
    {
        vv::XmlDocument doc = vv::readSettings(conf());
        const vv::TXMLIniType ini = vv::GetIni(doc);
        const auto p = ini.Get_Proxy();
        const auto s = ini.Get_Servlet();
        Ini v;
        v.activo = p.Get_Activo(); v.server = p.Get_Server(); v.pport = p.Get_Pport();
        v.auth = p.Get_Autentificacion(); v.user = p.Get_User(); v.pwd = p.Get_Pwd();
        v.servidor = s.Get_Servidor(); v.puerto = s.Get_Puerto(); v.obtener = s.Get_Obtener();
        v.procesar = s.Get_Procesar(); v.modo = s.Get_Modo(); v.java = ini.Get_Java().Get_Valor();
        EXPECT_EQ(s.Get_Registrar(), QStringLiteral("reg"));
        EXPECT_EQ(s.Get_Datosempresa(), QStringLiteral("emp"));
        EXPECT_EQ(ini.Get_Acrobat().Get_Valor(), QStringLiteral("acro"));
        return v;
    }
    // A saved file must not leave a plain XML copy beside it, nor contain the XML root tag as
    // readable text. The ASSERT ends only this helper, not the calling test.
    void noPlainCopy() const
    {
        EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("conf.xml"))));
        QFile f(conf());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("<ini"));
    }
};

// With the defaults, proxy mode and authentication are on, and the mode text False shows the
// secure choice. After every field is edited and the standard choice is taken, accepting stores
// the mode as True. Non-ASCII user and password survive the round trip, and the processing path
// and Java value, which the dialog does not show, stay as they were written.
TEST_F(SettingsTest, TheConnectionDialogRoundTripsEveryField)
{
    guardar({});
    TFConexionInternet d;
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(d.RadioButton2->isChecked());
    EXPECT_TRUE(d.GroupBox2->isEnabled());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("proxy.local"));
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("3128"));
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.usuario->text(), QStringLiteral("usuari"));
    EXPECT_EQ(d.password->text(), QStringLiteral("secret"));
    EXPECT_EQ(d.servidor->text(), QStringLiteral("agencia.example"));
    EXPECT_EQ(d.puerto->text(), QStringLiteral("8443"));
    EXPECT_EQ(d.ruta->text(), QStringLiteral("/codi"));
    EXPECT_TRUE(d.segur->isChecked());
    EXPECT_FALSE(d.estandard->isChecked());
    d.Edit1->setText(QStringLiteral("p2"));
    d.Edit2->setText(QStringLiteral("8080"));
    d.usuario->setText(utf8("jòrdi"));
    d.password->setText(QStringLiteral("pw·2"));
    d.servidor->setText(QStringLiteral("s2"));
    d.puerto->setText(QStringLiteral("80"));
    d.ruta->setText(QStringLiteral("/c2"));
    d.estandard->setChecked(true);
    // The two transport choices are exclusive, so checking the standard one clears the secure one.
    EXPECT_FALSE(d.segur->isChecked());
    d.Action1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const Ini v = leer();
    EXPECT_EQ(v.activo, QStringLiteral("si"));
    EXPECT_EQ(v.server, QStringLiteral("p2"));
    EXPECT_EQ(v.pport, QStringLiteral("8080"));
    EXPECT_EQ(v.auth, QStringLiteral("si"));
    EXPECT_EQ(v.user, utf8("jòrdi"));
    EXPECT_EQ(v.pwd, QStringLiteral("pw·2"));
    EXPECT_EQ(v.servidor, QStringLiteral("s2"));
    EXPECT_EQ(v.puerto, QStringLiteral("80"));
    EXPECT_EQ(v.obtener, QStringLiteral("/c2"));
    EXPECT_EQ(v.modo, QStringLiteral("True"));
    EXPECT_EQ(v.procesar, QStringLiteral("/enviar"));
    EXPECT_EQ(v.java, QStringLiteral("/usr/bin/java"));
    noPlainCopy();
}

// The dialog's help text as a named pipe: the help button tells at once that it is no plain file.
TEST_F(SettingsTest, AHelpTextThatIsNoPlainFileIsRefusedAtOnceSayingSo)
{
    guardar({});
    TFConexionInternet d;
    vvtest::Canonada tub(home.file(QStringLiteral("Ajuda/ajuda_sensecodi.rvf")));
    ASSERT_TRUE(tub.ok());
    d.Action3->click();
    // The dialog must recognise the pipe without opening it for reading; opening a pipe for
    // reading would block until a writer appears.
    EXPECT_FALSE(tub.lectorBloqueado());
    // The only message is the standard not-a-plain-file text for a pipe at that path.
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoFicheroNoNormal(tub.ruta(), vv::TipoNoNormal::Canonada)});
}

TEST_F(SettingsTest, ADirectConnectionShowsEmptyDisabledFieldsAndWritesThemEmpty)
{
    Ini v;
    v.activo = QStringLiteral("no");
    v.modo = QStringLiteral("false");
    guardar(v);
    TFConexionInternet d;
    // A direct connection hides the stored proxy: the fields are disabled and empty even though
    // guardar wrote a server, a port and a user.
    EXPECT_TRUE(d.RadioButton1->isChecked());
    EXPECT_FALSE(d.Edit1->isEnabled());
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    EXPECT_TRUE(d.Edit2->text().isEmpty());
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_FALSE(d.usuario->isEnabled());
    EXPECT_TRUE(d.estandard->isChecked()) << "only the exact text False means https";
    // Saving in direct mode overwrites the proxy fields with empty values and authentication with
    // no. The standard choice that was shown is stored as True.
    d.Action1->click();
    const Ini w = leer();
    EXPECT_EQ(w.activo, QStringLiteral("no"));
    EXPECT_TRUE(w.server.isEmpty());
    EXPECT_TRUE(w.pport.isEmpty());
    EXPECT_EQ(w.auth, QStringLiteral("no"));
    EXPECT_TRUE(w.user.isEmpty());
    EXPECT_TRUE(w.pwd.isEmpty());
    EXPECT_EQ(w.modo, QStringLiteral("True"));
}

TEST_F(SettingsTest, AnyOtherActiveValueShowsTheStoredProxy)
{
    Ini v;
    // An empty active value still selects the manual proxy and shows the stored server.
    v.activo = QString();
    v.auth = QStringLiteral("no");
    guardar(v);
    // Set after guardar but before construction. Without the first-run marker, the opening keeps
    // the stored proxy even with this variable set.
    qputenv("http_proxy", "http://system.proxy:9999");
    TFConexionInternet d;
    EXPECT_TRUE(d.RadioButton2->isChecked());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("proxy.local"));
    // With authentication stored as no, the user field stays empty although a user was written.
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_TRUE(d.usuario->text().isEmpty());
    // Choosing the proxy by hand takes the system's.
    d.RadioButton1->setChecked(true);
    d.RadioButton2->setChecked(true);
    // Switching back to manual parses the variable: the scheme is dropped and the rest is split at
    // the colon into host and port 9999.
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("system.proxy"));
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("9999"));
    // Once the variable is gone, the same toggle clears the server field instead of keeping the
    // last value.
    qunsetenv("http_proxy");
    d.RadioButton1->setChecked(true);
    d.RadioButton2->setChecked(true);
    EXPECT_TRUE(d.Edit1->text().isEmpty());
}

// One refusal case: the text to put in each field, whether authentication is ticked, the expected
// message, and the object name of the widget that should end up focused.
struct EmptyCase {
    const char *server, *port;
    bool auth;
    const char *user, *pwd;
    const char *message;
    const char *focus;
};

class ConnectionEmptyFieldTest : public SettingsTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(ConnectionEmptyFieldTest, RefusesEmptyPairsAndFocusesTheFirstEmptyOne)
{
    guardar({});
    // Byte copy taken before the dialog runs; it is compared at the end to show that the refusal
    // wrote nothing.
    const QByteArray before = home.read(QStringLiteral("conf.bd"));
    TFConexionInternet d;
    // Shown and activated so that QApplication::focusWidget reports the field the dialog focused.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const EmptyCase c = GetParam();
    d.Edit1->setText(QString::fromUtf8(c.server));
    d.Edit2->setText(QString::fromUtf8(c.port));
    d.CheckBox1->setChecked(c.auth);
    d.usuario->setText(QString::fromUtf8(c.user));
    d.password->setText(QString::fromUtf8(c.pwd));
    d.Action1->click();
    EXPECT_EQ(prompts.texts(), QStringList{utf8(c.message)});
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
              QString::fromUtf8(c.focus));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(home.read(QStringLiteral("conf.bd")), before);
}

// Each case leaves one field of a pair empty. Server and port share one message, user and password
// share another, and the empty field is the one that receives focus. Test names combine the case
// index and the focus target.
INSTANTIATE_TEST_SUITE_P(Fields, ConnectionEmptyFieldTest, ::testing::Values(
    EmptyCase{"", "80", false, "", "", "Los campos servidor y puerto en la configuración del PROXY no pueden estar vacíos.", "Edit1"},
    EmptyCase{"p", "", false, "", "", "Los campos servidor y puerto en la configuración del PROXY no pueden estar vacíos.", "Edit2"},
    EmptyCase{"p", "80", true, "", "x", "Los campos usuario y contraseña en la configuración del PROXY no pueden estar vacíos.", "usuario"},
    EmptyCase{"p", "80", true, "u", "", "Los campos usuario y contraseña en la configuración del PROXY no pueden estar vacíos.", "password"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.focus); });

TEST_F(SettingsTest, PortFieldsTakeAtMostFiveDigits)
{
    guardar({});
    TFConexionInternet d;
    for (QLineEdit *e : {d.Edit2, d.puerto}) {
        e->clear();
        // Keys other than digits are not taken, and input stops at five digits: of 8, 0, 8, 0, 1,
        // 2, 3 only 80801 is kept. The same holds for the proxy port and the servlet port.
        QTest::keyClicks(e, QStringLiteral("8a0-8 0123"));
        EXPECT_EQ(e->text(), QStringLiteral("80801"));
    }
}

TEST_F(SettingsTest, TheFirstOpeningTakesTheSystemProxyAndRemovesTheMarker)
{
    guardar({});
    // The marker file under Llistats flags a first opening, which makes the dialog take the proxy
    // from http_proxy instead of from the stored settings.
    home.write(QStringLiteral("Llistats/primera.bd"), "1");
    // A value without a scheme still splits into host and port.
    qputenv("http_proxy", "sys:8000");
    {
        TFConexionInternet d;
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("sys"));
        EXPECT_EQ(d.Edit2->text(), QStringLiteral("8000"));
        // Authentication starts unticked, while the servlet fields still come from the file.
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.servidor->text(), QStringLiteral("agencia.example"));
        d.Action2->click();
    }
    // The marker is removed even though the dialog was cancelled, so the system proxy is taken
    // only on that first opening.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Llistats/primera.bd"))));
    EXPECT_EQ(leer().server, QStringLiteral("proxy.local")) << "cancelling writes nothing";
    // The next opening has no marker and shows the stored proxy again.
    TFConexionInternet again;
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("proxy.local"));
}

TEST_F(SettingsTest, ADamagedSettingsFileIsReportedAndLeftAsItWas)
{
    guardar({});
    QByteArray bytes = home.read(QStringLiteral("conf.bd"));
    // Cutting the file to 20 bytes makes it unreadable. The marker is added to show that a failed
    // read still removes it.
    bytes.truncate(20);
    home.write(QStringLiteral("conf.bd"), bytes);
    home.write(QStringLiteral("Llistats/primera.bd"), "1");
    {
        TFConexionInternet d;
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.lastText().startsWith(utf8("ERROR al leer el fichero de configuración:\n")));
    }
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Llistats/primera.bd"))));
    TFConexionInternet d;
    d.Action1->click();
    // The second dialog adds two messages to the first one, and the last is the reading error
    // raised by accept. The file keeps its damaged bytes and no plain copy appears.
    EXPECT_EQ(prompts.texts().size(), 3);
    EXPECT_TRUE(prompts.lastText().startsWith(utf8("ERROR al leer el fichero de configuración:\n")));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(home.read(QStringLiteral("conf.bd")), bytes);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("conf.xml"))));
}

// A missing full path is refused with a prompt and leaves the stored path untouched. A bare
// executable name is stored as typed, and that save keeps the servlet fields.
TEST_F(SettingsTest, TheJavaDialogStoresAnExistingPathOrJavaExeAlone)
{
    guardar({});
    vv::shell::TFJava d;
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("/usr/bin/java"));
    d.Edit1->setText(home.file(QStringLiteral("no/java")));
    d.BitBtn1->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Introduce una ruta completa correcta.")});
    EXPECT_EQ(leer().java, QStringLiteral("/usr/bin/java"));
    d.Edit1->setText(QStringLiteral("java.exe"));
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(leer().java, QStringLiteral("java.exe"));
    EXPECT_EQ(leer().servidor, QStringLiteral("agencia.example"));
    noPlainCopy();
}

// With no settings file, the dialog starts empty and refuses to save even a path that exists; it
// does not create the file.
TEST_F(SettingsTest, TheJavaDialogWithoutSettingsStaysOpenAndCreatesNothing)
{
    home.write(QStringLiteral("bin/java"), "#!");
    vv::shell::TFJava d;
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    d.Edit1->setText(home.file(QStringLiteral("bin/java")));
    d.BitBtn1->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(conf()));
}

TEST_F(SettingsTest, TheJavaDialogLeavesADamagedSettingsFileAsItWas)
{
    // Forty bytes that are not a valid settings file. Opening gives one message, the save attempt
    // gives a second, and the bytes stay as they were.
    const QByteArray damaged(40, 'z');
    home.write(QStringLiteral("conf.bd"), damaged);
    home.write(QStringLiteral("bin/java"), "#!");
    vv::shell::TFJava d;
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    d.Edit1->setText(home.file(QStringLiteral("bin/java")));
    d.BitBtn1->click();
    EXPECT_EQ(prompts.texts().size(), 2);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(home.read(QStringLiteral("conf.bd")), damaged);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("conf.xml"))));
}

// The parameter picks the dialog: true for the connection dialog, false for the Java one.
class SettingsWriteFailureTest : public SettingsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsWriteFailureTest, ASettingsFileThatCannotBeWrittenKeepsItsFormerContents)
{
    guardar({});
    const QByteArray before = home.read(QStringLiteral("conf.bd"));
    const bool conexion = GetParam();
    std::unique_ptr<QDialog> d;
    if (conexion) {
        auto c = std::make_unique<TFConexionInternet>();
        c->Edit1->setText(QStringLiteral("nou.proxy"));
        d = std::move(c);
    } else {
        auto j = std::make_unique<vv::shell::TFJava>();
        j->Edit1->setText(QStringLiteral("java.exe"));
        d = std::move(j);
    }
    // The folder is made read-only only after the dialog has loaded its settings, so the failure
    // affects the save alone.
    vvtest::SoloLectura ro(home.path());
    if (!ro.ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    if (conexion)
        static_cast<TFConexionInternet &>(*d).Action1->click();
    else
        static_cast<vv::shell::TFJava &>(*d).BitBtn1->click();
    // Exactly one message. For the connection dialog it is the same reading-error text that
    // damaged files produce.
    ASSERT_EQ(prompts.texts().size(), 1);
    if (conexion) {
        EXPECT_TRUE(prompts.lastText().startsWith(utf8("ERROR al leer el fichero de configuración:\n")));
    }
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(home.read(QStringLiteral("conf.bd")), before);
    // Listing conf* including hidden files shows that no temporary or side file was left beside
    // the settings file.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("conf*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("conf.bd")});
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SettingsWriteFailureTest, ::testing::Bool(),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param ? "Connexio" : "Java"); });

TEST_F(SettingsTest, TheDownloadButtonsOpenTheirAddresses)
{
    QList<QUrl> opened;
    // setAbridorUrl swaps the function that opens addresses and returns the old one. The old one
    // is put back right after the clicks, so an early ASSERT return cannot leave this capture of a
    // local list installed for later tests.
    auto previous = vv::shell::TFJava::setAbridorUrl([&](const QUrl &u) { opened << u; });
    vv::shell::TFJava d;
    d.Badobe->click();
    d.BJava->click();
    vv::shell::TFJava::setAbridorUrl(previous);
    // The reader download comes first and must use https; the Java download is matched by path and
    // query.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/pub/adobe/reader/win/9.x/9.0/esp/AdbeRdr90_es_ES.exe"));
    EXPECT_EQ(opened[1].path(), QStringLiteral("/webapps/download/AutoDL"));
    EXPECT_EQ(opened[1].query(), QStringLiteral("BundleId=11290"));
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
}

// Registry layout for one lookup: the product key under JavaSoft, its version subkeys, the one
// version given a JavaHome value, and the expected java path.
struct JavaCase {
    const char *base;
    QStringList versions;
    const char *withHome;
    const char *result;
};

class BuscarJavaTest : public ::testing::TestWithParam<JavaCase> {};

TEST_P(BuscarJavaTest, PicksTheGreatestVersionByTextOrder)
{
    vvtest::FakeRegistryReader reg;
    const JavaCase c = GetParam();
    const auto hk = vv::RegistryRoot::LocalMachine;
    // The JavaSoft root key always exists. The product key is added only when one is named, so the
    // last case leaves the root empty.
    reg.addKey(hk, QStringLiteral("\\SOFTWARE\\JavaSoft"));
    if (*c.base)
        reg.addKey(hk, QStringLiteral("\\SOFTWARE\\JavaSoft\\") + QString::fromUtf8(c.base));
    for (const QString &v : c.versions) {
        const QString key = QStringLiteral("\\SOFTWARE\\JavaSoft\\") + QString::fromUtf8(c.base) + QLatin1Char('\\') + v;
        reg.addKey(hk, key);
        if (v == QString::fromUtf8(c.withHome))
            reg.setValue(hk, key, QStringLiteral("JavaHome"), QStringLiteral("/opt/jre-") + v);
    }
    EXPECT_EQ(vv::shell::TFJava::BuscarJava(), QString::fromUtf8(c.result));
}

// Versions compare as text, so 1.9 beats 1.10, and the result is JavaHome plus /bin/java. The
// development-kit key is searched as well. No versions, a greatest version without JavaHome, or no
// product key all give an empty path.
INSTANTIATE_TEST_SUITE_P(Registry, BuscarJavaTest, ::testing::Values(
    JavaCase{"Java Runtime Environment", {"1.6", "1.8"}, "1.8", "/opt/jre-1.8/bin/java"},
    JavaCase{"Java Runtime Environment", {"1.10", "1.9"}, "1.9", "/opt/jre-1.9/bin/java"},
    JavaCase{"Java Development Kit", {"1.7"}, "1.7", "/opt/jre-1.7/bin/java"},
    JavaCase{"Java Runtime Environment", {}, "", ""},
    JavaCase{"Java Runtime Environment", {"1.8"}, "none", ""},
    JavaCase{"", {}, "", ""}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.versions.join(QLatin1Char(' '))); });

// One reader check: which registry branch is filled, the version it names, the expected path, the
// button pressed and the opening words of the expected warning.
struct AcrobatCase {
    const char *branch; // "apppaths", "reader", "acrobat" or "none"
    const char *readerVersion;
    const char *ruta;
    int shown; // 0 no dialog; else the button pressed: 1 or 3
    const char *warningStart;
};

class AcrobatTest : public ::testing::TestWithParam<AcrobatCase> {};

TEST_P(AcrobatTest, WarnsOnlyWithoutAReaderOrWithVersionSix)
{
    vvtest::FakeRegistryReader reg;
    // A local fake, since this suite is not built on the settings fixture.
    vvtest::FakeDialogs dialogs;
    const AcrobatCase c = GetParam();
    const auto hk = vv::RegistryRoot::LocalMachine;
    const QString branch = QString::fromUtf8(c.branch);
    if (branch == QLatin1String("apppaths"))
        reg.setValue(hk, QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe"),
                     QStringLiteral("Path"), QStringLiteral("xdg-open"));
    if (branch == QLatin1String("reader")) {
        // A lower version key sits beside the one whose installer path is set.
        reg.addKey(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader\\5.0"));
        reg.setValue(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat Reader\\") + QString::fromUtf8(c.readerVersion) +
                             QStringLiteral("\\Installer"),
                     QStringLiteral("Path"), QStringLiteral("/opt/reader/"));
    }
    if (branch == QLatin1String("acrobat")) {
        reg.addKey(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Acrobat\\") + QString::fromUtf8(c.readerVersion));
        reg.setValue(hk, QStringLiteral("\\SOFTWARE\\Adobe\\Adobe Acrobat\\") + QString::fromUtf8(c.readerVersion) +
                             QStringLiteral("\\InstallPath"),
                     QString(), QStringLiteral("/opt/acrobat"));
    }
    bool accion = false;
    // Replaced by a flag so that pressing the print-setup button can be seen without running the
    // real action; the old action is restored before the checks.
    auto previous = vv::shell::TFAcrobat::setAccionConfigurarImpresion([&] { accion = true; });
    QString texto;
    if (c.shown) {
        // When a warning is expected, the handler for the FAcrobat dialog records its text,
        // presses BitBtn1 for case 1 or BitBtn2 for case 3, and returns the dialog's result.
        dialogs.expect(QStringLiteral("FAcrobat"), [&](QDialog &d) {
            auto &a = static_cast<vv::shell::TFAcrobat &>(d);
            texto = a.textoAviso();
            (c.shown == 1 ? a.BitBtn1 : a.BitBtn2)->click();
            return a.result();
        });
    }
    QString ruta, version;
    // Returns 0 when no warning was shown, otherwise the dialog's result, and fills ruta and
    // version from the branch that matched.
    const int r = vv::shell::TFAcrobat::ComprobarAcrobat(ruta, version);
    vv::shell::TFAcrobat::setAccionConfigurarImpresion(previous);
    EXPECT_EQ(r, c.shown);
    EXPECT_EQ(ruta, QString::fromUtf8(c.ruta));
    // The print-setup action runs only when the second button closed the warning.
    EXPECT_EQ(accion, c.shown == 3);
    if (c.shown) {
        EXPECT_TRUE(texto.trimmed().startsWith(QString::fromUtf8(c.warningStart))) << texto.toStdString();
    }
    // A path found through the executable registration carries no version, and the version is
    // reported as 0.0.
    if (branch == QLatin1String("apppaths")) {
        EXPECT_EQ(version, QStringLiteral("0.0"));
    }
}

// A registered executable or a reader newer than 6 gives no warning. Version 6.0 of either product
// warns, and so does having no reader at all, whichever button is pressed. The reader path is the
// installer path plus the executable's relative path.
INSTANTIATE_TEST_SUITE_P(Registry, AcrobatTest, ::testing::Values(
    AcrobatCase{"apppaths", "", "xdg-open", 0, ""},
    AcrobatCase{"reader", "9.1", "/opt/reader/Reader/AcroRd32.exe", 0, ""},
    AcrobatCase{"reader", "6.0", "/opt/reader/Reader/AcroRd32.exe", 1, "Vostè disposa de la versió 6.0 de l'Adobe Acrobat Reader ©"},
    AcrobatCase{"acrobat", "6.0", "acrobat", 3, "Vostè disposa de la versió 6.0 de l'Adobe Acrobat ©"},
    AcrobatCase{"none", "", "", 1, "Vostè no disposa de l'Adobe Acrobat Reader ©"},
    AcrobatCase{"none", "", "", 3, "Vostè no disposa de l'Adobe Acrobat Reader ©"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, QString::fromUtf8(i.param.branch) + QLatin1Char(' ') + QString::fromUtf8(i.param.readerVersion)); });

} // namespace
