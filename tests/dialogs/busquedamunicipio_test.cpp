/*
 * Tests the postal-code lookup, which reads an encrypted Windows-1252 tab-separated list from the
 * program folder and fills a municipality and a comarca, or opens the Fpobl chooser when several
 * lines share the code. Each lookup test builds a temporary program folder, writes the list with
 * writeList and installs FakeDialogs, so any dialog that is not expected fails the test. It then
 * calls BuscarMunicipio and checks NumCoincidencias and the two out-parameters. When the chooser
 * runs, the choice is read back from Fpobl(), not from the out-parameters. Later tests cover
 * TFpobl's text comparison, its typing-driven selection and the shipped cp.tsv list.
 */
#include "dialogs/busquedamunicipio.h"

#include "common/fakedialogs.h"
#include "common/listadanada.h"
#include "common/testsupport.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/tcrypto.h"
#include "dialogs/tfpobl.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vv::dialogs;

namespace {

// Heading, data lines and a trailer line that is never a data row.
const QString kList = QStringLiteral(
    "CP\tMunicipi\tComarca\r\n"
    "08001\tBarcelona\tBarcelonès\r\n"
    "8500\tVic\tOsona\r\n"
    "17100\tLa Bisbal d'Empordà\tBaix Empordà\r\n"
    "25001\tLleida\tSegrià\r\n"
    "17100\tCorçà\tBaix Empordà\r\n"
    "\tSense codi\tCap\r\n"
    "17100\tCruïlles, Monells i Sant Sadurní de l'Heura\tBaix Empordà\r\n"
    "99999\tDarrera\tCap\r\n");

// Encodes the text as Windows-1252 and encrypts it with TCrypto into Llistats/cp.bd of the
// temporary folder, which is the file BuscarMunicipio reads.
void writeList(const vvtest::TempProgramFolder &folder, const QString &text = kList)
{
    vv::TCrypto().encryptToFile(vv::cp1252::encode(text), folder.file(QStringLiteral("Llistats/cp.bd")));
}

// One lookup scenario: matches is the expected NumCoincidencias, and "prev" in the expected
// strings means the lookup left the out-parameter untouched.
struct LookupCase {
    const char *name;
    QString code;
    int matches;
    QString municipality, comarca; // after the lookup, with "prev" passed in
};

// Lets gtest print the case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }

class BuscarMunicipioTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(BuscarMunicipioTest, FindsTheCodeInTheList)
{
    vvtest::TempProgramFolder folder;
    writeList(folder);
    vvtest::FakeDialogs dialogs; // any chooser would be unexpected
    // Both out-parameters start as "prev", so a lookup that assigns nothing is told apart from one
    // that assigns an empty string.
    QString municipality = QStringLiteral("prev"), comarca = QStringLiteral("prev");
    BuscarMunicipio(GetParam().code, municipality, comarca);
    EXPECT_EQ(NumCoincidencias(), GetParam().matches);
    EXPECT_EQ(municipality, GetParam().municipality);
    EXPECT_EQ(comarca, GetParam().comarca);
}

// The file line "8500" is found by "08500" but not by "8500", so the code in the file is compared
// after padding to five digits. "99999" on the last line finds nothing because the last line is
// never read as data.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuscarMunicipioTest,
    ::testing::Values(
        LookupCase{"OneLine", "08001", 1, "Barcelona", "Barcelonès"},
        LookupCase{"FourDigitCodeInTheFile", "08500", 1, "Vic", "Osona"},
        LookupCase{"NoMatch", "43001", 0, "prev", "prev"},
        LookupCase{"OnlyOnTheLastLine", "99999", 0, "prev", "prev"},
        LookupCase{"PaddedTextIsNotTheCode", "8500", 0, "prev", "prev"}),
    [](const auto &info) { return std::string(info.param.name); });

