/*
 * Declares typed views over an XmlDocument in the CheckConfig shape, the functions that build and
 * run the checker's file, and the panel that starts them. Each view is a thin wrapper holding an
 * element pointer that reads or writes child text under fixed tag names. Views own nothing: the
 * document owns the elements, so a view must not outlive it. Getters of sub-objects go through
 * child(), and collections count and index the children that share one tag.
 */
#pragma once
// The configuration panel and the external checker's file "check.xml" (the CheckConfig tree).
#include "core/xmltree.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace vv::checkxml {

// Typed views on the CheckConfig tree; a getter of a missing child appends it.
class TXMLNodo {
public:
    // node must not be null: every accessor dereferences it without a check.
    explicit TXMLNodo(XmlElement *node) : m_node(node) {}
    XmlElement *node() const { return m_node; }

protected:
    QString get(const char *n) const { return m_node->childText(QLatin1String(n)); }
    // Const because it changes the element, not the pointer held, so views returned by value can
    // still be written through.
    void set(const char *n, const QString &v) const { m_node->setChildText(QLatin1String(n), v); }
    XmlElement *m_node;
};

template <class Item>
class TXMLColeccion : public TXMLNodo {
public:
    TXMLColeccion(XmlElement *node, const char *item) : TXMLNodo(node), m_item(QLatin1String(item)) {}
    // Lists the children again on each call, as Get_Item does, so a loop over Count() lists them
    // once per item.
    int Count() const { return int(m_node->elements(m_item).size()); }
    // i must be in 0..Count()-1; at() does not check it in release builds.
    Item Get_Item(int i) const { return Item(m_node->elements(m_item).at(i)); }
    Item Add() const { return Item(&m_node->appendChild(m_item)); }
    Item Insert(int i) const { return Item(&m_node->insertChild(m_item, i)); }

private:
    // The items' tag name, for example "parametro" for TXMLParametrosType or "url" for
    // TXMLUrlsType.
    QString m_item;
};

class TXMLParametroType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString Get_Nombre() const { return get("nombre"); }
    QString Get_Valor() const { return get("valor"); }
    void Set_Nombre(const QString &v) const { set("nombre", v); }
    void Set_Valor(const QString &v) const { set("valor", v); }
};

class TXMLParametrosType : public TXMLColeccion<TXMLParametroType> {
public:
    explicit TXMLParametrosType(XmlElement *n) : TXMLColeccion(n, "parametro") {}
};

class TXMLUrlType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString Get_Servidor() const { return get("servidor"); }
    QString Get_Port() const { return get("port"); }
    QString Get_Ssl() const { return get("ssl"); }
    QString Get_Ruta() const { return get("ruta"); }
    QString Get_Metodo() const { return get("metodo"); }
    QString Get_Descripcion() const { return get("descripcion"); }
    // On a url with no parametros, Get_Parametros().Add() creates both the parametros element and
    // one parametro inside it.
    TXMLParametrosType Get_Parametros() const { return TXMLParametrosType(&m_node->child(QStringLiteral("parametros"))); }
    void Set_Servidor(const QString &v) const { set("servidor", v); }
    void Set_Port(const QString &v) const { set("port", v); }
    void Set_Ssl(const QString &v) const { set("ssl", v); }
    void Set_Ruta(const QString &v) const { set("ruta", v); }
    void Set_Metodo(const QString &v) const { set("metodo", v); }
    void Set_Descripcion(const QString &v) const { set("descripcion", v); }
};

class TXMLUrlsType : public TXMLColeccion<TXMLUrlType> {
public:
    explicit TXMLUrlsType(XmlElement *n) : TXMLColeccion(n, "url") {}
};

// Every value is kept as text, with nothing converted, so a port such as "8080" is read and
// written as a string.
class TXMLConf_internetType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString Get_Proxy() const { return get("proxy"); }
    QString Get_Servidor() const { return get("servidor"); }
    QString Get_Port() const { return get("port"); }
    QString Get_Usuario() const { return get("usuario"); }
    QString Get_Password() const { return get("password"); }
    void Set_Proxy(const QString &v) const { set("proxy", v); }
    void Set_Servidor(const QString &v) const { set("servidor", v); }
    void Set_Port(const QString &v) const { set("port", v); }
    void Set_Usuario(const QString &v) const { set("usuario", v); }
    void Set_Password(const QString &v) const { set("password", v); }
};

