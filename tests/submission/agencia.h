#pragma once
// Test helpers for the online route: the agency stand-in on loopback, its certificates, and a
// request run to its end.
#include "submission/conexion.h"
#include "tools/agency-server/agencyserver.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>

namespace vvtest {

#ifndef VV_AGENCY_CERTS
#define VV_AGENCY_CERTS VV_BUILD_DIR "/agency-certs"
#endif
inline QString certificado(const QString &nombre) { return QStringLiteral(VV_AGENCY_CERTS "/") + nombre; }

inline QList<QSslCertificate> autoridadPrueba()
{
    QFile f(certificado(QStringLiteral("ca.crt")));
    f.open(QIODevice::ReadOnly);
    return QSslCertificate::fromData(f.readAll(), QSsl::Pem);
}

// A loopback port nobody listens on.
inline quint16 puertoLibre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

// Trusts the test authority and shortens the client's time-outs for the test's lifetime.
class GanchosRed {
public:
    explicit GanchosRed(int timeoutMs = 0)
    {
        vv::submission::ThttpRTC::setAutoridadesPrueba(autoridadPrueba());
        vv::submission::ThttpRTC::setTimeoutPruebaMs(timeoutMs);
    }
    ~GanchosRed()
    {
        vv::submission::ThttpRTC::setAutoridadesPrueba({});
        vv::submission::ThttpRTC::setTimeoutPruebaMs(0);
    }
};

// Posts and waits for the end (at most `esperaMs`); true when it ended.
inline bool postYEsperar(vv::submission::ThttpRTC &c, const QString &servidor, const QString &puerto,
                         const QStringList *campos, const QString &fichero, int esperaMs = 10000)
{
    QSignalSpy fin(&c, &vv::submission::ThttpRTC::terminado);
    c.Post(servidor, puerto, campos, fichero);
    return fin.count() > 0 || fin.wait(esperaMs);
}

} // namespace vvtest
