#include "common/canonada.h"
#include "common/discople.h"
#include "common/otroprograma.h"
#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "shell/copiadocumento.h"
#include "shell/documentos_fixture.h"
#include "shell/importexport.h"
#include "shell/nombresolicitud.h"
#include "shell/tupanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>

#include <functional>
#include <sys/stat.h>
#include <utility>

using vv::shell::TUPanel;

namespace {

using vv::utf8;

class ImportTest : public vvtest::DocumentosTest {
protected:
    QString fuera() const { return home.file(QStringLiteral("fora")); }
    std::unique_ptr<TUPanel> p;
    vv::shell::SelectorImportacion previous;

    void SetUp() override
    {
        QDir().mkpath(docs());
        QDir().mkpath(fuera());
        p = std::make_unique<TUPanel>(&ventanas, [] { return new vvtest::VentanaPrueba; });
    }
    void TearDown() override
    {
        vv::shell::setSelectorImportacion({});
        vv::shell::setObservadorCopia({});
    }
    void elegir(const QStringList &files)
    {
        vv::shell::setSelectorImportacion([files](QWidget *) { return files; });
    }
    // An exported pair in the outside folder.
    QString exportado(const QString &n, const vvtest::Cabecera &c = {}, const QString &marca = QStringLiteral("imp"),
                      bool conCarpeta = true) const
    {
        const QString f = QDir(fuera()).filePath(n + QStringLiteral(".QVD"));
        escribir(f, c, marca);
        if (conCarpeta)
            write(QDir(fuera()).filePath(n + QStringLiteral("/annex.txt")), marca.toUtf8());
        return f;
    }
    void cancelarDialogoNombre()
    {
        dialogs.expect(QStringLiteral("Form4"), [](QDialog &d) {
            auto &f = static_cast<vv::shell::TForm4 &>(d);
            f.Cancela->click();
            return f.result();
        });
    }
    void nombreEnDialogo(const QString &nombre)
    {
        dialogs.expect(QStringLiteral("Form4"), [nombre](QDialog &d) {
            auto &f = static_cast<vv::shell::TForm4 &>(d);
            f.Edit1->setText(nombre);
            f.Accepta->click();
            return f.result();
        });
    }
};

TEST_F(ImportTest, CopiesTheFileWithALowerCaseExtensionAndItsFolder)
{
    centinelas(fuera());
    elegir({exportado(utf8("Sol·licitud àè"))});
    p->ImportarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(marcaDe(fichero(utf8("Sol·licitud àè"))), QStringLiteral("imp"));
    EXPECT_EQ(read(QDir(carpeta(utf8("Sol·licitud àè"))).filePath(QStringLiteral("annex.txt"))), QByteArray("imp"));
    EXPECT_EQ(p->nombres(), QStringList{utf8("Sol·licitud àè")});
    esperarCentinelas(fuera());
}

TEST_F(ImportTest, AnswerYesReplacesTheFileAndTheWholeFolder)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "old");
    centinelas(docs());
    elegir({exportado(QStringLiteral("X"))});
    prompts.answer(true);
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ja hi ha una sol·licitud amb el nom \"X\". Desitja sobreescriure-la?")});
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("imp"));
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("annex.txt"))));
    esperarCentinelas(docs());
}

// A copy that fails half way, after the old document went aside, puts it back before it says why:
// file and folder as they were, and nothing of the copy left.
TEST_F(ImportTest, AFailureAtAnyMomentOfAReplacingImportPutsTheOldDocumentBackAtOnce)
{
    using vv::shell::PasoCopia;
    crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("vell.txt")), "old");
    const QStringList antes = arbol(docs());
    const QString f = exportado(QStringLiteral("X"));
    for (int momento = int(PasoCopia::Preparada); momento < int(PasoCopia::FicheroPuesto); ++momento) {
        SCOPED_TRACE(momento);
        fallarEn(PasoCopia(momento), utf8("la causa"));
        elegir({f});
        prompts.answer(true);
        p->ImportarExecute();
        EXPECT_EQ(prompts.lastText(), utf8("Ha ocorregut un error important els documents.\nla causa"));
        EXPECT_EQ(arbol(docs()), antes);
        EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("X")});
    }
}

TEST_F(ImportTest, AnswerNoTakesANewNameAndAsksAgainWhenThatOneIsTakenToo)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("x"));
    crear(QStringLiteral("Y"), {}, QStringLiteral("y"));
    elegir({exportado(QStringLiteral("X"))});
    prompts.answer(false);
    nombreEnDialogo(QStringLiteral("Y"));
    prompts.answer(false);
    nombreEnDialogo(QStringLiteral("Z"));
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), (QStringList{utf8("Ja hi ha una sol·licitud amb el nom \"X\". Desitja sobreescriure-la?"),
                                            utf8("Ja hi ha una sol·licitud amb el nom \"Y\". Desitja sobreescriure-la?")}));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("x"));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Y"))), QStringLiteral("y"));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Z"))), QStringLiteral("imp"));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("Z"))).filePath(QStringLiteral("annex.txt"))), QByteArray("imp"));
    EXPECT_TRUE(QFileInfo::exists(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf"))));
}

TEST_F(ImportTest, CancellingTheNameDialogEndsTheImportWithNothingChanged)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("x"));
    centinelas(docs());
    const QStringList before = QDir(docs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    elegir({exportado(QStringLiteral("X")), exportado(QStringLiteral("W"))});
    prompts.answer(false);
    cancelarDialogoNombre();
    p->ImportarExecute();
    EXPECT_EQ(QDir(docs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("x"));
    esperarCentinelas(docs());
}

// A folder of "Sol·licituds" that belongs to no document holds the user's own files: an import
// of that name, with or without a folder beside the file, is refused as "Nova" refuses it and
// asks for another name. Whatever the answers, the folder keeps its files and no document
// claims it.
class ImportCarpetaAjenaTest : public ImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportCarpetaAjenaTest, AFolderThatBelongsToNoDocumentIsNeverTakenOver)
{
    write(QDir(carpeta(QStringLiteral("Orph"))).filePath(QStringLiteral("meu.txt")), "meu");
    const QStringList antes = arbol(docs());
    elegir({exportado(QStringLiteral("Orph"), {}, QStringLiteral("imp"), GetParam())});
    for (int i = 0; i < 3; ++i)
        prompts.answer(true);
    cancelarDialogoNombre();
    p->ImportarExecute();
    const QString ocupada = utf8("A la carpeta de sol·licituds ja hi ha una carpeta amb aquest nom, que no pertany a cap "
                              "sol·licitud. Triï un altre nom.");
    EXPECT_EQ(prompts.texts(), QStringList{ocupada});
    EXPECT_EQ(arbol(docs()), antes);
    EXPECT_TRUE(p->nombres().isEmpty());

    // Given another name, the import goes there and the user's folder stays as it was.
    prompts.clear();
    nombreEnDialogo(QStringLiteral("Nou"));
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{ocupada});
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Nou"))), QStringLiteral("imp"));
    EXPECT_EQ(QDir(carpeta(QStringLiteral("Orph"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("meu.txt")});
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("Orph"))).filePath(QStringLiteral("meu.txt"))), QByteArray("meu"));
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("Orph"))));
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("Nou")});
}

INSTANTIATE_TEST_SUITE_P(Importacions, ImportCarpetaAjenaTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "AmbCarpeta" : "SenseCarpeta"); });

// What the import replaces is what the user was asked about, checked and set aside in one step:
// whatever is put under the name while the copy is under way (a folder made there, a file saved
// there, the agreed folder or file swapped for another) is kept as it is, nothing of the copy is
// left, and the user is told why.
class ImportIntrusoTest;

struct IntrusoImport {
    const char *nombre;
    bool habia; // a document "X" was there, and the user agreed to replace it
    void (*entretanto)(ImportIntrusoTest &);
    const char *marca;  // of the file "X.qvd" afterwards; none for no file
    QStringList carpeta; // what the folder "X" holds afterwards; empty for no folder
};

void PrintTo(const IntrusoImport &i, std::ostream *os) { *os << i.nombre; }

