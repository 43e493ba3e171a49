/*
 * An HTTP server and an authenticating proxy built on one shared accept-and-parse routine. Each
 * accepted socket gets its own LectorHttp, keyed by the socket pointer, which turns arriving bytes
 * into complete requests. ServidorAgencia::atender records each request and may write it to a
 * folder. It then takes the oldest queued scripted answer, or computes one from the method and
 * path, and writes it in the answer's mode, now or after a delay. ProxyGrabador checks Basic
 * credentials, then either relays a plain HTTP request to its origin over a fresh connection or
 * opens a raw two-way tunnel for CONNECT.
 */
#include "tools/agency-server/agencyserver.h"

#include "core/carpeta.h"
#include "core/vverror.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace vv::agency {
namespace {

// Codes not listed get the phrase "Status", so the status line stays well-formed: 418 gives
// "HTTP/1.1 418 Status".
QByteArray frase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// `extra` is placed just before the blank line, so it must be whole header lines, each ending in
// CR LF. Content-Length comes from the body: "OK\r\nX" gives Content-Length: 5.
QByteArray respuestaHttp(int status, const QByteArray &cuerpo, const QByteArray &extra = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + frase(status) + "\r\n"
        + "Content-Type: text/plain; charset=ISO-8859-1\r\nContent-Length: "
        + QByteArray::number(cuerpo.size()) + "\r\n" + extra + "\r\n" + cuerpo;
}

// Text with neither '%' nor '+' comes back unchanged. Pluses become spaces before
// percent-decoding, so an encoded "%2B" survives as a literal '+': "a+b%2Bc" gives "a b+c".
QByteArray decodificarUrl(QByteArray texto)
{
    if (!texto.contains('%') && !texto.contains('+'))
        return texto;
    texto.replace('+', ' ');
    return QByteArray::fromPercentEncoding(texto);
}

// The first field with that name wins. An absent field and a field with an empty value both give
// an empty array.
QByteArray campo(const QList<QPair<QByteArray, QByteArray>> &campos, const QByteArray &nombre)
{
    for (const auto &c : campos)
        if (c.first == nombre)
            return c.second;
    return {};
}

// Reads the requests of every connection `servidor` accepts and hands each to `atender`.
void aceptar(QTcpServer *servidor, QObject *contexto, QHash<QTcpSocket *, LectorHttp> &lectores,
             std::function<void(QTcpSocket *, const PeticionRecibida &)> atender)
{
    // A TLS connection becomes pending only after its handshake.
    QObject::connect(servidor, &QTcpServer::pendingConnectionAvailable, contexto, [servidor, contexto, &lectores, atender] {
        // Drains every pending connection. Each gets a fresh reader, removed from the hash on
        // disconnect before the socket is deleted. The hash is captured by reference; in both
        // callers it is a member of `contexto`, and every connection here uses `contexto` as its
        // context.
        while (QTcpSocket *s = servidor->nextPendingConnection()) {
            lectores.insert(s, LectorHttp());
            auto leer = [s, &lectores, atender] {
                const QList<PeticionRecibida> lista = lectores[s].anadir(s->readAll());
                for (const PeticionRecibida &p : lista)
                    atender(s, p);
            };
            QObject::connect(s, &QTcpSocket::readyRead, contexto, leer);
            QObject::connect(s, &QTcpSocket::disconnected, contexto, [s, &lectores] {
                lectores.remove(s);
                s->deleteLater();
            });
            // Bytes that came with the TLS handshake are already waiting.
            if (s->bytesAvailable() > 0)
                leer();
        }
    });
}

} // namespace

