#pragma once
// Test helpers for the online route: the agency stand-in on loopback, its certificates, and a
// request run to its end.
#include "submission/conexion.h"
#include "tools/agency-server/agencyserver.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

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

// Posts and waits for the end (at most `esperaMs`, a guard against a hang); true when it ended.
inline bool postYEsperar(vv::submission::ThttpRTC &c, const QString &servidor, const QString &puerto,
                         const QStringList *campos, const QString &fichero, int esperaMs = 120000)
{
    QSignalSpy fin(&c, &vv::submission::ThttpRTC::terminado);
    c.Post(servidor, puerto, campos, fichero);
    return fin.count() > 0 || fin.wait(esperaMs);
}

// A form POST as the client sends it to the stand-in: path, `Host` without port, content type
// and the body byte for byte, at the end of the raw request.
inline void comprobarPeticion(const vv::agency::PeticionRecibida &p, const QByteArray &ruta, const QByteArray &cuerpo)
{
    EXPECT_TRUE(p.cruda.startsWith("POST " + ruta + " HTTP/1.1\r\n")) << p.cruda.left(200).toStdString();
    EXPECT_EQ(p.cabecera("Host"), QByteArray("127.0.0.1"));
    EXPECT_EQ(p.cabecera("Content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(p.cuerpo, cuerpo);
    EXPECT_TRUE(p.cruda.endsWith("\r\n\r\n" + cuerpo));
}

} // namespace vvtest
