/*
 * Tests TLibPDF and the TPDF document it holds: reading from a buffer or a file, writing it back
 * as one fresh section, appending other documents' pages and form fields, setting field values and
 * widget backgrounds, classifying fields, refusing malformed documents and page trees, and
 * refusing named pipes. Most checks write the document out and read it back through abrir(), so
 * they see what survives serialisation rather than the objects in memory. valor() renders one
 * key's value on a single line or "-" when the key is missing, and textos() walks the root's Kids
 * to take each page's drawn text.
 */
#include "annex/pdf/libpdf.h"
#include "annex/pdf/canal.h"

#include "common/canonada.h"
#include "common/procesador.h"
#include "common/testsupport.h"
#include "pdftestutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vv::pdf;
using pdftest::construir;
using pdftest::escribir;
using pdftest::fallo;
using pdftest::fixture;

namespace {
std::unique_ptr<TLibPDF> abrir(QByteArray bytes)
{
    // The buffer wraps this local copy and ends with the function, so TLibPDF must take all it
    // needs from it while it is being built.
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return std::make_unique<TLibPDF>(b);
}

std::unique_ptr<TLibPDF> abrirFixture(const char *nombre) { return abrir(fixture(QString::fromLatin1(nombre))); }

QByteArray escrito(const TLibPDF &pdf) { return escribir(pdf.documento()); }

// What a value is written as, or "-" when the key is missing.
QByteArray valor(const TDiccionario &d, const char *clave)
{
    const TObjetoPDF *o = d.obtener(clave);
    // Trimmed and with newlines turned into spaces, so a dictionary written over several lines
    // compares as one line.
    return o ? escribir(*o).trimmed().replace('\n', ' ') : QByteArray("-");
}

TDiccionario &campo(const TLibPDF &pdf, const char *nombre)
{
    TInfoCampoPDF *c = pdf.documento().campos().buscar(nombre);
    // Throws instead of returning null so that EXPECT_NO_THROW can check a field exists.
    if (!c)
        throw std::runtime_error(std::string("no field ") + nombre);
    return *c->campo();
}

// The text drawn on each page, in page order, following the page tree.
QList<QByteArray> textos(const TPDF &pdf)
{
    QList<QByteArray> r;
    // Assumes a flat tree: every kid is a reference to a page whose Contents is a reference to one
    // stream.
    const auto *kids = pdf.paginas()->obtenerComo<TVector>("Kids");
    for (int i = 0; i < kids->elementos().cuenta(); ++i) {
        auto *pagina = kids->elementos().item(i)->como<TRef>()->objetoComo<TDiccionario>();
        const QByteArray datos = pagina->obtenerComo<TRef>("Contents")->objetoComo<TFlujo>()->datos();
        // The page text is taken between the first '(' and the first ')' of the stream.
        const qsizetype a = datos.indexOf('('), b = datos.indexOf(')');
        r << datos.mid(a + 1, b - a - 1);
    }
    return r;
}
} // namespace

TEST(TLibPDFTest, WritesAReadDocumentWithItsVersionAndOneFreshSection)
{
    auto pdf = abrirFixture("actualitzat.pdf");
    const QByteArray bytes = escrito(*pdf);
    // The rewritten file keeps the version of the file it was read from.
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    // "xref\n" appears twice in all: the one table and the keyword after startxref, so the
    // incremental update is merged into one section.
    EXPECT_EQ(bytes.count("xref\n"), 2) << "one section plus the keyword after startxref";
    EXPECT_EQ(bytes.count("\nxref\n"), 1);
    const TDiccionario &trailer = pdf->documento().trailer().diccionario();
    EXPECT_EQ(valor(trailer, "Size"), QByteArray::number(pdf->documento().tabla().cuenta()));
    // The fresh section neither points back to an earlier one nor keeps an ID.
    EXPECT_EQ(valor(trailer, "Prev"), "-");
    EXPECT_EQ(valor(trailer, "ID"), "-");
    auto otra = abrir(bytes);
    EXPECT_EQ(otra->documento().tabla().cuenta(), pdf->documento().tabla().cuenta());
    // Reading it back gives the same object count and the revised first page's text.
    EXPECT_EQ(textos(otra->documento()), (QList<QByteArray>{"Revisat", "Original dos"}));
}

