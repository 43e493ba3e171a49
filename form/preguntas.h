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
    // The companies' list: its rows are the companies themselves, named as such.
    bool registros = false;
};

// One governing question. Rows, fields and boxes stand beside "Sí" only; beside "No" (or no
// answer) the validation names them and nothing else touches them.
struct PreguntaRige {
    QString clave;
    // Whose grids these are, and whose answer governs them (the applicant answers for the
    // companies' management costs).
    Titular titular = Titular::Solicitante;
    Titular responde = Titular::Solicitante;
    // The "Sí" and "No" boxes. A lone box (`no` empty) answers "No" while unticked.
    QString si, no;
    // A text or list answer instead of boxes (the project type, the applicant's type): it
    // answers "No" when its value contains one of `textosNo` (any case), "Sí" otherwise, a
    // blank one being left to the required-field check.
    QString campo;
    QStringList textosNo;
    // The question as the form asks it.
    QString pregunta;
    // "Ha indicat que " + this + ", però ...".
    QString hechoNo;
    // The title of the sheet the grids stand on, in double quotes.
    QString full;
    // How the rows are named: "el quadre" + `quadre` (one grid), "els quadres" + `quadres`.
    QString quadre, quadres;
    std::vector<GridRegido> grids;
    // Fields the answer excludes (the work centre's, the IAE, a memo).
    QStringList campos;
    // Boxes counted as rows (the harassment measures).
    QStringList casillas;
    // The participant companies' records themselves (the project type).
    bool empresas = false;
    // The form asks it. The company pages keep some questions hidden: rows under them (a
    // document made elsewhere) are neither printed nor exported, and the validation, which
    // the user could not satisfy, does not name them.
    bool preguntada = true;
    // How the user removes what "No" excludes, when the general advice does not fit.
    QString remei;
};

// A control of the form that follows a choice but no question of the table, and why.
struct NoRegido {
    QString nombre;
    QString motivo;
};

// Every governing question, the applicant's first, then the companies'.
const std::vector<PreguntaRige> &PreguntasQueRigen();
// The controls that follow a choice and are governed by no row of the table.
const std::vector<NoRegido> &ControlesNoRegidos();
// The row of `titular` that governs the grid, total, field or box `nombre`, or nullptr.
const PreguntaRige *PreguntaQueRige(Titular titular, const QString &nombre);
// The row whose "Sí" box is `si`, or nullptr.
const PreguntaRige *PreguntaPorSi(const QString &si);

// The row so keyed ("mateixes", "minimis", "gestio" ...), or nullptr.
const PreguntaRige *PreguntaPorClave(const QString &clave);
// The answer is a text field (the project type, the applicant's type), not a box.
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
    // What holds data beside the answer: grids with rows, filled fields and ticked boxes, in
    // table order; empty for the companies themselves.
    QStringList conDatos;
    int numeroEmpresas = 0; // the project type: how many companies stand
};

// What the validation reads of the applicant.
struct LectorSolicitante {
    ValorRespuesta valor;
    // The applicant's grid holds rows.
    std::function<bool(const QString &grid)> conFilas;
    // The applicant's field holds a text (by default `valor` non-empty).
    std::function<bool(const QString &campo)> conTexto;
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

// The grids, totals and fields of `titular` that the answers leave unstated: `propias` gives the
// holder's own answers, `solicitante` the applicant's (who answers for some company rows).
QStringList NoDeclarados(Titular titular, const ValorRespuesta &propias, const ValorRespuesta &solicitante);
// The applicant's grids, totals and fields that the answers leave unstated.
QStringList NoDeclaradosSolicitante(const ValorRespuesta &solicitante);
// The same for one company record.
QStringList NoDeclaradosEmpresa(const XmlElement &anexo, const ValorRespuesta &solicitante);
// The applicant's row so keyed stands under "Sí".
bool DeclaradaPorSolicitante(const QString &clave, const ValorRespuesta &solicitante);
// The participant companies are stated (the project is not individual).
bool EmpresasDeclaradas(const ValorRespuesta &solicitante);

} // namespace vv::form
