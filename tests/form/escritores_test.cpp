// Every action that writes a document file or folder under a name holds that name's lock from its
// check to its end: a second program that tries to take it at each moment of the action (each
// file or folder of ours it makes, each step of a copy) is refused, and takes it once the action
// is over.
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/otroprograma.h"
#include "common/partesinertes.h"
#include "common/sololectura.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "form/codigo.h"
#include "form/tfpic.h"
#include "shell/copiadocumento.h"
#include "shell/importexport.h"
#include "shell/tupanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vv;
namespace fd = vv::FicheroDatos;

// Declared ahead because each Escritor callback takes the fixture by reference, while the fixture
// is itself parameterized by Escritor.
class EscritoresTest;

// One action under test. `nombre` names the test instance, `preparar` builds the documents and the
// panel or window, and `actuar` runs the action and checks its result.
struct Escritor {
    const char *nombre;
    void (*preparar)(EscritoresTest &);
    void (*actuar)(EscritoresTest &);
    // The files whose names the action writes under.
    QStringList (*nombres)(EscritoresTest &);
};

// googletest finds this through argument-dependent lookup in the same namespace and prints only
// the action's name for a parameter in its messages.
void PrintTo(const Escritor &e, std::ostream *os) { *os << e.nombre; }

// Holds what `preparar` and `actuar` share: the temporary program folder, the fake prompter and
// dialogs, the host, and the panel or window the action runs from.
class EscritoresTest : public ::testing::TestWithParam<Escritor> {
public:
    QString docs() const { return identidad::GetRutaSolicitudes(); }
    QString fichero(const QString &n) const { return identidad::ficheroSolicitud(n); }
    // A folder "fora" in the temporary program folder, used as the outside source or target of
    // imports, exports and copies.
    QString fuera() const { return carpeta.file(QStringLiteral("fora")); }

    // A stored document of this program, with `estado`, and an attachment folder beside it.
    static void documento(const QString &ruta, const QString &estado = {})
    {
        // Writes a new document with the program's own identity, so the panel and the form accept
        // it as theirs.
        XmlDocument doc = fd::newSolicitudDocument(identidad::GetAplicacion(), identidad::GetFechaVersion(),
                                                   identidad::GetVersion());
        const auto raiz = fd::GetSolicitud(doc);
        raiz.Get_Cabecera().Set_Estado(estado);
        // Called after Set_Estado, so the hash is taken over the header that holds the state.
        fd::updateHash(raiz);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        fd::saveEncryptedDocument(doc, ruta);
        // The attachment folder is the file's path without its last suffix: "fora/X.QVD" gives
        // "fora/X".
        const QString adjunts = QFileInfo(ruta).absolutePath() + QLatin1Char('/') + QFileInfo(ruta).completeBaseName();
        QDir().mkpath(adjunts);
        // Gives the folder one small file, so the actions that carry the attachment folder have
        // something to carry.
        QFile f(adjunts + QStringLiteral("/memoria.pdf"));
        if (f.open(QIODevice::WriteOnly))
            f.write("pdf");
    }
    // Builds the panel, fills its list and selects `seleccionada`; an empty name selects nothing.
    // The ASSERT returns only from this helper, so the test body checks HasFatalFailure after
    // `preparar`.
    void panelEn(const QString &seleccionada)
    {
        panel = std::make_unique<shell::TUPanel>(nullptr);
        panel->RefrescarLista();
        ASSERT_TRUE(seleccionada.isEmpty() || panel->seleccionar(seleccionada));
    }
    // Opens document `n` in a form window with inert parts and the form's code installed.
    void abrir(const QString &n)
    {
        ventana = std::make_unique<form::TFPIC>();
        ventana->setHost(&host);
        vvtest::instalarPartesInertes(*ventana);
        form::instalarCodigo(*ventana);
        ventana->AbrirSolicitud(n);
    }
    // A copy of "X" over the one in the documents folder, killed when the old document is aside,
    // and a new "X" made in its names since: the next start puts the old one beside it.
    void copiaMuerta()
    {
        // The "X" that the copy is about to replace.
        documento(fichero(QStringLiteral("X")));
        const QString origen = QDir(fuera()).filePath(QStringLiteral("X.QVD"));
        documento(origen);
        // The copy runs in a child process so it can be killed partway. The observer exits with 0
        // exactly at the FicheroApartado step. Finishing the copy or throwing exits with 1, so
        // only status 0 proves the old file was set aside. _exit skips the parent's exit handlers
        // and destructors in the child.
        const pid_t pid = ::fork();
        if (pid == 0) {
            shell::setObservadorCopia([](shell::PasoCopia paso) {
                if (paso == shell::PasoCopia::FicheroApartado)
                    ::_exit(0);
            });
            try {
                shell::copiarDocumento(origen, fichero(QStringLiteral("X")), QDir(fuera()).filePath(QStringLiteral("X")),
                                       identidad::carpetaSolicitud(QStringLiteral("X")),
                                       shell::lugarActual(fichero(QStringLiteral("X")),
                                                          identidad::carpetaSolicitud(QStringLiteral("X"))));
            } catch (...) {
            }
            ::_exit(1);
        }
        int estado = 1;
        ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the copy did not stop with the old one aside";
        // The old "X" is aside and its name is empty, ready for the new "X" made next.
        ASSERT_FALSE(QFileInfo::exists(fichero(QStringLiteral("X"))));
        documento(fichero(QStringLiteral("X")));
    }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogs;
    vvtest::HostFormulario host;
    std::unique_ptr<shell::TUPanel> panel;
    std::unique_ptr<form::TFPIC> ventana;
    // The window and panel are held by unique_ptr, so the test can destroy them to release their
    // locks.
    std::unique_ptr<vvtest::SoloLectura> soloLectura;

protected:
    // The actions expect the documents folder to exist.
    void SetUp() override { QDir().mkpath(docs()); }
    // Clears every hook an instance may install, including the import selector, which the test
    // body leaves set. This keeps callbacks that capture one instance's state from running in the
    // next.
    void TearDown() override
    {
        setGanchoCreacion({});
        shell::setObservadorCopia({});
        shell::setSelectorImportacion({});
    }
};

