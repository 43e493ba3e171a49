// What the user is told when a file cannot be read or written: what failed, then the cause, in
// Catalan; and files of ours that are damaged or far too large.
#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/codelists.h"
#include "core/fileutil.h"
#include "core/identidad.h"
#include "core/ini.h"
#include "core/programfolder.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "core/widgets/visortexto.h"
#include "tests/common/canonada.h"
#include "tests/common/discople.h"
#include "tests/common/socol.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <memory>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using vv::OperacionFichero;

// One errno and operation, the text causaFallo's result must hold, and whether the quoted path is
// the file or its folder.
struct CasoCausa {
    int errnum;
    OperacionFichero op;
    const char *conte; // the Catalan cause holds this, with the file or folder it names
    // True when the cause quotes the folder holding the file; in the cases below every write names
    // the folder and every read the file.
    bool nombraCarpeta;
};

class CausaFalloTest : public ::testing::TestWithParam<CasoCausa> {};

TEST_P(CausaFalloTest, SaysWhatHappenedInCatalanNamingTheFileOrItsFolder)
{
    const CasoCausa c = GetParam();
    // The middle dot checks that a non-ASCII path survives into the quoted text.
    const QString ruta = QStringLiteral("/carpeta/Sol·licituds/Doc.qvd");
    const QString causa = vv::causaFallo(c.errnum, ruta, c.op);
    EXPECT_TRUE(causa.contains(QString::fromUtf8(c.conte))) << causa.toStdString();
    // With nombraCarpeta the expected quoted path is the parent of ruta, otherwise ruta itself.
    EXPECT_TRUE(causa.contains(c.nombraCarpeta ? QStringLiteral("\"/carpeta/Sol·licituds\"") : "\"" + ruta + "\""))
        << causa.toStdString();
}

// Names are built from the index as well as the errno, so the repeated EACCES, EPERM and ENOENT
// cases still get distinct names.
INSTANTIATE_TEST_SUITE_P(
    Errors, CausaFalloTest,
    ::testing::Values(CasoCausa{ENOSPC, OperacionFichero::Escribir, "és ple", true},
                      CasoCausa{EDQUOT, OperacionFichero::Escribir, "és ple", true},
                      CasoCausa{EACCES, OperacionFichero::Escribir, "No té permís per escriure a la carpeta", true},
                      CasoCausa{EPERM, OperacionFichero::Escribir, "No té permís per escriure a la carpeta", true},
                      CasoCausa{EACCES, OperacionFichero::Leer, "No té permís per llegir el fitxer", false},
                      CasoCausa{EROFS, OperacionFichero::Escribir, "només lectura", true},
                      CasoCausa{ENOENT, OperacionFichero::Leer, "no existeix", false},
                      CasoCausa{ENOENT, OperacionFichero::Escribir, "no existeix", true},
                      CasoCausa{EISDIR, OperacionFichero::Leer, "és una carpeta", false}),
    [](const auto &info) { return vvtest::nombreCaso(info.index, QString::number(info.param.errnum)); });

TEST(CausaFalloTest, AnErrorWithoutAReadingOfItsOwnGivesTheSystemsReason)
{
    // ESTALE has no Catalan reading here, so the expected text is the fixed prefix, the system's
    // strerror in the local encoding, and a closing period.
    EXPECT_EQ(vv::causaFallo(ESTALE, QStringLiteral("/a/b"), OperacionFichero::Escribir),
              QString::fromUtf8("El sistema ha respost: ") + QString::fromLocal8Bit(std::strerror(ESTALE)) + ".");
}

// What failed and why, in Catalan: no system text in English goes before the cause.
struct CasoTexto {
    // Printed in place of the whole case by PrintTo below.
    const char *nombre;
    // Builds the error when called, so each run of the test makes its own.
    std::function<VvError()> error;
    const char *texto;
};

void PrintTo(const CasoTexto &c, std::ostream *os) { *os << c.nombre; }