class ImportIntrusoTest : public ImportTest, public ::testing::WithParamInterface<IntrusoImport> {
public:
    void ponerCarpeta() { write(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("meu.txt")), "meu"); }
    void ponerFichero()
    {
        const QString nou = fuera() + QStringLiteral("/desat.qvd");
        escribir(nou, {}, QStringLiteral("desat"));
        ASSERT_EQ(::rename(QFile::encodeName(nou).constData(),
                           QFile::encodeName(fichero(QStringLiteral("X"))).constData()),
                  0);
    }
    void cambiarCarpeta()
    {
        ASSERT_TRUE(QDir().rename(carpeta(QStringLiteral("X")), carpeta(QStringLiteral("X vella"))));
        ponerCarpeta();
    }
};

TEST_P(ImportIntrusoTest, WhatTakesTheNameDuringTheCopyIsKept)
{
    if (GetParam().habia)
        crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
    const QString f = exportado(QStringLiteral("X"));
    vv::shell::setObservadorCopia([this](vv::shell::PasoCopia paso) {
        if (paso == vv::shell::PasoCopia::Preparada)
            GetParam().entretanto(*this);
    });
    elegir({f});
    if (GetParam().habia)
        prompts.answer(true);
    p->ImportarExecute();
    vv::shell::setObservadorCopia({});
    EXPECT_TRUE(prompts.lastText().startsWith(utf8("Ha ocorregut un error important els documents.\nMentre es copiava la "
                                                "sol·licitud, s'ha posat un altre fitxer o carpeta amb el nom \"")))
        << prompts.lastText().toStdString();
    if (GetParam().marca) {
        EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QString::fromUtf8(GetParam().marca));
    } else {
        EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("X"))));
    }
    EXPECT_EQ(QDir(carpeta(QStringLiteral("X"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              GetParam().carpeta);
    EXPECT_EQ(QFileInfo::exists(carpeta(QStringLiteral("X"))), !GetParam().carpeta.isEmpty());
    if (GetParam().habia) {
        // The old document's attachments are kept, where the user left them.
        const QString adjunts = carpeta(GetParam().carpeta.contains(QStringLiteral("meu.txt")) ? QStringLiteral("X vella")
                                                                                              : QStringLiteral("X"));
        EXPECT_EQ(read(QDir(adjunts).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf vell"));
    }
    EXPECT_EQ(QDir(docs()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Intrusos, ImportIntrusoTest,
    ::testing::Values(
        IntrusoImport{"CarpetaNova", false, [](ImportIntrusoTest &i) { i.ponerCarpeta(); }, nullptr,
                      {QStringLiteral("meu.txt")}},
        IntrusoImport{"FitxerNou", false, [](ImportIntrusoTest &i) { i.ponerFichero(); }, "desat", {}},
        IntrusoImport{"CarpetaCanviada", true, [](ImportIntrusoTest &i) { i.cambiarCarpeta(); }, "vell",
                      {QStringLiteral("meu.txt")}},
        IntrusoImport{"FitxerCanviat", true, [](ImportIntrusoTest &i) { i.ponerFichero(); }, "desat",
                      {QStringLiteral("memoria.pdf")}}),
    [](const auto &i) { return std::string(i.param.nombre); });

// A link in "Sol·licituds" named like the imported document (pointing to a folder elsewhere, or
// nowhere) is not that document's folder: the name is refused as for a folder of no document,
// and the link stays as it is.
class ImportEnlaceTest : public ImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportEnlaceTest, ALinkNamedLikeTheDocumentIsRefused)
{
    const QString desti = GetParam() ? temporal.path() + QStringLiteral("/enlloc") : fuera();
    ASSERT_TRUE(QFile::link(desti, carpeta(QStringLiteral("L"))));
    elegir({exportado(QStringLiteral("L"), {}, QStringLiteral("imp"), false)});
    cancelarDialogoNombre();
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{vv::textoCarpetaOcupada()});
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("L"))));
    EXPECT_EQ(QFileInfo(carpeta(QStringLiteral("L"))).symLinkTarget(), desti);
}

INSTANTIATE_TEST_SUITE_P(Enllacos, ImportEnlaceTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "Penjat" : "AUnaCarpeta"); });

// What the user is asked about is what is there once the name is held: a document put under the
// name just before (by hand, or by a program that takes no locks) is asked about, never taken
// for a free name.
// A link beside the chosen file in place of its attachment folder (wherever it points, or
// nowhere) is not copied through: files from outside never land in "Sol·licituds", and the user
// hears that the document came without attachments.
TEST_F(ImportTest, ALinkInPlaceOfTheAttachmentFolderIsPassedOverSayingSo)
{
    const QString alie = temporal.path() + QStringLiteral("/alie");
    write(QDir(alie).filePath(utf8("aliè.txt")), "alie");
    for (const bool colgado : {false, true}) {
        SCOPED_TRACE(colgado ? "dangling" : "to a folder");
        prompts.clear();
        const QString n = colgado ? QStringLiteral("B") : QStringLiteral("A");
        const QString f = exportado(n, {}, QStringLiteral("imp"), false);
        const QString enlace = QDir(fuera()).filePath(n);
        ASSERT_TRUE(QFile::link(colgado ? temporal.path() + QStringLiteral("/enlloc") : alie, enlace));
        elegir({f});
        p->ImportarExecute();
        EXPECT_EQ(prompts.texts(), QStringList{utf8("No s'ha copiat la carpeta de documents adjunts \"") + enlace
                                               + utf8("\", perquè en el seu lloc hi ha un enllaç o un altre element que no "
                                                   "és una carpeta: la còpia no té documents adjunts.")});
        EXPECT_EQ(marcaDe(fichero(n)), QStringLiteral("imp"));
        EXPECT_FALSE(hayEntrada(carpeta(n)));
    }
    EXPECT_EQ(QDir(alie).entryList(QDir::Files), QStringList{utf8("aliè.txt")});
}

TEST_F(ImportTest, ADocumentPutUnderTheNameBeforeItIsHeldIsAskedAbout)
{
    elegir({exportado(QStringLiteral("X"))});
    ventanas.alLeer([this] { escribir(fichero(QStringLiteral("X")), {}, QStringLiteral("desat")); });
    prompts.answer(false);
    cancelarDialogoNombre();
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ja hi ha una sol·licitud amb el nom \"X\". Desitja sobreescriure-la?")});
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("desat"));
    EXPECT_FALSE(hayEntrada(carpeta(QStringLiteral("X"))));
}

// Another program's "Duplica" (or import, or "Nova") holds its name and has put its folder in
// place, not yet its file: the import is told that the name is in use now, not that the folder
// belongs to no document, and nothing of it is touched.
TEST_F(ImportTest, AFolderOfAnotherProgramsCopyUnderWayIsToldAsSuch)
{
    const QString n = QStringLiteral("Copia de Doc1");
    vvtest::OtroPrograma otro(fichero(n));
    ASSERT_TRUE(otro.ok());
    write(QDir(carpeta(n)).filePath(QStringLiteral("memoria.pdf")), "pdf d");
    const QStringList antes = arbol(docs());
    elegir({exportado(n)});
    cancelarDialogoNombre();
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(),
              QStringList{utf8("Un altre programa està fent servir ara el nom \"Copia de Doc1\" (hi crea, copia, importa o "
                            "reanomena una sol·licitud). La carpeta que hi ha és de l'altre programa. Triï un altre nom, o cancel·li i "
                            "torni a importar-la quan aquell programa acabi.")});
    EXPECT_EQ(arbol(docs()), antes);
}

TEST_F(ImportTest, AFileOfAnotherProgramStopsTheImportAndKeepsWhatCameBefore)
{
    elegir({exportado(QStringLiteral("A")), exportado(QStringLiteral("B"), {QStringLiteral("ALTRA"), QStringLiteral("23/07/2019")}),
            exportado(QStringLiteral("C"))});
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("El fitxer no és un fitxer de dades de l'aplicació VEVERIVOV 2019.")});
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("A")});
}

