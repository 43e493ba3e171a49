#pragma once
// Attaching the project report ("memoria"), without widgets: the checks of the chosen file,
// its plain name, the examination by the Java attachment tool with the in-house PDF library as
// the second opinion, and the copy into the document's folder. The form's buttons call it.
//
// Work files of the examination live in a private temporary folder that is removed in every
// path; nothing is ever written beside the user's file.
#include "core/defectopdf.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vv {
class CarpetaEjecucion;
class ProgramaPreparado;
} // namespace vv

namespace vv::form {

// What can be wrong with a report's content (core/defectopdf.h), as the user is told under
// "El fitxer PDF seleccionat no és vàlid". The attachment tool writes the same sentences.
using vv::DefectoPDF;
// The Catalan sentence of `d`.
QString TextoDefecto(DefectoPDF d);
// The reason shown for a refusal said as `texto`: itself when it is one of the sentences above,
// else the damaged file's. No other program's words reach the user as they stand.
QString MotivoMostrado(const QString &texto);

// The in-house PDF library's judgement of a report: whether it reads the file, and when it does
// not, why (`motivo`, one of the sentences above); when it does, where the document ends
// (`final`: the bytes after it are none of the document). It is asked first, and the attachment
// tool judges only what it accepts, up to that end. The annex library installs it; asking with
// nothing installed throws.
class ComprobadorPDF {
public:
    virtual ~ComprobadorPDF() = default;
    virtual bool EsPDFValido(const QString &fichero, QString &motivo, qint64 &final) = 0;
    bool EsPDFValido(const QString &fichero, QString &motivo)
    {
        qint64 final = -1;
        return EsPDFValido(fichero, motivo, final);
    }
};
ComprobadorPDF &comprobadorPDF();
// Installs `c` (not owned); nullptr uninstalls. Returns the previous one.
ComprobadorPDF *setComprobadorPDF(ComprobadorPDF *c);

// How long the attachment tool may take: it answers within seconds, so one still running by
// then is taken for hung and stopped. A tool stopped so, or by a signal, or that ends without
// an answer has not checked the report: it is not attached, and the user is told which check
// did not run. An empty answer (the tool's heap ran out, which depends on the machine) says
// nothing of the report: the library's acceptance stands. A refusal by either is final, the
// library's reason first.
constexpr int kLimiteAdjuntadorMs = 60 * 1000;

// The largest report accepted: 15 MB.
constexpr qint64 kTamanoMaximoMemoria = 15LL * 1024 * 1024;

// Whether the chosen name ends in ".pdf" or ".PDF" (the attached file is later opened by the
// desktop, which goes by the ending).
bool EsNombrePDF(const QString &ruta);
// The size of a file in bytes, or -1 when it cannot be opened for reading.
qint64 TamanoFichero(const QString &ruta);
// The name the report is kept under: the file name without its last four characters, reduced
// to the letters A-Z and a-z and the digits (the accented vowels of the system's languages
// become their plain vowel, anything else is dropped), then those four characters.
QString NombrePlano(const QString &nombreFichero);
// The Java heap option for the machine's physical memory in kilobytes (0: unknown).
QString OpcionMemoria(double memoriaKB);
// The attachment tool's command line after the Java program: heap option, class path (the
// jars in order, then every jar of the Java folder), main class, and the three paths.
QStringList ArgumentosAdjuntador(const QString &carpetaJava, const QString &opcionMemoria,
                                 const QString &respuesta, const QString &elegido, const QString &copia);

// The class-data sharing archive of the runtime's classes the tool loads, in the Java folder
// when the build made it; checked as the tool's other files before the tool starts.
inline constexpr char kArchivoClasesAdjuntador[] = "adjuntador.jsa";
// The runtime's options for the tool (passed beside its command line, which stays as it is).
QString OpcionesAdjuntador(const QString &carpetaJava);

struct ResultadoAdjuntar {
    QString nombre;  // the plain name the report was copied under
    QString mensaje; // why it was refused; empty when it was attached
    bool adjuntado() const { return mensaje.isEmpty(); }
};

// Checks the chosen file, has it examined by the Java runtime `java` (BuscarJava's answer; empty
// when there is none) and stores it in `carpetaDocumento` (created when missing) under its plain
// name. The chosen file is opened once: what is examined and stored is the copy read through that
// one descriptor, never anything that takes the chosen name afterwards. The folder is reached
// only when it is a folder of the documents folder itself (not a link), and nothing there is
// replaced. Failures come back as the message to show (a report found not valid with the
// library's or else the tool's reason on a second line): the file is then not attached and the folder
// is as it was.
ResultadoAdjuntar AdjuntarMemoria(const QString &elegido, const QString &carpetaDocumento, const QString &java);

// The attachment tool started ahead of the user's choice (see ProgramaPreparado), by
// PrepararAdjuntador, so that the runtime's start is hidden by the time the user takes to choose:
// in a run folder of its own with its archives copied there as checked, it loads its code and
// waits for its turn; the inputs are written there under fixed names once the file is chosen.
// Ending it unused stops the tool, which has touched nothing, and then removes its folder.
class AdjuntadorPreparado {
public:
    ~AdjuntadorPreparado();

    QString java;
    // The run's folder, or why it could not be made (told where the check would tell it).
    std::unique_ptr<CarpetaEjecucion> carpeta;
    std::optional<QString> error;
    // Declared after the folder: stopped before the folder is removed.
    std::unique_ptr<ProgramaPreparado> herramienta;
};
// Starts the tool ahead with the Java runtime `java` (as AdjuntarMemoria would); never throws.
std::unique_ptr<AdjuntadorPreparado> PrepararAdjuntador(const QString &java);
// AdjuntarMemoria with the tool started ahead: let go only once the library has read the file and
// the inputs are in place (its time limit counts from then); every other way out stops it. A tool
// that ended before it was let go gave no answer: the report is not attached.
ResultadoAdjuntar AdjuntarMemoria(const QString &elegido, const QString &carpetaDocumento,
                                  std::unique_ptr<AdjuntadorPreparado> preparado);

// The attached file of `carpetaDocumento` named `nombre`, or an empty text when the name is
// empty, no such file is there, or the folder is not the document's own (MotivoCarpetaNoPropia).
QString FicheroAdjunto(const QString &carpetaDocumento, const QString &nombre);

// What the checks of a document say when the attachment `ruta` is not in `carpetaDocumento`
// ("El arxiu … no es troba al directori de treball.", with the folder's fault after it when it
// is not the document's own); empty when `ruta` is empty or the file is there.
QString AdjuntoAusente(const QString &carpetaDocumento, const QString &ruta);

} // namespace vv::form
