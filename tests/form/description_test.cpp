/*
 * Checks the static description of the application form and of the company pages against itself
 * and against a list of cited names read from test data. Both owners are reached through
 * applicationForm() and companyPages(), each an OwnerDesc holding pages of ControlDesc entries
 * plus named check-box groups, and the tests only read them. The cited-name tests combine the data
 * file with a hand-kept exclusion set. The remaining tests fix cross-references, scroll-box order,
 * grid columns, field metadata, check-box groups, indicator naming and colour conversion case by
 * case.
 */
#include "form/description.h"

#include "common/testsupport.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

// Cited names that are not components of the form or of the company pages.
const QSet<QString> &notComponents()
{
    // Built once on the first call as a function-local static and returned by reference. Two tests
    // depend on it in opposite ways: one lets these names go unresolved, the other fails if any of
    // them is also a component name, so a listed name that later becomes a real control must be
    // removed here.
    static const QSet<QString> names = {
        // Operations and routines of the form, the pages, the dialogs and the helpers.
        "AbrirSolicitud", "ActualizarColumnaPorClave", "AcumularIndicadores", "Add",
        "AjustarAltoFilas", "AjustarAltoFilasDeclaracion", "AjustarAltoFilasDeclaracionEmpresa",
        "AjustarAltoFilasEmpresa", "AjustarBarraEstado", "AjustarFilasGrid", "AnadirError",
        "AnadirFila", "AnosEntreFechas", "AplicarTipoEmpresa", "AsignarGrid", "AsignarModo",
        "BloquearFormulario", "BuscarJava", "BuscarMunicipio", "CabecerasGrids",
        "CalcularDuracion", "CalcularPresupuesto", "CambioEmpresa", "CargarAyuda", "CargarCNAE",
        "CargarCampos", "CargarEmpresa", "CargarIAE", "CargarLista", "CargarListaEmpresas",
        "CargarTablas", "CodBarras128", "ComprobarIntegridadDirectorio",
        "ComprobarIntegridadDirectorioGuardar", "ConstruirFormularios",
        "ConstruirFormulariosSinCodigo", "CrearFPIC", "DecrementarNumeros",
        "DeshabilitarCamposTipo", "EjecutarYEsperar", "EliminarFila", "EliminarFilasPorClave",
        "EliminarFilasPorValor", "EnteroATexto", "EscaparXML", "FicheroZlibB64", "FormActivate",
        "FormatImporte", "GenerarPDFDefinitivo", "GenerarSolicitud", "GenerarXML",
        "GenerarXMLParticipantes", "GetAplicacion", "GetDades", "GetFechaVersion",
        "GetRutaSolicitudes", "GetVersion", "GuardarCampos", "GuardarCamposPaginas",
        "GuardarEmpresa", "GuardarSolicitud", "GuardarTablas", "HabilitarCamposTipo",
        "HabilitarCapital", "HabilitarControles", "HabilitarGridCapital", "IrAControl",
        "IrAControlPorNombre", "Limpiar", "LimpiarCodigo", "LimpiarEmpresa", "LimpiarGrid",
        "LimpiarImporte", "LineasFila", "MarcarCambio", "MemoriaFisicaKB", "MostrarCodigo",
        "MostrarCodigoSinBarras", "MostrarErrorPresentacion", "MostrarEspera", "Nuevo",
        "NumeroATexto", "ObtenerControles", "ObtenerFicherosDeDirectorio", "ObtenerMensajeError",
        "OcultarEspera", "PreguntarGuardarEmpresa", "PuedeContinuar", "QuitarPuntosImporte",
        "RecalcularPresupuesto", "RellenarCerosIzquierda", "RellenarNodoVacio",
        "RellenarNodosVacios", "RenumerarFilas", "RepartoRD", "SetObligado", "SetTipoTitulo",
        "SinCambios", "StrToImporte", "SumaCapital", "SumarColumna", "SumarColumnaEmpresa",
        "SumarDesglosesParticipante", "SumarDesglosesSolicitante", "TextoAFecha", "TotalColumna",
        "TotalesParticipantes", "UnirNombre", "VaciarDesglosesSolicitante", "VaciarGrid",
        "VaciarGridEmpresa", "ValidarFecha", "ValidarObligatorios", "ValidarPaginaEmpresa",
        "ValidarPaginaSolicitud", "ValidarSolicitud", "VerificarMemoria", "cargarDatosAnys",
        "cargarDatosMeses",
        // Field validators.
        "vAnyo", "vAnyoRango", "vCIF", "vCodigoPostal", "vDNI", "vDia", "vEntero", "vFax",
        "vFechaDiaMes", "vImporte", "vLongitudMaxima", "vMail", "vPlantilla", "vPorcentaje",
        "vTelefono",
        // Properties, fields and event arguments of controls, grids, dialogs and the form.
        "Aceptado", "Alignment", "Apartado", "Caracteres", "Casillas", "CodOrden", "CodPuntos",
        "Codigo", "ColCount", "Color", "ColorActivo", "ColorEdit", "Comarca", "CompoFoco",
        "ComprobandoCambios", "Controles", "Descripcion", "Documento", "Enabled", "Estado",
        "Grid", "Grupo", "HashGuardado", "Height", "HelpContext", "ImagenPDF", "ItemIndex", "Key",
        "MaxLength", "Municipio", "Nombre", "NombreCampo", "NombreSolicitud", "NumCoincidencias",
        "Obligado", "ObligadoSi", "OnCambio", "ParentFont", "Raiz", "RaizComparacion", "Row",
        "RowCount", "Seleccion", "Sender", "Tag", "TextDisabled", "UltimoErrorEnvio", "Valores",
        // Values of the case-forcing setting.
        "tcMayusculas", "tcMinusculas", "tcNormal",
        // Unit names of the data-entry controls.
        "AceptStatusBar", "CheckBoxEx", "ComboBoxEx", "GrupoEx", "MemoEx", "PBEditEx",
        // Components of the dialogs and of the main window, and a dialog's global.
        "Panel4", "RichView1", "abuscar", "DockPanel3", "Editar", "Fpobl",
        // Elements of the stored document and of the annex package.
        "anexo", "anexos", "campo", "campos", "codigoZEVEZ", "columna", "dades", "datos",
        "datos_anexo", "estado", "fila", "filas", "hash", "id", "nombre", "solicitud", "tabla",
        "tablas", "tform", "tforms", "valor", "version", "versionform", "versionproy",
        // Elements of the data export.
        "accionista", "activitats", "adreca", "adrecaproj", "ajutsminimis", "altreajut",
        "altresajuts", "altresajutssol", "animlucre", "carrec", "catcon", "categoria",
        "codiproj", "comarca", "comarcaproj", "concepte", "contacte", "contcognom1", "contemail",
        "contnom", "contnomcomplet", "contractpub", "costprevistaj", "costsubvenaj",
        "costsubvenprevist", "declambient", "detallcost", "detallscostos", "dimensioter",
        "distribcapital", "doc", "docs", "empresa", "empresapublica", "empreses", "exportacio",
        "fase", "fases", "indicadors", "mateixprojaj", "midaempresa", "nom", "normambient",
        "normcontaminacio", "pais", "paisos", "pressupost", "projecte", "refdoc",
        "seguretatsalut", "subtippart", "tipdoc", "tipuscont", "tipusproj", "unitats",
        "valoractiu", "xarxanatura",
        // Name prefixes of the generated indicator fields.
        "find", "facumind",
        // Column titles and words of the dialog table.
        "ESTAT", "NIF", "free", "own",
        // Listed among the optional fields of the company type rules, but held by no page (the
        // centre's acronym is fitxempdadessigla_1).
        "fitxempsigla_1",
    };
    return names;
}

