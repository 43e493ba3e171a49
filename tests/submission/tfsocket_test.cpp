// The connection dialog: outcome in the request record, closing by itself, cancel, texts.
#include "core/utf8.h"
#include "submission/tfsocket.h"

#include "agencia.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace vv::submission;
using vv::agency::RespuestaGuionada;
using vv::agency::ServidorAgencia;
using Modo = RespuestaGuionada::Modo;

using vv::utf8;

// Each case pairs a status code string with the text expected for it. An empty text means the code
// has no translation.
struct CasoTraduccion {
    const char *codigo;
    const char *texto;
};

class TraducirErrorTest : public ::testing::TestWithParam<CasoTraduccion> {};

// The cases pin down the matching: "5040" gets the same text as "504", while "00" and "401" get
// nothing even though "0" has a text.
TEST_P(TraducirErrorTest, FirstMatchingRowWins)
{
    EXPECT_EQ(TFSocket::TraducirError(QString::fromLatin1(GetParam().codigo)), utf8(GetParam().texto));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TraducirErrorTest,
    ::testing::Values(
        CasoTraduccion{"0", "Error transferint dades amb el servidor. Comprove que la seva connexió a internet està habilitada. "},
        CasoTraduccion{"403", "No es pot accedir al servidor, comprove que el seu usuari i contrasenya del Proxy son correctes."},
        CasoTraduccion{"407", "No es pot accedir al servidor, comprove que el seu usuari i contrasenya del Proxy son correctes."},
        CasoTraduccion{"504", "El servidor remot no pot ser trobat a causa de la configuració del Proxy."},
        CasoTraduccion{"200", "Correcte: HTTP 1.1 200 OK"},
        CasoTraduccion{"404", "No s'ha tobat la direcció indicada"},
        CasoTraduccion{"500", "Error intern al servidor"},
        CasoTraduccion{"502", "No s'ha trobat la direcció indicada (gateway o proxy)"},
        CasoTraduccion{"503", "Servici no disponible"},
        CasoTraduccion{"5040", "El servidor remot no pot ser trobat a causa de la configuració del Proxy."},
        CasoTraduccion{"00", ""},
        CasoTraduccion{"401", ""},
        CasoTraduccion{"", ""}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.codigo); });

TEST(TFSocketTest, ElapsedTimeIsMinutesAndTwoDigitSeconds)
{
    // 65 seconds gives 65/60 = 1 minute and 65%60 = 5 seconds, and the seconds are padded to two
    // digits, which yields "1:05".
    EXPECT_EQ(TFSocket::TextoTiempo(65), QStringLiteral("1:05"));
    EXPECT_EQ(TFSocket::TextoTiempo(0), QStringLiteral("0:00"));
    EXPECT_EQ(TFSocket::TextoTiempo(600), QStringLiteral("10:00"));
}

// Points a tfConexion at the local server and runs EjecutarConexion through a real dialog,
// recording how long the dialog stayed open and what its labels showed.
class DialogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(agencia.escuchar());
        peticion.Servidor = QStringLiteral("http://127.0.0.1");
        peticion.Puerto = QString::number(agencia.puerto());
        peticion.Fichero = QStringLiteral("/veverivov/obtenerCodigo");
        peticion.Parametros = QStringList{"proyecto=X"};
    }
    // Runs the dialog for real; `durante` may act on it while it is shown.
    qint64 ejecutar(std::function<void(TFSocket &)> durante = {})
    {
        QElapsedTimer t;
        // durante runs before exec, so it can only schedule work for later, such as timers. The
        // clock starts just before exec, so the elapsed time is how long the dialog was open.
        dialogos.expect(QStringLiteral("TFSocket"), [&](QDialog &d) {
            auto &s = static_cast<TFSocket &>(d);
            if (durante)
                durante(s);
            t.start();
            const int r = d.exec();
            // The labels are read after exec returns, which captures their final state when the
            // dialog closed.
            etiquetas = {s.Lenviados->text(), s.Lrecibidos->text(), s.Lmensaje->text()};
            return r;
        });
        TFSocket::EjecutarConexion(peticion, 3, QStringLiteral("cat"));
        return t.elapsed();
    }

    vvtest::GanchosRed ganchos{1500};
    vvtest::FakeDialogs dialogos;
    vvtest::FakePrompter prompter;
    ServidorAgencia agencia;
    tfConexion peticion;
    QStringList etiquetas; // bytes sent, bytes received, status line when it closed
};

