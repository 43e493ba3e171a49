#include "submission/conexion.h"
#include "core/widgets/guard.h"

#include "core/cp1252.h"

#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace vv::submission {
namespace {

QList<QSslCertificate> &autoridadesPrueba()
{
    static QList<QSslCertificate> lista;
    return lista;
}

int &timeoutPruebaMs()
{
    static int ms = 0;
    return ms;
}

// Pause between two connection attempts.
constexpr int kPausaReconexionMs = 200;

bool seQueda(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' || c == '('
        || c == ')' || c == '*' || c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == '@' || c == '_';
}

QString sinPrimero(QString texto, QLatin1String prefijo)
{
    const int at = texto.indexOf(prefijo);
    if (at >= 0)
        texto.remove(at, prefijo.size());
    return texto;
}

// The socket's own read buffer; the answer is taken apart as it comes.
constexpr qint64 kBufferLectura = 64 * 1024;
// A status line or chunk-size line longer than this is no HTTP.
constexpr qsizetype kLineaMaxima = 8 * 1024;

// The end of the header section (the blank line), lenient about bare LF; -1 when not there.
// `salto` gets the length of the blank line's terminator.
qsizetype finCabecera(const QByteArray &b, qsizetype &salto)
{
    const qsizetype crlf = b.indexOf("\r\n\r\n");
    const qsizetype lf = b.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf)) {
        salto = 4;
        return crlf;
    }
    salto = 2;
    return lf;
}

// "HTTP/1.x ddd ...": the status code, 0 when the line is no status line.
int codigoEstado(const QByteArray &linea)
{
    if (!linea.startsWith("HTTP/1.") || linea.size() < 12 || linea[8] != ' ')
        return 0;
    const QByteArray codigo = linea.mid(9, 3);
    if (linea.size() > 12 && linea[12] != ' ')
        return 0;
    for (const char c : codigo)
        if (c < '0' || c > '9')
            return 0;
    return codigo.toInt();
}

} // namespace
QByteArray ConstruirParametros(const QStringList &campos)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray cuerpo;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const QString &linea = campos[i];
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        const QByteArray nombre = cp1252::encode(igual < 0 ? linea : linea.left(igual));
        const QByteArray valor = cp1252::encode(igual < 0 ? QString() : linea.mid(igual + 1));
        // At most three bytes per byte of the value; the unused end is cut off below.
        const qsizetype inicio = cuerpo.size();
        cuerpo.resize(inicio + (i > 0 ? 1 : 0) + nombre.size() + 1 + 3 * valor.size());
        char *out = cuerpo.data() + inicio;
        if (i > 0)
            *out++ = '&';
        out = std::copy(nombre.cbegin(), nombre.cend(), out);
        *out++ = '=';
        for (const char c : valor) {
            if (c == ' ') {
                *out++ = '+';
            } else if (seQueda(c)) {
                *out++ = c;
            } else {
                *out++ = '%';
                *out++ = hex[uchar(c) >> 4];
                *out++ = hex[uchar(c) & 15];
            }
        }
        cuerpo.truncate(out - cuerpo.constData());
    }
    return cuerpo;
}

ThttpRTC::ThttpRTC(QObject *parent) : QObject(parent), m_reloj(new QTimer(this)), m_plazo(new QTimer(this))
{
    m_reloj->setSingleShot(true);
    m_plazo->setSingleShot(true);
    connect(m_reloj, &QTimer::timeout, this, protegido(this, &ThttpRTC::alAgotarTiempo));
    connect(m_plazo, &QTimer::timeout, this, protegido(this, &ThttpRTC::alAgotarPlazo));
}

ThttpRTC::~ThttpRTC()
{
    blockSignals(true);
    Cancelar();
}

