// The company pages on a real form with two stored companies: typing filters, shareholder
// dependants, derived fields, help, the activity-code and month pickers, the company check and
// the change marker, driven by real key, focus and click events.
#include "core/utf8.h"
#include "form/comprobaciones.h"
#include "form/empresas.h"
#include "form/filasgrid.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include "common/documentoprueba.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/codelists.h"
#include "core/cp1252.h"
#include "core/griddata.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/widgets/focuscontroller.h"
#include "dialogs/tfbuscacodigo.h"
#include "dialogs/tfmeses.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// Runs six rounds of event processing, so that events posted while earlier ones are handled (focus
// changes, deferred slots, queued signals) also run before the test looks at the form. The count
// is fixed; it does not wait until the queue is empty.
void settlePaginas()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// A single object that serves as both document host and form host, so the fixture can pass the
// same pointer to setHost and setFormHost. Only the error list has state; the other overrides do
// nothing, and ErroresVisibles always answers false.
class HostPruebaPaginas : public DocumentHost, public FormHost {
public:
    // Errors are kept in the order AnadirError is called. The check tests compare this whole list,
    // order included, so any extra or reordered report fails them.
    QList<QPair<QString, QString>> errores; // message, control name
    // The first string and the int are ignored. A null control is recorded with an empty name, so
    // the report is still counted.
    void AnadirError(const QString &, const QString &m, QObject *c, int) override
    {
        errores.append({m, c ? c->objectName() : QString()});
    }
    // Returns just the message half of each recorded error, in recorded order.
    QStringList mensajes() const
    {
        QStringList out;
        for (const auto &e : errores)
            out << e.first;
        return out;
    }
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return false; }
    void OcultarErrores() override {}
    void ActualizarAcciones() override {}
    // Clearing the list is what makes HayErrores report false again.
    void LimpiarErrores() override { errores.clear(); }
    bool HayErrores() const override { return !errores.isEmpty(); }
    void AcoplarErrores() override {}
    void SetPrincipalHabilitada(bool) override {}
};

QString campoPaginas(const QString &n, const QString &v) { return vvtest::campoPrueba(n, v); }

// Builds one company record as XML, filling %1 to %7 in order. For id 2 that gives NIF
// "B00000002", name "EMPRESA 2", type "0", legal-form answer "S" and an empty table set. Only id 1
// gets a GridCapital_par table: one row "Soci", "5", "1,00", "100,00" plus an empty row.
QString anexoPaginas(int id, const QString &validada)
{
    // Company 1 holds one shareholder with the whole capital.
    const QString tablas = id != 1 ? QStringLiteral("<tablas/>")
                                   : QStringLiteral("<tablas><tabla><id>GridCapital_par</id><filas><fila><columna>Soci</columna>"
                                                    "<columna>5</columna><columna>1,00</columna><columna>100,00</columna>"
                                                    "<columna/></fila><fila/></filas></tabla></tablas>");
    // A "micro" company with its legal-form answer, as the type rules leave it: a record that
    // lacks it is changed by those rules when shown.
    return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2%3%4%5%6</campos>%7</datos_anexo></anexo>")
        .arg(QString::number(id), campoPaginas(QStringLiteral("fitxemnif"), QStringLiteral("B0000000%1").arg(id)),
             campoPaginas(QStringLiteral("fitxempnom"), QStringLiteral("EMPRESA %1").arg(id)),
             campoPaginas(QStringLiteral("validada"), validada),
             campoPaginas(QStringLiteral("fitxempsoltip"), QStringLiteral("0")),
             campoPaginas(QStringLiteral("fitxemppj1"), QStringLiteral("S")), tablas);
}

// A tab-separated month list with a header line and CRLF line ends. The pickers' row indices line
// up with its lines, counting the header as row 0, so setRow(2) picks "02 Febrer".
const QString kMonths = QStringLiteral("Codi\tMes\r\n01\tGener\r\n02\tFebrer\r\n03\tMarç\r\n99\tFi\r\n");
// The year list, laid out the same way: row 2 is "2020".
const QString kYears = QStringLiteral("Codi\tAny\r\n2019\t2019\r\n2020\t2020\r\n9999\tFi\r\n");

