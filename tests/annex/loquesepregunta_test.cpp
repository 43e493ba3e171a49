// The annex prints what the user was asked and answered: a declaration sheet only after "Sí",
// whatever a sheet beside "No" or no answer holds, a caption only over a value, a table of a page the form never shows only with
// rows, and the applicant's staff list with its rows. Read back with the real tools.
#include "annex/comandos.h"
#include "annex/entornoanexo.h"
#include "annex/fixturaanexo.h"
#include "annex/palabraspdf.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "core/utf8.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"

#include "common/documentoempresas.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vv;
using namespace vv::annex;
using namespace vvtest;

namespace {

using vv::utf8;

QString campos(const QList<std::pair<const char *, const char *>> &lista)
{
    QString r;
    for (const auto &[n, v] : lista)
        r += campoXml(QLatin1String(n), utf8(v));
    return r;
}

// A participant company's record: its fields and tables, and its type's stored item index.
struct Empresa {
    QString campos, tablas;
    const char *tipo = "1";
};

// A collaborative application with the participant companies `empresas` (numbered from 1 in
// their names and NIFs); `campos` and `tablas` are the applicant's.
void escribir(const QString &nombre, const QString &camposSol, const QString &tablas, const QList<Empresa> &empresas)
{
    QString anexos = QStringLiteral("<anexos>");
    for (qsizetype k = 0; k < empresas.size(); ++k) {
        const QString n = QString::number(k + 1);
        anexos += QStringLiteral("<anexo><id>") + n + QStringLiteral("</id><datos_anexo><campos>")
            + campoXml(QStringLiteral("fitxemnif"), QStringLiteral("B0000000") + n)
            + campoXml(QStringLiteral("fitxempnom"), QStringLiteral("EMPRESA ") + n + QStringLiteral(" S.L."))
            + campoXml(QStringLiteral("fitxempsoltip"), QLatin1String(empresas[k].tipo)) + empresas[k].campos
            + QStringLiteral("</campos><tablas>") + empresas[k].tablas + QStringLiteral("</tablas></datos_anexo></anexo>");
    }
    anexos += QStringLiteral("</anexos>");
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform>DIR19</versionform>"
        "<versionproy>23/07/2019</versionproy><version>1.0</version><hash/><estado>PresentadaM</estado>"
        "<codigoZEVEZ>%1</codigoZEVEZ></cabecera><datos><campos>%2</campos><tablas>%3</tablas>%4</datos></solicitud>")
        .arg(kCodigo,
             campos({{"projtipus", "Col·laboratius Empresa + Desenvolupador"}, {"solemp", "SOL·LICITANT SL"}}) + camposSol,
             tablas, anexos).toUtf8();
    QDir().mkpath(identidad::carpetaSolicitud(nombre));
    TCrypto().encryptToFile(doc, identidad::ficheroSolicitud(nombre));
}

// The same with one participant company.
void escribir(const QString &nombre, const QString &camposSol, const QString &tablas, const QString &camposEmp,
              const QString &tablasEmp, const char *tipoEmpresa = "1")
{
    escribir(nombre, camposSol, tablas, {Empresa{camposEmp, tablasEmp, tipoEmpresa}});
}

// Rows in every budget grid of the applicant and of the company's shown pages, the staff list
// behind the staff costs, every declaration answered "No" and nothing typed in the captions'
// fields that the case does not fill.
const QString kTablasSolicitante =
    tablaXml("act", {{"1", utf8("Disseny del prototip"), "01/01/2020", "31/12/2020", "12", utf8("Descripció"), "Prototip"}})
    + tablaXml("aep", {{"CENTRE TECNOLOGIC", "Girona", utf8("Centre tecnològic"), "", "N"}})
    + tablaXml("per", {{"Anna Puig", "Directora"}, {"Joan Vila", utf8("Tècnic")}})
    + tablaXml("dpc", {{"Anna Puig", "Directora", "R", "1", "200", "40,00", "8.000,00"}})
    + tablaXml("dpcp", {{"Joan Vila", utf8("Tècnic"), "GE", "1", "50", "30,00", "1.500,00"}})
    + tablaXml("dcd2", {{"Assaigs de seguretat", "R", "", "80", "8.000,00"}})
    + tablaXml("dce", {{"Assessorament", "D", "", "40", "6.000,00"}})
    + tablaXml("dmi", {{"Banc de proves", "", "D", "", "1", "5.625,00", ""}})
    + tablaXml("dad", {{"Material", "R", "", "3.200,00", ""}})
    + tablaXml("ddg", {{utf8("Coordinació"), "GE", "1", "900,00", "1.089,00"}})
    + tablaXml("ddv1", {{utf8("Campanya de difusió"), "1", "1.500,00"}})
    + tablaXml("daud", {{"Auditoria externa", "", "950,00"}});
