#pragma once
// The transport of the online route: one form-encoded HTTP POST to the agency's server, over
// HTTP or HTTPS, directly or through the proxy named in the settings.
//
// `tfConexion` describes one request and receives its outcome; `ThttpRTC` sends it. The client
// is asynchronous: `Post` starts the request and `terminado` reports its end on the GUI thread,
// so the connection dialog stays responsive without pumping events itself.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QStringList>

#include <optional>

class QSslSocket;
class QTimer;

namespace vv::submission {

// One request and its outcome.
struct tfConexion {
    // Request. `Servidor` loses a leading "https://" or "http://" before use; an empty `Puerto`
    // means "80".
    QString Servidor;
    QString Puerto;
    QString Fichero;
    bool SSL = false;
    QString Metodo = QStringLiteral("POST");
    // Proxy host ("http://" is put in front when missing); empty: no proxy. An empty
    // `PuertoProxy` means "80" when a proxy is set.
    QString Proxy;
    QString PuertoProxy;
    QString UsuarioProxy;
    QString PasswordProxy;
    // The form fields, one "name=value" line each, in sending order.
    QStringList Parametros;
    // Receive time-out in seconds; 0: the default of 20 s.
    int TimeoutRecepcion = 0;

    // Outcome: the response body, none when the request failed.
    std::optional<QByteArray> Respuesta;
    // Empty on success; otherwise the HTTP status code in decimal, "0" when no status came.
    QString CodigoError;
    // TraducirError of CodigoError.
    QString MensajeError;
};

// Where the client reports its progress (the connection dialog).
class ProgresoConexion {
public:
    virtual ~ProgresoConexion() = default;
    virtual void enviarDatos(qint64 enviados) = 0;
    virtual void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) = 0;
};

// The form body: "name=value" pairs joined with "&". Names go as they are; in values a blank
// becomes "+", letters, digits and `$ ( ) * , - . / : @ _` stay, every other byte (of the
// Windows-1252 text) becomes "%XX" in upper-case hexadecimal. A line's value is everything
// after its first "=".
QByteArray ConstruirParametros(const QStringList &campos);

// The client speaks HTTP/1.1 itself over one socket, so that every byte sent is its own
// decision: a request goes out once, and once more only when the connection was lost before
// any byte of an answer came back. (Qt's HTTP channel posts a request again on its own, up to
// three times, after garbage or a lost connection, and asks a proxy for credentials only after
// a 407: the whole body would travel again each time.)
class ThttpRTC : public QObject {
    Q_OBJECT
public:
    // Default connect, send and receive time-out, seconds.
    static constexpr int kTimeoutSegundos = 20;
    // Connection attempts when the server refuses or its name does not resolve.
    static constexpr int kIntentosConexion = 3;
    // Times a request is posted again after its connection was lost without an answer.
    static constexpr int kReenvios = 1;
    // The largest response body taken. The agency answers with a word and a code; a longer
    // body, announced or not, is refused as it arrives (the request ends failed, `Causa`
    // Excesiva) rather than buffered. A header section longer than this is refused the same way.
    static constexpr qint64 kTamanoMaximoRespuesta = qint64(1) << 20;

    // Why a request failed, where the client knows it.
    enum class Causa {
        Ninguna,         // no cause of its own: the status says it (or "0": no connection)
        Cortada,         // the connection closed in the middle of the answer
        Invalida,        // what came back is no HTTP answer
        Excesiva,        // the answer is longer than kTamanoMaximoRespuesta
        TiempoAgotado,   // no answer, or not all of it, within the receive time-out
        Certificado,     // the server's certificate was refused (`ErroresCertificado`)
        ConexionSegura,  // the TLS handshake failed for another reason
    };

    explicit ThttpRTC(QObject *parent = nullptr);
    // Cancels a running request.
    ~ThttpRTC() override;

    // `direccion` is "http://host:port"; empty: no proxy. Credentials go only to the proxy,
    // with the first request (Basic), never after a refusal.
    void AsignarProxy(const QString &direccion, const QString &usuario, const QString &password);
    // Not owned; may be null.
    void AsignarProgreso(ProgresoConexion *progreso) { m_progreso = progreso; }
    // Seconds; values of 0 or less leave it unchanged. It bounds each wait for a byte and, from
    // the end of the request, the whole answer.
    void AsignarTimeoutRecepcion(int segundos);
    void AsignarSSL(bool ssl) { m_ssl = ssl; }

