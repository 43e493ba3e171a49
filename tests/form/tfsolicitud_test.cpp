/*
 * Tests how the document form opens, saves, validates, navigates, closes and locks documents. A
 * window is built from one static test description into a ComponentRegistry that the test subclass
 * owns, and encrypted documents are written into a temporary program folder. Each test then drives
 * the window and checks the stored XML, the control values, or the calls the form made to its
 * host. HostPruebaSolicitud records those host calls. FakePrompter scripts the answers to any
 * question the form asks. The fixture members are built before each test body, so windows created
 * inside a test are destroyed before the folder, prompter and host.
 */
#include "form/tfsolicitud.h"

#include "common/fakeprompter.h"
#include "common/otroprograma.h"
#include "common/sololectura.h"
#include "common/testsupport.h"
#include "core/bloqueodocumento.h"
#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/gridview.h"
#include "core/widgets/builder.h"
#include "form/tframe_base.h"
#include "core/identidad.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

using namespace vv;
using namespace vv::form;
using namespace vv::FicheroDatos;

namespace {

// A small document form: two pages on the main page control, the second holding a page
// control of its own, with every kind of data control and two grids.
const OwnerDesc &descripcionPrueba()
{
    // Built once on first call and then shared by every window in every test, so no test may rely
    // on changing it.
    static const OwnerDesc d = [] {
        OwnerDesc o;
        o.name = QStringLiteral("FPrueba");
        // Each entry pairs a page control with the page it sits on. The main one has none;
        // pcInterior sits on pag2, which is why pag2's listing starts with pcInterior.
        o.pageControls = {{QStringLiteral("AdvPageControl1"), {}},
                          {QStringLiteral("pcInterior"), QStringLiteral("pag2")}};
        // The group's caption, not a box's label, is what a required-field message names for the
        // three pj boxes.
        o.groups = {{QStringLiteral("grupoSoci"), QStringLiteral("Tipus de soci"), true, {}}};
        PageDesc p1;
        p1.name = QStringLiteral("pag1");
        p1.caption = QStringLiteral("Dades");
        p1.scrollBox = QStringLiteral("sc1");
        p1.pageControl = QStringLiteral("AdvPageControl1");
        // This order is the tab order ObtenerControles returns for sc1. Without the grids and the
        // button, it is also the order a save writes the fields: these eleven, then proptitol and
        // projdurada, thirteen in all.
        p1.controls = {
            edit(QStringLiteral("solnom"), QStringLiteral("Nom")).req(),
            edit(QStringLiteral("solcarrec"), QStringLiteral("Càrrec")).req().requiredIf(QStringLiteral("solnom")),
            memo(QStringLiteral("projdesc"), QStringLiteral("Descripció")).req(),
            check(QStringLiteral("pj1"), QStringLiteral("Soci A"), QStringLiteral("grupoSoci")),
            check(QStringLiteral("pj2"), QStringLiteral("Soci B"), QStringLiteral("grupoSoci")),
            check(QStringLiteral("pj3"), QStringLiteral("Soci C"), QStringLiteral("grupoSoci")),
            check(QStringLiteral("accepta"), QStringLiteral("Accepta")),
            combo(QStringLiteral("dadesmida"), QStringLiteral("Mida"),
                  {QStringLiteral("Petita"), QStringLiteral("Mitjana"), QStringLiteral("Gran")}).req(),
            grid(QStringLiteral("act"), QStringLiteral("Activitats"),
                 {{QStringLiteral("Núm"), 30}, {QStringLiteral("Nom"), 200}, {QStringLiteral("Durada"), 0}})
                .key(),
            grid(QStringLiteral("empresaspp"), QStringLiteral("Empreses"),
                 {{QStringLiteral("NIF"), 80}, {QStringLiteral("NOM"), 200}}),
            edit(QStringLiteral("projambit"), QStringLiteral("Àmbit")).req().picked(),
            edit(QStringLiteral("projcodi"), QStringLiteral("Codi")).req().picked(),
            button(QStringLiteral("Bambit"), QStringLiteral("..."), QStringLiteral("projambit")),
            edit(QStringLiteral("codZEVEZ_S_1"), QStringLiteral("Codi")).picked(),
        };
        PageDesc p2;
        p2.name = QStringLiteral("pag2");
        p2.caption = QStringLiteral("Projecte");
        p2.pageControl = QStringLiteral("AdvPageControl1");
        PageDesc p2a;
        p2a.name = QStringLiteral("pag2a");
        p2a.caption = QStringLiteral("Primera");
        p2a.scrollBox = QStringLiteral("sc2a");
        p2a.pageControl = QStringLiteral("pcInterior");
        p2a.controls = {edit(QStringLiteral("proptitol"), QStringLiteral("Títol"))};
        PageDesc p2b;
        p2b.name = QStringLiteral("pag2b");
        p2b.caption = QStringLiteral("Segona");
        p2b.scrollBox = QStringLiteral("sc2b");
        p2b.pageControl = QStringLiteral("pcInterior");
        p2b.controls = {edit(QStringLiteral("projdurada"), QStringLiteral("Durada")),
                        grid(QStringLiteral("dsp"), QStringLiteral("Finançament"),
                             {{QStringLiteral("Empresa"), 200}, {QStringLiteral("Total"), 100}})};
        // pag2a and pag2b are listed after pag2 because they sit inside pcInterior, which is
        // placed on pag2.
        o.pages = {p1, p2, p2a, p2b};
        return o;
    }();
    return d;
}

class HostPruebaSolicitud : public DocumentHost {
public:
    // Appends one value to each of the four lists per call so they stay index-aligned; a null
    // control is recorded as an empty name.
    void AnadirError(const QString &documento, const QString &mensaje, QObject *control, int fila) override
    {
        documentos << documento;
        mensajes << mensaje;
        controles << (control ? control->objectName() : QString());
        filas << fila;
    }
    void SetCierreCancelado(bool valor) override { cierreCancelado = valor; }
    // Starts false; tests set it to true before a close to see whether the close hides the errors.
    bool ErroresVisibles() const override { return erroresVisibles; }
    void OcultarErrores() override { erroresVisibles = false; }
    // Counts calls so a test can check that activation refreshes the actions exactly once.
    void ActualizarAcciones() override { ++actualizaciones; }

