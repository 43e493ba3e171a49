// Saves killed (SIGKILL) at random moments: the file always decrypts to the old or the new
// version, the documents panel never lists a temporary, and the next start removes what the
// killed saves left. Copies of a document killed at each of their moments: after the next start
// the old document or the new one is there, whole, and nothing else; what another program made
// or holds since is left as it is.
#include "shell/documentos_fixture.h"

#include "common/hijo.h"
#include "common/otroprograma.h"
#include "core/atomicfile.h"
#include "core/ini.h"
#include "kill/versiones.h"
#include "shell/copiadocumento.h"
#include "shell/importexport.h"
#include "shell/tnsolicitud.h"
#include "shell/tupanel.h"
#include "core/utf8.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <random>
#include <thread>

namespace {

const int kMuertes = 100;

QStringList temporales(const QString &carpeta)
{
    QStringList out;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (vv::isOwnTemporaryName(it.fileName()))
            out << it.filePath();
    }
    return out;
}

class MuerteTest : public vvtest::DocumentosTest {
protected:
    // Starts the helper `programa` and returns once it has said `marca` on a line of its own.
    static void arrancar(QProcess &proceso, const char *programa, const QStringList &argumentos, const char *marca)
    {
        proceso.start(QStringLiteral(VV_BUILD_DIR "/bin/") + QLatin1String(programa), argumentos);
        ASSERT_TRUE(proceso.waitForStarted(10000));
        QByteArray salida;
        while (!salida.contains(QByteArray(marca) + '\n')) {
            ASSERT_TRUE(proceso.waitForReadyRead(30000)) << programa << " did not get there: "
                                                         << proceso.readAllStandardError().toStdString();
            salida += proceso.readAllStandardOutput();
        }
    }

    // Starts the save loop on `ruta`, kills it after a random pause, and returns once it is gone.
    void matarDurante(const QStringList &argumentos, std::chrono::microseconds pausa)
    {
        QProcess bucle;
        ASSERT_NO_FATAL_FAILURE(arrancar(bucle, "guardar_bucle", argumentos, "listo"));
        std::this_thread::sleep_for(pausa);
        ASSERT_EQ(bucle.state(), QProcess::Running) << "the save loop ended: " << bucle.readAllStandardError().toStdString();
        ::kill(pid_t(bucle.processId()), SIGKILL);
        ASSERT_TRUE(bucle.waitForFinished(10000));
    }

    // How long `f` takes here (the median of three runs), so that the pauses before a kill fall
    // before, inside and between saves whatever the machine's speed and load.
    static std::chrono::microseconds duracion(const std::function<void()> &f)
    {
        std::vector<qint64> t;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer reloj;
            reloj.start();
            f();
            t.push_back(reloj.nsecsElapsed() / 1000);
        }
        std::sort(t.begin(), t.end());
        return std::chrono::microseconds(t[1]);
    }

    // Runs a copy (or, with "renombra", a rename) that is killed at `momento`.
    static void matarCopia(const QStringList &argumentos, vv::shell::PasoCopia momento, const QString &modo = {})
    {
        QProcess copia;
        copia.start(QStringLiteral(VV_BUILD_DIR "/bin/copia_pasos"),
                    argumentos + QStringList{QString::number(int(momento))} + (modo.isEmpty() ? QStringList() : QStringList{modo}));
        ASSERT_TRUE(vvtest::terminaSinColgarse(copia));
        ASSERT_EQ(copia.exitStatus(), QProcess::CrashExit) << copia.readAllStandardError().toStdString();
    }
    // As the start does; answers what it would tell.
    QStringList arrancarOtro() const
    {
        const QStringList avisos = vv::shell::recuperarCopiasInterrumpidas(docs());
        vv::shell::quitarNuevasInterrumpidas(docs());
        vv::removeStaleTemporaries(home.path());
        return avisos;
    }
    QStringList nombresEnPanel()
    {
        vv::shell::TUPanel panel(&ventanas);
        panel.RefrescarLista();
        QStringList nombres = panel.nombres();
        nombres.sort();
        return nombres;
    }
    // The document to copy over "X": "nou", with a folder.
    QStringList copiaSobreX()
    {
        const QString origen = fuera.filePath(QStringLiteral("X.QVD"));
        const QString carpetaOrigen = fuera.filePath(QStringLiteral("X"));
        escribir(origen, {}, QStringLiteral("nou"));
        write(QDir(carpetaOrigen).filePath(QStringLiteral("annex.txt")), "nou");
        return {origen, carpetaOrigen, fichero(QStringLiteral("X")), carpeta(QStringLiteral("X"))};
    }

    std::mt19937 azar{std::random_device{}()};
    QTemporaryDir fuera; // the plain versions, outside the program folder
};

// The kills of a document's save, in batches that run side by side: each batch is bounded by
// the kills it makes, whatever the machine's load, and the hundred of them together still meet
// every moment of a save.
constexpr int kTandasGuardar = 4;
class MuerteGuardarTest : public MuerteTest, public ::testing::WithParamInterface<int> {};

