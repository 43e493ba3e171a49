// Every way to leave a field whose text its check refuses, by every way to close the refusal and
// the help that follows it: the action that left the field ends there, the document stays open
// with every edit in it, and the keys typed next land in the field, never in a question.
//
// The program as the user has it: the main window, the application form with its real parts, the
// real message boxes and dialogs, closed by a "user" that presses Return or Escape, or clicks.
#include "common/documentoempresas.h"
#include "common/fakeprompter.h"
#include "common/servidorx.h"
#include "common/testsupport.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/gridview.h"
#include "core/widgets/messageboxprompter.h"
#include "core/xmltree.h"
#include "form/crearfpic.h"
#include "form/formwiring.h"
#include "form/partesformulario.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "shell/shellservices.h"
#include "shell/tferrores.h"
#include "shell/tfprincipal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

enum class Cierre { Retorn, Escape, Clic };

const char *nombreCierre(Cierre c)
{
    switch (c) {
    case Cierre::Retorn:
        return "Retorn";
    case Cierre::Escape:
        return "Escape";
    case Cierre::Clic:
        return "Clic";
    }
    return "";
}

// With VV_FORM_SHOTS set, the screen as the user sees it when a modal window opens (the window
// over the main window), under that folder, named by the case and the window's order.
void fotoDeModalSalida(QWidget *modal)
{
    const QString dir = qEnvironmentVariable("VV_FORM_SHOTS");
    if (dir.isEmpty())
        return;
    static int orden = 0;
    QDir().mkpath(dir);
    QString caso = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    caso.replace(QLatin1Char('/'), QLatin1Char('_'));
    QScreen *pantalla = modal->screen() ? modal->screen() : QGuiApplication::primaryScreen();
    QTest::qWait(50); // drawn before the picture
    pantalla->grabWindow(0).save(dir + QStringLiteral("/modal_%1_%2_%3.png")
                                           .arg(caso)
                                           .arg(++orden, 3, 10, QLatin1Char('0'))
                                           .arg(modal->objectName().isEmpty() ? QStringLiteral("caixa") : modal->objectName()));
}

// The user in front of the boxes: closes each modal window as it opens, the way given. The exit
// question is answered "Sí" (the user meant to leave); any other question by the same key or
// click as the rest, as a user pressing Escape by habit would.
class Usuario : public QObject {
public:
    explicit Usuario(Cierre como) : m_como(como)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { atender(); });
        m_timer.start();
    }
    QStringList vistos;
    int demoraMs = 0; // how long the user reads a window before closing it

private:
    void atender()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_ultimo)
            return;
        if (modal != m_leyendo) {
            m_leyendo = modal;
            m_desde.start();
        }
        if (m_desde.elapsed() < demoraMs)
            return;
        m_ultimo = modal; // one gesture per window; the next tick sees the next one
        fotoDeModalSalida(modal);
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->text() == QStringLiteral("Desitja sortir?")) {
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QStringLiteral("&Sí"))
                        QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
            vistos << box->text();
            switch (m_como) {
            case Cierre::Retorn:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Cierre::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Cierre::Clic:
                if (QAbstractButton *b = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton()) : box->escapeButton())
                    QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
            return;
        }
        auto *dialogo = qobject_cast<QDialog *>(modal);
        if (!dialogo)
            return;
        vistos << dialogo->objectName();
        QPointer<QDialog> abierto = dialogo;
        QWidget *teclas = dialogo->focusWidget() ? dialogo->focusWidget() : dialogo;
        if (m_como == Cierre::Retorn)
            QTest::keyClick(teclas, Qt::Key_Return);
        else if (m_como == Cierre::Escape)
            QTest::keyClick(teclas, Qt::Key_Escape);
        // A click, or the key did not close it: its "Accepta", else the title bar's close.
        if (abierto && abierto->isVisible()) {
            QAbstractButton *boton = nullptr;
            for (QToolBar *barra : abierto->findChildren<QToolBar *>())
                for (QAction *a : barra->actions())
                    if (a->text().contains(QStringLiteral("Accepta")))
                        boton = qobject_cast<QAbstractButton *>(barra->widgetForAction(a));
            if (boton)
                QTest::mouseClick(boton, Qt::LeftButton);
            if (abierto && abierto->isVisible())
                abierto->reject();
        }
    }

    Cierre m_como;
    QTimer m_timer;
    QPointer<QWidget> m_ultimo;
    QPointer<QWidget> m_leyendo;
    QElapsedTimer m_desde;
};

void esperar(int ms)
{
    QTest::qWait(ms);
}

