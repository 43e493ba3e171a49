#pragma once
// The questions whose answer governs grids: what the applicant or a company declares decides
// which rows exist for the agency. One table, without widgets, read alike by the whole-form
// validation, the "No" confirmations, the annex and the export: rows stand only beside "Sí";
// beside "No" or no answer they are named by the validation and neither printed nor exported.
#include "form/titular.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vv {
class XmlElement;
}

namespace vv::form {

enum class Respuesta { Si, No, Blanco };

// A grid a question governs, with the totals fields written from its columns.
struct GridRegido {
    QString nombre;
    QStringList totales;
    // The user can delete its rows on a page the form shows while the answer is "No".
    bool alcanzable = false;
};

struct PreguntaRige {
    QString clave;
    // Whose grids these are, and whose answer governs them (the applicant answers for the
    // companies' management costs).
    Titular titular = Titular::Solicitante;
    Titular responde = Titular::Solicitante;
    // The "Sí" and "No" boxes; for the project type both are empty and `campo` holds the text.
    QString si, no;
    QString campo;
    // The question as the form asks it.
    QString pregunta;
    // "Ha indicat que " + this + ", però ...".
    QString hechoNo;
    // How the rows are named: "el quadre" + `quadre` (one grid), "els quadres" + `quadres`.
    QString quadre, quadres;
    std::vector<GridRegido> grids;
    // Boxes counted as rows (the harassment measures), when not grids.
    QStringList casillas;
    // The participant companies' records themselves (the project type).
    bool empresas = false;
    // The form asks it. The company pages keep their de minimis questions hidden: rows under
    // them (a document made elsewhere) are neither printed nor exported, and the validation,
    // which the user could not satisfy, does not name them.
    bool preguntada = true;
};

// Every governing question, the applicant's first, then the companies'.
const std::vector<PreguntaRige> &PreguntasQueRigen();
// The row whose "Sí" box is `si`, or nullptr.
const PreguntaRige *PreguntaPorSi(const QString &si);

// The row so keyed ("mateixes", "minimis", "gestio" ...), or nullptr.
const PreguntaRige *PreguntaPorClave(const QString &clave);
// The answer is a text field (the project type), not a box.
bool EsCampoDeTexto(const QString &nombre);

// A stored answer: `valor` of a box is "S" when ticked, of a text its text.
using ValorRespuesta = std::function<QString(const QString &nombre)>;
Respuesta RespuestaDe(const PreguntaRige &p, const ValorRespuesta &valor);
// The grids and totals of the row are stated (printed, exported) only under "Sí".
inline bool Declara(Respuesta r) { return r == Respuesta::Si; }

// Rows that stand beside an answer that excludes them.
struct FilasExcluidas {
    const PreguntaRige *pregunta = nullptr;
    Respuesta respuesta = Respuesta::Blanco;
    // The company's row in the list (from 1) and name; 0 for the applicant.
    int empresa = 0;
    QString nombreEmpresa;
    // The grids holding rows (the applicant's), empty for a company or for the companies
    // themselves.
    QStringList grids;
    int numeroEmpresas = 0; // the project type: how many companies stand
};

// What the validation reads of the applicant.
struct LectorSolicitante {
    ValorRespuesta valor;
    // The applicant's grid holds rows.
    std::function<bool(const QString &grid)> conFilas;
};

// The rows beside "No" or no answer, question by question in table order, the applicant's
// before each company's. `anexos` may be null (no companies).
QList<FilasExcluidas> BuscarFilasExcluidas(const LectorSolicitante &solicitante, const XmlElement *anexos);
// The validation's message for them, naming the question and whose rows they are.
QString MensajeFilasExcluidas(const FilasExcluidas &f);
// The control the validation entry leads to.
QString ControlFilasExcluidas(const FilasExcluidas &f);

// A company record's stored field ("S"/"N" for a box), empty when absent.
QString ValorEmpresa(const XmlElement &anexo, const QString &nombre);
// The answer of a company row read from the company's record and the applicant.
Respuesta RespuestaEmpresa(const PreguntaRige &p, const XmlElement &anexo, const ValorRespuesta &solicitante);

// The applicant's grids and totals fields that the answers leave unstated.
QStringList NoDeclaradosSolicitante(const ValorRespuesta &solicitante);
// The same for one company record.
QStringList NoDeclaradosEmpresa(const XmlElement &anexo, const ValorRespuesta &solicitante);
// The applicant's row so keyed stands under "Sí".
bool DeclaradaPorSolicitante(const QString &clave, const ValorRespuesta &solicitante);
// The participant companies are stated (the project is not individual).
bool EmpresasDeclaradas(const ValorRespuesta &solicitante);

} // namespace vv::form
