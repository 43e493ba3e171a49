/*
 * Builds PDF files in memory, mostly from the three objects in kBase, and reads them with the
 * pdftest helpers: `leer` reads bytes into a document, `construir` and `conObjeto` build files,
 * `escribir` writes objects or documents back, and `fallo` gives a failure's text. The checks
 * cover the object table after reading, the exact failure text and defect for each kind of damage,
 * the reader's numeric limits, objects whose byte ranges overlap, bytes after the document's end,
 * cross-reference streams and object streams. `mensaje` removes byte offsets from failure texts,
 * so the expected texts hold for any layout.
 */
#include "annex/pdf/sempdf.h"

#include "annex/pdf/pdflimites.h"
#include "common/procesador.h"
#include "pdftestutil.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vv::pdf;
using pdftest::conObjeto;
using pdftest::construir;
using pdftest::escribir;
using pdftest::fallo;
using pdftest::fixture;
using pdftest::leer;

namespace {
// Objects 1 to 3 of a minimal one-page document: the catalog, a page tree whose only kid is 3, and
// the page. The tests append further objects after these, so the first one added is number 4.
const QList<QByteArray> kBase = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};

// The text with every "Error en desplazamiento: <n>. " shown as "@".
QString mensaje(QString texto)
{
    // Static, so the pattern is compiled once. `\d+` matches any offset, so "Error en
    // desplazamiento: 123. Objeto no válido." becomes "@Objeto no válido.".
    static const QRegularExpression re(QStringLiteral("Error en desplazamiento: \\d+\\. "));
    return texto.replace(re, QStringLiteral("@"));
}

// Shared expected text for every case where an unfinished update follows a complete document.
const char *const kTallada = "El fichero está cortado: tras su final empieza una actualización que no termina.";

// Keeps everything before the last "startxref" and writes a new ending that points at
// `desplazamiento`. For example, "9" points into the header line, where no "xref" stands.
QByteArray conStartxref(const QByteArray &bytes, const QByteArray &desplazamiento)
{
    return bytes.left(bytes.lastIndexOf("startxref")) + "startxref\n" + desplazamiento + "\n%%EOF\n";
}

// Takes the entry by its position in the table, not by object number. In the default mode the two
// agree, as the renumbering test checks; in mode 1 they need not.
TObjetoPDF *objeto(const TPDF &pdf, int numero) { return pdf.tabla().entrada(numero)->objeto(); }

} // namespace

TEST(TSemPDFTest, ReadsTheVersionLineAndEveryObject)
{
    QByteArray bytes = conObjeto("[1 (a) /N true null 3 0 R]");
    // A CRLF after the header must still yield the version. `version()` comes back without the
    // line end.
    bytes.replace("%PDF-1.4\n", "%PDF-1.6\r\n");
    auto pdf = leer(bytes);
    EXPECT_EQ(pdf->version(), "%PDF-1.6");
    // Entry 0 is the head entry, then objects 1 to 4.
    ASSERT_EQ(pdf->tabla().cuenta(), 5);
    // The written form puts each array element on its own line, and the reference stays a
    // reference.
    EXPECT_EQ(escribir(*objeto(*pdf, 4)), "[\n1\n(a)\n/N\ntrue\nnull\n3 0 R\n]\n");
}

TEST(TSemPDFTest, TakesTheNewerDefinitionFromAnIncrementalUpdate)
{
    // The fixture holds an incremental update that redefines the page's content stream. The stream
    // reached through Kids must hold the updated text "Revisat".
    auto pdf = leer(fixture("actualitzat.pdf"));
    auto *pagina = pdf->paginas()->obtenerComo<TVector>("Kids")->elementos().item(0)->como<TRef>()->objetoComo<TDiccionario>();
    ASSERT_TRUE(pagina);
    auto *contenido = pagina->obtenerComo<TRef>("Contents")->objetoComo<TFlujo>();
    ASSERT_TRUE(contenido);
    EXPECT_TRUE(contenido->datos().contains("Revisat"));
    // Renumbered: the newest section's objects first, then the rest, all consecutive.
    for (int i = 1; i < pdf->tabla().cuenta(); ++i) {
        EXPECT_EQ(pdf->tabla().entrada(i)->numero(), i);
        EXPECT_EQ(pdf->tabla().entrada(i)->generacion(), 0);
    }
    // Position 1 holds the content stream, so objects from the newest section come first.
    EXPECT_EQ(pdf->tabla().entrada(1)->objeto(), contenido);
}

TEST(TSemPDFTest, KeepsTheFileNumbersInModeOne)
{
    // Mode 1 keeps the numbers written in the file, so the first entry carries 5 rather than 1.
    auto pdf = leer(fixture("actualitzat.pdf"), 1);
    EXPECT_EQ(pdf->tabla().entrada(1)->numero(), 5);
    // Modes other than those accepted are refused with a fixed text, whatever the file.
    EXPECT_EQ(fallo([] { leer(fixture("dues.pdf"), 2); }), "Modo de obtencion de PDF no valido.");
}

TEST(TSemPDFTest, LeavesFreeEntriesOutOfTheTable)
{
    QByteArray bytes = conObjeto("42");
    // Finds the last entry line, which is object 4's row.
    const qsizetype linea = bytes.lastIndexOf(" 00000 n \n");
    // In " 00000 n", offset 7 is the 'n', so the row becomes free.
    bytes[linea + 7] = 'f';
    auto pdf = leer(bytes);
    // Head plus objects 1 to 3: the free object 4 gets no entry.
    EXPECT_EQ(pdf->tabla().cuenta(), 4);
}

