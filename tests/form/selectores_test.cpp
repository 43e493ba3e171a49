// The pickers and help buttons of the application form, clicked on a real form with small
// fixture lists, and the project-type switch on a document with three participant companies.
#include "core/utf8.h"
#include "form/selectores.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/codelists.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "core/xmltree.h"
#include "dialogs/tfayuda00.h"
#include "dialogs/tfcnae.h"
#include "dialogs/tfcodisic.h"
#include "dialogs/tfmeses.h"
#include "dialogs/tfseleccion.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// A selection list of one shown, returned column.
QByteArray listaSeleccion(const QString &caption, const QStringList &filas)
{
    // The caption is also the name of the single column, so the window title a picker shows is
    // this caption. That is why each case's expected title equals the caption of the list it
    // opens. The column is marked exported, not searchable and not hidden, and the text is
    // returned as UTF-8 bytes ready to be enciphered.
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><form><config><caption>%1</caption>"
                               "<idioma>cat</idioma><duplicados>S</duplicados><columnas><columna>"
                               "<nombre>%1</nombre><tamanyo>300</tamanyo><exportacion>S</exportacion>"
                               "<busqueda>N</busqueda><oculto>N</oculto></columna></columnas></config><datos>")
                    .arg(caption);
    // Each value becomes one row of one column, in the order given. The first value lands on row 1
    // and the second on row 2, and the preselection checks count on exactly that.
    for (const QString &f : filas)
        x += QStringLiteral("<fila><col>%1</col></fila>").arg(f);
    return (x + QStringLiteral("</datos></form>")).toUtf8();
}

// The two rows of the project-type list written in SetUp; the tests put these into projtipus and
// pick them in the list.
const QString kIndividual = QStringLiteral("Individuals");
const QString kColaborativo = utf8("Col·laboratius Empresa + Desenvolupador");

// One named field of the document data, as the form reads it from the fixture document.
QString campoXml(const QString &n, const QString &v)
{
    return QStringLiteral("<campo><nombre>%1</nombre><valor>%2</valor></campo>").arg(n, v);
}

QString anexoXml(const QString &id, const QString &nif)
{
    // A company record has a fitxemnif field holding the tax id and a fitxempnom name built from
    // the id. companias() counts every record whose id does not contain "pag", so each record
    // built here is counted.
    return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2%3</campos><tablas/></datos_anexo></anexo>")
        .arg(id, campoXml(QStringLiteral("fitxemnif"), nif),
             campoXml(QStringLiteral("fitxempnom"), QStringLiteral("Empresa ") + id));
}

// Every file of the program folder, with its path inside it.
QStringList arbol(const QString &carpeta)
{
    // Hidden files are included and subfolders are walked, so a stray deciphered copy anywhere in
    // the program folder shows up in the listing.
    QStringList out;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(carpeta).relativeFilePath(it.next());
    // Sorted so that two snapshots compare equal however the iterator orders the entries; tests
    // compare a snapshot taken before a picker with one taken during or after it.
    out.sort();
    return out;
}

