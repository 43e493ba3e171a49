/*
 * Drives TUPanel, the documents panel, through opening, new, rename, duplicate, delete and import
 * against a real documents folder supplied by the DocumentosTest fixture. Dialogs are answered by
 * scripts registered with dialogs.expect, message boxes by prompts, and windows are made as
 * VentanaPrueba and tracked in ventanas. Hooks (setGanchoCreacion, setGanchoCarpeta,
 * setObservadorCopia, ventanas.alLeer, prompts.alMostrar) let a test act at a chosen step. With
 * them, and with OtroPrograma holding a name's lock, DiscoPle providing a small full disk and
 * SoloLectura a read-only folder, the tests stage races and failures. Each test then checks the
 * exact message texts, the panel's list and the folder tree, often with sentinel files that must
 * stay.
 */
#include "core/utf8.h"
#include "shell/documentos_fixture.h"

#include <QRegularExpression>
#include "common/otroprograma.h"
#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/vverror.h"
#include "shell/esperacopia.h"
#include "shell/importexport.h"
#include "shell/nombresolicitud.h"
#include "shell/tfrenombre.h"
#include "shell/tnsolicitud.h"
#include "shell/tupanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

using vv::shell::TUPanel;

namespace {

using vv::utf8;

// Whether anything, a link included, has that name.
bool hayEntradaEn(const QString &ruta) { return QFileInfo::exists(ruta) || QFileInfo(ruta).isSymLink(); }

// Adds helpers shared by every panel test to the documents fixture.
class PanelTest : public vvtest::DocumentosTest {
protected:
    // The documents folder is made first because the panel lists it as soon as it is built: a
    // fresh panel already shows a count.
    std::unique_ptr<TUPanel> panel()
    {
        QDir().mkpath(docs());
        // Each window the panel opens is made by this lambda as a VentanaPrueba and tracked
        // through `ventanas`.
        return std::make_unique<TUPanel>(&ventanas, [] { return new vvtest::VentanaPrueba; });
    }
    // "Renombra" on `viejo`, the new name typed and accepted.
    void renombrar(TUPanel &p, const QString &viejo, const QString &nuevo)
    {
        // The script runs when a "FRenombre" dialog is shown and returns that dialog's own result,
        // so a refused name, which leaves the dialog open, reads as not accepted.
        dialogs.expect(QStringLiteral("FRenombre"), [nuevo](QDialog &d) {
            auto &r = static_cast<vv::shell::TFRenombre &>(d);
            r.nombre->setText(nuevo);
            r.Accepta->click();
            return r.result();
        });
        p.seleccionar(viejo);
        p.RenombrarExecute();
    }
    // The rename's failure, then its cause on the next line.
    static QString noRenombrat(const QString &causa)
    {
        // The fixed text matches what the panel shows for every failed rename; only the cause line
        // after the newline varies from case to case.
        return utf8("No s'ha pogut renombrar el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.\n") + causa;
    }
};

// With no document the count reads "0" and "Obrir" only asks for a selection, leaving the panel's
// result at 0.
TEST_F(PanelTest, AnEmptyFolderListsNothingAndOpeningAsksForASelection)
{
    auto p = panel();
    EXPECT_EQ(p->Ltotales->text(), QStringLiteral("0"));
    p->ObrirExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ha de seleccionar una sol·licitud per poder-la obrir.")});
    EXPECT_EQ(p->result(), 0);
}

// One header case: the form and project values written into the document, the value
// ComprobarVersionSolicitud must return (0 opens, 1 earlier version, -1 not this program) and the
// message expected on opening.
struct VersionCase {
    const char *form;
    const char *proy;
    int esperado;
    const char *mensaje; // shown on opening, empty when it opens
};

class PanelVersionTest : public PanelTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PanelVersionTest, OpensOnlyDocumentsOfThisProgramAndDiscardsOthersWithTheirFolder)
{
    const VersionCase c = GetParam();
    // The document under test carries the case's header; the neighbour "veïna" gets the fixture's
    // default header and must survive a discard.
    crear(utf8("Sol·licitud àè"), {QString::fromUtf8(c.form), QString::fromUtf8(c.proy)});
    crear(QStringLiteral("veïna"));
    centinelas(docs());
    auto p = panel();
    // The check is called directly before opening so its return value is tested apart from the
    // message.
    EXPECT_EQ(p->ComprobarVersionSolicitud(utf8("Sol·licitud àè")), c.esperado);
    ASSERT_TRUE(p->seleccionar(utf8("Sol·licitud àè")));
    p->ObrirExecute();
    // 0 means the document opens into exactly one window; any other value means a message, the
    // file gone, no window and only the neighbour left in the list.
    if (c.esperado == 0) {
        EXPECT_TRUE(prompts.texts().isEmpty());
        ASSERT_EQ(ventanas.ventanas().size(), 1);
        EXPECT_EQ(ventanas.ventanas().first()->NombreSolicitud(), utf8("Sol·licitud àè"));
        EXPECT_EQ(p->result(), QDialog::Accepted);
    } else {
        EXPECT_EQ(prompts.texts(), QStringList{utf8(c.mensaje)});
        EXPECT_FALSE(QFileInfo::exists(fichero(utf8("Sol·licitud àè"))));
        EXPECT_TRUE(ventanas.ventanas().isEmpty());
        EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("veïna")});
    }
    // A discarded document goes with its folder; nothing else changes: the other document and the
    // sentinels stay.
    EXPECT_EQ(QFileInfo::exists(carpeta(utf8("Sol·licitud àè"))), c.esperado == 0);
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("veïna"))), QStringLiteral("x"));
    // No entry matching "t_*" may be left in the documents folder by either outcome.
    EXPECT_TRUE(QDir(docs()).entryList({QStringLiteral("t_*")}).isEmpty());
    esperarCentinelas(docs());
}

// An early project date gives 1 whatever the form ("ALTRA" or "DIR19"), while a current date with
// a foreign or empty form, or an empty date, gives -1; the second row shows that an older date can
// still open.
INSTANTIATE_TEST_SUITE_P(Headers, PanelVersionTest, ::testing::Values(
    VersionCase{"DIR19", "23/07/2019", 0, ""},
    VersionCase{"DIR19", "06/02/2005", 0, ""},
    VersionCase{"ALTRA", "23/07/2019", -1, "Esta sol·licitud no pertany a este programa."},
    VersionCase{"ALTRA", "01/01/2001", 1, "Esta sol·licitud pertany a una versió anterior de l'aplicació"},
    VersionCase{"DIR19", "01/01/2001", 1, "Esta sol·licitud pertany a una versió anterior de l'aplicació"},
    VersionCase{"", "23/07/2019", -1, "Esta sol·licitud no pertany a este programa."},
    VersionCase{"DIR19", "", -1, "Esta sol·licitud no pertany a este programa."}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, QString::fromUtf8(i.param.form) + QLatin1Char(' ') + QString::fromUtf8(i.param.proy)); });

// The static check on a file path returns 1 for the same header that the panel's check accepts
// with 0 in the version table above, so the two checks differ on that date.
TEST_F(PanelTest, TheFileCheckAcceptsNoEarlierDate)
{
    crear(QStringLiteral("a"), {QStringLiteral("DIR19"), QStringLiteral("06/02/2005")});
    EXPECT_EQ(TUPanel::ComprobarVersionFichero(fichero(QStringLiteral("a"))), 1);
}

// Text far too short to be a document: opening must report it as damaged through
// textoFicheroMalmes, keep the file and open no window.
TEST_F(PanelTest, AnUnreadableDocumentIsReportedAndKept)
{
    write(fichero(QStringLiteral("roto")), "not a document at all, far too short?");
    auto p = panel();
    p->seleccionar(QStringLiteral("roto"));
    p->ObrirExecute();
    // The fixed text, then what is really wrong: the file is damaged, not missing or locked away.
    EXPECT_EQ(prompts.lastText(),
              utf8("No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.\n")
                  + vv::textoFicheroMalmes(fichero(QStringLiteral("roto"))));
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("roto"))));
    EXPECT_TRUE(ventanas.ventanas().isEmpty());
}

// The document is already open in a window, so opening it again makes no second window, yet the
// panel still ends with Accepted.
TEST_F(PanelTest, OpeningAnOpenDocumentMakesNoSecondWindow)
{
    crear(QStringLiteral("a"));
    abrirVentana(QStringLiteral("a"));
    auto p = panel();
    p->seleccionar(QStringLiteral("a"));
    p->ObrirExecute();
    EXPECT_EQ(ventanas.ventanas().size(), 1);
    EXPECT_EQ(p->result(), QDialog::Accepted);
}

// New document: the blanks around the typed name are trimmed while the inner blank and the
// trailing "·" are kept, and the file holds only a header that passes the panel's own check.
TEST_F(PanelTest, NewDocumentWritesAHeaderOnlyDocumentAndItsFolder)
{
    auto p = panel();
    dialogs.expect(QStringLiteral("Nsolicitud"), [](QDialog &d) {
        auto &n = static_cast<vv::shell::TNsolicitud &>(d);
        n.Edit1->setText(utf8("  Sol·licitud àè·  "));
        n.Accepta->click();
        return n.result();
    });
    p->NovaExecute();
    const QString nombre = utf8("Sol·licitud àè·");
    ASSERT_TRUE(QFileInfo::exists(fichero(nombre)));
    EXPECT_TRUE(QFileInfo(carpeta(nombre)).isDir());
    EXPECT_EQ(p->nombres(), QStringList{nombre});
    // The file is read back through the encrypted loader to check the header that was written.
    vv::XmlDocument doc = vv::FicheroDatos::loadEncryptedDocument(fichero(nombre));
    const auto cab = vv::FicheroDatos::GetSolicitud(doc).Get_Cabecera();
    EXPECT_EQ(cab.Get_Versionform(), QStringLiteral("DIR19"));
    EXPECT_EQ(cab.Get_Versionproy(), QStringLiteral("23/07/2019"));
    EXPECT_EQ(cab.Get_Version(), QStringLiteral("1.0"));
    EXPECT_EQ(p->ComprobarVersionSolicitud(nombre), 0);
}

// A typed name and the message it must raise; an empty message means any single message will do.
struct NombreNuevoCase {
    const char *typed;
    const char *message;
};