TEST(TSemPDFTest, ReadsALengthGivenByALaterObjectOnce)
{
    // The fixture holds one stream containing "Segona" whose Length is an indirect reference to an
    // object defined later in the file.
    auto pdf = leer(fixture("formulari.pdf"));
    int flujos = 0;
    for (int i = 1; i < pdf->tabla().cuenta(); ++i)
        if (auto *f = objeto(*pdf, i)->como<TFlujo>(); f && f->datos().contains("Segona")) {
            ++flujos;
            auto *longitud = f->diccionario().obtenerComo<TRef>("Length");
            ASSERT_TRUE(longitud);
            ASSERT_TRUE(longitud->objetoComo<TNumero>());
            // The referenced number must equal the bytes actually read.
            EXPECT_EQ(longitud->objetoComo<TNumero>()->valor(), f->datos().size());
        }
    EXPECT_EQ(flujos, 1);
}

TEST(TSemPDFTest, ReadsAnEmptyStream)
{
    // Length 0 with only line ends between "stream" and "endstream" must give empty data, not the
    // line end.
    auto pdf = leer(conObjeto("<< /Length 0 >>\nstream\n\nendstream"));
    ASSERT_TRUE(objeto(*pdf, 4)->como<TFlujo>());
    EXPECT_TRUE(objeto(*pdf, 4)->como<TFlujo>()->datos().isEmpty());
}

TEST(TSemPDFTest, LinksAReferenceToAMissingObjectToTheHeadEntry)
{
    // Object 99 does not exist, so the reference is tied to the head entry and is written as "0
    // 65535 R".
    auto pdf = leer(conObjeto("<< /A 99 0 R >>"));
    EXPECT_EQ(escribir(*objeto(*pdf, 4)), "<<\n/A\n0 65535 R\n>>\n");
    // Root naming the absent object 9 resolves to the head entry, and that is refused as not a
    // dictionary.
    EXPECT_EQ(fallo([] { leer(construir({"<< /Pages 2 0 R >>", "null"}).replace("/Root 1 0 R", "/Root 9 0 R")); }),
              "El objeto \"Root\" no es un diccionario.");
}

// One damaged-file case: its name for the test, its bytes, the expected text after `mensaje`, and
// the expected defect. Cases that give no defect expect Malmes.
struct ErrorLectura {
    const char *nombre;
    QByteArray pdf;
    QString texto; // "@" stands for "Error en desplazamiento: <offset>. "
    vv::DefectoPDF defecto = vv::DefectoPDF::Malmes;
};

class TSemPDFErrorTest : public ::testing::TestWithParam<ErrorLectura> {};

// The text, and the defect the failure carries from where it was found.
TEST_P(TSemPDFErrorTest, FailsWithTheText)
{
    // `leer` must throw a VvError. Reaching the next line means the file was read, which is a
    // failure. Exceptions of other types are not caught here.
    try {
        leer(GetParam().pdf);
        ADD_FAILURE() << "read";
    } catch (const VvError &e) {
        // `mensaje` is applied only to the thrown text, because the expected texts already use
        // "@".
        EXPECT_EQ(mensaje(e.text()), GetParam().texto);
        // The defect travels inside the error from where the damage was found.
        EXPECT_EQ(vv::pdf::defectoDe(e), GetParam().defecto);
    }
}