TEST_P(MuerteGuardarTest, AKilledDocumentSaveLeavesTheOldOrTheNewVersionAndNoListedTemporary)
{
    const vv::XmlDocument documentos[2] = {vvtest::documentoGrande(0), vvtest::documentoGrande(1)};
    const QByteArray versiones[2] = {documentos[0].toBytes(), documentos[1].toBytes()};
    ASSERT_GT(versiones[0].size(), 2'000'000);
    const QStringList argumentos{"documento", fichero(QStringLiteral("gran")), fuera.filePath("a.xml"), fuera.filePath("b.xml")};
    write(argumentos[2], versiones[0]);
    write(argumentos[3], versiones[1]);
    QDir().mkpath(docs());
    const auto guardar = duracion([&] { vv::FicheroDatos::saveEncryptedDocument(documentos[0], argumentos[1]); });
    vv::shell::TUPanel panel(&ventanas);

    // The pauses reach up to three saves as measured here; a new process saves slower than this
    // warm one (more so on a loaded machine), so each kill that found no save through widens
    // them, until kills fall between saves too. A batch makes its share of the kills, and goes
    // on (up to four times as many) only until both versions have been seen.
    qint64 tope = 3 * guardar.count();
    int vistas[2] = {0, 0};
    int conTemporal = 0;
    int tiene = 0; // the version the file holds
    const int kPorTanda = kMuertes / kTandasGuardar;
    for (int i = 0; i < kPorTanda || ((vistas[0] == 0 || vistas[1] == 0) && i < 4 * kPorTanda); ++i) {
        ASSERT_NO_FATAL_FAILURE(matarDurante(argumentos + QStringList{QString::number(1 - tiene)},
                                             std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, tope)(azar))));
        const QByteArray ahora = vv::TCrypto().decryptFile(fichero(QStringLiteral("gran")));
        ASSERT_TRUE(ahora == versiones[0] || ahora == versiones[1]) << "kill " << i << ": a damaged document";
        const int antes = tiene;
        tiene = ahora == versiones[1];
        ++vistas[tiene];
        if (tiene == antes)
            tope = std::min<qint64>(tope * 6 / 5, 50 * guardar.count());
        conTemporal += !temporales(docs()).isEmpty();
        panel.RefrescarLista();
        ASSERT_EQ(panel.nombres(), QStringList{QStringLiteral("gran")}) << "kill " << i;
    }
    // Both versions were seen: the loop did save between kills, and some kills came before a
    // save was through.
    EXPECT_GT(vistas[0], 0);
    EXPECT_GT(vistas[1], 0);
    RecordProperty("kills_with_a_temporary_left", conTemporal);

    // What the start-up removes: our own temporaries, nothing else.
    write(QDir(docs()).filePath(QStringLiteral("gran.qvd.part")), "user's file");
    write(QDir(docs()).filePath(QStringLiteral(".vvtmp-notes")), "user's file");
    vv::removeStaleTemporaries(home.path());
    EXPECT_EQ(temporales(home.path()), QStringList());
    EXPECT_EQ(read(QDir(docs()).filePath(QStringLiteral("gran.qvd.part"))), QByteArray("user's file"));
    EXPECT_EQ(read(QDir(docs()).filePath(QStringLiteral(".vvtmp-notes"))), QByteArray("user's file"));
}

INSTANTIATE_TEST_SUITE_P(Tandas, MuerteGuardarTest, ::testing::Range(0, kTandasGuardar),
                         [](const auto &info) { return "Tanda" + std::to_string(info.param + 1); });

// Another program starting while this one saves leaves the save's temporary file alone: every
// save goes through.
TEST_F(MuerteTest, AStartDuringSavesLeavesTheirTemporariesAlone)
{
    const QByteArray versiones[2] = {vvtest::documentoGrande(0).toBytes(), vvtest::documentoGrande(1).toBytes()};
    const QStringList argumentos{"documento", fichero(QStringLiteral("gran")), fuera.filePath("a.xml"),
                                 fuera.filePath("b.xml"), "1"};
    write(argumentos[2], versiones[0]);
    write(argumentos[3], versiones[1]);
    QDir().mkpath(docs());
    vv::TCrypto().encryptToFile(versiones[0], argumentos[1]);
    QProcess bucle;
    ASSERT_NO_FATAL_FAILURE(arrancar(bucle, "guardar_bucle", argumentos, "listo"));
    // As the start of the other program does, again and again, until it has met a save's
    // temporary often enough (a temporary lives for a small part of each save).
    const auto vivo = [&bucle] { return !bucle.waitForFinished(0) && bucle.state() == QProcess::Running; };
    int enUso = 0;
    QElapsedTimer reloj;
    reloj.start();
    while (enUso < 50 && reloj.elapsed() < 30000 && vivo()) {
        enUso += !temporales(docs()).isEmpty();
        vv::removeStaleTemporaries(home.path());
    }
    EXPECT_GT(enUso, 0) << "no save was met half way";
    ASSERT_TRUE(vivo()) << "a save failed: " << bucle.readAllStandardError().toStdString();
    ::kill(pid_t(bucle.processId()), SIGKILL);
    ASSERT_TRUE(bucle.waitForFinished(10000));
    const QByteArray ahora = vv::TCrypto().decryptFile(fichero(QStringLiteral("gran")));
    EXPECT_TRUE(ahora == versiones[0] || ahora == versiones[1]);
}

TEST_F(MuerteTest, AKilledSettingsChangeLeavesTheOldOrTheNewSettings)
{
    const QString conf = home.file(QStringLiteral("conf.bd"));
    QByteArray versiones[2];
    for (int v : {0, 1}) {
        vv::XmlDocument doc = vv::XmlDocument::parse(vvtest::ajustesBase());
        vv::GetIni(doc).Get_Proxy().Set_Pwd(vvtest::claveProxy(v));
        versiones[v] = doc.toBytes();
    }
    vv::TCrypto().encryptToFile(versiones[0], conf);
    // A change that writes: settings left as they were are not written at all.
    int escrita = 0;
    const auto cambiar = duracion([&] {
        const int v = ++escrita % 2;
        vv::changeSettings([v](vv::TXMLIniType ini) { ini.Get_Proxy().Set_Pwd(vvtest::claveProxy(v)); }, conf);
    });
    vv::TCrypto().encryptToFile(versiones[0], conf);

    std::uniform_int_distribution<qint64> pausa(0, 3 * cambiar.count());
    int vistas[2] = {0, 0};
    int tiene = 0;
    for (int i = 0; i < kMuertes; ++i) {
        ASSERT_NO_FATAL_FAILURE(matarDurante({"ajustes", conf, QString::number(1 - tiene)},
                                             std::chrono::microseconds(pausa(azar))));
        const QByteArray ahora = vv::TCrypto().decryptFile(conf);
        ASSERT_TRUE(ahora == versiones[0] || ahora == versiones[1]) << "kill " << i << ": damaged settings";
        tiene = ahora == versiones[1];
        ++vistas[tiene];
        ASSERT_FALSE(QFile::exists(home.file(QStringLiteral("conf.xml")))) << "a plain copy of the settings";
    }
    EXPECT_GT(vistas[0], 0);
    EXPECT_GT(vistas[1], 0);
    EXPECT_EQ(vvtest::marcasEnClaro({home.path()}, {vvtest::claveProxy(0), vvtest::claveProxy(1)}), QStringList());
    vv::removeStaleTemporaries(home.path());
    EXPECT_EQ(temporales(home.path()), QStringList());
}

