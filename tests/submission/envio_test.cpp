// The code request and the data submission against the agency stand-in: the requests on the
// wire, the failure matrix, the success that locks the document, the proxy and TLS settings.
#include "submission/envio.h"

#include "entorno.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/otroprograma.h"
#include "common/sololectura.h"
#include "common/testsupport.h"
#include "core/base64.h"
#include "core/bloqueodocumento.h"
#include "core/identidad.h"
#include "core/ini.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "form/codigo.h"
#include "form/tfpic.h"
#include "core/identidad.h"
#include "shell/shellservices.h"
#include "submission/dialogos.h"
#include "submission/tfsocket.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace vvtest {

using vv::agency::ProxyGrabador;
using vv::agency::RespuestaGuionada;
using vv::agency::ServidorAgencia;
using Modo = RespuestaGuionada::Modo;
// Files of the program folder, relative, sorted.
inline QStringList ficheros(const QString &carpeta)
{
    QStringList lista;
    // Hidden files are included and subfolders are walked, so any leftover file anywhere in the
    // folder changes the list.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // The document open in the test's window holds its lock file beside it.
        if (it.fileInfo().absoluteFilePath()
            == QFileInfo(vv::rutaBloqueo(vv::identidad::ficheroSolicitud(QStringLiteral("Prova")))).absoluteFilePath())
            continue;
        lista << QDir(carpeta).relativeFilePath(f);
    }
    // Sorting lets the tests compare against literal lists regardless of directory order.
    lista.sort();
    return lista;
}

// Fixture for the online route. The test agency listens on loopback, the settings point at it, and
// "Prova" is stored and opened. The test package source replaces the installed one until TearDown.
class EnvioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be listening first, because its port is written into the settings.
        ASSERT_TRUE(agencia.escuchar());
        ajustes.puerto = QString::number(agencia.puerto());
        escribirAjustes(ajustes);
        guardarDocumento();
        form.AbrirSolicitud(QStringLiteral("Prova"));
        // The previous source is kept so TearDown can put it back for later tests.
        anterior = instalarFuenteEnvio(&fuente);
        // A stale error is planted so the tests can show that a successful exchange clears it.
        setUltimoErrorEnvio(QStringLiteral("un error antic"));
    }
    void TearDown() override
    {
        // The source is restored before the disk scan, so the restore happens even when the scan
        // reports findings.
        instalarFuenteEnvio(anterior);
        // Whatever happened, nothing of the document or the settings lies on disk in the clear.
        EXPECT_EQ(marcasEnClaro({carpeta.path(), temporal.path()}, marcas()), QStringList());
    }

    // The connection dialog runs for real.
    void esperarConexion(int veces = 1)
    {
        // Each exchange with the server opens one connection dialog, so one real-exec handler is
        // queued per expected exchange.
        for (int i = 0; i < veces; ++i)
            dialogos.expect(QStringLiteral("TFSocket"), [](QDialog &d) { return d.exec(); });
    }
    // The failure dialog: its text is kept, it is closed with "Torna al formulari".
    void esperarPresentar()
    {
        dialogos.expect(QStringLiteral("TFPresentar"), [this](QDialog &d) {
            auto &p = static_cast<TFPresentar &>(d);
            p.show();
            textoPresentar = p.ayuda->toPlainText();
            p.BitBtn2->click();
            return int(QDialog::Accepted);
        });
    }
    // The main window's online action after the confirmation, as the shell runs it.
    // `entre` runs between the code request and the submission.
    void presentar(const std::function<void()> &entre = {})
    {
        // A result of 1 means the code was granted. Only then is the document saved and the data
        // sent.
        if (ObtenerCodigo(form) == 1) {
            form.GuardarSolicitud();
            if (entre)
                entre();
            EnviarDatos(form);
        }
        // An empty state after either step means failure. The code is cleared from the header and
        // the form, the document is saved, and the failure dialog is shown; comprobarSinCambios
        // then checks the result of this cleanup.
        if (form.Estado().isEmpty()) {
            form.VaciarCodigoCabecera();
            form.LimpiarCodigo();
            form.GuardarSolicitud();
            form.MostrarErrorPresentacion();
        }
    }
    // Afterwards the document opens whole, editable, without code or state; no plain file.
    void comprobarSinCambios()
    {
        EXPECT_TRUE(form.formHost.habilitada);
        // Only the document and the settings file may exist, so no temporary or plain export is
        // left behind.
        EXPECT_EQ(ficheros(carpeta.path()), (QStringList{"Sol·licituds/Prova.qvd", "conf.bd"}));
        // A second window reopens the file to show that what was saved, not just what is in
        // memory, is clean and editable.
        FormPrueba otra;
        otra.AbrirSolicitud(QStringLiteral("Prova"));
        EXPECT_TRUE(otra.Estado().isEmpty());
        EXPECT_TRUE(otra.Raiz().Get_Cabecera().Get_CodigoZEVEZ().isEmpty());
        EXPECT_FALSE(otra.TieneCodigo());
        auto *solemp = qobject_cast<QLineEdit *>(otra.component(QStringLiteral("solemp")));
        ASSERT_NE(solemp, nullptr);
        EXPECT_EQ(solemp->text(), QStringLiteral("EMPRESA SA"));
        EXPECT_TRUE(solemp->isEnabled());
    }

    // Members are built in declaration order and destroyed in reverse. The folders and fakes
    // therefore exist before `form` is built and outlive it.
    TempTemporaryFolder temporal;
    TempProgramFolder carpeta;
    GanchosRed ganchos{1500};
    FakeDialogs dialogos;
    FakePrompter prompter;
    ServidorAgencia agencia;
    Ajustes ajustes;
    FuentePrueba fuente;
    FuenteEnvio *anterior = nullptr;
    FormPrueba form;
    QString textoPresentar;
};

