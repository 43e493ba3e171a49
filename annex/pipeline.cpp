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

// Archives only: a folder of classes on the path would run whatever class file stood there.
const QString kPdfConvCp = QStringLiteral(
    "pdfConv.jar:XMLConv.jar:iText-2.0.8.jar:ss_css2.jar:jdom.jar:xercesImpl.jar:xml-apis.jar:"
    "saxpath.jar:jaxen-core.jar:jaxen-jdom.jar");
const QString kPaginaCp = QStringLiteral("PaginaZEVEZ.jar:XMLConv.jar:iText-2.0.8.jar:ss_css2.jar");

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

// The work files hold the document's data in plain: readable by their owner only.
void escribir(const QString &ruta, const QByteArray &bytes)
{
    writeOwnerOnlyFile(ruta, bytes);
}

// The converter's answer, read back from the run's folder.
std::optional<XmlDocument> CargarComApp(const Carpeta &carpeta, const QString &nombre)
{
    try {
        return LeerComApp(carpeta.leer(nombre, kLimiteFicheroHerramienta));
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
// relative to the working folder, the run's folder, so no path needs quoting); the two PDF
// tools load little beyond the runtime's default archive and start sooner with that smaller
// one. The converter holds one page at a time: a small young generation reuses its memory
// instead of touching fresh pages (the PDF tools hold the whole document and keep the
// default).
const QString kArchivoClases = QStringLiteral("herramientas.jsa");

QString opcionesHerramienta(HerramientaJava herramienta, const CarpetaEjecucion &carpeta)
{
    QString o = QStringLiteral("-XX:TieredStopAtLevel=1 -XX:CompileThresholdScaling=3 -XX:+UseSerialGC "
                               "-Djava.awt.headless=true -Djava.locale.providers=COMPAT");
    if (herramienta == HerramientaJava::PdfConv) {
        o += QStringLiteral(" -Xmn16m");
        if (carpeta.carpeta().entrada(kArchivoClases))
            o += QStringLiteral(" -XX:SharedArchiveFile=") + kArchivoClases;
    }
    return o;
}

// A tool's start in the run's folder, entered through the folder the run opened.
ProcessRequest peticion(const QString &java, HerramientaJava herramienta, const ParametrosJava &p,
                        const CarpetaEjecucion &carpeta)
{
    ProcessRequest r;
    r.program = java;
    r.arguments = argumentosJava(herramienta, p);
    r.workingFolder = carpeta.ruta();
    r.carpetaTrabajoFd = carpeta.carpeta().fd();
    r.hidden = true;
    r.timeoutMs = kLimiteHerramientaMs;
    r.environment << entornoJava(opcionesHerramienta(herramienta, carpeta));
    return r;
}

// The header and footer templates the program fills for the stamper.
const char *const kPlantillasCabecera[] = {"ini", "par", "imp"};

QString plantillaCabecera(const char *t)
{
    return QStringLiteral("xml_p_%1_codigo.xtf").arg(QLatin1String(t));
}

// The files the tools read that no run writes, copied into the run's folder as they are checked,
// before any tool starts: their archives, the class data archive, the header and footer
// templates (the draft's too), each with the marks it must carry. The tools read those copies.
void copiarEntradas(const CarpetaEjecucion &carpeta, bool borrador)
{
    carpeta.copiarArchivosJava();
    // Named to the runtime only when it leads to something (opcionesHerramienta). It only makes
    // the start sooner: where there is no room for its copy, the tools go without it.
    if (carpeta.hayEnJava(kArchivoClases)) {
        try {
            carpeta.copiarDeJava(kArchivoClases);
        } catch (const ErrorCarpetaEjecucion &e) {
            if (e.errnum() != ENOSPC && e.errnum() != EDQUOT)
                throw;
        }
    }
    QStringList plantillas;
    for (const char *t : kPlantillasCabecera)
        plantillas << plantillaCabecera(t);
    if (borrador)
        plantillas << QStringLiteral("xml_borrador.xtf");
    for (const QString &plantilla : plantillas) {
        const QString ruta = carpeta.rutaJava(plantilla);
        QByteArray texto;
        try {
            carpeta.copiarDeJava(plantilla, kLimitePlantillaCabecera, &texto);
        } catch (const FicheroDesmesurado &) {
            throw VvError(textoPlantillaMalmesa(ruta), textoPlantillaMalmesa(ruta));
        }
        for (const MarcaPlantilla &m : marcasPlantillas())
            if (m.plantilla == plantilla && !texto.contains(m.marca))
                throw VvError(textoPlantillaSinMarca(ruta, m.que), textoPlantillaSinMarca(ruta, m.que));
    }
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

// The archive that holds each tool's code, in the Java folder.
QString archivoDe(HerramientaJava herramienta)
{
    return herramienta == HerramientaJava::PdfConv ? QStringLiteral("pdfConv.jar") : QStringLiteral("PaginaZEVEZ.jar");
}

// A tool that ended without its answer or its reason: which one, and its file, for the user
// (the runtime's own words, if any, are in English on the terminal only).
VvError sinRespuesta(HerramientaJava herramienta, int salida, const CarpetaEjecucion &carpeta)
{
    const QString fichero = carpeta.rutaJava(archivoDe(herramienta));
    const QString como = salida == 0 ? QString::fromUtf8("ha acabat sense donar cap resposta")
                                     : QString::fromUtf8("ha acabat amb un error (codi %1) sense dir-ne la causa").arg(salida);
    return VvError(queHace(herramienta) + QString::fromUtf8(" no s'ha pogut fer: l'eina Java del fitxer \"") + fichero
                   + QStringLiteral("\" ") + como
                   + QString::fromUtf8(". Pot ser que el fitxer estigui malmès: torneu a instal·lar el programa."));
}

// Lets a tool go and waits for it; one stopped at its limit is said to be so. Its exit code.
int correr(ProgramaPreparado &herramienta, HerramientaJava cual)
{
    try {
        return herramienta.continuar();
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
                QStringLiteral("pdfConv"), p.carpetaJava + QLatin1Char('/') + p.base + QStringLiteral("comunicacion.xml"),
                p.fuentes};
    case HerramientaJava::PdfMerge:
        return {p.memoria, QStringLiteral("-cp"), kPaginaCp + QLatin1Char(':') + comodin,
                QStringLiteral("zenda/conversores/paginacionpdf/PdfMerge"), p.carpetaJava, p.fusionado};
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

void LimpiarTrabajoInterrumpido(const QString &carpetaJava)
{
    LimpiarEjecucionesInterrumpidas(carpetaJava);
}

const QList<MarcaPlantilla> &marcasPlantillas()
{
    static const QList<MarcaPlantilla> k = [] {
        QList<MarcaPlantilla> r;
        for (const char *t : kPlantillasCabecera) {
            r.append({plantillaCabecera(t), "#codigoZEVEZ#", QString::fromUtf8("el lloc del codi de control (#codigoZEVEZ#)"), false});
            r.append({plantillaCabecera(t), "{page}", QString::fromUtf8("la numeració de les pàgines ({page})"), false});
        }
        r.append({QStringLiteral("xml_borrador.xtf"), "mark=ESBORRANY",
                  QString::fromUtf8("la marca d'esborrany (mark=ESBORRANY)"), true});
        return r;
    }();
    return k;
}

QString textoPlantillaSinMarca(const QString &ruta, const QString &que)
{
    return QString::fromUtf8("La plantilla de capçaleres i peus de pàgina \"") + ruta
        + QString::fromUtf8("\" està malmesa: li falta ") + que + QLatin1Char('.');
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
    p.fusionado = p.carpetaJava + QLatin1Char('/') + p.base + QStringLiteral("tempTotal.pdf");
    p.salida = salida;
    p.fuentes = DirectorioFuentes();
    p.borrador = borrador;
    return p;
}

ParametrosJava ParametrosEn(const ParametrosJava &p, const QString &carpeta)
{
    ParametrosJava r = p;
    r.carpetaJava = carpeta;
    r.fusionado = carpeta + QLatin1Char('/') + p.base + QStringLiteral("tempTotal.pdf");
    r.salida = carpeta + QLatin1Char('/') + QFileInfo(p.salida).fileName();
    return r;
}

std::unique_ptr<HerramientasPreparadas> PrepararHerramientas(const QString &java, const QString &carpetaJava,
                                                             const QString &salida, bool borrador)
{
    auto h = std::make_unique<HerramientasPreparadas>();
    h->java = java;
    h->parametros = ParametrosDe(carpetaJava, salida, borrador);
    try {
        h->carpeta = std::make_unique<CarpetaEjecucion>(h->parametros.carpetaJava);
        copiarEntradas(*h->carpeta, borrador);
    } catch (const ErrorCarpetaEjecucion &e) {
        throw VvError(QStringLiteral("No s'han pogut escriure els fitxers de treball de l'annex.\n") + e.detail(), e.detail());
    }
    h->enCarpeta = ParametrosEn(h->parametros, h->carpeta->ruta());
    const CarpetaEjecucion &c = *h->carpeta;
    h->conv = processRunner().preparar(peticion(java, HerramientaJava::PdfConv, h->enCarpeta, c));
    h->merge = processRunner().preparar(peticion(java, HerramientaJava::PdfMerge, h->enCarpeta, c));
    h->post = processRunner().preparar(peticion(java, HerramientaJava::PostProcesoCabsPies, h->enCarpeta, c));
    return h;
}

QString textoSinAcceso(const QString &salida)
{
    return QStringLiteral("Comprovi que l'arxiu\r\"") + salida + QStringLiteral("\"\rno estiga sent utilitzat.");
}

} // namespace vv::annex

using namespace vv;
using namespace vv::annex;

namespace {

// One run of generarPDF, in its steps, in the run's own folder: the tools read and write only
// there, and the output is put in its place beside the user's files at the end.
class CorridaPDF {
public:
    CorridaPDF(const TXMLTFORMS &paquete, const HerramientasPreparadas &h)
        : m_paquete(paquete), m_c(*h.carpeta), m_t(m_c.carpeta()), m_p(h.parametros), m_r(h.enCarpeta),
          m_comunicacion(m_p.base + QStringLiteral("comunicacion.xml")),
          m_fusionado(QFileInfo(m_r.fusionado).fileName()), m_disco(m_p.salida),
          m_cPdf(Carpeta::abrir(QFileInfo(m_p.salida).path(), Enlaces::Seguir)),
          m_nombreSalida(QFileInfo(m_p.salida).fileName())
    {
        for (int i = 0; i < m_paquete.numDocumentos(); ++i) {
            const QString nn = i < 10 ? QStringLiteral("0") + QString::number(i) : QString::number(i);
            m_paginas << m_p.base + QStringLiteral("temp") + nn;
        }
    }

    // The output goes first: a run that makes none can never show an older PDF. A folder that
    // takes no file is said before any tool works for it.
    void prepararTrabajo()
    {
        if (!borrarEn(m_cPdf, m_nombreSalida))
            sinAcceso(m_p.salida, causaFallo(errno, m_p.salida, OperacionFichero::Escribir));
        if (const QString causa = causaCarpetaSalida(m_p.salida); !causa.isEmpty())
            sinAcceso(m_p.salida, causa);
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
                .appendChild(QStringLiteral("inFile")).setText(m_c.ruta(m_paginas[i] + QStringLiteral(".xml")));
        }
        escribirTrabajo(m_comunicacion, comando.toBytes());

        const int salida = correr(conversor, HerramientaJava::PdfConv);
        const std::optional<XmlDocument> respuesta = CargarComApp(m_t, m_comunicacion);
        const bool contesto = respuesta && respuesta->root() && respuesta->root()->find(QStringLiteral("response"));
        if (!contesto && salida != 0)
            throw sinRespuesta(HerramientaJava::PdfConv, salida, m_c);
        std::optional<QString> aviso;
        try {
            aviso = ResultadoComApp(respuesta);
        } catch (const VvError &e) {
            // Its answer takes far less than this: with less room, it could not write even that.
            m_disco.comprobar(e.text(), m_c.rutaTrabajo() + QLatin1Char('/') + m_comunicacion, kHolguraRespuesta);
            if (e.text().trimmed().isEmpty())
                throw sinRespuesta(HerramientaJava::PdfConv, salida, m_c);
            throw;
        }
        if (aviso)
            prompter().info(*aviso);
    }

    // The merger joins the pages' PDFs into one file. Its refusal stops the run with its cause:
    // the header/footer pass would only find no pages.
    void unirPaginas(ProgramaPreparado &fusion)
    {
        const int salida = correr(fusion, HerramientaJava::PdfMerge);
        if (const QString error = textoDeError(m_t, m_fusionado + QStringLiteral(".txt")); !error.isEmpty()) {
            m_disco.comprobar(error, visible(m_fusionado));
            throw VvError(error);
        }
        if (!esFichero(m_fusionado)) {
            // Not even its reason written: it needed room for the pages.
            QStringList pdfs;
            for (const QString &pagina : m_paginas)
                pdfs << m_c.ruta(pagina + QStringLiteral(".pdf"));
            m_disco.comprobar({}, visible(m_fusionado), tamanoTotal(pdfs));
            if (salida != 0)
                throw sinRespuesta(HerramientaJava::PdfMerge, salida, m_c);
            throw VvError(QStringLiteral("No s'ha pogut generar el fitxer de pàgines unides."));
        }
    }

    // The header and footer templates (the copies checked) get the control code, and the last
    // pass stamps them on the joined pages into the run's output.
    void estamparCabecerasYPies(ProgramaPreparado &estampado, const QString &textoCodigo)
    {
        for (const char *t : kPlantillasCabecera)
            ReemplazarEnFichero(m_c.ruta(plantillaCabecera(t)), m_c.ruta(QStringLiteral("%1_t.xtf").arg(QLatin1String(t))),
                                QStringLiteral("#codigoZEVEZ#"), textoCodigo);

        const int codigo = correr(estampado, HerramientaJava::PostProcesoCabsPies);
        const QString &salida = m_p.salida;
        if (const QString error = textoDeError(m_t, m_nombreSalida + QStringLiteral(".txt")); !error.isEmpty()) {
            if (error.contains(QLatin1String("El proceso no tiene acceso")))
                sinAcceso(salida, causaCarpetaSalida(salida));
            m_disco.comprobar(error, visible(m_nombreSalida));
            throw VvError(error);
        }
        if (!esFichero(m_nombreSalida)) {
            // Not even its reason written: it needed room for the stamped pages.
            m_disco.comprobar({}, visible(m_nombreSalida), QFileInfo(m_r.fusionado).size());
            if (codigo != 0)
                throw sinRespuesta(HerramientaJava::PostProcesoCabsPies, codigo, m_c);
            throw VvError(QStringLiteral("No s'ha pogut generar el fitxer PDF \"") + salida + QStringLiteral("\"."));
        }
    }

    // The package's PDF attachments, appended to the run's output.
    void adjuntarAnexosPdf()
    {
        const QString &salida = m_r.salida;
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
                if (m_disco.lleno(e.text(), salida))
                    throw m_disco.error({}, visible(m_nombreSalida));
                throw;
            }
        }
    }

    // The output, read back from the run's folder, takes its place beside the user's files in one
    // step: a new file of ours there, on disk, renamed over the name.
    void publicar()
    {
        const QString &salida = m_p.salida;
        try {
            if (!m_cPdf.abierta())
                throw VvError(causaFallo(m_cPdf.error(), salida, OperacionFichero::Escribir));
            const Descriptor hecho = m_t.abrirLectura(m_nombreSalida);
            TemporaryFile nuevo = m_cPdf.temporal(m_nombreSalida, {});
            const CopiaDescriptor c = copiarDescriptor(hecho.fd(), nuevo.fd());
            if (c.errorLectura)
                throw errorFichero(m_r.salida, c.errorLectura, OperacionFichero::Leer);
            if (c.errorEscritura || ::fsync(nuevo.fd()) != 0) {
                const int errnum = c.errorEscritura ? c.errorEscritura : errno;
                throw VvError(causaFallo(errnum, salida, OperacionFichero::Escribir),
                              causaFallo(errnum, salida, OperacionFichero::Escribir));
            }
            nuevo.putInPlace(salida);
        } catch (const VvError &e) {
            if (m_disco.lleno(e.text(), salida, QFileInfo(m_r.salida).size()))
                throw m_disco.error(e.text(), salida);
            sinAcceso(salida, e.detail().isEmpty() ? e.text() : e.detail());
        }
    }

private:
    // A file of the run's folder as messages name it: in the work folder the user knows.
    QString visible(const QString &nombre) const { return m_c.rutaTrabajo() + QLatin1Char('/') + nombre; }

    bool esFichero(const QString &nombre) const
    {
        const auto e = m_t.entrada(nombre);
        return e && e->tipo == TipoEntrada::Fichero;
    }

    // A work file that cannot be written fails with its cause alone (its folder, a full disk):
    // the user never reads a work file's name.
    void escribirTrabajo(const QString &nombre, const QByteArray &bytes) const
    {
        try {
            escribir(m_c.ruta(nombre), bytes);
        } catch (const VvError &e) {
            if (e.detail().isEmpty())
                throw;
            // The run's own folder is told as the work folder it is in.
            const QString causa = QString(e.detail()).replace(m_c.ruta(), m_c.rutaTrabajo());
            throw VvError(QStringLiteral("No s'han pogut escriure els fitxers de treball de l'annex.\n") + causa, causa);
        }
    }

    const TXMLTFORMS &m_paquete;
    const CarpetaEjecucion &m_c;
    const Carpeta &m_t; // the run's folder, opened once
    const ParametrosJava &m_p, &m_r;
    const QString m_comunicacion, m_fusionado;
    const DiscoPle m_disco;
    const Carpeta m_cPdf;
    const QString m_nombreSalida;
    QStringList m_paginas; // each page's work files without their ending, names in the run's folder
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

        CorridaPDF corrida(*this, *preparadas);
        corrida.prepararTrabajo();
        corrida.convertirPaginas(*preparadas->conv);
        corrida.unirPaginas(*preparadas->merge);
        corrida.estamparCabecerasYPies(*preparadas->post, textoCodigo);
        if (adjuntarPdf)
            corrida.adjuntarAnexosPdf();
        corrida.publicar();
    } catch (const VvError &e) {
        throw VvError(e.text());
    } catch (const std::exception &e) {
        throw VvError(QString::fromLocal8Bit(e.what()));
    }
}