class TextoFalloTest : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoFalloTest, SaysWhatFailedInCatalanWithTheCauseOnTheNextLine)
{
    const VvError e = GetParam().error();
    EXPECT_EQ(e.text(), QString::fromUtf8(GetParam().texto));
    // The detail is all that follows the first newline; for the case with errno 0 the text has no
    // newline, so the detail must be empty.
    EXPECT_EQ(e.detail(), e.text().section(QLatin1Char('\n'), 1));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoFalloTest,
    ::testing::Values(
        CasoTexto{"OpenMissing", [] { return vv::errorFichero("/a/b.pdf", ENOENT, OperacionFichero::Leer); },
                  "No es pot obrir el fitxer \"/a/b.pdf\".\nEl fitxer \"/a/b.pdf\" no existeix."},
        CasoTexto{"CreateOnAFullDisk", [] { return vv::errorFichero("/a/b.qvd", ENOSPC, OperacionFichero::Escribir); },
                  "No es pot crear el fitxer \"/a/b.qvd\".\nEl disc on es troba la carpeta \"/a\" és ple. "
                  "Alliberi espai al disc i torni-ho a provar."},
        CasoTexto{"FolderNotAllowed", [] { return vv::errorCarpeta("/a/Doc", EACCES); },
                  "No es pot crear la carpeta \"/a/Doc\".\nNo té permís per escriure a la carpeta \"/a\"."},
        CasoTexto{"FolderTaken", [] { return vv::errorCarpeta("/a/Doc", EEXIST); },
                  "No es pot crear la carpeta \"/a/Doc\".\nJa existeix un fitxer o una carpeta amb el nom \"/a/Doc\"."},
        CasoTexto{"NoCauseGiven", [] { return vv::errorFichero("/a/b.qvd", 0, OperacionFichero::Escribir); },
                  "No es pot crear el fitxer \"/a/b.qvd\"."}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(FallosFicheroTest, AFileThatVanishedIsSaidToBeMissingInCatalan)
{
    vvtest::TempProgramFolder folder;
    // Nothing is written at this path, so reading it meets a missing file.
    const QString ruta = folder.path() + QStringLiteral("/memoria.pdf");
    try {
        vv::readWholeFile(ruta);
        FAIL() << "no error";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("No es pot obrir el fitxer \"%1\".\n").arg(ruta)
                                + QString::fromUtf8("El fitxer \"") + ruta + QString::fromUtf8("\" no existeix."));
        EXPECT_EQ(e.detail(), e.text().section(QLatin1Char('\n'), 1));
    }
}

// ---- A full disk ----

class DiscoPleTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // Without a mountable small file system the whole case is skipped rather than failed.
        if (!disco.ok())
            GTEST_SKIP() << "cannot mount a small file system here";
        // Saves and settings then land on the small disk; TearDown resets the folder so later
        // tests are unaffected.
        vv::setProgramFolder(disco.path());
        QDir().mkpath(disco.path() + QStringLiteral("/Sol·licituds"));
    }
    void TearDown() override { vv::setProgramFolder({}); }

    vvtest::DiscoPle disco{1024};
};

// A document too large for what is left, whatever little is left: 4 to 68 KB gave "Unknown
// error" (the write was cut short), only 0 KB the system's own reason.
TEST_P(DiscoPleTest, ASaveOnAFullDiskSaysSoKeepsTheOldFileAndLeavesNothing)
{
    const QString ruta = disco.path() + QStringLiteral("/Sol·licituds/Doc.qvd");
    vv::XmlDocument doc = vv::FicheroDatos::newSolicitudDocument("DIR19", "23/07/2019", "1.0");
    vv::FicheroDatos::saveEncryptedDocument(doc, ruta);
    // The old file's bytes and the disk's listing are kept to prove the failed save touched
    // neither.
    const QByteArray antes = vv::readWholeFile(ruta);
    const QStringList contingut = disco.contingut();

    vv::XmlDocument gran = vv::FicheroDatos::newSolicitudDocument("DIR19", "23/07/2019", "1.0");
    // A 150 KB hash makes the document larger than the most space any case leaves free.
    vv::FicheroDatos::GetSolicitud(gran).Get_Cabecera().Set_Hash(QString(150 * 1024, QLatin1Char('A')));
    // Leaves as many KB free as the case's parameter.
    disco.omplir(GetParam());
    try {
        vv::FicheroDatos::saveEncryptedDocument(gran, ruta);
        FAIL() << "saved on a full disk";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("No es pot crear el fitxer \"%1\".\n").arg(ruta)))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("és ple"))) << e.text().toStdString();
        // No English system text may reach the user, whether the write was cut short or refused
        // outright.
        EXPECT_FALSE(e.text().contains(QStringLiteral("Unknown error")));
        EXPECT_FALSE(e.text().contains(QStringLiteral("No space left on device")));
    }
    EXPECT_EQ(vv::readWholeFile(ruta), antes);
    // An unchanged listing shows no partial or temporary file was left behind.
    EXPECT_EQ(disco.contingut(), contingut);

    disco.alliberar();
    // Once space is freed the same save must succeed and reload in full, so the earlier failure
    // came from space alone.
    vv::FicheroDatos::saveEncryptedDocument(gran, ruta);
    vv::XmlDocument leido = vv::FicheroDatos::loadEncryptedDocument(ruta);
    EXPECT_EQ(vv::FicheroDatos::GetSolicitud(leido).Get_Cabecera().Get_Hash().size(), 150 * 1024);
}