// ---- On the wire ----

TEST_F(EnvioTest, CodeRequestSendsTheIdentityAndThePaddedNif)
{
    esperarConexion();
    EXPECT_EQ(ObtenerCodigo(form), 1);
    ASSERT_EQ(agencia.peticiones().size(), 1);
    // The stored NIF "1234567Z" is sent as "01234567Z", padded with a leading zero.
    comprobarPeticion(agencia.peticiones()[0], "/veverivov/obtenerCodigo",
                      "proyecto=DODIZ_2010&aplicacion=DIR19&version=1.0&origen=01234567Z");
    EXPECT_TRUE(UltimoErrorEnvio().isEmpty());
}

TEST_F(EnvioTest, GrantedCodeGoesIntoTheStoredHeaderWithItsDigest)
{
    esperarConexion();
    ASSERT_EQ(ObtenerCodigo(form), 1);
    XmlDocument guardado = fd::loadEncryptedDocument(fichero());
    EXPECT_EQ(cabecera(guardado).Get_CodigoZEVEZ(), QStringLiteral("DUDAV19-000001"));
    EXPECT_EQ(cabecera(guardado).Get_Estado(), form::kEstadoPresentada);
    const QString hash = cabecera(guardado).Get_Hash();
    // The stored digest is 64 characters. It must equal both the window's kept hash and a
    // recomputation over the saved request.
    EXPECT_EQ(hash.size(), 64);
    EXPECT_EQ(form.HashGuardado(), hash);
    EXPECT_EQ(fd::updateHash(fd::GetSolicitud(guardado)), hash);
    EXPECT_EQ(form.Raiz().Get_Cabecera().Get_CodigoZEVEZ(), QStringLiteral("DUDAV19-000001"));
    // The form's own state is not changed by the code request.
    EXPECT_TRUE(form.Estado().isEmpty());
    // The code request writes no file besides the document itself.
    EXPECT_EQ(ficheros(carpeta.path()), (QStringList{"Sol·licituds/Prova.qvd", "conf.bd"}));
}