// Acrobat and Java share their children: check, version, ruta.
class TXMLComprobacionType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString Get_Check() const { return get("check"); }
    QString Get_Version() const { return get("version"); }
    QString Get_Ruta() const { return get("ruta"); }
    void Set_Check(const QString &v) const { set("check", v); }
    void Set_Version(const QString &v) const { set("version", v); }
    void Set_Ruta(const QString &v) const { set("ruta", v); }
};
// A distinct type keeps Acrobat and Java views from being mixed up, though they read the same
// child tags.
class TXMLAcrobatType : public TXMLComprobacionType {
public:
    using TXMLComprobacionType::TXMLComprobacionType;
};
class TXMLJavaType : public TXMLComprobacionType {
public:
    using TXMLComprobacionType::TXMLComprobacionType;
};

class TXMLCertificadoType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString Get_Nombre() const { return get("nombre"); }
    QString Get_Huella() const { return get("huella"); }
    QString Get_Nserie() const { return get("nserie"); }
    void Set_Nombre(const QString &v) const { set("nombre", v); }
    void Set_Huella(const QString &v) const { set("huella", v); }
    void Set_Nserie(const QString &v) const { set("nserie", v); }
};

class TXMLCertificadosType : public TXMLColeccion<TXMLCertificadoType> {
public:
    explicit TXMLCertificadosType(XmlElement *n) : TXMLColeccion(n, "certificado") {}
};

// Only idioma is a text child of the root; the others reach elements named conf_internet, urls,
// Acrobat, Java and Certificados, whose tags must match in case.
class TXMLCheckConfigType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString Get_Idioma() const { return get("idioma"); }
    void Set_Idioma(const QString &v) const { set("idioma", v); }
    // For example, on an empty root, Get_Conf_internet().Set_Port("8080") yields
    // CheckConfig/conf_internet/port with the text 8080.
    TXMLConf_internetType Get_Conf_internet() const { return TXMLConf_internetType(&m_node->child(QStringLiteral("conf_internet"))); }
    TXMLUrlsType Get_Urls() const { return TXMLUrlsType(&m_node->child(QStringLiteral("urls"))); }
    TXMLAcrobatType Get_Acrobat() const { return TXMLAcrobatType(&m_node->child(QStringLiteral("Acrobat"))); }
    TXMLJavaType Get_Java() const { return TXMLJavaType(&m_node->child(QStringLiteral("Java"))); }
    TXMLCertificadosType Get_Certificados() const { return TXMLCertificadosType(&m_node->child(QStringLiteral("Certificados"))); }
};

// The root CheckConfig of the document (created when the document has none); throws VvError
// for another root.
TXMLCheckConfigType GetCheckConfig(XmlDocument &document);

// What the system tells the checker: idioma "cat", Acrobat S/5.0, Java S/1.4.
XmlDocument documentoComprobacion();

} // namespace vv::checkxml

namespace vv::shell {

// Runs the external checker "CheckConfig" of the program folder on "check.xml", with the
// plain settings "conf.xml" beside it (readable by the owner only) for the checker's run. Both
// files are removed afterwards, also on failure. Throws VvError.
void ComprobarConfiguracion();

// The configuration panel: one button runs ComprobarConfiguracion, one opens the TFJava dialog,
// and Sortir rejects the dialog.
class TFConfcentral : public QDialog {
    Q_OBJECT
public:
    explicit TFConfcentral(QWidget *parent = nullptr);
    // Created in the constructor with the dialog or its panel as parent, so Qt deletes them with
    // the dialog.
    QPushButton *Bcomprovar = nullptr;
    QPushButton *BConfImp = nullptr;
    QPushButton *BCancelar = nullptr;

public slots:
    // Connected in the constructor through protegido, not directly.
    void BcomprovarClick();
    void BConfImpClick();
    void BCancelarClick();
};

} // namespace vv::shell
