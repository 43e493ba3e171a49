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
using vv::XmlElement;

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

// Stored documents and the "unchanged" comparison depend on these exact bytes and digest.
TEST(SolicitudTest, TheSavedTextAndDigestOfAFixedDocumentAreExactlyThese)
{
    XmlDocument doc = sampleDocument();
    QString digest;
    const QByteArray bytes = updateHashAndSerialise(doc, digest);
    EXPECT_EQ(digest, "99910777DF113EDDDF1152EEFE4CF6FA72188C68F023C10A3FB1C7BA2AB1BC75");
    EXPECT_EQ(bytes, kDecl + "<solicitud><cabecera><versionform>DIR19</versionform><versionproy>23/07/2019"
                             "</versionproy><version>1.0</version><hash>" + digest.toLatin1()
                         + "</hash><estado/><codigoZEVEZ/></cabecera><datos><campos><campo><nombre>soltitulo"
                           "</nombre><valor>R+D &amp; &lt;innovaci\xC3\xB3&gt; \xE2\x80\x9Cnova\xE2\x80\x9D</valor>"
                           "</campo><campo><nombre>solchk</nombre><valor>S</valor></campo></campos><tablas><tabla>"
                           "<id>aep</id><filas><fila><columna>fila 0</columna><columna/><columna>1.234,50</columna>"
                           "</fila><fila><columna>fila 1</columna><columna/><columna>1.234,50</columna></fila>"
                           "</filas></tabla></tablas><anexos><anexo><id>1</id><datos_anexo><campos><campo><nombre>"
                           "empnif</nombre></campo></campos><tablas/></datos_anexo></anexo></anexos></datos>"
                           "</solicitud>");
}

// Serialising once for the digest and the file gives what the digest and a second
// serialisation give, wherever the hash stands and whatever the encoding.
TEST(SolicitudTest, OneSerialisationGivesTheDigestAndTheBytesOfTwo)
{
    const struct {
        const char *cas;
        QByteArray xml;
    } casos[] = {
        {"a saved document", sampleDocument().toBytes()},
        {"windows-1252, characters it lacks",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<solicitud><cabecera><hash>x</hash></cabecera>"
         "<datos><campos><campo><valor>\x80 \xE0 &#937; &#128512;</valor></campo></campos></datos></solicitud>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
                       "<solicitud><cabecera/><datos>\xE7 &#8364;</datos></solicitud>"},
        {"the header last, a hash inside the data before it",
         "<solicitud><datos><hash/><x a=\"1\">t</x></datos><cabecera><version>2</version><hash>old</hash>"
         "<hash>second</hash></cabecera></solicitud>"},
        {"a hash with attributes and elements", "<solicitud><cabecera><hash k=\"v\"><a/>b</hash></cabecera></solicitud>"},
        {"no header", "<solicitud><datos/></solicitud>"},
    };
    for (const auto &c : casos) {
        XmlDocument una = XmlDocument::parse(c.xml);
        XmlDocument dos = XmlDocument::parse(c.xml);
        QString digest;
        const QByteArray bytes = updateHashAndSerialise(una, digest);
        const QString esperado = updateHash(GetSolicitud(dos));
        EXPECT_EQ(digest, esperado) << c.cas;
        EXPECT_EQ(digest.size(), 64) << c.cas;
        EXPECT_EQ(bytes, dos.toBytes()) << c.cas;
        EXPECT_EQ(una.toBytes(), bytes) << c.cas; // the tree holds the digest too
    }
}