class NewDocumentNameTest : public PanelTest, public ::testing::WithParamInterface<NombreNuevoCase> {};

// Every refused name must raise exactly one message and leave the dialog, the folder listing and
// the sentinels as they were.
TEST_P(NewDocumentNameTest, RefusesNamesThatAreTakenOrCannotBeFiles)
{
    crear(QStringLiteral("existent"));
    centinelas(docs());
    auto p = panel();
    const QStringList before = QDir(docs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    dialogs.expect(QStringLiteral("Nsolicitud"), [&](QDialog &d) {
        auto &n = static_cast<vv::shell::TNsolicitud &>(d);
        n.Edit1->setText(QString::fromUtf8(GetParam().typed));
        // AceptaExecute is called directly, the same path a click takes, and the result must stay
        // not accepted because the name is refused.
        n.AceptaExecute();
        EXPECT_NE(n.result(), QDialog::Accepted);
        // The script closes the dialog as rejected so NovaExecute returns after the refusal.
        return int(QDialog::Rejected);
    });
    p->NovaExecute();
    ASSERT_EQ(prompts.texts().size(), 1);
    if (*GetParam().message) {
        EXPECT_EQ(prompts.lastText(), utf8(GetParam().message));
    }
    // The listing taken before the dialog must match exactly: no file, folder or temporary entry
    // was made.
    EXPECT_EQ(QDir(docs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    esperarCentinelas(docs());
}

// " existent " is trimmed to the taken name; the dot forms and the tab are refused with whatever
// message applies.
INSTANTIATE_TEST_SUITE_P(Names, NewDocumentNameTest, ::testing::Values(
    NombreNuevoCase{"existent", "Existeix una sol·licitud amb aquest nom."},
    NombreNuevoCase{" existent ", "Existeix una sol·licitud amb aquest nom."},
    NombreNuevoCase{".", ""},
    NombreNuevoCase{"..", ""},
    NombreNuevoCase{"nom.", ""},
    NombreNuevoCase{"a\tb", ""}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.typed); });

// A folder "Prova" with a user's file but no document: "Nova" under that name must refuse, keep
// the folder's content and list nothing.
TEST_F(PanelTest, NewDocumentNeverTakesOverAFolderThatIsAlreadyThere)
{
    write(QDir(carpeta(QStringLiteral("Prova"))).filePath(QStringLiteral("important.txt")), "keep");
    auto p = panel();
    dialogs.expect(QStringLiteral("Nsolicitud"), [](QDialog &d) {
        auto &n = static_cast<vv::shell::TNsolicitud &>(d);
        n.Edit1->setText(QStringLiteral("Prova"));
        n.Accepta->click();
        EXPECT_NE(n.result(), QDialog::Accepted) << "the dialog stays open for another name";
        return int(QDialog::Rejected);
    });
    p->NovaExecute();
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoCarpetaOcupada()});
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("Prova"))));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("Prova"))).filePath(QStringLiteral("important.txt"))), QByteArray("keep"));
    EXPECT_TRUE(p->nombres().isEmpty());
    // Called directly, the creation writes nothing either.
    EXPECT_THROW(vv::shell::TNsolicitud::CrearSolicitud(QStringLiteral("Prova")), VvError);
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("Prova"))));
}

// "Nova" holds the name from its check until its file is in place: while another program uses
// the name nothing is made; a document another program puts there meanwhile (a rename of "Solo",
// which has no folder, by a program that takes no locks, as "Nova" writes its document under our
// temporary name) is kept, and the user is told. When that program has also put a folder of its
// own in place of the one "Nova" made, "Nova" leaves it: it removes only its own.
enum class IntrusoNova { NomRetingut, FitxerPosat, FitxerICarpetaPosats };
// Lets gtest print the parameter as its number.
void PrintTo(IntrusoNova i, std::ostream *os) { *os << int(i); }

class NovaOcupadaTest : public PanelTest, public ::testing::WithParamInterface<IntrusoNova> {};

// Three intruders, chosen by the parameter, race with "Nova" for the name "X"; in each case the
// dialog must stay open and the intruder's file or folder must be kept.
TEST_P(NovaOcupadaTest, NeverWritesOverWhatTakesTheNameMeanwhile)
{
    const IntrusoNova intruso = GetParam();
    const QString x = QStringLiteral("X");
    std::unique_ptr<vvtest::OtroPrograma> otro;
    QByteArray solo;
    std::optional<vv::Identidad> carpetaAliena;
    if (intruso == IntrusoNova::NomRetingut) {
        QDir().mkpath(docs());
        // Another program holds the lock on X's file before the panel exists, so "Nova" must stop
        // before writing anything.
        otro = std::make_unique<vvtest::OtroPrograma>(fichero(x));
        ASSERT_TRUE(otro->ok());
    } else {
        // "Solo" is a document without a folder; its bytes are kept to check later that the
        // intruding file was not overwritten.
        crear(QStringLiteral("Solo"), {}, QStringLiteral("solo"), false);
        solo = read(fichero(QStringLiteral("Solo")));
        // The hook is called for each path the library creates; the guard lets it act only on our
        // own temporary name and only while "Solo" still exists, so it runs once.
        vv::setGanchoCreacion([&](const QString &ruta) {
            // At the new document's temporary, once: the lock was taken and checked before it.
            if (!vv::isOwnTemporaryName(QFileInfo(ruta).fileName()) || !QFileInfo::exists(fichero(QStringLiteral("Solo"))))
                return;
            ::rename(QFile::encodeName(fichero(QStringLiteral("Solo"))).constData(), QFile::encodeName(fichero(x)).constData());
            if (intruso == IntrusoNova::FitxerICarpetaPosats) {
                // The folder "Nova" made goes elsewhere, and an empty one of the intruder's takes its place.
                ::rename(QFile::encodeName(carpeta(x)).constData(),
                         QFile::encodeName(temporal.path() + QStringLiteral("/apartada")).constData());
                QDir().mkdir(carpeta(x));
                carpetaAliena = vv::identidadDe(carpeta(x));
            }
        });
    }
    auto p = panel();
    dialogs.expect(QStringLiteral("Nsolicitud"), [x](QDialog &d) {
        auto &n = static_cast<vv::shell::TNsolicitud &>(d);
        n.Edit1->setText(x);
        n.Accepta->click();
        EXPECT_NE(n.result(), QDialog::Accepted) << "the dialog stays open for another name";
        return int(QDialog::Rejected);
    });
    p->NovaExecute();
    // The hook is cleared before the checks so no later file creation triggers it.
    vv::setGanchoCreacion({});
    if (intruso == IntrusoNova::NomRetingut) {
        EXPECT_EQ(prompts.texts(),
                  QStringList{utf8("Un altre programa està fent servir ara el nom \"X\" (hi crea, copia, importa o "
                                "reanomena una sol·licitud). No s'ha creat res. Triï un altre nom o torni-ho a provar "
                                "quan aquell programa acabi.")});
        EXPECT_FALSE(hayEntradaEn(fichero(x)));
    } else {
        EXPECT_EQ(prompts.texts(),
                  QStringList{utf8("Mentre es creava la sol·licitud, un altre programa ha posat un fitxer o una carpeta amb "
                                "el nom \"X\". No s'hi ha substituït res: el que hi ha es conserva i no s'ha creat cap "
                                "sol·licitud nova.")});
        // The file at X must still be byte for byte the one the intruder put there.
        EXPECT_EQ(read(fichero(x)), solo);
    }
    if (intruso == IntrusoNova::FitxerICarpetaPosats) {
        ASSERT_TRUE(carpetaAliena.has_value());
        const auto ara = vv::identidadDe(carpeta(x));
        // mismoObjeto compares the recorded identity, so the folder now at X must be the very one
        // the intruder made, not one removed and made again.
        EXPECT_TRUE(ara && ara->mismoObjeto(*carpetaAliena)) << "the intruder's folder was removed";
    } else {
        EXPECT_FALSE(hayEntradaEn(carpeta(x))) << "the new document's folder went with it";
    }
    // No hidden ".vv*" entry may remain in the documents folder after any of the three cases.
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Intrusos, NovaOcupadaTest,
                         ::testing::Values(IntrusoNova::NomRetingut, IntrusoNova::FitxerPosat, IntrusoNova::FitxerICarpetaPosats),
                         [](const auto &i) {
                             // Gives each instance a readable name instead of an index.
                             return std::string(i.param == IntrusoNova::NomRetingut   ? "NomRetingut"
                                                : i.param == IntrusoNova::FitxerPosat ? "FitxerPosat"
                                                                                      : "FitxerICarpetaPosats");
                         });

TEST_F(PanelTest, ANameOfOnlyInvisibleCharactersIsRefusedLikeAnEmptyOne)
{
    auto p = panel();
    // Zero-width space, an ordinary blank, word joiner and BOM: after trimming nothing is left.
    const QString invisible = utf8("\u200B \u2060\uFEFF");
    dialogs.expect(QStringLiteral("Nsolicitud"), [&](QDialog &d) {
        auto &n = static_cast<vv::shell::TNsolicitud &>(d);
        n.Edit1->setText(invisible);
        n.AceptaExecute();
        EXPECT_NE(n.result(), QDialog::Accepted);
        // The dialog clears the field and disables Accepta instead of raising a message, in "Nova"
        // and in the rename below.
        EXPECT_TRUE(n.Edit1->text().isEmpty());
        EXPECT_FALSE(n.Accepta->isEnabled());
        return int(QDialog::Rejected);
    });
    p->NovaExecute();
    crear(QStringLiteral("vell"));
    p->RefrescarLista();
    dialogs.expect(QStringLiteral("FRenombre"), [&](QDialog &d) {
        auto &r = static_cast<vv::shell::TFRenombre &>(d);
        r.nombre->setText(invisible);
        r.AceptaExecute();
        EXPECT_FALSE(r.Aceptado);
        EXPECT_TRUE(r.nombre->text().isEmpty());
        return int(QDialog::Rejected);
    });
    p->seleccionar(QStringLiteral("vell"));
    p->RenombrarExecute();
    // No message at all is shown, and the folder holds only the document made before the rename.
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QDir(docs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("vell"), QStringLiteral("vell.qvd")}));
}

