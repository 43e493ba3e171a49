#include "form/memoria.h"

#include "core/atomicfile.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/memoria.h"
#include "core/herramientasjava.h"
#include "core/processrunner.h"
#include "core/programfolder.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "form/carpetadocumento.h"
#include "shell/nombresolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vv::form {

namespace {

ComprobadorPDF *&instalado()
{
    static ComprobadorPDF *c = nullptr;
    return c;
}


QChar vocalPlana(QChar c)
{
    static const QString conAcento = utf8("àáäèéëìíïòóöùúüÀÁÄÈÉËÌÍÏÒÓÖÙÚÜ");
    static const QString planas = QStringLiteral("aaaeeeiiiooouuuAAAEEEIIIOOOUUU");
    const qsizetype i = conAcento.indexOf(c);
    return i < 0 ? QChar() : planas.at(i);
}

// The first line with text of a small text file of `carpeta`; empty when there is none.
QString primeraLinea(const Carpeta &carpeta, const QString &nombre)
{
    QByteArray inicio;
    try {
        const Descriptor f = carpeta.abrirLectura(nombre);
        inicio.resize(4096);
        const ssize_t n = ::read(f.fd(), inicio.data(), size_t(inicio.size()));
        inicio.resize(n > 0 ? qsizetype(n) : 0);
    } catch (const VvError &) {
        return {};
    }
    for (const QByteArray &linea : inicio.split('\n'))
        if (const QString t = QString::fromUtf8(linea).trimmed(); !t.isEmpty())
            return t;
    return {};
}

// "No s'ha pogut afegir el fitxer." with the cause of a failure to write `ruta`.
QString noAfegit(int errnum, const QString &ruta)
{
    const QString causa = causaFallo(errnum, ruta, OperacionFichero::Escribir);
    return QStringLiteral("No s'ha pogut afegir el fitxer.") + (causa.isEmpty() ? QString() : QLatin1Char('\n') + causa);
}

QString textoNoAdjuntado(const QString &motivoCarpeta)
{
    return motivoCarpeta + QLatin1Char('\n') + QString::fromUtf8("No s'ha adjuntat cap fitxer.");
}

// Stores the checked copy `revisado` of `trabajo` in the document's folder `carpeta` as `plano`:
// in the folder itself, opened without following a link (one put in its place since the check
// is refused), and only where nothing has that name.
ResultadoAdjuntar guardarRevisado(const Carpeta &trabajo, const QString &revisado, const QString &carpeta,
                                  const QString &plano)
{
    const QString destino = QDir(carpeta).filePath(plano);
    const Carpeta dir = Carpeta::abrir(carpeta);
    if (!dir.abierta()) {
        if (const QString motivo = MotivoCarpetaNoPropia(carpeta); !motivo.isEmpty())
            return {{}, textoNoAdjuntado(motivo)};
        return {{}, noAfegit(dir.error(), destino)};
    }
    if (!trabajo.copiar(revisado, dir, plano, kTamanoMaximoMemoria)) {
        if (errno == EEXIST)
            return {{}, QString::fromUtf8("El fitxer ja existeix a la carpeta de l'aplicació.")};
        return {{}, noAfegit(errno, destino)};
    }
    return {plano, {}};
}

// A check that did not run to its end: `que` says how it ended. The report was not checked,
// so it is not attached.
QString textoSinComprobar(const QString &que)
{
    return utf8("La comprovació del fitxer PDF amb l'eina d'adjuntar (Adjuntador2.jar)") + que + QLatin1Char('\n')
        + utf8("No s'ha adjuntat el fitxer, perquè no s'ha pogut comprovar. Torneu-ho a provar.");
}

// Why the tool's run, ended with `salida` (-1: killed by a signal), gave nothing to take;
// nothing when it answered (`contesto`: it left an answer or a reason). The tool ends with 0
// once it has written one of them, so any other end leaves the report unchecked, whatever
// file it left half written. The runtime ends with 128 and the signal's number when a signal
// stops it.
std::optional<QString> faltaRespuesta(int salida, bool contesto)
{
    if (salida < 0 || salida > 128)
        return textoSinComprobar(utf8(" s'ha interromput abans d'acabar."));
    if (salida != 0)
        return textoSinComprobar(utf8(" ha acabat amb un error sense donar cap resposta."));
    if (!contesto)
        return textoSinComprobar(utf8(" ha acabat sense donar cap resposta."));
    return std::nullopt;
}

} // namespace