// One form, shown and active, on a collaborative document with company 1 (not validated) and
// company 2 (validated); company 1 is shown.
class PaginasEmpresaTest : public ::testing::Test {
public:
    // Builds the two-company document, opens it on a form with every part installed, and saves
    // once. The stored file then starts in the form's own layout, and the window is active so that
    // real focus and key events reach the widgets.
    void SetUp() override
    {
        // Keeps the global code lists so TearDown can put them back, because the lines below
        // overwrite them for every test.
        m_listas = codeLists();
        // A small CNAE list. Counting the header as row 0, "62.01" is row 2 and "72" is row 3. The
        // text goes through cp1252::encode because parseCodeList is given encoded bytes.
        codeLists().ListaCnae = parseCodeList(cp1252::encode(utf8("Codi\tActivitat\r\n"
                                                               "62\tProgramació i consultoria informàtiques\r\n"
                                                               "62.01\tActivitats de programació informàtica\r\n"
                                                               "72\tRecerca i desenvolupament\r\n")));
        // A small IAE list, where row 2 is "11".
        codeLists().ListaIAE = parseCodeList(cp1252::encode(utf8("Epígraf\tActivitat\r\n"
                                                              "1\tACTIVITATS EMPRESARIALS\r\n"
                                                              "11\tEnergia i aigua\r\n")));
        // Writes the month and year lists encrypted under Llistats in the temporary program
        // folder, where the month and year choosers read them.
        for (const auto &[nombre, texto] : {std::pair{"mesos.bd", kMonths}, std::pair{"anys.bd", kYears}})
            TCrypto().encryptToFile(cp1252::encode(texto), carpeta.file(QStringLiteral("Llistats/") + QLatin1String(nombre)));

        // Company 1 is stored as not validated and company 2 as validated.
        vvtest::escribirDocumentoColaborativo(QStringLiteral("Doc"), anexoPaginas(1, utf8("NO")) + anexoPaginas(2, utf8("SÍ")));

        // Both host roles are set before the parts are installed and before the document is
        // opened.
        form = std::make_unique<TFPIC>();
        form->setHost(&host);
        form->setFormHost(&host);
        vvtest::instalarPartesInertes(*form);
        instalarEmpresas(*form);
        instalarFilasGrid(*form);
        InstalarComprobaciones(*form);
        // Adds a focus controller only if the form has none, so the form never gets two.
        if (!FocusController::forWidget(form.get()))
            new FocusController(form.get());
        form->AbrirSolicitud(QStringLiteral("Doc"));
        // The records as the pages write them: visit each company once without the question.
        EmpresaMostrada &m = form->partes().empresas().Mostrada();
        // With the question turned off, switching companies asks nothing. Visiting company 2 and
        // then company 1 makes the pages rewrite both records and leaves company 1 shown.
        m.preguntar = false;
        lista().click(2);
        lista().click(1);
        m.preguntar = true;
        // Saving here gives the change tests a baseline file that holds only what the pages
        // themselves wrote.
        form->GuardarSolicitud();
        form->show();
        QApplication::setActiveWindow(form.get());
        // If the window never becomes active, key and focus events would go nowhere, so the test
        // stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Prompts raised during setup are discarded, so each test counts only its own.
        prompts.clear();
    }

    void TearDown() override
    {
        // The form is destroyed first, its leftover events are processed, and only then are the
        // code lists restored. Nothing still alive can then read the replaced lists.
        form.reset();
        settlePaginas();
        codeLists() = m_listas;
    }

    TFrame_empresas &paginas() const { return *form->Frame_empresas1(); }
    QWidget *control(const QString &n) const { return paginas().registry().widget(n); }
    TPBEditEx *edit(const QString &n) const { return paginas().registry().get<TPBEditEx>(n); }
    // The company list grid. In its cell(column, row), column 2 of a company's row holds the
    // validation status.
    GridData &lista() const { return *form->grid(QStringLiteral("empresaspp")); }
    QAbstractButton *boton(const QString &n) const { return qobject_cast<QAbstractButton *>(control(n)); }