TEST_F(PanelTest, RenamingTrimsTheNameAsANewDocumentDoes)
{
    crear(QStringLiteral("vell"));
    auto p = panel();
    dialogs.expect(QStringLiteral("FRenombre"), [](QDialog &d) {
        auto &r = static_cast<vv::shell::TFRenombre &>(d);
        // Leading blanks and a trailing blank plus zero-width space are trimmed by the click, and
        // the field shows the trimmed name.
        r.nombre->setText(utf8("  Prova1 \u200B"));
        r.Accepta->click();
        EXPECT_EQ(r.nombre->text(), QStringLiteral("Prova1"));
        return r.result();
    });
    p->seleccionar(QStringLiteral("vell"));
    p->RenombrarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("Prova1")});
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("Prova1"))));
    EXPECT_TRUE(QFileInfo(carpeta(QStringLiteral("Prova1"))).isDir());
}

// "orfe" is a folder with no document: renaming onto it is refused with the occupied-folder
// message, and both the renamed document and the folder are left as they were.
TEST_F(PanelTest, RenamingNeverTakesOverAFolderThatIsAlreadyThere)
{
    crear(QStringLiteral("vell"), {}, QStringLiteral("v"));
    write(QDir(carpeta(QStringLiteral("orfe"))).filePath(QStringLiteral("important.txt")), "keep");
    auto p = panel();
    dialogs.expect(QStringLiteral("FRenombre"), [](QDialog &d) {
        auto &r = static_cast<vv::shell::TFRenombre &>(d);
        r.nombre->setText(QStringLiteral("orfe"));
        r.Accepta->click();
        EXPECT_FALSE(r.Aceptado);
        return int(QDialog::Rejected);
    });
    p->seleccionar(QStringLiteral("vell"));
    p->RenombrarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoCarpetaOcupada()});
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("vell"))), QStringLiteral("v"));
    // The attachment made by crear still holds "pdf v", so the old folder did not move.
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("vell"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf v"));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("orfe"))).filePath(QStringLiteral("important.txt"))), QByteArray("keep"));
}

TEST_F(PanelTest, DuplicatingPastTheFileNameLimitSaysTheNameIsTooLong)
{
    // The longest name whose copy ("Copia de " + name + ".qvd") still fits, and one more.
    const QString cabe(255 - 13, QLatin1Char('a'));
    // The copy's file name is the name plus 13 characters: 9 for "Copia de " and 4 for ".qvd". 242
    // 'a' give 255 and fit, while 243 'b' give 256 and are refused.
    const QString largo(255 - 12, QLatin1Char('b'));
    crear(cabe);
    crear(largo);
    auto p = panel();
    p->seleccionar(cabe);
    p->DuplicarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("Copia de ") + cabe)));
    p->seleccionar(largo);
    p->DuplicarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoCopiaMassaLlarga()});
    // Two originals plus the one copy that fitted.
    EXPECT_EQ(p->nombres().size(), 3);
}

// An orphan folder already holds the first copy name, so the copy skips to "Copia (2) de X", and
// the orphan keeps only the user's file.
TEST_F(PanelTest, DuplicatingPassesOverAFolderThatBelongsToNoDocument)
{
    crear(QStringLiteral("X"));
    write(QDir(carpeta(QStringLiteral("Copia de X"))).filePath(QStringLiteral("important.txt")), "keep");
    auto p = panel();
    p->seleccionar(QStringLiteral("X"));
    p->DuplicarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("Copia de X"))));
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("Copia (2) de X"))));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("Copia (2) de X"))).filePath(QStringLiteral("memoria.pdf"))),
              QByteArray("pdf x"));
    EXPECT_EQ(QDir(carpeta(QStringLiteral("Copia de X"))).entryList(QDir::Files), QStringList{QStringLiteral("important.txt")});
}

TEST_F(PanelTest, NameFieldsDropTheForbiddenCharactersAsTyped)
{
    vv::shell::TNsolicitud nova;
    vv::shell::TFRenombre renombre(QStringLiteral("a"));
    for (QLineEdit *edit : {nova.Edit1, renombre.nombre}) {
        // Typed keys pass through the same filter as vv::filtrarNombre.
        QTest::keyClicks(edit, QStringLiteral("a\"/:<>?\\|b*.,"));
        EXPECT_EQ(edit->text(), QStringLiteral("ab*.,"));
        edit->clear();
        // insert() goes through the same filter as typing.
        edit->insert(QStringLiteral("c/d"));
        EXPECT_EQ(edit->text(), QStringLiteral("cd"));
        // 60 keys typed into each field leave 50 characters, the field's limit.
        QTest::keyClicks(edit, QString(60, QLatin1Char('z')));
        EXPECT_EQ(edit->text().size(), 50);
    }
    nova.Edit1->clear();
    // An empty field disables Accepta, and any character enables it again.
    EXPECT_FALSE(nova.Accepta->isEnabled());
    nova.Edit1->setText(QStringLiteral("x"));
    EXPECT_TRUE(nova.Accepta->isEnabled());
}

