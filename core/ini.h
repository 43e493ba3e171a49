#pragma once
// The settings file: the `ini` tree stored encrypted as "conf.bd" in the program folder, with
// typed views that follow the document rules (a missing element is created empty at the end of
// its parent on first access). The system never creates "conf.bd"; it reads and rewrites it.
// No plain copy is written: the settings are decrypted, parsed and re-encrypted in memory, and
// a change replaces "conf.bd" atomically.
#include "core/xmltree.h"

#include <QString>
#include <functional>

namespace vv {

class TXMLIniGroupView {
public:
    explicit TXMLIniGroupView(XmlElement *node) : m_node(node) {}
    XmlElement *node() const { return m_node; }

protected:
    QString get(const char *name) const { return m_node->childText(QLatin1String(name)); }
    void set(const char *name, const QString &v) const { m_node->setChildText(QLatin1String(name), v); }
    XmlElement *m_node;
};

class TXMLProxyType : public TXMLIniGroupView {
public:
    using TXMLIniGroupView::TXMLIniGroupView;
    QString Get_Activo() const { return get("activo"); }
    QString Get_Server() const { return get("server"); }
    QString Get_Pport() const { return get("pport"); }
    QString Get_Autentificacion() const { return get("autentificacion"); }
    QString Get_User() const { return get("user"); }
    QString Get_Pwd() const { return get("pwd"); }
    void Set_Activo(const QString &v) const { set("activo", v); }
    void Set_Server(const QString &v) const { set("server", v); }
    void Set_Pport(const QString &v) const { set("pport", v); }
    void Set_Autentificacion(const QString &v) const { set("autentificacion", v); }
    void Set_User(const QString &v) const { set("user", v); }
    void Set_Pwd(const QString &v) const { set("pwd", v); }
};

class TXMLServletType : public TXMLIniGroupView {
public:
    using TXMLIniGroupView::TXMLIniGroupView;
    QString Get_Servidor() const { return get("servidor"); }
    QString Get_Puerto() const { return get("puerto"); }
    QString Get_Obtener() const { return get("obtener"); }
    QString Get_Procesar() const { return get("procesar"); }
    QString Get_Registrar() const { return get("registrar"); }
    QString Get_Datosempresa() const { return get("datosempresa"); }
    QString Get_Modo() const { return get("modo"); }
    void Set_Servidor(const QString &v) const { set("servidor", v); }
    void Set_Puerto(const QString &v) const { set("puerto", v); }
    void Set_Obtener(const QString &v) const { set("obtener", v); }
    void Set_Procesar(const QString &v) const { set("procesar", v); }
    void Set_Registrar(const QString &v) const { set("registrar", v); }
    void Set_Datosempresa(const QString &v) const { set("datosempresa", v); }
    void Set_Modo(const QString &v) const { set("modo", v); }
};

class TXMLAcrobatType : public TXMLIniGroupView {
public:
    using TXMLIniGroupView::TXMLIniGroupView;
    QString Get_Valor() const { return get("valor"); }
    void Set_Valor(const QString &v) const { set("valor", v); }
};

class TXMLJavaType : public TXMLIniGroupView {
public:
    using TXMLIniGroupView::TXMLIniGroupView;
    QString Get_Valor() const { return get("valor"); }
    void Set_Valor(const QString &v) const { set("valor", v); }
};

class TXMLIniType : public TXMLIniGroupView {
public:
    using TXMLIniGroupView::TXMLIniGroupView;
    TXMLProxyType Get_Proxy() const { return TXMLProxyType(&m_node->child(QStringLiteral("proxy"))); }
    TXMLServletType Get_Servlet() const { return TXMLServletType(&m_node->child(QStringLiteral("servlet"))); }
    TXMLAcrobatType Get_Acrobat() const { return TXMLAcrobatType(&m_node->child(QStringLiteral("acrobat"))); }
    TXMLJavaType Get_Java() const { return TXMLJavaType(&m_node->child(QStringLiteral("java"))); }
};

using IXMLIniType = TXMLIniType;
using IXMLProxyType = TXMLProxyType;
using IXMLServletType = TXMLServletType;
using IXMLAcrobatType = TXMLAcrobatType;
using IXMLJavaType = TXMLJavaType;

// The root `ini`, created when the document has none; throws VvError for another root name.
TXMLIniType GetIni(XmlDocument &document);

// Path of "conf.bd" in the program folder.
QString settingsFilePath();
// Whether "conf.bd" exists (callers that stop quietly without it).
bool settingsFileExists();

// Decrypts and parses the settings. Throws VvError with the cause's text ("No es pot obrir
// el fitxer "..."." and its cause in Catalan when missing or unreadable), or textoFicheroMalmes for a
// file that does not decipher or parse as settings, or is far larger than kLimiteAjustes, or
// textoFicheroNoNormal when "conf.bd" is a named pipe or a device.
XmlDocument readSettings(const QString &path = settingsFilePath());
// Encrypts with a fresh salt and IV and replaces the file atomically; throws VvError.
void writeSettings(const XmlDocument &settings, const QString &path = settingsFilePath());
// Read, change, write: the previous file stays intact when anything fails. Settings that the
// change leaves as they were are not written.
void changeSettings(const std::function<void(TXMLIniType)> &change,
                    const QString &path = settingsFilePath());

// Only where a plain "conf.xml" is an interface for another program: writes it beside
// "conf.bd", readable by the owner only, and removes it when the object goes (also on failure).
// A "conf.xml" left by an interrupted run is removed by removeStalePlainSettings().
class PlainSettingsCopy {
public:
    explicit PlainSettingsCopy(const QString &encryptedPath = settingsFilePath());
    ~PlainSettingsCopy();
    PlainSettingsCopy(const PlainSettingsCopy &) = delete;
    PlainSettingsCopy &operator=(const PlainSettingsCopy &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
QString plainSettingsPath(const QString &encryptedPath = settingsFilePath());
void removeStalePlainSettings(const QString &encryptedPath = settingsFilePath());

} // namespace vv