// The page a row types on, by its fields: "Sigles", "Adreça" and the e-mail address whose
// unfinished text is refused. A participant company's page comes with a document of a
// collaborative project that stores two participant companies, the first one shown.
struct PaginaSalida {
    const char *sigles, *adreca, *correu;
    bool participant;
};
const PaginaSalida kPaginaEmpresa{"dadessigla", "dadesdirecc", "dadescorreo", false};
const PaginaSalida kPaginaParticipant{"fitxempsigla", "fitxempdirecc", "fitxempcorreo", true};

struct Entorno {
    explicit Entorno(Cierre como, bool participants = false) : usuario(como)
    {
        anadirInstaladorFormulario([](TFPIC &form, shell::TFPrincipal *) { instalarPartes(form); });
        carpeta.write(QStringLiteral("Ajuda/ajuda17.rvf"), "<p>Correu electr\xc3\xb2nic de l'empresa</p>");
        if (participants) {
            vvtest::escribirDocumentoEmpresas(QStringLiteral("P"), 2, 1);
        } else {
            QDir().mkpath(identidad::GetRutaSolicitudes());
            FicheroDatos::saveEncryptedDocument(FicheroDatos::newSolicitudDocument(QStringLiteral("DIR19"),
                                                                                   QStringLiteral("23/07/2019"),
                                                                                   QStringLiteral("1.0")),
                                                identidad::ficheroSolicitud(QStringLiteral("P")));
            QDir().mkpath(identidad::carpetaSolicitud(QStringLiteral("P")));
        }
        servicios = crearServiciosFormulario();
        principal = std::make_unique<shell::TFPrincipal>(*servicios, enLinea);
        principal->resize(1280, 800);
        principal->show();
        esperar(100); // the documents panel opens at the first activation; the user closes it
        form = qobject_cast<TFPIC *>(servicios->abrirDocumento(QStringLiteral("P"), *principal));
        esperar(50);
    }
    ~Entorno()
    {
        // What is left open goes unasked: the test is over.
        if (principal)
            for (QMdiSubWindow *s : principal->mdiArea()->subWindowList())
                delete s;
        principal.reset();
        quitarInstaladoresFormulario();
        setPrompter(anterior);
    }
    // A control of the form, or of the participant company's pages.
    template <class T = QWidget>
    T *control(const char *nombre) const
    {
        const QString n = QString::fromLatin1(nombre);
        if (T *c = form->registry().get<T>(n))
            return c;
        return form->Frame_empresas1() ? form->Frame_empresas1()->registry().get<T>(n) : nullptr;
    }
    GridView *listaEmpresas() const { return control<GridView>("empresaspp"); }
    // The button of one of the form's actions, on its page's tool bar.
    QAbstractButton *botoAccio(const char *nombre) const
    {
        QAction *a = form->registry().action(QString::fromLatin1(nombre));
        for (QToolBar *barra : form->findChildren<QToolBar *>())
            if (a && barra->actions().contains(a))
                return qobject_cast<QAbstractButton *>(barra->widgetForAction(a));
        return nullptr;
    }
    // Types into whatever holds the keyboard focus, as a keyboard does.
    void teclear(const QString &texto)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "the keys go to no window";
        for (QChar ch : texto)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
    }
    // Ctrl and a key, where the keys go. A key reaches the window that is active: the help
    // closed may give the activation back only later, and an inactive window's shortcut never fires.
    void drecera(Qt::Key tecla)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == principal.get(); }, 10000));
        QTest::keyClick(QApplication::focusWidget(), tecla, Qt::ControlModifier);
    }
    void clic(QWidget *w, QPoint en = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, en.isNull() ? w->rect().center() : en);
    }
    QByteArray guardado() const { return TCrypto().decryptFile(identidad::ficheroSolicitud(QStringLiteral("P"))); }
    // The stored participant company `id` of the saved file: its fields by name.
    QHash<QString, QString> empresaGuardada(const QString &id) const
    {
        QHash<QString, QString> campos;
        const XmlDocument doc = XmlDocument::parse(guardado());
        XmlElement *anexos = doc.root() ? doc.root()->child(QStringLiteral("datos")).find(QStringLiteral("anexos")) : nullptr;
        if (const XmlElement *registro = anexos ? buscarAnexo(*anexos, id) : nullptr)
            for (const auto &[n, v] : camposAnexo(*registro))
                campos.insert(n, v);
        return campos;
    }

    vvtest::TempProgramFolder carpeta;
    MessageBoxPrompter cajas;
    Prompter *anterior = setPrompter(&cajas);
    Usuario usuario;
    std::unique_ptr<shell::ShellServices> servicios;
    shell::OnlineRoute enLinea;
    std::unique_ptr<shell::TFPrincipal> principal;
    QPointer<TFPIC> form;
};