// The first header whose name matches ignoring case wins; a missing header gives an empty array.
QByteArray PeticionRecibida::cabecera(const QByteArray &nombre) const
{
    for (const auto &c : cabeceras)
        if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

// Bytes accumulate across calls, and each pass of the loop removes one complete request from the
// front, so pipelined requests come back together. For example, with the header end at offset 100
// and Content-Length 20, total is 124. If only 110 bytes have arrived, m_esperado becomes 124 and
// later calls return nothing until the buffer reaches 124 bytes. At that point the header is
// parsed again and the request is taken.
QList<PeticionRecibida> LectorHttp::anadir(const QByteArray &datos)
{
    m_buffer += datos;
    QList<PeticionRecibida> listas;
    // Skips rescanning the header while the announced body is still incomplete.
    if (m_esperado > 0 && m_buffer.size() < m_esperado)
        return listas; // the body of the request is still coming
    for (;;) {
        const qsizetype fin = m_buffer.indexOf("\r\n\r\n");
        if (fin < 0)
            break;
        PeticionRecibida p;
        // Splitting on '\n' and trimming each line also removes the '\r' of CR LF.
        const QList<QByteArray> lineas = m_buffer.left(fin).split('\n');
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        p.metodo = primera.value(0);
        p.ruta = primera.value(1);
        qsizetype longitud = 0;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QByteArray l = lineas[i].trimmed();
            const qsizetype dp = l.indexOf(':');
            if (dp < 0)
                continue;
            p.cabeceras.append({l.left(dp).trimmed(), l.mid(dp + 1).trimmed()});
        }
        // Only Content-Length sets the body size. A missing or non-numeric value gives 0, so the
        // request is taken as having no body.
        longitud = p.cabecera("Content-Length").toLongLong();
        // The 4 bytes skipped are the CR LF CR LF that ends the header.
        const qsizetype total = fin + 4 + longitud;
        if (m_buffer.size() < total) {
            m_esperado = total;
            m_buffer.reserve(total);
            break;
        }
        // Resetting lets the next chunk be scanned for a new header straight away.
        m_esperado = 0;
        p.cuerpo = m_buffer.mid(fin + 4, longitud);
        // `cruda` keeps exactly this request's bytes, header and body, nothing from the next one.
        p.cruda = m_buffer.left(total);
        m_buffer.remove(0, total);
        listas.append(p);
    }
    return listas;
}

// An empty body gives no fields rather than one empty field. A pair without '=' becomes a name
// with an empty value: "a=1&b" gives (a,1) and (b,"").
QList<QPair<QByteArray, QByteArray>> camposFormulario(const QByteArray &cuerpo)
{
    QList<QPair<QByteArray, QByteArray>> campos;
    if (cuerpo.isEmpty())
        return campos;
    for (const QByteArray &par : cuerpo.split('&')) {
        const qsizetype igual = par.indexOf('=');
        campos.append({decodificarUrl(igual < 0 ? par : par.left(igual)),
                       igual < 0 ? QByteArray() : decodificarUrl(par.mid(igual + 1))});
    }
    return campos;
}

// Strips only leading '0' characters of the upper-case hex digest: a digest starting "0A1B" yields
// "A1B…".
QByteArray md5Agencia(const QByteArray &bytes)
{
    QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
    qsizetype ceros = 0;
    while (ceros < hex.size() && hex[ceros] == '0')
        ++ceros;
    return hex.mid(ceros);
}

// Maps the three substitute characters back to standard base64 and then decodes with Qt's default
// options.
QByteArray decodificarB64Alt(const QByteArray &texto)
{
    QByteArray t = texto;
    t.replace('-', '+').replace('*', '/').replace('.', '=');
    return QByteArray::fromBase64(t);
}

// ---- The agency ----

ServidorAgencia::ServidorAgencia(QObject *parent) : QObject(parent) {}
ServidorAgencia::~ServidorAgencia() = default;

// With a certificate path, both files must open and yield a non-empty PEM chain and an RSA PEM
// key, or it returns false before any server is made. Clients are not asked for certificates,
// because peer verification is off.
bool ServidorAgencia::escuchar(quint16 puerto, const QString &certificado, const QString &clave)
{
    if (!certificado.isEmpty()) {
        QFile fc(certificado), fk(clave);
        if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly))
            return false;
        const QList<QSslCertificate> cadena = QSslCertificate::fromData(fc.readAll(), QSsl::Pem);
        const QSslKey k(fk.readAll(), QSsl::Rsa, QSsl::Pem);
        if (cadena.isEmpty() || k.isNull())
            return false;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificateChain(cadena);
        conf.setPrivateKey(k);
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto *ssl = new QSslServer(this);
        ssl->setSslConfiguration(conf);
        m_servidor = ssl;
    } else {
        m_servidor = new QTcpServer(this);
    }
    // The accept hook is installed before listening, so no connection can arrive without a reader.
    aceptar(m_servidor, this, m_lectores, [this](QTcpSocket *s, const PeticionRecibida &p) { atender(s, p); });
    return m_servidor->listen(QHostAddress::LocalHost, puerto);
}

// Gives 0 before escuchar has created a server.
quint16 ServidorAgencia::puerto() const { return m_servidor ? m_servidor->serverPort() : 0; }

void ServidorAgencia::setRutas(const QByteArray &obtener, const QByteArray &procesar)
{
    m_obtener = obtener;
    m_procesar = procesar;
}

