// The help texts the program ships, each read against the field, box or button that shows it.
// The table is the review: for every place, the heading its help must carry and, where a text
// once described another question, a phrase that belongs to this one.
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/widgets/controls.h"
#include "core/widgets/mostrarcontrol.h"
#include "dialogs/tfayuda00.h"
#include "form/description.h"
#include "form/partesformulario.h"
#include "form/valorescampos.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLayout>
#include <QLabel>
#include <QSet>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

// Accion picks how a row reaches its help: Entrar runs the field's DataControl enter handler,
// Marcar shows and activates the form, focuses the widget and clicks it, and Pulsar clicks the
// button with nothing before.
enum class Accion { Entrar, Marcar, Pulsar };
// Donde picks the registry that holds the control, the form's own or that of Frame_empresas1(),
// because the same object name can be two different widgets there, as BitBtn8 is in the Buttons
// table.
enum class Donde { Formulario, Empresa };

// One row of the review table; every row is read by the single parameterized test
// ShowsTheHelpOfItsOwnQuestion, so a row needs only its owner, its name, its way in and the texts
// to expect.
struct AyudaCampo {
    Donde donde;
    // The object name looked up in the registry that donde selects; it also forms the test name
    // and, when screenshots are on, the image file name.
    const char *control;
    Accion accion;
    const char *titulo; // the help's heading
    const char *diu;    // a phrase of this question's own, or nullptr
};

// GoogleTest prints a failing parameter through this overload; printing only the control name
// keeps a failure readable instead of a byte dump of the struct.
void PrintTo(const AyudaCampo &c, std::ostream *os) { *os << c.control; }

// Each test gets a fresh TFPIC with its parts installed, over a temporary program folder that
// holds a copy of every shipped help file, so no state carries over from one row to the next.
class AyudaCampoTest : public ::testing::TestWithParam<AyudaCampo> {
protected:
    void SetUp() override
    {
        // Every file of the source tree's help folder is copied under Ajuda/ in the temporary
        // folder before the form is built; a file that cannot be opened is a fatal failure in
        // SetUp, so the test body does not run.
        const QDir enviadas(QStringLiteral(VV_SOURCE_DIR "/data/plain/Ajuda"));
        for (const QString &f : enviadas.entryList(QDir::Files)) {
            QFile in(enviadas.filePath(f));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            carpeta.write(QStringLiteral("Ajuda/") + f, in.readAll());
        }
        form = std::make_unique<TFPIC>();
        instalarPartes(*form);
    }
    // form is declared after the folder and the fakes and is destroyed before them either way; the
    // reset here releases it before any member destructor runs.
    void TearDown() override { form.reset(); }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    // Answers each expected dialog through the handler given to expect, which returns the dialog's
    // result, and records the names of the dialogs shown.
    vvtest::FakeDialogs dialogs;
    std::unique_ptr<TFPIC> form;
};