// Each case damages a sound file by cutting, padding or replacing bytes. For example, `mid(9)`
// drops the "%PDF-1.4\n" line, and 1100 leading blanks push the header past the first kilobyte.
// Replacements generally keep offsets valid, so each failure comes from the intended spot. The
// test names come from `nombre`.
INSTANTIATE_TEST_SUITE_P(
    Casos, TSemPDFErrorTest,
    ::testing::Values(
        ErrorLectura{"NoHeader", conObjeto("1").mid(9), "No se encuentra la version del PDF.",
                     vv::DefectoPDF::SinCabecera},
        ErrorLectura{"HeaderBeyondTheFirstKilobyte", QByteArray(1100, ' ') + conObjeto("1"),
                     "No se encuentra la version del PDF.", vv::DefectoPDF::SinCabecera},
        ErrorLectura{"NoVersionComment", "[]\n" + conObjeto("1"), "@No se encuentra la version del PDF."},
        ErrorLectura{"NoNumberAtTheEnd", "%PDF-x\ntrailer\n%%EOF\n", "@Deberia estar el desplazamiento a la tabla de referencia final."},
        ErrorLectura{"EmptyFile", "", "El fichero está vacío.", vv::DefectoPDF::Vacio},
        ErrorLectura{"NoEnd", conObjeto("1").chopped(6), "El fichero está cortado: no termina en \"%%EOF\".",
                     vv::DefectoPDF::Cortado},
        // A complete revision, then the start of an update that was never finished: the
        // revision before is not taken for the document.
        ErrorLectura{"LastUpdateCutShort", conObjeto("1") + "4 0 obj\n<< /Type /Annot /Contents (Nou) >>\nendobj\nxref\n0 1\n",
                     "El fichero está cortado: tras su final empieza una actualización que no termina.",
                     vv::DefectoPDF::Cortado},
        // White space and zero bytes after the end are no part of the document.
        ErrorLectura{"ZeroBytesAfterADamagedEnd", construir(kBase).replace("/Root 1 0 R", "") + QByteArray(4096, '\0'),
                     "No se encuentra el objeto \"Root\"."},
        ErrorLectura{"EncryptInAPageOfADamagedFile",
                     construir(kBase + QList<QByteArray>{"<< /Length 19 >>\nstream\nBT (/Encrypt) Tj ET\nendstream"})
                         .replace("/Root 1 0 R", ""),
                     "No se encuentra el objeto \"Root\"."},
        ErrorLectura{"NoXrefAtTheOffset", conStartxref(conObjeto("1"), "9"),
                     "@Se esperaba un \"xref\"."},
        // Where an update cut short starts, whatever stands before it, and text that only looks
        // like an end inside it, it is cut short.
        ErrorLectura{"UpdateAfterACommentCutShort",
                     conObjeto("1") + "%Actualitzacio\n4 0 obj\n<< /Length 200 >>\nstream\nBT (Nou) Tj",
                     kTallada, vv::DefectoPDF::Cortado},
        ErrorLectura{"UpdateAfterAWebPageCutShort",
                     conObjeto("1") + "<html><body>Baixada</body></html>\n4 0 obj\n<< /Length 200 >>\nstream\nBT",
                     kTallada, vv::DefectoPDF::Cortado},
        ErrorLectura{"CutRightAfterTheEndOfAPdfInAStream",
                     conObjeto("1") + "4 0 obj\n<< /Length 900 >>\nstream\n" + construir(kBase),
                     kTallada, vv::DefectoPDF::Cortado},
        ErrorLectura{"CutRightAfterAnEndInAPagesText",
                     conObjeto("1") + "4 0 obj\n<< /Length 90 >>\nstream\nBT (startxref 9 %%EOF", kTallada,
                     vv::DefectoPDF::Cortado},
        ErrorLectura{"CutWithinTheFirstLineOfAnUpdate", conObjeto("1") + "4 0 o", kTallada, vv::DefectoPDF::Cortado},
        ErrorLectura{"KidNamingAMissingObject",
                     construir({kBase[0], "<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>", kBase[2]}),
                     "Error: El árbol de páginas del documento nombra un nodo que no es un diccionario."},
        ErrorLectura{"NoSize", construir(kBase).replace("/Size 4", ""),
                     "No hay en el diccionario un numero con el nombre: Size"},
        ErrorLectura{"InvalidObject", conObjeto("<< /A ] >>"), "@Objeto no válido."},
        ErrorLectura{"MissingEndobj", conObjeto("1 2"),
                     "@Se esperaba un \"endobj\"."},
        ErrorLectura{"MissingEndstream", conObjeto("<< /Length 3 >>\nstream\nabc\nendobj"),
                     "@Se esperaba un \"endstream\"."},
        ErrorLectura{"LengthOfWrongKind", conObjeto("<< /Length /X >>\nstream\nabc\nendstream"),
                     "@Se esperaba un número o referencia para la longitud del stream."},
        ErrorLectura{"LengthReferringToADictionary", conObjeto("<< /Length 2 0 R >>\nstream\nabc\nendstream"),
                     "Error obteniendo objeto de longitud de stream: La longitud del stream no es un numero."},
        ErrorLectura{"LengthReferringToALaterDictionary",
                     construir(kBase + QList<QByteArray>{"<< /Length 5 0 R >>\nstream\nabc\nendstream", "<< >>"}),
                     "Error obteniendo objeto de longitud de stream: @La longitud del stream no es un numero."},
        ErrorLectura{"LengthReferringToItself", conObjeto("<< /Length 4 0 R >>\nstream\nabc\nendstream"),
                     "Error obteniendo objeto de longitud de stream: @La longitud del stream no es un numero."},
        ErrorLectura{"LengthReferringToAMissingObject", conObjeto("<< /Length 9 0 R >>\nstream\nabc\nendstream"),
                     "Error obteniendo objeto de longitud de stream: La longitud del stream no es un numero."},
        ErrorLectura{"LengthBeyondTheFile", conObjeto("<< /Length 99999999999 >>\nstream\nabc\nendstream"),
                     "@No se han podido leer 99999999999 bytes del Stream."},
        ErrorLectura{"NegativeLength", conObjeto("<< /Length -5 >>\nstream\nabc\nendstream"),
                     "@No se han podido leer -5 bytes del Stream."},
        ErrorLectura{"ObjectNumberMismatch", construir(kBase + QList<QByteArray>{"1"}).replace("4 0 obj", "5 0 obj"),
                     "@El numero de objeto indirecto no se corresponde con su referencia."},
        ErrorLectura{"GenerationMismatch", construir(kBase + QList<QByteArray>{"1"}).replace("4 0 obj", "4 1 obj"),
                     "@El numero de generacion de objeto indirecto no se corresponde con su referencia."},
        ErrorLectura{"NoObjectAtTheOffset", construir(kBase + QList<QByteArray>{"1"}).replace("4 0 obj", "/x 0obj"),
                     "@Se esperaba un numero de objeto indirecto."},
        ErrorLectura{"NoObjKeyword", construir(kBase + QList<QByteArray>{"1"}).replace("4 0 obj", "4 0 [ ]"),
                     "@Se esperaba un \"obj\"."},
        ErrorLectura{"NoPageTree", construir({"<< /Type /Catalog >>"}), "Error: No hay paginas en el documento."},
        ErrorLectura{"BadEntryKind", construir(kBase).replace("00000 n", "00000 x"),
                     "@Palabra no reconocida: x"},
        ErrorLectura{"StreamAsTrailer", construir(kBase).replace(" >>\nstartxref", " /Length 0 >>\nstream\n\nendstream\nstartxref"),
                     "@El trailer debe tener un diccionario"},
        ErrorLectura{"NestedTooDeep", conObjeto(QByteArray(kMaxProfundidad + 1, '[') + QByteArray(kMaxProfundidad + 1, ']')),
                     "@Se ha superado la profundidad máxima de anidamiento."},
        ErrorLectura{"ObjectNumberOutOfRange",
                     construir(kBase).replace("trailer", QByteArray::number(kMaxNumeroObjeto + 1) + " 1\n0000000000 00000 f \ntrailer"),
                     "@Numero de objeto fuera de rango."},
        ErrorLectura{"GenerationOutOfRange", construir(kBase).replace("trailer", "9 1\n0000000009 65536 n \ntrailer"),
                     "@Numero de generacion fuera de rango."},
        ErrorLectura{"Encrypted", construir(kBase, " /Encrypt << /Filter /Standard /V 1 >>"),
                     "Error: El documento PDF está cifrado. Guárdelo sin contraseña ni restricciones y vuelva a intentarlo.",
                     vv::DefectoPDF::Cifrado},
        ErrorLectura{"TooMuchMemory", conObjeto("[" + QByteArray("[]").repeated(1000000) + "]"),
                     "@El documento necesita más memoria de la permitida.", vv::DefectoPDF::MuyGrande}),
    [](const auto &info) { return std::string(info.param.nombre); });

