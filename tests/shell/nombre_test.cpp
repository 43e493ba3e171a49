/*
 * Tests the rules for document names and the folder removal that must stay inside a root. A
 * parameterised table feeds raw UTF-8 names to vv::nombreSolicitudValido with the verdict each
 * must get. A plain test checks how typed names are trimmed and filtered. A fixture builds a small
 * tree under a temporary program folder, with sentinel files inside and outside the "Docs" root,
 * and every removal test ends by checking that those sentinels are untouched.
 */
#include "common/testsupport.h"
#include "shell/nombresolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// One row of the table: the name as UTF-8 bytes and whether it must be accepted.
struct NameCase {
    const char *name;
    bool valid;
};

class DocumentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DocumentNameTest, AcceptsOnlyNamesThatStayInsideTheDocumentsFolder)
{
    // The name is streamed on failure so the failing row can be told apart.
    EXPECT_EQ(vv::nombreSolicitudValido(QString::fromUtf8(GetParam().name)), GetParam().valid)
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, DocumentNameTest, ::testing::Values(
    NameCase{"Sol·licitud àè", true}, NameCase{"a*b,c.d", true}, NameCase{" lead", true},
    NameCase{"", false}, NameCase{".", false}, NameCase{"..", false}, NameCase{"nom.", false},
    NameCase{"nom ", false}, NameCase{"   ", false}, NameCase{"a\tb", false}, NameCase{"a\nb", false},
    NameCase{"a/b", false}, NameCase{"a\\b", false}, NameCase{"a:b", false}, NameCase{"\x7f", false},
    // Nothing visible once the format characters are dropped: it would look empty in the list.
    NameCase{"\u200B", false}, NameCase{"\u200B\u2060\uFEFF", false}, NameCase{"\u200E \u200B", false},
    NameCase{"a\u200Bb", true}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.name); });

TEST(DocumentNameTest, TrimsBlanksAndControlsAtBothEndsOnly)
{
    EXPECT_EQ(vv::recortarNombre(QString::fromUtf8("\t  a b ·\r\n ")), QString::fromUtf8("a b ·"));
    // Zero-width space and BOM count as blanks at the ends, but the one between "a" and "b" is
    // kept.
    EXPECT_EQ(vv::recortarNombre(QString::fromUtf8("\u200B a\u200Bb \uFEFF")), QString::fromUtf8("a\u200Bb"));
    // Non-breaking space and zero-width joiner are trimmed too, so a name made only of them
    // becomes an empty string.
    EXPECT_EQ(vv::recortarNombre(QString::fromUtf8(" \u200B\u00A0\u200D ")), QString());
    // Filtering drops the quote, slash, colon, angle brackets, question mark, backslash and bar,
    // and keeps star, dot and comma.
    EXPECT_EQ(vv::filtrarNombre(QStringLiteral("a\"/:<>?\\|b*.,")), QStringLiteral("ab*.,"));
}

class SafeDeleteTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder home;
    QString root() const { return home.file(QStringLiteral("Docs")); }
    // X/sub/f.txt gives a nested, non-empty folder, so a removal has to recurse.
    void SetUp() override
    {
        QDir().mkpath(root() + QStringLiteral("/X/sub"));
        home.write(QStringLiteral("Docs/X/sub/f.txt"), "f");
        home.write(QStringLiteral("Docs/keep.txt"), "keep");
        home.write(QStringLiteral("outside/keep.txt"), "keep");
    }
    // One sentinel sits inside the root beside X and one outside it, so a removal that reaches too
    // far in either direction shows up.
    void expectSentinels() const
    {
        EXPECT_EQ(home.read(QStringLiteral("Docs/keep.txt")), QByteArray("keep"));
        EXPECT_EQ(home.read(QStringLiteral("outside/keep.txt")), QByteArray("keep"));
    }
};

TEST_F(SafeDeleteTest, DeletesAFolderInsideItsRoot)
{
    EXPECT_TRUE(vv::borrarCarpetaDentro(root() + QStringLiteral("/X"), root()));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/X")));
    expectSentinels();
}

TEST_F(SafeDeleteTest, RefusesTheRootItselfAndAnythingOutsideIt)
{
    // The root itself, dot forms that resolve to the root or its parent, a sibling reached through
    // "..", the home folder above the root and an empty path must all be refused.
    for (const QString &target : {root(), root() + QStringLiteral("/."), root() + QStringLiteral("/.."),
                                  root() + QStringLiteral("/../outside"), home.path(), QString()}) {
        EXPECT_FALSE(vv::borrarCarpetaDentro(target, root())) << target.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/X/sub/f.txt")));
    expectSentinels();
}

TEST_F(SafeDeleteTest, RemovesALinkWithoutFollowingIt)
{
    // Both links point at the folder outside the root: one sits directly under the root and one is
    // nested inside X, which is removed next.
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("outside")), root() + QStringLiteral("/L")));
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("outside")), root() + QStringLiteral("/X/inner")));
    // Removing L must remove the link, not the folder it points to; removing X must not descend
    // through "inner".
    EXPECT_TRUE(vv::borrarCarpetaDentro(root() + QStringLiteral("/L"), root()));
    EXPECT_TRUE(vv::borrarCarpetaDentro(root() + QStringLiteral("/X"), root()));
    EXPECT_FALSE(QFileInfo(root() + QStringLiteral("/L")).isSymLink());
    expectSentinels();
}

} // namespace