TEST_P(AyudaCampoTest, ShowsTheHelpOfItsOwnQuestion)
{
    const AyudaCampo &c = GetParam();
    // A company row must use the frame's registry: looking up BitBtn8 in the form's registry would
    // find the form's button of that name and read another help.
    const ComponentRegistry &r = c.donde == Donde::Formulario ? form->registry() : form->Frame_empresas1()->registry();
    QWidget *w = r.widget(QLatin1String(c.control));
    ASSERT_NE(w, nullptr);
    QString texto;
    // The text is read inside the handler, while the help window still exists, as plain text from
    // its Memo; the handler then accepts the window.
    dialogs.expect(QStringLiteral("FAyuda00"), [&texto, &c](QDialog &d) {
        texto = static_cast<dialogs::TFAyuda00 &>(d).Memo->toPlainText();
        // With VV_FORM_SHOTS set to a folder, each help window is also saved as
        // ayuda_<control>.png there, for reading the texts by eye; unset or empty, nothing is
        // written.
        if (const QString dir = qEnvironmentVariable("VV_FORM_SHOTS"); !dir.isEmpty())
            d.grab().save(dir + QStringLiteral("/ayuda_") + QLatin1String(c.control) + QStringLiteral(".png"));
        return int(QDialog::Accepted);
    });
    // A disabled button ignores click(), so the widget is enabled first, whatever state the
    // freshly built form left it in.
    w->setEnabled(true);
    switch (c.accion) {
    case Accion::Entrar:
        // Entrar rows must name widgets that have a DataControl; the result of of() is used
        // without a check.
        DataControl::of(w)->doEnter();
        break;
    case Accion::Marcar:
        // A company's box shows its help only when the user clicked it: it holds the focus.
        form->show();
        // Focus only counts in the active window, so the form is shown, made active and waited
        // for; if the window never becomes active the row fails here rather than at the help
        // check.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        mostrarControl(w);
        // The focus is given with MouseFocusReason, the reason a real click would give, and it is
        // in place before the click.
        w->setFocus(Qt::MouseFocusReason);
        // Marcar and Pulsar rows must name QAbstractButton subclasses; the cast is not checked.
        qobject_cast<QAbstractButton *>(w)->click();
        break;
    case Accion::Pulsar:
        qobject_cast<QAbstractButton *>(w)->click();
        break;
    }
    // Exactly one dialog, the help window, must have been shown; none or an extra window stops the
    // row before the text is compared.
    ASSERT_EQ(dialogs.shown(), QStringList{QStringLiteral("FAyuda00")});
    // The heading is the text's first line: section on '\n' takes part 0, so a help reading
    // "Sigles\n..." gives "Sigles"; a one-line text is its own heading.
    EXPECT_EQ(texto.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.titulo));
    // diu is checked only when given; on failure the whole help text is printed to show which
    // question it describes.
    if (c.diu) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.diu))) << texto.toStdString();
    }
}

// Short names keep every table row on one line.
constexpr Donde F = Donde::Formulario;
constexpr Donde E = Donde::Empresa;
constexpr Accion En = Accion::Entrar;
constexpr Accion Ma = Accion::Marcar;
constexpr Accion Pu = Accion::Pulsar;

// Field rows; each test is named Form_ or Company_ plus the control name, e.g. Company_fitxempnom,
// so the same control name can appear under both owners and in other tables without clashing.
INSTANTIATE_TEST_SUITE_P(
    Fields, AyudaCampoTest,
    ::testing::Values(
        AyudaCampo{F, "solemp", En, "Nom o raó social", nullptr},
        AyudaCampo{F, "solnombre", En, "Representant legal", nullptr},
        AyudaCampo{F, "solproject", En, "Títol del projecte", nullptr},
        AyudaCampo{F, "solimport", En, "Import sol·licitat", nullptr},
        AyudaCampo{F, "dadessigla", En, "Sigles", nullptr},
        AyudaCampo{F, "dadesnatu", En, "Naturalesa de l'agrupació", "agrupació amb personalitat jurídica pròpia"},
        AyudaCampo{F, "dadesdirecc", En, "Adreça", nullptr},
        AyudaCampo{F, "dadescorreo", En, "Correu electrònic", nullptr},
        AyudaCampo{F, "dadesreplegalnom", En, "Representant legal", nullptr},
        AyudaCampo{F, "dadespersocontnom", En, "Persona de contacte", nullptr},
        AyudaCampo{F, "dadesConTecnicnom", En, "Contacte tècnic", nullptr},
        AyudaCampo{F, "dadesEmailTecnic", En, "Correu del contacte tècnic", nullptr},
        AyudaCampo{F, "dadesplantilla", En, "Plantilla", nullptr},
        AyudaCampo{F, "dadesfac", En, "Facturació", nullptr},
        AyudaCampo{F, "dadesact", En, "Actiu", nullptr},
        AyudaCampo{F, "dadesact1", En, "Activitat", nullptr},
        AyudaCampo{F, "dginiral", En, "Dates del projecte", nullptr},
        AyudaCampo{F, "dadgmem", En, "Breu descripció del projecte", "quinze línies"},
        AyudaCampo{F, "dadgnemp", En, "Empreses participants", "sense comptar-hi el sol·licitant"},
        AyudaCampo{F, "prestotproj", En, "Pressupost total", nullptr},
        AyudaCampo{E, "fitxempnom", En, "Nom o raó social", "de l'empresa, tal com consta"},
        AyudaCampo{E, "fitxempsigla", En, "Sigles", nullptr},
        AyudaCampo{E, "fitxempdirecc", En, "Adreça", nullptr},
        AyudaCampo{E, "fitxempcorreo", En, "Correu electrònic", nullptr},
        AyudaCampo{E, "fitxemppersoconnom", En, "Persona de contacte", nullptr},
        AyudaCampo{E, "fitxempConTecnicnom", En, "Contacte tècnic", nullptr},
        AyudaCampo{E, "fitxempEmailTecnic", En, "Correu del contacte tècnic", nullptr},
        AyudaCampo{E, "fitxemprepresentantnom", En, "Representant legal", nullptr},
        AyudaCampo{E, "fitxemplantilla", En, "Plantilla", nullptr},
        AyudaCampo{E, "fitxempact1", En, "Activitat", nullptr},
        AyudaCampo{E, "fitxempfac", En, "Facturació", nullptr},
        AyudaCampo{E, "fitxempact", En, "Actiu", nullptr}),
    [](const auto &i) { return std::string(i.param.donde == F ? "Form_" : "Company_") + i.param.control; });

