#pragma once
// The online route's test surroundings: an application form whose final annex is a counter,
// its hosts, a package source that builds a small well-formed package, the settings naming the
// agency stand-in, and a stored document "Prova".
#include "core/utf8.h"
#include "submission/agencia.h"

#include "core/base64.h"
#include "core/ini.h"
#include "common/partesinertes.h"
#include "core/solicitud.h"
#include "form/codigo.h"
#include "form/tfpic.h"
#include "core/identidad.h"
#include "submission/dialogos.h"
#include "submission/envio.h"

#include <QDir>

namespace vvtest {

using namespace vv;
using namespace vv::submission;
namespace fd = vv::FicheroDatos;

class HostPrueba : public form::DocumentHost {
public:
    void AnadirError(const QString &, const QString &, QObject *, int) override {}
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return false; }
    void OcultarErrores() override {}
    void ActualizarAcciones() override {}
};

// The application form with its final annex replaced by a counter.
class FormPrueba : public form::TFPIC {
public:
    FormPrueba()
    {
        setHost(&host);
        setFormHost(&formHost);
        vvtest::instalarPartesInertes(*this);
        form::instalarCodigo(*this);
        struct Envio : form::ParteEnvio {
            form::TFPIC *form = nullptr;
            void MostrarErrorPresentacion() override { vv::submission::MostrarErrorPresentacion(*form); }
        };
        partes().adoptar<form::ParteEnvio>(std::make_unique<Envio>()).form = this;
    }
    // The annex is made from the saved document: its stored code is kept.
    void GenerarPDFDefinitivo() override
    {
        ++anexos;
        XmlDocument d = FicheroDatos::loadEncryptedDocument(
            identidad::ficheroSolicitud(NombreSolicitud()));
        codigoGuardado = FicheroDatos::GetSolicitud(d).Get_Cabecera().Get_CodigoZEVEZ();
    }
    int anexos = 0;
    QString codigoGuardado;
    HostPrueba host;
    FormHostPrueba formHost;
};

// A package as the annex makes it, small: one page with the barcode's text, the export as the
// attachment "xmltelma.xml" (ZLIB_B64); saved as the zlib stream of its text.
class FuentePrueba : public FuenteEnvio {
public:
    QByteArray GenerarXML(form::TFPIC &) override
    {
        return utf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><dades><sollicitant>Empresa Ç</sollicitant>")
            .toUtf8()
            + QByteArray("</dades>");
    }
    QByteArray PaqueteComprimido(form::TFPIC &, const QString &codigo, const QByteArray &exportacion) override
    {
        ++paquetes;
        if (alConstruir)
            alConstruir();
        const QByteArray texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tforms><documento numero=\"1\">"
                                 "<imagen nombre=\"codigobarras.jpg\">DIR19-"
            + codigo.toUtf8() + "</imagen></documento><anexo nombre=\"xmltelma.xml\" formato=\"3\">"
            + TextoZlibB64(exportacion) + "</anexo>" + anexos + "</tforms>";
        return TextoZlib(texto);
    }
    // Further attachments as the package holds them (the project report).
    QByteArray anexos;
    int paquetes = 0;
    std::function<void()> alConstruir;
};

// Texts that must never lie on disk in the clear, outside the specified plain outputs.
inline const QString kClaveProxyMarca = QStringLiteral("ClauProxy-7731-secreta");
inline const QString kNifMarca = QStringLiteral("1234567Z");
inline const QString kMemoriaMarca = QString::fromUtf8("Línia secreta de la memòria 5519");
inline QStringList marcas() { return {kClaveProxyMarca, kNifMarca, kMemoriaMarca}; }

struct Ajustes {
    QString servidor = QStringLiteral("127.0.0.1");
    QString puerto;
    QString modo = QStringLiteral("True");
    QString activo = QStringLiteral("no");
    QString proxy, pport, user;
    QString pwd = kClaveProxyMarca; // kept even when no proxy is used
};

inline void escribirAjustes(const Ajustes &a)
{
    XmlDocument doc = XmlDocument::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini/>");
    TXMLIniType ini = GetIni(doc);
    ini.Get_Proxy().Set_Activo(a.activo);
    ini.Get_Proxy().Set_Server(a.proxy);
    ini.Get_Proxy().Set_Pport(a.pport);
    ini.Get_Proxy().Set_User(a.user);
    ini.Get_Proxy().Set_Pwd(a.pwd);
    ini.Get_Servlet().Set_Servidor(a.servidor);
    ini.Get_Servlet().Set_Puerto(a.puerto);
    ini.Get_Servlet().Set_Obtener(QStringLiteral("/veverivov/obtenerCodigo"));
    ini.Get_Servlet().Set_Procesar(QStringLiteral("/veverivov/procesarSolicitud"));
    ini.Get_Servlet().Set_Modo(a.modo);
    writeSettings(doc);
}

inline QString fichero() { return identidad::ficheroSolicitud(QStringLiteral("Prova")); }

inline void guardarDocumento()
{
    QDir().mkpath(identidad::GetRutaSolicitudes());
    XmlDocument doc = fd::newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QStringLiteral("1.0"));
    fd::TXMLSolicitudType sol = fd::GetSolicitud(doc);
    fd::TXMLCamposType campos = sol.Get_Datos().Get_Campos();
    for (const auto &[n, v] : {std::pair{"solemp", "EMPRESA SA"}, std::pair{"solnif", "1234567Z"},
                             std::pair{"dadgmem", "Línia secreta de la memòria 5519"}}) {
        fd::TXMLCampoType c = campos.Add();
        c.Set_Nombre(QLatin1String(n));
        c.Set_Valor(QString::fromUtf8(v));
    }
    fd::updateHash(sol);
    fd::saveEncryptedDocument(doc, fichero());
}

inline fd::TXMLCabeceraType cabecera(XmlDocument &doc) { return fd::GetSolicitud(doc).Get_Cabecera(); }

} // namespace vvtest
