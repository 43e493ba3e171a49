// The configuration checker beside the program, run as the program runs it, on a Java runtime
// that records how it was started.
#include "common/testsupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Another local user's pipe at /tmp/hsperfdata_<user> holds a runtime that writes its
// performance data there (and the check then says no Java was found): its `java -version`
// leaves that file alone.
TEST(CheckConfig, AsksJavaItsVersionWithoutPerformanceData)
{
    vvtest::TempProgramFolder carpeta;
    const QString java = carpeta.file("jre/bin/java");
    carpeta.write("jre/bin/java", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                                  "echo 'openjdk version \"17.0.2\" 2022-01-18' >&2\n");
    QFile::setPermissions(java, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    carpeta.write("check.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><idioma>cat</idioma><Java><check>S"
                               "</check><version>1.4</version><ruta>" + java.toUtf8() + "</ruta></Java></CheckConfig>");
    QProcess p;
    p.setWorkingDirectory(carpeta.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VV_BUILD_DIR "/app/CheckConfig"), {"check.xml"});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8("Java 17.0.2: correcte."));
    EXPECT_EQ(carpeta.read("jre/bin/args"), "-XX:-UsePerfData\n-version\n");
}

} // namespace
