/*
 * Tests the month and year picker. Each case enciphers a tab-separated list into a temporary
 * program folder and loads it with cargarDatosMeses or cargarDatosAnys. It then checks the grid,
 * the accepted or cancelled selection, and what the picker reports when a list is missing or
 * damaged. The list must be written before the picker loads, because loading reads it from the
 * folder's Llistats subfolder. FakePrompter records what the picker reports, so cases count and
 * compare those texts instead of showing messages.
 */
#include "dialogs/tfmeses.h"

#include "common/fakeprompter.h"
#include "common/listadanada.h"
#include "common/testsupport.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/tcrypto.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

using vv::dialogs::TFMeses;

namespace {

// Heading, the twelve months out of order and a trailer line.
const QString kMonths = QStringLiteral(
    "Codi\tMes\r\n"
    "03\tMarç\r\n01\tGener\r\n12\tDesembre\r\n02\tFebrer\r\n04\tAbril\r\n05\tMaig\r\n"
    "06\tJuny\r\n07\tJuliol\r\n08\tAgost\r\n09\tSetembre\r\n10\tOctubre\r\n11\tNovembre\r\n"
    "99\tFi\r\n");

// Encodes the text to Windows-1252 bytes and enciphers them under Llistats; the name "mesos.bd"
// lands at Llistats/mesos.bd, the file cargarDatosMeses reports by name when it is missing.
void writeList(const vvtest::TempProgramFolder &folder, const QString &name, const QString &text)
{
    vv::TCrypto().encryptToFile(vv::cp1252::encode(text),
                                folder.file(QStringLiteral("Llistats/") + name));
}

TEST(TFMesesTest, ListsTheTwelveMonthsSortedByTheirKeyWithTheirBlank)
{
    vvtest::TempProgramFolder folder;
    writeList(folder, QStringLiteral("mesos.bd"), kMonths);
    TFMeses picker;
    picker.cargarDatosMeses();
    const vv::GridData &grid = *picker.StringGrid1;
    // Thirteen rows are the heading row plus the twelve months. The file's own heading line "Codi
    // Mes" and its "99 Fi" trailer give no row, and the heading cell reads "Mesos", not the file's
    // "Mes".
    ASSERT_EQ(grid.RowCount(), 13);
    EXPECT_EQ(grid.cell(0, 0), QStringLiteral("Mesos"));
    const QStringList expected = {"Gener", "Febrer", "Març",  "Abril",   "Maig",     "Juny",
                                  "Juliol", "Agost", "Setembre", "Octubre", "Novembre", "Desembre"};
    for (int r = 1; r <= 12; ++r) {
        // Row r holds the month whose key is r, so sorting is by key: the file lists "03 Març"
        // first, yet row 1 is Gener.
        EXPECT_EQ(grid.cell(0, r), expected.at(r - 1) + QLatin1Char(' ')) << r;
        // Column 1 holds the key zero-padded to two digits with the same trailing blank: for r = 3
        // the expected cell is "03 ".
        EXPECT_EQ(grid.cell(1, r), QStringLiteral("%1 ").arg(r, 2, 10, QLatin1Char('0'))) << r;
    }
}

TEST(TFMesesTest, AcceptingReturnsTheVisibleCellBlankIncluded)
{
    vvtest::TempProgramFolder folder;
    writeList(folder, QStringLiteral("mesos.bd"), kMonths);
    TFMeses picker;
    picker.cargarDatosMeses();
    // After sorting, row 3 is Març, so Seleccion gets its name cell with the trailing blank.
    picker.StringGrid1->setRow(3);
    picker.aceptar->trigger();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.Seleccion, QStringLiteral("Març "));
}

TEST(TFMesesTest, CancellingLeavesNoSelection)
{
    vvtest::TempProgramFolder folder;
    writeList(folder, QStringLiteral("mesos.bd"), kMonths);
    TFMeses picker;
    picker.cargarDatosMeses();
    // Cancels without choosing a row, so Seleccion must stay empty.
    picker.cancelar->trigger();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.Seleccion.isEmpty());
}

TEST(TFMesesTest, YearsComeFromTheirOwnListUnderTheirOwnTitle)
{
    vvtest::TempProgramFolder folder;
    writeList(folder, QStringLiteral("anys.bd"),
              QStringLiteral("Codi\tAny\r\n2020\t2020\r\n2019\t2019\r\nfi\tfi\r\n"));
    TFMeses picker;
    picker.cargarDatosAnys();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Anys"));
    EXPECT_EQ(picker.StringGrid1->cell(0, 0), QStringLiteral("Anys"));
    // Three rows are the heading plus 2020 and 2019; the "fi" trailer gives no row, and sorting
    // puts 2019 first.
    EXPECT_EQ(picker.StringGrid1->RowCount(), 3);
    EXPECT_EQ(picker.StringGrid1->cell(0, 1), QStringLiteral("2019 "));
}

