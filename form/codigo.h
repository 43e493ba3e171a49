#pragma once
// The presentation of a document: its control code, the code shown at the foot of every page
// (and as a barcode on the first), the lock that follows and the unlock ("Editar") that discards
// the code. Also the applicant-type rules that the opening and the unlock apply again.
//
// Presentation states: "" (editable), "PresentadaM" (local control code), "Presentada" (the
// agency's code). The lock is never stored: a presented document is locked when opened.
#include "core/solicitud.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vv {
class ComponentRegistry;
class GridData;
} // namespace vv

namespace vv::form {

class TFPIC;

inline const QString kEstadoPresentadaM = QStringLiteral("PresentadaM");
inline const QString kEstadoPresentada = QStringLiteral("Presentada");
// Number of code fields `codZEVEZ_S_1` .. `codZEVEZ_S_21`, one at the foot of each page.
inline constexpr int kCamposCodigo = 21;

// The clock's local date and time as a day count since 30/12/1899, the time of day as the
// fraction.
double fechaHoraLocal();
// The local control code from two readings of the clock: trunc(t2 * 10^10) mod 10^10, then
// trunc(t1 * 20000) mod 20000, both in decimal without leading zeros; a result of 14, 13 or 12
// digits is completed to 15 with "1", "12" or "123".
QString CodigoControl(double t1, double t2);
// What the code fields show: "VEVERIVOV " + code.
QString textoCodigo(const QString &codigo);
// The text the barcode encodes: the application code, "-" and the code.
QString textoCodigoBarras(const QString &codigo);

// Hides the barcode and empties the code fields.
void LimpiarCodigo(TFPIC &form);
// Shows the code in the code fields and its barcode at the top of the first page.
void MostrarCodigo(TFPIC &form, const QString &codigo);
// Shows the code in the code fields; the barcode is left as it is.
void MostrarCodigoSinBarras(TFPIC &form, const QString &codigo);

// Every data control of the form and of the company pages disabled and white; the buttons,
// grids and tool bars that change data disabled (the report viewer `bt_visor` and the three
// minimis buttons stay reachable or visible); page tabs and labels stay usable.
void BloquearFormulario(TFPIC &form);

// The editable state of every control after an unlock: each control by its kind and its
// editability class (a computed, picked or code field, or one with `Tag` 10, stays read-only),
// then the change handler of `dadesmida`, the applicant-type rules and the company pages (the
// field checks' dadesmidaChange, the company part's AplicarTipoParticipante or its
// MostrarEmpresaSeleccionada).
void HabilitarControles(TFPIC &form);

// "Editar": discards the code and the state in the stored document (header and code fields,
// new digest), reopens it into the form and makes the form editable again. Takes the form's
// lock step first (TFSolicitud::ReservarParaEscribir): refused with nothing written.
void Desbloquear(TFPIC &form);
// The stored-document half of the unlock: the code and state emptied, the digest renewed.
// Answers the new digest (empty when it could not be computed).
QString DescartarCodigo(FicheroDatos::TXMLSolicitudType solicitud);

// The names the legal-form rules read on one owner: the form (the applicant) or the company pages.
struct CamposTipo {
    QString pj1, pj2;          // the answers "no" and "yes" to having a legal form of one's own
    QString capital;           // the shareholder grid
    QStringList soloLectura;   // edits of the centre that stay disabled and white (picked, copied)
    QStringList opcionales;    // edits that never become required
    QStringList opcionales26;  // edits that stay optional with "yes" as well
};
const CamposTipo &CamposTipoSolicitante();
const CamposTipo &CamposTipoEmpresa();

// What the legal-form rules do to the values of the fields they disable: after a user's answer
// or type they empty them; while a stored owner is shown they keep them, since a record without
// the answer (another writer's) would otherwise lose its centre's data to a mere look.
enum class ValoresTipo { Vaciar, Conservar };

// The legal-form rules on one owner's components with `Tag` 25 (either answer) and 26 ("yes"):
// enabled and required with an answer; disabled, emptied (as `valores` says) and optional
// without ("no" keeps the `Tag` 25 fields); the shareholder grid enabled, or emptied (as
// `valores` says) and disabled with no answer.
void HabilitarCamposTipo(const ComponentRegistry &registro, const CamposTipo &campos);
void DeshabilitarCamposTipo(const ComponentRegistry &registro, const CamposTipo &campos,
                            ValoresTipo valores = ValoresTipo::Vaciar);

// The applicant-type rules on the fields of the applicant's legal form (`pj1`, `pj2`) and its
// work centre (`Tag` 25, 26) and on `GridCapital`.
void HabilitarCamposTipo(TFPIC &form);
void DeshabilitarCamposTipo(TFPIC &form);
// The applicant type (`dadesmida`, its text in `dadesmida2`) decides the legal form, the IAE
// code, the `ep` group and the capital distribution: an intermediate body has no capital.
// (The company pages apply their own participant type: ParteEmpresas::AplicarTipoParticipante.)
void AplicarTipoSolicitante(TFPIC &form);

// The document gets a local control code from the clock, shown without barcode, and the state
// "PresentadaM" in the window and its header, and is saved. Answers the code. When the save
// fails the window is as before (no code shown, former state) and the failure is thrown.
// Shared by the annex action and the printing without the agency's code.
QString PresentarConCodigoLocal(TFPIC &form);

// "Validar i generar annex sol·licitud", after the validation and the notice: a document
// without a code gets a local control code and the state "PresentadaM", is saved, its final
// annex is made and the form is locked; a presented document only gets its annex again. When
// making the annex fails the document stays saved as presented (it opens locked next time) and
// the window is not locked.
void GenerarSolicitud(TFPIC &form);

// Installs these as the form's code part (ParteCodigo), and has a click on `pj1` or `pj2`
// outside the opening apply the applicant-type rules.
void instalarCodigo(TFPIC &form);

} // namespace vv::form