void ThttpRTC::AsignarProxy(const QString &direccion, const QString &usuario, const QString &password)
{
    m_proxyHost.clear();
    m_proxyCredenciales.clear();
    if (direccion.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(direccion);
    m_proxyHost = url.host();
    m_proxyPuerto = quint16(url.port(80));
    if (!usuario.isEmpty())
        m_proxyCredenciales = "Basic " + (cp1252::encode(usuario) + ':' + cp1252::encode(password)).toBase64();
}

void ThttpRTC::AsignarTimeoutRecepcion(int segundos)
{
    if (segundos > 0)
        m_timeoutRecepcion = segundos;
}

int ThttpRTC::timeoutMs(int segundos) const
{
    return timeoutPruebaMs() > 0 ? timeoutPruebaMs() : segundos * 1000;
}

void ThttpRTC::setAutoridadesPrueba(const QList<QSslCertificate> &autoridades)
{
    autoridadesPrueba() = autoridades;
}

void ThttpRTC::setTimeoutPruebaMs(int ms) { timeoutPruebaMs() = ms; }

void ThttpRTC::Post(const QString &servidor, const QString &puerto, const QStringList *campos,
                    const QString &fichero)
{
    Cancelar();
    m_fallido = false;
    m_causa = Causa::Ninguna;
    m_erroresCertificado.clear();
    m_estado.clear();
    m_respuesta.reset();
    m_servidor = sinPrimero(sinPrimero(servidor, QLatin1String("https://")), QLatin1String("http://"));
    bool ok = true;
    m_puerto = puerto.isEmpty() ? 80 : puerto.toInt(&ok);
    m_cuerpo = campos ? ConstruirParametros(*campos) : QByteArray();
    m_intentos = 0;
    m_reenvios = 0;
    m_codigo = 0;
    QUrl ruta;
    ruta.setPath(fichero.startsWith(QLatin1Char('/')) ? fichero : QLatin1Char('/') + fichero);
    if (!ok || m_puerto <= 0 || m_puerto > 65535 || m_servidor.isEmpty() || !ruta.isValid()
        || m_servidor.contains(QRegularExpression(QStringLiteral("[\\s/]")))) {
        // Nothing can be sent: a failure before any status.
        m_estado = QStringLiteral("0");
        m_pendiente = true;
        QTimer::singleShot(0, this, protegido([this] {
            if (m_pendiente) {
                m_pendiente = false;
                finalizar(false);
            }
        }));
        return;
    }
    const QByteArray host = cp1252::encode(m_servidor);
    QByteArray destino = ruta.path(QUrl::FullyEncoded).toLatin1();
    // A plain request through a proxy names its origin in full; over HTTPS the proxy only
    // opens a tunnel and sees nothing of the request.
    if (porProxy() && !m_ssl)
        destino = "http://" + host + ':' + QByteArray::number(m_puerto) + destino;
    m_cabecera = "POST " + destino + " HTTP/1.1\r\nHost: " + host
        + "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-Length: "
        + QByteArray::number(m_cuerpo.size()) + "\r\n";
    if (porProxy() && !m_ssl && !m_proxyCredenciales.isEmpty())
        m_cabecera += "Proxy-Authorization: " + m_proxyCredenciales + "\r\n";
    m_cabecera += "Connection: close\r\n\r\n";
    conectar();
}

void ThttpRTC::conectar()
{
    ++m_intentos;
    m_fase = Fase::Conectando;
    m_escritos = 0;
    m_entrada.clear();
    m_algoRecibido = false;
    reiniciarRespuesta();

    m_socket = new QSslSocket(this);
    // Only the settings' proxy is used, never one of the environment.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setReadBufferSize(kBufferLectura);
    if (m_ssl) {
        // Certificates and host names are always verified; tests add their own authority.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!autoridadesPrueba().isEmpty())
            tls.addCaCertificates(autoridadesPrueba());
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_socket->setSslConfiguration(tls);
        m_socket->setPeerVerifyName(m_servidor);
    }
    connect(m_socket, &QSslSocket::connected, this, protegido(this, &ThttpRTC::alConectar));
    connect(m_socket, &QSslSocket::encrypted, this, protegido(this, &ThttpRTC::alCifrar));
    connect(m_socket, &QSslSocket::bytesWritten, this, protegido(this, &ThttpRTC::alEscribir));
    connect(m_socket, &QSslSocket::readyRead, this, protegido(this, &ThttpRTC::alLeer));
    connect(m_socket, &QSslSocket::sslErrors, this, protegido(this, &ThttpRTC::alErroresTls));
    connect(m_socket, &QSslSocket::errorOccurred, this, protegido([this] { alPerder(); }));
    connect(m_socket, &QSslSocket::disconnected, this, protegido(this, &ThttpRTC::alPerder));
    m_reloj->start(timeoutMs(kTimeoutSegundos));
    if (porProxy())
        m_socket->connectToHost(m_proxyHost, m_proxyPuerto);
    else if (m_ssl)
        m_socket->connectToHostEncrypted(m_servidor, quint16(m_puerto));
    else
        m_socket->connectToHost(m_servidor, quint16(m_puerto));
}

void ThttpRTC::alConectar()
{
    if (!m_ssl) {
        enviarPeticion();
        return;
    }
    if (!porProxy())
        return; // the request waits for the handshake
    m_fase = Fase::Tunel;
    const QByteArray destino = cp1252::encode(m_servidor) + ':' + QByteArray::number(m_puerto);
    QByteArray connectar = "CONNECT " + destino + " HTTP/1.1\r\nHost: " + destino + "\r\n";
    if (!m_proxyCredenciales.isEmpty())
        connectar += "Proxy-Authorization: " + m_proxyCredenciales + "\r\n";
    m_socket->write(connectar + "\r\n");
}

void ThttpRTC::alCifrar() { enviarPeticion(); }

void ThttpRTC::enviarPeticion()
{
    m_fase = Fase::Enviando;
    m_escritos = 0;
    m_reloj->start(timeoutMs(m_timeoutRecepcion));
    m_socket->write(m_cabecera);
    m_socket->write(m_cuerpo);
}

void ThttpRTC::alEscribir(qint64 bytes)
{
    if (m_fase != Fase::Enviando)
        return;
    m_escritos += bytes;
    m_reloj->start(timeoutMs(m_timeoutRecepcion));
    if (m_escritos >= m_cabecera.size() + m_cuerpo.size())
        iniciarPlazo();
    const qint64 enviados = qBound<qint64>(0, m_escritos - m_cabecera.size(), m_cuerpo.size());
    if (m_progreso && enviados > 0)
        m_progreso->enviarDatos(enviados);
}

void ThttpRTC::reiniciarRespuesta()
{
    m_codigo = 0;
    m_cabeceraLeida = false;
    m_longitud = -1;
    m_troceado = false;
    m_trozoRestante = -1;
    m_cuerpoRecibido.clear();
}

ThttpRTC::Lectura ThttpRTC::leerTunel()
{
    qsizetype salto = 0;
    const qsizetype fin = finCabecera(m_entrada, salto);
    if (fin < 0)
        return m_entrada.size() > kLineaMaxima ? Lectura::Invalida : Lectura::Falta;
    m_codigo = codigoEstado(m_entrada.left(m_entrada.indexOf('\n')).trimmed());
    m_entrada.clear();
    return m_codigo == 200 ? Lectura::Completa : Lectura::Invalida;
}

ThttpRTC::Lectura ThttpRTC::leerCuerpoTroceado()
{
    for (;;) {
        if (m_trozoRestante > 0) {
            const qsizetype n = qsizetype(qMin<qint64>(m_trozoRestante, m_entrada.size()));
            m_cuerpoRecibido += m_entrada.left(n);
            m_entrada.remove(0, n);
            m_trozoRestante -= n;
            if (m_trozoRestante > 0)
                return Lectura::Falta;
        }
        if (m_trozoRestante == 0) { // the CR LF that closes a chunk's data
            if (m_entrada.size() < 2)
                return Lectura::Falta;
            if (!m_entrada.startsWith("\r\n"))
                return Lectura::Invalida;
            m_entrada.remove(0, 2);
            m_trozoRestante = -1;
        }
        const qsizetype eol = m_entrada.indexOf('\n');
        if (eol < 0)
            return m_entrada.size() > kLineaMaxima ? Lectura::Invalida : Lectura::Falta;
        QByteArray linea = m_entrada.left(eol).trimmed();
        m_entrada.remove(0, eol + 1);
        const qsizetype extension = linea.indexOf(';');
        if (extension >= 0)
            linea = linea.left(extension).trimmed();
        bool ok = false;
        const qint64 tamano = linea.toLongLong(&ok, 16);
        if (!ok || tamano < 0)
            return Lectura::Invalida;
        if (tamano == 0)
            return Lectura::Completa; // trailers, if any, are not wanted
        if (tamano > kTamanoMaximoRespuesta - m_cuerpoRecibido.size())
            return Lectura::Excesiva;
        m_trozoRestante = tamano;
    }
}

ThttpRTC::Lectura ThttpRTC::leerRespuesta(bool cerrada)
{
    while (!m_cabeceraLeida) {
        // Whatever does not begin as a status line is no answer: no need to wait for more.
        if (m_entrada.size() >= 5 && !m_entrada.startsWith("HTTP/"))
            return Lectura::Invalida;
        qsizetype salto = 0;
        const qsizetype fin = finCabecera(m_entrada, salto);
        if (fin < 0) {
            if (m_entrada.size() > kTamanoMaximoRespuesta)
                return Lectura::Excesiva;
            if (cerrada)
                return Lectura::Cortada;
            if (m_codigo == 0 && m_entrada.indexOf('\n') < 0 && m_entrada.size() > kLineaMaxima)
                return Lectura::Invalida;
            return Lectura::Falta;
        }
        const QList<QByteArray> lineas = m_entrada.left(fin).split('\n');
        m_entrada.remove(0, fin + salto);
        m_codigo = codigoEstado(lineas.first().trimmed());
        if (m_codigo == 0)
            return Lectura::Invalida;
        bool conLongitud = false;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QByteArray linea = lineas[i].trimmed();
            const qsizetype dp = linea.indexOf(':');
            if (dp <= 0)
                return Lectura::Invalida;
            const QByteArray nombre = linea.left(dp).trimmed().toLower();
            const QByteArray valor = linea.mid(dp + 1).trimmed();
            if (nombre == "content-length") {
                bool ok = false;
                const qint64 n = valor.toLongLong(&ok);
                if (!ok || n < 0 || (conLongitud && n != m_longitud))
                    return Lectura::Invalida;
                conLongitud = true;
                m_longitud = n;
            } else if (nombre == "transfer-encoding" && valor.toLower().contains("chunked")) {
                m_troceado = true;
            }
        }
        if (m_codigo < 200) { // an interim answer; the real one follows
            reiniciarRespuesta();
            continue;
        }
        m_cabeceraLeida = true;
        if (m_troceado)
            m_longitud = -1;
        if (m_codigo == 204 || m_codigo == 304)
            return Lectura::Completa;
        if (m_longitud > kTamanoMaximoRespuesta)
            return Lectura::Excesiva;
    }
    Lectura r = Lectura::Falta;
    if (m_troceado) {
        r = leerCuerpoTroceado();
    } else if (m_longitud >= 0) {
        const qsizetype n = qsizetype(qMin<qint64>(m_longitud - m_cuerpoRecibido.size(), m_entrada.size()));
        m_cuerpoRecibido += m_entrada.left(n);
        m_entrada.clear(); // anything past the announced length is not this answer's
        if (m_cuerpoRecibido.size() == m_longitud)
            r = Lectura::Completa;
    } else {
        // No length: the body ends when the server closes.
        m_cuerpoRecibido += m_entrada;
        m_entrada.clear();
        if (m_cuerpoRecibido.size() > kTamanoMaximoRespuesta)
            return Lectura::Excesiva;
        if (cerrada)
            r = Lectura::Completa;
    }
    if (r == Lectura::Falta && cerrada)
        return Lectura::Cortada;
    return r;
}