// Each test gets a temporary program folder holding enciphered fixture lists, a fake prompter with
// queued answers, scripted dialogs and a host. The global code lists are overwritten here and put
// back afterwards.
class SelectoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key is the list's file name under Llistats. TipoEmpresaOI carries the legal forms
        // offered when the applicant is an intermediate body; the intermediate-body test expects
        // its "Organisme" caption.
        const std::pair<const char *, QByteArray> listas[] = {
            {"TipusProjecte", listaSeleccion(QStringLiteral("Tipus de projecte"), {kIndividual, kColaborativo})},
            {"TipoEmpresa", listaSeleccion(QStringLiteral("Forma"), {QStringLiteral("Societat limitada"),
                                                                      QStringLiteral("Societat anònima")})},
            {"TipoEmpresaOI", listaSeleccion(QStringLiteral("Organisme"), {QStringLiteral("Fundació"),
                                                                            QStringLiteral("Associació")})},
            {"AmbitSectorial", listaSeleccion(QStringLiteral("Àmbit"), {QStringLiteral("Alimentació"),
                                                                         QStringLiteral("Salut")})},
            {"Tecnologies", listaSeleccion(QStringLiteral("Tecnologia"), {QStringLiteral("Fotònica"),
                                                                           QStringLiteral("Robòtica")})},
            {"dimensio", listaSeleccion(QStringLiteral("Dimensió"), {QStringLiteral("Local"),
                                                                      QStringLiteral("Internacional")})},
        };
        // Every list is enciphered with TCrypto as a .bd file, so the pickers must read and
        // decipher it from disk as they would a real installation.
        for (const auto &[nombre, xml] : listas)
            TCrypto().encryptToFile(xml, carpeta.file(QStringLiteral("Llistats/%1.bd").arg(QLatin1String(nombre))));
        // The rows are written out of numeric order. Yet the month and year test accepts row 1 as
        // "Gener " and row 2 as "2020 ", so the row a picker shows is not simply the line order of
        // this file.
        TCrypto().encryptToFile("Mes\tNom\r\n02\tFebrer\r\n01\tGener\r\nfinal\r\n",
                                carpeta.file(QStringLiteral("Llistats/mesos.bd")));
        TCrypto().encryptToFile("Any\tAny\r\n2020\t2020\r\n2019\t2019\r\nfinal\r\n",
                                carpeta.file(QStringLiteral("Llistats/anys.bd")));
        // Row 3 of this list is 1.1.2 Fisica; the technology-code test picks that row and later
        // expects the picker to jump back to it.
        TCrypto().encryptToFile("Codi\tDescripcio\r\n1.1\tCiencies\r\n1.1.1\tMatematiques\r\n1.1.2\tFisica\r\nfinal\r\n",
                                carpeta.file(QStringLiteral("Llistats/CodisSIC.bd")));
        CodeLists &cl = codeLists();
        // codeLists() hands back a shared object that other tests also read. It is copied here
        // before being overwritten so that TearDown can restore it.
        anteriores = cl;
        // 62.01 and 111 are the second entries of their lists, which is the row 2 that the
        // activity-code test expects the jump to land on.
        cl.ListaCnae = {{QStringLiteral("01.1 "), QStringLiteral("Conreus no perennes ")},
                        {QStringLiteral("62.01 "), QStringLiteral("Programació ")}};
        cl.ListaIAE = {{QStringLiteral("1 "), QStringLiteral("Activitats empresarials ")},
                       {QStringLiteral("111 "), QStringLiteral("Extracció ")}};
        // The same code text as CodisSIC.bd, without its closing "final" line, parsed into the
        // in-memory list.
        cl.ListaCodisSIC = parseCodeList("Codi\tDescripcio\r\n1.1\tCiencies\r\n1.1.1\tMatematiques\r\n1.1.2\tFisica\r\n");
    }
    // Google Test runs TearDown even after a failed assertion, so the global lists are restored
    // whatever the test's outcome.
    void TearDown() override { codeLists() = anteriores; }

    // A document of `empresas` participant companies (and a record that is none) of the given
    // project type, opened in a form with every part installed and saved once.
    void abrir(const QString &tipo, int empresas)
    {
        QString anexos;
        // With 3 companies the records come out as 1, pag1, 2, 3. companias() then gives 3, the
        // number of records is 4, and 1 record is left once the companies are deleted. With 0
        // companies there are no records at all.
        for (int i = 1; i <= empresas; ++i) {
            anexos += anexoXml(QString::number(i), QStringLiteral("B0000000%1").arg(i));
            if (i == 1)
                anexos += QStringLiteral("<anexo><id>pag1</id><datos_anexo><campos/><tablas/></datos_anexo></anexo>");
        }
        // The ddg table has one filled row followed by an empty one. Row 1 is the first data row,
        // which the project-type tests inspect with cell(0, 1).
        const QString datos = QStringLiteral("<campos>%1</campos><tablas>%2</tablas><anexos>%3</anexos>")
                                  .arg(campoXml(QStringLiteral("projtipus"), tipo),
                                       QStringLiteral("<tabla><id>ddg</id><filas><fila><columna>Gestió</columna>"
                                                      "<columna>GE</columna><columna></columna>"
                                                      "<columna>1.000,00</columna><columna></columna></fila>"
                                                      "<fila/></filas></tabla>"),
                                       anexos);
        vvtest::escribirDocumento(QStringLiteral("Doc"), datos);
        // The parts are installed before the document is opened, so their handlers are already in
        // place when its values are loaded.
        form = std::make_unique<TFPIC>();
        form->setHost(&host);
        form->setFormHost(&host);
        instalarPartes(*form);
        form->AbrirSolicitud(QStringLiteral("Doc"));
        // Switched off right after opening, before the first save and before any test step runs.
        form->partes().empresas().Mostrada().preguntar = false;
        // Saving once sets the baseline. SinCambios() and plano() then describe the freshly opened
        // document, and clearing the prompter leaves only the test's own prompts on record.
        form->GuardarSolicitud();
        prompter.clear();
    }
    // The saved document is deciphered in memory, so saves can be compared byte for byte.
    QByteArray plano() const { return TCrypto().decryptFile(identidad::ficheroSolicitud(QStringLiteral("Doc"))); }
    TPBEditEx &edit(const char *n) const { return *form->registry().get<TPBEditEx>(QLatin1String(n)); }
    QWidget &widget(const char *n) const { return *form->registry().widget(QLatin1String(n)); }
    void pulsar(const char *boton) const
    {
        // A button name that resolves to no button fails the assertion, which returns from pulsar
        // only; the test carries on with the failure recorded.
        auto *b = qobject_cast<QAbstractButton *>(form->component(QLatin1String(boton)));
        ASSERT_NE(b, nullptr) << boton;
        // Enabled first because QAbstractButton::click does nothing on a disabled button, and some
        // buttons start disabled depending on the project type.
        b->setEnabled(true);
        b->click();
    }
    // The user picks the applicant type (its change handler runs, as on the user's choice).
    void elegirTamano(int indice) const
    {
        // Setting the index from code does not count as the user's choice, so the check's change
        // handler is called explicitly afterwards. The project-type tests use index 3 for a large
        // applicant.
        form->registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setCurrentIndex(indice);
        form->partes().comprobaciones().dadesmidaChange();
    }
    int companias() const
    {
        int n = 0;
        for (XmlElement *a : form->Anexos()->node()->elements())
            n += a->childText(QStringLiteral("id")).contains(QLatin1String("pag")) ? 0 : 1;
        return n;
    }
    // The selection list takes `valor` (nothing: cancelled); records the preselected row, the
    // dialog's height and caption.
    void elegirEnLista(const std::optional<QString> &valor)
    {
        // The recorded values are captured inside the dialog script, while the list is open.
        // arbolDurante therefore shows whether a deciphered copy existed on disk at that moment.
        dialogos.expect(QStringLiteral("Fseleccion"), [this, valor](QDialog &d) {
            auto &s = static_cast<dialogs::TFseleccion &>(d);
            preseleccionada = s.StringGrid1->Row();
            alto = s.height();
            titulo = s.windowTitle();
            arbolDurante = arbol(carpeta.path());
            if (!valor) {
                s.cancelarExecute();
                return int(QDialog::Rejected);
            }
            // Row 0 is skipped, and only column 0 is compared with the wanted value. If no row
            // matches, the current row is left as it was and that row is accepted.
            for (int r = 1; r < s.StringGrid1->RowCount(); ++r)
                if (s.StringGrid1->cell(0, r) == *valor)
                    s.StringGrid1->setRow(r, false);
            s.aceptarExecute();
            return int(QDialog::Accepted);
        });
    }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogos;
    vvtest::HostFormulario host;
    CodeLists anteriores;
    std::unique_ptr<TFPIC> form;
    // Set to -1 so that a list that never opened cannot pass for a preselected row.
    int preseleccionada = -1;
    int alto = 0;
    QString titulo;
    // Snapshot of the program folder taken while the list dialog is open.
    QStringList arbolDurante;
};

