#pragma once
// The HTTP proxy named by the system's Internet settings. Here those settings are the
// http_proxy and https_proxy environment variables, turned into the proxy list text that the
// parser expects ("http=host:port;https=host:port", or one "host:port" for every protocol).
#include <QString>

namespace vv {

// The proxy list built from the environment; empty when no proxy is named.
QString ObtenerListaProxyIE();

// The list built from the two variable values (either may be empty). A value may carry a
// scheme, credentials and a path ("http://user:pw@proxy:3128/"); only "host:port" is kept.
QString ListaProxyDesdeValores(const QString &httpProxy, const QString &httpsProxy);

// Host and port of `protocolo` in the list text: its "protocolo=" entry when the list has one,
// otherwise the whole list; host and port split at the first ":" (port 0 when not a number).
// Empty host and 0 when the list is empty, has no ":" or names only other protocols.
void AnalizarListaProxy(const QString &lista, const QString &protocolo, QString &host, int &port);

void ObtenerProxyProtocolo(const QString &protocolo, QString &host, int &port);

// The system's HTTP proxy; an empty host means a direct connection. Never fails.
void ObtenerProxyIE(QString &host, int &port);

} // namespace vv
