#include "dialogs/tfgridcopia.h"

#include "common/listadanada.h"
#include "common/testsupport.h"
#include "core/fileutil.h"

#include <gtest/gtest.h>

namespace {

// The expense types of a participant come from a list of ours: damaged, it is named as such, as
// every list is, and a missing one keeps its own text naming the list.
TEST(TiposDespesaTest, ADamagedListIsNamedAsDamaged)
{
    vvtest::TempProgramFolder carpeta;
    EXPECT_EQ(vvtest::textoDelFallo([] { vv::dialogs::tiposDespesa(QStringLiteral("Micro empresa")); }),
              QStringLiteral("No s'ha pogut llegir la llista de tipus de despesa (Tiporecerca.bd)."));
    const QString ruta = carpeta.file(QStringLiteral("Llistats/Tiporecerca.bd"));
    vvtest::escribirListaDanada(ruta, vvtest::listaEnviada("Tiporecerca.tsv"), vvtest::Dano::Cortada);
    EXPECT_EQ(vvtest::textoDelFallo([] { vv::dialogs::tiposDespesa(QStringLiteral("Micro empresa")); }),
              vv::textoFicheroMalmes(ruta));
}

} // namespace