// What the destination holds before a copy over it.
enum class Destino { DocumentoConCarpeta, DocumentoSinCarpeta, Nada };

TEST_F(MuerteTest, ACopyKilledAtAnyMomentLeavesTheOldOrTheNewDocumentWholeAfterTheNextStart)
{
    using vv::shell::PasoCopia;
    const QStringList copia = copiaSobreX();
    write(QDir(copia[1]).filePath(QStringLiteral("sub/dins.txt")), "nou dins");
    const auto nuevo = arbol(fuera.path());

    for (const Destino destino : {Destino::DocumentoConCarpeta, Destino::DocumentoSinCarpeta, Destino::Nada}) {
        for (int momento = int(PasoCopia::Preparada); momento <= int(PasoCopia::Acabada); ++momento) {
            SCOPED_TRACE(testing::Message() << "destination " << int(destino) << ", killed at moment " << momento);
            ASSERT_TRUE(QDir(docs()).removeRecursively());
            QDir().mkpath(docs());
            if (destino != Destino::Nada) {
                crear(QStringLiteral("X"), {}, QStringLiteral("vell"), destino == Destino::DocumentoConCarpeta);
                if (destino == Destino::DocumentoConCarpeta)
                    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "vell");
            }
            write(QDir(docs()).filePath(QStringLiteral("Y.qvd")), "another document");
            const auto antes = arbol(docs());

            ASSERT_NO_FATAL_FAILURE(matarCopia(copia, PasoCopia(momento)));
            arrancarOtro();
            QStringList esperado = antes;
            if (momento >= int(PasoCopia::FicheroPuesto)) {
                esperado.removeIf([](const QString &e) { return e.startsWith(QLatin1Char('X')); });
                for (const QString &e : nuevo)
                    esperado << (e.startsWith(QStringLiteral("X.QVD")) ? QStringLiteral("X.qvd") + e.mid(5) : e);
                esperado.sort();
            }
            EXPECT_EQ(arbol(docs()), esperado);
        }
    }
}

// A rename killed at each of its moments: after the next start the old name or the new one has
// the document, file and folder, and nothing else is left.
TEST_F(MuerteTest, ARenameKilledAtAnyMomentLeavesTheOldOrTheNewNameWholeAfterTheNextStart)
{
    using vv::shell::PasoCopia;
    for (const bool conCarpeta : {true, false}) {
        for (const PasoCopia momento : {PasoCopia::Preparada, PasoCopia::Anotada, PasoCopia::FicheroApartado,
                                        PasoCopia::CarpetaPuesta, PasoCopia::FicheroPuesto, PasoCopia::Acabada}) {
            SCOPED_TRACE(testing::Message() << "with folder " << conCarpeta << ", killed at moment " << int(momento));
            ASSERT_TRUE(QDir(docs()).removeRecursively());
            QDir().mkpath(docs());
            crear(QStringLiteral("X"), {}, QStringLiteral("vell"), conCarpeta);
            if (conCarpeta)
                write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("sub/dins.txt")), "dins");
            write(QDir(docs()).filePath(QStringLiteral("Y.qvd")), "another document");
            const auto antes = arbol(docs());

            ASSERT_NO_FATAL_FAILURE(matarCopia({fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")),
                                                fichero(QStringLiteral("Z")), carpeta(QStringLiteral("Z"))},
                                               momento, QStringLiteral("renombra")));
            arrancarOtro();
            QStringList esperado = antes;
            if (momento >= PasoCopia::FicheroPuesto) {
                for (QString &e : esperado)
                    if (e.startsWith(QStringLiteral("X.")) || e.startsWith(QStringLiteral("X/")))
                        e.replace(0, 1, QStringLiteral("Z"));
                esperado.sort();
            }
            EXPECT_EQ(arbol(docs()), esperado);
        }
    }
}

// An export killed at each of its moments over an earlier export: outside "Sol·licituds" no start
// looks, so the next export into that folder first puts right what the killed one left there, by
// the record a start goes by. The earlier export, or the killed one once it was whole, is in
// view, and nothing hidden of ours stays.
TEST_F(MuerteTest, AnExportKilledAtAnyMomentIsPutRightByTheNextExportThere)
{
    using vv::shell::PasoCopia;
    crear(QStringLiteral("X"), {}, QStringLiteral("nou"));
    crear(QStringLiteral("Y"), {}, QStringLiteral("y"));
    const QString desti = fuera.filePath(QStringLiteral("exports"));
    const auto en = [&](const QString &n) { return QDir(desti).filePath(n); };
    const auto exportat = [&](const QString &n, const QByteArray &pdf) {
        return QStringList{n + QStringLiteral(".QVD ") + resumen(read(fichero(n))), n + QLatin1Char('/'),
                           n + QStringLiteral("/memoria.pdf ") + resumen(pdf)};
    };
    for (int momento = int(PasoCopia::Preparada); momento <= int(PasoCopia::Acabada); ++momento) {
        SCOPED_TRACE(testing::Message() << "killed at moment " << momento);
        ASSERT_TRUE(QDir(desti).removeRecursively());
        write(en(QStringLiteral("X.QVD")), "old export");
        write(en(QStringLiteral("X/old.txt")), "old");
        QStringList esperado = arbol(desti);
        ASSERT_NO_FATAL_FAILURE(matarCopia({fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")),
                                            en(QStringLiteral("X.QVD")), en(QStringLiteral("X"))},
                                           PasoCopia(momento)));
        if (momento >= int(PasoCopia::FicheroPuesto))
            esperado = exportat(QStringLiteral("X"), "pdf nou");
        esperado << exportat(QStringLiteral("Y"), "pdf y");
        esperado.sort();

        vv::shell::TUPanel panel(&ventanas);
        ASSERT_TRUE(panel.seleccionar(QStringLiteral("Y")));
        dialogs.expect(QStringLiteral("SelDir"), [&](QDialog &d) {
            auto &s = static_cast<vv::shell::TSelDir &>(d);
            s.Ruta->setText(desti);
            s.Accepta->click();
            return s.result();
        });
        panel.ExportarExecute();
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_EQ(arbol(desti), esperado);
    }
}