// Anything that is not a POST to one of the two configured paths gets 404 "No trobat".
RespuestaGuionada ServidorAgencia::respuestaAgencia(const PeticionRecibida &p)
{
    RespuestaGuionada r;
    if (p.metodo != "POST") {
        r.status = 404;
        r.cuerpo = "No trobat";
    } else if (p.ruta == m_obtener) {
        // Every request to the code path grants a new code, repeats included. The number is the
        // count of codes granted so far plus one, padded to six digits, so the first code with the
        // default prefix is "DUDAV19-000001".
        const QByteArray codigo = m_prefijo + QByteArray::number(m_codigos.size() + 1).rightJustified(6, '0');
        m_codigos.append(codigo);
        r.cuerpo = "OK\r\n" + codigo;
    } else if (p.ruta == m_procesar) {
        const auto campos = camposFormulario(p.cuerpo);
        const QByteArray paquete = decodificarB64Alt(campo(campos, "xml"));
        // The match is exact, so a lower-case digest or one keeping leading zeros gets "HASHROIN",
        // and so does a missing or undecodable `xml` field.
        const bool correcto = !paquete.isEmpty() && md5Agencia(paquete) == campo(campos, "comprobacion");
        r.cuerpo = correcto ? "DECATEGORIA" : "HASHROIN";
    } else {
        r.status = 404;
        r.cuerpo = "No trobat";
    }
    return r;
}

