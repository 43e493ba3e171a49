// Stand-in for the configuration checker that ships beside the program. It takes the name of a
// file in the CheckConfig format (relative to its working folder), checks the Java runtime and
// the PDF viewer that the file asks about and reports by itself: on standard output, and in a
// message box when a display is available. Exit code 0 when every check passed, 1 when one
// failed, 2 when the file cannot be read.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QVersionNumber>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

struct Check {
    bool wanted = false;
    QString version;
    QString ruta;
};

struct Request {
    QString idioma;
    Check acrobat;
    Check java;
};

bool readRequest(const QString &path, Request &req, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("CheckConfig")) {
        error = QStringLiteral("no CheckConfig root");
        return false;
    }
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("idioma")) {
            req.idioma = xml.readElementText();
        } else if (name == QLatin1String("Acrobat") || name == QLatin1String("Java")) {
            Check &c = name == QLatin1String("Java") ? req.java : req.acrobat;
            while (xml.readNextStartElement()) {
                const QString leaf = xml.name().toString();
                const QString text = xml.readElementText();
                if (leaf == QLatin1String("check"))
                    c.wanted = text == QLatin1String("S");
                else if (leaf == QLatin1String("version"))
                    c.version = text;
                else if (leaf == QLatin1String("ruta"))
                    c.ruta = text;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        error = xml.errorString();
        return false;
    }
    return true;
}

// Java prints `openjdk version "17.0.2"` or `java version "1.8.0_401"` on standard error.
// Without performance data the runtime leaves /tmp/hsperfdata_<user> alone, where a pipe that
// another local user made would hold it.
QString javaVersion(const QString &java)
{
    QProcess p;
    p.start(java, {QStringLiteral("-XX:-UsePerfData"), QStringLiteral("-version")});
    if (!p.waitForFinished(20000))
        return {};
    const QString out = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("version \"([0-9][0-9._]*)")).match(out);
    return m.hasMatch() ? m.captured(1).replace(QLatin1Char('_'), QLatin1Char('.')) : QString();
}

bool atLeast(const QString &found, const QString &wanted)
{
    return QVersionNumber::fromString(found) >= QVersionNumber::fromString(wanted);
}

} // namespace

int main(int argc, char **argv)
{
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY") &&
                          qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString file = args.size() > 1 ? args.at(1) : QStringLiteral("check.xml");

    Request req;
    QString error;
    if (!readRequest(file, req, error)) {
        std::fprintf(stderr, "CheckConfig: %s: %s\n", qPrintable(file), qPrintable(error));
        return 2;
    }

    QStringList lines;
    bool ok = true;
    if (req.java.wanted) {
        QString java = req.java.ruta;
        if (java.isEmpty() || !QFileInfo(java).isExecutable())
            java = QStandardPaths::findExecutable(QStringLiteral("java"));
        const QString v = java.isEmpty() ? QString() : javaVersion(java);
        const bool good = !v.isEmpty() && atLeast(v, req.java.version);
        ok = ok && good;
        lines << (good ? QString::fromUtf8("Java %1: correcte.").arg(v)
                       : v.isEmpty() ? QString::fromUtf8("Java: no s'ha trobat.")
                                     : QString::fromUtf8("Java %1: cal la versió %2 o posterior.")
                                           .arg(v, req.java.version));
    }
    if (req.acrobat.wanted) {
        QString viewer = req.acrobat.ruta;
        if (viewer.isEmpty() || !QFileInfo(viewer).isExecutable())
            viewer = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        const bool good = !viewer.isEmpty();
        ok = ok && good;
        lines << (good ? QString::fromUtf8("Visor PDF: correcte (%1).").arg(viewer)
                       : QString::fromUtf8("Visor PDF: no s'ha trobat."));
    }
    if (lines.isEmpty())
        lines << QString::fromUtf8("No hi ha res a comprovar.");

    const QString report = lines.join(QLatin1Char('\n'));
    std::printf("%s\n", report.toLocal8Bit().constData());
    if (!headless && app.platformName() != QLatin1String("offscreen") &&
        app.platformName() != QLatin1String("minimal")) {
        if (ok)
            QMessageBox::information(nullptr, QString::fromUtf8("Comprovar configuració"), report);
        else
            QMessageBox::warning(nullptr, QString::fromUtf8("Comprovar configuració"), report);
    }
    return ok ? 0 : 1;
}
