/*
 * Tests the atomic file module. A save goes through a temporary file that does not remain, and a
 * failed save leaves the old content. File modes are kept, or narrowed to the owner for owner-only
 * files, and leftover temporaries are recognised by their name pattern. Removers and
 * putInPlaceOver act only on the file whose identity they took. The entry queries classify any
 * kind of name without following links unless asked.
 */
#include "core/atomicfile.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(AtomicFileTest, ReplacesTheContentAndLeavesNoTemporaryFile)
{
    vvtest::TempProgramFolder folder;
    folder.write("a.bd", "old");
    vv::writeFileAtomically(folder.file("a.bd"), "new content");
    EXPECT_EQ(folder.read("a.bd"), QByteArray("new content"));
    // One listed file means the new content went in under the real name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"a.bd"});
}

TEST(AtomicFileTest, AFailedSaveLeavesWhatWasThereAndNoTemporary)
{
    // The last step cannot replace a folder that holds something: the save fails there.
    vvtest::TempProgramFolder folder;
    // This makes "a.qvd" a folder that is not empty, so the final rename onto it fails.
    folder.write("a.qvd/inside", "old");
    const QString path = folder.file("a.qvd");
    try {
        vv::writeFileAtomically(path, "new");
        ADD_FAILURE() << "no error";
    } catch (const VvError &e) {
        // startsWith allows further detail after the fixed message.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("No es pot crear el fitxer \"%1\".").arg(path)));
    }
    EXPECT_EQ(folder.read("a.qvd/inside"), QByteArray("old"));
    // Hidden is included so that a ".vvtmp-" leftover would show. "a.qvd" is a folder, so it is
    // not listed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(AtomicFileTest, ANameAtTheLengthLimitCanBeSaved)
{
    vvtest::TempProgramFolder folder;
    // Each ç takes two bytes: 125 × 2 + 4 = 254. Adding ".vvtmp-" and a "-" plus six characters,
    // as in the leftover pattern below, would pass 255 bytes.
    const QString name = QString(125, QChar(u'\u00e7')) + ".qvd"; // 254 bytes in UTF-8
    folder.write(name, "old");
    vv::writeFileAtomically(folder.file(name), "new");
    EXPECT_EQ(folder.read(name), QByteArray("new"));
    // One entry only, so no temporary is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFileTest, AMissingFolderIsAClearError)
{
    vvtest::TempProgramFolder folder;
    // A missing parent folder on writing and a missing file on reading both raise VvError.
    EXPECT_THROW(vv::writeFileAtomically(folder.path() + "/none/a.bd", "x"), VvError);
    EXPECT_THROW(vv::readWholeFile(folder.path() + "/none.bd"), VvError);
}

TEST(AtomicFileTest, OwnerOnlyFilesAreNotReadableByOthers)
{
    vvtest::TempProgramFolder folder;
    vv::writeOwnerOnlyFile(folder.file("conf.xml"), "<ini/>");
    const auto perms = QFileInfo(folder.file("conf.xml")).permissions();
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    // Neither group nor others may read the file, and others may not write it.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST(AtomicFileTest, AReplacedFileKeepsItsModeAndAnOwnerOnlyFileIsMendedToIt)
{
    vvtest::TempProgramFolder folder;
    folder.write("doc.qvd", "old");
    // Qt reports the User flags with the Owner ones when the test's user owns the file, so both
    // are set for the comparisons to match.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                    | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(folder.file("doc.qvd"), mode));
    vv::writeFileAtomically(folder.file("doc.qvd"), "new");
    // The replacement takes the old file's 0640 mode rather than a default.
    EXPECT_EQ(QFileInfo(folder.file("doc.qvd")).permissions(), mode);

    // An interface file found readable by others becomes the owner's alone when rewritten.
    folder.write("xml_envio.xml", "old");
    // The file starts readable by group and others; writeOwnerOnlyFile drops both and leaves 0600.
    ASSERT_TRUE(QFile::setPermissions(folder.file("xml_envio.xml"), mode | QFileDevice::ReadOther));
    vv::writeOwnerOnlyFile(folder.file("xml_envio.xml"), "<dades/>");
    EXPECT_EQ(QFileInfo(folder.file("xml_envio.xml")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(AtomicFileTest, OnlyOurOwnTemporaryNamesCountAsLeftovers)
{
    // The accepted names are ".vvtmp-", the file's name, "-", then exactly six letters or digits.
    // Three characters, a missing suffix, a "-" inside the suffix or anything before the prefix
    // are rejected.
    EXPECT_TRUE(vv::isOwnTemporaryName(".vvtmp-conf.bd-a1B2c3"));
    EXPECT_TRUE(vv::isOwnTemporaryName(QString::fromUtf8(".vvtmp-Sol·licitud.qvd-ZZZZZZ")));
    for (const char *n : {"conf.bd", ".vvtmp-", ".vvtmp-conf.bd", ".vvtmp-conf.bd-abc", "x.vvtmp-a-abcdef",
                          "conf.bd.a1B2c3", ".vvtmp-a-abc-de"})
        EXPECT_FALSE(vv::isOwnTemporaryName(QString::fromUtf8(n))) << n;
}

TEST(AtomicFileTest, TheRemoverDeletesOnScopeExitUnlessReleased)
{
    vvtest::TempProgramFolder folder;
    folder.write("t1", "x");
    folder.write("t2", "x");
    {
        vv::ScopedFileRemover a(folder.file("t1"));
        vv::ScopedFileRemover b(folder.file("t2"));
        // After release() the remover leaves its file alone.
        b.release();
    }
    EXPECT_FALSE(QFile::exists(folder.file("t1")));
    EXPECT_TRUE(QFile::exists(folder.file("t2")));
}

// The remover takes the file that has the name when it is made: one another program puts at the
// name since (a new file renamed over it) stays, and made where nothing is, it removes nothing.
TEST(AtomicFileTest, TheRemoverLeavesAFileAnotherProgramPutAtTheName)
{
    vvtest::TempProgramFolder folder;
    folder.write("t1", "ours");
    {
        vv::ScopedFileRemover a(folder.file("t1"));
        vv::ScopedFileRemover b(folder.file("t2"));
        folder.write("otro", "another program's");
        // Renaming over "t1" puts a different file object at the name, so remover a, which took
        // the old one, must leave it.
        ASSERT_EQ(std::rename(QFile::encodeName(folder.file("otro")).constData(), QFile::encodeName(folder.file("t1")).constData()), 0);
        // Nothing had the name when b was made, so b removes nothing, not even this later file.
        folder.write("t2", "another program's");
    }
    EXPECT_EQ(folder.read("t1"), QByteArray("another program's"));
    EXPECT_EQ(folder.read("t2"), QByteArray("another program's"));
}

} // namespace

namespace {

// A file put in place over a known one replaces that one only: whatever else has the name by
// then (saved anew, another file, nothing) stays, and the new file goes.
struct CasoReemplazo {
    // Also used as the case name by the generator passed to INSTANTIATE_TEST_SUITE_P.
    const char *nombre;
    // What happens to "a.qvd" between its identity being taken and the new file going in.
    void (*entretanto)(vvtest::TempProgramFolder &);
    // The return value expected from putInPlaceOver.
    bool reemplaza;
    QByteArray queda; // in "a.qvd" afterwards; empty for nothing
};

class PutInPlaceOverTest : public ::testing::TestWithParam<CasoReemplazo> {};

TEST_P(PutInPlaceOverTest, ReplacesOnlyTheFileItWasGiven)
{
    vvtest::TempProgramFolder folder;
    folder.write("a.qvd", "acordat");
    const QString path = folder.file("a.qvd");
    // The identity is taken before the temporary exists, and putInPlaceOver compares the name's
    // current file against it.
    const auto previo = vv::identidadDe(path);
    ASSERT_TRUE(previo);
    {
        vv::TemporaryFile nuevo = vv::writeTemporaryFile(path, "nou");
        // A failed ASSERT inside these lambdas returns only from the lambda; the test goes on and
        // is marked failed.
        GetParam().entretanto(folder);
        // The inner scope ends the TemporaryFile before the checks, which must find no temporary
        // left.
        EXPECT_EQ(nuevo.putInPlaceOver(path, *previo), GetParam().reemplaza);
    }
    EXPECT_EQ(folder.read("a.qvd"), GetParam().reemplaza ? QByteArray("nou") : GetParam().queda);
    EXPECT_EQ(QFileInfo::exists(path), GetParam().reemplaza || !GetParam().queda.isEmpty());
    // All kinds of entry, hidden ones included, so a leftover temporary or a moved-aside old file
    // would show.
    QStringList resto = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    resto.removeAll(QStringLiteral("a.qvd"));
    EXPECT_EQ(resto, QStringList()) << "neither the new file nor the old one is left under another name";
}

// EditedInPlace writes through the same file object, since WriteOnly truncates it, so the identity
// still matches. SavedAnew puts a new object at the name and Removed leaves none, and both refuse.
INSTANTIATE_TEST_SUITE_P(
    Casos, PutInPlaceOverTest,
    ::testing::Values(
        CasoReemplazo{"Unchanged", [](vvtest::TempProgramFolder &) {}, true, {}},
        CasoReemplazo{"EditedInPlace", [](vvtest::TempProgramFolder &f) { f.write("a.qvd", "editat"); }, true, {}},
        CasoReemplazo{"SavedAnew",
                      [](vvtest::TempProgramFolder &f) {
                          // Written before the old file goes, so "a.qvd" receives a different file
                          // object by rename.
                          f.write("b", "desat");
                          ASSERT_TRUE(QFile::remove(f.file("a.qvd")));
                          ASSERT_TRUE(QFile::rename(f.file("b"), f.file("a.qvd")));
                      },
                      false, "desat"},
        CasoReemplazo{"Removed", [](vvtest::TempProgramFolder &f) { ASSERT_TRUE(QFile::remove(f.file("a.qvd"))); },
                      false, {}}),
    [](const auto &i) { return std::string(i.param.nombre); });

} // namespace

namespace {

// Anything that has a name holds it, whatever it is: a link that points nowhere, a named pipe or
// a socket as much as a file or a folder. The name is looked at itself, never followed.
TEST(AtomicFileTest, AnythingOfAnyKindHoldsAName)
{
    vvtest::TempProgramFolder folder;
    folder.write("fitxer", "x");
    ASSERT_TRUE(QDir().mkpath(folder.file("carpeta")));
    // "enlloc" does not exist, so this link points nowhere.
    ASSERT_TRUE(QFile::link(folder.path() + QStringLiteral("/enlloc"), folder.path() + QStringLiteral("/penjat")));
    ASSERT_TRUE(QFile::link(folder.file("carpeta"), folder.path() + QStringLiteral("/enllac")));
    const QString canonada = folder.path() + QStringLiteral("/canonada");
    ASSERT_EQ(::mkfifo(QFile::encodeName(canonada).constData(), 0600), 0);
    const QString socol = folder.path() + QStringLiteral("/socol");
    // A bound Unix socket leaves a node in the file system that outlives closing the descriptor.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un adreca{};
    adreca.sun_family = AF_UNIX;
    const QByteArray nativo = QFile::encodeName(socol);
    // Strictly less, so the zeroed address keeps a terminating zero.
    ASSERT_LT(size_t(nativo.size()), sizeof adreca.sun_path);
    std::memcpy(adreca.sun_path, nativo.constData(), size_t(nativo.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&adreca), sizeof adreca), 0);
    ::close(fd);

    using vv::TipoEntrada;
    const std::pair<const char *, std::optional<TipoEntrada>> casos[] = {
        {"fitxer", TipoEntrada::Fichero},   {"carpeta", TipoEntrada::Carpeta}, {"penjat", TipoEntrada::Enlace},
        {"enllac", TipoEntrada::Enlace},    {"canonada", TipoEntrada::Otro},   {"socol", TipoEntrada::Otro},
        {"res", std::nullopt},              {"fitxer/dins", std::nullopt},
    };
    for (const auto &[nombre, tipo] : casos) {
        const QString ruta = folder.path() + QLatin1Char('/') + QLatin1String(nombre);
        SCOPED_TRACE(nombre);
        EXPECT_EQ(vv::hayEntrada(ruta), tipo.has_value());
        const auto e = vv::entradaDe(QFile::encodeName(ruta));
        // By default links are not followed, so both links report Enlace.
        EXPECT_EQ(e ? std::optional<TipoEntrada>(e->tipo) : std::nullopt, tipo);
    }
    // Following "enllac" reaches the folder, and its identity must match that of "carpeta" itself.
    const auto seguido = vv::entradaDe(QFile::encodeName(folder.path() + QStringLiteral("/enllac")), vv::Enlaces::Seguir);
    ASSERT_TRUE(seguido);
    EXPECT_EQ(seguido->tipo, TipoEntrada::Carpeta);
    EXPECT_TRUE(seguido->identidad.mismoObjeto(*vv::identidadDe(folder.file("carpeta"))));
}

} // namespace
