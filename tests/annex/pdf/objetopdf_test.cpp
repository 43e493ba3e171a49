#include "annex/pdf/objetopdf.h"
#include "annex/pdf/tablarefcru.h"

#include "pdftestutil.h"

#include <gtest/gtest.h>

using namespace vv::pdf;
using pdftest::escribir;
using pdftest::fallo;

namespace {
std::unique_ptr<TTablaRefCru> tablaCon(int objetos)
{
    auto t = std::make_unique<TTablaRefCru>();
    for (int i = 1; i <= objetos; ++i) {
        auto e = std::make_unique<TReferencia>(0, i, 0, 'n');
        e->ponerObjeto(std::make_unique<TNumero>(i * 10));
        t->anadir(std::move(e));
    }
    return t;
}
} // namespace

TEST(TObjetoPDFTest, WritesEveryKindOnLinesOfItsOwn)
{
    TTablaRefCru tabla;
    auto e = std::make_unique<TReferencia>(0, 12, 0, 'n');
    TReferencia *doce = e.get();
    tabla.anadir(std::move(e));

    TDiccionario d;
    d.poner("Type", std::make_unique<TNombre>("A#20B"));
    d.poner("Size", std::make_unique<TNumero>(5));
    auto v = std::make_unique<TVector>();
    v->elementos().anadir(std::make_unique<TBooleano>(true));
    v->elementos().anadir(std::make_unique<TNull>());
    v->elementos().anadir(std::make_unique<TCadena>("(x)"));
    v->elementos().anadir(std::make_unique<TRef>(doce));
    v->elementos().anadir(std::make_unique<TRef>(tabla.buscar(99, 0)));
    d.poner("V", std::move(v));
    EXPECT_EQ(escribir(d), "<<\n/Type\n/A#20B\n/Size\n5\n/V\n[\ntrue\nnull\n(x)\n12 0 R\n0 65535 R\n]\n>>\n");
}

TEST(TObjetoPDFTest, WritesAStreamWithItsRawBytes)
{
    auto d = std::make_unique<TDiccionario>();
    d->poner("Length", std::make_unique<TNumero>(3));
    TFlujo f(std::move(d), QByteArray("a\0b", 3));
    const char esperado[] = "<<\n/Length\n3\n>>\nstream\na\0b\nendstream\n";
    EXPECT_EQ(escribir(f), QByteArray(esperado, sizeof esperado - 1));
}

TEST(TObjetoPDFTest, RefusesToWriteAnUnlinkedReference)
{
    EXPECT_EQ(fallo([] { escribir(TRefNoEn(1, 0)); }), "Error: imprimiendo una referencia no enlazada.");
}

TEST(TDiccionarioTest, ReplacesInPlaceAppendsNewKeysAndReportsMissingNumbers)
{
    TDiccionario d;
    d.poner("A", std::make_unique<TNumero>(1));
    d.poner("B", std::make_unique<TNombre>("x"));
    d.poner("A", std::make_unique<TNumero>(2));
    EXPECT_EQ(escribir(d), "<<\n/A\n2\n/B\n/x\n>>\n");
    EXPECT_EQ(d.numero("A"), 2);
    EXPECT_TRUE(d.esNombre("B", "x"));
    EXPECT_FALSE(d.esNombre("B", "X"));
    EXPECT_EQ(fallo([&] { d.numero("B"); }), "No hay en el diccionario un numero con el nombre: B");
    EXPECT_EQ(fallo([&] { d.numero("C"); }), "No hay en el diccionario un numero con el nombre: C");
    PObjeto b = d.extraer("B");
    ASSERT_TRUE(b);
    d.quitar("A");
    EXPECT_EQ(escribir(d), "<<\n>>\n");
}

TEST(TVectorTest, FindsTheLastMatchingStringAndMovesElements)
{
    TVector v;
    for (const char *s : {"(a)", "(b)", "(a)"})
        v.elementos().anadir(std::make_unique<TCadena>(s));
    EXPECT_EQ(v.buscarCadena("a"), 2);
    EXPECT_EQ(v.buscarCadena("c"), -1);

    TVector otro;
    otro.elementos().anadir(std::make_unique<TNumero>(1));
    v.anteponerVector(otro);
    EXPECT_EQ(otro.elementos().cuenta(), 0);
    EXPECT_EQ(escribir(v), "[\n1\n(a)\n(b)\n(a)\n]\n");
}

