// The transport: the form body, the request on the wire, failures, reconnects, TLS and proxy.
#include "submission/conexion.h"

#include "agencia.h"
#include "common/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

using namespace vv::submission;
using vv::agency::ProxyGrabador;
using vv::agency::RespuestaGuionada;
using vv::agency::ServidorAgencia;
using Modo = RespuestaGuionada::Modo;

struct CasoParametros {
    QStringList campos;
    QByteArray cuerpo;
};

class ParametrosTest : public ::testing::TestWithParam<CasoParametros> {};

TEST_P(ParametrosTest, EncodesValuesAndKeepsNamesAndOrder)
{
    EXPECT_EQ(ConstruirParametros(GetParam().campos), GetParam().cuerpo);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ParametrosTest,
    ::testing::Values(CasoParametros{{"proyecto=X", "version=1.0"}, "proyecto=X&version=1.0"},
                      CasoParametros{{"xml=a=b"}, "xml=a%3Db"},
                      CasoParametros{{"v=a b&c"}, "v=a+b%26c"},
                      CasoParametros{{"xml=Q+/w="}, "xml=Q%2B/w%3D"},
                      CasoParametros{{"k=$()*,-./:@_azAZ09"}, "k=$()*,-./:@_azAZ09"},
                      CasoParametros{{"k=;?!~'\"#%"}, "k=%3B%3F%21%7E%27%22%23%25"},
                      CasoParametros{{QString::fromUtf8("nom=Sol·licitud é€")}, "nom=Sol%B7licitud+%E9%80"},
                      CasoParametros{{"sense", "buit="}, "sense=&buit="},
                      CasoParametros{{}, ""}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.campos.join(QLatin1Char(' '))); });

class ClienteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(agencia.escuchar()); }
    QString puerto() const { return QString::number(agencia.puerto()); }

    vvtest::GanchosRed ganchos{1500};
    ServidorAgencia agencia;
    ThttpRTC cliente;
};

TEST_F(ClienteTest, PostsTheFormBodyWithHostPathAndContentType)
{
    const QStringList campos{"proyecto=DODIZ_2010", "aplicacion=DIR19", "version=1.0", "origen=01234567Z"};
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "http://127.0.0.1", puerto(), &campos, "/veverivov/obtenerCodigo"));

    EXPECT_FALSE(cliente.Fallido());
    ASSERT_TRUE(cliente.Respuesta().has_value());
    EXPECT_EQ(*cliente.Respuesta(), QByteArray("OK\r\nDUDAV19-000001"));
    ASSERT_EQ(agencia.peticiones().size(), 1);
    vvtest::comprobarPeticion(agencia.peticiones()[0], "/veverivov/obtenerCodigo",
                              "proyecto=DODIZ_2010&aplicacion=DIR19&version=1.0&origen=01234567Z");
}

TEST_F(ClienteTest, NoFieldsSendsOnlyTheHeader)
{
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/veverivov/obtenerCodigo"));
    ASSERT_EQ(agencia.peticiones().size(), 1);
    EXPECT_TRUE(agencia.peticiones()[0].cuerpo.isEmpty());
    EXPECT_TRUE(agencia.peticiones()[0].cruda.endsWith("\r\n\r\n"));
}

TEST_F(ClienteTest, StatusOtherThan200FailsAndKeepsTheBody)
{
    agencia.guionar({404, "no hi és", 0, Modo::Normal});
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/x"));
    EXPECT_TRUE(cliente.Fallido());
    EXPECT_EQ(cliente.Estado(), QStringLiteral("404"));
    ASSERT_TRUE(cliente.Respuesta().has_value());
    EXPECT_EQ(*cliente.Respuesta(), QByteArray("no hi és"));
}

using Causa = ThttpRTC::Causa;

struct CasoFallo {
    const char *nombre;
    RespuestaGuionada guion;
    const char *estado;
    Causa causa;
    int peticiones; // what the server received for the one request
};

class FalloTest : public ClienteTest, public ::testing::WithParamInterface<CasoFallo> {};

