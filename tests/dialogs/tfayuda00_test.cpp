/*
 * Tests the help window. CargarAyuda takes a height, a width and a file name, loads that file from
 * the Ajuda folder of the program folder into the Memo text view and sizes the window. Enter, Esc
 * and Space in the text close the window, and Action1 accepts. MostrarAyuda opens the window
 * modally through the dialog factory only when the file exists. It refuses a named pipe with a
 * message before opening any window. Pipes come from Canonada, and lectorBloqueado checks that no
 * read was left waiting on one.
 */
#include "dialogs/tfayuda00.h"

#include "common/canonada.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

using vv::dialogs::TFAyuda00;

namespace {

// Minimal UTF-8 HTML whose heading holds a non-ASCII character, so a wrong decoding would fail the
// contains checks.
const QByteArray kHelp =
    "<html><head><meta charset=\"utf-8\"></head><body>"
    "<p class=\"heading\">Nom del sol·licitant</p><p>Raó social completa.</p></body></html>";

TEST(TFAyuda00Test, LoadsTheNamedFileOfTheHelpFolderAtTheGivenSize)
{
    vvtest::TempProgramFolder folder;
    folder.write(QStringLiteral("Ajuda/ajuda11.rvf"), kHelp);
    TFAyuda00 ayuda;
    // Height comes before width: 205 and 328 give a 328-wide, 205-high window.
    ayuda.CargarAyuda(205, 328, QStringLiteral("ajuda11.rvf"));
    EXPECT_EQ(ayuda.size(), QSize(328, 205));
    EXPECT_TRUE(ayuda.Memo->toPlainText().contains(QStringLiteral("Nom del sol·licitant")));
    // The toolbar is placed at half of Panel2's width less 34 pixels.
    EXPECT_EQ(ayuda.ActionToolBar1->x(), ayuda.Panel2->width() / 2 - 34);
}

TEST(TFAyuda00Test, FindsTheFileWhateverTheCaseOfItsName)
{
    vvtest::TempProgramFolder folder;
    folder.write(QStringLiteral("Ajuda/ajuda42.rvf"), kHelp);
    TFAyuda00 ayuda;
    // The request differs from the file on disk only in the case of its first letter, so the
    // lookup must ignore case.
    ayuda.CargarAyuda(250, 300, QStringLiteral("Ajuda42.rvf"));
    EXPECT_FALSE(ayuda.Memo->toPlainText().isEmpty());
}

TEST(TFAyuda00Test, MissingFileGivesAnEmptyWindowOfTheRequestedSize)
{
    vvtest::TempProgramFolder folder;
    TFAyuda00 ayuda;
    // A missing file is no error here: the window still takes the requested size and just shows no
    // text.
    ayuda.CargarAyuda(300, 450, QStringLiteral("ajuda999.rvf"));
    EXPECT_EQ(ayuda.size(), QSize(450, 300));
    EXPECT_TRUE(ayuda.Memo->toPlainText().isEmpty());
}

TEST(TFAyuda00Test, EnterEscAndSpaceInTheTextCloseIt)
{
    vvtest::TempProgramFolder folder;
    folder.write(QStringLiteral("Ajuda/ajuda11.rvf"), kHelp);
    const struct {
        Qt::Key key;
        bool closes;
    } table[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, true},
                 {Qt::Key_Space, true},  {Qt::Key_A, false},    {Qt::Key_Down, false},
                 {Qt::Key_Tab, false}};
    for (const auto &row : table) {
        // A fresh window per key, so a window closed by one key cannot affect the next row.
        TFAyuda00 ayuda;
        ayuda.CargarAyuda(205, 328, QStringLiteral("ajuda11.rvf"));
        ayuda.show();
        QSignalSpy finished(&ayuda, &QDialog::finished);
        QTest::keyClick(ayuda.Memo, row.key);
        // A closing key must emit finished exactly once, and the other keys must leave the window
        // open.
        EXPECT_EQ(finished.count() == 1, row.closes) << row.key;
        EXPECT_EQ(ayuda.isVisible(), !row.closes) << row.key;
    }
}

TEST(TFAyuda00Test, AcceptActionClosesIt)
{
    vvtest::TempProgramFolder folder;
    // No help file is loaded: accepting does not depend on content.
    TFAyuda00 ayuda;
    ayuda.show();
    ayuda.Action1->trigger();
    EXPECT_FALSE(ayuda.isVisible());
    EXPECT_EQ(ayuda.result(), QDialog::Accepted);
}

} // namespace

