/*
 * Drives the main window TFPrincipal and the start-up routine ejecutarAplicacion through the test
 * services, route and prompter, and checks what the user sees and is asked, in what order, and
 * what the program folder holds afterwards. The services and route both take the shared registry,
 * so the calls they make land in reg.llamadas, where the tests compare them. Start-up tests save
 * the global code lists before each run and restore them afterwards, because ejecutarAplicacion
 * loads into them. The recovery tests first run the copia_pasos helper and require it to end by a
 * crash, which leaves interrupted copies behind for start-up to find.
 */
#include "shell/tfprincipal.h"

#include "principal_fakes.h"
#include "shell/startup.h"

#include "common/hijo.h"
#include "common/fakeregistryreader.h"
#include "core/codelists.h"
#include "core/fileutil.h"
#include "core/ini.h"
#include "core/tcrypto.h"
#include "shell/copiadocumento.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using vvtest::FakeDocument;

// The missing-Java warning is compared whole, so any change to the shell's wording must also be
// made here.
const QString kJava = QString::fromUtf8(
    "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests formularis;sense aquest producte "
    "l'aplicació no pot generar els formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar Java.");

class TFPrincipalTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and reg is declared before services and route,
    // so both receive a registry that is already built.
    TFPrincipalTest() : services(reg), route(reg) {}
    // The program folder is declared first, so it exists before any service or window reads it and
    // is destroyed last.
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    vvtest::Registro reg;
    vvtest::FakeServices services;
    vvtest::FakeRoute route;
};

TEST_F(TFPrincipalTest, ShowsItsTitleAndVersionInTheStatusBar)
{
    vv::shell::TFPrincipal p(services, route);
    EXPECT_EQ(p.windowTitle(), QString::fromUtf8("Sol·licitud al programa d'ajuts VEVERIVOV 2019"));
    EXPECT_EQ(p.findChild<QLabel *>(QStringLiteral("barra0"))->text(), QStringLiteral("VEVERIVOV 2019"));
    EXPECT_EQ(p.findChild<QLabel *>(QStringLiteral("barra1"))->text(), QString::fromUtf8("Versió: 1.0"));
    // The third status panel starts empty.
    EXPECT_EQ(p.findChild<QLabel *>(QStringLiteral("barra2"))->text(), QString());
    EXPECT_TRUE(p.Catalan());
    EXPECT_FALSE(p.CierreCancelado());
    EXPECT_TRUE(p.FErrores().isHidden());
    // With the fixture's default services, building the window prompts nothing.
    EXPECT_TRUE(prompter.records().isEmpty());
}

TEST_F(TFPrincipalTest, PublishesTheIdentityAndFolderConstants)
{
    using P = vv::shell::TFPrincipal;
    EXPECT_EQ(P::GetDirAyuda(), QStringLiteral("Ajuda/"));
    EXPECT_EQ(P::GetDirListados(), QStringLiteral("Llistats/"));
    EXPECT_EQ(P::GetDirSolicitudes(), QString::fromUtf8("Sol·licituds/"));
    // The other getters return bare folder names, but the route is absolute: the temporary program
    // folder's path plus the documents folder.
    EXPECT_EQ(P::GetRutaSolicitudes(), folder.path() + QString::fromUtf8("/Sol·licituds/"));
    EXPECT_TRUE(P::GetEncriptar());
    EXPECT_EQ(P::GetExtension(), QStringLiteral(".qvd"));
    EXPECT_EQ(P::GetProyecto(), QStringLiteral("DODIZ_2010"));
    EXPECT_EQ(P::GetAplicacion(), QStringLiteral("DIR19"));
    EXPECT_EQ(P::GetFechaVersion(), QStringLiteral("23/07/2019"));
    EXPECT_EQ(P::GetVersion(), QStringLiteral("1.0"));
}