TEST(TFMesesTest, AListThatCannotBeReadSaysWhyAndAcceptsNothing)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    TFMeses picker;
    picker.cargarDatosMeses();
    // Nothing was written to the folder, so mesos.bd is missing and exactly one message names it.
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("mesos.bd"))) << prompter.lastText().toStdString();
    EXPECT_TRUE(vv::GridVacio(picker.StringGrid1));

    // A file that is there but does not decipher is named as damaged, once.
    folder.write(QStringLiteral("Llistats/anys.bd"), QByteArray("not an encrypted list"));
    TFMeses anys;
    anys.cargarDatosAnys();
    // The count covers the prompter's whole life, so 2 means the years picker added exactly one
    // message.
    ASSERT_EQ(prompter.records().size(), 2);
    EXPECT_EQ(prompter.lastText(), vv::textoFicheroMalmes(folder.file(QStringLiteral("Llistats/anys.bd"))));
    EXPECT_TRUE(vv::GridVacio(anys.StringGrid1));
    // Goes back to the first, empty months picker: accepting with no rows must neither accept nor
    // fill Seleccion.
    picker.aceptar->trigger();
    EXPECT_NE(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.Seleccion.isEmpty());
}

class ListaDanadaTest : public ::testing::TestWithParam<vvtest::Dano> {};

// The shipped month list damaged: the picker says so once, naming the file, and offers no row
// rather than some of the months or blank ones.
TEST_P(ListaDanadaTest, ADamagedListIsNamedOnceAndOffersNoRow)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    const QString ruta = folder.file(QStringLiteral("Llistats/mesos.bd"));
    // Writes the shipped mesos.tsv list damaged in the way this instance names.
    vvtest::escribirListaDanada(ruta, vvtest::listaEnviada("mesos.tsv"), GetParam());
    TFMeses picker;
    picker.cargarDatosMeses();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.lastText(), vv::textoFicheroMalmes(ruta));
    EXPECT_TRUE(vv::GridVacio(picker.StringGrid1));
}

// Runs once for each of the three damages, and nombreDano names each instance.
INSTANTIATE_TEST_SUITE_P(Danos, ListaDanadaTest,
                         ::testing::Values(vvtest::Dano::Vacia, vvtest::Dano::Cortada, vvtest::Dano::Alterada),
                         [](const auto &i) { return std::string(vvtest::nombreDano(i.param)); });

} // namespace

// The lists the program ships: the form's date checks compare with these month names.
TEST(TFMesesTest, ShippedListsGiveTheMonthsAndTheProgrammeYears)
{
    vvtest::TempProgramFolder folder;
    for (const char *name : {"mesos", "anys"}) {
        // VV_SOURCE_DIR is pasted into the literal, so the path points at the source tree's list.
        // The raw bytes are enciphered as they are, with no Windows-1252 step, into the .bd the
        // picker reads.
        QFile source(QStringLiteral(VV_SOURCE_DIR "/data/bd/Llistats/%1.tsv").arg(QLatin1String(name)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name;
        vv::TCrypto().encryptToFile(source.readAll(),
                                    folder.file(QStringLiteral("Llistats/%1.bd").arg(QLatin1String(name))));
    }
    TFMeses meses;
    meses.cargarDatosMeses();
    const QStringList months = {"Gener", "Febrer", "Març",  "Abril",   "Maig",     "Juny",
                                "Juliol", "Agost", "Setembre", "Octubre", "Novembre", "Desembre"};
    ASSERT_EQ(meses.StringGrid1->RowCount(), 13);
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(meses.StringGrid1->cell(0, r), months.at(r - 1) + QLatin1Char(' ')) << r;

    TFMeses anys;
    anys.cargarDatosAnys();
    QStringList years;
    // Trims the trailing blank from each year and checks only that these three are present, not
    // how many there are or in what order.
    for (int r = 1; r < anys.StringGrid1->RowCount(); ++r)
        years << anys.StringGrid1->cell(0, r).trimmed();
    EXPECT_TRUE(years.contains(QStringLiteral("2018")));
    EXPECT_TRUE(years.contains(QStringLiteral("2019")));
    EXPECT_TRUE(years.contains(QStringLiteral("2020")));
}