// Reads one name per line, trimming each line and dropping blank ones. If the file cannot be
// opened it returns an empty list, and the caller turns that into a failure rather than a pass
// with nothing checked.
QStringList citedNames()
{
    QFile f(vvtest::dataPath(QStringLiteral("form/names.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        // Trimming makes a line such as "  Foo " count as "Foo", so stray spaces or a trailing
        // carriage return in the data file do not cause false unresolved names.
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

} // namespace

TEST(FormDescriptionTest, EveryCitedComponentNameResolves)
{
    const QStringList cited = citedNames();
    // An empty list would leave unresolved empty and pass, so a missing or blank data file must
    // stop the test here.
    ASSERT_FALSE(cited.isEmpty());
    // Names from both owners go into one set, so a cited name resolves if either the form or the
    // company pages defines it, without saying which.
    QSet<QString> defined;
    for (const QString &n : applicationForm().names())
        defined.insert(n);
    for (const QString &n : companyPages().names())
        defined.insert(n);
    QStringList unresolved;
    // Each occurrence is checked separately, so a name listed twice in the data file and undefined
    // is reported twice.
    for (const QString &n : cited)
        if (!defined.contains(n) && !notComponents().contains(n))
            unresolved << n;
    // The message joins all unresolved names with spaces, so one run lists every missing name
    // instead of stopping at the first.
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join(QLatin1Char(' ')).toStdString();
}

// Guards the exclusion set from hiding a real component: any name defined by either owner that
// also appears in notComponents() is collected and reported.
TEST(FormDescriptionTest, ListedNonComponentsAreNotComponents)
{
    QStringList clash;
    for (const OwnerDesc *o : {&applicationForm(), &companyPages()})
        for (const QString &n : o->names())
            if (notComponents().contains(n))
                clash << n;
    EXPECT_TRUE(clash.isEmpty()) << clash.join(QLatin1Char(' ')).toStdString();
}

// Uniqueness is per owner only; the same name may exist on both owners, as mem2_7 does in the grid
// cases below.
TEST(FormDescriptionTest, ComponentNamesAreUniquePerOwner)
{
    for (const OwnerDesc *o : {&applicationForm(), &companyPages()}) {
        QSet<QString> seen;
        for (const QString &n : o->names()) {
            // The set is checked before insertion, so a name appearing three times in one owner
            // gives two failures, each tagged with the owner's name.
            EXPECT_FALSE(seen.contains(n)) << o->name.toStdString() << ": " << n.toStdString();
            seen.insert(n);
        }
    }
}

// Every non-empty obligadoSi, compoFoco or beside reference must be found by find() in the same
// owner, and every non-empty group must be found by group(). An empty string means no reference
// and is skipped.
TEST(FormDescriptionTest, ReferencesNameComponentsOfTheSameOwner)
{
    for (const OwnerDesc *o : {&applicationForm(), &companyPages()}) {
        for (const PageDesc &page : o->pages) {
            for (const ControlDesc &c : page.controls) {
                // The braced list holds copies of the three reference strings, so one loop checks
                // all of them the same way.
                for (const QString &ref : {c.obligadoSi, c.compoFoco, c.beside}) {
                    if (!ref.isEmpty()) {
                        EXPECT_NE(o->find(ref), nullptr)
                            << o->name.toStdString() << ": " << c.name.toStdString() << " -> "
                            << ref.toStdString();
                    }
                }
                if (!c.group.isEmpty()) {
                    EXPECT_NE(o->group(c.group), nullptr) << c.name.toStdString();
                }
            }
        }
    }
}

// The required-field walk of the whole-form validation visits these scroll boxes in component
// order, and each carries one presentation-code field at its foot, numbered in that order.
TEST(FormDescriptionTest, ValidatedScrollBoxesFollowComponentOrderWithTheirCodeFields)
{
    // Position k in this list gives the code field codZEVEZ_S_(k+1): codZEVEZ_S_1 must sit on sc1
    // and codZEVEZ_S_3 on ScrollBox8.
    const QStringList expected = {"sc1", "sc2", "ScrollBox8", "ScrollBox3", "sc3", "ScrollBox4",
                                  "ScrollBox5", "ScrollBox1", "ScrollBox2", "ScrollBox12",
                                  "ScrollBox6", "ScrollBox9", "ScrollBox7", "ScrollBox10", "sc5",
                                  "sc7", "sc6c", "sc6b", "ScrollBox11", "sc8", "ScrollBox13"};
    // These boxes are left out of the walk, so they neither enter the order check nor take a code
    // number.
    const QSet<QString> skipped = {"sc4", "sc6", "sc9", "sc13"};
    QStringList boxes;
    // Pages are taken in their stored order, and pages without a scroll box are ignored. Two pages
    // naming the same box would add it twice and break the equality below.
    for (const PageDesc &page : applicationForm().pages)
        if (!page.scrollBox.isEmpty() && !skipped.contains(page.scrollBox))
            boxes << page.scrollBox;
    EXPECT_EQ(boxes, expected);
    for (int k = 0; k < expected.size(); ++k) {
        // The numbering is 1-based, hence k + 1: k = 0 builds codZEVEZ_S_1.
        const QString code = QStringLiteral("codZEVEZ_S_%1").arg(k + 1);
        const PageDesc *page = applicationForm().pageOf(code);
        // A missing code field stops the test, because the next line dereferences page.
        ASSERT_NE(page, nullptr) << code.toStdString();
        EXPECT_EQ(page->scrollBox, expected[k]) << code.toStdString();
    }
}

// One expected fact about one grid: its owner ("form" or otherwise the company pages), its column
// count, its key-column flag, and the title and width of a single zero-based column.
struct GridCase {
    const char *owner;
    const char *grid;
    int columns;
    bool key;
    int column;
    const char *title;
    // A width of 0 is a valid expectation, as in the form's mem2_7 column 2.
    int width;
};

class GridColumnsTest : public testing::TestWithParam<GridCase> {};

TEST_P(GridColumnsTest, GridHasItsColumns)
{
    const GridCase &c = GetParam();
    // Any owner string other than "form" selects the company pages, so a misspelt owner quietly
    // tests the company pages.
    const OwnerDesc &owner = QString(c.owner) == "form" ? applicationForm() : companyPages();
    const ControlDesc *g = owner.find(c.grid);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->kind, Kind::Grid);
    EXPECT_EQ(int(g->columns.size()), c.columns);
    EXPECT_EQ(g->keyColumn, c.key);
    // Guards the indexing below: for the company mem2_7 case, column 10 needs at least 11 columns.
    ASSERT_LT(c.column, int(g->columns.size()));
    // Titles are UTF-8 literals with accented letters, so they are decoded with fromUtf8 before
    // comparing with the stored QString.
    EXPECT_EQ(g->columns[size_t(c.column)].title, QString::fromUtf8(c.title));
    EXPECT_EQ(g->columns[size_t(c.column)].width, c.width);
}

// Each case name is built from the index and the grid name; mem2_7 appears for both owners, so the
// grid name alone would not tell those two cases apart.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridColumnsTest,
    testing::Values(
        GridCase{"form", "mem2_5", 11, false, 2, "Títol projecte o programa al qual s'acull", 109},
        GridCase{"company", "mem2_7", 11, false, 10, "Observacions", 109},
        GridCase{"form", "mem2_7", 11, false, 2, "Tipus ajut", 0},
        GridCase{"company", "GridCapital_par", 4, false, 0, "Nom de l'accionista", 349},
        GridCase{"form", "GridCapital", 4, false, 0, "Nom de l'accionista", 352},
        GridCase{"form", "per", 5, true, 1, "Càrrec", 261},
        GridCase{"form", "aep", 5, true, 0, "Nom de l'entitat", 682},
        GridCase{"form", "act", 7, true, 0, "Núm", 30},
        GridCase{"company", "dpc2", 7, true, 5, "Cost / hora (€)", 70},
        GridCase{"form", "dce", 5, true, 4, "Import(€)", 117},
        GridCase{"company", "dce2", 5, true, 4, "Import (€)", 117},
        GridCase{"form", "dmi", 7, true, 4, "Quantitat", 60},
        GridCase{"form", "dad", 5, true, 3, "Import(€)", 117},
        GridCase{"company", "dad3", 4, true, 2, "Activitat", 0},
        GridCase{"company", "ddv", 3, true, 0, "Descripció despesa", 584},
        GridCase{"form", "dsp", 10, true, 9, "Total despesa (€)", 125},
        GridCase{"form", "gridResActSol", 10, true, 6, "Despeses de gestió personal(€)", 87},
        GridCase{"company", "gridResActPar", 8, true, 7, "Total", 102},
        GridCase{"form", "empresaspp", 3, false, 1, "NOM", 372}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.grid); });