TEST_F(PanelTest, DuplicatesGetFreeNamesAResetHeaderAndACopyOfTheFolder)
{
    // The original carries a state and a code in its header; both copies must have them cleared.
    crear(utf8("Sol·licitud"), {QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QStringLiteral("PresentadaM"),
                             QStringLiteral("123456789012345")});
    auto p = panel();
    const QString copia1 = utf8("Copia de Sol·licitud"), copia2 = utf8("Copia (2) de Sol·licitud");
    // Two duplicates in a row take "Copia de" and then "Copia (2) de".
    for (int i = 0; i < 2; ++i) {
        p->seleccionar(utf8("Sol·licitud"));
        p->DuplicarExecute();
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(p->nombres().size(), 3);
    for (const QString &c : {copia1, copia2}) {
        vv::XmlDocument doc = vv::FicheroDatos::loadEncryptedDocument(fichero(c));
        const auto raiz = vv::FicheroDatos::GetSolicitud(doc);
        EXPECT_TRUE(raiz.Get_Cabecera().Get_Estado().isEmpty());
        EXPECT_TRUE(raiz.Get_Cabecera().Get_CodigoZEVEZ().isEmpty());
        const QString hash = raiz.Get_Cabecera().Get_Hash();
        // updateHash recomputes the digest from the copy's contents; it must equal the stored one,
        // so the copy's hash was refreshed after the header was reset.
        EXPECT_EQ(vv::FicheroDatos::updateHash(raiz), hash) << "the digest matches the contents";
        EXPECT_EQ(read(QDir(carpeta(c)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf x"));
    }
    // The original is unchanged.
    vv::XmlDocument orig = vv::FicheroDatos::loadEncryptedDocument(fichero(utf8("Sol·licitud")));
    EXPECT_EQ(vv::FicheroDatos::GetSolicitud(orig).Get_Cabecera().Get_Estado(), QStringLiteral("PresentadaM"));
    // A freed name is taken again (the deletion takes the folder as well).
    QFile::remove(fichero(copia1));
    QDir(carpeta(copia1)).removeRecursively();
    p->seleccionar(utf8("Sol·licitud"));
    p->DuplicarExecute();
    EXPECT_TRUE(QFileInfo::exists(fichero(copia1)));
}

// A named pipe in a document's folder (no program of ours makes one) would block its reading for
// ever, and a link may lead anywhere: the copy passes over them and copies the rest, and then
// names, in one message, everything it passed over.
TEST_F(PanelTest, DuplicatingPassesOverPipesAndLinksInTheDocumentsFolderAndSaysSo)
{
    crear(utf8("Sol·licitud"), {QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QString(), QString()});
    const QDir origen(carpeta(utf8("Sol·licitud")));
    // A named pipe in the attachments folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(origen.filePath("tub")).constData(), 0600), 0);
    ASSERT_TRUE(origen.mkpath(QStringLiteral("sub")));
    // A link placed in a subfolder, pointing at a real attachment, so a link is found below the
    // top level too.
    ASSERT_TRUE(QFile::link(origen.filePath(QStringLiteral("memoria.pdf")), origen.filePath(utf8("sub/enllaç"))));
    ::alarm(30); // a blocked copy ends the test instead of hanging it
    auto p = panel();
    p->seleccionar(utf8("Sol·licitud"));
    p->DuplicarExecute();
    ::alarm(0);
    const QString avis = prompts.texts().value(0);
    EXPECT_EQ(prompts.texts().size(), 1) << prompts.texts().join('\n').toStdString();
    // Exactly one warning is shown, and it names both the pipe and the link by full path.
    EXPECT_TRUE(avis.startsWith(utf8("No s'han copiat aquests elements de la carpeta de documents adjunts")))
        << avis.toStdString();
    EXPECT_TRUE(avis.contains(origen.filePath(QStringLiteral("tub")))) << avis.toStdString();
    EXPECT_TRUE(avis.contains(origen.filePath(utf8("sub/enllaç")))) << avis.toStdString();
    // memoria.pdf was copied, so it must appear neither as a line of the list nor as its last
    // line.
    EXPECT_FALSE(avis.contains(QStringLiteral("memoria.pdf\n")) || avis.endsWith(QStringLiteral("memoria.pdf")));
    const QString copia = carpeta(utf8("Copia de Sol·licitud"));
    EXPECT_EQ(read(QDir(copia).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf x"));
    EXPECT_FALSE(QFileInfo::exists(QDir(copia).filePath(QStringLiteral("tub"))));
    // The link is not reproduced in the copy, but the subfolder that held it is still made.
    EXPECT_FALSE(QFileInfo(QDir(copia).filePath(utf8("sub/enllaç"))).isSymLink());
    EXPECT_TRUE(QFileInfo(QDir(copia).filePath(QStringLiteral("sub"))).isDir());
    QFile::remove(origen.filePath("tub")); // the fixture reads every file at its end
}

// A wait window that counts itself, and tells the copy what it saw while the copy ran.
struct EsperaContada {
    // Number of wait windows the creator was asked for.
    int creadas = 0;
    // Windows alive now: each Ventana adds one when built and takes one away when destroyed.
    int vivas = 0;
    QString mensaje;
    QWidget *duena = nullptr;
    // The creator that was installed before; put back by the destructor so later tests keep it.
    vv::shell::CreadorEspera previo;
    struct Ventana : vv::shell::VentanaEspera {
        explicit Ventana(int &v) : vivas(v) { ++vivas; }
        ~Ventana() override { --vivas; }
        int &vivas;
    };
    EsperaContada()
    {
        // setCreadorEspera returns the previous creator, which is kept so the destructor can
        // restore it.
        previo = vv::shell::setCreadorEspera([this](QWidget *owner, const QString &m) {
            ++creadas;
            mensaje = m;
            duena = owner;
            return std::make_unique<Ventana>(vivas);
        });
    }
    ~EsperaContada() { vv::shell::setCreadorEspera(std::move(previo)); }
};

// What the process holds in memory (kB) of /proc/self/status: "VmRSS" now, "VmHWM" at its peak.
qint64 memoriaKB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmHWM:   12345 kB": the text after the field name and colon is trimmed
    // and its first space-separated token is the number; -1 if the file cannot be read or the
    // field is missing.
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith(QByteArray(campo) + ':'))
            return linea.mid(int(qstrlen(campo)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// An attachment far larger than memory should hold (a sparse file: it takes no room where it lies)
// is duplicated piece by piece: the process's peak memory grows by far less than the file, the
// wait window is up while it is copied, and the window's events go on being processed meanwhile.
TEST_F(PanelTest, ALargeAttachmentIsDuplicatedInBoundedMemoryWithTheWaitWindowUp)
{
    // Resetting the peak needs write access to clear_refs and a VmHWM field; without either the
    // test is skipped.
    QFile pico(QStringLiteral("/proc/self/clear_refs"));
    if (!pico.open(QIODevice::WriteOnly) || memoriaKB("VmHWM") < 0)
        GTEST_SKIP() << "the peak of memory cannot be reset here";
    // 256 MiB, i.e. 268435456 bytes.
    constexpr qint64 kTamano = qint64(256) << 20;
    crear(QStringLiteral("Gran"), {}, QStringLiteral("g"));
    {
        QFile gran(QDir(carpeta(QStringLiteral("Gran"))).filePath(QStringLiteral("video.bin")));
        ASSERT_TRUE(gran.open(QIODevice::WriteOnly));
        // resize() leaves the first kTamano - 5 bytes as a hole, and "final" written at the end
        // brings the size to kTamano and gives a tail to check in the copy.
        ASSERT_TRUE(gran.resize(kTamano - 5));
        ASSERT_TRUE(gran.seek(kTamano - 5));
        ASSERT_EQ(gran.write("final"), 5);
    }
    EsperaContada espera;
    int eventos = 0, eventosDurante = -1, vivasDurante = -1;
    QTimer reloj;
    // With interval 0 the timer fires on each pass of the event loop, so `eventos` counts how
    // often events were processed.
    reloj.setInterval(0);
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++eventos; });
    // At Preparada the copy is under way: the event count and the number of live wait windows are
    // sampled there.
    vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
        if (paso == vv::shell::PasoCopia::Preparada) {
            eventosDurante = eventos;
            vivasDurante = espera.vivas;
        }
    });
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(QStringLiteral("Gran")));
    reloj.start();
    ASSERT_EQ(pico.write("5"), 1); // the peak starts again from what is held now
    pico.close();
    // Current resident memory, taken after the peak was reset, so the peak's growth can be
    // measured against it.
    const qint64 antes = memoriaKB("VmRSS");
    p->DuplicarExecute();
    const qint64 maximo = memoriaKB("VmHWM");
    reloj.stop();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    // 64 * 1024 kB is 64 MiB, a quarter of the 256 MiB file.
    EXPECT_LT(maximo - antes, 64 * 1024) << "peak memory grew by " << (maximo - antes) << " kB";
    const QString copia = QDir(carpeta(QStringLiteral("Copia de Gran"))).filePath(QStringLiteral("video.bin"));
    EXPECT_EQ(QFileInfo(copia).size(), kTamano);
    QFile copiado(copia);
    ASSERT_TRUE(copiado.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copiado.seek(kTamano - 5));
    EXPECT_EQ(copiado.read(5), QByteArray("final"));
    // One wait window, with the copy's message, owned by the panel, alive during the copy and gone
    // after it.
    EXPECT_EQ(espera.creadas, 1);
    EXPECT_EQ(espera.mensaje, utf8("Copiant la sol·licitud \"Gran\"..."));
    EXPECT_EQ(espera.duena, p.get());
    EXPECT_EQ(vivasDurante, 1) << "the wait window was not up during the copy";
    EXPECT_EQ(espera.vivas, 0);
    EXPECT_GT(eventosDurante, 0) << "no event was processed while the attachment was copied";
    // Not left for the clear-text scan of every file at the end.
    QFile::remove(copia);
    QFile::remove(QDir(carpeta(QStringLiteral("Gran"))).filePath(QStringLiteral("video.bin")));
}

// On a nearly full disk a duplicate fails saying why, in Catalan, naming the folder, and leaves
// nothing: no copy listed without its folder, and the wait window gone. An attachment larger than
// the room left meets the full disk half way through its blocks. Once there is room it goes through.
struct DiscoPleCase {
    // Size of the small file system in kB.
    int discoKB;
    // Size of the attachment written to the document's folder, in kB.
    int informeKB;
    // Free room, in kB, left on the disk before each attempt that must fail.
    std::vector<qint64> lliuresKB;
};
void PrintTo(const DiscoPleCase &c, std::ostream *os) { *os << c.informeKB << " kB"; }

class PanelDiscoPleTest : public PanelTest, public ::testing::WithParamInterface<DiscoPleCase> {};

TEST_P(PanelDiscoPleTest, DuplicatingOnAFullDiskSaysWhyAndLeavesNoHalfCopy)
{
    const DiscoPleCase c = GetParam();
    vvtest::DiscoPle disco(c.discoKB);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    // Points the documents folder at the small disk.
    ASSERT_NO_FATAL_FAILURE(documentosEn(disco));
    crear(QStringLiteral("Big"), {}, QStringLiteral("b"));
    QByteArray informe(c.informeKB * 1024, 'r');
    // The first byte of each 4096-byte page gets its own letter, so a page copied out of place
    // would fail the byte comparison at the end.
    for (int i = 0; i < informe.size(); i += 4096)
        informe[i] = char('a' + (i / 4096) % 26);
    write(QDir(carpeta(QStringLiteral("Big"))).filePath(QStringLiteral("informe.pdf")), informe);
    auto p = panel();
    // Disk contents before any attempt; every failed attempt must leave exactly these.
    const QStringList antes = disco.contingut();
    const QString copia = QStringLiteral("Copia de Big");
    EsperaContada espera;

    // For each amount of free room the disk is filled to leave it, the duplicate must fail naming
    // the copy's folder, and neither the disk, the list nor a wait window may remain changed
    // before the room is freed again.
    for (const qint64 lliures : c.lliuresKB) {
        SCOPED_TRACE(lliures);
        disco.omplir(lliures);
        p->seleccionar(QStringLiteral("Big"));
        p->DuplicarExecute();
        EXPECT_EQ(prompts.lastText(),
                  utf8("No s'ha pogut duplicar el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.\n")
                      + utf8("El disc on es troba la carpeta \"") + carpeta(copia)
                      + utf8("\" és ple. Alliberi espai al disc i torni-ho a provar."));
        EXPECT_EQ(disco.contingut(), antes);
        EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("Big")});
        EXPECT_EQ(espera.vivas, 0);
        disco.alliberar();
    }

    // With the disk freed the same duplicate goes through, and the copy's attachments and mark
    // match the original's.
    prompts.clear();
    p->seleccionar(QStringLiteral("Big"));
    p->DuplicarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("Big"), copia}));
    EXPECT_EQ(read(QDir(carpeta(copia)).filePath(QStringLiteral("informe.pdf"))), informe);
    EXPECT_EQ(read(QDir(carpeta(copia)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf b"));
    EXPECT_EQ(marcaDe(fichero(copia)), QStringLiteral("b"));
}

INSTANTIATE_TEST_SUITE_P(Discos, PanelDiscoPleTest,
                         ::testing::Values(DiscoPleCase{1024, 300, {4, 68}}, DiscoPleCase{8192, 3072, {2048}}),
                         [](const auto &i) { return vvtest::nombreCaso(i.index, qint64(i.param.informeKB)); });

// A rename on a full disk says why, in Catalan, naming the folder, and keeps the document.
TEST_F(PanelTest, RenamingOnAFullDiskSaysWhyAndKeepsTheDocument)
{
    vvtest::DiscoPle disco(256);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    ASSERT_NO_FATAL_FAILURE(documentosEn(disco));
    crear(QStringLiteral("vell"), {}, QStringLiteral("v"));
    auto p = panel();
    const QStringList antes = disco.contingut();
    // No free room left at all before the rename.
    disco.omplir(0);
    renombrar(*p, QStringLiteral("vell"), QStringLiteral("nou"));
    disco.alliberar();
    // The folder named is the one that holds the new file, which is the documents folder itself.
    EXPECT_EQ(prompts.lastText(), noRenombrat(utf8("El disc on es troba la carpeta \"") + QFileInfo(fichero(QStringLiteral("nou"))).absolutePath()
                                              + utf8("\" és ple. Alliberi espai al disc i torni-ho a provar.")));
    EXPECT_EQ(disco.contingut(), antes);
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("vell"))), QStringLiteral("v"));
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("vell")});
}

