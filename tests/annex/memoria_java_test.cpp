// The project report attached through the real Java tool (Debian's iText) and the in-house PDF
// library, as the program runs them.
#include "annex/comprobadorpdf.h"
#include "form/memoria.h"
#include "form/memoriaform.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/partesinertes.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "core/widgets/controls.h"
#include "form/tfpic.h"

#include "common/fakeregistryreader.h"
#include "annex/pdf/pdftestutil.h"
#include "core/atomicfile.h"
#include "common/testsupport.h"
#include "core/registry.h"
#include "shell/tfjava.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vv::form;

namespace {

const QString kJavaConstruido = QStringLiteral(VV_BUILD_DIR "/app/java");

QStringList ficheros(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}


// A one-page PDF of exactly `tamano` bytes: the page's content stream is filled with blanks.
QByteArray pdfDeTamano(qint64 tamano)
{
    auto construir = [](qint64 relleno) {
        return pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                                   "<< /Length " + QByteArray::number(relleno) + " >>\nstream\n"
                                       + QByteArray(relleno, ' ') + "\nendstream"});
    };
    // The size grows with the filler one for one, but for the digits of the numbers written.
    qint64 relleno = tamano - construir(0).size();
    QByteArray pdf = construir(relleno);
    while (pdf.size() != tamano) {
        relleno += tamano - pdf.size();
        pdf = construir(relleno);
    }
    return pdf;
}

// A report refused for what it is, and the reason the user reads.
struct FormaRechazada {
    const char *forma;
    QByteArray pdf;
    DefectoPDF defecto;
};

// `pdf` encrypted by qpdf with these options. The set-up installs qpdf: without it, or when it
// fails, the test fails rather than leave the encrypted cases out.
QByteArray cifrado(const QByteArray &pdf, const QStringList &opciones)
{
    QTemporaryDir dir;
    vv::writeFileAtomically(dir.filePath(QStringLiteral("a.pdf")), pdf);
    const auto r = pdftest::ejecutar(QStringLiteral("qpdf"), QStringList{QStringLiteral("--allow-weak-crypto"),
                                                                         QStringLiteral("--encrypt")}
                                                                 + opciones
                                                                 + QStringList{QStringLiteral("--"),
                                                                               dir.filePath(QStringLiteral("a.pdf")),
                                                                               dir.filePath(QStringLiteral("b.pdf"))});
    QFile f(dir.filePath(QStringLiteral("b.pdf")));
    if (!r || r->codigo != 0 || !f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "qpdf did not encrypt the report " << opciones.join(' ').toStdString();
        return {};
    }
    return f.readAll();
}

// A file that tests/data/pdf/regresion.py writes.
QByteArray deRegresion(const char *nombre)
{
    const QString dir = pdftest::ficherosRegresion();
    QFile f(QDir(dir).filePath(QString::fromLatin1(nombre)));
    if (dir.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "regresion.py did not write " << nombre;
        return {};
    }
    return f.readAll();
}