void ThttpRTC::alLeer()
{
    if (!m_socket)
        return;
    const QByteArray datos = m_socket->readAll();
    if (datos.isEmpty())
        return;
    m_entrada += datos;
    if (m_fase == Fase::Tunel) {
        switch (leerTunel()) {
        case Lectura::Falta:
            return;
        case Lectura::Completa:
            // The tunnel is open: the handshake with the server goes through it.
            m_fase = Fase::Conectando;
            m_codigo = 0;
            m_socket->startClientEncryption();
            return;
        default:
            // The proxy's refusal carries its own status (407: the credentials).
            fallar();
            return;
        }
    }
    if (m_fase != Fase::Enviando)
        return;
    m_algoRecibido = true;
    m_reloj->start(timeoutMs(m_timeoutRecepcion));
    iniciarPlazo();
    const Lectura r = leerRespuesta(false);
    if (r == Lectura::Falta || r == Lectura::Completa) {
        if (m_progreso && (!m_cuerpoRecibido.isEmpty() || r == Lectura::Completa))
            m_progreso->recibirDatos(m_cuerpoRecibido.size(), m_longitud, r == Lectura::Completa);
    }
    concluir(r);
}

void ThttpRTC::concluir(Lectura r)
{
    if (r == Lectura::Falta)
        return;
    if (r == Lectura::Completa) {
        m_respuesta = m_cuerpoRecibido;
        cerrarSocket();
        if (m_codigo != 200)
            m_estado = QString::number(m_codigo);
        finalizar(m_codigo == 200);
        return;
    }
    fallar(r == Lectura::Excesiva ? Causa::Excesiva : r == Lectura::Cortada ? Causa::Cortada : Causa::Invalida);
}

