/*
 * Checks the about box TFQuant, the web help window TFAjudaWeb, and the main window's help menu
 * that opens them. The first tests build each dialog on its own. VentanasAyudaTest builds the main
 * window with ServiciosAyuda, whose about and web-help calls go to ShellServices, and FakeDialogs
 * answers each dialog by object name through the handler given to expect, so no test waits on a
 * modal dialog. Named pipes made with Canonada check that a help page or picture which is not a
 * plain file neither blocks nor leaves an empty window.
 */
#include "core/utf8.h"
#include "shell/tfquant.h"

#include "common/canonada.h"
#include "common/fakedialogs.h"
#include "core/atomicfile.h"
#include "core/widgets/visortexto.h"
#include "principal_fakes.h"
#include "shell/tfajudaweb.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using vv::utf8;

// The about text is compared whole against the document's only block.
const QString kQuant = utf8("Aplicació per complimentar l'Imprès de sol·licitud d'ajuts RAROVEV per a projectes d'R+D "
                         "conjunts d'empreses catalanes amb desenvolupadors de tecnologia públics acreditats RUDARU");

TEST(TFQuantTest, ShowsOneBoldJustifiedParagraphUnderItsCaption)
{
    vv::shell::TFQuant quant;
    EXPECT_EQ(quant.windowTitle(), utf8("Quant a l'aplicació..."));
    QTextDocument *doc = quant.RichView1->document();
    ASSERT_EQ(doc->blockCount(), 1);
    const QTextBlock b = doc->firstBlock();
    EXPECT_EQ(b.text(), kQuant);
    // The mask drops vertical alignment flags, so only the horizontal justification is compared.
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_TRUE(b.begin().fragment().charFormat().font().bold());
    // The picture must have loaded.
    EXPECT_FALSE(quant.Image1->pixmap().isNull());
    EXPECT_EQ(quant.Accepta->text(), QStringLiteral("Accepta"));
}

TEST(TFQuantTest, AcceptaAndEnterInTheTextClose)
{
    // Mode 0 triggers the Accepta action; mode 1 presses Enter inside the text. Both must accept
    // the dialog.
    for (int modo = 0; modo < 2; ++modo) {
        vv::shell::TFQuant quant;
        quant.show();
        if (modo == 0)
            quant.Accepta->trigger();
        else
            QTest::keyClick(quant.RichView1, Qt::Key_Enter);
        EXPECT_FALSE(quant.isVisible()) << modo;
        EXPECT_EQ(quant.result(), QDialog::Accepted) << modo;
    }
}

TEST(TFAjudaWebTest, KindOneShowsTheHelpPageOfTheProgramFolder)
{
    vvtest::TempProgramFolder folder;
    folder.write(QStringLiteral("Ajuda/Ayuda.htm"), "<html><body><h1>Com omplir la sol&middot;licitud</h1></body></html>");
    vv::shell::TFAjudaWeb ayuda;
    EXPECT_EQ(ayuda.parentWidget(), nullptr); // a window of its own, with its task-bar button
    EXPECT_EQ(ayuda.size(), QSize(674, 521));
    EXPECT_EQ(ayuda.Label1->text(), utf8("Versión: 1.0"));

    // Kind 2 loads nothing: the title and the source stay empty.
    ayuda.Mostrar(2);
    EXPECT_TRUE(ayuda.windowTitle().isEmpty());
    EXPECT_TRUE(ayuda.WebBrowser1->source().isEmpty());

    ayuda.Mostrar(1);
    EXPECT_EQ(ayuda.windowTitle(), QStringLiteral("Ajuda DUDAV 2017"));
    // Kind 1 loads Ajuda/Ayuda.htm from the program folder.
    EXPECT_EQ(ayuda.WebBrowser1->source().toLocalFile(), folder.path() + QStringLiteral("/Ajuda/Ayuda.htm"));
    EXPECT_TRUE(ayuda.WebBrowser1->toPlainText().contains(utf8("Com omplir la sol·licitud")));

    ayuda.show();
    ayuda.Accepta->trigger();
    EXPECT_FALSE(ayuda.isVisible());
}

