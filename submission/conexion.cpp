#include "submission/conexion.h"
#include "core/widgets/guard.h"

#include "core/cp1252.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>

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

// The transfer broke (network layer, time-out, cancel, malformed reply) rather than ending with
// an HTTP status of its own.
bool transferenciaRota(QNetworkReply::NetworkError e)
{
    return e != QNetworkReply::NoError
        && (int(e) < int(QNetworkReply::ContentAccessDenied) || e == QNetworkReply::ProtocolFailure
            || e == QNetworkReply::ProtocolUnknownError || e == QNetworkReply::ProtocolInvalidOperationError
            || e == QNetworkReply::UnknownNetworkError || e == QNetworkReply::UnknownProxyError);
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

ThttpRTC::ThttpRTC(QObject *parent) : QObject(parent), m_red(new QNetworkAccessManager(this))
{
    // Only the settings' proxy is used, never one of the environment.
    m_red->setProxy(QNetworkProxy::NoProxy);
}

ThttpRTC::~ThttpRTC()
{
    blockSignals(true);
    Cancelar();
}

void ThttpRTC::AsignarProxy(const QString &direccion, const QString &usuario, const QString &password)
{
    if (direccion.isEmpty()) {
        m_red->setProxy(QNetworkProxy::NoProxy);
        return;
    }
    const QUrl url = QUrl::fromUserInput(direccion);
    m_red->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(80)),
                                  usuario, password));
}

void ThttpRTC::AsignarTimeoutRecepcion(int segundos)
{
    if (segundos > 0)
        m_timeoutRecepcion = segundos;
}

int ThttpRTC::timeoutMs() const
{
    return timeoutPruebaMs() > 0 ? timeoutPruebaMs() : m_timeoutRecepcion * 1000;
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
    m_cancelado = false;
    m_estado.clear();
    m_respuesta.reset();
    m_servidor = sinPrimero(sinPrimero(servidor, QLatin1String("https://")), QLatin1String("http://"));
    bool ok = true;
    m_puerto = puerto.isEmpty() ? 80 : puerto.toInt(&ok);
    m_fichero = fichero.startsWith(QLatin1Char('/')) ? fichero : QLatin1Char('/') + fichero;
    m_cuerpo = campos ? ConstruirParametros(*campos) : QByteArray();
    m_intentos = 0;
    if (!ok || m_puerto <= 0 || m_puerto > 65535 || m_servidor.isEmpty()) {
        // Nothing can be sent: a failure before any status.
        m_estado = QStringLiteral("0");
        m_pendiente = true;
        QTimer::singleShot(0, this, [this] {
            if (m_pendiente) {
                m_pendiente = false;
                finalizar(false);
            }
        });
        return;
    }
    enviar();
}

void ThttpRTC::enviar()
{
    QUrl url;
    url.setScheme(m_ssl ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_servidor);
    url.setPort(m_puerto);
    url.setPath(m_fichero);
    QNetworkRequest peticion(url);
    peticion.setRawHeader("Host", cp1252::encode(m_servidor));
    peticion.setRawHeader("Content-type", "application/x-www-form-urlencoded");
    peticion.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    peticion.setTransferTimeout(timeoutMs());
    if (m_ssl) {
        // Certificates and host names are always verified; tests add their own authority.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!autoridadesPrueba().isEmpty())
            tls.addCaCertificates(autoridadesPrueba());
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        peticion.setSslConfiguration(tls);
    }
    ++m_intentos;
    QNetworkReply *r = m_red->post(peticion, m_cuerpo);
    m_respuestaRed = r;
    // The network thread stops reading just past the largest answer taken: however late this
    // thread sees the progress, an endless body is never buffered.
    r->setReadBufferSize(kTamanoMaximoRespuesta + 64 * 1024);
    // The connection must be made within the connect time-out, whatever the receive time-out.
    auto *conexion = new QTimer(r);
    conexion->setSingleShot(true);
    connect(conexion, &QTimer::timeout, r, &QNetworkReply::abort);
    conexion->start(timeoutPruebaMs() > 0 ? timeoutPruebaMs() : kTimeoutSegundos * 1000);
    conectarProtegido(r, &QNetworkReply::uploadProgress, this, [this, conexion](qint64 enviados, qint64) {
        if (enviados > 0)
            conexion->stop();
        if (m_progreso && enviados > 0)
            m_progreso->enviarDatos(enviados);
    });
    connect(r, &QNetworkReply::metaDataChanged, conexion, [conexion] { conexion->stop(); });
    conectarProtegido(r, &QNetworkReply::metaDataChanged, this, [r] {
        const QVariant longitud = r->header(QNetworkRequest::ContentLengthHeader);
        if (longitud.isValid() && longitud.toLongLong() > kTamanoMaximoRespuesta)
            r->abort();
    });
    conectarProtegido(r, &QNetworkReply::downloadProgress, this, [this, r](qint64 recibidos, qint64 total) {
        if (recibidos > kTamanoMaximoRespuesta || total > kTamanoMaximoRespuesta) {
            r->abort();
            return;
        }
        if (m_progreso && recibidos > 0)
            m_progreso->recibirDatos(recibidos, total, total >= 0 && recibidos >= total);
    });
    connect(r, &QNetworkReply::finished, this, protegido(this, &ThttpRTC::alTerminar));
}

void ThttpRTC::alTerminar()
{
    QNetworkReply *r = m_respuestaRed;
    if (!r)
        return;
    m_respuestaRed = nullptr;
    r->deleteLater();
    const QVariant atributo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool conEstado = atributo.isValid() && atributo.toInt() > 0;
    const int codigo = atributo.toInt();
    const QNetworkReply::NetworkError error = r->error();
    const QByteArray cuerpo = r->readAll();

    if (m_cancelado) {
        m_estado = conEstado ? QString::number(codigo) : QStringLiteral("0");
        finalizar(false);
        return;
    }
    if (!conEstado) {
        const bool sinConexion = error == QNetworkReply::ConnectionRefusedError
            || error == QNetworkReply::HostNotFoundError;
        if (sinConexion && m_intentos < kIntentosConexion) {
            m_pendiente = true;
            QTimer::singleShot(kPausaReconexionMs, this, [this] {
                if (!m_pendiente)
                    return;
                m_pendiente = false;
                enviar();
            });
            return;
        }
        // A connection lost before any byte of the answer has already been posted once more
        // by Qt's HTTP channel (exactly once; the tests pin it), so nothing is resent here.
        m_estado = QStringLiteral("0");
        finalizar(false);
        return;
    }
    if (transferenciaRota(error)) {
        // Aborted after the status: no complete response.
        m_estado = QString::number(codigo);
        finalizar(false);
        return;
    }
    m_respuesta = cuerpo;
    if (codigo != 200) {
        m_estado = QString::number(codigo);
        finalizar(false);
        return;
    }
    finalizar(true);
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
    m_cancelado = true;
    if (m_pendiente) {
        m_pendiente = false;
        m_estado = QStringLiteral("0");
        finalizar(false);
        return;
    }
    if (m_respuestaRed)
        m_respuestaRed->abort(); // finished comes at once and ends the request
}

} // namespace vv::submission