// ---- Selection lists ----

struct CasoLista {
    const char *boton;
    const char *campo;
    const char *titulo; // caption of the list offered
    // The height the selection dialog is expected to have when it opens.
    int alto;
    // Picked in the second step; in every case it is the second row of its list, so it must be
    // preselected at row 2.
    const char *elegido;
};

// Runs the same checks on every picker button that opens a one-column selection list.
class ListaTest : public SelectoresTest, public ::testing::WithParamInterface<CasoLista> {};

TEST_P(ListaTest, PreselectsTheValueWritesTheChoiceAndLeavesNoPlainCopy)
{
    const CasoLista &c = GetParam();
    abrir(kIndividual, 0);
    const QStringList antes = arbol(carpeta.path());
    TPBEditEx &campo = edit(c.campo);

    // A value that is not in the list: no row preselected; cancelling keeps the field.
    campo.setText(QStringLiteral("cap d'aquests"));
    elegirEnLista(std::nullopt);
    pulsar(c.boton);
    // "cap d'aquests" matches no row, so the grid stays on its first data row.
    EXPECT_EQ(preseleccionada, 1) << "the first row stays current";
    EXPECT_EQ(campo.text(), QStringLiteral("cap d'aquests"));
    EXPECT_EQ(titulo, utf8(c.titulo));
    EXPECT_EQ(alto, c.alto);
    EXPECT_EQ(arbolDurante, antes) << "the list is deciphered in memory";

    // The field's value is found whatever its case, and the choice is written.
    campo.setText(utf8(c.elegido).toUpper());
    elegirEnLista(utf8(c.elegido));
    pulsar(c.boton);
    EXPECT_EQ(preseleccionada, 2);
    EXPECT_EQ(campo.text(), utf8(c.elegido));
    // Nothing left pending means every scripted dialog was actually shown.
    EXPECT_EQ(dialogos.pending(), 0u);
    EXPECT_EQ(arbol(carpeta.path()), antes);
    EXPECT_TRUE(prompter.records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Botons, ListaTest,
    ::testing::Values(CasoLista{"BitBtnTipus", "dadestipus", "Forma", 500, "Societat anònima"},
                      CasoLista{"BitBtndadesempresa", "dadesempresa", "Forma", 500, "Societat anònima"},
                      CasoLista{"Bambit_sec", "ambit_sec", "Àmbit", 500, "Salut"},
                      CasoLista{"Btecnologies", "tecnologia", "Tecnologia", 500, "Robòtica"},
                      CasoLista{"BitBtndimensio", "dadesgdimensio", "Dimensió", 500, "Internacional"}),
    [](const auto &info) { return std::string(info.param.boton); });

TEST_F(SelectoresTest, AnIntermediateBodyIsOfferedItsOwnLegalForms)
{
    abrir(kIndividual, 0);
    // Both casings of the same applicant type must lead to the intermediate bodies' list,
    // captioned "Organisme".
    for (const char *tipo : {"ORGANISME intermedi", "organisme intermedi"}) {
        edit("dadesmida2").setText(QLatin1String(tipo));
        elegirEnLista(QStringLiteral("Associació"));
        pulsar("BitBtnTipus");
        EXPECT_EQ(titulo, QStringLiteral("Organisme")) << tipo;
        EXPECT_EQ(edit("dadestipus").text(), utf8("Associació"));
    }
}

TEST_F(SelectoresTest, TheCompanyTypeIsRequiredOnceItsListIsOpened)
{
    abrir(kIndividual, 0);
    // Cleared first so that reading the flag inside the dialog proves the button set it before the
    // list was shown.
    edit("dadesempresa").SetObligado(false);
    bool obligadoAlMostrar = false;
    dialogos.expect(QStringLiteral("Fseleccion"), [&](QDialog &) {
        obligadoAlMostrar = edit("dadesempresa").Obligado();
        return int(QDialog::Rejected);
    });
    pulsar("BitBtndadesempresa");
    EXPECT_TRUE(obligadoAlMostrar);
}

TEST_F(SelectoresTest, ADamagedListIsNamedOnceAndKeepsTheFieldWithoutAPlainCopy)
{
    abrir(kIndividual, 0);
    const QString ruta = carpeta.file(QStringLiteral("Llistats/AmbitSectorial.bd"));
    edit("ambit_sec").setText(QStringLiteral("Salut"));
    int avisos = 0;
    // Two damaged contents: bytes that were never enciphered, and enciphered XML that is cut off.
    // Each one must add exactly one message, open no list and keep the field's value.
    for (const QByteArray &xifrat : {QByteArray("no xifrat"), TCrypto().EncriptarStream("<form><config>")}) {
        // The next click reads the new content of the file.
        carpeta.write(QStringLiteral("Llistats/AmbitSectorial.bd"), xifrat);
        const QStringList antes = arbol(carpeta.path());
        pulsar("Bambit_sec");
        EXPECT_TRUE(dialogos.shown().isEmpty());
        ASSERT_EQ(prompter.records().size(), ++avisos);
        EXPECT_EQ(prompter.lastText(), textoFicheroMalmes(ruta));
        EXPECT_EQ(edit("ambit_sec").text(), QStringLiteral("Salut"));
        EXPECT_EQ(arbol(carpeta.path()), antes);
    }
}

// ---- Project type ----

TEST_F(SelectoresTest, ARefusedChangeToAnIndividualProjectChangesNothing)
{
    // abrir() rebuilds the form and document on each pass. In the large case the size is set and
    // saved first, so the baseline already includes it.
    for (const bool grande : {false, true}) {
        SCOPED_TRACE(grande ? "large applicant: refused at the second question" : "refused at the first question");
        abrir(kColaborativo, 3);
        if (grande) {
            elegirTamano(3);
            form->GuardarSolicitud();
        }
        const QByteArray antes = plano();
        const QStringList ficheros = arbol(carpeta.path());
        ASSERT_EQ(companias(), 3);
        ASSERT_TRUE(widget("empresaspp").isEnabled());

        elegirEnLista(kIndividual);
        // The answers are queued in order. For a large applicant the first question gets yes and
        // the second gets no; otherwise the first question already gets no.
        if (grande)
            prompter.answer(true);
        prompter.answer(false);
        pulsar("Btipus_projecte");

        EXPECT_EQ(prompter.records().size(), grande ? 2 : 1);
        EXPECT_EQ(prompter.records().first().text,
                  utf8("Aquest canvi suposa esborrar les fitxes i pressupostos d'empreses participants. Desitja continuar?"));
        EXPECT_EQ(prompter.records().first().icon, PromptIcon::Information);
        EXPECT_EQ(edit("projtipus").text(), kColaborativo);
        EXPECT_TRUE(widget("empresaspp").isEnabled());
        EXPECT_TRUE(widget("ddg").isEnabled());
        // A refused switch must leave no unsaved change and nothing new on disk, and saving again
        // must write the same bytes.
        EXPECT_TRUE(form->SinCambios());
        EXPECT_EQ(arbol(carpeta.path()), ficheros) << "no plain list copy is left";
        form->GuardarSolicitud();
        EXPECT_TRUE(plano() == antes) << "the saved document changed";
        prompter.clear();
    }
}

TEST_F(SelectoresTest, LeavingTheCollaborativeKindDeletesEveryCompanyAndTheManagementRows)
{
    abrir(kColaborativo, 3);
    // A large applicant, so the dpc expense table is in play as well; its first row is filled so
    // the test can see it emptied.
    elegirTamano(3);
    GridData &dpc = *form->grid(QStringLiteral("dpc"));
    dpc.setRowCells(1, {QStringLiteral("Persona"), QStringLiteral("Càrrec"), QStringLiteral("R")});
    ASSERT_FALSE(form->grid(QStringLiteral("ddg"))->cell(0, 1).isEmpty());

    elegirEnLista(kIndividual);
    // Two yes answers for the two questions the large applicant is asked.
    prompter.answer(true);
    prompter.answer(true);
    pulsar("Btipus_projecte");

    EXPECT_EQ(prompter.texts().size(), 2);
    EXPECT_EQ(edit("projtipus").text(), kIndividual);
    EXPECT_EQ(companias(), 0);
    // Only pag1 is left, the record that is no company.
    EXPECT_EQ(form->Anexos()->node()->elements().size(), 1) << "the record that is no company stays";
    const GridData &lista = *form->grid(QStringLiteral("empresaspp"));
    // The lists and tables are reset to 2 rows, with only the placeholder or empty cells
    // remaining.
    EXPECT_EQ(lista.RowCount(), 2);
    EXPECT_EQ(lista.cell(0, 1), utf8("<nova empresa>"));
    EXPECT_EQ(lista.cell(1, 1), utf8("<nova empresa>"));
    for (const char *g : {"ddg", "dpcp"}) {
        EXPECT_FALSE(widget(g).isEnabled()) << g;
        EXPECT_EQ(form->grid(QLatin1String(g))->RowCount(), 2) << g;
        EXPECT_TRUE(form->grid(QLatin1String(g))->cell(0, 1).isEmpty()) << g;
    }
    EXPECT_EQ(edit("Imp5").text(), QStringLiteral("0,00"));
    EXPECT_EQ(edit("Imp_gesper").text(), QStringLiteral("0,00"));
    EXPECT_TRUE(dpc.cell(0, 1).isEmpty()) << "a large applicant's expense tables are emptied";
    TPBEditEx &nemp = edit("dadgnemp");
    EXPECT_FALSE(nemp.isEnabled());
    EXPECT_FALSE(nemp.Obligado());
    EXPECT_TRUE(nemp.text().isEmpty());
    for (const char *w : {"empresaspp", "BAnyadir", "BEditar", "BEliminar", "ActionToolBar1", "panelabajo"})
        EXPECT_FALSE(widget(w).isEnabled()) << w;

    // The change is stored; opened again, the document has no company.
    form->GuardarSolicitud();
    // B00000001 is the tax id abrir() gives company 1, so its absence shows the deletion reached
    // the saved file.
    EXPECT_FALSE(plano().contains("B00000001"));
}

TEST_F(SelectoresTest, AnIndividualProjectFromNoTypeAsksNothingAndStillDeletesTheCompanies)
{
    // With an empty project type, switching to individual asks no question, yet the 2 companies
    // and the management rows are still removed.
    abrir(QString(), 2);
    ASSERT_EQ(companias(), 2);
    elegirEnLista(kIndividual);
    pulsar("Btipus_projecte");
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_EQ(edit("projtipus").text(), kIndividual);
    EXPECT_EQ(companias(), 0);
    EXPECT_TRUE(form->grid(QStringLiteral("ddg"))->cell(0, 1).isEmpty());
    EXPECT_FALSE(widget("ddg").isEnabled());
}

TEST_F(SelectoresTest, TheSameCollaborativeTypeAgainReenablesTheParticipantsAndChangesNoData)
{
    abrir(kColaborativo, 3);
    const QByteArray antes = plano();
    // Disabled by hand so the checks below show that picking the same collaborative type turns
    // them on again.
    for (const char *w : {"ddg", "dpcp", "dadgnemp", "empresaspp", "BAnyadir", "panelabajo"})
        widget(w).setEnabled(false);
    elegirEnLista(kColaborativo);
    pulsar("Btipus_projecte");
    EXPECT_TRUE(prompter.records().isEmpty());
    for (const char *w : {"ddg", "dpcp", "dadgnemp", "empresaspp", "BAnyadir", "BEditar", "BEliminar",
                          "ActionToolBar1", "panelabajo"})
        EXPECT_TRUE(widget(w).isEnabled()) << w;
    EXPECT_TRUE(edit("dadgnemp").Obligado());
    EXPECT_EQ(companias(), 3);
    // Re-enabling is the only effect: no question is asked, the companies stay and the saved bytes
    // are unchanged.
    EXPECT_TRUE(form->SinCambios());
    form->GuardarSolicitud();
    EXPECT_TRUE(plano() == antes) << "the saved document changed";
}

TEST_F(SelectoresTest, AFailureInsideAButtonBecomesAMessage)
{
    // A form whose checks part lacks what the switch needs: the failure reaches the guard.
    vvtest::escribirDocumento(QStringLiteral("Doc"), QStringLiteral("<campos/><tablas/><anexos/>"));
    // This form has inert parts plus the selectors only. The switch fails inside the button's
    // handler, and the expected outcome is one Error message with the type left as it was.
    TFPIC f;
    f.setHost(&host);
    f.setFormHost(&host);
    vvtest::instalarPartesInertes(f);
    instalarSelectores(f);
    f.AbrirSolicitud(QStringLiteral("Doc"));
    TPBEditEx &tipo = *f.registry().get<TPBEditEx>(QStringLiteral("projtipus"));
    // Set directly, so the change to individual starts from a collaborative type.
    tipo.setText(kColaborativo);
    elegirEnLista(kIndividual);
    auto *boton = qobject_cast<QAbstractButton *>(f.component(QStringLiteral("Btipus_projecte")));
    boton->setEnabled(true);
    boton->click();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::Error);
    EXPECT_EQ(tipo.text(), kColaborativo);
}