TEST_F(TFPrincipalTest, WithoutJavaTheUserIsToldBeforeTheWindowAndThePanelStillOpensOnce)
{
    services.javaEncontrado = false;
    vv::shell::TFPrincipal p(services, route);
    // The warning is given inside the constructor, while the window is still hidden.
    EXPECT_EQ(prompter.texts(), QStringList{kJava});
    EXPECT_FALSE(p.isVisible());

    p.show();
    // The panel opens on the first activation after show; activation arrives asynchronously, so
    // the check polls for up to a minute.
    QTRY_COMPARE_WITH_TIMEOUT(reg.llamadas, QStringList{QStringLiteral("panel")}, 60000);
    EXPECT_FALSE(p.PrimeraActivacion());
    // A later activation does not open the panel again.
    QEvent activate(QEvent::WindowActivate);
    // A synthetic WindowActivate stands for the user coming back to the window.
    QCoreApplication::sendEvent(&p, &activate);
    // This lets any queued handler run before the log is checked.
    QTest::qWait(20);
    EXPECT_EQ(reg.llamadas, QStringList{QStringLiteral("panel")});
}

// A main window with documents A and B already added. The call log is cleared so that each test
// sees only the calls of its own exit.
class SalidaTest : public TFPrincipalTest {
protected:
    SalidaTest() : principal(services, route)
    {
        // Each document is parented to the main window, so it is deleted along with the window if
        // the window is not closed first.
        a = new FakeDocument(QStringLiteral("A"), reg, &principal);
        b = new FakeDocument(QStringLiteral("B"), reg, &principal);
        principal.agregar(a);
        principal.agregar(b);
        reg.llamadas.clear();
    }
    vv::shell::TFPrincipal principal;
    FakeDocument *a;
    FakeDocument *b;
};

TEST_F(SalidaTest, AnsweringNoKeepsEveryDocumentWithoutAskingThem)
{
    prompter.answer(false);
    // close() returns false when the user refuses to exit.
    EXPECT_FALSE(principal.close());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Desitja sortir?")});
    // No document was asked to close, and both remain open.
    EXPECT_TRUE(reg.llamadas.isEmpty());
    EXPECT_EQ(principal.ventanas().size(), 2);
}

TEST_F(SalidaTest, AnsweringYesClosesEachDocumentOnceInOrder)
{
    prompter.answer(true);
    EXPECT_TRUE(principal.close());
    // Documents are asked in the order they were added.
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("A:cerrar"), QStringLiteral("B:cerrar")}));
}

// A window that stays open (its field refused the text, or its question was withdrawn) ends
// the exit there: the windows after it are not asked, and none is destroyed unasked.
TEST_F(SalidaTest, AWindowThatStaysOpenEndsTheExit)
{
    // A third window, C, comes after the refusing one, to show that the exit stops before reaching
    // it.
    auto *c = new FakeDocument(QStringLiteral("C"), reg, &principal);
    principal.agregar(c);
    reg.llamadas.clear();
    // B refuses to close.
    b->rechazaCierre = true;
    prompter.answer(true);
    EXPECT_FALSE(principal.close());
    // A window that stays open is not the same as a cancelled close; CierreCancelado stays false.
    EXPECT_FALSE(principal.CierreCancelado());
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("A:cerrar"), QStringLiteral("B:cerrar")}));
    // A is gone; B and C remain, in their original order.
    ASSERT_EQ(principal.ventanas().size(), 2);
    EXPECT_EQ(principal.ventanas().first(), b);
    EXPECT_EQ(principal.ventanas().last(), c);

    // Mended, the next exit goes on.
    reg.llamadas.clear();
    b->rechazaCierre = false;
    prompter.answer(true);
    EXPECT_TRUE(principal.close());
    // The next exit resumes with B, since A is no longer there.
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("B:cerrar"), QStringLiteral("C:cerrar")}));
}