TEST_F(ImportTest, ADocumentOfAnotherVersionIsImportedAndRefusedOnOpening)
{
    elegir({exportado(QStringLiteral("V"), {QStringLiteral("DIR19"), QStringLiteral("01/01/2001")})});
    p->ImportarExecute();
    ASSERT_EQ(p->nombres(), QStringList{QStringLiteral("V")});
    p->seleccionar(QStringLiteral("V"));
    p->ObrirExecute();
    EXPECT_EQ(prompts.lastText(), utf8("Esta sol·licitud pertany a una versió anterior de l'aplicació"));
}

TEST_F(ImportTest, ADamagedFileFailsTheImportSayingWhy)
{
    const QString f = QDir(fuera()).filePath(QStringLiteral("roto.qvd"));
    write(f, "short");
    elegir({f});
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(),
              QStringList{utf8("Ha ocorregut un error important els documents.\n") + vv::textoFicheroMalmes(f)});
    EXPECT_TRUE(p->nombres().isEmpty());
}

// A chosen name that stands for a named pipe is refused at once, saying why, never waited on;
// the documents chosen before it are imported, nothing after it.
TEST_F(ImportTest, ANamedPipeChosenForImportIsRefusedAtOnceSayingSo)
{
    vvtest::Canonada tub(QDir(fuera()).filePath(QStringLiteral("tub.qvd")));
    ASSERT_TRUE(tub.ok());
    elegir({exportado(QStringLiteral("A")), tub.ruta(), exportado(QStringLiteral("C"))});
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(),
              QStringList{utf8("Ha ocorregut un error important els documents.\n") + vv::textoFicheroNoNormal(tub.ruta())});
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("A")});
    EXPECT_FALSE(QFileInfo::exists(fichero(QStringLiteral("tub"))));
}

// On a nearly full disk the import fails saying why and imports nothing of the document: no file
// listed without its folder, and the documents already there stay as they were. Once there is
// room the same import goes through.
TEST_F(ImportTest, AnImportOnAFullDiskSaysWhyAndLeavesNoHalfDocument)
{
    vvtest::DiscoPle disco(1024);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    ASSERT_NO_FATAL_FAILURE(documentosEn(disco));
    crear(QStringLiteral("A"), {}, QStringLiteral("a"));
    const QString f = exportado(QStringLiteral("N"));
    const QByteArray informe(300 * 1024, 'r');
    write(QDir(fuera()).filePath(QStringLiteral("N/memoria.pdf")), informe);
    const QStringList antes = disco.contingut();

    for (const qint64 lliures : {qint64(4), qint64(68)}) {
        SCOPED_TRACE(lliures);
        disco.omplir(lliures);
        elegir({f});
        p->ImportarExecute();
        const QString lead = utf8("Ha ocorregut un error important els documents.\n");
        EXPECT_TRUE(prompts.lastText().startsWith(lead)) << prompts.lastText().toStdString();
        EXPECT_TRUE(prompts.lastText().contains(utf8("és ple"))) << prompts.lastText().toStdString();
        EXPECT_FALSE(prompts.lastText().contains(QStringLiteral(".vvtmp"))) << prompts.lastText().toStdString();
        EXPECT_EQ(disco.contingut(), antes);
        EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("A")});
        disco.alliberar();
    }

    prompts.clear();
    elegir({f});
    p->ImportarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("A"), QStringLiteral("N")}));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("N"))), QStringLiteral("imp"));
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("N"))).filePath(QStringLiteral("memoria.pdf"))), informe);
    EXPECT_EQ(read(QDir(carpeta(QStringLiteral("N"))).filePath(QStringLiteral("annex.txt"))), QByteArray("imp"));
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("A"))), QStringLiteral("a"));
}

// A document open in a window, of another program (its real lock) or of this one, is not
// replaced by an import: that window's next save would write its copy back over the import,
// pointing at a report the import deleted. The import says the document is open, before asking
// whether to replace it, and leaves every file of it as it was, with the other
// program still holding it; once the window is closed the same import goes through.
class ImportEnUsoTest : public ImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportEnUsoTest, ADocumentOpenInAWindowIsNotReplacedWhateverTheAnswers)
{
    const bool otroPrograma = GetParam();
    crear(QStringLiteral("Doc"), {}, QStringLiteral("a"));
    // Its file and everything in its folder, with their bytes.
    const auto documentoA = [&] {
        return QStringList{resumen(read(fichero(QStringLiteral("Doc"))))} + arbol(carpeta(QStringLiteral("Doc")));
    };
    const auto antes = documentoA();
    ASSERT_TRUE(antes.contains(QStringLiteral("memoria.pdf ") + resumen("pdf a")));
    std::unique_ptr<vvtest::OtroPrograma> a;
    if (otroPrograma) {
        a = std::make_unique<vvtest::OtroPrograma>(fichero(QStringLiteral("Doc")));
        ASSERT_TRUE(a->ok());
    } else {
        abrirVentana(QStringLiteral("Doc"));
    }
    const QString importat = exportado(QStringLiteral("Doc"));
    elegir({importat});
    p->ImportarExecute(); // refused before the question whether to replace it
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].kind, vvtest::PromptRecord::Message);
    if (otroPrograma)
        EXPECT_EQ(prompts.lastText(), vv::textoDocumentoEnUso(QStringLiteral("Doc"), vv::UsoDocumento::Importar));
    else
        EXPECT_EQ(prompts.lastText(), utf8("La sol·licitud \"Doc\" està oberta en aquest programa i no es pot substituir. "
                                        "Tanqui-la abans d'importar-ne una altra amb el mateix nom."));
    EXPECT_EQ(documentoA(), antes);
    EXPECT_EQ(p->nombres(), QStringList{QStringLiteral("Doc")});
    EXPECT_TRUE(QDir(docs()).entryList({QStringLiteral(".vvtmp-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    if (otroPrograma)
        EXPECT_FALSE(vvtest::OtroPrograma(fichero(QStringLiteral("Doc"))).ok()); // A still holds it

    if (otroPrograma)
        a.reset(); // killed: its lock file stays behind
    else
        ventanas.cerrarTodas();
    prompts.clear();
    elegir({importat});
    prompts.answer(true);
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("Doc"))), QStringLiteral("imp"));
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta(QStringLiteral("Doc"))).filePath(QStringLiteral("memoria.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(vv::rutaBloqueo(fichero(QStringLiteral("Doc")))));
}

INSTANTIATE_TEST_SUITE_P(Finestres, ImportEnUsoTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "AltrePrograma" : "AquestPrograma"); });

// Another program is importing (or making) a document under a name that none has yet: nothing of
// that name is open anywhere, and the import says what is true, stopping with nothing written.
TEST_F(ImportTest, ANameAnotherProgramIsImportingToIsToldInUseNowNotOpen)
{
    vvtest::OtroPrograma otro(fichero(QStringLiteral("Nou")));
    ASSERT_TRUE(otro.ok());
    elegir({exportado(QStringLiteral("Nou"))});
    p->ImportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Un altre programa està fent servir ara el nom \"Nou\" (hi crea, copia, "
                                             "importa o reanomena una sol·licitud). La importació s'ha aturat aquí: "
                                             "torni-ho a provar quan aquell programa acabi.")});
    EXPECT_FALSE(hayEntrada(fichero(QStringLiteral("Nou"))));
    EXPECT_FALSE(hayEntrada(carpeta(QStringLiteral("Nou"))));
}

