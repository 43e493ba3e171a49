#include "annex/comandos.h"
#include "annex/entornoanexo.h"
#include "annex/fixturaanexo.h"
#include "annex/construir.h"
#include "annex/palabraspdf.h"
#include "core/atomicfile.h"
#include "core/programfolder.h"
#include "core/widgets/controls.h"
#include "core/fileutil.h"
#include "core/vverror.h"
#include "core/processrunner.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/textutil.h"
#include "core/xmltree.h"
#include "form/accionesgrid.h"
#include "form/crearfpic.h"
#include "form/description.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"
#include "form/memoria.h"
#include "annex/comprobadorpdf.h"
#include "core/identidad.h"

#include "common/discople.h"
#include "common/canonada.h"
#include "common/fakeprocessrunner.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/documentoempresas.h"
#include "common/formulariocompleto.h"
#include "common/testsupport.h"

#include <QSet>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

using namespace vv;
using namespace vv::annex;

namespace {

using namespace vvtest;

class Comandos : public FixturaAnexo {
protected:
    void SetUp() override
    {
        FixturaAnexo::SetUp();
        form = abrirProva(host);
    }
    void TearDown() override
    {
        form.reset();
        FixturaAnexo::TearDown();
        // Whatever happened, the document's data lies on disk only in the specified outputs.
        EXPECT_EQ(vvtest::marcasEnClaro({carpeta.path(), temporal.path()}, {kNifMarca, kMemoriaMarca}), QStringList());
    }
    QString pdf(const QString &n) const { return carpeta.path() + "/PDF/" + n; }
    QStringList restos() const
    {
        // Every run's folder included, which is hidden.
        QStringList r = QDir(carpeta.path() + "/java/temporals")
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        r += QDir(carpeta.path() + "/Plantillas").entryList({"*.xml"}, QDir::Files);
        r += QDir(carpeta.path() + "/java").entryList({"*_t.xtf"}, QDir::Files);
        r += QDir(carpeta.path() + "/PDF").entryList({"*.part", "*.txt"}, QDir::Files);
        return r;
    }
    QString error(const QString &t) const { return "Formulari No Generat\rS'ha produït el següent error: " + t; }

    std::unique_ptr<form::TFPIC> form;
};

TEST_F(Comandos, MissingTemplateNamesTheFirstInCheckOrder)
{
    vvtest::FakeProcessRunner runner;
    QFile::remove(carpeta.path() + "/Plantillas/VEVERIVOV19_formularimateixes_pag9-15.bd");
    anexo.GenerarPDFDefinitivo(*form);
    QFile::remove(carpeta.path() + "/Plantillas/VEVERIVOV19_formulariempresa_pag12-14-2.bd");
    anexo.GenerarPDF(*form, true, nullptr);
    EXPECT_EQ(prompter.texts(), QStringList({error("la plantilla \"VEVERIVOV19_formularimateixes_pag9-15.bd\" no existeix."),
                                             error("la plantilla \"VEVERIVOV19_formulariempresa_pag12-14-2.bd\" no existeix.")}));
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::Error);
    EXPECT_TRUE(runner.requests().isEmpty());
    EXPECT_TRUE(abridor.abiertos.isEmpty());
}

TEST_F(Comandos, ConverterErrorClosesTheWaitBarAndLeavesNothing)
{
    vv::writeFileAtomically(pdf("Prova.pdf"), "%PDF old");
    vvtest::FakeProcessRunner runner;
    runner.queueExit(0, [](const ProcessRequest &r) {
        vv::writeFileAtomically(r.arguments.at(4), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><comApp><response><state>1</state>"
                                                   "<error><code>5</code><description>P\xc3\xa0gina mal formada</description></error></response></comApp>");
    });
    anexo.GenerarPDFDefinitivo(*form);
    EXPECT_EQ(prompter.texts(), QStringList({error(QString::fromUtf8("Pàgina mal formada"))}));
    EXPECT_EQ(form->FBarraEspera, nullptr);
    EXPECT_TRUE(host.habilitada);
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(pdf("Prova.pdf"))); // the old annex is not left to look new
    EXPECT_TRUE(abridor.abiertos.isEmpty());
}

// The final annex packs the project report; a report removed from the document's folder after
// it was attached is said to be missing in Catalan.
TEST_F(Comandos, AReportThatVanishedIsSaidToBeMissingInCatalan)
{
    vvtest::FakeProcessRunner runner;
    vv::DataControl::of(form->registry().widget("ruta"))->setFieldText(QStringLiteral("memoria.pdf"));
    const QString informe = identidad::carpetaSolicitud("Prova") + "/memoria.pdf";
    anexo.GenerarPDFDefinitivo(*form);
    EXPECT_EQ(prompter.texts(),
              QStringList{error(QString::fromUtf8("No es pot obrir el fitxer \"") + informe + "\".\n"
                                + QString::fromUtf8("El fitxer \"") + informe + QString::fromUtf8("\" no existeix."))});
    EXPECT_TRUE(runner.requests().isEmpty());
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

TEST_F(Comandos, NotInstalledFailsLoudly)
{
    form::TFPIC sinAnexo;
    EXPECT_THROW(sinAnexo.GenerarPDFDefinitivo(), VvError);
}

// ---- With the real Java runtime and our converter tools ----

QString ejecutar(const QString &programa, const QStringList &args, int *codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    if (codigo)
        *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginas(const QString &f)
{
    const QString info = ejecutar("pdfinfo", {f});
    for (const QString &l : info.split('\n'))
        if (l.startsWith("Pages:"))
            return l.mid(6).trimmed().toInt();
    return -1;
}

// A PDF made by the real tools: it passes qpdf, has a page per page document at least, the final
// annex carries the code on every page and the draft its mark, and no page prints a placeholder.
void comprobarAnexo(const QString &f, int documentos)
{
    SCOPED_TRACE(f.toStdString());
    int codigo = -1;
    ejecutar("qpdf", {"--check", f}, &codigo);
    if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
        EXPECT_EQ(codigo, 0);
    }
    const int n = paginas(f);
    EXPECT_GE(n, documentos);
    QStringList textos = ejecutar("pdftotext", {f, "-"}).split('\f'); // one form feed after each page
    ASSERT_EQ(textos.size(), n + 1);
    const bool esFinal = !QFileInfo(f).fileName().startsWith("Esborrany_");
    for (int i = 1; i <= n; ++i) {
        const QString &texto = textos[i - 1];
        EXPECT_EQ(texto.contains("VEVERIVOV " + kCodigo), esFinal) << "page " << i;
        EXPECT_EQ(texto.contains("ESBORRANY"), !esFinal) << "page " << i;
        EXPECT_FALSE(texto.contains("#")) << "page " << i << ": " << texto.toStdString();
    }
}

void guardarPaginas(const QString &f, const QString &prefijo)
{
    if (!qEnvironmentVariableIsSet("VV_ANNEX_PAGES"))
        return;
    const QString carpeta = qEnvironmentVariable("VV_ANNEX_PAGES");
    ejecutar("pdftoppm", {"-r", "60", "-png", f, carpeta + "/" + prefijo});
    QFile::remove(carpeta + "/" + prefijo + ".pdf");
    QFile::copy(f, carpeta + "/" + prefijo + ".pdf");
}

TEST_F(Comandos, DraftAndFinalAnnexWithTheRealTools)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const int documentos = anexo.ConstruirFormulariosSinCodigo(*form, false, QString())->numDocumentos();

    // How long it takes is the annex benchmark's figure.
    anexo.GenerarPDFDefinitivo(*form);
    ASSERT_EQ(prompter.texts(), QStringList());
    ASSERT_TRUE(QFile::exists(pdf("Prova.pdf")));
    anexo.GenerarPDF(*form, true, nullptr);
    ASSERT_EQ(prompter.texts(), QStringList());
    ASSERT_EQ(abridor.abiertos.size(), 2);
    EXPECT_TRUE(abridor.abiertos[0].endsWith("|" + pdf("Prova.pdf")));
    EXPECT_TRUE(abridor.abiertos[1].endsWith("|" + pdf("Esborrany_Prova.pdf")));
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();

    for (const QString &f : {pdf("Prova.pdf"), pdf("Esborrany_Prova.pdf")})
        comprobarAnexo(f, documentos);
    // The company pages carry the stored names.
    const QString todo = ejecutar("pdftotext", {pdf("Prova.pdf"), "-"});
    EXPECT_TRUE(todo.contains("EMPRESA 1 S.L.") && todo.contains("EMPRESA 2 S.L."));
    EXPECT_FALSE(ejecutar("pdftotext", {pdf("Esborrany_Prova.pdf"), "-"}).contains("Imprimiu aquest formulari"));
    guardarPaginas(pdf("Prova.pdf"), "final");
    guardarPaginas(pdf("Esborrany_Prova.pdf"), "esborrany");
}

// A link, to a file of the user's outside the program folder or to nowhere, or a pipe where the
// tools wrote the draft or one of its pages when the runs shared their work names: the draft
// comes out whole in its place, and what stands there, and what a link led to, stay as they were.
TEST_F(Comandos, ALinkOrAPipeWhereTheToolsWriteLeavesItsTargetAloneAndTheDraftRight)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const int documentos = anexo.ConstruirFormularios(*form, true, QString())->numDocumentos();
    QTemporaryDir fuera;
    const QString victima = fuera.filePath("victima.pdf"), enLoSeco = fuera.filePath("res");
    enum class Intruso { Enlace, EnlaceRoto, Canonada };
    for (const char *nombre : {"PDF/Esborrany_Prova.pdf.part", "java/temporals/Esborrany_Provatemp00.pdf.part"}) {
        for (const Intruso intruso : {Intruso::Enlace, Intruso::EnlaceRoto, Intruso::Canonada}) {
            SCOPED_TRACE(std::string(nombre) + " " + std::to_string(int(intruso)));
            const QString ruta = carpeta.path() + "/" + nombre;
            vv::writeFileAtomically(victima, "del usuari");
            std::unique_ptr<vvtest::Canonada> canonada;
            if (intruso == Intruso::Canonada) {
                canonada = std::make_unique<vvtest::Canonada>(ruta);
                ASSERT_TRUE(canonada->ok());
            } else {
                ASSERT_TRUE(QFile::link(intruso == Intruso::Enlace ? victima : enLoSeco, ruta));
            }
            prompter.clear();
            anexo.GenerarPDF(*form, true, nullptr);
            EXPECT_EQ(prompter.texts(), QStringList());
            EXPECT_EQ(vv::LeerFichero(victima), "del usuari");
            EXPECT_FALSE(QFileInfo::exists(enLoSeco));
            EXPECT_FALSE(QFileInfo(pdf("Esborrany_Prova.pdf")).isSymLink());
            comprobarAnexo(pdf("Esborrany_Prova.pdf"), documentos);
            EXPECT_TRUE(vv::hayEntrada(ruta));
            if (canonada) {
                EXPECT_FALSE(canonada->lectorBloqueado());
            }
            canonada.reset();
            QFile::remove(ruta);
            EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
        }
    }
}

