// One running program at a time holds a document for writing.
#include "core/bloqueodocumento.h"

#include "core/atomicfile.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/vverror.h"
#include "tests/common/canonada.h"
#include "tests/common/discople.h"
#include "tests/common/otroprograma.h"
#include "tests/common/socol.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class BloqueoDocumentoTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder folder;
    QString doc() const { return folder.path() + QStringLiteral("/Sol·licituds/Doc.qvd"); }
    void SetUp() override { folder.write(QStringLiteral("Sol·licituds/Doc.qvd"), "x"); }
};

TEST_F(BloqueoDocumentoTest, WhileAnotherProgramHoldsTheDocumentItIsInUseAndTakenOverOnceThatProgramIsGone)
{
    vvtest::OtroPrograma otro(doc());
    ASSERT_TRUE(otro.ok());
    try {
        vv::BloqueoDocumento bloqueo(doc(), QStringLiteral("Doc"));
        FAIL() << "took a document another program holds";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), vv::textoDocumentoEnUso(QStringLiteral("Doc")));
        EXPECT_EQ(e.detail(), e.text());
    }
    otro.matar(); // its lock file stays, as a killed program leaves it
    ASSERT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    EXPECT_NO_THROW(vv::BloqueoDocumento bloqueo(doc(), QStringLiteral("Doc")));
}

// Each refusal names what the user was trying to do, and what to do about it.
struct TextoEnUso {
    const char *accio;
    vv::UsoDocumento uso;
    const char *texto;
};

class TextoEnUsoTest : public BloqueoDocumentoTest, public ::testing::WithParamInterface<TextoEnUso> {};

