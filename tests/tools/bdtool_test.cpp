/*
 * These tests run the built bdtool executable as a child process and check what it leaves on disk,
 * its exit code and its error text. Encryption must produce output that TCrypto decrypts back to
 * the same bytes, and decryption must restore the original file. Truncated input, a missing file,
 * an unknown command and an empty command line must all exit non-zero. The build must also place
 * an encrypted settings file and the first-run marker where the program reads them.
 */
#include "core/tcrypto.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace {

struct ToolRun {
    int exitCode;
    QString errorText;
};

// Returns -1 for both cases that are not a normal finish, a run longer than 30 s and an abnormal
// exit, so the tests only compare the exit code with 0. The error text is stderr in the local
// 8-bit encoding, trimmed.
ToolRun bdtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VV_BUILD_DIR "/bin/bdtool"), args);
    if (!p.waitForFinished(30000))
        return {-1, "did not run"};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

TEST(BdToolTest, EncryptsInTheSystemFormatAndDecryptsBack)
{
    vvtest::TempProgramFolder folder;
    const QByteArray plain("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><java><valor/></java></ini>");
    folder.write("conf.xml", plain);
    ASSERT_EQ(bdtool({"encrypt", folder.file("conf.xml"), folder.file("conf.bd")}).exitCode, 0);
    const QByteArray enc = folder.read("conf.bd");
    // The encrypted file is exactly 24 bytes longer than the plain one, whatever its length: an
    // N-byte input gives N+24 bytes.
    EXPECT_EQ(enc.size(), plain.size() + 24);
    EXPECT_EQ(vv::TCrypto().DesencriptarStream(enc), plain);
    ASSERT_EQ(bdtool({"decrypt", folder.file("conf.bd"), folder.file("back.xml")}).exitCode, 0);
    EXPECT_EQ(folder.read("back.xml"), plain);
}

TEST(BdToolTest, FailuresExitNonZeroWithTheErrorText)
{
    vvtest::TempProgramFolder folder;
    folder.write("short.bd", QByteArray(10, 'x'));
    const ToolRun truncated = bdtool({"decrypt", folder.file("short.bd"), folder.file("out")});
    EXPECT_NE(truncated.exitCode, 0);
    EXPECT_EQ(truncated.errorText, QString::fromUtf8("Error de lectura: les dades xifrades són incompletes."));
    // A failed decryption must leave no partial output file behind.
    EXPECT_FALSE(QFile::exists(folder.file("out")));

    const ToolRun missing = bdtool({"encrypt", folder.file("none.xml"), folder.file("out")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.errorText.startsWith("No es pot obrir el fitxer")) << missing.errorText.toStdString();

    // An unknown command and an empty argument list must both be refused.
    EXPECT_NE(bdtool({"scramble", "a", "b"}).exitCode, 0);
    EXPECT_NE(bdtool({}).exitCode, 0);
}

TEST(BdToolTest, TheBuildShipsAnEncryptedSettingsFile)
{
    QFile shipped(QStringLiteral(VV_BUILD_DIR "/app/conf.bd"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray plain = vv::TCrypto().DesencriptarStream(shipped.readAll());
    EXPECT_TRUE(plain.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << plain.left(40).toStdString();
    EXPECT_TRUE(plain.contains("<servlet>"));
}

// Its presence makes the first opening of the connection dialog take the system's proxy.
TEST(BdToolTest, TheBuildShipsTheFirstRunMarker)
{
    QFile marker(QStringLiteral(VV_BUILD_DIR "/app/Llistats/primera.bd"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // This checks only that the marker decrypts without throwing; its content is not compared.
    EXPECT_NO_THROW(vv::TCrypto().DesencriptarStream(marker.readAll()));
}

} // namespace