// Runs the tools for real; just before the first of them starts (once the run has checked and
// copied what they read), does `antes`.
class RunnerReal : public vv::ProcessRunner {
public:
    explicit RunnerReal(std::function<void()> antes) : m_antes(std::move(antes)), m_previo(vv::setProcessRunner(this)) {}
    ~RunnerReal() override { vv::setProcessRunner(m_previo); }
    int run(const vv::ProcessRequest &r) override
    {
        hacer();
        return m_real.run(r);
    }
    std::unique_ptr<vv::ProgramaPreparado> preparar(const vv::ProcessRequest &r) override
    {
        hacer();
        return m_real.preparar(r);
    }

private:
    void hacer()
    {
        if (m_antes)
            std::exchange(m_antes, {})();
    }
    std::function<void()> m_antes;
    vv::QProcessRunner m_real;
    vv::ProcessRunner *m_previo;
};

// What the run checked is what the tools read: a pipe put in the place of a tool's archive, its
// class data archive or a template once they were checked holds nothing, and the draft is made.
TEST_F(Comandos, APipePutInPlaceOfAToolsFileAfterTheCheckHoldsNothing)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const int documentos = anexo.ConstruirFormularios(*form, true, QString())->numDocumentos();
    for (const char *nombre : {"pdfConv.jar", "PaginaZEVEZ.jar", "herramientas.jsa", "xml_borrador.xtf", "xml_p_ini_codigo.xtf"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = carpeta.path() + "/java/" + nombre;
        ASSERT_TRUE(QFileInfo::exists(ruta));
        const QByteArray original = vv::LeerFichero(ruta);
        std::unique_ptr<vvtest::Canonada> canonada;
        {
            RunnerReal runner([&] {
                QFile::remove(ruta);
                canonada = std::make_unique<vvtest::Canonada>(ruta);
            });
            prompter.clear();
            anexo.GenerarPDF(*form, true, nullptr);
        }
        EXPECT_EQ(prompter.texts(), QStringList());
        comprobarAnexo(pdf("Esborrany_Prova.pdf"), documentos);
        ASSERT_TRUE(canonada && canonada->ok());
        EXPECT_FALSE(canonada->lectorBloqueado());
        canonada.reset();
        QFile::remove(ruta);
        vv::writeFileAtomically(ruta, original);
    }
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

// Classes put in the Java folder at the names of the tools' main classes never run, and pipes
// at those names hold nothing: code comes only from the archives the program ships.
TEST_F(Comandos, ClassesPutInTheJavaFolderNeverRunAndPipesThereHoldNothing)
{
    const QString javac = QStandardPaths::findExecutable("javac");
    if (!hayHerramientas() || javac.isEmpty())
        GTEST_SKIP() << "no Java compiler, runtime, converter tools or poppler";
    const QString java = QStandardPaths::findExecutable("java");
    const QString J = carpeta.path() + "/java";
    QTemporaryDir fuentes;
    const QString marca = fuentes.filePath("executat");
    const QByteArray cuerpo = "public static void main(String[] a) throws Exception { java.nio.file.Files.writeString("
                              "java.nio.file.Path.of(\"" + QFile::encodeName(marca) + "\"), \"ran\"); } }\n";
    vv::writeFileAtomically(fuentes.filePath("pdfConv.java"), "public class pdfConv { " + cuerpo);
    vv::writeFileAtomically(fuentes.filePath("Main.java"), "package com.zazire.adjuntador; public class Main { " + cuerpo);
    ASSERT_EQ(QProcess::execute(javac, {"-d", J, fuentes.filePath("pdfConv.java"), fuentes.filePath("Main.java")}), 0);
    const QStringList plantadas = {J + "/pdfConv.class", J + "/com/zazire/adjuntador/Main.class"};
    for (const QString &c : plantadas)
        ASSERT_TRUE(QFileInfo::exists(c)) << c.toStdString();

    vv::form::ComprobadorPDF *anterior = vv::form::setComprobadorPDF(nullptr);
    vv::annex::instalarComprobadorPDF();
    int informe = 0;
    // The draft, then the report attached from it: both through the real tools.
    auto ejecutarAmbdues = [&] {
        prompter.clear();
        anexo.GenerarPDF(*form, true, nullptr);
        EXPECT_EQ(prompter.texts(), QStringList());
        const QString elegido = fuentes.filePath(QStringLiteral("informe%1.pdf").arg(++informe));
        ASSERT_TRUE(QFile::copy(pdf("Esborrany_Prova.pdf"), elegido));
        const vv::form::ResultadoAdjuntar r = vv::form::AdjuntarMemoria(elegido, identidad::carpetaSolicitud("Prova"), java);
        EXPECT_TRUE(r.adjuntado()) << r.mensaje.toStdString();
    };
    ejecutarAmbdues();
    EXPECT_FALSE(QFileInfo::exists(marca));

    std::vector<std::unique_ptr<vvtest::Canonada>> canonadas;
    for (const QString &c : plantadas) {
        QFile::remove(c);
        canonadas.push_back(std::make_unique<vvtest::Canonada>(c));
        ASSERT_TRUE(canonadas.back()->ok());
    }
    ejecutarAmbdues();
    for (const auto &c : canonadas) {
        EXPECT_FALSE(c->lectorBloqueado()) << c->ruta().toStdString();
    }
    canonadas.clear();
    for (const QString &c : plantadas)
        QFile::remove(c);
    vv::form::setComprobadorPDF(anterior);
    EXPECT_FALSE(QFileInfo::exists(marca));
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

// An empty archive of a tool: the runtime finds no main class and says so in English on the
// terminal only; the box names, in Catalan, the tool that failed and its file.
TEST_F(Comandos, AnEmptyToolArchiveIsNamedWithItsFileInTheErrorBox)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const QString jar = carpeta.path() + "/java/pdfConv.jar";
    vv::writeFileAtomically(jar, QByteArray());
    vv::writeFileAtomically(pdf("Esborrany_Prova.pdf"), "%PDF old");
    anexo.GenerarPDF(*form, true, nullptr);
    ASSERT_EQ(prompter.texts().size(), 1);
    const QString texto = prompter.texts().first();
    EXPECT_TRUE(texto.startsWith(error(QString::fromUtf8("La conversió de les pàgines de l'annex a PDF no s'ha pogut fer: "
                                                         "l'eina Java del fitxer \"") + jar + "\" ha acabat amb un error")))
        << texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf("Esborrany_Prova.pdf")));
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

// A presented document written by another program: the applicant's fields are mostly absent and
// each company record stores only a few fields and one table.
TEST_F(Comandos, SparseDocumentWithTheRealTools)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    QString anexos;
    for (int id : {1, 2})
        anexos += QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>").arg(id)
            + campoXml("fitxemnif", QStringLiteral("B0000000%1").arg(id))
            + campoXml("fitxempnom", QStringLiteral("EMPRESA %1 S.L.").arg(id)) + campoXml("fitxempsoltip", "1")
            + campoXml("fsol2", "S") + campoXml("fsol4_2", "S") + campoXml("perstotal", "100,00")
            + QStringLiteral("</campos><tablas>")
            + tablaXml("dpc2", {{"Persona", QString::fromUtf8("Tècnic"), "R", "1", "10", "10,00", "100,00"}})
            + QStringLiteral("</tablas></datos_anexo></anexo>");
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform>DIR19</versionform>"
        "<versionproy>23/07/2019</versionproy><version>1.0</version><hash/><estado>PresentadaM</estado>"
        "<codigoZEVEZ>%1</codigoZEVEZ></cabecera><datos><campos>%2%3</campos><tablas/><anexos>%4</anexos></datos></solicitud>")
        .arg(kCodigo, campoXml("projtipus", QString::fromUtf8("Col·laboratius Empresa + Desenvolupador")),
             campoXml("solemp", QString::fromUtf8("SOL·LICITANT SL")), anexos).toUtf8();
    QDir().mkpath(identidad::carpetaSolicitud("Escas"));
    TCrypto().encryptToFile(doc, identidad::ficheroSolicitud("Escas"));
    form::TFPIC escas;
    instalarPartesInertes(escas);
    escas.setFormHost(&host);
    escas.AbrirSolicitud("Escas");
    const int documentos = anexo.ConstruirFormulariosSinCodigo(escas, false, QString())->numDocumentos();
    EXPECT_EQ(documentos, 6 + 2 * 3);

    anexo.GenerarPDFDefinitivo(escas);
    anexo.GenerarPDF(escas, true, nullptr);
    ASSERT_EQ(prompter.texts(), QStringList());
    for (const QString &f : {pdf("Escas.pdf"), pdf("Esborrany_Escas.pdf")})
        comprobarAnexo(f, documentos);
    const QString todo = ejecutar("pdftotext", {pdf("Escas.pdf"), "-"});
    EXPECT_TRUE(todo.contains("EMPRESA 1 S.L.") && todo.contains("EMPRESA 2 S.L.") && todo.contains("Persona"));
    guardarPaginas(pdf("Escas.pdf"), "escas-final");
    guardarPaginas(pdf("Esborrany_Escas.pdf"), "escas-esborrany");
}

// ---- The annex as its reader sees it ----

// The texts that head something on the printed pages: the form's section headings (level 2) and
// the captions of grids and of lists of check boxes (level 3).
QMap<QString, int> encabezados()
{
    QMap<QString, int> r;
    for (const vv::OwnerDesc *o : {&vv::form::applicationForm(), &vv::form::companyPages()}) {
        for (const vv::PageDesc &p : o->pages)
            for (const vv::ControlDesc &d : p.controls) {
                if (d.kind == vv::Kind::Label && d.heading)
                    r.insert(d.label.trimmed(), 2);
                else if ((d.kind == vv::Kind::Label && d.cell == 0 && d.beside.isEmpty()) || (d.kind == vv::Kind::Grid && !d.label.isEmpty()))
                    if (!r.contains(d.label.trimmed()))
                        r.insert(d.label.trimmed(), 3);
            }
        for (const vv::GroupDesc &g : o->groups)
            if (g.enColumna)
                r.insert(g.caption.trimmed(), 3);
    }
    return r;
}

