/*
 * Tests the company-record helpers against an `anexos` tree built in memory. The helpers under
 * test list rows, delete and renumber records, check for repeated NIFs, build a digest and decide
 * whether a table holds rows. One helper builds an `anexo` per id with NIF, name and validation
 * fields, and another reads the ids back in document order, so each test can compare what the
 * helpers left behind. Ids beginning with "pag" are the page records that the listing and the
 * renumbering step over.
 */
#include "form/registrosempresas.h"

#include "core/xmltree.h"

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

// Each id gives one record with fitxemnif "NIF"+id and fitxempnom "Empresa "+id. Id "2" is stored
// as not validated ("NO"), id "3" gets no validada field at all, and every other id is stored as
// validated. For example, ids {"1","3"} give two records, and the second holds only two campos.
XmlDocument anexos(const QStringList &ids)
{
    XmlDocument doc;
    XmlElement &root = doc.setRoot(QStringLiteral("anexos"));
    for (const QString &id : ids) {
        XmlElement &a = root.appendChild(QStringLiteral("anexo"));
        a.setChildText(QStringLiteral("id"), id);
        // child() is relied on to create datos_anexo and campos, since a freshly appended anexo
        // has neither.
        XmlElement &campos = a.child(QStringLiteral("datos_anexo")).child(QStringLiteral("campos"));
        auto campo = [&](const QString &n, const QString &v) {
            XmlElement &c = campos.appendChild(QStringLiteral("campo"));
            c.setChildText(QStringLiteral("nombre"), n);
            c.setChildText(QStringLiteral("valor"), v);
        };
        campo(QStringLiteral("fitxemnif"), QStringLiteral("NIF") + id);
        campo(QStringLiteral("fitxempnom"), QStringLiteral("Empresa ") + id);
        if (id != QLatin1String("3"))
            campo(QStringLiteral("validada"), id == QLatin1String("2") ? QStringLiteral("NO") : QStringLiteral("SÍ"));
    }
    return doc;
}

// The result of find() is dereferenced unchecked, so every anexo passed here must carry an id.
QStringList ids(const XmlElement &root)
{
    QStringList out;
    for (const XmlElement *a : root.elements(QStringLiteral("anexo")))
        out << a->find(QStringLiteral("id"))->text();
    return out;
}

} // namespace

TEST(RegistrosEmpresasTest, ListRowsSkipPagRecordsAndReadTheState)
{
    // Four ids give three rows because "pag1" is left out of the list. Ids 1, 2 and 3 map in order
    // to validated, not validated and an empty state.
    XmlDocument doc = anexos({"1", "pag1", "2", "3"});
    const QList<FilaEmpresa> filas = filasEmpresas(*doc.root());
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas.at(0).estado, kValidada);
    EXPECT_EQ(filas.at(1).estado, kNoValidada);
    EXPECT_EQ(filas.at(2).estado, QString()); // no `validada` entry
    EXPECT_EQ(filas.at(2).nombre, QStringLiteral("Empresa 3"));
}

TEST(RegistrosEmpresasTest, DeletingCompanyTwoOfFourRenumbersOnlyTheLaterCompanies)
{
    // Record 1 as a whole and record 4's datos_anexo are captured first, so the later checks can
    // show that only ids were rewritten and that the data moved with them.
    XmlDocument doc = anexos({"1", "2", "pag7", "3", "4"});
    const QString primero = buscarAnexo(*doc.root(), QStringLiteral("1"))->toXml();
    const QString cuarto = buscarAnexo(*doc.root(), QStringLiteral("4"))
                               ->find(QStringLiteral("datos_anexo"))->toXml();
    ASSERT_TRUE(eliminarAnexo(*doc.root(), 2));
    // Company 2 goes, companies 3 and 4 become 2 and 3, and pag7 keeps its id and its place.
    EXPECT_EQ(ids(*doc.root()), (QStringList{"1", "pag7", "2", "3"}));
    EXPECT_EQ(buscarAnexo(*doc.root(), QStringLiteral("1"))->toXml(), primero);
    EXPECT_EQ(buscarAnexo(*doc.root(), QStringLiteral("3"))->find(QStringLiteral("datos_anexo"))->toXml(), cuarto);
    // A company number past the last company deletes nothing and returns false.
    EXPECT_FALSE(eliminarAnexo(*doc.root(), 9));
}

