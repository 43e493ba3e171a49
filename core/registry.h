#pragma once
// Read-only registry access behind a seam. This platform has no registry: the default reader
// presents the few keys the environment look-ups read, filled from the environment:
//   HKLM \SOFTWARE\JavaSoft\Java Runtime Environment\<version>  JavaHome = the Java folder
//        (JAVA_HOME, else the folder of `java` found in PATH, symbolic links resolved)
//   HKLM \SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\AcroRd32.exe  Path = the PDF
//        viewer command (VEVERIVOV_PDF_VIEWER, default "xdg-open")
// Key paths compare without regard to case, leading/trailing "\" ignored.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vv {

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot };

class RegistryReader {
public:
    virtual ~RegistryReader() = default;
    virtual bool keyExists(RegistryRoot root, const QString &keyPath) const = 0;
    // QString for string values, int for 32-bit numbers, QByteArray for binary; an invalid
    // QVariant for a missing key or value. The empty value name is the key's default value.
    virtual QVariant value(RegistryRoot root, const QString &keyPath, const QString &name) const = 0;
    // Sub-key names, or nothing when the key is missing or has none.
    virtual std::optional<QStringList> subkeys(RegistryRoot root, const QString &keyPath) const = 0;
};

// An in-memory tree: the default reader and the base of test fakes.
class MemoryRegistry : public RegistryReader {
public:
    void setValue(RegistryRoot root, const QString &keyPath, const QString &name, const QVariant &value);
    void addKey(RegistryRoot root, const QString &keyPath); // parents are created too
    bool keyExists(RegistryRoot root, const QString &keyPath) const override;
    QVariant value(RegistryRoot root, const QString &keyPath, const QString &name) const override;
    std::optional<QStringList> subkeys(RegistryRoot root, const QString &keyPath) const override;

private:
    struct Key {
        QStringList children;               // names as added
        QMap<QString, QVariant> values;     // by lower-case name
    };
    static QString normalise(RegistryRoot root, const QString &keyPath);
    QMap<QString, Key> m_keys;              // by normalised path
};

// The key tree built from this system's environment (see above).
MemoryRegistry environmentRegistry();

// The installed reader (environmentRegistry() unless replaced).
const RegistryReader &registryReader();
// Installs `reader` (not owned); nullptr restores the default. Returns the previous one.
const RegistryReader *setRegistryReader(const RegistryReader *reader);

// The value (text, integer or bytes), or an invalid QVariant for a missing key or value.
QVariant LlegirValorRegistre(RegistryRoot root, const QString &keyPath, const QString &valueName);
// The key's sub-key names, or nothing for a missing key or one without sub-keys.
std::optional<QStringList> SubclausRegistre(RegistryRoot root, const QString &keyPath);
bool ExisteClauRegistre(RegistryRoot root, const QString &keyPath);

// Direct answers for this platform's look-ups.
QString javaExecutable();     // full path of `java`, or empty
QString pdfViewerCommand();   // VEVERIVOV_PDF_VIEWER or "xdg-open"

} // namespace vv