// ---- Codes, months and years ----

TEST_F(SelectoresTest, TheActivityCodesJumpToTheFieldsCodeAndShowTheirNote)
{
    abrir(kIndividual, 0);
    struct Caso {
        const char *boton;
        const char *campo;
        const char *titulo;
        const char *inicio;  // of the note; empty: none of its own
        const char *elegido; // code of the row accepted
    };
    const Caso casos[] = {
        {"BitBtncnae", "dadescnae", "CCAE", "A l'hora de cercar el seu epígraf cal tenir en compte que el llistat és el del CCAE 2009.", "62.01"},
        {"BitBtncnae2", "dadescnae_1", "CCAE", "", "62.01"},
        {"BitBtniae", "dadesiae", "Epígraf IAE", "A l'hora de cercar el seu epígraf cal tenir en compte que el llistat es divideix", "111"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.boton);
        edit(c.campo).setText(QLatin1String(c.elegido));
        dialogos.expect(QStringLiteral("FCnae"), [&](QDialog &d) {
            auto &cnae = static_cast<dialogs::TFCnae &>(d);
            EXPECT_EQ(cnae.windowTitle(), utf8(c.titulo));
            EXPECT_TRUE(cnae.a1->isChecked());
            EXPECT_EQ(cnae.abuscar->text(), QLatin1String(c.elegido));
            EXPECT_EQ(cnae.StringGrid1->Row(), 2) << "the jump lands on the field's code";
            EXPECT_FALSE(cnae.Panel4->isHidden());
            const QString nota = cnae.RichView1->toPlainText();
            if (*c.inicio)
                EXPECT_TRUE(nota.startsWith(QStringLiteral("NOTA: ") + utf8(c.inicio))) << nota.toStdString();
            else
                EXPECT_TRUE(nota.isEmpty());
            // Row 2 holds the field's own code, so accepting writes back the same value the field
            // already had.
            cnae.StringGrid1->setRow(2, false);
            cnae.aceptarExecute();
            return int(QDialog::Accepted);
        });
        pulsar(c.boton);
        EXPECT_EQ(edit(c.campo).text(), QLatin1String(c.elegido));

        // A cancelled picker must not touch the field.
        dialogos.expect(QStringLiteral("FCnae"), [](QDialog &d) {
            static_cast<dialogs::TFCnae &>(d).cancelarExecute();
            return int(QDialog::Rejected);
        });
        pulsar(c.boton);
        EXPECT_EQ(edit(c.campo).text(), QLatin1String(c.elegido));
    }
    EXPECT_EQ(dialogos.pending(), 0u);
}