// Every kind of report refused for its content, as users have met them.
QList<FormaRechazada> formasRechazadas()
{
    const QByteArray dues = pdftest::fixture(QStringLiteral("dues.pdf"));
    const QByteArray sinCatalogo =
        pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"})
            .replace("/Root 1 0 R", "");
    // One page holding four and a half million small arrays: under 15 MB, and more than the tool's
    // heap and the library's budget can hold.
    const QByteArray enorme = pdftest::construir(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Extra [" + QByteArray("[0]").repeated(4500000) + "] >>"});
    QList<FormaRechazada> formas{
        {"empty", {}, DefectoPDF::Vacio},
        {"text", "Aquest informe no \xC3\xA9s cap PDF.\n", DefectoPDF::SinCabecera},
        {"cut in half", dues.left(dues.size() / 2), DefectoPDF::Cortado},
        {"garbage between header and end", "%PDF-1.4\n" + QByteArray(2000, '\x01') + "\n%%EOF\n", DefectoPDF::Malmes},
        {"no catalog", sinCatalogo, DefectoPDF::Malmes},
        {"inline node holding the root", pdftest::arbolesQueSeContienen().last().second, DefectoPDF::ArbolCiclico},
        {"300 levels deep", pdftest::arbolDeNiveles(300), DefectoPDF::ArbolProfundo},
        {"millions of arrays", enorme, DefectoPDF::MuyGrande},
        // Its end is read where the file ends: the revision before a last update cut short is
        // not taken for the document.
        {"last update cut short", deRegresion("actualizacion_cortada.pdf"), DefectoPDF::Cortado},
        // Only what is true of the file: its trailer does not name an encryption, its end is
        // there, and it is small.
        {"damaged, its page showing /Encrypt", deRegresion("cifrado_en_contenido.pdf"), DefectoPDF::Malmes},
        {"damaged, zero bytes after its end", deRegresion("ceros_tras_final.pdf"), DefectoPDF::Malmes},
        {"a kilobyte whose table claims 100 million entries", deRegresion("tabla_que_miente.pdf"), DefectoPDF::Malmes},
    };
    const struct {
        const char *forma;
        QStringList opciones;
    } cifrados[] = {
        {"RC4 with an owner password only", {"", "p", "128", "--use-aes=n"}},
        {"AES-128 with an owner password only", {"", "p", "128", "--use-aes=y"}},
        {"RC4 with a user password", {"u", "p", "40"}},
        {"AES-256 revision 6", {"", "p", "256"}},
    };
    for (const auto &c : cifrados)
        formas.append({c.forma, cifrado(dues, c.opciones), DefectoPDF::Cifrado});
    return formas;
}

// A report and the one answer it gets: accepted (no defect), or refused for its defect.
struct Informe {
    const char *forma;
    QByteArray pdf;
    std::optional<DefectoPDF> defecto;
};

// Every refused shape above, and the shapes of a file's end and size that the tool and the library
// once judged apart (tests/data/pdf/regresion.py writes them).
QList<Informe> informes()
{
    QList<Informe> todos;
    for (const FormaRechazada &f : formasRechazadas())
        todos.append({f.forma, f.pdf, f.defecto});
    todos.append({"a page tree whose counts lie",
                  pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 1 >>"}),
                  DefectoPDF::Malmes});
    const std::optional<DefectoPDF> acepta;
    const struct {
        const char *fichero;
        std::optional<DefectoPDF> defecto;
    } ficheros[] = {
        {"clasico.pdf", acepta},
        {"actualizacion_entera.pdf", acepta},
        {"bytes_tras_final.pdf", acepta},
        {"hibrido.pdf", acepta},
        {"linealizado.pdf", acepta},
        // Updates cut short behind a comment or a download's bytes, or right after an end that
        // stands inside the update (a PDF held in a stream, "%%EOF" in a page's text).
        {"comentario_cortada_40.pdf", DefectoPDF::Cortado},
        {"comentario_cortada_200.pdf", DefectoPDF::Cortado},
        {"html_cortada_40.pdf", DefectoPDF::Cortado},
        {"html_cortada_200.pdf", DefectoPDF::Cortado},
        // At 528 bytes the update is whole, but its offsets and its end miss the bytes before it
        // by their length: a final update whose own end is wrong is damaged, not cut short.
        {"comentario_cortada_528.pdf", DefectoPDF::Malmes},
        {"html_cortada_528.pdf", DefectoPDF::Malmes},
        {"pdf_incrustado_cortado.pdf", DefectoPDF::Cortado},
        {"eof_en_texto_cortado.pdf", DefectoPDF::Cortado},
        {"linealizado_cortado.pdf", DefectoPDF::Cortado},
        // Whole files followed by what downloads leave, a cross-reference stream's too.
        {"flujo_ref.pdf", acepta},
        {"flujo_ref_ceros.pdf", acepta},
        {"flujo_ref_html_2k.pdf", acepta},
        {"flujo_ref_html_60k.pdf", acepta},
        {"fragmentada_clasico.pdf", acepta},
        {"fragmentada_flujo_ref.pdf", acepta},
        {"startxref_tras_final.pdf", acepta},
        // Small files that inflate: to 40 MB, read; to 100 MB, beyond the bound.
        {"inflado_40mb.pdf", acepta},
        {"inflado_100mb.pdf", DefectoPDF::Inflado},
        // A section that names itself as the one before; an end that names no section; a page
        // tree that names a missing object.
        {"prev_propio.pdf", DefectoPDF::Malmes},
        {"startxref_erroneo.pdf", DefectoPDF::Malmes},
        {"hijo_inexistente.pdf", DefectoPDF::Malmes},
        // An end that stands inside a cut update (its /Info string, a page's text, a copy of the
        // first revision it holds) names the first revision's section, and is no end.
        {"fin_en_info_cortado.pdf", DefectoPDF::Cortado},
        {"fin_en_contenido_cortado.pdf", DefectoPDF::Cortado},
        {"copia_incrustada_cortada.pdf", DefectoPDF::Cortado},
        // A cut update's first object glued to the byte before it.
        {"pegada_1a_cortada.pdf", DefectoPDF::Cortado},
        {"pegada_ff_cortada.pdf", DefectoPDF::Cortado},
        {"pegada_bom_cortada.pdf", DefectoPDF::Cortado},
        {"pegada_palabra_cortada.pdf", DefectoPDF::Cortado},
        // A comment runs to its line's end: what it holds starts nothing, what follows it does.
        {"comentario_tras_final.pdf", acepta},
        {"comentario_trailer_cortado.pdf", DefectoPDF::Cortado},
        {"comentario_cabecera_cortada.pdf", DefectoPDF::Cortado},
        {"trailer_tras_final_cortado.pdf", DefectoPDF::Cortado},
        // A table entry in use at offset 0 (pdfunite writes them) is a free one.
        {"desplazamiento_cero.pdf", acepta},
        // A last update that ends, but whose end names no section or is no end, and a second
        // document after the first, are damaged, not cut short; a web page that mentions an
        // object and a trailer is none of the document.
        {"actualizacion_startxref_erroneo.pdf", DefectoPDF::Malmes},
        {"actualizacion_startxref_palabra.pdf", DefectoPDF::Malmes},
        {"flujo_ref_startxref_palabra.pdf", DefectoPDF::Malmes},
        {"dos_pdf_unidos.pdf", DefectoPDF::Malmes},
        {"html_objeto_trailer_tras_final.pdf", acepta},
        // The inflation bound is the file's, over all its streams and all its ends.
        {"inflado_dos_40mb.pdf", DefectoPDF::Inflado},
        {"doscientos_finales.pdf", DefectoPDF::Inflado},
    };
    for (const auto &f : ficheros)
        todos.append({f.fichero, deRegresion(f.fichero), f.defecto});
    return todos;
}

class MemoriaJavaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kJavaConstruido + QStringLiteral("/Adjuntador2.jar")) || vv::javaExecutable().isEmpty())
            GTEST_SKIP() << "no Java runtime or attachment tool built";
        // The program folder's Java folder, as the build lays it out.
        QDir().mkpath(carpeta.path() + QStringLiteral("/java"));
        for (const char *jar : {"Adjuntador2.jar", "itext.jar", "adjuntador.jsa"})
            QFile::link(QFileInfo(kJavaConstruido + QLatin1Char('/') + QLatin1String(jar)).canonicalFilePath(),
                        carpeta.path() + QStringLiteral("/java/") + QLatin1String(jar));
        anterior = setComprobadorPDF(nullptr);
        vv::annex::instalarComprobadorPDF();
    }
    void TearDown() override { setComprobadorPDF(anterior); }

    QString documento() const { return carpeta.path() + QStringLiteral("/Sol·licituds/Doc"); }
    // The Java runtime behind a wrapper that turns the tool's silence into a refusal: what is
    // accepted through it, the tool itself accepted (a tool that leaves an empty answer lets the
    // library's acceptance stand).
    QString javaEstricto() const
    {
        const QString guion = carpeta.path() + QStringLiteral("/java-estricto.sh");
        if (!QFileInfo::exists(guion)) {
            vv::writeFileAtomically(guion, "#!/bin/sh\n\"" + QFile::encodeName(vv::shell::TFJava::BuscarJava())
                                               + "\" \"$@\"\n[ -s \"$5\" ] || [ -e \"$5.txt\" ] || "
                                                 "echo 'sense resposta' > \"$5.txt\"\n");
            QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return guion;
    }
    // The user's file `nombre`, holding `contenido`: the file chosen.
    QString elegir(const QString &nombre, const QByteArray &contenido) const
    {
        const QString ruta = usuario.filePath(nombre);
        vv::writeFileAtomically(ruta, contenido);
        return ruta;
    }
    // A runtime whose tool leaves an empty answer, as the tool does when its heap runs out: the
    // library decides alone.
    QString javaMudo() const
    {
        const QString guion = carpeta.path() + QStringLiteral("/java-mudo.sh");
        if (!QFileInfo::exists(guion)) {
            vv::writeFileAtomically(guion, "#!/bin/sh\n: > \"$5\"\n");
            QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return guion;
    }
    // Only the chosen file is in the user's folder; the document folder holds what is given.
    void comprobarCarpetas(const QString &elegido, const QStringList &enDocumento)
    {
        EXPECT_EQ(ficheros(usuario.path()), QStringList{QFileInfo(elegido).fileName()});
        EXPECT_EQ(ficheros(documento()), enDocumento);
    }

    vvtest::TempProgramFolder carpeta;
    QTemporaryDir usuario;
    ComprobadorPDF *anterior = nullptr;
};

// A PDF 1.5 whose cross-reference table is a stream and whose objects sit in object streams.
void escribirPdfConFlujos(const QString &destino)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"),
                                                          QStringLiteral("--force-version=1.5"),
                                                          vvtest::dataPath(QStringLiteral("pdf/dues.pdf")), destino}),
              0);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.readAll().contains("/XRef")) << "no cross-reference stream";
}