// An export killed with its new folder in place, before its file; the user then writes a note in
// that folder. The next export there first says where that folder is kept, with the note, and
// only then asks about the earlier export, back under its name; "Sí" replaces that one alone.
TEST_F(MuerteTest, AnExportFindingAKilledExportsFolderChangedSinceSaysWhereItKeepsItBeforeAsking)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("nou"));
    const QString desti = fuera.filePath(QStringLiteral("exports"));
    const auto en = [&](const QString &n) { return QDir(desti).filePath(n); };
    write(en(QStringLiteral("X.QVD")), "old export");
    write(en(QStringLiteral("X/old.txt")), "old");
    ASSERT_NO_FATAL_FAILURE(matarCopia({fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")), en(QStringLiteral("X.QVD")),
                                        en(QStringLiteral("X"))},
                                       vv::shell::PasoCopia::CarpetaPuesta));
    write(en(QStringLiteral("X/nota.txt")), "nota");

    vv::shell::TUPanel panel(&ventanas);
    ASSERT_TRUE(panel.seleccionar(QStringLiteral("X")));
    dialogs.expect(QStringLiteral("SelDir"), [&](QDialog &d) {
        auto &sel = static_cast<vv::shell::TSelDir &>(d);
        sel.Ruta->setText(desti);
        sel.Accepta->click();
        return sel.result();
    });
    prompts.answer(true);
    prompts.answer(true);
    panel.ExportarExecute();
    const QString aparte = en(QStringLiteral("X (recuperada)"));
    EXPECT_EQ(prompts.texts(),
              (QStringList{vv::utf8("Una còpia de sol·licitud interrompuda va deixar la carpeta \"") + en(QStringLiteral("X"))
                               + vv::utf8("\" sense el seu document, i després s'hi han afegit o canviat fitxers. No s'hi ha "
                                          "esborrat res: la carpeta es conserva amb el nom \"")
                               + aparte + QStringLiteral("\"."),
                           en(QStringLiteral("X.QVD")) + vv::utf8(" ja existeix. Desitja sobreescriure'l?"),
                           vv::utf8("La carpeta ") + en(QStringLiteral("X")) + vv::utf8(" ja existeix. Desitja substituir-la?")}));
    EXPECT_EQ(read(QDir(aparte).filePath(QStringLiteral("nota.txt"))), QByteArray("nota"));
    EXPECT_EQ(read(en(QStringLiteral("X.QVD"))), read(fichero(QStringLiteral("X"))));
    EXPECT_EQ(read(en(QStringLiteral("X/memoria.pdf"))), QByteArray("pdf nou"));
    EXPECT_FALSE(hayEntrada(en(QStringLiteral("X/old.txt"))));
}

// Another program starting while a copy or a rename has its new file written under our name
// leaves that file to it: the copy then goes through.
TEST_F(MuerteTest, AStartDuringACopyLeavesTheOtherProgramsTemporariesAlone)
{
    const QStringList copia = copiaSobreX();
    for (const bool renombra : {false, true}) {
        SCOPED_TRACE(renombra ? "rename" : "copy");
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        crear(QStringLiteral("V"), {}, QStringLiteral("vell"));
        QStringList argumentos =
            renombra ? QStringList{fichero(QStringLiteral("V")), carpeta(QStringLiteral("V")), copia[2], copia[3]} : copia;
        argumentos << QString::number(int(vv::shell::PasoCopia::Preparada))
                   << (renombra ? QStringLiteral("renombra-espera") : QStringLiteral("espera"));
        QProcess copia;
        ASSERT_NO_FATAL_FAILURE(arrancar(copia, "copia_pasos", argumentos, "parada"));
        ASSERT_FALSE(temporales(docs()).isEmpty());

        arrancarOtro();
        EXPECT_FALSE(temporales(docs()).isEmpty());

        copia.closeWriteChannel();
        ASSERT_TRUE(vvtest::terminaSinColgarse(copia));
        EXPECT_EQ(copia.exitCode(), 0) << copia.readAllStandardError().toStdString();
        EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), renombra ? QStringLiteral("vell") : QStringLiteral("nou"));
        EXPECT_EQ(temporales(docs()), QStringList());
    }
}