TEST_P(TextoEnUsoTest, TheRefusalNamesTheActionTried)
{
    vvtest::OtroPrograma otro(doc());
    ASSERT_TRUE(otro.ok());
    const QString esperado = QString::fromUtf8(GetParam().texto);
    EXPECT_EQ(vv::textoDocumentoEnUso(QStringLiteral("Doc"), GetParam().uso), esperado);
    EXPECT_EQ(vvtest::textoDelFallo([&] { vv::BloqueoDocumento b(doc(), QStringLiteral("Doc"), GetParam().uso); }),
              esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Accions, TextoEnUsoTest,
    ::testing::Values(
        TextoEnUso{"Obrir", vv::UsoDocumento::Abrir, "La sol·licitud \"Doc\" està oberta en un altre programa. Tanqui-la en aquell "
                                            "programa abans d'obrir-la aquí."},
        TextoEnUso{"Importar", vv::UsoDocumento::Importar, "La sol·licitud \"Doc\" està oberta en un altre programa i no es pot "
                                               "substituir. Tanqui-la en aquell programa abans d'importar-ne una altra "
                                               "amb el mateix nom."},
        TextoEnUso{"Eliminar", vv::UsoDocumento::Eliminar, "La sol·licitud \"Doc\" està oberta en un altre programa i no es pot "
                                               "eliminar. Tanqui-la en aquell programa abans d'eliminar-la."},
        TextoEnUso{"Renombrar", vv::UsoDocumento::Renombrar, "La sol·licitud \"Doc\" està oberta en un altre programa i no se li pot "
                                                "canviar el nom. Tanqui-la en aquell programa abans de canviar-li el nom."},
        TextoEnUso{"NomNou", vv::UsoDocumento::NombreNuevo, "La sol·licitud \"Doc\" està oberta en un altre programa i aquest nom no "
                                                  "es pot donar a cap altra sol·licitud. Triï un altre nom o tanqui-la en "
                                                  "aquell programa."},
        TextoEnUso{"Editar", vv::UsoDocumento::Editar, "La sol·licitud \"Doc\" està oberta en un altre programa i no es pot modificar "
                                             "aquí. Tanqui-la en aquell programa i torni a prémer \"Editar\"."},
        TextoEnUso{"Desar", vv::UsoDocumento::Desar, "La sol·licitud \"Doc\" està oberta en un altre programa i els canvis fets en "
                                            "aquesta finestra no s'han desat. Tanqui-la en aquell programa i torni a "
                                            "desar-la aquí."}),
    [](const auto &i) { return std::string(i.param.accio); });

// The late save's refusal says that this window's changes were not saved, why, and how to keep
// them.
TEST(TextoCambiadoFueraTest, SaysTheChangesWereNotSavedAndHowToKeepThem)
{
    EXPECT_EQ(vv::textoDocumentoCambiadoFuera(QStringLiteral("Doc")),
              QString::fromUtf8("Els canvis fets en aquesta finestra no s'han desat: un altre programa ha desat la "
                                "sol·licitud \"Doc\" des que es va obrir aquí, i desar-los esborraria el que aquell "
                                "programa hi va desar. Per no perdre'ls, copiï'ls en un altre lloc, tanqui aquesta "
                                "finestra sense desar, torni a obrir la sol·licitud i torni a introduir-los."));
}

TEST_F(BloqueoDocumentoTest, TheProgramsOwnHoldersShareTheLockAndTheLastOneReleasesIt)
{
    auto primero = std::make_unique<vv::BloqueoDocumento>(doc(), QStringLiteral("Doc"));
    auto segundo = std::make_unique<vv::BloqueoDocumento>(doc(), QStringLiteral("Doc"));
    primero.reset();
    EXPECT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    {
        vvtest::OtroPrograma otro(doc());
        EXPECT_FALSE(otro.ok()); // still held by this program
    }
    segundo.reset();
    EXPECT_FALSE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    vvtest::OtroPrograma otro(doc());
    EXPECT_TRUE(otro.ok());
}

// Letting go removes the lock file by its identity in one step: a file another program puts at
// the name just as it is removed (after any check of the name) stays.
TEST_F(BloqueoDocumentoTest, LettingGoLeavesAFilePutAtTheNameAsItIsRemoved)
{
    const QString lock = vv::rutaBloqueo(doc());
    const QString nombre = QFileInfo(lock).fileName();
    auto bloqueo = std::make_unique<vv::BloqueoDocumento>(doc(), QStringLiteral("Doc"));
    ASSERT_TRUE(bloqueo->tomado());
    int puestos = 0;
    vv::GanchoCarpeta previo = vv::setGanchoCarpeta([&](const vv::Carpeta &c, const QString &n, vv::OperacionCarpeta op) {
        if (op != vv::OperacionCarpeta::Borrar || n != nombre || puestos++)
            return;
        folder.write(QStringLiteral("Sol·licituds/otro.tmp"), "another program's");
        ASSERT_EQ(::renameat(c.fd(), "otro.tmp", c.fd(), QFile::encodeName(n).constData()), 0);
    });
    bloqueo.reset();
    vv::setGanchoCarpeta(std::move(previo));
    EXPECT_EQ(puestos, 1) << "the lock file was not removed through the module";
    EXPECT_EQ(folder.read(QStringLiteral("Sol·licituds/") + nombre), QByteArray("another program's"));
}

// The file at the lock's name may no longer be the one this program locked: removed by hand, then
// made anew and locked by another program. Letting go of ours leaves that one where it is, still
// held, so that no third program takes the document the second one holds.
TEST_F(BloqueoDocumentoTest, LettingGoLeavesAnotherProgramsLockFileAtTheName)
{
    auto bloqueo = std::make_unique<vv::BloqueoDocumento>(doc(), QStringLiteral("Doc"));
    ASSERT_TRUE(bloqueo->tomado());
    ASSERT_TRUE(QFile::remove(vv::rutaBloqueo(doc())));
    vvtest::OtroPrograma segundo(doc());
    ASSERT_TRUE(segundo.ok());
    bloqueo.reset();
    EXPECT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc())));
    EXPECT_FALSE(vvtest::OtroPrograma(doc()).ok()) << "a third program took the document the second one holds";
    EXPECT_THROW(vv::BloqueoDocumento(doc(), QStringLiteral("Doc")), vv::DocumentoEnUso);
}