    QStringList documentos, mensajes, controles;
    QList<int> filas;
    bool cierreCancelado = false;
    bool erroresVisibles = false;
    int actualizaciones = 0;
};

// The simplest descendant: no changes when a save now would store the last digest.
class VentanaPrueba : public TFSolicitud {
public:
    explicit VentanaPrueba(DocumentHost *host) : TFSolicitud(&m_reg, host)
    {
        // Fills the registry from the description and creates the controls on this window, so each
        // named control exists as soon as construction ends.
        FormBuilder(descripcionPrueba(), m_reg).build(this);
    }
    // Adds no checks of its own beyond what the base does.
    void ValidarSolicitud() override {}
    bool PuedeContinuar() override { return true; }
    // Recomputes the digest a save would store now and compares it with the last stored one. A new
    // document whose stored hash is empty never matches a 64-character digest, so it always counts
    // as changed.
    bool SinCambios() override
    {
        // A window without an open document counts as unchanged, so closing it asks nothing.
        if (!Abierta())
            return true;
        // Works on a clone so that filling fields and tables into it leaves the live document
        // untouched.
        std::unique_ptr<XmlElement> copia = Raiz().node()->clone();
        const TXMLSolicitudType raiz(copia.get());
        GuardarCampos(raiz.Get_Datos().Get_Campos(), true);
        GuardarTablas(raiz.Get_Datos().Get_Tablas(), true);
        return updateHash(raiz) == HashGuardado();
    }

    // Simulates a field whose check kept the focus.
    QPointer<QWidget> focoRetenido;

    template <class T>
    T *control(const QString &name) const
    {
        // Looks the name up in the registry and casts; the result is null when the object found is
        // not a T.
        return qobject_cast<T *>(m_reg.find(name));
    }
    // Returns the data behind the named grid itself, so tests add rows and set cells without going
    // through the view.
    GridData &grid(const QString &name) const { return *m_reg.gridData(name); }
    ComponentRegistry &reg() { return m_reg; }

protected:
    // While a field holds the focus, moving focus to the main page is refused, and that refusal
    // ends a close before any question.
    bool MoverFocoAPaginaPrincipal() override
    {
        return focoRetenido ? false : TFSolicitud::MoverFocoAPaginaPrincipal();
    }
    // Reports the held field as the focused control so the base acts on it instead of on the real
    // focus widget.
    QWidget *ControlConFoco() const override
    {
        return focoRetenido ? focoRetenido.data() : TFSolicitud::ControlConFoco();
    }

private:
    ComponentRegistry m_reg;
};

QString docPath(const QString &nombre) { return identidad::ficheroSolicitud(nombre); }

// Writes a document of that name from its `datos` content (XML text).
void escribirDocumento(const QString &nombre, const QString &datos = {}, const QString &hash = {})
{
    // The header is fixed apart from the hash. With the default empty hash the document counts as
    // never saved, and `datos` is wrapped in a datos element only when non-empty. `datos` is
    // inserted unescaped, so callers pass ready XML.
    QDir().mkpath(identidad::GetRutaSolicitudes());
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><solicitud><cabecera>"
                                       "<versionform>DIR19</versionform><versionproy>23/07/2019</versionproy>"
                                       "<version>1.0</version><hash>")
        + hash + QStringLiteral("</hash><estado/><codigoZEVEZ/></cabecera>")
        + (datos.isEmpty() ? QString() : QStringLiteral("<datos>") + datos + QStringLiteral("</datos>"))
        + QStringLiteral("</solicitud>");
    saveEncryptedDocument(XmlDocument::parse(xml.toUtf8()), docPath(nombre));
}

// Names and values go in unescaped, so a value may carry an entity such as &#13; that the parser
// turns into a character.
QString campos(const QList<QPair<QString, QString>> &entradas)
{
    QString out = QStringLiteral("<campos>");
    for (const auto &e : entradas)
        out += QStringLiteral("<campo><nombre>") + e.first + QStringLiteral("</nombre><valor>") + e.second
            + QStringLiteral("</valor></campo>");
    return out + QStringLiteral("</campos>");
}

// Lets the tests compare widget lists by objectName.
QStringList nombres(const QList<QWidget *> &ws)
{
    QStringList out;
    for (QWidget *w : ws)
        out << w->objectName();
    return out;
}

class TFSolicitudTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder carpeta;
    // Every question the form asks goes here; a test scripts its answers beforehand and can read
    // back the texts and icons it was shown.
    vvtest::FakePrompter prompter;
    HostPruebaSolicitud host;
};

} // namespace