TEST_F(EnvioTest, SubmissionSendsSixFieldsAndAPackageThatDecodesToTheExport)
{
    // Two exchanges happen, code request then submission, so two connection dialogs are queued.
    esperarConexion(2);
    presentar();
    ASSERT_EQ(agencia.peticiones().size(), 2);
    const auto &p = agencia.peticiones()[1];
    comprobarPeticion(p, "/veverivov/procesarSolicitud", p.cuerpo);
    const auto campos = vv::agency::camposFormulario(p.cuerpo);
    ASSERT_EQ(campos.size(), 6);
    QStringList nombres;
    for (const auto &c : campos)
        nombres << QString::fromLatin1(c.first);
    // Field names and their order are fixed: the identity, the granted code, the package and its
    // check value.
    EXPECT_EQ(nombres, (QStringList{"proyecto", "aplicacion", "version", "codZEVEZ", "xml", "comprobacion"}));
    EXPECT_TRUE(p.cuerpo.startsWith("proyecto=DODIZ_2010&aplicacion=DIR19&version=1.0&codZEVEZ=DUDAV19-000001&xml="));
    // The second alphabet needs no escaping: the field is sent as it is.
    const QByteArray xml = campos[4].second;
    // The field appears unchanged in the raw body, so no URL escaping was applied to it.
    EXPECT_TRUE(p.cuerpo.contains("&xml=" + xml + "&comprobacion="));
    EXPECT_FALSE(xml.contains('+') || xml.contains('/') || xml.contains('='));

    // The package is decoded with the alternate alphabet. The check field must be its MD5, and
    // both helpers must agree on that value.
    const QByteArray paquete = vv::agency::decodificarB64Alt(xml);
    EXPECT_EQ(campos[5].second, vv::agency::md5Agencia(paquete));
    EXPECT_EQ(QString::fromLatin1(campos[5].second), TCrypto().HashMD5Stream(paquete));
    // Re-encoding with the standard alphabet lets the zlib-Base64 reader recover the package's XML
    // text.
    const QByteArray plano = ZlibB64AStream(CodificaB64(paquete));
    QXmlStreamReader lector(plano);
    QByteArray anexo, imagen;
    // The loop collects the text of the "xmltelma.xml" annex and of the barcode image.
    while (!lector.atEnd()) {
        lector.readNext();
        if (lector.isStartElement() && lector.name() == QLatin1String("anexo")
            && lector.attributes().value(QLatin1String("nombre")) == QLatin1String("xmltelma.xml"))
            anexo = lector.readElementText().toLatin1();
        else if (lector.isStartElement() && lector.name() == QLatin1String("imagen"))
            imagen = lector.readElementText().toLatin1();
    }
    EXPECT_FALSE(lector.hasError()) << lector.errorString().toStdString();
    // The annex must decode back to exactly what GenerarXML produced.
    EXPECT_EQ(ZlibB64AStream(anexo), fuente.GenerarXML(form));
    // FuentePrueba writes "DIR19-" followed by the code, so this shows the granted code reached
    // the package.
    EXPECT_EQ(imagen, QByteArray("DIR19-DUDAV19-000001"));
}

// ---- Failures ----

struct Fallo {
    const char *nombre;
    // `tipo` selects how `provocar` causes the failure: a bad host, a refused port, or a scripted
    // server answer.
    enum Tipo { SinServidor, Rechazada, Silencio, Guion } tipo;
    // The scripted answer is used only by the Silencio and Guion kinds.
    RespuestaGuionada guion;
    const char *textoCodigo; // UltimoErrorEnvio after a failed code request
    const char *textoEnvio;  // after a failed submission
    // The count is 0 when the connection never reaches the server, and 2 when a lost request is
    // posted again.
    int recibidas;           // times the agency received the failed request
};

