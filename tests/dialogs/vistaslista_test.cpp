// Every picker and selection list as its opener shows it, with the shipped lists: its columns
// fill the list's width and it shows whole rows. Pictures of each when VV_DIALOG_SHOTS names a
// folder.
#include "dialogs/tfcnae.h"
#include "dialogs/tfcodisic.h"
#include "dialogs/tfgridcopia.h"
#include "dialogs/tfmeses.h"
#include "dialogs/tfpobl.h"
#include "dialogs/tfseleccion.h"
#include "dialogs/busquedamunicipio.h"

#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/codelists.h"
#include "core/programfolder.h"
#include "core/griddata.h"
#include "core/tcrypto.h"
#include "core/widgets/gridview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace vv;
using namespace vv::dialogs;

namespace {

// The shipped lists, enciphered into the test's program folder.
class ListasEnviadas {
public:
    // Enciphers every file of the source Llistats folder under its base name with ".bd" instead of
    // its extension, so mesos.tsv becomes mesos.bd and TipoEmpresa.xml becomes TipoEmpresa.bd.
    // CargarListados runs only after all of them are written.
    ListasEnviadas()
    {
        const QDir fuentes(QStringLiteral(VV_SOURCE_DIR "/data/bd/Llistats"));
        for (const QFileInfo &f : fuentes.entryInfoList(QDir::Files)) {
            QFile in(f.filePath());
            EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << f.filePath().toStdString();
            TCrypto().encryptToFile(in.readAll(),
                                    m_carpeta.file(QStringLiteral("Llistats/") + f.completeBaseName() + QStringLiteral(".bd")));
        }
        CargarListados();
    }

private:
    // The temporary program folder lives as long as this object, so the lists stay in place for
    // the whole test.
    vvtest::TempProgramFolder m_carpeta;
};

std::unique_ptr<GridData> grid(const char *nombre, const QStringList &cabecera, const QList<QStringList> &filas)
{
    // The grid's column count is the header's size, and each row is then appended with AnadirFila.
    auto g = std::make_unique<GridData>(QLatin1String(nombre), int(cabecera.size()));
    g->setHeader(cabecera);
    for (const QStringList &f : filas)
        AnadirFila(*g, f);
    return g;
}

struct Selector {
    const char *nombre;
    // Builds a fresh dialog, already loaded, for each run.
    std::function<std::unique_ptr<QDialog>()> crear;
};
void PrintTo(const Selector &s, std::ostream *os) { *os << s.nombre; }

// findChild returns the first GridView under the dialog, or null; the test asserts that one was
// found.
GridView *vistaDe(QDialog &d) { return d.findChild<GridView *>(); }

std::unique_ptr<QDialog> seleccion(const char *lista, int alto)
{
    auto d = std::make_unique<TFseleccion>();
    // Deciphers the shipped list from the current program folder and loads it the way the opener
    // does, then fixes the height.
    d->CargarListaDatos(TCrypto().decryptFile(QStringLiteral("%1/Llistats/%2.bd").arg(programFolder(), QLatin1String(lista))));
    d->setFixedHeight(alto);
    return d;
}

std::unique_ptr<QDialog> copia(std::function<void(TFGridCopia &)> preparar)
{
    auto d = std::make_unique<TFGridCopia>();
    preparar(*d);
    return d;
}

const GridData &activitats()
{
    // Built once and kept for the program's life, so every dialog built from it gets the same
    // three activities.
    static const std::unique_ptr<GridData> g =
        grid("act", {"Núm", "Nom"}, {{"1", "Disseny del prototip"}, {"2", "Proves de camp"}, {"3", "Difusió"}});
    return *g;
}

// The expense-type picker as the grids open it for a participant of type `tipo`.
std::unique_ptr<QDialog> tiposDespesa(const QString &tipo)
{
    return copia([&tipo](TFGridCopia &d) {
        // Loads the expense types for the given participant type, then sets the column widths to
        // 80 and 560.
        d.CopiarGrid(activitats(), 2);
        d.CargarTiposDespesa(tipo);
        d.StringGrid1->setColWidth(0, 80);
        d.StringGrid1->setColWidth(1, 560);
    });
}

const QList<Selector> &selectores()
{
    static const QList<Selector> tots = {
        {"Mesos", [] {
             auto d = std::make_unique<TFMeses>();
             d->cargarDatosMeses();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"Anys", [] {
             auto d = std::make_unique<TFMeses>();
             d->cargarDatosAnys();
             d->setWindowTitle(QStringLiteral("Anys"));
             // Keeps the width and makes the years picker 114 pixels high.
             d->resize(d->width(), 114);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"TipusDespesa", [] { return tiposDespesa(QStringLiteral("Micro empresa")); }},
        {"TipusDespesaOrganisme", [] { return tiposDespesa(QStringLiteral("Organisme intermedi")); }},
        {"Activitat", [] {
             return copia([](TFGridCopia &d) {
                 d.CopiarGrid(activitats(), 2);
                 d.setWindowTitle(QStringLiteral("Activitat"));
                 d.StringGrid1->setColCount(2);
                 d.StringGrid1->setColWidth(0, 60);
                 d.StringGrid1->setColWidth(1, 580);
             });
         }},
        {"Persona", [] {
             return copia([](TFGridCopia &d) {
                 d.CopiarGrid(*grid("per", {"Nom", "Càrrec"}, {{"Anna Puig", "Directora"}, {"Joan Vila", "Tècnic"}}), 2);
             });
         }},
        {"TipoEmpresa", [] { return seleccion("TipoEmpresa", 500); }},
        {"TipoEmpresaOI", [] { return seleccion("TipoEmpresaOI", 500); }},
        {"TipusProjecte", [] { return seleccion("TipusProjecte", 250); }},
        {"AmbitSectorial", [] { return seleccion("AmbitSectorial", 500); }},
        {"Tecnologies", [] { return seleccion("Tecnologies", 500); }},
        {"dimensio", [] { return seleccion("dimensio", 500); }},
        {"Municipis", [] {
             auto d = std::make_unique<TFpobl>();
             d->CodigoPostal = QStringLiteral("17462");
             // If the postal codes cannot be loaded, the picker gets an empty list.
             d->CargarMunicipios(cargarCodigosPostales().value_or(QList<FilaMunicipio>{}));
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"CCAE", [] {
             auto d = std::make_unique<TFCnae>();
             d->CargarCNAE();
             d->Panel4->show();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"IAE", [] {
             auto d = std::make_unique<TFCnae>();
             d->CargarIAE();
             d->Panel4->show();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"CodisSIC", [] {
             auto d = std::make_unique<TFCodiSic>();
             d->CargarCodisSIC();
             d->Panel4->setFixedHeight(59);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
    };
    return tots;
}

class VistasListaTest : public testing::TestWithParam<Selector> {
protected:
    // Built before each test body, so the lists are in the folder before crear runs.
    ListasEnviadas listas;
    vvtest::FakePrompter prompter;
};

void mostrarVista(QDialog &d)
{
    d.show();
    // Five event rounds let the show and the layout that follows settle before anything is
    // measured.
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
}

} // namespace

TEST_P(VistasListaTest, ColumnsFillTheListAndRowsShowWhole)
{
    std::unique_ptr<QDialog> d = GetParam().crear();
    mostrarVista(*d);
    GridView *vista = vistaDe(*d);
    ASSERT_NE(vista, nullptr);
    ASSERT_GT(vista->model()->rowCount(), 0);

    EXPECT_FALSE(vista->horizontalScrollBar()->isVisible());
    int columnas = 0;
    for (int c = 0; c < vista->model()->columnCount(); ++c)
        if (!vista->isColumnHidden(c))
            columnas += vista->columnWidth(c);
    // The visible columns' widths must add up exactly to the viewport width, with no horizontal
    // scroll bar.
    EXPECT_EQ(columnas, vista->viewport()->width());

    // From the top row down, the rows end exactly at the list's lower edge, or all of them fit.
    const int alto = vista->viewport()->height();
    int y = 0;
    int fila = vista->rowAt(0);
    ASSERT_GE(fila, 0);
    // Adds row heights from the top visible row while each next row still fits whole.
    for (; fila < vista->model()->rowCount() && y + vista->rowHeight(fila) <= alto; ++fila)
        y += vista->rowHeight(fila);
    if (fila < vista->model()->rowCount()) {
        // If rows remain, the whole rows must fill the viewport exactly. With a 200-pixel viewport
        // and 20-pixel rows, ten rows end at 200; a 210-pixel one would show 10 pixels of a cut
        // row.
        EXPECT_EQ(y, alto) << "a row cut at the bottom, " << alto - y << " of " << vista->rowHeight(fila) << " pixels shown";
    }
    // At least one whole row must fit.
    EXPECT_GT(y, 0);
}

TEST_P(VistasListaTest, PicturesWhenAsked)
{
    const QString dir = qEnvironmentVariable("VV_DIALOG_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_DIALOG_SHOTS to a folder to render the pickers";
    QDir().mkpath(dir);
    std::unique_ptr<QDialog> d = GetParam().crear();
    mostrarVista(*d);
    d->grab().save(dir + QStringLiteral("/selector_") + QLatin1String(GetParam().nombre) + QStringLiteral(".png"));
}

INSTANTIATE_TEST_SUITE_P(Selectores, VistasListaTest, testing::ValuesIn(selectores()),
                         [](const testing::TestParamInfo<Selector> &info) {
                             // Each instance is named from its index and its selector name.
                             return vvtest::nombreCaso(info.index, info.param.nombre);
                         });
