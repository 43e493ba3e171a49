/*
 * Checks the print notice TFimprimir on its own and its place in TFPrincipal's Imprimir action.
 * The dialog tests build the notice directly, then inspect its rich text after each show and each
 * of its closing paths. ImprimirTest triggers the action on one fake document, with FakeDialogs
 * answering the dialog named Fimprimir and the shared Registro logging calls in order. The notice
 * appears only after the document reports it can print and validates without problems, and the
 * same dialog object is reused on every run.
 */
#include "core/utf8.h"
#include "shell/tfimprimir.h"

#include "common/fakedialogs.h"
#include "principal_fakes.h"

#include <QAction>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using vvtest::FakeDocument;

using vv::utf8;

// The notice's paragraphs, as the user reads them.
const QStringList kParrafos = {
    utf8("L'obtenció del codi DUDAV no implica la presentació de la sol·licitud. Cal imprimir, signar i presentar la "
      "sol·licitud per registre a DUDAV dins dels terminis establerts."),
    utf8("Els codis de barres que s'imprimiran a continuació no han de ser ocultats ni ratllats doncs són l'instrument de "
      "lectura de l'imprès per a l'DUDAV."),
    utf8("És important no barrejar fulls de diverses impressions ja que generarien errors en la seva lectura. A més, s'ha "
      "de tenir present que per una correcta impressió dels codis cal usar paper A4 i una impressora amb un mínim de "
      "600 ppp de resolució."),
    utf8("El programa està preparat per imprimir el nombre de còpies que es necessiten; cal presentar a DUDAV els "
      "exemplars impresos, juntament amb la documentació addicional que es demana a les bases de la convocatòria."),
    utf8("Al moment d'imprimir la sol·licitud és necessari que tinguin instal·lat el programa Acrobat i Java. En cas de "
      "no disposar o que la versió que tenen instal·lada li doni errors (com per exemple que l'imprès en versió pdf "
      "surti en blanc) cal que premin el botó \"Configuració impressió\" que trobaran a l'aplicació per tal de "
      "descarregar-se els esmentats programes."),
};

// Each show rebuilds the text, giving 10 blocks rather than more. Each paragraph is justified,
// red, in Tahoma, with 5-pixel side margins, and the notice has a fixed size and no close button.
TEST(TFimprimirTest, WritesFiveRedJustifiedParagraphsEachAfterAnEmptyLineOnEveryShow)
{
    vv::shell::TFimprimir aviso;
    EXPECT_EQ(aviso.windowTitle(), utf8("Informació Important"));
    EXPECT_EQ(aviso.size(), QSize(492, 366));
    EXPECT_FALSE(aviso.windowFlags() & Qt::WindowCloseButtonHint);
    // A second show writes the text again instead of adding to it.
    for (int vez = 0; vez < 2; ++vez) {
        aviso.show();
        QTextDocument *doc = aviso.RichView1->document();
        // Paragraph i sits at block 2i+1, after an empty block at 2i; for example, the third
        // paragraph is block 5.
        ASSERT_EQ(doc->blockCount(), 2 * kParrafos.size()) << "show " << vez;
        for (int i = 0; i < kParrafos.size(); ++i) {
            EXPECT_TRUE(doc->findBlockByNumber(2 * i).text().isEmpty());
            const QTextBlock b = doc->findBlockByNumber(2 * i + 1);
            EXPECT_EQ(b.text(), kParrafos[i]);
            EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
            EXPECT_EQ(b.blockFormat().leftMargin(), 5);
            EXPECT_EQ(b.blockFormat().rightMargin(), 5);
            // The character format is read from the block's first fragment only.
            const QTextCharFormat f = b.begin().fragment().charFormat();
            EXPECT_EQ(f.foreground().color(), QColor(Qt::red));
            EXPECT_EQ(f.font().family(), QStringLiteral("Tahoma"));
        }
        aviso.hide();
    }
}

