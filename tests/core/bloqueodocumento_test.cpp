// One running program at a time holds a document for writing.
#include "core/bloqueodocumento.h"

#include "core/fileutil.h"
#include "core/vverror.h"
#include "tests/common/discople.h"
#include "tests/common/otroprograma.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

class BloqueoDocumentoTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder folder;
    QString doc() const { return folder.path() + QStringLiteral("/Sol·licituds/Doc.qvd"); }
    void SetUp() override { folder.write(QStringLiteral("Sol·licituds/Doc.qvd"), "x"); }
};

TEST_F(BloqueoDocumentoTest, WhileAnotherProgramHoldsTheDocumentItIsInUseAndTakenOverOnceThatProgramIsGone)
{
    vvtest::OtroPrograma otro(doc());
    ASSERT_TRUE(otro.ok());
    try {
        vv::BloqueoDocumento bloqueo(doc(), QStringLiteral("Doc"));
        FAIL() << "took a document another program holds";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), vv::textoDocumentoEnUso(QStringLiteral("Doc")));
        EXPECT_EQ(e.detail(), e.text());
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("en ús")));
    }
    otro.matar(); // its lock file stays, as a killed program leaves it
    ASSERT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    EXPECT_NO_THROW(vv::BloqueoDocumento bloqueo(doc(), QStringLiteral("Doc")));
}

TEST_F(BloqueoDocumentoTest, TheProgramsOwnHoldersShareTheLockAndTheLastOneReleasesIt)
{
    auto primero = std::make_unique<vv::BloqueoDocumento>(doc(), QStringLiteral("Doc"));
    auto segundo = std::make_unique<vv::BloqueoDocumento>(doc(), QStringLiteral("Doc"));
    primero.reset();
    EXPECT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    {
        vvtest::OtroPrograma otro(doc());
        EXPECT_FALSE(otro.ok()); // still held by this program
    }
    segundo.reset();
    EXPECT_FALSE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    vvtest::OtroPrograma otro(doc());
    EXPECT_TRUE(otro.ok());
}

TEST_F(BloqueoDocumentoTest, TheLockIsHiddenBesideTheDocumentAndIsNoDocumentItself)
{
    const QString lock = vv::rutaBloqueo(doc());
    EXPECT_EQ(QFileInfo(lock).absolutePath(), QFileInfo(doc()).absolutePath());
    EXPECT_TRUE(QFileInfo(lock).fileName().startsWith(QLatin1Char('.')));
    EXPECT_FALSE(lock.endsWith(QStringLiteral(".qvd")));
    // A document name at the file system's limit still has a lock that fits, its own.
    const QString largo = folder.path() + "/Sol·licituds/" + QString(125, QChar(u'\u00e7')) + ".qvd";
    const QString otro = folder.path() + "/Sol·licituds/" + QString(124, QChar(u'\u00e7')) + "d.qvd";
    EXPECT_LE(QFile::encodeName(QFileInfo(vv::rutaBloqueo(largo)).fileName()).size(), 255 - 7);
    EXPECT_NE(vv::rutaBloqueo(largo), vv::rutaBloqueo(otro));
    folder.write("Sol·licituds/" + QString(125, QChar(u'\u00e7')) + ".qvd", "x");
    EXPECT_NO_THROW(vv::BloqueoDocumento bloqueo(largo, QStringLiteral("llarg")));
}

// A lock left by a program that is gone is taken over by way of new files beside it. On a full
// disk that cannot be done: the user is told that the disk is full, never that another program
// has the document open. Once there is room it is taken over.
TEST(BloqueoDiscoPleTest, AStaleLockOnAFullDiskSaysTheDiskIsFullNotThatAnotherProgramHasIt)
{
    vvtest::DiscoPle disco(256);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString doc = disco.path() + QStringLiteral("/Doc.qvd");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    vvtest::OtroPrograma(doc).matar();
    ASSERT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc)));
    disco.omplir(0);

    const QString texto = vvtest::textoDelFallo([&] { vv::BloqueoDocumento bloqueo(doc, QStringLiteral("Doc")); });
    EXPECT_EQ(texto, QString::fromUtf8("No es pot reservar la sol·licitud 'Doc' per a aquest programa.\n")
                         + vv::causaFallo(ENOSPC, vv::rutaBloqueo(doc), vv::OperacionFichero::Escribir));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("' és ple")) && texto.contains(disco.path())) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("altre programa"))) << texto.toStdString();
    EXPECT_EQ(disco.contingut(), (QStringList{vv::rutaBloqueo(doc).mid(disco.path().size() + 1), QStringLiteral("Doc.qvd")}));

    disco.alliberar();
    EXPECT_NO_THROW(vv::BloqueoDocumento bloqueo(doc, QStringLiteral("Doc")));
}

} // namespace
