#include "annex/comandos.h"
#include "annex/entornoanexo.h"
#include "annex/construir.h"
#include "core/atomicfile.h"
#include "core/programfolder.h"
#include "core/widgets/controls.h"
#include "core/fileutil.h"
#include "core/vverror.h"
#include "core/processrunner.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/xmltree.h"
#include "form/crearfpic.h"
#include "form/description.h"
#include "form/tfpic.h"
#include "core/identidad.h"

#include "common/discople.h"
#include "common/fakeprocessrunner.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/documentoempresas.h"
#include "common/formulariocompleto.h"
#include "common/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace vv;
using namespace vv::annex;

namespace {

using namespace vvtest;

class Comandos : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepararCarpetaAnexo(carpeta.path());
        setExportacionDades(&exportacion);
        setAbridorPdf(&abridor);
        form = abrirProva(host);
    }
    void TearDown() override
    {
        form.reset();
        setExportacionDades(nullptr);
        setAbridorPdf(nullptr);
        // Whatever happened, the document's data lies on disk only in the specified outputs.
        EXPECT_EQ(vvtest::marcasEnClaro({carpeta.path(), temporal.path()}, {kNifMarca, kMemoriaMarca}), QStringList());
    }
    QString pdf(const QString &n) const { return carpeta.path() + "/PDF/" + n; }
    QStringList restos() const
    {
        QStringList r = QDir(carpeta.path() + "/java/temporals").entryList(QDir::Files);
        r += QDir(carpeta.path() + "/Plantillas").entryList({"*.xml"}, QDir::Files);
        r += QDir(carpeta.path() + "/java").entryList({"*_t.xtf"}, QDir::Files);
        r += QDir(carpeta.path() + "/PDF").entryList({"*.part", "*.txt"}, QDir::Files);
        return r;
    }
    QString error(const QString &t) const { return "Formulari No Generat\rS'ha produït el següent error: " + t; }

    vvtest::TempTemporaryFolder temporal;
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    ExportacionFija exportacion;
    AbridorFalso abridor;
    FormHostPrueba host;
    std::unique_ptr<form::TFPIC> form;
    AnexoPIC anexo;
};

TEST_F(Comandos, MissingTemplateNamesTheFirstInCheckOrder)
{
    vvtest::FakeProcessRunner runner;
    QFile::remove(carpeta.path() + "/Plantillas/VEVERIVOV19_formularimateixes_pag9-15.bd");
    anexo.GenerarPDFDefinitivo(*form);
    QFile::remove(carpeta.path() + "/Plantillas/VEVERIVOV19_formulariempresa_pag12-14-2.bd");
    anexo.GenerarPDF(*form, true, nullptr);
    EXPECT_EQ(prompter.texts(), QStringList({error("la plantilla 'VEVERIVOV19_formularimateixes_pag9-15.bd' no existeix."),
                                             error("la plantilla 'VEVERIVOV19_formulariempresa_pag12-14-2.bd' no existeix.")}));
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
                                + QString::fromUtf8("El fitxer '") + informe + QString::fromUtf8("' no existeix."))});
    EXPECT_TRUE(runner.requests().isEmpty());
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

TEST_F(Comandos, NotInstalledFailsLoudly)
{
    form::TFPIC sinAnexo;
    EXPECT_THROW(sinAnexo.GenerarPDFDefinitivo(), VvError);
}

// ---- With the real Java runtime and our converter tools ----

bool hayJava()
{
    return QFile::exists(QStringLiteral(VV_BUILD_DIR "/app/java/pdfConv.jar"))
        && !QStandardPaths::findExecutable("java").isEmpty() && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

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
    if (!hayJava())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const int documentos = anexo.ConstruirFormulariosSinCodigo(*form, false, QString())->numDocumentos();

    QElapsedTimer reloj;
    reloj.start();
    anexo.GenerarPDFDefinitivo(*form);
    const qint64 msFinal = reloj.elapsed();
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

    QElapsedTimer jvm;
    jvm.start();
    ejecutar("java", {"-version"});
    const qint64 msJvm = jvm.elapsed();
    RecordProperty("final_annex_ms", int(msFinal));
    RecordProperty("bare_jvm_ms", int(msJvm));
    std::printf("final annex: %lld ms; bare JVM start: %lld ms\n", msFinal, msJvm);
    guardarPaginas(pdf("Prova.pdf"), "final");
    guardarPaginas(pdf("Esborrany_Prova.pdf"), "esborrany");
}

