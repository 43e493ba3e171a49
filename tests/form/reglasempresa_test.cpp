// The company pages' declarations, groups, type rules and pickers on a real form with stored
// companies, driven by mouse, key and focus events where the user would give them.
#include "core/utf8.h"
#include "form/reglasempresa.h"

#include "common/fakedialogs.h"
#include "common/hostformulario.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/widgets/focuscontroller.h"
#include "core/griddata.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/xmltree.h"
#include "dialogs/tfseleccion.h"
#include "dialogs/tfdeclaracion.h"
#include "form/ayudasgrid.h"
#include "form/empresas.h"
#include "form/filasgrid.h"
#include "form/preguntas.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// Runs the event loop six times, so that slots queued by the rules, deferred focus changes and
// layout work have all run before a check.
void settleReglas()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

using HostPruebaReglas = vvtest::HostFormulario;

// The rules with the help window and the declaration dialogs scripted: the help records its
// number; "Afegir" accepts the queued rows one by one into the selected row, as the dialog does;
// "Editar" rewrites column 0 when told to accept.
class ReglasPrueba : public ReglasEmpresa {
public:
    using ReglasEmpresa::ReglasEmpresa;
    // Help numbers passed to MostrarAyuda, in call order. Tests compare this list with the one
    // help number expected, or with none.
    QList<int> ayudas;
    // One entry per scripted dialog opened, written as "nuevo:" or "editar:" followed by the grid
    // name.
    QStringList dialogos;
    // Rows the next "Afegir" accepts. They are taken out with std::exchange, so a second click
    // accepts none.
    QList<QStringList> filasNuevas;
    // Decides whether the scripted "Editar" writes "Editat" and reports acceptance.
    bool aceptarEdicion = true;
    bool dialogosReales = false; // the declaration dialogs themselves, through the dialog factory

    void MostrarAyuda(int numero) override { ayudas << numero; }

protected:
    // Each queued row is written into the selected row, then the grid grows by one and its new
    // last row is selected for the next one. For example, a 2-row grid with row 1 selected and two
    // rows queued ends with 4 rows and rows 1 and 2 written. The method returns false after the
    // rows are already in the grid.
    bool DialogoNuevo(const GridDeclaracionEmpresa &d, GridData &g) override
    {
        if (dialogosReales)
            return ReglasEmpresa::DialogoNuevo(d, g);
        dialogos << QStringLiteral("nuevo:") + QLatin1String(d.grid);
        for (const QStringList &fila : std::exchange(filasNuevas, {})) {
            ModificarFila(g, g.Row(), fila);
            g.setRowCount(g.RowCount() + 1);
            g.setRow(g.RowCount() - 1, false);
        }
        return false;
    }
    // When accepting, column 0 of the selected row becomes "Editat" and the method returns true.
    // When refusing, nothing is touched and it returns false, which keeps the company validated.
    bool DialogoEditar(const GridDeclaracionEmpresa &d, GridData &g) override
    {
        if (dialogosReales)
            return ReglasEmpresa::DialogoEditar(d, g);
        dialogos << QStringLiteral("editar:") + QLatin1String(d.grid);
        if (aceptarEdicion)
            g.setCell(0, g.Row(), QStringLiteral("Editat"));
        return aceptarEdicion;
    }
};

QString campoReglas(const QString &n, const QString &v)
{
    // Values are pasted without escaping, so callers pass text that holds no XML markup
    // characters.
    return QStringLiteral("<campo><nombre>%1</nombre><valor>%2</valor></campo>").arg(n, v);
}

// Builds one fila of columna cells per row and then always appends an empty `<fila/>`, the closing
// blank row that stored tables end with.
QString tablaReglas(const QString &id, const QList<QStringList> &filas)
{
    QString t;
    for (const QStringList &f : filas) {
        t += QStringLiteral("<fila>");
        for (const QString &c : f)
            t += QStringLiteral("<columna>") + c + QStringLiteral("</columna>");
        t += QStringLiteral("</fila>");
    }
    return QStringLiteral("<tabla><id>%1</id><filas>%2<fila/></filas></tabla>").arg(id, t);
}

// A stored company as the pages write it, type "gran" with a legal form of its own ("no"):
// `extra` campos and tables added.
struct Empresa {
    QString id;
    // Index into kTipos stored as text. The default "3" is "gran".
    QString tipo = QStringLiteral("3");
    bool respuesta = true; // the legal-form answer "no" stored (another writer's record may lack it)
    // Extra name/value fields, appended after the standard ones in the order given.
    QList<QPair<QString, QString>> campos;
    // Stored tables as a name and its data rows; each one also gets the closing blank row.
    QList<QPair<QString, QList<QStringList>>> tablas;
};

// Indexed by the stored type number. fitxempsoltip2 receives the text at that index.
const QStringList kTipos = {QStringLiteral("micro"), QStringLiteral("petita"), QStringLiteral("mitjana"),
                             QStringLiteral("gran"), QStringLiteral("organisme intermedi")};

// A negative tipo stands for no type: anexoReglas then writes an empty fitxempsoltip2.
Empresa empresa(const char *id, int tipo = 3)
{
    Empresa e;
    e.id = QLatin1String(id);
    e.tipo = QString::number(tipo);
    return e;
}

// Writes the fields in a fixed order: NIF "B0000000"+id, name, validated, the type number and its
// text, the legal-form "S" unless respuesta is false, then the extras and the tables. For example,
// empresa("2", 4) stores fitxempsoltip "4" and fitxempsoltip2 "organisme intermedi".
QString anexoReglas(const Empresa &e)
{
    const int tipo = e.tipo.toInt();
    QString c = campoReglas(QStringLiteral("fitxemnif"), QStringLiteral("B0000000") + e.id)
        + campoReglas(QStringLiteral("fitxempnom"), QStringLiteral("EMPRESA ") + e.id)
        + campoReglas(QStringLiteral("validada"), utf8("SÍ"))
        + campoReglas(QStringLiteral("fitxempsoltip"), e.tipo)
        + campoReglas(QStringLiteral("fitxempsoltip2"), tipo >= 0 ? kTipos.at(tipo) : QString());
    if (e.respuesta)
        c += campoReglas(QStringLiteral("fitxemppj1"), QStringLiteral("S"));
    for (const auto &[n, v] : e.campos)
        c += campoReglas(n, v);
    QString t;
    for (const auto &[n, filas] : e.tablas)
        t += tablaReglas(n, filas);
    return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2</campos><tablas>%3</tablas></datos_anexo></anexo>")
        .arg(e.id, c, t);
}

// Single-row fixtures, used for the expense tables.
const QList<QStringList> kDesglose = {{"ENT1", "R", "1", "1", "10,00", "1"}};
// De minimis row. In the action cases each such row adds 100,00 to its grid's total, so three rows
// give 300,00.
const QList<QStringList> kMinimis = {{"EXP-1", "Projecte", "", "150,00", "100,00", "", "20,00", "01/01/2018"}};
// Same-project row for mem2_7. Two such rows total 2.000,00 in the action cases.
const QList<QStringList> kMismos = {{"Ens", "EXP-2", "Tipus", "01/02/2018", "1.000,00", "S", "500,00", "", "", ""}};

