#include "core/carpeta.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vv::Carpeta;

// Restores the hook when the test ends, also on a failed assertion.
struct Gancho {
    explicit Gancho(vv::GanchoCarpeta g) : previo(vv::setGanchoCarpeta(std::move(g))) {}
    ~Gancho() { vv::setGanchoCarpeta(std::move(previo)); }
    vv::GanchoCarpeta previo;
};

QStringList contenido(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder is reached only as a folder: a link at its name (wherever it points), a file, or a
// name that is not one entry are refused.
TEST(CarpetaTest, OpensOnlyAFolderThatIsOneEntryInside)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/A/f", "x");
    programa.write("docs/fitxer", "x");
    programa.write("fora/f", "x");
    ASSERT_TRUE(QFile::link(programa.file("fora"), programa.path() + "/docs/enllac"));
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    ASSERT_TRUE(docs.abierta());
    const struct {
        const char *nombre;
        int error;
    } casos[] = {{"A", 0}, {"enllac", ENOTDIR}, {"fitxer", ENOTDIR}, {"res", ENOENT},
                 {"..", EINVAL}, {".", EINVAL}, {"A/..", EINVAL}, {"", EINVAL}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Carpeta sub = docs.sub(QString::fromUtf8(c.nombre));
        EXPECT_EQ(sub.abierta(), c.error == 0);
        EXPECT_EQ(sub.error(), c.error);
    }
    EXPECT_FALSE(Carpeta::abrir(programa.path() + "/docs/enllac").abierta());
    EXPECT_TRUE(Carpeta::abrir(programa.path() + "/docs/enllac", vv::Enlaces::Seguir).abierta());
}

// The folder given to a link after it was opened: every delete, write and rename still happens
// in the folder that was opened, and nothing where the link points is touched.
TEST(CarpetaTest, AFolderSwappedForALinkAfterItWasOpenedLeadsNowhereElse)
{
    vvtest::TempProgramFolder programa;
    for (const char *f : {"docs/A/a", "docs/A/b", "docs/A/sub/c", "fora/a", "fora/b", "fora/sub/c"})
        programa.write(QString::fromUtf8(f), "original");
    const QString a = programa.path() + "/docs/A";
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    const Carpeta carpeta = docs.sub("A");
    ASSERT_TRUE(carpeta.abierta());
    ASSERT_TRUE(QFile::rename(a, programa.path() + "/docs/apartada"));
    ASSERT_TRUE(QFile::link(programa.file("fora"), a));
    EXPECT_FALSE(carpeta.sigueEnSuRuta());

    EXPECT_TRUE(carpeta.borrar("a"));
    EXPECT_TRUE(carpeta.borrarTodo("sub"));
    carpeta.escribir("b", "nou");
    ASSERT_TRUE(carpeta.renombrar("b", "b2"));
    EXPECT_EQ(contenido(programa.path() + "/docs/apartada"), QStringList{"b2"});
    EXPECT_EQ(programa.read("docs/apartada/b2"), QByteArray("nou"));
    EXPECT_EQ(contenido(programa.file("fora")), (QStringList{"a", "b", "sub"}));
    for (const char *f : {"fora/a", "fora/b", "fora/sub/c"})
        EXPECT_EQ(programa.read(QString::fromUtf8(f)), QByteArray("original")) << f;
}

// A whole tree goes, links in it removed themselves, never followed; a link at the name itself
// goes alone.
TEST(CarpetaTest, RemovingATreeNeverFollowsItsLinks)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/A/a", "x");
    programa.write("docs/A/sub/b", "x");
    programa.write("fora/f", "guardat");
    ASSERT_TRUE(QFile::link(programa.file("fora"), programa.path() + "/docs/A/sub/enllac"));
    ASSERT_TRUE(QFile::link(programa.file("fora"), programa.path() + "/docs/B"));
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    EXPECT_TRUE(docs.borrarTodo("A"));
    EXPECT_TRUE(docs.borrarTodo("B"));
    EXPECT_TRUE(docs.borrarTodo("res"));
    EXPECT_EQ(contenido(programa.path() + "/docs"), QStringList());
    EXPECT_EQ(programa.read("fora/f"), QByteArray("guardat"));
}

// Only plain files go; the kept name, folders and links stay.
TEST(CarpetaTest, RemovingTheFilesButOneLeavesEverythingElse)
{
    vvtest::TempProgramFolder programa;
    for (const char *f : {"docs/A/memoria.pdf", "docs/A/vell.pdf", "docs/A/.ocult", "docs/A/sub/c", "fora/f"})
        programa.write(QString::fromUtf8(f), "x");
    ASSERT_TRUE(QFile::link(programa.file("fora/f"), programa.path() + "/docs/A/enllac"));
    const Carpeta a = Carpeta::abrir(programa.path() + "/docs/A");
    EXPECT_TRUE(a.borrarFicherosSalvo("memoria.pdf"));
    EXPECT_EQ(contenido(programa.path() + "/docs/A"), (QStringList{"enllac", "memoria.pdf", "sub"}));
    EXPECT_EQ(programa.read("fora/f"), QByteArray("x"));
}