// A document that another program only copies, exports or imports to (open there in no window)
// is told as a name in use, never as open there; one open there is told open. Nothing is touched.
TEST_F(ImportTest, ADocumentAnotherProgramOnlyCopiesIsToldAsANameInUseNotAsOpen)
{
    using vvtest::Tenencia;
    const QString doc = QStringLiteral("Doc1");
    const struct {
        const char *accion; // "Importar", "Obrir" (as a document window takes it), "Suprimir"
        vv::UsoDocumento uso;
        const char *final; // what follows the sentence of a name in use
    } acciones[] = {
        {"Importar", vv::UsoDocumento::Importar,
         " La importació s'ha aturat aquí: torni-ho a provar quan aquell programa acabi."},
        {"Obrir", vv::UsoDocumento::Abrir, " No s'ha obert: torni-ho a provar quan aquell programa acabi."},
        {"Suprimir", vv::UsoDocumento::Eliminar, " No s'ha eliminat: torni-ho a provar quan aquell programa acabi."},
    };
    crear(doc, {}, QStringLiteral("vell"));
    const QString importat = exportado(doc);
    for (const Tenencia tenencia : {Tenencia::SoloElNombre, Tenencia::Abierta}) {
        for (const auto &a : acciones) {
            SCOPED_TRACE(testing::Message() << a.accion << (tenencia == Tenencia::Abierta ? " open" : " copied"));
            vvtest::OtroPrograma otro(fichero(doc), tenencia);
            ASSERT_TRUE(otro.ok());
            prompts.clear();
            QString dicho;
            const QString accion = QString::fromLatin1(a.accion);
            if (accion == QLatin1String("Importar")) {
                elegir({importat});
                p->ImportarExecute();
                dicho = prompts.lastText();
            } else if (accion == QLatin1String("Obrir")) {
                try {
                    vv::BloqueoDocumento bloqueo(fichero(doc), doc);
                    ADD_FAILURE() << "opened what another program holds";
                } catch (const vv::DocumentoEnUso &e) {
                    dicho = e.text();
                }
            } else {
                ASSERT_TRUE(p->seleccionar(doc));
                prompts.answer(true);
                p->EliminarExecute();
                dicho = prompts.lastText();
            }
            EXPECT_EQ(dicho, tenencia == Tenencia::Abierta ? vv::textoDocumentoEnUso(doc, a.uso)
                                                           : vv::textoNombreEnUso(doc) + utf8(a.final));
            EXPECT_EQ(marcaDe(fichero(doc)), QStringLiteral("vell"));
            EXPECT_EQ(read(QDir(carpeta(doc)).filePath(QStringLiteral("memoria.pdf"))), QByteArray("pdf vell"));
        }
    }
}

// Another program saves over the chosen document, or imports another one over it, or removes its
// folder, while it is being copied: the import says that it changed while it was copied, that
// nothing of it was imported, and to try again; nothing of it is left in "Sol·licituds".
TEST_F(ImportTest, ASourceChangedWhileItIsCopiedIsToldAsSuchAndNothingOfItIsImported)
{
    enum class Cambio { Desada, ImportadaAlDamunt, CarpetaEsborrada };
    const struct {
        const char *caso;
        Cambio cambio;
    } casos[] = {{"saved over", Cambio::Desada},
                 {"imported over", Cambio::ImportadaAlDamunt},
                 {"folder removed", Cambio::CarpetaEsborrada}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString f = exportado(QStringLiteral("Doc1"), {}, QStringLiteral("vell"));
        const QString carpetaOrigen = QDir(fuera()).filePath(QStringLiteral("Doc1"));
        for (const char *n : {"b.txt", "c.txt", "sub/d.txt", "sub/e.txt"})
            write(QDir(carpetaOrigen).filePath(QLatin1String(n)), "vell");
        bool canviat = false;
        // As the copy opens its first attachment.
        const auto previo = vv::setGanchoApertura([&](int, const QByteArray &nombre) {
            if (canviat || !nombre.endsWith(".txt"))
                return;
            canviat = true;
            const QString nou = QDir(fuera()).filePath(QStringLiteral(".nou"));
            if (c.cambio != Cambio::CarpetaEsborrada) {
                escribir(nou, {}, QStringLiteral("nou"));
                ASSERT_EQ(std::rename(QFile::encodeName(nou).constData(), QFile::encodeName(f).constData()), 0);
            }
            if (c.cambio != Cambio::Desada) {
                ASSERT_TRUE(QFile::rename(carpetaOrigen, QDir(fuera()).filePath(QStringLiteral(".apartada"))));
                if (c.cambio == Cambio::ImportadaAlDamunt)
                    write(QDir(carpetaOrigen).filePath(QStringLiteral("annex.txt")), "nou");
            }
        });
        elegir({f});
        prompts.clear();
        p->ImportarExecute();
        vv::setGanchoApertura(previo);
        ASSERT_TRUE(canviat);
        EXPECT_EQ(prompts.texts(), QStringList{utf8("Ha ocorregut un error important els documents.\n")
                                               + vv::shell::textoOrigenCambiado(f, true)});
        EXPECT_FALSE(hayEntrada(fichero(QStringLiteral("Doc1"))));
        EXPECT_FALSE(hayEntrada(carpeta(QStringLiteral("Doc1"))));
        EXPECT_EQ(QDir(docs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        ASSERT_TRUE(QDir(fuera()).removeRecursively());
        QDir().mkpath(fuera());
    }
}

// A sparse attachment of 1 GB (a few bytes of data) stays sparse through an import and a
// "Duplica": no copy fills its holes on disk.
TEST_F(ImportTest, ASparseAttachmentStaysSparseThroughImportAndDuplica)
{
    static constexpr qint64 kTamano = qint64(1) << 30;
    const QString f = exportado(QStringLiteral("Gran"));
    const QString gran = QDir(fuera()).filePath(QStringLiteral("Gran/gran.bin"));
    {
        QFile g(gran);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        ASSERT_TRUE(g.resize(kTamano));
        ASSERT_TRUE(g.seek(kTamano / 2));
        ASSERT_EQ(g.write("dades"), 5);
    }
    const auto enDisco = [](const QString &ruta) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0) << ruta.toStdString();
        EXPECT_EQ(st.st_size, kTamano) << ruta.toStdString();
        return qint64(st.st_blocks) * 512;
    };
    ASSERT_LT(enDisco(gran), qint64(1) << 20);
    elegir({f});
    p->ImportarExecute();
    ASSERT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_LT(enDisco(QDir(carpeta(QStringLiteral("Gran"))).filePath(QStringLiteral("gran.bin"))), qint64(1) << 20);
    ASSERT_TRUE(p->seleccionar(QStringLiteral("Gran")));
    p->DuplicarExecute();
    ASSERT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const QString copia = QDir(carpeta(QStringLiteral("Copia de Gran"))).filePath(QStringLiteral("gran.bin"));
    EXPECT_LT(enDisco(copia), qint64(1) << 20);
    QFile c(copia);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    ASSERT_TRUE(c.seek(kTamano / 2));
    EXPECT_EQ(c.read(5), QByteArray("dades"));
}

TEST_F(ImportTest, ReimportingADocumentFromTheDocumentsFolderKeepsIt)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("x"));
    elegir({fichero(QStringLiteral("X"))});
    prompts.answer(true);
    p->ImportarExecute();
    EXPECT_EQ(marcaDe(fichero(QStringLiteral("X"))), QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo::exists(QDir(carpeta(QStringLiteral("X"))).filePath(QStringLiteral("memoria.pdf"))));
}

TEST_F(ImportTest, TheNameDialogFiltersLikeTheOtherNameFieldsAndHoldsFortyCharacters)
{
    vv::shell::TForm4 f;
    EXPECT_FALSE(f.Accepta->isEnabled());
    QTest::keyClicks(f.Edit1, QStringLiteral("a\"/:<>?\\|b*.,"));
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ab*.,"));
    EXPECT_TRUE(f.Accepta->isEnabled());
    QTest::keyClicks(f.Edit1, QString(60, QLatin1Char('z')));
    EXPECT_EQ(f.Edit1->text().size(), 40);
    f.Cancela->click();
    EXPECT_TRUE(f.Cancelado);
    EXPECT_NE(f.result(), QDialog::Accepted);
}

struct ImportNameCase {
    const char *base;   // the chosen file's name without its extension
    bool conCarpeta;    // a folder of that name lies beside it
    const char *tecleado; // typed into the name dialog; empty when no name is asked
    const char *nombre; // the imported document
};

class ImportNameTest : public ImportTest, public ::testing::WithParamInterface<ImportNameCase> {};