// A copy killed with the old folder aside and the old file in its place; another running program
// opens the document and attaches a report, its folder made anew. A start leaves all of it alone
// while that program holds the document; once it is gone, the report stays in the document's
// folder and the old folder comes back as a document of its own.
TEST_F(MuerteTest, AStartLeavesAKilledCopysDocumentToTheProgramHoldingItAndRemovesNothingMadeSince)
{
    const QStringList copia = copiaSobreX();
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "vell");
    ASSERT_NO_FATAL_FAILURE(matarCopia(copia, vv::shell::PasoCopia::CarpetaApartada));
    ASSERT_TRUE(QFile::exists(fichero(QStringLiteral("X"))));
    ASSERT_FALSE(QFile::exists(carpeta(QStringLiteral("X"))));

    auto otro = std::make_unique<vvtest::OtroPrograma>(fichero(QStringLiteral("X")));
    ASSERT_TRUE(otro->ok());
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf")), "informe nou");
    // The killed copy's temporaries go; nothing else changes.
    QStringList abierto = arbol(docs());
    abierto.removeIf([](const QString &e) { return e.startsWith(QStringLiteral(".vvtmp-")); });
    arrancarOtro();
    EXPECT_EQ(arbol(docs()), abierto);

    otro.reset(); // killed: its lock is left behind
    arrancarOtro();
    const QString recuperada = QStringLiteral("X (recuperada)");
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("vell"));
    EXPECT_EQ(QDir(carpeta(QStringLiteral("X"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("memoria.pdf")});
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("informe nou"));
    EXPECT_EQ(marcaDe(fichero(recuperada)), QStringLiteral("vell"));
    EXPECT_EQ(read(QDir(carpeta(recuperada)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf vell"));
    EXPECT_EQ(read(QDir(carpeta(recuperada)).filePath(QStringLiteral("vell.txt"))), QByteArray("vell"));
    EXPECT_EQ(nombresEnPanel(), (QStringList{QStringLiteral("X"), recuperada}));
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A copy or a rename killed with the old document aside and its names free; a new "X" is made
// in them. The next start keeps the new one as it is and the old one under a name of its own
// that the panel lists.
TEST_F(MuerteTest, AStartKeepsADocumentMadeInTheNamesAKilledCopyFreedAndTheOldOneBesideIt)
{
    struct Caso {
        const char *que;
        bool renombra;
        bool carpetaVieja;  // the old "X" had a folder
        bool ficheroNuevo;  // the new "X" has a file
        bool carpetaNueva;  // and a folder
        const char *recuperada; // the old one's name, after any taken
    };
    const Caso casos[] = {
        {"copy; new file and folder", false, true, true, true, "X (recuperada)"},
        {"copy; new file", false, true, true, false, "X (recuperada)"},
        {"copy; new folder", false, true, false, true, "X (recuperada)"},
        {"copy of a document without a folder; new folder; name taken", false, false, false, true, "X (recuperada 2)"},
        {"rename of a document without a folder; new file and folder", true, false, true, true, "X (recuperada)"},
        {"rename; new file beside the old folder", true, true, true, false, "X (recuperada)"},
    };
    const QStringList copia = copiaSobreX();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        crear(QStringLiteral("X"), {}, QStringLiteral("vell"), c.carpetaVieja);
        QStringList listados{QString::fromUtf8(c.recuperada)};
        if (QString::fromUtf8(c.recuperada) != QStringLiteral("X (recuperada)")) {
            crear(QStringLiteral("X (recuperada)"), {}, QStringLiteral("una altra"));
            listados << QStringLiteral("X (recuperada)");
        }
        const QStringList renombre{fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")), fichero(QStringLiteral("Z")),
                                   carpeta(QStringLiteral("Z"))};
        ASSERT_NO_FATAL_FAILURE(matarCopia(c.renombra ? renombre : copia, vv::shell::PasoCopia::FicheroApartado,
                                           c.renombra ? QStringLiteral("renombra") : QString()));
        ASSERT_FALSE(QFile::exists(fichero(QStringLiteral("X"))));
        if (c.carpetaNueva) {
            ASSERT_FALSE(QFile::exists(carpeta(QStringLiteral("X"))));
        }
        if (c.ficheroNuevo) {
            escribir(fichero(QStringLiteral("X")), {}, QStringLiteral("nova"));
            listados << QStringLiteral("X");
        }
        if (c.carpetaNueva)
            write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("nova.txt")), "nova");

        const QString recuperada = QString::fromUtf8(c.recuperada);
        // Said, with both names, before anything more is asked.
        EXPECT_EQ(arrancarOtro(),
                  QStringList{vv::utf8("Una còpia o un canvi de nom de sol·licitud es va interrompre, i el document \"")
                              + fichero(QStringLiteral("X"))
                              + vv::utf8("\" no ha pogut tornar al seu nom, que ara té un altre fitxer o carpeta. Es "
                                         "conserva sencer amb el nom \"")
                              + fichero(recuperada) + QStringLiteral("\".")});
        if (c.ficheroNuevo) {
            EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("nova"));
        }
        EXPECT_EQ(QDir(carpeta(QStringLiteral("X"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.carpetaNueva ? QStringList{QStringLiteral("nova.txt")} : QStringList());
        EXPECT_EQ(QFileInfo::exists(carpeta(QStringLiteral("X"))), c.carpetaNueva);
        EXPECT_EQ(QFile::exists(fichero(recuperada)) ? marcaDe(fichero(recuperada)) : QString(), QStringLiteral("vell"));
        EXPECT_EQ(read(QDir(carpeta(recuperada)).filePath(QStringLiteral("memoria.pdf"))),
                  c.carpetaVieja ? QByteArray("pdf vell") : QByteArray());
        listados.sort();
        EXPECT_EQ(nombresEnPanel(), listados);
        EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
        // Settled: the next start changes nothing.
        const QStringList ahora = arbol(docs());
        arrancarOtro();
        EXPECT_EQ(arbol(docs()), ahora);
    }
}

// A start killed while it gives the old document a name of its own: the next start puts the rest
// of it under that same name.
TEST_F(MuerteTest, AStartKilledWhileItSetsTheOldDocumentBesideANewOneIsFinishedByTheNext)
{
    const QStringList copia = copiaSobreX();
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    ASSERT_NO_FATAL_FAILURE(matarCopia(copia, vv::shell::PasoCopia::FicheroApartado));
    crear(QStringLiteral("X"), {}, QStringLiteral("nova"));
    const QStringList nova = arbol(carpeta(QStringLiteral("X")));
    ASSERT_NO_FATAL_FAILURE(matarCopia(copia, vv::shell::PasoCopia::CarpetaDevuelta, QStringLiteral("recupera")));
    const QString recuperada = QStringLiteral("X (recuperada)");
    ASSERT_TRUE(QFileInfo(carpeta(recuperada)).isDir());
    ASSERT_FALSE(QFile::exists(fichero(recuperada)));

    arrancarOtro();
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("nova"));
    EXPECT_EQ(arbol(carpeta(QStringLiteral("X"))), nova);
    EXPECT_EQ(marcaDe(fichero(recuperada)), QStringLiteral("vell"));
    EXPECT_EQ(read(QDir(carpeta(recuperada)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf vell"));
    EXPECT_EQ(nombresEnPanel(), (QStringList{QStringLiteral("X"), recuperada}));
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A copy or a rename killed at each of its moments, with a user's own file and folder beside the
// documents; another running program then opens the document the panel lists, if any. A start removes
// only the killed copy's temporaries and leaves the held document, every file of it, and the
// user's own entries as they are; once that program is gone, the next start settles the copy.
TEST_F(MuerteTest, AStartAfterAKilledCopyLeavesTheDocumentAnotherProgramHoldsAndTheUsersFilesAlone)
{
    using vv::shell::PasoCopia;
    const QStringList copia = copiaSobreX();
    const QStringList renombre{fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")), fichero(QStringLiteral("Z")),
                               carpeta(QStringLiteral("Z"))};
    for (const bool renombra : {false, true}) {
        for (int momento = int(PasoCopia::Preparada); momento <= int(PasoCopia::Acabada); ++momento) {
            if (renombra && PasoCopia(momento) == PasoCopia::CarpetaApartada)
                continue; // a rename moves the old folder straight to its new name
            SCOPED_TRACE(testing::Message() << (renombra ? "rename" : "copy") << " killed at moment " << momento);
            ASSERT_TRUE(QDir(docs()).removeRecursively());
            crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
            write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "vell");
            centinelas(docs());
            ASSERT_NO_FATAL_FAILURE(matarCopia(renombra ? renombre : copia, PasoCopia(momento),
                                               renombra ? QStringLiteral("renombra") : QString()));
            std::vector<std::unique_ptr<vvtest::OtroPrograma>> otros;
            for (const QString &n : {QStringLiteral("X"), QStringLiteral("Z")})
                if (QFile::exists(fichero(n))) {
                    otros.push_back(std::make_unique<vvtest::OtroPrograma>(fichero(n)));
                    ASSERT_TRUE(otros.back()->ok());
                }
            if (!otros.empty()) {
                QStringList abierto = arbol(docs());
                abierto.removeIf([](const QString &e) { return e.startsWith(QStringLiteral(".vvtmp-")); });
                arrancarOtro();
                EXPECT_EQ(arbol(docs()), abierto);
                otros.clear(); // killed: their locks are left behind
            }
            arrancarOtro();
            esperarCentinelas(docs());
            QStringList nombres = nombresEnPanel();
            EXPECT_EQ(nombres.size(), 1) << nombres.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
        }
    }
}

// A copy killed with its new folder in place, before its file took its name; then the folder is
// changed inside, where the folder's own size and times do not show it, or what the copy recorded
// of it is lost. The next start keeps that folder as it is, under a name of its own ("X
// (recuperada)"), and says so with both names; the old document, when there was one, comes back
// to its own name, and a new "X" can be made when there was none.
TEST_F(MuerteTest, AStartKeepsAKilledCopysFolderChangedInsideSinceAsideSayingWhere)
{
    const QStringList copia = copiaSobreX();
    write(QDir(copia[1]).filePath(QStringLiteral("sub/dins.txt")), "nou dins");
    const QString dins = QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("sub/dins.txt"));
    const std::pair<const char *, std::function<void()>> cambios[] = {
        {"a report added in a subfolder",
         [&] { write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("sub/informe.pdf")), "informe"); }},
        {"a file edited in place, its size and time of modification kept",
         [&] {
             struct stat antes {};
             ASSERT_EQ(::lstat(QFile::encodeName(dins).constData(), &antes), 0);
             QFile f(dins);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write("NOU DINS"), 8);
             f.close();
             const struct timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dins).constData(), tiempos, AT_SYMLINK_NOFOLLOW), 0);
         }},
        {"a file replaced by a save of another program",
         [&] {
             const QString nuevo = QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("sub/dins.nou"));
             write(nuevo, "desat");
             ASSERT_EQ(::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(dins).constData()), 0);
         }},
        {"the copy's record of its folder lost",
         [&] {
             const QStringList apartados =
                 QDir(docs()).entryList({QStringLiteral(".vvant-*")}, QDir::Dirs | QDir::Hidden);
             ASSERT_EQ(apartados.size(), 1);
             ASSERT_TRUE(QFile::remove(QDir(docs()).filePath(apartados[0] + QStringLiteral("/arbre"))));
         }},
    };
    for (const bool conViejo : {true, false}) {
        for (const auto &[que, cambiar] : cambios) {
            SCOPED_TRACE(testing::Message() << que << (conViejo ? ", over a document" : ", over nothing"));
            ASSERT_TRUE(QDir(docs()).removeRecursively());
            QDir().mkpath(docs());
            if (conViejo) {
                crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
                write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "vell");
            }
            ASSERT_NO_FATAL_FAILURE(matarCopia(copia, vv::shell::PasoCopia::CarpetaPuesta));
            ASSERT_NO_FATAL_FAILURE(cambiar());
            const QStringList cambiada = arbol(carpeta(QStringLiteral("X")));

            const QString recuperada = QStringLiteral("X (recuperada)");
            EXPECT_EQ(arrancarOtro(),
                      QStringList{vv::utf8("Una còpia de sol·licitud interrompuda va deixar la carpeta \"") + carpeta(QStringLiteral("X"))
                                  + vv::utf8("\" sense el seu document, i després s'hi han afegit o canviat fitxers. No s'hi ha "
                                         "esborrat res: la carpeta es conserva amb el nom \"")
                                  + carpeta(recuperada) + QStringLiteral("\".")});
            EXPECT_EQ(arbol(carpeta(recuperada)), cambiada);
            EXPECT_FALSE(QFile::exists(fichero(recuperada)));
            if (conViejo) {
                EXPECT_EQ(QFile::exists(fichero(QStringLiteral("X"))) ? marcaDe(fichero(QStringLiteral("X"))) : QString(),
                          QStringLiteral("vell"));
                EXPECT_EQ(read(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf vell"));
                EXPECT_EQ(read(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt"))), QByteArray("vell"));
            } else {
                EXPECT_FALSE(hayEntrada(fichero(QStringLiteral("X"))));
                EXPECT_FALSE(hayEntrada(carpeta(QStringLiteral("X"))));
            }
            EXPECT_EQ(nombresEnPanel(), conViejo ? QStringList{QStringLiteral("X")} : QStringList());
            EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
            // Settled: the next start changes nothing and says nothing.
            const QStringList ahora = arbol(docs());
            EXPECT_EQ(arrancarOtro(), QStringList());
            EXPECT_EQ(arbol(docs()), ahora);
            if (!conViejo) {
                EXPECT_NO_THROW(vv::shell::TNsolicitud::CrearSolicitud(QStringLiteral("X")));
            }
        }
    }
}

// "Nova" killed between its folder and its file leaves an empty folder beside the name's lock file,
// and that folder refused every later "Nova" of the name. The start removes it, and only what is
// proven such: a folder with anything in it, one made (or touched) well after the lock file was
// written, one whose name another running program holds, and a user's empty folder with no lock
// file beside it all stay.
TEST_F(MuerteTest, AStartRemovesTheEmptyFolderAKilledNovaLeftAndNothingElse)
{
    const auto matarNova = [&](const QString &n) {
        QProcess nova;
        nova.start(QStringLiteral(VV_BUILD_DIR "/bin/copia_pasos"), {QStringLiteral("nueva"), home.path(), n});
        ASSERT_TRUE(vvtest::terminaSinColgarse(nova));
        ASSERT_EQ(nova.exitStatus(), QProcess::CrashExit) << nova.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo(carpeta(n)).isDir());
        ASSERT_FALSE(hayEntrada(fichero(n)));
        ASSERT_TRUE(QFileInfo::exists(vv::rutaBloqueo(fichero(n))));
    };
    // The lock file written `antes` nanoseconds before the folder was last changed.
    const auto bloqueoAntes = [&](const QString &n, qint64 antes) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(carpeta(n)).constData(), &st), 0);
        const qint64 ns = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec - antes;
        const struct timespec t[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(vv::rutaBloqueo(fichero(n))).constData(), t, 0), 0);
    };
    ASSERT_NO_FATAL_FAILURE(matarNova(QStringLiteral("Nova")));
    ASSERT_NO_FATAL_FAILURE(matarNova(QStringLiteral("Amb nota")));
    write(QDir(carpeta(QStringLiteral("Amb nota"))).filePath(QStringLiteral("nota.txt")), "nota");
    ASSERT_NO_FATAL_FAILURE(matarNova(QStringLiteral("Feta despres")));
    ASSERT_NO_FATAL_FAILURE(bloqueoAntes(QStringLiteral("Feta despres"), qint64(60) * 1000000000));
    ASSERT_NO_FATAL_FAILURE(matarNova(QStringLiteral("Retinguda")));
    vvtest::OtroPrograma otro(fichero(QStringLiteral("Retinguda")));
    ASSERT_TRUE(otro.ok());
    ASSERT_NO_FATAL_FAILURE(bloqueoAntes(QStringLiteral("Retinguda"), 1000000));
    QDir().mkpath(carpeta(QStringLiteral("Buida")));

    EXPECT_EQ(arrancarOtro(), QStringList());
    EXPECT_FALSE(hayEntrada(carpeta(QStringLiteral("Nova"))));
    EXPECT_FALSE(hayEntrada(vv::rutaBloqueo(fichero(QStringLiteral("Nova")))));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("Amb nota"))).filePath(QStringLiteral("nota.txt"))), QByteArray("nota"));
    for (const char *queda : {"Feta despres", "Retinguda", "Buida"})
        EXPECT_TRUE(QFileInfo(carpeta(QString::fromUtf8(queda))).isDir()) << queda;
    // The name is free again.
    EXPECT_NO_THROW(vv::shell::TNsolicitud::CrearSolicitud(QStringLiteral("Nova")));
    EXPECT_TRUE(QFileInfo(fichero(QStringLiteral("Nova"))).isFile());
}

