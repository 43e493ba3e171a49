// The confirmation, the failure notice and the printing without the agency's code.
#include "submission/dialogos.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "entorno.h"
#include "core/reloj.h"
#include "core/solicitud.h"
#include "form/codigo.h"
#include "form/tfpic.h"
#include "core/identidad.h"
#include "submission/envio.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using namespace vvtest;

// Fixture for the failure dialog's print-without-code path. Each test works on a temporary program
// folder, with scripted dialogs and a recording prompter, and uses the stored document "Prova"
// opened in a FormPrueba.
class SinCodigoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The encrypted document must be on disk first, because AbrirSolicitud loads the window
        // from that file.
        guardarDocumento();
        form.AbrirSolicitud(QStringLiteral("Prova"));
    }
    // The failure dialog with "Imprimir sol·licitud sense codi" pressed at noon.
    void imprimirSinCodigo(int respuestaSensecodi)
    {
        // Queues the scripted answer for the next TFPresentar; the lambda runs when the code under
        // test opens that dialog.
        dialogos.expect(QStringLiteral("TFPresentar"), [](QDialog &d) {
            auto &p = static_cast<TFPresentar &>(d);
            // Noon of day 43670 (23/07/2019).
            struct RelojFijo : Reloj {
                // Installing the clock in a member initializer and restoring it in the destructor
                // keeps the fixed time active only while `fijo` lives, which covers the click
                // below.
                Reloj *anterior = setReloj(this);
                ~RelojFijo() override { setReloj(anterior); }
                QDateTime ahora() const override
                {
                    // The day number counts from 30 December 1899 and the time is fixed at noon,
                    // so anything taken from the clock during the click is the same on every run.
                    return QDateTime(QDate(1899, 12, 30).addDays(43670), QTime(12, 0));
                }
            } fijo;
            // The click runs inside the scripted handler, so the dialog's action sees the fixed
            // clock. Returning Accepted then ends the scripted exec.
            p.BitBtn1->click();
            return int(QDialog::Accepted);
        });
        // The TFsensecodi question gets the caller's answer: Accepted goes on to saving and
        // printing, Rejected is expected to leave everything as it was.
        dialogos.expectResult(QStringLiteral("TFsensecodi"), respuestaSensecodi);
    }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakeDialogs dialogos;
    vvtest::FakePrompter prompter;
    FormPrueba form;
};

TEST_F(SinCodigoTest, PrintsWithALocalCodeFromTheClock)
{
    // Dialogs are queued in the order the flow opens them: TFPresentar, TFsensecodi, TFSalir, then
    // Fimprimir.
    imprimirSinCodigo(QDialog::Accepted);
    dialogos.expectResult(QStringLiteral("TFSalir"), QDialog::Accepted);
    dialogos.expectResult(QStringLiteral("Fimprimir"), QDialog::Accepted);
    MostrarErrorPresentacion(form);

    // Zero pending shows that every queued dialog was actually opened.
    EXPECT_EQ(dialogos.pending(), 0u);
    EXPECT_EQ(prompter.texts(), QStringList{utf8("Codi obtingut amb èxit, ara pot imprimir la sol·licitud.")});
    EXPECT_EQ(form.anexos, 1);
    // GenerarPDFDefinitivo reads the code back from the file, so this shows the code was saved
    // before the annex was made.
    EXPECT_EQ(form.codigoGuardado, QStringLiteral("500000000010000"));
    EXPECT_EQ(form.Estado(), form::kEstadoPresentadaM);
    EXPECT_TRUE(form.TieneCodigo());
    // In this route the code widget stays hidden, unlike after an accepted online submission.
    EXPECT_TRUE(form.registry().widget(QStringLiteral("IcodZEVEZ_S_1"))->isHidden());

    // The file is reloaded from disk. Its hash must match both a fresh recomputation over the
    // saved request and the hash the window keeps.
    XmlDocument guardado = fd::loadEncryptedDocument(fichero());
    fd::TXMLCabeceraType cab = fd::GetSolicitud(guardado).Get_Cabecera();
    EXPECT_EQ(cab.Get_CodigoZEVEZ(), QStringLiteral("500000000010000"));
    EXPECT_EQ(cab.Get_CodigoZEVEZ().size(), 15);
    EXPECT_EQ(cab.Get_Estado(), form::kEstadoPresentadaM);
    const QString hash = cab.Get_Hash();
    EXPECT_EQ(fd::updateHash(fd::GetSolicitud(guardado)), hash);
    EXPECT_EQ(form.HashGuardado(), hash);
}