TEST(RegistrosEmpresasTest, ARepeatedNifCountsOnlyAgainstAValidatedCompany)
{
    // Rows are numbered from 1, and the number passed is the row being checked, which is never
    // compared with itself. Checking "B" as row 3 finds only row 2, which is not validated, so the
    // result is false. Checking it as row 2 finds row 3, which is validated, so the result is
    // true.
    const QList<FilaEmpresa> filas = {{"A", "x", kValidada}, {"B", "y", kNoValidada}, {"B", "z", kValidada}};
    EXPECT_TRUE(nifRepetido(filas, 2, QStringLiteral("A")));
    EXPECT_FALSE(nifRepetido(filas, 1, QStringLiteral("A")));  // itself
    EXPECT_FALSE(nifRepetido(filas, 3, QStringLiteral("B")));  // the other is not validated
    EXPECT_TRUE(nifRepetido(filas, 2, QStringLiteral("B")));
}

TEST(RegistrosEmpresasTest, TheDigestFollowsFieldsAndTables)
{
    XmlDocument doc = anexos({"1"});
    XmlElement *a = buscarAnexo(*doc.root(), QStringLiteral("1"));
    // Computing the digest twice on an unchanged record gives the same value. Adding even an empty
    // tabla then changes it, so tables count towards the digest whether or not they hold rows.
    const QString antes = resumenAnexo(*a);
    EXPECT_EQ(resumenAnexo(*a), antes);
    a->child(QStringLiteral("datos_anexo")).child(QStringLiteral("tablas")).appendChild(QStringLiteral("tabla"));
    EXPECT_NE(resumenAnexo(*a), antes);
    EXPECT_EQ(campoAnexo(*a, QStringLiteral("fitxemnif")), QStringLiteral("NIF1"));
}

// A stored table ends with the blank row its grid stands for: the rows before it are the grid's.
// Every count of filled rows is a table with rows; only the blank row, or one blank data row
// before it, is none.
TEST(RegistrosEmpresasTest, ATableHoldsRowsWithAnyFilledRowBeforeItsClosingBlankOne)
{
    // Each case gives the stored rows that precede the closing blank one and whether the table
    // should count as having rows.
    const struct {
        const char *caso;
        QList<QStringList> filas; // stored rows before the closing blank one
        bool conFilas;
    } casos[] = {
        {"only the closing row", {}, false},
        {"one blank data row", {{"", "", "", ""}}, false},
        {"one row", {{"Gestió", "R", "1", "600,00"}}, true},
        {"two rows", {{"Gestió", "R", "1", "600,00"}, {"Coordinació", "D", "1", "300,00"}}, true},
        {"three rows", {{"a", "R", "1", "1,00"}, {"b", "R", "1", "1,00"}, {"c", "R", "1", "1,00"}}, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every case builds a fresh document, so a table added in one case never carries over into
        // the next.
        XmlDocument doc = anexos({QStringLiteral("1"), QStringLiteral("2")});
        XmlElement *segunda = buscarAnexo(*doc.root(), QStringLiteral("2"));
        XmlElement &tabla = segunda->child(QStringLiteral("datos_anexo"))
                                .child(QStringLiteral("tablas"))
                                .appendChild(QStringLiteral("tabla"));
        tabla.setChildText(QStringLiteral("id"), QStringLiteral("dad3"));
        XmlElement &filas = tabla.child(QStringLiteral("filas"));
        for (const QStringList &f : c.filas) {
            XmlElement &fila = filas.appendChild(QStringLiteral("fila"));
            for (const QString &celda : f)
                fila.appendChild(QStringLiteral("columna")).setText(celda);
        }
        // This closing blank fila is appended in every case, including the case with no data rows.
        filas.appendChild(QStringLiteral("fila"));
        EXPECT_EQ(tablaConFilas(*segunda, QStringLiteral("dad3")), c.conFilas);
        const QList<EmpresaConFilas> con = empresasConFilas(*doc.root(), QStringLiteral("dad3"));
        ASSERT_EQ(con.size(), c.conFilas ? 1 : 0);
        if (c.conFilas) {
            // The company is reported as row 2 because companies are counted from 1 in document
            // order, and this table sits in the second one.
            EXPECT_EQ(con.first().fila, 2);
            EXPECT_EQ(con.first().nombre, QStringLiteral("Empresa 2"));
        }
    }
}