TEST_F(DialogoTest, SuccessLeavesTheBodyAndClosesByItself)
{
    const qint64 ms = ejecutar();
    ASSERT_TRUE(peticion.Respuesta.has_value());
    // No answer is scripted, so this body is the server's default answer.
    EXPECT_EQ(*peticion.Respuesta, QByteArray("OK\r\nDUDAV19-000001"));
    EXPECT_TRUE(peticion.CodigoError.isEmpty());
    // Closed by its own delay: a loaded machine only makes that later.
    EXPECT_GE(ms, 250);
    // "10" is the length of the parameter "proyecto=X". "18" is the length of the body: "OK", then
    // CR LF, then the 14 characters "DUDAV19-000001".
    EXPECT_EQ(etiquetas, (QStringList{"10", "18", utf8("Conexión finalizada.")}));
    // The scheme was taken off the server in the record.
    EXPECT_EQ(peticion.Servidor, QStringLiteral("127.0.0.1"));
}

struct CasoEstado {
    int status;
    const char *codigo;
    const char *mensaje;
};

class EstadoDialogoTest : public DialogoTest, public ::testing::WithParamInterface<CasoEstado> {};

TEST_P(EstadoDialogoTest, FailureLeavesCodeAndExplanationAndNoResponse)
{
    // Each case scripts one status with the body "cos". The failure code is that status as text,
    // and the message matches the translation table, which is empty for 401.
    agencia.guionar({GetParam().status, "cos", 0, Modo::Normal});
    ejecutar();
    EXPECT_FALSE(peticion.Respuesta.has_value());
    EXPECT_EQ(peticion.CodigoError, QString::fromLatin1(GetParam().codigo));
    EXPECT_EQ(peticion.MensajeError, utf8(GetParam().mensaje));
}

INSTANTIATE_TEST_SUITE_P(Casos, EstadoDialogoTest,
                         ::testing::Values(CasoEstado{503, "503", "Servici no disponible"},
                                           CasoEstado{401, "401", ""},
                                           CasoEstado{500, "500", "Error intern al servidor"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.codigo); });

TEST_F(DialogoTest, SortirCancelsAndClosesAboutThreeQuartersOfASecondLater)
{
    agencia.guionar({200, "", 0, Modo::Silencio});
    vvtest::GanchosRed largo(60000);
    qint64 cancelado = 0;
    QElapsedTimer t;
    ejecutar([&](TFSocket &s) {
        // The timer's context is the dialog, so it cannot fire after the dialog is gone. At 300 ms
        // the request must still be in progress.
        QTimer::singleShot(300, &s, [&] {
            EXPECT_TRUE(s.EnCurso());
            cancelado = 300;
            t.start();
            s.BCancelar->click();
            // The status line changes at once when the button is clicked, before the dialog
            // closes.
            EXPECT_EQ(s.Lmensaje->text(), QStringLiteral("Cancelando ... "));
        });
    });
    // t started at the click, so this measures the time from the cancel to the dialog's close.
    const qint64 despues = t.elapsed();
    EXPECT_EQ(cancelado, 300);
    // Closed by the cancel's delay, not by the time-out: one would have named itself as the cause.
    EXPECT_GE(despues, 700);
    EXPECT_EQ(peticion.CodigoError, QStringLiteral("0"));
    EXPECT_EQ(peticion.MensajeError, TFSocket::TraducirError(QStringLiteral("0")));
    EXPECT_FALSE(peticion.Respuesta.has_value());
}

// "Sortir" ends an answer still trickling in, its "200" status line already read, and the
// dialog closes as after any cancel: a cancel, not a success.
TEST_F(DialogoTest, SortirEndsAnAnswerTricklingIn)
{
    // The answer goes out one byte every 40 ms, so it is still arriving while the watcher waits.
    RespuestaGuionada lenta{200, "OK\r\nDUDAV19-000001", 0, Modo::ByteAByte};
    lenta.intervaloMs = 40;
    agencia.guionar(lenta);
    vvtest::GanchosRed largo(60000);
    // "Sortir" once the status line is out, whatever the machine's pace.
    ejecutar([&](TFSocket &s) {
        // The watcher is a child of the dialog and polls every 10 ms. Once more than 20 bytes have
        // gone out, it stops itself and clicks, so only one click happens.
        auto *vigia = new QTimer(&s);
        QObject::connect(vigia, &QTimer::timeout, &s, [&s, vigia, this] {
            if (agencia.bytesEnviados() <= 20)
                return;
            vigia->stop();
            EXPECT_TRUE(s.EnCurso());
            s.BCancelar->click();
        });
        vigia->start(10);
    });
    // More than 15 bytes had been sent, so the cancel came while the answer was still arriving,
    // yet the result is a cancel with code "0" and no response.
    EXPECT_GT(agencia.bytesEnviados(), 15);
    EXPECT_EQ(peticion.CodigoError, QStringLiteral("0"));
    EXPECT_EQ(peticion.MensajeError, TFSocket::TraducirError(QStringLiteral("0")));
    EXPECT_FALSE(peticion.Respuesta.has_value());
}

// Each case has a name used as the test name, a scripted answer, and the explanation expected for
// it.
struct CasoHostil {
    const char *nombre;
    RespuestaGuionada guion;
    const char *mensaje;
};