// The "(0)" suffix appears where no usable status was received; a 500 answer shows "(500)"
// instead.
const char *const kCero = "Error transferint dades amb el servidor. Comprove que la seva connexió a internet està habilitada.  (0)";
const char *const kExcesiva = "La resposta del servidor és massa llarga. (0)";
const char *const kCortada = "La connexió s'ha tallat abans de rebre la resposta sencera del servidor. (0)";
const char *const kTiempo = "El servidor no ha enviat la resposta sencera dins del temps d'espera. (0)";
const char *const kInvalida = "La resposta del servidor no és vàlida. (0)";

// Each row runs twice: once failing the code request and once failing the submission after a
// granted code.
const Fallo kFallos[] = {
    {"SinServidor", Fallo::SinServidor, {}, kCero, kCero, 0},
    {"Rechazada", Fallo::Rechazada, {}, kCero, kCero, 0},
    {"TiempoAgotado", Fallo::Silencio, {200, "", 0, Modo::Silencio}, kTiempo, kTiempo, 1},
    {"Error500", Fallo::Guion, {500, "caigut", 0, Modo::Normal}, "Error intern al servidor (500)", "Error intern al servidor (500)", 1},
    {"Basura", Fallo::Guion, {200, "\x01\x02 basura\r\n\r\n", 0, Modo::Basura}, kInvalida, kInvalida, 1},
    // Lost before any byte of an answer: posted once more, and no more.
    {"Cerrada", Fallo::Guion, {200, "", 0, Modo::CerrarSinResponder}, kCero, kCero, 2},
    // A "200" status line on an answer that never arrived whole: no success text, no "(200)".
    {"CuerpoCortado", Fallo::Guion, {200, "OK\r\nDUDAV19-000009", 0, Modo::CortarCuerpo}, kCortada, kCortada, 1},
    {"LineaEstadoCortada", Fallo::Guion, {200, "OK", 0, Modo::LineaEstadoCortada}, kCortada, kCortada, 1},
    {"LongitudExcesiva", Fallo::Guion, {200, "OK\r\nDUDAV19-000009", 0, Modo::LongitudExcesiva}, kTiempo, kTiempo, 1},
    {"CuerpoEnorme", Fallo::Guion, {200, "", 0, Modo::CuerpoEnorme}, kExcesiva, kExcesiva, 1},
    {"CuerpoEnormeSinLongitud", Fallo::Guion, {200, "", 0, Modo::CuerpoEnormeSinLongitud}, kExcesiva, kExcesiva, 1},
    {"KO", Fallo::Guion, {200, "KO", 0, Modo::Normal}, "S'ha produït el següent error:.KO",
     "Error al contactar amb el servidor, si us plau intenteu-ho més tard. Error: KO", 1},
};

// Requests the agency received on `ruta`.
qsizetype recibidas(const ServidorAgencia &agencia, const QByteArray &ruta)
{
    // Counts received requests by path, since the two exchanges share one server log.
    return std::count_if(agencia.peticiones().cbegin(), agencia.peticiones().cend(),
                         [&](const auto &p) { return p.ruta == ruta; });
}

class FalloEnvioTest : public EnvioTest, public ::testing::WithParamInterface<Fallo> {
protected:
    // Makes the next request meet the failure.
    void provocar()
    {
        const Fallo &f = GetParam();
        switch (f.tipo) {
        case Fallo::SinServidor:
            // A name under the reserved ".invalid" domain never resolves, so no connection is
            // made.
            ajustes.servidor = QStringLiteral("agencia.invalid");
            escribirAjustes(ajustes);
            break;
        case Fallo::Rechazada:
            // A port with no listener gives a refused connection.
            ajustes.puerto = QString::number(puertoLibre());
            escribirAjustes(ajustes);
            break;
        case Fallo::Silencio:
        case Fallo::Guion:
            // The same answer is queued four times, more than the two posts the Cerrada case
            // makes, so every attempt meets the failure.
            for (int i = 0; i < 4; ++i)
                agencia.guionar(f.guion);
            break;
        }
    }
};

