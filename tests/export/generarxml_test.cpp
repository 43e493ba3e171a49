/*
 * Tests of the export built from an application. GenerarXML writes xml_envio.xml into the program
 * folder and returns its bytes; ConstruirDades only builds the bytes. Input comes from
 * FuentePrueba fixtures (texts, check marks, grid rows and stored anexo records). The result is
 * parsed back with leer and read with valor, hijos and en, using zero-based paths such as
 * "projecte/empreses/empresa[1]/nom", where empresa[0] is the applicant. Golden tests compare
 * whole exports byte by byte and run xmllint against esquemaXsd; the other tests check one rule
 * each through exportar, which also checks that the result fits the table.
 */
#include "export/generarxml.h"

#include "common/fixturadades.h"
#include "common/testsupport.h"
#include "core/programfolder.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "export/dadesnode.h"
#include "export/esquemadades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace vv;
using namespace vv::exportacion;
using namespace vvtest;

namespace {

// For example, rutaEmpresa(1, "nom") gives "projecte/empreses/empresa[1]/nom"; with no rest, no
// trailing slash is added.
QString rutaEmpresa(int i, const QString &resto = {})
{
    return QStringLiteral("projecte/empreses/empresa[%1]").arg(i) + (resto.isEmpty() ? QString() : QLatin1Char('/') + resto);
}

// The applicant of the fixture with the two companies, a "pag" record between them.
void conDosEmpresas(FuentePrueba &f)
{
    // The first record (id "1") is built with true and type "4". Later tests read such a record as
    // one with a work centre and as an "organisme intermedi".
    solicitanteCompleto(f);
    f.anadirAnexo(QStringLiteral("1"), camposParticipante(1, true, QStringLiteral("4")), tablasParticipante(1));
    // A "pag" record between the two companies; its fitxempnom must not turn it into a company, so
    // exports of this fixture hold three empresa (the applicant and two participants).
    f.anadirAnexo(QStringLiteral("pag1"), {{QStringLiteral("fitxempnom"), QStringLiteral("no")}}, {});
    Campos segunda = camposParticipante(2, false, QStringLiteral("1"));
    // The three persons are one, in different letter case.
    poner(segunda, QStringLiteral("fitxempsenyor"), QStringLiteral("Pere Gil"));
    poner(segunda, QStringLiteral("fitxemppersocon"), QStringLiteral("PERE GIL"));
    poner(segunda, QStringLiteral("fitxempConTecnic"), QStringLiteral("pere gil"));
    // fsol2 and fsol4 set to "N" mean the second participant declares neither kind of aid.
    poner(segunda, QStringLiteral("fsol2"), QStringLiteral("N"));
    poner(segunda, QStringLiteral("fsol4"), QStringLiteral("N"));
    // An empty territory text makes this participant's dimensioter "-".
    poner(segunda, QStringLiteral("dimensio_par"), QString());
    f.anadirAnexo(QStringLiteral("2"), segunda, tablasParticipante(2));
}

// The applicant without its work centre and aids, another size, type and territory; the
// stored companies are not exported because none is declared.
void sinCentro(FuentePrueba &f)
{
    solicitanteCompleto(f);
    // Unchecking pj2 drops the work centre, sol2 and sol4 drop the aids, and the rest change the
    // answers that depend on those marks.
    for (const char *m : {"pj2", "sol2", "sol4", "sol7", "lopd", "innovacio_si", "ep1"})
        f.marcar(QLatin1String(m), false);
    // An empty ruta leaves only the application form in docs.
    f.textos[QStringLiteral("ruta")] = QString();
    // A declared count of 0 keeps the stored record below out of the export.
    f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("0");
    f.textos[QStringLiteral("dadesmida")] = QStringLiteral("organisme intermedi");
    f.textos[QStringLiteral("dadesgdimensio")] = QString();
    f.textos[QStringLiteral("projtipus")] = u8("Col·laboratius Empresa + Desenvolupador Economia Circular");
    f.textos[QStringLiteral("dadespersocont")] = QStringLiteral("anna puig soler");
    f.textos[QStringLiteral("dadesiae")] = QString();
    // An empty capital grid still gives one blank accionista.
    f.filas(QStringLiteral("GridCapital"), {});
    f.anadirAnexo(QStringLiteral("1"), camposParticipante(1, true, QStringLiteral("4")), tablasParticipante(1));
}

// nombre is the golden file's base name and the instance's test name; preparar fills the fixture.
struct Golden {
    const char *nombre;
    void (*preparar)(FuentePrueba &);
};

class GoldenTest : public ::testing::TestWithParam<Golden> {};

// Searches the PATH; the result is empty when xmllint is not installed.
QString xmllint()
{
    return QStandardPaths::findExecutable(QStringLiteral("xmllint"));
}

// Runs xmllint with args and waits up to 60 seconds. Standard output and standard error are merged
// into salida so a failure can print them.
int ejecutar(const QStringList &args, QString *salida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xmllint(), args);
    p.waitForFinished(60000);
    *salida = QString::fromUtf8(p.readAll());
    // Returns xmllint's exit code, or -1 when the process did not end normally, so a crash never
    // counts as success (0).
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Byte-identical to the golden file (VV_REGENERAR_GOLDEN=1 rewrites it), readable by xmllint,
// valid against the schema's XSD, no empty leaf, every `refdoc` "-", and "xml_envio.xml"
// holds the same bytes for its owner only.
TEST_P(GoldenTest, ExportMatchesItsGoldenFile)
{
    // The temporary program folder receives xml_envio.xml, and carpeta.read reads it back.
    TempProgramFolder carpeta;
    FuentePrueba f;
    GetParam().preparar(f);
    const QByteArray bytes = GenerarXML(f);

    const QString golden = dataPath(QStringLiteral("export/%1.xml").arg(QLatin1String(GetParam().nombre)));
    // When regenerating, the new bytes are written before the comparison below, so that comparison
    // passes in that run and only the other checks still test anything.
    if (qEnvironmentVariableIsSet("VV_REGENERAR_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    // Compared as std::string so that a mismatch prints both texts.
    EXPECT_EQ(bytes.toStdString(), in.readAll().toStdString());

    EXPECT_EQ(carpeta.read(QStringLiteral("xml_envio.xml")), bytes);
    // Every group and other permission bit; the written file must carry none of them.
    const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(rutaXmlEnvio()).permissions() & otros, QFileDevice::Permissions());

    const XmlDocument doc = leer(bytes);
    EXPECT_EQ(erroresEsquema(*doc.root()), QStringList());
    int refdocs = 0;
    // Every child of docs must hold refdoc "-", and at least one doc must exist, so an empty list
    // cannot pass.
    for (const XmlElement *d : en(doc, QStringLiteral("projecte/docs"))->elements()) {
        EXPECT_EQ(d->find(QStringLiteral("refdoc"))->text(), QStringLiteral("-"));
        ++refdocs;
    }
    EXPECT_GE(refdocs, 1);

    // An assertion, so a machine without xmllint fails here instead of skipping the schema checks.
    ASSERT_FALSE(xmllint().isEmpty()) << "xmllint (libxml2-utils) is needed";
    const QString xsd = carpeta.file(QStringLiteral("dades.xsd"));
    // file gives the path, and write stores the XSD produced by esquemaXsd there for xmllint to
    // read.
    carpeta.write(QStringLiteral("dades.xsd"), esquemaXsd());
    QString salida;
    // The first run checks only that the file is well-formed XML; the second also validates it
    // against the XSD. xmllint's output is shown on failure.
    EXPECT_EQ(ejecutar({QStringLiteral("--noout"), rutaXmlEnvio()}, &salida), 0) << salida.toStdString();
    EXPECT_EQ(ejecutar({QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, rutaXmlEnvio()}, &salida), 0)
        << salida.toStdString();
}

// The name generator uses nombre, so each instance is named after its golden file.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest,
                         ::testing::Values(Golden{"amb_centre_i_dues_empreses", conDosEmpresas},
                                           Golden{"sense_centre", sinCentro}),
                         [](const auto &info) { return std::string(info.param.nombre); });

// The XSD is strict enough to catch what the table forbids.
TEST(EsquemaXsdTest, SchemaRefusesAnEmptyLeafAndAnUnknownElement)
{
    TempProgramFolder carpeta;
    ASSERT_FALSE(xmllint().isEmpty());
    carpeta.write(QStringLiteral("dades.xsd"), esquemaXsd());
    // Each document breaks exactly one rule the table enforces: an empty leaf, an unknown element,
    // or a leaf given twice.
    const struct {
        const char *nombre;
        QByteArray xml;
    } casos[] = {
        {"empty leaf", "<?xml version=\"1.0\"?><dades><projecte><sap></sap></projecte></dades>"},
        {"unknown", "<?xml version=\"1.0\"?><dades><projecte><nom>x</nom></projecte></dades>"},
        {"leaf twice", "<?xml version=\"1.0\"?><dades><projecte><sap>-</sap><sap>-</sap></projecte></dades>"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        carpeta.write(QStringLiteral("x.xml"), c.xml);
        QString salida;
        // Any nonzero exit code counts as a refusal.
        EXPECT_NE(ejecutar({QStringLiteral("--noout"), QStringLiteral("--schema"),
                            carpeta.file(QStringLiteral("dades.xsd")), carpeta.file(QStringLiteral("x.xml"))},
                           &salida),
                  0);
    }
}

XmlDocument exportar(const FuentePrueba &f)
{
    // ConstruirDades builds the bytes without writing any file, so these tests need no program
    // folder.
    const QByteArray bytes = ConstruirDades(f);
    XmlDocument doc = leer(bytes);
    // Every test that exports through this helper also checks that its result fits the table.
    EXPECT_EQ(erroresEsquema(*doc.root()), QStringList());
    return doc;
}

// ---- Project ----

TEST(GenerarXMLTest, ProjectLeavesInOrder)
{
    FuentePrueba f;
    solicitanteCompleto(f);
    const XmlDocument doc = exportar(f);
    // hijos returns the child names in document order; this is the fixed schema order of projecte,
    // with the docs and empreses collections last.
    EXPECT_EQ(hijos(doc, QStringLiteral("projecte")),
              QString("codipls titolproj titolprojcast titolprojang datasol nemp iniciproj fiproj "
                      "tipusproj tipussol modalitat codisic ambitestrat tecnologia importsol "
                      "costprevist sap cdti inicontract entcol comunitat breudesc docs empreses")
                  .split(' '));
    // valor reads the parsed text, in which the exported CR LF line ends come back as LF, as XML
    // parsers normalize them.
    EXPECT_EQ(valor(doc, "projecte/breudesc"), u8("Primera línia\nSegona\nTercera amb control"));
}

TEST(GenerarXMLTest, ProjectTypeAndDocuments)
{
    // projtipus is matched exactly: a lower-case spelling gives "-", and only a non-empty ruta
    // adds the second document.
    const struct {
        const char *projtipus;
        const char *ruta;
        const char *tipusproj;
        int docs;
    } casos[] = {
        {"Col·laboratius Empresa + Desenvolupador", "memoria.pdf", "Conjunt", 2},
        {"Col·laboratius Empresa + Desenvolupador Economia Circular", "", "Conjunt economia circular", 1},
        {"Individuals", "", "-", 1},
        {"col·laboratius empresa + desenvolupador", "", "-", 1},
        {"", "x", "-", 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.projtipus);
        FuentePrueba f;
        f.textos[QStringLiteral("projtipus")] = u8(c.projtipus);
        f.textos[QStringLiteral("ruta")] = u8(c.ruta);
        // These fixtures skip solicitanteCompleto; an unset dadgnemp still exports nemp as "0".
        const XmlDocument doc = exportar(f);
        EXPECT_EQ(valor(doc, "projecte/tipusproj"), u8(c.tipusproj));
        ASSERT_EQ(hijos(doc, "projecte/docs").size(), c.docs);
        // The application form is always the first document; the annex is the second and exists
        // only when ruta is set.
        EXPECT_EQ(valor(doc, "projecte/docs/doc[0]/tipdoc"), u8("Imprès Sol·licitud"));
        if (c.docs == 2) {
            EXPECT_EQ(valor(doc, "projecte/docs/doc[1]/tipdoc"), u8("Annex sol·licitud"));
        }
        EXPECT_EQ(valor(doc, "projecte/nemp"), QStringLiteral("0"));
    }
}

// ---- Applicant ----

TEST(GenerarXMLTest, ApplicantLeavesInOrderWithAndWithoutWorkCentre)
{
    // Both branches must give the same leaf order; only the source of some values changes.
    for (bool centro : {true, false}) {
        SCOPED_TRACE(centro);
        FuentePrueba f;
        solicitanteCompleto(f);
        f.marcar(QStringLiteral("pj2"), centro);
        const XmlDocument doc = exportar(f);
        EXPECT_EQ(hijos(doc, rutaEmpresa(0)),
                  QString("tipusparticip nom nif adreca cp municipi comarca adrecaproj cpproj "
                          "municipiproj comarcaproj sigla tipusempresa midaempresa email telfmobil "
                          "web telefon fax anyfund cnae activitat iae altresajutssol ajutsminimis "
                          "autoritzacio lopd notificacions seguretatsalut darrerextancat facturacio "
                          "pressupost plantilla valoractiu despesard facturaciointernacional "
                          "departamentinnovacio animlucre dimensioter contractpub normambient "
                          "datanormamb declambient resolexempcio normcontaminacio xarxanatura "
                          "distribcapital contactes altresajuts fases")
                      .split(' '));
        // Expected texts such as "dadesnom_2" name the field that feeds each leaf under
        // solicitanteCompleto's data. With a work centre, nom is the centre's name followed by the
        // applicant's in parentheses.
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "nom")), centro ? QStringLiteral("dadesnom_2 (solemp)") : QStringLiteral("solemp"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "adreca")), QStringLiteral("dadesdirecc"));
        // adreca always comes from the applicant's address, while adrecaproj, comarcaproj, cnae
        // and activitat switch to the work centre's fields when pj2 is checked.
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "adrecaproj")), centro ? QStringLiteral("dadesdirecc_2") : QStringLiteral("dadesdirecc"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "comarcaproj")), centro ? QStringLiteral("dadescomarca_1") : QStringLiteral("dadescomarca"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "cnae")), centro ? QStringLiteral("dadescnae_1") : QStringLiteral("dadescnae"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "activitat")), centro ? QStringLiteral("dadesact1_1") : QStringLiteral("dadesact1"));
        // Kept as the agency reads it.
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "seguretatsalut")), QStringLiteral("-"));
        // The applicant's single phase has both its name and its year set to "2018".
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "fases/fase/nomfase")), QStringLiteral("2018"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "fases/fase/anyfase")), QStringLiteral("2018"));
    }
}