QString TextoDefecto(DefectoPDF d)
{
    switch (d) {
    case DefectoPDF::Vacio: return utf8("El fitxer és buit.");
    case DefectoPDF::SinCabecera: return utf8("El fitxer no és un document PDF: no comença com un PDF.");
    case DefectoPDF::Cortado: return utf8("El fitxer PDF està tallat: li falta el final del document.");
    case DefectoPDF::Cifrado:
        return utf8("El document PDF està xifrat. Deseu-lo sense contrasenya ni restriccions i torneu-ho a provar.");
    case DefectoPDF::ArbolCiclico: return utf8("L'arbre de pàgines es conté a si mateix.");
    case DefectoPDF::ArbolProfundo: return utf8("L'arbre de pàgines té més de %1 nivells.").arg(kMaxNivelesPaginas);
    case DefectoPDF::MuyGrande:
        return utf8("El document PDF és massa gran per examinar-lo: els seus objectes ocuparien més memòria de la "
                    "que s'hi pot dedicar.");
    case DefectoPDF::Inflado:
        return utf8("El document PDF és massa gran per examinar-lo: descomprimit ocupa més de %1 MB.")
            .arg(kMaxDescomprimidoMB);
    case DefectoPDF::Malmes: break;
    }
    return utf8("El document PDF està malmès i no es pot llegir.");
}

QString MotivoMostrado(const QString &texto)
{
    for (const DefectoPDF d : {DefectoPDF::Vacio, DefectoPDF::SinCabecera, DefectoPDF::Cortado, DefectoPDF::Cifrado,
                               DefectoPDF::ArbolCiclico, DefectoPDF::ArbolProfundo, DefectoPDF::MuyGrande,
                               DefectoPDF::Inflado})
        if (texto == TextoDefecto(d))
            return texto;
    return TextoDefecto(DefectoPDF::Malmes);
}

ComprobadorPDF &comprobadorPDF()
{
    if (!instalado())
        throw VvError(QStringLiteral("No hi ha cap comprovador de fitxers PDF instal·lat."));
    return *instalado();
}

ComprobadorPDF *setComprobadorPDF(ComprobadorPDF *c)
{
    ComprobadorPDF *anterior = instalado();
    instalado() = c;
    return anterior;
}

bool EsNombrePDF(const QString &ruta)
{
    return ruta.endsWith(QLatin1String(".pdf")) || ruta.endsWith(QLatin1String(".PDF"));
}

qint64 TamanoFichero(const QString &ruta)
{
    try {
        const FicheroLectura f = abrirFicheroNormal(ruta);
        struct stat st {};
        return ::fstat(f.fd(), &st) == 0 ? qint64(st.st_size) : -1;
    } catch (const VvError &) {
        return -1;
    }
}

QString NombrePlano(const QString &nombreFichero)
{
    const QString base = nombreFichero.left(nombreFichero.size() - 4);
    QString plano;
    for (const QChar c : base) {
        const char16_t x = c.unicode();
        if ((x >= u'a' && x <= u'z') || (x >= u'A' && x <= u'Z') || (x >= u'0' && x <= u'9'))
            plano += c;
        else if (const QChar v = vocalPlana(c); !v.isNull())
            plano += v;
    }
    return plano + nombreFichero.right(4);
}

QString OpcionMemoria(double memoriaKB)
{
    if (memoriaKB <= 0)
        return QStringLiteral("-Xmx64M");
    const long long megas = static_cast<long long>(memoriaKB / 1024);
    if (megas < 384)
        return QStringLiteral("-Xmx%1M").arg(megas);
    return QStringLiteral("-Xmx384M");
}

QStringList ArgumentosAdjuntador(const QString &carpetaJava, const QString &opcionMemoria, const QString &respuesta,
                                 const QString &elegido, const QString &copia)
{
    // Archives only: a folder of classes on the path would run whatever class file stood there.
    const QStringList claseRuta = {QStringLiteral("itextpdf-5.1.3.jar"),
                                   QStringLiteral("itext-xtra-5.1.3.jar"), QStringLiteral("Adjuntador2.jar"),
                                   carpetaJava + QStringLiteral("/*")};
    return {opcionMemoria, QStringLiteral("-cp"), claseRuta.join(QDir::listSeparator()),
            QStringLiteral("com/zazire/adjuntador/Main"), respuesta, elegido, copia};
}