// The free room of the disk swept up a page at a time, so that each step of a duplicate and of a
// rename meets the full disk in turn: each failure names the folder and says the disk is full,
// and leaves the disk and the panel as they were, until there is room and the action goes through.
TEST_F(PanelTest, DuplicatingOrRenamingOnADiskFullAtAnyStepSaysWhereAndLeavesNothing)
{
    // Captures the folder named in the full-disk message so each step's folder can be checked.
    const QRegularExpression ple(utf8("\\nEl disc on es troba la carpeta \"(.+)\" és ple\\. Alliberi espai al disc i torni-ho "
                                   "a provar\\.$"));
    for (const bool renombra : {false, true}) {
        SCOPED_TRACE(renombra ? "rename" : "duplicate");
        vvtest::DiscoPle disco(1024);
        if (!disco.ok())
            GTEST_SKIP() << "cannot mount a small file system here";
        QFile::remove(docs()); // the link to the last disk
        ASSERT_NO_FATAL_FAILURE(documentosEn(disco));
        crear(QStringLiteral("Big"), {}, QStringLiteral("b"));
        write(QDir(carpeta(QStringLiteral("Big"))).filePath(QStringLiteral("informe.pdf")), QByteArray(300 * 1024, 'r'));
        auto p = panel();
        const QStringList antes = disco.contingut();
        const QString nuevo = renombra ? QStringLiteral("Nou") : QStringLiteral("Copia de Big");
        bool hecho = false;
        // Free room grows 4 kB at a time from 0 to 400 kB, so successive attempts hit the full
        // disk at successive steps; the loop stops at the first attempt that raises no message.
        for (qint64 lliures = 0; lliures <= 400 && !hecho; lliures += 4) {
            SCOPED_TRACE(lliures);
            prompts.clear();
            disco.omplir(lliures);
            if (renombra) {
                renombrar(*p, QStringLiteral("Big"), nuevo);
            } else {
                p->seleccionar(QStringLiteral("Big"));
                p->DuplicarExecute();
            }
            disco.alliberar();
            hecho = prompts.texts().isEmpty();
            if (hecho)
                break;
            const QRegularExpressionMatch m = ple.match(prompts.lastText());
            ASSERT_TRUE(m.hasMatch()) << prompts.lastText().toStdString();
            // The documents folder or the document's own, never a temporary name of ours.
            EXPECT_TRUE(m.captured(1) == docs() || m.captured(1).startsWith(docs() + QLatin1Char('/')))
                << m.captured(1).toStdString();
            EXPECT_FALSE(m.captured(1).contains(QStringLiteral("/.vv"))) << m.captured(1).toStdString();
            // ASSERT stops the sweep at the first attempt that leaves anything behind.
            ASSERT_EQ(disco.contingut(), antes);
            ASSERT_EQ(p->nombres(), QStringList{QStringLiteral("Big")});
        }
        // Some amount of room up to 400 kB must have let the action succeed with the attachment
        // and mark intact.
        EXPECT_TRUE(hecho);
        EXPECT_TRUE(p->nombres().contains(nuevo));
        EXPECT_EQ(QFileInfo(QDir(carpeta(nuevo)).filePath(QStringLiteral("informe.pdf"))).size(), 300 * 1024);
        EXPECT_EQ(marcaDe(fichero(nuevo)), QStringLiteral("b"));
    }
}

TEST_F(PanelTest, RenamingRefusesATakenNameAndMovesFileFolderAndWindow)
{
    crear(QStringLiteral("vell"), {}, QStringLiteral("v"));
    crear(QStringLiteral("altre"), {}, QStringLiteral("a"));
    centinelas(docs());
    abrirVentana(QStringLiteral("vell"));
    auto p = panel();
    const QByteArray bytes = read(fichero(QStringLiteral("vell")));
    dialogs.expect(QStringLiteral("FRenombre"), [&](QDialog &d) {
        auto &r = static_cast<vv::shell::TFRenombre &>(d);
        // The dialog's title carries the old name.
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Renombrar - vell"));
        // Both another document's name and the document's own name are refused, each with the same
        // message.
        for (const char *taken : {"altre", "vell"}) {
            r.nombre->setText(QString::fromUtf8(taken));
            r.Accepta->click();
            EXPECT_FALSE(r.Aceptado);
        }
        r.nombre->setText(utf8("nou · è"));
        r.Accepta->click();
        return r.result();
    });
    p->seleccionar(QStringLiteral("vell"));
    p->RenombrarExecute();
    // One message for each of the two refused names.
    EXPECT_EQ(prompts.texts(), QStringList(2, utf8("Ja existeix una sol·licitud amb aquest nom.")));
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("vell"))));
    EXPECT_EQ(read(fichero(utf8("nou · è"))), bytes);
    EXPECT_EQ(read(QDir(carpeta(utf8("nou · è"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf v"));
    // The open window follows the rename: its document name and its title change.
    EXPECT_EQ(ventanas.ventanas().first()->NombreSolicitud(), utf8("nou · è"));
    EXPECT_EQ(ventanas.ventanas().first()->windowTitle(), utf8("Sol·licitud-nou · è"));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("altre"))), QStringLiteral("a"));
    esperarCentinelas(docs());
}

TEST_F(PanelTest, ARenameThatCannotBeWrittenKeepsTheDocument)
{
    crear(QStringLiteral("vell"));
    auto p = panel();
    // The documents folder is made read-only after the panel has listed it.
    auto ro = std::make_unique<vvtest::SoloLectura>(docs());
    if (!ro->ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    renombrar(*p, QStringLiteral("vell"), QStringLiteral("nou"));
    ro.reset();
    // The cause names the folder that holds the new file.
    EXPECT_EQ(prompts.lastText(), noRenombrat(utf8("No té permís per escriure a la carpeta \"")
                                              + QFileInfo(fichero(QStringLiteral("nou"))).absolutePath() + QStringLiteral("\".")));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("vell"))), QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo(carpeta(QStringLiteral("vell"))).isDir());
}

// A rename that fails at any of its moments puts the old document back, file and folder, before
// it says why; the open window keeps the old name.
TEST_F(PanelTest, ARenameThatFailsAtAnyMomentKeepsTheOldDocumentWholeAndSaysWhy)
{
    using vv::shell::PasoCopia;
    crear(QStringLiteral("vell"), {}, QStringLiteral("v"));
    write(QDir(carpeta(QStringLiteral("vell"))).filePath(QStringLiteral("sub/dins.txt")), "dins");
    abrirVentana(QStringLiteral("vell"));
    auto p = panel();
    const QStringList antes = arbol(docs());
    // fallarEn makes the named step fail with "la causa"; after each failure the tree, the list
    // and the window's name must be as before, so the next step is tried from the same state.
    for (const PasoCopia momento :
         {PasoCopia::Preparada, PasoCopia::Anotada, PasoCopia::FicheroApartado, PasoCopia::CarpetaPuesta}) {
        SCOPED_TRACE(int(momento));
        fallarEn(momento, utf8("la causa"));
        renombrar(*p, QStringLiteral("vell"), QStringLiteral("nou"));
        EXPECT_EQ(prompts.lastText(), noRenombrat(utf8("la causa")));
        EXPECT_EQ(arbol(docs()), antes);
        EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("vell")});
        EXPECT_EQ(ventanas.ventanas().first()->NombreSolicitud(), QStringLiteral("vell"));
    }
}

// Made immutable while it lives (as root): it can be neither removed nor renamed.
class Inmutable {
public:
    // chattr runs through QProcess; a nonzero exit, as without root, leaves m_ok false.
    explicit Inmutable(QString ruta) : m_ruta(std::move(ruta))
    {
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_ruta}) == 0;
    }
    ~Inmutable()
    {
        // The flag is cleared only when it was set, so a failed setup changes nothing.
        if (m_ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_ruta});
    }
    bool ok() const { return m_ok; }

private:
    QString m_ruta;
    bool m_ok = false;
};

// The old file that cannot leave its name, or the folder that cannot take the new one: one
// document, the old one, whole, and the cause.
// A file put under the new name during a rename, by a program that takes no locks or by hand,
// is kept: the rename stops and the document stays whole under its old name. The user hears
// only that reason, in the rename's words: the document's file is there and may be written.
TEST_F(PanelTest, ARenameKeepsWhatTakesTheNewNameMeanwhileAndTheDocumentWhole)
{
    // The file is put at "nou" either while the new name is being taken or once the folder has
    // moved; each pass starts from a fresh documents folder.
    for (const bool antes : {true, false}) {
        SCOPED_TRACE(antes ? "before anything moves" : "with the folder moved");
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        crear(QStringLiteral("vell"), {}, QStringLiteral("v"));
        // Writes a document with mark "b" at the new name without taking any lock.
        const auto ocupar = [this] { escribir(fichero(QStringLiteral("nou")), {}, QStringLiteral("b")); };
        if (antes) // as the new name is being held, after the old one
            ventanas.alLeer([&] { ventanas.alLeer(ocupar); });
        else
            vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
                if (paso == vv::shell::PasoCopia::CarpetaPuesta)
                    ocupar();
            });
        auto p = panel();
        prompts.clear();
        renombrar(*p, QStringLiteral("vell"), QStringLiteral("nou"));
        // The observer is cleared before the checks so the next pass starts with none.
        vv::shell::setObservadorCopia({});
        EXPECT_EQ(prompts.texts(),
                  QStringList{utf8("Mentre es canviava el nom de la sol·licitud \"vell\", s'ha posat un altre fitxer o "
                                "carpeta amb el nom \"")
                              + fichero(QStringLiteral("nou"))
                              + utf8("\", que es conserva. La sol·licitud no s'ha reanomenat i conserva el nom \"vell\".")});
        EXPECT_EQ(marcaDe(fichero(QStringLiteral("nou"))), QStringLiteral("b"));
        EXPECT_EQ(marcaDe(fichero(QStringLiteral("vell"))), QStringLiteral("v"));
        EXPECT_EQ(read(QDir(carpeta(QStringLiteral("vell"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf v"));
        // No folder is left at the new name in either pass.
        EXPECT_FALSE(QFileInfo::exists(carpeta(QStringLiteral("nou"))));
        EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

TEST_F(PanelTest, ARenameWhoseFileOrFolderCannotMoveKeepsTheOldDocumentAndSaysWhy)
{
    for (const bool fijaLaCarpeta : {false, true}) {
        SCOPED_TRACE(fijaLaCarpeta ? "folder" : "file");
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        crear(QStringLiteral("vell"), {}, QStringLiteral("v"));
        auto p = panel();
        const QStringList antes = arbol(docs());
        {
            // The object stays immutable only within this block, so the checks after it can read
            // and remove the tree.
            Inmutable fija(fijaLaCarpeta ? carpeta(QStringLiteral("vell")) : fichero(QStringLiteral("vell")));
            if (!fija.ok())
                GTEST_SKIP() << "cannot make a file immutable here";
            renombrar(*p, QStringLiteral("vell"), QStringLiteral("nou"));
        }
        // Whether the file or the folder is fixed, the cause names the documents folder as not
        // writable.
        EXPECT_EQ(prompts.lastText(), noRenombrat(utf8("No té permís per escriure a la carpeta \"")
                                                  + QFileInfo(fichero(QStringLiteral("nou"))).absolutePath()
                                                  + QStringLiteral("\".")));
        EXPECT_EQ(arbol(docs()), antes);
        EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("vell")});
    }
}

TEST_F(PanelTest, DeletingRemovesOnlyTheDocumentsFileAndFolder)
{
    crear(QStringLiteral("a"));
    crear(QStringLiteral("b"));
    centinelas(docs());
    auto p = panel();
    // With nothing selected the panel only asks for a selection.
    p->EliminarExecute();
    EXPECT_EQ(prompts.lastText(), utf8("Ha de seleccionar almenys un document."));
    p->seleccionar(QStringLiteral("a"));
    // A "no" to the confirmation keeps the document.
    prompts.answer(false);
    p->EliminarExecute();
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("a"))));
    prompts.answer(true);
    p->EliminarExecute();
    EXPECT_EQ(prompts.texts().last(), utf8("Està segur que vol eliminar les sol·licituds seleccionades?"));
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("a"))));
    EXPECT_FALSE(QFileInfo::exists(carpeta(QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("b"))));
    EXPECT_TRUE(QFileInfo::exists(carpeta(QStringLiteral("b"))));
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("b")});
    esperarCentinelas(docs());
}

