/*
 * Tests for the clean-up of a document's folder under "Sol·licituds". SetUp fills that folder with
 * three plain files, one of them hidden, a subfolder holding a file, and a link to a file outside.
 * The tests check what counts as a plain file of the folder and what survives a save or a close.
 * Only plain files other than the attachment are deleted, and names that would reach outside the
 * folder are refused. A hook swaps the folder for a link during the clean-up, and the deletions
 * still stay in the folder first opened.
 */
#include "form/carpetadocumento.h"

#include "common/testsupport.h"
#include "core/carpeta.h"
#include "core/solicitud.h"
#include "core/xmltree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

// Relative to the program folder. It is built with fromUtf8 because of the middle dot, and the
// trailing slash lets file names be appended straight on.
const QString kCarpeta = QString::fromUtf8("Sol·licituds/doc/");

class CarpetaDocumentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One entry of each kind: the attachment, a plain file, a hidden file, a file inside a
        // subfolder, and a file outside the documents folder.
        carpeta.write(kCarpeta + QStringLiteral("memoria.pdf"), "pdf");
        carpeta.write(kCarpeta + QStringLiteral("resta.tmp"), "x");
        carpeta.write(kCarpeta + QStringLiteral(".ocult"), "y");
        carpeta.write(kCarpeta + QStringLiteral("sub/dins.txt"), "z");
        carpeta.write(QStringLiteral("fora.txt"), "fora");
        // A link inside the folder pointing at fora.txt outside. The tests expect the link to stay
        // and its target to keep "fora".
        QFile::link(carpeta.path() + QStringLiteral("/fora.txt"), carpeta.file(kCarpeta + QStringLiteral("enllac")));
    }
    // Lists hidden and system entries too, sorted by name, so links, subfolders and dot files all
    // show in the comparisons.
    QStringList quedaEnCarpeta() const
    {
        return QDir(carpeta.file(kCarpeta)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot,
                                                      QDir::Name);
    }
    vvtest::TempProgramFolder carpeta;
};

// Two fields share the name ruta: the first names altre.pdf, which is not in the folder, and the
// second names the given path. The closing test expects the file named by the second to survive.
XmlDocument arbolConRuta(const QString &ruta)
{
    return XmlDocument::parse(QStringLiteral("<solicitud><datos><campos>"
                                             "<campo><nombre>ruta</nombre><valor>altre.pdf</valor></campo>"
                                             "<campo><nombre>ruta</nombre><valor>%1</valor></campo>"
                                             "</campos></datos></solicitud>")
                                  .arg(ruta)
                                  .toUtf8());
}

} // namespace

TEST_F(CarpetaDocumentoTest, ListsOnlyThePlainFilesOfTheDocumentsFolder)
{
    // The hidden file counts as a plain file. The link enllac and the subfolder sub are left out,
    // and the list comes sorted.
    EXPECT_EQ(ObtenerFicherosDeDirectorio(QStringLiteral("doc")),
              (QStringList{".ocult", "memoria.pdf", "resta.tmp"}));
    // A folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(ObtenerFicherosDeDirectorio(QStringLiteral("cap")).isEmpty());
}

TEST_F(CarpetaDocumentoTest, SavingKeepsOnlyTheAttachment)
{
    ComprobarIntegridadDirectorioGuardar(QStringLiteral("doc"), QStringLiteral("memoria.pdf"));
    // Only plain files go: the link and the subfolder remain beside the attachment.
    EXPECT_EQ(quedaEnCarpeta(), (QStringList{"enllac", "memoria.pdf", "sub"}));
    EXPECT_EQ(carpeta.read(QStringLiteral("fora.txt")), QByteArray("fora"));
    // The clean-up does not descend into subfolders.
    EXPECT_EQ(carpeta.read(kCarpeta + QStringLiteral("sub/dins.txt")), QByteArray("z"));
}

TEST_F(CarpetaDocumentoTest, ClosingKeepsTheAttachmentTheTreeNames)
{
    XmlDocument doc = arbolConRuta(QStringLiteral("memoria.pdf"));
    // The attachment name comes from the XML tree here instead of a string argument.
    ComprobarIntegridadDirectorio(QStringLiteral("doc"), FicheroDatos::TXMLSolicitudType(doc.root()));
    EXPECT_EQ(quedaEnCarpeta(), (QStringList{"enllac", "memoria.pdf", "sub"}));
    // Read only: the tree gains no elements.
    EXPECT_EQ(doc.root()->elementCount(), 1);
}

TEST_F(CarpetaDocumentoTest, AnEmptyAttachmentNameDeletesEveryFile)
{
    // An empty name matches no file, so every plain file is deleted.
    ComprobarIntegridadDirectorioGuardar(QStringLiteral("doc"), QString());
    EXPECT_EQ(quedaEnCarpeta(), (QStringList{"enllac", "sub"}));
}