// Round trip of values that need escaping, a CRLF memo, one checked box, a combo index and three
// grid rows carrying key values. The first window lives in an inner scope, so it is gone before
// the file is read and reopened.
TEST_F(TFSolicitudTest, ReopensSavedTextsChecksSelectionsAndGridRows)
{
    escribirDocumento(QStringLiteral("doc"));
    {
        VentanaPrueba v(&host);
        ASSERT_TRUE(v.AbrirSolicitud(QStringLiteral("doc")));
        EXPECT_EQ(v.windowTitle(), QString::fromUtf8("Expediente: doc"));
        // The ampersand, angle brackets and quotes would break the XML if a save did not escape
        // them.
        v.control<TPBEditEx>(QStringLiteral("solnom"))->setText(QString::fromUtf8("Àlex & <Cia> \"S·L\""));
        v.control<TMemoEx>(QStringLiteral("projdesc"))->setText(QStringLiteral("línia 1\r\nlínia 2"));
        v.control<TCheckBoxEx>(QStringLiteral("pj2"))->setChecked(true);
        v.control<TComboBoxExt>(QStringLiteral("dadesmida"))->setCurrentIndex(2);
        GridData &act = v.grid(QStringLiteral("act"));
        AnadirFila(act, {QStringLiteral("1"), QStringLiteral("Disseny"), QStringLiteral("3"), QStringLiteral("K1")});
        AnadirFila(act, {QStringLiteral("2"), QStringLiteral("Proves"), QStringLiteral("2"), QStringLiteral("K2")});
        AnadirFila(act, {QStringLiteral("3"), QStringLiteral("Informe"), QStringLiteral("1"), QStringLiteral("K3")});
        // Three added rows give a count of 4, and reopening the saved file gives 4 again.
        ASSERT_EQ(act.RowCount(), 4);
        v.GuardarSolicitud();
        // A save records a 64-character digest, and SinCambios right after it compares equal.
        EXPECT_EQ(v.HashGuardado().size(), 64);
        EXPECT_TRUE(v.SinCambios());
        // The test writes the saved document to disk itself before reading the file back.
        saveEncryptedDocument(v.Documento(), docPath(QStringLiteral("doc")));
    }

    // The stored layout: four entries of ColCount + 1 values, the last one the empty row below.
    XmlDocument guardado = loadEncryptedDocument(docPath(QStringLiteral("doc")));
    // Only act and dsp are stored; empresaspp never is.
    const TXMLTablasType tablas = GetSolicitud(guardado).Get_Datos().Get_Tablas();
    ASSERT_EQ(tablas.Count(), 2);
    EXPECT_EQ(tablas.Get_Tabla(0).Get_Id(), QStringLiteral("act"));
    EXPECT_EQ(tablas.Get_Tabla(1).Get_Id(), QStringLiteral("dsp"));
    const TXMLFilasType filas = tablas.Get_Tabla(0).Get_Filas();
    ASSERT_EQ(filas.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(filas.Get_Fila(i).Count(), 4);
    EXPECT_EQ(filas.Get_Fila(1).Get_Columna(3), QStringLiteral("K2"));
    EXPECT_EQ(filas.Get_Fila(3).Get_Columna(1), QString());

    const TXMLCamposType cs = GetSolicitud(guardado).Get_Datos().Get_Campos();
    QStringList orden;
    for (int i = 0; i < cs.Count(); ++i)
        orden << cs.Get_Campo(i).Get_Nombre();
    // Field order follows the description across pages; grids and the button contribute no field
    // entries.
    EXPECT_EQ(orden, (QStringList{"solnom", "solcarrec", "projdesc", "pj1", "pj2", "pj3", "accepta", "dadesmida",
                                  "projambit", "projcodi", "codZEVEZ_S_1", "proptitol", "projdurada"}));

    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("doc"));
    EXPECT_EQ(v.control<TPBEditEx>(QStringLiteral("solnom"))->text(), QString::fromUtf8("Àlex & <Cia> \"S·L\""));
    EXPECT_EQ(v.control<TMemoEx>(QStringLiteral("projdesc"))->text(), QStringLiteral("línia 1\r\nlínia 2"));
    EXPECT_TRUE(v.control<TCheckBoxEx>(QStringLiteral("pj2"))->isChecked());
    EXPECT_FALSE(v.control<TCheckBoxEx>(QStringLiteral("pj1"))->isChecked());
    EXPECT_EQ(v.control<TComboBoxExt>(QStringLiteral("dadesmida"))->currentIndex(), 2);
    const GridData &act = v.grid(QStringLiteral("act"));
    EXPECT_EQ(act.RowCount(), 4);
    // cell takes the column first and then the row, so (1, 3) is the Nom of the third added row,
    // and (3, 1) is the first row's key.
    EXPECT_EQ(act.cell(1, 3), QStringLiteral("Informe"));
    EXPECT_EQ(act.cell(3, 1), QStringLiteral("K1"));
    // Loading what was just saved and recomputing the digest gives the stored hash back.
    EXPECT_TRUE(v.SinCambios());
}

// An empty act grid is stored as two rows of four empty values. A value typed into empresaspp
// still produces no table for it.
TEST_F(TFSolicitudTest, StoresAnEmptyGridAsTwoEmptyRowsAndNeverTheParticipantList)
{
    escribirDocumento(QStringLiteral("buit"));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("buit"));
    v.grid(QStringLiteral("empresaspp")).setCell(0, 1, QStringLiteral("B1234"));
    v.GuardarSolicitud();
    const TXMLTablasType tablas = v.Raiz().Get_Datos().Get_Tablas();
    // Two tables, act and dsp, even though empresaspp was edited.
    ASSERT_EQ(tablas.Count(), 2);
    const TXMLFilasType filas = tablas.Get_Tabla(0).Get_Filas();
    ASSERT_EQ(filas.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(filas.Get_Fila(i).Count(), 4);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(filas.Get_Fila(i).Get_Columna(j), QString());
    }
}

// Stored tables are kept in their stored order and refilled where they stand. A table with no
// matching grid (altra) is left untouched.
TEST_F(TFSolicitudTest, RefillsStoredTablesInPlaceKeepingTheirOrder)
{
    const QString datos = QStringLiteral(
        "<tablas>"
        "<tabla><id>dsp</id><filas><fila><columna>vell</columna></fila></filas></tabla>"
        "<tabla><id>altra</id><filas><fila><columna>x</columna></fila></filas></tabla>"
        "<tabla><id>act</id><filas/></tabla>"
        "<tabla><id>act</id><filas><fila><columna>9</columna></fila><fila/></filas></tabla>"
        "</tablas>");
    escribirDocumento(QStringLiteral("taules"), datos);
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("taules"));
    v.GuardarSolicitud();
    const TXMLTablasType tablas = v.Raiz().Get_Datos().Get_Tablas();
    // All four stored tables survive the save, and none are added.
    ASSERT_EQ(tablas.Count(), 4);
    QStringList ids;
    for (int i = 0; i < 4; ++i)
        ids << tablas.Get_Tabla(i).Get_Id();
    EXPECT_EQ(ids, (QStringList{"dsp", "altra", "act", "act"}));
    // The last of two tables of a name is the grid's; the first stays as it was.
    EXPECT_EQ(tablas.Get_Tabla(2).Get_Filas().Count(), 0);
    // The second act table had rows "9" and an empty row; refilled from the grid it again has two
    // rows, with "9" first.
    EXPECT_EQ(tablas.Get_Tabla(3).Get_Filas().Count(), 2);
    EXPECT_EQ(tablas.Get_Tabla(3).Get_Filas().Get_Fila(0).Get_Columna(0), QStringLiteral("9"));
    EXPECT_EQ(tablas.Get_Tabla(1).Get_Filas().Get_Fila(0).Get_Columna(0), QStringLiteral("x"));
    // Refilled from the grid: the loaded value, now in the grid's full layout.
    const TXMLFilasType dsp = tablas.Get_Tabla(0).Get_Filas();
    // dsp came in as one row of one value. It goes out as the loaded row widened to dsp's 2
    // columns plus one (3 values) and the empty row below.
    ASSERT_EQ(dsp.Count(), 2);
    EXPECT_EQ(dsp.Get_Fila(0).Count(), 3);
    EXPECT_EQ(dsp.Get_Fila(0).Get_Columna(0), QStringLiteral("vell"));
}