void ThttpRTC::alPerder()
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // What came before the close is read first; it may complete the answer.
    alLeer();
    if (!m_socket)
        return;
    if (m_fase != Fase::Enviando) {
        // Nothing of the request has gone out: a server that refuses or is not found is tried
        // again.
        const bool sinConexion = m_fase == Fase::Conectando && !m_socket->isEncrypted()
            && (error == QAbstractSocket::ConnectionRefusedError || error == QAbstractSocket::HostNotFoundError);
        if (sinConexion && m_intentos < kIntentosConexion)
            reintentarConexion();
        else if (!m_erroresCertificado.isEmpty())
            fallar(Causa::Certificado);
        else if (error == QAbstractSocket::SslHandshakeFailedError)
            fallar(Causa::ConexionSegura);
        else
            fallar();
        return;
    }
    if (m_algoRecibido) {
        // An answer had begun: the close ends it, complete or not; never sent again.
        concluir(leerRespuesta(true));
        return;
    }
    // Lost without a byte of an answer: posted once more on a new connection, never again.
    if (m_reenvios < kReenvios) {
        ++m_reenvios;
        cerrarSocket();
        m_intentos = 0;
        conectar();
        return;
    }
    fallar();
}

void ThttpRTC::alAgotarTiempo()
{
    // No repost: the server may still be working on what it got. A connection that never
    // opened is a server that cannot be reached.
    if (m_socket)
        fallar(m_fase == Fase::Enviando ? Causa::TiempoAgotado : Causa::Ninguna);
}

