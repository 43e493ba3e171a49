#include "annex/pipeline.h"

#include "annex/pdf/libpdf.h"
#include "annex/tforms.h"
#include "core/atomicfile.h"
#include "core/carpeta.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/herramientasjava.h"
#include "core/memoria.h"
#include "core/processrunner.h"
#include "core/prompter.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/carpetadocumento.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <locale.h>
#include <optional>
#include <unistd.h>

namespace vv::annex {

namespace {

const QString kPdfConvCp = QStringLiteral(
    ".:pdfConv.jar:XMLConv.jar:iText-2.0.8.jar:ss_css2.jar:jdom.jar:xercesImpl.jar:xml-apis.jar:"
    "saxpath.jar:jaxen-core.jar:jaxen-jdom.jar");
const QString kPaginaCp = QStringLiteral(".:PaginaZEVEZ.jar:XMLConv.jar:iText-2.0.8.jar:ss_css2.jar");

// A tool that runs longer than this is taken for hung and stopped.
constexpr int kLimiteHerramientaMs = 10 * 60 * 1000;

// Far more than the converter's answer takes: a work folder with less room could not hold it.
constexpr qint64 kHolguraRespuesta = 64 * 1024;

QString sinSeparadorFinal(QString carpeta)
{
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/')))
        carpeta.chop(1);
    return carpeta;
}

// Removes the file or link `nombre` of `carpeta` (a link itself); true when nothing is left at
// the name, also when the folder could not be opened (then nothing of it was made).
bool borrarEn(const Carpeta &carpeta, const QString &nombre)
{
    return !carpeta.abierta() || carpeta.borrar(nombre);
}

// Deletes the registered work files when the run ends, in registration order, each by its name
// inside the folder the run opened (which outlives this).
class FicherosTrabajo {
public:
    ~FicherosTrabajo()
    {
        for (const auto &[carpeta, nombre] : m_ficheros)
            borrarEn(*carpeta, nombre);
    }
    void registrar(const Carpeta &carpeta, const QString &nombre) { m_ficheros.append({&carpeta, nombre}); }

private:
    QList<std::pair<const Carpeta *, QString>> m_ficheros;
};

// The work files hold the document's data in plain: readable by their owner only.
void escribir(const QString &ruta, const QByteArray &bytes)
{
    writeOwnerOnlyFile(ruta, bytes);
}

std::optional<XmlDocument> CargarComApp(const QString &ruta)
{
    try {
        return LeerComApp(LeerFichero(ruta));
    } catch (const VvError &) {
        return std::nullopt;
    }
}

// Options of the JVM that runs a tool, passed to the launcher beside the command line, which
// stays as it is. The tools are short headless runs: the quick compiler alone starts them
// sooner, and compiling only the methods run thrice as often as by default spares it a third
// of its work (the compiler took a third of the tools' processor time) at no cost in time.
// The runtime's legacy locale data loads in half the time of the default, and iText only
// formats with it a date that it throws away. The converter's XML and layout classes of the
// runtime come from the archive the build lays beside the tools, when it is there (named
// relative to the working folder, the Java folder, so no path needs quoting); the two PDF
// tools load little beyond the runtime's default archive and start sooner with that smaller
// one. The converter holds one page at a time: a small young generation reuses its memory
// instead of touching fresh pages (the PDF tools hold the whole document and keep the
// default).
QString opcionesHerramienta(HerramientaJava herramienta, const QString &carpetaJava)
{
    QString o = QStringLiteral("-XX:TieredStopAtLevel=1 -XX:CompileThresholdScaling=3 -XX:+UseSerialGC "
                               "-Djava.awt.headless=true -Djava.locale.providers=COMPAT");
    if (herramienta == HerramientaJava::PdfConv) {
        o += QStringLiteral(" -Xmn16m");
        if (QFileInfo::exists(carpetaJava + QStringLiteral("/herramientas.jsa")))
            o += QStringLiteral(" -XX:SharedArchiveFile=herramientas.jsa");
    }
    return o;
}

ProcessRequest peticion(const QString &java, HerramientaJava herramienta, const ParametrosJava &p)
{
    ProcessRequest r;
    r.program = java;
    r.arguments = argumentosJava(herramienta, p);
    r.workingFolder = p.carpetaJava;
    r.hidden = true;
    r.timeoutMs = kLimiteHerramientaMs;
    r.environment << entornoJava(opcionesHerramienta(herramienta, p.carpetaJava));
    return r;
}

// The header and footer templates the program fills for the stamper, in the Java folder.
const char *const kPlantillasCabecera[] = {"ini", "par", "imp"};

QString plantillaCabecera(const QString &carpetaJava, const char *t)
{
    return carpetaJava + QStringLiteral("/xml_p_%1_codigo.xtf").arg(QLatin1String(t));
}

// The files the tools read that no run writes, checked before any of them starts: their
// archives, the class data archive, the header and footer templates (the draft's too).
void comprobarEntradas(const ParametrosJava &p)
{
    comprobarArchivosJava(p.carpetaJava);
    // Named to the runtime only when it leads to something (opcionesHerramienta).
    const QString clases = p.carpetaJava + QStringLiteral("/herramientas.jsa");
    if (QFileInfo::exists(clases))
        comprobarLecturaHerramienta(clases);
    for (const char *t : kPlantillasCabecera)
        comprobarPlantillaCabecera(plantillaCabecera(p.carpetaJava, t));
    if (p.borrador)
        comprobarPlantillaCabecera(p.carpetaJava + QStringLiteral("/xml_borrador.xtf"));
}

// What each tool does, for the text of one stopped at its limit.
QString queHace(HerramientaJava herramienta)
{
    switch (herramienta) {
    case HerramientaJava::PdfConv:
        return QString::fromUtf8("La conversió de les pàgines de l'annex a PDF");
    case HerramientaJava::PdfMerge:
        return QString::fromUtf8("La unió de les pàgines de l'annex");
    case HerramientaJava::PostProcesoCabsPies:
        return QString::fromUtf8("La posada de capçaleres i peus a les pàgines de l'annex");
    }
    return {};
}

// Lets a tool go and waits for it; one stopped at its limit is said to be so.
void correr(ProgramaPreparado &herramienta, HerramientaJava cual)
{
    try {
        herramienta.continuar();
    } catch (const TiempoAgotado &e) {
        throw VvError(queHace(cual) + QStringLiteral(" no ha acabat en ") + duracionEnPalabras(e.limiteMs())
                          + QStringLiteral(" i s'ha aturat."),
                      e.detail());
    }
}

// Why no file can be made beside `salida`, in Catalan; empty when one can.
QString causaCarpetaSalida(const QString &salida)
{
    const int errnum = pruebaEscritura(salida);
    return errnum == 0 ? QString() : causaFallo(errnum, salida, OperacionFichero::Escribir);
}

// The tool's text for an output it cannot write names a file in use; where the cause is
// another (the folder refuses writing), that cause follows it.
[[noreturn]] void sinAcceso(const QString &salida, const QString &causa)
{
    const QString texto = textoSinAcceso(salida);
    throw VvError(causa.isEmpty() ? texto : texto + QLatin1Char('\n') + causa, causa);
}

// The system's words for a full disk that `texto` holds, as the tools (in Java, after the names
// of its exceptions) and the PDF library say a failed write, in the user's locale or in the C
// one: the pattern that finds them, and their error number.
std::optional<std::pair<QRegularExpression, int>> palabrasDiscoPle(const QString &texto)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    for (const int errnum : {ENOSPC, EDQUOT}) {
        QStringList palabras{QString::fromLocal8Bit(std::strerror(errnum))};
        if (c)
            palabras << QString::fromLocal8Bit(strerror_l(errnum, c));
        for (const QString &p : palabras) {
            if (p.isEmpty())
                continue;
            QRegularExpression sistema(QStringLiteral("(?:[\\w$.]*(?:Exception|Error|Converter)\\w*: )*")
                                       + QRegularExpression::escape(p));
            if (texto.contains(sistema))
                return std::make_pair(std::move(sistema), errnum);
        }
    }
    return std::nullopt;
}

// Whether the disk of `ruta`'s folder has less room than `bytes`.
bool sinEspacio(const QString &ruta, qint64 bytes)
{
    const QStorageInfo disco(QFileInfo(ruta).absolutePath());
    return disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < bytes;
}

// A run's one way of deciding that a step failed for a full disk, and of saying so in Catalan,
// naming the folder of `ruta`, the file that step writes. The output is the user's own file and
// is named as well; a work file never is.
class DiscoPle {
public:
    explicit DiscoPle(QString salida) : m_salida(std::move(salida)) {}