class HostilDialogoTest : public DialogoTest, public ::testing::WithParamInterface<CasoHostil> {};

// An answer with a "200" status line that never arrives whole is a failure: its code is "0" and
// its explanation the cause, never the success text.
TEST_P(HostilDialogoTest, FailureAfterASuccessStatusSaysWhyAndShowsNoSuccess)
{
    agencia.guionar(GetParam().guion);
    const qint64 ms = ejecutar();
    // Each of these failures has to end within four seconds of the dialog opening.
    EXPECT_LT(ms, 4000);
    EXPECT_FALSE(peticion.Respuesta.has_value());
    EXPECT_EQ(peticion.CodigoError, QStringLiteral("0"));
    EXPECT_EQ(peticion.MensajeError, utf8(GetParam().mensaje));
}

// At 300 ms per byte the 18 body bytes alone take 5400 ms, which is more than the 4000 ms bound
// checked above.
RespuestaGuionada goteo(int intervaloMs)
{
    RespuestaGuionada r{200, "OK\r\nDUDAV19-000001", 0, Modo::ByteAByte};
    r.intervaloMs = intervaloMs;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, HostilDialogoTest,
    ::testing::Values(
        CasoHostil{"CuerpoCortado", {200, "OK\r\nDUDAV19-000001", 0, Modo::CortarCuerpo},
                   "La connexió s'ha tallat abans de rebre la resposta sencera del servidor."},
        CasoHostil{"LongitudExcesiva", {200, "OK\r\nDUDAV19-000001", 0, Modo::LongitudExcesiva},
                   "El servidor no ha enviat la resposta sencera dins del temps d'espera."},
        CasoHostil{"CuerpoEnorme", {200, "", 0, Modo::CuerpoEnorme}, "La resposta del servidor és massa llarga."},
        // Each byte in time for a read, the whole far slower than the receive time-out.
        CasoHostil{"Goteo", goteo(300), "El servidor no ha enviat la resposta sencera dins del temps d'espera."},
        CasoHostil{"Basura", {200, "<html>no http", 0, Modo::Basura}, "La resposta del servidor no és vàlida."}),
    [](const auto &i) { return std::string(i.param.nombre); });

// A certificate the program does not trust is named as such, not as a connection to check.
TEST_F(DialogoTest, RefusedCertificateSaysSo)
{
    // This second server listens on a free port with a certificate the program does not trust. Its
    // empty request list shows that the refusal happens before any request is sent.
    ServidorAgencia segura;
    ASSERT_TRUE(segura.escuchar(0, vvtest::certificado("untrusted.crt"), vvtest::certificado("untrusted.key")));
    peticion.SSL = true;
    peticion.Puerto = QString::number(segura.puerto());
    ejecutar();
    EXPECT_FALSE(peticion.Respuesta.has_value());
    EXPECT_EQ(peticion.CodigoError, QStringLiteral("0"));
    EXPECT_EQ(peticion.MensajeError, utf8("El certificat del servidor no és vàlid o no és de confiança. "
                                       "El certificat no l'ha emès cap autoritat de confiança."));
    EXPECT_TRUE(segura.peticiones().isEmpty());
}

struct CasoMotivo {
    QSslError::SslError error;
    const char *motivo;
};

class MotivoCertificadoTest : public ::testing::TestWithParam<CasoMotivo> {};

TEST_P(MotivoCertificadoTest, NamesWhyTheCertificateWasRefused)
{
    // TextoCausa joins a fixed prefix with a reason chosen by the SSL error, and each case checks
    // one error.
    EXPECT_EQ(TFSocket::TextoCausa(ThttpRTC::Causa::Certificado, {QSslError(GetParam().error)}),
              utf8("El certificat del servidor no és vàlid o no és de confiança. ") + utf8(GetParam().motivo));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MotivoCertificadoTest,
    ::testing::Values(CasoMotivo{QSslError::HostNameMismatch, "El certificat és d'un altre servidor."},
                      CasoMotivo{QSslError::CertificateExpired, "El certificat ha caducat."},
                      CasoMotivo{QSslError::UnableToGetLocalIssuerCertificate,
                                 "El certificat no l'ha emès cap autoritat de confiança."},
                      CasoMotivo{QSslError::CertificateRevoked, "El certificat ha estat revocat."}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, QString::number(int(i.param.error))); });

TEST_F(DialogoTest, ProxyWithoutSchemeGetsItInTheRecord)
{
    peticion.Proxy = QStringLiteral("127.0.0.1");
    peticion.PuertoProxy = QString::number(vvtest::puertoLibre());
    ejecutar();
    EXPECT_EQ(peticion.Proxy, QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(peticion.CodigoError, QStringLiteral("0"));
    EXPECT_TRUE(agencia.peticiones().isEmpty());
}

} // namespace
