/*
 * Runs the two exchanges with the agency's server: asking for a document's code, and sending its
 * data. Each one reads the stored encrypted document and the settings through `preparar`, adds the
 * proxy from the settings, and posts the identity fields plus its own through
 * `TFSocket::EjecutarConexion`. `LeerRespuesta` splits each answer into a first word and the rest.
 * The outcome text goes into one process-wide string read by `UltimoErrorEnvio`: it is cleared
 * when an answer arrives, then set again on a refusal or an exception. The package generator is
 * installed from outside, and sending data without one throws.
 */
#include "submission/envio.h"

#include "core/base64.h"
#include "core/carpeta.h"
#include "core/cp1252.h"
#include "core/identidad.h"
#include "core/ini.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/textutil.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "form/codigo.h"
#include "form/tfpic.h"
#include "shell/shellservices.h"
#include "submission/tfsocket.h"

#include <QFile>
#include <optional>

namespace vv::submission {
namespace {

namespace fd = FicheroDatos;
namespace id = vv::identidad;


FuenteEnvio *&fuenteInstalada()
{
    // Not owned; null until `instalarFuenteEnvio` sets it.
    static FuenteEnvio *fuente = nullptr;
    return fuente;
}

QString &ultimoError()
{
    static QString texto;
    return texto;
}

// The longest agency code the barcode and the code fields take.
constexpr int kLongitudMaximaCodigo = 18;

// What both exchanges read first: the stored document and the settings, in memory.
struct Preparacion {
    QString ruta;
    XmlDocument documento;
    XmlDocument ajustes;
    tfConexion peticion;
};

void preparar(form::TFPIC &form, Preparacion &p, bool obtener)
{
    // Both exchanges end by writing the document: refused before anything is asked or written
    // while another program holds it or has saved it since it was opened here.
    form.ReservarParaEscribir();
    // Removes any `resultado.htm` left in the program folder before a new exchange.
    borrarFichero(programPath(QStringLiteral("resultado.htm")));
    p.ruta = id::ficheroSolicitud(form.NombreSolicitud());
    p.documento = fd::loadEncryptedDocument(p.ruta);
    fd::GetSolicitud(p.documento);
    p.ajustes = readSettings();
    const TXMLServletType servlet = GetIni(p.ajustes).Get_Servlet();
    p.peticion.Servidor = servlet.Get_Servidor();
    p.peticion.Puerto = servlet.Get_Puerto();
    // `obtener` chooses the servlet path: the code request, or the processing of the data.
    p.peticion.Fichero = obtener ? servlet.Get_Obtener() : servlet.Get_Procesar();
    // Stored settings rely on it: "False" means HTTPS.
    p.peticion.SSL = servlet.Get_Modo() == QLatin1String("False");
    p.peticion.Metodo = QStringLiteral("POST");
}

void asignarProxy(Preparacion &p)
{
    const TXMLProxyType proxy = GetIni(p.ajustes).Get_Proxy();
    // The proxy is used only when `Activo` is exactly "si". Credentials are copied only when a
    // user is set; with an empty user, the password is ignored too.
    if (proxy.Get_Activo() != QLatin1String("si"))
        return;
    p.peticion.Proxy = proxy.Get_Server();
    p.peticion.PuertoProxy = proxy.Get_Pport();
    if (!proxy.Get_User().isEmpty()) {
        p.peticion.UsuarioProxy = proxy.Get_User();
        p.peticion.PasswordProxy = proxy.Get_Pwd();
    }
}

QStringList camposIdentidad()
{
    // The first three fields of both requests, in this order: proyecto, aplicacion, version.
    return {QStringLiteral("proyecto=") + id::GetProyecto(), QStringLiteral("aplicacion=") + id::GetAplicacion(),
            QStringLiteral("version=") + id::GetVersion()};
}

// For example, MensajeError "No trobat" with CodigoError "404" gives "No trobat (404)".
QString textoFallo(const tfConexion &p) { return p.MensajeError + QStringLiteral(" (") + p.CodigoError + QLatin1Char(')'); }

QString textoExcepcion(const std::exception &e)
{
    // A VvError gives its own text; any other exception gives `what()`, read as UTF-8.
    if (const auto *v = dynamic_cast<const VvError *>(&e))
        return v->text();
    return QString::fromUtf8(e.what());
}

} // namespace

FuenteEnvio::~FuenteEnvio() = default;

// Returns the source it replaces, so a caller can put it back later.
FuenteEnvio *instalarFuenteEnvio(FuenteEnvio *fuente) { return std::exchange(fuenteInstalada(), fuente); }

FuenteEnvio &fuenteEnvio()
{
    if (!fuenteInstalada())
        throw VvError(utf8("El paquet de l'enviament no es pot generar: la generació de l'annex no està instal·lada."));
    return *fuenteInstalada();
}

QString UltimoErrorEnvio() { return ultimoError(); }
void setUltimoErrorEnvio(const QString &texto) { ultimoError() = texto; }

Respuesta LeerRespuesta(const QByteArray &bytes)
{
    QString cuerpo = cp1252::decode(bytes);
    qsizetype inicio = 0, fin = cuerpo.size();
    // Trims every character up to 0x20 from both ends: blanks, CR, LF, tabs and other control
    // characters.
    while (inicio < fin && cuerpo[inicio].unicode() <= 0x20)
        ++inicio;
    while (fin > inicio && cuerpo[fin - 1].unicode() <= 0x20)
        --fin;
    cuerpo = cuerpo.mid(inicio, fin - inicio);
    Respuesta r;
    r.cuerpo = cuerpo;
    // Only the first CRLF splits. " OK\r\nAB12\r\n" trims to "OK\r\nAB12", giving the word "OK"
    // and the rest "AB12". With a lone LF, "OK\nAB12" stays whole as the word and the rest is
    // empty.
    const qsizetype crlf = cuerpo.indexOf(QLatin1String("\r\n"));
    r.palabra = crlf < 0 ? cuerpo : cuerpo.left(crlf);
    r.resto = crlf < 0 ? QString() : cuerpo.mid(crlf + 2);
    return r;
}

// Codes come from outside: printable ASCII only, short enough for the barcode.
bool CodigoAceptable(const QString &codigo)
{
    // At most 18 characters, each from '!' to '~'. "AB 12" fails on its blank. An empty code
    // passes this check.
    if (codigo.size() > kLongitudMaximaCodigo)
        return false;
    for (const QChar c : codigo)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

QString AnotarCodigo(fd::TXMLSolicitudType solicitud, const QString &codigo)
{
    // Writes the code and the presented state into the header, then returns the hash that
    // `updateHash` gives for the updated request.
    solicitud.Get_Cabecera().Set_CodigoZEVEZ(codigo);
    solicitud.Get_Cabecera().Set_Estado(form::kEstadoPresentada);
    return fd::updateHash(solicitud);
}

int ObtenerCodigo(form::TFPIC &form)
{
    int resultado = 0;
    try {
        Preparacion p;
        preparar(form, p, true);
        asignarProxy(p);
        QString nif;
        // The NIF comes from the "solnif" line edit when it exists, otherwise it is empty.
        // `RellenarCerosIzquierda` brings it to 9 characters.
        if (auto *solnif = qobject_cast<QLineEdit *>(form.component(QStringLiteral("solnif"))))
            nif = solnif->text();
        p.peticion.Parametros = camposIdentidad();
        p.peticion.Parametros << QStringLiteral("origen=") + RellenarCerosIzquierda(nif, 9);

        TFSocket::EjecutarConexion(p.peticion, 3, QStringLiteral("cat"), &form);
        // A transport failure is an error code or a missing body. The message joins the error text
        // and the code.
        if (!p.peticion.CodigoError.isEmpty() || !p.peticion.Respuesta) {
            ultimoError() = textoFallo(p.peticion);
            return 0;
        }
        ultimoError().clear();
        const Respuesta r = LeerRespuesta(*p.peticion.Respuesta);
        if (r.palabra == QLatin1String("version")) {
            ultimoError() = utf8("Vostè té instal·lada la versió ") + id::GetVersion()
                + utf8(" és necessari que es descarregui la darrera versió que trobarà a ") + shell::direccionWebAgencia();
            return 0;
        }
        if (r.palabra == QLatin1String("acceso")) {
            ultimoError() = utf8("Vosté no està autoritzat per a usar aquest servei.");
            return 0;
        }
        // Only "OK" followed by an acceptable code is granted. Any other answer shows the whole
        // trimmed body.
        if (r.palabra != QLatin1String("OK") || !CodigoAceptable(r.resto)) {
            ultimoError() = utf8("S'ha produït el següent error:.") + r.cuerpo;
            return 0;
        }
        // Granted: from here on the code is the document's, even when storing it fails.
        resultado = 1;
        const QString codigo = r.resto;
        // The code is written twice: into the open form's header, and into the stored document
        // that is then saved. The form gets the stored document's new hash, so its saved state
        // matches the file.
        fd::TXMLCabeceraType abierto = form.Raiz().Get_Cabecera();
        abierto.Set_CodigoZEVEZ(codigo);
        abierto.Set_Estado(form::kEstadoPresentada);
        form.SetHashGuardado(AnotarCodigo(fd::GetSolicitud(p.documento), codigo));
        fd::saveEncryptedDocument(p.documento, p.ruta);
    } catch (const std::exception &e) {
        ultimoError() = textoExcepcion(e);
    }
    return resultado;
}

void EnviarDatos(form::TFPIC &form)
{
    bool aceptada = false;
    try {
        Preparacion p;
        QString codigo;
        {
            // The wait indicator covers preparing and packaging only. It ends with this block,
            // before the connection starts.
            form::EsperaFormulario espera(form, utf8("Processant abans de l'enviament"));
            preparar(form, p, false);
            codigo = fd::GetSolicitud(p.documento).Get_Cabecera().Get_CodigoZEVEZ();
            FuenteEnvio &fuente = fuenteEnvio();
            const QByteArray exportacion = fuente.GenerarXML(form);
            const QByteArray paquete = fuente.PaqueteComprimido(form, codigo, exportacion);
            p.peticion.Parametros = camposIdentidad();
            // `xml` carries the package in Base64, and `comprobacion` carries the MD5 of the same
            // package bytes, which lets the server check what it got.
            p.peticion.Parametros << QStringLiteral("codZEVEZ=") + codigo
                                  << QString::fromLatin1("xml=" + StreamB64Alt(paquete))
                                  << QStringLiteral("comprobacion=") + TCrypto().HashMD5Stream(paquete);
        }
        asignarProxy(p);
        // The data exchange uses `kTimeoutEnvioSegundos` for the receive time-out instead of the
        // default.
        p.peticion.TimeoutRecepcion = kTimeoutEnvioSegundos;

        TFSocket::EjecutarConexion(p.peticion, 3, QStringLiteral("cat"), &form);
        if (!p.peticion.CodigoError.isEmpty() || !p.peticion.Respuesta) {
            ultimoError() = textoFallo(p.peticion);
            return;
        }
        ultimoError().clear();
        const Respuesta r = LeerRespuesta(*p.peticion.Respuesta);
        if (r.palabra == QLatin1String("version")) {
            ultimoError() = utf8("Vostè té instal·lada la versió ") + id::GetVersion()
                + utf8(" és necessari que es descarregui la darrera versió en ") + shell::direccionWebAgencia();
        } else if (r.palabra == QLatin1String("acceso")) {
            ultimoError() = utf8("Vostè no està autoritzat per a usar aquest servei. Vostè ha de posar-se en contacte "
                              "amb l'administrador, perquè li doni permís d'accés");
        } else if (r.palabra == QLatin1String("HASHROIN")) {
            ultimoError() = utf8("Error al comprovar les dades amb el servidor, hi ha hagut una fallada quan s'estaven "
                              "enviant les dades, per favor, torni a internar-lo més tard.");
        } else if (r.palabra == QLatin1String("DECATEGORIA")) {
            // `aceptada` is set first, so a failure while showing the code, locking or saving is
            // reported to the user by the handler below. `ultimoError` stays empty on this path.
            aceptada = true;
            form::MostrarCodigo(form, codigo);
            form::BloquearFormulario(form);
            form.SetEstado(form::kEstadoPresentada);
            form.GuardarSolicitud();
            prompter().info(utf8("Sol·licitud enviada amb èxit, ara pot imprimir la sol·licitud."));
        } else {
            // Any other word shows the whole trimmed body after the generic message.
            ultimoError() = utf8("Error al contactar amb el servidor, si us plau intenteu-ho més tard. Error: ") + r.cuerpo;
        }
    } catch (const std::exception &e) {
        ultimoError() = textoExcepcion(e);
        // The agency has the application: a document that could not be saved as presented must
        // not pass for saved.
        if (aceptada)
            prompter().error(utf8("S'ha produït el següent error: ") + ultimoError());
    }
}

} // namespace vv::submission