// Declaration boxes go through Marcar, so each box is focused before its click.
INSTANTIATE_TEST_SUITE_P(
    Declarations, AyudaCampoTest,
    ::testing::Values(
        AyudaCampo{F, "sol2", Ma, "Ajuts per a les mateixes despeses", nullptr},
        AyudaCampo{F, "sol4", Ma, "Ajuts de minimis", nullptr},
        AyudaCampo{F, "sol4_1", Ma, "Ajuts de minimis en el sector pesquer", nullptr},
        AyudaCampo{F, "sol4_2", Ma, "Plantilla de 25 treballadors o més", "plantilla igual o superior a 25 treballadors"},
        AyudaCampo{E, "fsol2", Ma, "Ajuts per a les mateixes despeses", nullptr},
        AyudaCampo{E, "fsol4_2", Ma, "Plantilla de 25 treballadors o més", "plantilla igual o superior a 25 treballadors"}),
    [](const auto &i) { return std::string(i.param.donde == F ? "Form_" : "Company_") + i.param.control; });

// Buttons are clicked outright; a name listed under both F and E, such as BitBtn8, gives a
// different heading on each owner ("Lliurables" on the form, "Dades de l'empresa participant" on
// the company pages).
INSTANTIATE_TEST_SUITE_P(
    Buttons, AyudaCampoTest,
    ::testing::Values(
        AyudaCampo{F, "BG1", Pu, "Sol·licitud", nullptr},
        AyudaCampo{F, "BitBtn_1_sol", Pu, "Declaracions", "Responeu \"Sí\" o \"No\""},
        AyudaCampo{F, "BitBtn2", Pu, "Capital social", nullptr},
        AyudaCampo{F, "BitBtn6", Pu, "Codis d'activitat econòmica", nullptr},
        AyudaCampo{F, "BitBtn7", Pu, "Dades de l'empresa", nullptr},
        AyudaCampo{F, "BitBtn18", Pu, "Personalitat jurídica del centre de treball", "el centre de treball on es realitza el projecte"},
        AyudaCampo{F, "BtnMateixes", Pu, "Declaració d'ajuts", nullptr},
        AyudaCampo{F, "BtnMinimis", Pu, "Ajuts de minimis", nullptr},
        AyudaCampo{F, "btnMinimsPesca", Pu, "Ajuts de minimis en el sector pesquer", nullptr},
        AyudaCampo{F, "BitBtn16", Pu, "Dades generals", nullptr},
        AyudaCampo{F, "BitBtn1", Pu, "Activitats", nullptr},
        AyudaCampo{F, "BitBtn5", Pu, "Prototipus", nullptr},
        AyudaCampo{F, "BitBtn8", Pu, "Lliurables", nullptr},
        AyudaCampo{F, "BitBtn14", Pu, "Entitats externes", nullptr},
        AyudaCampo{F, "BitBtn20", Pu, "Indicadors", nullptr},
        AyudaCampo{F, "BitBtn9", Pu, "Pressupost", nullptr},
        AyudaCampo{F, "BitBtn4", Pu, "Pressupost", nullptr},
        AyudaCampo{F, "BitBtn11", Pu, "Despeses de personal", nullptr},
        AyudaCampo{F, "BitBtn15", Pu, "Desglossament de personal", nullptr},
        AyudaCampo{F, "BitBtn21", Pu, "Contractació d'activitats", nullptr},
        AyudaCampo{F, "BitBtn22", Pu, "Consultoria", nullptr},
        AyudaCampo{F, "BitBtn10", Pu, "Equipaments", nullptr},
        AyudaCampo{F, "BitBtn17", Pu, "Despeses derivades de la gestió del projecte", "no són de personal"},
        AyudaCampo{F, "BitBtn12", Pu, "Despeses de gestió del projecte", "gestió del projecte"},
        AyudaCampo{F, "BitBtn13", Pu, "Despeses de difusió i d'auditoria", "auditoria"},
        AyudaCampo{F, "BitBtn19", Pu, "Memòria", nullptr},
        AyudaCampo{E, "BitBtn3", Pu, "Capital social", nullptr},
        AyudaCampo{E, "BtnMateixes2", Pu, "Declaració d'ajuts", nullptr},
        AyudaCampo{E, "BitBtn8", Pu, "Dades de l'empresa participant", nullptr},
        AyudaCampo{E, "BitBtn18", Pu, "Declaracions", "declaració de l'empresa participant"},
        AyudaCampo{E, "BtnMinimis", Pu, "Ajuts de minimis", nullptr},
        AyudaCampo{E, "BitBtn10", Pu, "Ajuts de minimis en el sector pesquer", nullptr},
        AyudaCampo{E, "BitBtn20", Pu, "Indicadors", nullptr},
        AyudaCampo{E, "BitBtn1", Pu, "Pressupost", nullptr},
        AyudaCampo{E, "BitBtn2", Pu, "Despeses de personal", nullptr},
        AyudaCampo{E, "BitBtn4", Pu, "Desglossament de personal", nullptr},
        AyudaCampo{E, "BitBtn5", Pu, "Contractació d'activitats", nullptr},
        AyudaCampo{E, "BitBtn6", Pu, "Consultoria", nullptr},
        AyudaCampo{E, "BitBtn7", Pu, "Equipaments", nullptr},
        AyudaCampo{E, "BitBtn9", Pu, "Despeses de gestió del projecte", "gestió del projecte"},
        AyudaCampo{E, "BitBtn11", Pu, "Mitjans contra l'assetjament sexual", "assetjament per raó de sexe"}),
    [](const auto &i) { return std::string(i.param.donde == F ? "Form_" : "Company_") + i.param.control; });