struct Salida {
    const char *nombre;
    std::function<void(Entorno &)> salir;
    PaginaSalida pagina = kPaginaEmpresa;
};

const QList<Salida> &salidas()
{
    static const QList<Salida> lista = {
        {"Tab", [](Entorno &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"ClicEnUnAltreCamp", [](Entorno &e) { e.clic(e.control("dadesdirecc")); }},
        {"PestanyaDUnaAltraPagina",
         [](Entorno &e) {
             QTabBar *barra = e.form->AdvPageControl1()->tabBar();
             const int otra = barra->currentIndex() == 0 ? 1 : 0;
             e.clic(barra, barra->tabRect(otra).center());
         }},
        {"LlistaDErrors",
         [](Entorno &e) {
             shell::TFErrores &errores = e.principal->FErrores();
             errores.AnadirError(QStringLiteral("P"), QStringLiteral("El camp \"NIF\" no pot estar buit."),
                                 QStringLiteral("solnif"), -1);
             e.principal->acoplarErrores();
             esperar(50);
             auto *taula = errores.findChild<QTableWidget *>();
             ASSERT_NE(taula, nullptr);
             taula->setCurrentCell(0, 0);
             emit taula->cellDoubleClicked(0, 0);
         }},
        {"Desa", [](Entorno &e) { e.principal->accion(QStringLiteral("Guardar"))->trigger(); }},
        {"Esborrany", [](Entorno &e) { e.principal->accion(QStringLiteral("Borrador"))->trigger(); }},
        {"AnnexFinal", [](Entorno &e) { e.principal->accion(QStringLiteral("Imprimir"))->trigger(); }},
        {"TancarElDocument",
         [](Entorno &e) { qobject_cast<QMdiSubWindow *>(e.form->parentWidget())->close(); }},
        {"SortirDelPrograma", [](Entorno &e) { e.principal->close(); }},
        // The participants' list: a click on the second company while the first one's page
        // holds the unfinished address.
        {"CanviDEmpresa",
         [](Entorno &e) {
             GridView *lista = e.listaEmpresas();
             ASSERT_NE(lista, nullptr);
             e.clic(lista->viewport(), lista->visualRect(lista->model()->index(1, 1)).center());
         },
         kPaginaParticipant},
        // The company's own actions: a new company and its store by their keys, its validation
        // by its button.
        {"NovaEmpresa", [](Entorno &e) { e.drecera(Qt::Key_N); }, kPaginaParticipant},
        {"DesaEmpresa", [](Entorno &e) { e.drecera(Qt::Key_D); }, kPaginaParticipant},
        {"ValidaEmpresa",
         [](Entorno &e) {
             QAbstractButton *boto = e.botoAccio("Validar");
             ASSERT_NE(boto, nullptr);
             e.clic(boto);
         },
         kPaginaParticipant},
    };
    return lista;
}

struct Cas {
    int salida;
    Cierre cierre;
};

class SalidaCampTest : public ::testing::TestWithParam<Cas> {};

TEST_P(SalidaCampTest, ARefusalEndsTheActionAndLosesNothing)
{
    const Salida &salida = salidas().at(GetParam().salida);
    const PaginaSalida &pagina = salida.pagina;
    Entorno e(GetParam().cierre, pagina.participant);
    ASSERT_NE(e.form, nullptr);
    auto *sigles = e.control<TPBEditEx>(pagina.sigles);
    auto *adreca = e.control<TPBEditEx>(pagina.adreca);
    auto *correu = e.control<TPBEditEx>(pagina.correu);
    ASSERT_TRUE(sigles && adreca && correu);
    GridView *lista = pagina.participant ? e.listaEmpresas() : nullptr;
    auto *nif = pagina.participant ? e.control<TPBEditEx>("fitxemnif") : nullptr;
    auto *nom = pagina.participant ? e.control<TPBEditEx>("fitxempnom") : nullptr;
    QString nomMostrat;
    if (pagina.participant) {
        ASSERT_TRUE(lista && nif && nom);
        ASSERT_EQ(lista->grid()->Row(), 1);
        ASSERT_EQ(nif->text(), QStringLiteral("B00000001"));
        nomMostrat = nom->text();
    }

    // The company's page: "Sigles" and "Adreça" typed, then an unfinished e-mail address.
    for (auto [camp, text] : {std::pair{sigles, "RD"}, std::pair{adreca, "C/ MAJOR 1"}}) {
        e.form->IrAControl(camp);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == camp; }, 10000));
        e.teclear(QString::fromLatin1(text));
    }
    e.form->IrAControl(correu);
    // Its help opens on entering it empty; the user closes it and types on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.usuario.vistos.contains(QStringLiteral("FAyuda00")); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && QApplication::focusWidget() == correu; }, 10000))
        << "the keys go to no field after the help";
    e.teclear(QStringLiteral("info@roboticadelta"));
    ASSERT_EQ(correu->text(), QStringLiteral("info@roboticadelta"));
    e.usuario.vistos.clear();
    const QByteArray abans = e.guardado();

    salida.salir(e);
    // The refusal, then the help of the emptied field; then nothing more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.usuario.vistos.size() >= 2 && !QApplication::activeModalWidget(); }, 10000));
    esperar(200);
    // On an X server the activation given back arrives as the server's event, later on a busy
    // machine; a window that never gets it fails here after seconds, as keys to no window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 10000))
        << "no window got the activation back";
    fotoDeModalSalida(e.principal.get()); // the screen the user is left with

    QString rebutjat = QStringLiteral("info@roboticadelta");
    const QString motiu = correu->checkText(rebutjat);
    ASSERT_FALSE(motiu.isEmpty());
    ASSERT_FALSE(e.usuario.vistos.isEmpty()) << "no refusal";
    EXPECT_EQ(e.usuario.vistos.first(), motiu);
    for (const QString &v : e.usuario.vistos)
        EXPECT_FALSE(v.contains(QStringLiteral("Desitja guardar"))) << "a question took the keys meant for the field";
    ASSERT_TRUE(e.form) << "the document was closed";
    EXPECT_TRUE(e.form->isVisible());
    EXPECT_EQ(e.principal->ventanas().size(), 1);
    EXPECT_EQ(sigles->text(), QStringLiteral("RD"));
    EXPECT_EQ(adreca->text(), QStringLiteral("C/ MAJOR 1"));
    EXPECT_EQ(correu->text(), QString());
    EXPECT_TRUE(e.guardado() == abans) << "the action went on and saved";
    // Nor did it go on to judge the emptied field: no error of the list names it.
    const shell::ErrorEntries &errors = e.principal->FErrores().entries();
    for (int i = 0; i < errors.rowCount(); ++i)
        EXPECT_NE(errors.control(i), QString::fromLatin1(pagina.correu)) << errors.texto(i).toStdString();
    if (pagina.participant) {
        // The company shown stays the selected one, and nothing of the other one came in.
        EXPECT_EQ(lista->grid()->Row(), 1);
        EXPECT_EQ(lista->currentIndex().row(), 0);
        EXPECT_EQ(nif->text(), QStringLiteral("B00000001"));
        EXPECT_EQ(nom->text(), nomMostrat);
    }

    // The keys typed next mend the field; the action left does not come back by itself.
    e.teclear(QStringLiteral("info@roboticadelta.cat"));
    EXPECT_EQ(correu->text(), QStringLiteral("info@roboticadelta.cat"));
    esperar(200);
    ASSERT_TRUE(e.form) << "the close went on after the refusal";
    EXPECT_EQ(e.principal->ventanas().size(), 1);

    // Saved now, every edit is in the file: a participant company's in its own record.
    e.usuario.vistos.clear();
    e.principal->accion(QStringLiteral("Guardar"))->trigger();
    const QByteArray guardat = e.guardado();
    for (const char *t : {"RD", "C/ MAJOR 1", "info@roboticadelta.cat"})
        EXPECT_TRUE(guardat.contains(t)) << t;
    if (pagina.participant) {
        const QHash<QString, QString> primera = e.empresaGuardada(QStringLiteral("1"));
        EXPECT_EQ(primera.value(QString::fromLatin1(pagina.sigles)), QStringLiteral("RD"));
        EXPECT_EQ(primera.value(QString::fromLatin1(pagina.adreca)), QStringLiteral("C/ MAJOR 1"));
        EXPECT_EQ(primera.value(QString::fromLatin1(pagina.correu)), QStringLiteral("info@roboticadelta.cat"));
        EXPECT_EQ(primera.value(QStringLiteral("fitxemnif")), QStringLiteral("B00000001"));
        const QHash<QString, QString> segona = e.empresaGuardada(QStringLiteral("2"));
        EXPECT_EQ(segona.value(QStringLiteral("fitxemnif")), QStringLiteral("B00000002"));
        EXPECT_TRUE(segona.value(QString::fromLatin1(pagina.correu)).isEmpty());
    }
}

