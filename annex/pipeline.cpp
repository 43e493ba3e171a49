#include "annex/pipeline.h"

#include "annex/pdf/libpdf.h"
#include "annex/tforms.h"
#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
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

// Deletes the registered work files when the run ends, in registration order.
class FicherosTrabajo {
public:
    ~FicherosTrabajo()
    {
        for (const QString &f : m_ficheros)
            QFile::remove(f);
    }
    void registrar(const QString &f) { m_ficheros << f; }

private:
    QStringList m_ficheros;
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
    QString o = QStringLiteral("-XX:TieredStopAtLevel=1 -XX:CompileThresholdScaling=3 -XX:+UseSerialGC -XX:-UsePerfData "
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
    r.environment << QStringLiteral("JDK_JAVA_OPTIONS=") + opcionesHerramienta(herramienta, p.carpetaJava);
    return r;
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

// The tools (Java) and the PDF library say a failed write in the system's words ("No space left
// on device"), in the C locale or in the user's, after the names of Java's exceptions. A text
// that holds those words of a full disk gets the Catalan cause in their place, naming the folder
// of `ruta`, the file the failing step writes; any other text stays as it is.
QString causaDiscoPle(const QString &texto, const QString &ruta)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    for (const int errnum : {ENOSPC, EDQUOT}) {
        QStringList palabras{QString::fromLocal8Bit(std::strerror(errnum))};
        if (c)
            palabras << QString::fromLocal8Bit(strerror_l(errnum, c));
        for (const QString &p : palabras) {
            const QRegularExpression sistema(QStringLiteral("(?:[\\w$.]*(?:Exception|Error|Converter)\\w*: )*")
                                             + QRegularExpression::escape(p));
            if (p.isEmpty() || !texto.contains(sistema))
                continue;
            if (texto.trimmed().remove(sistema).isEmpty())
                return errorFichero(ruta, errnum, OperacionFichero::Escribir).text();
            return QString(texto).replace(sistema, causaFallo(errnum, ruta, OperacionFichero::Escribir));
        }
    }
    return texto;
}

// Raises the text a tool left in its error file `fichero`, which is deleted, with a full disk
// said as the Catalan cause for `ruta`, the file the tool writes; nothing when it left none.
void errorDeHerramienta(const QString &fichero, const QString &ruta)
{
    if (!QFileInfo::exists(fichero))
        return;
    const QByteArray contenido = LeerFichero(fichero);
    QFile::remove(fichero);
    if (!contenido.trimmed().isEmpty())
        throw VvError(causaDiscoPle(cp1252::decode(contenido), ruta));
}

bool conDiscoPle(const QString &texto, const QString &ruta) { return causaDiscoPle(texto, ruta) != texto; }

// Whether the disk of `ruta`'s folder has less room than `bytes`: a tool that wrote nothing,
// not even its reason, failed for want of it.
bool sinEspacio(const QString &ruta, qint64 bytes)
{
    const QStorageInfo disco(QFileInfo(ruta).absolutePath());
    return disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < bytes;
}

[[noreturn]] void discoPle(const QString &ruta)
{
    throw errorFichero(ruta, ENOSPC, OperacionFichero::Escribir);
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
    QByteArray texto = LeerFichero(origen);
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
    const QString temporales = J + QStringLiteral("/temporals/");
    const QRegularExpression trabajo = trabajoDe(QStringLiteral(".*"), true);
    for (const QString &f : QDir(temporales).entryList(QDir::Files | QDir::Hidden))
        if (trabajo.match(f).hasMatch())
            QFile::remove(temporales + f);
    for (const char *t : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
        QFile::remove(J + QLatin1Char('/') + QLatin1String(t));
    for (const QString &f : QDir(carpetaPdf).entryList({QStringLiteral("*.pdf.part")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(carpetaPdf).filePath(f));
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

void TXMLTFORMS::generarPDF(const QString &java, const QString &carpetaJava, const QString &salidaDada,
                            bool adjuntarPdf, const QString &textoCodigo,
                            std::unique_ptr<HerramientasPreparadas> preparadas) const
{
    try {
        FicherosTrabajo trabajo;
        const ParametrosJava p = ParametrosDe(carpetaJava, salidaDada, textoCodigo.isEmpty());
        const QString &salida = p.salida;
        const QString &base = p.base;
        const QString &J = p.carpetaJava;
        const QString temporales = J + QStringLiteral("/temporals/");

        // The three tools, started ahead and each waiting for its turn: most of a tool's time
        // is the start of its JVM and the loading of its code, which so overlap the building
        // of the pages, the writing of their files and the tools before them. Each is told to
        // go once its input is written; an error on the way stops those still waiting,
        // untouched. Tools started for other values are stopped and started afresh.
        if (!preparadas || !preparadas->sirvenPara(java, p))
            preparadas = PrepararHerramientas(java, carpetaJava, salidaDada, p.borrador);

        // Leftovers of an earlier run of this base name are never merged into this one.
        const QRegularExpression viejo = trabajoDe(base);
        for (const QString &f : QDir(temporales).entryList(QDir::Files))
            if (viejo.match(f).hasMatch())
                QFile::remove(temporales + f);

        // Every work file is registered before the first tool runs, so that a failure at any
        // step leaves none behind.
        QStringList paginas;
        for (int i = 0; i < numDocumentos(); ++i) {
            const QString nn = i < 10 ? QStringLiteral("0") + QString::number(i) : QString::number(i);
            const QString pagina = temporales + base + QStringLiteral("temp") + nn;
            paginas << pagina;
            for (const char *ext : {".xml", ".pdf", ".pdf.part"})
                trabajo.registrar(pagina + QLatin1String(ext));
        }
        const QString comunicacion = temporales + base + QStringLiteral("comunicacion.xml");
        const QString &fusionado = p.fusionado;
        const QString errorFusion = fusionado + QStringLiteral(".txt");
        for (const QString &f : {comunicacion, comunicacion + QStringLiteral(".part"), fusionado,
                                 fusionado + QStringLiteral(".part"), errorFusion})
            trabajo.registrar(f);
        for (const char *t : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
            trabajo.registrar(J + QLatin1Char('/') + QLatin1String(t));
        trabajo.registrar(salida + QStringLiteral(".part"));

        // The output is removed first: a run that makes none can never show an older PDF.
        const QString ficheroError = salida + QStringLiteral(".txt");
        QFile::remove(ficheroError);
        if (QFileInfo::exists(salida) && ::unlink(QFile::encodeName(salida).constData()) != 0)
            sinAcceso(salida, causaFallo(errno, salida, OperacionFichero::Escribir));

        XmlDocument comando;
        XmlElement &comApp = comando.setRoot(QStringLiteral("comApp"));
        for (int i = 0; i < numDocumentos(); ++i) {
            escribir(paginas[i] + QStringLiteral(".xml"),
                     QByteArray(R"(<?xml version="1.0" encoding="windows-1252"?>)") + "\r\n"
                         + xmlDocumento(i));
            comApp.child(QStringLiteral("workPaths")).child(QStringLiteral("inFiles"))
                .appendChild(QStringLiteral("inFile")).setText(paginas[i] + QStringLiteral(".xml"));
        }
        escribir(comunicacion, comando.toBytes());

        preparadas->conv->continuar();
        std::optional<QString> aviso;
        try {
            aviso = ResultadoComApp(CargarComApp(comunicacion));
        } catch (const VvError &e) {
            const QString pagina = paginas.value(0) + QStringLiteral(".pdf");
            if (conDiscoPle(e.text(), pagina))
                throw VvError(causaDiscoPle(e.text(), pagina));
            // Not even its answer could be written: the work folder's disk holds no more.
            if (sinEspacio(comunicacion, kHolguraRespuesta))
                discoPle(comunicacion);
            throw;
        }
        if (aviso)
            prompter().info(*aviso);

        preparadas->merge->continuar();
        // The merger's refusal, with its cause: the header/footer pass would only find no pages.
        errorDeHerramienta(errorFusion, fusionado);
        if (!QFileInfo(fusionado).isFile()) {
            // Not even its reason written: where the disk has less room than the pages took, it
            // failed for want of room.
            QStringList pdfs;
            for (const QString &pagina : paginas)
                pdfs << pagina + QStringLiteral(".pdf");
            if (sinEspacio(fusionado, tamanoTotal(pdfs)))
                discoPle(fusionado);
            throw VvError(QStringLiteral("No s'ha pogut generar el fitxer de pàgines unides."));
        }

        ReemplazarEnFichero(J + QStringLiteral("/xml_p_ini_codigo.xtf"), J + QStringLiteral("/ini_t.xtf"),
                            QStringLiteral("#codigoZEVEZ#"), textoCodigo);
        ReemplazarEnFichero(J + QStringLiteral("/xml_p_par_codigo.xtf"), J + QStringLiteral("/par_t.xtf"),
                            QStringLiteral("#codigoZEVEZ#"), textoCodigo);
        ReemplazarEnFichero(J + QStringLiteral("/xml_p_imp_codigo.xtf"), J + QStringLiteral("/imp_t.xtf"),
                            QStringLiteral("#codigoZEVEZ#"), textoCodigo);

        preparadas->post->continuar();

        if (QFileInfo::exists(ficheroError)) {
            const QByteArray contenido = LeerFichero(ficheroError);
            QFile::remove(ficheroError);
            if (contenido.contains("El proceso no tiene acceso"))
                sinAcceso(salida, causaCarpetaSalida(salida));
            // An empty one: the reason itself found no room; said as a missing output.
            if (!contenido.trimmed().isEmpty())
                throw VvError(causaDiscoPle(cp1252::decode(contenido), salida));
        }
        if (!QFileInfo(salida).isFile()) {
            // Not even the reason could be written: the output's folder refuses writing, or its
            // disk has less room than the stamped pages take.
            if (const QString causa = causaCarpetaSalida(salida); !causa.isEmpty())
                sinAcceso(salida, causa);
            if (sinEspacio(salida, QFileInfo(fusionado).size()))
                discoPle(salida);
            throw VvError(QStringLiteral("No s'ha pogut generar el fitxer PDF '") + salida + QStringLiteral("'."));
        }

        if (adjuntarPdf) {
            for (int i = 0; i < numAnexos(); ++i) {
                const QString nombre = anexo(i)->nombre();
                if (!nombre.contains(QLatin1String(".pdf")) && !nombre.contains(QLatin1String(".PDF")))
                    continue;
                std::optional<QByteArray> datos = streamAnexo(i);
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
                    if (conDiscoPle(e.text(), salida)) {
                        QFile::remove(salida);
                        discoPle(salida);
                    }
                    throw;
                }
            }
        }
    } catch (const VvError &e) {
        throw VvError(e.text());
    } catch (const std::exception &e) {
        throw VvError(QString::fromLocal8Bit(e.what()));
    }
}