// Table ids match grids regardless of case (ACT fills act), and rows load as they stand, short
// ones included. A table named like a plain field does not set that field.
TEST_F(TFSolicitudTest, LoadsStoredRowsAsTheyStandIncludingTheRowBelowAndTheKey)
{
    const QString datos = QStringLiteral(
        "<tablas><tabla><id>ACT</id><filas>"
        "<fila><columna>1</columna><columna>A</columna><columna/><columna>K1</columna></fila>"
        "<fila><columna>2</columna><columna>B</columna><columna/><columna>K2</columna></fila>"
        "<fila><columna>resta</columna></fila>"
        "</filas></tabla><tabla><id>solnom</id><filas><fila><columna>no</columna></fila></filas></tabla>"
        "</tablas>");
    escribirDocumento(QStringLiteral("files"), datos);
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("files"));
    const GridData &act = v.grid(QStringLiteral("act"));
    // Three stored rows give a row count of 3.
    EXPECT_EQ(act.RowCount(), 3);
    // The stored key K2 lands in column 3 of the second row, so keys are loaded along with the
    // visible columns.
    EXPECT_EQ(act.cell(3, 2), QStringLiteral("K2"));
    // The short row holding only "resta" is kept as a row rather than dropped.
    EXPECT_EQ(act.cell(0, 3), QStringLiteral("resta"));
    // The solnom table does not touch the solnom edit, which keeps its initial empty text.
    EXPECT_EQ(v.control<TPBEditEx>(QStringLiteral("solnom"))->text(), QString());
}

struct CasCarrega {
    const char *nom;
    // Written in order, so a later entry with the same name follows an earlier one.
    QList<QPair<QString, QString>> entrades;
    const char *control;
    const char *valorDesat; // the control's value as a save stores it afterwards
};

class CarregaCampsTest : public TFSolicitudTest, public ::testing::WithParamInterface<CasCarrega> {};

TEST_P(CarregaCampsTest, AppliesStoredValues)
{
    const CasCarrega &c = GetParam();
    escribirDocumento(QStringLiteral("camps"), campos(c.entrades));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("camps"));
    auto *w = v.control<QWidget>(QString::fromLatin1(c.control));
    ASSERT_NE(w, nullptr);
    // Compares the value a save would store, not the raw widget state, so one expectation covers
    // checks, memos, combos and edits alike.
    EXPECT_EQ(storedValue(w), QString::fromUtf8(c.valorDesat));
}

// A check is on only for exactly "S"; "s" and "Sí" come back as "N". A memo's bare line feeds
// become CRLF, while a stored CR line feed stays a single CRLF instead of doubling. Combo values
// are indexes, with -1 meaning none. Field names match regardless of case, and the last of two
// duplicates wins. An unknown name is skipped without stopping later entries, and a field with no
// entry keeps its initial empty value.
INSTANTIATE_TEST_SUITE_P(
    Casos, CarregaCampsTest,
    ::testing::Values(
        CasCarrega{"CheckUpperS", {{"accepta", "S"}}, "accepta", "S"},
        CasCarrega{"CheckLowerS", {{"accepta", "s"}}, "accepta", "N"},
        CasCarrega{"CheckOther", {{"accepta", "Sí"}}, "accepta", "N"},
        CasCarrega{"MemoBareLineFeeds", {{"projdesc", "a\nb\n\nc"}}, "projdesc", "a\r\nb\r\n\r\nc"},
        CasCarrega{"MemoCrLf", {{"projdesc", "a&#13;\nb"}}, "projdesc", "a\r\nb"},
        CasCarrega{"ComboIndex", {{"dadesmida", "1"}}, "dadesmida", "1"},
        CasCarrega{"ComboNone", {{"dadesmida", "-1"}}, "dadesmida", "-1"},
        CasCarrega{"NameCaseIgnored", {{"SOLNOM", "Maria"}}, "solnom", "Maria"},
        CasCarrega{"LastOfTwoWins", {{"solnom", "primer"}, {"solnom", "segon"}}, "solnom", "segon"},
        CasCarrega{"UnknownIgnored", {{"inexistent", "x"}, {"solcarrec", "Gerent"}}, "solcarrec", "Gerent"},
        CasCarrega{"MissingKeepsInitial", {{"solnom", "x"}}, "solcarrec", ""}),
    [](const ::testing::TestParamInfo<CasCarrega> &i) { return std::string(i.param.nom); });