// (a company record's rows carry the key column after the last one)
const QString kTablasEmpresa = tablaXml("dpc2", {{"Marta", "Enginyera", "R", "1", "1000", "30,00", "30.000,00", ""}})
    + tablaXml("dcd3", {{"Servei", "D", "1", "10", "200,00", ""}})
    + tablaXml("dce2", {{"Consulta", "R", "1", "1", "50,00", ""}})
    + tablaXml("dmi2", {{"Equip", "", "D", "", "1", "300,00", "", ""}})
    + tablaXml("dad2", {{"Material", "R", "1", "10,00", "", ""}})
    + tablaXml("daud2", {{"Auditoria de comptes", "", "700,00", ""}});

class LoQueSePregunta : public FixturaAnexo {
protected:
    // The final annex of `nombre` as the program makes it: each page's words, in reading order.
    QStringList anexoDe(const QString &nombre)
    {
        form::TFPIC f;
        form::instalarPartes(f);
        f.setFormHost(&host);
        f.AbrirSolicitud(nombre);
        anexo.GenerarPDFDefinitivo(f);
        EXPECT_EQ(prompter.texts(), QStringList());
        const QString pdf = carpeta.path() + "/PDF/" + nombre + ".pdf";
        if (qEnvironmentVariableIsSet("VV_ANNEX_PAGES")) {
            QProcess::execute("pdftoppm", {"-r", "60", "-png", pdf, qEnvironmentVariable("VV_ANNEX_PAGES") + "/" + nombre});
            QFile::copy(pdf, qEnvironmentVariable("VV_ANNEX_PAGES") + "/" + nombre + ".pdf");
        }
        QStringList paginas;
        for (const QList<Palabra> &p : palabrasPorPagina(pdf)) {
            // The running header and footer (the page's first and last lines, with the code or the
            // page number) say nothing of the page: poppler may read them in between a line's words.
            double arriba = 1e9, abajo = -1e9;
            for (const Palabra &w : p) {
                arriba = std::min(arriba, w.yMin);
                abajo = std::max(abajo, w.yMin);
            }
            const auto mobiliario = [&](double y) {
                if (std::abs(y - arriba) >= 2 && std::abs(y - abajo) >= 2)
                    return false;
                for (const Palabra &w : p)
                    if (std::abs(w.yMin - y) < 2 && (w.texto == QLatin1String("VEVERIVOV") || w.texto == utf8("Pàgina")))
                        return true;
                return false;
            };
            QStringList palabras;
            for (const Palabra &w : p)
                if (!mobiliario(w.yMin))
                    palabras << QString(w.texto).replace("&apos;", "'").replace("&quot;", "\"").replace("&lt;", "<")
                                    .replace("&gt;", ">").replace("&amp;", "&");
            paginas << palabras.join(' ');
        }
        return paginas;
    }
};

struct Caso {
    const char *que;
    const char *texto;
    bool impreso;
};

void comprobar(const QStringList &paginas, const QList<Caso> &casos)
{
    const QString todo = paginas.join(' ');
    bool bien = true;
    for (const Caso &c : casos) {
        EXPECT_EQ(todo.contains(utf8(c.texto)), c.impreso) << c.que << ": " << c.texto;
        bien = bien && todo.contains(utf8(c.texto)) == c.impreso;
    }
    if (!bien)
        ADD_FAILURE() << "the annex reads:\n" << paginas.join("\n\f\n").toStdString();
}

} // namespace