// Unlike a missing list, a damaged one is no lookup without match: it is named as damaged.
TEST(BuscarMunicipioTest, ADamagedListIsNamedAsDamaged)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakeDialogs dialogs;
    const QString ruta = folder.file(QStringLiteral("Llistats/cp.bd"));
    // Each kind of damage (empty, cut short, altered) is applied to the shipped list in turn, and
    // each must give exactly the damaged-file text, not a silent lookup with no match.
    for (const vvtest::Dano dano : {vvtest::Dano::Vacia, vvtest::Dano::Cortada, vvtest::Dano::Alterada}) {
        vvtest::escribirListaDanada(ruta, vvtest::listaEnviada("cp.tsv"), dano);
        QString municipality, comarca;
        EXPECT_EQ(vvtest::textoDelFallo([&] { BuscarMunicipio(QStringLiteral("08001"), municipality, comarca); }),
                  vv::textoFicheroMalmes(ruta))
            << vvtest::nombreDano(dano);
        EXPECT_TRUE(municipality.isEmpty());
    }
    // Checked once after all three kinds: a damaged list never opens the chooser.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// No file in Llistats: the lookup reports zero matches, shows no dialog and raises no failure,
// unlike the damaged case above.
TEST(BuscarMunicipioTest, MissingListIsALookupWithoutMatch)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakeDialogs dialogs;
    QString municipality, comarca;
    BuscarMunicipio(QStringLiteral("08001"), municipality, comarca);
    EXPECT_EQ(NumCoincidencias(), 0);
    EXPECT_TRUE(municipality.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(BuscarMunicipioTest, SharedCodeListsItsLinesInTheChooserAndHandsBackTheChoice)
{
    vvtest::TempProgramFolder folder;
    writeList(folder);
    vvtest::FakeDialogs dialogs;
    QStringList listed;
    // The chooser is expected once. Grid row 0 is the heading, so the loop reads column 1 of rows
    // 1 onward, which are the three 17100 lines in file order.
    dialogs.expect(QStringLiteral("Fpobl"), [&](QDialog &d) {
        auto &chooser = static_cast<TFpobl &>(d);
        for (int r = 1; r < chooser.StringGrid1->RowCount(); ++r)
            listed << chooser.StringGrid1->cell(1, r);
        EXPECT_EQ(chooser.CodigoPostal, QStringLiteral("17100"));
        // Row 2 is Corçà, the second line with code 17100. Triggering aceptar closes the chooser,
        // and its result is handed back to FakeDialogs as the dialog's exit code.
        chooser.StringGrid1->setRow(2);
        chooser.aceptar->trigger();
        return chooser.result();
    });
    QString municipality, comarca;
    BuscarMunicipio(QStringLiteral("17100"), municipality, comarca);
    EXPECT_EQ(NumCoincidencias(), 3);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("La Bisbal d'Empordà"), QStringLiteral("Corçà"),
                                   QStringLiteral("Cruïlles, Monells i Sant Sadurní de l'Heura")}));
    EXPECT_TRUE(municipality.isEmpty()); // the choice is in the chooser
    EXPECT_EQ(Fpobl().Municipio, QStringLiteral("Corçà"));
    EXPECT_EQ(Fpobl().Comarca, QStringLiteral("Baix Empordà"));
    // Zero pending expectations proves the chooser was really shown, once.
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST(BuscarMunicipioTest, CancellingAfterAnEarlierChoiceGivesEmptyResults)
{
    vvtest::TempProgramFolder folder;
    writeList(folder);
    vvtest::FakeDialogs dialogs;
    // Two choosers are queued in order: the first accepts the row it opens on, the second cancels.
    dialogs.expect(QStringLiteral("Fpobl"), [](QDialog &d) {
        auto &chooser = static_cast<TFpobl &>(d);
        chooser.aceptar->trigger();
        return chooser.result();
    });
    dialogs.expect(QStringLiteral("Fpobl"), [](QDialog &d) {
        static_cast<TFpobl &>(d).cancelar->trigger();
        return d.result();
    });
    QString municipality, comarca;
    BuscarMunicipio(QStringLiteral("17100"), municipality, comarca);
    // Guards that the first lookup really left a choice, so the empty fields after cancelling show
    // the cancel cleared it rather than that nothing was ever set.
    ASSERT_FALSE(Fpobl().Municipio.isEmpty());
    BuscarMunicipio(QStringLiteral("17100"), municipality, comarca);
    EXPECT_TRUE(Fpobl().Municipio.isEmpty());
    EXPECT_TRUE(Fpobl().Comarca.isEmpty());
}