TEST_F(SelectoresTest, TheTechnologyCodeWritesTheCodeAloneAndJoinedWithItsDescription)
{
    abrir(kIndividual, 0);
    const QStringList antes = arbol(carpeta.path());
    // Row 3 is 1.1.2. Accepting writes the code alone to codi_sic_xml and "1.1.2 - Fisica" to
    // codi_sic.
    dialogos.expect(QStringLiteral("FCodiSic"), [](QDialog &d) {
        auto &sic = static_cast<dialogs::TFCodiSic &>(d);
        EXPECT_EQ(sic.Panel4->height(), 59);
        EXPECT_TRUE(sic.RichView1->toPlainText().contains(
            utf8("NOTA: En aquest camp ha de triar l'àmbit tecnològic més rellevant del projecte.")));
        sic.StringGrid1->setRow(3, false);
        sic.aceptarExecute();
        return int(QDialog::Accepted);
    });
    pulsar("Bcodi_sic");
    EXPECT_EQ(edit("codi_sic_xml").text(), QStringLiteral("1.1.2"));
    EXPECT_EQ(edit("codi_sic").text(), QStringLiteral("1.1.2 - Fisica"));

    // Opened again, it jumps to the stored code.
    dialogos.expect(QStringLiteral("FCodiSic"), [](QDialog &d) {
        auto &sic = static_cast<dialogs::TFCodiSic &>(d);
        // Reopened, the picker lands on the row of the stored code without any search.
        EXPECT_EQ(sic.StringGrid1->Row(), 3);
        sic.cancelarExecute();
        return int(QDialog::Rejected);
    });
    pulsar("Bcodi_sic");
    EXPECT_EQ(edit("codi_sic").text(), QStringLiteral("1.1.2 - Fisica"));
    EXPECT_EQ(arbol(carpeta.path()), antes);
}