// The document's folder given to a link to a folder outside "Sol·licituds" while it is being
// emptied: what is left of the deletes happens in the folder that was opened, nothing outside
// is touched, and the link stays.
TEST_F(PanelTest, DeletingAFolderSwappedForALinkMeanwhileTouchesNothingOutside)
{
    crear(QStringLiteral("a"));
    write(QDir(carpeta(QStringLiteral("a"))).filePath(QStringLiteral("sub/altre.pdf")), "x");
    const QString fora = home.path() + QStringLiteral("/fora");
    for (const char *f : {"memoria.pdf", "sub/altre.pdf"})
        write(fora + QLatin1Char('/') + QLatin1String(f), "de fora");
    const QString apartada = docs() + QStringLiteral("/apartada");
    bool canviada = false;
    // Swapped just before the folder's own file goes, the folder already opened.
    const auto previo = vv::setGanchoCarpeta([&](const vv::Carpeta &, const QString &nombre, vv::OperacionCarpeta) {
        if (canviada || nombre != QLatin1String("memoria.pdf"))
            return;
        // The document's folder is moved aside inside the documents folder and a link to the
        // outside folder takes its place.
        canviada = QFile::rename(carpeta(QStringLiteral("a")), apartada)
                && QFile::link(fora, carpeta(QStringLiteral("a")));
    });
    auto p = panel();
    p->seleccionar(QStringLiteral("a"));
    prompts.answer(true);
    p->EliminarExecute();
    vv::setGanchoCarpeta(previo);
    // The swap must really have happened, or the test proves nothing.
    ASSERT_TRUE(canviada);
    for (const char *f : {"memoria.pdf", "sub/altre.pdf"})
        EXPECT_EQ(home.read(QStringLiteral("fora/") + QLatin1String(f)), QByteArray("de fora")) << f;
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo(carpeta(QStringLiteral("a"))).isSymLink());
    // The folder moved aside is empty: the removals went on in the folder that was opened, not
    // through the link.
    EXPECT_EQ(QDir(apartada).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(PanelTest, AnOpenDocumentIsNeverDeleted)
{
    crear(QStringLiteral("a"));
    abrirVentana(QStringLiteral("a"));
    auto p = panel();
    p->seleccionar(QStringLiteral("a"));
    prompts.answer(true);
    p->EliminarExecute();
    // An open document is refused with a message, and its file and folder stay.
    EXPECT_EQ(prompts.lastText(), utf8("No es pot eliminar una sol·licitud mentre estigui oberta."));
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo::exists(carpeta(QStringLiteral("a"))));
}

TEST_F(PanelTest, DeletingADotNamedDocumentLeavesTheDocumentsFolder)
{
    crear(QStringLiteral("b"));
    // "..qvd" is the file of a document named ".".
    write(QDir(docs()).filePath(QStringLiteral("..qvd")), "whatever");
    centinelas(docs());
    auto p = panel();
    // The "." document is listed and can be selected.
    ASSERT_TRUE(p->seleccionar(QStringLiteral(".")));
    prompts.answer(true);
    p->EliminarExecute();
    // Only that file goes; the other document, the sentinels and the documents folder stay.
    EXPECT_FALSE(QFileInfo::exists(QDir(docs()).filePath(QStringLiteral("..qvd"))));
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("b"))));
    EXPECT_TRUE(QFileInfo::exists(carpeta(QStringLiteral("b"))));
    esperarCentinelas(docs());
    // BorrarCarpeta refuses the documents folder itself and the home folder above it.
    EXPECT_FALSE(p->BorrarCarpeta(docs()));
    EXPECT_FALSE(p->BorrarCarpeta(home.path()));
}

TEST_F(PanelTest, SortsByNameAndDateKeepingEachRowsDate)
{
    const QStringList names{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")};
    for (int i = 0; i < names.size(); ++i) {
        // Documents without folders, whose modification times are then set one day apart in the
        // order b, C, a.
        crear(names[i], {}, QStringLiteral("x"), false);
        QFile f(fichero(names[i]));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2019, 7, 1 + i), QTime(10, 0)), QFileDevice::FileModificationTime);
    }
    auto p = panel();
    // The first listing sorts by name ignoring case: a, b, C.
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
    auto fechaDe = [&](const QString &n) {
        for (int i = 0; i < p->cuadro->topLevelItemCount(); ++i)
            if (p->cuadro->topLevelItem(i)->text(0) == n)
                return p->cuadro->topLevelItem(i)->text(1);
        return QString();
    };
    const QString fechaB = fechaDe(QStringLiteral("b"));
    EXPECT_EQ(fechaB, QStringLiteral("01/07/2019 10:00:00"));
    p->seleccionar(QStringLiteral("b"));
    p->cuadroColumnClick(0);
    // Clicking the name column sorts by character code, lowercase after uppercase, first
    // descending (b, a, C) and then, on the next click, ascending (C, a, b).
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("C")}));
    p->cuadroColumnClick(0);
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b")}));
    p->cuadroColumnClick(1);
    // The date column sorts oldest first (b, C, a), then newest first on the next click, and each
    // row keeps its own date text and the selection.
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
    EXPECT_EQ(p->cuadro->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(fechaDe(QStringLiteral("b")), fechaB);
    EXPECT_EQ(p->seleccionada(), QStringLiteral("b"));
    p->cuadroColumnClick(1);
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("a"), QStringLiteral("C"), QStringLiteral("b")}));
}

TEST_F(PanelTest, TheNameColumnNarrowsFromFourteenDocuments)
{
    for (int i = 0; i < 13; ++i)
        crear(QStringLiteral("d%1").arg(i), {}, QStringLiteral("x"), false);
    auto p = panel();
    // With 13 documents the name column is 265 wide; with 14 it is 247.
    EXPECT_EQ(p->cuadro->columnWidth(0), 265);
    crear(QStringLiteral("d13"), {}, QStringLiteral("x"), false);
    p->RefrescarLista();
    EXPECT_EQ(p->Ltotales->text(), QStringLiteral("14"));
    EXPECT_EQ(p->cuadro->columnWidth(0), 247);
}

enum class Accion { Duplicar, Renombrar };

// The action, the header written into the document and the message the action must show before
// discarding it.
struct DescarteCase {
    Accion accion;
    const char *form;
    const char *proy;
    const char *mensaje;
};

class PanelDiscardTest : public PanelTest, public ::testing::WithParamInterface<DescarteCase> {};

// A document this program cannot use is discarded with its folder when duplicated or renamed, and
// nothing is copied or renamed.
TEST_P(PanelDiscardTest, DuplicatingOrRenamingADocumentItCannotUseDiscardsOnlyItsFileAndFolder)
{
    const DescarteCase c = GetParam();
    const QString nombre = utf8("Sol·licitud àè");
    crear(nombre, {QString::fromUtf8(c.form), QString::fromUtf8(c.proy)});
    crear(QStringLiteral("veïna"));
    centinelas(docs());
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(nombre));
    if (c.accion == Accion::Duplicar)
        p->DuplicarExecute();
    else
        p->RenombrarExecute(); // no rename dialog is shown: an unexpected one fails the test
    EXPECT_EQ(prompts.texts(), QStringList{utf8(c.mensaje)});
    EXPECT_FALSE(QFileInfo::exists(fichero(nombre)));
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("veïna")});
    // Its folder goes with it; the other document and everything else stay; no copy is made.
    QStringList quedan = QDir(docs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The sentinels made by centinelas() plus the neighbour's file and folder; both lists are
    // sorted before comparing.
    QStringList esperado{QStringLiteral("Centinela"), QStringLiteral("centinela.txt"), QStringLiteral("veïna"),
                         QStringLiteral("veïna.qvd")};
    quedan.sort();
    esperado.sort();
    EXPECT_EQ(quedan, esperado);
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("veïna"))), QStringLiteral("x"));
    esperarCentinelas(docs());
}

INSTANTIATE_TEST_SUITE_P(Headers, PanelDiscardTest, ::testing::Values(
    DescarteCase{Accion::Duplicar, "ALTRA", "23/07/2019", "Esta sol·licitud no pertany a este programa."},
    DescarteCase{Accion::Duplicar, "DIR19", "01/01/2001", "Esta sol·licitud pertany a una versió anterior de l'aplicació."},
    DescarteCase{Accion::Renombrar, "", "23/07/2019", "Esta sol·licitud no pertany a este programa."},
    DescarteCase{Accion::Renombrar, "DIR19", "01/01/2001", "Esta sol·licitud pertany a una versió anterior de l'aplicació."}),
    [](const auto &i) {
        return vvtest::nombreCaso(i.index, QString::fromUtf8(i.param.accion == Accion::Duplicar ? "Duplica " : "Renombra ")
                                               + QString::fromUtf8(i.param.form) + QLatin1Char(' ') + QString::fromUtf8(i.param.proy));
    });

// While the message about an earlier version is up, another program may put a document of its own
// at that name (an import over it) or hold the name (its "Nova" of it, kept open): the OK deletes
// only the file that was checked, and only while the name can be held.
enum class Mientras { Reemplaza, LaRetiene, ReemplazaAlBorrar };