// Bytes after a whole document's end are none of it, whatever they hold, so long as nothing there
// starts an object, a cross-reference section or a trailer; the document is read from its own
// last section.
TEST(TSemPDFTest, ReadsAWholeDocumentWhateverFollowsItsEnd)
{
    // A one-object document. Each case below is appended after its "%%EOF".
    const QByteArray pdf = conObjeto("(4)");
    const struct {
        const char *forma;
        QByteArray despues;
    } casos[] = {
        {"the end of a chunked download", "0\r\n\r\n"},
        {"a startxref naming another offset", "startxref\n9\n"},
        {"an end naming another offset", "\nstartxref\n9\n%%EOF\n"},
        {"a web page", "<html><body>" + QByteArray("<p>Desc\xe0rrega completa</p>\n").repeated(2000) + "</body></html>"},
        {"zero bytes", QByteArray(4096, '\0')},
        {"an end-of-file character", "\x1a"},
        {"a comment", "%comentari\n"},
    };
    for (const auto &c : casos) {
        // Labels any failure with the case that caused it.
        SCOPED_TRACE(c.forma);
        auto doc = leer(pdf + c.despues);
        // The document ends just after the five bytes of "%%EOF", before its line end and
        // everything else.
        EXPECT_EQ(doc->finalDocumento(), pdf.lastIndexOf("%%EOF") + 5);
        // The object comes from the document's own last section. A startxref in the tail naming
        // offset 9 is ignored.
        EXPECT_EQ(objeto(*doc, 4)->como<TCadena>()->escrita(), "(4)");
    }
}

TEST(TSemPDFLimitsTest, ReadsNestingAndObjectNumbersUpToTheirLimits)
{
    // Exactly kMaxProfundidad nested arrays must read; the error list shows that one more is
    // refused.
    auto pdf = leer(conObjeto(QByteArray(kMaxProfundidad, '[') + QByteArray(kMaxProfundidad, ']')));
    EXPECT_TRUE(objeto(*pdf, 4)->como<TVector>());
    // Adds a subsection holding a single free row numbered kMaxNumeroObjeto, the largest number
    // accepted.
    EXPECT_NO_THROW(leer(construir(kBase).replace(
        "trailer", QByteArray::number(kMaxNumeroObjeto) + " 1\n0000000000 00000 f \ntrailer")));
}

// Readers that follow such a chain never end: the file is refused as damaged.
TEST(TSemPDFLimitsTest, RefusesAPrevChainThatLoopsBack)
{
    const QString ciclo = QStringLiteral("La cadena de tablas de referencias (\"Prev\") vuelve a una tabla ya leída.");
    // A section that names itself as the older one.
    QByteArray propio = construir(kBase);
    // The offset written after the last "startxref\n" (10 bytes), up to its line end, is the
    // section's own offset.
    const QByteArray xref = propio.mid(propio.lastIndexOf("startxref\n") + 10).split('\n').first();
    // Prev then points at the section that names it.
    propio.replace("/Root 1 0 R", "/Root 1 0 R /Prev " + xref);
    EXPECT_EQ(fallo([&] { leer(propio); }), ciclo);

    // Two sections that name each other.
    const QByteArray base = construir(kBase);
    // Start of the file's only cross-reference section, which becomes section A.
    const qsizetype x0 = base.lastIndexOf("xref\n0 4");
    const QByteArray cuerpo = base.left(x0);
    const QByteArray seccion = base.mid(x0, base.lastIndexOf("startxref") - x0);
    // Offsets are written as 10 digits. Section B's text therefore has the same length whatever
    // offset it names, so A's offset can be computed before B's final text exists.
    auto pad = [](qsizetype n) { return QByteArray::number(n).rightJustified(10, '0'); };
    const qsizetype b = cuerpo.size();
    // B is measured with a placeholder offset. B starts at `b`, so A starts at `a` = `b` + this
    // length.
    const QByteArray textoB = "xref\n0 0\ntrailer\n<< /Prev " + pad(0) + " >>\n";
    const qsizetype a = b + textoB.size();
    // B (at `b`) names A, and A (the original section, at `a`) names B. startxref enters at A, so
    // the chain goes A, B, A.
    QByteArray bytes = cuerpo + "xref\n0 0\ntrailer\n<< /Prev " + pad(a) + " >>\n"
                       + QByteArray(seccion).replace("/Root 1 0 R", "/Root 1 0 R /Prev " + pad(b));
    bytes += "startxref\n" + QByteArray::number(a) + "\n%%EOF\n";
    EXPECT_EQ(fallo([&] { leer(bytes); }), ciclo);
}