// Services whose about box and web help are the shell's own.
class ServiciosAyuda : public vvtest::FakeServices {
public:
    using FakeServices::FakeServices;
    // The qualified calls bypass FakeServices and run the shell's real dialogs.
    void acercaDe(QWidget *parent) override { ShellServices::acercaDe(parent); }
    void ayudaWeb(QWidget *parent) override { ShellServices::ayudaWeb(parent); }
};

// The main window with its help services, over a program folder of its own.
class VentanasAyudaTest : public ::testing::Test {
protected:
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogs;
    vvtest::Registro reg;
    // The brace initialisers follow declaration order: services and route use reg, and principal
    // uses both.
    ServiciosAyuda services{reg};
    vvtest::FakeRoute route{reg};
    vv::shell::TFPrincipal principal{services, route};
};

TEST_F(VentanasAyudaTest, TheHelpMenuShowsTheAboutBoxAndThePreparedWebHelp)
{

    QString texto;
    dialogs.expect(QStringLiteral("FQuant"), [&](QDialog &d) {
        texto = static_cast<vv::shell::TFQuant &>(d).RichView1->toPlainText();
        return int(QDialog::Accepted);
    });
    QString titulo;
    dialogs.expect(QStringLiteral("FAjudaWeb"), [&](QDialog &d) {
        titulo = d.windowTitle();
        return int(QDialog::Accepted);
    });
    // The actions are looked up by name, as the menu holds them.
    principal.accion(QStringLiteral("Acercade"))->trigger();
    principal.accion(QStringLiteral("Funcajuda"))->trigger();
    EXPECT_EQ(dialogs.shown(), (QStringList{QStringLiteral("FQuant"), QStringLiteral("FAjudaWeb")}));
    EXPECT_EQ(texto, kQuant);
    EXPECT_EQ(titulo, QStringLiteral("Ajuda DUDAV 2017"));
    EXPECT_TRUE(prompter.records().isEmpty());
}

// The help page as a named pipe: the help menu tells at once that it is no plain file and shows
// no empty window. A picture of the page as a named pipe is left out and the page shows.
TEST_F(VentanasAyudaTest, AHelpPageOrPictureThatIsNoPlainFileNeverHoldsTheHelpMenu)
{
    {
        // The help page path is a named pipe.
        vvtest::Canonada tub(folder.file(QStringLiteral("Ajuda/Ayuda.htm")));
        ASSERT_TRUE(tub.ok());
        principal.accion(QStringLiteral("Funcajuda"))->trigger();
        // No reader was left blocked opening the pipe.
        EXPECT_FALSE(tub.lectorBloqueado());
        // The only prompt says the page is a pipe; no dialog was shown.
        EXPECT_EQ(prompter.texts(), QStringList{vv::textoFicheroNoNormal(tub.ruta(), vv::TipoNoNormal::Canonada)});
        EXPECT_TRUE(dialogs.shown().isEmpty());
    }
    QFile::remove(folder.file(QStringLiteral("Ajuda/Ayuda.htm")));
    prompter.clear();

    folder.write(QStringLiteral("Ajuda/Ayuda.htm"), "<html><body><h1>Com començar</h1><img src=\"cap.png\"></body></html>");
    vvtest::Canonada tub(folder.file(QStringLiteral("Ajuda/cap.png")));
    ASSERT_TRUE(tub.ok());
    QString texto;
    dialogs.expect(QStringLiteral("FAjudaWeb"), [&](QDialog &d) {
        auto &ayuda = static_cast<vv::shell::TFAjudaWeb &>(d);
        // Asking for the size forces layout, which is when the picture is requested.
        ayuda.WebBrowser1->document()->size(); // laid out: the picture is asked for
        EXPECT_FALSE(ayuda.WebBrowser1->document()
                         ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("cap.png")))
                         .value<QImage>()
                         .isNull()); // the sign for a picture left out
        texto = ayuda.WebBrowser1->toPlainText();
        return int(QDialog::Accepted);
    });
    principal.accion(QStringLiteral("Funcajuda"))->trigger();
    // The picture pipe was not read either, yet the page text still shows.
    EXPECT_FALSE(tub.lectorBloqueado());
    EXPECT_TRUE(texto.contains(utf8("Com començar")));
    EXPECT_TRUE(prompter.records().isEmpty());
}

} // namespace