TEST(TLibPDFTest, AsksTheViewerToDrawTheFieldsOfEveryFormItWrites)
{
    auto pdf = abrirFixture("formulari.pdf");
    EXPECT_EQ(valor(*pdf->documento().acroForm(), "NeedAppearances"), "true");
}

TEST(TLibPDFTest, AppendsPagesAfterOrBeforeTheHostsUnderItsPageTree)
{
    // false appends the pages after the host's, true puts them before.
    for (bool antes : {false, true}) {
        auto host = abrirFixture("dues.pdf");
        auto otro = abrirFixture("tres.pdf");
        const QByteArray otroAntes = escrito(*otro);
        host->adjuntar(*otro, 1, antes);
        // Appending copies objects from the other document and leaves it byte for byte as it was.
        EXPECT_EQ(escrito(*otro), otroAntes) << "the appended document stays as it was";

        auto releido = abrir(escrito(*host));
        const TPDF &doc = releido->documento();
        // The host's root now counts 2 + 3 = 5 pages.
        EXPECT_EQ(valor(*doc.paginas(), "Count"), "5");
        const QList<QByteArray> dues{"Dues u", "Dues dos"}, tres{"Tres u", "Tres dos", "Tres tres"};
        EXPECT_EQ(textos(doc), antes ? tres + dues : dues + tres);
        const auto *kids = doc.paginas()->obtenerComo<TVector>("Kids");
        for (int i = 0; i < kids->elementos().cuenta(); ++i) {
            auto *pagina = kids->elementos().item(i)->como<TRef>()->objetoComo<TDiccionario>();
            // Every page, the appended ones included, hangs directly under the host's root Pages
            // node.
            EXPECT_EQ(pagina->obtenerComo<TRef>("Parent")->objeto(), doc.paginas()) << i;
        }
    }
}