// A presented document written by another program: the applicant's fields are mostly absent and
// each company record stores only a few fields and one table.
TEST_F(Comandos, SparseDocumentWithTheRealTools)
{
    if (!hayJava())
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

// An application of one company made as a user makes it: the applicant, the project, an
// activity, two staff rows, an R+D contract, an equipment row and one participant company.
std::unique_ptr<form::TFPIC> unaEmpresa(FormHostPrueba &host)
{
    QString campos;
    QString grupoAnterior;
    for (const vv::PageDesc &p : vv::form::companyPages().pages)
        for (const vv::ControlDesc &d : p.controls) {
            if (!d.isDataControl() || !d.visible || d.kind == vv::Kind::Memo)
                continue;
            QString v = d.alignRight ? QStringLiteral("1.500,00") : QStringLiteral("Dada");
            if (d.kind == vv::Kind::Check) { // the first answer of each question
                v = d.group != grupoAnterior ? "S" : "N";
                grupoAnterior = d.group;
            }
            if (d.name == "fitxempsoltip")
                v = "1";
            if (d.name == "fitxempnom")
                v = QStringLiteral("EMPRESA 1 S.L.");
            campos += campoXml(d.name, v);
        }
    const QString anexo = "<anexos><anexo><id>1</id><datos_anexo><campos>" + campos + "</campos><tablas>"
        + tablaXml("dpc2", {{"Tècnica", "Enginyera", "R", "1", "100", "25,00", "2.500,00"}})
        + "</tablas></datos_anexo></anexo></anexos>";
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform>DIR19</versionform>"
        "<versionproy>23/07/2019</versionproy><version>1.0</version><hash/><estado>PresentadaM</estado>"
        "<codigoZEVEZ>%1</codigoZEVEZ></cabecera><datos>%2</datos></solicitud>").arg(kCodigo, anexo).toUtf8();
    QDir().mkpath(identidad::carpetaSolicitud("Una"));
    TCrypto().encryptToFile(doc, identidad::ficheroSolicitud("Una"));
    auto form = std::make_unique<form::TFPIC>();
    instalarPartesInertes(*form);
    form->setFormHost(&host);
    form->AbrirSolicitud("Una");
    completarSolicitud(*form);
    for (const vv::PageDesc &p : vv::form::applicationForm().pages) // amounts as the form writes them
        for (const vv::ControlDesc &d : p.controls)
            if (d.kind == vv::Kind::Edit && d.alignRight)
                if (vv::DataControl *c = vv::DataControl::of(form->registry().widget(d.name)); c && c->fieldText() == "1")
                    c->setFieldText(QStringLiteral("2.000,00"));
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
    // The grids' totals, as their row dialogs keep them.
    for (auto [campo, valor] : {std::pair{"Imp2", "15.500,00"}, {"Imp3", "8.000,00"}, {"Imp6", "5.625,00"}})
        vv::DataControl::of(form->registry().widget(QLatin1String(campo)))->setFieldText(QLatin1String(valor));
    // The budget's summaries of these rows, as the budget writes them.
    const QStringList directos = {QString::fromUtf8("Costos directes"), "15.500,00", "8.000,00", "5.625,00", "0,00",
                                  "0,00", "0,00", "0,00", "", "29.125,00"};
    filas("gridResActSol", {directos});
    filas("gridResumActivitats", {directos});
    filas("dsp", {{QString::fromUtf8("Sol·licitant"), "15.500,00", "8.000,00", "0,00", "0,00", "0,00", "0,00",
                   "0,00", "5.625,00", "29.125,00"},
                  {"EMPRESA 1 S.L.", "2.500,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "2.500,00"}});
    vv::DataControl::of(form->registry().widget("ruta"))->setFieldText(QString());
    return form;
}

TEST_F(Comandos, TheAnnexReadsAsADocument)
{
    if (!hayJava())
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
    RecordProperty("one_company_draft_pages", paginas(pdf("Esborrany_Una.pdf")));
    RecordProperty("two_company_final_pages", paginas(pdf("Prova.pdf")));
    std::printf("pages: one-company draft %d, two-company final %d\n", paginas(pdf("Esborrany_Una.pdf")),
                paginas(pdf("Prova.pdf")));
    guardarPaginas(pdf("Esborrany_Una.pdf"), "una-esborrany");
    guardarPaginas(pdf("Una.pdf"), "una-final");
}

TEST_F(Comandos, ReadOnlyOutputWithTheRealTools)
{
    if (!hayJava())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    // An output the stamper cannot replace: a folder stands where the PDF should be written.
    QDir().mkpath(pdf("Prova.pdf") + ".part");
    anexo.GenerarPDFDefinitivo(*form);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.texts().first(),
              error("Comprovi que l'arxiu\r'" + pdf("Prova.pdf") + "'\rno estiga sent utilitzat."));
    EXPECT_TRUE(QDir(carpeta.path() + "/java/temporals").entryList(QDir::Files).isEmpty());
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
    if (!hayJava())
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
            EXPECT_TRUE(text.contains(QString::fromUtf8("El disc on es troba la carpeta '") + plena
                                      + QString::fromUtf8("' és ple.")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(palabrasDiscoPle())) << text.toStdString();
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

INSTANTIATE_TEST_SUITE_P(Carpetes, ComandosDiscoPleReal, ::testing::Values("PDF", "java/temporals"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return vvtest::nombreCaso(i.index, QString::fromLatin1(i.param).section('/', -1));
                         });

} // namespace

namespace {

// The submitted package's first page, converted by the real tools: its barcode picture reads
// back as the application code and the control code.
TEST_F(Comandos, SubmissionBarcodeReadsBack)
{
    if (!hayJava() || QStandardPaths::findExecutable("zbarimg").isEmpty())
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
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("Formulari No Generat\rS'ha produït el següent error: No es pot crear el fitxer \"")))
            << text.toStdString();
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