// Two ways an open fails: "falta" has no file, and "pla" holds unencrypted XML. Either throws,
// leaves the window unopened, makes a save throw, and lets the window close without a question.
TEST_F(TFSolicitudTest, FailedOpenLeavesNoPlainCopyAndCannotBeSaved)
{
    QDir().mkpath(identidad::GetRutaSolicitudes());
    // Written as plain bytes, so the encrypted loader cannot read it.
    carpeta.write(QString::fromUtf8("Sol·licituds/pla.qvd"), "<solicitud/>");
    for (const QString &nombre : {QStringLiteral("falta"), QStringLiteral("pla")}) {
        VentanaPrueba v(&host);
        EXPECT_THROW(v.AbrirSolicitud(nombre), VvError) << nombre.toStdString();
        EXPECT_FALSE(v.Abierta());
        EXPECT_THROW(v.GuardarSolicitud(), VvError);
        // Closing asks nothing: the prompter fails the test on an unexpected question.
        EXPECT_TRUE(v.FormClose());
    }
    // Afterwards the plain file is byte for byte as written, and the folder holds only that file:
    // no decrypted copy or lock was left behind.
    EXPECT_EQ(carpeta.read(QString::fromUtf8("Sol·licituds/pla.qvd")), QByteArray("<solicitud/>"));
    EXPECT_EQ(QDir(identidad::GetRutaSolicitudes()).entryList(QDir::Files),
              QStringList{QStringLiteral("pla.qvd")});
}

// escribirDocumento's default empty hash stands for a document that was never saved.
TEST_F(TFSolicitudTest, ANewDocumentNeverSavedAlwaysCountsAsChanged)
{
    escribirDocumento(QStringLiteral("nou"));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("nou"));
    EXPECT_EQ(v.HashGuardado(), QString());
    EXPECT_FALSE(v.SinCambios());
}

// ---- Required fields ----

struct CasObligatori {
    const char *nom;
    // Run on the window before validation, for example to fill a field or repaint an edit.
    std::function<void(VentanaPrueba &)> preparar;
    QStringList controls;     // examined, in this order
    QStringList missatges;    // expected messages
    QStringList destinacions; // controls the entries name
};

class ObligatorisTest : public TFSolicitudTest, public ::testing::WithParamInterface<CasObligatori> {};

// SetNombreSolicitud gives the document name each entry carries. ValidarObligatorios reports
// through host.AnadirError in the order the controls are listed, with row -1 for entries that are
// not in a grid.
TEST_P(ObligatorisTest, ReportsEmptyRequiredFields)
{
    const CasObligatori &c = GetParam();
    VentanaPrueba v(&host);
    v.SetNombreSolicitud(QStringLiteral("exp"));
    v.SetTipoTitulo(1);
    if (c.preparar)
        c.preparar(v);
    // Widgets are passed in the case's order, since that order decides the message order.
    shell::VectorControles ws;
    for (const QString &n : c.controls)
        ws << v.control<QWidget>(n);
    v.ValidarObligatorios(ws);
    EXPECT_EQ(host.mensajes, c.missatges);
    EXPECT_EQ(host.controles, c.destinacions);
    for (const QString &d : host.documentos)
        EXPECT_EQ(d, QStringLiteral("exp"));
    for (int f : host.filas)
        EXPECT_EQ(f, -1);
}

// The message uses the control's caption, so msgBuit("Nom") yields: El camp "Nom" no pot estar
// buit.
QString msgBuit(const char *campo)
{
    return QStringLiteral("El camp \"") + QString::fromUtf8(campo) + QStringLiteral("\" no pot estar buit.");
}

// solcarrec is required only while solnom holds text. A picked edit repainted kColorIdle is
// skipped, but in its initial colour it is reported; if it also has CompoFoco set, the entry names
// that button instead. A group gives one entry, on its first box, and only when that box is
// examined and no box is checked. Every empty field is reported rather than stopping at the first.
INSTANTIATE_TEST_SUITE_P(
    Casos, ObligatorisTest,
    ::testing::Values(
        CasObligatori{"EmptyEnabledEdit", nullptr, {"solnom"}, {msgBuit("Nom")}, {"solnom"}},
        CasObligatori{"FilledEdit", [](VentanaPrueba &v) { v.control<TPBEditEx>("solnom")->setText("x"); },
                      {"solnom"}, {}, {}},
        CasObligatori{"DependentWithEmptyMaster", nullptr, {"solcarrec"}, {}, {}},
        CasObligatori{"DependentWithFilledMaster",
                      [](VentanaPrueba &v) { v.control<TPBEditEx>("solnom")->setText("x"); },
                      {"solcarrec"}, {msgBuit("Càrrec")}, {"solcarrec"}},
        CasObligatori{"DisabledIdleColourEdit",
                      [](VentanaPrueba &v) {
                          auto *e = v.control<TPBEditEx>("projcodi");
                          e->setColor(kColorIdle);
                      },
                      {"projcodi"}, {}, {}},
        CasObligatori{"DisabledWhiteEdit", nullptr, {"projcodi"}, {msgBuit("Codi")}, {"projcodi"}},
        CasObligatori{"PickerFieldIdleColourNamesItsButton",
                      [](VentanaPrueba &v) {
                          auto *e = v.control<TPBEditEx>("projambit");
                          e->setColor(kColorIdle);
                          e->CompoFoco = v.control<QPushButton>("Bambit");
                      },
                      {"projambit"}, {msgBuit("Àmbit")}, {"Bambit"}},
        CasObligatori{"NotRequiredEdit", nullptr, {"proptitol"}, {}, {}},
        CasObligatori{"EmptyMemoAndCombo", nullptr, {"projdesc", "dadesmida"}, {msgBuit("Descripció"), msgBuit("Mida")},
                      {"projdesc", "dadesmida"}},
        CasObligatori{"ChosenCombo", [](VentanaPrueba &v) { v.control<TComboBoxExt>("dadesmida")->setCurrentIndex(0); },
                      {"dadesmida"}, {}, {}},
        CasObligatori{"GroupOfThreeGivesOneEntryOnItsFirstBox", nullptr, {"pj1", "pj2", "pj3"},
                      {msgBuit("Tipus de soci")}, {"pj1"}},
        CasObligatori{"GroupSeenOnlyFromALaterBox", nullptr, {"pj2", "pj3"}, {}, {}},
        CasObligatori{"GroupAnswered", [](VentanaPrueba &v) { v.control<TCheckBoxEx>("pj3")->setChecked(true); },
                      {"pj1", "pj2", "pj3"}, {}, {}},
        CasObligatori{"EveryProblemReported", nullptr, {"solnom", "projdesc", "pj1", "projcodi"},
                      {msgBuit("Nom"), msgBuit("Descripció"), msgBuit("Tipus de soci"), msgBuit("Codi")},
                      {"solnom", "projdesc", "pj1", "projcodi"}}),
    [](const ::testing::TestParamInfo<CasObligatori> &i) { return std::string(i.param.nom); });