TEST_F(MemoriaJavaTest, TheToolAcceptsAPdfWithCrossReferenceStreams)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) << "qpdf is not installed";
    const QString elegido = usuario.filePath(QString::fromUtf8("Memòria (v1.5).pdf"));
    escribirPdfConFlujos(elegido);

    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), javaEstricto());
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
    EXPECT_EQ(r.nombre, QStringLiteral("Memoriav15.pdf"));
    comprobarCarpetas(elegido, {QStringLiteral("Memoriav15.pdf")});
}

TEST_F(MemoriaJavaTest, TheToolAcceptsAReportOfExactlyFifteenMegabytes)
{
    const QString elegido = elegir(QString::fromUtf8("Memòria tècnica (final).pdf"), pdfDeTamano(kTamanoMaximoMemoria));
    ASSERT_EQ(QFileInfo(elegido).size(), kTamanoMaximoMemoria);

    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), javaEstricto());
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
    comprobarCarpetas(elegido, {QStringLiteral("Memoriatecnicafinal.pdf")});
    EXPECT_EQ(QFileInfo(documento() + QStringLiteral("/Memoriatecnicafinal.pdf")).size(), kTamanoMaximoMemoria);
}

TEST_F(MemoriaJavaTest, ATextFileNamedAsAPdfIsRefusedWithAReason)
{
    const QString elegido = elegir(QStringLiteral("informe.pdf"), "Aquest informe no és cap PDF.\n");
    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), vv::shell::TFJava::BuscarJava());
    const QStringList lineas = r.mensaje.split(QLatin1Char('\n'));
    ASSERT_EQ(lineas.size(), 2) << r.mensaje.toStdString();
    EXPECT_EQ(lineas[0], QString::fromUtf8("El fitxer PDF seleccionat no és vàlid"));
    EXPECT_FALSE(lineas[1].trimmed().isEmpty());
    comprobarCarpetas(elegido, {});
}

