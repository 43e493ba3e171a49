// Presenting a document: its control code, the code fields, the lock and the unlock ("Editar").
#include "form/codigo.h"

#include "common/fakeprompter.h"
#include "common/otroprograma.h"
#include "common/partesinertes.h"
#include "common/sololectura.h"
#include "common/testsupport.h"
#include "core/bloqueodocumento.h"
#include "core/griddata.h"
#include "core/reloj.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "form/filasgrid.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "core/identidad.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace vv;
using namespace vv::form;
namespace fd = vv::FicheroDatos;

// The three field colours the lock and unlock checks compare against: computed, editable and not
// applicable.
const QColor kBlanco = QColor::fromRgb(kColorComputed);
const QColor kAmarillo = QColor::fromRgb(kColorEditable);
const QColor kGris = QColor::fromRgb(kColorNotApplicable);

// A host that ignores errors and closing, and counts how many times the form asks it to refresh
// its actions.
class HostPrueba : public DocumentHost {
public:
    // Counts calls to ActualizarAcciones. Presenting is expected to raise it above zero.
    int acciones = 0;
    void AnadirError(const QString &, const QString &, QObject *, int) override {}
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return false; }
    void OcultarErrores() override {}
    void ActualizarAcciones() override { ++acciones; }
};

// The application form with its final annex replaced by a counter that can be made to fail.
class FormPrueba : public TFPIC {
public:
    int anexos = 0;
    bool anexoFalla = false;
    // Stands in for making the final annex: it counts each call and throws VvError when anexoFalla
    // is set, so a test can fail the last step of presenting.
    void GenerarPDFDefinitivo() override
    {
        ++anexos;
        if (anexoFalla)
            throw VvError(QStringLiteral("Formulari No Generat"));
    }
};

QString fichero(const QString &nombre) { return identidad::ficheroSolicitud(nombre); }

// Writes an encrypted document with the given state and code, and one solemp field. The
// kCamposCodigo code fields are added only when the code is not empty, each holding the displayed
// text of the code. The hash is updated after every field is added and before saving.
void guardarDocumento(const QString &nombre, const QString &estado, const QString &codigo)
{
    QDir().mkpath(identidad::GetRutaSolicitudes());
    XmlDocument doc = fd::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                               QStringLiteral("1.0"));
    fd::TXMLSolicitudType sol = fd::GetSolicitud(doc);
    sol.Get_Cabecera().Set_Estado(estado);
    sol.Get_Cabecera().Set_CodigoZEVEZ(codigo);
    fd::TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    fd::TXMLCampoType solemp = campos.Add();
    solemp.Set_Nombre(QStringLiteral("solemp"));
    solemp.Set_Valor(QStringLiteral("EMPRESA SA"));
    for (int i = 1; i <= kCamposCodigo && !codigo.isEmpty(); ++i) {
        fd::TXMLCampoType c = campos.Add();
        c.Set_Nombre(QStringLiteral("codZEVEZ_S_%1").arg(i));
        c.Set_Valor(textoCodigo(codigo));
    }
    fd::updateHash(sol);
    fd::saveEncryptedDocument(doc, fichero(nombre));
}

fd::TXMLCabeceraType cabeceraGuardada(XmlDocument &doc) { return fd::GetSolicitud(doc).Get_Cabecera(); }

// The displayed text of each code field, from the first to the kCamposCodigo-th.
QStringList camposCodigo(TFPIC &form)
{
    QStringList out;
    for (int i = 1; i <= kCamposCodigo; ++i)
        out << controlText(form.registry().widget(QStringLiteral("codZEVEZ_S_%1").arg(i)));
    return out;
}

// ---- The code ----

struct CasoCodigo {
    const char *nombre;
    double t1;
    double t2;
    const char *codigo;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoCodigo &c, std::ostream *os) { *os << c.nombre; }

class CodigoControlTest : public ::testing::TestWithParam<CasoCodigo> {};

TEST_P(CodigoControlTest, BuildsTheCodeFromTheTwoReadings)
{
    // From the expected values: the second reading's day fraction times 10^10 comes first and the
    // first's times 20000 follows. In FourteenDigitsGetOne, 0.0625 gives 625000000 and 0.75 gives
    // 15000, 14 digits in all, so "1" is appended.
    EXPECT_EQ(CodigoControl(GetParam().t1, GetParam().t2), QLatin1String(GetParam().codigo));
}

// Day fractions that doubles hold exactly: 0.5 * 10^10 = 5000000000, 0.5 * 20000 = 10000.
INSTANTIATE_TEST_SUITE_P(
    Lecturas, CodigoControlTest,
    ::testing::Values(CasoCodigo{"FifteenDigitsAsTheyCome", 43670.5, 43670.5, "500000000010000"},
                      CasoCodigo{"SameTimeOnAnotherDayGivesTheSameCode", 40000.5, 40000.5, "500000000010000"},
                      CasoCodigo{"FourteenDigitsGetOne", 43670.75, 43670.0625, "625000000150001"},
                      CasoCodigo{"ThirteenDigitsGetOneTwo", 43670.0625, 43670.0625, "625000000125012"},
                      CasoCodigo{"TwelveDigitsGetOneTwoThree", 43670.03125, 43670.0625, "625000000625123"},
                      CasoCodigo{"ElevenDigitsOrFewerGetNothing", 43670.0, 43670.0, "00"}),
    [](const ::testing::TestParamInfo<CasoCodigo> &info) { return std::string(info.param.nombre); });