    // The step failed with `texto`: it holds the system's words for a full disk, or, with
    // `necesario` given (the step could not even write its reason), ruta's disk has less room
    // than that many bytes.
    bool lleno(const QString &texto, const QString &ruta, qint64 necesario = 0) const
    {
        return palabrasDiscoPle(texto) || (necesario > 0 && sinEspacio(ruta, necesario));
    }
    // The failure to show: `texto` with the Catalan cause in place of the system's words, or the
    // full disk alone when the text holds nothing else (or not those words).
    VvError error(const QString &texto, const QString &ruta) const
    {
        const auto palabras = palabrasDiscoPle(texto);
        if (!palabras || texto.trimmed().remove(palabras->first).isEmpty())
            return sinLugar(ruta, palabras ? palabras->second : ENOSPC);
        return VvError(QString(texto).replace(palabras->first,
                                              causaFallo(palabras->second, ruta, OperacionFichero::Escribir)));
    }
    void comprobar(const QString &texto, const QString &ruta, qint64 necesario = 0) const
    {
        if (lleno(texto, ruta, necesario))
            throw error(texto, ruta);
    }

private:
    VvError sinLugar(const QString &ruta, int errnum) const
    {
        if (ruta == m_salida)
            return errorFichero(ruta, errnum, OperacionFichero::Escribir);
        return VvError(causaFallo(errnum, ruta, OperacionFichero::Escribir));
    }

