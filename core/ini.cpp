/*
 * Reads, changes and writes the encrypted settings file, and keeps a temporary decrypted copy
 * beside it. readSettings decrypts the whole file, parses it and checks its root through GetIni;
 * changeSettings runs a caller's change on that tree and re-encrypts all of it; PlainSettingsCopy
 * writes the decrypted copy when built and deletes it when destroyed.
 */
#include "core/ini.h"

#include "core/atomicfile.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/programfolder.h"
#include "core/tcrypto.h"
#include "core/vverror.h"

#include <QFile>
#include <QFileInfo>

namespace vv {

TXMLIniType GetIni(XmlDocument &document)
{
    XmlElement *root = document.root();
    // A document without a root gets an empty ini root; any other root name is refused below.
    if (!root)
        root = &document.setRoot(QStringLiteral("ini"));
    if (root->name() != QLatin1String("ini"))
        throw VvError(QStringLiteral("El fitxer no és un fitxer de configuració."));
    return TXMLIniType(root);
}

QString settingsFilePath()
{
    return programPath(QStringLiteral("conf.bd"));
}

bool settingsFileExists()
{
    return QFileInfo::exists(settingsFilePath());
}

XmlDocument readSettings(const QString &path)
{
    const QByteArray cifrado = readWholeFile(path, kLimiteAjustes);
    // The root check runs inside the reader's callback, beside decryption and parsing.
    return leerFicheroPropio(path, [&] {
        XmlDocument doc = XmlDocument::parse(TCrypto().DesencriptarStream(cifrado));
        GetIni(doc);
        return doc;
    });
}

void writeSettings(const XmlDocument &settings, const QString &path)
{
    TCrypto().encryptToFile(settings.toBytes(), path);
}

void changeSettings(const std::function<void(TXMLIniType)> &change, const QString &path)
{
    XmlDocument doc = readSettings(path);
    // The view points into doc, so the change's edits are what writeSettings encrypts.
    change(GetIni(doc));
    writeSettings(doc, path);
}

QString plainSettingsPath(const QString &encryptedPath)
{
    // The copy is always named conf.xml in the encrypted file's folder, whatever that file is
    // called.
    return QFileInfo(encryptedPath).absolutePath() + QStringLiteral("/conf.xml");
}

void removeStalePlainSettings(const QString &encryptedPath)
{
    borrarFichero(plainSettingsPath(encryptedPath));
}

PlainSettingsCopy::PlainSettingsCopy(const QString &encryptedPath)
    : m_path(plainSettingsPath(encryptedPath))
{
    writeOwnerOnlyFile(m_path, TCrypto().decryptFile(encryptedPath, kLimiteAjustes));
}

PlainSettingsCopy::~PlainSettingsCopy()
{
    borrarFichero(m_path);
}

} // namespace vv