// Expected metadata of one field, matched member by member against its ControlDesc, with the owner
// chosen the same way as for grids.
struct FieldCase {
    const char *owner;
    const char *name;
    Kind kind;
    bool obligado;
    int maxLength;
    int help;
    int tag;
    Look look;
    bool visible;
};

class FieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, FieldCarriesItsMetadata)
{
    const FieldCase &c = GetParam();
    const OwnerDesc &owner = QString(c.owner) == "form" ? applicationForm() : companyPages();
    const ControlDesc *d = owner.find(c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, c.kind);
    EXPECT_EQ(d->obligado, c.obligado);
    EXPECT_EQ(d->maxLength, c.maxLength);
    EXPECT_EQ(d->helpContext, c.help);
    EXPECT_EQ(d->tag, c.tag);
    EXPECT_EQ(d->look, c.look);
    EXPECT_EQ(d->visible, c.visible);
    // Beyond the listed members, every checked field must also yield a non-empty fieldName().
    EXPECT_FALSE(d->fieldName().isEmpty());
}

// The cases cover required and optional fields, computed and not-applicable looks (the latter with
// tag 26), and two invisible fields: acumind332023 and fitxemppersocon.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTest,
    testing::Values(
        FieldCase{"form", "solemp", Kind::Edit, true, 80, 11, 0, Look::Editable, true},
        FieldCase{"form", "dadesplantilla", Kind::Edit, true, 10, 20, 0, Look::Editable, true},
        FieldCase{"form", "solproject", Kind::Edit, false, 250, 13, 0, Look::Computed, true},
        FieldCase{"form", "projdescrip", Kind::Edit, true, 250, 0, 0, Look::Editable, true},
        FieldCase{"form", "dadesnom_2", Kind::Edit, false, 80, 0, 26, Look::NotApplicable, true},
        FieldCase{"form", "solinvpre", Kind::Edit, false, 15, 0, 0, Look::Computed, true},
        FieldCase{"form", "dadgmem", Kind::Memo, true, 0, 26, 0, Look::Editable, true},
        FieldCase{"form", "dadesmida", Kind::Combo, true, 0, 0, 0, Look::Editable, true},
        FieldCase{"form", "ind32017", Kind::Edit, false, 13, 82, 0, Look::Editable, true},
        FieldCase{"form", "ind72019", Kind::Edit, false, 9, 0, 0, Look::Computed, true},
        FieldCase{"form", "acumind332023", Kind::Edit, false, 18, 0, 0, Look::Computed, false},
        FieldCase{"form", "memris", Kind::Memo, false, 4000, 0, 0, Look::Editable, true},
        FieldCase{"company", "fitxempnom", Kind::Edit, true, 80, 11, 0, Look::Editable, true},
        FieldCase{"company", "fitxempdadescnae_1", Kind::Edit, false, 10, 0, 26,
                  Look::NotApplicable, true},
        FieldCase{"company", "fitxemppersocon", Kind::Edit, false, 100, 0, 0, Look::Editable,
                  false},
        FieldCase{"company", "fobservacions", Kind::Edit, false, 110, 0, 0, Look::Editable, true},
        FieldCase{"company", "find232023", Kind::Edit, false, 1, 0, 0, Look::Editable, true},
        FieldCase{"company", "fimportremuneracio", Kind::Edit, true, 12, 0, 0, Look::Editable,
                  true}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.name); });