// A delete of a file looked at earlier takes that file only: whatever has the name by then
// (saved anew, another folder) stays as it is, under its name.
TEST(CarpetaTest, DeletesOnlyTheFileThatWasLookedAt)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/Doc1.qvd", "vell");
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    const auto vell = docs.entrada("Doc1.qvd");
    ASSERT_TRUE(vell);
    programa.write("docs/nou", "nou");
    ASSERT_EQ(::rename(QFile::encodeName(programa.file("docs/nou")).constData(),
                       QFile::encodeName(programa.file("docs/Doc1.qvd")).constData()),
              0);
    EXPECT_FALSE(docs.borrarSiEs("Doc1.qvd", vell->identidad));
    EXPECT_EQ(errno, ESTALE);
    EXPECT_EQ(contenido(programa.path() + "/docs"), QStringList{"Doc1.qvd"});
    EXPECT_EQ(programa.read("docs/Doc1.qvd"), QByteArray("nou"));

    const auto nou = docs.entrada("Doc1.qvd");
    ASSERT_TRUE(nou);
    EXPECT_TRUE(docs.borrarSiEs("Doc1.qvd", nou->identidad));
    EXPECT_EQ(contenido(programa.path() + "/docs"), QStringList());
}

// Reads and creates never wait and never go through a link: a pipe, a folder or a link is
// refused at once, and a new file is made only where nothing has the name.
TEST(CarpetaTest, OpensOnlyPlainFilesAndCreatesOnlyNewOnes)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/f", "contingut");
    programa.write("docs/sub/x", "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(programa.path() + "/docs/canonada").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(programa.file("docs/f"), programa.path() + "/docs/enllac"));
    ASSERT_TRUE(QFile::link(programa.path() + "/enlloc", programa.path() + "/docs/penjat"));
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    EXPECT_EQ(docs.leer("f"), QByteArray("contingut"));
    EXPECT_THROW(docs.leer("canonada"), vv::FicheroNoNormal);
    EXPECT_THROW(docs.leer("enllac"), vv::FicheroNoNormal);
    try {
        docs.leer("sub");
        ADD_FAILURE() << "a folder was read";
    } catch (const VvError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("No es pot obrir el fitxer")));
    }
    EXPECT_THROW(docs.leer("f", 3), vv::FicheroDesmesurado);

    for (const char *ocupat : {"f", "enllac", "penjat", "canonada"}) {
        SCOPED_TRACE(ocupat);
        EXPECT_FALSE(docs.crear(QString::fromUtf8(ocupat)).valido());
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_FALSE(QFileInfo::exists(programa.path() + "/enlloc")) << "created through the dangling link";
    EXPECT_TRUE(docs.crear("nou").valido());
    EXPECT_FALSE(docs.renombrar("nou", "f"));
    EXPECT_EQ(programa.read("docs/f"), QByteArray("contingut"));
}

// A copy reads only a plain file, writes only a new one, and leaves nothing behind when it
// cannot finish.
TEST(CarpetaTest, ACopyReadsAPlainFileIntoANewOneOrLeavesNothing)
{
    vvtest::TempProgramFolder programa;
    programa.write("de/f", "contingut");
    programa.write("cap/ja", "hi era");
    ASSERT_EQ(::mkfifo(QFile::encodeName(programa.path() + "/de/canonada").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(programa.file("de/f"), programa.path() + "/de/enllac"));
    const Carpeta de = Carpeta::abrir(programa.path() + "/de");
    const Carpeta cap = Carpeta::abrir(programa.path() + "/cap");
    const struct {
        const char *origen, *destino;
        qint64 limite;
        int error;
        bool enDestino;
    } casos[] = {{"canonada", "x", -1, EINVAL, false}, {"enllac", "x", -1, ELOOP, false},
                 {"res", "x", -1, ENOENT, false},      {"f", "ja", -1, EEXIST, true},
                 {"f", "x", 4, EFBIG, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.origen);
        bool enDestino = !c.enDestino;
        EXPECT_FALSE(de.copiar(QString::fromUtf8(c.origen), cap, QString::fromUtf8(c.destino), c.limite, 0666,
                               &enDestino));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(enDestino, c.enDestino);
        EXPECT_EQ(contenido(programa.path() + "/cap"), QStringList{"ja"});
    }
    EXPECT_EQ(programa.read("cap/ja"), QByteArray("hi era"));
    EXPECT_TRUE(de.copiar("f", cap, "x", 9));
    EXPECT_EQ(programa.read("cap/x"), QByteArray("contingut"));
}

// A private temporary folder goes with everything in it, and never through a link in it.
TEST(CarpetaTest, ATemporaryFolderGoesWithWhatItHoldsOnly)
{
    vvtest::TempTemporaryFolder tmp;
    vvtest::TempProgramFolder programa;
    programa.write("fora/f", "guardat");
    QString ruta;
    {
        const vv::CarpetaTemporal t;
        ASSERT_TRUE(t.carpeta().abierta());
        ruta = t.carpeta().ruta();
        EXPECT_TRUE(ruta.startsWith(tmp.path()));
        EXPECT_EQ(QFileInfo(ruta).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        t.carpeta().escribir("a", "x");
        ASSERT_TRUE(t.carpeta().crearCarpeta("sub"));
        ASSERT_TRUE(QFile::link(programa.file("fora"), t.ruta("sub/enllac")));
    }
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_FALSE(QFileInfo(ruta).isSymLink());
    EXPECT_EQ(programa.read("fora/f"), QByteArray("guardat"));
}

// The hook sees every delete before it is made, with the folder it is made in.
TEST(CarpetaTest, TheHookSeesEachDeleteBeforeItHappens)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/a", "x");
    QStringList vistos;
    Gancho g([&](const Carpeta &c, const QString &nombre, vv::OperacionCarpeta op) {
        vistos << c.ruta(nombre) + (op == vv::OperacionCarpeta::Borrar ? " -" : " >")
                      + (QFileInfo::exists(c.ruta(nombre)) ? " hi és" : " no hi és");
    });
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    ASSERT_TRUE(docs.renombrar("a", "b"));
    ASSERT_TRUE(docs.borrar("b"));
    EXPECT_EQ(vistos, (QStringList{docs.ruta("a") + " > hi és", docs.ruta("b") + " - hi és"}));
}

} // namespace