TEST(GenerarXMLTest, SizeRule)
{
    // Only the exact lower-case names map to codes, and empty gives "-". Any other text is passed
    // through unchanged, so "Petita" stays "Petita".
    const std::pair<const char *, const char *> casos[] = {
        {"petita", "PE"}, {"mitjana", "ME"}, {"micro", "MI"}, {"gran", "GR"},
        {"organisme intermedi", "OI"}, {"", "-"}, {"Petita", "Petita"}, {"altre", "altre"}};
    for (const auto &[mida, esperado] : casos) {
        SCOPED_TRACE(mida);
        FuentePrueba f;
        f.textos[QStringLiteral("dadesmida")] = QLatin1String(mida);
        // dadesact and ep1 are set so that valoractiu and animlucre can be checked to stay the
        // same for every size.
        f.textos[QStringLiteral("dadesact")] = QStringLiteral("123");
        f.marcar(QStringLiteral("ep1"));
        const XmlDocument doc = exportar(f);
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "midaempresa")), QLatin1String(esperado));
        // Whatever its size, the applicant's budget, assets and profit answer stay the same.
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "pressupost")), QStringLiteral("-"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "valoractiu")), QStringLiteral("123"));
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "animlucre")), QStringLiteral("S"));
    }
}

TEST(GenerarXMLTest, TerritoryRuleForApplicantAndParticipant)
{
    // Only the three exact texts map to "01", "02" and "03", and empty gives "-". Any other text,
    // including a shorter or lower-case one, leaves dimensioter out; valor then returns
    // "<absent>".
    const std::pair<const char *, const char *> casos[] = {
        {"Grans zones urbanes (densament poblades > 50.000)", "01"},
        {"Petites zones urbanes (mitjanament poblades > 5.000)", "02"},
        {"Zones rurals (poc poblades)", "03"},
        {"", "-"},
        {"Zones rurals", "<absent>"},
        {"zones rurals (poc poblades)", "<absent>"}};
    for (const auto &[texto, esperado] : casos) {
        SCOPED_TRACE(texto);
        FuentePrueba f;
        f.textos[QStringLiteral("dadesgdimensio")] = QLatin1String(texto);
        // With one participant declared, the single record is exported as empresa[1] with the same
        // territory text, so one rule is checked for both.
        f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
        Campos c = camposParticipante(1, false, QStringLiteral("0"));
        poner(c, QStringLiteral("dimensio_par"), QLatin1String(texto));
        f.anadirAnexo(QStringLiteral("1"), c, tablasParticipante(1));
        const XmlDocument doc = exportar(f);
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "dimensioter")), QLatin1String(esperado));
        EXPECT_EQ(valor(doc, rutaEmpresa(1, "dimensioter")), QLatin1String(esperado));
    }
}