// ---- Navigation ----

TEST_F(TFSolicitudTest, ListsControlsInTabOrderRecursively)
{
    VentanaPrueba v(&host);
    // The listing is recursive and in tab order: sc1 yields the description's controls, grids and
    // the button included.
    const QStringList pag1 = nombres(v.ObtenerControles(v.control<QWidget>(QStringLiteral("sc1"))));
    EXPECT_EQ(pag1, (QStringList{"solnom", "solcarrec", "projdesc", "pj1", "pj2", "pj3", "accepta", "dadesmida",
                                 "act", "empresaspp", "projambit", "projcodi", "Bambit", "codZEVEZ_S_1"}));
    // Containers are listed too: the inner page control, then each page and its scroll box, each
    // followed by what it holds.
    const QStringList pag2 = nombres(v.ObtenerControles(v.control<QWidget>(QStringLiteral("pag2"))));
    EXPECT_EQ(pag2, (QStringList{"pcInterior", "pag2a", "sc2a", "proptitol", "pag2b", "sc2b", "projdurada", "dsp"}));
}

// Lookup by name is exact and case-sensitive. An exact name switches both the outer and the inner
// page control before focusing the field. show and setActiveWindow let focusWidget reflect the
// focus that was given.
TEST_F(TFSolicitudTest, GoesToAControlByItsExactNameThroughNestedPages)
{
    VentanaPrueba v(&host);
    v.show();
    QApplication::setActiveWindow(&v);
    auto *exterior = v.control<QTabWidget>(QStringLiteral("AdvPageControl1"));
    auto *interior = v.control<QTabWidget>(QStringLiteral("pcInterior"));
    auto *campo = v.control<QWidget>(QStringLiteral("projdurada"));
    ASSERT_EQ(exterior->currentIndex(), 0);

    v.IrAControlPorNombre(QStringLiteral("PROJDURADA"));
    // The uppercase name finds nothing, so the outer page stays on the first tab.
    EXPECT_EQ(exterior->currentIndex(), 0);

    v.IrAControlPorNombre(QStringLiteral("projdurada"));
    EXPECT_EQ(exterior->currentWidget()->objectName(), QStringLiteral("pag2"));
    EXPECT_EQ(interior->currentWidget()->objectName(), QStringLiteral("pag2b"));
    EXPECT_EQ(v.focusWidget(), campo);

    // Showing the form resets both page controls to their first page.
    v.FormShow();
    EXPECT_EQ(exterior->currentIndex(), 0);
    EXPECT_EQ(interior->currentIndex(), 0);
}

TEST_F(TFSolicitudTest, ShowsTheFirstPageOnceAndKeepsThePageWhenRestoredOrMaximised)
{
    // Each change is followed by processEvents so the state-change events arrive before the window
    // is restored.
    const std::vector<std::pair<const char *, std::function<void(QMdiSubWindow &)>>> canvis = {
        {"minimised and restored", [](QMdiSubWindow &s) {
             s.showMinimized();
             QApplication::processEvents();
             s.showNormal();
         }},
        {"maximised", [](QMdiSubWindow &s) { s.showMaximized(); }},
        {"maximised and restored", [](QMdiSubWindow &s) {
             s.showMaximized();
             QApplication::processEvents();
             s.showNormal();
         }},
    };
    // Each pass uses a fresh area. The window is handed to a subwindow of that area, which is
    // destroyed with the area at the end of the pass, so the `new` needs no delete.
    for (const auto &[nom, canviar] : canvis) {
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        auto *v = new VentanaPrueba(&host);
        auto *pagines = v->control<QTabWidget>(QStringLiteral("AdvPageControl1"));
        // Set before the first show to prove that the first show moves back to page 0.
        pagines->setCurrentIndex(1);
        QMdiSubWindow *sub = area.addSubWindow(v);
        sub->show();
        QApplication::processEvents();
        // processEvents above delivers the show events that reset the page.
        EXPECT_EQ(pagines->currentIndex(), 0) << nom;

        pagines->setCurrentIndex(1);
        canviar(*sub);
        QApplication::processEvents();
        // Once shown, minimising, maximising and restoring leave the page the user chose, here 1.
        EXPECT_EQ(pagines->currentIndex(), 1) << nom;
    }
}

// TieneCodigo looks only at the first code field, codZEVEZ_S_1, and is true once it holds any
// text. Activating the form asks the host once to refresh its actions.
TEST_F(TFSolicitudTest, HasACodeExactlyWhenTheFirstCodeFieldHoldsText)
{
    VentanaPrueba v(&host);
    EXPECT_FALSE(v.TieneCodigo());
    v.control<TPBEditEx>(QStringLiteral("codZEVEZ_S_1"))->setText(QStringLiteral("VEVERIVOV 123"));
    EXPECT_TRUE(v.TieneCodigo());
    v.FormActivate();
    EXPECT_EQ(host.actualizaciones, 1);
}

// ---- Closing ----

struct CasTancament {
    const char *nom;
    bool canviar;             // edit a field after opening
    int resposta;             // -1: no question expected; 0 No; 1 Yes; 2 withdrawn (Escape, box closed)
    const char *focoRetenido; // field that keeps the focus, with its text
    const char *textFoco;
    // The expected FormClose result.
    bool tanca;
    // Whether a save happened, seen as a change of the stored digest.
    bool desa;
};

class TancamentTest : public TFSolicitudTest, public ::testing::WithParamInterface<CasTancament> {};