TEST_P(DiscoPleTest, ASettingsChangeOnAFullDiskSaysSoAndKeepsTheOldSettings)
{
    const QString conf = disco.path() + QStringLiteral("/conf.bd");
    vv::XmlDocument ajustes;
    vv::GetIni(ajustes).Get_Java().Set_Valor(QStringLiteral("/usr/bin/java"));
    vv::writeSettings(ajustes, conf);
    const QByteArray antes = vv::readWholeFile(conf);
    disco.omplir(GetParam());
    // Always beyond the space left: for 68 KB free the value is 68 * 1024 + 8192 = 77824 bytes.
    const QString valor(GetParam() * 1024 + 8192, QLatin1Char('p'));
    try {
        vv::changeSettings([&](vv::TXMLIniType ini) { ini.Get_Proxy().Set_Server(valor); }, conf);
        FAIL() << "saved on a full disk";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8("és ple"))) << e.text().toStdString();
    }
    EXPECT_EQ(vv::readWholeFile(conf), antes);
    // Only the folder made in SetUp and the old settings file may remain.
    EXPECT_EQ(disco.contingut(), (QStringList{QStringLiteral("Sol·licituds"), QStringLiteral("conf.bd")}));
    disco.alliberar();
    vv::changeSettings([&](vv::TXMLIniType ini) { ini.Get_Proxy().Set_Server(valor); }, conf);
    vv::XmlDocument despres = vv::readSettings(conf);
    EXPECT_EQ(vv::GetIni(despres).Get_Proxy().Get_Server(), valor);
}

// The KB left free on the small disk in each case; PorValor names each case by its value.
INSTANTIATE_TEST_SUITE_P(KbLliures, DiscoPleTest, ::testing::Values(0, 4, 20, 40, 60, 68), vvtest::PorValor());

// ---- Damaged and oversized files of ours ----

class FicheroPropioTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder folder;

    // A file of `bytes` bytes that takes no room on disk.
    QString disperso(const QString &relativa, qint64 bytes)
    {
        const QString ruta = folder.file(relativa);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));
        return ruta;
    }
};

TEST_F(FicheroPropioTest, DamagedOrEmptyFilesAreNamedAsDamagedOnce)
{
    // An empty list file must be reported as damaged.
    folder.write(QStringLiteral("Llistats/cnae.bd"), QByteArray());
    const QString cnae = vv::codeListPath(QStringLiteral("cnae"));
    EXPECT_EQ(vvtest::textoDelFallo([] { vv::CargarListado(QStringLiteral("cnae")); }), vv::textoFicheroMalmes(cnae));

    const QString conf = folder.file(QStringLiteral("conf.bd"));
    // Each text is encrypted properly, so the damage lies in the content, and the settings reader
    // must still call it damaged.
    for (const QByteArray &plano : {QByteArray("<ini><proxy>"), QByteArray("\xff\xfe<ini/>"), QByteArray("<solicitud/>")}) {
        vv::TCrypto().encryptToFile(plano, conf);
        EXPECT_EQ(vvtest::textoDelFallo([] { vv::readSettings(); }), vv::textoFicheroMalmes(conf)) << plano.constData();
    }
    // A hundred plain bytes are not an encrypted document.
    folder.write(QStringLiteral("Sol·licituds/Doc.qvd"), QByteArray(100, 'x'));
    const QString doc = folder.file(QStringLiteral("Sol·licituds/Doc.qvd"));
    EXPECT_EQ(vvtest::textoDelFallo([&] { vv::FicheroDatos::loadEncryptedDocument(doc); }), vv::textoFicheroMalmes(doc));
    EXPECT_TRUE(vv::textoFicheroMalmes(doc).contains(QString::fromUtf8("malmès")));
}