// The order is record, write to the folder, signal, then answer. Scripted answers are used oldest
// first, whatever the method or path, and only once the queue is empty is the answer computed. The
// folder file is named by position: the fifth request goes to peticion-0005.http.
void ServidorAgencia::atender(QTcpSocket *s, const PeticionRecibida &p)
{
    m_peticiones.append(p);
    if (!m_carpeta.isEmpty()) {
        crearRuta(m_carpeta);
        try {
            vv::Carpeta::abrir(m_carpeta, vv::Enlaces::Seguir)
                .escribir(QStringLiteral("peticion-%1.http").arg(m_peticiones.size(), 4, 10, QLatin1Char('0')), p.cruda);
        } catch (const VvError &) {
            // A request that cannot be kept is still answered.
        }
    }
    // The signal fires before the answer is written, so a slot already sees the request in
    // peticiones() while the client has no reply yet.
    emit peticionRecibida();
    RespuestaGuionada r;
    if (!m_guion.empty()) {
        r = m_guion.front();
        m_guion.pop_front();
    } else {
        r = respuestaAgencia(p);
    }
    // The answer may be written later, from a delay or a timer, and by then the socket may have
    // been deleted on disconnect; the QPointer turns that case into a no-op.
    QPointer<QTcpSocket> socket(s);
    const bool cerrar = p.cabecera("Connection").compare("close", Qt::CaseInsensitive) == 0;
    // Counts bytes handed to write(), not bytes the peer has confirmed.
    auto escribir = [this, socket](const QByteArray &bytes) {
        m_bytesEnviados += bytes.size();
        socket->write(bytes);
    };
    auto responder = [socket, r, cerrar, escribir] {
        if (!socket)
            return;
        switch (r.modo) {
        case RespuestaGuionada::Modo::Silencio:
            return;
        case RespuestaGuionada::Modo::CerrarSinResponder:
            socket->abort();
            return;
        case RespuestaGuionada::Modo::Basura:
            escribir(r.cuerpo.isEmpty() ? QByteArray("\x01\x02 garbage\r\n\r\n") : r.cuerpo);
            socket->flush();
            socket->disconnectFromHost();
            return;
        case RespuestaGuionada::Modo::CortarCuerpo: {
            const QByteArray todo = respuestaHttp(r.status, r.cuerpo);
            // Drops half the body, and at least one byte: a 10-byte body loses its last 5 bytes,
            // and an empty body still loses one byte of the header.
            escribir(todo.left(todo.size() - qMax<qsizetype>(1, r.cuerpo.size() / 2)));
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        case RespuestaGuionada::Modo::LineaEstadoCortada:
            // The status line stops inside the status code, then the connection closes.
            escribir("HTTP/1.1 2");
            socket->flush();
            socket->disconnectFromHost();
            return;
        case RespuestaGuionada::Modo::LongitudExcesiva:
            // Announces 1000 bytes more than it sends and leaves the connection open: a 4-byte
            // body is announced as Content-Length 1004.
            escribir("HTTP/1.1 " + QByteArray::number(r.status) + ' ' + frase(r.status)
                     + "\r\nContent-Type: text/plain\r\nContent-Length: "
                     + QByteArray::number(r.cuerpo.size() + 1000) + "\r\n\r\n" + r.cuerpo);
            return;
        case RespuestaGuionada::Modo::CuerpoEnorme:
        case RespuestaGuionada::Modo::CuerpoEnormeSinLongitud: {
            const bool anunciada = r.modo == RespuestaGuionada::Modo::CuerpoEnorme;
            escribir("HTTP/1.1 " + QByteArray::number(r.status) + ' ' + frase(r.status)
                     + "\r\nContent-Type: text/plain\r\n"
                     + (anunciada ? "Content-Length: " + QByteArray::number(r.tamano) + "\r\n"
                                  : QByteArray("Connection: close\r\n"))
                     + "\r\n");
            // Streamed as the peer takes it: never more than a few pieces waiting, so the
            // stand-in itself stays small whatever the size.
            auto quedan = std::make_shared<qint64>(r.tamano);
            const QByteArray pieza(64 * 1024, 'x');
            auto seguir = [socket, quedan, pieza, escribir] {
                // Refills only while fewer than four 64 KiB pieces wait to be written, and each
                // bytesWritten signal resumes it. The default of 100 MiB takes 1600 pieces in all.
                while (socket && *quedan > 0 && socket->bytesToWrite() < 4 * pieza.size()) {
                    const qint64 n = qMin<qint64>(*quedan, pieza.size());
                    escribir(pieza.left(n));
                    *quedan -= n;
                }
                // Setting -1 marks the stream finished, so later bytesWritten signals neither
                // write nor disconnect again.
                if (socket && *quedan == 0 && socket->bytesToWrite() == 0) {
                    *quedan = -1;
                    socket->disconnectFromHost();
                }
            };
            // Using the socket as context ties this refill to the socket's lifetime.
            connect(socket, &QTcpSocket::bytesWritten, socket, seguir);
            seguir();
            return;
        }
        case RespuestaGuionada::Modo::ByteAByte: {
            const QByteArray todo = respuestaHttp(r.status, r.cuerpo);
            // The timer is parented to the socket and dies with it. After the last byte it stops,
            // but it does not close the connection.
            auto *reloj = new QTimer(socket);
            auto posicion = std::make_shared<qsizetype>(0);
            connect(reloj, &QTimer::timeout, socket, [socket, reloj, todo, posicion, escribir] {
                if (*posicion >= todo.size()) {
                    reloj->stop();
                    return;
                }
                escribir(todo.mid((*posicion)++, 1));
                socket->flush();
            });
            reloj->start(r.intervaloMs);
            return;
        }
        case RespuestaGuionada::Modo::Normal:
            escribir(respuestaHttp(r.status, r.cuerpo));
            // Without "Connection: close" the connection stays open for further requests.
            if (cerrar)
                socket->disconnectFromHost();
            return;
        }
    };
    // The delay's context is the server; the QPointer check inside `responder` covers a socket
    // gone meanwhile.
    if (r.retardoMs > 0)
        QTimer::singleShot(r.retardoMs, this, responder);
    else
        responder();
}

// ---- The recording proxy ----

ProxyGrabador::ProxyGrabador(const QByteArray &usuario, const QByteArray &password, QObject *parent)
    : QObject(parent), m_credenciales("Basic " + (usuario + ':' + password).toBase64())
{
}

// Port 0, so the system picks a free loopback port; read it back with puerto().
bool ProxyGrabador::escuchar()
{
    m_servidor = new QTcpServer(this);
    aceptar(m_servidor, this, m_lectores, [this](QTcpSocket *s, const PeticionRecibida &p) { atender(s, p); });
    return m_servidor->listen(QHostAddress::LocalHost, 0);
}

quint16 ProxyGrabador::puerto() const { return m_servidor ? m_servidor->serverPort() : 0; }

// Every request is recorded before the credential check. The header must equal "Basic " plus the
// base64 of user:password exactly. A refusal gets 407 and leaves the connection open for a retry.
void ProxyGrabador::atender(QTcpSocket *s, const PeticionRecibida &p)
{
    m_peticiones.append(p);
    if (p.cabecera("Proxy-Authorization") != m_credenciales) {
        s->write(respuestaHttp(407, "Proxy", "Proxy-Authenticate: Basic realm=\"proxy\"\r\n"));
        return;
    }
    if (p.metodo == "CONNECT") {
        tunel(s, p.ruta);
        return;
    }
    // "POST http://host:port/path HTTP/1.1" goes to host:port as "POST /path".
    const QUrl url(QString::fromLatin1(p.ruta));
    // Only absolute http URLs are relayed; anything else, an https URL included, gets 502.
    if (!url.isValid() || url.scheme() != QLatin1String("http")) {
        s->write(respuestaHttp(502, "Bad Gateway"));
        return;
    }
    QByteArray reenvio = p.metodo + ' ' + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\n";
    // Proxy-Authorization and the connection headers are dropped; Host and every other header go
    // on unchanged.
    for (const auto &c : p.cabeceras)
        if (c.first.compare("Proxy-Authorization", Qt::CaseInsensitive) != 0
            && c.first.compare("Proxy-Connection", Qt::CaseInsensitive) != 0
            && c.first.compare("Connection", Qt::CaseInsensitive) != 0)
            reenvio += c.first + ": " + c.second + "\r\n";
    // Forcing close lets the origin's disconnect mark the end of its response, which is buffered
    // whole and relayed in one write.
    reenvio += "Connection: close\r\n\r\n" + p.cuerpo;
    auto *origen = new QTcpSocket(this);
    QPointer<QTcpSocket> cliente(s);
    auto respuesta = std::make_shared<QByteArray>();
    connect(origen, &QTcpSocket::connected, origen, [origen, reenvio] { origen->write(reenvio); });
    connect(origen, &QTcpSocket::readyRead, origen, [origen, respuesta] { *respuesta += origen->readAll(); });
    // Both disconnected and errorOccurred can reach `fin`; the flag makes it run once.
    auto hecho = std::make_shared<bool>(false);
    auto fin = [origen, cliente, respuesta, hecho] {
        if (*hecho)
            return;
        *hecho = true;
        *respuesta += origen->readAll();
        if (cliente)
            cliente->write(respuesta->isEmpty() ? respuestaHttp(502, "Bad Gateway") : *respuesta);
        origen->deleteLater();
    };
    connect(origen, &QTcpSocket::disconnected, origen, fin);
    connect(origen, &QTcpSocket::errorOccurred, origen, [origen, fin](QAbstractSocket::SocketError e) {
        // A remote close is left to the disconnected handler. Other errors count only once the
        // socket is unconnected (a refused connection, for instance), and an empty response then
        // becomes 502.
        if (e != QAbstractSocket::RemoteHostClosedError && origen->state() == QAbstractSocket::UnconnectedState)
            fin();
    });
    // The port defaults to 80 when the URL gives none.
    origen->connectToHost(url.host(), quint16(url.port(80)));
}

// "CONNECT host:port": once the origin accepts, the bytes go both ways untouched (TLS inside).
void ProxyGrabador::tunel(QTcpSocket *s, const QByteArray &destino)
{
    // Splits at the last ':': "example.org:443" gives host "example.org" and port 443. An empty
    // host, a missing port or a port of 0 gets 400.
    const qsizetype dp = destino.lastIndexOf(':');
    const quint16 puerto = dp < 0 ? 0 : quint16(destino.mid(dp + 1).toUInt());
    if (dp <= 0 || puerto == 0) {
        s->write(respuestaHttp(400, "Bad Request"));
        return;
    }
    // The connection is no longer read as HTTP requests.
    disconnect(s, &QTcpSocket::readyRead, this, nullptr);
    QPointer<QTcpSocket> cliente(s);
    auto *origen = new QTcpSocket(this);
    // The client socket is the context, so these relays stop when the client is destroyed.
    connect(origen, &QTcpSocket::connected, s, [cliente, origen] {
        cliente->write("HTTP/1.1 200 Connection established\r\n\r\n");
        connect(cliente, &QTcpSocket::readyRead, origen, [cliente, origen] { origen->write(cliente->readAll()); });
        if (cliente->bytesAvailable() > 0)
            origen->write(cliente->readAll());
    });
    connect(origen, &QTcpSocket::readyRead, s, [cliente, origen] { cliente->write(origen->readAll()); });
    connect(origen, &QTcpSocket::disconnected, s, [cliente] { cliente->disconnectFromHost(); });
    connect(origen, &QTcpSocket::errorOccurred, s, [cliente, origen](QAbstractSocket::SocketError) {
        if (origen->state() == QAbstractSocket::UnconnectedState && cliente)
            cliente->disconnectFromHost();
    });
    // When the client leaves, the origin is closed and deleted. When the origin leaves, only the
    // client is closed, and its own disconnect then cleans up the origin.
    connect(s, &QTcpSocket::disconnected, origen, [origen] {
        origen->disconnectFromHost();
        origen->deleteLater();
    });
    origen->connectToHost(QString::fromLatin1(destino.left(dp)), puerto);
}

} // namespace vv::agency