std::vector<Cas> casos()
{
    std::vector<Cas> out;
    for (int s = 0; s < salidas().size(); ++s)
        for (Cierre c : {Cierre::Retorn, Cierre::Escape, Cierre::Clic})
            out.push_back({s, c});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Totes, SalidaCampTest, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Cas> &i) {
                             return std::string(salidas().at(i.param.salida).nombre) + "_"
                                 + nombreCierre(i.param.cierre);
                         });

} // namespace

namespace {

// The company actions' keys, pressed on the company's page in a control that does not take them
// for itself (a list to choose from), neither validate, store nor delete a participant: the
// error list does not open under the user typing there.
TEST(TeclesEmpresaTest, TheCompanyKeysDoNothingOutsideTheParticipantsPage)
{
    Entorno e(Cierre::Escape);
    ASSERT_NE(e.form, nullptr);
    auto *tipus = e.control<QWidget>("dadesmida");
    ASSERT_NE(tipus, nullptr);
    e.form->IrAControl(tipus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tipus; }, 10000));
    e.usuario.vistos.clear();
    for (Qt::Key k : {Qt::Key_A, Qt::Key_D, Qt::Key_N, Qt::Key_S})
        QTest::keyClick(tipus, k, Qt::ControlModifier);
    esperar(100);
    EXPECT_TRUE(e.usuario.vistos.isEmpty()) << e.usuario.vistos.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(e.principal->FErrores().isVisible());
    EXPECT_FALSE(e.principal->FErrores().tieneErrores());
}