TEST_F(SelectoresTest, TheMonthAndYearPickersWriteOnlyAnAcceptedChoice)
{
    abrir(kIndividual, 0);
    const QStringList antes = arbol(carpeta.path());
    edit("solanyof").setText(QStringLiteral("2019"));
    struct Caso {
        const char *boton;
        const char *campo;
        const char *titulo;
        int fila;
        bool acepta;
        const char *queda; // the field afterwards
    };
    // The first two cases share solanyof. The cancelled one keeps "2019", then accepting row 2
    // writes "2020 ", so the second case starts from the result of the first.
    const Caso casos[] = {
        {"btnAny", "solanyof", "Anys", 2, false, "2019"},
        {"btnAny", "solanyof", "Anys", 2, true, "2020 "},
        {"BitBtnMes", "solmesf", "Mesos", 1, true, "Gener "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.boton);
        dialogos.expect(QStringLiteral("FMeses"), [&c](QDialog &d) {
            auto &m = static_cast<dialogs::TFMeses &>(d);
            EXPECT_EQ(m.windowTitle(), QLatin1String(c.titulo));
            m.StringGrid1->setRow(c.fila, false);
            if (!c.acepta) {
                m.cancelarExecute();
                return int(QDialog::Rejected);
            }
            m.aceptarExecute();
            return int(QDialog::Accepted);
        });
        pulsar(c.boton);
        EXPECT_EQ(edit(c.campo).text(), QLatin1String(c.queda));
    }
    // The month and year lists are deciphered without leaving a file behind.
    EXPECT_EQ(arbol(carpeta.path()), antes);
}