    QString m_salida;
};

// The text a tool left in its error file `nombre` of `carpeta`, which is deleted; empty when it
// left none.
QString textoDeError(const Carpeta &carpeta, const QString &nombre)
{
    if (!carpeta.abierta() || !carpeta.entrada(nombre))
        return {};
    const QByteArray contenido = carpeta.leer(nombre);
    carpeta.borrar(nombre);
    return contenido.trimmed().isEmpty() ? QString() : cp1252::decode(contenido);
}

qint64 tamanoTotal(const QStringList &ficheros)
{
    qint64 total = 0;
    for (const QString &f : ficheros)
        total += QFileInfo(f).size();
    return total;
}

// Work files a base name leaves in the work folder.
QRegularExpression trabajoDe(const QString &base, bool patron = false)
{
    return QRegularExpression(QLatin1Char('^') + (patron ? base : QRegularExpression::escape(base))
                              + QStringLiteral("(temp[0-9]+\\.(xml|pdf)|tempTotal\\.pdf(\\.txt)?|comunicacion\\.xml)(\\.part)?$"));
}

} // namespace

std::optional<XmlDocument> LeerComApp(const QByteArray &texto)
{
    try {
        return XmlDocument::parse(texto);
    } catch (const VvError &) {
        return std::nullopt;
    }
}

std::optional<QString> ResultadoComApp(const std::optional<XmlDocument> &respuesta)
{
    if (!respuesta || !respuesta->root())
        throw VvError(QStringLiteral("El convertidor de pàgines no ha donat cap resposta."));
    const XmlElement *r = respuesta->root()->find(QStringLiteral("response"));
    const XmlElement *estado = r ? r->find(QStringLiteral("state")) : nullptr;
    const XmlElement *error = r ? r->find(QStringLiteral("error")) : nullptr;
    const XmlElement *codigo = error ? error->find(QStringLiteral("code")) : nullptr;
    const XmlElement *descripcion = error ? error->find(QStringLiteral("description")) : nullptr;
    const QString textoEstado = estado ? estado->text() : QString();
    const QString textoDescripcion = descripcion ? descripcion->text() : QString();
    if (textoEstado == QLatin1String("1") && codigo && codigo->text() == QLatin1String("0"))
        return textoDescripcion;
    if (textoEstado != QLatin1String("0"))
        throw VvError(textoDescripcion);
    return std::nullopt;
}