// Only the length of the shorter text is compared. Case is folded for plain letters only, not for
// accented ones. For example, "Corçà"/"cor" compares "Cor" with "cor" and agrees, while "CORÇ"
// fails on ç against Ç and "lleidà" fails on à against a.
TEST(TFpoblTest, ComparesOverTheShorterTextIgnoringCaseOfPlainLettersOnly)
{
    const struct {
        QString a, b;
        bool same;
    } table[] = {
        {"Corçà", "cor", true},     {"Corçà", "CORÇ", false}, // ç and Ç differ
        {"Pals", "palsxyz", true},  {"Àger", "àger", false},
        {"Lleida", "lleida", true}, {"Lleida", "lleidà", false},
        {"l'Escala", "L'ES", true}, {"Vic", "vik", false},
    };
    for (const auto &row : table)
        EXPECT_EQ(TFpobl::comparar(row.a, row.b), row.same)
            << row.a.toStdString() << " / " << row.b.toStdString();
}

TEST(TFpoblTest, TypingSelectsTheFirstAgreeingMunicipality)
{
    TFpobl chooser;
    chooser.CodigoPostal = QStringLiteral("17100");
    // CodigoPostal is set before loading, and the grid then holds only the heading plus the three
    // 17100 lines, hence the four rows.
    chooser.CargarMunicipios(leerCodigosPostales(vv::cp1252::encode(kList)));
    ASSERT_EQ(chooser.StringGrid1->RowCount(), 4);
    const struct {
        const char *typed;
        int row;
    } table[] = {{"cor", 2}, {"CRUÏ", 1}, {"cru", 3}, {"la b", 1}, {"xyz", 1}, {"", 1}};
    for (const auto &row : table) {
        chooser.StringGrid1->setRow(1, false);
        chooser.Edit1->setText(QString::fromUtf8(row.typed));
        EXPECT_EQ(chooser.StringGrid1->Row(), row.row) << row.typed;
    }
}

} // namespace

namespace {

TEST(ShippedPostalCodesTest, EveryRowHasAFiveDigitCodeAMunicipalityAndAComarca)
{
    // VV_SOURCE_DIR points the test at the plain, unencrypted list kept with the sources.
    QFile file(QStringLiteral(VV_SOURCE_DIR "/data/bd/Llistats/cp.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray plain = file.readAll();
    ASSERT_TRUE(plain.startsWith("CP\tMunicipi\tComarca\r\n"));
    ASSERT_TRUE(plain.endsWith("\r\nFI\r\n")); // the trailer that is never read
    // The parser is fed the raw bytes, so the heading is skipped and the FI trailer is left unread
    // exactly as in the program.
    const QList<FilaMunicipio> rows = leerCodigosPostales(plain);
    ASSERT_FALSE(rows.isEmpty());
    // Anchored at both ends, so a four-digit or space-padded code fails.
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    for (const FilaMunicipio &row : rows) {
        EXPECT_TRUE(fiveDigits.match(row.codigoPostal).hasMatch()) << row.codigoPostal.toStdString();
        EXPECT_FALSE(row.municipio.isEmpty()) << row.codigoPostal.toStdString();
        EXPECT_FALSE(row.comarca.isEmpty()) << row.codigoPostal.toStdString();
        // A tab inside the comarca would mean a line had more than three columns.
        EXPECT_FALSE(row.comarca.contains(QLatin1Char('\t')));
    }
    // In the shipped list, code 17257 is on three lines.
    EXPECT_EQ(filasDelCodigo(rows, QStringLiteral("17257")).size(), 3);
    EXPECT_EQ(filasDelCodigo(rows, QStringLiteral("08001")).value(0).comarca,
              QStringLiteral("Barcelonès")); // Windows-1252, not UTF-8
}

} // namespace