// Gives the text of a QLabel item; a null item, a nested layout, a spacer or any other widget
// gives an empty string.
QString textoDe(QLayoutItem *item)
{
    auto *etiqueta = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return etiqueta ? etiqueta->text() : QString();
}

// The text of the label right before `w`: the item before it on its line or, first on its line,
// the row's label in the grid's column before the line. Searched through nested layouts.
QString textoAntes(QLayout *layout, QWidget *w)
{
    if (!layout)
        return {};
    auto *rejilla = qobject_cast<QGridLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // i > 0 keeps a widget that opens this layout from reading a label before it; the search
        // then goes on and, finding nothing else, ends empty.
        if (item->widget() == w && i > 0)
            return textoDe(layout->itemAt(i - 1));
        // Only a line that sits in a grid and starts with w takes this branch, e.g. a grid row
        // with the label "Personal" in column 0 and the line holding w in column 1 gives
        // "Personal"; a line in column 0 has nothing to its left and gives an empty string.
        if (QLayout *linea = item->layout(); rejilla && linea && linea->indexOf(w) == 0) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            // getItemPosition takes the item's index in the grid, which is i here, and fills the
            // row and column used to step one column left.
            rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
            return columna > 0 ? textoDe(rejilla->itemAtPosition(fila, columna - 1)) : QString();
        }
        // Every nested layout is searched in turn and the first non-empty text wins; a plain
        // widget item has no layout, so its call returns empty at once.
        if (const QString t = textoAntes(item->layout(), w); !t.isEmpty())
            return t;
    }
    return {};
}