// A start killed while it removes a killed copy's folder has removed some of its entries, deepest
// first: the next start removes the rest, all of them the copy's own (names with blanks, line ends
// and percent signs included), and puts the old document back under its name.
TEST_F(MuerteTest, AStartFinishesRemovingAKilledCopysFolderThatAKilledStartBegan)
{
    const QStringList copia = copiaSobreX();
    write(QDir(copia[1]).filePath(QStringLiteral("sub/dins.txt")), "nou dins");
    write(QDir(copia[1]).filePath(QStringLiteral("a b%20\nc/d e.txt")), "nou");
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "vell");
    const QStringList antes = arbol(docs());
    ASSERT_NO_FATAL_FAILURE(matarCopia(copia, vv::shell::PasoCopia::CarpetaPuesta));
    const QDir nueva(carpeta(QStringLiteral("X")));
    ASSERT_TRUE(QFile::remove(nueva.filePath(QStringLiteral("sub/dins.txt"))));
    ASSERT_TRUE(nueva.rmdir(QStringLiteral("sub")));

    arrancarOtro();
    EXPECT_EQ(arbol(docs()), antes);
    EXPECT_EQ(nombresEnPanel(), QStringList{QStringLiteral("X")});
}

// A copy or a rename killed once its document is whole, before the old one aside is gone;
// another program then opens the new document, changes a field, saves and closes, leaving its
// folder as the copy made it. The next start keeps that document with its folder, and the old
// one beside it.
TEST_F(MuerteTest, AStartKeepsTheFolderOfAKilledCopysDocumentSavedSince)
{
    const QStringList copia = copiaSobreX();
    const QStringList renombre{fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")), fichero(QStringLiteral("Z")),
                               carpeta(QStringLiteral("Z"))};
    const QString desat = fuera.filePath(QStringLiteral("desat.qvd"));
    for (const bool renombra : {false, true}) {
        SCOPED_TRACE(renombra ? "rename" : "copy");
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
        ASSERT_NO_FATAL_FAILURE(matarCopia(renombra ? renombre : copia, vv::shell::PasoCopia::FicheroPuesto,
                                           renombra ? QStringLiteral("renombra") : QString()));
        // The new document, saved by that program, and what its folder holds.
        const QString nuevo = renombra ? QStringLiteral("Z") : QStringLiteral("X");
        const QString anexo = renombra ? QStringLiteral("memoria.pdf") : QStringLiteral("annex.txt");
        const QByteArray enAnexo = read(QDir(carpeta(nuevo)).filePath(anexo));
        ASSERT_FALSE(enAnexo.isEmpty());
        escribir(desat, {}, QStringLiteral("desat"));
        ASSERT_TRUE(vvtest::otroProgramaDesa(fichero(nuevo), desat));

        arrancarOtro();
        // The old one under its own name, or beside the new one when that is taken.
        const QString viejo = renombra ? QStringLiteral("X") : QStringLiteral("X (recuperada)");
        EXPECT_EQ(marcaDe(fichero(nuevo)), QStringLiteral("desat"));
        EXPECT_EQ(read(QDir(carpeta(nuevo)).filePath(anexo)), enAnexo);
        EXPECT_EQ(marcaDe(fichero(viejo)), QStringLiteral("vell"));
        QStringList listados{nuevo, viejo};
        listados.sort();
        EXPECT_EQ(nombresEnPanel(), listados);
        EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vvant-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

// A start that finds a killed copy's old folder aside and its name taken since must write a copy
// of the document to give the old folder a name of its own. On a full disk it leaves everything
// as it is, with nothing half made in the panel, and the first start with room settles it.
TEST_F(MuerteTest, AStartOnAFullDiskLeavesAKilledCopyAsItIsUntilThereIsRoom)
{
    vvtest::DiscoPle disco(1024);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    ASSERT_NO_FATAL_FAILURE(documentosEn(disco));
    const QStringList copia = copiaSobreX();
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "vell");
    centinelas(docs());
    ASSERT_NO_FATAL_FAILURE(matarCopia(copia, vv::shell::PasoCopia::CarpetaApartada));
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf")), "informe nou");
    // The killed copy's temporaries go or stay (the start does not follow the link to this disk).
    const auto sinTemporales = [&disco] {
        QStringList c = disco.contingut();
        c.removeIf([](const QString &e) { return e.startsWith(QStringLiteral(".vvtmp-")); });
        return c;
    };
    const QStringList antes = sinTemporales();

    const QStringList apartados =
        QDir(docs()).entryList({QStringLiteral(".vvant-*")}, QDir::AllEntries | QDir::Hidden);
    ASSERT_EQ(apartados.size(), 1);
    for (const qint64 lliures : {qint64(0), qint64(4)}) {
        SCOPED_TRACE(lliures);
        disco.omplir(lliures);
        const QStringList avisos = arrancarOtro();
        disco.alliberar();
        EXPECT_EQ(sinTemporales(), antes);
        EXPECT_EQ(nombresEnPanel(), QStringList{QStringLiteral("X")});
        // The user is told where the old document waits, and why it stays there.
        ASSERT_EQ(avisos.size(), 1) << avisos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(avisos[0].contains(QDir(docs()).filePath(apartados[0]))) << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].contains(QString::fromUtf8("és ple"))) << avisos[0].toStdString();
    }

    arrancarOtro();
    esperarCentinelas(docs());
    const QString recuperada = QStringLiteral("X (recuperada)");
    EXPECT_EQ(nombresEnPanel(), (QStringList{QStringLiteral("X"), recuperada}));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("informe nou"));
    EXPECT_EQ(read(QDir(carpeta(recuperada)).filePath(QStringLiteral("vell.txt"))), QByteArray("vell"));
    EXPECT_EQ(marcaDe(fichero(recuperada)), QStringLiteral("vell"));
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vvant-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// Another program starting just as a copy has made a folder or file of ours, before the copy
// has locked it, may remove it: the copy makes another and goes through.
TEST_F(MuerteTest, AStartBetweenMakingAndLockingACopysFoldersLeavesTheCopyWhole)
{
    const QStringList copia = copiaSobreX();
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    QSet<QString> atacados;
    vv::setGanchoCreacion([&](const QString &ruta) {
        const QFileInfo fi(ruta);
        const QString clase = fi.fileName().left(7) + (fi.isDir() ? QStringLiteral("/") : QString());
        if (atacados.contains(clase))
            return;
        atacados.insert(clase);
        arrancarOtro();
        EXPECT_FALSE(QFileInfo::exists(ruta)) << ruta.toStdString() << " was not removed";
    });
    try {
        vv::shell::copiarDocumento(copia[0], copia[2], copia[1], copia[3], vv::shell::lugarActual(copia[2], copia[3]));
    } catch (const VvError &e) {
        ADD_FAILURE() << e.what();
    }
    vv::setGanchoCreacion({});
    EXPECT_EQ(atacados, (QSet<QString>{QStringLiteral(".vvtmp-/"), QStringLiteral(".vvant-/"), QStringLiteral(".vvtmp-")}));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("nou"));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("annex.txt"))), QByteArray("nou"));
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

} // namespace

