#pragma once
// Cases of this test program run again in a child under a virtual X server without a window
// manager, where a window's activation counts: the offscreen platform activates by itself, so a
// fault in giving activation back never shows there.
#include "common/hijo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>

namespace vvtest {

// Whether this program already runs on an X server (then the caller runs its cases itself).
inline bool enServidorX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Runs the cases `filtro` in the child and fails the calling test unless all of them pass and
// the summary reads `aprobados` ("[  PASSED  ] N test…"). Skips it when xvfb-run is missing,
// saying `sinServidor`. The child, the X server and the cases under them are stopped once all of
// them use no processor time for seconds, or `trabajo` of it in all; each case waits seconds at most.
inline void correrEnServidorX(const QString &filtro, const char *aprobados, std::chrono::milliseconds trabajo,
                              const char *sinServidor)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb): " << sinServidor;
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                      QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filtro});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    if (const ::testing::AssertionResult fin = terminaSinColgarse(hijo, std::chrono::seconds(10), trabajo,
                                                                 Arbol::ConDescendientes);
        !fin)
        FAIL() << "the cases did not end under the X server: " << fin.message() << "\n" << hijo.readAll().toStdString();
    const QByteArray salida = hijo.readAll();
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(aprobados)) << salida.toStdString();
}

} // namespace vvtest