// Programs taking and letting go of one document's lock in turn. Each lets go by removing the lock
// file while it still holds it, so another that opened the file just before may then lock a file
// that no longer has the name: it must see that and open the name again, or two programs would
// hold the document at once. Each holder proves it is alone by making a marker no other holder
// may have made; the turns are counted, not timed.
TEST_F(BloqueoDocumentoTest, ProgramsTakingTheLockInTurnNeverHoldItTogether)
{
    constexpr int kProgramas = 3;
    constexpr int kVueltas = 4000;
    const QByteArray marca = QFile::encodeName(folder.path() + QStringLiteral("/dins"));
    std::vector<pid_t> programas;
    for (int i = 0; i < kProgramas; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int juntos = 0;
            for (int v = 0; v < kVueltas; ++v) {
                try {
                    const auto bloqueo = vv::BloqueoDocumento::tomarSiLibre(doc(), QStringLiteral("Doc"));
                    if (!bloqueo || !bloqueo->tomado())
                        continue;
                    const int fd = ::open(marca.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                    if (fd < 0) {
                        ++juntos;
                        continue;
                    }
                    ::close(fd);
                    ::unlink(marca.constData());
                } catch (...) {
                    ::_exit(3);
                }
            }
            ::_exit(juntos > 0 ? 1 : 0);
        }
        ASSERT_GT(pid, 0);
        programas.push_back(pid);
    }
    for (const pid_t pid : programas) {
        int estado = 0;
        // A guard against a hang of minutes only (a lock that waits), never a bound on the run.
        int esperas = 0;
        pid_t r;
        while ((r = ::waitpid(pid, &estado, WNOHANG)) == 0 && esperas++ < 3000)
            ::usleep(100000);
        if (r == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &estado, 0);
            ADD_FAILURE() << "a program never ended its turns";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0) << (WEXITSTATUS(estado) == 1 ? "two programs held the document together"
                                                                        : "taking the lock failed");
    }
}

TEST_F(BloqueoDocumentoTest, TheLockIsHiddenBesideTheDocumentAndIsNoDocumentItself)
{
    const QString lock = vv::rutaBloqueo(doc());
    EXPECT_EQ(QFileInfo(lock).absolutePath(), QFileInfo(doc()).absolutePath());
    EXPECT_TRUE(QFileInfo(lock).fileName().startsWith(QLatin1Char('.')));
    EXPECT_FALSE(lock.endsWith(QStringLiteral(".qvd")));
    // A document name at the file system's limit still has a lock that fits, its own.
    const QString largo = folder.path() + "/Sol·licituds/" + QString(125, QChar(u'\u00e7')) + ".qvd";
    const QString otro = folder.path() + "/Sol·licituds/" + QString(124, QChar(u'\u00e7')) + "d.qvd";
    EXPECT_LE(QFile::encodeName(QFileInfo(vv::rutaBloqueo(largo)).fileName()).size(), 255 - 7);
    EXPECT_NE(vv::rutaBloqueo(largo), vv::rutaBloqueo(otro));
    folder.write("Sol·licituds/" + QString(125, QChar(u'\u00e7')) + ".qvd", "x");
    EXPECT_NO_THROW(vv::BloqueoDocumento bloqueo(largo, QStringLiteral("llarg")));
}

// A held lock follows its document to a new name, taken there before the old one goes; a name
// another program holds is refused with the old lock still held. A holder without the lock stays
// without it, for its late save to check the file.
TEST_F(BloqueoDocumentoTest, ARenamedHolderKeepsALockOrStaysUnlocked)
{
    const QString nuevo = folder.path() + QStringLiteral("/Sol·licituds/Nou.qvd");
    vv::BloqueoDocumento bloqueo(doc(), QStringLiteral("Doc"));
    // Held where a document is, it is open there; held where none is, that program is making one.
    for (const bool hayDocumento : {true, false}) {
        SCOPED_TRACE(hayDocumento ? "a document there" : "nothing there");
        if (hayDocumento)
            folder.write("Sol·licituds/Nou.qvd", "x");
        else
            QFile::remove(nuevo);
        vvtest::OtroPrograma otro(nuevo);
        ASSERT_TRUE(otro.ok());
        const QString texto = vvtest::textoDelFallo([&] { bloqueo.renombrar(nuevo, QStringLiteral("Nou")); });
        if (hayDocumento)
            EXPECT_EQ(texto, vv::textoDocumentoEnUso(QStringLiteral("Nou"), vv::UsoDocumento::NombreNuevo));
        else
            EXPECT_TRUE(texto.startsWith(vv::textoNombreEnUso(QStringLiteral("Nou")))) << texto.toStdString();
        EXPECT_TRUE(bloqueo.tomado());
        EXPECT_FALSE(vvtest::OtroPrograma(doc()).ok());
    }
    bloqueo.renombrar(nuevo, QStringLiteral("Nou"));
    EXPECT_TRUE(bloqueo.tomado());
    EXPECT_FALSE(vvtest::OtroPrograma(nuevo).ok());
    EXPECT_FALSE(QFileInfo::exists(vv::rutaBloqueo(doc())));
}

