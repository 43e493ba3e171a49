// The main window's online action on an application form, with the real route and the agency
// stand-in: confirmation, code, submission, and the failure dialog.
#include "submission/rutaenlinea.h"

#include "entorno.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "shell/tfprincipal.h"

#include <QAction>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using namespace vvtest;
using vv::agency::RespuestaGuionada;
using vv::agency::ServidorAgencia;

// Every test gets fresh folders, network hooks, queued dialogs, a listening server, and a main
// window holding one opened form. Its send source is installed in place of the previous one.
class RutaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(agencia.escuchar());
        Ajustes a;
        a.puerto = QString::number(agencia.puerto());
        escribirAjustes(a);
        guardarDocumento();
        // The test bodies keep this raw pointer and use it after the form has been handed to the
        // window.
        form = new FormPrueba;
        form->AbrirSolicitud(QStringLiteral("Prova"));
        principal.agregar(form);
        // The source that was installed before is kept here and reinstalled in TearDown.
        anterior = instalarFuenteEnvio(&fuente);
    }
    void TearDown() override
    {
        instalarFuenteEnvio(anterior);
        // Whatever happened, nothing of the document or the settings lies on disk in the clear.
        EXPECT_EQ(marcasEnClaro({carpeta.path(), temporal.path()}, marcas()), QStringList());
    }
    // Queues a handler for the next TFConfirmacion. It triggers Aceptar or Cancelar and returns
    // whatever result the dialog then holds.
    void confirmar(bool acepta)
    {
        dialogos.expect(QStringLiteral("TFConfirmacion"), [acepta](QDialog &d) {
            auto &c = static_cast<TFConfirmacion &>(d);
            (acepta ? c.Aceptar : c.Cancelar)->trigger();
            return c.result();
        });
    }
    // Queues n connection dialogs, each one run through its real exec.
    void conexiones(int n)
    {
        for (int i = 0; i < n; ++i)
            dialogos.expect(QStringLiteral("TFSocket"), [](QDialog &d) { return d.exec(); });
    }

    // Members are built in declaration order and destroyed in reverse. The folders therefore
    // outlive the window, the server and the form, and principal can take servicios and ruta
    // because both are built before it.
    TempTemporaryFolder temporal;
    TempProgramFolder carpeta;
    GanchosRed ganchos{1500};
    FakeDialogs dialogos;
    FakePrompter prompter;
    ServidorAgencia agencia;
    FuentePrueba fuente;
    FuenteEnvio *anterior = nullptr;
    vv::shell::ShellServices servicios;
    RutaEnLinea ruta;
    vv::shell::TFPrincipal principal{servicios, ruta};
    FormPrueba *form = nullptr;
};

TEST_F(RutaTest, ObtainingTheCodeSendsAndLocksTheDocument)
{
    // Two connections: the first obtains the code and the second sends the document. pending() at
    // zero shows that every queued dialog was actually opened.
    confirmar(true);
    conexiones(2);
    principal.accion(QStringLiteral("Action2"))->trigger();
    EXPECT_EQ(dialogos.pending(), 0u);
    EXPECT_EQ(form->Estado(), form::kEstadoPresentada);
    EXPECT_EQ(prompter.texts(), QStringList{utf8("Sol·licitud enviada amb èxit, ara pot imprimir la sol·licitud.")});
    EXPECT_EQ(agencia.peticiones().size(), 2);
}

TEST_F(RutaTest, DeclinedConfirmationSendsNothing)
{
    confirmar(false);
    // Only a refusal is queued here, so declining at the confirmation must leave the server
    // without requests and the state empty.
    principal.accion(QStringLiteral("Enviar"))->trigger();
    EXPECT_TRUE(agencia.peticiones().isEmpty());
    EXPECT_TRUE(form->Estado().isEmpty());
}

TEST_F(RutaTest, RefusedSubmissionShowsTheFailureDialogWithItsText)
{
    // Scripted answers are used in order: "OK\r\nC7" answers the code request, and "HASHROIN"
    // answers the submission, which the route then shows as a check failure.
    agencia.guionar({200, "OK\r\nC7", 0, RespuestaGuionada::Modo::Normal});
    agencia.guionar({200, "HASHROIN", 0, RespuestaGuionada::Modo::Normal});
    confirmar(true);
    conexiones(2);
    QString texto;
    // The handler shows the dialog so that its help text is filled, reads that text, and rejects.
    dialogos.expect(QStringLiteral("TFPresentar"), [&](QDialog &d) {
        d.show();
        texto = static_cast<TFPresentar &>(d).ayuda->toPlainText();
        return int(QDialog::Rejected);
    });
    principal.accion(QStringLiteral("Action2"))->trigger();
    EXPECT_EQ(dialogos.pending(), 0u);
    EXPECT_TRUE(texto.contains(utf8("Error al comprovar les dades amb el servidor"))) << texto.toStdString();
    EXPECT_TRUE(form->Estado().isEmpty());
    EXPECT_FALSE(form->TieneCodigo());
    // The saved file is reloaded to show that neither the code nor the state reached the disk
    // after the refusal.
    XmlDocument guardado = fd::loadEncryptedDocument(fichero());
    EXPECT_TRUE(cabecera(guardado).Get_CodigoZEVEZ().isEmpty());
    EXPECT_TRUE(cabecera(guardado).Get_Estado().isEmpty());
}

} // namespace