// For each group, its required flag must match, and its members must be exactly the check boxes
// whose group names it, collected across all pages of that owner.
TEST(FormDescriptionTest, CheckBoxGroupsMatchTheirDeclarations)
{
    struct Case {
        const OwnerDesc *owner;
        const char *group;
        bool obligado;
        QStringList boxes;
    };
    // Expected members are listed in page-then-control order, because the comparison below is
    // order-sensitive: {"pj2", "pj1"} would fail.
    const Case cases[] = {
        {&applicationForm(), "pers_juridica", true, {"pj1", "pj2"}},
        {&applicationForm(), "Manifesta", true, {"sol1", "sol2"}},
        {&applicationForm(), "mesures", false,
         {"mesura1", "mesura2", "mesura3", "mesura4", "mesura5", "mesura6", "mesura7", "mesura8",
          "mesura9", "mesura10"}},
        {&companyPages(), "fetic", true, {"fsol43"}},
        {&companyPages(), "Fmanifesta2", false, {"fsol3", "fsol4"}},
        {&companyPages(), "Fpers_juridica", true, {"fitxemppj1", "fitxemppj2"}},
    };
    for (const Case &c : cases) {
        const GroupDesc *g = c.owner->group(c.group);
        ASSERT_NE(g, nullptr) << c.group;
        EXPECT_EQ(g->obligado, c.obligado) << c.group;
        QStringList members;
        // Only Kind::Check controls count as members, so a control of another kind carrying the
        // same group name is not collected here.
        for (const PageDesc &page : c.owner->pages)
            for (const ControlDesc &d : page.controls)
                if (d.kind == Kind::Check && d.group == c.group)
                    members << d.name;
        EXPECT_EQ(members, c.boxes) << c.group;
    }
}

