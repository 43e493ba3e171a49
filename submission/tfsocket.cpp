/*
 * Implements the connection dialog. EjecutarConexion shows it modally over a tfConexion record,
 * and showEvent queues Ejecutar, which configures a ThttpRTC client from the record and posts it.
 * The client's terminado signal lands in alTerminar, which writes the body, or the error code and
 * text, back into the record. Timer1 refreshes the elapsed time each second, and the single-shot
 * Timer2 closes the dialog afterwards; its interval also tells a normal close from a pending
 * cancel. m_cliente being set marks a request in flight, and every slot runs wrapped in
 * ejecutarProtegido.
 */
#include "core/utf8.h"
#include "core/widgets/guard.h"
#include "submission/tfsocket.h"

#include "core/widgets/dialogfactory.h"
#include "shell/acciones.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vv::submission {
namespace {


// Delay between the end of a request and the dialog's accept.
constexpr int kCierreMs = 250;
// Longer delay used after a cancel; Timer2Timer tells the two cases apart by comparing Timer2's
// interval with this value, so the two constants must differ.
constexpr int kCierreCancelMs = 750;

} // namespace

TFSocket::TFSocket(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSocket"));
    setWindowTitle(utf8("Connexió"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(340);
    auto *v = new QVBoxLayout(this);
    Cabecera = new QGroupBox(utf8("Dades de la connexió:"), this);
    Cabecera->setObjectName(QStringLiteral("Cabecera"));
    auto *g = new QGridLayout(Cabecera);
    auto etiqueta = [this](const char *nombre, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nombre));
        return l;
    };
    Label1 = etiqueta("Label1", utf8("Temps transcorregut (m:ss):"));
    Ltiempo = etiqueta("Ltiempo", QStringLiteral("0"));
    Label2 = etiqueta("Label2", utf8("Bytes enviats:"));
    Lenviados = etiqueta("Lenviados", QStringLiteral("0"));
    Label3 = etiqueta("Label3", utf8("Bytes rebuts:"));
    Lrecibidos = etiqueta("Lrecibidos", QStringLiteral("0"));
    g->addWidget(Label1, 0, 0);
    g->addWidget(Ltiempo, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Lenviados, 1, 1);
    g->addWidget(Label3, 2, 0);
    g->addWidget(Lrecibidos, 2, 1);
    v->addWidget(Cabecera);
    Lmensaje = etiqueta("Lmensaje", QString());
    v->addWidget(Lmensaje);
    gif = new QProgressBar(this);
    gif->setObjectName(QStringLiteral("gif"));
    gif->setTextVisible(false);
    // Range 0..1 draws a still bar; animar switches to 0..0, which QProgressBar draws as a busy
    // indicator.
    gif->setRange(0, 1);
    v->addWidget(gif);
    auto *botones = new QHBoxLayout;
    BAceptar = new QPushButton(utf8("Connectar"), this);
    BAceptar->setObjectName(QStringLiteral("BAceptar"));
    // Auto-default off so neither button becomes the dialog's default when it takes focus.
    BAceptar->setAutoDefault(false);
    BCancelar = new QPushButton(utf8("Sortir"), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    BCancelar->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(BAceptar);
    botones->addWidget(BCancelar);
    v->addLayout(botones);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ticks every second to refresh the elapsed-time label while a request runs.
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kCierreMs);
    Timer2->setSingleShot(true);
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { ejecutarProtegido([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { ejecutarProtegido([this] { Timer2Timer(); }); });
    connect(BAceptar, &QPushButton::clicked, this, [this] { ejecutarProtegido([this] { Ejecutar(); }); });
    connect(BCancelar, &QPushButton::clicked, this, [this] { ejecutarProtegido([this] { BCancelarClick(); }); });
}

TFSocket::~TFSocket() = default;

int TFSocket::EjecutarConexion(tfConexion &peticion, int, const QString &, QWidget *parent)
{
    // estilo and idioma are unused; the dialog borrows peticion, which must outlive the modal run
    // because alTerminar writes into it.
    auto dialogo = createDialog<TFSocket>(parent);
    dialogo->setPeticion(&peticion);
    return execDialog(*dialogo);
}

QString TFSocket::TraducirError(const QString &codigo)
{
    // An empty code gives an empty text; "0" is the code alTerminar stores when no status came.
    if (codigo.isEmpty())
        return {};
    if (codigo == QLatin1String("0"))
        return utf8("Error transferint dades amb el servidor. Comprove que la seva connexió a internet està habilitada. ");
    struct Fila {
        const char *codigo;
        const char *texto;
    };
    static const Fila filas[] = {
        {"403", "No es pot accedir al servidor, comprove que el seu usuari i contrasenya del Proxy son correctes."},
        {"407", "No es pot accedir al servidor, comprove que el seu usuari i contrasenya del Proxy son correctes."},
        {"504", "El servidor remot no pot ser trobat a causa de la configuració del Proxy."},
        {"200", "Correcte: HTTP 1.1 200 OK"},
        {"404", "No s'ha tobat la direcció indicada"},
        {"500", "Error intern al servidor"},
        {"502", "No s'ha trobat la direcció indicada (gateway o proxy)"},
        {"503", "Servici no disponible"},
    };
    // Matching is by case-insensitive substring in table order: "HTTP/1.1 404" finds the 404 row,
    // and a code containing both "403" and "500" gets the earlier 403 text.
    for (const Fila &f : filas)
        if (codigo.contains(QLatin1String(f.codigo), Qt::CaseInsensitive))
            return utf8(f.texto);
    return {};
}

namespace {

// Why the server's certificate was refused, in the user's words.
QString motivoCertificado(const QSslError &e)
{
    switch (e.error()) {
    case QSslError::HostNameMismatch:
        return utf8("El certificat és d'un altre servidor.");
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return utf8("El certificat no l'ha emès cap autoritat de confiança.");
    case QSslError::CertificateExpired:
        return utf8("El certificat ha caducat.");
    case QSslError::CertificateNotYetValid:
        return utf8("El certificat encara no és vàlid.");
    case QSslError::CertificateRevoked:
        return utf8("El certificat ha estat revocat.");
    case QSslError::NoPeerCertificate:
        return utf8("El servidor no ha presentat cap certificat.");
    default:
        return utf8("El certificat no supera la verificació.");
    }
}

} // namespace

QString TFSocket::TextoCausa(ThttpRTC::Causa causa, const QList<QSslError> &errores)
{
    using Causa = ThttpRTC::Causa;
    switch (causa) {
    case Causa::Ninguna:
        return {};
    case Causa::Cortada:
        return utf8("La connexió s'ha tallat abans de rebre la resposta sencera del servidor.");
    case Causa::Invalida:
        return utf8("La resposta del servidor no és vàlida.");
    case Causa::Excesiva:
        return utf8("La resposta del servidor és massa llarga.");
    case Causa::TiempoAgotado:
        return utf8("El servidor no ha enviat la resposta sencera dins del temps d'espera.");
    case Causa::ConexionSegura:
        return utf8("No s'ha pogut establir una connexió segura amb el servidor.");
    case Causa::Certificado: {
        QString texto = utf8("El certificat del servidor no és vàlid o no és de confiança.");
        QStringList motivos;
        // Reasons are deduplicated in first-seen order, so a self-signed and an untrusted
        // certificate, which map to the same text, add it once; each reason follows a space.
        for (const QSslError &e : errores) {
            const QString m = motivoCertificado(e);
            if (!motivos.contains(m))
                motivos.append(m);
        }
        for (const QString &m : motivos)
            texto += QLatin1Char(' ') + m;
        return texto;
    }
    }
    // Reached only for a Causa value outside the switch's cases.
    return {};
}

QString TFSocket::TextoTiempo(qint64 segundos)
{
    // Minutes unpadded, seconds two digits: 125 s gives "2:05", 3600 s gives "60:00".
    return QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

void TFSocket::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_iniciado makes the automatic start happen on the first show only; hiding and showing again
    // posts nothing.
    if (m_iniciado)
        return;
    m_iniciado = true;
    // Deferred with a zero-delay single shot so the request starts after showEvent has returned.
    QTimer::singleShot(0, this, [this] { ejecutarProtegido([this] { Ejecutar(); }); });
}

void TFSocket::animar(bool activa) { gif->setRange(0, activa ? 0 : 1); }

void TFSocket::Ejecutar()
{
    // No record set, or a request already in flight: nothing happens, so a second Connectar click
    // cannot start a parallel client.
    if (!m_peticion || m_cliente)
        return;
    // Stopping Timer2 and restoring its normal interval drops a pending close from the previous
    // request and undoes a cancel's longer interval.
    Timer2->stop();
    Timer2->setInterval(kCierreMs);
    Timer1->start();
    BAceptar->setEnabled(false);
    Lmensaje->setText(utf8("Intentant conectar, espere..."));
    Ltiempo->setText(QStringLiteral("0"));
    Lenviados->setText(QStringLiteral("0"));
    Lrecibidos->setText(QStringLiteral("0"));
    animar(true);
    m_inicio.start();

    tfConexion &p = *m_peticion;
    m_cliente = std::make_unique<ThttpRTC>();
    m_cliente->AsignarProgreso(this);
    if (!p.Proxy.isEmpty()) {
        if (!p.Proxy.contains(QLatin1String("http://")))
            p.Proxy = QStringLiteral("http://") + p.Proxy;
        if (p.PuertoProxy.isEmpty())
            p.PuertoProxy = QStringLiteral("80");
        m_cliente->AsignarProxy(p.Proxy + QLatin1Char(':') + p.PuertoProxy, p.UsuarioProxy, p.PasswordProxy);
    }
    m_cliente->AsignarSSL(p.SSL);
    // A non-positive timeout leaves the client's own default in place.
    if (p.TimeoutRecepcion > 0)
        m_cliente->AsignarTimeoutRecepcion(p.TimeoutRecepcion);
    // Connected before the post so its outcome reaches alTerminar; the non-POST branch below calls
    // alTerminar directly.
    connect(m_cliente.get(), &ThttpRTC::terminado, this, [this](bool correcto) { ejecutarProtegido([this, correcto] { alTerminar(correcto); }); });

    // Only POST is run; any other method ends at once as a failure, with the client's status or
    // "0" when none.
    if (p.Metodo != QLatin1String("POST")) {
        alTerminar(false);
        return;
    }
    // Scheme prefixes are stripped from the server name in place; Post takes host and port
    // separately, port 80 when none is set.
    for (const char *prefijo : {"https://", "http://"}) {
        const int at = p.Servidor.indexOf(QLatin1String(prefijo));
        if (at >= 0)
            p.Servidor.remove(at, int(qstrlen(prefijo)));
    }
    if (p.Puerto.isEmpty())
        p.Puerto = QStringLiteral("80");
    m_cliente->Post(p.Servidor, p.Puerto, &p.Parametros, p.Fichero);
}

void TFSocket::alTerminar(bool correcto)
{
    // Ignores a signal arriving after the client has already been released.
    if (!m_cliente)
        return;
    tfConexion &p = *m_peticion;
    // Success needs both the flag and a response body; on failure Respuesta keeps its previous
    // contents.
    if (correcto && m_cliente->Respuesta()) {
        p.Respuesta = *m_cliente->Respuesta();
        p.CodigoError.clear();
    } else {
        // A failure always carries a code: "0" when no status came.
        p.CodigoError = m_cliente->Estado().isEmpty() ? QStringLiteral("0") : m_cliente->Estado();
        // What the client knows of the cause says more than the status.
        const QString causa = TextoCausa(m_cliente->CausaFallo(), m_cliente->ErroresCertificado());
        p.MensajeError = causa.isEmpty() ? TraducirError(p.CodigoError) : causa;
    }
    Timer1->stop();
    animar(false);
    // The client is inside its own signal: it goes once that has returned.
    m_cliente.release()->deleteLater();
    // Timer2 now runs the close delay; until it fires, Connectar is enabled again and a new
    // Ejecutar stops Timer2.
    Timer2->start();
    BAceptar->setEnabled(true);
}

void TFSocket::enviarDatos(qint64 enviados)
{
    Lenviados->setText(QString::number(enviados));
    Lmensaje->setText(utf8("Conectado con el servido."));
}

void TFSocket::recibirDatos(qint64 recibidos, qint64, bool)
{
    Lrecibidos->setText(QString::number(recibidos));
    Timer1->stop();
    animar(false);
    Lmensaje->setText(utf8("Conexión finalizada."));
}

void TFSocket::Timer1Timer()
{
    // Skips ticks before Ejecutar has started the clock.
    if (m_inicio.isValid())
        Ltiempo->setText(TextoTiempo(m_inicio.elapsed() / 1000));
}

void TFSocket::Timer2Timer()
{
    // The cancel delay means a cancel is pending, so the cancel path runs again; otherwise the
    // request ended and the dialog is accepted.
    if (Timer2->interval() == kCierreCancelMs)
        BCancelarClick();
    else
        accept();
}

void TFSocket::BCancelarClick()
{
    Lmensaje->setText(utf8("Cancelando ... "));
    Timer1->stop();
    animar(false);
    // With no request in flight the dialog closes at once as rejected. Otherwise the client is
    // asked to cancel and Timer2 runs this method again after 750 ms, rejecting only once the
    // client is gone. alTerminar keeps that longer interval, so a request that completes after a
    // cancel still closes as rejected.
    if (!m_cliente) {
        Timer2->stop();
        // Calls the base reject directly, since this class's reject leads back here.
        QDialog::reject();
        return;
    }
    Timer2->setInterval(kCierreCancelMs);
    Timer2->start();
    m_cliente->Cancelar();
}

void TFSocket::reject()
{
    // Window close and Escape take the cancel path, so a running request is cancelled before the
    // dialog can close.
    ejecutarProtegido([this] { BCancelarClick(); });
}

} // namespace vv::submission