// The five cases of the contact table, for the applicant (from the form) and for a
// participant (from its record), with the names compared after upper-casing only.
TEST(GenerarXMLTest, ContactCases)
{
    // s, p and t feed the applicant's solnombre, dadespersocont and dadesConTecnic and the
    // participant's fitxempsenyor, fitxemppersocon and fitxempConTecnic.
    struct Caso {
        const char *nombre;
        const char *s, *p, *t;
        // Per contact: tipuscont, contemail, representant.
        QList<QStringList> contactos;
    };
    const QString tia = u8("Contacte tècnic i administratiu");
    const QString ta = QStringLiteral("Contacte administratiu");
    const QString tt = u8("Contacte tècnic");
    // Names are equal only after upper-casing. For example, "rep is admin" merges s and p into one
    // administrative contact that is the representative and has email "-", and adds a separate
    // technical contact. The trailing blank in "trailing blank differs" makes p a person of its
    // own.
    const Caso casos[] = {
        {"all one", "Anna Puig", "ANNA PUIG", "anna puig", {{tia, "REP@x", "S"}}},
        {"accented case", "Àngel Ñúñez", "ÀNGEL ÑÚÑEZ", "àngel ñúñez", {{tia, "REP@x", "S"}}},
        {"rep is admin", "Anna Puig", "anna puig", "Marta Roca", {{ta, "-", "S"}, {tt, "TEC@x", "N"}}},
        {"rep is technical", "Anna Puig", "Joan Vila", "ANNA PUIG", {{tt, "REP@x", "S"}, {ta, "-", "N"}}},
        {"admin is technical", "Anna Puig", "Joan Vila", "joan vila", {{"-", "REP@x", "S"}, {tia, "TEC@x", "N"}}},
        {"all different", "Anna Puig", "Joan Vila", "Marta Roca", {{"-", "REP@x", "S"}, {ta, "-", "N"}, {tt, "TEC@x", "N"}}},
        {"trailing blank differs", "Anna Puig", "Anna Puig ", "Anna Puig", {{tt, "REP@x", "S"}, {ta, "-", "N"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        FuentePrueba f;
        f.textos[QStringLiteral("solnombre")] = u8(c.s);
        f.textos[QStringLiteral("dadespersocont")] = u8(c.p);
        f.textos[QStringLiteral("dadesConTecnic")] = u8(c.t);
        f.textos[QStringLiteral("dadescorreoreplegal")] = QStringLiteral("REP@x");
        f.textos[QStringLiteral("dadesEmailTecnic")] = QStringLiteral("TEC@x");
        f.textos[QStringLiteral("dadesreplegal")] = QStringLiteral("REP");
        f.textos[QStringLiteral("dadescarrec")] = QStringLiteral("Gerent");
        f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
        Campos campos = camposParticipante(1, false, QStringLiteral("0"));
        poner(campos, QStringLiteral("fitxempsenyor"), u8(c.s));
        poner(campos, QStringLiteral("fitxemppersocon"), u8(c.p));
        poner(campos, QStringLiteral("fitxempConTecnic"), u8(c.t));
        poner(campos, QStringLiteral("fitxempemailrepresentant"), QStringLiteral("REP@x"));
        poner(campos, QStringLiteral("fitxempemailtecnic"), QStringLiteral("TEC@x"));
        // The participant record has no tables; contacts come only from its fields.
        f.anadirAnexo(QStringLiteral("1"), campos, {});
        const XmlDocument doc = exportar(f);
        // e 0 is the applicant, read from the form, and e 1 is the participant, read from its
        // record; the same names must give the same contacts.
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e == 0 ? "applicant" : "participant");
            const QString base = rutaEmpresa(e, QStringLiteral("contactes"));
            ASSERT_EQ(hijos(doc, base).size(), c.contactos.size());
            for (int i = 0; i < c.contactos.size(); ++i) {
                const QString k = base + QStringLiteral("/contacte[%1]/").arg(i);
                EXPECT_EQ(valor(doc, k + "tipuscont"), c.contactos[i][0]);
                EXPECT_EQ(valor(doc, k + "contemail"), c.contactos[i][1]);
                EXPECT_EQ(valor(doc, k + "representant"), c.contactos[i][2]);
                // Only the first contact carries carrec: the applicant's dadescarrec, or the
                // participant's fitxempcarrec. Later contacts have no carrec element.
                EXPECT_EQ(valor(doc, k + "carrec"), i == 0 ? (e == 0 ? QStringLiteral("Gerent") : QStringLiteral("fitxempcarrec.1"))
                                                           : QStringLiteral("<absent>"));
                // Contacts after the first export their NIF as "-".
                if (i > 0) {
                    EXPECT_EQ(valor(doc, k + "contnif"), QStringLiteral("-"));
                }
            }
        }
    }
}

TEST(GenerarXMLTest, ApplicantTechnicalContactIsTrimmed)
{
    FuentePrueba f;
    solicitanteCompleto(f);
    const XmlDocument doc = exportar(f);
    // contacte[2] is the third contact, the technical one; its full name must come out without
    // surrounding blanks.
    const QString k = rutaEmpresa(0, "contactes/contacte[2]/");
    EXPECT_EQ(valor(doc, k + "contnomcomplet"), QStringLiteral("Marta Roca Font"));
    EXPECT_EQ(valor(doc, k + "contnom"), QStringLiteral("Marta"));
    EXPECT_EQ(valor(doc, k + "tipuscont"), u8("Contacte tècnic"));
}

TEST(GenerarXMLTest, CapitalRowsAreNeverSkipped)
{
    // With no capital rows, a single accionista is still exported with all four leaves "-".
    FuentePrueba f; // an empty capital grid: its blank row
    XmlDocument doc = exportar(f);
    ASSERT_EQ(hijos(doc, rutaEmpresa(0, "distribcapital")), QStringList{"accionista"});
    for (const char *leaf : {"dcnom", "dcplantilla", "dcfacturacio", "dcpercent"})
        EXPECT_EQ(valor(doc, rutaEmpresa(0, "distribcapital/accionista/") + leaf), QStringLiteral("-"));
}

TEST(GenerarXMLTest, ApplicantAids)
{
    // esperado holds, per exported aid, mateixprojaj, costprevistaj and costsubvenaj joined by
    // spaces.
    const struct {
        const char *nombre;
        bool sol2, sol4;
        Filas mem25, mem26;
        QStringList esperado; // mateixprojaj costprevistaj costsubvenaj per aid
    } casos[] = {
        {"none", false, false, {{"O", "E"}}, {{"M"}}, {}},
        {"same project, empty grid", true, false, {}, {}, {"S - -"}},
        {"same project rows", true, false, {{"O", "E1", "T", "d", "10", "c", "20"}, {"O2"}}, {}, {"S 10 20", "S - -"}},
        {"de minimis with and without grant date",
         false, true, {}, {{"M1", "T", "x", "30", "", "", "", "", "01/01/2018"}, {"M2", "T", "x", "40"}},
         {"N - 30", "N 40 -"}},
        {"both, same project first", true, true, {{"O", "E", "", "", "5"}}, {{"M", "", "", "6"}}, {"S 5 -", "N 6 -"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FuentePrueba f;
        f.marcar(QStringLiteral("sol2"), c.sol2);
        f.marcar(QStringLiteral("sol4"), c.sol4);
        f.filas(QStringLiteral("mem2_5"), c.mem25);
        f.filas(QStringLiteral("mem2_6"), c.mem26);
        const XmlDocument doc = exportar(f);
        QStringList obtenido;
        const QStringList ayudas = hijos(doc, rutaEmpresa(0, "altresajuts"));
        for (int i = 0; i < ayudas.size(); ++i) {
            const QString k = rutaEmpresa(0, QStringLiteral("altresajuts/altreajut[%1]/").arg(i));
            obtenido << valor(doc, k + "mateixprojaj") + " " + valor(doc, k + "costprevistaj") + " "
                    + valor(doc, k + "costsubvenaj");
            // Every aid carries all 14 leaves, filled or "-".
            EXPECT_EQ(hijos(doc, k).size(), 14);
        }
        EXPECT_EQ(obtenido, c.esperado);
        // Without any aid, the altresajuts element is left out entirely.
        if (c.esperado.isEmpty()) {
            EXPECT_EQ(en(doc, rutaEmpresa(0, "altresajuts")), nullptr);
        }
    }
}

// The sixteen `catcon` of a phase, in order, each with the details of its own row type only,
// none when its total is empty or "0,00".
TEST(GenerarXMLTest, BudgetOfApplicantAndParticipant)
{
    // The applicant's totals are read from form texts named after the total plus "sol"; a
    // participant's come from its record field with the bare name.
    FuentePrueba f;
    conDosEmpresas(f);
    const XmlDocument doc = exportar(f);
    const char *conceptos[] = {"Despeses de personal", "Col·laboracions externes R+D",
                               "Col·laboracions externes", "Adquisició d'equipaments"};
    const char *categorias[] = {"Recerca", "Desenvolupament", "Recerca ane", "Desenvolupament ane"};
    const char *tipos[] = {"R", "D", "R (ane)", "D (ane)"};
    const char *prefijos[] = {"dpc", "dcd2", "dce", "dmi"};
    const char *prefijosPar[] = {"dpc2", "dcd3", "dce2", "dmi2"};
    const char *totales[] = {"persrecerca", "persdesen", "persrecercaane", "persdesenane",
                             "colrecerca", "coldesen", "colrecercaane", "coldesenane",
                             "colextrecerca", "colextdesen", "colextrecercaane", "colextdesenane",
                             "adqrecerca", "adqdesen", "adqrecercaane", "adqdesenane"};
    // For each catcon i, the category is categorias[i % 4] and the concept conceptos[i / 4]. For
    // example, i = 6 is "Col·laboracions externes R+D", "Recerca ane", total colrecercaane.
    for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(e);
        const QString fase = rutaEmpresa(e, "fases/fase/");
        EXPECT_EQ(valor(doc, fase + "nomfase"), e == 0 ? QStringLiteral("2018") : QStringLiteral("2019"));
        EXPECT_EQ(valor(doc, fase + "anyfase"), e == 0 ? QStringLiteral("2018") : QStringLiteral("2019"));
        ASSERT_EQ(hijos(doc, fase + "pressupost").size(), 16);
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            const QString k = fase + QStringLiteral("pressupost/catcon[%1]/").arg(i);
            EXPECT_EQ(valor(doc, k + "categoria"), QLatin1String(categorias[i % 4]));
            EXPECT_EQ(valor(doc, k + "concepte"), u8(conceptos[i / 4]));
            QString total;
            if (e == 0) {
                total = f.textos.value(QLatin1String(totales[i]) + QStringLiteral("sol"));
            } else {
                for (const auto &[n, v] : camposParticipante(e, false, QString()))
                    if (n == QLatin1String(totales[i]))
                        total = v;
            }
            // An empty total and "0,00" are treated alike: the cost is exported as "0,00" and no
            // detallscostos exists.
            const bool cero = total.isEmpty() || total == QLatin1String("0,00");
            EXPECT_EQ(valor(doc, k + "costsubvenprevist"), cero ? QStringLiteral("0,00") : total);
            const QStringList detalles = hijos(doc, k + "detallscostos");
            if (cero) {
                EXPECT_EQ(en(doc, k + "detallscostos"), nullptr);
                continue;
            }
            // One row of each type; the participant's second "R" row has no name.
            ASSERT_EQ(detalles.size(), 1);
            // The expected row name is the grid name, plus ".e" for a participant, followed by the
            // row type and "c0". For example, e = 2 and i = 6 give "dcd3.2 R (ane) c0".
            const QString prefijo = QLatin1String(e == 0 ? prefijos[i / 4] : prefijosPar[i / 4])
                + (e == 0 ? QString() : QStringLiteral(".%1").arg(e));
            const QString d = k + "detallscostos/detallcost/";
            const QString nombreFila = prefijo + QLatin1Char(' ') + QLatin1String(tipos[i % 4]) + QStringLiteral(" c0");
            // Personnel rows put the name in detallnom; every other concept puts it in descdetall.
            EXPECT_EQ(valor(doc, d + (i / 4 == 0 ? "detallnom" : "descdetall")), nombreFila);
            // Each detallcost always has its 8 leaves.
            EXPECT_EQ(hijos(doc, d).size(), 8);
        }
    }
}

TEST(GenerarXMLTest, BudgetEdgeCases)
{
    FuentePrueba f;
    // Column 2 holds each row's type, which decides the catcon the row belongs to.
    f.filas(QStringLiteral("dpc"), {{"P1", "C", "R"}, {"P2", "C", "R (ane)"}});
    f.textos[QStringLiteral("persrecercasol")] = QStringLiteral("0,00");      // rows, but zero
    f.textos[QStringLiteral("persrecercaanesol")] = QStringLiteral("1,00");   // only the ane row
    f.textos[QStringLiteral("persdesensol")] = QStringLiteral("2,00");        // no matching row
    f.textos[QStringLiteral("adqdesenanesol")] = QStringLiteral("16,00");
    const XmlDocument doc = exportar(f);
    const QString p = rutaEmpresa(0, "fases/fase/pressupost/");
    // catcon[0] (Recerca personnel) has a row but a zero total, so it gets no details; catcon[1]
    // has a total but no "D" row, so its details are left out as well.
    EXPECT_EQ(valor(doc, p + "catcon[0]/costsubvenprevist"), QStringLiteral("0,00"));
    EXPECT_EQ(en(doc, p + "catcon[0]/detallscostos"), nullptr);
    EXPECT_EQ(valor(doc, p + "catcon[1]/costsubvenprevist"), QStringLiteral("2,00"));
    EXPECT_EQ(en(doc, p + "catcon[1]/detallscostos"), nullptr);
    EXPECT_EQ(hijos(doc, p + "catcon[2]/detallscostos").size(), 1);
    EXPECT_EQ(valor(doc, p + "catcon[2]/detallscostos/detallcost/detallnom"), QStringLiteral("P2"));
    // catcon[15] is the last combination: equipment, "Desenvolupament ane".
    EXPECT_EQ(valor(doc, p + "catcon[15]/costsubvenprevist"), QStringLiteral("16,00"));
    EXPECT_EQ(valor(doc, p + "catcon[15]/categoria"), QStringLiteral("Desenvolupament ane"));
    // Leaves not in this concept's detail columns are left out of the catcon.
    EXPECT_EQ(en(doc, p + "catcon[0]/pais"), nullptr);
    EXPECT_EQ(en(doc, p + "catcon[0]/unitats"), nullptr);
}

// Each grid gets one row c0 to c6 with its type placed in the column that grid reads it from. The
// three expected strings show which column feeds each detail leaf, concept by concept.
TEST(GenerarXMLTest, DetailColumnsPerConcept)
{
    FuentePrueba f;
    const QStringList fila = {"c0", "c1", "c2", "c3", "c4", "c5", "c6"};
    for (const char *g : {"dpc", "dcd2", "dmi"}) {
        QStringList r = fila;
        // dcd2 keeps its row type in column 1; dpc and dmi keep it in column 2.
        r[QLatin1String(g) == QLatin1String("dcd2") ? 1 : 2] = QStringLiteral("R");
        f.filas(QLatin1String(g), {r});
    }
    for (const char *t : {"persrecercasol", "colrecercasol", "adqrecercasol"})
        f.textos[QLatin1String(t)] = QStringLiteral("1,00");
    const XmlDocument doc = exportar(f);
    // Lists each detallcost leaf as name=value in document order.
    const auto detalle = [&](int catcon) {
        QStringList v;
        const QString d = rutaEmpresa(0, QStringLiteral("fases/fase/pressupost/catcon[%1]/detallscostos/detallcost").arg(catcon));
        for (const QString &h : hijos(doc, d))
            v << h + "=" + valor(doc, d + "/" + h);
        return v.join(' ');
    };
    // catcon 0 is personnel Recerca; catcon 4 and catcon 12 are the first categories of
    // collaborations R+D and of equipment.
    EXPECT_EQ(detalle(0), "detallnom=c0 descdetall=- detallimportambiva=- detallimport=c6 carrec=c1 costhora=c5 hores=c4 detallact=c3");
    EXPECT_EQ(detalle(4), "detallnom=- descdetall=c0 detallimportambiva=- detallimport=c4 carrec=- costhora=- hores=c3 detallact=-");
    EXPECT_EQ(detalle(12), "detallnom=- descdetall=c0 detallimportambiva=- detallimport=c5 carrec=c1 costhora=- hores=c4 detallact=c3");
}

TEST(GenerarXMLTest, DeclaredParticipantsDecideWhetherRecordsAreExported)
{
    // dadgnemp is read as an integer, while nemp repeats the text as entered ("+2" stays "+2"). A
    // positive count exports every stored record, even when fewer are declared ("1" gives 3
    // empresa); empty, zero or negative exports the applicant only.
    const struct {
        const char *dadgnemp;
        const char *nemp;
        int empresas;
    } casos[] = {{"", "0", 1}, {"0", "0", 1}, {"2", "2", 3}, {"1", "1", 3}, {"-3", "-3", 1}, {"+2", "+2", 3}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dadgnemp);
        FuentePrueba f;
        f.textos[QStringLiteral("dadgnemp")] = QLatin1String(c.dadgnemp);
        f.anadirAnexo(QStringLiteral("1"), camposParticipante(1, false, QStringLiteral("0")), tablasParticipante(1));
        f.anadirAnexo(QStringLiteral("2"), camposParticipante(2, false, QStringLiteral("0")), tablasParticipante(2));
        const XmlDocument doc = exportar(f);
        EXPECT_EQ(valor(doc, "projecte/nemp"), QLatin1String(c.nemp));
        EXPECT_EQ(hijos(doc, "projecte/empreses").size(), c.empresas);
    }
}