TEST_P(EscritoresTest, HoldsTheNameItWritesUnderFromItsCheckToItsEnd)
{
    GetParam().preparar(*this);
    // A helper's ASSERT or the read-only case's skip leaves nothing to test.
    if (HasFatalFailure() || IsSkipped())
        return;
    // Names are taken before the action, because some of them, such as Renombra's "A", no longer
    // exist after it.
    const QStringList nombres = GetParam().nombres(*this);
    int momentos = 0;
    // Each time the action creates a file or folder, or reaches a copy step, every name must be
    // refused to a second program.
    const auto momento = [&] {
        ++momentos;
        for (const QString &n : nombres)
            EXPECT_FALSE(vvtest::OtroPrograma(n).ok()) << "another program took " << n.toStdString();
    };
    setGanchoCreacion([&](const QString &) { momento(); });
    shell::setObservadorCopia([&](shell::PasoCopia) { momento(); });
    GetParam().actuar(*this);
    // The hooks are removed before the window and panel are destroyed, so their closing is not
    // counted as a moment.
    setGanchoCreacion({});
    shell::setObservadorCopia({});

    // With no moment, the lock checks above never ran.
    EXPECT_GT(momentos, 0) << "the action wrote nothing";
    // Any prompt other than a confirmation fails the test.
    for (const auto &r : prompter.records())
        EXPECT_EQ(r.kind, vvtest::PromptRecord::Confirm) << r.text.toStdString();
    ventana.reset(); // a window holds its document until it closes
    panel.reset();
    // Once the window and panel are gone, each name must be free to another program again.
    for (const QString &n : nombres)
        EXPECT_TRUE(vvtest::OtroPrograma(n).ok()) << n.toStdString() << " is still held";
}

// Queues the answer for the dialog with object name `objeto`: it types `nombre` in the dialog's
// line edit and clicks "Accepta". The result is returned so the caller sees the acceptance.
void nombreEnDialogo(vvtest::FakeDialogs &dialogs, const char *objeto, const QString &nombre)
{
    dialogs.expect(QLatin1String(objeto), [nombre](QDialog &d) {
        d.findChild<QLineEdit *>()->setText(nombre);
        d.findChild<QPushButton *>(QStringLiteral("Accepta"))->click();
        return d.result();
    });
}

const QString kX = QStringLiteral("X");
const QString kA = QStringLiteral("A");