// iText descends a page tree by the counts its nodes declare: on these it never ended. The library
// refuses them before the tool is started.
TEST_F(MemoriaJavaTest, APageTreeThatHoldsItselfIsRefusedWithinSecondsAndSaysWhy)
{
    for (const auto &[forma, pdf] : pdftest::arbolesQueSeContienen()) {
        SCOPED_TRACE(forma);
        const QString elegido = elegir(QStringLiteral("arbre.pdf"), pdf);
        const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), vv::shell::TFJava::BuscarJava());
        EXPECT_EQ(r.mensaje, QString::fromUtf8("El fitxer PDF seleccionat no és vàlid\n"
                                               "L'arbre de pàgines es conté a si mateix."));
        comprobarCarpetas(elegido, {});
    }
}

// One answer per report, whichever part checks it: every report of the table is attached once
// through the tool and the library, once through the tool started ahead of the choice (as
// "Buscar arxiu" starts it) and the library, and once with a Java whose tool says nothing of the
// file (an empty answer), so that the library decides alone. All say the same: accepted and
// stored as chosen, or refused with the same reason, a Catalan sentence of what is wrong with the
// file, never what iText, Java or the library said.
TEST_F(MemoriaJavaTest, EveryReportGetsOneAnswerWhicheverPartChecksIt)
{
    enum class Camino { Herramienta, Adelantada, Biblioteca };
    for (const Informe &f : informes()) {
        SCOPED_TRACE(f.forma);
        const QString esperado =
            f.defecto ? QString::fromUtf8("El fitxer PDF seleccionat no és vàlid\n") + TextoDefecto(*f.defecto) : QString();
        for (const Camino camino : {Camino::Herramienta, Camino::Adelantada, Camino::Biblioteca}) {
            SCOPED_TRACE(camino == Camino::Biblioteca  ? "the library alone"
                         : camino == Camino::Adelantada ? "the tool started ahead and the library"
                                                        : "the tool and the library");
            std::unique_ptr<AdjuntadorPreparado> preparado;
            if (camino == Camino::Adelantada) {
                preparado = PrepararAdjuntador(javaEstricto());
                // The user's time in the chooser, in which the tool starts and waits for its turn
                // (a report the library refuses never reaches it).
                if (!f.defecto)
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            const QString elegido = elegir(QStringLiteral("informe.pdf"), f.pdf);
            const ResultadoAdjuntar r =
                preparado ? AdjuntarMemoria(elegido, documento(), std::move(preparado))
                          : AdjuntarMemoria(elegido, documento(), camino == Camino::Biblioteca ? javaMudo() : javaEstricto());
            EXPECT_EQ(r.mensaje, esperado);
            QFile guardado(documento() + QStringLiteral("/informe.pdf"));
            if (f.defecto) {
                comprobarCarpetas(elegido, {});
            } else {
                comprobarCarpetas(elegido, {QStringLiteral("informe.pdf")});
                EXPECT_TRUE(guardado.open(QIODevice::ReadOnly) && guardado.readAll() == f.pdf) << "not stored as chosen";
                guardado.close();
            }
            guardado.remove();
        }
    }
}

// When the tool gives no answer, the library decides alone and says the same.
TEST(ComprobadorTLibPDFTest, SaysWhatIsWrongWithTheFileInTheToolsWords)
{
    vv::annex::ComprobadorTLibPDF biblioteca;
    QTemporaryDir dir;
    for (const FormaRechazada &f : formasRechazadas()) {
        SCOPED_TRACE(f.forma);
        const QString fichero = dir.filePath(QStringLiteral("informe.pdf"));
        vv::writeFileAtomically(fichero, f.pdf);
        QString motivo;
        EXPECT_FALSE(biblioteca.EsPDFValido(fichero, motivo));
        EXPECT_EQ(motivo, TextoDefecto(f.defecto));
    }
}

// The tool's own bound on the page tree is the program's: a page that many levels below the
// root is taken, one more level refused, by the tool itself.
TEST_F(MemoriaJavaTest, TheToolTakesAPageTreeAsDeepAsTheProgramsBoundAndNoDeeper)
{
    const QString hondo = elegir(QStringLiteral("hondo.pdf"), pdftest::arbolDeNiveles(vv::kMaxNivelesPaginas));
    const ResultadoAdjuntar r = AdjuntarMemoria(hondo, documento(), javaEstricto());
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();

    const QString massa = elegir(QStringLiteral("massa.pdf"), pdftest::arbolDeNiveles(vv::kMaxNivelesPaginas + 1));
    EXPECT_EQ(AdjuntarMemoria(massa, documento(), javaEstricto()).mensaje,
              QString::fromUtf8("El fitxer PDF seleccionat no és vàlid\n") + TextoDefecto(DefectoPDF::ArbolProfundo));
    EXPECT_EQ(ficheros(documento()), QStringList{QStringLiteral("hondo.pdf")});
}

// The same report saved whole, its last update included, is taken by the tool.
TEST_F(MemoriaJavaTest, TheToolTakesAReportWhoseLastUpdateIsWhole)
{
    const QString elegido = elegir(QStringLiteral("revisat.pdf"), deRegresion("actualizacion_entera.pdf"));
    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), javaEstricto());
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
}