// The faults a reader of the annex meets, page by page of `pdftotext -layout`: a yes/no question
// printed once per answer, a field's description from the indicator table in place of its
// caption, a heading over nothing (before the next heading of its rank or at the page's foot),
// an amount with no caption beside it.
QStringList faltasDeLectura(const QString &pdf, bool encabezadosTambien)
{
    QStringList faltas;
    const QStringList paginas = ejecutar("pdftotext", {"-layout", pdf, "-"}).split('\f');
    const QMap<QString, int> titulos = encabezados();
    static const QRegularExpression soloImportes(QStringLiteral("^\\s*(-?\\d{1,3}(\\.\\d{3})*,\\d{2}\\s*)+$"));
    static const QRegularExpression pie(QStringLiteral("P\u00e0gina \\d+ de \\d+"));
    for (int n = 0; n < paginas.size(); ++n) {
        QStringList lineas;
        for (const QString &l : paginas[n].split('\n'))
            if (!l.trimmed().isEmpty())
                lineas << l;
        const auto donde = [&](const QString &que) { return QStringLiteral("page %1: %2").arg(n + 1).arg(que); };
        for (const vv::OwnerDesc *o : {&vv::form::applicationForm(), &vv::form::companyPages()})
            for (const vv::GroupDesc &g : o->groups) {
                const QString inicio = g.caption.left(40);
                if (g.enColumna || inicio.isEmpty())
                    continue;
                int veces = 0;
                for (const QString &l : lineas)
                    veces += l.contains(inicio);
                if (veces > 1)
                    faltas << donde("question printed " + QString::number(veces) + " times: " + g.caption);
            }
        for (int i = 0; i < lineas.size(); ++i) {
            const QString l = lineas[i].trimmed();
            if (l.contains(QStringLiteral(", dins de la taula d'indicadors")))
                faltas << donde("a field's description: " + l);
            if (soloImportes.match(l).hasMatch())
                faltas << donde("an amount with no caption: " + l);
            if (!encabezadosTambien || !titulos.contains(l))
                continue;
            const int rango = titulos.value(l);
            const QString siguiente = i + 1 < lineas.size() ? lineas[i + 1].trimmed() : QString();
            if (siguiente.isEmpty() || pie.match(siguiente).hasMatch())
                faltas << donde("a heading at the page's foot: " + l);
            else if (titulos.contains(siguiente) && titulos.value(siguiente) <= rango)
                faltas << donde("a heading over nothing: " + l + " / " + siguiente);
        }
    }
    return faltas;
}

// The indicator pages, which no user reaches (their tabs never show).
bool paginaIndicadores(const vv::PageDesc &p)
{
    return p.caption.trimmed() == QLatin1String("Indicadors");
}

// An application of one company made as a user makes it: the applicant, the project, an
// activity, two staff rows, an R+D contract, an equipment row, an external entity and one
// participant company; no prototypes, no aid for the same costs, no other measures, no
// curriculum, no indicators. It holds what a user types, no computed amount, and comes back as the
// program opens it. With `cadaGrid`, every budget grid of either party holds a row (dissemination
// and audit among them) and the company types indirect costs of 3.000,00 and 1.500,00. With
// `empresas` 2, the collaborative application "Dues": a second company, "EMPRESA 2 S.L.", holds a
// row of smaller amounts in every grid of its own.
std::unique_ptr<form::TFPIC> unaEmpresa(FormHostPrueba &host, bool cadaGrid = false, int empresas = 1)
{
    const QString nombre = empresas == 1 ? QStringLiteral("Una") : QStringLiteral("Dues");
    QString anexos;
    for (int k = 1; k <= empresas; ++k) {
        QString campos;
        QString grupoAnterior;
        for (const vv::PageDesc &p : vv::form::companyPages().pages)
            for (const vv::ControlDesc &d : p.controls) {
                if (paginaIndicadores(p))
                    continue;
                if (!d.isDataControl() || !d.visible || d.kind == vv::Kind::Memo || d.look == vv::Look::Computed)
                    continue;
                QString v = d.alignRight ? QStringLiteral("1.500,00") : QStringLiteral("Dada");
                if (d.kind == vv::Kind::Check) { // the first answer of each question
                    v = d.group != grupoAnterior ? "S" : "N";
                    grupoAnterior = d.group;
                }
                if (d.name == "fitxempsoltip")
                    v = "1";
                if (d.name == "fitxempnom")
                    v = QStringLiteral("EMPRESA %1 S.L.").arg(k);
                if (d.name == "indrecerca" && cadaGrid)
                    v = QStringLiteral("3.000,00");
                campos += campoXml(d.name, v);
            }
        // with the row key the company pages store after the last column
        QString tablas;
        if (k == 1) {
            tablas = tablaXml("dpc2", {{"Tècnica", "Enginyera", "R", "1", "100", "25,00", "2.500,00", ""}});
            if (cadaGrid)
                tablas += tablaXml("dcd3", {{"Assaigs externs", "D", "", "20", "4.000,00", ""}})
                    + tablaXml("dmi2", {{"Equip de mesura", "", "R", "", "1", "2.250,00", "", ""}})
                    + tablaXml("dad2", {{"Fungibles", "R", "", "1.200,00", "1.452,00", ""}})
                    + tablaXml("dce2", {{"Consultoria", "D", "", "10", "800,00", ""}})
                    + tablaXml("dad3", {{QString::fromUtf8("Gestió"), "R", "", "600,00", ""}})
                    + tablaXml("ddv", {{"Fira", "", "700,00", ""}}) + tablaXml("daud2", {{"Auditoria", "", "450,00", ""}});
        } else {
            tablas = tablaXml("dpc2", {{"Tècnic", "Programador", "D", "1", "40", "25,00", "1.000,00", ""}})
                + tablaXml("dcd3", {{"Proves de camp", "D", "", "10", "2.000,00", ""}})
                + tablaXml("dmi2", {{"Sensor", "", "R", "", "1", "500,00", "", ""}})
                + tablaXml("dad2", {{"Material", "R", "", "300,00", "363,00", ""}})
                + tablaXml("dce2", {{"Assessoria", "D", "", "2", "200,00", ""}})
                + tablaXml("dad3", {{QString::fromUtf8("Coordinació"), "R", "", "100,00", ""}})
                + tablaXml("ddv", {{"Web", "", "50,00", ""}}) + tablaXml("daud2", {{"Informe", "", "25,00", ""}});
        }
        anexos += "<anexo><id>" + QString::number(k) + "</id><datos_anexo><campos>" + campos + "</campos><tablas>" + tablas
            + "</tablas></datos_anexo></anexo>";
    }
    const QString anexo = "<anexos>" + anexos + "</anexos>";
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform>DIR19</versionform>"
        "<versionproy>23/07/2019</versionproy><version>1.0</version><hash/><estado>PresentadaM</estado>"
        "<codigoZEVEZ>%1</codigoZEVEZ></cabecera><datos>%2</datos></solicitud>").arg(kCodigo, anexo).toUtf8();
    QDir().mkpath(identidad::carpetaSolicitud(nombre));
    TCrypto().encryptToFile(doc, identidad::ficheroSolicitud(nombre));
    auto form = std::make_unique<form::TFPIC>();
    instalarPartesInertes(*form);
    form->setFormHost(&host);
    form->AbrirSolicitud(nombre);
    completarSolicitud(*form);
    if (empresas > 1)
        for (auto [campo, valor] : {std::pair{"projtipus", "Col·laboratius Empresa + Desenvolupador"}, {"dadgnemp", "2"}})
            vv::DataControl::of(form->registry().widget(QLatin1String(campo)))->setFieldText(QString::fromUtf8(valor));
    for (const vv::PageDesc &p : vv::form::applicationForm().pages)
        for (const vv::ControlDesc &d : p.controls)
            if (paginaIndicadores(p) && d.isDataControl())
                vv::DataControl::of(form->registry().widget(d.name))->setFieldText(QString());
    for (auto [campo, valor] : {std::pair{"soldiaf", "15"}, {"solmesf", "Gener "}, {"solanyof", "2019"}}) // as picked
        vv::DataControl::of(form->registry().widget(QLatin1String(campo)))->setFieldText(QString::fromUtf8(valor));
    for (const char *m : {"altres_mesures", "curriculum"})
        vv::DataControl::of(form->registry().widget(QLatin1String(m)))->setFieldText(QString());
    form->registry().get<vv::TCheckBoxEx>(QStringLiteral("mesura10"))->setChecked(false);
    form->registry().get<vv::TCheckBoxEx>(QStringLiteral("sol4_2"))->setChecked(true); // the measures page prints
    form->registry().get<vv::TCheckBoxEx>(QStringLiteral("sol3_2"))->setChecked(false);
    form->registry().get<vv::TCheckBoxEx>(QStringLiteral("prop2"))->setChecked(true);
    form->registry().get<vv::TCheckBoxEx>(QStringLiteral("prop1"))->setChecked(false);
    for (auto [si, no] : {std::pair{"sol4", "sol3"}, {"sol4_1", "sol3_1"}}) { // de minimis aid, one of each
        form->registry().get<vv::TCheckBoxEx>(QLatin1String(si))->setChecked(true);
        form->registry().get<vv::TCheckBoxEx>(QLatin1String(no))->setChecked(false);
    }
    for (const vv::PageDesc &p : vv::form::applicationForm().pages) // amounts as a user types them; none computed
        for (const vv::ControlDesc &d : p.controls)
            if (d.kind == vv::Kind::Edit && d.alignRight)
                if (vv::DataControl *c = vv::DataControl::of(form->registry().widget(d.name)); c && c->fieldText() == "1")
                    c->setFieldText(d.look == vv::Look::Computed ? QString() : QStringLiteral("2.000,00"));
    const auto filas = [&](const char *grid, const QList<QStringList> &f) {
        vv::GridData &g = *form->registry().gridData(QLatin1String(grid));
        g.setRowCount(int(f.size()) + 1);
        for (int i = 0; i < f.size(); ++i)
            g.setRowCells(i + 1, f[i]);
    };
    filas("act", {{"1", QString::fromUtf8("Disseny del prototip"), "01/01/2020", "31/12/2020", "1", "Descripció", "Prototip"}});
    filas("dpc", {{"Anna Puig", "Directora", "R", "1", "200", "40,00", "8.000,00"},
                  {"Joan Vila", QString::fromUtf8("Tècnic"), "D", "1", "250", "30,00", "7.500,00"}});
    filas("dcd2", {{QString::fromUtf8("Assaigs de seguretat del prototip"), "R", "", "80", "8.000,00"}});
    filas("dmi", {{"Banc de proves", "", "D", "", "1", "5.625,00", ""}});
    for (const char *minimis : {"mem2_6", "mem2_7"})
        filas(minimis, {{"EXP-3", QString::fromUtf8("Títol"), "", "40.000,00", "20.000,00", "0,00", "20.000,00",
                         "01/01/2019", "01/03/2019", "Organisme", ""}});
    filas("aep", {{"CENTRE TECNOLOGIC", "Girona", QString::fromUtf8("Centre tecnològic"), "", "N"}});
    if (cadaGrid) {
        filas("dad", {{"Material", "R", "", "3.200,00", "3.872,00"}});
        filas("dce", {{"Assessorament", "D", "", "40", "6.000,00"}});
        filas("ddg", {{QString::fromUtf8("Gestió del projecte"), "GE", "", "2.000,00", "2.420,00"}});
        filas("dpcp", {{"Marta Soler", "Gestora", "GE", "", "100", "20,00", "2.000,00"}});
        filas("ddv1", {{QString::fromUtf8("Jornada de difusió"), "", "1.500,00"}});
        filas("daud", {{QString::fromUtf8("Informe d'auditoria"), "", "950,00"}});
    }
    vv::form::VaciarGrid(*form->registry().gridData(QStringLiteral("ppp"))); // as answering "No" leaves it
    vv::DataControl::of(form->registry().widget("ruta"))->setFieldText(QString());
    // Saved and opened again as its user does: opening computes every total from its rows.
    form->GuardarSolicitud();
    form.reset();
    auto reabierto = std::make_unique<form::TFPIC>();
    form::instalarPartes(*reabierto);
    reabierto->setFormHost(&host);
    reabierto->AbrirSolicitud(nombre);
    return reabierto;
}