// Which action meets the message, and what the other program does while the message is up.
struct DescarteCarreraCase {
    const char *accion; // "Obrir", "Duplica", "Renombra"
    Mientras mientras;
};

void PrintTo(const DescarteCarreraCase &c, std::ostream *os)
{
    *os << c.accion << (c.mientras == Mientras::Reemplaza ? " reemplaçada" : c.mientras == Mientras::LaRetiene ? " retinguda" : " reemplaçada en esborrar-la");
}

class PanelDescarteCarreraTest : public PanelTest, public ::testing::WithParamInterface<DescarteCarreraCase> {};

TEST_P(PanelDescarteCarreraTest, WhatAnotherProgramPutOrHoldsAtTheNameWhileTheMessageIsUpIsKept)
{
    const DescarteCarreraCase c = GetParam();
    const QString nombre = QStringLiteral("Doc1");
    crear(nombre, {QStringLiteral("DIR19"), QStringLiteral("01/01/2001")}, QStringLiteral("vell"));
    std::unique_ptr<vvtest::OtroPrograma> otro;
    int mostrados = 0;
    // A current document written beside it and renamed over it, as an import puts it.
    const auto importar = [&] {
        const QString nou = QDir(docs()).filePath(QStringLiteral(".importat"));
        escribir(nou, {}, QStringLiteral("nou"));
        ASSERT_EQ(std::rename(QFile::encodeName(nou).constData(), QFile::encodeName(fichero(nombre)).constData()), 0);
    };
    // Or just as the discard removes the file, once it has found it to be the one it checked.
    bool importado = false;
    // Only in ReemplazaAlBorrar, and only once: the import lands when the discard is about to
    // remove the checked file.
    const auto previo = vv::setGanchoCarpeta([&](const vv::Carpeta &, const QString &n, vv::OperacionCarpeta op) {
        if (c.mientras == Mientras::ReemplazaAlBorrar && op == vv::OperacionCarpeta::Borrar && !importado
            && n == nombre + QStringLiteral(".qvd")) {
            importado = true;
            importar();
        }
    });
    // On the first message only, the other program replaces the file or takes the name's lock.
    prompts.alMostrar([&](const QString &) {
        if (mostrados++ > 0)
            return;
        if (c.mientras == Mientras::Reemplaza) {
            importar();
        } else if (c.mientras == Mientras::LaRetiene) {
            otro = std::make_unique<vvtest::OtroPrograma>(fichero(nombre));
            ASSERT_TRUE(otro->ok());
        }
    });
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(nombre));
    const QString accion = QString::fromLatin1(c.accion);
    if (accion == QLatin1String("Obrir"))
        p->ObrirExecute();
    else if (accion == QLatin1String("Duplica"))
        p->DuplicarExecute();
    else
        p->RenombrarExecute(); // no rename dialog is shown: an unexpected one fails the test
    vv::setGanchoCarpeta(previo);
    // Exactly one message was shown, the one about an earlier version.
    ASSERT_EQ(mostrados, 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts.lastText().startsWith(utf8("Esta sol·licitud pertany a una versió anterior de l'aplicació")));
    ASSERT_TRUE(QFileInfo::exists(fichero(nombre)));
    // When the name is held the old document stays untouched; otherwise the file now there is the
    // imported one, left in place.
    EXPECT_EQ(marcaDe(fichero(nombre)), c.mientras == Mientras::LaRetiene ? QStringLiteral("vell") : QStringLiteral("nou"));
    // Except when the import lands during the removal, the folder keeps its attachment; in that
    // case only the hook having run is checked.
    if (c.mientras != Mientras::ReemplazaAlBorrar)
        EXPECT_EQ(read(QDir(carpeta(nombre)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf vell"));
    else
        EXPECT_EQ(importado, true);
    EXPECT_EQ(p->nombres(), QStringList{nombre});
    // No window is opened in any case.
    EXPECT_TRUE(ventanas.ventanas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Carreres, PanelDescarteCarreraTest, ::testing::Values(
    DescarteCarreraCase{"Obrir", Mientras::Reemplaza},
    DescarteCarreraCase{"Duplica", Mientras::Reemplaza},
    DescarteCarreraCase{"Renombra", Mientras::Reemplaza},
    DescarteCarreraCase{"Obrir", Mientras::LaRetiene},
    DescarteCarreraCase{"Obrir", Mientras::ReemplazaAlBorrar}),
    [](const auto &i) {
        return vvtest::nombreCaso(i.index, QString::fromLatin1(i.param.accion)
                                               + (i.param.mientras == Mientras::Reemplaza  ? QStringLiteral(" reemplaçada")
                                                  : i.param.mientras == Mientras::LaRetiene ? QStringLiteral(" retinguda")
                                                                                            : QStringLiteral(" en esborrar")));
    });

// A document open in another program is neither renamed nor deleted: that program's next save
// would write it back under its old name, apart from its attachments. Once that program is gone
// the same action goes through.
class PanelEnUsoTest : public PanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PanelEnUsoTest, ADocumentOpenInAnotherProgramIsNeitherRenamedNorDeleted)
{
    const bool renombrar = GetParam();
    crear(QStringLiteral("Doc"), {}, QStringLiteral("d"));
    // Another program holds the document's lock before the panel is made.
    auto otro = std::make_unique<vvtest::OtroPrograma>(fichero(QStringLiteral("Doc")));
    ASSERT_TRUE(otro->ok());
    auto p = panel();
    const auto actuar = [&] {
        ASSERT_TRUE(p->seleccionar(QStringLiteral("Doc")));
        if (renombrar) {
            p->RenombrarExecute();
        } else {
            prompts.answer(true);
            p->EliminarExecute();
        }
    };
    actuar(); // no rename dialog is shown: an unexpected one fails the test
    const QString enUso = vv::textoDocumentoEnUso(
        QStringLiteral("Doc"), renombrar ? vv::UsoDocumento::Renombrar : vv::UsoDocumento::Eliminar);
    EXPECT_EQ(prompts.lastText(), enUso);
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Doc"))), QStringLiteral("d"));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("Doc"))).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf d"));
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("Doc")});

    otro.reset(); // killed: its lock file stays behind
    prompts.clear();
    if (renombrar)
        dialogs.expect(QStringLiteral("FRenombre"), [](QDialog &d) {
            auto &r = static_cast<vv::shell::TFRenombre &>(d);
            r.nombre->setText(QStringLiteral("Doc2"));
            r.Accepta->click();
            return r.result();
        });
    actuar();
    // With the other program gone, the in-use message is not shown again and the action goes
    // through.
    EXPECT_FALSE(prompts.texts().contains(enUso));
    EXPECT_EQ(p->nombres(), renombrar ? QStringList{QStringLiteral("Doc2")} : QStringList());
    // No lock file is left at the old name.
    EXPECT_FALSE(QFileInfo::exists(vv::rutaBloqueo(fichero(QStringLiteral("Doc")))));
    // The name in use at the end can be locked by another program again, so the panel released its
    // own lock.
    EXPECT_TRUE(vvtest::OtroPrograma(fichero(renombrar ? QStringLiteral("Doc2") : QStringLiteral("Doc"))).ok());
}

INSTANTIATE_TEST_SUITE_P(Accions, PanelEnUsoTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "Renombra" : "Suprimir"); });

// Two programs duplicating one document: the name one chose is held until its copy is in place,
// so the other takes the next name and neither copy lands on the other.
TEST_F(PanelTest, DuplicatingTakesTheNextNameWhileAnotherProgramHoldsTheFirst)
{
    crear(QStringLiteral("Doc1"), {}, QStringLiteral("d"));
    // Another program holds the first copy name before the duplicate starts.
    vvtest::OtroPrograma otro(fichero(QStringLiteral("Copia de Doc1")));
    ASSERT_TRUE(otro.ok());
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(QStringLiteral("Doc1")));
    p->DuplicarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_FALSE(hayEntradaEn(fichero(QStringLiteral("Copia de Doc1"))));
    EXPECT_FALSE(hayEntradaEn(carpeta(QStringLiteral("Copia de Doc1"))));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Copia (2) de Doc1"))), QStringLiteral("d"));
    // Only the second name and the original are listed.
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("Copia (2) de Doc1"), QStringLiteral("Doc1")}));
}

// While a copy is under way its name is held: another program cannot take it. What is put under
// that name all the same (by a program that takes no locks, or by hand) is kept, the copy takes
// the next name, and the user is told.
struct IntrusoDuplica {
    // Used as the instance's name.
    const char *nombre;
    bool fichero; // a document file; otherwise a folder of the user's
};

void PrintTo(const IntrusoDuplica &i, std::ostream *os) { *os << i.nombre; }

class DuplicaIntrusoTest : public PanelTest, public ::testing::WithParamInterface<IntrusoDuplica> {};