// One test instance per action. The last lambda names each instance after `nombre`, e.g.
// ".../Renombra".
INSTANTIATE_TEST_SUITE_P(
    Accions, EscritoresTest,
    ::testing::Values(
        Escritor{"Nova", [](EscritoresTest &t) { t.panelEn({}); },
                 [](EscritoresTest &t) {
                     // Queued before NovaExecute, which opens the name dialog.
                     nombreEnDialogo(t.dialogs, "Nsolicitud", kX);
                     t.panel->NovaExecute();
                     EXPECT_TRUE(QFileInfo::exists(t.fichero(kX)));
                 },
                 [](EscritoresTest &t) { return QStringList{t.fichero(kX)}; }},
        Escritor{"Renombra",
                 [](EscritoresTest &t) {
                     // Renombra must hold both the old name "A" and the new name "X".
                     t.documento(t.fichero(kA));
                     t.panelEn(kA);
                 },
                 [](EscritoresTest &t) {
                     nombreEnDialogo(t.dialogs, "FRenombre", kX);
                     t.panel->RenombrarExecute();
                     EXPECT_TRUE(QFileInfo::exists(t.fichero(kX)));
                 },
                 [](EscritoresTest &t) { return QStringList{t.fichero(kA), t.fichero(kX)}; }},
        Escritor{"Importar",
                 [](EscritoresTest &t) {
                     t.documento(t.fichero(kX));
                     t.documento(QDir(t.fuera()).filePath(QStringLiteral("X.QVD")));
                     t.panelEn({});
                 },
                 [](EscritoresTest &t) {
                     const QString f = QDir(t.fuera()).filePath(QStringLiteral("X.QVD"));
                     // Replaces the file chooser so the import takes the prepared outside file.
                     shell::setSelectorImportacion([f](QWidget *) { return QStringList{f}; });
                     t.prompter.answer(true); // replaces "X"
                     t.panel->ImportarExecute();
                     EXPECT_EQ(t.carpeta.read(QString::fromUtf8("Sol·licituds/X.qvd")),
                               t.carpeta.read(QStringLiteral("fora/X.QVD")));
                 },
                 [](EscritoresTest &t) { return QStringList{t.fichero(kX)}; }},
        Escritor{"Duplica",
                 [](EscritoresTest &t) {
                     t.documento(t.fichero(kA));
                     t.panelEn(kA);
                 },
                 [](EscritoresTest &t) {
                     // The duplicate is named "Copia de A", and only that name is checked.
                     t.panel->DuplicarExecute();
                     EXPECT_TRUE(QFileInfo::exists(t.fichero(QStringLiteral("Copia de A"))));
                 },
                 [](EscritoresTest &t) { return QStringList{t.fichero(QStringLiteral("Copia de A"))}; }},
        Escritor{"Exportar",
                 [](EscritoresTest &t) {
                     t.documento(t.fichero(kA));
                     t.documento(QDir(t.fuera()).filePath(QStringLiteral("A.QVD")));
                     t.panelEn(kA);
                 },
                 [](EscritoresTest &t) {
                     const QString fuera = t.fuera();
                     // Points the folder chooser at "fora", where an "A.QVD" already waits to be
                     // replaced.
                     t.dialogs.expect(QStringLiteral("SelDir"), [fuera](QDialog &d) {
                         auto &s = static_cast<shell::TSelDir &>(d);
                         s.Ruta->setText(fuera);
                         s.Accepta->click();
                         return s.result();
                     });
                     t.prompter.answer(true); // the file
                     t.prompter.answer(true); // and the folder are replaced
                     t.panel->ExportarExecute();
                     EXPECT_EQ(t.carpeta.read(QStringLiteral("fora/A.QVD")),
                               t.carpeta.read(QString::fromUtf8("Sol·licituds/A.qvd")));
                 },
                 [](EscritoresTest &t) { return QStringList{QDir(t.fuera()).filePath(QStringLiteral("A.QVD"))}; }},
        Escritor{"Desar",
                 [](EscritoresTest &t) {
                     t.documento(t.fichero(kA));
                     t.abrir(kA);
                 },
                 [](EscritoresTest &t) { t.ventana->GuardarSolicitud(); },
                 [](EscritoresTest &t) { return QStringList{t.fichero(kA)}; }},
        // Opened where no lock could be made: the save takes it, checks what was read, and writes.
        Escritor{"DesarSenseBloqueig",
                 [](EscritoresTest &t) {
                     t.documento(t.fichero(kA));
                     {
                         // The folder is read-only only inside this block; leaving it restores the
                         // folder, so the save can then make its lock.
                         vvtest::SoloLectura ro(t.docs());
                         if (!ro.ok())
                             GTEST_SKIP() << "cannot make a folder read-only here";
                         t.abrir(kA);
                     }
                     // Shows that opening made no lock file, so the save has to take the lock
                     // itself.
                     ASSERT_FALSE(QFileInfo::exists(rutaBloqueo(t.fichero(kA))));
                 },
                 [](EscritoresTest &t) { t.ventana->GuardarSolicitud(); },
                 [](EscritoresTest &t) { return QStringList{t.fichero(kA)}; }},
        Escritor{"Editar",
                 [](EscritoresTest &t) {
                     // A presented document, which Desbloquear returns to an empty state and
                     // rewrites.
                     t.documento(t.fichero(kA), form::kEstadoPresentadaM);
                     t.abrir(kA);
                 },
                 [](EscritoresTest &t) {
                     form::Desbloquear(*t.ventana);
                     EXPECT_EQ(t.ventana->Estado(), QString());
                 },
                 [](EscritoresTest &t) { return QStringList{t.fichero(kA)}; }},
        // The old document of a killed copy goes beside the new "X" that took its names.
        Escritor{"Arrencada", [](EscritoresTest &t) { t.copiaMuerta(); },
                 [](EscritoresTest &t) {
                     // Run on the folder left by copiaMuerta, with the old "X" aside and a new "X"
                     // in its place.
                     shell::recuperarCopiasInterrumpidas(t.docs());
                     EXPECT_TRUE(QFileInfo::exists(t.fichero(QStringLiteral("X (recuperada)"))));
                 },
                 [](EscritoresTest &t) {
                     return QStringList{t.fichero(kX), t.fichero(QStringLiteral("X (recuperada)"))};
                 }}),
    [](const auto &i) { return std::string(i.param.nombre); });

} // namespace