// Every budget grid filled (management costs answered "Sí"), every declaration answered "No", no
// field typed that a caption below stands for: the staff list prints with its rows and nothing
// else that was not asked or filled.
TEST_F(LoQueSePregunta, AnApplicationWithRowsInEveryBudgetGridPrintsOnlyWhatWasAskedAndFilled)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    escribir("Ple",
             campos({{"sol1", "S"}, {"sol2", "N"}, {"sol3", "S"}, {"sol4", "N"}, {"sol3_1", "S"}, {"sol4_1", "N"},
                     {"sol3_2", "S"}, {"sol4_2", "N"}, {"prop1", "N"}, {"prop2", "S"}, {"pj1", "S"}, {"pj2", "N"},
                     {"sieranet", "S"}, {"noeranet", "N"}}),
             kTablasSolicitante,
             campos({{"fsol1", "S"}, {"fsol2", "N"}, {"fsol3_2", "S"}, {"fsol4_2", "N"}, {"fitxemppj1", "S"},
                     {"fitxemppj2", "N"}, {"total_aud", "700,00"}}),
             kTablasEmpresa);
    const QStringList paginas = anexoDe("Ple");
    comprobar(paginas, {
        {"the staff list with its rows, by name", "Personal intern dedicat al projecte Nom Càrrec Anna Puig Directora Joan Vila Tècnic", true},
        {"the management staff row of a person of the list", "Joan Vila Tècnic GE", true},
        {"the company's audit in the line under its budget per activity", "700,00 € d'auditoria", true},
        {"and in no box that repeats it", "Auditoria (€)", false},
        {"every declaration sheet after No, or never asked", "Full adjunt de la declaració", false},
        {"the company's declared totals: after No, and never asked", "Totals declarats al full adjunt", false},
        {"the agrupation's captions with no values", "Naturalesa de l'agrupació", false},
        {"", "Tipus d'empresa o entitat", false},
        {"the centre, not filled", "Centre de treball", false},
        {"a file never attached", "Arxiu adjunt", false},
        {"an empty memo before a question", "Breu descripció del projecte", false},
        {"the company's empty observations", "Observacions", false},
        {"the hidden percentage of capital", "Percentatge de capital", false},
        {"the roles nothing fills", "Rols del personal", false},
        {"the amounts per activity of a hidden page", "Imports per activitat", false},
        {"the hidden indicators", "Indicadors", false},
        {"the company's hidden staff page", "Personal intern del participant", false},
    });
    int iae = 0;
    for (const QString &p : paginas)
        iae += p.split(' ').count(QStringLiteral("IAE"));
    EXPECT_EQ(iae, 0) << "IAE printed with no value";
    EXPECT_LE(paginas.size(), 10);
    RecordProperty("pages", int(paginas.size()));
}

// The other answers: a sheet prints after "Sí" even without rows, and with values whatever was
// answered (a question never asked included); a caption prints over its value; an empty staff
// list prints nothing, and the audit caption goes with an empty audit grid.
TEST_F(LoQueSePregunta, ASheetAnsweredYesPrintsAndOneBesideNoOrNoAnswerDoesNotWhateverItHolds)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const QString minimis = tablaXml("mem2_7", {{"EXP-3", utf8("Títol"), "", "40.000,00", "20.000,00", "0,00", "20.000,00",
                                                 "01/01/2019", "01/03/2019", "Organisme", ""}});
    escribir("Respost",
             campos({{"sol1", "S"}, {"sol2", "N"}, {"sol3", "N"}, {"sol4", "S"}, {"sol3_1", "S"}, {"sol4_1", "N"},
                     {"prop1", "N"}, {"prop2", "S"}, {"dadesnatu", "Consorci de recerca"}}),
             tablaXml("act", {{"1", utf8("Disseny del prototip"), "01/01/2020", "31/12/2020", "12", "", ""}}) + minimis,
             campos({{"fsol1", "N"}, {"fsol2", "S"}, {"fitxempiae", "1234"}, {"mem2_8_11_2", "1.000,00"},
                     {"mem2_8_11_3", "500,00"}, {"mem2_8_11_4", "0,00"}, {"mem2_8_11_5", "500,00"}}),
             tablaXml("dpc2", {{"Marta", "Enginyera", "R", "1", "1000", "30,00", "30.000,00", ""}}));
    const QStringList paginas = anexoDe("Respost");
    comprobar(paginas, {
        {"minimis answered Sí without rows", "en concepte de minimis Sense dades.", true},
        {"fishing minimis answered No with rows", "en concepte de minimis en el sector pesquer Totals declarats al full adjunt", false},
        {"", "40.000,00 20.000,00", false},
        {"the company's same costs answered Sí without rows", "per a les mateixes despeses Sense dades.", true},
        {"the company's minimis never asked, with values", "en concepte de minimis Totals declarats al full adjunt", false},
        {"", "1.000,00 500,00 0,00", false},
        {"a caption over its value", "Naturalesa de l'agrupació Consorci de recerca", true},
        {"", "IAE 1234", true},
        {"an empty staff list", "Personal intern dedicat al projecte", false},
        {"an empty audit grid's total", "Auditoria (€)", false},
    });
}