// ---- Participants ----

TEST(GenerarXMLParticipantesTest, SizeDecidesBudgetAssetsAndProfit)
{
    // The participant's type code gives its size code. "4" (OI) puts fitxempact into pressupost
    // and answers animlucre "S"; every other code puts it into valoractiu. Unknown codes pass
    // through as they are, and an empty one gives "-".
    const struct {
        const char *tipo, *mida, *pressupost, *valoractiu, *animlucre;
    } casos[] = {
        {"4", "OI", "fitxempact.1", "-", "S"},
        {"1", "PE", "-", "fitxempact.1", "-"},
        {"0", "MI", "-", "fitxempact.1", "-"},
        {"2", "ME", "-", "fitxempact.1", "-"},
        {"3", "GR", "-", "fitxempact.1", "-"},
        {"-1", "-1", "-", "fitxempact.1", "-"},
        {"", "-", "-", "fitxempact.1", "-"},
        {"abc", "abc", "-", "fitxempact.1", "-"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        FuentePrueba f;
        f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
        f.anadirAnexo(QStringLiteral("1"), camposParticipante(1, false, QLatin1String(c.tipo)), {});
        const XmlDocument doc = exportar(f);
        EXPECT_EQ(valor(doc, rutaEmpresa(1, "midaempresa")), QLatin1String(c.mida));
        EXPECT_EQ(valor(doc, rutaEmpresa(1, "pressupost")), QLatin1String(c.pressupost));
        EXPECT_EQ(valor(doc, rutaEmpresa(1, "valoractiu")), QLatin1String(c.valoractiu));
        EXPECT_EQ(valor(doc, rutaEmpresa(1, "animlucre")), QLatin1String(c.animlucre));
    }
}

TEST(GenerarXMLParticipantesTest, RecordsInOrderPagSkippedWorkCentreFields)
{
    FuentePrueba f;
    conDosEmpresas(f);
    const XmlDocument doc = exportar(f);
    ASSERT_EQ(hijos(doc, "projecte/empreses").size(), 3);
    // A participant has the applicant's leaves plus empresapublica, which comes right after
    // seguretatsalut.
    EXPECT_EQ(hijos(doc, rutaEmpresa(1)),
              QString("tipusparticip nom nif adreca cp municipi comarca adrecaproj cpproj "
                      "municipiproj comarcaproj sigla tipusempresa midaempresa email telfmobil "
                      "web telefon fax anyfund cnae activitat iae altresajutssol ajutsminimis "
                      "autoritzacio lopd notificacions seguretatsalut empresapublica darrerextancat "
                      "facturacio pressupost plantilla valoractiu despesard facturaciointernacional "
                      "departamentinnovacio animlucre dimensioter contractpub normambient "
                      "datanormamb declambient resolexempcio normcontaminacio xarxanatura "
                      "distribcapital contactes altresajuts fases")
                  .split(' '));
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "tipusparticip")), QStringLiteral("Participant"));
    // The first record has a work centre, so nom, adrecaproj and cnae come from its _2 and _1
    // fields; the second uses its own address and activity.
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "nom")), QStringLiteral("fitxempdadesnom_2.1 (fitxempnom.1)"));
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "adrecaproj")), QStringLiteral("fitxempdadesdirecc_2.1"));
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "cnae")), QStringLiteral("fitxempdadescnae_1.1"));
    EXPECT_EQ(valor(doc, rutaEmpresa(2, "nom")), QStringLiteral("fitxempnom.2"));
    EXPECT_EQ(valor(doc, rutaEmpresa(2, "adrecaproj")), QStringLiteral("fitxempdirecc.2"));
    EXPECT_EQ(valor(doc, rutaEmpresa(2, "activitat")), QStringLiteral("fitxempact1.2"));
    EXPECT_EQ(valor(doc, rutaEmpresa(2, "contactes/contacte/tipuscont")), u8("Contacte tècnic i administratiu"));
    // The first is an "organisme intermedi": its stored shareholders are no answer of its type.
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "distribcapital/accionista/dcnom")), QStringLiteral("-"));
    EXPECT_EQ(valor(doc, rutaEmpresa(2, "distribcapital/accionista/dcnom")), QStringLiteral("Soci 2"));
    for (int e = 1; e <= 2; ++e) {
        // These three leaves are "-" for every participant.
        EXPECT_EQ(valor(doc, rutaEmpresa(e, "seguretatsalut")), QStringLiteral("-"));
        EXPECT_EQ(valor(doc, rutaEmpresa(e, "empresapublica")), QStringLiteral("-"));
        EXPECT_EQ(valor(doc, rutaEmpresa(e, "ajutsminimis")), QStringLiteral("-"));
    }
}