// The report's pages take their size and font from its own page tree, and must not take the
// rotation the host's tree passes down.
TEST(TLibPDFTest, AppendedPagesKeepWhatTheyInheritedAndNotWhatTheHostPassesDown)
{
    // The host's root passes down Rotate 90 and resources; the report's root passes down a
    // landscape MediaBox and the font F1.
    auto host = abrir(construir({"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 /Rotate 90 /Resources << /ProcSet [/PDF] >> >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}));
    auto informe = abrir(construir({"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 842 595] "
                                    "/Resources << /Font << /F1 4 0 R >> >> >>",
                                    "<< /Type /Page /Parent 2 0 R >>",
                                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Rotate 270 /Resources << >> >>"}));
    host->adjuntar(*informe, 1, false);
    auto releido = abrir(escrito(*host));
    const auto *kids = releido->documento().paginas()->obtenerComo<TVector>("Kids");
    ASSERT_EQ(kids->elementos().cuenta(), 3);
    auto pagina = [&](int i) { return kids->elementos().item(i)->como<TRef>()->objetoComo<TDiccionario>(); };
    auto resuelto = [](const TDiccionario *d, const char *clave) {
        const TObjetoPDF *o = d->obtener(clave);
        if (const auto *r = o ? o->como<TRef>() : nullptr)
            o = r->objeto();
        return o ? escribir(*o).simplified() : QByteArray("-");
    };
    // The report's first page had no MediaBox of its own and gets the report root's one written
    // onto it.
    EXPECT_EQ(resuelto(pagina(1), "MediaBox"), "[ 0 0 842 595 ]");
    const auto *recursos = pagina(1)->obtenerComo<TRef>("Resources")->objetoComo<TDiccionario>();
    ASSERT_TRUE(recursos);
    const auto *f1 = recursos->obtenerComo<TDiccionario>("Font")->obtenerComo<TRef>("F1")->objetoComo<TDiccionario>();
    ASSERT_TRUE(f1);
    EXPECT_TRUE(f1->esNombre("BaseFont", "Helvetica"));
    // Rotate is written as 0 on the page so that the host's 90 is not inherited.
    EXPECT_EQ(resuelto(pagina(1), "Rotate"), "0");
    // The report's second page already had MediaBox, Rotate and Resources of its own, and keeps
    // them unchanged.
    EXPECT_EQ(resuelto(pagina(2), "MediaBox"), "[ 0 0 100 100 ]");
    EXPECT_EQ(resuelto(pagina(2), "Rotate"), "270");
    EXPECT_EQ(resuelto(pagina(2), "Resources"), "<< >>");
    EXPECT_EQ(resuelto(pagina(0), "Rotate"), "-") << "the host's own pages are left as they were";
}

TEST(TLibPDFTest, NamesTheFieldsOfEachAppendedCopyAfterItsNumber)
{
    auto host = abrirFixture("dues.pdf");
    // Two slots of the same name cannot coexist in one document, so this form has none.
    auto formulario = abrir(fixture("formulari.pdf").replace("/Firma /Libre", "/Firma /Usada"));
    // Two copies: each field takes the copy number as a suffix, giving 8 fields, 2 + 2 * 2 = 6
    // pages and two images, the second named im1.
    host->adjuntar(*formulario, 2, false);
    auto releido = abrir(escrito(*host));
    for (const char *n : {"nom_1", "nom_2", "tria_1", "tria_2", "accepta_2", "opcio_1"})
        EXPECT_NO_THROW(campo(*releido, n)) << n;
    EXPECT_EQ(releido->documento().campos().cuenta(), 8);
    EXPECT_EQ(valor(*releido->documento().paginas(), "Count"), "6");
    // Renaming happens in the copies; the appended document still has its field "nom".
    EXPECT_TRUE(formulario->documento().campos().buscar("nom"));
    // The host had no form: it took the first copy's, and the second copy's fields joined it.
    EXPECT_EQ(releido->documento().acroForm()->obtenerComo<TVector>("Fields")->elementos().cuenta(), 8);
    EXPECT_EQ(releido->documento().imagenes().cuenta(), 2);
    EXPECT_EQ(releido->documento().imagenes().item(1)->nombre(), "im1");
}

TEST(TLibPDFTest, RefusesTheSecondCopyOfAFreeSignatureSlot)
{
    auto host = abrirFixture("dues.pdf");
    auto otro = abrirFixture("formulari.pdf");
    // The unchanged form has a free signature slot, so a second copy of it is refused with this
    // text.
    EXPECT_EQ(fallo([&] { host->adjuntar(*otro, 2, false); }),
              "Error adjuntando firmas vacias: El nombre de firma ya existe.");
}

TEST(TLibPDFTest, SetsFieldValuesAsEachKindOfFieldExpects)
{
    auto pdf = abrirFixture("formulari.pdf");
    // Parentheses in a text value are escaped when written, as the check on V below shows.
    pdf->valorCampo("nom", "Joan (J)");
    pdf->valorCampo("tria", "B");
    pdf->valorCampo("accepta", "S\xED");
    pdf->valorCampo("opcio", "x");
    // A field that does not exist is passed over without an error.
    pdf->valorCampo("ningu", "res");
    auto releido = abrir(escrito(*pdf));
    const TPDF &doc = releido->documento();

    EXPECT_EQ(valor(campo(*releido, "nom"), "V"), "(Joan \\(J\\))");
    // Setting a text value removes the widget's appearance so the viewer draws it again.
    EXPECT_EQ(valor(*doc.campos().buscar("nom")->widgets().at(0), "AP"), "-");
    TDiccionario &tria = campo(*releido, "tria");
    EXPECT_EQ(valor(tria, "V"), "(B)");
    // For the combo both V and DV take the value, and I, TI and AP are removed.
    EXPECT_EQ(valor(tria, "DV"), "(B)");
    EXPECT_EQ(valor(tria, "I"), "-");
    EXPECT_EQ(valor(tria, "TI"), "-");
    EXPECT_EQ(valor(tria, "Ff"), "131072");
    EXPECT_EQ(valor(tria, "AP"), "-");
    // A check box's value is written as a name, with a byte outside plain ASCII escaped as #ED.
    EXPECT_EQ(valor(campo(*releido, "accepta"), "V"), "/S#ED");
    // The option's text is turned into the export name the form gives it.
    EXPECT_EQ(valor(campo(*releido, "opcio"), "V"), "/2");

    pdf->valorCampo("accepta", "");
    pdf->valorCampo("opcio", "z");
    // An empty value turns the check box off, and a text matching no option turns the option off
    // as well.
    EXPECT_EQ(valor(campo(*pdf, "accepta"), "V"), "/Off");
    EXPECT_EQ(valor(campo(*pdf, "opcio"), "V"), "/Off");
}

TEST(TLibPDFTest, SetsTheBackgroundOfEveryWidgetOnlyWithValidComponents)
{
    auto pdf = abrirFixture("formulari.pdf");
    pdf->fondoColor("nom", 0.9, 0.9, 0.9);
    const TDiccionario *widget = pdf->documento().campos().buscar("nom")->widgets().at(0);
    // The colour goes into MK/BG on the widget; for accepta it lands on the field's own
    // dictionary.
    EXPECT_EQ(valor(*widget->obtenerComo<TDiccionario>("MK"), "BG"), "[ 0.9 0.9 0.9 ]");
    pdf->fondoColor("accepta", 0, 0.5, 1);
    EXPECT_EQ(valor(*campo(*pdf, "accepta").obtenerComo<TDiccionario>("MK"), "BG"), "[ 0 0.5 1 ]");

    const QByteArray antes = escrito(*pdf);
    // Any component outside 0.0 to 1.0 is refused, whichever of the three it is.
    for (auto c : {std::array{1.5, 0.0, 0.0}, std::array{0.0, -0.1, 0.0}, std::array{0.0, 0.0, 2.0}})
        EXPECT_EQ(fallo([&] { pdf->fondoColor("nom", c[0], c[1], c[2]); }),
                  "fondoColor: Debe indicar una componente de color entre 0.0 y 1.0");
    pdf->fondoColor("ningu", 0.1, 0.1, 0.1);
    // Neither the refused colours nor a missing field changed the document.
    EXPECT_EQ(escrito(*pdf), antes);
}

struct CampoTipo {
    const char *dic;
    const char *clase;
};

class TInfoCampoPDFTest : public ::testing::TestWithParam<CampoTipo> {};

TEST_P(TInfoCampoPDFTest, ClassifiesTheField)
{
    // Object 5 is the field under test; object 6 is a form XObject that the icon case points to
    // from MK/I.
    auto pdf = abrir(construir({"<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R >>",
                                "<< /Fields [5 0 R] >>", GetParam().dic, "<< /Type /XObject /Subtype /Form /Length 0 >>\nstream\n\nendstream"}));
    ASSERT_EQ(pdf->documento().campos().cuenta(), 1);
    // The class follows FT and the Ff flags: 4096 gives Memo, 131072 Combo, 32768 Radio, 65536
    // Boton, 65536 with an icon BotonSoloIcono, and an unknown FT gives an empty class.
    EXPECT_EQ(pdf->documento().campos().item(0)->clase(), QByteArray(GetParam().clase));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TInfoCampoPDFTest,
    ::testing::Values(CampoTipo{"<< /T (a) /FT /Tx >>", "Texto"}, CampoTipo{"<< /T (a) /FT /Tx /Ff 4096 >>", "Memo"},
                      CampoTipo{"<< /T (a) /FT /Ch >>", "Lista"}, CampoTipo{"<< /T (a) /FT /Ch /Ff 131072 >>", "Combo"},
                      CampoTipo{"<< /T (a) /FT /Btn >>", "Check"}, CampoTipo{"<< /T (a) /FT /Btn /Ff 32768 >>", "Radio"},
                      CampoTipo{"<< /T (a) /FT /Btn /Ff 65536 >>", "Boton"},
                      CampoTipo{"<< /T (a) /FT /Btn /Ff 65536 /MK << /I 6 0 R >> >>", "BotonSoloIcono"},
                      CampoTipo{"<< /T (a) /FT /Sig >>", "Firma"}, CampoTipo{"<< /T (a) /FT /Xx >>", ""}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.clase); });

struct DocumentoMalo {
    const char *nombre;
    QByteArray pdf;
    QString texto;
};

class TPDFErrorTest : public ::testing::TestWithParam<DocumentoMalo> {};

TEST_P(TPDFErrorTest, RefusesTheDocument)
{
    EXPECT_EQ(fallo([] { abrir(GetParam().pdf); }), GetParam().texto);
}

namespace {
QByteArray conCampo(const QByteArray &fields, const QByteArray &campo)
{
    // Object 5 is the field, and object 6 is an array, so a reference to 6 points to something
    // other than a dictionary.
    return construir({"<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R >>", "<< /Fields " + fields + " >>", campo, "[1 2]"});
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Casos, TPDFErrorTest,
    ::testing::Values(
        DocumentoMalo{"RootNotAReference", construir({"<< /Type /Catalog >>"}).replace("/Root 1 0 R", "/Root 1"),
                      "No se encuentra el objeto \"Root\"."},
        DocumentoMalo{"FieldNotAReference", conCampo("[<< /T (a) /FT /Tx >>]", "null"), "El campo no es una referencia."},
        DocumentoMalo{"FieldNotADictionary", conCampo("[6 0 R]", "null"),
                      "Error en referencia: 6 0No es una referencia a diccionario de campo."},
        DocumentoMalo{"FieldWithoutName", conCampo("[5 0 R]", "<< /T /a /FT /Tx >>"), "El campo no tiene nombre \"T\""},
        DocumentoMalo{"FieldWithoutType", conCampo("[5 0 R]", "<< /T (a) /FT (Tx) >>"), "El campo no tiene tipo \"FT\""},
        DocumentoMalo{"KidNotAReference", conCampo("[5 0 R]", "<< /T (a) /FT /Tx /Kids [1] >>"),
                      "El hijo del campo no es una referencia."},
        DocumentoMalo{"KidNotADictionary", conCampo("[5 0 R]", "<< /T (a) /FT /Tx /Kids [6 0 R] >>"),
                      "El hijo del campo no es una referencia a diccionario."}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(TPDFTest, RefusesAtOnceAPageTreeThatHoldsItself)
{
    // Each self-containing form is refused with the same text, using under two seconds of
    // processor time.
    for (const auto &[forma, pdf] : pdftest::arbolesQueSeContienen()) {
        const vvtest::RelojProcesador reloj;
        EXPECT_EQ(fallo([&] { abrir(pdf); }),
                  QString::fromUtf8("Error: El árbol de páginas del documento se contiene a sí mismo."))
            << forma;
        EXPECT_LT(reloj.ms(), 2000) << forma;
    }
}

TEST(TPDFTest, RefusesAPageTreeDeeperThanTheAnnexToolsTake)
{
    // An empty text means the document was read: 256 levels are taken and 257 are refused.
    EXPECT_EQ(fallo([&] { abrir(pdftest::arbolDeNiveles(256)); }), QString());
    EXPECT_EQ(fallo([&] { abrir(pdftest::arbolDeNiveles(257)); }),
              QString::fromUtf8("Error: El árbol de páginas del documento tiene más de 256 niveles."));
}

TEST(TPDFTest, ReadsAtOnceAPageTreeWhoseNodesAreReachedByManyBranches)
{
    // Sixty nodes, each the two kids of the one before: 2^60 ways down, sixty-one nodes.
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>"};
    // Objects 2 to 61 are Pages nodes, each listing the next one twice; object 62 is the single
    // page.
    for (int n = 2; n < 62; ++n)
        objetos << "<< /Type /Pages /Kids [" + QByteArray::number(n + 1) + " 0 R " + QByteArray::number(n + 1)
                       + " 0 R] /Count 1 >>";
    objetos << "<< /Type /Page /Parent 61 0 R /MediaBox [0 0 612 792] >>";
    const vvtest::RelojProcesador reloj;
    // The tree is read without error in under two seconds, so a node reached again is not walked
    // again down every branch.
    EXPECT_EQ(fallo([&] { abrir(construir(objetos)); }), QString());
    EXPECT_LT(reloj.ms(), 2000);
}

TEST(TPDFTest, IgnoresAFormWrittenInsideTheCatalog)
{
    auto pdf = abrir(construir({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R >>",
                                "<< /T (a) /FT /Tx >>"}));
    // A form written as a direct dictionary inside the catalog is not taken: no AcroForm and no
    // fields.
    EXPECT_EQ(pdf->documento().acroForm(), nullptr);
    EXPECT_EQ(pdf->documento().campos().cuenta(), 0);
}

struct AdjuntoMalo {
    const char *nombre;
    QByteArray hostPaginas;
    QByteArray otroPaginas;
    QString texto;
};

class TPDFAdjuntarErrorTest : public ::testing::TestWithParam<AdjuntoMalo> {};

TEST_P(TPDFAdjuntarErrorTest, RefusesToAppend)
{
    auto doc = [](const QByteArray &paginas) {
        // Each document has a catalog, a root Pages node built from the case, and one page.
        return abrir(construir({"<< /Type /Catalog /Pages 2 0 R >>", paginas, "<< /Type /Page /Parent 2 0 R >>"}));
    };
    auto host = doc(GetParam().hostPaginas);
    auto otro = doc(GetParam().otroPaginas);
    EXPECT_EQ(fallo([&] { host->adjuntar(*otro, 1, false); }), GetParam().texto);
}

// The host's first kid must be a reference, since the appended pages are hung from that page's
// parent.
INSTANTIATE_TEST_SUITE_P(
    Casos, TPDFAdjuntarErrorTest,
    ::testing::Values(
        AdjuntoMalo{"AppendedWithoutKids", "<< /Kids [3 0 R] /Count 1 >>", "<< /Count 1 >>",
                    "Error adjuntando PDF: no existe Kids."},
        AdjuntoMalo{"HostWithoutKids", "<< /Count 1 >>", "<< /Kids [3 0 R] /Count 1 >>",
                    "Error adjuntando PDF: no existe Kids en pdf anfitrión."},
        AdjuntoMalo{"HostFirstKidNotAReference", "<< /Kids [1] /Count 1 >>", "<< /Kids [3 0 R] /Count 1 >>",
                    "No hay referencia padre de páginas."},
        AdjuntoMalo{"AppendedWithoutCount", "<< /Kids [3 0 R] /Count 1 >>", "<< /Kids [3 0 R] >>",
                    "Error adjuntando PDF: no existe Count."},
        AdjuntoMalo{"HostWithoutCount", "<< /Kids [3 0 R] >>", "<< /Kids [3 0 R] /Count 1 >>",
                    "Error adjuntando PDF: no existe Count en pdf anfitrión."}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(TLibPDFFileTest, ReadsAStreamAndLeavesItAtTheStart)
{
    QByteArray bytes = fixture("dues.pdf");
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    // Reading starts from a position away from the start.
    b.seek(100);
    TLibPDF pdf(b);
    // The stream is left back at its start after reading, and the table holds all 8 entries.
    EXPECT_EQ(b.pos(), 0);
    EXPECT_EQ(pdf.documento().tabla().cuenta(), 8);
}

TEST(TLibPDFFileTest, OverwritesTheFileItWasReadFrom)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("annex.pdf");
    QFile::copy(vvtest::dataPath("pdf/dues.pdf"), ruta);
    TLibPDF host(ruta);
    TLibPDF otro(vvtest::dataPath("pdf/tres.pdf"));
    host.adjuntar(otro, 1, false);
    // The file read is overwritten with the result, which reads back with 2 + 3 = 5 pages.
    host.generar(ruta);
    TLibPDF releido(ruta);
    EXPECT_EQ(textos(releido.documento()).size(), 5);
}

TEST(TLibPDFFileTest, FailsToWriteWithItsLeadInAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    TLibPDF pdf(vvtest::dataPath("pdf/dues.pdf"));
    // A folder that does not exist makes the write fail with the library's lead-in.
    const QString t = fallo([&] { pdf.generar(dir.filePath("no/existeix/x.pdf")); });
    EXPECT_TRUE(t.startsWith("Error generando PDF: ")) << t.toStdString();

    // A document that cannot be written (an unlinked reference) leaves the old file whole.
    const QString ruta = dir.filePath("vell.pdf");
    QFile::copy(vvtest::dataPath("pdf/tres.pdf"), ruta);
    // An unlinked reference put into the catalog makes writing fail partway.
    pdf.documento().catalogo()->poner("X", std::make_unique<TRefNoEn>(1, 0));
    EXPECT_EQ(fallo([&] { pdf.generar(ruta); }), "Error generando PDF: Error: imprimiendo una referencia no enlazada.");
    // The earlier file at that path still reads as its own three pages.
    EXPECT_EQ(textos(TLibPDF(ruta).documento()).size(), 3);
}

TEST(TLibPDFFileTest, FailsOnAFileItCannotOpen)
{
    // The exact text is not fixed here, only that there is one.
    EXPECT_FALSE(fallo([] { TLibPDF("/no/existeix.pdf"); }).isEmpty());
}

// The report's name may stand for a plain file when the library looks at it and for a named pipe
// when it opens it (another program swapping the two, over and over): whichever it opens, it never
// waits on the pipe. A guard against a hang of minutes lets a reader stuck there go after a
// minute and records it; the test asks that, not the clock.
TEST(TLibPDFFileTest, ANameSwappedForANamedPipeAfterItsCheckIsNeverWaitedOn)
{
    QTemporaryDir dir;
    const QByteArray ruta = QFile::encodeName(dir.filePath("memoria.pdf"));
    const QByteArray otra = QFile::encodeName(dir.filePath("canonada"));
    {
        QFile f(QFile::decodeName(ruta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    // The named pipe is the other file the swapping thread exchanges with the report's name.
    ASSERT_EQ(::mkfifo(otra.constData(), 0600), 0);
    std::atomic<bool> fin{false}, atascado{false};
    std::thread cambiador([&] {
        const auto inicio = std::chrono::steady_clock::now();
        while (!fin) {
            ::renameat2(AT_FDCWD, ruta.constData(), AT_FDCWD, otra.constData(), RENAME_EXCHANGE);
            // For the first minute the thread only swaps; after that it also checks whether a
            // reader is stuck on the pipe.
            if (std::chrono::steady_clock::now() - inicio < std::chrono::minutes(1))
                continue;
            // Opening a pipe for writing without waiting succeeds only while a reader has it open.
            for (const QByteArray &r : {ruta, otra}) {
                const int fd = ::open(r.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                struct stat st {};
                if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                    atascado = true;
                if (fd >= 0)
                    ::close(fd);
            }
        }
    });
    int abiertos = 0, rechazados = 0;
    // Each attempt either opens the plain file or is refused with the exact text; the loop stops
    // early if a stuck reader is seen.
    for (int i = 0; i < 20000 && !atascado; ++i) {
        try {
            TCanalArchivo canal(QFile::decodeName(ruta));
            ++abiertos;
        } catch (const VvError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("El archivo no es un archivo normal: ") + QFile::decodeName(ruta));
            ++rechazados;
        }
    }
    fin = true;
    cambiador.join();
    EXPECT_FALSE(atascado) << "the library waited in open() on the pipe";
    // Both counts above zero show the attempts met both sides of the swap.
    EXPECT_GT(abiertos, 0);
    EXPECT_GT(rechazados, 0);
}

// A named pipe in place of a PDF (a report, the converter's output) is refused at once, in the
// library's words.
TEST(TLibPDFFileTest, ANamedPipeInPlaceOfAPdfIsRefusedAtOnce)
{
    QTemporaryDir dir;
    // Canonada creates a named pipe under the name a converted PDF would have.
    vvtest::Canonada tub(dir.filePath("tempTotal.pdf"));
    ASSERT_TRUE(tub.ok());
    EXPECT_EQ(fallo([&] { TLibPDF pdf(tub.ruta()); }), "El archivo no es un archivo normal: " + tub.ruta());
    // The refusal must leave no reader waiting on the pipe.
    EXPECT_FALSE(tub.lectorBloqueado());
}