// Every broken exchange fails with a status text and no response; none hangs. A success status
// on an answer that never arrived whole is not reported. The request is posted again once, and
// only when the connection was lost before any byte of an answer.
TEST_P(FalloTest, EndsFailedWithoutResponseAndPostsAgainOnlyAfterASilentLoss)
{
    for (int i = 0; i < 4; ++i) // a repost meets the same
        agencia.guionar(GetParam().guion);
    const QStringList campos{"xml=" + QString(46 * 1024, QLatin1Char('x'))};
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), &campos, "/x"));
    EXPECT_TRUE(cliente.Fallido());
    EXPECT_EQ(cliente.Estado(), QString::fromLatin1(GetParam().estado));
    EXPECT_EQ(cliente.CausaFallo(), GetParam().causa);
    EXPECT_FALSE(cliente.Respuesta().has_value());
    EXPECT_FALSE(cliente.RespuestaExcesiva());
    EXPECT_EQ(agencia.peticiones().size(), GetParam().peticiones);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalloTest,
    ::testing::Values(CasoFallo{"Silencio", {200, "OK", 0, Modo::Silencio}, "0", Causa::TiempoAgotado, 1},
                      CasoFallo{"Basura", {200, "\x01garbage\r\n\r\n", 0, Modo::Basura}, "0", Causa::Invalida, 1},
                      CasoFallo{"BasuraSinFinDeLinea", {200, "<html>no http", 0, Modo::Basura}, "0", Causa::Invalida, 1},
                      CasoFallo{"CuerpoCortado", {200, "OK\r\nDUDAV19-000001", 0, Modo::CortarCuerpo}, "0", Causa::Cortada, 1},
                      CasoFallo{"CuerpoCortado503", {503, "Servei aturat per manteniment", 0, Modo::CortarCuerpo}, "503", Causa::Cortada, 1},
                      CasoFallo{"Cerrada", {200, "", 0, Modo::CerrarSinResponder}, "0", Causa::Ninguna, 2},
                      CasoFallo{"LineaEstadoCortada", {200, "OK", 0, Modo::LineaEstadoCortada}, "0", Causa::Cortada, 1},
                      // The receive time-out ends the wait for the bytes announced.
                      CasoFallo{"LongitudExcesiva", {200, "OK\r\nDUDAV19-000001", 0, Modo::LongitudExcesiva}, "0", Causa::TiempoAgotado, 1}),
    [](const auto &info) { return std::string(info.param.nombre); });

struct CasoCrudo {
    const char *nombre;
    QByteArray respuesta; // written as it stands, then the connection is closed
    const char *estado;   // "" when the request succeeds
    QByteArray cuerpo;    // the response taken
};

class RespuestaCrudaTest : public ClienteTest, public ::testing::WithParamInterface<CasoCrudo> {};