// The pages of `pdftotext -layout`, each as one text.
QStringList textosDePaginas(const QString &pdf)
{
    QStringList r = ejecutar("pdftotext", {"-layout", pdf, "-"}).split('\f');
    r.removeLast(); // a form feed ends every page
    return r;
}

// Only what is there prints, set as a reader expects, in the annex of the one-company application
// `unaEmpresa` makes: a memo's caption only over text, a table without values as its caption
// and one line, no grid under a "No", the declared totals said to be so, the staff amounts under
// the right edge of their caption, a yes/no column in words, the company named on its every page.
void comprobarLoQueHay(const QString &pdf)
{
    SCOPED_TRACE(pdf.toStdString());
    const QStringList paginas = textosDePaginas(pdf);
    const QString todo = paginas.join('\f');
    const auto veces = [&](const QString &t) { return int(todo.count(t)); };
    EXPECT_EQ(veces("Altres mesures"), 1);                 // the unticked box only
    EXPECT_EQ(veces("Breu curriculum vitae"), 0);
    EXPECT_EQ(veces("Observacions Indicadors"), 0);
    EXPECT_EQ(veces("1. Empreses que reben ajudes"), 0);   // the indicators: neither party's rows
    EXPECT_EQ(veces("(2017 a 2023)"), 0); // the indicators' pages never show: nothing while empty
    EXPECT_EQ(veces("Nom del prototip o planta pilot"), 0); // answered "No"
    EXPECT_EQ(veces("Total cost prototips"), 0);
    EXPECT_EQ(veces("El projecte contempla el desenvolupament de prototips"), 1);
    EXPECT_EQ(veces("Ajuts per a les mateixes despeses (annex)"), 0);
    EXPECT_GE(veces(QString::fromUtf8("Totals declarats al full")), 2); // (its caption wraps)
    static const QRegularExpression centre(QStringLiteral("CENTRE TECNOLOGIC .* No\\s*\n"));
    EXPECT_TRUE(centre.match(todo).hasMatch()) << todo.toStdString();

    // The staff amounts, their total and their column's caption share one right edge.
    bool visto = false;
    for (const QList<vvtest::Palabra> &pagina : vvtest::palabrasPorPagina(pdf))
        for (const vvtest::Palabra &p : pagina) {
            if (p.texto != QLatin1String("Directora"))
                continue;
            visto = true;
            double fila = 0, cabecera = 0, total = 0;
            for (const vvtest::Palabra &q : pagina) {
                if (std::abs(q.yMin - p.yMin) < 2)
                    fila = std::max(fila, q.xMax);
                else if (q.yMin < p.yMin && q.yMin > p.yMin - 30)
                    cabecera = std::max(cabecera, q.xMax);
                else if (q.texto == QLatin1String("15.500,00") && q.yMin > p.yMin && q.yMin < p.yMin + 30)
                    total = q.xMax;
            }
            EXPECT_NEAR(fila, cabecera, 1.0);
            EXPECT_NEAR(total, cabecera, 1.0);
        }
    EXPECT_TRUE(visto);

    // From its first page on, every page names the company; none before.
    const QString empresa = QStringLiteral("Entitat participant 1: EMPRESA 1 S.L.");
    const qsizetype primera = paginas.indexOf(QRegularExpression(QStringLiteral("[\\s\\S]*") + QRegularExpression::escape(empresa) + QStringLiteral("[\\s\\S]*")));
    ASSERT_GT(primera, 0);
    for (qsizetype i = 0; i < paginas.size(); ++i)
        EXPECT_EQ(paginas[i].contains(empresa), i >= primera) << "page " << i + 1;
}

TEST_F(Comandos, TheAnnexReadsAsADocument)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    FormHostPrueba hostUna;
    auto una = unaEmpresa(hostUna);
    anexo.GenerarPDF(*una, true, nullptr);
    anexo.GenerarPDFDefinitivo(*una);
    anexo.GenerarPDFDefinitivo(*form);
    ASSERT_EQ(prompter.texts(), QStringList());
    for (const QString &f : {pdf("Una.pdf"), pdf("Prova.pdf")}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(faltasDeLectura(f, true).join('\n').toStdString(), "");
    }
    EXPECT_EQ(faltasDeLectura(pdf("Esborrany_Una.pdf"), false).join('\n').toStdString(), "");
    comprobarLoQueHay(pdf("Una.pdf"));
    comprobarLoQueHay(pdf("Esborrany_Una.pdf"));
    // Two companies: each page of theirs names its own.
    const QStringList prova = textosDePaginas(pdf("Prova.pdf"));
    int nombradas = 0;
    for (const QString &t : prova)
        nombradas += t.contains(QStringLiteral("Entitat participant 1: EMPRESA 1 S.L."))
                   + 2 * t.contains(QStringLiteral("Entitat participant 2: EMPRESA 2 S.L."));
    EXPECT_GE(nombradas, 2 + 2 * 2);
    RecordProperty("one_company_draft_pages", paginas(pdf("Esborrany_Una.pdf")));
    RecordProperty("two_company_final_pages", paginas(pdf("Prova.pdf")));
    std::printf("pages: one-company draft %d, two-company final %d\n", paginas(pdf("Esborrany_Una.pdf")),
                paginas(pdf("Prova.pdf")));
    guardarPaginas(pdf("Esborrany_Una.pdf"), "una-esborrany");
    guardarPaginas(pdf("Una.pdf"), "una-final");
}

// ---- Every printed total against its rows ----

// A text placed on a page by the converter, as `pdftohtml -xml` reads it back, with its font
// (size, face and colour).
struct TextoPdf {
    int pagina = 0, top = 0, left = 0, width = 0, height = 0;
    QString texto;
    QString fuente;
    int derecha() const { return left + width; }
};

QList<TextoPdf> textosPdf(const QString &pdf)
{
    QList<TextoPdf> r;
    static const QRegularExpression pagina(QStringLiteral("<page number=\"(\\d+)\""));
    static const QRegularExpression fuente(QStringLiteral("<fontspec id=\"(\\d+)\" (size=\"[^\"]*\" family=\"[^\"]*\" color=\"[^\"]*\")"));
    static const QRegularExpression texto(QStringLiteral(
        "<text top=\"(-?\\d+)\" left=\"(-?\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\"(?: font=\"(\\d+)\")?[^>]*>(.*)</text>"));
    static const QRegularExpression etiquetas(QStringLiteral("<[^>]*>"));
    int n = 0;
    QHash<QString, QString> fuentes;
    for (const QString &l : ejecutar("pdftohtml", {"-xml", "-i", "-q", "-stdout", pdf}).split('\n')) {
        if (const auto f = fuente.match(l); f.hasMatch())
            fuentes.insert(f.captured(1), f.captured(2));
        if (const auto m = pagina.match(l); m.hasMatch())
            n = m.captured(1).toInt();
        else if (const auto t = texto.match(l); t.hasMatch()) {
            // The draft's watermark is drawn across the page, over whatever table lies there: no
            // figure nor caption of the pages stands that tall.
            if (t.captured(4).toInt() > 60)
                continue;
            QString x = t.captured(6);
            x.remove(etiquetas);
            x.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
            r.push_back({n, t.captured(1).toInt(), t.captured(2).toInt(), t.captured(3).toInt(), t.captured(4).toInt(),
                         x.trimmed(), fuentes.value(t.captured(5))});
        }
    }
    return r;
}

bool esImporte(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    return re.match(t).hasMatch();
}

// Whether `t` opens its page's content: above it only the running lines (page header, the
// company's name), at most two lines.
bool esInicioDePagina(const QList<TextoPdf> &textos, const TextoPdf &t)
{
    QSet<int> lineas;
    for (const TextoPdf &o : textos)
        if (o.pagina == t.pagina && o.top + o.height <= t.top)
            lineas.insert(o.top);
    return lineas.size() <= 2;
}

// The amounts in `total`'s column under the last caption `rotulo` of the page before, down to the
// first text that is no amount (the page's foot).
QList<TextoPdf> filasAntesDelSalto(const QList<TextoPdf> &textos, const TextoPdf &rotulo, const TextoPdf &total)
{
    int desde = -1;
    for (const TextoPdf &t : textos)
        if (t.pagina == rotulo.pagina - 1 && t.texto == rotulo.texto && std::abs(t.left - rotulo.left) <= 2)
            desde = std::max(desde, t.top);
    QList<TextoPdf> debajo;
    if (desde < 0)
        return debajo;
    for (const TextoPdf &t : textos)
        if (t.pagina == rotulo.pagina - 1 && t.top > desde && t.left < total.derecha() && t.derecha() > total.left)
            debajo << t;
    std::sort(debajo.begin(), debajo.end(), [](const TextoPdf &a, const TextoPdf &b) { return a.top < b.top; });
    QList<TextoPdf> filas;
    for (const TextoPdf &t : debajo) {
        if (!esImporte(t.texto))
            break;
        filas << t;
    }
    return filas;
}

