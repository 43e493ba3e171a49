#include "core/carpeta.h"

#include "core/vverror.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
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

// Thrown by a hook where the program is to be taken as killed: what stands on disk then is what a
// kill at that moment leaves.
struct Matado {};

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

// A copy keeps the holes of its source: a sparse file of 1 GB with a little data takes no more
// disk in the copy than in the source, whatever lies where, and reads the same.
TEST(CarpetaTest, ACopyKeepsTheHolesOfItsSource)
{
    vvtest::TempProgramFolder programa;
    constexpr qint64 kTamano = qint64(1) << 30;
    const struct {
        const char *caso;
        std::vector<qint64> datos; // where a piece of data lies; the rest is a hole
    } casos[] = {{"a hole at the end", {0}},
                 {"a hole at the start", {kTamano - 5}},
                 {"data between holes", {qint64(300) << 20, qint64(700) << 20}},
                 {"no data", {}}};
    ASSERT_TRUE(QDir().mkpath(programa.path() + "/de"));
    const Carpeta de = Carpeta::abrir(programa.path() + "/de");
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString nombre = QString::number(++n);
        programa.write("de/" + nombre, {});
        {
            const int fd = ::open(QFile::encodeName(programa.file("de/" + nombre)).constData(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, kTamano), 0);
            for (const qint64 en : c.datos)
                ASSERT_EQ(::pwrite(fd, "dades", 5, en), 5);
            ::close(fd);
        }
        ASSERT_TRUE(QDir().mkpath(programa.path() + "/a"));
        const Carpeta a = Carpeta::abrir(programa.path() + "/a");
        ASSERT_TRUE(de.copiar(nombre, a, nombre));
        struct stat origen {}, copia {};
        ASSERT_EQ(::stat(QFile::encodeName(programa.file("de/" + nombre)).constData(), &origen), 0);
        ASSERT_EQ(::stat(QFile::encodeName(programa.file("a/" + nombre)).constData(), &copia), 0);
        EXPECT_EQ(copia.st_size, kTamano);
        // Blocks of 512 bytes: no more than the source's, and far from a filled gigabyte.
        EXPECT_LE(copia.st_blocks, origen.st_blocks + 16);
        EXPECT_LT(qint64(copia.st_blocks) * 512, qint64(1) << 20);
        const int fd = ::open(QFile::encodeName(programa.file("a/" + nombre)).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        for (const qint64 en : c.datos) {
            char leido[5] = {};
            EXPECT_EQ(::pread(fd, leido, 5, en), 5);
            EXPECT_EQ(QByteArray(leido, 5), QByteArray("dades"));
        }
        ::close(fd);
        ASSERT_TRUE(a.borrar(nombre));
        ASSERT_TRUE(de.borrar(nombre));
    }
}

// A destination that takes less than it is given (a file size limit reached half way through a
// block) is written on from where it stopped; what it then refuses fails the copy, never a copy
// that claims to be whole with a gap in it. The limit is lifted once the destination has reached
// it, so that a copy that went on past the short write would finish.
TEST(CarpetaTest, AShortWriteIsWrittenOnOrTheCopyFails)
{
    vvtest::TempProgramFolder programa;
    QByteArray datos(200000, Qt::Uninitialized);
    for (int i = 0; i < datos.size(); ++i)
        datos[i] = char('a' + i % 23);
    programa.write("de/f", datos);
    ASSERT_TRUE(QDir().mkpath(programa.path() + "/a"));
    const int origen = ::open(QFile::encodeName(programa.file("de/f")).constData(), O_RDONLY);
    const int destino = ::open(QFile::encodeName(programa.path() + "/a/f").constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(origen, 0);
    ASSERT_GE(destino, 0);
    constexpr rlim_t kLimite = 100000; // inside the second block
    rlimit previo {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previo), 0);
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit corto = previo;
    corto.rlim_cur = kLimite;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &corto), 0);
    const vv::CopiaDescriptor c = vv::copiarDescriptor(origen, destino, -1, [&] {
        struct stat st {};
        if (::fstat(destino, &st) == 0 && st.st_size >= off_t(kLimite))
            ::setrlimit(RLIMIT_FSIZE, &previo);
    });
    ::setrlimit(RLIMIT_FSIZE, &previo);
    std::signal(SIGXFSZ, senal);
    ::close(origen);
    ::close(destino);
    EXPECT_EQ(c.errorEscritura, EFBIG);
    EXPECT_LT(c.bytes, qint64(kLimite));
}

// A descriptor moved over one that holds a file closes the file it held: nothing stays open.
TEST(CarpetaTest, ADescriptorMovedOverAnOpenOneClosesIt)
{
    const auto abiertos = [] {
        int n = 0;
        if (DIR *d = ::opendir("/proc/self/fd")) {
            while (::readdir(d))
                ++n;
            ::closedir(d);
        }
        return n;
    };
    const int antes = abiertos();
    {
        vv::Descriptor a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        vv::Descriptor b(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(a.valido());
        ASSERT_TRUE(b.valido());
        const int de = a.fd();
        a = std::move(b);
        EXPECT_EQ(::fcntl(de, F_GETFD), -1) << "the descriptor moved over is still open";
        EXPECT_FALSE(b.valido());
        vv::Descriptor &mismo = a;
        a = std::move(mismo);
        EXPECT_NE(::fcntl(a.fd(), F_GETFD), -1) << "a descriptor moved onto itself was closed";
    }
    EXPECT_EQ(abiertos(), antes);
}

// A name given to a named pipe between the look at it and the open is judged again on what was
// opened: refused as a pipe, nothing handed on as a plain file.
TEST(CarpetaTest, ANameGivenToAPipeAfterItWasLookedAtIsRefused)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/f", "contingut");
    const QByteArray canonada = QFile::encodeName(programa.path() + "/canonada");
    ASSERT_EQ(::mkfifo(canonada.constData(), 0600), 0);
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    const auto previo = vv::setGanchoApertura([&](int, const QByteArray &) {
        ::rename(canonada.constData(), QFile::encodeName(programa.file("docs/f")).constData());
    });
    const vv::Apertura a = vv::abrirSinEsperar(docs.fd(), "f", O_RDONLY, vv::Enlaces::NoSeguir);
    vv::setGanchoApertura(previo);
    EXPECT_FALSE(a.abierto());
    EXPECT_TRUE(S_ISFIFO(a.modo));
}