// How the notice is closed: its action, or Enter in the text view.
struct Cierre {
    const char *como;
    // Closing action applied to a shown notice.
    std::function<void(vv::shell::TFimprimir &)> cerrar;
};

class TFimprimirCierreTest : public ::testing::TestWithParam<Cierre> {};

// Both ways of closing must hide the notice with result Accepted.
TEST_P(TFimprimirCierreTest, ClosesAccepted)
{
    vv::shell::TFimprimir aviso;
    aviso.show();
    ASSERT_TRUE(aviso.isVisible());
    GetParam().cerrar(aviso);
    EXPECT_FALSE(aviso.isVisible());
    EXPECT_EQ(aviso.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Modos, TFimprimirCierreTest,
                         ::testing::Values(Cierre{"Accepta", [](vv::shell::TFimprimir &a) { a.Accepta->trigger(); }},
                                           Cierre{"Enter", [](vv::shell::TFimprimir &a) {
                                                      // Return is sent to the text view, not to the
                                                      // dialog, and must still accept the notice.
                                                      QTest::keyClick(a.RichView1, Qt::Key_Return);
                                                  }}),
                         [](const auto &info) { return std::string(info.param.como); });

// Services whose notice is the real one, shown through the dialog factory.
class ServiciosConAviso : public vvtest::FakeServices {
public:
    using FakeServices::FakeServices;
    // Calls the base ShellServices version instead of the fake's, so the real notice goes through
    // the dialog factory that FakeDialogs answers.
    void avisoImprimir(QWidget *parent) override { ShellServices::avisoImprimir(parent); }
};

class ImprimirTest : public ::testing::Test {
protected:
    // Adds one document D, then clears the calls made while adding it, so each test sees only the
    // print action's calls.
    ImprimirTest() : services(reg), route(reg), principal(services, route)
    {
        doc = new FakeDocument(QStringLiteral("D"), reg, &principal);
        principal.agregar(doc);
        reg.llamadas.clear();
    }
    // Triggers the window's Imprimir action as a menu click would.
    void imprimir() { principal.accion(QStringLiteral("Imprimir"))->trigger(); }

    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    // Answers dialogs shown through the factory, by name, and lists the ones shown.
    vvtest::FakeDialogs dialogs;
    vvtest::Registro reg;
    ServiciosConAviso services;
    vvtest::FakeRoute route;
    vv::shell::TFPrincipal principal;
    FakeDocument *doc;
};

// One expectation per run. The calls must come in the order can-print, validate, notice, generate,
// and both runs show the same object, the one Fimprimir returns.
TEST_F(ImprimirTest, TheNoticeOfTheRunComesBeforeTheCodeAndTheAnnex)
{
    QList<QDialog *> mostrados;
    for (int vez = 0; vez < 2; ++vez)
        dialogs.expect(QStringLiteral("Fimprimir"), [&](QDialog &d) {
            mostrados << &d;
            reg.llamadas << QStringLiteral("aviso");
            return int(QDialog::Accepted);
        });
    imprimir();
    EXPECT_EQ(reg.llamadas, (QStringList{QStringLiteral("D:puede"), QStringLiteral("D:validar"), QStringLiteral("aviso"),
                                         QStringLiteral("D:generar")}));
    imprimir();
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_EQ(mostrados[0], mostrados[1]);
    EXPECT_EQ(mostrados[0], &vv::shell::Fimprimir());
    EXPECT_TRUE(prompter.records().isEmpty());
}

TEST_F(ImprimirTest, ProblemsOrAPendingFieldCheckShowNoNotice)
{
    // Validation problems stop the run before the notice, and so does puede set to false; in
    // neither case is generar called.
    doc->problemas = {QStringLiteral("falta")};
    imprimir();
    doc->problemas.clear();
    doc->puede = false;
    imprimir();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_FALSE(reg.llamadas.contains(QStringLiteral("D:generar")));
}

} // namespace