// Opens and saves to get a baseline digest, then optionally edits proptitol, makes a field keep
// the focus and scripts the prompter. The close must set the host's cancel flag, hide shown
// errors, consume every scripted answer, ask at most one question, and change the digest only when
// it saves.
TEST_P(TancamentTest, AsksOnlyWhenChangedAndDecidesTheExit)
{
    const CasTancament &c = GetParam();
    escribirDocumento(QStringLiteral("tanca"));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("tanca"));
    // After this save SinCambios holds, so any question that follows comes from the optional edit
    // below.
    v.GuardarSolicitud(); // a saved document: unchanged from here
    const QString hash = v.HashGuardado();
    if (c.canviar)
        v.control<TPBEditEx>(QStringLiteral("proptitol"))->setText(QStringLiteral("nou"));
    if (c.focoRetenido) {
        // The QPointer makes both overrides in VentanaPrueba act as if this field kept the focus.
        v.focoRetenido = v.control<QWidget>(QString::fromLatin1(c.focoRetenido));
        if (auto *e = qobject_cast<TPBEditEx *>(v.focoRetenido.data()))
            e->setText(QString::fromLatin1(c.textFoco));
    }
    if (c.resposta == 2)
        prompter.cancel();
    else if (c.resposta >= 0)
        prompter.answer(c.resposta == 1);
    host.cierreCancelado = !c.tanca; // the value left by an earlier window
    // Set so the test can see that every close hides the errors, whether it ends open or closed.
    host.erroresVisibles = true;

    EXPECT_EQ(v.FormClose(), c.tanca);
    EXPECT_EQ(host.cierreCancelado, !c.tanca);
    EXPECT_FALSE(host.erroresVisibles);
    // An answer left over would mean the question it was scripted for was never asked.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    if (c.resposta >= 0) {
        ASSERT_EQ(prompter.records().size(), 1);
        // The question names the document, here "tanca".
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Desitja guardar les dades de tanca?"));
        EXPECT_EQ(prompter.records().first().icon, PromptIcon::Information);
    } else {
        EXPECT_TRUE(prompter.records().isEmpty());
    }
    // With ChangedYes the digest differs from the baseline; with No, withdrawn or a held field it
    // is unchanged.
    EXPECT_EQ(v.HashGuardado() != hash, c.desa);
}

// A changed document asks once: Yes saves and closes, No closes unsaved, withdrawing keeps the
// window open. An unchanged one closes silently.
INSTANTIATE_TEST_SUITE_P(
    Casos, TancamentTest,
    // A field that kept the focus (its check refused the text) ends the close before any
    // question, whatever it holds: its keys are the user's next ones.
    ::testing::Values(CasTancament{"Unchanged", false, -1, nullptr, nullptr, true, false},
                      CasTancament{"ChangedYes", true, 1, nullptr, nullptr, true, true},
                      CasTancament{"ChangedNo", true, 0, nullptr, nullptr, true, false},
                      CasTancament{"ChangedWithdrawn", true, 2, nullptr, nullptr, false, false},
                      CasTancament{"AFilledFieldKeepsTheFocus", true, -1, "solnom", "x", false, false},
                      CasTancament{"AnEmptiedFieldKeepsTheFocus", true, -1, "solnom", "", false, false},
                      CasTancament{"AMemoKeepsTheFocus", true, -1, "projdesc", nullptr, false, false},
                      CasTancament{"UnchangedButAFieldKeepsTheFocus", false, -1, "solnom", "", false, false}),
    [](const ::testing::TestParamInfo<CasTancament> &i) { return std::string(i.param.nom); });

// QWidget::close runs through the form's close handling. Withdrawing the question makes close()
// return false, keeps the window visible and sets the host's cancel flag.
TEST_F(TFSolicitudTest, ACloseRefusedByTheWindowKeepsItOpen)
{
    escribirDocumento(QStringLiteral("obert"));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("obert"));
    v.show();
    v.control<TPBEditEx>(QStringLiteral("proptitol"))->setText(QStringLiteral("nou"));
    prompter.cancel();
    EXPECT_FALSE(v.close());
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(host.cierreCancelado);
}

TEST_F(TFSolicitudTest, ARefusalOfTheFieldBeingLeftEndsTheClose)
{
    escribirDocumento(QStringLiteral("focus"));
    VentanaPrueba v(&host);
    // Focus changes go through this controller, so flush applies the pending move to solnom before
    // the text is typed.
    new FocusController(&v);
    v.AbrirSolicitud(QStringLiteral("focus"));
    v.control<TPBEditEx>(QStringLiteral("proptitol"))->setText(QStringLiteral("nou"));
    auto *camp = v.control<TPBEditEx>(QStringLiteral("solnom"));
    // The exit check refuses any text by returning a message.
    camp->exitCheck = [](QString &) { return QStringLiteral("Valor incorrecte."); };
    v.show();
    QApplication::setActiveWindow(&v);
    v.IrAControl(camp);
    FocusController::forWidget(&v)->flush();
    camp->setText(QStringLiteral("abc"));

    // The refused text is emptied; the window stays, the field keeps the focus and no question
    // takes the keys typed next.
    EXPECT_FALSE(v.FormClose());
    // Only the check's message was shown: the field's refusal ended the close before the save
    // question.
    EXPECT_EQ(prompter.texts(), QStringList{"Valor incorrecte."});
    // The refused text is emptied while proptitol keeps its edit.
    EXPECT_EQ(camp->text(), QString());
    EXPECT_EQ(FocusController::forWidget(&v)->current(), camp);
    EXPECT_TRUE(host.cierreCancelado);
    EXPECT_EQ(v.control<TPBEditEx>(QStringLiteral("proptitol"))->text(), QStringLiteral("nou"));
}