// Every line of totals (a caption that begins "Total", amounts beside it) read against the rows
// above it: each amount must be the sum of the amounts over it in its column, up to the column's
// caption; a caption of totals with no amount on its line under a line of amounts is a blank
// total. Each fault is listed with its page.
QStringList totalesQueNoSumanSusFilas(const QList<TextoPdf> &textos, int *comprobados)
{
    QStringList faltas;
    const auto mismaLinea = [](const TextoPdf &a, const TextoPdf &b) {
        return a.pagina == b.pagina && std::abs((a.top + a.height / 2) - (b.top + b.height / 2)) <= a.height / 2;
    };
    for (const TextoPdf &rotulo : textos) {
        if (!rotulo.texto.startsWith(QStringLiteral("Total")))
            continue;
        QList<TextoPdf> importes;
        for (const TextoPdf &t : textos)
            if (mismaLinea(rotulo, t) && t.left > rotulo.left && esImporte(t.texto))
                importes << t;
        const QString donde = QStringLiteral("page %1, \"%2\"").arg(rotulo.pagina).arg(rotulo.texto);
        if (importes.isEmpty()) {
            // The line just above: amounts there and none here is a blank total.
            int arriba = -1;
            for (const TextoPdf &t : textos)
                if (t.pagina == rotulo.pagina && t.top < rotulo.top && !mismaLinea(rotulo, t))
                    arriba = std::max(arriba, t.top);
            for (const TextoPdf &t : textos)
                if (t.pagina == rotulo.pagina && t.top == arriba && esImporte(t.texto) && t.left > rotulo.left) {
                    faltas << donde + ": blank under " + t.texto;
                    break;
                }
            continue;
        }
        for (const TextoPdf &total : importes) {
            QList<TextoPdf> encima;
            for (const TextoPdf &t : textos)
                if (t.pagina == total.pagina && t.top < total.top && !mismaLinea(total, t) && t.left < total.derecha()
                    && t.derecha() > total.left)
                    encima << t;
            std::sort(encima.begin(), encima.end(), [](const TextoPdf &a, const TextoPdf &b) { return a.top > b.top; });
            qint64 suma = 0;
            QStringList filas;
            const TextoPdf *rotuloColumna = nullptr;
            for (const TextoPdf &t : encima) {
                if (!esImporte(t.texto)) {
                    rotuloColumna = &t;
                    break;
                }
                suma += vv::TextoACentimos(t.texto);
                filas << t.texto;
            }
            // A table that runs over a page break repeats its column captions at the top of the
            // next page: its rows before the break count too.
            if (rotuloColumna && esInicioDePagina(textos, *rotuloColumna))
                for (const TextoPdf &t : filasAntesDelSalto(textos, *rotuloColumna, total)) {
                    suma += vv::TextoACentimos(t.texto);
                    filas << t.texto;
                }
            if (filas.isEmpty())
                continue; // a total of its own, not under a column
            ++*comprobados;
            if (vv::CentimosATexto(suma) != total.texto)
                faltas << donde + ": " + total.texto + " under " + filas.join(" + ");
        }
    }
    return faltas;
}

// Another writer's two-company application: the applicant's and both companies' records hold
// rows but none of their totals.
void escribirSinTotales(const QString &nombre, const QString &estado)
{
    const auto empresa = [](int id, const QString &campos, const QString &tablas) {
        return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>").arg(id)
            + campoXml("fitxemnif", QStringLiteral("B0000000%1").arg(id))
            + campoXml("fitxempnom", QStringLiteral("EMPRESA %1 S.L.").arg(id)) + campoXml("fitxempsoltip", "1")
            + campos + "</campos><tablas>" + tablas + "</tablas></datos_anexo></anexo>";
    };
    const QString u1 = empresa(1, campoXml("fsol1", "N") + campoXml("fsol2", "S"),
                               tablaXml("dpc2", {{"Marta", "Enginyera", "R", "1", "1000", "30,00", "30.000,00", ""},
                                                 {"Pere", QString::fromUtf8("Tècnic"), "D", "1", "585", "20,00", "11.700,00", ""}})
                                   + tablaXml("mem2_7", {{"Organisme", "EXP-1", QString::fromUtf8("Títol"), "01/01/2019",
                                                          "150.000,00", "01/03/2019", "120.000,00", "36.000,00",
                                                          "60.000,00", "54.000,00", ""}}));
    const QString u2 = empresa(2, QString(),
                               tablaXml("dpc2", {{"Rosa", "Directora", "R", "1", "1000", "40,00", "40.000,00", ""}})
                                   + tablaXml("dmi2", {{"Banc de proves", "", "D", "", "1", "6.750,00", "", ""}}));
    const QString tablas =
        tablaXml("dpc", {{"Anna", "Directora", "R", "1", "360", "40,00", "14.400,00"},
                         {"Joan", QString::fromUtf8("Tècnic"), "D", "1", "975", "30,00", "29.250,00"},
                         {"Laia", "Becaria", "R", "1", "500", "10,00", "5.000,00"}})
        + tablaXml("ppp", {{"Prototip", "01/2021", "45.000,00", "120.000,00"}, {"Planta", "01/2022", "12.000,00", "60.000,00"}})
        + tablaXml("dce", {{"Assessorament", "R", "", "40", "6.000,00"}})
        + tablaXml("dad", {{"Material", "R", "", "3.200,00"}})
        + tablaXml("mem2_5", {{"Organisme", "EXP-2", QString::fromUtf8("Títol"), "01/01/2019", "80.000,00", "01/03/2019",
                               "40.000,00", "20.000,00", "", "", ""}});
    const QString campos = campoXml("projtipus", QString::fromUtf8("Col·laboratius Empresa + Desenvolupador"))
        + campoXml("solemp", QString::fromUtf8("SOL·LICITANT SL")) + campoXml("sol1", "N") + campoXml("sol2", "S")
        + campoXml("prop1", "S") + campoXml("prop2", "N");
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform>DIR19</versionform>"
        "<versionproy>23/07/2019</versionproy><version>1.0</version><hash/><estado>%5</estado>"
        "<codigoZEVEZ>%1</codigoZEVEZ></cabecera><datos><campos>%2</campos><tablas>%3</tablas><anexos>%4</anexos>"
        "</datos></solicitud>").arg(kCodigo, campos, tablas, u1 + u2, estado).toUtf8();
    QDir().mkpath(identidad::carpetaSolicitud(nombre));
    TCrypto().encryptToFile(doc, identidad::ficheroSolicitud(nombre));
}

// The application without its totals: its final annex prints every total as the sum of its rows, no
// total blank under amounts, and under the summaries what their totals count with no column.
TEST_F(Comandos, EveryPrintedTotalIsTheSumOfItsRows)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("pdftohtml").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    escribirSinTotales("Totals", "PresentadaM");
    form::TFPIC totals;
    form::instalarPartes(totals);
    totals.setFormHost(&host);
    totals.AbrirSolicitud("Totals");

    anexo.GenerarPDFDefinitivo(totals);
    ASSERT_EQ(prompter.texts(), QStringList());
    const QString pdfTotals = pdf("Totals.pdf");
    comprobarAnexo(pdfTotals, anexo.ConstruirFormulariosSinCodigo(totals, false, QString())->numDocumentos());
    int comprobados = 0;
    EXPECT_EQ(totalesQueNoSumanSusFilas(textosPdf(pdfTotals), &comprobados).join('\n').toStdString(), "");
    EXPECT_GE(comprobados, 20);
    QString todo = ejecutar("pdftotext", {pdfTotals, "-"});
    todo.replace('\n', ' ');
    for (const char *nota : {"El total inclou 6.000,00 € de consultoria, sense columna pròpia a la taula.",
                             "El total inclou 3.200,00 € d'altres despeses, sense columna pròpia a la taula."})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(nota))) << nota;
    guardarPaginas(pdfTotals, "totals-final");
}

// The rightmost amount on the line of the first text `rotulo` with amounts beside it below the
// text `titulo` (a page's table heading), or what is missing. A table may run on over a page
// break, so the line is the first after the heading in reading order, on its page or a later one.
QString totalDeLaLinea(const QList<TextoPdf> &textos, const QString &titulo, const QString &rotulo)
{
    const auto titol = std::find_if(textos.begin(), textos.end(), [&](const TextoPdf &t) { return t.texto == titulo; });
    if (titol == textos.end())
        return QStringLiteral("(no \"%1\")").arg(titulo);
    const auto antes = [](const TextoPdf &a, const TextoPdf &b) {
        return a.pagina != b.pagina ? a.pagina < b.pagina : a.top < b.top;
    };
    const TextoPdf *mejor = nullptr;
    const TextoPdf *lineaMejor = nullptr;
    for (const TextoPdf &linea : textos) {
        if (!antes(*titol, linea) || linea.texto != rotulo || (lineaMejor && antes(*lineaMejor, linea)))
            continue;
        for (const TextoPdf &t : textos)
            if (t.pagina == linea.pagina && std::abs(t.top - linea.top) <= linea.height / 2 && esImporte(t.texto)
                && (!mejor || antes(linea, *lineaMejor) || t.left > mejor->left)) {
                mejor = &t;
                lineaMejor = &linea;
            }
    }
    return mejor ? mejor->texto : QStringLiteral("(no \"%1\" with amounts under \"%2\")").arg(rotulo, titulo);
}

// The texts from the first `titulo` on, in reading order.
QList<TextoPdf> desde(const QList<TextoPdf> &textos, const QString &titulo)
{
    const auto t = std::find_if(textos.begin(), textos.end(), [&](const TextoPdf &x) { return x.texto == titulo; });
    QList<TextoPdf> r;
    if (t == textos.end())
        return r;
    for (const TextoPdf &x : textos)
        if (x.pagina > t->pagina || (x.pagina == t->pagina && x.top >= t->top))
            r << x;
    return r;
}

// The places that state the project's total (the first page, the financing table, the project's
// budget and its budget per activity) where it is not `total`, each with what it states there.
QStringList otrosTotalesDelProyecto(const QList<TextoPdf> &textos, const QString &total)
{
    static const std::pair<const char *, const char *> kLugares[] = {
        {"Sol·licitud d'ajut", "Cost subvencionable previst (€)"},
        {"Finançament dels participants", "Totals"},
        {"Pressupost subvencionable del projecte", "Total"},
        {"Pressupost per activitats del projecte", "Totals (€)"}};
    QStringList otros;
    for (const auto &[titulo, rotulo] : kLugares)
        if (const QString dicho = totalDeLaLinea(textos, QString::fromUtf8(titulo), QString::fromUtf8(rotulo)); dicho != total)
            otros << QString::fromUtf8(titulo) + ": " + dicho;
    return otros;
}