TEST_P(ImportNameTest, NamesFromFilesAreCheckedAndOnlyTheDocumentsOwnFolderTravels)
{
    const ImportNameCase c = GetParam();
    centinelas(fuera());
    elegir({exportado(QString::fromUtf8(c.base), {}, QStringLiteral("imp"), c.conCarpeta)});
    if (*c.tecleado)
        nombreEnDialogo(QString::fromUtf8(c.tecleado));
    p->ImportarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(dialogs.pending(), 0u);
    const QString n = QString::fromUtf8(c.nombre);
    EXPECT_EQ(marcaDe(fichero(n)), QStringLiteral("imp"));
    EXPECT_EQ(p->nombres(), QStringList{n});
    // Never the folder the file was chosen from, nor the one above it.
    QStringList esperado{n + QStringLiteral(".qvd")};
    if (c.conCarpeta)
        esperado << n;
    esperado.sort();
    QStringList quedan = QDir(docs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    quedan.sort();
    EXPECT_EQ(quedan, esperado);
    if (c.conCarpeta) {
        EXPECT_EQ(QDir(carpeta(n)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("annex.txt")});
    }
    esperarCentinelas(fuera());
}

INSTANTIATE_TEST_SUITE_P(Names, ImportNameTest, ::testing::Values(
    ImportNameCase{"a*b,c.d", true, "", "a*b,c.d"},
    ImportNameCase{"Sol·licitud · àèïç", true, "", "Sol·licitud · àèïç"},
    ImportNameCase{".", false, "nou", "nou"},
    ImportNameCase{"..", false, "nou", "nou"},
    ImportNameCase{"nom.", false, "nou", "nou"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.base); });

class ExportTest : public ImportTest {
protected:
    void elegirDocumento(const QString &n)
    {
        p->RefrescarLista();
        ASSERT_TRUE(p->seleccionar(n));
    }
    void carpetaElegida(const QString &ruta)
    {
        dialogs.expect(QStringLiteral("SelDir"), [ruta](QDialog &d) {
            auto &s = static_cast<vv::shell::TSelDir &>(d);
            s.Ruta->setText(ruta);
            s.Accepta->click();
            return s.result();
        });
    }
};

TEST_F(ExportTest, WritesTheFileWithAnUpperCaseExtensionAndAFolderCopy)
{
    crear(utf8("Sol·licitud àè"), {}, QStringLiteral("e"));
    centinelas(fuera());
    elegirDocumento(utf8("Sol·licitud àè"));
    carpetaElegida(fuera());
    p->ExportarExecute();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(read(QDir(fuera()).filePath(utf8("Sol·licitud àè.QVD"))), read(fichero(utf8("Sol·licitud àè"))));
    EXPECT_EQ(read(QDir(fuera()).filePath(utf8("Sol·licitud àè/memoria.pdf"))), QByteArray("pdf e"));
    esperarCentinelas(fuera());
}

// Exported into its own attachment folder, a document would replace the folder it copies from.
TEST_F(ExportTest, ExportingIntoItsOwnAttachmentFolderIsRefusedWithTheCauseAndChangesNothing)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("e"));
    const QStringList abans = arbol(docs());
    elegirDocumento(QStringLiteral("X"));
    carpetaElegida(carpeta(QStringLiteral("X")));
    p->ExportarExecute();
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.lastText().contains(utf8("són l'una dins de l'altra"))) << prompts.lastText().toStdString();
    EXPECT_EQ(arbol(docs()), abans);
}

TEST_F(ExportTest, ExportingIntoTheDocumentsFolderIsRefusedAndLeavesNoSecondCopy)
{
    crear(QStringLiteral("X"), {}, QStringLiteral("e"));
    crear(QStringLiteral("Y"), {}, QStringLiteral("y"));
    const auto abans = [&] {
        QStringList l = QDir(docs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        l.sort();
        return l;
    };
    const QStringList before = abans();
    elegirDocumento(QStringLiteral("X"));
    carpetaElegida(docs() + QStringLiteral("/./"));
    p->ExportarExecute();
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.lastText().contains(utf8("carpeta de les sol·licituds"))) << prompts.lastText().toStdString();
    // By way of the save dialog after refusing to overwrite elsewhere: the same.
    write(QDir(fuera()).filePath(QStringLiteral("X.QVD")), "old");
    carpetaElegida(fuera());
    prompts.answer(false);
    dialogs.answerSaveFile(QDir(docs()).filePath(QStringLiteral("Z.QVD")));
    p->ExportarExecute();
    EXPECT_EQ(prompts.texts().size(), 3);
    EXPECT_EQ(prompts.lastText(), prompts.texts().at(0));
    EXPECT_EQ(abans(), before);
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("X.QVD"))), QByteArray("old"));
}

// A document whose attachment folder was replaced by a link (wherever it points, or nowhere)
// exports its file, copies nothing through the link, and says so.
TEST_F(ExportTest, AnAttachmentFolderReplacedByALinkIsPassedOverSayingSo)
{
    const QString alie = temporal.path() + QStringLiteral("/alie");
    write(QDir(alie).filePath(utf8("aliè.txt")), "alie");
    crear(QStringLiteral("L"), {}, QStringLiteral("e"));
    ASSERT_TRUE(QDir(carpeta(QStringLiteral("L"))).removeRecursively());
    for (const bool colgado : {false, true}) {
        SCOPED_TRACE(colgado ? "dangling" : "to a folder");
        prompts.clear();
        QFile::remove(carpeta(QStringLiteral("L")));
        ASSERT_TRUE(QFile::link(colgado ? temporal.path() + QStringLiteral("/enlloc") : alie, carpeta(QStringLiteral("L"))));
        const QString desti = QDir(fuera()).filePath(colgado ? QStringLiteral("b") : QStringLiteral("a"));
        QDir().mkpath(desti);
        elegirDocumento(QStringLiteral("L"));
        carpetaElegida(desti);
        p->ExportarExecute();
        EXPECT_EQ(prompts.texts(), QStringList{utf8("No s'ha copiat la carpeta de documents adjunts \"")
                                               + carpeta(QStringLiteral("L"))
                                               + utf8("\", perquè en el seu lloc hi ha un enllaç o un altre element que no "
                                                   "és una carpeta: la còpia no té documents adjunts.")});
        EXPECT_EQ(read(QDir(desti).filePath(QStringLiteral("L.QVD"))), read(fichero(QStringLiteral("L"))));
        EXPECT_FALSE(hayEntrada(QDir(desti).filePath(QStringLiteral("L"))));
    }
}

TEST_F(ExportTest, ADocumentWithoutFolderExportsOnlyItsFile)
{
    crear(QStringLiteral("S"), {}, QStringLiteral("e"), false);
    elegirDocumento(QStringLiteral("S"));
    carpetaElegida(fuera());
    p->ExportarExecute();
    EXPECT_TRUE(QFileInfo::exists(QDir(fuera()).filePath(QStringLiteral("S.QVD"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(fuera()).filePath(QStringLiteral("S"))));
}

// While another program exports to the same place its destination is held: this export is
// refused there with nothing written, also when the place is the one picked in the save dialog.
class ExportRetenidoTest : public ExportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExportRetenidoTest, ADestinationAnotherProgramIsExportingToIsLeftAlone)
{
    const bool desada = GetParam();
    crear(QStringLiteral("D"), {}, QStringLiteral("new"));
    if (desada)
        write(QDir(fuera()).filePath(QStringLiteral("D.QVD")), "old file");
    const QString destino = QDir(fuera()).filePath(desada ? QStringLiteral("E.QVD") : QStringLiteral("D.QVD"));
    vvtest::OtroPrograma otro(destino);
    ASSERT_TRUE(otro.ok());
    const QStringList antes = arbol(fuera());
    elegirDocumento(QStringLiteral("D"));
    carpetaElegida(fuera());
    if (desada) {
        prompts.answer(false);
        dialogs.answerSaveFile(QDir(fuera()).filePath(QStringLiteral("E")));
    }
    p->ExportarExecute();
    EXPECT_EQ(prompts.lastText(), utf8("Un altre programa està exportant ara una sol·licitud a \"")
                                      + QDir::toNativeSeparators(destino)
                                      + utf8("\". No s'ha exportat res: torni-ho a provar quan aquell programa acabi."));
    EXPECT_EQ(arbol(fuera()), antes);
}

INSTANTIATE_TEST_SUITE_P(Intrusos, ExportRetenidoTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "DialegDesar" : "Carpeta"); });

