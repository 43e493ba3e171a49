/*
 * Tests how list files are read. lineasDeLista splits decoded text into lines without the heading
 * and, unless told the last line is data, without the last line. listaIntegra judges whether the
 * plain bytes of a list are whole. leerListaTexto reads a list file from disk. It raises
 * ListaMalmesa for a damaged, oversized or pipe file, and a VvError naming the path for a missing
 * one. The damaged and oversized cases expect textoFicheroMalmes as the error text; the pipe case
 * expects textoFicheroNoNormal.
 */
#include "core/listas.h"

#include "common/canonada.h"
#include "common/listadanada.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"
#include "core/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vv;

namespace {

TEST(ListLinesTest, DropTheHeadingAndTheLastLine)
{
    const struct {
        QByteArray plain;
        QStringList lines;
    } table[] = {
        {"H\r\nA\r\nB\r\nT\r\n", {"A", "B"}},
        {"H\r\nA\r\nB\r\nT", {"A", "B"}},   // no final line break
        {"H\nA\rB\r\nT\r\n", {"A", "B"}},   // bare LF and CR end lines too
        {"H\r\nT\r\n", {}},
        {"", {}},
        {"H\r\n\r\nA\r\nT\r\n", {"", "A"}}, // an empty line in the middle is a line
    };
    // CRLF, LF and CR all end a line, and a final break adds no extra empty line:
    // "H\r\nA\r\nB\r\nT" gives A and B, as with the break.
    for (const auto &row : table)
        EXPECT_EQ(lineasDeLista(row.plain), row.lines) << row.plain.toStdString();
}

TEST(ListLinesTest, DecodesWindows1252)
{
    EXPECT_EQ(lineasDeLista("H\r\n17100\tCor\xe7\xe0\tBaix Empord\xe0\r\nT\r\n"),
              QStringList{QStringLiteral("17100\tCorçà\tBaix Empordà")});
}

TEST(ListLinesTest, AListWithoutTrailerKeepsItsLastLine)
{
    // With UltimaLinea::Dato only the heading is dropped: "H\r\nA\r\n" keeps A, and a heading
    // alone gives no lines.
    EXPECT_EQ(lineasDeLista("H\r\nA\r\nB", UltimaLinea::Dato), (QStringList{"A", "B"}));
    EXPECT_EQ(lineasDeLista("H\r\nA\r\n", UltimaLinea::Dato), QStringList{"A"});
    EXPECT_EQ(lineasDeLista("H\r\n", UltimaLinea::Dato), QStringList());
}

// One listaIntegra case: its name for the test name, the plain bytes, how the last line is
// treated, and the expected verdict.
struct CasoIntegra {
    const char *nombre;
    QByteArray plano;
    UltimaLinea ultima;
    bool integra;
};

class ListaIntegraTest : public ::testing::TestWithParam<CasoIntegra> {};

TEST_P(ListaIntegraTest, JudgesWhetherAListOfOursIsWhole)
{
    EXPECT_EQ(listaIntegra(GetParam().plano, GetParam().ultima), GetParam().integra);
}

// Whole means a heading, a closing line under Cierre, no empty line in the middle, and the
// heading's field count on every line. It also means no control character and no byte the decoding
// has no character for. Under Dato a heading alone, a trailing empty line or a closing "fi" still
// counts as whole.
INSTANTIATE_TEST_SUITE_P(
    Casos, ListaIntegraTest,
    ::testing::Values(
        CasoIntegra{"Sencera", "Codi\tMes\r\n01\tGener\r\nFI\r\n", UltimaLinea::Cierre, true},
        CasoIntegra{"SaltsSenseRetorn", "Codi\tMes\n01\tGener\nFI\n", UltimaLinea::Cierre, true},
        CasoIntegra{"NomesCapcaleraITancament", "CP\tMunicipi\tComarca\r\nFI\r\n", UltimaLinea::Cierre, true},
        CasoIntegra{"DadesAmbUltimaBuida", "Codi\tDesc\r\n1.1\tA\r\n\r\n", UltimaLinea::Dato, true},
        CasoIntegra{"NomesCapcalera", "Codi\tDesc\r\n", UltimaLinea::Dato, true},
        CasoIntegra{"DadesAmbTancament", "Codi\tDesc\r\n1.1\tA\r\nfi\r\n", UltimaLinea::Dato, true},
        CasoIntegra{"Windows1252", "Codi\tMes\r\n03\tMar\xe7\r\nFI\r\n", UltimaLinea::Cierre, true},
        CasoIntegra{"Buida", "", UltimaLinea::Dato, false},
        CasoIntegra{"SenseCapcalera", "\r\n01\tGener\r\n", UltimaLinea::Dato, false},
        CasoIntegra{"SenseTancament", "Codi\tMes\r\n", UltimaLinea::Cierre, false},
        CasoIntegra{"TalladaEnUnaLinia", "Codi\tMes\r\n01\tGener\r\n02\tFeb", UltimaLinea::Cierre, false},
        CasoIntegra{"TalladaEnUnaDada", "Codi\tDesc\r\n1\tA\r\n2\tB", UltimaLinea::Dato, false},
        CasoIntegra{"LiniaBuidaAlMig", "Codi\tMes\r\n01\tGener\r\n\r\n02\tFebrer\r\nFI\r\n", UltimaLinea::Cierre, false},
        CasoIntegra{"CampsDeMenys", "Codi\tMes\r\n01\tGener\r\n02 Febrer\r\nFI\r\n", UltimaLinea::Cierre, false},
        CasoIntegra{"CampsDeMes", "Codi\tMes\r\n01\tGener\r\n02\tFe\tbrer\r\nFI\r\n", UltimaLinea::Cierre, false},
        CasoIntegra{"CaracterDeControl", QByteArray("Codi\tMes\r\n01\tGe\x00ner\r\nFI\r\n", 25), UltimaLinea::Cierre, false},
        CasoIntegra{"ByteIndefinit", "Codi\tMes\r\n01\tGe\x81ner\r\nFI\r\n", UltimaLinea::Cierre, false}),
    [](const auto &i) { return std::string(i.param.nombre); });

class LeerListaTest : public ::testing::TestWithParam<vvtest::Dano> {};

// A shipped list that is empty, cut short or garbled is named as damaged, in one error of its
// own kind, never by the cipher's text nor read in part.
TEST_P(LeerListaTest, ADamagedShippedListIsNamedAsDamaged)
{
    vvtest::TempProgramFolder carpeta;
    // All three lists are damaged in turn at the same path, and each must first be whole in its
    // plain form so only the damage explains the refusal.
    for (const auto &[nombre, ultima] : {std::pair{"mesos.tsv", UltimaLinea::Cierre}, std::pair{"cp.tsv", UltimaLinea::Cierre},
                                         std::pair{"cnae.tsv", UltimaLinea::Dato}}) {
        const QByteArray plano = vvtest::listaEnviada(nombre);
        ASSERT_TRUE(listaIntegra(plano, ultima)) << nombre;
        const QString ruta = carpeta.file(QStringLiteral("Llistats/lista.bd"));
        // Writes the list at the path, damaged in the way the parameter names.
        vvtest::escribirListaDanada(ruta, plano, GetParam());
        try {
            leerListaTexto(ruta, ultima);
            ADD_FAILURE() << nombre << " read";
        } catch (const ListaMalmesa &e) {
            EXPECT_EQ(e.text(), textoFicheroMalmes(ruta)) << nombre;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Danos, LeerListaTest,
                         ::testing::Values(vvtest::Dano::Vacia, vvtest::Dano::Cortada, vvtest::Dano::Alterada),
                         [](const auto &i) { return std::string(vvtest::nombreDano(i.param)); });

// A list far larger than any list is refused unread by a failure of its own type, which the
// reader names as a damaged list.
TEST(LeerListaTest, AListFarLargerThanAnyIsRefusedUnreadAsDamaged)
{
    vvtest::TempProgramFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("Llistats/mesos.bd"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).path()));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing makes a file one byte over the limit without writing its content.
        ASSERT_TRUE(f.resize(kLimiteLlista + 1));
    }
    EXPECT_THROW(readWholeFile(ruta, kLimiteLlista), FicheroDesmesurado);
    // The limit is inclusive: one more byte of allowance and the same file is read.
    EXPECT_NO_THROW(readWholeFile(ruta, kLimiteLlista + 1));
    try {
        // leerListaTexto reports the oversized file as a damaged list rather than letting
        // FicheroDesmesurado through.
        leerListaTexto(ruta, UltimaLinea::Cierre);
        ADD_FAILURE() << "read";
    } catch (const ListaMalmesa &e) {
        EXPECT_EQ(e.text(), textoFicheroMalmes(ruta));
    }
}

