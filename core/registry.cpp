/*
 * Stands in for a read-only registry with an in-memory key tree. MemoryRegistry keeps every key in
 * one map under its lower-cased path prefixed with the root name; each key holds its sub-key names
 * as first spelled and its values by lower-cased name. environmentRegistry() fills such a tree
 * from JAVA_HOME or PATH and from VEVERIVOV_PDF_VIEWER. The free look-up functions read through
 * registryReader(), which answers the installed reader or else that default tree.
 */
#include "core/registry.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/vverror.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vv {
namespace {

const RegistryReader *g_reader = nullptr;

QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine: return QStringLiteral("hklm");
    case RegistryRoot::CurrentUser: return QStringLiteral("hkcu");
    case RegistryRoot::ClassesRoot: return QStringLiteral("hkcr");
    }
    return {};
}

QStringList pathParts(const QString &keyPath)
{
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// The Java folder: JAVA_HOME, else the folder above the `bin` that holds `java` in PATH.
QString javaHome()
{
    const QString env = qEnvironmentVariable("JAVA_HOME");
    // JAVA_HOME counts only when it holds an executable bin/java; otherwise PATH is searched.
    if (!env.isEmpty() && QFileInfo(env + QStringLiteral("/bin/java")).isExecutable())
        return QDir::cleanPath(env);
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        return {};
    // Symbolic links are resolved so that a java reached through a link yields the real
    // installation. canonicalFilePath() is empty when it cannot resolve the path, and the found
    // path is then used as it is.
    const QString real = QFileInfo(java).canonicalFilePath();
    QDir bin = QFileInfo(real.isEmpty() ? java : real).dir();
    // The home is the folder that holds bin: /opt/jdk/bin/java gives /opt/jdk.
    bin.cdUp();
    return bin.absolutePath();
}

QString javaVersion(const QString &home)
{
    try {
        static const QRegularExpression re(QStringLiteral("JAVA_VERSION=\"([^\"]+)\""));
        const auto m = re.match(QString::fromUtf8(readWholeFile(home + QStringLiteral("/release"), kLimiteAjustes)));
        if (m.hasMatch())
            return m.captured(1);
    } catch (const VvError &) {
        // none to read: the oldest the program knows
    }
    // This fallback is used when the release file cannot be read or names no version.
    return QStringLiteral("1.8");
}

const MemoryRegistry &defaultRegistry()
{
    // Built on first use and kept for the process, so the default reader does not see later
    // changes to JAVA_HOME, PATH or the viewer variable.
    static const MemoryRegistry registry = environmentRegistry();
    return registry;
}

} // namespace

QString MemoryRegistry::normalise(RegistryRoot root, const QString &keyPath)
{
    // Example: LocalMachine with "\SOFTWARE\JavaSoft\" gives "hklm\software\javasoft". Empty parts
    // left by leading, trailing or doubled backslashes are dropped, so both spellings reach the
    // same entry.
    QStringList parts = pathParts(keyPath.toLower());
    parts.prepend(rootName(root));
    return parts.join(QLatin1Char('\\'));
}

void MemoryRegistry::addKey(RegistryRoot root, const QString &keyPath)
{
    const QStringList parts = pathParts(keyPath);
    QString path = rootName(root);
    for (const QString &part : parts) {
        const QString childPath = path + QLatin1Char('\\') + part.toLower();
        // A child is recorded under its parent only the first time, keeping the spelling of that
        // first call; a later call that differs only in case adds nothing.
        if (!m_keys.contains(childPath)) {
            m_keys[path].children.append(part);
            m_keys.insert(childPath, Key{});
        }
        path = childPath;
    }
}

void MemoryRegistry::setValue(RegistryRoot root, const QString &keyPath, const QString &name,
                              const QVariant &value)
{
    // addKey() runs first, so the entry found through normalise() and all of its parents exist
    // before the value is stored.
    addKey(root, keyPath);
    m_keys[normalise(root, keyPath)].values.insert(name.toLower(), value);
}

bool MemoryRegistry::keyExists(RegistryRoot root, const QString &keyPath) const
{
    return m_keys.contains(normalise(root, keyPath));
}

QVariant MemoryRegistry::value(RegistryRoot root, const QString &keyPath, const QString &name) const
{
    const auto it = m_keys.constFind(normalise(root, keyPath));
    if (it == m_keys.constEnd())
        return {};
    return it->values.value(name.toLower());
}

std::optional<QStringList> MemoryRegistry::subkeys(RegistryRoot root, const QString &keyPath) const
{
    const auto it = m_keys.constFind(normalise(root, keyPath));
    // A key without children answers nothing rather than an empty list, which is the same answer a
    // missing key gets.
    if (it == m_keys.constEnd() || it->children.isEmpty())
        return std::nullopt;
    return it->children;
}

MemoryRegistry environmentRegistry()
{
    MemoryRegistry reg;
    const QString home = javaHome();
    if (!home.isEmpty())
        reg.setValue(RegistryRoot::LocalMachine,
                     QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\")
                         + javaVersion(home),
                     QStringLiteral("JavaHome"), home);
    // This key is always present, even with no viewer variable set, because pdfViewerCommand()
    // falls back to xdg-open.
    reg.setValue(RegistryRoot::LocalMachine,
                 QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe"),
                 QStringLiteral("Path"), pdfViewerCommand());
    return reg;
}

const RegistryReader &registryReader()
{
    return g_reader ? *g_reader : defaultRegistry();
}

const RegistryReader *setRegistryReader(const RegistryReader *reader)
{
    const RegistryReader *previous = g_reader;
    g_reader = reader;
    return previous;
}

QVariant LlegirValorRegistre(RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    return registryReader().value(root, keyPath, valueName);
}

std::optional<QStringList> SubclausRegistre(RegistryRoot root, const QString &keyPath)
{
    return registryReader().subkeys(root, keyPath);
}

bool ExisteClauRegistre(RegistryRoot root, const QString &keyPath)
{
    return registryReader().keyExists(root, keyPath);
}

QString javaExecutable()
{
    const QString home = javaHome();
    return home.isEmpty() ? QString() : home + QStringLiteral("/bin/java");
}

QString pdfViewerCommand()
{
    const QString env = qEnvironmentVariable("VEVERIVOV_PDF_VIEWER");
    return env.isEmpty() ? QStringLiteral("xdg-open") : env;
}

} // namespace vv
