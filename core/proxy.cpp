/*
 * Reads the HTTP and HTTPS proxies from the environment and parses them per protocol. envValue()
 * prefers the lower-case variable, and hostPort() strips the scheme, the path and any credentials.
 * ListaProxyDesdeValores() joins the results as "http=h:p;https=h:p", and AnalizarListaProxy()
 * picks one protocol's entry back out of such a list. ObtenerProxyIE() runs that whole chain for
 * the http protocol.
 */
#include "core/proxy.h"

#include <QRegularExpression>
#include <QStringList>

namespace vv {
namespace {

QString envValue(const char *lower, const char *upper)
{
    QString v = qEnvironmentVariable(lower).trimmed();
    // The upper-case variable counts only when the lower-case one is unset or holds only blanks.
    if (v.isEmpty())
        v = qEnvironmentVariable(upper).trimmed();
    return v;
}

// "http://user:pw@host:3128/path" -> "host:3128"; "host:3128" stays as it is.
QString hostPort(QString value)
{
    value = value.trimmed();
    const int scheme = value.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        value = value.mid(scheme + 3);
    // The path is cut before the credentials are stripped, so an "@" inside the path cannot hide
    // the host.
    const int slash = value.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        value.truncate(slash);
    // The last "@" is used, so a password containing "@" still leaves only the host: "u:p@w@h:1"
    // gives "h:1".
    const int at = value.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        value = value.mid(at + 1);
    return value;
}

} // namespace

QString ListaProxyDesdeValores(const QString &httpProxy, const QString &httpsProxy)
{
    QStringList entries;
    const QString http = hostPort(httpProxy);
    const QString https = hostPort(httpsProxy);
    if (!http.isEmpty())
        entries << QStringLiteral("http=") + http;
    if (!https.isEmpty())
        entries << QStringLiteral("https=") + https;
    return entries.join(QLatin1Char(';'));
}

QString ObtenerListaProxyIE()
{
    return ListaProxyDesdeValores(envValue("http_proxy", "HTTP_PROXY"),
                                  envValue("https_proxy", "HTTPS_PROXY"));
}

void AnalizarListaProxy(const QString &lista, const QString &protocolo, QString &host, int &port)
{
    host.clear();
    port = 0;
    if (lista.isEmpty())
        return;
    QString text = lista;
    const QString key = protocolo + QLatin1Char('=');
    const int at = text.indexOf(key);
    if (at >= 0) {
        text = text.mid(at + key.size());
        const int semi = text.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            text.truncate(semi);
    } else if (text.contains(QLatin1Char('='))) {
        // Entries for other protocols only: read whole, "https=h:1" would give the host
        // "https=h", so there is no proxy for this protocol.
        return;
    }
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    host = text.left(colon);
    bool ok = false;
    // Example: "http=proxy:3128;https=s:1" read for "http" leaves "proxy:3128", giving host
    // "proxy" and port 3128. A port such as "x" fails toInt(), so the port is 0 while the host is
    // kept.
    const int n = text.mid(colon + 1).toInt(&ok);
    port = ok ? n : 0;
}

void ObtenerProxyProtocolo(const QString &protocolo, QString &host, int &port)
{
    AnalizarListaProxy(ObtenerListaProxyIE(), protocolo, host, port);
}

void ObtenerProxyIE(QString &host, int &port)
{
    ObtenerProxyProtocolo(QStringLiteral("http"), host, port);
}

} // namespace vv