TEST(CodigoControlTest, ClockCountsDaysFromTheEndOf1899)
{
    const double t = fechaHoraLocal();
    // Day 0 of the clock is 30/12/1899, so today's whole-day count is the lower bound.
    const qint64 dias = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    EXPECT_GE(t, double(dias));
    // The fraction of the day keeps the value below the next day. The 1e-6 allows for rounding
    // just before midnight.
    EXPECT_LT(t, double(dias + 1) + 1e-6);
}

TEST(CodigoControlTest, BarcodeCarriesTheApplicationCode)
{
    // The barcode text prefixes the code with DIR19 and a hyphen, and the displayed text prefixes
    // it with VEVERIVOV and a space.
    EXPECT_EQ(textoCodigoBarras(QStringLiteral("123")), QStringLiteral("DIR19-123"));
    EXPECT_EQ(textoCodigo(QStringLiteral("123")), QStringLiteral("VEVERIVOV 123"));
}

// ---- The form ----

class PresentacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is set before the parts and the code are installed.
        form.setHost(&host);
        vvtest::instalarPartesInertes(form);
        instalarCodigo(form);
    }
    // Saves a fresh document named Prova with the given state and code, then opens it in the form.
    void abrir(const QString &estado = {}, const QString &codigo = {})
    {
        guardarDocumento(QStringLiteral("Prova"), estado, codigo);
        form.AbrirSolicitud(QStringLiteral("Prova"));
    }
    // Presents at day 43670.5 (23/07/2019 at noon).
    static void presentar(TFPIC &form)
    {
        struct RelojFijo : Reloj {
            // The clock registers itself when built and restores the previous one when destroyed.
            // The fixed time therefore lasts only through GenerarSolicitud, even when that call
            // throws.
            Reloj *anterior = setReloj(this);
            ~RelojFijo() override { setReloj(anterior); }
            QDateTime ahora() const override
            {
                // Day 43670 after 30/12/1899 at noon. Fraction 0.5 in both readings gives code
                // 500000000010000.
                return QDateTime(QDate(1899, 12, 30).addDays(43670), QTime(12, 0));
            }
        } fijo;
        GenerarSolicitud(form);
    }
    void presentar() { presentar(form); }

    // Members are built in declaration order, so the temporary folder exists before the form and
    // is destroyed after it.
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    HostPrueba host;
    FormPrueba form;
};

TEST_F(PresentacionTest, PresentingShowsTheCodeSavesTheStateAndMakesTheAnnex)
{
    abrir();
    presentar();

    // Every code field shows the same code text.
    EXPECT_EQ(camposCodigo(form), QStringList(kCamposCodigo, QStringLiteral("VEVERIVOV 500000000010000")));
    EXPECT_EQ(form.Estado(), kEstadoPresentadaM);
    EXPECT_EQ(form.anexos, 1);
    EXPECT_GT(host.acciones, 0);
    EXPECT_TRUE(form.TieneCodigo());
    // The test expects the barcode label hidden right after presenting.
    EXPECT_TRUE(form.registry().widget(QStringLiteral("IcodZEVEZ_S_1"))->isHidden());

    XmlDocument guardado = fd::loadEncryptedDocument(fichero(QStringLiteral("Prova")));
    EXPECT_EQ(cabeceraGuardada(guardado).Get_Estado(), kEstadoPresentadaM);
    EXPECT_EQ(cabeceraGuardada(guardado).Get_CodigoZEVEZ(), QStringLiteral("500000000010000"));
}

// A document already presented keeps its code and its file. Presenting it again only makes the
// annex.
TEST_F(PresentacionTest, PresentedDocumentOnlyGetsItsAnnexAgain)
{
    abrir(kEstadoPresentadaM, QStringLiteral("111111111111111"));
    const QByteArray antes = carpeta.read(QString::fromUtf8("Sol·licituds/Prova.qvd"));
    presentar();

    EXPECT_EQ(form.anexos, 1);
    EXPECT_EQ(form.Estado(), kEstadoPresentadaM);
    EXPECT_EQ(camposCodigo(form).first(), QStringLiteral("VEVERIVOV 111111111111111"));
    // The stored bytes are unchanged, so nothing was saved.
    EXPECT_EQ(carpeta.read(QString::fromUtf8("Sol·licituds/Prova.qvd")), antes);
}