    // Starts the POST of `campos` (none: no body) to `fichero` on `servidor`:`puerto`; `Host`
    // carries the server without scheme or port. The end comes through `terminado`, also for a
    // request that cannot start. Only one request runs at a time.
    void Post(const QString &servidor, const QString &puerto, const QStringList *campos,
              const QString &fichero);
    // Abandons the running request; `terminado` reports it failed (status "0" when none came).
    void Cancelar();

    bool EnCurso() const { return m_socket != nullptr || m_pendiente; }
    bool Fallido() const { return m_fallido; }
    // The status code of a failed request in decimal; "0" when no status was received, and
    // also when the answer carried a success status but did not arrive whole (a failure never
    // reports a success code).
    QString Estado() const { return m_estado; }
    Causa CausaFallo() const { return m_causa; }
    // The refusals of the server's certificate, when `CausaFallo` is Certificado.
    const QList<QSslError> &ErroresCertificado() const { return m_erroresCertificado; }
    // The body of the last complete response; none when no response arrived.
    const std::optional<QByteArray> &Respuesta() const { return m_respuesta; }
    // The request failed because the answer was longer than `kTamanoMaximoRespuesta`.
    bool RespuestaExcesiva() const { return m_causa == Causa::Excesiva; }

    // Test hooks: certificate authorities trusted besides the system's, and a time-out in
    // milliseconds that replaces every time-out of the client (0: the real ones).
    static void setAutoridadesPrueba(const QList<QSslCertificate> &autoridades);
    static void setTimeoutPruebaMs(int ms);

signals:
    void terminado(bool correcto);

private:
    enum class Fase { Conectando, Tunel, Enviando };
    // What the bytes read so far make of the answer.
    enum class Lectura { Falta, Completa, Invalida, Cortada, Excesiva };

    void conectar();
    void alConectar();
    void alCifrar();
    void enviarPeticion();
    void alEscribir(qint64 bytes);
    void alLeer();
    void alPerder();
    void alAgotarTiempo();
    void alAgotarPlazo();
    void alErroresTls(const QList<QSslError> &errores);
    // The whole answer is bounded from the end of the request (or its first byte, if sooner).
    void iniciarPlazo();
    Lectura leerTunel();
    Lectura leerRespuesta(bool cerrada);
    Lectura leerCuerpoTroceado();
    // Ends the request on a complete, invalid or too long answer.
    void concluir(Lectura r);
    void reiniciarRespuesta();
    void cerrarSocket();
    void reintentarConexion();
    void fallar(Causa causa = Causa::Ninguna);
    void finalizar(bool correcto);
    int timeoutMs(int segundos) const;
    bool porProxy() const { return !m_proxyHost.isEmpty(); }

    QSslSocket *m_socket = nullptr;
    QTimer *m_reloj = nullptr; // each step: connect, each write, each read
    QTimer *m_plazo = nullptr; // the whole answer
    ProgresoConexion *m_progreso = nullptr;
    bool m_ssl = false;
    int m_timeoutRecepcion = kTimeoutSegundos;
    QString m_proxyHost;
    quint16 m_proxyPuerto = 0;
    QByteArray m_proxyCredenciales; // "Basic ..."; empty: none

    // The request, kept for a reconnect or a repost.
    QString m_servidor;
    int m_puerto = 80;
    QByteArray m_cabecera;
    QByteArray m_cuerpo;
    int m_intentos = 0;
    int m_reenvios = 0;
    bool m_pendiente = false; // a reconnect is waiting for its timer

    // The connection in use.
    Fase m_fase = Fase::Conectando;
    qint64 m_escritos = 0;   // request bytes written on this connection
    QByteArray m_entrada;    // answer bytes not yet taken apart
    bool m_algoRecibido = false;
    // The answer as read so far.
    int m_codigo = 0; // 0: no status yet
    bool m_cabeceraLeida = false;
    qint64 m_longitud = -1; // announced body length; -1: none
    bool m_troceado = false;
    qint64 m_trozoRestante = -1; // bytes left of the current chunk; -1: its size line is due
    QByteArray m_cuerpoRecibido;

    bool m_fallido = false;
    Causa m_causa = Causa::Ninguna;
    QList<QSslError> m_erroresCertificado;
    QString m_estado;
    std::optional<QByteArray> m_respuesta;
};

} // namespace vv::submission