#include "common/fakedialogs.h"

namespace {

TEST(MostrarAyudaTest, OpensNothingForAMissingFile)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakeDialogs dialogs;
    // Missing file: false, and no dialog goes through the factory.
    EXPECT_FALSE(vv::dialogs::MostrarAyuda(nullptr, 200, 350, QStringLiteral("ajuda36.rvf")));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(MostrarAyudaTest, ShowsTheFileModallyWithTheOpenersCaptions)
{
    vvtest::TempProgramFolder folder;
    folder.write(QStringLiteral("Ajuda/ajuda36.rvf"), kHelp);
    vvtest::FakeDialogs dialogs;
    // Arguments 200 and 350 must arrive as a 350-wide, 200-high window with the Catalan captions.
    // Returning Accepted stands for the user's click.
    dialogs.expect(QStringLiteral("FAyuda00"), [](QDialog &d) {
        auto &ayuda = static_cast<TFAyuda00 &>(d);
        EXPECT_EQ(ayuda.windowTitle(), QStringLiteral("Ajuda"));
        EXPECT_EQ(ayuda.Action1->text(), QStringLiteral("&Accepta"));
        EXPECT_EQ(ayuda.size(), QSize(350, 200));
        EXPECT_FALSE(ayuda.Memo->toPlainText().isEmpty());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(vv::dialogs::MostrarAyuda(nullptr, 200, 350, QStringLiteral("ajuda36.rvf")));
    EXPECT_EQ(dialogs.pending(), 0u);
}

// A help text that is a named pipe is refused at once with the reason, and no window is shown; a
// missing one still shows nothing and says nothing.
TEST(MostrarAyudaTest, AHelpFileThatIsNoPlainFileIsRefusedAtOnceSayingSo)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    vvtest::FakeDialogs dialogs;
    vvtest::Canonada tub(folder.file(QStringLiteral("Ajuda/ajuda_sensecodi.rvf")));
    ASSERT_TRUE(tub.ok());
    // The help file is a named pipe: the call must return at once without blocking on the pipe.
    EXPECT_FALSE(vv::dialogs::MostrarAyuda(nullptr, 450, 450, QStringLiteral("ajuda_sensecodi.rvf")));
    EXPECT_FALSE(tub.lectorBloqueado());
    // Exactly one message, the non-normal-file text naming the pipe's path.
    EXPECT_EQ(prompter.texts(), QStringList{vv::textoFicheroNoNormal(tub.ruta(), vv::TipoNoNormal::Canonada)});
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // The prompter is cleared so the missing-file call can be shown to add no message of its own.
    prompter.clear();
    EXPECT_FALSE(vv::dialogs::MostrarAyuda(nullptr, 450, 450, QStringLiteral("ajuda999.rvf")));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A picture the help text names that is a named pipe is left out without a wait: the text shows.
TEST(TFAyuda00Test, APictureOfTheHelpTextThatIsNoPlainFileIsLeftOut)
{
    vvtest::TempProgramFolder folder;
    vvtest::FakePrompter prompter;
    folder.write(QStringLiteral("Ajuda/ajuda11.rvf"), kHelp + "<p><img src=\"foto.png\"></p>");
    vvtest::Canonada tub(folder.file(QStringLiteral("Ajuda/foto.png")));
    ASSERT_TRUE(tub.ok());
    TFAyuda00 ayuda;
    EXPECT_TRUE(ayuda.CargarAyuda(205, 328, QStringLiteral("ajuda11.rvf")));
    // Asking for the document size forces layout, which is when the image resource is requested.
    ayuda.Memo->document()->size(); // laid out: the picture is asked for
    // Reads back what the document resolved for the image name.
    const QVariant imagen = ayuda.Memo->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto.png")));
    EXPECT_FALSE(tub.lectorBloqueado());
    EXPECT_FALSE(imagen.value<QImage>().isNull()); // the sign for a picture left out
    EXPECT_TRUE(ayuda.Memo->toPlainText().contains(QStringLiteral("Nom del sol·licitant")));
    // Leaving the picture out raises no message.
    EXPECT_TRUE(prompter.texts().isEmpty());
}

} // namespace