QStringList argumentosJava(HerramientaJava herramienta, const ParametrosJava &p)
{
    const QString comodin = p.carpetaJava + QStringLiteral("/*");
    switch (herramienta) {
    case HerramientaJava::PdfConv:
        return {p.memoria, QStringLiteral("-cp"), kPdfConvCp + QLatin1Char(':') + comodin,
                QStringLiteral("pdfConv"),
                p.carpetaJava + QStringLiteral("/temporals/") + p.base + QStringLiteral("comunicacion.xml"),
                p.fuentes};
    case HerramientaJava::PdfMerge:
        return {p.memoria, QStringLiteral("-cp"), kPaginaCp + QLatin1Char(':') + comodin,
                QStringLiteral("zenda/conversores/paginacionpdf/PdfMerge"),
                p.carpetaJava + QStringLiteral("/temporals"), p.fusionado};
    case HerramientaJava::PostProcesoCabsPies:
        return {p.memoria, QStringLiteral("-cp"), kPaginaCp + QLatin1Char(':') + comodin,
                QStringLiteral("zenda/conversores/paginacionpdf/PostProcesoCabsPies"),
                p.borrador ? QStringLiteral("xml_borrador.xtf") : QString(),
                QString(), QString(), QString(),
                QStringLiteral("ini_t.xtf"), QStringLiteral("par_t.xtf"), QStringLiteral("imp_t.xtf"),
                QStringLiteral("2.5"), QStringLiteral("1"), QStringLiteral("0"),
                p.fusionado, p.salida, p.fuentes};
    }
    return {};
}

QString opcionMemoria(double memoriaFisicaKB)
{
    if (!(memoriaFisicaKB > 0))
        return QStringLiteral("-Xmx64M");
    const qint64 mb = qint64(memoriaFisicaKB / 1024);
    if (mb < 384)
        return QStringLiteral("-Xmx%1M").arg(mb);
    return QStringLiteral("-Xmx384M");
}

void ReemplazarEnFichero(const QString &origen, const QString &destino, const QString &marca,
                         const QString &valor)
{
    QByteArray texto;
    try {
        texto = readWholeFile(origen, kLimitePlantillaCabecera);
    } catch (const FicheroDesmesurado &) {
        throw VvError(textoPlantillaMalmesa(origen), textoPlantillaMalmesa(origen));
    } catch (const VvError &e) {
        throw ambCausa(QStringLiteral("Error leyendo archivo: ") + origen, e.detail());
    }
    texto.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lineas = texto.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    const QByteArray m = cp1252::encode(marca), v = cp1252::encode(valor);
    QByteArray salida;
    for (QByteArray &l : lineas)
        salida += l.replace(m, v) + "\r\n";
    escribir(destino, salida);
}

void LimpiarTrabajoInterrumpido(const QString &carpetaJava, const QString &carpetaPdf)
{
    const QString J = sinSeparadorFinal(carpetaJava);
    const Carpeta java = Carpeta::abrir(J, Enlaces::Seguir);
    const Carpeta temporales = Carpeta::abrir(J + QStringLiteral("/temporals"), Enlaces::Seguir);
    const Carpeta pdf = Carpeta::abrir(sinSeparadorFinal(carpetaPdf), Enlaces::Seguir);
    const QRegularExpression trabajo = trabajoDe(QStringLiteral(".*"), true);
    if (temporales.abierta())
        for (const QString &f : temporales.nombres().value_or(QStringList()))
            if (trabajo.match(f).hasMatch())
                temporales.borrar(f);
    for (const char *t : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
        borrarEn(java, QLatin1String(t));
    if (pdf.abierta())
        for (const QString &f : pdf.nombres().value_or(QStringList()))
            if (f.endsWith(QLatin1String(".pdf.part")))
                pdf.borrar(f);
}

HerramientasPreparadas::~HerramientasPreparadas() = default;

bool HerramientasPreparadas::sirvenPara(const QString &programa, const ParametrosJava &p) const
{
    return java == programa && parametros == p;
}

ParametrosJava ParametrosDe(const QString &carpetaJava, const QString &salidaDada, bool borrador)
{
    const QString salida = QDir::fromNativeSeparators(salidaDada);
    const QString nombreSalida = QFileInfo(salida).fileName();
    const int punto = nombreSalida.indexOf(QLatin1Char('.'));
    ParametrosJava p;
    p.carpetaJava = sinSeparadorFinal(carpetaJava);
    p.memoria = opcionMemoria(MemoriaFisicaKB());
    p.base = punto < 0 ? nombreSalida : nombreSalida.left(punto);
    p.fusionado = p.carpetaJava + QStringLiteral("/temporals/") + p.base + QStringLiteral("tempTotal.pdf");
    p.salida = salida;
    p.fuentes = DirectorioFuentes();
    p.borrador = borrador;
    return p;
}

std::unique_ptr<HerramientasPreparadas> PrepararHerramientas(const QString &java, const QString &carpetaJava,
                                                             const QString &salida, bool borrador)
{
    auto h = std::make_unique<HerramientasPreparadas>();
    h->java = java;
    h->parametros = ParametrosDe(carpetaJava, salida, borrador);
    comprobarEntradas(h->parametros);
    h->conv = processRunner().preparar(peticion(java, HerramientaJava::PdfConv, h->parametros));
    h->merge = processRunner().preparar(peticion(java, HerramientaJava::PdfMerge, h->parametros));
    h->post = processRunner().preparar(peticion(java, HerramientaJava::PostProcesoCabsPies, h->parametros));
    return h;
}

QString textoSinAcceso(const QString &salida)
{
    return QStringLiteral("Comprovi que l'arxiu\r'") + salida + QStringLiteral("'\rno estiga sent utilitzat.");
}

} // namespace vv::annex

