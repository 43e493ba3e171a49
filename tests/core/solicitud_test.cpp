#include "core/solicitud.h"

#include "core/cp1252.h"
#include "core/griddata.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "tests/common/sololectura.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace vv::FicheroDatos;
using vv::XmlDocument;

namespace {

const QByteArray kDecl("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// A document as a form saves it: header, two fields, one grid with two rows, one annex.
XmlDocument sampleDocument()
{
    XmlDocument doc = newSolicitudDocument("DIR19", "23/07/2019", "1.0");
    TXMLSolicitudType sol = GetSolicitud(doc);
    TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    TXMLCampoType c = campos.Add();
    c.Set_Nombre("soltitulo");
    c.Set_Valor(QString::fromUtf8("R+D & <innovació> “nova”"));
    c = campos.Add();
    c.Set_Nombre("solchk");
    c.Set_Valor("S");
    TXMLTablaType t = sol.Get_Datos().Get_Tablas().Add();
    t.Set_Id("aep");
    for (int r = 0; r < 2; ++r) {
        TXMLFilaType f = t.Get_Filas().Add();
        f.Add(QString("fila %1").arg(r));
        f.Add("");
        f.Add("1.234,50");
    }
    TXMLAnexoType a = sol.Get_Datos().Get_Anexos().Add();
    a.Set_Id("1");
    a.Get_Datos_anexo().Get_Campos().Add().Set_Nombre("empnif");
    a.Get_Datos_anexo().Get_Tablas();
    return doc;
}

TEST(SolicitudTest, ANewDocumentHoldsOnlyTheHeaderInOrder)
{
    const XmlDocument doc = newSolicitudDocument("DIR19", "23/07/2019", "1.0");
    EXPECT_EQ(doc.toBytes(),
              kDecl + "<solicitud><cabecera><versionform>DIR19</versionform><versionproy>23/07/2019"
                      "</versionproy><version>1.0</version><hash/><estado/><codigoZEVEZ/></cabecera></solicitud>");
}

TEST(SolicitudTest, ReadingAMissingHeaderFieldAddsItEmptyAtTheEnd)
{
    XmlDocument doc = newSolicitudDocument("DIR19", "23/07/2019", "1.0");
    EXPECT_EQ(GetSolicitud(doc).Get_Cabecera().Get_CodigoSeguro(), "");
    EXPECT_TRUE(doc.toBytes().endsWith("<codigoZEVEZ/><codigoSeguro/></cabecera></solicitud>"));
}

TEST(SolicitudTest, ARootOnlyDocumentReadsAsEmpty)
{
    XmlDocument doc = XmlDocument::parse(kDecl + "<solicitud/>");
    TXMLSolicitudType sol = GetSolicitud(doc);
    EXPECT_EQ(sol.Get_Cabecera().Get_Estado(), "");
    EXPECT_EQ(sol.Get_Datos().Get_Campos().Count(), 0);
    EXPECT_EQ(sol.Get_Datos().Get_Tablas().Count(), 0);
    EXPECT_EQ(sol.Get_Datos().Get_Anexos().Count(), 0);
}

TEST(SolicitudTest, AnotherRootOrEncryptedBytesAreRefused)
{
    XmlDocument other = XmlDocument::parse("<ini/>");
    EXPECT_THROW(GetSolicitud(other), VvError);
    const QByteArray encrypted = vv::TCrypto().EncriptarStream(sampleDocument().toBytes());
    EXPECT_THROW(XmlDocument::parse(encrypted), VvError);
}

TEST(SolicitudTest, ItemIndexesOutsideTheCollectionRaise)
{
    XmlDocument doc = XmlDocument::parse("<solicitud><datos><tablas><tabla><id>t</id><filas><fila/>"
                                         "</filas></tabla></tablas></datos></solicitud>");
    TXMLFilaType fila = GetSolicitud(doc).Get_Datos().Get_Tablas().Get_Tabla(0).Get_Filas().Get_Fila(0);
    EXPECT_EQ(fila.Count(), 0);
    try {
        fila.Get_Columna(0);
        ADD_FAILURE() << "no error";
    } catch (const VvError &e) {
        EXPECT_EQ(e.text(), "List index out of bounds (0)");
    }
    EXPECT_THROW(GetSolicitud(doc).Get_Datos().Get_Campos().Get_Campo(-1), VvError);
}

TEST(SolicitudTest, CollectionsAddInsertDeleteRemoveAndClear)
{
    XmlDocument doc;
    TXMLFilaType fila = GetSolicitud(doc).Get_Datos().Get_Tablas().Add().Get_Filas().Add();
    fila.Add("b");
    fila.Add("d");
    fila.Insert(0, "a");
    fila.Insert(2, "c");
    ASSERT_EQ(fila.Count(), 4);
    EXPECT_EQ(fila.Get_Columna(0) + fila.Get_Columna(1) + fila.Get_Columna(2) + fila.Get_Columna(3), "abcd");
    fila.Delete(1);
    fila.Remove(fila.Nodes(0));
    EXPECT_EQ(fila.Get_Columna(0) + fila.Get_Columna(1), "cd");
    fila.Clear();
    EXPECT_EQ(fila.Count(), 0);
}

// A stored table fills its grid by position; a damaged one still leaves the header and a blank
// row; company pages read the last stored row (the one below the grid) as blank.
TEST(SolicitudTest, StoredRowsFillTheGridByPosition)
{
    XmlDocument doc = XmlDocument::parse("<solicitud><datos><tablas><tabla><id>t</id><filas>"
                                         "<fila><columna>a</columna><columna>b</columna></fila>"
                                         "<fila><columna>c</columna><x/><columna>d</columna><columna>e</columna></fila>"
                                         "<fila><columna>f</columna></fila>"
                                         "</filas></tabla><tabla><id>buida</id><filas/></tabla></tablas></datos></solicitud>");
    const TXMLTablasType tablas = GetSolicitud(doc).Get_Datos().Get_Tablas();
    vv::GridData grid("t", 2);
    CargarFilasEnGrid(tablas.Get_Tabla(0).Get_Filas(), grid, false);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.rowCells(1), (QStringList{"a", "b"}));
    EXPECT_EQ(grid.rowCells(2), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(grid.cell(0, 3), "f");

    vv::GridData empresa("t", 2);
    CargarFilasEnGrid(tablas.Get_Tabla(0).Get_Filas(), empresa, true);
    EXPECT_EQ(empresa.rowCells(2), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(empresa.cell(0, 3), "");

    vv::GridData buida("buida", 2);
    buida.setRowCount(5);
    CargarFilasEnGrid(tablas.Get_Tabla(1).Get_Filas(), buida, false);
    EXPECT_EQ(buida.RowCount(), 2);
}

TEST(SolicitudTest, DuplicateGridIdsAreBothKept)
{
    const QByteArray in = kDecl + "<solicitud><datos><tablas><tabla><id>a</id><filas/></tabla>"
                                  "<tabla><id>a</id><filas/></tabla></tablas></datos></solicitud>";
    XmlDocument doc = XmlDocument::parse(in);
    EXPECT_EQ(GetSolicitud(doc).Get_Datos().Get_Tablas().Count(), 2);
    EXPECT_EQ(doc.toBytes(), in);
}

TEST(SolicitudTest, TheHashIsTheSha256OfTheRootWithAnEmptyHash)
{
    XmlDocument doc = sampleDocument();
    TXMLSolicitudType sol = GetSolicitud(doc);
    sol.Get_Cabecera().Set_Hash("stale");
    const QString digest = updateHash(sol);

    // Computed here on the written text, independently of the tree and of TCrypto.
    QByteArray text = doc.toBytes().mid(kDecl.size());
    text.replace("<hash>" + digest.toLatin1() + "</hash>", "<hash/>");
    const QByteArray expected = QCryptographicHash::hash(vv::cp1252::encode(QString::fromUtf8(text)),
                                                         QCryptographicHash::Sha256).toHex().toUpper();
    EXPECT_EQ(digest.toLatin1(), expected);
    EXPECT_EQ(sol.Get_Cabecera().Get_Hash(), digest);
    EXPECT_EQ(updateHash(sol), digest); // the same contents give the same digest
}

TEST(SolicitudTest, ADocumentWrittenReadAndWrittenAgainIsIdentical)
{
    vvtest::TempProgramFolder folder;
    const QString path = folder.file(QString::fromUtf8("Sol·licituds/prova.qvd"));
    XmlDocument doc = sampleDocument();
    updateHash(GetSolicitud(doc));
    saveEncryptedDocument(doc, path);
    const QByteArray first = vv::TCrypto().DesencriptarStream(folder.read(QString::fromUtf8("Sol·licituds/prova.qvd")));

    XmlDocument back = loadEncryptedDocument(path);
    TXMLSolicitudType sol = GetSolicitud(back);
    EXPECT_EQ(sol.Get_Datos().Get_Campos().Get_Campo(0).Get_Valor(), QString::fromUtf8("R+D & <innovació> “nova”"));
    EXPECT_EQ(sol.Get_Datos().Get_Tablas().Get_Tabla(0).Get_Filas().Get_Fila(1).Get_Columna(2), "1.234,50");
    const QString stored = sol.Get_Cabecera().Get_Hash();
    EXPECT_EQ(updateHash(sol), stored);
    saveEncryptedDocument(back, path);
    const QByteArray second = vv::TCrypto().DesencriptarStream(folder.read(QString::fromUtf8("Sol·licituds/prova.qvd")));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first.contains("innovaci\xC3\xB3")); // stored as UTF-8
}

TEST(SolicitudTest, ANotWellFormedDocumentIsAnErrorAndAFailedSaveKeepsTheFile)
{
    vvtest::TempProgramFolder folder;
    const QString name = QStringLiteral("docs/prova.qvd");
    const QString path = folder.file(name);
    folder.write(name, vv::TCrypto().EncriptarStream("<solicitud><cabecera>"));
    EXPECT_THROW(loadEncryptedDocument(path), VvError);
    const QByteArray before = folder.read(name);
    // A folder where nothing can be created: the save fails before it touches the file.
    vvtest::SoloLectura soloLectura(folder.path() + "/docs");
    if (!soloLectura.ok())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_THROW(saveEncryptedDocument(sampleDocument(), path), VvError);
    EXPECT_EQ(folder.read(name), before);
}

TEST(SolicitudTest, ATruncatedOrForeignEncryptedFileIsAnErrorNeverADocument)
{
    const QByteArray good = vv::TCrypto().EncriptarStream(sampleDocument().toBytes());
    QByteArray foreign(300, Qt::Uninitialized);
    for (int i = 0; i < foreign.size(); ++i)
        foreign[i] = char((i * 151 + 7) % 256);
    vv::TCrypto::setPassPhrase(QStringLiteral("una altra frase"));
    const QByteArray otherPhrase = vv::TCrypto().EncriptarStream(sampleDocument().toBytes());
    vv::TCrypto::setPassPhrase(QString());
    const struct { const char *what; QByteArray bytes; } cases[] = {
        {"empty", QByteArray()},
        {"shorter than salt and IV", good.left(23)},
        {"salt and IV only", good.left(24)},
        {"one partial block", good.left(24 + 7)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"last byte missing", good.chopped(1)},
        {"foreign bytes", foreign},
        {"another pass phrase", otherPhrase},
        {"plain XML", sampleDocument().toBytes()},
    };
    vvtest::TempProgramFolder folder;
    for (const auto &c : cases) {
        folder.write("d.qvd", c.bytes);
        EXPECT_THROW(loadEncryptedDocument(folder.file("d.qvd")), VvError) << c.what;
    }
    folder.write("d.qvd", good);
    EXPECT_NO_THROW(loadEncryptedDocument(folder.file("d.qvd")));
}

} // namespace