QString OpcionesAdjuntador(const QString &carpetaJava)
{
    // The tool is a short run: the quick compiler alone and the serial collector start it
    // sooner (the optimising compiler's and the parallel collector's threads cost more than they
    // save). The runtime's classes it loads come from the archive the build lays beside it, when
    // it is there (named relative to the working folder, the Java folder); a missing archive
    // named to the runtime would turn off its default archive as well.
    QString o = QStringLiteral("-XX:TieredStopAtLevel=1 -XX:+UseSerialGC");
    if (QFileInfo::exists(carpetaJava + QLatin1Char('/') + QLatin1String(kArchivoClasesAdjuntador)))
        o += QStringLiteral(" -Xshare:auto -XX:SharedArchiveFile=") + QLatin1String(kArchivoClasesAdjuntador);
    return o;
}

QString FicheroAdjunto(const QString &carpetaDocumento, const QString &nombre)
{
    // A stored name with folders (absolute, or climbing with "..") still names a file of the
    // document's folder, never one elsewhere; a folder that is not the document's own is not
    // looked into, and a link in it is not the attachment, which is always stored as a file.
    if (!esCarpetaPropia(carpetaDocumento) || !MotivoCarpetaNoPropia(carpetaDocumento).isEmpty())
        return {};
    const QString ruta = FicheroEnCarpeta(carpetaDocumento, nombre);
    if (ruta.isEmpty())
        return {};
    const QFileInfo fi(ruta);
    return fi.isFile() && !fi.isSymLink() ? ruta : QString();
}

QString AdjuntoAusente(const QString &carpetaDocumento, const QString &ruta)
{
    if (ruta.isEmpty() || !FicheroAdjunto(carpetaDocumento, ruta).isEmpty())
        return {};
    QString texto = QStringLiteral("El arxiu ") + ruta + QStringLiteral(" no es troba al directori de treball.");
    if (const QString motivo = MotivoCarpetaNoPropia(carpetaDocumento); !motivo.isEmpty())
        texto += QLatin1Char(' ') + motivo;
    return texto;
}