    // Gives the field the focus as a user reaches it (hidden fields are shown for the test).
    void enfocar(QWidget *w)
    {
        // IrAControl brings the field's page forward. show() covers fields that are hidden on
        // their page. Settling lets the focus-in handlers, such as help, run before the caller
        // goes on.
        paginas().IrAControl(w);
        w->show();
        w->setFocus(Qt::OtherFocusReason);
        settlePaginas();
    }
    // Types the characters one key at a time into the focused field, after emptying it.
    void teclear(TPBEditEx *e, const QString &texto)
    {
        // Enables the field first, because shareholder figures start disabled and a disabled field
        // cannot take focus.
        e->setEnabled(true);
        enfocar(e);
        ASSERT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString();
        // Emptying through select-all and Backspace uses the key path, so the field's edit
        // handlers see it.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        // Each character is sent as its own key event carrying only text, so the field's key
        // filter accepts or drops it one character at a time.
        for (QChar ch : texto)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    void salir(QWidget *w)
    {
        // Tab moves focus away, and the field's leave handlers run: formatting, derived fields,
        // checks.
        QTest::keyClick(w, Qt::Key_Tab);
        settlePaginas();
    }
    QString guardado() const
    {
        // The saved request file for "Doc", decrypted and read as UTF-8. The change tests compare
        // it before and after a save.
        return QString::fromUtf8(TCrypto().decryptFile(identidad::ficheroSolicitud(QStringLiteral("Doc"))));
    }

    vvtest::TempProgramFolder carpeta;
    // Records every question text and returns the answers queued with answer().
    vvtest::FakePrompter prompts;
    // Plays dialogs named in advance with expect or expectResult. The tests treat an unexpected
    // dialog as a failure.
    vvtest::FakeDialogs dialogs;
    HostPruebaPaginas host;
    std::unique_ptr<TFPIC> form;
    CodeLists m_listas;
};

// ---- Typing filters ----

struct TeclasCaso {
    const char *name;
    const char *field;
    QString typed;
    // What the field holds right after the last key, before leaving can reformat it.
    QString shown; // the field's text before it is left
};

// Lets gtest print the case name instead of raw bytes.
void PrintTo(const TeclasCaso &c, std::ostream *os) { *os << c.name; }

class FiltroTeclasEmpresa : public PaginasEmpresaTest, public ::testing::WithParamInterface<TeclasCaso> {};

TEST_P(FiltroTeclasEmpresa, OnlyTheAcceptedCharactersReachTheField)
{
    const TeclasCaso &c = GetParam();
    TPBEditEx *e = edit(QString::fromLatin1(c.field));
    ASSERT_NE(e, nullptr);
    teclear(e, c.typed);
    EXPECT_EQ(e->text(), c.shown);
}

// Traces: "08a0-01" loses 'a' and '-' and leaves "08001". "1a0,5," keeps the first comma and drops
// the letter and the second comma, leaving "10,5". "-1e3" keeps only digits, leaving "13".
// "fitxempsigla" is free text and keeps every character.
INSTANTIATE_TEST_SUITE_P(
    Cases, FiltroTeclasEmpresa,
    ::testing::Values(TeclasCaso{"PostalCodeTakesDigits", "fitxempcp", "08a0-01", "08001"},
                      TeclasCaso{"TelephoneTakesDigits", "fitxemptel", "93 123.45", "9312345"},
                      TeclasCaso{"MobileTakesNoComma", "fitxempdadestelfmobil", "6,12", "612"},
                      TeclasCaso{"YearTakesDigits", "fitxempanyf", "2o18", "218"},
                      TeclasCaso{"ClosedYearTakesDigits", "fitxemptanc", "2018x", "2018"},
                      TeclasCaso{"DayTakesNoComma", "fdiaf", "1,5", "15"},
                      TeclasCaso{"PlaceOfWorkPostalCode", "dadgcp_par", "08-001", "08001"},
                      TeclasCaso{"AmountTakesOneComma", "fitxempfac", "12,5,3", "12,53"},
                      TeclasCaso{"AmountTakesNoPoint", "fimportremuneracio", "1.000,5", "1000,5"},
                      TeclasCaso{"WorkforceTakesOneComma", "fitxemplantilla", "1a0,5,", "10,5"},
                      TeclasCaso{"ShareTakesOneComma", "participacion1", "33,3,3", "33,33"},
                      TeclasCaso{"ShareholderTurnover", "facturacion2", "-1e3", "13"},
                      TeclasCaso{"IndirectCosts", "indrecerca", "5 000", "5000"},
                      TeclasCaso{"FreeTextIsNotFiltered", "fitxempsigla", "A,b.1", "A,b.1"}),
    [](const auto &info) { return std::string(info.param.name); });

// The key filter must let editing keys through. Backspace removes the trailing '3', then Home and
// Delete remove the leading '1', leaving "2".
TEST_F(PaginasEmpresaTest, BackspaceAndDeleteStillEditAFilteredField)
{
    TPBEditEx *cp = edit(QStringLiteral("fitxempcp"));
    teclear(cp, QStringLiteral("123"));
    QTest::keyClick(cp, Qt::Key_Backspace);
    EXPECT_EQ(cp->text(), QStringLiteral("12"));
    QTest::keyClick(cp, Qt::Key_Home);
    QTest::keyClick(cp, Qt::Key_Delete);
    EXPECT_EQ(cp->text(), QStringLiteral("2"));
}

// ---- Shareholder dependants and derived fields ----

TEST_F(PaginasEmpresaTest, AShareholdersFiguresApplyOnlyWhileTheShareholderHasAName)
{
    // The figures that belong to the third shareholder's name.
    const QStringList dependientes = {"plantilla3", "facturacion3", "participacion3"};
    teclear(edit(QStringLiteral("accionista3")), QStringLiteral("Soci"));
    for (const QString &n : dependientes) {
        // While the name holds text, each figure is enabled, takes the colour value 0xCDF4FE, and
        // is required whenever accionista3 is filled.
        EXPECT_TRUE(edit(n)->isEnabled()) << n.toStdString();
        EXPECT_EQ(edit(n)->Color(), QColor::fromRgb(vclColor(0xCDF4FE))) << n.toStdString();
        EXPECT_EQ(edit(n)->ObligadoSi, edit(QStringLiteral("accionista3"))) << n.toStdString();
    }
    salir(edit(QStringLiteral("accionista3")));
    teclear(edit(QStringLiteral("participacion3")), QStringLiteral("25"));
    salir(edit(QStringLiteral("participacion3")));
    // Leaving the share formats it with two decimals: "25" becomes "25,00".
    EXPECT_EQ(edit(QStringLiteral("participacion3"))->text(), QStringLiteral("25,00"));
    // Emptied: the figures no longer apply, and are emptied and greyed.
    teclear(edit(QStringLiteral("accionista3")), QString());
    for (const QString &n : dependientes) {
        EXPECT_FALSE(edit(n)->isEnabled()) << n.toStdString();
        EXPECT_EQ(edit(n)->Color(), QColor::fromRgb(vclColor(0xEFEFEF))) << n.toStdString();
        EXPECT_TRUE(edit(n)->text().isEmpty()) << n.toStdString();
    }
    // None of this may raise a question.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
}

struct DerivadoCaso {
    const char *name;
    // Flat lists of field/text pairs. The loops stop at i + 1 < size, so an unpaired last entry is
    // ignored.
    QStringList typed; // field, text, field, text, ...
    QStringList expected; // field, text, ...
};

void PrintTo(const DerivadoCaso &c, std::ostream *os) { *os << c.name; }

class CamposDerivados : public PaginasEmpresaTest, public ::testing::WithParamInterface<DerivadoCaso> {};

TEST_P(CamposDerivados, FollowTheTypedText)
{
    const DerivadoCaso &c = GetParam();
    // Each field is typed and then left before the next, because the derived fields are rebuilt
    // when a field is left.
    for (int i = 0; i + 1 < c.typed.size(); i += 2) {
        teclear(edit(c.typed.at(i)), c.typed.at(i + 1));
        salir(edit(c.typed.at(i)));
    }
    for (int i = 0; i + 1 < c.expected.size(); i += 2)
        EXPECT_EQ(edit(c.expected.at(i))->text(), c.expected.at(i + 1)) << c.expected.at(i).toStdString();
}

// The name is upper-cased in place and copied to fitxempempresa. Name parts are joined with single
// spaces, and an empty part adds no space: a missing second surname gives "Joan Mas", and a
// missing first surname gives "Pere Vila". The representative is also copied to fitxempsenyor.
INSTANTIATE_TEST_SUITE_P(
    Cases, CamposDerivados,
    ::testing::Values(
        DerivadoCaso{"NameIsCopiedInUpperCase", {"fitxempnom", "acme sl"}, {"fitxempnom", "ACME SL", "fitxempempresa", "ACME SL"}},
        DerivadoCaso{"ContactPerson",
                     {"fitxemppersoconnom", "Anna", "fitxemppersoconcognom1", "Puig", "fitxemppersoconcognom2", "Soler"},
                     {"fitxemppersocon", "Anna Puig Soler"}},
        DerivadoCaso{"TechnicalContactWithoutSecondSurname",
                     {"fitxempConTecnicnom", "Joan", "fitxempConTecniccognom1", "Mas"},
                     {"fitxempConTecnic", "Joan Mas"}},
        DerivadoCaso{"LegalRepresentative",
                     {"fitxemprepresentantnom", "Pere", "fitxemprepresentantcognom2", "Vila"},
                     {"fitxemprepresentant", "Pere Vila", "fitxempsenyor", "Pere Vila"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PaginasEmpresaTest, TheContributionIsCopiedFromTheBudget)
{
    // setText, with no focus or keys, is enough: the copy follows the budget text as it changes,
    // not only when the field is left.
    edit(QStringLiteral("ea5"))->setText(QStringLiteral("12.500,00"));
    EXPECT_EQ(edit(QStringLiteral("fitxempinvpre"))->text(), QStringLiteral("12.500,00"));
}

// ---- Help ----

TEST_F(PaginasEmpresaTest, EnteringAnEmptyFieldShowsItsHelpEachTimeAndAFilledOneNever)
{
    // Help for the name field comes from ajuda11.rvf in the program folder's Ajuda directory.
    carpeta.write(QStringLiteral("Ajuda/ajuda11.rvf"), "<p>Nom</p>");
    QList<QSize> mides;
    // Two help windows are expected, one for each entry into the empty field, and each records its
    // size.
    for (int i = 0; i < 2; ++i)
        dialogs.expect(QStringLiteral("FAyuda00"), [&mides](QDialog &d) {
            mides << d.size();
            return int(QDialog::Accepted);
        });
    TPBEditEx *nom = edit(QStringLiteral("fitxempnom"));
    nom->clear();
    // Moving to fitxempweb between entries makes the second focus on nom a fresh entry.
    for (int vez = 0; vez < 2; ++vez) {
        enfocar(nom);
        enfocar(edit(QStringLiteral("fitxempweb")));
    }
    // Each help window opens at 350 x 220.
    EXPECT_EQ(mides, (QList<QSize>{QSize(350, 220), QSize(350, 220)}));
    nom->setText(QStringLiteral("ACME"));
    enfocar(nom); // filled: an unexpected help window would fail the test
    // Still two dialogs: a filled field shows no help.
    EXPECT_EQ(dialogs.shown().size(), 2);
}

struct AyudaCaso {
    const char *name;
    const char *button;
    const char *file;
    QSize size; // width x height
};

void PrintTo(const AyudaCaso &c, std::ostream *os) { *os << c.name; }

class BotonesAyudaEmpresa : public PaginasEmpresaTest, public ::testing::WithParamInterface<AyudaCaso> {};

TEST_P(BotonesAyudaEmpresa, ShowTheirFileAtTheirSize)
{
    const AyudaCaso &c = GetParam();
    // The help file is written first; without it the button shows nothing (see the next test).
    carpeta.write(QStringLiteral("Ajuda/") + QLatin1String(c.file), "<p>Ajuda</p>");
    QSize mida;
    QString titol, boto;
    dialogs.expect(QStringLiteral("FAyuda00"), [&](QDialog &d) {
        mida = d.size();
        titol = d.windowTitle();
        if (auto *a = d.findChild<QAction *>(QStringLiteral("Action1")))
            boto = a->text();
        return int(QDialog::Accepted);
    });
    QAbstractButton *b = boton(QString::fromLatin1(c.button));
    ASSERT_NE(b, nullptr);
    b->click();
    EXPECT_EQ(dialogs.shown(), QStringList{QStringLiteral("FAyuda00")});
    EXPECT_EQ(mida, c.size);
    EXPECT_EQ(titol, QStringLiteral("Ajuda"));
    EXPECT_EQ(boto, QStringLiteral("&Accepta"));
}

// Each help button, the file it reads and the window size it opens at.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotonesAyudaEmpresa,
    ::testing::Values(AyudaCaso{"Capital", "BitBtn3", "Ajuda55.rvf", QSize(450, 410)},
                      AyudaCaso{"SameCosts", "BtnMateixes2", "Ajuda31.rvf", QSize(450, 410)},
                      AyudaCaso{"LegalPersonality", "BitBtn8", "Ajuda69.rvf", QSize(500, 450)},
                      AyudaCaso{"Declarations", "BitBtn18", "Ajuda78e.rvf", QSize(300, 350)},
                      AyudaCaso{"Minimis", "BtnMinimis", "Ajuda92.rvf", QSize(350, 250)},
                      AyudaCaso{"MinimisFishing", "BitBtn10", "Ajuda93.rvf", QSize(350, 250)},
                      AyudaCaso{"Indicators", "BitBtn20", "Ajuda119.rvf", QSize(350, 300)},
                      AyudaCaso{"PersonnelByNumber57", "BitBtn1", "Ajuda57.rvf", QSize(800, 775)},
                      AyudaCaso{"PersonnelByNumber60", "BitBtn2", "Ajuda60.rvf", QSize(550, 300)},
                      AyudaCaso{"ContractingByNumber120", "BitBtn5", "Ajuda120.rvf", QSize(350, 200)},
                      AyudaCaso{"ManagementByNumber64", "BitBtn9", "Ajuda64.rvf", QSize(350, 200)},
                      AyudaCaso{"MeasuresByNumber89", "BitBtn11", "Ajuda89.rvf", QSize(800, 775)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PaginasEmpresaTest, AHelpButtonWithoutItsFileShowsNothing)
{
    // With no Ajuda55.rvf present, the click opens no dialog and asks nothing.
    boton(QStringLiteral("BitBtn3"))->click(); // an unexpected window would fail the test
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// ---- Activity codes, months and years ----

TEST_F(PaginasEmpresaTest, TheCcaePickerStartsOnTheFieldsCodeWithItsNoteAndWritesTheChoice)
{
    edit(QStringLiteral("fitxempcnae"))->setText(QStringLiteral("62.01"));
    dialogs.expect(QStringLiteral("FCnae"), [](QDialog &d) {
        auto &c = static_cast<dialogs::TFBuscaCodigo &>(d);
        // The picker opens searching by code (a1 checked), with the field's code as search text
        // and the grid row placed on that code.
        EXPECT_TRUE(c.a1->isChecked());
        EXPECT_EQ(c.abuscar->text(), QStringLiteral("62.01"));
        EXPECT_EQ(c.StringGrid1->cell(0, c.StringGrid1->Row()).trimmed(), QStringLiteral("62.01"));
        EXPECT_FALSE(c.Panel4->isHidden());
        EXPECT_EQ(c.RichView1->toPlainText(),
                  utf8("NOTA: A l'hora de cercar el seu epígraf cal tenir en compte que el llistat és el del CCAE 2009."));
        // Row 3 is "72" in the test's CNAE list; accepting writes it back to the field.
        c.StringGrid1->setRow(3, false); // "72"
        c.aceptar->trigger();
        return d.result();
    });
    boton(QStringLiteral("BitBtnfitxempcnae"))->click();
    EXPECT_EQ(edit(QStringLiteral("fitxempcnae"))->text(), QStringLiteral("72"));
}

TEST_F(PaginasEmpresaTest, TheIaePickerShowsItsNoteAndCancellingKeepsTheField)
{
    edit(QStringLiteral("fitxempiae"))->clear();
    dialogs.expect(QStringLiteral("FCnae"), [](QDialog &d) {
        auto &c = static_cast<dialogs::TFBuscaCodigo &>(d);
        // An empty field starts the search empty.
        EXPECT_TRUE(c.abuscar->text().isEmpty());
        EXPECT_TRUE(c.RichView1->toPlainText().startsWith(
            utf8("NOTA: A l'hora de cercar el seu epígraf cal tenir en compte que el llistat es divideix en tres")));
        c.StringGrid1->setRow(2, false); // "11"
        c.aceptar->trigger();
        return d.result();
    });
    boton(QStringLiteral("BitBtnfitxempiae"))->click();
    EXPECT_EQ(edit(QStringLiteral("fitxempiae"))->text(), QStringLiteral("11"));
    // A rejected picker leaves the field as it was, "11".
    dialogs.expectResult(QStringLiteral("FCnae"), QDialog::Rejected);
    boton(QStringLiteral("BitBtnfitxempiae"))->click();
    EXPECT_EQ(edit(QStringLiteral("fitxempiae"))->text(), QStringLiteral("11"));
}

TEST_F(PaginasEmpresaTest, TheMonthAndYearChoosersWriteTheAcceptedRow)
{
    dialogs.expect(QStringLiteral("FMeses"), [](QDialog &d) {
        auto &m = static_cast<dialogs::TFMeses &>(d);
        m.StringGrid1->setRow(2, false);
        m.aceptar->trigger();
        return d.result();
    });
    boton(QStringLiteral("BitBtnMes2"))->click();
    // The chooser writes the accepted row's name with a trailing space.
    EXPECT_EQ(edit(QStringLiteral("fmesf"))->text(), QStringLiteral("Febrer "));

    QString titol;
    // The year chooser reuses the month dialog class, retitled "Anys" and 114 pixels high.
    dialogs.expect(QStringLiteral("FMeses"), [&titol](QDialog &d) {
        auto &m = static_cast<dialogs::TFMeses &>(d);
        titol = d.windowTitle();
        EXPECT_EQ(d.height(), 114);
        m.StringGrid1->setRow(2, false);
        m.aceptar->trigger();
        return d.result();
    });
    boton(QStringLiteral("btnAny2"))->click();
    EXPECT_EQ(titol, QStringLiteral("Anys"));
    EXPECT_EQ(edit(QStringLiteral("fanyf"))->text(), QStringLiteral("2020 "));

    // Rejecting leaves the month as it was.
    dialogs.expectResult(QStringLiteral("FMeses"), QDialog::Rejected);
    boton(QStringLiteral("BitBtnMes2"))->click();
    EXPECT_EQ(edit(QStringLiteral("fmesf"))->text(), QStringLiteral("Febrer "));
}

TEST_F(PaginasEmpresaTest, ChoosingAMonthThatLacksTheDayEmptiesTheDayAndFocusesIt)
{
    TPBEditEx *dia = edit(QStringLiteral("fdiaf"));
    // Day 30 alone is accepted.
    teclear(dia, QStringLiteral("30"));
    salir(dia);
    EXPECT_EQ(dia->text(), QStringLiteral("30"));
    dialogs.expect(QStringLiteral("FMeses"), [](QDialog &d) {
        auto &m = static_cast<dialogs::TFMeses &>(d);
        m.StringGrid1->setRow(2, false); // "Febrer "
        m.aceptar->trigger();
        return d.result();
    });
    // February lacks day 30, so choosing it asks one question, empties the day and moves focus
    // there. Settling lets that focus change run before the checks.
    boton(QStringLiteral("BitBtnMes2"))->click();
    settlePaginas();
    EXPECT_EQ(edit(QStringLiteral("fmesf"))->text(), QStringLiteral("Febrer "));
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(dia->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dia);
}

// ---- The company check ----

struct CompruebaCaso {
    const char *name;
    // Each entry fills one capital row with name "Soci i", "1", "1,00" and the share. An empty
    // list leaves no shareholder at all.
    QStringList shares; // column 3 of the capital rows; empty: no row
    bool gridEnabled;
    // ea5, the budget figure copied into fitxempinvpre.
    QString contribution; // ea5
    // Expected errors in report order, each as message and control name.
    QList<QPair<QString, QString>> errors;
};

void PrintTo(const CompruebaCaso &c, std::ostream *os) { *os << c.name; }

// The exact report texts; the tests compare whole lists.
const QString kCapitalBuit = utf8("El camp \"distribució de capital\" no pot estar buit.");
const QString kCapitalIncomplet =
    utf8("Ha de reomplir el quadre de la distribució del capital fins que s'especifiqui el 100% de participació.");
const QString kContribucio =
    utf8("La contribució al pressupost del projecte de l'empresa/entitat participant ha de ser més gran que zero.");

class ComprobacionEmpresa : public PaginasEmpresaTest, public ::testing::WithParamInterface<CompruebaCaso> {};

TEST_P(ComprobacionEmpresa, ReportsIntoTheErrorList)
{
    const CompruebaCaso &c = GetParam();
    GridData &capital = *paginas().registry().gridData(QStringLiteral("GridCapital_par"));
    // Empties company 1's stored shareholder so only the case's rows count.
    capital.setRowCells(1, {}); // company 1's shareholder
    for (int i = 0; i < c.shares.size(); ++i) {
        // Row 1 already exists; every further share adds one row before it is written.
        if (i > 0)
            capital.setRowCount(capital.RowCount() + 1);
        capital.setRowCells(i + 1, {QStringLiteral("Soci %1").arg(i), QStringLiteral("1"), QStringLiteral("1,00"), c.shares.at(i)});
    }
    // A disabled capital grid skips the capital check.
    control(QStringLiteral("GridCapital_par"))->setEnabled(c.gridEnabled);
    edit(QStringLiteral("ea5"))->setText(c.contribution);
    // ValidarObligatorios answers true exactly when it reported nothing.
    EXPECT_EQ(paginas().ValidarObligatorios(&host, QStringLiteral("Doc")), c.errors.isEmpty());
    EXPECT_EQ(host.errores, c.errors);
}

// Traces: 50,00 + 49,99 = 99,99 is incomplete, and 60,00 + 40,01 = 100,01 is incomplete, so the
// total must be exactly 100. 33,33 + 33,33 + 33,34 reaches 100,00 and passes. A zero or empty
// contribution is reported against the contracting grid dcd3, not ea5. With both empty, the
// capital report comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComprobacionEmpresa,
    ::testing::Values(
        CompruebaCaso{"EmptyCapital", {}, true, "1.000,00", {{kCapitalBuit, "GridCapital_par"}}},
        CompruebaCaso{"SharesOf99_99", {"50,00", "49,99"}, true, "1.000,00", {{kCapitalIncomplet, "GridCapital_par"}}},
        CompruebaCaso{"SharesAbove100", {"60,00", "40,01"}, true, "1.000,00", {{kCapitalIncomplet, "GridCapital_par"}}},
        CompruebaCaso{"ThreeThirdsMakeAHundred", {"33,33", "33,33", "33,34"}, true, "1.000,00", {}},
        CompruebaCaso{"DisabledCapitalIsNotChecked", {}, false, "1.000,00", {}},
        CompruebaCaso{"ZeroContributionIsReportedOnTheContractingGrid", {"100"}, true, "0,00", {{kContribucio, "dcd3"}}},
        CompruebaCaso{"EmptyContributionAndCapital", {}, true, "", {{kCapitalBuit, "GridCapital_par"}, {kContribucio, "dcd3"}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PaginasEmpresaTest, ValidatingTheCompanyReportsTheCompanyCheckInTheFormsList)
{
    paginas().registry().gridData(QStringLiteral("GridCapital_par"))->setRowCells(1, {});
    edit(QStringLiteral("ea5"))->setText(QStringLiteral("0,00"));
    // The form's Validar action runs the company check among the form's checks, and a company with
    // errors stays "No validada" in column 2 of its list row.
    form->registry().action(QStringLiteral("Validar"))->trigger();
    EXPECT_TRUE(host.errores.contains({kCapitalBuit, QStringLiteral("GridCapital_par")}));
    EXPECT_TRUE(host.errores.contains({kContribucio, QStringLiteral("dcd3")}));
    EXPECT_EQ(lista().cell(2, 1), QStringLiteral("No validada"));
}

// A company record made elsewhere holds a NIF that its field refuses: "Valida empresa" names it
// and the company stays "No validada".
TEST_F(PaginasEmpresaTest, ValidatingTheCompanyJudgesEveryFieldByItsOwnCheck)
{
    // Only reports naming these two fields are kept, in report order; others are ignored.
    edit(QStringLiteral("fitxemnif"))->setText(QStringLiteral("B43123458"));
    edit(QStringLiteral("fitxempfac"))->setText(QStringLiteral("60000"));
    form->registry().action(QStringLiteral("Validar"))->trigger();
    QStringList nombrados;
    for (const auto &e : host.errores)
        if (e.second == QStringLiteral("fitxemnif") || e.second == QStringLiteral("fitxempfac"))
            nombrados << e.second;
    EXPECT_EQ(nombrados, (QStringList{"fitxemnif", "fitxempfac"}));
    EXPECT_EQ(lista().cell(2, 1), QStringLiteral("No validada"));
}

// SumaCapital adds column 3 of the capital rows, reading commas as decimal points, and gives 0 for
// any total that is not above zero.
TEST_F(PaginasEmpresaTest, SumaCapitalAddsTheSharesAndGivesZeroUnlessPositive)
{
    GridData &capital = *paginas().registry().gridData(QStringLiteral("GridCapital_par"));
    capital.setRowCells(1, {});
    EXPECT_EQ(paginas().SumaCapital(), 0.0);
    capital.setRowCount(3);
    // Traces: 12,5 + 0,25 = 12.75. Changing the second value to -20 gives -7.5, so the result is
    // 0.
    capital.setCell(3, 1, QStringLiteral("12,5"));
    capital.setCell(3, 2, QStringLiteral("0,25"));
    EXPECT_EQ(paginas().SumaCapital(), 12.75);
    capital.setCell(3, 2, QStringLiteral("-20"));
    EXPECT_EQ(paginas().SumaCapital(), 0.0);
}

// ---- The change marker ----

TEST_F(PaginasEmpresaTest, TheMarkerTogglesValidatAndWithdrawsTheValidationUnlessLoading)
{
    // The validated company: loading it (company 1's shareholder emptied first) changes nothing.
    paginas().registry().gridData(QStringLiteral("GridCapital_par"))->setRowCells(1, {QStringLiteral("Soci")});
    // Turning the question off lets the switch to company 2 happen without asking.
    form->partes().empresas().Mostrada().preguntar = false;
    lista().click(2);
    form->partes().empresas().Mostrada().preguntar = true;
    EXPECT_TRUE(paginas().registry().gridData(QStringLiteral("GridCapital_par"))->cell(0, 1).isEmpty());
    // Loading alone does not withdraw the validation.
    EXPECT_EQ(lista().cell(2, 2), QStringLiteral("validada"));
    EXPECT_EQ(edit(QStringLiteral("validada"))->text(), utf8("SÍ"));
    // A change withdraws the validation both in the list and in the record's "validada" field.
    paginas().MarcarCambio();
    EXPECT_EQ(lista().cell(2, 2), QStringLiteral("No validada"));
    EXPECT_EQ(edit(QStringLiteral("validada"))->text(), QStringLiteral("NO"));
    TPBEditEx *validat = edit(QStringLiteral("validat"));
    // "validat" flips between "0" and "1". Any other text, including empty, becomes "0".
    for (const auto &[antes, despues] : {std::pair{"", "0"}, std::pair{"0", "1"}, std::pair{"1", "0"}, std::pair{"x", "0"}}) {
        validat->setText(QLatin1String(antes));
        paginas().MarcarCambio();
        EXPECT_EQ(validat->text(), QLatin1String(despues)) << antes;
    }
}

// An edit of the shown company (company 1, not validated) that only one kind of control holds.
struct CambioCaso {
    const char *name;
    // Run twice per test, with "Primer" and then "Segon".
    std::function<void(PaginasEmpresaTest &, const QString &)> edit;
    // A text the saved file must contain after the first edit has been saved.
    std::function<QString(const QString &)> stored; // what the saved document then holds
};

void PrintTo(const CambioCaso &c, std::ostream *os) { *os << c.name; }

class CambiosEmpresa : public PaginasEmpresaTest, public ::testing::WithParamInterface<CambioCaso> {};

// The field layout a saved record uses.
QString campoGuardado(const QString &nombre, const QString &valor) { return vvtest::campoPrueba(nombre, valor); }

TEST_P(CambiosEmpresa, IsStoredByTheSaveAndMakesClosingAsk)
{
    const CambioCaso &c = GetParam();
    // The baseline written by the setup save.
    const QString antes = guardado();
    c.edit(*this, QStringLiteral("Primer"));
    settlePaginas();
    // Any change to company 1 marks it not validated in the list.
    EXPECT_EQ(lista().cell(2, 1), QStringLiteral("No validada"));
    form->GuardarSolicitud();
    // Saving must store the edit and change the file.
    EXPECT_TRUE(guardado().contains(c.stored(QStringLiteral("Primer")))) << c.name;
    EXPECT_NE(guardado(), antes);

    // The second edit is never saved; it only has to make the form count as changed again after
    // the save.
    c.edit(*this, QStringLiteral("Segon"));
    settlePaginas();
    // The queued false answers the save question with no, and the form then closes.
    prompts.answer(false);
    EXPECT_TRUE(form->FormClose());
    // The one question asked is the save question for "Doc".
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Desitja guardar les dades de Doc?")});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CambiosEmpresa,
    ::testing::Values(
        CambioCaso{"MemoTypedInto",
                   [](PaginasEmpresaTest &t, const QString &v) {
                       // The memo is typed with real keys and left with Tab, so its own change
                       // path runs.
                       auto *memo = t.paginas().registry().get<TMemoEx>(QStringLiteral("fobservacions1"));
                       memo->setEnabled(true);
                       t.enfocar(memo);
                       memo->selectAll();
                       QTest::keyClicks(memo, v);
                       QTest::keyClick(memo, Qt::Key_Tab);
                   },
                   [](const QString &v) { return campoGuardado(QStringLiteral("fobservacions1"), v); }},
        CambioCaso{"MeasureBoxClicked",
                   [](PaginasEmpresaTest &t, const QString &v) {
                       // The first edit checks the third measure, the second unchecks it.
                       auto *box = qobject_cast<QAbstractButton *>(t.control(QStringLiteral("fmesura3")));
                       // Enabled first, because a disabled box ignores click(). Each click toggles
                       // it, and the saved "S" reflects the first, checking click.
                       box->setEnabled(true);
                       box->click();
                       (void)v;
                   },
                   [](const QString &) { return campoGuardado(QStringLiteral("fmesura3"), QStringLiteral("S")); }},
        CambioCaso{"OtherExpenseRowWritten",
                   [](PaginasEmpresaTest &t, const QString &v) {
                       // Writes row 1 of dad2 directly through its grid data, with no keys or
                       // focus.
                       t.paginas().registry().gridData(QStringLiteral("dad2"))
                           ->setRowCells(1, {v, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("1,00")});
                   },
                   [](const QString &v) { return QStringLiteral("<columna>%1</columna>").arg(v); }},
        CambioCaso{"ContractingRowsDropped",
                   [](PaginasEmpresaTest &t, const QString &v) {
                       GridData *g = t.paginas().registry().gridData(QStringLiteral("dcd3"));
                       // The first call writes a row whose first cell is "Entitat". The second
                       // call only resizes the grid to three rows, which still counts as a change.
                       if (v == QLatin1String("Primer"))
                           g->setRowCells(1, {QStringLiteral("Entitat"), QStringLiteral("R"), QStringLiteral("1"),
                                              QStringLiteral("1"), QStringLiteral("10,00")});
                       else
                           g->setRowCount(3);
                   },
                   [](const QString &) { return QStringLiteral("<columna>Entitat</columna>"); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