TEST(TTablaRefCruTest, WritesAFreshTableAsTheHeadEntryAlone)
{
    TTablaRefCru t;
    EXPECT_EQ(escribir(t), "xref\n0 1\n0000000000 65535 f \n");
}

TEST(TTablaRefCruTest, WritesAnEntryLineOfTwentyBytes)
{
    TReferencia e(17, 3, 0, 'n');
    EXPECT_EQ(escribir(e), "0000000017 00000 n \n");
}

TEST(TTablaRefCruTest, KeepsTheFirstEntrySeenAndDropsFreeOnes)
{
    TTablaRefCru t;
    t.anadir(std::make_unique<TReferencia>(10, 5, 0, 'n'));
    t.anadir(std::make_unique<TReferencia>(20, 5, 0, 'n'));
    t.anadir(std::make_unique<TReferencia>(30, 6, 0, 'f'));
    EXPECT_EQ(t.cuenta(), 2);
    EXPECT_EQ(t.buscar(5, 0)->desplazamiento(), 10);
    EXPECT_EQ(t.buscar(6, 0), t.cabeza());
}

TEST(TTablaRefCruTest, KeysHighObjectNumbersWithoutCollisions)
{
    TTablaRefCru t;
    // 21475 * 100000 no longer fits 32 bits.
    t.anadir(std::make_unique<TReferencia>(1, 21475, 0, 'n'));
    t.anadir(std::make_unique<TReferencia>(2, 8000000, 0, 'n'));
    EXPECT_EQ(t.buscar(21475, 0)->desplazamiento(), 1);
    EXPECT_EQ(t.buscar(8000000, 0)->desplazamiento(), 2);
}

TEST(TTablaRefCruTest, FindsNoEntryForNumbersOutsideTheirRange)
{
    TTablaRefCru t;
    t.anadir(std::make_unique<TReferencia>(1, 5, 0, 'n'));
    EXPECT_EQ(t.buscar(5, 0)->desplazamiento(), 1);
    // Each of these computes the key of 5 0.
    const struct {
        int numero, generacion;
    } fuera[] = {{6, -100000}, {4, 100000}, {-1, 600000}, {0, 500000}};
    for (const auto &f : fuera)
        EXPECT_EQ(t.buscar(f.numero, f.generacion), t.cabeza()) << f.numero << " " << f.generacion;
}

TEST(TTablaRefCruTest, MergesAnotherTableNumberingItsObjectsAfterItsOwn)
{
    auto host = tablaCon(9);
    auto otra = tablaCon(2);
    // A reference inside the merged objects, and one to an object the merged table lacks.
    auto v = std::make_unique<TVector>();
    v->elementos().anadir(std::make_unique<TRef>(otra->entrada(1)));
    v->elementos().anadir(std::make_unique<TRef>(otra->buscar(77, 0)));
    otra->entrada(2)->ponerObjeto(std::move(v));

    host->fusionar(*otra);
    EXPECT_EQ(host->cuenta(), 12);
    EXPECT_EQ(host->entrada(10)->numero(), 10);
    EXPECT_EQ(host->entrada(11)->numero(), 11);
    EXPECT_EQ(host->buscar(11, 0), host->entrada(11));
    EXPECT_EQ(escribir(*host->entrada(11)->objeto()), "[\n10 0 R\n0 65535 R\n]\n");
    EXPECT_EQ(otra->cuenta(), 0);
}

TEST(TTablaRefCruTest, CopiesObjectsWithReferencesIntoTheNewTable)
{
    auto t = tablaCon(2);
    auto d = std::make_unique<TDiccionario>();
    d->poner("Next", std::make_unique<TRef>(t->entrada(1)));
    t->entrada(2)->ponerObjeto(std::move(d));
    auto copia = t->copiarTabla();
    ASSERT_EQ(copia->cuenta(), 3);
    auto *dc = copia->entrada(2)->objeto()->como<TDiccionario>();
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->obtenerComo<TRef>("Next")->entrada(), copia->entrada(1));
    EXPECT_NE(copia->entrada(1)->objeto(), t->entrada(1)->objeto());
}