TEST_F(CarpetaDocumentoTest, NeverCleansOutsideTheDocumentsFolder)
{
    carpeta.write(QStringLiteral("prog.bd"), "p");
    carpeta.write(QString::fromUtf8("Sol·licituds/altre.qvd"), "q");
    // salt is a link from the documents folder back up to the program folder, so cleaning through
    // it would reach prog.bd.
    QFile::link(carpeta.path(), carpeta.file(QString::fromUtf8("Sol·licituds/")) + QStringLiteral("salt"));
    for (const QString &nombre : {QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""),
                                  QStringLiteral("salt"), QStringLiteral("doc/sub")}) {
        // "..", "." and "" would name the program folder or the documents folder itself, salt goes
        // through a link, and doc/sub is nested. The test expects each to be refused, with nothing
        // deleted and nothing listed.
        ComprobarIntegridadDirectorioGuardar(nombre, QString());
        EXPECT_TRUE(ObtenerFicherosDeDirectorio(nombre).isEmpty()) << nombre.toStdString();
    }
    EXPECT_EQ(carpeta.read(QStringLiteral("prog.bd")), QByteArray("p"));
    EXPECT_EQ(carpeta.read(QString::fromUtf8("Sol·licituds/altre.qvd")), QByteArray("q"));
    EXPECT_EQ(carpeta.read(kCarpeta + QStringLiteral("sub/dins.txt")), QByteArray("z"));
}

TEST_F(CarpetaDocumentoTest, OnlyAFolderItselfInsideTheDocumentsFolderIsTheDocumentsOwn)
{
    const QString documentos = carpeta.file(QString::fromUtf8("Sol·licituds"));
    QFile::link(carpeta.file(kCarpeta), documentos + QStringLiteral("/enllac"));
    carpeta.write(QString::fromUtf8("Sol·licituds/fitxer"), "f");
    QDir().mkpath(carpeta.path() + QStringLiteral("/fora"));
    // Builds the expected refusal text: the full path in quotes followed by the reason.
    const auto motivo = [](const QString &ruta, const char *es) {
        return QString::fromUtf8("La carpeta del document \"") + ruta + QStringLiteral("\" ") + QString::fromUtf8(es);
    };
    const std::pair<QString, QString> casos[] = {
        {documentos + QStringLiteral("/doc"), QString()},
        {documentos + QStringLiteral("/cap"), QString()}, // made when it is needed
        {documentos + QStringLiteral("/enllac"),
         motivo(documentos + QStringLiteral("/enllac"), "és un enllaç, no una carpeta de \"Sol·licituds\".")},
        {documentos + QStringLiteral("/fitxer"),
         motivo(documentos + QStringLiteral("/fitxer"), "és un fitxer, no una carpeta de \"Sol·licituds\".")},
        {carpeta.path() + QStringLiteral("/fora"),
         motivo(carpeta.path() + QStringLiteral("/fora"), "és fora de \"Sol·licituds\".")},
    };
    // An empty reason means the folder is the document's own. cap is accepted although it does not
    // exist yet.
    for (const auto &[ruta, esperado] : casos)
        EXPECT_EQ(MotivoCarpetaNoPropia(ruta), esperado) << ruta.toStdString();
}

namespace {

// The document's folder given to a link to a folder outside "Sol·licituds" (holding files of the
// same names) once the clean-up has begun: the rest of the clean-up still deletes in the folder
// it opened, and nothing outside is touched.
TEST_F(CarpetaDocumentoTest, AFolderSwappedForALinkDuringTheCleanUpDeletesNothingOutside)
{
    const QString documentos = carpeta.file(QString::fromUtf8("Sol·licituds"));
    for (const char *f : {"fora/memoria.pdf", "fora/resta.tmp", "fora/.ocult"})
        carpeta.write(QString::fromUtf8(f), "de fora");
    bool canviada = false;
    // setGanchoCarpeta returns the hook it replaces, and the test puts it back after the save. The
    // hook swaps only once, on the first delete: it moves doc aside to apartada and puts a link to
    // fora in its place.
    const auto previo = setGanchoCarpeta([&](const Carpeta &, const QString &, OperacionCarpeta op) {
        if (canviada || op != OperacionCarpeta::Borrar)
            return;
        canviada = QFile::rename(documentos + QStringLiteral("/doc"), documentos + QStringLiteral("/apartada"))
                && QFile::link(carpeta.path() + QStringLiteral("/fora"), documentos + QStringLiteral("/doc"));
    });
    ComprobarIntegridadDirectorioGuardar(QStringLiteral("doc"), QStringLiteral("memoria.pdf"));
    setGanchoCarpeta(previo);
    // Without the swap the test would prove nothing.
    ASSERT_TRUE(canviada);
    for (const char *f : {"fora/memoria.pdf", "fora/resta.tmp", "fora/.ocult"})
        EXPECT_EQ(carpeta.read(QString::fromUtf8(f)), QByteArray("de fora")) << f;
    // The folder moved aside lost resta.tmp and .ocult, so the rest of the clean-up still ran in
    // the folder it opened.
    EXPECT_EQ(QDir(documentos + QStringLiteral("/apartada"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"enllac", "memoria.pdf", "sub"}));
}

} // namespace