namespace {

// The inputs and the answer of the tool, under fixed names in its run's folder: a tool started
// before the file is chosen is given them when it starts.
const QString kEntradaElegido = QStringLiteral("informe.pdf");
const QString kEntradaCopia = QStringLiteral("pdf_informe.pdf");
const QString kRespuesta = QStringLiteral("tmp_informe.pdf");
const QString kRespuestaMotivo = QStringLiteral("tmp_informe.pdf.txt");

// The tool's run folder, with copies of its archives as they were checked. Throws VvError.
std::unique_ptr<CarpetaEjecucion> carpetaAdjuntador()
{
    auto ejecucion = std::make_unique<CarpetaEjecucion>(programPath(QStringLiteral("java")));
    ejecucion->copiarArchivosJava();
    // The runtime's class archive, when the build laid it, is copied as checked too.
    const QString clases = QLatin1String(kArchivoClasesAdjuntador);
    if (ejecucion->hayEnJava(clases))
        ejecucion->copiarDeJava(clases);
    return ejecucion;
}

ProcessRequest peticionAdjuntador(const QString &java, const CarpetaEjecucion &ejecucion)
{
    ProcessRequest peticion;
    peticion.program = java;
    peticion.workingFolder = ejecucion.ruta();
    peticion.carpetaTrabajoFd = ejecucion.carpeta().fd();
    peticion.arguments = ArgumentosAdjuntador(peticion.workingFolder, OpcionMemoria(MemoriaFisicaKB()),
                                              ejecucion.ruta(kRespuesta), ejecucion.ruta(kEntradaElegido),
                                              ejecucion.ruta(kEntradaCopia));
    peticion.timeoutMs = kLimiteAdjuntadorMs;
    peticion.environment << entornoJava(OpcionesAdjuntador(peticion.workingFolder));
    return peticion;
}

// The check of the chosen file, with the tool started ahead when `preparado` is given (else the
// tool is started at its turn, once the library has read the file).
ResultadoAdjuntar adjuntarMemoria(const QString &elegido, const QString &carpetaDocumento, const QString &java,
                                  std::unique_ptr<AdjuntadorPreparado> preparado)
{
    // The document's folder is made when missing, and never reached through a link or outside
    // the documents folder.
    if (const QString motivo = MotivoCarpetaNoPropia(carpetaDocumento); !motivo.isEmpty())
        return {{}, textoNoAdjuntado(motivo)};
    if (!hayEntrada(carpetaDocumento)) {
        const QFileInfo fi(carpetaDocumento);
        crearRuta(fi.absolutePath());
        if (!Carpeta::abrir(fi.absolutePath(), Enlaces::Seguir).crearCarpeta(fi.fileName()) && errno != EEXIST)
            return {{}, noAfegit(errno, carpetaDocumento)};
    }
    if (!EsNombrePDF(elegido))
        return {{}, utf8("El fitxer que desitja adjuntar no és un fitxer PDF.")};
    // The chosen file is opened once, here, judged on what was opened (a named pipe would hold
    // the program in open() for good) and read once into a private copy: the size, the tool, the
    // library and the store all work on that copy, so whatever takes the chosen name meanwhile
    // is never opened. A file that cannot be opened at all is told as the size check tells it.
    std::optional<FicheroLectura> origen;
    try {
        origen.emplace(abrirFicheroNormal(elegido));
    } catch (const FicheroNoNormal &e) {
        return {{}, e.text()};
    } catch (const VvError &e) {
        // Only a name the file system cannot find stands for the characters in it; any other
        // failure (no permission to read it, a folder, a failing disk) is told as it is.
        struct stat st {};
        if (::stat(QFile::encodeName(elegido).constData(), &st) == 0
            || (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG && errno != EILSEQ))
            return {{}, e.text()};
        return {{}, utf8("El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer que no contingui ni "
                      "caràcters especials ni accents.")};
    }
    const QString nombre = QFileInfo(elegido).fileName();
    const QString plano = NombrePlano(nombre);
    const QString destino = QDir(carpetaDocumento).filePath(plano);

    // The private copy and the tool's work files: a private folder, removed with everything in it.
    const CarpetaTemporal trabajo;
    if (!trabajo.carpeta().abierta())
        return {{}, utf8("No s'ha pogut afegir el fitxer.")};
    const QString revisado = trabajo.ruta(nombre);
    {
        Descriptor copia = trabajo.carpeta().crear(nombre, 0600);
        if (!copia.valido())
            return {{}, noAfegit(errno, revisado)};
        const CopiaDescriptor c = copiarDescriptor(origen->fd(), copia.fd(), kTamanoMaximoMemoria);
        const int cerrado = copia.cerrar();
        origen.reset();
        if (c.errorLectura)
            return {{}, errorFichero(elegido, c.errorLectura, OperacionFichero::Leer).text()};
        if (c.errorEscritura || cerrado)
            return {{}, noAfegit(c.errorEscritura ? c.errorEscritura : cerrado, revisado)};
        if (c.bytes > kTamanoMaximoMemoria)
            return {{}, utf8("El fitxer adjuntat és més gran de 15 MB.")};
    }
    if (hayEntrada(destino))
        return {{}, utf8("El fitxer ja existeix a la carpeta de l'aplicació.")};

    {
        // The library first: it decides where the document ends, once, and refuses what it cannot
        // read (a file cut short, a loop of sections) before the tool would spend its minute on
        // it. Its refusal, with its reason, is final (a tool started ahead is stopped untouched).
        const QString noValido = utf8("El fitxer PDF seleccionat no és vàlid") + QLatin1Char('\n');
        QString porque;
        qint64 final = -1;
        if (!comprobadorPDF().EsPDFValido(revisado, porque, final))
            return {{}, noValido + MotivoMostrado(porque)};

        // The tool runs in a folder of its own run, with copies of its archives as they were
        // checked and of the inputs, and writes its answer there.
        std::unique_ptr<CarpetaEjecucion> propia;
        if (preparado && preparado->error)
            return {{}, *preparado->error};
        if (!preparado) {
            try {
                propia = carpetaAdjuntador();
            } catch (const VvError &e) {
                return {{}, e.text()};
            }
        }
        const CarpetaEjecucion &ejecucion = preparado ? *preparado->carpeta : *propia;
        const Carpeta &enEjecucion = ejecucion.carpeta();
        if (!trabajo.carpeta().copiar(nombre, enEjecucion, kEntradaElegido, kTamanoMaximoMemoria, 0600))
            return {{}, noAfegit(errno, ejecucion.ruta(kEntradaElegido))};

        // The tool is given the document alone, up to that end: what a download left after it
        // is none of the document, and the tool does not decide the end again.
        const QString copia = ejecucion.ruta(kEntradaCopia);
        {
            Descriptor origenCopia = trabajo.carpeta().abrirLectura(nombre);
            Descriptor destinoCopia = enEjecucion.crear(kEntradaCopia, 0600);
            if (!destinoCopia.valido())
                return {{}, noAfegit(errno, copia)};
            const CopiaDescriptor c = copiarDescriptor(origenCopia.fd(), destinoCopia.fd());
            if (c.errorLectura)
                return {{}, errorFichero(revisado, c.errorLectura, OperacionFichero::Leer).text()};
            if (c.errorEscritura)
                return {{}, noAfegit(c.errorEscritura, copia)};
            if (final >= 0 && final < c.bytes && ::ftruncate(destinoCopia.fd(), final) != 0)
                return {{}, noAfegit(errno, copia)};
            if (const int cerrado = destinoCopia.cerrar())
                return {{}, noAfegit(cerrado, copia)};
        }
        int salida = 0;
        try {
            salida = preparado ? preparado->herramienta->continuar()
                               : processRunner().run(peticionAdjuntador(java, ejecucion));
        } catch (const AcaboAntes &) {
            // Started ahead, it ended before its turn: whatever it left is no answer about the file.
            return {{}, textoSinComprobar(utf8(" ha acabat sense donar cap resposta."))};
        } catch (const TiempoAgotado &e) {
            // Stopped: whatever it left is not taken.
            return {{}, textoSinComprobar(QStringLiteral(" no ha acabat en ") + duracionEnPalabras(e.limiteMs())
                                          + QStringLiteral(" i s'ha aturat."))};
        } catch (const VvError &e) {
            return {{}, e.text()};
        }
        const bool contesto = QFileInfo::exists(ejecucion.ruta(kRespuesta)) || QFileInfo::exists(ejecucion.ruta(kRespuestaMotivo));
        if (const std::optional<QString> falta = faltaRespuesta(salida, contesto))
            return {{}, *falta};
        // The stricter answer: the tool may refuse what the library reads. An empty answer (its
        // heap ran out, which depends on the machine) says nothing of the file.
        if (QFileInfo::exists(ejecucion.ruta(kRespuestaMotivo)))
            return {{}, noValido + MotivoMostrado(primeraLinea(enEjecucion, kRespuestaMotivo))};
    }
    // The tool started ahead is done with, and its folder goes, before the report is stored.
    preparado.reset();

    return guardarRevisado(trabajo.carpeta(), nombre, carpetaDocumento, plano);
}

} // namespace

AdjuntadorPreparado::~AdjuntadorPreparado() = default;

std::unique_ptr<AdjuntadorPreparado> PrepararAdjuntador(const QString &java)
{
    auto p = std::make_unique<AdjuntadorPreparado>();
    p->java = java;
    try {
        p->carpeta = carpetaAdjuntador();
    } catch (const VvError &e) {
        // Told once the library has read the file, as the check tells it.
        p->error = e.text();
        return p;
    }
    ProcessRequest peticion = peticionAdjuntador(java, *p->carpeta);
    peticion.repetirSiAcabaAntes = false;
    p->herramienta = processRunner().preparar(peticion);
    return p;
}

ResultadoAdjuntar AdjuntarMemoria(const QString &elegido, const QString &carpetaDocumento, const QString &java)
{
    return adjuntarMemoria(elegido, carpetaDocumento, java, nullptr);
}

ResultadoAdjuntar AdjuntarMemoria(const QString &elegido, const QString &carpetaDocumento,
                                  std::unique_ptr<AdjuntadorPreparado> preparado)
{
    const QString java = preparado ? preparado->java : QString();
    return adjuntarMemoria(elegido, carpetaDocumento, java, std::move(preparado));
}

} // namespace vv::form