// Bytes a download left after a whole document's end are no update cut short: its end is there.
TEST_F(MemoriaJavaTest, TheToolTakesAReportWithBytesAfterItsEnd)
{
    const QString elegido = elegir(QStringLiteral("baixat.pdf"), deRegresion("bytes_tras_final.pdf"));
    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), javaEstricto());
    EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
}

// A valid report of a hundred thousand small pages, under 15 MB: the library alone reads it
// within its memory budget.
TEST(ComprobadorTLibPDFTest, ReadsAValidReportOfAHundredThousandPages)
{
    const QString dir = pdftest::ficherosRegresion();
    ASSERT_FALSE(dir.isEmpty());
    vv::annex::ComprobadorTLibPDF biblioteca;
    QString motivo;
    EXPECT_TRUE(biblioteca.EsPDFValido(QDir(dir).filePath(QStringLiteral("cien_mil_paginas.pdf")), motivo))
        << motivo.toStdString();
}

// A reading that starts only once the caller's timer has ticked three times (or a minute has
// gone by): it sees them only when the caller's events run while it waits for the reading.
class LecturaLenta : public vv::annex::ComprobadorTLibPDF {
public:
    std::atomic<int> pasadas{0};
    mutable std::atomic<int> vistas{-1};

protected:
    vv::annex::LecturaLibreria leer(const QString &fichero) const override
    {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (pasadas < 3 && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        vistas = pasadas.load();
        return ComprobadorTLibPDF::leer(fichero);
    }
};

// The library reads on a thread of its own: the window's events are processed while it does,
// as while the tool runs.
TEST(ComprobadorTLibPDFTest, KeepsProcessingEventsWhileTheLibraryReads)
{
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("informe.pdf"));
    vv::writeFileAtomically(fichero, pdfDeTamano(4096));
    LecturaLenta biblioteca;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&biblioteca] { ++biblioteca.pasadas; });
    reloj.start(10);
    QString motivo;
    EXPECT_TRUE(biblioteca.EsPDFValido(fichero, motivo)) << motivo.toStdString();
    EXPECT_GE(biblioteca.vistas, 3) << "no event ran while the library read";
}