// The private temporary folder, moved away while in use and another folder put at its name, goes
// through what it opened: what took its name stays whole.
TEST(CarpetaTest, ATemporaryFolderMovedAwayLeavesWhatTookItsName)
{
    vvtest::TempTemporaryFolder tmp;
    QString ruta;
    {
        const vv::CarpetaTemporal t;
        ASSERT_TRUE(t.carpeta().abierta());
        ruta = t.carpeta().ruta();
        t.carpeta().escribir("nostre", "x");
        ASSERT_TRUE(QFile::rename(ruta, tmp.path() + "/apartada"));
        ASSERT_TRUE(QDir().mkpath(ruta));
        QFile f(ruta + "/seu");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de l'usuari");
    }
    EXPECT_EQ(contenido(ruta), QStringList{"seu"});
    EXPECT_EQ(contenido(tmp.path() + "/apartada"), QStringList());
}

// What another program puts at the name after the entry to remove was found to be it stays: the
// entry removed is the one looked at, never whatever has the name then.
TEST(CarpetaTest, ADeleteLeavesWhatTakesTheNameAfterTheCheck)
{
    vvtest::TempProgramFolder programa;
    programa.write("docs/Doc1.qvd", "vell");
    programa.write("docs/nou", "de l'usuari");
    const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
    const auto vell = docs.entrada("Doc1.qvd");
    ASSERT_TRUE(vell);
    bool posat = false;
    Gancho g([&](const Carpeta &, const QString &nombre, vv::OperacionCarpeta op) {
        if (op == vv::OperacionCarpeta::BorrarComprobado && !posat)
            posat = ::rename(QFile::encodeName(programa.file("docs/nou")).constData(),
                             QFile::encodeName(programa.file("docs/" + nombre)).constData())
                == 0;
    });
    EXPECT_TRUE(docs.borrarSiEs("Doc1.qvd", vell->identidad));
    ASSERT_TRUE(posat);
    EXPECT_EQ(contenido(programa.path() + "/docs"), QStringList{"Doc1.qvd"});
    EXPECT_EQ(programa.read("docs/Doc1.qvd"), QByteArray("de l'usuari"));
}

// A delete killed once the entry was set aside under a name of ours: the next look at the folder
// finishes it when what stands there is what was to go (a file, an empty folder), and otherwise
// gives it back its own name, or keeps it and says so when that name is taken.
TEST(CarpetaTest, AKilledDeleteIsFinishedOrGivenBack)
{
    const struct {
        const char *caso;
        bool carpeta;    // the entry to remove is a folder
        bool cambiada;   // what stands under our name is something else by then
        bool ocupado;    // and its own name is taken meanwhile
        QStringList queda;
    } casos[] = {{"a file", false, false, false, {}},
                 {"an empty folder", true, false, false, {}},
                 {"another file in its place", false, true, false, {"f"}},
                 {"another file, its name taken", false, true, true, {"<nostre>", "f"}}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        vvtest::TempProgramFolder programa;
        if (c.carpeta)
            ASSERT_TRUE(QDir().mkpath(programa.path() + "/docs/f"));
        else
            programa.write("docs/f", "vell");
        programa.write("altre", "de l'usuari");
        const Carpeta docs = Carpeta::abrir(programa.path() + "/docs");
        const auto vell = docs.entrada("f");
        ASSERT_TRUE(vell);
        {
            Gancho g([](const Carpeta &, const QString &, vv::OperacionCarpeta op) {
                if (op == vv::OperacionCarpeta::BorrarComprobado)
                    throw Matado{};
            });
            EXPECT_THROW(docs.borrarSiEs("f", vell->identidad), Matado);
        }
        const QStringList apartados = contenido(programa.path() + "/docs");
        ASSERT_EQ(apartados.size(), 1);
        const QString nostre = apartados.first();
        ASSERT_TRUE(nostre.startsWith(".vvbor-"));
        if (c.cambiada) {
            ASSERT_TRUE(QFile::remove(programa.file("docs/" + nostre)));
            ASSERT_TRUE(QFile::rename(programa.file("altre"), programa.file("docs/" + nostre)));
        }
        if (c.ocupado)
            programa.write("docs/f", "nou");
        const QStringList quedan = docs.acabarBorrados();
        EXPECT_EQ(quedan, c.ocupado ? QStringList{nostre} : QStringList());
        QStringList esperado = c.queda;
        esperado.replaceInStrings("<nostre>", nostre);
        EXPECT_EQ(contenido(programa.path() + "/docs"), esperado);
        if (c.cambiada) {
            EXPECT_EQ(programa.read(c.ocupado ? "docs/" + nostre : QStringLiteral("docs/f")), QByteArray("de l'usuari"));
        }
    }
}

} // namespace