// Help buttons that share a line ("AJUDA" three times under the personnel costs) are told
// apart by the words before each.
TEST(AyudasEnLineaTest, HelpButtonsSharingALineSayWhatEachIsAbout)
{
    // Only the built form's layouts are read, so no parts, folder or fakes are needed.
    TFPIC f;
    // One line of three help buttons per owner, each listed in its own registry.
    const struct {
        const ComponentRegistry *registro;
        QStringList botones;
    } lineas[] = {{&f.registry(), {"BitBtn4", "BitBtn11", "BitBtn15"}},
                  {&f.Frame_empresas1()->registry(), {"BitBtn1", "BitBtn2", "BitBtn4"}}};
    for (const auto &l : lineas) {
        QStringList dichos;
        for (const QString &nombre : l.botones) {
            QWidget *boton = l.registro->widget(nombre);
            ASSERT_NE(boton, nullptr);
            // The search starts from the layout of the button's parent widget; a parent without a
            // layout gives an empty text and fails the next check.
            dichos << textoAntes(boton->parentWidget()->layout(), boton);
        }
        // No button may be without a label before it; the texts are printed joined by '|'.
        EXPECT_FALSE(dichos.contains(QString())) << dichos.join('|').toStdString();
        // The three texts must also differ: two buttons after the same label give a set of size 2
        // and fail.
        EXPECT_EQ(QSet<QString>(dichos.begin(), dichos.end()).size(), 3) << dichos.join('|').toStdString();
    }
}

// ---- Rules a help text can be read against, over every field of the form description that
// has a help number ----

struct CampoConAyuda {
    // Compared by address with &applicationForm() to tell a form field from a company field and so
    // to pick the registry holding its widget.
    const vv::OwnerDesc *duenyo;
    const vv::ControlDesc *campo;
};

// Collects every data control of every page of both descriptions whose helpContext is not zero,
// each paired with its owner for later lookups.
QList<CampoConAyuda> camposConAyuda()
{
    QList<CampoConAyuda> out;
    for (const vv::OwnerDesc *o : {&applicationForm(), &companyPages()})
        for (const vv::PageDesc &p : o->pages)
            for (const vv::ControlDesc &d : p.controls)
                if (d.helpContext != 0 && d.isDataControl())
                    out.append({o, &d});
    return out;
}

// The words of the help file `numero` as the help window shows them.
QString textoAyuda(int numero)
{
    // Help number n is the file ajuda<n>.rvf read straight from the source tree; a missing file
    // gives an empty string, which the name test rejects.
    QFile f(QStringLiteral(VV_SOURCE_DIR "/data/plain/Ajuda/ajuda%1.rvf").arg(numero));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextDocument doc;
    // The file is parsed as HTML and flattened, so markup and entities do not get in the way of
    // the phrase searches.
    doc.setHtml(QString::fromUtf8(f.readAll()));
    return doc.toPlainText();
}

// A "Nom:" field beside fields of its own for the surnames: its help asks for the name only and
// sends the surnames to their fields.
TEST(ReglasAyudaTest, HelpOfANameFieldLeavesTheSurnamesToTheirFields)
{
    // vistos counts the fields that have both surname fields, so the test fails when the
    // description has none rather than passing with nothing checked.
    int vistos = 0;
    for (const CampoConAyuda &c : camposConAyuda()) {
        const QString nombre = c.campo->name;
        // E.g. "dadesreplegalnom" chops to "dadesreplegal" and looks for "dadesreplegalcognom1"
        // and "dadesreplegalcognom2"; a name field missing either is skipped.
        if (!nombre.endsWith(QLatin1String("nom")))
            continue;
        const QString base = nombre.chopped(3);
        const vv::ControlDesc *primer = c.duenyo->find(base + QStringLiteral("cognom1"));
        const vv::ControlDesc *segon = c.duenyo->find(base + QStringLiteral("cognom2"));
        if (!primer || !segon)
            continue;
        ++vistos;
        SCOPED_TRACE(nombre.toStdString() + " help " + std::to_string(c.campo->helpContext));
        const QString ayuda = textoAyuda(c.campo->helpContext);
        ASSERT_FALSE(ayuda.isEmpty());
        EXPECT_FALSE(ayuda.contains(QStringLiteral("Nom i cognoms"), Qt::CaseInsensitive)) << ayuda.toStdString();
        // Each surname field's name, cut to its first two space-separated words, must stand in the
        // help in double quotes: a field named A B C must appear as "A B".
        for (const vv::ControlDesc *cognom : {primer, segon})
            EXPECT_TRUE(ayuda.contains(QLatin1Char('"') + cognom->fieldName().section(QLatin1Char(' '), 0, 1)
                                       + QLatin1Char('"')))
                << ayuda.toStdString();
    }
    EXPECT_GT(vistos, 0) << "the form description has no name field with surname fields";
}