// Refilling stored tables in place leaves exactly what emptying them and adding the rows anew
// leaves, whatever was stored before.
TEST(SolicitudTest, AGridStoredOverAnyTableGivesWhatAFreshTableGives)
{
    const auto deNuevo = [](const TXMLTablasType &tablas, const QString &id, const vv::GridData &grid) {
        XmlElement *destino = nullptr;
        for (int i = 0; i < tablas.Count(); ++i)
            if (tablas.Get_Tabla(i).Get_Id() == id)
                destino = tablas.Nodes(i);
        const TXMLTablaType tabla = destino ? TXMLTablaType(destino) : tablas.Add();
        tabla.Set_Id(id);
        const TXMLFilasType filas = tabla.Get_Filas();
        filas.Clear();
        for (int r = 1; r <= grid.RowCount(); ++r) {
            const TXMLFilaType f = filas.Add();
            for (int c = 0; c <= grid.ColCount(); ++c)
                f.Add(grid.cell(c, r));
        }
    };
    const char *const almacenadas[] = {
        "<tablas/>",
        "<tablas><tabla><id>t</id><filas/></tabla></tablas>",
        // more rows and values than the grid's, fewer, and empty ones
        "<tablas><tabla><id>t</id><filas><fila><columna>1</columna><columna>2</columna><columna>3</columna>"
        "<columna>4</columna></fila><fila/><fila><columna/></fila><fila><columna>x</columna></fila>"
        "<fila><columna>y</columna></fila></filas></tabla></tablas>",
        // attributes, foreign elements and text among rows and values, a nested value
        "<tablas><tabla><id>t</id><filas><fila n=\"1\"><columna a=\"b\">1</columna><columna><i>2</i>z</columna>"
        "</fila><fila><x/><columna>3</columna></fila><fila>t<columna>4</columna></fila><fila><columna a=\"b\">5"
        "</columna></fila></filas></tabla></tablas>",
        "<tablas><tabla><id>t</id><filas><fila><columna>1</columna></fila>text<fila/></filas></tabla></tablas>",
        "<tablas><tabla><id>t</id><filas><fila><columna>1</columna></fila><otra/></filas></tabla></tablas>",
        // tables without id, the grid's twice (the last one is refilled)
        "<tablas><tabla><filas/></tabla><tabla><id>t</id><filas><fila/></filas></tabla><tabla><id>u</id></tabla>"
        "<tabla><id>t</id><filas><fila><columna>a</columna></fila></filas></tabla></tablas>",
    };
    for (const int filas : {2, 3, 6}) {
        vv::GridData grid("t", 2);
        grid.setRowCount(filas);
        for (int r = 1; r <= filas; ++r)
            for (int c = 0; c <= grid.ColCount(); ++c)
                grid.setCell(c, r, (r + c) % 3 ? QString("%1,%2").arg(r).arg(c) : QString());
        for (const char *xml : almacenadas) {
            XmlDocument una = XmlDocument::parse(xml);
            XmlDocument otra = XmlDocument::parse(xml);
            GuardarGridEnTablas(TXMLTablasType(una.root()), "t", grid);
            deNuevo(TXMLTablasType(otra.root()), "t", grid);
            EXPECT_EQ(una.toBytes(), otra.toBytes()) << filas << " rows over " << xml;
        }
    }
}

// Rewriting stored fields in place leaves exactly what emptying the list and adding them anew
// leaves, whatever was stored before.
TEST(SolicitudTest, FieldsRewrittenOverAnyListGiveWhatAFreshListGives)
{
    const char *const almacenadas[] = {
        "<campos/>",
        "<campos><campo><nombre>a</nombre><valor>1</valor></campo><campo><nombre>b</nombre><valor/></campo>"
        "<campo><nombre>c</nombre><valor>3</valor></campo><campo><nombre>d</nombre><valor>4</valor></campo></campos>",
        // attributes, parts missing, in another order, doubled, or with text
        "<campos><campo k=\"1\"><nombre>a</nombre><valor>1</valor></campo><campo><valor>2</valor><nombre>b</nombre>"
        "</campo><campo><nombre>c</nombre></campo><campo><nombre a=\"b\">d</nombre><valor>4</valor></campo>"
        "<campo><nombre>e</nombre><valor>5</valor><valor>6</valor></campo><campo>t<nombre>f</nombre><valor/></campo>"
        "</campos>",
        "<campos>text<campo><nombre>a</nombre><valor>1</valor></campo></campos>",
        "<campos><campo><nombre>a</nombre><valor>1</valor></campo><otro/></campos>",
    };
    const QList<QPair<QString, QString>> campos = {{"x", "1"}, {"y", ""}, {"", "z"}, {"w", "R&D"}};
    for (qsizetype n = 0; n <= campos.size(); n += 2) {
        for (const char *xml : almacenadas) {
            XmlDocument una = XmlDocument::parse(xml);
            XmlDocument otra = XmlDocument::parse(xml);
            CamposReescritos reescritos{TXMLCamposType(una.root())};
            const TXMLCamposType nuevos(otra.root());
            nuevos.Clear();
            for (qsizetype i = 0; i < n; ++i) {
                reescritos.Anadir(campos[i].first, campos[i].second);
                const TXMLCampoType c = nuevos.Add();
                c.Set_Nombre(campos[i].first);
                c.Set_Valor(campos[i].second);
            }
            reescritos.Terminar();
            EXPECT_EQ(una.toBytes(), otra.toBytes()) << n << " fields over " << xml;
        }
    }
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