// iText would look for the page that the counts promise in a node without kids, for ever.
TEST_F(MemoriaJavaTest, APageTreeWhoseCountsLieIsAnsweredWithinSeconds)
{
    const QString elegido =
        elegir(QStringLiteral("buit.pdf"),
               pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 1 >>"}));
    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), javaEstricto());
    EXPECT_EQ(r.mensaje,
              QString::fromUtf8("El fitxer PDF seleccionat no és vàlid\n") + TextoDefecto(DefectoPDF::Malmes));
    comprobarCarpetas(elegido, {});
}

TEST_F(MemoriaJavaTest, WithoutJavaNothingIsAttached)
{
    vvtest::FakeRegistryReader sinJava;
    const QString elegido = usuario.filePath(QStringLiteral("dues.pdf"));
    ASSERT_TRUE(QFile::copy(vvtest::dataPath(QStringLiteral("pdf/dues.pdf")), elegido));
    const ResultadoAdjuntar r = AdjuntarMemoria(elegido, documento(), vv::shell::TFJava::BuscarJava());
    EXPECT_EQ(r.mensaje, QStringLiteral("Error ejecutando comando."));
    comprobarCarpetas(elegido, {});
}

// ---- Through the form's button, as the user attaches a report ----

class BotonMemoriaJavaTest : public MemoriaJavaTest {
protected:
    void SetUp() override
    {
        MemoriaJavaTest::SetUp();
        if (IsSkipped())
            return;
        QDir().mkpath(vv::identidad::GetRutaSolicitudes());
        vv::FicheroDatos::saveEncryptedDocument(
            vv::FicheroDatos::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                                   QStringLiteral("1.0")),
            vv::identidad::ficheroSolicitud(QStringLiteral("Doc")));
        QDir().mkpath(documento());
        form = std::make_unique<TFPIC>();
        vvtest::instalarPartesInertes(*form);
        form->setHost(&host);
        form->setFormHost(&host);
        form->AbrirSolicitud(QStringLiteral("Doc"));
        ruta = form->registry().get<vv::TPBEditEx>(QStringLiteral("ruta"));
    }

    vvtest::HostFormulario host;
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogos;
    std::unique_ptr<TFPIC> form;
    vv::TPBEditEx *ruta = nullptr;
};

