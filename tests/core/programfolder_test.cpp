#include "core/programfolder.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ProgramFolderTest, FindsFoldersWithoutRegardToCase)
{
    vvtest::TempProgramFolder home;
    QDir(home.path()).mkpath(QStringLiteral("Llistats"));
    EXPECT_EQ(vv::programPath(QStringLiteral("llistats\\cnae.bd")), home.path() + QStringLiteral("/Llistats/cnae.bd"));
    EXPECT_EQ(vv::programPath(QStringLiteral("Nou/x")), home.path() + QStringLiteral("/Nou/x"));
}