void ThttpRTC::iniciarPlazo()
{
    if (!m_plazo->isActive())
        m_plazo->start(timeoutMs(m_timeoutRecepcion));
}

// A server that sends a byte now and then keeps every read in time; the answer as a whole
// still has to come within the receive time-out.
void ThttpRTC::alAgotarPlazo()
{
    if (m_socket)
        fallar(Causa::TiempoAgotado);
}

void ThttpRTC::alErroresTls(const QList<QSslError> &errores)
{
    // Not ignored: the handshake fails next, and the refusal is what the user is told.
    m_erroresCertificado = errores;
}

void ThttpRTC::reintentarConexion()
{
    cerrarSocket();
    m_pendiente = true;
    QTimer::singleShot(kPausaReconexionMs, this, protegido([this] {
        if (!m_pendiente)
            return;
        m_pendiente = false;
        conectar();
    }));
}

void ThttpRTC::cerrarSocket()
{
    m_reloj->stop();
    m_plazo->stop();
    if (!m_socket)
        return;
    QSslSocket *s = std::exchange(m_socket, nullptr);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void ThttpRTC::fallar(Causa causa)
{
    m_causa = causa;
    // An answer that did not arrive whole is no success, whatever its status line said.
    const bool exito = m_codigo >= 200 && m_codigo < 300;
    m_estado = m_codigo > 0 && !exito ? QString::number(m_codigo) : QStringLiteral("0");
    cerrarSocket();
    finalizar(false);
}

void ThttpRTC::finalizar(bool correcto)
{
    m_fallido = !correcto;
    emit terminado(correcto);
}

void ThttpRTC::Cancelar()
{
    if (!EnCurso())
        return;
    if (m_pendiente) {
        m_pendiente = false;
        m_estado = QStringLiteral("0");
        finalizar(false);
        return;
    }
    fallar();
}

} // namespace vv::submission