TEST_F(SalidaTest, ADocumentLeftOpenAtTheEndIsDestroyedWhileTheWindowIsWhole)
{
    // A document window whose teardown still reaches the main window.
    class Agarrada : public FakeDocument {
    public:
        using FakeDocument::FakeDocument;
        // This destructor runs while ~TFPrincipal is destroying its children, and it calls back
        // into the main window, so the window must still be whole at that moment.
        ~Agarrada() override
        {
            principal->ocultarErrores();
            principal->actualizarAcciones();
        }
        vv::shell::TFPrincipal *principal = nullptr;
    };
    // The window is made on the heap so the test itself runs the full teardown with delete.
    auto *p = new vv::shell::TFPrincipal(services, route);
    auto *d = new Agarrada(QStringLiteral("D"), reg, p);
    d->principal = p;
    p->agregar(d);
    // The error list gets an entry and is docked, so ocultarErrores in the destructor has a real
    // panel to act on.
    p->FErrores().AnadirError(QStringLiteral("D"), QStringLiteral("falta"), QStringLiteral("camp1"));
    p->acoplarErrores();
    delete p;
    // Reaching this line means the teardown finished without a crash.
    SUCCEED();
}

TEST_F(TFPrincipalTest, APassPhraseOutsideTheCodePageStopsStartUpWithAClearText)
{
    // The phrase contains characters that Windows-1252 cannot encode.
    qputenv("VEVERIVOV_PASSPHRASE", QString::fromUtf8("frase \u015D \u6F22").toUtf8());
    QElapsedTimer inicio;
    inicio.start();
    const int status = vv::shell::ejecutarAplicacion(*qobject_cast<QApplication *>(qApp), services, route, inicio);
    // The variable is unset before any check, so a failing ASSERT cannot leave it set for later
    // tests.
    qunsetenv("VEVERIVOV_PASSPHRASE");
    // kSalidaFraseClave is the exit status for a passphrase rejected at start.
    EXPECT_EQ(status, vv::shell::kSalidaFraseClave);
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records().first().icon, vv::PromptIcon::Error);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("VEVERIVOV_PASSPHRASE")));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("Windows-1252")));
}

TEST_F(TFPrincipalTest, AMissingCnaeListStopsStartUpBeforeAnyWindowAndLoadsNoLaterList)
{
    // Only IAE98 and CodisSIC are written, encrypted as the program reads them; cnae is left
    // missing.
    vv::TCrypto().encryptToFile("Codi\tEpigraf\r\n111\tExtraccio\r\n", folder.file(QStringLiteral("Llistats/IAE98.bd")));
    vv::TCrypto().encryptToFile("Codi\tDescripcio\r\n1.1.1\tMatematiques\r\n",
                                folder.file(QStringLiteral("Llistats/CodisSIC.bd")));
    vv::CodeLists &listas = vv::codeLists();
    // The global lists are saved and emptied, so the run's loads show up in them. They are
    // restored before any check.
    const vv::CodeLists antes = listas;
    listas = {};
    QElapsedTimer inicio;
    inicio.start();
    const int status = vv::shell::ejecutarAplicacion(*qobject_cast<QApplication *>(qApp), services, route, inicio);
    const vv::CodeLists cargadas = listas;
    listas = antes;
    EXPECT_EQ(status, vv::shell::kSalidaListados);
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records().first().icon, vv::PromptIcon::Error);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("cnae.bd"))) << prompter.lastText().toStdString();
    // IAE98 loaded before cnae failed; CodisSIC, which comes after cnae, was never read.
    EXPECT_EQ(cargadas.ListaIAE.size(), 1);
    EXPECT_TRUE(cargadas.ListaCodisSIC.isEmpty());
    // Start-up stopped before creating any main window.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<vv::shell::TFPrincipal *>(w), nullptr) << "no window before the lists";
}