TEST_F(BotonMemoriaJavaTest, AReportWithCrossReferenceStreamsReplacesTheOldOneAndLeavesNothingElse)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) << "qpdf is not installed";
    // A report attached before, and a stray file in the document's folder.
    QFile::copy(vvtest::dataPath(QStringLiteral("pdf/dues.pdf")), documento() + QStringLiteral("/Antiga.pdf"));
    ruta->setText(QStringLiteral("Antiga.pdf"));
    QFile(documento() + QStringLiteral("/restes.txt")).open(QIODevice::WriteOnly);

    const QString elegido = usuario.filePath(QStringLiteral("Informe final.PDF"));
    escribirPdfConFlujos(elegido);
    dialogos.answerOpenFile(elegido);
    bt_rutaClick(*form);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Fitxer adjuntat correctament.")});
    EXPECT_EQ(ruta->text(), QStringLiteral("Informefinal.PDF"));
    EXPECT_TRUE(host.habilitada);
    EXPECT_TRUE(form->SinCambios());
    comprobarCarpetas(elegido, {QStringLiteral("Informefinal.PDF")});
}

TEST_F(BotonMemoriaJavaTest, WithoutJavaTheButtonSaysSoAndAttachesNothing)
{
    vvtest::FakeRegistryReader sinJava;
    const QString elegido = usuario.filePath(QStringLiteral("dues.pdf"));
    ASSERT_TRUE(QFile::copy(vvtest::dataPath(QStringLiteral("pdf/dues.pdf")), elegido));
    dialogos.answerOpenFile(elegido);
    bt_rutaClick(*form);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Error ejecutando comando.")});
    EXPECT_TRUE(host.habilitada);
    EXPECT_TRUE(ruta->text().isEmpty());
    comprobarCarpetas(elegido, {});
}

} // namespace
