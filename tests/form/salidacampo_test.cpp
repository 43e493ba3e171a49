// Every way to leave a field whose text its check refuses, by every way to close the refusal and
// the help that follows it: the action that left the field ends there, the document stays open
// with every edit in it, and the keys typed next land in the field, never in a question.
//
// The program as the user has it: the main window, the application form with its real parts, the
// real message boxes and dialogs, closed by a "user" that presses Return or Escape, or clicks.
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/focuscontroller.h"
#include "core/widgets/messageboxprompter.h"
#include "form/crearfpic.h"
#include "form/formwiring.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"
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
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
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

struct Entorno {
    explicit Entorno(Cierre como) : usuario(como)
    {
        anadirInstaladorFormulario([](TFPIC &form, shell::TFPrincipal *) { instalarPartes(form); });
        carpeta.write(QStringLiteral("Ajuda/ajuda17.rvf"), "<p>Correu electr\xc3\xb2nic de l'empresa</p>");
        QDir().mkpath(identidad::GetRutaSolicitudes());
        FicheroDatos::saveEncryptedDocument(FicheroDatos::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                                   QStringLiteral("1.0")),
                              identidad::ficheroSolicitud(QStringLiteral("P")));
        QDir().mkpath(identidad::carpetaSolicitud(QStringLiteral("P")));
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
    template <class T = QWidget>
    T *control(const char *nombre) const
    {
        return form->registry().get<T>(QString::fromLatin1(nombre));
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
    void clic(QWidget *w, QPoint en = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, en.isNull() ? w->rect().center() : en);
    }
    QByteArray guardado() const { return TCrypto().decryptFile(identidad::ficheroSolicitud(QStringLiteral("P"))); }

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
    Entorno e(GetParam().cierre);
    ASSERT_NE(e.form, nullptr);
    auto *sigles = e.control<TPBEditEx>("dadessigla");
    auto *adreca = e.control<TPBEditEx>("dadesdirecc");
    auto *correu = e.control<TPBEditEx>("dadescorreo");
    ASSERT_TRUE(sigles && adreca && correu);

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

    salida.salir(e);
    // The refusal, then the help of the emptied field; then nothing more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.usuario.vistos.size() >= 2 && !QApplication::activeModalWidget(); }, 10000));
    esperar(200);
    // On an X server the activation given back arrives as the server's event, later on a busy
    // machine; a window that never gets it fails here after seconds, as keys to no window.
    QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 10000);

    QString rebutjat = QStringLiteral("info@roboticadelta");
    const QString motiu = correu->checkText(rebutjat);
    ASSERT_FALSE(motiu.isEmpty());
    ASSERT_FALSE(e.usuario.vistos.isEmpty()) << "no refusal";
    EXPECT_EQ(e.usuario.vistos.first(), motiu);
    for (const QString &v : e.usuario.vistos)
        EXPECT_FALSE(v.startsWith(QStringLiteral("Desitja guardar"))) << "a question took the keys meant for the field";
    ASSERT_TRUE(e.form) << "the document was closed";
    EXPECT_TRUE(e.form->isVisible());
    EXPECT_EQ(e.principal->ventanas().size(), 1);
    EXPECT_EQ(sigles->text(), QStringLiteral("RD"));
    EXPECT_EQ(adreca->text(), QStringLiteral("C/ MAJOR 1"));
    EXPECT_EQ(correu->text(), QString());

    // The keys typed next mend the field; the action left does not come back by itself.
    e.teclear(QStringLiteral("info@roboticadelta.cat"));
    EXPECT_EQ(correu->text(), QStringLiteral("info@roboticadelta.cat"));
    esperar(200);
    ASSERT_TRUE(e.form) << "the close went on after the refusal";
    EXPECT_EQ(e.principal->ventanas().size(), 1);

    // Saved now, every edit is in the file.
    e.usuario.vistos.clear();
    e.principal->accion(QStringLiteral("Guardar"))->trigger();
    const QByteArray guardat = e.guardado();
    for (const char *t : {"RD", "C/ MAJOR 1", "info@roboticadelta.cat"})
        EXPECT_TRUE(guardat.contains(t)) << t;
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

// On an X server without a window manager activation counts: a modal window that closes gives
// it to no window unless the program gives it back, and the keys typed next would reach no field.
// The offscreen platform activates by itself, so the table runs there too, in a child of this
// suite under a virtual X server, for the ways that end with a modal window closed.
TEST(SalidaCampXTest, TheTableHoldsOnAnXServerWithoutAWindowManager)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "already on an X server";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb): the table ran on the offscreen "
                        "platform only, where a window's activation never goes missing";
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                      QCoreApplication::applicationFilePath(),
                      QStringLiteral("--gtest_filter=Totes/SalidaCampTest.ARefusalEndsTheActionAndLosesNothing/"
                                     "Tab_*:*/TancarElDocument_*:*/SortirDelPrograma_*:*/Desa_*")});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    // Each case takes about a second there, and waits seconds at most.
    if (!hijo.waitForFinished(60000)) {
        hijo.kill();
        hijo.waitForFinished(5000);
        FAIL() << "the table did not end under the X server:\n" << hijo.readAll().toStdString();
    }
    const QByteArray salida = hijo.readAll();
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 12 tests")) << salida.toStdString();
}

} // namespace
