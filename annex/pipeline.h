#pragma once
// The converter exchange: the command lines of the three Java tools and the helpers of the PDF
// run (TXMLTFORMS::generarPDF, in pipeline.cpp).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/xmltree.h"

#include <memory>
#include <optional>

namespace vv {
class CarpetaEjecucion;
class ProgramaPreparado;
}

namespace vv::annex {

enum class HerramientaJava { PdfConv, PdfMerge, PostProcesoCabsPies };

// What the command lines carry besides the tool: the folder the tools run in without its final
// separator (the Java folder as given; the run's own folder once made, ParametrosEn), the heap
// option, the base name, the merged file, the output, the fonts folder, and whether the run is a
// draft (no control code).
struct ParametrosJava {
    QString carpetaJava;
    QString memoria;      // "-Xmx384M"
    QString base;
    QString fusionado;    // M
    QString salida;
    QString fuentes;
    bool borrador = false;

    bool operator==(const ParametrosJava &) const = default;
};

// The argument list of a tool's run in the folder p.carpetaJava, which holds the tools and is
// their work folder: the heap option, the class path (the tool's archives in their order,
// joined with ":", and the folder's wildcard in place of the extension folder option; never a
// folder of classes), the main class and its arguments, empty ones kept.
QStringList argumentosJava(HerramientaJava herramienta, const ParametrosJava &p);

// The same values for a run in the folder `carpeta`: its work files, its merged file and its
// output (of the same name as p.salida) all in there.
ParametrosJava ParametrosEn(const ParametrosJava &p, const QString &carpeta);

// The templates a run copies from the Java folder and the marks each must carry: a template
// without one is damaged (an empty draft template would make a draft without its mark).
struct MarcaPlantilla {
    QString plantilla; // its name in the Java folder
    QByteArray marca;  // what it must hold
    QString que;       // what that mark is, in words
    bool borrador;     // read by the draft only
};
const QList<MarcaPlantilla> &marcasPlantillas();
// `La plantilla de capçaleres i peus de pàgina "<ruta>" està malmesa: li falta <que>.`
QString textoPlantillaSinMarca(const QString &ruta, const QString &que);

// The three tools of a PDF run started ahead of their turn (see ProgramaPreparado): made by
// PrepararHerramientas from what the run will be given, before the pages are built, so that
// their start overlaps that work. Ending it before the run stops them untouched.
class HerramientasPreparadas {
public:
    ~HerramientasPreparadas();
    // Whether these tools are those of a run with these values.
    bool sirvenPara(const QString &java, const ParametrosJava &p) const;

    QString java;
    ParametrosJava parametros;
    // The run's own folder, with the copies the tools read, and the values the tools are given
    // there. It outlives the tools, which are stopped first.
    std::unique_ptr<CarpetaEjecucion> carpeta;
    ParametrosJava enCarpeta;
    std::unique_ptr<ProgramaPreparado> conv, merge, post;
};

// What generarPDF hands to the tools for these values (the Java folder with or without its
// final separator, the output as given).
ParametrosJava ParametrosDe(const QString &carpetaJava, const QString &salida, bool borrador);

// Starts the three tools of generarPDF(java, carpetaJava, salida, …, textoCodigo) ahead, where
// `borrador` says whether textoCodigo will be empty: makes the run's own folder, copies into it
// what the tools read as it is checked, and starts them there. Throws VvError, naming the file
// or folder, for what cannot serve.
std::unique_ptr<HerramientasPreparadas> PrepararHerramientas(const QString &java, const QString &carpetaJava,
                                                             const QString &salida, bool borrador);

// The heap option: "-Xmx384M", the physical memory in MB when below that, "-Xmx64M" when it
// is unknown.
QString opcionMemoria(double memoriaFisicaKB);

// Copies the text file `origen` to `destino` line by line, every `marca` replaced by `valor`
// (Windows-1252), lines joined by CR LF with one after the last. File errors throw VvError.
void ReemplazarEnFichero(const QString &origen, const QString &destino, const QString &marca,
                         const QString &valor);

// What the page converter answered in its exchange file ("comApp", read back after its run):
// nothing for an answer that cannot be read. Never throws.
std::optional<XmlDocument> LeerComApp(const QByteArray &texto);
// The verdict on that answer: state "0" goes on with nothing to say; state "1" with error code
// "0" goes on with the description as a notice (returned); any other answer, or none, throws
// VvError with the description ("El convertidor de pàgines no ha donat cap resposta." when
// there is no answer at all).
std::optional<QString> ResultadoComApp(const std::optional<XmlDocument> &respuesta);

// Removes what a killed PDF run or attach check left: its own folders, whole
// (LimpiarEjecucionesInterrumpidas); nothing behind a link, and no other name.
void LimpiarTrabajoInterrumpido(const QString &carpetaJava);

// The text shown when the output file cannot be written.
QString textoSinAcceso(const QString &salida);

} // namespace vv::annex
