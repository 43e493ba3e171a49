// The agency's server stand-in as a program: `make run` starts it beside the application.
//
//   agency-server [--port N] [--tls CERT KEY] [--log FOLDER] [--paths OBTENER PROCESAR]
//                 [--answer "status=500;delay=0;mode=normal|silence|close|cut|garbage;body=TEXT"]...
//
// The hostile modes: cutstatus (a status line cut short), overlength (a Content-Length beyond
// the body, then silence), huge and hugenolength (size=BYTES of body, 100 MB by default, with
// and without Content-Length), slow (the answer one byte every interval=MS, 1000 by default).
//
// Listens on 127.0.0.1 only. Scripted answers (--answer, in order) come before the agency's own.
#include "tools/agency-server/agencyserver.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using vv::agency::RespuestaGuionada;

namespace {

RespuestaGuionada leerRespuesta(const QString &texto)
{
    RespuestaGuionada r;
    for (const QString &parte : texto.split(QLatin1Char(';'))) {
        const QString clave = parte.section(QLatin1Char('='), 0, 0).trimmed();
        const QString valor = parte.section(QLatin1Char('='), 1);
        if (clave == QLatin1String("status"))
            r.status = valor.toInt();
        else if (clave == QLatin1String("delay"))
            r.retardoMs = valor.toInt();
        else if (clave == QLatin1String("size"))
            r.tamano = valor.toLongLong();
        else if (clave == QLatin1String("interval"))
            r.intervaloMs = valor.toInt();
        else if (clave == QLatin1String("body"))
            r.cuerpo = valor.toUtf8().replace("\\r\\n", "\r\n");
        else if (clave == QLatin1String("mode")) {
            if (valor == QLatin1String("silence"))
                r.modo = RespuestaGuionada::Modo::Silencio;
            else if (valor == QLatin1String("close"))
                r.modo = RespuestaGuionada::Modo::CerrarSinResponder;
            else if (valor == QLatin1String("cut"))
                r.modo = RespuestaGuionada::Modo::CortarCuerpo;
            else if (valor == QLatin1String("garbage"))
                r.modo = RespuestaGuionada::Modo::Basura;
            else if (valor == QLatin1String("cutstatus"))
                r.modo = RespuestaGuionada::Modo::LineaEstadoCortada;
            else if (valor == QLatin1String("overlength"))
                r.modo = RespuestaGuionada::Modo::LongitudExcesiva;
            else if (valor == QLatin1String("huge"))
                r.modo = RespuestaGuionada::Modo::CuerpoEnorme;
            else if (valor == QLatin1String("hugenolength"))
                r.modo = RespuestaGuionada::Modo::CuerpoEnormeSinLongitud;
            else if (valor == QLatin1String("slow"))
                r.modo = RespuestaGuionada::Modo::ByteAByte;
        }
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    quint16 puerto = 8780;
    QString cert, clave;
    vv::agency::ServidorAgencia servidor;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--port") && i + 1 < args.size())
            puerto = quint16(args[++i].toUInt());
        else if (a == QLatin1String("--tls") && i + 2 < args.size()) {
            cert = args[++i];
            clave = args[++i];
        } else if (a == QLatin1String("--log") && i + 1 < args.size())
            servidor.setCarpetaRegistro(args[++i]);
        else if (a == QLatin1String("--paths") && i + 2 < args.size()) {
            const QByteArray o = args[++i].toUtf8();
            servidor.setRutas(o, args[++i].toUtf8());
        } else if (a == QLatin1String("--answer") && i + 1 < args.size())
            servidor.guionar(leerRespuesta(args[++i]));
        else {
            std::fprintf(stderr, "agency-server: unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    if (!servidor.escuchar(puerto, cert, clave)) {
        std::fprintf(stderr, "agency-server: cannot listen on 127.0.0.1:%u\n", unsigned(puerto));
        return 1;
    }
    std::fprintf(stderr, "agency-server: listening on %s://127.0.0.1:%u\n", cert.isEmpty() ? "http" : "https",
                 unsigned(servidor.puerto()));
    return app.exec();
}
