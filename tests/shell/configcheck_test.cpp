/*
 * Tests the central configuration panel. Its check button runs the program folder's CheckConfig
 * from that folder, passing check.xml, while a plain conf.xml sits beside it. In every case
 * tested, both plain files are gone after the click. An absent checker, or missing or damaged
 * settings, gives exactly one error prompt and leaves the panel enabled. The file also covers the
 * check-config XML binding and the print-settings button's Java dialog.
 */
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/ini.h"
#include "shell/configcheck.h"
#include "shell/tfjava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ConfigCheckTest : public ::testing::Test {
protected:
    // Temporary program folder: conf.bd, the CheckConfig script and every file the script records
    // live here.
    vvtest::TempProgramFolder home;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogs;

    // Writes a valid conf.bd holding one set value, so the check has readable settings to start
    // from.
    void settings() const
    {
        vv::XmlDocument doc;
        vv::GetIni(doc).Get_Proxy().Set_Pwd(QStringLiteral("secret"));
        vv::writeSettings(doc, QDir(home.path()).filePath(QStringLiteral("conf.bd")));
    }
    // A checker that records what it was given: the file, its folder and the plain settings'
    // permissions while it runs.
    void checker() const
    {
        // Each line leaves a seen_* file behind, since the panel's own view of the run is
        // otherwise invisible to the test.
        home.write(QStringLiteral("CheckConfig"),
                   "#!/bin/sh\n"
                   "pwd > seen_dir\n"
                   "echo \"$1\" > seen_arg\n"
                   "cp \"$1\" seen_check.xml\n"
                   "stat -c %a conf.xml > seen_conf_mode\n");
        // Without the owner execute bit the panel could not run the script as a program.
        QFile(home.file(QStringLiteral("CheckConfig")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Both plain files must be gone once the click returns, whether the check worked or failed.
    void expectNoPlainFiles() const
    {
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("check.xml"))));
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("conf.xml"))));
    }
};

TEST_F(ConfigCheckTest, RunsTheCheckerOnItsFileAndLeavesNoPlainFiles)
{
    settings();
    checker();
    vv::shell::TFConfcentral panel;
    panel.Bcomprovar->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_EQ(QDir(QString::fromUtf8(home.read(QStringLiteral("seen_dir")).trimmed())).canonicalPath(),
              QDir(home.path()).canonicalPath());
    EXPECT_EQ(home.read(QStringLiteral("seen_arg")).trimmed(), QByteArray("check.xml"));
    // Octal 600 means owner read/write only, checked while the plain settings exist during the
    // run.
    EXPECT_EQ(home.read(QStringLiteral("seen_conf_mode")).trimmed(), QByteArray("600"));
    // Compared byte for byte, so any change to the declaration or element order fails here.
    EXPECT_EQ(home.read(QStringLiteral("seen_check.xml")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><idioma>cat</idioma>"
                         "<Acrobat><check>S</check><version>5.0</version></Acrobat>"
                         "<Java><check>S</check><version>1.4</version></Java></CheckConfig>"));
    expectNoPlainFiles();
}

TEST_F(ConfigCheckTest, AMissingCheckerIsReportedAndCleanedUp)
{
    settings();
    vv::shell::TFConfcentral panel;
    panel.Bcomprovar->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Error:Error ejecutando comando.")});
    EXPECT_EQ(prompts.records().first().icon, vv::PromptIcon::Error);
    EXPECT_TRUE(panel.isEnabled());
    expectNoPlainFiles();
}

TEST_F(ConfigCheckTest, MissingOrDamagedSettingsStopTheCheckBeforeTheCheckerRuns)
{
    checker();
    // Pass 0 has no conf.bd at all; pass 1 has 40 bytes of 'z', which is not a readable settings
    // file.
    for (int damaged = 0; damaged < 2; ++damaged) {
        if (damaged)
            home.write(QStringLiteral("conf.bd"), QByteArray(40, 'z'));
        // The prompter is shared by both passes, so it is emptied to count only this pass's
        // prompt.
        prompts.clear();
        vv::shell::TFConfcentral panel;
        panel.Bcomprovar->click();
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Error:")));
        // seen_arg would exist only if the checker had run.
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("seen_arg"))));
        expectNoPlainFiles();
    }
}

TEST_F(ConfigCheckTest, TheBindingCreatesMissingChildrenInOrder)
{
    vv::XmlDocument doc;
    const auto check = vv::checkxml::GetCheckConfig(doc);
    const auto url = check.Get_Urls().Add();
    url.Get_Parametros().Add().Set_Nombre(QStringLiteral("a"));
    url.Set_Servidor(QStringLiteral("s"));
    check.Get_Certificados().Add().Set_Huella(QStringLiteral("h"));
    // Insert(0) places the new url before the one added earlier, which is why the expected XML
    // starts with ruta.
    check.Get_Urls().Insert(0).Set_Ruta(QStringLiteral("/r"));
    EXPECT_EQ(check.Get_Urls().Count(), 2);
    EXPECT_EQ(check.Get_Urls().Get_Item(0).Get_Ruta(), QStringLiteral("/r"));
    EXPECT_EQ(check.Get_Urls().Get_Item(1).Get_Parametros().Get_Item(0).Get_Nombre(), QStringLiteral("a"));
    EXPECT_EQ(doc.root()->toXml(),
              QStringLiteral("<CheckConfig><urls><url><ruta>/r</ruta></url><url><parametros><parametro><nombre>a</nombre>"
                             "</parametro></parametros><servidor>s</servidor></url></urls><Certificados><certificado>"
                             "<huella>h</huella></certificado></Certificados></CheckConfig>"));
}

TEST_F(ConfigCheckTest, PrintSettingsOpenTheJavaDialogCaptionedConfiguracio)
{
    vv::shell::TFConfcentral panel;
    QString caption;
    // Rejecting closes the dialog at once; the test needs only the title it was given.
    dialogs.expect(QStringLiteral("FJava"), [&](QDialog &d) {
        caption = d.windowTitle();
        return int(QDialog::Rejected);
    });
    panel.BConfImp->click();
    EXPECT_EQ(caption, QString::fromUtf8("Configuració"));
}

} // namespace