// "Editar" rewrites the stored document through the save's lock step: on a document opened
// without its lock, while another program holds it, it is refused before anything is written
// and the window stays as it was, presented.
TEST_F(PresentacionTest, EditarIsRefusedWithNothingWrittenWhileAnotherProgramHoldsTheDocument)
{
    guardarDocumento(QStringLiteral("Prova"), kEstadoPresentadaM, QStringLiteral("111111111111111"));
    const QString doc = fichero(QStringLiteral("Prova"));
    {
        // The folder is read-only only inside the braces, so the form opens the document without
        // taking its lock.
        vvtest::SoloLectura ro(QFileInfo(doc).absolutePath());
        if (!ro.ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        form.AbrirSolicitud(QStringLiteral("Prova"));
    }
    // Another process now holds the document, until matar ends it.
    vvtest::OtroPrograma otro(doc);
    ASSERT_TRUE(otro.ok());
    const QByteArray antes = carpeta.read(QString::fromUtf8("Sol·licituds/Prova.qvd"));

    // textoDelFallo captures the failure text. It must be the "in use" message for Editar on this
    // document.
    EXPECT_EQ(vvtest::textoDelFallo([&] { Desbloquear(form); }), textoDocumentoEnUso(QStringLiteral("Prova"), UsoDocumento::Editar));
    EXPECT_EQ(carpeta.read(QString::fromUtf8("Sol·licituds/Prova.qvd")), antes);
    EXPECT_TRUE(form.Abierta());
    EXPECT_EQ(form.Estado(), kEstadoPresentadaM);
    EXPECT_EQ(camposCodigo(form).first(), QStringLiteral("VEVERIVOV 111111111111111"));

    otro.matar(); // that program is gone: "Editar" goes through
    // With the other program gone, the unlock clears the state and saves the document without its
    // code.
    Desbloquear(form);
    EXPECT_EQ(form.Estado(), QString());
    XmlDocument guardado = fd::loadEncryptedDocument(doc);
    EXPECT_EQ(cabeceraGuardada(guardado).Get_CodigoZEVEZ(), QString());
}

// Every control that changes data is locked; browsing, the report viewer and "Editar" stay.
void esperarBloqueado(TFPIC &form)
{
    // marco is true for the companies frame's registry, whose buttons follow other rules than the
    // main form's.
    auto revisar = [](const ComponentRegistry &reg, bool marco) {
        for (QObject *c : reg.components()) {
            auto *w = qobject_cast<QWidget *>(c);
            if (!w)
                continue;
            const QString n = w->objectName();
            SCOPED_TRACE(n.toStdString());
            if (DataControl *dc = DataControl::of(w)) {
                EXPECT_FALSE(w->isEnabled());
                EXPECT_EQ(dc->Color(), kBlanco);
            } else if (qobject_cast<QPushButton *>(w)) {
                // Bteditar is always free. bt_visor is free only on the main form.
                const bool libre = n == QLatin1String("Bteditar") || (!marco && n == QLatin1String("bt_visor"));
                if (!libre) {
                    EXPECT_FALSE(w->isEnabled());
                }
            } else if (qobject_cast<QToolButton *>(w)) {
                // On the main form SpeedButton10 to 12 stay shown but disabled. Every other tool
                // button there is hidden.
                const bool minimis = !marco && QStringList{"SpeedButton10", "SpeedButton11", "SpeedButton12"}.contains(n);
                if (minimis) {
                    EXPECT_FALSE(w->isHidden());
                }
                if (minimis || marco) {
                    EXPECT_FALSE(w->isEnabled());
                }
                // In the frame, every tool button is disabled, and only those whose name starts
                // with btnCapital are also hidden.
                if (!minimis && (!marco || n.startsWith(QLatin1String("btnCapital")))) {
                    EXPECT_TRUE(w->isHidden());
                }
            } else if (qobject_cast<GridView *>(w) || qobject_cast<QToolBar *>(w)) {
                EXPECT_FALSE(w->isEnabled());
            }
        }
    };
    revisar(form.registry(), false);
    revisar(form.Frame_empresas1()->registry(), true);
    // The report viewer stays reachable after the lock.
    EXPECT_TRUE(form.registry().widget(QStringLiteral("bt_visor"))->isEnabled());
}

TEST_F(PresentacionTest, PresentingLocksEveryEditableControl)
{
    abrir();
    presentar();
    esperarBloqueado(form);
}

// The document is saved as presented before its annex is made; a failed annex leaves it so, and
// the window unlocked. It opens locked next time.
TEST_F(PresentacionTest, FailedAnnexLeavesThePresentedDocumentSavedAndTheWindowUnlocked)
{
    abrir();
    // Presenting saves the document first, so a failing annex still leaves the presented state
    // stored.
    form.anexoFalla = true;
    EXPECT_THROW(presentar(), VvError);
    XmlDocument guardado = fd::loadEncryptedDocument(fichero(QStringLiteral("Prova")));
    EXPECT_EQ(cabeceraGuardada(guardado).Get_Estado(), kEstadoPresentadaM);
    EXPECT_EQ(form.Estado(), kEstadoPresentadaM);
    // The window stays editable after the failure.
    for (const char *n : {"solemp", "solnif", "dadesmida", "sol1"})
        EXPECT_TRUE(form.registry().widget(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(form.registry().widget(QStringLiteral("act"))->isEnabled());
    EXPECT_FALSE(form.registry().get<QToolButton>(QStringLiteral("btnCapitalAfegir"))->isHidden());

    FormPrueba otra;
    otra.setHost(&host);
    vvtest::instalarPartesInertes(otra);
    instalarCodigo(otra);
    // A second window opening the same document finds it locked.
    otra.AbrirSolicitud(QStringLiteral("Prova"));
    esperarBloqueado(otra);
}

TEST_F(PresentacionTest, OpeningAPresentedDocumentLocksIt)
{
    // A stored presented document opens locked, with its barcode image loaded and shown.
    abrir(kEstadoPresentada, QStringLiteral("222222222222222"));
    esperarBloqueado(form);
    auto *img = form.registry().get<QLabel>(QStringLiteral("IcodZEVEZ_S_1"));
    EXPECT_FALSE(img->isHidden());
    EXPECT_FALSE(img->pixmap().isNull());
}

// After the agency's code came, the first page shows the barcode, the heading and the code box
// each in a space of its own.
TEST_F(PresentacionTest, ShownBarcodeOverlapsNothingOnTheFirstPage)
{
    abrir();
    // A fixed window size keeps the layout, and so the geometries, the same from run to run.
    form.resize(1000, 700);
    form.show();
    QCoreApplication::processEvents();
    auto *img = form.registry().get<QLabel>(QStringLiteral("IcodZEVEZ_S_1"));
    QWidget *titulo = form.registry().widget(QStringLiteral("lblSolicitud"));
    const QRect antes = titulo->geometry();
    MostrarCodigo(form, QStringLiteral("123456789012345"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(img->isVisible());
    // Same parent, so the two geometries share one coordinate system.
    ASSERT_EQ(img->parentWidget(), titulo->parentWidget());
    const QRect barras = img->geometry();
    EXPECT_EQ(barras.size(), QSize(300, 37));
    QWidget *pagina = img->parentWidget();
    for (QWidget *w : pagina->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != img && w->isVisible())
            EXPECT_FALSE(barras.intersects(w->geometry())) << w->objectName().toStdString() << " "
                                                           << w->metaObject()->className();
    // The heading starts below the barcode and has moved down from where it was.
    EXPECT_GE(titulo->geometry().top(), barras.bottom());
    EXPECT_GT(titulo->geometry().top(), antes.top()); // the heading made room
    LimpiarCodigo(form);
    QCoreApplication::processEvents();
    // Clearing the code puts the heading back where it stood before.
    EXPECT_EQ(titulo->geometry(), antes);
}

// The editability class of a field decides its state after "Editar".
struct Editable {
    bool habilitado;
    QColor color;
};

// The expected state of a field after Editar, or nullopt where the field follows its own rules:
// the named fields, conditional obligations, or tags 25 and 26. A Tag property of 10 and computed,
// picked and code looks stay disabled and white. Editable check boxes come back white, and other
// editable fields yellow.
std::optional<Editable> esperadoTrasDesbloqueo(const ComponentRegistry &reg, QWidget *w)
{
    static const QStringList kReglasPropias = {
        "dadgnemp", "dadesporcapital", "projambit", "projsubsector", "soldataimp", "dadesnatu", "dadesempresa"};
    const ControlDesc *d = reg.description(w->objectName());
    if (!d || kReglasPropias.contains(d->name) || !d->obligadoSi.isEmpty() || d->tag == 25 || d->tag == 26)
        return std::nullopt;
    if (w->property("Tag").toInt() == 10 || d->look == Look::Computed || d->look == Look::Picked
        || d->look == Look::Code)
        return Editable{false, kBlanco};
    if (d->look != Look::Editable)
        return std::nullopt;
    if (d->kind == Kind::Check)
        return Editable{true, kBlanco};
    return Editable{true, kAmarillo};
}

TEST_F(PresentacionTest, EditarRestoresTheEditableSetAndDiscardsCodeAndState)
{
    abrir();
    // A field the form computes keeps out of the user's reach after the unlock.
    form.registry().widget(QStringLiteral("dadescorreo"))->setProperty("Tag", 10);
    presentar();
    ASSERT_TRUE(form.registry().get<QToolButton>(QStringLiteral("btnCapitalAfegir"))->isHidden());

    Desbloquear(form);

    EXPECT_EQ(form.Estado(), QString());
    EXPECT_EQ(camposCodigo(form), QStringList(kCamposCodigo, QString()));
    EXPECT_FALSE(form.TieneCodigo());
    XmlDocument guardado = fd::loadEncryptedDocument(fichero(QStringLiteral("Prova")));
    fd::TXMLSolicitudType sol = fd::GetSolicitud(guardado);
    EXPECT_EQ(sol.Get_Cabecera().Get_Estado(), QString());
    EXPECT_EQ(sol.Get_Cabecera().Get_CodigoZEVEZ(), QString());
    const fd::TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    for (int i = 0; i < campos.Count(); ++i)
        if (campos.Get_Campo(i).Get_Nombre().startsWith(QLatin1String("codZEVEZ_S_"))) {
            EXPECT_EQ(campos.Get_Campo(i).Get_Valor(), QString());
        }
    const QString hash = sol.Get_Cabecera().Get_Hash();
    EXPECT_FALSE(hash.isEmpty());
    // updateHash recomputes the hash. Equality shows the stored hash matches the saved contents
    // after the code was removed.
    EXPECT_EQ(fd::updateHash(sol), hash);

    int revisados = 0;
    for (QWidget *w : form.registry().dataControls()) {
        const std::optional<Editable> esperado = esperadoTrasDesbloqueo(form.registry(), w);
        if (!esperado)
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        ++revisados;
        EXPECT_EQ(w->isEnabled(), esperado->habilitado);
        EXPECT_EQ(DataControl::of(w)->Color(), esperado->color);
    }
    // Guards against a loop that checked nothing.
    EXPECT_GT(revisados, 0);
    EXPECT_FALSE(form.registry().widget(QStringLiteral("dadescorreo"))->isEnabled());
    // What the lock hid comes back; what the form keeps hidden stays hidden.
    EXPECT_FALSE(form.registry().get<QToolButton>(QStringLiteral("btnCapitalAfegir"))->isHidden());
    EXPECT_TRUE(form.registry().get<QToolButton>(QStringLiteral("SpeedButton1"))->isHidden());
    EXPECT_FALSE(form.Frame_empresas1()->registry().get<QToolButton>(QStringLiteral("btnCapitalAfegir_par"))->isHidden());
    for (const char *n : {"act", "M_act"})
        EXPECT_TRUE(form.registry().widget(QLatin1String(n))->isEnabled()) << n;
    // An individual project keeps its participants area out of reach.
    for (const char *n : {"empresaspp", "maa", "M_maa", "BAnyadir", "panelabajo"})
        EXPECT_FALSE(form.registry().widget(QLatin1String(n))->isEnabled()) << n;
    // No sub-sector: grey, and its picker unavailable.
    EXPECT_EQ(DataControl::of(form.registry().widget(QStringLiteral("projsubsector")))->Color(), kGris);
    // With no sub-sector the field is grey and its picker disabled.
    EXPECT_FALSE(form.registry().widget(QStringLiteral("BitBtnprojsubsector"))->isEnabled());
}

// A question answered "No" keeps its grids and their tool bars closed through the opening and the
// unlock, which enable every grid; "Sí" leaves them open.
TEST_F(PresentacionTest, EditarKeepsTheGridsOfAQuestionAnsweredNoClosed)
{
    struct Caso {
        const char *si, *no;
        QStringList grids;
    };
    const QList<Caso> casos = {{"prop1", "prop2", {"ppp", "M_ppp"}},
                               {"sieranet", "noeranet", {"ddg", "dpcp", "M_ddg", "M_dpcp"}}};
    for (const Caso &c : casos)
        for (const bool conNo : {true, false}) {
            SCOPED_TRACE(conNo ? c.no : c.si);
            // A window of its own: what an earlier case closed says nothing of this one.
            FormPrueba ventana;
            ventana.setHost(&host);
            vvtest::instalarPartesInertes(ventana);
            instalarCodigo(ventana);
            const auto habilitados = [&] {
                QStringList r;
                for (const QString &n : c.grids)
                    if (ventana.registry().widget(n)->isEnabled())
                        r << n;
                return r;
            };
            guardarDocumento(QStringLiteral("Prova"), {}, {});
            ventana.AbrirSolicitud(QStringLiteral("Prova"));
            DataControl::of(ventana.registry().widget(QStringLiteral("projtipus")))
                ->setFieldText(QString::fromUtf8("Col·laboratius Empresa + Desenvolupador"));
            // The answer is set directly, saved, and the document reopened, so the opening applies
            // the stored answer.
            ventana.registry().get<TCheckBoxEx>(QLatin1String(conNo ? c.no : c.si))->setChecked(true);
            ventana.GuardarSolicitud();
            // A "No" keeps every grid of its question closed. A "Sí" leaves all of them open.
            const QStringList esperados = conNo ? QStringList() : c.grids;

            ventana.AbrirSolicitud(QStringLiteral("Prova"));
            EXPECT_EQ(habilitados(), esperados) << "opening";
            // Present then unlock: the unlock enables every grid, and the "No" must still close
            // them.
            presentar(ventana);
            Desbloquear(ventana);
            EXPECT_EQ(habilitados(), esperados) << "unlocking";
        }
}

// Rows left under a "No" (a document made elsewhere) can be deleted, as the validation asks, and
// nothing else: after the opening and after the unlock the grid and its "Eliminar" stay usable,
// "Afegir" and "Editar" (and the double click, which raises them) are closed; the grid closes with
// its last row. "Sí" opens it all again.
TEST_F(PresentacionTest, RowsLeftUnderNoCanOnlyBeDeleted)
{
    FormPrueba ventana;
    ventana.setHost(&host);
    vvtest::instalarPartesInertes(ventana);
    instalarCodigo(ventana);
    instalarFilasGrid(ventana);
    const ComponentRegistry &reg = ventana.registry();
    guardarDocumento(QStringLiteral("Prova"), {}, {});
    ventana.AbrirSolicitud(QStringLiteral("Prova"));
    DataControl::of(reg.widget(QStringLiteral("projtipus")))
        ->setFieldText(QString::fromUtf8("Col·laboratius Empresa + Desenvolupador"));
    // "No" to both questions while rows are added below, as a document made elsewhere could hold.
    for (const char *n : {"noeranet", "prop2"})
        reg.get<TCheckBoxEx>(QLatin1String(n))->setChecked(true);
    // Room for the two ddg rows filled at indexes 1 and 2.
    reg.gridData(QStringLiteral("ddg"))->setRowCount(3);
    reg.gridData(QStringLiteral("ddg"))->setRowCells(1, {QString::fromUtf8("Gestió"), "GE", "", "2.000,00", "2.420,00"});
    reg.gridData(QStringLiteral("ddg"))->setRowCells(2, {QString::fromUtf8("Auditoria"), "GE", "", "200,00", "242,00"});
    reg.gridData(QStringLiteral("ppp"))->setRowCells(1, {"Banc de proves", "01/01/2021", "20.000,00", "30.000,00"});
    ventana.GuardarSolicitud();

    const auto estado = [&] {
        QStringList r;
        for (const char *n : {"ddg", "M_ddg", "dpcp", "M_dpcp", "ppp", "M_ppp"})
            if (reg.widget(QLatin1String(n))->isEnabled())
                r << QLatin1String(n);
        for (const char *g : {"ddg", "dpcp", "ppp"})
            for (const char *a : {"_nuevo", "_editar", "_eliminar"})
                if (reg.action(QLatin1String(g) + QLatin1String(a))->isEnabled())
                    r << QLatin1String(g) + QLatin1String(a);
        return r;
    };
    // The filled grids ddg and ppp stay enabled. dpcp, which has no rows, is closed, and each grid
    // keeps only its "Eliminar" action.
    const QStringList soloEliminar{"ddg", "M_ddg", "ppp", "M_ppp", "ddg_eliminar", "dpcp_eliminar", "ppp_eliminar"};
    ventana.AbrirSolicitud(QStringLiteral("Prova"));
    EXPECT_EQ(estado(), soloEliminar) << "opening";
    presentar(ventana);
    Desbloquear(ventana);
    EXPECT_EQ(estado(), soloEliminar) << "unlocking";
    // With VV_FORM_SHOTS set, the pages of both grids as the user meets them, to look at.
    if (qEnvironmentVariableIsSet("VV_FORM_SHOTS")) {
        ventana.resize(1280, 800);
        ventana.show();
        for (const char *g : {"ddg", "ppp"}) {
            ventana.IrAControl(reg.widget(QLatin1String(g)));
            QCoreApplication::processEvents();
            ventana.grab().save(qEnvironmentVariable("VV_FORM_SHOTS") + QStringLiteral("/no_%1.png").arg(QLatin1String(g)));
        }
    }

    GridData &ddg = *reg.gridData(QStringLiteral("ddg"));
    GridData &ppp = *reg.gridData(QStringLiteral("ppp"));
    // Row 1 goes first, so Auditoria moves up to row 1 and the total Imp5 becomes 200,00.
    ddg.setRow(1, false);
    reg.action(QStringLiteral("ddg_eliminar"))->trigger();
    EXPECT_EQ(ddg.rowCells(1).mid(0, 4), (QStringList{"Auditoria", "GE", "", "200,00"}));
    EXPECT_EQ(controlText(reg.widget(QStringLiteral("Imp5"))), QStringLiteral("200,00"));
    EXPECT_EQ(estado(), soloEliminar);
    ddg.setRow(1, false);
    reg.action(QStringLiteral("ddg_eliminar"))->trigger();
    ppp.setRow(1, false);
    reg.action(QStringLiteral("ppp_eliminar"))->trigger();
    EXPECT_TRUE(GridVacio(&ddg));
    EXPECT_TRUE(GridVacio(&ppp));
    EXPECT_EQ(controlText(reg.widget(QStringLiteral("Imp5"))), QStringLiteral("0,00"));
    // With their last row gone, the grids close but their "Eliminar" actions stay enabled.
    EXPECT_EQ(estado(), (QStringList{"ddg_eliminar", "dpcp_eliminar", "ppp_eliminar"}));

    reg.get<TCheckBoxEx>(QStringLiteral("sieranet"))->setChecked(true);
    reg.get<TCheckBoxEx>(QStringLiteral("noeranet"))->setChecked(false);
    // After switching to "Sí", enabling the participants area opens the management grids with all
    // three actions.
    ventana.HabilitarParticipantes(true);
    const QStringList gestion = estado().filter(QRegularExpression(QStringLiteral("^(ddg|dpcp)")));
    EXPECT_EQ(gestion, (QStringList{"ddg", "dpcp", "ddg_nuevo", "ddg_editar", "ddg_eliminar", "dpcp_nuevo",
                                    "dpcp_editar", "dpcp_eliminar"}));
}

TEST_F(PresentacionTest, LimpiarCodigoHidesTheBarcodeAndEmptiesTheFields)
{
    abrir();
    // Showing a code makes the form report that it has one, and shows the barcode.
    MostrarCodigo(form, QStringLiteral("333"));
    auto *img = form.registry().get<QLabel>(QStringLiteral("IcodZEVEZ_S_1"));
    EXPECT_FALSE(img->isHidden());
    EXPECT_TRUE(form.TieneCodigo());
    LimpiarCodigo(form);
    EXPECT_TRUE(img->isHidden());
    EXPECT_EQ(camposCodigo(form), QStringList(kCamposCodigo, QString()));
    EXPECT_FALSE(form.TieneCodigo());
}

// ---- Applicant type ----

struct CasoTipo {
    const char *nombre;
    bool pj1;
    bool pj2;
    // Whether the work-centre name field is enabled.
    bool centroHabilitado;  // the work-centre name field
    QColor colorCentro;
    // Whether the work-centre field becomes compulsory.
    bool centroObligado;
    // Whether the first capital cell is emptied and the capital grid disabled.
    bool capitalVaciado;
};
void PrintTo(const CasoTipo &c, std::ostream *os) { *os << c.nombre; }

class TipoSolicitanteTest : public ::testing::TestWithParam<CasoTipo> {
protected:
    vvtest::TempProgramFolder carpeta;
    HostPrueba host;
    TFPIC form;
};

TEST_P(TipoSolicitanteTest, WorkCentreFieldsFollowTheLegalForm)
{
    const CasoTipo &c = GetParam();
    form.setHost(&host);
    auto *centro = form.registry().get<TPBEditEx>(QStringLiteral("dadesnom_2"));
    centro->setText(QStringLiteral("Centre"));
    form.registry().gridData(QStringLiteral("GridCapital"))->setCell(0, 1, QStringLiteral("Soci"));
    form.registry().get<TCheckBoxEx>(QStringLiteral("pj1"))->setChecked(c.pj1);
    form.registry().get<TCheckBoxEx>(QStringLiteral("pj2"))->setChecked(c.pj2);

    // Disables the type fields, then enables them again for the checked legal form, as the form
    // does on a change.
    DeshabilitarCamposTipo(form);
    HabilitarCamposTipo(form);

    EXPECT_EQ(centro->isEnabled(), c.centroHabilitado);
    EXPECT_EQ(centro->Color(), c.colorCentro);
    EXPECT_EQ(centro->Obligado(), c.centroObligado);
    // A disabled work-centre field also loses its text.
    EXPECT_EQ(centro->text().isEmpty(), !c.centroHabilitado);
    EXPECT_EQ(form.registry().gridData(QStringLiteral("GridCapital"))->cell(0, 1).isEmpty(), c.capitalVaciado);
    EXPECT_EQ(form.registry().widget(QStringLiteral("GridCapital"))->isEnabled(), !c.capitalVaciado);
    // For a legal person, the acronym is not compulsory and the activity code field is disabled
    // and white.
    if (c.pj2) {
        auto *sigla = form.registry().get<TPBEditEx>(QStringLiteral("dadessigla_1"));
        EXPECT_FALSE(sigla->Obligado());
        auto *cnae = form.registry().get<TPBEditEx>(QStringLiteral("dadescnae_1"));
        EXPECT_FALSE(cnae->isEnabled());
        EXPECT_EQ(cnae->Color(), kBlanco);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormasJuridicas, TipoSolicitanteTest,
    ::testing::Values(CasoTipo{"NoAnswerEmptiesEverything", false, false, false, kGris, false, true},
                      CasoTipo{"WithoutLegalPersonalityNoWorkCentre", true, false, false, kGris, false, false},
                      CasoTipo{"LegalPersonNeedsItsWorkCentre", false, true, true, kAmarillo, true, false}),
    [](const ::testing::TestParamInfo<CasoTipo> &info) { return std::string(info.param.nombre); });

struct CasoMida {
    const char *nombre;
    const char *tipo;
    // Whether the capital grid and its "Afegir" stay enabled and the first capital cell keeps its
    // value.
    bool capital;     // capital grid available (and kept)
    // Whether the activity code field is compulsory.
    bool iaeObligado;
    QColor colorIae;
    // Whether the legal-form boxes stay enabled.
    bool pjLibres;    // the legal-form answer can be changed
};
void PrintTo(const CasoMida &c, std::ostream *os) { *os << c.nombre; }

class TipoEmpresaTest : public ::testing::TestWithParam<CasoMida> {
protected:
    vvtest::TempProgramFolder carpeta;
    HostPrueba host;
    TFPIC form;
};

TEST_P(TipoEmpresaTest, ApplicantTypeDecidesCapitalAndActivityCode)
{
    const CasoMida &c = GetParam();
    auto *mida = form.registry().get<TComboBoxExt>(QStringLiteral("dadesmida"));
    // Both the size combo and its text field are set, so the type rules read the same type from
    // either.
    mida->setItemIndex(mida->findText(QLatin1String(c.tipo)));
    form.registry().get<TPBEditEx>(QStringLiteral("dadesmida2"))->setText(QLatin1String(c.tipo));
    form.registry().gridData(QStringLiteral("GridCapital"))->setCell(0, 1, QStringLiteral("Soci"));
    auto *pj1 = form.registry().get<TCheckBoxEx>(QStringLiteral("pj1"));
    pj1->setChecked(true);

    AplicarTipoSolicitante(form);

    // The rules keep the existing legal-form answer checked in both cases.
    EXPECT_TRUE(pj1->isChecked());
    EXPECT_EQ(pj1->isEnabled(), c.pjLibres);
    auto *iae = form.registry().get<TPBEditEx>(QStringLiteral("dadesiae"));
    EXPECT_EQ(iae->Obligado(), c.iaeObligado);
    EXPECT_EQ(iae->Color(), c.colorIae);
    EXPECT_EQ(form.registry().widget(QStringLiteral("GridCapital"))->isEnabled(), c.capital);
    EXPECT_EQ(form.registry().widget(QStringLiteral("btnCapitalAfegir"))->isEnabled(), c.capital);
    EXPECT_EQ(form.registry().gridData(QStringLiteral("GridCapital"))->cell(0, 1).isEmpty(), !c.capital);
}

INSTANTIATE_TEST_SUITE_P(
    Tipus, TipoEmpresaTest,
    ::testing::Values(CasoMida{"CompanyDistributesItsCapital", "micro", true, true, kBlanco, false},
                      CasoMida{"IntermediateBodyHasNoCapital", "organisme intermedi", false, false, kGris, true}),
    [](const ::testing::TestParamInfo<CasoMida> &info) { return std::string(info.param.nombre); });

TEST(RespostaFormaJuridicaTest, ClickingTheLegalFormOfAnIntermediateBodyAppliesTheTypeRules)
{
    vvtest::TempProgramFolder carpeta;
    HostPrueba host;
    TFPIC form;
    form.setHost(&host);
    instalarCodigo(form);
    const ComponentRegistry &reg = form.registry();
    auto *mida = reg.get<TComboBoxExt>(QStringLiteral("dadesmida"));
    mida->setItemIndex(mida->findText(QStringLiteral("organisme intermedi")));
    reg.get<TPBEditEx>(QStringLiteral("dadesmida2"))->setText(QStringLiteral("organisme intermedi"));
    // For an intermediate body the rules leave pj1 checked, pj2 enabled and the work centre
    // disabled.
    AplicarTipoSolicitante(form);
    auto *pj1 = reg.get<TCheckBoxEx>(QStringLiteral("pj1"));
    auto *pj2 = reg.get<TCheckBoxEx>(QStringLiteral("pj2"));
    auto *centro = reg.get<TPBEditEx>(QStringLiteral("dadesnom_2"));
    ASSERT_TRUE(pj1->isChecked());
    ASSERT_TRUE(pj2->isEnabled());
    ASSERT_FALSE(centro->isEnabled());

    // A real click runs the box's handler, which applies the type rules again.
    pj2->click();
    EXPECT_FALSE(pj1->isChecked());
    EXPECT_TRUE(centro->isEnabled());
    EXPECT_EQ(centro->Color(), kAmarillo);
    EXPECT_TRUE(centro->Obligado());

    centro->setText(QStringLiteral("Centre"));
    pj1->click();
    EXPECT_FALSE(pj2->isChecked());
    EXPECT_FALSE(centro->isEnabled());
    EXPECT_EQ(centro->Color(), kGris);
    // Going back to pj1 empties the work-centre text as well as disabling the field.
    EXPECT_TRUE(centro->text().isEmpty());
    EXPECT_FALSE(centro->Obligado());

    // While a document is being opened its opener applies the rules once, at the end.
    form.FAbriendoSolicitud = true;
    pj2->click();
    EXPECT_FALSE(centro->isEnabled());
}


// The profit question (`ep1`, `ep2`) is asked again only when the user changes the applicant
// type: opening, presenting and unlocking keep the stored answer.
TEST(RespostaAnimLucreTest, OnlyTheUsersChangeOfTheApplicantTypeClearsTheProfitAnswer)
{
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    HostPrueba host;
    guardarDocumento(QStringLiteral("Lucre"), {}, {});
    FormPrueba form;
    form.setHost(&host);
    instalarPartes(form);
    const ComponentRegistry &reg = form.registry();
    form.AbrirSolicitud(QStringLiteral("Lucre"));
    auto *mida = reg.get<TComboBoxExt>(QStringLiteral("dadesmida"));
    auto *ep1 = reg.get<TCheckBoxEx>(QStringLiteral("ep1"));
    mida->setItemIndex(1);
    // setItemIndex from code raises no user change, so the change handler is called by hand before
    // answering ep1.
    form.partes().comprobaciones().dadesmidaChange();
    ep1->setChecked(true);
    form.GuardarSolicitud();

    form.AbrirSolicitud(QStringLiteral("Lucre"));
    EXPECT_TRUE(ep1->isChecked()) << "opening";
    EXPECT_TRUE(ep1->isEnabled());
    {
        struct RelojFijo : Reloj {
            Reloj *anterior = setReloj(this);
            ~RelojFijo() override { setReloj(anterior); }
            QDateTime ahora() const override
            {
                return QDateTime(QDate(1899, 12, 30).addDays(43670), QTime(12, 0));
            }
        } fijo;
        GenerarSolicitud(form);
    }
    Desbloquear(form);
    EXPECT_TRUE(ep1->isChecked()) << "unlocking";
    // Unlocking leaves nothing pending to save.
    EXPECT_TRUE(form.SinCambios());

    // The user picks another size: the answer is asked again.
    form.show();
    QApplication::setActiveWindow(&form);
    mida->setFocus(Qt::OtherFocusReason);
    // Only a real key press counts as the user's change: it moves the size from item 1 to item 2
    // and clears ep1.
    QTest::keyClick(mida, Qt::Key_Down);
    EXPECT_EQ(mida->ItemIndex(), 2);
    EXPECT_FALSE(ep1->isChecked());
    EXPECT_TRUE(ep1->isEnabled());
}

} // namespace