TEST(TSemPDFLimitsTest, FollowsPrevChainsUpToTheirLimit)
{
    // Builds a chain of `secciones` sections. The first is the document's own section; each later
    // one is empty and names the one before through Prev. startxref points at the last one added.
    auto cadena = [](int secciones) {
        QByteArray bytes = construir(kBase);
        qsizetype anterior = bytes.lastIndexOf("xref\n0 4");
        for (int i = 1; i < secciones; ++i) {
            const qsizetype aqui = bytes.size();
            bytes += "xref\n0 0\ntrailer\n<< /Size 4 /Root 1 0 R /Prev " + QByteArray::number(anterior) + " >>\n";
            anterior = aqui;
        }
        return bytes + "startxref\n" + QByteArray::number(anterior) + "\n%%EOF\n";
    };
    // At the limit, the four entries of the base section are still found through the empty
    // sections.
    EXPECT_EQ(leer(cadena(kMaxSeccionesRef))->tabla().cuenta(), 4);
    EXPECT_EQ(mensaje(fallo([&] { leer(cadena(kMaxSeccionesRef + 1)); })),
              "@Demasiadas tablas de referencias encadenadas.");
}

TEST(TSemPDFLimitsTest, RefusesMoreEntryLinesThanItsLimit)
{
    // Adds a subsection at 10 with `entradas` − 4 free rows. With the base's four rows the total
    // is `entradas`. For example, kMaxEntradasRef + 1 gives one row over the limit.
    auto tabla = [](int64_t entradas) {
        QByteArray bytes = construir(kBase);
        QByteArray extra = "10 " + QByteArray::number(entradas - 4) + "\n";
        QByteArray linea("0 0 f\n");
        extra += linea.repeated(entradas - 4);
        return bytes.replace("trailer", extra + "trailer");
    };
    EXPECT_NO_THROW(leer(tabla(kMaxEntradasRef)));
    EXPECT_EQ(mensaje(fallo([&] { leer(tabla(kMaxEntradasRef + 1)); })),
              "@Demasiadas entradas en las tablas de referencias.");
}

TEST(TSemPDFLimitsTest, SizesTheIndexByTheFileNotByAHugeSize)
{
    const vvtest::RelojProcesador reloj;
    // Size has 20 digits, more than a 64-bit integer holds. The table must still have just the
    // four entries the file lists, and be built in under two seconds of the clock started above.
    auto pdf = leer(construir(kBase).replace("/Size 4", "/Size 99999999999999999999"));
    EXPECT_EQ(pdf->tabla().cuenta(), 4);
    EXPECT_LT(reloj.ms(), 2000);
}