// The rows of totals of the breakdown tables (the caption, then an amount per column, the total
// last) whose amounts do not add up to their total, each with its page.
QStringList filasDeTotalesQueNoSuman(const QList<TextoPdf> &textos, int *comprobadas)
{
    QStringList faltas;
    for (const TextoPdf &rotulo : textos) {
        if (!QStringList{"Total", QString::fromUtf8("Total sol·licitant"), "Total participant"}.contains(rotulo.texto))
            continue;
        QList<TextoPdf> importes;
        for (const TextoPdf &t : textos)
            if (t.pagina == rotulo.pagina && std::abs(t.top - rotulo.top) <= rotulo.height / 2 && t.left > rotulo.left
                && esImporte(t.texto))
                importes << t;
        if (importes.size() < 2)
            continue;
        std::sort(importes.begin(), importes.end(), [](const TextoPdf &a, const TextoPdf &b) { return a.left < b.left; });
        qint64 suma = 0;
        QStringList partes;
        for (qsizetype i = 0; i + 1 < importes.size(); ++i) {
            suma += vv::TextoACentimos(importes[i].texto);
            partes << importes[i].texto;
        }
        ++*comprobadas;
        if (vv::CentimosATexto(suma) != importes.last().texto)
            faltas << QStringLiteral("page %1, \"%2\": %3 beside %4")
                          .arg(rotulo.pagina).arg(rotulo.texto, importes.last().texto, partes.join(" + "));
    }
    return faltas;
}

// The one-company application made in the program, with a row in every budget grid of both
// parties, the applicant's dissemination and audit and the company's indirect costs: its draft
// and its final annex print every total as the sum of its rows, the project's total is one
// figure on the first page, in the financing table, in the project's budget and in its budget
// per activity, and the form shows the same figures. (The two-company "Prova" fills every cell
// with "1" to show that every placeholder prints: its totals are no user's.)
TEST_F(Comandos, AnApplicationMadeInTheProgramPrintsEveryTotalAsTheSumOfItsRows)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("pdftohtml").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    FormHostPrueba hostUna;
    auto una = unaEmpresa(hostUna, true);
    // applicant 43.275,00 (its 1.500,00 of dissemination left out), company 17.000,00 with its
    // 4.500,00 of indirect costs
    const QString total = QStringLiteral("60.275,00");
    const auto campo = [&](const char *n) { return vv::DataControl::of(una->registry().widget(QLatin1String(n)))->fieldText(); };
    for (const char *n : {"solinvpre", "fintotal", "totaltot", "total_resumActivitats"})
        EXPECT_EQ(campo(n), total) << n;
    const QString nota = QString::fromUtf8("La difusió del sol·licitant, 1.500,00 €, no forma part del pressupost subvencionable.");
    EXPECT_EQ(una->registry().get<QLabel>(QStringLiteral("lblNotaDifusio"))->text(), nota);
    anexo.GenerarPDF(*una, true, nullptr);
    anexo.GenerarPDFDefinitivo(*una);
    ASSERT_EQ(prompter.texts(), QStringList());
    for (const QString &f : {pdf("Una.pdf"), pdf("Esborrany_Una.pdf")}) {
        SCOPED_TRACE(f.toStdString());
        const QList<TextoPdf> textos = textosPdf(f);
        int comprobados = 0;
        EXPECT_EQ(totalesQueNoSumanSusFilas(textos, &comprobados).join('\n').toStdString(), "");
        EXPECT_GE(comprobados, 30);
        int filas = 0;
        EXPECT_EQ(filasDeTotalesQueNoSuman(textos, &filas).join('\n').toStdString(), "");
        EXPECT_EQ(filas, 3); // the project's, the applicant's and the company's
        EXPECT_EQ(otrosTotalesDelProyecto(textos, total).join('\n').toStdString(), "");
        EXPECT_EQ(totalDeLaLinea(textos, QStringLiteral("Pressupost subvencionable del participant"), QStringLiteral("Total participant")),
                  QStringLiteral("17.000,00"));
        QString todo = ejecutar("pdftotext", {f, "-"});
        todo.replace('\n', ' ');
        EXPECT_TRUE(todo.contains(nota));
        // what the notes count, each by its name
        EXPECT_TRUE(todo.contains(QString::fromUtf8("4.500,00 € de costos indirectes, 700,00 € de difusió i 1.400,00 € d'auditoria")))
            << todo.toStdString();
        EXPECT_FALSE(todo.contains(QString::fromUtf8("de difusió i auditoria")));
    }
    guardarPaginas(pdf("Una.pdf"), "una-totals-final");
    // The company's record stores no indirect total: shown (the first company is, once opened),
    // its pages work it out.
    ASSERT_EQ(una->grid(QStringLiteral("empresaspp"))->Row(), 1);
    const auto pagina = [&](const char *n) {
        return vv::DataControl::of(una->Frame_empresas1()->registry().widget(QLatin1String(n)))->fieldText();
    };
    EXPECT_EQ(pagina("indtotal"), QStringLiteral("4.500,00"));
    EXPECT_EQ(pagina("ea5"), QStringLiteral("17.000,00"));
    // Its budget per activity on screen adds up to that total.
    EXPECT_EQ(pagina("total_resActPar"), QStringLiteral("17.000,00"));
    EXPECT_EQ(pagina("total_indp"), QStringLiteral("4.500,00"));
}

// A collaborative application with two companies, every budget grid of each party filled: the
// project's total is one figure wherever a table states it, each company's total is its own, and
// the annex reads as a document (no heading at a page's foot, no placeholder, no caption without
// its value).
TEST_F(Comandos, ACollaborativeApplicationOfTwoCompaniesStatesOneProjectTotal)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("pdftohtml").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    FormHostPrueba hostDues;
    auto dues = unaEmpresa(hostDues, true, 2);
    // the one-company application's 60.275,00 and the second company's 8.675,00 (its 4.500,00 of
    // indirect costs included)
    const QString total = QStringLiteral("68.950,00");
    const auto campo = [&](const char *n) { return vv::DataControl::of(dues->registry().widget(QLatin1String(n)))->fieldText(); };
    for (const char *n : {"solinvpre", "fintotal", "totaltot", "total_resumActivitats"})
        EXPECT_EQ(campo(n), total) << n;
    anexo.GenerarPDFDefinitivo(*dues);
    ASSERT_EQ(prompter.texts(), QStringList());
    const QString f = pdf("Dues.pdf");
    const QList<TextoPdf> textos = textosPdf(f);
    int comprobados = 0;
    EXPECT_EQ(totalesQueNoSumanSusFilas(textos, &comprobados).join('\n').toStdString(), "");
    int filas = 0;
    EXPECT_EQ(filasDeTotalesQueNoSuman(textos, &filas).join('\n').toStdString(), "");
    EXPECT_EQ(filas, 4); // the project's, the applicant's and each company's
    EXPECT_EQ(otrosTotalesDelProyecto(textos, total).join('\n').toStdString(), "");
    EXPECT_EQ(totalDeLaLinea(textos, QStringLiteral("Entitat participant 1: EMPRESA 1 S.L."), QStringLiteral("Total participant")),
              QStringLiteral("17.000,00"));
    EXPECT_EQ(totalDeLaLinea(textos, QStringLiteral("Entitat participant 2: EMPRESA 2 S.L."), QStringLiteral("Total participant")),
              QStringLiteral("8.675,00"));
    // Each company's budget per activity holds its rows and adds up to the company's total, with
    // the line on what that total counts beyond the columns.
    for (const auto &[k, total] : {std::pair{1, "17.000,00"}, {2, "8.675,00"}}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(totalDeLaLinea(desde(textos, QStringLiteral("Entitat participant %1: EMPRESA %1 S.L.").arg(k)),
                                 QStringLiteral("Pressupost per activitats del participant"), QString::fromUtf8("Totals (€)")),
                  QString::fromLatin1(total));
    }
    QString todo = ejecutar("pdftotext", {f, "-"});
    todo.replace('\n', ' ');
    const QString empresas = todo.mid(todo.indexOf(QStringLiteral("Entitat participant 1: EMPRESA 1 S.L.")));
    EXPECT_TRUE(empresas.contains(QString::fromUtf8("El total inclou 800,00 € de consultoria, 600,00 € de despeses de "
                                                    "gestió, 700,00 € de difusió i 450,00 € d'auditoria, sense columna "
                                                    "pròpia a la taula.")))
        << empresas.toStdString();
    // Neither company is an intermediate body: the pages never ask them about profit.
    EXPECT_FALSE(empresas.contains(QStringLiteral("lucre"))) << empresas.toStdString();
    EXPECT_EQ(faltasDeLectura(f, true).join('\n').toStdString(), "");
    EXPECT_FALSE(ejecutar("pdftotext", {f, "-"}).contains(QRegularExpression(QStringLiteral("#\\w+#"))));
    guardarPaginas(f, "dues-final");
}

// ---- What the collaborative application's annex gives its reader to read ----

// The texts in reading order: page by page, line by line, left to right.
QList<TextoPdf> enOrdenDeLectura(QList<TextoPdf> textos)
{
    std::stable_sort(textos.begin(), textos.end(), [](const TextoPdf &a, const TextoPdf &b) {
        return std::tuple(a.pagina, a.top, a.left) < std::tuple(b.pagina, b.top, b.left);
    });
    return textos;
}

// The section heading under which a reader takes each text `texto` to stand: the last text in
// the headings' font before it (a heading that wraps, read whole). The headings' font is that of
// "Pressupost subvencionable del projecte", which every annex prints as a heading.
QStringList apartadosSobre(const QList<TextoPdf> &ordenados, const QString &texto)
{
    const auto modelo = std::find_if(ordenados.begin(), ordenados.end(), [](const TextoPdf &t) {
        return t.texto == QLatin1String("Pressupost subvencionable del projecte");
    });
    if (modelo == ordenados.end() || modelo->fuente.isEmpty())
        return {QStringLiteral("(no heading to read the headings' font from)")};
    QStringList r;
    QString actual;
    const TextoPdf *anterior = nullptr;
    for (const TextoPdf &t : ordenados) {
        if (t.texto.isEmpty())
            continue;
        if (t.fuente == modelo->fuente)
            actual = anterior && anterior->fuente == modelo->fuente && anterior->pagina == t.pagina
                ? actual + QLatin1Char(' ') + t.texto
                : t.texto;
        else if (t.texto == texto)
            r << actual;
        anterior = &t;
    }
    return r;
}