// Whatever year a field's own check names when it refuses a value, its help names too: a help
// that gives another range than the check (a start date "no later than 2019" under a check of
// "2018 or 2019") misleads.
TEST(ReglasAyudaTest, HelpNamesTheYearsItsFieldsCheckHolds)
{
    // Built from scratch with its own folder and fakes, outside the fixture, since this test walks
    // every described field on one form.
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    TFPIC form;
    instalarPartes(form);
    // A year is any standalone four-digit number from 1900 to 2099.
    static const QRegularExpression anyo(QStringLiteral("\\b(19|20)\\d\\d\\b"));
    // Dates and years far out of any range, a zero and a non-number: each meant to draw a refusal
    // whose message may name the years the check holds.
    const QStringList sondas = {"01/01/1990", "01/01/2040", "1990", "2040", "0", "x"};
    for (const CampoConAyuda &c : camposConAyuda()) {
        const ComponentRegistry &r =
            c.duenyo == &applicationForm() ? form.registry() : form.Frame_empresas1()->registry();
        QWidget *w = r.widget(c.campo->name);
        DataControl *d = DataControl::of(w);
        // A described field whose widget has no DataControl is skipped.
        if (!d)
            continue;
        const QString ayuda = textoAyuda(c.campo->helpContext);
        for (const QString &sonda : sondas) {
            d->setFieldText(sonda);
            // A form field is checked by running the whole form's checks; a company field is
            // checked alone, as a one-widget list.
            QList<ValorRechazado> rechazos = c.duenyo == &applicationForm() ? ValoresRechazados(form)
                                                                            : ValoresRechazados(QList<QWidget *>{w});
            for (const ValorRechazado &v : rechazos) {
                // Refusals of other widgets, which the whole-form check also reports, are ignored.
                if (v.campo != w)
                    continue;
                // The reason is whatever follows "no és vàlid: "; a message without that marker
                // gives an empty reason and names no years.
                const QString motivo = v.mensaje.section(QStringLiteral("no és vàlid: "), 1);
                // Every year the reason names must appear in the help: a reason naming 2018 and
                // 2019 needs both, and a help saying only 2019 fails.
                for (const auto &m : anyo.globalMatch(motivo))
                    EXPECT_TRUE(ayuda.contains(m.captured(0)))
                        << c.campo->name.toStdString() << " <- " << sonda.toStdString() << ": "
                        << motivo.toStdString() << " / help " << c.campo->helpContext << ": " << ayuda.toStdString();
            }
        }
        // The field is emptied after its probes, so its last probe does not stay in the form while
        // the fields after it are probed.
        d->setFieldText(QString());
    }
}

// The texts the program shows quote with one kind of quotes: the messages' double quotes, also in
// every help file.
TEST(ReglasAyudaTest, HelpFilesQuoteAsTheMessagesDo)
{
    // Files are searched as raw UTF-8 text, not through QTextDocument.
    const QDir dir(QStringLiteral(VV_SOURCE_DIR "/data/plain/Ajuda"));
    const QStringList ficheros = dir.entryList(QDir::Files);
    // An empty or missing folder fails instead of passing with no file checked.
    ASSERT_FALSE(ficheros.isEmpty());
    for (const QString &f : ficheros) {
        QFile in(dir.filePath(f));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(in.readAll());
        // Any of these four code points anywhere in a file fails, naming the file and the
        // character found.
        for (const QChar c : {QChar(0x00AB), QChar(0x00BB), QChar(0x201C), QChar(0x201D)})
            EXPECT_FALSE(texto.contains(c)) << f.toStdString() << " holds " << QString(c).toStdString();
    }
}

} // namespace