// Objects 4 onwards each start inside the one before and run to the same end, so that every
// one of them holds nearly the whole file: `abre` opens an object after its header, the filler
// and `cierra` (once per object, or once for all) end them.
QByteArray solapados(const QByteArray &abre, const QByteArray &cierra, bool cierraCadaUno, int objetos, int relleno)
{
    // Objects 1 to 3 are written whole, and their offsets are recorded for the table.
    QByteArray out("%PDF-1.4\n");
    QList<qsizetype> desplazamientos;
    for (int i = 0; i < kBase.size(); ++i) {
        desplazamientos.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + kBase[i] + "\nendobj\n";
    }
    QList<qsizetype> longitudes;
    for (int n = 4; n < 4 + objetos; ++n) {
        desplazamientos.append(out.size());
        // Each object from 4 on gets its header and the opening `abre`, but no closing before the
        // next header. So object n's contents run over every later header.
        out += QByteArray::number(n) + " 0 obj\n" + abre;
        // Where object n's data starts, right after `abre`.
        longitudes.append(out.size());
    }
    out += QByteArray(relleno, 'A');
    // The common end that every open object runs to.
    const qsizetype fin = out.size();
    out += cierraCadaUno ? cierra.repeated(objetos) : cierra;
    // A stream's "Length" placeholder becomes the bytes from its data to the common end.
    for (qsizetype i = longitudes.size() - 1; i >= 0; --i)
        if (const qsizetype x = out.lastIndexOf("LLLLLLLLLL", longitudes[i]); x >= 0 && x > (i ? longitudes[i - 1] : 0))
            out.replace(x, 10, QByteArray::number(fin - longitudes[i]).rightJustified(10, ' '));
    // The table starts here. Row 0 is the usual free head, followed by one in-use row per recorded
    // offset, so Size is the count plus 1.
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(desplazamientos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype d : desplazamientos)
        out += QByteArray::number(d).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(desplazamientos.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// One way of opening an object so that it swallows the ones after it, and the text that closes it,
// given once or once per object.
struct Solapamiento {
    const char *nombre;
    QByteArray abre;
    QByteArray cierra;
    bool cierraCadaUno;
};

class TSemPDFOverlapTest : public ::testing::TestWithParam<Solapamiento> {};

TEST_P(TSemPDFOverlapTest, RefusesObjectsThatOverlapInsteadOfReadingThemAgainAndAgain)
{
    const Solapamiento &c = GetParam();
    // Sound when alone: the same layout with one object reads.
    EXPECT_NO_THROW(leer(solapados(c.abre, c.cierra, c.cierraCadaUno, 1, 200000)));
    const vvtest::RelojProcesador reloj;
    // With 60 objects, each nearly the whole file, the read must stop with the overlap text within
    // two seconds rather than scan about 60 × 200000 bytes.
    EXPECT_EQ(mensaje(fallo([&] { leer(solapados(c.abre, c.cierra, c.cierraCadaUno, 60, 200000)); })),
              "@Los objetos del fichero se solapan.");
    EXPECT_LT(reloj.ms(), 2000);
}

// Literal strings close once per object because each "(" nests and needs its own ")". A "%"
// comment runs to the line end, which lies past the filler and every later header.
INSTANTIATE_TEST_SUITE_P(
    Casos, TSemPDFOverlapTest,
    ::testing::Values(Solapamiento{"Streams", "<< /Length LLLLLLLLLL >>\nstream\n", "\nendstream\nendobj\n", false},
                      Solapamiento{"HexadecimalStrings", "<", ">\nendobj\n", false},
                      Solapamiento{"LiteralStrings", "(", ") endobj\n", true},
                      Solapamiento{"Comments", "%", "\nnull\nendobj\n", false}),
    [](const auto &info) { return std::string(info.param.nombre); });

// The bytes after a document's end are read once, whatever they hold: words that start an update,
// each followed by a string holding all the later ones, are none, and are answered within seconds.
TEST(TSemPDFLimitsTest, ReadsTheBytesAfterTheEndOnce)
{
    // A document ending in "%%EOF", followed in each round by a tail made from one word.
    const QByteArray doc = conObjeto("(4)");
    for (const QByteArray &palabra : {QByteArray("xref "), QByteArray("trailer "), QByteArray("1 "), QByteArray("1 0 ")}) {
        SCOPED_TRACE(palabra.constData());
        const vvtest::RelojProcesador reloj;
        // Each word is followed by "(" 50000 times, then 50000 ")" close them all. So each string
        // holds every later word, and reading from each word's start would rescan the rest.
        const QByteArray cola = (palabra + "(").repeated(50000) + QByteArray(50000, ')');
        // None of the tail starts an update, so the document still ends right after "%%EOF".
        EXPECT_EQ(leer(doc + cola)->finalDocumento(), doc.lastIndexOf("%%EOF") + 5);
        // Read once, a few milliseconds; looked at again from each start, seconds.
        EXPECT_LT(reloj.ms(), 3000);
    }
}

TEST(TSemPDFLimitsTest, FailsCleanlyOnEveryTruncationOfARealFile)
{
    const QByteArray entero = fixture("formulari.pdf");
    ASSERT_FALSE(entero.isEmpty());
    // Tries prefixes of 0, 7, 14 and more bytes up to the last ten. Each must fail with a
    // non-empty text rather than read or fail without one.
    for (qsizetype n = 0; n < entero.size() - 10; n += 7) {
        const QString t = fallo([&] { leer(entero.left(n)); });
        EXPECT_FALSE(t.isEmpty()) << n;
    }
}

TEST(TSemPDFLimitsTest, EndsEveryKeptFuzzInputWithADocumentOrTheLibrarysFailure)
{
    // Every stored input in the corpus is tried; an empty directory fails the test.
    const QDir corpus(vvtest::dataPath("pdf/corpus"));
    const QStringList nombres = corpus.entryList(QDir::Files);
    ASSERT_FALSE(nombres.isEmpty());
    for (const QString &n : nombres) {
        QFile f(corpus.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        try {
            // A VvError ends the input as refused. If the input reads instead, writing the
            // document and reading the result must give a table of the same size. Other exception
            // types are not caught.
            auto pdf = leer(f.readAll());
            auto otra = leer(escribir(*pdf));
            EXPECT_EQ(otra->tabla().cuenta(), pdf->tabla().cuenta()) << n.toStdString();
        } catch (const VvError &) {
        }
    }
}

namespace {
// `qCompress` puts the uncompressed length in 4 bytes before the zlib data. Dropping those bytes
// leaves what FlateDecode expects.
QByteArray zlib(const QByteArray &datos) { return qCompress(datos).mid(4); }

QByteArray flujo(const QByteArray &dic, const QByteArray &datos)
{
    // Length is always the data's real size, so callers never count bytes.
    return "<< " + dic + " /Length " + QByteArray::number(datos.size()) + " >>\nstream\n" + datos + "\nendstream";
}

// A PDF 1.5 file: the objects (numbered from 1) and, as the last object, a cross-reference
// stream that lists them all (W [1 4 2]); the dictionary's extra keys and the rows can be changed.
QByteArray conFlujoRef(const QList<QByteArray> &objetos, const QByteArray &extra = {}, int filasDeMenos = 0)
{
    QByteArray out("%PDF-1.5\n");
    // Row 0 with W [1 4 2]: type 0, four zero bytes and generation 0xFFFF, 7 bytes in all, like a
    // table's free head row.
    QByteArray filas("\x00\x00\x00\x00\x00\xff\xff", 7);
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        const qsizetype d = out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
        // A type-1 row: the offset as 4 big-endian bytes (8 hex digits), then generation 0 in 2
        // bytes.
        filas += '\x01' + QByteArray::fromHex(QByteArray::number(d, 16).rightJustified(8, '0')) + QByteArray(2, '\0');
    }
    const qsizetype xref = out.size();
    // Rows for entry 0, each object and the stream itself. With three objects n is 5, the stream
    // is object 4, and Size is 5.
    const int n = static_cast<int>(objetos.size()) + 2;
    // The cross-reference stream lists its own offset as its row.
    filas += '\x01' + QByteArray::fromHex(QByteArray::number(xref, 16).rightJustified(8, '0')) + QByteArray(2, '\0');
    // Drops whole rows of 7 bytes from the end, so the stream holds fewer rows than Size says.
    filas.chop(7 * filasDeMenos);
    out += QByteArray::number(n - 1) + " 0 obj\n"
           + flujo("/Type /XRef /Size " + QByteArray::number(n) + " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode" + extra,
                   zlib(filas))
           + "\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// An object stream holding these objects under these numbers, then `relleno` blanks.
QByteArray flujoObjetos(const QList<std::pair<int, QByteArray>> &objetos, qsizetype relleno = 0)
{
    QByteArray cabecera, cuerpos;
    for (const auto &[n, o] : objetos) {
        // Each header pair is the object number and its body's offset counted from the first body.
        // /First is the header's length, so bodies start right after it.
        cabecera += QByteArray::number(n) + ' ' + QByteArray::number(cuerpos.size()) + ' ';
        cuerpos += o + '\n';
    }
    return flujo("/Type /ObjStm /N " + QByteArray::number(objetos.size()) + " /First "
                     + QByteArray::number(cabecera.size()) + " /Filter /FlateDecode",
                 zlib(cabecera + cuerpos + QByteArray(relleno, ' ')));
}

// The base document with objects 2 and 3 (the page tree and its page) in the object stream 4,
// which `flujoObjetos` makes, and a cross-reference stream 5 whose rows say so.
QByteArray conPaginasEnFlujo(const QByteArray &flujoDeObjetos)
{
    // The file-level objects 2 and 3 are written as "null" placeholders. Only the rows built below
    // say where the real ones are.
    QByteArray pdf = conFlujoRef({kBase[0], "null", "null", flujoDeObjetos});
    // Everything before conFlujoRef's own cross-reference stream is kept; a new stream 5 replaces
    // it.
    const qsizetype x = pdf.indexOf("5 0 obj");
    QByteArray cuerpo = pdf.left(x);
    QByteArray filas("\x00\x00\x00\x00\x00\xff\xff", 7);
    for (int i = 1; i <= 4; ++i) {
        const qsizetype d = cuerpo.indexOf(QByteArray::number(i) + " 0 obj");
        if (i == 2 || i == 3)
            filas += QByteArray("\x02\x00\x00\x00\x04\x00", 6) + char(i - 2);
        else
            filas += '\x01' + QByteArray::fromHex(QByteArray::number(d, 16).rightJustified(8, '0')) + QByteArray(2, '\0');
    }
    // Stream 5's own row, at the offset where the old stream stood and the new one is written.
    filas += '\x01' + QByteArray::fromHex(QByteArray::number(x, 16).rightJustified(8, '0')) + QByteArray(2, '\0');
    return cuerpo + "5 0 obj\n" + flujo("/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Filter /FlateDecode", zlib(filas))
           + "\nendobj\nstartxref\n" + QByteArray::number(x) + "\n%%EOF\n";
}
} // namespace

TEST(TSemPDFFlujosTest, ReadsACrossReferenceStreamAndWritesAClassicTrailer)
{
    // The extra Info key only shows that additional keys in the stream's dictionary are accepted.
    auto pdf = leer(conFlujoRef(kBase, " /Info 1 0 R"));
    EXPECT_EQ(pdf->tabla().cuenta(), 5) << "head, three objects and the emptied stream";
    const QByteArray escrito = escribir(*pdf);
    // The written file uses a classic table and trailer, so none of the cross-reference stream's
    // keys remain.
    EXPECT_FALSE(escrito.contains("/W")) << escrito.constData();
    EXPECT_FALSE(escrito.contains("/XRef"));
    auto releido = leer(escrito);
    EXPECT_EQ(releido->paginas()->numero("Count"), 1);
}

// A row in use at offset 0, where the header stands, names no object: free, as in a table.
TEST(TSemPDFFlujosTest, ReadsARowInUseAtOffsetZeroAsAFreeOne)
{
    // Rows are built from the offsets as each object is written. Object 4 gets the row for offset
    // 0, and the stream 5 gets the row for its own offset.
    QByteArray out("%PDF-1.5\n");
    auto fila = [](qsizetype d) {
        return '\x01' + QByteArray::fromHex(QByteArray::number(d, 16).rightJustified(8, '0')) + QByteArray(2, '\0');
    };
    QByteArray filas("\x00\x00\x00\x00\x00\xff\xff", 7);
    for (qsizetype i = 0; i < kBase.size(); ++i) {
        filas += fila(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + kBase[i] + "\nendobj\n";
    }
    filas += fila(0) + fila(out.size());
    out += "5 0 obj\n" + flujo("/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Filter /FlateDecode", zlib(filas))
           + "\nendobj\nstartxref\n" + QByteArray::number(out.size()) + "\n%%EOF\n";
    // Object 4's row points at the header, so object 4 gets no entry and the count stays at five.
    auto doc = leer(out);
    EXPECT_EQ(doc->paginas()->numero("Count"), 1);
    EXPECT_EQ(doc->tabla().cuenta(), 5) << "head, three objects and the emptied stream";
}

TEST(TSemPDFFlujosTest, TakesObjectsOutOfAnObjectStream)
{
    // Objects 2 and 3 live in object stream 4; the table's rows for them say so.
    const QByteArray cuerpo = conPaginasEnFlujo(flujoObjetos({{2, kBase[1]}, {3, kBase[2]}}));
    // Objects 2 and 3 must come from the stream, not from the "null" placeholders in the file.
    auto doc = leer(cuerpo);
    EXPECT_EQ(doc->paginas()->numero("Count"), 1);
    const auto *kids = doc->paginas()->obtenerComo<TVector>("Kids");
    ASSERT_TRUE(kids);
    EXPECT_TRUE(kids->elementos().item(0)->como<TRef>()->objetoComo<TDiccionario>()->esNombre("Type", "Page"));
    // The written file carries no object stream.
    EXPECT_FALSE(escribir(*doc).contains("/ObjStm"));

    // The header naming another object than the table says is refused.
    QByteArray otro = cuerpo;
    // Replaces 2 with 7 in the header, a one-digit swap. The size check shows the swap keeps the
    // file's bytes and offsets in place.
    const QByteArray malo = flujoObjetos({{7, kBase[1]}, {3, kBase[2]}});
    EXPECT_EQ(malo.size(), flujoObjetos({{2, kBase[1]}, {3, kBase[2]}}).size());
    otro.replace(flujoObjetos({{2, kBase[1]}, {3, kBase[2]}}), malo);
    // The table says object 2 is index 0 of stream 4, but the header names 7 there, so stream 4 is
    // refused.
    EXPECT_EQ(fallo([&] { leer(otro); }), "Flujo de objetos no válido: 4");
}

TEST(TSemPDFFlujosTest, RefusesBrokenCrossReferenceStreamsWithTheirTexts)
{
    // Two widths instead of three. Two blanks keep the byte count, so offsets stay right.
    EXPECT_EQ(mensaje(fallo([] { leer(conFlujoRef(kBase).replace("/W [1 4 2]", "/W [1 4]  ")); })),
              "@Tabla de referencias comprimida no válida.");
    // A 9-byte middle field, with the same length as before, is also refused as invalid.
    EXPECT_EQ(mensaje(fallo([] { leer(conFlujoRef(kBase).replace("/W [1 4 2]", "/W [1 9 2]")); })),
              "@Tabla de referencias comprimida no válida.");
    // One row fewer than Size gives the "incomplete" text instead.
    EXPECT_EQ(mensaje(fallo([] { leer(conFlujoRef(kBase, {}, 1)); })), "@Tabla de referencias comprimida incompleta.");
    // Encrypt in the stream's dictionary is refused as encryption, just as it is in a classic
    // trailer.
    EXPECT_EQ(mensaje(fallo([] { leer(conFlujoRef(kBase, " /Encrypt << >>")); })),
              "Error: El documento PDF está cifrado. Guárdelo sin contraseña ni restricciones y vuelva a intentarlo.");
}

// What a small file's object stream inflates to is bounded on its own, whatever the file's
// size: a file of a few kilobytes whose pages inflate to 40 MB is read, one whose stream inflates
// beyond the bound is refused for it before the inflated bytes are held.
TEST(TSemPDFFlujosTest, ReadsAStreamThatInflatesUpToItsBoundAndRefusesOneBeyond)
{
    // 40 MiB of blanks inflate from a file under 1 MiB, and that file must read.
    const QByteArray cuarenta = conPaginasEnFlujo(flujoObjetos({{2, kBase[1]}, {3, kBase[2]}}, 40 << 20));
    ASSERT_LT(cuarenta.size(), 1 << 20);
    EXPECT_EQ(leer(cuarenta)->paginas()->numero("Count"), 1);

    // One MiB past kMaxDescomprimidoMB must be refused.
    const QByteArray bomba =
        conPaginasEnFlujo(flujoObjetos({{2, kBase[1]}, {3, kBase[2]}}, qsizetype(vv::kMaxDescomprimidoMB + 1) << 20));
    try {
        leer(bomba);
        ADD_FAILURE() << "read";
    } catch (const VvError &e) {
        // The text has no offset and is compared as thrown. The defect is Inflado.
        EXPECT_EQ(e.text(), "El flujo descomprimido supera el tamaño permitido.");
        EXPECT_EQ(vv::pdf::defectoDe(e), vv::DefectoPDF::Inflado);
    }
}