// The collaborative application "Dues" made in the program, every budget grid of each party
// filled, and its final annex read back.
class ComandosDues : public Comandos {
protected:
    // With `cambiar`, what it changes is saved and the document opened again first.
    QList<TextoPdf> anexoDues(const std::function<void(form::TFPIC &)> &cambiar = {})
    {
        auto dues = unaEmpresa(m_host, true, 2);
        if (cambiar) {
            cambiar(*dues);
            dues->GuardarSolicitud();
            dues = std::make_unique<form::TFPIC>();
            form::instalarPartes(*dues);
            dues->setFormHost(&m_host);
            dues->AbrirSolicitud(QStringLiteral("Dues"));
        }
        anexo.GenerarPDFDefinitivo(*dues);
        EXPECT_EQ(prompter.texts(), QStringList());
        guardarPaginas(pdf("Dues.pdf"), "dues-lectura");
        return enOrdenDeLectura(textosPdf(pdf("Dues.pdf")));
    }
    FormHostPrueba m_host;
};

// Each breakdown's rows stand under the heading that names their table, on the applicant's pages
// and on each company's: never under the heading of the table before it (a company's other
// expenses read as its management costs, the applicant's audit as its management staff).
TEST_F(ComandosDues, EveryBreakdownStandsUnderTheHeadingThatNamesIt)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("pdftohtml").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const QList<TextoPdf> textos = anexoDues();
    static const std::pair<const char *, const char *> kFilas[] = {
        // the applicant's
        {"Assaigs de seguretat del prototip",
         "Desglossament de les despeses de contractació d'activitats de R+D amb centres tecnològics i de recerca"},
        {"Assessorament", "Desglossament de les despeses de consultoria i assessorament"},
        {"Banc de proves", "Despeses d'adquisició d'equipaments i instrumental del projecte"},
        {"Gestió del projecte", "Desglossament de les despeses derivades de la gestió del projecte"},
        {"Marta Soler", "Despeses derivades de la gestió del projecte (Personal)"},
        {"Jornada de difusió", "Desglossament de les despeses de campanyes de comunicació i difusió dels resultats"},
        {"Informe d'auditoria", "Desglossament de les despeses d'auditoria"},
        // the first company's
        {"Enginyera", "Despeses del personal contractat o de nova contractació dedicat al projecte del participant"},
        {"Assaigs externs", "Desglossament de les despeses de contractació d'activitats de R+D del participant"},
        {"Fira", "Desglossament de les despeses de campanyes de comunicació i difusió dels resultats del participant"},
        {"Fungibles", "Desglossament d'altres despeses del participant"},
        {"Equip de mesura", "Despeses d'adquisició d'equipaments i instrumental del participant"},
        // the second company's
        {"Assessoria", "Desglossament de les despeses de consultoria i assessorament del participant"},
        {"Coordinació", "Despeses derivades de la gestió del projecte"},
        {"Informe", "Desglossament de les despeses d'auditoria del participant"},
    };
    QStringList faltas;
    for (const auto &[fila, apartado] : kFilas) {
        const QStringList sobre = apartadosSobre(textos, QString::fromUtf8(fila));
        if (sobre != QStringList{QString::fromUtf8(apartado)})
            faltas << QString::fromUtf8(fila) + " under: " + sobre.join(" | ");
    }
    EXPECT_EQ(faltas.join('\n').toStdString(), "");
}

// The amounts on the line of each text `rotulo` after the text `desde`, left to right, a line
// for each.
QList<QStringList> importesDeLasLineas(const QList<TextoPdf> &ordenados, const QString &desde, const QString &rotulo)
{
    QList<QStringList> r;
    auto it = std::find_if(ordenados.begin(), ordenados.end(), [&](const TextoPdf &t) { return t.texto == desde; });
    for (; it != ordenados.end(); ++it) {
        if (it->texto != rotulo)
            continue;
        QList<TextoPdf> linea;
        for (const TextoPdf &t : ordenados)
            if (t.pagina == it->pagina && std::abs((t.top + t.height / 2) - (it->top + it->height / 2)) <= it->height / 2
                && t.left > it->left && esImporte(t.texto))
                linea << t;
        std::sort(linea.begin(), linea.end(), [](const TextoPdf &a, const TextoPdf &b) { return a.left < b.left; });
        QStringList importes;
        for (const TextoPdf &t : linea)
            importes << t.texto;
        r << importes;
    }
    return r;
}

// The applicant declares an aid for the same costs and two de minimis aids without credit, their
// rows' credit amounts "0,00" and their totals never worked out (another writer's record, or one
// from before the totals were kept): opened again, the annex prints every total of each line of
// totals, "0,00" included, as the companies' do.
TEST_F(ComandosDues, EveryTotalOfADeclarationPrintsItsFigure)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("pdftohtml").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const QList<TextoPdf> textos = anexoDues([](form::TFPIC &f) {
        f.registry().get<vv::TCheckBoxEx>(QStringLiteral("sol1"))->setChecked(false);
        f.registry().get<vv::TCheckBoxEx>(QStringLiteral("sol2"))->setChecked(true);
        vv::GridData &g = *f.registry().gridData(QStringLiteral("mem2_5"));
        g.setRowCells(1, {"Organisme", "EXP-2", QString::fromUtf8("Títol"), "01/01/2019", "80.000,00", "01/03/2019",
                          "40.000,00", "20.000,00", "0,00", "0,00", ""});
        for (const char *n : {"mem2_5_11_4", "mem2_5_11_6", "mem2_5_11_7", "mem2_5_11_8", "mem2_5_11_9", "mem2_6_11_2",
                              "mem2_6_11_3", "mem2_6_11_4", "mem2_6_11_5", "mem2_7_11_2", "mem2_7_11_3", "mem2_7_11_4",
                              "mem2_7_11_5"})
            vv::DataControl::of(f.registry().widget(QLatin1String(n)))->setFieldText(QString());
    });
    EXPECT_EQ(importesDeLasLineas(textos, QString::fromUtf8("Declaració d'altres ajuts per als mateixos costos"),
                                  QStringLiteral("Totals (€)"))
                  .value(0),
              (QStringList{"80.000,00", "40.000,00", "20.000,00", "0,00", "0,00"}));
    const QStringList minimis = {"40.000,00", "20.000,00", "0,00", "20.000,00"};
    EXPECT_EQ(importesDeLasLineas(textos, QString::fromUtf8("Sol·licitud d'ajut"), QStringLiteral("Totals declarats al full")),
              (QList<QStringList>{minimis, minimis}));
}

// The captions of the rows of the budget under the heading `titulo`, in printed order: the texts
// in the column of its first row's caption, down to the caption `ultima`; in `despues`, the words
// that follow that last row (its amounts left out).
QStringList filasDelPresupuesto(const QList<TextoPdf> &ordenados, const QString &titulo, const QString &ultima,
                                QString *despues = nullptr)
{
    QStringList r;
    auto it = std::find_if(ordenados.begin(), ordenados.end(), [&](const TextoPdf &t) { return t.texto == titulo; });
    it = std::find_if(it, ordenados.end(), [](const TextoPdf &t) { return t.texto == QLatin1String("Personal propi i contractat"); });
    if (it == ordenados.end())
        return {QStringLiteral("(no budget under \"%1\")").arg(titulo)};
    const int izquierda = it->left;
    for (; it != ordenados.end() && r.value(r.size() - 1) != ultima; ++it)
        if (std::abs(it->left - izquierda) <= 2)
            r << it->texto;
    QStringList siguen;
    for (; it != ordenados.end() && siguen.size() < 3; ++it)
        if (!esImporte(it->texto))
            siguen << it->texto;
    if (despues)
        *despues = siguen.join(' ');
    return r;
}

// The project's budget names the dissemination it counts by whose it is, the participants'
// (700,00 + 50,00); the applicant's 1.500,00, left out, is said so under the applicant's budget as
// under the project's; and the applicant's budget lists its rows in the project budget's order.
TEST_F(ComandosDues, TheBudgetsSayWhoseDisseminationTheyCount)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("pdftohtml").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const QList<TextoPdf> textos = anexoDues();
    EXPECT_EQ(totalDeLaLinea(textos, QStringLiteral("Pressupost subvencionable del projecte"),
                             QStringLiteral("Difusió dels participants")),
              QStringLiteral("750,00"));
    const QString nota = QString::fromUtf8("La difusió del sol·licitant, 1.500,00 €, no forma part del pressupost subvencionable.");
    QString trasProyecto, trasSolicitante;
    const QStringList proyecto = filasDelPresupuesto(textos, QStringLiteral("Pressupost subvencionable del projecte"),
                                                     QStringLiteral("Total"), &trasProyecto);
    const QStringList solicitante = filasDelPresupuesto(textos, QString::fromUtf8("Pressupost subvencionable del sol·licitant"),
                                                        QString::fromUtf8("Total sol·licitant"), &trasSolicitante);
    EXPECT_TRUE(trasProyecto.startsWith(nota)) << trasProyecto.toStdString();
    EXPECT_TRUE(trasSolicitante.startsWith(nota)) << trasSolicitante.toStdString();
    QStringList comunes;
    for (const QString &f : proyecto)
        if (solicitante.contains(f))
            comunes << f;
    QStringList deSolicitante;
    for (const QString &f : solicitante)
        if (proyecto.contains(f))
            deSolicitante << f;
    EXPECT_GE(comunes.size(), 9) << solicitante.join(" / ").toStdString();
    EXPECT_EQ(deSolicitante, comunes);
}