TEST(LeerListaTest, AMissingListIsNoDamagedOne)
{
    vvtest::TempProgramFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("Llistats/mesos.bd"));
    try {
        leerListaTexto(ruta, UltimaLinea::Cierre);
        ADD_FAILURE() << "read";
    } catch (const ListaMalmesa &) {
        ADD_FAILURE() << "named as damaged";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().contains(ruta)) << e.text().toStdString();
    }
}

// A named pipe in place of a list is reported as a list that cannot serve, as a damaged one is:
// the readers that pass over a missing list in silence still tell the user, in their own words.
TEST(LeerListaTest, ANamedPipeInPlaceOfAListIsRefusedAtOnceAsNoList)
{
    vvtest::TempProgramFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("Llistats/mesos.bd"));
    // Creates a named pipe where the list should be; reading must be refused rather than wait on
    // the pipe.
    vvtest::Canonada canonada(ruta);
    ASSERT_TRUE(canonada.ok());
    try {
        leerListaTexto(ruta, UltimaLinea::Cierre);
        ADD_FAILURE() << "read";
    } catch (const ListaMalmesa &e) {
        EXPECT_EQ(e.text(), textoFicheroNoNormal(ruta));
    } catch (const VvError &e) {
        ADD_FAILURE() << "not reported as a list that cannot serve: " << e.text().toStdString();
    }
}

} // namespace
