// The Java check at the main window's creation, through the shell's own services.
#include "common/fakeprompter.h"
#include "common/fakeregistryreader.h"
#include "common/testsupport.h"
#include "core/ini.h"
#include "shell/shellservices.h"
#include "shell/tfprincipal.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kSinJava = QString::fromUtf8(
    "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests formularis;sense aquest producte "
    "l'aplicació no pot generar els formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar Java.");

struct CasoJava {
    const char *nombre;
    bool enRegistro;    // a Java runtime in the registry
    bool conAjustes;    // "conf.bd" exists
    bool encontrado;    // what the check answers
    bool guardaRuta;    // the found path ends up in the settings
};

class ComprobacionJavaTest : public ::testing::TestWithParam<CasoJava> {
protected:
    vvtest::TempProgramFolder home;
    vvtest::FakePrompter prompter;
    vvtest::FakeRegistryReader registro;

    QString conf() const { return QDir(home.path()).filePath(QStringLiteral("conf.bd")); }
    QString javaGuardado() const
    {
        vv::XmlDocument doc = vv::readSettings(conf());
        return vv::GetIni(doc).Get_Java().Get_Valor();
    }
};

TEST_P(ComprobacionJavaTest, StoresTheFoundPathOrSaysSoAtCreation)
{
    const CasoJava c = GetParam();
    const QString jre = home.file(QStringLiteral("jre"));
    home.write(QStringLiteral("jre/bin/java"), "#!");
    const auto hk = vv::RegistryRoot::LocalMachine;
    if (c.enRegistro)
        registro.setValue(hk, QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8"), QStringLiteral("JavaHome"),
                          jre);
    if (c.conAjustes) {
        vv::XmlDocument doc;
        vv::GetIni(doc).Get_Java().Set_Valor(QStringLiteral("/antiga/java"));
        vv::writeSettings(doc, conf());
    }

    vv::shell::ShellServices servicios;
    vv::shell::OnlineRoute ruta;
    vv::shell::TFPrincipal principal(servicios, ruta);

    EXPECT_EQ(prompter.texts(), c.encontrado ? QStringList{} : QStringList{kSinJava});
    EXPECT_EQ(QFileInfo::exists(conf()), c.conAjustes);
    if (c.conAjustes) {
        EXPECT_EQ(javaGuardado(), c.guardaRuta ? QDir(jre).filePath(QStringLiteral("bin/java")) : QStringLiteral("/antiga/java"));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("conf.xml"))));
}

INSTANTIATE_TEST_SUITE_P(Casos, ComprobacionJavaTest,
                         ::testing::Values(CasoJava{"JavaFoundIsStored", true, true, true, true},
                                           CasoJava{"NoJavaKeepsTheStoredPath", false, true, false, false},
                                           CasoJava{"WithoutSettingsNothingIsCreated", true, false, true, false}),
                         [](const auto &info) { return std::string(info.param.nombre); });

// Every start stores the Java path it finds: on a read-only or full program folder that failed,
// and every start said "conf.bd" could not be written, though nothing in it had to change.
TEST(ComprobacionJavaSinCambios, AStartThatFindsTheStoredPathLeavesTheSettingsFileAlone)
{
    vvtest::TempProgramFolder home;
    vvtest::FakePrompter prompter;
    vvtest::FakeRegistryReader registro;
    const QString jre = home.file(QStringLiteral("jre"));
    home.write(QStringLiteral("jre/bin/java"), "#!");
    registro.setValue(vv::RegistryRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8"),
                      QStringLiteral("JavaHome"), jre);
    const QString conf = QDir(home.path()).filePath(QStringLiteral("conf.bd"));
    vv::XmlDocument doc;
    vv::GetIni(doc).Get_Java().Set_Valor(QDir(jre).filePath(QStringLiteral("bin/java")));
    vv::writeSettings(doc, conf);
    const QByteArray antes = home.read(QStringLiteral("conf.bd"));

    vv::shell::ShellServices servicios;
    vv::shell::OnlineRoute ruta;
    vv::shell::TFPrincipal principal(servicios, ruta);

    EXPECT_EQ(prompter.texts(), QStringList{});
    // Written again, it would carry a fresh salt.
    EXPECT_EQ(home.read(QStringLiteral("conf.bd")), antes);
}

} // namespace
