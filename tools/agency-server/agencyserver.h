#pragma once
// A stand-in for the agency's server, on loopback only, for the demo and the tests.
//
// It grants a code on the code path ("OK", CR LF, the code) and checks a submission on the
// submission path: the MD5 of the decoded `xml` field against `comprobacion` ("DECATEGORIA"
// when they agree, "HASHROIN" otherwise). Every raw request is recorded. Queued scripted answers
// take precedence over the agency's own: a status and body, a delay, silence, a connection
// closed before any answer or in the middle of the body, or raw bytes then a close (no HTTP at
// all by default; tests also write hand-made answers this way); and
// the hostile ones: a status line cut short, a `Content-Length` beyond the body (then silence),
// a huge body streamed without end in sight, or the whole answer one byte at a time.
//
// `ProxyGrabador` is a recording HTTP proxy with Basic credentials that forwards plain HTTP
// requests to their origin and tunnels CONNECT requests.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <deque>

class QTcpSocket;

namespace vv::agency {

struct RespuestaGuionada {
    enum class Modo {
        Normal,
        Silencio,
        CerrarSinResponder,
        CortarCuerpo,
        Basura,
        LineaEstadoCortada, // "HTTP/1.1 2", then the connection is closed
        LongitudExcesiva,   // Content-Length 1000 beyond the body, then silence
        CuerpoEnorme,       // `tamano` bytes of body, announced, sent as fast as the peer reads
        CuerpoEnormeSinLongitud, // the same without Content-Length (the body ends at the close)
        ByteAByte,          // the whole answer one byte every `intervaloMs`
    };
    int status = 200;
    QByteArray cuerpo;
    int retardoMs = 0;
    Modo modo = Modo::Normal;
    qint64 tamano = qint64(100) << 20;
    int intervaloMs = 1000;
};

// One request as received.
struct PeticionRecibida {
    QByteArray cruda;       // request line, headers and body, byte for byte
    QByteArray metodo;
    QByteArray ruta;        // as on the request line
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;
    QByteArray cabecera(const QByteArray &nombre) const; // first of that name, case ignored
};

// Reads HTTP/1.1 requests from a connection's bytes; answers each through `responder`.
class LectorHttp {
public:
    // Appends `datos`; returns the complete requests now available.
    QList<PeticionRecibida> anadir(const QByteArray &datos);

private:
    QByteArray m_buffer;
    qsizetype m_esperado = 0; // size of the request being received, once its header is read
};

// "application/x-www-form-urlencoded" fields in order: "+" and "%XX" decoded.
QList<QPair<QByteArray, QByteArray>> camposFormulario(const QByteArray &cuerpo);
// The check value the agency computes: MD5 in upper-case hexadecimal without leading zeros.
QByteArray md5Agencia(const QByteArray &bytes);
// Decodes base64 in the second alphabet ("-", "*", "." for "+", "/", "=").
QByteArray decodificarB64Alt(const QByteArray &texto);

class ServidorAgencia : public QObject {
    Q_OBJECT
public:
    explicit ServidorAgencia(QObject *parent = nullptr);
    ~ServidorAgencia() override;

    // Plain HTTP unless a certificate and key (PEM files) are given. Port 0: any free port.
    // Listens on 127.0.0.1 only. False when it cannot listen or read the files.
    bool escuchar(quint16 puerto = 0, const QString &certificado = {}, const QString &clave = {});
    quint16 puerto() const;

    void setRutas(const QByteArray &obtener, const QByteArray &procesar);
    // The next code granted is prefix + a number counting from 1.
    void setPrefijoCodigo(const QByteArray &prefijo) { m_prefijo = prefijo; }
    void guionar(const RespuestaGuionada &r) { m_guion.push_back(r); }
    // Raw requests are also written there, one file each, when set.
    void setCarpetaRegistro(const QString &carpeta) { m_carpeta = carpeta; }

    const QList<PeticionRecibida> &peticiones() const { return m_peticiones; }
    QList<QByteArray> codigosConcedidos() const { return m_codigos; }
    // Bytes of answers written to the connections (what a peer was made to take).
    qint64 bytesEnviados() const { return m_bytesEnviados; }

signals:
    void peticionRecibida();

private:
    void atender(QTcpSocket *s, const PeticionRecibida &p);
    RespuestaGuionada respuestaAgencia(const PeticionRecibida &p);

    QTcpServer *m_servidor = nullptr;
    QByteArray m_obtener = "/veverivov/obtenerCodigo";
    QByteArray m_procesar = "/veverivov/procesarSolicitud";
    QByteArray m_prefijo = "DUDAV19-";
    std::deque<RespuestaGuionada> m_guion;
    QList<PeticionRecibida> m_peticiones;
    QList<QByteArray> m_codigos;
    QHash<QTcpSocket *, LectorHttp> m_lectores;
    QString m_carpeta;
    qint64 m_bytesEnviados = 0;
};

class ProxyGrabador : public QObject {
    Q_OBJECT
public:
    ProxyGrabador(const QByteArray &usuario, const QByteArray &password, QObject *parent = nullptr);
    bool escuchar();
    quint16 puerto() const;
    // Every request as received, those refused for want of credentials included.
    const QList<PeticionRecibida> &peticiones() const { return m_peticiones; }

private:
    void atender(QTcpSocket *s, const PeticionRecibida &p);
    void tunel(QTcpSocket *s, const QByteArray &destino);

    QTcpServer *m_servidor = nullptr;
    QByteArray m_credenciales;
    QList<PeticionRecibida> m_peticiones;
    QHash<QTcpSocket *, LectorHttp> m_lectores;
};

} // namespace vv::agency
