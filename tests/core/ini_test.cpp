/*
 * Tests the settings file conf.bd in a temporary program folder, which is stored encrypted with
 * TCrypto. readSettings decrypts and parses it into an XmlDocument. GetIni gives typed access to
 * its groups, adding a missing element only when it is asked for. changeSettings runs a function
 * over the groups and writes the result back encrypted. The tests cover the shipped layout, the
 * kept XML declaration, and errors for missing, plain, foreign and truncated files that leave the
 * file unchanged. They also cover the owner-only plain copy that PlainSettingsCopy makes and
 * removes.
 */
#include "core/ini.h"

#include "core/tcrypto.h"
#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vv;

namespace {

// Holds every group and field of the shipped layout, including an escaped ampersand and empty
// elements, so a read can be compared byte for byte with it.
const QByteArray kFull(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy><activo>si</activo><server>proxy.lan</server>"
    "<pport>3128</pport><autentificacion>si</autentificacion><user>u</user><pwd>p&amp;w</pwd></proxy>"
    "<servlet><servidor>localhost</servidor><puerto>8080</puerto><obtener>/o</obtener><procesar>/p</procesar>"
    "<registrar/><datosempresa/><modo>True</modo></servlet><acrobat><valor/></acrobat><java><valor/></java></ini>");

// Writes plain XML as the program would find it, encrypted under the name conf.bd.
void install(const vvtest::TempProgramFolder &folder, const QByteArray &plain)
{
    folder.write("conf.bd", TCrypto().EncriptarStream(plain));
}

// Decrypts the stored file so a test can inspect exactly what a change wrote.
QByteArray storedPlain(const vvtest::TempProgramFolder &folder)
{
    return TCrypto().DesencriptarStream(folder.read("conf.bd"));
}

TEST(IniTest, ReadsEveryGroupOfTheShippedLayout)
{
    vvtest::TempProgramFolder folder;
    install(folder, kFull);
    XmlDocument doc = readSettings();
    TXMLIniType ini = GetIni(doc);
    EXPECT_EQ(ini.Get_Proxy().Get_Pwd(), "p&w");
    EXPECT_EQ(ini.Get_Proxy().Get_Pport(), "3128");
    EXPECT_EQ(ini.Get_Servlet().Get_Procesar(), "/p");
    EXPECT_EQ(ini.Get_Servlet().Get_Modo(), "True");
    EXPECT_EQ(ini.Get_Java().Get_Valor(), "");
    // Reading alone changes nothing: the document serializes back to the installed bytes.
    EXPECT_EQ(doc.toBytes(), kFull);
}

TEST(IniTest, AFileWithoutSomeGroupsLoadsAndOnlyAccessAddsThem)
{
    vvtest::TempProgramFolder folder;
    install(folder, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><java><valor>/usr/bin/java</valor></java></ini>");
    XmlDocument doc = readSettings();
    TXMLIniType ini = GetIni(doc);
    EXPECT_EQ(ini.Get_Java().Get_Valor(), "/usr/bin/java");
    EXPECT_EQ(ini.Get_Servlet().Get_Servidor(), "");
    // Group acrobat was never asked for, so it was not added, while the servlet access appended an
    // empty servidor inside a new servlet group.
    EXPECT_EQ(doc.root()->find("acrobat"), nullptr);
    EXPECT_TRUE(doc.toBytes().endsWith("<java><valor>/usr/bin/java</valor></java><servlet><servidor/></servlet></ini>"));
}

TEST(IniTest, AChangeIsStoredEncryptedWithNoPlainCopyLeft)
{
    vvtest::TempProgramFolder folder;
    install(folder, kFull);
    const QByteArray before = folder.read("conf.bd");
    changeSettings([](TXMLIniType ini) {
        ini.Get_Proxy().Set_Autentificacion("no");
        ini.Get_Proxy().Set_User("");
        ini.Get_Proxy().Set_Pwd("");
        ini.Get_Java().Set_Valor("/opt/java/bin/java");
    });
    EXPECT_NE(folder.read("conf.bd").left(24), before.left(24)); // fresh salt and IV
    EXPECT_FALSE(folder.read("conf.bd").startsWith("<?xml"));
    const QByteArray plain = storedPlain(folder);
    // Cleared values are written as empty elements.
    EXPECT_TRUE(plain.contains("<autentificacion>no</autentificacion><user/><pwd/>"));
    EXPECT_TRUE(plain.contains("<java><valor>/opt/java/bin/java</valor></java>"));
    // Only conf.bd is left in the folder: the change leaves behind no temporary or plain file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"conf.bd"});
}

TEST(IniTest, TheDeclarationOfTheShippedFileIsKept)
{
    vvtest::TempProgramFolder folder;
    install(folder, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ini><proxy><user>Jos\xE9</user></proxy></ini>");
    changeSettings([](TXMLIniType ini) { ini.Get_Proxy().Set_Pwd(QString::fromUtf8("ñ")); });
    // The ISO-8859-1 declaration survives, and the new value is written in that encoding rather
    // than in UTF-8.
    EXPECT_EQ(storedPlain(folder),
              QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ini><proxy><user>Jos\xE9</user><pwd>\xF1</pwd></proxy></ini>"));
}

TEST(IniTest, AMissingOrForeignFileIsAClearErrorAndChangesNothing)
{
    vvtest::TempProgramFolder folder;
    EXPECT_FALSE(settingsFileExists());
    try {
        readSettings();
        ADD_FAILURE() << "no error";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().startsWith("No es pot obrir el fitxer \"")) << e.text().toStdString();
    }
    EXPECT_THROW(changeSettings([](TXMLIniType) {}), VvError);
    // Neither the failed read nor the failed change creates the file.
    EXPECT_FALSE(settingsFileExists()); // never created

    folder.write("conf.bd", kFull); // plain, not encrypted
    EXPECT_THROW(readSettings(), VvError);
    // Encrypted correctly but with another root than ini, so it is refused.
    install(folder, "<solicitud/>");
    EXPECT_THROW(readSettings(), VvError);
    const QByteArray before = folder.read("conf.bd");
    EXPECT_THROW(changeSettings([](TXMLIniType) {}), VvError);
    EXPECT_EQ(folder.read("conf.bd"), before);
}

TEST(IniTest, ATruncatedSettingsFileIsAnErrorAndIsNotRewritten)
{
    vvtest::TempProgramFolder folder;
    const QByteArray good = TCrypto().EncriptarStream(kFull);
    // Cuts at 0, 10, 24 (the salt and IV length the earlier test compares), half, and one byte
    // short; each must be refused by both read and change, with the bytes left as they were.
    for (const qsizetype size : {qsizetype(0), qsizetype(10), qsizetype(24), good.size() / 2, good.size() - 1}) {
        folder.write("conf.bd", good.left(size));
        EXPECT_THROW(readSettings(), VvError) << size;
        EXPECT_THROW(changeSettings([](TXMLIniType ini) { ini.Get_Java().Set_Valor("x"); }), VvError) << size;
        EXPECT_EQ(folder.read("conf.bd"), good.left(size)) << size;
    }
}

TEST(IniTest, AFailingChangeLeavesThePreviousFile)
{
    vvtest::TempProgramFolder folder;
    install(folder, kFull);
    const QByteArray before = folder.read("conf.bd");
    EXPECT_THROW(changeSettings([](TXMLIniType ini) {
                     ini.Get_Java().Set_Valor("x");
                     throw VvError("interrupted");
                 }),
                 VvError);
    // The lambda throws before it returns, so nothing is written and the earlier file stays byte
    // for byte.
    EXPECT_EQ(folder.read("conf.bd"), before);
}

TEST(IniTest, ThePlainInterfaceCopyIsOwnerOnlyAndGoesAway)
{
    vvtest::TempProgramFolder folder;
    install(folder, kFull);
    QString path;
    {
        PlainSettingsCopy copy;
        path = copy.path();
        EXPECT_EQ(QFileInfo(path).fileName(), "conf.xml");
        EXPECT_EQ(folder.read("conf.xml"), kFull);
        // Neither the group nor others may read the decrypted copy.
        EXPECT_FALSE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    }
    // The copy's destructor deletes the plain file.
    EXPECT_FALSE(QFile::exists(path));
    folder.write("conf.xml", "left over");
    // Cleans a conf.xml left by an earlier run, as when a copy was never destroyed.
    removeStalePlainSettings();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(IniTest, TheShippedSettingsSourceHasEveryGroup)
{
    // Reads the plain source the shipped file is built from, so a group dropped from it fails
    // here.
    XmlDocument doc = XmlDocument::load(QStringLiteral(VV_SOURCE_DIR "/data/bd/conf.xml"));
    const XmlElement *root = doc.root();
    ASSERT_EQ(root->name(), "ini");
    for (const char *g : {"proxy", "servlet", "acrobat", "java"})
        EXPECT_NE(root->find(g), nullptr) << g;
    EXPECT_EQ(GetIni(doc).Get_Servlet().Get_Modo(), "True");
}

} // namespace