// "codiexpaj tipusregimaj" of each aid exported for the first participant.
QStringList ayudasExportadas(const XmlDocument &doc)
{
    QStringList ayudas;
    // The number of aids is the number of children of the first participant's altresajuts, or 0
    // when that element is absent.
    const int n = int(hijos(doc, rutaEmpresa(1, "altresajuts")).size());
    for (int i = 0; i < n; ++i) {
        const QString k = rutaEmpresa(1, QStringLiteral("altresajuts/altreajut[%1]/").arg(i));
        ayudas << valor(doc, k + "codiexpaj") + " " + valor(doc, k + "tipusregimaj");
    }
    return ayudas;
}

// A participant's aids: every declared row of the same-costs table (also one without a file
// number), and its de minimis aids when it answered the de minimis question.
TEST(GenerarXMLParticipantesTest, AidsOfEveryRowAndDeMinimis)
{
    // Only an exact "S" counts as an answer: fsol2 exports every same-costs row, including one
    // without a file number ("- -"), and fsol4 exports the de minimis aids. The lower-case "s"
    // exports nothing.
    const struct {
        const char *nombre, *fsol2, *fsol4;
        QStringList esperado; // codiexpaj tipusregimaj
    } casos[] = {
        {"both", "S", "S", {"EXP-7 -", "- -", "MIN-8 Minimis"}},
        {"same costs only", "S", "N", {"EXP-7 -", "- -"}},
        {"de minimis only", "N", "S", {"MIN-8 Minimis"}},
        {"none", "N", "N", {}},
        {"lower case answer", "s", "s", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FuentePrueba f;
        f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
        Campos campos = camposParticipante(1, false, QStringLiteral("1"));
        poner(campos, QStringLiteral("fsol2"), QLatin1String(c.fsol2));
        poner(campos, QStringLiteral("fsol4"), QLatin1String(c.fsol4));
        f.anadirAnexo(QStringLiteral("1"), campos, tablasParticipante(1));
        const XmlDocument doc = exportar(f);
        const QStringList obtenido = ayudasExportadas(doc);
        EXPECT_EQ(obtenido, c.esperado);
        // altresajutssol repeats the stored fsol2 answer verbatim, lower case included.
        EXPECT_EQ(valor(doc, rutaEmpresa(1, "altresajutssol")), QLatin1String(c.fsol2));
    }
    // The de minimis mapping in full (grant date given).
    FuentePrueba f;
    f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
    // Only fsol2 is changed here, so fsol4 keeps the fixture's value and the de minimis aid is the
    // only one exported.
    Campos campos = camposParticipante(1, false, QStringLiteral("1"));
    poner(campos, QStringLiteral("fsol2"), QStringLiteral("N"));
    f.anadirAnexo(QStringLiteral("1"), campos, tablasParticipante(1));
    const XmlDocument doc = exportar(f);
    QStringList v;
    const QString a = rutaEmpresa(1, "altresajuts/altreajut");
    for (const QString &h : hijos(doc, a))
        v << h + "=" + valor(doc, a + "/" + h);
    // The full leaf order and value mapping of one de minimis aid; with a grant date,
    // costprevistaj is "-".
    EXPECT_EQ(v.join(' '), u8("mateixprojaj=N tipusregimaj=Minimis codiexpaj=MIN-8 titolprojaj=Minimis 8 "
                             "costprevistaj=- costsubvenaj=800,00 importajutaj=700,00 costcreditaj=- "
                             "importcreditaj=0,00 ajutequiv=700,00 datasolaj=01/01/2017 "
                             "dataconcessioaj=01/03/2017 orgatorgantaj=Org 8 observacionsaj=Obs 8"));
}

// The blank row an empty declaration grid is stored with is no aid; a row with any value is.
TEST(GenerarXMLParticipantesTest, ABlankDeclarationRowIsNoAid)
{
    // Eleven columns, all blank except the remark in the last one.
    const QStringList soloObservaciones{"", "", "", "", "", "", "", "", "", "", "Obs"};
    const struct {
        const char *nombre;
        Filas filas; // of mem2_7 and of mem2_8
        QStringList esperado; // codiexpaj tipusregimaj
    } casos[] = {
        {"empty grids", {}, {}},
        {"a remark alone", {soloObservaciones}, {"- -", "- Minimis"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FuentePrueba f;
        f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
        Campos campos = camposParticipante(1, false, QStringLiteral("1"));
        poner(campos, QStringLiteral("fsol2"), QStringLiteral("S"));
        poner(campos, QStringLiteral("fsol4"), QStringLiteral("S"));
        f.anadirAnexo(QStringLiteral("1"), campos,
                      {{QStringLiteral("mem2_7"), c.filas}, {QStringLiteral("mem2_8"), c.filas}});
        const XmlDocument doc = exportar(f);
        const QStringList obtenido = ayudasExportadas(doc);
        EXPECT_EQ(obtenido, c.esperado);
        // altresajuts exists exactly when at least one aid was exported.
        EXPECT_EQ(en(doc, rutaEmpresa(1, "altresajuts")) != nullptr, !obtenido.isEmpty());
    }
}

TEST(GenerarXMLParticipantesTest, OnlyFieldsOfTheCompanyPagesCountAndTheFirstOfAName)
{
    FuentePrueba f;
    f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("1");
    // Field names are matched without regard to case, and the first of a name wins, so "Primer" is
    // chosen. solemp is not a company-page field and is ignored. Values keep their blanks.
    f.anadirAnexo(QStringLiteral("1"),
                  {{QStringLiteral("FITXEMPNOM"), QStringLiteral("Primer")},
                   {QStringLiteral("fitxempnom"), QStringLiteral("Segon")},
                   {QStringLiteral("solemp"), QStringLiteral("del formulari")},
                   {QStringLiteral("fitxempsigla"), QStringLiteral("  amb blancs ")}},
                  {});
    const XmlDocument doc = exportar(f);
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "nom")), QStringLiteral("Primer"));
    EXPECT_EQ(valor(doc, rutaEmpresa(1, "sigla")), QStringLiteral("  amb blancs "));
    // camposEmpresa holds lower-case names of company-page fields only, with no form or grid
    // names.
    EXPECT_TRUE(camposEmpresa().contains(QStringLiteral("fitxempcontecnic")));
    EXPECT_FALSE(camposEmpresa().contains(QStringLiteral("solemp")));
    EXPECT_FALSE(camposEmpresa().contains(QStringLiteral("gridcapital_par")));
}