TEST_P(DuplicaIntrusoTest, WhatTakesTheCopysNameDuringTheCopyIsKept)
{
    crear(QStringLiteral("Doc1"), {}, QStringLiteral("d"));
    const QString primero = QStringLiteral("Copia de Doc1");
    int vegades = 0;
    // At the first Preparada the copy's name must already be held; then a document file or a
    // user's folder is put there without a lock.
    vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
        if (paso != vv::shell::PasoCopia::Preparada || vegades++ > 0)
            return;
        // OtroPrograma failing to take the lock shows the copy holds the name.
        EXPECT_FALSE(vvtest::OtroPrograma(fichero(primero)).ok()) << "another program took the copy's name";
        if (GetParam().fichero)
            escribir(fichero(primero), {}, QStringLiteral("b"));
        else
            write(QDir(carpeta(primero)).filePath(QStringLiteral("meu.txt")), "meu");
    });
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(QStringLiteral("Doc1")));
    p->DuplicarExecute();
    EXPECT_EQ(prompts.texts(),
              QStringList{utf8("Mentre es feia la còpia, s'ha posat un altre fitxer o carpeta amb el nom \"Copia de Doc1\", "
                            "que es conserva. La còpia s'ha desat amb el nom \"Copia (2) de Doc1\".")});
    if (GetParam().fichero) {
        EXPECT_EQ(marcaDe(fichero(primero)), QStringLiteral("b"));
        // With a file in the way, the folder made for the first copy is removed with it; a user's
        // folder keeps only its own file.
        EXPECT_FALSE(hayEntradaEn(carpeta(primero))) << "the copy's folder went with the copy";
    } else {
        EXPECT_FALSE(hayEntradaEn(fichero(primero)));
        EXPECT_EQ(QDir(carpeta(primero)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("meu.txt")});
    }
    const QString segundo = QStringLiteral("Copia (2) de Doc1");
    EXPECT_EQ(marcaDe(fichero(segundo)), QStringLiteral("d"));
    EXPECT_EQ(read(QDir(carpeta(segundo)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf d"));
    // No hidden ".vv*" entry remains after the copy moves on.
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Intrusos, DuplicaIntrusoTest,
                         ::testing::Values(IntrusoDuplica{"Fitxer", true}, IntrusoDuplica{"Carpeta", false}),
                         [](const auto &i) { return std::string(i.param.nombre); });

// The next name taken during the copy too: both are kept, no copy is made, and the user hears
// that reason alone, in the words of "Duplica".
TEST_F(PanelTest, DuplicatingWhoseNextNameIsTakenTooKeepsBothAndSaysSo)
{
    crear(QStringLiteral("Doc1"), {}, QStringLiteral("d"));
    const QStringList noms{QStringLiteral("Copia de Doc1"), QStringLiteral("Copia (2) de Doc1")};
    int vegada = 0;
    vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
        // At each Preparada a document is put at the next copy name, for the first two names only.
        if (paso == vv::shell::PasoCopia::Preparada && vegada < noms.size())
            escribir(fichero(noms[vegada++]), {}, QStringLiteral("b"));
    });
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(QStringLiteral("Doc1")));
    p->DuplicarExecute();
    EXPECT_EQ(prompts.texts(),
              QStringList{utf8("Mentre es feia la còpia, s'han posat altres fitxers o carpetes amb els noms \"Copia de Doc1\" "
                            "i \"Copia (2) de Doc1\", que es conserven. No s'ha fet cap còpia de la sol·licitud: torni-ho "
                            "a provar.")});
    for (const QString &n : noms) {
        EXPECT_EQ(marcaDe(fichero(n)), QStringLiteral("b"));
        EXPECT_FALSE(hayEntradaEn(carpeta(n)));
    }
    // Both intruding documents are listed beside the original.
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("Copia (2) de Doc1"), QStringLiteral("Copia de Doc1"),
                                         QStringLiteral("Doc1")}));
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A link in "Sol·licituds" named like a document is never that document's folder, wherever it
// points (or nowhere): "Duplica" copies nothing through it and says so, "Suprimir" leaves it, and
// "Renombra" refuses its name as it refuses a folder that belongs to no document.
class EnlacePanelTest : public PanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnlacePanelTest, ALinkIsNeverADocumentsFolder)
{
    // true: both links point to a path that does not exist.
    const bool colgado = GetParam();
    const QString fora = temporal.path() + QStringLiteral("/fora");
    write(QDir(fora).filePath(QStringLiteral("aliè.txt")), "alie");
    const QString desti = colgado ? temporal.path() + QStringLiteral("/enlloc") : fora;
    // "D" is a document without a folder; a link takes its folder's place, and "L" is a link with
    // no document.
    crear(QStringLiteral("D"), {}, QStringLiteral("d"), false);
    ASSERT_TRUE(QFile::link(desti, carpeta(QStringLiteral("D"))));
    ASSERT_TRUE(QFile::link(desti, carpeta(QStringLiteral("L"))));
    auto p = panel();

    ASSERT_TRUE(p->seleccionar(QStringLiteral("D")));
    p->DuplicarExecute();
    // The copy takes the document's contents but none of the files behind the link, and one
    // message names D's folder.
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Copia de D"))), QStringLiteral("d"));
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta(QStringLiteral("Copia de D"))).filePath(utf8("aliè.txt"))));
    EXPECT_EQ(prompts.texts(), QStringList{utf8("No s'ha copiat la carpeta de documents adjunts \"") + carpeta(QStringLiteral("D"))
                                           + utf8("\", perquè en el seu lloc hi ha un enllaç o un altre element que no és "
                                               "una carpeta: la còpia no té documents adjunts.")});

    prompts.clear();
    renombrar(*p, QStringLiteral("D"), QStringLiteral("L"));
    // Renaming onto "L" is refused as a folder that belongs to no document, and "D" stays.
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoCarpetaOcupada()});
    EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("D"))));

    prompts.clear();
    ASSERT_TRUE(p->seleccionar(QStringLiteral("D")));
    prompts.answer(true);
    p->EliminarExecute();
    // Deleting "D" removes its file but leaves the link and the content it points to.
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("D"))));
    EXPECT_TRUE(QFileInfo(carpeta(QStringLiteral("D"))).isSymLink()) << "the user's link stays";
    EXPECT_EQ(read(QDir(fora).filePath(utf8("aliè.txt"))), QByteArray("alie"));
}

INSTANTIATE_TEST_SUITE_P(Enllacos, EnlacePanelTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "Penjat" : "AUnaCarpeta"); });

// A rename takes the new name's lock before anything moves: a name another program holds (it is
// making a document there with "Nova", a copy or an import; nothing of that name is open, or even
// there yet) is refused, saying what is true, and the document keeps its name and its files.
TEST_F(PanelTest, RenamingToANameAnotherProgramHoldsIsRefusedAndKeepsEverything)
{
    crear(QStringLiteral("Doc"), {}, QStringLiteral("d"));
    // Another program holds the lock on the target name, though nothing is there yet.
    vvtest::OtroPrograma otro(fichero(QStringLiteral("Nou")));
    ASSERT_TRUE(otro.ok());
    const QStringList antes = arbol(docs());
    auto p = panel();
    renombrar(*p, QStringLiteral("Doc"), QStringLiteral("Nou"));
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Un altre programa està fent servir ara el nom \"Nou\" (hi crea, copia, "
                                             "importa o reanomena una sol·licitud). No s'ha canviat el nom de cap "
                                             "sol·licitud: triï un altre nom o torni-ho a provar quan aquell programa "
                                             "acabi.")});
    EXPECT_EQ(arbol(docs()), antes);
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("Doc")});
    // The refused rename leaves no lock file at the document's own name either.
    EXPECT_FALSE(QFileInfo::exists(vv::rutaBloqueo(fichero(QStringLiteral("Doc")))));
}

class RenameNameTest : public PanelTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RenameNameTest, RefusesNamesThatCannotBeDocuments)
{
    // The rename dialog is tested on its own, without a panel.
    vv::shell::TFRenombre r(QStringLiteral("vell"));
    r.nombre->setText(QString::fromUtf8(GetParam()));
    r.Accepta->click();
    EXPECT_FALSE(r.Aceptado);
    EXPECT_NE(r.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts().size(), 1);
}

// "nom. " is trimmed to "nom.", still refused for its trailing dot.
INSTANTIATE_TEST_SUITE_P(Names, RenameNameTest, ::testing::Values(".", "..", "nom.", "nom. ", "a\tb"),
    vvtest::PorValor());

struct SoloLecturaCase {
    const char *accion;
    // The message expected after the failure of the action.
    const char *mensaje; // empty: any message; "%1" stands for the documents folder
};

class PanelReadOnlyTest : public PanelTest, public ::testing::WithParamInterface<SoloLecturaCase> {};

TEST_P(PanelReadOnlyTest, AReadOnlyDocumentsFolderReportsTheFailureAndChangesNothing)
{
    const SoloLecturaCase c = GetParam();
    const QString accion = QString::fromUtf8(c.accion);
    crear(utf8("Sol·licitud àè"));
    centinelas(docs());
    // A file with an upper-case extension outside the documents folder, used as the file to
    // import.
    const QString externo = home.file(QStringLiteral("fora/nova.QVD"));
    escribir(externo, {}, QStringLiteral("imp"));
    auto p = panel();
    ASSERT_TRUE(p->seleccionar(utf8("Sol·licitud àè")));
    // The tree is recorded before the folder is made read-only and must match afterwards.
    const QStringList abans = arbol(docs());
    auto ro = std::make_unique<vvtest::SoloLectura>(docs());
    if (!ro->ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    if (accion == QLatin1String("Nova")) {
        dialogs.expect(QStringLiteral("Nsolicitud"), [](QDialog &d) {
            auto &n = static_cast<vv::shell::TNsolicitud &>(d);
            n.Edit1->setText(QStringLiteral("nova"));
            n.Accepta->click();
            EXPECT_NE(n.result(), QDialog::Accepted);
            return int(QDialog::Rejected);
        });
        p->NovaExecute();
    } else if (accion == QLatin1String("Duplica")) {
        p->DuplicarExecute();
    } else if (accion == QLatin1String("Suprimir")) {
        prompts.answer(true);
        p->EliminarExecute();
    } else {
        // The file picker is replaced so the import takes the external file, and cleared right
        // after.
        vv::shell::setSelectorImportacion([externo](QWidget *) { return QStringList{externo}; });
        p->ImportarExecute();
        vv::shell::setSelectorImportacion({});
    }
    ro.reset();
    ASSERT_FALSE(prompts.texts().isEmpty());
    if (*c.mensaje) {
        // "%1" is replaced by the absolute path of the documents folder.
        EXPECT_EQ(prompts.lastText(), utf8(c.mensaje).replace(QStringLiteral("%1"), QFileInfo(docs()).absoluteFilePath()));
    }
    EXPECT_EQ(arbol(docs()), abans);
    EXPECT_EQ(p->nombres(), QStringList{utf8("Sol·licitud àè")});
}

INSTANTIATE_TEST_SUITE_P(Actions, PanelReadOnlyTest, ::testing::Values(
    SoloLecturaCase{"Nova", ""},
    SoloLecturaCase{"Duplica", "No s'ha pogut duplicar el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.\n"
                               "No té permís per escriure a la carpeta \"%1\"."},
    SoloLecturaCase{"Suprimir", "Alguna de les sol·licituds no han estat esborrades. Comprovi que existeix el fitxer o té permisos d'accés."},
    SoloLecturaCase{"Importar", "Ha ocorregut un error important els documents.\nNo té permís per escriure a la carpeta \"%1\"."}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.accion); });

} // namespace