// The same application once the program has stored it, each company saved from its pages: its
// totals agree with its rows, so opening it again changes neither its file nor its annex.
TEST_F(Comandos, ADocumentMadeInTheProgramKeepsItsFileAndItsAnnex)
{
    escribirSinTotales("Desada", QString());
    const auto texto = [] { return TCrypto().decryptFile(identidad::ficheroSolicitud("Desada")); };
    const auto paginasAnexo = [&](form::TFPIC &f) {
        QList<QByteArray> r;
        const auto paquete = anexo.ConstruirFormulariosSinCodigo(f, false, QString());
        for (int i = 0; i < paquete->numDocumentos(); ++i)
            r << paquete->documento(i)->texto();
        return r;
    };
    QByteArray guardado;
    QList<QByteArray> anexoGuardado;
    {
        form::TFPIC desada;
        form::instalarPartes(desada);
        desada.setFormHost(&host);
        desada.AbrirSolicitud("Desada");
        desada.partes().empresas().Mostrada().preguntar = false;
        for (int fila : {1, 2}) {
            desada.grid(QStringLiteral("empresaspp"))->click(fila);
            desada.partes().empresas().GuardarEmpresa(true);
        }
        desada.GuardarSolicitud();
        guardado = texto();
        anexoGuardado = paginasAnexo(desada);
    }
    ASSERT_TRUE(guardado.contains("<nombre>Imp2</nombre><valor>41.700,00</valor>"));
    form::TFPIC otraVez;
    form::instalarPartes(otraVez);
    otraVez.setFormHost(&host);
    otraVez.AbrirSolicitud("Desada");
    EXPECT_TRUE(otraVez.SinCambios());
    EXPECT_TRUE(paginasAnexo(otraVez) == anexoGuardado);
    otraVez.GuardarSolicitud();
    EXPECT_EQ(texto(), guardado);
    EXPECT_EQ(prompter.texts(), QStringList());
}

TEST_F(Comandos, ReadOnlyOutputWithTheRealTools)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    // An output that cannot be replaced: a folder stands where the PDF should be.
    QDir().mkpath(pdf("Prova.pdf") + "/dins");
    anexo.GenerarPDFDefinitivo(*form);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith(
        error("Comprovi que l'arxiu\r\"" + pdf("Prova.pdf") + "\"\rno estiga sent utilitzat.")))
        << prompter.texts().first().toStdString();
    EXPECT_TRUE(QFileInfo(pdf("Prova.pdf") + "/dins").isDir());
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
    EXPECT_TRUE(abridor.abiertos.isEmpty());
}

// The system's words for a full disk, which the user never reads: the tools and the PDF library
// say their failures in them.
QString palabrasDiscoPle()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

// The annex made with the real tools while the disk of the tools' work folder or of the output's
// folder is full, at every step in turn: from the pages' own files up to the room a whole run
// takes, a few KB more at each try, so that the disk fills at the pages, the merged file, the
// stamped output or the report's append. Each failure tells the user in Catalan that the disk
// of that folder is full, naming it, and leaves nothing of the run there; the first try with
// room enough makes the annex.
class ComandosDiscoPleReal : public Comandos, public ::testing::WithParamInterface<const char *> {};

TEST_P(ComandosDiscoPleReal, AFullDiskUnderTheToolsOrTheOutputIsSaidInCatalanWithItsFolder)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    vvtest::DiscoPle disco(8 * 1024);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString plena = carpeta.path() + "/" + GetParam();
    ASSERT_TRUE(QDir(plena).removeRecursively());
    ASSERT_TRUE(QFile::link(disco.path(), plena));
    const QStringList antes = disco.contingut();
    const bool trabajo = plena.endsWith("temporals");

    for (const bool borrador : {false, true}) {
        const QString salida = pdf(borrador ? "Esborrany_Prova.pdf" : "Prova.pdf");
        // Below the pages' own files the program's first writes fail, as another test shows.
        qint64 paginasKb = 0;
        if (trabajo) {
            const auto paquete = borrador ? anexo.ConstruirFormularios(*form, true, QString())
                                          : anexo.ConstruirFormulariosSinCodigo(*form, false, QString());
            for (int i = 0; i < paquete->numDocumentos(); ++i)
                paginasKb += paquete->xmlDocumento(i).size();
            paginasKb /= 1024;
        }
        int fallos = 0;
        for (qint64 lliures = paginasKb;; lliures += 16) {
            SCOPED_TRACE(QStringLiteral("%1 KB free, draft %2").arg(lliures).arg(borrador).toStdString());
            ASSERT_LT(lliures, 4 * 1024) << "never made";
            prompter.clear();
            disco.omplir(lliures);
            anexo.GenerarPDF(*form, borrador, nullptr);
            disco.alliberar();
            if (prompter.texts().isEmpty()) {
                EXPECT_TRUE(QFile::exists(salida));
                EXPECT_EQ(abridor.abiertos.size(), 1);
                break;
            }
            ++fallos;
            ASSERT_EQ(prompter.texts().size(), 1);
            const QString text = prompter.texts().first();
            EXPECT_TRUE(text.startsWith(error(QString()))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8("El disc on es troba la carpeta \"") + plena
                                      + QString::fromUtf8("\" és ple.")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(palabrasDiscoPle())) << text.toStdString();
            // Nor the name of a work file of the run.
            EXPECT_FALSE(text.contains(QRegularExpression("temp([0-9]+|Total)|comunicacion"))) << text.toStdString();
            EXPECT_EQ(disco.contingut(), antes);
            EXPECT_FALSE(QFile::exists(salida));
            EXPECT_TRUE(abridor.abiertos.isEmpty());
            EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
        }
        EXPECT_GT(fallos, 2);
        QFile::remove(salida);
        abridor.abiertos.clear();
    }
}

// The work folder is never reached through a link (a full disk under it is ComandosDiscoPle's,
// with the whole program folder on it).
INSTANTIATE_TEST_SUITE_P(Carpetes, ComandosDiscoPleReal, ::testing::Values("PDF"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return vvtest::nombreCaso(i.index, QString::fromLatin1(i.param).section('/', -1));
                         });

} // namespace

namespace {

// The submitted package's first page, converted by the real tools: its barcode picture reads
// back as the application code and the control code.
TEST_F(Comandos, SubmissionBarcodeReadsBack)
{
    if (!hayHerramientas() || QStandardPaths::findExecutable("zbarimg").isEmpty())
        GTEST_SKIP() << "no Java runtime, converter tools, poppler or zbar";
    std::unique_ptr<TXMLTFORMS> envio = anexo.ConstruirFormularios(*form, false, kCodigo);
    TXMLTFORMS pagina1;
    pagina1.anadirDocumento(envio->documento(0)->texto());
    const QString salida = pdf("envio.pdf");
    pagina1.generarPDF(QStandardPaths::findExecutable("java"), carpeta.path() + "/java/", salida, false, "VEVERIVOV " + kCodigo);
    guardarPaginas(salida, "envio");
    ejecutar("pdfimages", {"-f", "1", "-l", "1", "-j", salida, carpeta.path() + "/img"});
    QStringList imagenes = QDir(carpeta.path()).entryList({"img-*"}, QDir::Files);
    ASSERT_EQ(imagenes.size(), 1);
    // zbar wants a quiet zone: pad the picture with white.
    QImage img(carpeta.path() + "/" + imagenes.first());
    QImage marco(img.width() + 40, img.height() + 40, QImage::Format_RGB32);
    marco.fill(Qt::white);
    QPainter(&marco).drawImage(20, 20, img);
    ASSERT_TRUE(marco.save(carpeta.path() + "/marco.png"));
    EXPECT_EQ(ejecutar("zbarimg", {"-q", "--raw", carpeta.path() + "/marco.png"}).trimmed(), "DIR19-" + kCodigo);
}

} // namespace

namespace {

TEST(InstalarAnexo, EveryNewFormGetsTheAnnexPart)
{
    vvtest::TempProgramFolder carpeta;
    vv::annex::instalarAnexo();
    std::unique_ptr<vv::form::TFPIC> f(vv::form::CrearFPIC());
    EXPECT_NO_THROW(f->parteAnexo());
    EXPECT_NE(dynamic_cast<vv::annex::AnexoPIC *>(&f->parteAnexo()), nullptr);
}

} // namespace

namespace {

// The annex on a nearly full disk: its first work file does not fit. The user is told the disk
// is full, nothing of the run is left, and once there is room the same annex is made.
TEST(ComandosDiscoPle, AnAnnexOnAFullDiskSaysSoLeavesNothingAndIsMadeOnceThereIsRoom)
{
    vvtest::DiscoPle disco(24 * 1024);
    if (!disco.ok())
        GTEST_SKIP() << "cannot mount a small file system here";
    vvtest::TempTemporaryFolder temporal;
    vv::setProgramFolder(disco.path());
    prepararCarpetaAnexo(disco.path());
    vvtest::FakePrompter prompter;
    ExportacionFija exportacion;
    AbridorFalso abridor;
    setExportacionDades(&exportacion);
    setAbridorPdf(&abridor);
    FormHostPrueba host;
    auto form = abrirProva(host);
    AnexoPIC anexo;
    const QString pdf = disco.path() + "/PDF/Prova.pdf";
    const QStringList antes = disco.contingut();

    for (const qint64 lliures : {qint64(4), qint64(40), qint64(68)}) {
        SCOPED_TRACE(lliures);
        prompter.clear();
        disco.omplir(lliures);
        vvtest::FakeProcessRunner runner;
        anexo.GenerarPDFDefinitivo(*form);
        ASSERT_EQ(prompter.texts().size(), 1);
        const QString text = prompter.texts().first();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("Formulari No Generat\rS'ha produït el següent error: No s'han pogut "
                                                      "escriure els fitxers de treball de l'annex.\nEl disc on es troba "
                                                      "la carpeta \"")
                                    + disco.path() + "/java/temporals\" "))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression("temp([0-9]+|Total)|comunicacion"))) << text.toStdString();
        EXPECT_FALSE(text.contains("No space left on device")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("és ple"))) << text.toStdString();
        EXPECT_TRUE(runner.requests().isEmpty());
        EXPECT_EQ(disco.contingut(), antes);
        EXPECT_TRUE(abridor.abiertos.isEmpty());
        disco.alliberar();
    }

    prompter.clear();
    vvtest::FakeProcessRunner runner;
    runner.queueExit(0, [](const ProcessRequest &r) {
        vv::writeFileAtomically(r.arguments.at(4), R"(<?xml version="1.0" encoding="UTF-8"?><comApp><response><state>0</state></response></comApp>)");
    });
    runner.queueExit(0, [](const ProcessRequest &r) { vv::writeFileAtomically(r.arguments.at(5), "%PDF merged"); });
    runner.queueExit(0, [](const ProcessRequest &r) { vv::writeFileAtomically(r.arguments.at(r.arguments.size() - 2), "%PDF final"); });
    anexo.GenerarPDFDefinitivo(*form);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(vv::readWholeFile(pdf), QByteArray("%PDF final"));
    EXPECT_EQ(abridor.abiertos.size(), 1);

    form.reset();
    setExportacionDades(nullptr);
    setAbridorPdf(nullptr);
    vv::setProgramFolder({});
}

} // namespace
