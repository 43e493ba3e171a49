#include "core/atomicfile.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(AtomicFileTest, ReplacesTheContentAndLeavesNoTemporaryFile)
{
    vvtest::TempProgramFolder folder;
    folder.write("a.bd", "old");
    vv::writeFileAtomically(folder.file("a.bd"), "new content");
    EXPECT_EQ(folder.read("a.bd"), QByteArray("new content"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"a.bd"});
}

TEST(AtomicFileTest, AFailedSaveLeavesThePreviousFile)
{
    // A name at the length limit leaves no room for the temporary name, so the save fails
    // before it touches the file (this holds for every user, root included).
    vvtest::TempProgramFolder folder;
    const QString name = QString(250, QLatin1Char('d')) + ".qvd";
    folder.write(name, "old");
    const QString path = folder.file(name);
    try {
        vv::writeFileAtomically(path, "new");
        ADD_FAILURE() << "no error";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot create file \"%1\".").arg(path)));
    }
    EXPECT_EQ(folder.read(name), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

TEST(AtomicFileTest, AMissingFolderIsAClearError)
{
    vvtest::TempProgramFolder folder;
    EXPECT_THROW(vv::writeFileAtomically(folder.path() + "/none/a.bd", "x"), VvError);
    EXPECT_THROW(vv::readWholeFile(folder.path() + "/none.bd"), VvError);
}

TEST(AtomicFileTest, OwnerOnlyFilesAreNotReadableByOthers)
{
    vvtest::TempProgramFolder folder;
    vv::writeOwnerOnlyFile(folder.file("conf.xml"), "<ini/>");
    const auto perms = QFileInfo(folder.file("conf.xml")).permissions();
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST(AtomicFileTest, TheRemoverDeletesOnScopeExitUnlessReleased)
{
    vvtest::TempProgramFolder folder;
    folder.write("t1", "x");
    folder.write("t2", "x");
    {
        vv::ScopedFileRemover a(folder.file("t1"));
        vv::ScopedFileRemover b(folder.file("t2"));
        b.release();
    }
    EXPECT_FALSE(QFile::exists(folder.file("t1")));
    EXPECT_TRUE(QFile::exists(folder.file("t2")));
}

} // namespace
