#include "core/proxy.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace {

struct ListCase {
    const char *lista;
    const char *host;
    int port;
};

class ProxyListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ProxyListTest, TakesTheHttpEntryOrTheWholeList)
{
    const ListCase c = GetParam();
    QString host = QStringLiteral("stale");
    int port = -1;
    vv::AnalizarListaProxy(QString::fromUtf8(c.lista), QStringLiteral("http"), host, port);
    EXPECT_EQ(host, QString::fromUtf8(c.host));
    EXPECT_EQ(port, c.port);
}

INSTANTIATE_TEST_SUITE_P(Lists, ProxyListTest, ::testing::Values(
    ListCase{"http=proxy1:8080;https=proxy2:8443", "proxy1", 8080},
    ListCase{"https=proxy2:8443;http=proxy1:8080", "proxy1", 8080},
    ListCase{"proxy3:3128", "proxy3", 3128},
    ListCase{"", "", 0},
    ListCase{"http=proxy1", "", 0},
    ListCase{"proxy4:abc", "proxy4", 0},
    ListCase{"https=proxy2:8443", "", 0}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, i.param.lista); });

struct EnvCase {
    const char *http;
    const char *https;
    const char *lista;
};

class ProxyEnvironmentTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(ProxyEnvironmentTest, BuildsTheListFromTheVariables)
{
    const EnvCase c = GetParam();
    EXPECT_EQ(vv::ListaProxyDesdeValores(QString::fromUtf8(c.http), QString::fromUtf8(c.https)),
              QString::fromUtf8(c.lista));
}

INSTANTIATE_TEST_SUITE_P(Values, ProxyEnvironmentTest, ::testing::Values(
    EnvCase{"", "", ""},
    EnvCase{"http://proxy:3128", "", "http=proxy:3128"},
    EnvCase{"http://user:secret@proxy:3128/", "https://p2:8443", "http=proxy:3128;https=p2:8443"},
    EnvCase{"proxy:8080", "", "http=proxy:8080"}),
    [](const auto &i) { return vvtest::nombreCaso(i.index, QString::fromUtf8(i.param.http) + QLatin1Char(' ') + QString::fromUtf8(i.param.https)); });

TEST(ProxyTest, ReadsTheHttpProxyFromTheEnvironment)
{
    const QByteArray oldHttp = qgetenv("http_proxy"), oldHttps = qgetenv("https_proxy");
    const QByteArray oldHttpU = qgetenv("HTTP_PROXY"), oldHttpsU = qgetenv("HTTPS_PROXY");
    qunsetenv("HTTP_PROXY");
    qunsetenv("HTTPS_PROXY");
    qputenv("http_proxy", "http://cache.example:3128/");
    qputenv("https_proxy", "http://other.example:9000/");
    QString host;
    int port = 0;
    vv::ObtenerProxyIE(host, port);
    EXPECT_EQ(host, QStringLiteral("cache.example"));
    EXPECT_EQ(port, 3128);
    qunsetenv("http_proxy");
    qunsetenv("https_proxy");
    vv::ObtenerProxyIE(host, port);
    EXPECT_TRUE(host.isEmpty());
    EXPECT_EQ(port, 0);
    auto restore = [](const char *n, const QByteArray &v) { if (v.isNull()) qunsetenv(n); else qputenv(n, v); };
    restore("http_proxy", oldHttp);
    restore("https_proxy", oldHttps);
    restore("HTTP_PROXY", oldHttpU);
    restore("HTTPS_PROXY", oldHttpsU);
}

} // namespace