// A lock left by a program that is gone is taken over as it stands: nothing new is written, so
// a full disk does not keep the document from being opened for changes.
TEST(BloqueoDiscoPleTest, AStaleLockIsTakenOverAsItStandsEvenOnAFullDisk)
{
    vvtest::DiscoPle disco(256);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString doc = disco.path() + QStringLiteral("/Doc.qvd");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    vvtest::OtroPrograma(doc).matar();
    ASSERT_TRUE(QFileInfo::exists(vv::rutaBloqueo(doc)));
    disco.omplir(0);

    {
        std::unique_ptr<vv::BloqueoDocumento> bloqueo;
        ASSERT_NO_THROW(bloqueo = std::make_unique<vv::BloqueoDocumento>(doc, QStringLiteral("Doc")));
        EXPECT_TRUE(bloqueo->tomado());
        EXPECT_FALSE(vvtest::OtroPrograma(doc).ok());
    }
    EXPECT_EQ(disco.contingut(), QStringList{QStringLiteral("Doc.qvd")});
}

// Whatever stands at the lock file's name but a plain file is refused at once, saying what it
// is: nothing waits on a pipe or a socket, no device is opened, and nothing there is removed.
struct CasoBloqueoNoNormal {
    const char *nombre;
    const char *que; // how the refusal names it
    // Puts it at `ruta`; keeps in `viva` what must live as long as the test, and may leave in
    // `atascado` how to ask whether a reader was found stuck on it.
    std::function<bool(const QString &ruta, std::shared_ptr<void> &viva, std::function<bool()> &atascado)> poner;
};
void PrintTo(const CasoBloqueoNoNormal &c, std::ostream *os) { *os << c.nombre; }

class BloqueoNoNormalTest : public BloqueoDocumentoTest, public ::testing::WithParamInterface<CasoBloqueoNoNormal> {};

TEST_P(BloqueoNoNormalTest, IsRefusedAtOnceSayingWhatStandsThere)
{
    const QString lock = vv::rutaBloqueo(doc());
    std::shared_ptr<void> viva;
    std::function<bool()> atascado = [] { return false; };
    ASSERT_TRUE(GetParam().poner(lock, viva, atascado));
    // The lock file named first, and that the document was not touched.
    const QString esperado = QString::fromUtf8("El fitxer de bloqueig \"") + lock
        + QString::fromUtf8("\" no és un fitxer normal (") + QString::fromUtf8(GetParam().que)
        + QString::fromUtf8("). Aquest fitxer indica si un altre programa fa servir la sol·licitud i, mentre no sigui "
                            "un fitxer normal, no s'hi pot fer res; la sol·licitud no s'ha tocat. Esborri aquest "
                            "element i torni-ho a provar.");
    const auto provar = [&](const std::function<void()> &tomar) {
        try {
            tomar();
            ADD_FAILURE() << "took a lock file that is no plain file";
        } catch (const vv::FicheroNoNormal &e) {
            EXPECT_EQ(e.text(), esperado);
        } catch (const VvError &e) {
            ADD_FAILURE() << e.text().toStdString();
        }
        EXPECT_FALSE(atascado());
    };
    provar([&] { vv::BloqueoDocumento b(doc(), QStringLiteral("Doc")); });
    provar([&] { vv::BloqueoDocumento::tomarSiLibre(doc(), QStringLiteral("Doc")); });
    EXPECT_TRUE(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(
    Noms, BloqueoNoNormalTest,
    ::testing::Values(
        CasoBloqueoNoNormal{"NamedPipe", "és una canonada amb nom",
                            [](const QString &ruta, std::shared_ptr<void> &viva, std::function<bool()> &atascado) {
                                auto c = std::make_shared<vvtest::Canonada>(ruta);
                                viva = c;
                                atascado = [c] { return c->lectorBloqueado(); };
                                return c->ok();
                            }},
        CasoBloqueoNoNormal{"Socket", "és un sòcol",
                            [](const QString &ruta, std::shared_ptr<void> &viva, std::function<bool()> &) {
                                auto s = std::make_shared<vvtest::Socol>(ruta);
                                viva = s;
                                return s->ok();
                            }},
        CasoBloqueoNoNormal{"Folder", "és una carpeta",
                            [](const QString &ruta, std::shared_ptr<void> &, std::function<bool()> &) {
                                return QDir().mkpath(ruta);
                            }},
        // A link is not followed: no lock file of ours is one.
        CasoBloqueoNoNormal{"LinkToADevice", "és un enllaç simbòlic",
                            [](const QString &ruta, std::shared_ptr<void> &, std::function<bool()> &) {
                                return QFile::link(QStringLiteral("/dev/zero"), ruta);
                            }}),
    [](const auto &i) { return std::string(i.param.nombre); });

} // namespace