// A document file far larger than any real one (a sparse file here: it takes no room) is refused
// as damaged before it is read, instead of being read whole into memory: nothing is exported.
TEST_F(ExportTest, ADocumentFileFarLargerThanAnyIsRefusedUnreadAndNothingIsExported)
{
    crear(QStringLiteral("Gran"), {}, QStringLiteral("g"));
    {
        QFile f(fichero(QStringLiteral("Gran")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    elegirDocumento(QStringLiteral("Gran"));
    carpetaElegida(fuera());
    p->ExportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ha ocorregut un error exportant els documents.\n")
                                           + vv::textoFicheroMalmes(fichero(QStringLiteral("Gran")))});
    EXPECT_EQ(arbol(fuera()), QStringList());
    ASSERT_TRUE(QFile::remove(fichero(QStringLiteral("Gran")))); // not left for the clear-text scan
}

// A copy reads its source under the source's name: while another program holds the document (it
// may be importing over it or saving into its folder) the copy is refused before anything is
// asked or written, and while a copy reads, no other program can take that name.
class CopiaOrigenRetenidoTest : public ExportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CopiaOrigenRetenidoTest, TheSourceIsHeldWhileItIsReadAndOneHeldElsewhereIsNotCopied)
{
    const bool exportar = GetParam();
    crear(QStringLiteral("Doc"), {}, QStringLiteral("d"));
    write(QDir(carpeta(QStringLiteral("Doc"))).filePath(QStringLiteral("sub/annex.txt")), "annex");
    const auto copiar = [&] {
        elegirDocumento(QStringLiteral("Doc"));
        if (exportar) {
            carpetaElegida(fuera());
            p->ExportarExecute();
        } else {
            p->DuplicarExecute();
        }
    };
    auto otro = std::make_unique<vvtest::OtroPrograma>(fichero(QStringLiteral("Doc")));
    ASSERT_TRUE(otro->ok());
    const QStringList docsAntes = arbol(docs()), foraAntes = arbol(fuera());
    copiar();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Un altre programa està fent servir ara la sol·licitud \"Doc\" i no se n'ha "
                                                "copiat res. Torni-ho a provar quan aquell programa l'hagi tancada.")});
    EXPECT_EQ(arbol(docs()), docsAntes);
    EXPECT_EQ(arbol(fuera()), foraAntes);
    EXPECT_FALSE(vvtest::OtroPrograma(fichero(QStringLiteral("Doc"))).ok()) << "still held there";

    otro.reset(); // killed: its lock file stays behind
    prompts.clear();
    int vistos = 0;
    bool tomado = false;
    vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
        if (paso == vv::shell::PasoCopia::Preparada && vistos++ == 0)
            tomado = vvtest::OtroPrograma(fichero(QStringLiteral("Doc"))).ok();
    });
    copiar();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(vistos, 1);
    EXPECT_FALSE(tomado) << "another program took the source's name while the copy read it";
    const QString copia = exportar ? QDir(fuera()).filePath(QStringLiteral("Doc/sub/annex.txt"))
                                   : QDir(carpeta(QStringLiteral("Copia de Doc"))).filePath(QStringLiteral("sub/annex.txt"));
    EXPECT_EQ(read(copia), QByteArray("annex"));
    EXPECT_EQ(marcaDe(exportar ? QDir(fuera()).filePath(QStringLiteral("Doc.QVD")) : fichero(QStringLiteral("Copia de Doc"))),
              QStringLiteral("d"));
    EXPECT_FALSE(hayEntrada(vv::rutaBloqueo(fichero(QStringLiteral("Doc"))))) << "the lock goes with the copy";
}

INSTANTIATE_TEST_SUITE_P(Copies, CopiaOrigenRetenidoTest, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "Exportar" : "Duplica"); });

TEST_F(ExportTest, AnInvalidPathKeepsTheChooserOpen)
{
    vv::shell::TSelDir s;
    s.Ruta->setText(home.file(QStringLiteral("no/such")));
    s.Accepta->click();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("La ruta especificada no hi és vàlida.")});
    EXPECT_FALSE(s.Aceptado);
    EXPECT_NE(s.result(), QDialog::Accepted);
}

TEST_F(ExportTest, AnsweringNoAndCancellingTheSaveDialogChangesNothing)
{
    crear(QStringLiteral("D"), {}, QStringLiteral("new"));
    write(QDir(fuera()).filePath(QStringLiteral("D.QVD")), "old file");
    write(QDir(fuera()).filePath(QStringLiteral("D/old.txt")), "old");
    elegirDocumento(QStringLiteral("D"));
    carpetaElegida(fuera());
    prompts.answer(false);
    dialogs.answerSaveFile(QString());
    p->ExportarExecute();
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("D.QVD"))), QByteArray("old file"));
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("D/old.txt"))), QByteArray("old"));
}

TEST_F(ExportTest, TheSaveDialogNameGivesFileAndFolderAPair)
{
    crear(QStringLiteral("D"), {}, QStringLiteral("new"));
    write(QDir(fuera()).filePath(QStringLiteral("D.QVD")), "old file");
    elegirDocumento(QStringLiteral("D"));
    carpetaElegida(fuera());
    prompts.answer(false);
    dialogs.answerSaveFile(QDir(fuera()).filePath(QStringLiteral("nou.qvd")));
    p->ExportarExecute();
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("D.QVD"))), QByteArray("old file"));
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("nou.QVD"))), read(fichero(QStringLiteral("D"))));
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("nou/memoria.pdf"))), QByteArray("pdf new"));
}

// The name given in the save dialog is looked at afresh: its file, which the dialog asked about,
// and its folder, once the user agrees, are what the export replaces.
TEST_F(ExportTest, ANameTakenInTheSaveDialogIsReplacedWithItsFolderOnceAgreed)
{
    crear(QStringLiteral("D"), {}, QStringLiteral("new"));
    write(QDir(fuera()).filePath(QStringLiteral("D.QVD")), "old file");
    write(QDir(fuera()).filePath(QStringLiteral("nou.QVD")), "old nou");
    write(QDir(fuera()).filePath(QStringLiteral("nou/vell.txt")), "vell");
    elegirDocumento(QStringLiteral("D"));
    carpetaElegida(fuera());
    prompts.answer(false);
    dialogs.answerSaveFile(QDir(fuera()).filePath(QStringLiteral("nou.QVD")));
    prompts.answer(true);
    p->ExportarExecute();
    EXPECT_EQ(prompts.texts(),
              (QStringList{QDir(fuera()).filePath(QStringLiteral("D.QVD")) + utf8(" ja existeix. Desitja sobreescriure'l?"),
                           utf8("La carpeta ") + QDir(fuera()).filePath(QStringLiteral("nou"))
                               + utf8(" ja existeix. Desitja substituir-la?")}));
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("nou.QVD"))), read(fichero(QStringLiteral("D"))));
    EXPECT_EQ(arbol(QDir(fuera()).filePath(QStringLiteral("nou"))),
              QStringList{QStringLiteral("memoria.pdf ") + resumen("pdf new")});
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("D.QVD"))), QByteArray("old file"));
}