// The legal personality question is asked only of an "organisme intermedi", the profit question
// of an applicant of any other type and of a company of that type: each party's pages print a
// question only where its form asked it.
TEST_F(LoQueSePregunta, EachPartyIsPrintedOnlyTheTypeQuestionsItsFormAsked)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const char *const kLucre = "L'entitat té ànim de lucre?";
    const char *const kPersonalitat = "El centre de treball disposa de personalitat jurídica i NIF propi?";
    struct Parte {
        const char *tipo; // the stored item index of its type
        const char *respuestas[2][2];
        bool lucre, personalitat;
    };
    const Parte mitjana{"1", {{"ep1", "S"}, {"ep2", "N"}}, true, false};
    const Parte organisme{"4", {{"pj1", "S"}, {"pj2", "N"}}, false, true};
    const Parte empresaMitjana{"1", {{"fep1", "S"}, {"fep2", "N"}}, false, false};
    const Parte empresaOrganisme{"4", {{"fep1", "N"}, {"fep2", "S"}}, true, true};
    struct Caso {
        const char *nombre;
        Parte solicitante, empresa;
    };
    for (const Caso &c : {Caso{"SolMitjana", mitjana, empresaOrganisme}, Caso{"SolOrganisme", organisme, empresaMitjana}}) {
        SCOPED_TRACE(c.nombre);
        const auto respuestas = [](const Parte &p) {
            return campos({{p.respuestas[0][0], p.respuestas[0][1]}, {p.respuestas[1][0], p.respuestas[1][1]}});
        };
        escribir(c.nombre, campos({{"dadesmida", c.solicitante.tipo}}) + respuestas(c.solicitante), QString(),
                 respuestas(c.empresa), QString(), c.empresa.tipo);
        const QStringList paginas = anexoDe(c.nombre);
        // The company's pages start with the one that names its NIF.
        const qsizetype primera = std::find_if(paginas.begin(), paginas.end(),
                                               [](const QString &p) { return p.contains(QLatin1String("B00000001")); })
            - paginas.begin();
        ASSERT_LT(primera, paginas.size()) << paginas.join("\n\f\n").toStdString();
        const QString solicitante = paginas.mid(0, primera).join(' ');
        const QString empresa = paginas.mid(primera).join(' ');
        EXPECT_EQ(solicitante.contains(utf8(kLucre)), c.solicitante.lucre) << solicitante.toStdString();
        EXPECT_EQ(solicitante.contains(utf8(kPersonalitat)), c.solicitante.personalitat) << solicitante.toStdString();
        EXPECT_EQ(empresa.contains(utf8(kLucre)), c.empresa.lucre) << empresa.toStdString();
        EXPECT_EQ(empresa.contains(utf8(kPersonalitat)), c.empresa.personalitat) << empresa.toStdString();
    }
}

// "No" to the management costs closes their grids: left empty, they print nothing, caption and
// all, while the other empty grids still say "Sense dades."; each of two companies' budgets per
// activity prints its audit once, in the line under it.
TEST_F(LoQueSePregunta, TheGridsANoClosesPrintNothingWhileEmptyAndEachCompanysAuditPrintsOnce)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const auto empresa = [](const char *auditoria) {
        return Empresa{campos({{"fsol1", "S"}, {"fsol2", "N"}, {"fsol3_2", "S"}, {"fsol4_2", "N"}}),
                       tablaXml("dpc2", {{"Marta", "Enginyera", "R", "1", "1000", "30,00", "30.000,00", ""}})
                           + tablaXml("daud2", {{"Auditoria de comptes", "", utf8(auditoria), ""}})};
    };
    escribir("SenseGestio",
             campos({{"sieranet", "N"}, {"noeranet", "S"}, {"sol1", "S"}, {"sol2", "N"}, {"prop1", "N"}, {"prop2", "S"}}),
             tablaXml("act", {{"1", utf8("Disseny del prototip"), "01/01/2020", "31/12/2020", "12", "", ""}})
                 + tablaXml("dpc", {{"Anna Puig", "Directora", "R", "1", "200", "40,00", "8.000,00"}}),
             {empresa("700,00"), empresa("800,00")});
    const QStringList paginas = anexoDe("SenseGestio");
    comprobar(paginas, {
        {"the management question answered", "El projecte inclou despeses de gestió?", true},
        {"the empty management grids, closed by No", "Desglossament de les despeses derivades de la gestió del projecte", false},
        {"", "Despeses derivades de la gestió del projecte (Personal)", false},
        {"an empty grid that no answer closes", "Desglossament d'altres despeses del projecte Sense dades.", true},
        {"each company's audit under its budget per activity", "700,00 € d'auditoria", true},
        {"", "800,00 € d'auditoria", true},
        {"and in no box that repeats it", "Auditoria (€)", false},
    });
}