// One document with the companies given, in a fresh program folder.
struct Documento {
    HostPruebaReglas host;
    std::unique_ptr<TFPIC> form;
    // Points at the rules created in abrir, so tests can reach the scripted members.
    ReglasPrueba *reglas = nullptr;

    // Writes a request whose header is fixed, with one projtipus field and the given anexos,
    // encrypted into the document's file. The form is then built and opened by name. The scripted
    // rules are created and linked before instalarEmpresas, so the pages keep them rather than
    // default rules.
    void abrir(const QString &nombre, const QList<Empresa> &empresas)
    {
        QString anexos;
        for (const Empresa &e : empresas)
            anexos += anexoReglas(e);
        const QByteArray xml =
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera>"
                            "<versionform>DIR19</versionform><versionproy>23/07/2019</versionproy>"
                            "<version>1.0</version><hash/><estado/><codigoZEVEZ/></cabecera>"
                            "<datos><campos>%1</campos><tablas/><anexos>%2</anexos></datos></solicitud>")
                 .arg(campoReglas(QStringLiteral("projtipus"), utf8("Col·laboratius")), anexos))
                .toUtf8();
        // Both folders must exist before the encrypted file can be written into them.
        QDir().mkpath(identidad::GetRutaSolicitudes());
        QDir().mkpath(identidad::carpetaSolicitud(nombre));
        TCrypto().encryptToFile(xml, identidad::ficheroSolicitud(nombre));
        form = std::make_unique<TFPIC>();
        form->setHost(&host);
        form->setFormHost(&host);
        vvtest::instalarPartesInertes(*form);
        reglas = new ReglasPrueba(*form);
        enlazarReglasEmpresa(*reglas);
        instalarEmpresas(*form); // keeps the rules above
        instalarFilasGrid(*form);
        form->AbrirSolicitud(nombre);
    }
    // Returns the raw encrypted bytes, or an empty array if the file cannot be opened. Tests
    // compare these bytes before and after to tell whether the document was saved.
    QByteArray fichero(const QString &nombre) const
    {
        QFile f(identidad::ficheroSolicitud(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

class ReglasEmpresaTest : public ::testing::Test {
protected:
    void abrir(const QList<Empresa> &empresas)
    {
        doc.abrir(QStringLiteral("Doc"), empresas);
        // The records as the pages write them: each company visited once without the question.
        // Each is loaded onto cleared pages and stored again ("<nova empresa>" clears them).
        EmpresaMostrada &m = form().partes().empresas().Mostrada();
        m.preguntar = false;
        // The row after the last company is the "<nova empresa>" row. With two companies, nova is
        // 3 and the visits go 3, 2, 3, 1, so company 1 ends up selected. With no companies nothing
        // is visited or selected.
        const int nova = int(empresas.size()) + 1;
        for (int r = 2; r <= empresas.size(); ++r) {
            seleccionar(nova);
            seleccionar(r);
        }
        if (!empresas.isEmpty()) {
            seleccionar(nova);
            seleccionar(1);
        }
        m.preguntar = true;
        // Questions raised while preparing the pages are dropped, so each test counts only its
        // own.
        prompts.clear();
    }
    void TearDown() override
    {
        // The form is destroyed first and its pending events are run here, while the document's
        // host, the prompter and the temporary folder still exist.
        doc.form.reset();
        settleReglas();
    }
    TFPIC &form() { return *doc.form; }
    ReglasPrueba &reglas() { return *doc.reglas; }
    const ComponentRegistry &reg() { return form().Frame_empresas1()->registry(); }
    template <class T = QWidget>
    T *w(const char *n)
    {
        // A missing name fails the test without aborting it, and then null is returned.
        T *x = reg().get<T>(QLatin1String(n));
        EXPECT_NE(x, nullptr) << n;
        return x;
    }
    TCheckBoxEx *caja(const char *n) { return w<TCheckBoxEx>(n); }
    GridData &grid(const char *n) { return *reg().gridData(QLatin1String(n)); }
    QString texto(const char *n) { return controlText(w(n)); }
    GridData &lista() { return *form().grid(QStringLiteral("empresaspp")); }
    // Column 2 of the company list holds each company's validation state.
    QString estado(int fila) { return lista().cell(2, fila); }
    // Rows are clicked as the user would, counting companies from 1.
    void seleccionar(int fila) { lista().click(fila); }
    bool paginaVisible(const char *n) { return reglas().PaginaVisible(QLatin1String(n)); }
    // Null when no stored record has that id.
    XmlElement *registro(const char *id) { return buscarAnexo(*form().Anexos()->node(), QLatin1String(id)); }

    // The form shown and active, the participants page in front.
    void mostrar()
    {
        // A focus controller is added only when the form has none, so calling mostrar twice
        // installs just one.
        if (!FocusController::forWidget(&form()))
            new FocusController(&form());
        form().show();
        // The window must be active for focus changes and synthetic clicks to reach the controls.
        // The ASSERT below ends only this helper, not the test.
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        if (QWidget *p = form().registry().widget(QStringLiteral("pagina5")))
            form().AdvPageControl1()->setCurrentWidget(p);
        settleReglas();
    }
    // A user's click on a control of the pages: its pages to the front, then the mouse.
    void clic(QWidget *x)
    {
        // A page of a QTabWidget has the tab widget as its grandparent, because the pages sit
        // inside an inner stacked widget. Every enclosing page is brought to the front so the
        // control can become visible.
        for (QWidget *p = x; p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
        settleReglas();
        // Each enclosing scroll area scrolls the control into view before the click.
        for (QWidget *p = x->parentWidget(); p; p = p->parentWidget())
            if (auto *caja = qobject_cast<QScrollArea *>(p))
                caja->ensureWidgetVisible(x);
        settleReglas();
        ASSERT_TRUE(x->isVisible()) << x->objectName().toStdString();
        // The click lands 6 pixels from the left edge at mid-height, where a check box's indicator
        // lies.
        QTest::mouseClick(x, Qt::LeftButton, {}, QPoint(6, x->height() / 2));
        settleReglas();
    }

    // Members are destroyed in reverse order, so the document and its form go before the dialogs,
    // the prompter and the temporary folder.
    vvtest::TempProgramFolder carpeta;
    // Answers queued here are given to the form's questions in order, and every question asked is
    // recorded.
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogos; // no dialog is shown unless a test expects it
    Documento doc;
};

} // namespace

// ---- The groups of the first page ----

struct CasoGrupo {
    const char *grupo;
    const char *nombre;
    bool obligado;
    QStringList cajas;
    // Whether every box of the group is shown; likewise, habilitadas applies to every box.
    bool visibles;
    bool habilitadas; // on empty pages
};

class GruposEmpresaTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<CasoGrupo> {};

TEST_P(GruposEmpresaTest, GroupNameRequirementBoxesAndState)
{
    // No companies are opened, so the group is checked on empty pages.
    const CasoGrupo &c = GetParam();
    abrir({});
    TGrupoEx *g = reg().group(QLatin1String(c.grupo));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Nombre, utf8(c.nombre));
    EXPECT_EQ(g->Obligado(), c.obligado);
    QStringList cajas;
    for (TCheckBoxEx *b : g->Casillas()) {
        cajas << b->objectName();
        EXPECT_EQ(!b->isHidden(), c.visibles) << b->objectName().toStdString();
        EXPECT_EQ(b->isEnabled(), c.habilitadas) << b->objectName().toStdString();
    }
    // The boxes must match both by name and in order.
    EXPECT_EQ(cajas, c.cajas);
}

// One case per group, named by its index and the group name.
INSTANTIATE_TEST_SUITE_P(
    Catorze, GruposEmpresaTest,
    ::testing::Values(
        CasoGrupo{"manifesta2", "declaració d'altres ajuts de l'empresa participant", true, {"fsol1", "fsol2"}, true, true},
        CasoGrupo{"Fmanifesta2", "ha rebut ajuts en concepte de minimis de l'entitat coorganitzadora", false,
                  {"fsol3", "fsol4"}, false, false},
        CasoGrupo{"Fmanifesta2_1", "ha rebut ajudes en concepte de minimis en el sector pesquer", false,
                  {"fsol3_1", "fsol4_1"}, false, false},
        CasoGrupo{"Fmanifesta3", "que disposa d'una plantilla igual o superior a 25 treballadors", true,
                  {"fsol3_2", "fsol4_2"}, true, true},
        CasoGrupo{"FSeguretat",
                  "dóna autorització a DUDAV per poder obtenir per interoperabilitat les dades disponibles al Catàleg "
                  "de dades i documents electrònics?",
                  true, {"fsol7", "fsol8"}, true, true},
        CasoGrupo{"fetic", "s'adhereix al codi ètic", true, {"fsol43"}, true, true},
        CasoGrupo{"fvincaltresempreses", "existeix vinculació amb d'altres empreses participants en el projecte", false,
                  {"fsol39", "fsol40"}, false, true},
        CasoGrupo{"FCorreo", "selecciono el correu com a mitjà preferent de l'empresa participant", false,
                  {"fsol20", "fsol21"}, false, true},
        CasoGrupo{"fseg", "Que no ha estat sancionat en matèria de seguretat i salut en el treball", false,
                  {"fseg1", "fseg2"}, false, true},
        CasoGrupo{"fep", "ànim lucre", true, {"fep1", "fep2"}, true, true},
        CasoGrupo{"innovacio", "L’empresa compta amb un departament propi d’innovació? de l'empresa participant", true,
                  {"fitxempinnovacio_si", "fitxempinnovacio_no"}, true, true},
        CasoGrupo{"FGlopd", "He llegit, entenc i accepto la següent Política de Privacitat de l'empresa participant",
                  true, {"flopd"}, true, true},
        CasoGrupo{"Fpers_juridica", "disposa de personalitat jurídica i NIF propi", true, {"fitxemppj1", "fitxemppj2"},
                  true, false},
        CasoGrupo{"fmesures", "Mesures assetjament sexual", false,
                  {"fmesura1", "fmesura2", "fmesura3", "fmesura4", "fmesura5", "fmesura6", "fmesura7", "fmesura8",
                   "fmesura9", "fmesura10"},
                  true, true}),
    [](const ::testing::TestParamInfo<CasoGrupo> &i) { return vvtest::nombreCaso(i.index, i.param.grupo); });

// ---- The declaration pairs ----

struct CasoPar {
    // Name of the box for "no"; si is the box for "yes", and pagina is the page that the "yes"
    // answer opens.
    const char *no;
    const char *si;
    const char *pagina;
    const char *grid;  // nullptr: the measures
    const char *total; // a total of the grid
    int ayuda;         // help shown on a user's "yes"; 0 for none (a hidden box has no focus)
    const char *pregunta;
};

class ParesEmpresaTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<CasoPar> {};

// One company is opened and the sequence runs: "yes", something declared, then "no" refused, then
// "no" accepted, then "no" unchecked.
TEST_P(ParesEmpresaTest, YesShowsNoAsksOnceAndEmptiesOnlyOnYes)
{
    const CasoPar &c = GetParam();
    abrir({empresa("1")});
    mostrar();
    ASSERT_EQ(estado(1), QStringLiteral("validada"));
    TCheckBoxEx *si = caja(c.si);
    TCheckBoxEx *no = caja(c.no);
    // The user answers "yes": the page opens, with its help for a box the user can reach.
    if (!si->isHidden())
        clic(si);
    else
        si->setChecked(!si->isChecked()); // a hidden, disabled box changes only from code
    EXPECT_TRUE(si->isChecked());
    EXPECT_TRUE(paginaVisible(c.pagina));
    EXPECT_EQ(reglas().ayudas, c.ayuda ? QList<int>{c.ayuda} : QList<int>{});
    // Answering "yes" alone marks the company as changed.
    EXPECT_EQ(estado(1), QStringLiteral("No validada"));
    EXPECT_TRUE(prompts.records().isEmpty());

    // Something declared on the page.
    if (c.grid) {
        // mem2_7 takes the same-project row and the other grids take the de minimis row. Totals
        // are recomputed explicitly before the total is read.
        AnadirFila(grid(c.grid), c.grid == QLatin1String("mem2_7") ? kMismos.first() : kMinimis.first());
        reglas().TotalesGrid(QLatin1String(c.grid));
        EXPECT_NE(texto(c.total), QStringLiteral("0,00"));
    } else {
        // The measures case checks two boxes, the last of them fmesura10, which enables the memo.
        caja("fmesura3")->click();
        caja("fmesura10")->click();
    }

    // "No", refused: everything stays.
    prompts.answer(false);
    if (!no->isHidden())
        clic(no);
    else
        no->setChecked(!no->isChecked()); // a hidden, disabled box changes only from code
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.lastText(), utf8(c.pregunta));
    EXPECT_TRUE(si->isChecked());
    EXPECT_FALSE(no->isChecked());
    EXPECT_TRUE(paginaVisible(c.pagina));
    if (c.grid) {
        EXPECT_FALSE(GridVacio(&grid(c.grid)));
    } else {
        EXPECT_TRUE(caja("fmesura3")->isChecked());
    }

    // "No", accepted: the page closes and its declaration goes.
    prompts.answer(true);
    // Set from code here, and the question must still be asked, making two in total.
    no->setChecked(true);
    EXPECT_EQ(prompts.records().size(), 2);
    EXPECT_FALSE(si->isChecked());
    EXPECT_FALSE(paginaVisible(c.pagina));
    if (c.grid) {
        EXPECT_TRUE(GridVacio(&grid(c.grid)));
        // An emptied grid keeps two rows, the same count that an empty grid shows in the action
        // cases.
        EXPECT_EQ(grid(c.grid).RowCount(), 2);
        EXPECT_EQ(texto(c.total), QStringLiteral("0,00"));
    } else {
        for (int i = 1; i <= 10; ++i)
            EXPECT_FALSE(caja(QStringLiteral("fmesura%1").arg(i).toLatin1().constData())->isChecked());
        EXPECT_FALSE(reg().group(QStringLiteral("fmesures"))->Obligado());
        EXPECT_FALSE(w("faltres_mesures")->isEnabled());
    }
    // Unchecking "no" with the page closed asks nothing.
    no->setChecked(false);
    // With the page already closed, unchecking "no" raises no third question.
    EXPECT_EQ(prompts.records().size(), 2);
}

// Only two of the four pairs carry a help number, so those are the only cases where the "yes"
// click records a help.
INSTANTIATE_TEST_SUITE_P(
    Quatre, ParesEmpresaTest,
    ::testing::Values(
        CasoPar{"fsol1", "fsol2", "AdvTabSheet3", "mem2_7", "mem2_7_11_4", 36,
                "Ha modificat la declaració d'ajudes rebudes i/o sol·licitades pel mateix projecte, això pot afectar "
                "a les dades descrites al full adjunt, desitja continuar?"},
        CasoPar{"fsol3", "fsol4", "AdvTabSheet5", "mem2_8", "mem2_8_11_3", 0,
                "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis, això pot "
                "afectar a les dades descrites al full adjunt, desitja continuar?"},
        CasoPar{"fsol3_1", "fsol4_1", "AdvTabSheet11", "mem2_9", "mem2_9_11_3", 0,
                "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector "
                "pesquer, això pot afectar a les dades descrites al full adjunt, desitja continuar?"},
        CasoPar{"fsol3_2", "fsol4_2", "AdvTabSheet8", nullptr, nullptr, 79,
                "Ha modificat la declaració dels mitjans adoptats per prevenir i detectar casos d'assetjament sexual "
                "i d'assetjament per raó de sexe, això pot afectar a les dades descrites al full adjunt, desitja "
                "continuar?"}),
    [](const ::testing::TestParamInfo<CasoPar> &i) { return vvtest::nombreCaso(i.index, i.param.si); });

// A company record that holds a declaration's rows beside "Sí" or beside no answer (a record
// made elsewhere): the user's "No" asks, and a refusal leaves the answer, the rows, the page, the
// company's validation and its record as they were, so that nothing is asked on leaving it; only
// "Sí" to the question empties them.
class RespuestaEmpresaTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<ParDeclaracion> {};

TEST_P(RespuestaEmpresaTest, ARefusedNoLeavesTheCompanyAsItWas)
{
    const ParDeclaracion &par = GetParam();
    // The rule for the "yes" box names the grids that the answer governs.
    const PreguntaRige *regida = PreguntaPorSi(QLatin1String(par.si));
    ASSERT_NE(regida, nullptr) << par.si;
    // Each company is tried stored with "Sí" and stored with no answer at all.
    for (const bool antesSi : {false, true}) {
        SCOPED_TRACE(antesSi ? "stored Sí" : "stored without an answer");
        Empresa e = empresa("1");
        // Every governed grid is filled, with the same-project row for mem2_7 and the de minimis
        // row elsewhere.
        for (const GridRegido &g : regida->grids)
            e.tablas.append({g.nombre, g.nombre == QLatin1String("mem2_7") ? kMismos : kMinimis});
        // A pair with a group governs the measures, so one measure is stored checked.
        if (par.grupo)
            e.campos.append({QStringLiteral("fmesura3"), QStringLiteral("S")});
        if (antesSi)
            e.campos.append({QLatin1String(par.si), QStringLiteral("S")});
        ASSERT_FALSE(e.tablas.isEmpty() && e.campos.isEmpty()) << par.si << " governs nothing to hold";
        abrir({e});
        mostrar();
        TCheckBoxEx *si = caja(par.si);
        TCheckBoxEx *no = caja(par.no);
        ASSERT_TRUE(si && no);
        ASSERT_EQ(si->isChecked(), antesSi);
        ASSERT_FALSE(no->isChecked());
        // The page's visibility is recorded rather than assumed, because a record with no answer
        // may show it either way.
        const bool pagina = paginaVisible(par.pagina);
        const QString abans = registro("1")->toXml();
        // True while every governed grid still has rows and, for the measures, fmesura3 is still
        // checked.
        const auto filesHi = [&] {
            for (const GridRegido &g : regida->grids)
                if (GridVacio(&grid(g.nombre.toLatin1().constData())))
                    return false;
            return !par.grupo || caja("fmesura3")->isChecked();
        };
        ASSERT_TRUE(filesHi());
        const auto marcarNo = [&] {
            if (!no->isHidden())
                clic(no);
            else
                no->setChecked(true); // a hidden, disabled box changes only from code
        };

        prompts.answer(false);
        marcarNo();
        ASSERT_EQ(prompts.records().size(), 1);
        EXPECT_EQ(prompts.lastText(), utf8(par.pregunta));
        EXPECT_EQ(si->isChecked(), antesSi);
        EXPECT_FALSE(no->isChecked());
        EXPECT_EQ(paginaVisible(par.pagina), pagina);
        EXPECT_TRUE(filesHi());
        EXPECT_EQ(estado(1), QStringLiteral("validada"));
        // Row 2 is the "<nova empresa>" row, so selecting it leaves company 1, and that must raise
        // no question.
        seleccionar(2); // leaving the company asks nothing: it did not change
        EXPECT_EQ(prompts.records().size(), 1) << prompts.lastText().toStdString();
        seleccionar(1);
        // After a return, the stored record must be identical to the one captured before the
        // refusal.
        EXPECT_EQ(registro("1")->toXml(), abans);
        EXPECT_EQ(estado(1), QStringLiteral("validada"));

        // The second round starts from the pages exactly as the refusal left them.
        prompts.clear();
        prompts.answer(true);
        marcarNo();
        EXPECT_EQ(prompts.records().size(), 1);
        EXPECT_TRUE(no->isChecked());
        EXPECT_FALSE(si->isChecked());
        EXPECT_FALSE(paginaVisible(par.pagina));
        for (const GridRegido &g : regida->grids)
            EXPECT_TRUE(GridVacio(&grid(g.nombre.toLatin1().constData()))) << g.nombre.toStdString();
        if (par.grupo)
            EXPECT_FALSE(caja("fmesura3")->isChecked());
        EXPECT_EQ(estado(1), QStringLiteral("No validada"));
    }
}

// One case per pair listed by ParesDeclaracionEmpresa, named by its "yes" box.
INSTANTIATE_TEST_SUITE_P(Quatre, RespuestaEmpresaTest, ::testing::ValuesIn(ParesDeclaracionEmpresa()),
                         [](const ::testing::TestParamInfo<ParDeclaracion> &i) {
                             return vvtest::nombreCaso(i.index, QLatin1String(i.param.si));
                         });

TEST_F(ReglasEmpresaTest, LoadingAndClearingNeverAskNorEmptyAGrid)
{
    Empresa con = empresa("1");
    // Company 1 answers "yes" to the same-project, harassment and de minimis declarations and
    // holds their rows.
    con.campos = {{"fsol2", "S"}, {"fsol4_2", "S"}, {"fmesura3", "S"}, {"fsol4", "S"}};
    con.tablas = {{"mem2_7", kMismos}, {"mem2_8", kMinimis}};
    Empresa sin = empresa("2");
    // Company 2 answers "no" to the same-project and harassment declarations.
    sin.campos = {{"fsol1", "S"}, {"fsol3_2", "S"}};
    abrir({con, sin});
    const QString guardado = registro("1")->toXml();
    struct Paso {
        int fila;
        bool declaracion, minimis, assetjament;
    };
    // Rows 1 and 2 are the two companies and row 3 is "<nova empresa>". Every load must show the
    // pages as stored, ask nothing, show no help and leave company 1's record unchanged.
    for (const Paso &p : {Paso{1, true, true, true}, Paso{2, false, false, false}, Paso{1, true, true, true},
                          Paso{3, false, false, false}, Paso{1, true, true, true}}) {
        seleccionar(p.fila);
        SCOPED_TRACE(p.fila);
        EXPECT_TRUE(prompts.records().isEmpty());
        EXPECT_TRUE(reglas().ayudas.isEmpty());
        EXPECT_EQ(paginaVisible("AdvTabSheet3"), p.declaracion);
        EXPECT_EQ(paginaVisible("AdvTabSheet5"), p.minimis);
        EXPECT_EQ(paginaVisible("AdvTabSheet8"), p.assetjament);
        EXPECT_EQ(!GridVacio(&grid("mem2_7")), p.declaracion);
        EXPECT_EQ(registro("1")->toXml(), guardado);
    }
    EXPECT_EQ(estado(1), QStringLiteral("validada"));
    EXPECT_EQ(estado(2), QStringLiteral("validada"));

    // Clearing the pages by themselves withdraws every declaration without a question.
    form().Frame_empresas1()->FLimpiando = true;
    caja("fsol1")->setChecked(true);
    caja("fsol3_2")->setChecked(true);
    caja("fsol3")->setChecked(true);
    form().Frame_empresas1()->FLimpiando = false;
    EXPECT_TRUE(prompts.records().isEmpty());
    EXPECT_FALSE(paginaVisible("AdvTabSheet3"));
    EXPECT_FALSE(paginaVisible("AdvTabSheet5"));
    EXPECT_FALSE(paginaVisible("AdvTabSheet8"));
    EXPECT_TRUE(GridVacio(&grid("mem2_7")));
    EXPECT_EQ(texto("mem2_8_11_2"), QStringLiteral("0,00"));
    EXPECT_FALSE(caja("fmesura3")->isChecked());
}

// ---- Declaration grid actions ----

struct CasoAccion {
    const char *boton;
    const char *grid;
    // Selected row, counted from 1.
    int filasAntes;          // filled rows before
    int fila;                // selected row
    QList<QStringList> nuevas; // rows the dialog accepts ("Afegir")
    int filasDespues;        // RowCount after
    const char *total;       // a total field and its value after
    const char *valor;
    bool cambia;
};

class AccionesDeclaracionTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<CasoAccion> {};

TEST_P(AccionesDeclaracionTest, TheButtonsScrollBoxChoosesTheGrid)
{
    const CasoAccion &c = GetParam();
    abrir({empresa("1")});
    GridData &g = grid(c.grid);
    // The first cell is set to F1, F2 and so on, so the filled rows differ from one another.
    for (int i = 0; i < c.filasAntes; ++i) {
        QStringList fila = QLatin1String(c.grid) == QLatin1String("mem2_7") ? kMismos.first() : kMinimis.first();
        fila[0] = QStringLiteral("F%1").arg(i + 1);
        AnadirFila(g, fila);
    }
    // Totals are computed before the click, so the expected total reflects what the button
    // changed.
    reglas().TotalesGrid(QLatin1String(c.grid));
    g.setRow(c.fila, false);
    reglas().filasNuevas = c.nuevas;
    w<QAbstractButton>(c.boton)->click();
    EXPECT_EQ(g.RowCount(), c.filasDespues);
    EXPECT_EQ(texto(c.total), QLatin1String(c.valor));
    EXPECT_EQ(estado(1), c.cambia ? QStringLiteral("No validada") : QStringLiteral("validada"));
    EXPECT_TRUE(prompts.records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AccionesDeclaracionTest,
    ::testing::Values(
        // "Afegir" on an empty grid writes row 1 and appends nothing.
        CasoAccion{"SpeedButton1", "mem2_8", 0, 1, {kMinimis.first()}, 2, "mem2_8_11_3", "100,00", true},
        // On a filled grid it appends; two rows accepted.
        CasoAccion{"SpeedButton4", "mem2_9", 1, 1, {kMinimis.first(), kMinimis.first()}, 4, "mem2_9_11_3", "300,00",
                   true},
        // Cancelled at once: exactly the filled rows stay.
        CasoAccion{"SpeedButton7", "mem2_7", 2, 1, {}, 3, "mem2_7_11_4", "2.000,00", false},
        // "Eliminar" of the only row blanks it and keeps two rows.
        CasoAccion{"SpeedButton5", "mem2_9", 1, 1, {}, 2, "mem2_9_11_3", "0,00", true},
        // Of row 2 of three: row 3 moves up.
        CasoAccion{"SpeedButton2", "mem2_8", 3, 2, {}, 3, "mem2_8_11_3", "200,00", true},
        // On an empty grid: nothing.
        CasoAccion{"SpeedButton8", "mem2_7", 0, 1, {}, 2, "mem2_7_11_4", "0,00", false},
        // "Editar" of a filled row (accepted).
        CasoAccion{"SpeedButton6", "mem2_9", 2, 2, {}, 3, "mem2_9_11_3", "200,00", true},
        // Of a blank row: no dialog, the totals recomputed.
        CasoAccion{"SpeedButton3", "mem2_8", 0, 1, {}, 2, "mem2_8_11_3", "0,00", false}),
    [](const ::testing::TestParamInfo<CasoAccion> &i) {
        // Named by the button and the grid, because the same grid appears under several buttons.
        return vvtest::nombreCaso(i.index, QString::fromLatin1(i.param.boton) + QLatin1Char('_') + i.param.grid);
    });

TEST_F(ReglasEmpresaTest, EditOpensOnlyOnAFilledRowAndADoubleClickEditsTheClickedGrid)
{
    abrir({empresa("1")});
    // The grid is empty, so no edit dialog opens.
    w<QAbstractButton>("SpeedButton9")->click();
    EXPECT_TRUE(reglas().dialogos.isEmpty());
    AnadirFila(grid("mem2_7"), kMismos.first());
    reglas().aceptarEdicion = false;
    w<QAbstractButton>("SpeedButton9")->click();
    EXPECT_EQ(reglas().dialogos, QStringList{QStringLiteral("editar:mem2_7")});
    EXPECT_EQ(estado(1), QStringLiteral("validada")); // refused: nothing changed
    AnadirFila(grid("mem2_8"), kMinimis.first());
    reglas().aceptarEdicion = true;
    // A double click on mem2_8 edits that grid, although the earlier button acted on mem2_7.
    emit w<GridView>("mem2_8")->rowDoubleClicked(1);
    EXPECT_EQ(reglas().dialogos.last(), QStringLiteral("editar:mem2_8"));
    EXPECT_EQ(grid("mem2_8").cell(0, 1), QStringLiteral("Editat"));
    EXPECT_EQ(estado(1), QStringLiteral("No validada"));
}

// ---- Measures and the memo ----

TEST_F(ReglasEmpresaTest, EveryMeasureAndTheMemoMarkTheCompanyChangedAndAreSaved)
{
    Empresa e = empresa("1");
    // The stored "yes" to the harassment question makes its measures page visible.
    e.campos = {{"fsol4_2", "S"}};
    abrir({e});
    mostrar();
    ASSERT_TRUE(paginaVisible("AdvTabSheet8"));
    // A measure among the first nine, by the mouse.
    clic(caja("fmesura3"));
    EXPECT_TRUE(caja("fmesura3")->isChecked());
    EXPECT_EQ(estado(1), QStringLiteral("No validada"));
    // Saving writes the measure into the company's record.
    form().GuardarSolicitud();
    EXPECT_TRUE(registro("1")->toXml().contains(QStringLiteral("<nombre>fmesura3</nombre><valor>S</valor>")));

    // The last one opens the memo; two lines at most, Enter adds no third.
    auto *memo = w<TMemoEx>("faltres_mesures");
    EXPECT_FALSE(memo->isEnabled());
    clic(caja("fmesura10"));
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(memo->Obligado());
    form().GuardarSolicitud();
    // After this save no change is pending, so the memo's typing is the only change that follows.
    ASSERT_TRUE(form().SinCambios());
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(memo, QStringLiteral("Primera"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("Segona"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("X"));
    // Return inserts "\r\n". The second Return adds nothing, so "X" joins the second line.
    EXPECT_EQ(memo->text(), QStringLiteral("Primera\r\nSegonaX"));
    EXPECT_FALSE(form().SinCambios()); // a change in the memo alone makes closing ask
    form().GuardarSolicitud();
    // The carriage return may be written as a character reference or as raw text, so either form
    // is accepted.
    EXPECT_TRUE(registro("1")->toXml().contains(QStringLiteral("Primera&#13;\nSegonaX"))
                || registro("1")->toXml().contains(QStringLiteral("Primera\r\nSegonaX")));

    // Unchecking it empties the memo without asking.
    clic(caja("fmesura10"));
    EXPECT_EQ(memo->text(), QString());
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(memo->Obligado());
    EXPECT_TRUE(prompts.records().isEmpty());
}

// ---- Company type ----

struct CasoTipoParticipante {
    // Indices into the type combo box, before and after the change. pregunta is whether a question
    // is expected and respuesta is the answer given.
    int desde, hasta;
    bool pregunta;
    bool respuesta;
};

class TipoParticipanteTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<CasoTipoParticipante> {};

TEST_P(TipoParticipanteTest, CrossingTheIntermediateBodyAsksAndYesEmptiesStoresAndSaves)
{
    const CasoTipoParticipante &c = GetParam();
    Empresa e = empresa("1", c.desde);
    e.campos = {{"fitxemptipus", "Societat anònima"}};
    // Four expense tables and the entity type, all of which an accepted change empties.
    e.tablas = {{"dcd3", kDesglose}, {"dpc2", kDesglose}, {"dce2", kDesglose}, {"dmi2", kDesglose}};
    abrir({e});
    mostrar();
    // The encrypted file is captured, so the test can tell whether the change saved the document.
    const QByteArray antes = doc.fichero(QStringLiteral("Doc"));
    auto *tipo = w<TComboBoxExt>("fitxempsoltip");
    ASSERT_EQ(tipo->ItemIndex(), c.desde);
    if (c.pregunta)
        prompts.answer(c.respuesta);
    tipo->setFocus(Qt::OtherFocusReason);
    // One arrow key moves one item: down when the target index is higher, otherwise up.
    QTest::keyClick(tipo, c.hasta > c.desde ? Qt::Key_Down : Qt::Key_Up);
    settleReglas();
    EXPECT_EQ(prompts.records().size(), c.pregunta ? 1 : 0);
    if (c.pregunta) {
        EXPECT_EQ(prompts.lastText(), utf8("Aquest canvi suposa esborrar les dades dels requadres de despeses del "
                                         "sol·licitant. Desitja continuar?"));
    }
    const bool vaciado = c.pregunta && c.respuesta;
    // Moving from 2 to 3 asks nothing, while every change to or from 4 asks.
    if (c.pregunta && !c.respuesta) {
        // Refused: the type, the tables and the validation as they were; nothing saved.
        EXPECT_EQ(tipo->ItemIndex(), c.desde);
        EXPECT_EQ(reglas().FTipoAnterior, c.desde);
        EXPECT_EQ(estado(1), QStringLiteral("validada"));
        EXPECT_EQ(doc.fichero(QStringLiteral("Doc")), antes);
    } else {
        EXPECT_EQ(tipo->ItemIndex(), c.hasta);
        EXPECT_EQ(reglas().FTipoAnterior, c.hasta);
        EXPECT_EQ(texto("fitxempsoltip2"), tipo->currentText());
        EXPECT_EQ(estado(1), QStringLiteral("No validada"));
    }
    for (const char *g : {"dcd3", "dpc2", "dce2", "dmi2"})
        EXPECT_EQ(GridVacio(&grid(g)), vaciado) << g;
    EXPECT_EQ(texto("fitxemptipus"), vaciado ? QString() : utf8("Societat anònima"));
    if (vaciado) {
        // Each total is read after its table has been emptied.
        for (const char *t : {"Imp5", "Imp2", "Imp9", "Imp6"})
            EXPECT_EQ(texto(t), QStringLiteral("0,00")) << t;
        // Stored and this document saved: the record on disk holds the emptied tables.
        EXPECT_NE(doc.fichero(QStringLiteral("Doc")), antes);
        EXPECT_FALSE(registro("1")->toXml().contains(QStringLiteral("ENT1")));
    }
}

INSTANTIATE_TEST_SUITE_P(Canvis, TipoParticipanteTest,
                         ::testing::Values(CasoTipoParticipante{2, 3, false, false}, CasoTipoParticipante{3, 4, true, false},
                                           CasoTipoParticipante{3, 4, true, true}, CasoTipoParticipante{4, 3, true, true}),
                         [](const ::testing::TestParamInfo<CasoTipoParticipante> &i) {
                             return vvtest::nombreCaso(i.index, QStringLiteral("%1_%2_%3").arg(i.param.desde).arg(
                                                                    i.param.hasta).arg(i.param.respuesta));
                         });

TEST_F(ReglasEmpresaTest, ATypeChangeSavesItsOwnDocumentNeverAnotherOpenOne)
{
    Empresa e = empresa("1");
    e.tablas = {{"dcd3", kDesglose}};
    abrir({e});
    Documento otro;
    // A second document with the same company is opened in a form of its own.
    otro.abrir(QStringLiteral("Altre"), {e});
    const QByteArray altreAntes = otro.fichero(QStringLiteral("Altre"));
    const QByteArray docAntes = doc.fichero(QStringLiteral("Doc"));
    // The document opened first changes its company's type while the later one is open.
    auto *tipo = w<TComboBoxExt>("fitxempsoltip");
    // The index is set from code and the change handler is called directly, so the question it
    // asks is answered by the queued "yes".
    tipo->setItemIndex(4);
    prompts.answer(true);
    reglas().fitxempsoltipChange();
    EXPECT_NE(doc.fichero(QStringLiteral("Doc")), docAntes);
    // Only the document whose company changed is saved, and the other form's grid keeps its row.
    EXPECT_EQ(otro.fichero(QStringLiteral("Altre")), altreAntes);
    EXPECT_TRUE(GridVacio(&grid("dcd3")));
    EXPECT_FALSE(GridVacio(otro.form->Frame_empresas1()->registry().gridData(QStringLiteral("dcd3"))));
    otro.form.reset();
}

// ---- Type and legal-form rules ----

struct CasoReglas {
    const char *nombre;
    int tipo;          // -1: none
    const char *clic;  // a box the user clicks afterwards, or nullptr
    bool pj1, pj2;     // checked
    bool pjHabilitadas;
    bool capital;      // grid and buttons enabled
    bool iaeObligado, iaeBoton, iaeVacio; // IAE required, its picker enabled, emptied
    bool fepHabilitado, fepObligado;
    bool centre;       // the centre's fields apply (enabled, required)
};

class ReglasTipoTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<CasoReglas> {};

TEST_P(ReglasTipoTest, TypeAndLegalFormDecideTheFields)
{
    const CasoReglas &c = GetParam();
    Empresa e = empresa("1", c.tipo);
    // IAE, a centre field and a capital row are stored, so the test can show what each type keeps
    // or empties.
    e.campos = {{"fitxempiae", "123"}, {"fitxempdadesnom_2", "Centre"}};
    e.tablas = {{"GridCapital_par", {{"Soci", "1", "1,00", "100,00"}}}};
    abrir({e});
    mostrar();
    if (c.clic)
        clic(caja(c.clic));
    EXPECT_EQ(caja("fitxemppj1")->isChecked(), c.pj1);
    EXPECT_EQ(caja("fitxemppj2")->isChecked(), c.pj2);
    EXPECT_EQ(caja("fitxemppj1")->isEnabled(), c.pjHabilitadas);
    EXPECT_EQ(caja("fitxemppj2")->isEnabled(), c.pjHabilitadas);
    for (const char *n : {"GridCapital_par", "btnCapitalAfegir_par", "btnCapitalEliminar_par", "btnCapitalEditar_par",
                          "BitBtn3"})
        EXPECT_EQ(w(n)->isEnabled(), c.capital) << n;
    // Shown as stored, the company keeps what its type excludes (the validation names it); the
    // user's own click applies the rules and empties it.
    EXPECT_EQ(GridVacio(&grid("GridCapital_par")), !c.capital && c.clic);
    auto *iae = w<TPBEditEx>("fitxempiae");
    EXPECT_EQ(iae->Obligado(), c.iaeObligado);
    EXPECT_FALSE(iae->isEnabled()); // filled by its picker
    EXPECT_EQ(w("BitBtnfitxempiae")->isEnabled(), c.iaeBoton);
    EXPECT_EQ(iae->text().isEmpty(), c.iaeVacio && c.clic);
    EXPECT_EQ(caja("fep1")->isEnabled(), c.fepHabilitado);
    EXPECT_EQ(reg().group(QStringLiteral("fep"))->Obligado(), c.fepObligado);
    for (const char *n : {"fitxempdadesnom_2", "fitxempdadessigla_1", "fitxempdadesdirecc_2", "fitxempdadescp_1",
                          "fitxempdadesmunici_1", "fitxempdadescomarca_1", "fitxempdadescnae_1", "fitxempdadesact1_1",
                          "fitxempdadestel1_1"}) {
        auto *campo = w<TPBEditEx>(n);
        EXPECT_EQ(campo->Obligado(), c.centre) << n;
        // The CNAE field is filled by its picker, so it stays disabled even where the centre
        // applies and shows the computed colour.
        const bool picked = QLatin1String(n) == QLatin1String("fitxempdadescnae_1");
        EXPECT_EQ(campo->isEnabled(), c.centre && !picked) << n;
        EXPECT_EQ(campo->Color(), QColor::fromRgb(c.centre ? (picked ? kColorComputed : kColorEditable)
                                                           : kColorNotApplicable))
            << n;
    }
    EXPECT_EQ(w("btnBitBtncnae2")->isEnabled(), c.centre);
    // Showing a company empties none of its fields, where they apply or not.
    EXPECT_EQ(texto("fitxempdadesnom_2"), QStringLiteral("Centre"));
    EXPECT_TRUE(prompts.records().isEmpty());
}

// Only type 4 enables the legal-form boxes. The user's click on fitxemppj2 there is the one case
// where the centre applies, and that click also empties the capital grid and the IAE field.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReglasTipoTest,
    ::testing::Values(
        CasoReglas{"sense_tipus", -1, nullptr, true, false, false, false, false, true, false, true, true, false},
        CasoReglas{"micro", 0, nullptr, true, false, false, true, true, true, false, false, false, false},
        CasoReglas{"organisme", 4, nullptr, true, false, true, false, false, false, true, true, true, false},
        CasoReglas{"organisme_amb_personalitat", 4, "fitxemppj2", false, true, true, false, false, false, true, true,
                   true, true}),
    [](const ::testing::TestParamInfo<CasoReglas> &i) { return vvtest::nombreCaso(i.index, i.param.nombre); });

// A record without the legal-form answer (another writer's) keeps its centre's nine values
// however often it is shown and saved, whatever the type; only a user's "No" empties them.
class SinRespuestaTest : public ReglasEmpresaTest, public ::testing::WithParamInterface<int> {};

TEST_P(SinRespuestaTest, ARecordWithoutTheLegalFormAnswerKeepsItsCentreUntilTheUserSaysNo)
{
    // The nine centre fields, each with a value, so that any field emptied shows up.
    const QList<QPair<QString, QString>> centre = {
        {"fitxempdadesnom_2", "CENTRE NORD"},  {"fitxempdadessigla_1", "CN"},
        {"fitxempdadesdirecc_2", "Carrer Major 1"}, {"fitxempdadescp_1", "08001"},
        {"fitxempdadesmunici_1", "Barcelona"}, {"fitxempdadescomarca_1", utf8("Barcelonès")},
        {"fitxempdadescnae_1", "2611"},        {"fitxempdadesact1_1", utf8("Fabricació")},
        {"fitxempdadestel1_1", "934000000"}};
    Empresa e = empresa("1", GetParam());
    // No fitxemppj1 is stored, so the record carries no legal-form answer.
    e.respuesta = false;
    e.campos = centre;
    abrir({e}); // shown, stored from the pages and shown again
    mostrar();
    // The company is stored, left and shown again, then the file is decrypted from disk so the
    // check covers what was actually written.
    form().partes().empresas().GuardarEmpresa(true);
    seleccionar(2);
    seleccionar(1);
    XmlDocument guardado = FicheroDatos::loadEncryptedDocument(identidad::ficheroSolicitud(QStringLiteral("Doc")));
    const XmlElement *anexos = FicheroDatos::GetSolicitud(guardado).node()->find(QStringLiteral("datos"));
    anexos = anexos ? anexos->find(QStringLiteral("anexos")) : nullptr;
    ASSERT_NE(anexos, nullptr);
    const XmlElement *enDisco = buscarAnexo(*anexos, QStringLiteral("1"));
    ASSERT_NE(enDisco, nullptr);
    for (const auto &[n, v] : centre) {
        EXPECT_EQ(texto(n.toLatin1().constData()), v) << n.toStdString();
        EXPECT_EQ(campoAnexo(*enDisco, n), v) << n.toStdString();
    }
    EXPECT_TRUE(prompts.records().isEmpty());
    // Types -1 and 0 leave the boxes disabled, so only type 4 goes on to the user's answers.
    if (!caja("fitxemppj1")->isEnabled())
        return; // the type leaves the user no answer to give

    // Clicking fitxemppj2 keeps the centre and makes its fields editable.
    clic(caja("fitxemppj2"));
    EXPECT_EQ(texto("fitxempdadesnom_2"), QStringLiteral("CENTRE NORD"));
    EXPECT_TRUE(w("fitxempdadesnom_2")->isEnabled());
    // Clicking fitxemppj1, the stored "no" answer, empties all nine centre fields, and storing the
    // company writes them empty.
    clic(caja("fitxemppj1"));
    ASSERT_TRUE(caja("fitxemppj1")->isChecked());
    for (const auto &[n, v] : centre)
        EXPECT_EQ(texto(n.toLatin1().constData()), QString()) << n.toStdString();
    form().partes().empresas().GuardarEmpresa(true);
    for (const auto &[n, v] : centre)
        EXPECT_EQ(campoAnexo(*registro("1"), n), QString()) << n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tipus, SinRespuestaTest, ::testing::Values(-1, 0, 4),
                         [](const ::testing::TestParamInfo<int> &i) {
                             // Named by the first word of the type's text, or "sense_tipus" when
                             // there is no type.
                             return vvtest::nombreCaso(i.index, i.param < 0 ? QStringLiteral("sense_tipus")
                                                                            : kTipos.at(i.param).section(' ', 0, 0));
                         });

// ---- Pickers ----

TEST_F(ReglasEmpresaTest, TheLegalEntityListFollowsTheTypeAndCancellingKeepsTheField)
{
    // Builds a one-column selection list whose row 1 holds the given value and whose row 2 holds
    // "Altra".
    auto llista = [](const char *valor) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><form><config><caption>Tipus</caption>"
                              "<idioma>cat</idioma><duplicados>N</duplicados><columnas><columna><nombre>Forma</nombre>"
                              "<tamanyo>300</tamanyo><exportacion>S</exportacion><busqueda>S</busqueda><oculto>N</oculto>"
                              "</columna></columnas></config><datos><fila><col>%1</col></fila><fila><col>Altra</col>"
                              "</fila></datos></form>")
            .arg(QLatin1String(valor))
            .toUtf8();
    };
    // One list for ordinary types and one for type 4. Their first rows differ, so the result shows
    // which list was used.
    TCrypto().encryptToFile(llista("Societat"), carpeta.file(QStringLiteral("Llistats/TipoEmpresa.bd")));
    TCrypto().encryptToFile(llista("Consorci"), carpeta.file(QStringLiteral("Llistats/TipoEmpresaOI.bd")));
    abrir({empresa("1"), empresa("2", 4)});
    // Picks row 1 and accepts, the way the user would.
    auto triaPrimera = [](QDialog &d) {
        auto &s = static_cast<dialogs::TFseleccion &>(d);
        s.StringGrid1->setRow(1, false);
        s.aceptarExecute();
        return int(QDialog::Accepted);
    };
    for (const auto &[fila, valor] : {std::pair{1, "Societat"}, std::pair{2, "Consorci"}}) {
        // Queued before the switch, because selecting company 2 asks about company 1's changed
        // pick.
        if (fila != 1)
            prompts.answer(false); // the first company's pick is not stored
        seleccionar(fila);
        dialogos.expect(QString(), triaPrimera);
        w<QAbstractButton>("BitBtn_entjur")->click();
        EXPECT_EQ(texto("fitxemptipus"), QLatin1String(valor));
        // A rejected picker leaves the field as it was.
        dialogos.expectResult(QString(), QDialog::Rejected);
        w<QAbstractButton>("BitBtn_entjur")->click();
        EXPECT_EQ(texto("fitxemptipus"), QLatin1String(valor));
    }
    // Every expected dialog has been consumed.
    EXPECT_EQ(dialogos.pending(), 0u);
    // No plain copy of a list is left in the program folder.
    EXPECT_TRUE(QDir(carpeta.file(QStringLiteral("Llistats"))).entryList({QStringLiteral("*.xml")}).isEmpty());
}

TEST_F(ReglasEmpresaTest, TheFormsToolBarsReachThePagesDialogsAndTotals)
{
    abrir({empresa("1")});
    instalarAyudasGrid(form());
    // The real declaration dialogs are used, opened through the dialog factory.
    reglas().dialogosReales = true;
    // "Afegir" of the same-costs page's tool bar: one row accepted, then the dialog closed.
    dialogos.expect(QStringLiteral("TFmem2_5"), [](QDialog &d) {
        auto &dlg = static_cast<dialogs::TFDeclaracion &>(d);
        for (const auto &[n, v] : {std::pair{"organisme", "Agencia"}, std::pair{"titol", "Projecte"},
                                   std::pair{"datasol", "01/02/2019"}, std::pair{"costprev", "1.500,25"}})
            dlg.edit(QLatin1String(n))->setText(QLatin1String(v));
        dlg.Aceptar()->trigger();
        return int(QDialog::Rejected);
    });
    form().registry().action(QStringLiteral("Action7"))->trigger();
    EXPECT_EQ(dialogos.pending(), 0u);
    EXPECT_EQ(grid("mem2_7").RowCount(), 2);
    // Column 2 holds the title, and the total equals the single row's expected cost, 1.500,25.
    EXPECT_EQ(grid("mem2_7").cell(2, 1), QStringLiteral("Projecte"));
    EXPECT_EQ(texto("mem2_7_11_4"), QStringLiteral("1.500,25"));
    EXPECT_EQ(estado(1), QStringLiteral("No validada"));
    // "Eliminar" of the de minimis tool bar on its empty grid does nothing.
    form().registry().action(QStringLiteral("mem2_8_Eliminar"))->trigger();
    EXPECT_EQ(grid("mem2_8").RowCount(), 2);
    EXPECT_TRUE(prompts.records().isEmpty());
}