TEST_F(ExportTest, AnExistingFolderIsReplacedOnlyWhenTheUserAgrees)
{
    crear(QStringLiteral("Documents"), {}, QStringLiteral("new"));
    write(QDir(fuera()).filePath(QStringLiteral("Documents/precious.txt")), "mine");
    elegirDocumento(QStringLiteral("Documents"));
    carpetaElegida(fuera());
    prompts.answer(false);
    p->ExportarExecute();
    EXPECT_EQ(prompts.lastText(), utf8("La carpeta ") + QDir::toNativeSeparators(QDir(fuera()).filePath(QStringLiteral("Documents"))) +
                                      utf8(" ja existeix. Desitja substituir-la?"));
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("Documents/precious.txt"))), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(QDir(fuera()).filePath(QStringLiteral("Documents.QVD"))));

    carpetaElegida(fuera());
    prompts.answer(true);
    p->ExportarExecute();
    EXPECT_FALSE(QFileInfo::exists(QDir(fuera()).filePath(QStringLiteral("Documents/precious.txt"))));
    EXPECT_EQ(read(QDir(fuera()).filePath(QStringLiteral("Documents/memoria.pdf"))), QByteArray("pdf new"));
}

// An export replaces only what the user was asked about: a folder made at the destination while
// the copy is under way is kept with its files, and the export says why it stopped.
TEST_F(ExportTest, AFolderMadeAtTheDestinationDuringTheCopyIsKept)
{
    crear(QStringLiteral("Documents"), {}, QStringLiteral("new"));
    const QString desti = QDir(fuera()).filePath(QStringLiteral("Documents"));
    vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
        if (paso == vv::shell::PasoCopia::Preparada)
            write(QDir(desti).filePath(QStringLiteral("precious.txt")), "mine");
    });
    elegirDocumento(QStringLiteral("Documents"));
    carpetaElegida(fuera());
    p->ExportarExecute();
    EXPECT_EQ(prompts.texts(),
              QStringList{utf8("Ha ocorregut un error exportant els documents.\nMentre es copiava la sol·licitud, s'ha "
                            "posat un altre fitxer o carpeta amb el nom \"")
                          + QDir::toNativeSeparators(desti)
                          + utf8("\". No s'hi ha substituït res: el que hi ha es conserva i la còpia no s'ha fet.")});
    EXPECT_EQ(QDir(desti).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("precious.txt")});
    EXPECT_EQ(read(QDir(desti).filePath(QStringLiteral("precious.txt"))), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(QDir(fuera()).filePath(QStringLiteral("Documents.QVD"))));
    EXPECT_EQ(QDir(fuera()).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// Outside the documents folder too, a failed export puts the earlier one back at once.
TEST_F(ExportTest, AFailureAtAnyMomentOfAReplacingExportPutsTheEarlierOneBackAtOnce)
{
    using vv::shell::PasoCopia;
    crear(QStringLiteral("D"), {}, QStringLiteral("e"));
    write(QDir(fuera()).filePath(QStringLiteral("D.QVD")), "old export");
    write(QDir(fuera()).filePath(QStringLiteral("D/old.txt")), "old");
    centinelas(fuera());
    const QStringList antes = arbol(fuera());
    for (int momento = int(PasoCopia::Preparada); momento < int(PasoCopia::FicheroPuesto); ++momento) {
        SCOPED_TRACE(momento);
        fallarEn(PasoCopia(momento), utf8("la causa"));
        elegirDocumento(QStringLiteral("D"));
        carpetaElegida(fuera());
        prompts.answer(true); // replace the file
        prompts.answer(true); // and the folder
        p->ExportarExecute();
        EXPECT_EQ(prompts.lastText(), utf8("Ha ocorregut un error exportant els documents.\nla causa"));
        EXPECT_EQ(arbol(fuera()), antes);
    }
}

// A file put under the document's name after the old document went aside keeps that name: the
// old document comes back whole under a name of its own, and the user is told where it is. The
// same for an import and for an export (another export writing there meanwhile).
TEST_F(ExportTest, AnOldDocumentKeptUnderANameOfItsOwnIsToldWhereItIs)
{
    for (const bool importa : {true, false}) {
        SCOPED_TRACE(importa ? "import" : "export");
        const QString dir = importa ? docs() : fuera();
        const QString ext = importa ? QStringLiteral(".qvd") : QStringLiteral(".QVD");
        const auto en = [&](const QString &nombre) { return QDir(dir).filePath(nombre); };
        if (importa) {
            crear(QStringLiteral("X"), {}, QStringLiteral("vell"));
            elegir({exportado(QStringLiteral("X"))});
            prompts.answer(true);
        } else {
            crear(QStringLiteral("X"), {}, QStringLiteral("nou"));
            escribir(en(QStringLiteral("X.QVD")), {}, QStringLiteral("vell"));
            write(en(QStringLiteral("X/memoria.pdf")), "pdf vell");
            elegirDocumento(QStringLiteral("X"));
            carpetaElegida(fuera());
            prompts.answer(true);
            prompts.answer(true);
        }
        vv::shell::setObservadorCopia([&](vv::shell::PasoCopia paso) {
            if (paso == vv::shell::PasoCopia::CarpetaPuesta)
                escribir(en(QStringLiteral("X") + ext), {}, QStringLiteral("altre"));
        });
        if (importa)
            p->ImportarExecute();
        else
            p->ExportarExecute();
        vv::shell::setObservadorCopia({});
        EXPECT_EQ(prompts.lastText(),
                  (importa ? utf8("Ha ocorregut un error important els documents.\n")
                           : utf8("Ha ocorregut un error exportant els documents.\n"))
                      + utf8("Mentre es copiava la sol·licitud, s'ha posat un altre fitxer o carpeta amb el nom \"")
                      + en(QStringLiteral("X") + ext)
                      + utf8("\", que es conserva, i la còpia no s'ha fet. El document que s'havia de substituir no ha "
                          "pogut tornar al seu nom: es conserva sencer amb el nom \"")
                      + en(QStringLiteral("X (recuperada)") + ext) + QStringLiteral("\"."));
        EXPECT_EQ(marcaDe(en(QStringLiteral("X") + ext)), QStringLiteral("altre"));
        EXPECT_EQ(marcaDe(en(QStringLiteral("X (recuperada)") + ext)), QStringLiteral("vell"));
        EXPECT_EQ(read(en(QStringLiteral("X (recuperada)/memoria.pdf"))), QByteArray("pdf vell"));
        EXPECT_FALSE(hayEntrada(en(QStringLiteral("X"))));
        EXPECT_EQ(QDir(dir).entryList({QStringLiteral(".vv*")}, QDir::AllEntries | QDir::Hidden), QStringList());
        if (importa) {
            EXPECT_EQ(p->nombres(), (QStringList{QStringLiteral("X"), QStringLiteral("X (recuperada)")}));
        }
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(docs()));
    }
}

// Answers as FakePrompter does, and runs `mientras` while the first question is open.
class PreguntaConAccion : public vvtest::FakePrompter {
public:
    std::function<void()> mientras;
    bool confirm(const QString &text, vv::PromptIcon icon, const QString &caption) override
    {
        if (mientras)
            std::exchange(mientras, {})();
        return FakePrompter::confirm(text, icon, caption);
    }
};

// The file the user agreed to replace, deleted while the question is open: the user is told that
// it is gone, nothing is copied, and what else was there stays.
TEST_F(ExportTest, AFileDeletedWhileTheQuestionIsOpenIsToldGone)
{
    for (const bool importa : {true, false}) {
        for (const bool conCarpeta : {false, true}) {
            SCOPED_TRACE(testing::Message() << (importa ? "import" : "export") << (conCarpeta ? " with" : " without")
                                            << " a folder");
            ASSERT_TRUE(QDir(docs()).removeRecursively() && QDir(fuera()).removeRecursively());
            QDir().mkpath(docs());
            QDir().mkpath(fuera());
            PreguntaConAccion pregunta;
            const QString dir = importa ? docs() : fuera();
            const QString desti = QDir(dir).filePath(importa ? QStringLiteral("X.qvd") : QStringLiteral("X.QVD"));
            if (importa) {
                crear(QStringLiteral("X"), {}, QStringLiteral("vell"), conCarpeta);
                elegir({exportado(QStringLiteral("X"), {}, QStringLiteral("imp"), conCarpeta)});
            } else {
                crear(QStringLiteral("X"), {}, QStringLiteral("nou"), conCarpeta);
                write(desti, "vell");
                if (conCarpeta)
                    write(QDir(dir).filePath(QStringLiteral("X/memoria.pdf")), "pdf vell");
                elegirDocumento(QStringLiteral("X"));
                carpetaElegida(fuera());
            }
            const QStringList antes = [&] {
                QStringList a = arbol(dir);
                a.removeIf([](const QString &e) { return e.startsWith(QStringLiteral("X.")); });
                return a;
            }();
            pregunta.mientras = [&] { ASSERT_TRUE(QFile::remove(desti)); };
            pregunta.answer(true);
            if (!importa && conCarpeta)
                pregunta.answer(true);
            if (importa)
                p->ImportarExecute();
            else
                p->ExportarExecute();
            EXPECT_EQ(pregunta.lastText(),
                      (importa ? utf8("Ha ocorregut un error important els documents.\n")
                               : utf8("Ha ocorregut un error exportant els documents.\n"))
                          + utf8("El fitxer \"") + desti
                          + utf8("\", que havia acceptat substituir, ja no hi és: s'ha esborrat o s'ha mogut mentre es feia "
                              "la pregunta. No s'hi ha copiat res; torni-ho a provar."));
            EXPECT_EQ(arbol(dir), antes);
        }
    }
}