// What killed copies left in the documents folder is set right at start, before anything else
// reads it: the document set aside is back, whole, and the copies' folders are gone. Nothing else
// is touched: not a folder of the user's, not what a link of our name points at, not a folder of
// our name outside the documents folder.
TEST_F(TFPrincipalTest, StartUpPutsBackADocumentAKilledCopySetAsideAndRemovesItsFolders)
{
    // X starts as an old document with its folder; fora holds the new copy that will be put in its
    // place.
    const QString docs = QString::fromUtf8("Sol·licituds/");
    folder.write(docs + QStringLiteral("X.qvd"), "old document");
    folder.write(docs + QStringLiteral("X/memoria.pdf"), "old report");
    folder.write(QStringLiteral("fora/X.QVD"), "new document");
    folder.write(QStringLiteral("fora/X/annex.txt"), "new annex");
    // Killed with the new folder in place and the old document aside; killed with both copies
    // written under our names.
    for (const auto &[nom, momento] : {std::pair{"X", vv::shell::PasoCopia::CarpetaPuesta},
                                       std::pair{"Y", vv::shell::PasoCopia::Preparada}}) {
        // The helper receives the new file and folder, their destinations under the documents
        // folder and the step to stop at; it must end by a crash, which the next lines assert.
        QProcess copia;
        copia.start(QStringLiteral(VV_BUILD_DIR "/bin/copia_pasos"),
                    {folder.file(QStringLiteral("fora/X.QVD")), folder.file(QStringLiteral("fora/X")),
                     folder.file(docs + QLatin1String(nom) + QStringLiteral(".qvd")), folder.file(docs + QLatin1String(nom)),
                     QString::number(int(momento))});
        // The test fails instead of hanging if the helper never ends.
        ASSERT_TRUE(vvtest::terminaSinColgarse(copia));
        ASSERT_EQ(copia.exitStatus(), QProcess::CrashExit) << copia.readAllStandardError().toStdString();
    }
    QDir dir(folder.file(docs));
    // The kills left hidden .vvant-* and .vvtmp-Y-* folders for start-up to clear.
    ASSERT_FALSE(dir.entryList({QStringLiteral(".vvant-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
    ASSERT_FALSE(dir.entryList({QStringLiteral(".vvtmp-Y-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
    // These are decoys that must survive: a user's folder with the temporary prefix, a link with a
    // temporary name pointing outside the documents folder, and a folder with such a name outside
    // the documents folder.
    folder.write(docs + QStringLiteral(".vvtmp-notes/mine.txt"), "user's");
    folder.write(QStringLiteral("fora/enllac/dins.txt"), "behind a link");
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("fora/enllac")), folder.file(docs + QStringLiteral(".vvtmp-L-123456"))));
    folder.write(QStringLiteral(".vvtmp-P-123456/dins.txt"), "outside the documents");

    vv::CodeLists &listas = vv::codeLists();
    const vv::CodeLists antes = listas;
    QElapsedTimer inicio;
    inicio.start();
    // No code lists exist here, so start-up ends at kSalidaListados; the recovery must already
    // have run by then.
    const int status = vv::shell::ejecutarAplicacion(*qobject_cast<QApplication *>(qApp), services, route, inicio);
    listas = antes;
    EXPECT_EQ(status, vv::shell::kSalidaListados);

    // Hidden and System are included so that the link and every dot-named leftover are listed.
    QStringList quedan = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    quedan.sort();
    // Everything of Y's is gone, the decoys remain, and X is back as it was.
    EXPECT_EQ(quedan, (QStringList{QStringLiteral(".vvtmp-L-123456"), QStringLiteral(".vvtmp-notes"), QStringLiteral("X"),
                                   QStringLiteral("X.qvd")}));
    EXPECT_EQ(folder.read(docs + QStringLiteral("X.qvd")), QByteArray("old document"));
    EXPECT_EQ(QDir(folder.file(docs + QStringLiteral("X"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("memoria.pdf")});
    EXPECT_EQ(folder.read(docs + QStringLiteral("X/memoria.pdf")), QByteArray("old report"));
    EXPECT_EQ(folder.read(docs + QStringLiteral(".vvtmp-notes/mine.txt")), QByteArray("user's"));
    // The link's target is read through the link and is untouched.
    EXPECT_EQ(folder.read(docs + QStringLiteral(".vvtmp-L-123456/dins.txt")), QByteArray("behind a link"));
    EXPECT_EQ(folder.read(QStringLiteral(".vvtmp-P-123456/dins.txt")), QByteArray("outside the documents"));
}

// A copy killed with its new folder in place, a note then written in that folder, and a "Nova"
// killed between its folder and its file: the start says where it keeps the changed folder before
// anything else is said or asked, the old document is back under its name, and the new
// document's empty folder no longer blocks its name.
TEST_F(TFPrincipalTest, StartUpTellsWhatItSetAsideFirstAndRemovesAKilledNewDocumentsFolder)
{
    const QString docs = QString::fromUtf8("Sol·licituds/");
    folder.write(docs + QStringLiteral("X.qvd"), "old document");
    folder.write(docs + QStringLiteral("X/memoria.pdf"), "old report");
    folder.write(QStringLiteral("fora/X.QVD"), "new document");
    folder.write(QStringLiteral("fora/X/annex.txt"), "new annex");
    // The first run stops at CarpetaPuesta, as in the previous test. The second runs the helper's
    // "nueva" mode with the program folder and the name Nova.
    for (const QStringList &argumentos :
         {QStringList{folder.file(QStringLiteral("fora/X.QVD")), folder.file(QStringLiteral("fora/X")),
                      folder.file(docs + QStringLiteral("X.qvd")), folder.file(docs + QStringLiteral("X")),
                      QString::number(int(vv::shell::PasoCopia::CarpetaPuesta))},
          QStringList{QStringLiteral("nueva"), folder.path(), QStringLiteral("Nova")}}) {
        QProcess copia;
        copia.start(QStringLiteral(VV_BUILD_DIR "/bin/copia_pasos"), argumentos);
        ASSERT_TRUE(vvtest::terminaSinColgarse(copia));
        ASSERT_EQ(copia.exitStatus(), QProcess::CrashExit) << copia.readAllStandardError().toStdString();
    }
    // A note written after the kill makes the X folder differ from what the copy left, so start-up
    // must keep the folder aside rather than remove it.
    folder.write(docs + QStringLiteral("X/nota.txt"), "user's note");
    // Nova is left as a folder without its document.
    ASSERT_TRUE(QFileInfo(folder.file(docs + QStringLiteral("Nova"))).isDir());

    vv::CodeLists &listas = vv::codeLists();
    const vv::CodeLists antes = listas;
    QElapsedTimer inicio;
    inicio.start();
    const int status = vv::shell::ejecutarAplicacion(*qobject_cast<QApplication *>(qApp), services, route, inicio);
    listas = antes;
    EXPECT_EQ(status, vv::shell::kSalidaListados);

    // This is the name under which the changed folder is kept.
    const QString aparte = folder.file(docs + QStringLiteral("X (recuperada)"));
    ASSERT_EQ(prompter.records().size(), 2); // then the missing list
    EXPECT_EQ(prompter.records().first().text,
              QString::fromUtf8("Una còpia de sol·licitud interrompuda va deixar la carpeta \"") + folder.file(docs + QStringLiteral("X"))
                  + QString::fromUtf8("\" sense el seu document, i després s'hi han afegit o canviat fitxers. No s'hi ha "
                                      "esborrat res: la carpeta es conserva amb el nom \"")
                  + aparte + QStringLiteral("\"."));
    // The note moved with the kept folder.
    EXPECT_EQ(folder.read(docs + QStringLiteral("X (recuperada)/nota.txt")), QByteArray("user's note"));
    EXPECT_EQ(folder.read(docs + QStringLiteral("X.qvd")), QByteArray("old document"));
    EXPECT_EQ(folder.read(docs + QStringLiteral("X/memoria.pdf")), QByteArray("old report"));
    // Nova's empty folder was removed, so its name is free again.
    EXPECT_FALSE(QFileInfo::exists(folder.file(docs + QStringLiteral("Nova"))));
}

TEST_F(TFPrincipalTest, AMissingCodeListStopsStartUpWithItsText)
{
    // With no lists at all, the error names IAE98, the first list loaded.
    EXPECT_FALSE(vv::shell::cargarListadosInicio());
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records().first().icon, vv::PromptIcon::Error);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("IAE98.bd"))) << prompter.lastText().toStdString();
}

// The services' own Java check, which reads and writes the settings through the unseen dialog.
class ServiciosConJava : public vvtest::FakeServices {
public:
    using FakeServices::FakeServices;
    // The qualified call skips the FakeServices override and runs ShellServices' own Java check.
    bool buscarJava() override { return vv::shell::ShellServices::buscarJava(); }
};

// A damaged "conf.bd" was shown three times at start (the unseen Java check read it, then
// failed to store the path, then the Java dialog of the run read it again), in texts that named
// no file.
TEST_F(TFPrincipalTest, ADamagedSettingsFileIsShownOnceAtStartNamingIt)
{
    // All three lists get a header and one row, so start-up gets past them.
    for (const char *lista : {"IAE98", "cnae", "CodisSIC"})
        vv::TCrypto().encryptToFile("Codi\tText\r\n1\tx\r\n",
                                    folder.file(QStringLiteral("Llistats/") + QLatin1String(lista) + QStringLiteral(".bd")));
    const QString conf = folder.file(QStringLiteral("conf.bd"));
    // The content is encrypted correctly but is truncated XML, so conf.bd decrypts but cannot be
    // read as settings.
    vv::TCrypto().encryptToFile("<?xml version=\"1.0\"?><ini><proxy>", conf);
    const QByteArray antes = folder.read(QStringLiteral("conf.bd"));
    // A java file under jre, with JavaHome in the LocalMachine registry pointing at it, lets the
    // Java check find it and try to store the path.
    folder.write(QStringLiteral("jre/bin/java"), "#!");
    vvtest::FakeRegistryReader registro;
    registro.setValue(vv::RegistryRoot::LocalMachine,
                      QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8"), QStringLiteral("JavaHome"),
                      folder.file(QStringLiteral("jre")));
    ServiciosConJava servicios(reg);
    const vv::CodeLists antesListas = vv::codeLists();
    // Ends the run once its main window is up (start-up may run event loops of its own before).
    QTimer fin;
    // Every 20 ms the timer looks for a visible main window, then ends the run's event loop with
    // status 0.
    QObject::connect(&fin, &QTimer::timeout, [&fin] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<vv::shell::TFPrincipal *>(w) && w->isVisible()) {
                fin.stop();
                QCoreApplication::exit(0);
            }
    });
    fin.start(20);
    QElapsedTimer inicio;
    inicio.start();
    const int status = vv::shell::ejecutarAplicacion(*qobject_cast<QApplication *>(qApp), servicios, route, inicio);
    vv::codeLists() = antesListas;
    EXPECT_EQ(status, 0);
    QStringList errores;
    for (const vvtest::PromptRecord &r : prompter.records())
        if (r.icon == vv::PromptIcon::Error)
            errores << r.text;
    // Of all the prompts, exactly one error is shown, and it names conf.bd.
    EXPECT_EQ(errores, QStringList{vv::textoFicheroMalmes(conf)});
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(folder.read(QStringLiteral("conf.bd")), antes);
}

} // namespace

namespace {

// A document fills the work area when it opens; once the user gives a document window a size of
// its own, the next one opens so, never larger than the area; maximised again, they fill it.
TEST_F(TFPrincipalTest, DocumentsOpenFillingTheWorkAreaUnlessTheUserChoseOtherwise)
{
    vv::shell::TFPrincipal principal(services, route);
    // A fixed size gives the work area room for a smaller window.
    principal.resize(1280, 800);
    principal.show();
    QApplication::processEvents();
    // The document widget's parent is the MDI subwindow that holds it.
    auto subventana = [&](vv::shell::DocumentWindow *d) { return qobject_cast<QMdiSubWindow *>(d->parentWidget()); };
    auto abrir = [&](const char *nombre) {
        auto *d = new FakeDocument(QString::fromLatin1(nombre), reg, &principal);
        principal.agregar(d);
        QApplication::processEvents();
        return subventana(d);
    };
    QMdiSubWindow *a = abrir("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isMaximized());
    // The first document fills the viewport.
    EXPECT_EQ(a->size(), principal.mdiArea()->viewport()->size());

    // This restores A to a normal size, as a user would.
    a->showNormal();
    QMdiSubWindow *b = abrir("B");
    EXPECT_FALSE(b->isMaximized());
    // B opens unmaximised but no larger than the work area.
    EXPECT_LE(b->width(), principal.mdiArea()->viewport()->width());
    EXPECT_LE(b->height(), principal.mdiArea()->viewport()->height());

    b->showMaximized();
    // Once B is maximised again, the next document fills the area.
    EXPECT_TRUE(abrir("C")->isMaximized());
}

} // namespace