using namespace vv;
using namespace vv::annex;

namespace {

// One run of generarPDF, in its steps. Its work files are named and registered before the first
// tool runs and removed when the run ends, whatever the way.
class CorridaPDF {
public:
    CorridaPDF(const TXMLTFORMS &paquete, const ParametrosJava &p)
        : m_paquete(paquete), m_p(p), m_temporales(p.carpetaJava + QStringLiteral("/temporals/")),
          m_comunicacion(m_temporales + p.base + QStringLiteral("comunicacion.xml")),
          m_errorFusion(p.fusionado + QStringLiteral(".txt")),
          m_disco(p.salida), m_cJava(Carpeta::abrir(p.carpetaJava, Enlaces::Seguir)),
          m_cTemporales(Carpeta::abrir(p.carpetaJava + QStringLiteral("/temporals"), Enlaces::Seguir)),
          m_cPdf(Carpeta::abrir(QFileInfo(p.salida).path(), Enlaces::Seguir)),
          m_nombreSalida(QFileInfo(p.salida).fileName())
    {
        for (int i = 0; i < m_paquete.numDocumentos(); ++i) {
            const QString nn = i < 10 ? QStringLiteral("0") + QString::number(i) : QString::number(i);
            m_nombresPaginas << p.base + QStringLiteral("temp") + nn;
            m_paginas << m_temporales + m_nombresPaginas.last();
        }
    }