TEST_P(FalloEnvioTest, FailedCodeRequestShowsItsTextAndChangesNothing)
{
    // The failure is set up before presentar, so the code request itself fails and no package is
    // ever built.
    provocar();
    esperarConexion();
    esperarPresentar();
    presentar();
    EXPECT_EQ(UltimoErrorEnvio(), utf8(GetParam().textoCodigo));
    EXPECT_TRUE(textoPresentar.contains(utf8(GetParam().textoCodigo))) << textoPresentar.toStdString();
    EXPECT_EQ(recibidas(agencia, "/veverivov/obtenerCodigo"), GetParam().recibidas);
    EXPECT_EQ(fuente.paquetes, 0);
    comprobarSinCambios();
}

TEST_P(FalloEnvioTest, FailedSubmissionAfterTheCodeShowsItsTextAndRemovesTheCode)
{
    esperarConexion(2);
    esperarPresentar();
    // The failure is set up between the two steps, so the code is granted, one package is built,
    // and only the submission fails.
    presentar([this] { provocar(); });
    EXPECT_EQ(fuente.paquetes, 1);
    EXPECT_EQ(UltimoErrorEnvio(), utf8(GetParam().textoEnvio));
    EXPECT_TRUE(textoPresentar.contains(utf8(GetParam().textoEnvio))) << textoPresentar.toStdString();
    EXPECT_EQ(recibidas(agencia, "/veverivov/procesarSolicitud"), GetParam().recibidas);
    comprobarSinCambios();
}

// Each row's `nombre` becomes the test name.
INSTANTIATE_TEST_SUITE_P(Matriz, FalloEnvioTest, ::testing::ValuesIn(kFallos),
                         [](const auto &info) { return std::string(info.param.nombre); });

struct Palabra {
    const char *nombre;
    const char *respuesta;
    const char *texto;
};

class PalabraCodigoTest : public EnvioTest, public ::testing::WithParamInterface<Palabra> {};

TEST_P(PalabraCodigoTest, ReplyWordsOfTheCodeRequest)
{
    agencia.guionar({200, GetParam().respuesta, 0, Modo::Normal});
    esperarConexion();
    // Each of these answers yields 0. A lowercase "ok", a 19-character code and a code with a
    // blank are all refused with the generic text.
    EXPECT_EQ(ObtenerCodigo(form), 0);
    // "WEB" in the expected text stands for the agency address the shell supplies.
    EXPECT_EQ(UltimoErrorEnvio(), utf8(GetParam().texto).replace("WEB", shell::direccionWebAgencia()));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PalabraCodigoTest,
    ::testing::Values(
        Palabra{"Version", "version", "Vostè té instal·lada la versió 1.0 és necessari que es descarregui la darrera versió que trobarà a WEB"},
        Palabra{"Acceso", "acceso\r\n", "Vosté no està autoritzat per a usar aquest servei."},
        Palabra{"Minusculas", "ok\r\nX1", "S'ha produït el següent error:.ok\r\nX1"},
        Palabra{"Decategoria", "DECATEGORIA", "S'ha produït el següent error:.DECATEGORIA"},
        Palabra{"CodigoLargo", "OK\r\n1234567890123456789", "S'ha produït el següent error:.OK\r\n1234567890123456789"},
        Palabra{"CodigoConBlanco", "OK\r\nAB C1", "S'ha produït el següent error:.OK\r\nAB C1"}),
    [](const auto &info) { return std::string(info.param.nombre); });

class PalabraEnvioTest : public EnvioTest, public ::testing::WithParamInterface<Palabra> {};