// A question left blank states none of the grids it governs, as "No" does not: their rows stay
// out, and so do their captions and the note of an empty table, while a grid no answer governs
// still says it is empty.
TEST_F(LoQueSePregunta, TheGridsOfAQuestionLeftBlankPrintNothingAsAfterNo)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    escribir("EnBlanc",
             campos({{"sieranet", "N"}, {"noeranet", "N"}, {"prop1", "N"}, {"prop2", "N"}, {"sol1", "S"}, {"sol2", "N"}}),
             tablaXml("act", {{"1", utf8("Disseny del prototip"), "01/01/2020", "31/12/2020", "12", "", ""}})
                 + tablaXml("ppp", {{"Prototip", "01/2021", "45.000,00", "12.000,00"}})
                 + tablaXml("ddg", {{utf8("Coordinació"), "GE", "1", "900,00", "1.089,00"}})
                 + tablaXml("dpcp", {{"Joan Vila", utf8("Tècnic"), "GE", "1", "50", "30,00", "1.500,00"}}),
             QString(), QString());
    comprobar(anexoDe("EnBlanc"), {
        {"the questions, unanswered", "El projecte inclou despeses de gestió? Sí No", true},
        {"the prototypes' rows", "Prototip 01/2021", false},
        {"the prototypes' empty table", "plantes pilot? Sense dades.", false},
        {"the management grids", "Desglossament de les despeses derivades de la gestió del projecte", false},
        {"", "Despeses derivades de la gestió del projecte (Personal)", false},
        {"an empty grid that no answer governs", "Desglossament d'altres despeses del projecte Sense dades.", true},
    });
}

// The form asks an "organisme intermedi" for no capital distribution (it empties and closes the
// grid): whatever its record holds, the annex prints no such table for it, caption and "Sense
// dades." alike, while a party of another type with an empty grid still says it is empty.
TEST_F(LoQueSePregunta, AnOrganismeIntermediPrintsNoCapitalDistribution)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime, converter tools or poppler";
    const QString accionistes = tablaXml("GridCapital", {{"Accionista U", "10", "100.000,00", "100"}});
    const auto empresa = [](const char *tipo, bool conFilas) {
        return Empresa{QString(),
                       conFilas ? tablaXml("GridCapital_par", {{"Soci de l'organisme", "3", "30.000,00", "100", ""}}) : QString(),
                       tipo};
    };
    struct Caso {
        const char *nombre, *mida;
        QList<Empresa> empresas;
    };
    // the organisme applicant with rows beside a company of another type without, and the reverse
    for (const Caso &c : {Caso{"OrgSol", "4", {empresa("1", false)}}, Caso{"OrgEmp", "1", {empresa("4", true)}}}) {
        SCOPED_TRACE(c.nombre);
        escribir(c.nombre, campos({{"dadesmida", c.mida}, {"pj1", "S"}}),
                 QLatin1String(c.mida) == QLatin1String("4") ? accionistes : QString(), c.empresas);
        const QStringList paginas = anexoDe(c.nombre);
        const QString todo = paginas.join(' ');
        // only the other party's, empty
        EXPECT_EQ(todo.count(utf8("Distribució de capital")), 1) << todo.toStdString();
        EXPECT_EQ(todo.count(utf8("Distribució de capital Sense dades.")), 1) << todo.toStdString();
        EXPECT_FALSE(todo.contains("Accionista U") || todo.contains("Soci de l'organisme")) << todo.toStdString();
    }
}