// Indicator controls take their title as field name rather than their component name, and
// indicatorKind and indicatorLength map indicator numbers to fixed values, e.g. 10 gives length 13
// and 24 gives length 9.
TEST(FormDescriptionTest, IndicatorNamesTakeTheirTitleAsFieldName)
{
    const ControlDesc *d = applicationForm().find("ind212020");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fieldName(),
              QString::fromUtf8("Previsió de patents sol·licitades, dins de la taula d'indicadors"));
    EXPECT_EQ(indicatorKind(23), IndicatorKind::Always);
    EXPECT_EQ(indicatorKind(17), IndicatorKind::Never);
    EXPECT_EQ(indicatorKind(26), IndicatorKind::YesNo);
    EXPECT_EQ(indicatorLength(10), 13);
    EXPECT_EQ(indicatorLength(24), 9);
    // The company pages name accumulated indicators with an "f" prefix: facumind12017 exists there
    // and acumind12017 does not, matching the "facumind" prefix in the exclusion set.
    EXPECT_NE(companyPages().find("facumind12017"), nullptr);
    EXPECT_EQ(companyPages().find("acumind12017"), nullptr);
}

// Each colour constant is pinned to the conversion of one value from the form definition, so
// changing either the constant or rgbFromBgr alone fails this test.
TEST(FormDescriptionTest, ConvertsFormDefinitionColoursToRgb)
{
    EXPECT_EQ(rgbFromBgr(0xCDF4FE), kColorEditable);
    EXPECT_EQ(rgbFromBgr(0xF9D5D8), kColorFocusRgb);
    EXPECT_EQ(rgbFromBgr(0xEFEFEF), kColorNotApplicable);
}