TEST_P(PalabraEnvioTest, ReplyWordsOfTheSubmission)
{
    // The first scripted answer grants code C1, so the tested word reaches only the submission.
    agencia.guionar({200, "OK\r\nC1", 0, Modo::Normal});
    agencia.guionar({200, GetParam().respuesta, 0, Modo::Normal});
    esperarConexion(2);
    esperarPresentar();
    presentar();
    EXPECT_EQ(UltimoErrorEnvio(), utf8(GetParam().texto).replace("WEB", shell::direccionWebAgencia()));
    // An empty state shows that presentar took its cleanup path.
    EXPECT_TRUE(form.Estado().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PalabraEnvioTest,
    ::testing::Values(
        Palabra{"Version", "version", "Vostè té instal·lada la versió 1.0 és necessari que es descarregui la darrera versió en WEB"},
        Palabra{"Acceso", "acceso", "Vostè no està autoritzat per a usar aquest servei. Vostè ha de posar-se en contacte amb l'administrador, perquè li doni permís d'accés"},
        Palabra{"Hashroin", "HASHROIN", "Error al comprovar les dades amb el servidor, hi ha hagut una fallada quan s'estaven enviant les dades, per favor, torni a internar-lo més tard."}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(EnvioTest, OkWithoutCodeGivesOneAndAnEmptyCode)
{
    // "OK" with no code line still counts as success, with an empty code stored.
    agencia.guionar({200, "OK", 0, Modo::Normal});
    esperarConexion();
    EXPECT_EQ(ObtenerCodigo(form), 1);
    XmlDocument guardado = fd::loadEncryptedDocument(fichero());
    EXPECT_TRUE(cabecera(guardado).Get_CodigoZEVEZ().isEmpty());
    EXPECT_EQ(cabecera(guardado).Get_Estado(), form::kEstadoPresentada);
}

TEST_F(EnvioTest, MissingPackageSourceFailsWithAClearText)
{
    // Without a package source, the submission fails before its request is sent, so only the code
    // request reaches the server.
    instalarFuenteEnvio(nullptr);
    esperarConexion();
    esperarPresentar();
    presentar();
    EXPECT_TRUE(UltimoErrorEnvio().contains(utf8("no està instal·lada"))) << UltimoErrorEnvio().toStdString();
    EXPECT_EQ(agencia.peticiones().size(), 1);
    comprobarSinCambios();
}

// Both exchanges end by writing the document, through the save's lock step: on a document
// opened without its lock, while another program holds it, nothing is asked of the agency and
// nothing is written.
TEST_F(EnvioTest, ADocumentAnotherProgramHoldsIsRefusedBeforeAnythingIsAskedOrWritten)
{
    // Every question the prompter is asked in this test is answered no.
    prompter.answer(false);
    form.close(); // the window opened by the set-up lets its lock go, unsaved
    ASSERT_FALSE(QFileInfo::exists(vv::rutaBloqueo(fichero())));
    FormPrueba a;
    {
        // While the folder is read-only, the window opens the document without creating its lock;
        // leaving the scope restores write access.
        SoloLectura ro(QFileInfo(fichero()).absolutePath());
        if (!ro.ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        a.AbrirSolicitud(QStringLiteral("Prova"));
    }
    // Another program now holds the document, so the save's lock step refuses it.
    OtroPrograma otro(fichero());
    ASSERT_TRUE(otro.ok());
    const QByteArray antes = carpeta.read(QString::fromUtf8("Sol·licituds/Prova.qvd"));

    EXPECT_EQ(ObtenerCodigo(a), 0);
    EXPECT_EQ(UltimoErrorEnvio(), vv::textoDocumentoEnUso(QStringLiteral("Prova"), vv::UsoDocumento::Desar));
    // Clearing the error makes the check below prove that EnviarDatos sets the same text itself.
    setUltimoErrorEnvio(QString());
    EnviarDatos(a);
    EXPECT_EQ(UltimoErrorEnvio(), vv::textoDocumentoEnUso(QStringLiteral("Prova"), vv::UsoDocumento::Desar));
    EXPECT_TRUE(agencia.peticiones().isEmpty());
    EXPECT_EQ(carpeta.read(QString::fromUtf8("Sol·licituds/Prova.qvd")), antes);
    EXPECT_TRUE(a.Estado().isEmpty());
}

// ---- Success ----

TEST_F(EnvioTest, AcceptedSubmissionLocksAndStoresTheAgencysCode)
{
    esperarConexion(2);
    presentar();
    EXPECT_EQ(prompter.texts(), QStringList{utf8("Sol·licitud enviada amb èxit, ara pot imprimir la sol·licitud.")});
    EXPECT_EQ(form.Estado(), form::kEstadoPresentada);
    EXPECT_TRUE(form.TieneCodigo());
    EXPECT_TRUE(UltimoErrorEnvio().isEmpty());
    EXPECT_TRUE(form.formHost.habilitada);
    EXPECT_EQ(ficheros(carpeta.path()), (QStringList{"Sol·licituds/Prova.qvd", "conf.bd"}));

    XmlDocument guardado = fd::loadEncryptedDocument(fichero());
    EXPECT_EQ(cabecera(guardado).Get_Estado(), form::kEstadoPresentada);
    EXPECT_EQ(cabecera(guardado).Get_CodigoZEVEZ(), QStringLiteral("DUDAV19-000001"));
    const QString hash = cabecera(guardado).Get_Hash();
    cabecera(guardado).Set_Hash(QString());
    // The stored hash is the digest of the whole document with its Hash field emptied.
    EXPECT_EQ(fd::digestOf(*guardado.root()), hash);

    FormPrueba otra;
    otra.AbrirSolicitud(QStringLiteral("Prova"));
    EXPECT_EQ(otra.Estado(), form::kEstadoPresentada);
    EXPECT_TRUE(otra.TieneCodigo());
    auto *solemp = qobject_cast<QLineEdit *>(otra.component(QStringLiteral("solemp")));
    ASSERT_NE(solemp, nullptr);
    // The field is either disabled or read-only in the reopened, submitted document.
    EXPECT_FALSE(solemp->isEnabled() && !solemp->isReadOnly());
    // After an accepted online submission the code widget is visible.
    EXPECT_FALSE(otra.registry().widget(QStringLiteral("IcodZEVEZ_S_1"))->isHidden());
}

TEST_F(EnvioTest, AcceptedSubmissionThatCannotBeSavedIsReported)
{
    // The document's file cannot be replaced once the package is built.
    fuente.alConstruir = [] {
        QFile::remove(fichero());
        QDir().mkpath(fichero() + QStringLiteral("/x"));
    };
    esperarConexion(2);
    presentar();
    ASSERT_EQ(prompter.texts().size(), 1);
    // The single prompt carries the save error instead of the success text.
    EXPECT_TRUE(prompter.texts()[0].startsWith(utf8("S'ha produït el següent error: "))) << prompter.texts()[0].toStdString();
    EXPECT_FALSE(UltimoErrorEnvio().isEmpty());
}

// ---- Settings: HTTPS, proxy ----

TEST_F(EnvioTest, ModoFalseSendsOverHttps)
{
    ServidorAgencia segura;
    // This server speaks TLS with the test certificate and key.
    ASSERT_TRUE(segura.escuchar(0, certificado(QStringLiteral("server.crt")), certificado(QStringLiteral("server.key"))));
    // Modo "False" selects HTTPS for the request.
    ajustes.modo = QStringLiteral("False");
    ajustes.puerto = QString::number(segura.puerto());
    escribirAjustes(ajustes);
    esperarConexion();
    EXPECT_EQ(ObtenerCodigo(form), 1) << UltimoErrorEnvio().toStdString();
    EXPECT_EQ(segura.peticiones().size(), 1);
}

TEST_F(EnvioTest, ModoTrueOverHttpsServerFails)
{
    ServidorAgencia segura;
    ASSERT_TRUE(segura.escuchar(0, certificado(QStringLiteral("server.crt")), certificado(QStringLiteral("server.key"))));
    ajustes.puerto = QString::number(segura.puerto());
    escribirAjustes(ajustes);
    esperarConexion();
    EXPECT_EQ(ObtenerCodigo(form), 0);
    // With Modo "True" the client speaks plain HTTP to a TLS server. No request is ever recorded
    // and the result is 0.
    EXPECT_TRUE(segura.peticiones().isEmpty());
}

TEST_F(EnvioTest, ActiveProxyCarriesBothRequestsWithCredentials)
{
    ProxyGrabador proxy("usuari", "p@ss word");
    ASSERT_TRUE(proxy.escuchar());
    ajustes.activo = QStringLiteral("si");
    ajustes.proxy = QStringLiteral("127.0.0.1");
    ajustes.pport = QString::number(proxy.puerto());
    ajustes.user = QStringLiteral("usuari");
    ajustes.pwd = QStringLiteral("p@ss word");
    escribirAjustes(ajustes);
    esperarConexion(2);
    presentar();
    EXPECT_EQ(form.Estado(), form::kEstadoPresentada) << UltimoErrorEnvio().toStdString();
    QList<QByteArray> autorizadas;
    for (const auto &p : proxy.peticiones())
        if (!p.cabecera("Proxy-Authorization").isEmpty())
            autorizadas << p.cabecera("Proxy-Authorization");
    ASSERT_EQ(autorizadas.size(), 2);
    // The credentials go as Basic authentication: Base64 of "user:password", including the space
    // and the "@".
    EXPECT_EQ(autorizadas[0], "Basic " + QByteArray("usuari:p@ss word").toBase64());
    // Each exchange reaches the proxy once, already carrying the credentials.
    EXPECT_EQ(proxy.peticiones().size(), 2);
    EXPECT_EQ(agencia.peticiones().size(), 2);
}

// Only the exact value "si" turns the proxy on. "Si" must leave it off, and the environment proxy
// must be ignored as well.
TEST_F(EnvioTest, ProxyActiveOnlyWhenExactlySi)
{
    ProxyGrabador proxy("u", "p");
    ASSERT_TRUE(proxy.escuchar());
    ajustes.activo = QStringLiteral("Si");
    ajustes.proxy = QStringLiteral("127.0.0.1");
    ajustes.pport = QString::number(proxy.puerto());
    escribirAjustes(ajustes);
    // The environment names the same recording proxy, so any use of it would show up in the
    // proxy's log.
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.puerto()).toLatin1());
    esperarConexion();
    const int r = ObtenerCodigo(form);
    // The variable is unset right after the call, before any check, so it cannot leak into later
    // tests.
    qunsetenv("http_proxy");
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(proxy.peticiones().isEmpty());
    EXPECT_EQ(agencia.peticiones().size(), 1);
}

} // namespace vvtest

namespace vvtest {

// The demo program folder's settings name the agency stand-in over plain HTTP on loopback.
TEST(AjustesDemoTest, NameTheStandInOverPlainHttpOnLoopback)
{
    // Reads the settings file shipped in the build's app folder, not the temporary one.
    XmlDocument doc = readSettings(QStringLiteral(VV_BUILD_DIR "/app/conf.bd"));
    const TXMLServletType servlet = GetIni(doc).Get_Servlet();
    EXPECT_EQ(servlet.Get_Servidor(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(servlet.Get_Puerto(), QStringLiteral("8780"));
    EXPECT_EQ(servlet.Get_Modo(), QStringLiteral("True"));
    EXPECT_EQ(servlet.Get_Obtener(), QStringLiteral("/veverivov/obtenerCodigo"));
    EXPECT_EQ(servlet.Get_Procesar(), QStringLiteral("/veverivov/procesarSolicitud"));
    // The shipped settings keep the proxy off.
    EXPECT_NE(GetIni(doc).Get_Proxy().Get_Activo(), QStringLiteral("si"));
}

} // namespace vvtest