TEST_F(ExportTest, AReadOnlyTargetReportsTheFailure)
{
    crear(QStringLiteral("D"));
    vvtest::SoloLectura ro(fuera());
    if (!ro.ok())
        GTEST_SKIP() << "cannot make a folder read-only here";
    elegirDocumento(QStringLiteral("D"));
    carpetaElegida(fuera());
    p->ExportarExecute();
    // The failure, then its cause: the folder refuses writing.
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ha ocorregut un error exportant els documents.\nNo té permís per escriure a la "
                                             "carpeta \"")
                                           + QFileInfo(fuera()).absoluteFilePath() + "\"."});
    EXPECT_EQ(QDir(fuera()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// On a nearly full disk the export fails saying so, and what was exported there before stays
// as it was; once there is room the same export goes through.
TEST_F(ExportTest, AnExportOnAFullDiskSaysSoAndLeavesTheDestinationAsItWas)
{
    vvtest::DiscoPle disco(1024);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    crear(QStringLiteral("D"), {}, QStringLiteral("e"));
    const QByteArray informe(300 * 1024, 'r');
    write(QDir(carpeta(QStringLiteral("D"))).filePath(QStringLiteral("memoria.pdf")), informe);
    write(QDir(disco.path()).filePath(QStringLiteral("D.QVD")), "old export");
    write(QDir(disco.path()).filePath(QStringLiteral("D/old.txt")), "old");
    const QStringList antes = disco.contingut();

    for (const qint64 lliures : {qint64(4), qint64(68)}) {
        SCOPED_TRACE(lliures);
        disco.omplir(lliures);
        elegirDocumento(QStringLiteral("D"));
        carpetaElegida(disco.path());
        prompts.answer(true); // replace the file
        prompts.answer(true); // and the folder
        p->ExportarExecute();
        const QString lead = utf8("Ha ocorregut un error exportant els documents.\n");
        EXPECT_TRUE(prompts.lastText().startsWith(lead)) << prompts.lastText().toStdString();
        EXPECT_TRUE(prompts.lastText().contains(utf8("és ple"))) << prompts.lastText().toStdString();
        EXPECT_EQ(disco.contingut(), antes);
        EXPECT_EQ(read(QDir(disco.path()).filePath(QStringLiteral("D.QVD"))), QByteArray("old export"));
        disco.alliberar();
    }

    prompts.clear();
    elegirDocumento(QStringLiteral("D"));
    carpetaElegida(disco.path());
    prompts.answer(true);
    prompts.answer(true);
    p->ExportarExecute();
    EXPECT_EQ(prompts.records().size(), 2); // the two questions, no failure
    EXPECT_EQ(read(QDir(disco.path()).filePath(QStringLiteral("D.QVD"))), read(fichero(QStringLiteral("D"))));
    EXPECT_EQ(disco.contingut(), (QStringList{QStringLiteral("D"), QStringLiteral("D/memoria.pdf"), QStringLiteral("D.QVD")}));
    EXPECT_EQ(read(QDir(disco.path()).filePath(QStringLiteral("D/memoria.pdf"))), informe);
}

// The free room of the disk swept up a page at a time, so that each step of an import and of an
// export replacing a document meets the full disk in turn: each failure names the folder and
// says the disk is full, and leaves the disk and the panel as they were, until there is room.
TEST_F(ExportTest, ImportingOrExportingOverADocumentOnADiskFullAtAnyStepSaysWhereAndLeavesNothing)
{
    const QRegularExpression ple(utf8("\\nEl disc on es troba la carpeta \"(.+)\" és ple\\. Alliberi espai al disc i torni-ho "
                                   "a provar\\.$"));
    const QByteArray informe(300 * 1024, 'r');
    for (const bool importa : {false, true}) {
        SCOPED_TRACE(importa ? "import" : "export");
        vvtest::DiscoPle disco(1024);
        if (!disco.ok())
            GTEST_SKIP() << "cannot mount a small file system here";
        QString destino;
        if (importa) {
            ASSERT_NO_FATAL_FAILURE(documentosEn(disco));
            crear(QStringLiteral("D"), {}, QStringLiteral("vell"));
            exportado(QStringLiteral("D"));
            write(QDir(fuera()).filePath(QStringLiteral("D/memoria.pdf")), informe);
            destino = fichero(QStringLiteral("D"));
        } else {
            crear(QStringLiteral("D"), {}, QStringLiteral("e"));
            write(QDir(carpeta(QStringLiteral("D"))).filePath(QStringLiteral("memoria.pdf")), informe);
            write(QDir(disco.path()).filePath(QStringLiteral("D.QVD")), "old export");
            write(QDir(disco.path()).filePath(QStringLiteral("D/old.txt")), "old");
            destino = QDir(disco.path()).filePath(QStringLiteral("D.QVD"));
        }
        p->RefrescarLista();
        const QStringList antes = disco.contingut();
        bool hecho = false;
        for (qint64 lliures = 0; lliures <= 400; lliures += 4) {
            SCOPED_TRACE(lliures);
            prompts.clear();
            disco.omplir(lliures);
            if (importa) {
                elegir({QDir(fuera()).filePath(QStringLiteral("D.QVD"))});
                prompts.answer(true); // replace it
                p->ImportarExecute();
            } else {
                elegirDocumento(QStringLiteral("D"));
                carpetaElegida(disco.path());
                prompts.answer(true); // replace the file
                prompts.answer(true); // and the folder
                p->ExportarExecute();
            }
            disco.alliberar();
            hecho = prompts.records().last().kind != vvtest::PromptRecord::Message;
            if (hecho)
                break;
            const QRegularExpressionMatch m = ple.match(prompts.lastText());
            ASSERT_TRUE(m.hasMatch()) << prompts.lastText().toStdString();
            // The documents folder or the document's own, never a temporary name of ours.
            EXPECT_TRUE(m.captured(1) == QFileInfo(destino).absolutePath() || m.captured(1).startsWith(QFileInfo(destino).absolutePath() + QLatin1Char('/')))
                << m.captured(1).toStdString();
            EXPECT_FALSE(m.captured(1).contains(QStringLiteral("/.vv"))) << m.captured(1).toStdString();
            ASSERT_EQ(disco.contingut(), antes);
            ASSERT_EQ(p->nombres(), QStringList{QStringLiteral("D")});
        }
        EXPECT_TRUE(hecho);
        EXPECT_EQ(QFileInfo(QDir(QFileInfo(destino).absolutePath()).filePath(QStringLiteral("D/memoria.pdf"))).size(),
                  informe.size());
        EXPECT_EQ(marcaDe(destino), importa ? QStringLiteral("imp") : QStringLiteral("e"));
    }
}

TEST_F(ExportTest, ExportingWithNothingSelectedAsksForASelection)
{
    crear(QStringLiteral("D"));
    p->RefrescarLista();
    p->ExportarExecute();
    EXPECT_EQ(prompts.texts(), QStringList{utf8("Ha de seleccionar almenys un document.")});
}

} // namespace
