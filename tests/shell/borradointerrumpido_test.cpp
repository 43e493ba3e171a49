// Deletes killed after the entry went aside under a name of ours (".vvbor-"): the next start
// finishes them. A start killed while it removes a killed copy's new folder leaves no folder
// kept as "(recuperada)" with a false word of changes; a killed discard of an old-version
// document leaves nothing behind.
#include "shell/documentos_fixture.h"
#include "common/hijo.h"

#include "core/carpeta.h"
#include "core/utf8.h"
#include "shell/copiadocumento.h"
#include "shell/tupanel.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using vv::utf8;

// Thrown by a hook where the program is to be taken as killed: nothing of what it was doing is
// finished or undone, as after a kill (the locks go, as they go with a killed process).
struct Matado {};

// Kills the process's `n`-th delete once its entry has been found to be the one to remove.
class MatarEnBorrado {
public:
    explicit MatarEnBorrado(int n)
        : m_previo(vv::setGanchoCarpeta([this, n](const vv::Carpeta &, const QString &, vv::OperacionCarpeta op) {
              if (op == vv::OperacionCarpeta::BorrarComprobado && ++m_vistos == n)
                  throw Matado{};
          }))
    {
    }
    ~MatarEnBorrado() { vv::setGanchoCarpeta(std::move(m_previo)); }

private:
    int m_vistos = 0;
    vv::GanchoCarpeta m_previo;
};

// Our own names left anywhere under `dir`.
QStringList nuestros(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(QLatin1String(".vv")))
            out << it.filePath();
    }
    return out;
}

class BorradoInterrumpidoTest : public vvtest::DocumentosTest {
protected:
    // A copy of `origen` and its folder over "X", killed with its new folder in place and the old
    // document aside.
    void copiaMatadaConLaCarpetaPuesta(const QString &origen, const QString &carpetaOrigen) const
    {
        QProcess copia;
        copia.start(QStringLiteral(VV_BUILD_DIR "/bin/copia_pasos"),
                    {origen, carpetaOrigen, fichero(QStringLiteral("X")), carpeta(QStringLiteral("X")),
                     QString::number(int(vv::shell::PasoCopia::CarpetaPuesta))});
        ASSERT_TRUE(vvtest::terminaSinColgarse(copia)); // a copy of a few files: seconds of work
        ASSERT_EQ(copia.exitStatus(), QProcess::CrashExit) << copia.readAllStandardError().toStdString();
    }
};

// A copy over "X" killed with its new folder in place and the old document aside; the start that
// removes that folder is killed at each of its deletes in turn. The next start finishes the job:
// "X" is the old document, whole, nothing is kept as "(recuperada)", nothing is said, and nothing
// of ours is left.
TEST_F(BorradoInterrumpidoTest, AStartKilledWhileItRemovesAKilledCopysFolderIsFinishedByTheNext)
{
    QTemporaryDir fuera;
    const QString origen = fuera.filePath(QStringLiteral("X.QVD"));
    const QString carpetaOrigen = fuera.filePath(QStringLiteral("X"));
    escribir(origen, {}, QStringLiteral("nou"));
    for (const char *n : {"annex.txt", "sub/dins.txt", "sub/b.txt"})
        write(QDir(carpetaOrigen).filePath(QLatin1String(n)), "nou");
    bool acabado = false;
    for (int muerte = 1; !acabado && muerte < 20; ++muerte) {
        SCOPED_TRACE(testing::Message() << "killed at delete " << muerte);
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
        const QStringList vell = arbol(docs());
        ASSERT_NO_FATAL_FAILURE(copiaMatadaConLaCarpetaPuesta(origen, carpetaOrigen));
        try {
            const MatarEnBorrado matar(muerte);
            vv::shell::recuperarCopiasInterrumpidas(docs());
            acabado = true; // fewer deletes than `muerte`: this start was not killed
        } catch (const Matado &) {
        }
        EXPECT_EQ(vv::shell::recuperarCopiasInterrumpidas(docs()), QStringList());
        EXPECT_EQ(arbol(docs()), vell);
        EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("vell"));
        EXPECT_EQ(nuestros(docs()), QStringList());
    }
    EXPECT_TRUE(acabado);
}

// A user's file put in the place of one of a killed copy's files just as the start removes it
// stays: the start removes the copy's entries by what they are, never whatever has the name then.
// The folder is kept under a name of its own and said so; the old document comes back whole.
TEST_F(BorradoInterrumpidoTest, AFilePutInACopysFolderAsTheStartRemovesItStays)
{
    QTemporaryDir fuera;
    const QString origen = fuera.filePath(QStringLiteral("X.QVD"));
    const QString carpetaOrigen = fuera.filePath(QStringLiteral("X"));
    escribir(origen, {}, QStringLiteral("nou"));
    write(QDir(carpetaOrigen).filePath(QStringLiteral("annex.txt")), "nou");
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    const QStringList vell = arbol(carpeta(QStringLiteral("X")));
    ASSERT_NO_FATAL_FAILURE(copiaMatadaConLaCarpetaPuesta(origen, carpetaOrigen));
    const QString usuari = fuera.filePath(QStringLiteral("usuari.txt"));
    write(usuari, "de l'usuari");
    bool posat = false;
    const auto previo = vv::setGanchoCarpeta([&](const vv::Carpeta &c, const QString &nombre, vv::OperacionCarpeta op) {
        if (!posat && op == vv::OperacionCarpeta::Borrar && nombre == QLatin1String("annex.txt"))
            posat = std::rename(QFile::encodeName(usuari).constData(), QFile::encodeName(c.ruta(nombre)).constData()) == 0;
    });
    const QStringList avisos = vv::shell::recuperarCopiasInterrumpidas(docs());
    vv::setGanchoCarpeta(previo);
    ASSERT_TRUE(posat);
    const QString recuperada = QStringLiteral("X (recuperada)");
    EXPECT_EQ(read(QDir(carpeta(recuperada)).filePath(QStringLiteral("annex.txt"))), QByteArray("de l'usuari"));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(QDir::toNativeSeparators(carpeta(recuperada)))) << avisos.first().toStdString();
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("vell"));
    EXPECT_EQ(arbol(carpeta(QStringLiteral("X"))), vell);
}

// The discard of an old-version document killed as its file goes: the next start removes what it
// left; the discard takes the document's attachment folder with it.
TEST_F(BorradoInterrumpidoTest, AKilledDiscardOfAnOldVersionDocumentIsFinishedByTheNextStart)
{
    crear(QStringLiteral("Vella"), {QStringLiteral("DIR19"), QStringLiteral("01/01/2001")}, QStringLiteral("vell"));
    crear(QStringLiteral("Veina"));
    const QStringList veina = arbol(carpeta(QStringLiteral("Veina")));
    {
        vv::shell::TUPanel panel(&ventanas);
        panel.RefrescarLista();
        ASSERT_TRUE(panel.seleccionar(QStringLiteral("Vella")));
        const MatarEnBorrado matar(1);
        EXPECT_THROW(panel.ObrirExecute(), Matado);
    }
    EXPECT_FALSE(QFileInfo::exists(carpeta(QStringLiteral("Vella"))));
    EXPECT_EQ(vv::shell::recuperarCopiasInterrumpidas(docs()), QStringList());
    EXPECT_EQ(QDir(docs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Veina"), QStringLiteral("Veina.qvd")}));
    EXPECT_EQ(arbol(carpeta(QStringLiteral("Veina"))), veina);
}

} // namespace