TEST_F(FicheroPropioTest, FilesFarLargerThanAnyOfTheirKindAreRefusedAsDamaged)
{
    // One byte over each kind's limit is enough to be refused.
    const QString doc = disperso(QStringLiteral("Sol·licituds/Gran.qvd"), vv::kLimiteDocumento + 1);
    EXPECT_EQ(vvtest::textoDelFallo([&] { vv::FicheroDatos::loadEncryptedDocument(doc); }), vv::textoFicheroMalmes(doc));
    const QString conf = disperso(QStringLiteral("conf.bd"), vv::kLimiteAjustes + 1);
    EXPECT_EQ(vvtest::textoDelFallo([] { vv::readSettings(); }), vv::textoFicheroMalmes(conf));
    const QString llista = disperso(QStringLiteral("Llistats/IAE98.bd"), vv::kLimiteLlista + 1);
    EXPECT_EQ(vvtest::textoDelFallo([] { vv::CargarListado(QStringLiteral("IAE98")); }), vv::textoFicheroMalmes(llista));
    // Decrypting the oversized list directly is refused with the same text.
    EXPECT_EQ(vvtest::textoDelFallo([&] { vv::TCrypto().decryptFile(llista); }), vv::textoFicheroMalmes(llista));
}

// A 1 GB document took 3 GB and many seconds before its message: it is refused unread, within
// a memory budget far below its size.
TEST_F(FicheroPropioTest, AHugeDocumentIsRefusedWithoutBeingRead)
{
    // The threadsafe style runs the child afresh, so the memory limit set inside it never reaches
    // the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A sparse file of 1 << 30 bytes, that is 1 GiB.
    const QString doc = disperso(QStringLiteral("Sol·licituds/Enorme.qvd"), qint64(1) << 30);
    const auto leerConMemoriaLimitada = [&] {
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 vmKb = 0;
        // Reads the process's current virtual size in kB; if the status file cannot be read it
        // stays 0 and the limit is 256 MB in all.
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &l : status.readAll().split('\n'))
                if (l.startsWith("VmSize:"))
                    vmKb = l.mid(7).trimmed().split(' ').first().toLongLong();
        // Current size plus 256 * 1024 kB, turned into bytes: reading the 1 GiB file would exceed
        // it.
        const rlim_t limite = rlim_t(vmKb + 256 * 1024) * 1024;
        const rlimit r{limite, limite};
        setrlimit(RLIMIT_AS, &r);
        const QString t = vvtest::textoDelFallo([&] { vv::FicheroDatos::loadEncryptedDocument(doc); });
        // Exits with 0 only when the damaged-file text came back; any other text, or an allocation
        // failure, gives a different exit.
        std::exit(t == vv::textoFicheroMalmes(doc) ? 0 : 1);
    };
    EXPECT_EXIT(leerConMemoriaLimitada(),
        ::testing::ExitedWithCode(0), "");
}

// ---- Names that stand for no plain file ----

// What stands at the name: each is refused at once, before anything waits on it or reads it, and
// the refusal says what it is.
struct CasoNoNormal {
    // Printed by PrintTo as the case's name.
    const char *nombre;
    const char *que; // how the refusal names it
    // Puts it at `ruta`; keeps in `viva` what must live as long as the test.
    std::function<bool(const QString &ruta, std::shared_ptr<void> &viva)> poner;
};
void PrintTo(const CasoNoNormal &c, std::ostream *os) { *os << c.nombre; }

class NoNormalTest : public ::testing::TestWithParam<CasoNoNormal> {};

TEST_P(NoNormalTest, IsRefusedAtOnceSayingWhatItIs)
{
    vvtest::TempProgramFolder folder;
    const QString ruta = folder.file(QStringLiteral("fitxer.qvd"));
    std::shared_ptr<void> viva;
    ASSERT_TRUE(GetParam().poner(ruta, viva));
    try {
        // Read with the document limit, so a device that never ends would stop at that limit
        // rather than fill all memory.
        vv::readWholeFile(ruta, vv::kLimiteDocumento);
        ADD_FAILURE() << "read";
    } catch (const vv::FicheroNoNormal &e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("El fitxer \"") + ruta + QString::fromUtf8("\" no és un fitxer normal (")
                                + QString::fromUtf8(GetParam().que) + QString::fromUtf8(") i no es pot llegir."));
    } catch (const VvError &e) {
        ADD_FAILURE() << e.text().toStdString();
    }
}