namespace {

// Two programs on one program folder: the second is told the document is in use and opens
// nothing, until the first is gone; a window of this program holds the document until it closes.
TEST_F(TFSolicitudTest, ADocumentOpenInAnotherProgramIsNotOpenedForWriting)
{
    // OtroPrograma stands for another program holding the document's lock. While it lives, opening
    // throws with the in-use text and the window stays unopened.
    escribirDocumento(QStringLiteral("doc"), campos({{QStringLiteral("solnom"), QStringLiteral("Primer")}}));
    auto otro = std::make_unique<vvtest::OtroPrograma>(docPath(QStringLiteral("doc")));
    ASSERT_TRUE(otro->ok());

    VentanaPrueba v(&host);
    try {
        v.AbrirSolicitud(QStringLiteral("doc"));
        ADD_FAILURE() << "opened a document open elsewhere";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), textoDocumentoEnUso(QStringLiteral("doc")));
        // The file is there and readable: the user is told only who holds it.
        EXPECT_EQ(shell::textoNoSePudoAbrir(e), textoDocumentoEnUso(QStringLiteral("doc")));
    }
    EXPECT_FALSE(v.Abierta());
    EXPECT_THROW(v.GuardarSolicitud(), VvError);

    // The lock file left behind by a program that has gone is taken over by the next open.
    otro.reset(); // that program ends (killed: its lock file stays behind)
    ASSERT_NO_THROW(v.AbrirSolicitud(QStringLiteral("doc")));
    EXPECT_TRUE(v.Abierta());
    // After the open, this window holds the lock, so another program cannot take it.
    EXPECT_FALSE(vvtest::OtroPrograma(docPath(QStringLiteral("doc"))).ok());
    prompter.answer(false); // closed without saving
    EXPECT_TRUE(v.close());
    // Closing without saving removes the lock file, after which another program can lock the
    // document again.
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(docPath(QStringLiteral("doc")))));
    EXPECT_TRUE(vvtest::OtroPrograma(docPath(QStringLiteral("doc"))).ok());
}

// Opened while its folder took no files, a document is unlocked; once the folder takes files
// again its next save takes the lock, or is refused while another program holds it.
TEST_F(TFSolicitudTest, ADocumentOpenedWithoutALockTakesItAtTheNextSave)
{
    escribirDocumento(QStringLiteral("doc"));
    const QString doc = docPath(QStringLiteral("doc"));
    VentanaPrueba v(&host);
    {
        // The folder is read-only only inside this scope, so the open cannot create a lock file.
        // The test is skipped where that cannot be arranged.
        vvtest::SoloLectura ro(QFileInfo(doc).absolutePath());
        if (!ro.ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        ASSERT_NO_THROW(v.AbrirSolicitud(QStringLiteral("doc")));
        EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(doc)));
    }
    {
        vvtest::OtroPrograma otro(doc);
        ASSERT_TRUE(otro.ok());
        // Snapshot of the folder, including hidden entries, plus the document's bytes; comparing
        // two snapshots shows that a refused save changed nothing on disk.
        const auto estado = [&] {
            QFile f(doc);
            return QDir(QFileInfo(doc).absolutePath())
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(QLatin1Char('|'))
                       .toUtf8()
                + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        };
        const QByteArray antes = estado();
        // While the other program holds the lock, the save fails with the in-use text for saving
        // and touches neither the folder nor the file.
        EXPECT_EQ(vvtest::textoDelFallo([&] { v.GuardarSolicitud(); }),
                  textoDocumentoEnUso(QStringLiteral("doc"), UsoDocumento::Desar));
        EXPECT_EQ(estado(), antes);
    }
    // Once that program is gone, the save takes over its leftover lock, and other programs are
    // shut out again.
    ASSERT_NO_THROW(v.GuardarSolicitud()); // that program is gone: its lock is taken over
    EXPECT_FALSE(vvtest::OtroPrograma(doc).ok());
    EXPECT_TRUE(v.close());
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(doc)));
}

// Reopening the document a window holds ("Editar" does, after rewriting it) keeps its lock all
// along: a moment without it would let another program take the document.
TEST_F(TFSolicitudTest, ReopeningTheDocumentNeverLetsItsLockGo)
{
    escribirDocumento(QStringLiteral("doc"));
    const QString doc = docPath(QStringLiteral("doc"));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("doc"));
    ASSERT_TRUE(QFileInfo::exists(rutaBloqueo(doc)));
    // Non-blocking, so the drain loop below stops when no events remain instead of waiting.
    const int vigia = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(vigia, 0);
    // Watches the folder for deletions and moves out; a lock file released and retaken during the
    // reopen would show up here.
    ASSERT_GE(inotify_add_watch(vigia, QFile::encodeName(QFileInfo(doc).absolutePath()).constData(),
                                IN_DELETE | IN_MOVED_FROM),
              0);
    v.AbrirSolicitud(QStringLiteral("doc"));
    QStringList idos;
    // Aligned so that the bytes read can be viewed as inotify_event records.
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(vigia, buf, sizeof buf)) > 0;)
        for (char *p = buf; p < buf + n;) {
            // Each record is a header followed by len bytes of name; events with len 0 carry no
            // name and are skipped.
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            if (e->len)
                idos << QFile::decodeName(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    ::close(vigia);
    // The lock file's name must not appear among deleted or moved-out entries, and afterwards the
    // lock is still held.
    EXPECT_FALSE(idos.contains(QFileInfo(rutaBloqueo(doc)).fileName())) << idos.join(' ').toStdString();
    EXPECT_FALSE(vvtest::OtroPrograma(doc).ok());
}

// After the file is renamed and the window is told the new name, the old name's lock file is gone
// and the new name is locked.
TEST_F(TFSolicitudTest, ARenamedOpenDocumentKeepsItsLockUnderTheNewName)
{
    escribirDocumento(QStringLiteral("vell"));
    VentanaPrueba v(&host);
    v.AbrirSolicitud(QStringLiteral("vell"));
    QFile::rename(docPath(QStringLiteral("vell")), docPath(QStringLiteral("nou")));
    v.SetNombreSolicitud(QStringLiteral("nou"));
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(docPath(QStringLiteral("vell")))));
    EXPECT_FALSE(vvtest::OtroPrograma(docPath(QStringLiteral("nou"))).ok());
}

} // namespace