TEST(GenerarXMLParticipantesTest, DocumentTreeIsLeftUnchanged)
{
    FuentePrueba f;
    conDosEmpresas(f);
    f.anadirAnexo(QStringLiteral("3"), {}, {}); // a record with nothing in it
    // The source tree is serialized before and after ConstruirDades; the export must not add, fill
    // or remove anything in it, even for an empty record.
    const QString antes = f.documento.root()->toXml();
    ConstruirDades(f);
    EXPECT_EQ(f.documento.root()->toXml(), antes);
}

// ---- Bad stored data and failures ----

TEST(GenerarXMLTest, BadStoredDataGivesACompleteExport)
{
    // Each case damages the stored records in one way; the export must still fit the table, hold
    // at most the applicant and one participant, and give any exported participant 16 catcon and
    // at least one contact.
    const struct {
        const char *nombre;
        std::function<void(FuentePrueba &)> preparar;
    } casos[] = {
        {"record without tables", [](FuentePrueba &f) { f.anadirAnexo("1", camposParticipante(1, true, "4"), {}); }},
        {"record without anything", [](FuentePrueba &f) {
             // An anexo with no children at all.
             f.documento.root()->child("datos").child("anexos").appendChild("anexo");
         }},
        {"record without id", [](FuentePrueba &f) {
             f.anadirAnexo("1", camposParticipante(1, false, "abc"), tablasParticipante(1));
             // The record keeps its data but loses its id.
             f.documento.root()->child("datos").child("anexos").firstElement()->removeChildren("id");
         }},
        {"short rows and a table without id", [](FuentePrueba &f) {
             // Rows shorter than the grid, a table with an empty id, and a table that holds only
             // an empty filas.
             XmlElement &a = f.anadirAnexo("1", camposParticipante(1, false, "0"),
                                           {{"GridCapital_par", {{"S"}}}, {"dpc2", {{"P", "", "R"}}}, {"", {{"x"}}}});
             a.child("datos_anexo").child("tablas").appendChild("tabla").child("filas");
         }},
        {"table with no rows at all", [](FuentePrueba &f) {
             XmlElement &a = f.anadirAnexo("1", camposParticipante(1, false, "0"), {});
             XmlElement &t = a.child("datos_anexo").child("tablas").appendChild("tabla");
             t.setChildText("id", "GridCapital_par");
         }},
        {"fields without names or values", [](FuentePrueba &f) {
             XmlElement &a = f.anadirAnexo("1", {}, {});
             a.child("datos_anexo").child("campos").appendChild("campo").setChildText("valor", "x");
             a.child("datos_anexo").child("campos").appendChild("campo").setChildText("nombre", "fitxempnom");
         }},
        {"no anexos", [](FuentePrueba &) {}},
        {"no document", [](FuentePrueba &f) { f.documento = XmlDocument(); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FuentePrueba f;
        solicitanteCompleto(f);
        c.preparar(f);
        const XmlDocument doc = exportar(f);
        const int empresas = int(hijos(doc, "projecte/empreses").size());
        EXPECT_LE(empresas, 2);
        if (empresas == 2) {
            EXPECT_EQ(hijos(doc, rutaEmpresa(1, "fases/fase/pressupost")).size(), 16);
            EXPECT_GE(hijos(doc, rutaEmpresa(1, "contactes")).size(), 1);
        }
    }
}

// Records damaged at random (elements removed, texts replaced by odd ones, elements put where
// they do not belong) still give a complete export that fits the schema.
TEST(GenerarXMLTest, RandomlyDamagedRecordsNeverBreakTheExport)
{
    // A linear congruential generator with a fixed seed, so every run applies the same damage.
    // azar(n) returns a value in [0, n) taken from the state without its low 8 bits.
    quint32 semilla = 12345;
    const auto azar = [&](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 8) % quint32(n));
    };
    const QString raros[] = {QString(), QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("S"),
                             QStringLiteral("0,00"), QString(QChar(0x01)), QStringLiteral("pag"),
                             QStringLiteral("R (ane)")};
    // 60 rounds, each applying 25 random damages to a fresh fixture.
    for (int ronda = 0; ronda < 60; ++ronda) {
        SCOPED_TRACE(ronda);
        FuentePrueba f;
        conDosEmpresas(f);
        XmlElement *anexos = f.documento.root()->find(QStringLiteral("datos"))->find(QStringLiteral("anexos"));
        for (int dano = 0; dano < 25; ++dano) {
            // A random element below the records.
            XmlElement *e = anexos;
            // Walks down from anexos, moving to a random child with probability 3/4 at each level
            // and stopping at a leaf.
            while (e->elementCount() > 0 && azar(4) != 0)
                e = e->elements().at(azar(e->elementCount()));
            // anexos itself is never damaged; only elements below it are.
            if (e == anexos)
                continue;
            // Either removes the element, replaces its text with an odd value, or appends an odd
            // "fila" child where none belongs.
            switch (azar(3)) {
            case 0: e->parent()->removeChild(e); break;
            case 1: e->setText(raros[azar(8)]); break;
            default: e->appendChild(QStringLiteral("fila")).setText(raros[azar(8)]); break;
            }
        }
        QByteArray bytes;
        // A throw of any kind fails the round.
        ASSERT_NO_THROW(bytes = ConstruirDades(f));
        const XmlDocument doc = leer(bytes);
        EXPECT_EQ(erroresEsquema(*doc.root()), QStringList());
    }
}