// The keys typed right after a box closed are the field's like any others: an unfinished address
// typed after the help, then again after each refusal and the help that follows it, is refused
// each time the field is left, and never reaches the saved file.
TEST(SalidaCampRepetidaTest, AnInvalidTextTypedAfterARefusalIsRefusedAgain)
{
    for (Cierre como : {Cierre::Retorn, Cierre::Escape, Cierre::Clic}) {
        SCOPED_TRACE(nombreCierre(como));
        Entorno e(como);
        ASSERT_NE(e.form, nullptr);
        auto *correu = e.control<TPBEditEx>(kPaginaEmpresa.correu);
        ASSERT_NE(correu, nullptr);
        e.form->IrAControl(correu);
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.usuario.vistos.contains(QStringLiteral("FAyuda00")); }, 10000));
        QString rebutjat = QStringLiteral("info@roboticadelta");
        const QString motiu = correu->checkText(rebutjat);
        ASSERT_FALSE(motiu.isEmpty());
        for (int vegada = 0; vegada < 3; ++vegada) {
            SCOPED_TRACE(vegada);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && QApplication::focusWidget() == correu; }, 10000))
                << "the keys go to no field after the box";
            e.usuario.vistos.clear();
            e.teclear(QStringLiteral("info@roboticadelta"));
            ASSERT_EQ(correu->text(), QStringLiteral("info@roboticadelta"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !e.usuario.vistos.isEmpty(); }, 10000));
            ASSERT_FALSE(e.usuario.vistos.isEmpty()) << "no refusal";
            EXPECT_EQ(e.usuario.vistos.first(), motiu);
            EXPECT_TRUE(QTest::qWaitFor([&] { return e.usuario.vistos.size() >= 2 && !QApplication::activeModalWidget(); }, 10000));
            EXPECT_EQ(correu->text(), QString());
        }
        e.principal->accion(QStringLiteral("Guardar"))->trigger();
        esperar(100);
        EXPECT_FALSE(e.guardado().contains("roboticadelta"));
    }
}

// On an X server without a window manager activation counts: a modal window that closes gives
// it to no window unless the program gives it back, and the keys typed next would reach no field.
// The offscreen platform activates by itself, so the table runs there too, in a child of this
// suite under a virtual X server, for the ways that end with a modal window closed.
TEST(SalidaCampXTest, TheTableHoldsOnAnXServerWithoutAWindowManager)
{
    if (vvtest::enServidorX())
        GTEST_SKIP() << "already on an X server";
    // Each case takes about a second there (a few on a busy machine), and waits seconds at most.
    vvtest::correrEnServidorX(QStringLiteral("Totes/SalidaCampTest.ARefusalEndsTheActionAndLosesNothing/"
                                             "Tab_*:*/TancarElDocument_*:*/SortirDelPrograma_*:*/Desa_*:"
                                             "*/CanviDEmpresa_*"),
                              "[  PASSED  ] 15 tests", std::chrono::seconds(120),
                              "the table ran on the offscreen platform only, where a window's activation "
                              "never goes missing");
}

} // namespace