TEST_F(SinCodigoTest, CancelInTheQuestionChangesNothing)
{
    // The file's bytes are taken beforehand so the check below can prove the file was not even
    // rewritten.
    const QByteArray antes = carpeta.read(QStringLiteral("Sol·licituds/Prova.qvd"));
    imprimirSinCodigo(QDialog::Rejected);
    MostrarErrorPresentacion(form);
    EXPECT_EQ(carpeta.read(QStringLiteral("Sol·licituds/Prova.qvd")), antes);
    EXPECT_EQ(form.anexos, 0);
    EXPECT_TRUE(form.Estado().isEmpty());
    EXPECT_FALSE(form.TieneCodigo());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(SinCodigoTest, FailedSaveLeavesTheWindowWithoutTheCode)
{
    // The document's file cannot be replaced: a folder stands in its place.
    QFile::remove(fichero());
    // A directory created under the document's path puts a folder where the file was, so the save
    // cannot replace it.
    QDir().mkpath(fichero() + QStringLiteral("/x"));
    imprimirSinCodigo(QDialog::Accepted);
    // The save failure must not escape. Instead it is shown once through the prompter, and the
    // in-memory header loses the code as well.
    EXPECT_NO_THROW(MostrarErrorPresentacion(form));
    EXPECT_EQ(prompter.texts().size(), 1); // the failure, shown by the guard
    EXPECT_TRUE(form.Estado().isEmpty());
    EXPECT_FALSE(form.TieneCodigo());
    EXPECT_TRUE(form.Raiz().Get_Cabecera().Get_CodigoZEVEZ().isEmpty());
    EXPECT_EQ(form.anexos, 0);
}

TEST_F(SinCodigoTest, FailureNoticeShowsTheLastErrorOrConnectionError)
{
    // The empty error checks the fallback text. The non-empty one must appear verbatim on the
    // third line.
    for (const QString &error : {QString(), QStringLiteral("Servici no disponible (503)")}) {
        setUltimoErrorEnvio(error);
        QString texto;
        dialogos.expect(QStringLiteral("TFPresentar"), [&](QDialog &d) {
            d.show();
            texto = static_cast<TFPresentar &>(d).ayuda->toPlainText();
            // Rejected closes the dialog without printing, so no TFsensecodi answer is queued.
            return int(QDialog::Rejected);
        });
        MostrarErrorPresentacion(form);
        const QStringList lineas = texto.split(QLatin1Char('\n'));
        ASSERT_EQ(lineas.size(), 11);
        EXPECT_EQ(lineas[0], utf8("Ha ocorregut el següent error a l'hora d'obtenir el codi:"));
        EXPECT_EQ(lineas[2], error.isEmpty() ? utf8("Error de connexió") : error);
        EXPECT_EQ(lineas[10], utf8("Si de totes maneres vostè desitja imprimir la sol·licitud, premi \"Imprimir sol·licitud sense codi\"."));
    }
}

TEST_F(SinCodigoTest, HelpOpensOnlyWhenItsFileExists)
{
    TFPresentar p(form);
    // FakeDialogs fails on any dialog it did not expect, so this click proves nothing opens while
    // the help file is missing.
    p.BitBtn3->click(); // no file: nothing shown (an unexpected dialog would fail the test)
    carpeta.write(QStringLiteral("Ajuda/ajuda_sensecodi.rvf"), "<p>Ajuda</p>");
    // Once the file exists, an answer with no dialog name is queued for the window the second
    // click opens.
    dialogos.expectResult(QString(), QDialog::Accepted);
    p.BitBtn3->click();
    EXPECT_EQ(dialogos.pending(), 0u);
}

TEST(TFConfirmacionTest, OnlyAcceptarAccepts)
{
    vvtest::FakePrompter prompter;
    {
        TFConfirmacion d;
        d.show();
        // Escape closes the dialog without setting Aceptado.
        QTest::keyClick(d.ayuda, Qt::Key_Escape);
        EXPECT_FALSE(d.Aceptado);
        EXPECT_FALSE(d.isVisible());
    }
    {
        TFConfirmacion d;
        d.show();
        d.Cancelar->trigger();
        EXPECT_FALSE(d.Aceptado);
    }
    {
        TFConfirmacion d;
        d.show();
        // Only Aceptar sets Aceptado and gives the Accepted result.
        d.Aceptar->trigger();
        EXPECT_TRUE(d.Aceptado);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // A fresh dialog that is never shown is enough to check its title and text.
    TFConfirmacion d;
    EXPECT_EQ(d.windowTitle(), utf8("Confirmació d'obtenció del codi DUDAV."));
    EXPECT_TRUE(d.ayuda->toPlainText().endsWith(utf8("premi el botó \"Obtenir codi DUDAV\"")));
}

TEST(TFSalirTest, NoticeNamesTheLawTheAgencyAndTheReference)
{
    TFSalir d;
    d.show();
    const QString t = d.Memo->toPlainText();
    EXPECT_TRUE(t.contains(QStringLiteral("15/1999")));
    EXPECT_TRUE(t.contains(QStringLiteral("DUDAV")));
    EXPECT_TRUE(t.contains(utf8("\"protecció de dades\"")));
    // Action1 closes the notice.
    d.Action1->trigger();
    EXPECT_FALSE(d.isVisible());
}

} // namespace