namespace {

// The wait for a helper: one that ends is waited for however slow the machine; one that hangs or
// loops is killed within seconds of processor time, not minutes of clock. A launcher that waits on
// the real work (as xvfb-run does) is judged, when asked, by the work of everything below it.
struct CasoVigia {
    const char *nombre;
    const char *orden;
    bool termina;
    vvtest::Arbol arbol = vvtest::Arbol::SoloElHijo;
};

// A launcher idle for seconds while a process below it works in bursts, then ends.
constexpr const char *kTrabajoDebajo =
    "(k=0; while [ $k -lt 4 ]; do k=$((k+1)); sleep 0.4; j=0; while [ $j -lt 30000 ]; do j=$((j+1)); done; done); exit 0";

class VigiaHijoTest : public ::testing::TestWithParam<CasoVigia> {};

TEST_P(VigiaHijoTest, AHelperThatHangsOrLoopsIsKilledAndOneThatEndsIsWaitedFor)
{
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(GetParam().orden)});
    ASSERT_TRUE(p.waitForStarted(10000));
    EXPECT_EQ(bool(vvtest::terminaSinColgarse(p, std::chrono::seconds(1), std::chrono::seconds(2), GetParam().arbol)),
              GetParam().termina);
    EXPECT_EQ(p.state(), QProcess::NotRunning);
}

INSTANTIATE_TEST_SUITE_P(Casos, VigiaHijoTest,
                         ::testing::Values(CasoVigia{"Termina", "exit 0", true},
                                           CasoVigia{"TrabajaYTermina", "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done", true},
                                           CasoVigia{"EsperaSinFin", "exec sleep 600", false},
                                           CasoVigia{"GiraSinFin", "while :; do :; done", false},
                                           CasoVigia{"LanzadorDeUnTrabajoQueTermina", kTrabajoDebajo, true,
                                                     vvtest::Arbol::ConDescendientes},
                                           CasoVigia{"LanzadorQueSoloMiraASuHijo", kTrabajoDebajo, false},
                                           CasoVigia{"LanzadorDeUnTrabajoSinFin", "(while :; do :; done); exit 0", false,
                                                     vvtest::Arbol::ConDescendientes},
                                           CasoVigia{"LanzadorDeUnaEsperaSinFin", "(sleep 600); exit 0", false,
                                                     vvtest::Arbol::ConDescendientes}),
                         [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
