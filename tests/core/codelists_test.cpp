/*
 * Checks how the code lists are read from their enciphered files. parseCodeList turns plain text
 * into entries, skipping the heading line. Each line is split at its first tab, and both parts get
 * one trailing blank. CargarListado deciphers one named file from the Llistats folder.
 * CargarListados loads three named lists into the shared codeLists() object, and it throws VvError
 * when a file is missing or cannot be deciphered.
 */
#include "core/codelists.h"

#include "common/testsupport.h"
#include "core/programfolder.h"
#include "core/tcrypto.h"
#include "core/vverror.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using vv::L_registros;
using vv::registro;

// The bytes as they would come out of deciphering, and the entries parseCodeList should give for
// them.
struct ParseCase {
    const char *name;
    QByteArray plain;
    L_registros expected;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class CodeListParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CodeListParseTest, ReadsEntriesAfterTheHeadingLine)
{
    const ParseCase &c = GetParam();
    const L_registros got = vv::parseCodeList(c.plain);
    ASSERT_EQ(got.size(), c.expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].codigo, c.expected[i].codigo) << "entry " << i;
        EXPECT_EQ(got[i].descripcion, c.expected[i].descripcion) << "entry " << i;
    }
}

// Builds an expected entry. The code is read as UTF-8 and the description is used as given.
registro r(const char *code, const QString &desc) { return registro{QString::fromUtf8(code), desc}; }

// The final line break adds no empty entry, but an empty line between entries gives one whose
// parts are a lone blank each. The last case feeds Windows ANSI bytes, checking that the text is
// not read as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Lines, CodeListParseTest,
    ::testing::Values(
        ParseCase{"HeadingOnly", "Codi\tDescripcio\r\n", {}},
        ParseCase{"EmptyFile", "", {}},
        ParseCase{"EachPartGetsOneBlank", "h\r\n01\tAgricultura\r\n",
                  {r("01 ", QStringLiteral("Agricultura "))}},
        ParseCase{"LineWithoutTabHasEmptyCode", "h\r\nSECCIO A\r\n",
                  {r(" ", QStringLiteral("SECCIO A "))}},
        ParseCase{"FurtherTabsStayInTheDescription", "h\r\n1.1\ta\tb\r\n",
                  {r("1.1 ", QStringLiteral("a\tb "))}},
        ParseCase{"LastLineWithoutLineEnd", "h\r\nA\tx\r\nB\ty",
                  {r("A ", QStringLiteral("x ")), r("B ", QStringLiteral("y "))}},
        ParseCase{"BareLineFeeds", "h\nA\tx\nB\ty\n",
                  {r("A ", QStringLiteral("x ")), r("B ", QStringLiteral("y "))}},
        ParseCase{"EmptyLineInTheMiddle", "h\r\nA\tx\r\n\r\nB\ty\r\n",
                  {r("A ", QStringLiteral("x ")), r(" ", QStringLiteral(" ")), r("B ", QStringLiteral("y "))}},
        ParseCase{"WindowsAnsiText", QByteArray("h\r\n9\tCol\xb7laboraci\xf3 \x80\r\n"),
                  {r("9 ", QString::fromUtf8("Col·laboració € "))}}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

class CodeListFileTest : public ::testing::Test {
protected:
    void writeList(const QString &name, const QByteArray &plain)
    {
        // Writes the list the way CargarListado expects it: enciphered, under Llistats with the
        // .bd ending, in the temporary program folder.
        vv::TCrypto().encryptToFile(plain, folder.file(QStringLiteral("Llistats/") + name + QStringLiteral(".bd")));
    }
    vvtest::TempProgramFolder folder;
};

TEST_F(CodeListFileTest, LoadsTheThreeListsWithoutLeavingPlainCopies)
{
    writeList(QStringLiteral("IAE98"), "Epigraf\tActivitat\r\n1\tENERGIA I AIGUA\r\n");
    writeList(QStringLiteral("cnae"), "Codi\tActivitat\r\n01\tAgricultura\r\n02\tSilvicultura\r\n");
    // The "fi" line has no tab, so it is an entry with an empty code, and CodisSIC ends with three
    // entries.
    writeList(QStringLiteral("CodisSIC"), "Codi\tDescripcio\r\n1.1\tGrup\r\n1.1.1\tCamp\r\nfi\r\n");

    vv::CargarListados();

    const vv::CodeLists &lists = vv::codeLists();
    ASSERT_EQ(lists.ListaIAE.size(), 1);
    EXPECT_EQ(lists.ListaIAE[0].descripcion, QStringLiteral("ENERGIA I AIGUA "));
    ASSERT_EQ(lists.ListaCnae.size(), 2);
    EXPECT_EQ(lists.ListaCnae[1].codigo, QStringLiteral("02 "));
    ASSERT_EQ(lists.ListaCodisSIC.size(), 3);
    EXPECT_EQ(lists.ListaCodisSIC[1].codigo, QStringLiteral("1.1.1 "));

    // Only the three enciphered files remain after loading, so the deciphered text was not left on
    // disk.
    QStringList left = QDir(folder.path() + QStringLiteral("/Llistats")).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("CodisSIC.bd"), QStringLiteral("IAE98.bd"), QStringLiteral("cnae.bd")}));
}

TEST_F(CodeListFileTest, AMissingListStopsWithATextNamingItsFile)
{
    // Only IAE98 exists, so loading must stop at a missing list. The message must name the file,
    // cnae.bd.
    writeList(QStringLiteral("IAE98"), "h\r\n1\tx\r\n");
    try {
        vv::CargarListados();
        FAIL() << "no failure";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("cnae.bd"))) << e.text().toStdString();
    }
}

TEST_F(CodeListFileTest, AFileTooShortToDecipherFails)
{
    // Raw bytes too short to decipher must throw, not give an empty list.
    folder.write(QStringLiteral("Llistats/cnae.bd"), QByteArray("short"));
    EXPECT_THROW(vv::CargarListado(QStringLiteral("cnae")), VvError);
}

TEST_F(CodeListFileTest, TheListFolderIsFoundWhateverItsCase)
{
    // The folder is written in lower case here, and CargarListado still finds it.
    vv::TCrypto().encryptToFile("h\r\nA\tx\r\n", folder.file(QStringLiteral("llistats/cnae.bd")));
    EXPECT_EQ(vv::CargarListado(QStringLiteral("cnae")).size(), 1);
}

} // namespace