TEST(GenerarXMLTest, FailuresLeaveNoPartialFile)
{
    // Not a whole number: nothing is written, an earlier export stays.
    {
        TempProgramFolder carpeta;
        carpeta.write(QStringLiteral("xml_envio.xml"), "anterior");
        // None is a whole number, and "99999999999" is beyond a 32-bit int. Each must fail with a
        // message quoting the text, leaving the earlier file's "anterior" in place.
        for (const char *malo : {"x", "2,5", "1.000", "99999999999"}) {
            SCOPED_TRACE(malo);
            FuentePrueba f;
            f.textos[QStringLiteral("dadgnemp")] = QLatin1String(malo);
            try {
                GenerarXML(f);
                ADD_FAILURE() << "no failure";
            } catch (const VvError &e) {
                EXPECT_EQ(e.text(), QStringLiteral("\"%1\" is not a valid integer value").arg(QLatin1String(malo)));
            }
            EXPECT_EQ(carpeta.read(QStringLiteral("xml_envio.xml")), QByteArray("anterior"));
        }
    }
    // The file cannot be written: the error names it, and no file or temporary is left.
    {
        TempProgramFolder carpeta;
        // A directory named xml_envio.xml makes writing the file fail.
        ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("xml_envio.xml")));
        FuentePrueba f;
        solicitanteCompleto(f);
        try {
            GenerarXML(f);
            ADD_FAILURE() << "no failure";
        } catch (const VvError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("No es pot crear el fitxer \"") + rutaXmlEnvio())) << e.what();
        }
        // The directory is left in place.
        EXPECT_TRUE(QFileInfo(rutaXmlEnvio()).isDir());
        // Listing files, hidden ones included, finds none, so no temporary file is left behind.
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // A program folder that does not exist.
    {
        TempProgramFolder carpeta;
        // Points the program folder at a path that does not exist, so the export must throw; the
        // folder is set back afterwards.
        setProgramFolder(carpeta.path() + QStringLiteral("/no/existeix"));
        FuentePrueba f;
        EXPECT_THROW(GenerarXML(f), VvError);
        setProgramFolder(carpeta.path());
    }
}

TEST(GenerarXMLTest, EveryExportReplacesTheLastOne)
{
    TempProgramFolder carpeta;
    carpeta.write(QStringLiteral("xml_envio.xml"), "anterior");
    // Starts from a file readable by group and others.
    QFile(rutaXmlEnvio()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    FuentePrueba f;
    solicitanteCompleto(f);
    GenerarXML(f);
    // A file another version left readable by everyone becomes the owner's only.
    EXPECT_EQ(QFileInfo(rutaXmlEnvio()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    f.textos[QStringLiteral("solproject")] = QStringLiteral("Segon");
    const QByteArray segundo = GenerarXML(f);
    // The second export replaces the file's content with its own bytes.
    EXPECT_EQ(carpeta.read(QStringLiteral("xml_envio.xml")), segundo);
    // Only xml_envio.xml remains in the folder after two exports.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"xml_envio.xml"});
}

} // namespace