// ---- Help buttons ----

TEST_F(SelectoresTest, HelpButtonsShowTheirFileAtTheirSizeAndAMissingFileNothing)
{
    abrir(kIndividual, 0);
    struct Caso {
        const char *boton;
        const char *fichero;
        QSize tamano; // width, height
    };
    // tamano is width by height. Each help file is missing at the first click and written before
    // the second.
    const Caso casos[] = {
        {"BG1", "ajuda_titol.rvf", {500, 300}},  {"BitBtn16", "ajuda71.rvf", {850, 800}},
        {"BtnMinimis", "ajuda92.rvf", {350, 250}}, {"BitBtn9", "ajuda57.rvf", {800, 775}},
        {"BitBtn11", "ajuda60.rvf", {550, 300}},  {"BitBtn13", "ajuda122.rvf", {350, 250}},
        {"BitBtn19", "ajuda116.rvf", {350, 250}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.boton);
        const qsizetype mostrados = dialogos.shown().size();
        pulsar(c.boton);
        // With no help file nothing is shown.
        EXPECT_EQ(dialogos.shown().size(), mostrados) << "no file, no window";
        carpeta.write(QStringLiteral("Ajuda/") + QLatin1String(c.fichero), "<p>Ajuda</p>");
        dialogos.expect(QStringLiteral("FAyuda00"), [&](QDialog &d) {
            auto &a = static_cast<dialogs::TFAyuda00 &>(d);
            EXPECT_EQ(a.windowTitle(), QStringLiteral("Ajuda"));
            EXPECT_EQ(a.Action1->text(), QStringLiteral("&Accepta"));
            EXPECT_EQ(a.size(), c.tamano);
            // The help window is created with no parent.
            EXPECT_EQ(a.parent(), nullptr);
            return int(QDialog::Accepted);
        });
        pulsar(c.boton);
        EXPECT_EQ(dialogos.pending(), 0u);
        // The help file is removed again, leaving the folder as it was for the next case.
        QFile::remove(carpeta.path() + QStringLiteral("/Ajuda/") + QLatin1String(c.fichero));
    }
}

TEST(TamanoAyudaBotonTest, FollowsTheHelpNumber)
{
    // The pair is height then width: help 57 gives (775, 800), and its button's window measures
    // 800 wide by 775 high. A number with no size of its own, such as 99, gives (0, 0).
    EXPECT_EQ(TamanoAyudaBoton(48), qMakePair(300, 550));
    EXPECT_EQ(TamanoAyudaBoton(121), qMakePair(300, 550));
    EXPECT_EQ(TamanoAyudaBoton(57), qMakePair(775, 800));
    EXPECT_EQ(TamanoAyudaBoton(62), qMakePair(250, 400));
    EXPECT_EQ(TamanoAyudaBoton(64), qMakePair(200, 350));
    EXPECT_EQ(TamanoAyudaBoton(120), qMakePair(250, 350));
    EXPECT_EQ(TamanoAyudaBoton(99), qMakePair(0, 0));
}

} // namespace
