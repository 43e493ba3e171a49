// The lists shipped in the program folder hold the values that the form, the budget and the
// export compare exactly.
#include "common/testsupport.h"
#include "core/codelists.h"
#include "core/tcrypto.h"
#include "core/utf8.h"
#include "dialogs/listaseleccion.h"

#include <gtest/gtest.h>

namespace {

using vv::utf8;

// Decrypts the list file Llistats/<name>.bd from the build's app folder with TCrypto::decryptFile,
// so these checks run against the files the build actually ships.
QByteArray shipped(const QString &name)
{
    return vv::TCrypto().decryptFile(QStringLiteral(VV_BUILD_DIR "/app/Llistats/") + name + QStringLiteral(".bd"));
}

// Parses a shipped selection list and takes from each row the cell at the first exported column. A
// row with no cell at that index adds an empty string instead of being skipped.
QStringList column0(const QString &name)
{
    vv::dialogs::ListaSeleccion l;
    vv::dialogs::leerListaSeleccion(shipped(name), l);
    QStringList out;
    for (const QStringList &f : l.filas)
        out << f.value(l.columnasExportadas().value(0));
    return out;
}

} // namespace

TEST(ListasEnviadasTest, ExpenseTypesAreExactlyTheCodesTheBudgetKnows)
{
    auto codes = [](const QString &name) {
        QStringList out;
        for (const vv::registro &r : vv::parseCodeList(shipped(name)))
            out << r.codigo.chopped(1); // the reader's added blank
        return out;
    };
    // The comparison is exact and ordered, so an extra, missing or reordered code fails the test.
    EXPECT_EQ(codes(QStringLiteral("Tiporecerca")), (QStringList{"R", "D"}));
    EXPECT_EQ(codes(QStringLiteral("Tiporecerca_organisme")), (QStringList{"R", "D", "R (ane)", "D (ane)"}));
}

TEST(ListasEnviadasTest, SelectionListsHoldTheComparedTexts)
{
    const QStringList legal = {utf8("Agrupació amb personalitat jurídica pròpia (Constituïda)"),
                               utf8("Agrupació amb personalitat jurídica pròpia (en fase constitució)"),
                               utf8("Acord contractual sense personalitat jurídica pròpia (Formalitzat)"),
                               utf8("Acord contractual sense personalitat jurídica pròpia (en fase formalització)")};
    // Each of the four legal-form texts must appear in both company lists, character for
    // character, accents and all.
    for (const char *l : {"TipoEmpresa", "TipoEmpresaOI"})
        for (const QString &t : legal)
            EXPECT_TRUE(column0(QLatin1String(l)).contains(t)) << l << " " << t.toStdString();
    const QStringList projectes = column0(QStringLiteral("TipusProjecte"));
    EXPECT_TRUE(projectes.contains(utf8("Col·laboratius Empresa + Desenvolupador")));
    EXPECT_TRUE(projectes.contains(utf8("Col·laboratius Empresa + Desenvolupador Economia Circular")));
    EXPECT_TRUE(projectes.contains(QStringLiteral("Individuals")));
    // Here the whole column must match, so the list must hold exactly these three texts in this
    // order.
    EXPECT_EQ(column0(QStringLiteral("dimensio")),
              (QStringList{utf8("Grans zones urbanes (densament poblades > 50.000)"),
                           utf8("Petites zones urbanes (mitjanament poblades > 5.000)"),
                           utf8("Zones rurals (poc poblades)")}));
    // For these two lists only non-emptiness is checked, not their contents.
    EXPECT_FALSE(column0(QStringLiteral("AmbitSectorial")).isEmpty());
    EXPECT_FALSE(column0(QStringLiteral("Tecnologies")).isEmpty());
}