    // Leftovers of an earlier run of this base name are never merged into this one, and the
    // output goes first: a run that makes none can never show an older PDF.
    void prepararTrabajo()
    {
        const QRegularExpression viejo = trabajoDe(m_p.base);
        if (m_cTemporales.abierta())
            for (const QString &f : m_cTemporales.nombres().value_or(QStringList()))
                if (viejo.match(f).hasMatch())
                    m_cTemporales.borrar(f);

        const QString comunicacion = QFileInfo(m_comunicacion).fileName();
        const QString fusionado = QFileInfo(m_p.fusionado).fileName();
        for (const QString &pagina : m_nombresPaginas)
            for (const char *ext : {".xml", ".pdf", ".pdf.part"})
                m_trabajo.registrar(m_cTemporales, pagina + QLatin1String(ext));
        for (const QString &f : {comunicacion, comunicacion + QStringLiteral(".part"), fusionado,
                                 fusionado + QStringLiteral(".part"), fusionado + QStringLiteral(".txt")})
            m_trabajo.registrar(m_cTemporales, f);
        for (const char *t : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
            m_trabajo.registrar(m_cJava, QLatin1String(t));
        m_trabajo.registrar(m_cPdf, m_nombreSalida + QStringLiteral(".part"));

        // The tools create what they write new; whatever stands at those names (a link, which
        // would have them write where it leads, a pipe, a file an earlier run left) goes first.
        for (const QString &pagina : m_nombresPaginas)
            liberar(m_cTemporales, pagina + QStringLiteral(".pdf.part"));
        for (const QString &f : {comunicacion + QStringLiteral(".part"), fusionado + QStringLiteral(".part"),
                                 fusionado + QStringLiteral(".txt")})
            liberar(m_cTemporales, f);
        // Beside the output, what cannot be removed is left to the stamper, which makes its files
        // new as well and refuses with the text that names the output.
        for (const QString &f : {m_nombreSalida + QStringLiteral(".part"), m_nombreSalida + QStringLiteral(".txt")})
            borrarEn(m_cPdf, f);
        if (!borrarEn(m_cPdf, m_nombreSalida))
            sinAcceso(m_p.salida, causaFallo(errno, m_p.salida, OperacionFichero::Escribir));
    }

    // The pages and the exchange file that lists them; the converter makes a PDF of each page
    // and answers in the exchange file. Its notice, if any, is shown.
    void convertirPaginas(ProgramaPreparado &conversor)
    {
        XmlDocument comando;
        XmlElement &comApp = comando.setRoot(QStringLiteral("comApp"));
        for (int i = 0; i < m_paquete.numDocumentos(); ++i) {
            escribirTrabajo(m_paginas[i] + QStringLiteral(".xml"),
                            QByteArray(R"(<?xml version="1.0" encoding="windows-1252"?>)") + "\r\n"
                                + m_paquete.xmlDocumento(i));
            comApp.child(QStringLiteral("workPaths")).child(QStringLiteral("inFiles"))
                .appendChild(QStringLiteral("inFile")).setText(m_paginas[i] + QStringLiteral(".xml"));
        }
        escribirTrabajo(m_comunicacion, comando.toBytes());

        correr(conversor, HerramientaJava::PdfConv);
        std::optional<QString> aviso;
        try {
            aviso = ResultadoComApp(CargarComApp(m_comunicacion));
        } catch (const VvError &e) {
            // Its answer takes far less than this: with less room, it could not write even that.
            m_disco.comprobar(e.text(), m_comunicacion, kHolguraRespuesta);
            throw;
        }
        if (aviso)
            prompter().info(*aviso);
    }

    // The merger joins the pages' PDFs into one file. Its refusal stops the run with its cause:
    // the header/footer pass would only find no pages.
    void unirPaginas(ProgramaPreparado &fusion)
    {
        // The pages the converter made, which the merger reads; one it did not make is not read.
        for (const QString &pagina : m_paginas)
            if (hayEntrada(pagina + QStringLiteral(".pdf")))
                comprobarLecturaHerramienta(pagina + QStringLiteral(".pdf"));
        correr(fusion, HerramientaJava::PdfMerge);
        if (const QString error = textoDeError(m_cTemporales, QFileInfo(m_errorFusion).fileName()); !error.isEmpty()) {
            m_disco.comprobar(error, m_p.fusionado);
            throw VvError(error);
        }
        if (!QFileInfo(m_p.fusionado).isFile()) {
            // Not even its reason written: it needed room for the pages.
            QStringList pdfs;
            for (const QString &pagina : m_paginas)
                pdfs << pagina + QStringLiteral(".pdf");
            m_disco.comprobar({}, m_p.fusionado, tamanoTotal(pdfs));
            throw VvError(QStringLiteral("No s'ha pogut generar el fitxer de pàgines unides."));
        }
    }

    // The header and footer templates get the control code, and the last pass stamps them on
    // the joined pages into the output.
    void estamparCabecerasYPies(ProgramaPreparado &estampado, const QString &textoCodigo)
    {
        const QString &J = m_p.carpetaJava;
        for (const char *t : kPlantillasCabecera)
            ReemplazarEnFichero(plantillaCabecera(J, t), J + QStringLiteral("/%1_t.xtf").arg(QLatin1String(t)),
                                QStringLiteral("#codigoZEVEZ#"), textoCodigo);

        comprobarLecturaHerramienta(m_p.fusionado);
        correr(estampado, HerramientaJava::PostProcesoCabsPies);
        const QString &salida = m_p.salida;
        if (const QString error = textoDeError(m_cPdf, m_nombreSalida + QStringLiteral(".txt")); !error.isEmpty()) {
            if (error.contains(QLatin1String("El proceso no tiene acceso")))
                sinAcceso(salida, causaCarpetaSalida(salida));
            m_disco.comprobar(error, salida);
            throw VvError(error);
        }
        if (!QFileInfo(salida).isFile()) {
            // Not even its reason written: the output's folder refuses writing, or it needed
            // room for the stamped pages.
            if (const QString causa = causaCarpetaSalida(salida); !causa.isEmpty())
                sinAcceso(salida, causa);
            m_disco.comprobar({}, salida, QFileInfo(m_p.fusionado).size());
            throw VvError(QStringLiteral("No s'ha pogut generar el fitxer PDF '") + salida + QStringLiteral("'."));
        }
    }

    // The package's PDF attachments, appended to the output.
    void adjuntarAnexosPdf()
    {
        const QString &salida = m_p.salida;
        for (int i = 0; i < m_paquete.numAnexos(); ++i) {
            const QString nombre = m_paquete.anexo(i)->nombre();
            if (!nombre.contains(QLatin1String(".pdf")) && !nombre.contains(QLatin1String(".PDF")))
                continue;
            std::optional<QByteArray> datos = m_paquete.streamAnexo(i);
            if (!datos)
                continue;
            QBuffer flujo(&*datos);
            flujo.open(QIODevice::ReadOnly);
            pdf::TLibPDF adjunto(flujo);
            pdf::TLibPDF documento(salida);
            documento.adjuntar(adjunto, 1, false);
            try {
                documento.generar(salida);
            } catch (const VvError &e) {
                // The PDF without its report is no annex: none is left.
                if (m_disco.lleno(e.text(), salida)) {
                    borrarEn(m_cPdf, m_nombreSalida);
                    throw m_disco.error({}, salida);
                }
                throw;
            }
        }
    }

private:
    // Removes whatever has the name `nombre` in `carpeta` (a link itself, never what it leads
    // to); refuses, naming it, what cannot be removed.
    static void liberar(const Carpeta &carpeta, const QString &nombre)
    {
        if (borrarEn(carpeta, nombre))
            return;
        const int errnum = errno;
        const QString ruta = carpeta.ruta(nombre);
        throw ambCausa(QString::fromUtf8("El nom '") + ruta
                           + QString::fromUtf8("', on s'ha d'escriure un fitxer de l'annex, està ocupat i no s'ha pogut alliberar."),
                       causaFallo(errnum, ruta, OperacionFichero::Escribir));
    }

    // A work file that cannot be written fails with its cause alone (its folder, a full disk):
    // the user never reads a work file's name.
    static void escribirTrabajo(const QString &ruta, const QByteArray &bytes)
    {
        try {
            escribir(ruta, bytes);
        } catch (const VvError &e) {
            if (e.detail().isEmpty())
                throw;
            throw VvError(QStringLiteral("No s'han pogut escriure els fitxers de treball de l'annex.\n") + e.detail(),
                          e.detail());
        }
    }

    const TXMLTFORMS &m_paquete;
    const ParametrosJava &m_p;
    const QString m_temporales, m_comunicacion, m_errorFusion;
    const DiscoPle m_disco;
    // The folders the run works in, opened once: every delete is by name inside them.
    const Carpeta m_cJava, m_cTemporales, m_cPdf;
    const QString m_nombreSalida;
    QStringList m_paginas;        // each page's work files without their ending
    QStringList m_nombresPaginas; // the same, names in the work folder
    FicherosTrabajo m_trabajo;
};

} // namespace

void TXMLTFORMS::generarPDF(const QString &java, const QString &carpetaJava, const QString &salidaDada,
                            bool adjuntarPdf, const QString &textoCodigo,
                            std::unique_ptr<HerramientasPreparadas> preparadas) const
{
    try {
        const ParametrosJava p = ParametrosDe(carpetaJava, salidaDada, textoCodigo.isEmpty());
        // The three tools, started ahead and each waiting for its turn: most of a tool's time
        // is the start of its JVM and the loading of its code, which so overlap the building
        // of the pages, the writing of their files and the tools before them. Each is told to
        // go once its input is written; an error on the way stops those still waiting,
        // untouched. Tools started for other values are stopped and started afresh.
        if (!preparadas || !preparadas->sirvenPara(java, p))
            preparadas = PrepararHerramientas(java, carpetaJava, salidaDada, p.borrador);

        CorridaPDF corrida(*this, p);
        corrida.prepararTrabajo();
        corrida.convertirPaginas(*preparadas->conv);
        corrida.unirPaginas(*preparadas->merge);
        corrida.estamparCabecerasYPies(*preparadas->post, textoCodigo);
        if (adjuntarPdf)
            corrida.adjuntarAnexosPdf();
    } catch (const VvError &e) {
        throw VvError(e.text());
    } catch (const std::exception &e) {
        throw VvError(QString::fromLocal8Bit(e.what()));
    }
}
