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
class ProgramaPreparado;
}

namespace vv::annex {

enum class HerramientaJava { PdfConv, PdfMerge, PostProcesoCabsPies };

// What the command lines carry besides the tool: the Java folder without its final separator,
// the heap option, the base name, the merged file, the output, the fonts folder, and whether
// the run is a draft (no control code).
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

// The argument list of a tool's run: the heap option, the class path (the tool's entries in
// their order, joined with ":", and the Java folder's wildcard in place of the extension
// folder option), the main class and its arguments, empty ones kept.
QStringList argumentosJava(HerramientaJava herramienta, const ParametrosJava &p);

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
    std::unique_ptr<ProgramaPreparado> conv, merge, post;
};

// What generarPDF hands to the tools for these values (the Java folder with or without its
// final separator, the output as given).
ParametrosJava ParametrosDe(const QString &carpetaJava, const QString &salida, bool borrador);

// Starts the three tools of generarPDF(java, carpetaJava, salida, …, textoCodigo) ahead, where
// `borrador` says whether textoCodigo will be empty.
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

// Removes what a killed PDF run left: the converter's work files in "<java>/temporals", the
// page templates' copies in "<java>", and unfinished outputs ("*.pdf.part") in the PDF folder.
// Only those names are touched.
void LimpiarTrabajoInterrumpido(const QString &carpetaJava, const QString &carpetaPdf);

// The text shown when the output file cannot be written.
QString textoSinAcceso(const QString &salida);

} // namespace vv::annex