// Makes a named pipe at `ruta` and stores it in `viva`, so it lives as long as the test.
std::shared_ptr<vvtest::Canonada> canonadaA(const QString &ruta, std::shared_ptr<void> &viva)
{
    auto c = std::make_shared<vvtest::Canonada>(ruta);
    viva = c;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Noms, NoNormalTest,
    ::testing::Values(
        CasoNoNormal{"NamedPipe", "és una canonada amb nom",
                     [](const QString &ruta, std::shared_ptr<void> &viva) { return canonadaA(ruta, viva)->ok(); }},
        // A link is judged by what it leads to.
        CasoNoNormal{"LinkToANamedPipe", "és una canonada amb nom",
                     [](const QString &ruta, std::shared_ptr<void> &viva) {
                         // The pipe sits beside the tested name, and the tested name becomes a
                         // link to it.
                         const auto c = canonadaA(ruta + QStringLiteral(".tub"), viva);
                         return c->ok() && QFile::link(c->ruta(), ruta);
                     }},
        CasoNoNormal{"Socket", "és un sòcol",
                     [](const QString &ruta, std::shared_ptr<void> &viva) {
                         auto s = std::make_shared<vvtest::Socol>(ruta);
                         viva = s;
                         return s->ok();
                     }},
        // A device that never ends: read, it would fill the memory up to the limit.
        CasoNoNormal{"LinkToADevice", "és un dispositiu",
                     [](const QString &ruta, std::shared_ptr<void> &) {
                         return QFile::link(QStringLiteral("/dev/zero"), ruta);
                     }}),
    [](const auto &i) { return std::string(i.param.nombre); });

// Each file of ours that the program reads from a place a user may put anything, replaced by a
// named pipe: the reader refuses it at once and says so, never waits for a writer.
struct CasoLector {
    const char *nombre;
    const char *relativa;
    // Runs the program's own reader on the pipe at `ruta`.
    std::function<void(const QString &ruta)> leer;
    // What is told, when not textoFicheroNoNormal of the file.
    std::function<QString(const QString &ruta)> texto = {};
};
void PrintTo(const CasoLector &c, std::ostream *os) { *os << c.nombre; }

class CanonadaLectorTest : public ::testing::TestWithParam<CasoLector> {};

TEST_P(CanonadaLectorTest, ANamedPipeInPlaceOfTheFileIsRefusedAtOnceSayingSo)
{
    vvtest::TempProgramFolder folder;
    const QString ruta = folder.file(QString::fromUtf8(GetParam().relativa));
    vvtest::Canonada canonada(ruta);
    ASSERT_TRUE(canonada.ok());
    // textoDelFallo returns the text of the failure raised by the reader.
    EXPECT_EQ(vvtest::textoDelFallo([&] { GetParam().leer(ruta); }),
              GetParam().texto ? GetParam().texto(ruta) : vv::textoFicheroNoNormal(ruta));
}

INSTANTIATE_TEST_SUITE_P(
    Lectors, CanonadaLectorTest,
    ::testing::Values(
        CasoLector{"Settings", "conf.bd", [](const QString &) { vv::readSettings(); }},
        CasoLector{"SettingsPlainCopy", "conf.bd", [](const QString &) { vv::PlainSettingsCopy copia; }},
        CasoLector{"List", "Llistats/cnae.bd", [](const QString &) { vv::CargarListado(QStringLiteral("cnae")); }},
        CasoLector{"Document", "Sol·licituds/Doc.qvd",
                   [](const QString &ruta) { vv::FicheroDatos::loadEncryptedDocument(ruta); }},
        // Opening a document, duplicating or renaming to it, saving it: its lock file first.
        CasoLector{"DocumentLock", "Sol·licituds/.Doc.qvd.lock",
                   [](const QString &) {
                       // Constructing the lock is enough, since it reaches its lock file, the
                       // pipe, before anything else.
                       vv::BloqueoDocumento b(vv::identidad::ficheroSolicitud(QStringLiteral("Doc")),
                                              QStringLiteral("Doc"));
                   },
                   [](const QString &ruta) { return vv::textoBloqueoNoNormal(ruta, vv::TipoNoNormal::Canonada); }},
        CasoLector{"Template", "Plantillas/VEVERIVOV19_formulari_pag1.bd",
                   [](const QString &ruta) { vv::TCrypto().decryptFile(ruta); }},
        CasoLector{"HelpText", "Ajuda/ajuda_sensecodi.rvf", [](const QString &ruta) { vv::leerFicheroAyuda(ruta); }}),

    [](const auto &i) { return std::string(i.param.nombre); });

} // namespace