// How the body is framed: announced, in chunks, or up to the close; interim answers skipped.
TEST_P(RespuestaCrudaTest, TakesTheBodyAsFramed)
{
    agencia.guionar({200, GetParam().respuesta, 0, Modo::Basura});
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/x"));
    EXPECT_EQ(cliente.Estado(), QString::fromLatin1(GetParam().estado));
    EXPECT_EQ(cliente.Fallido(), !QByteArray(GetParam().estado).isEmpty());
    if (GetParam().cuerpo.isNull())
        EXPECT_FALSE(cliente.Respuesta().has_value());
    else
        EXPECT_EQ(cliente.Respuesta().value_or("(none)"), GetParam().cuerpo);
    EXPECT_EQ(agencia.peticiones().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespuestaCrudaTest,
    ::testing::Values(
        CasoCrudo{"Longitud", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOKsobra", "", "OK"},
        CasoCrudo{"Troceada", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nOK\r\n\r\nA\r\nDUDAV19-01\r\n0\r\n\r\n",
                  "", "OK\r\nDUDAV19-01"},
        CasoCrudo{"HastaElCierre", "HTTP/1.0 200 OK\r\n\r\nDECATEGORIA", "", "DECATEGORIA"},
        CasoCrudo{"SaltosSinRetorno", "HTTP/1.1 200 OK\nContent-Length: 2\n\nOK", "", "OK"},
        CasoCrudo{"Continuar", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", "", "OK"},
        CasoCrudo{"Estado404", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nres", "404", "res"},
        // A success status on an answer that fails is never reported.
        CasoCrudo{"TrozoCortado", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nOK", "0", QByteArray()},
        CasoCrudo{"TrozoInvalido", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nOK\r\n0\r\n\r\n", "0", QByteArray()},
        CasoCrudo{"LongitudesDistintas", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nOK!", "0", QByteArray()},
        CasoCrudo{"Estado404Cortado", "HTTP/1.1 404 Not Found\r\nContent-Length: 30\r\n\r\nres", "404", QByteArray()},
        CasoCrudo{"CabeceraCortada", "HTTP/1.1 200 OK\r\nContent-Len", "0", QByteArray()},
        CasoCrudo{"EstadoSinCodigo", "HTTP/1.1 OK\r\n\r\n", "0", QByteArray()}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(ClienteTest, ConnectionLostBeforeAnyByteIsPostedOnceMore)
{
    agencia.guionar({200, "", 0, Modo::CerrarSinResponder});
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/veverivov/obtenerCodigo"));
    EXPECT_FALSE(cliente.Fallido());
    EXPECT_EQ(agencia.peticiones().size(), 2);
}

// A slow answer is waited for, never taken for a lost one.
TEST_F(ClienteTest, AnswerTricklingInIsTakenFromTheOneRequest)
{
    vvtest::GanchosRed largo(8000);
    RespuestaGuionada lenta{200, "DECATEGORIA", 0, Modo::ByteAByte};
    lenta.intervaloMs = 15;
    agencia.guionar(lenta);
    const QStringList campos{"xml=" + QString(46 * 1024, QLatin1Char('x'))};
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), &campos, "/x"));
    EXPECT_FALSE(cliente.Fallido()) << cliente.Estado().toStdString();
    EXPECT_EQ(cliente.Respuesta().value_or(QByteArray()), QByteArray("DECATEGORIA"));
    EXPECT_EQ(agencia.peticiones().size(), 1);
}

TEST_F(ClienteTest, RefusedConnectionFailsWithZeroAfterBoundedRetries)
{
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", QString::number(vvtest::puertoLibre()), nullptr, "/x"));
    EXPECT_TRUE(cliente.Fallido());
    EXPECT_EQ(cliente.Estado(), QStringLiteral("0"));
}

TEST_F(ClienteTest, CancelEndsARequestTheServerNeverAnswers)
{
    agencia.guionar({200, "", 0, Modo::Silencio});
    vvtest::GanchosRed largo(60000);
    QSignalSpy fin(&cliente, &ThttpRTC::terminado);
    cliente.Post("127.0.0.1", puerto(), nullptr, "/x");
    QTimer::singleShot(200, &cliente, [this] { cliente.Cancelar(); });
    // Half the time-out: ended by the cancel.
    ASSERT_TRUE(fin.wait(30000));
    EXPECT_EQ(cliente.Estado(), QStringLiteral("0"));
    EXPECT_FALSE(cliente.EnCurso());
}

// ---- A hostile server ----

qint64 picoMemoriaKB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The most the kernel may hold in flight on one loopback connection: the largest receive
// window and send buffer it allows.
qint64 enVueloMaximo()
{
    qint64 total = 0;
    for (const char *ruta : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile f(QString::fromLatin1(ruta));
        const QList<QByteArray> campos = f.open(QIODevice::ReadOnly) ? f.readAll().simplified().split(' ') : QList<QByteArray>{};
        total += campos.size() == 3 ? campos[2].toLongLong() : qint64(8) << 20;
    }
    return total;
}

struct CasoEnorme {
    const char *nombre;
    Modo modo;
};

class CuerpoEnormeTest : public ClienteTest, public ::testing::WithParamInterface<CasoEnorme> {};

// A 100 MB body, announced or not, is refused as it arrives: the request ends failed after its
// status, quickly, and neither side ever held the body.
TEST_P(CuerpoEnormeTest, IsRefusedInsteadOfBuffered)
{
    agencia.guionar({200, "", 0, GetParam().modo, qint64(100) << 20});
    const qint64 antes = picoMemoriaKB();
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/x"));
    EXPECT_TRUE(cliente.Fallido());
    EXPECT_EQ(cliente.Estado(), QStringLiteral("0"));
    EXPECT_FALSE(cliente.Respuesta().has_value());
    EXPECT_TRUE(cliente.RespuestaExcesiva());
    EXPECT_EQ(agencia.peticiones().size(), 1);
    // The server got out what the kernel buffers hold and the client's bounded read, far from
    // the whole body.
    EXPECT_LT(agencia.bytesEnviados(), std::min(enVueloMaximo() + (qint64(4) << 20), qint64(90) << 20));
    EXPECT_LT(picoMemoriaKB() - antes, 48 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Casos, CuerpoEnormeTest,
                         ::testing::Values(CasoEnorme{"Anunciado", Modo::CuerpoEnorme},
                                           CasoEnorme{"SinLongitud", Modo::CuerpoEnormeSinLongitud}),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(ClienteTest, BodyOfExactlyTheLargestSizeIsTaken)
{
    agencia.guionar({200, QByteArray(ThttpRTC::kTamanoMaximoRespuesta, 'a'), 0, Modo::Normal});
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/x"));
    EXPECT_FALSE(cliente.Fallido());
    ASSERT_TRUE(cliente.Respuesta().has_value());
    EXPECT_EQ(cliente.Respuesta()->size(), ThttpRTC::kTamanoMaximoRespuesta);
}

// Every byte in time for the time-out of a read, but the answer as a whole far slower than the
// receive time-out: the request ends failed at that time-out, counted from the end of the
// request, and the success status already read is not reported.
TEST_F(ClienteTest, TheWholeAnswerIsBoundedByTheReceiveTimeOut)
{
    RespuestaGuionada lenta{200, "OK\r\nDUDAV19-000001", 0, Modo::ByteAByte};
    lenta.intervaloMs = 250;
    agencia.guionar(lenta);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/x"));
    EXPECT_GE(t.elapsed(), 1400);
    // Ended while the answer still trickled in: a byte a quarter of a second, for seconds more.
    EXPECT_GT(agencia.bytesEnviados(), 3);
    EXPECT_LT(agencia.bytesEnviados(), 20);
    EXPECT_TRUE(cliente.Fallido());
    EXPECT_EQ(cliente.Estado(), QStringLiteral("0"));
    EXPECT_EQ(cliente.CausaFallo(), Causa::TiempoAgotado);
    EXPECT_FALSE(cliente.Respuesta().has_value());
}

// One byte a second never trips a receive time-out; a cancel still ends it at once.
TEST_F(ClienteTest, CancelEndsAnAnswerTricklingInAByteASecond)
{
    agencia.guionar({200, "OK\r\nDUDAV19-000001", 0, Modo::ByteAByte});
    vvtest::GanchosRed largo(60000);
    QSignalSpy fin(&cliente, &ThttpRTC::terminado);
    cliente.Post("127.0.0.1", puerto(), nullptr, "/x");
    QTimer::singleShot(1300, &cliente, [this] {
        EXPECT_GT(agencia.bytesEnviados(), 0);
        cliente.Cancelar();
    });
    // Half the time-out, and well before the answer's end: ended by the cancel.
    ASSERT_TRUE(fin.wait(30000));
    EXPECT_TRUE(cliente.Fallido());
    EXPECT_EQ(cliente.Estado(), QStringLiteral("0"));
    EXPECT_FALSE(cliente.Respuesta().has_value());
    EXPECT_FALSE(cliente.EnCurso());
}

// ---- TLS ----

struct CasoTls {
    const char *nombre;
    const char *certificado;
    bool confiarEnAutoridad;
    bool correcto;
    QSslError::SslError motivo; // of a refusal
};

class TlsTest : public ::testing::TestWithParam<CasoTls> {};

TEST_P(TlsTest, VerifiesCertificateAndHostName)
{
    vvtest::GanchosRed ganchos(3000);
    if (!GetParam().confiarEnAutoridad)
        ThttpRTC::setAutoridadesPrueba({});
    ServidorAgencia agencia;
    const QString nombre = QString::fromLatin1(GetParam().certificado);
    ASSERT_TRUE(agencia.escuchar(0, vvtest::certificado(nombre + ".crt"), vvtest::certificado(nombre + ".key")));
    ThttpRTC cliente;
    cliente.AsignarSSL(true);
    const QStringList campos{"proyecto=X"};
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "https://127.0.0.1", QString::number(agencia.puerto()), &campos,
                                     "/veverivov/obtenerCodigo"));
    EXPECT_EQ(!cliente.Fallido(), GetParam().correcto);
    if (!GetParam().correcto) {
        EXPECT_EQ(cliente.Estado(), QStringLiteral("0"));
        EXPECT_TRUE(agencia.peticiones().isEmpty());
        // A refused certificate is told apart from a connection that could not be made.
        EXPECT_EQ(cliente.CausaFallo(), ThttpRTC::Causa::Certificado);
        QList<QSslError::SslError> motivos;
        for (const QSslError &e : cliente.ErroresCertificado())
            motivos.append(e.error());
        EXPECT_TRUE(motivos.contains(GetParam().motivo)) << motivos.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, TlsTest,
                         ::testing::Values(CasoTls{"Confiado", "server", true, true, QSslError::NoError},
                                           CasoTls{"SinAutoridadDePrueba", "server", false, false,
                                                   QSslError::UnableToGetLocalIssuerCertificate},
                                           CasoTls{"NoConfiado", "untrusted", true, false,
                                                   QSslError::SelfSignedCertificate},
                                           CasoTls{"OtroHost", "wronghost", true, false, QSslError::HostNameMismatch}),
                         [](const auto &info) { return std::string(info.param.nombre); });

// ---- Proxy ----

TEST_F(ClienteTest, ThroughTheSettingsProxyWithCredentials)
{
    ProxyGrabador proxy("usuari", "secret");
    ASSERT_TRUE(proxy.escuchar());
    cliente.AsignarProxy(QStringLiteral("http://127.0.0.1:%1").arg(proxy.puerto()), "usuari", "secret");
    const QStringList campos{"proyecto=X"};
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), &campos, "/veverivov/obtenerCodigo"));

    EXPECT_FALSE(cliente.Fallido()) << cliente.Estado().toStdString();
    ASSERT_FALSE(proxy.peticiones().isEmpty());
    EXPECT_EQ(proxy.peticiones().last().cabecera("Proxy-Authorization"),
              "Basic " + QByteArray("usuari:secret").toBase64());
    ASSERT_EQ(agencia.peticiones().size(), 1);
    EXPECT_EQ(agencia.peticiones()[0].cuerpo, QByteArray("proyecto=X"));
    EXPECT_TRUE(agencia.peticiones()[0].cabecera("Proxy-Authorization").isEmpty());
    // The credentials go with the first request: the body travels once.
    EXPECT_EQ(proxy.peticiones().size(), 1);
}

struct CasoTunel {
    const char *nombre;
    const char *password;
    bool correcto;
    const char *estado;
    int peticiones; // what the agency received
};

class TunelTest : public ::testing::TestWithParam<CasoTunel> {};

// HTTPS through the proxy: one CONNECT carrying the credentials, then the request inside the
// tunnel once; a proxy that refuses the credentials ends it with its own status.
TEST_P(TunelTest, HttpsThroughTheProxyAsksOnceWithTheCredentials)
{
    vvtest::GanchosRed ganchos(3000);
    ServidorAgencia agencia;
    ASSERT_TRUE(agencia.escuchar(0, vvtest::certificado("server.crt"), vvtest::certificado("server.key")));
    ProxyGrabador proxy("usuari", "secret");
    ASSERT_TRUE(proxy.escuchar());
    ThttpRTC cliente;
    cliente.AsignarSSL(true);
    cliente.AsignarProxy(QStringLiteral("http://127.0.0.1:%1").arg(proxy.puerto()), "usuari",
                         QString::fromLatin1(GetParam().password));
    const QStringList campos{"proyecto=X"};
    ASSERT_TRUE(vvtest::postYEsperar(cliente, "127.0.0.1", QString::number(agencia.puerto()), &campos,
                                     "/veverivov/obtenerCodigo"));
    EXPECT_EQ(!cliente.Fallido(), GetParam().correcto);
    EXPECT_EQ(cliente.Estado(), QString::fromLatin1(GetParam().estado));
    ASSERT_EQ(proxy.peticiones().size(), 1);
    EXPECT_EQ(proxy.peticiones()[0].metodo, QByteArray("CONNECT"));
    EXPECT_EQ(proxy.peticiones()[0].cabecera("Proxy-Authorization"),
              "Basic " + ("usuari:" + QByteArray(GetParam().password)).toBase64());
    EXPECT_EQ(agencia.peticiones().size(), GetParam().peticiones);
}

INSTANTIATE_TEST_SUITE_P(Casos, TunelTest,
                         ::testing::Values(CasoTunel{"Aceptado", "secret", true, "", 1},
                                           CasoTunel{"Rechazado", "wrong", false, "407", 0}),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(ClienteTest, TheEnvironmentsProxyIsNeverUsed)
{
    ProxyGrabador proxy("u", "p");
    ASSERT_TRUE(proxy.escuchar());
    const QByteArray antes = qgetenv("http_proxy");
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.puerto()).toLatin1());
    const bool acabado = vvtest::postYEsperar(cliente, "127.0.0.1", puerto(), nullptr, "/veverivov/obtenerCodigo");
    if (antes.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", antes);
    ASSERT_TRUE(acabado);
    EXPECT_FALSE(cliente.Fallido());
    EXPECT_TRUE(proxy.peticiones().isEmpty());
    EXPECT_EQ(agencia.peticiones().size(), 1);
}

} // namespace
