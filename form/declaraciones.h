#pragma once
// The declarations of the application form: the yes/no pairs that show, hide and empty a page,
// the switches that enable or empty a table (prototypes, management expenses of a non-profit
// applicant) and the memo of other measures.
#include "form/partes.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace vv {
class ComponentRegistry;
class TCheckBoxEx;
} // namespace vv

namespace vv::form {

class TFPIC;

// One yes/no declaration: the page shown while "yes" is checked. What its withdrawal empties
// is what the table of governing questions (form/preguntas.h) holds for the "yes" box.
struct ParDeclaracion {
    const char *no;
    const char *si;
    const char *pagina;
    int ayuda;            // help number of "yes"
    const char *pregunta; // asked before the page is withdrawn
    const char *bandera;  // hidden stored flag, "1" while shown; nullptr for none
    const char *grupo;    // the measures' group unchecked on withdrawal (with no grid)
    bool grupoObligado;   // that group is required while "yes" is checked
};
// The four pairs, in the order of the form.
const ParDeclaracion (&ParesDeclaracion())[4];

// The pages that hold declaration pairs (the application form, the company pages) as the pair
// engine sees them: where the boxes and pages are, when it stays quiet and what a withdrawal
// empties.
class PaginasDeclaracion {
public:
    virtual ~PaginasDeclaracion();
    virtual const ComponentRegistry &Registro() const = 0;
    // A withdrawal does nothing at all (the company pages while a company is loaded).
    virtual bool RetiradaMuda() const { return false; }
    // A withdrawal clears without asking (the company pages being cleared).
    virtual bool Limpiando() const { return false; }
    // A document is being opened: the pages follow the stored answers, nothing is asked or
    // emptied; what the answers exclude is left for the validation to name.
    virtual bool Abriendo() const { return false; }
    // The help of the "yes" box may open now (the page being hidden still).
    virtual bool AyudaPermitida(const ParDeclaracion &par, const TCheckBoxEx &si) const = 0;
    // Empties a declaration grid with its totals and fits its rows.
    virtual void VaciarGridDeclaracion(const QString &grid) = 0;
    // A box of the pages changed (the company pages mark the company changed).
    virtual void MarcarCambio() {}
    // The help window of a declaration (200 x 350); a missing file shows nothing.
    virtual void MostrarAyuda(int numero) = 0;

    // The page so named is shown (its tab visible).
    bool PaginaVisible(const QString &pagina) const;
    void MostrarPagina(const QString &pagina, bool mostrar);
    // The handler of both boxes of a pair: shows, hides and empties the pair's page, asking
    // before a withdrawal empties anything.
    void ParClick(const ParDeclaracion &par);

private:
    // The answer a refused withdrawal gives back is no change of the pages.
    bool m_devolviendo = false;
};

// "No" to "El projecte inclou despeses de gestió?" (`noeranet`) stands.
bool SinDespesesGestio(const ComponentRegistry &r);
// Whether the participants area (the management grids among it) takes input: not while the
// project is individual or the document is locked.
enum class AreaParticipantes { Cerrada, Abierta };
// The management grids `ddg` and `dpcp` take rows only while the participants area is open and
// the project is not declared without management costs. Under that "No" a grid takes nothing
// new: while it still holds rows (a document made elsewhere) they can be deleted and nothing
// else, once empty the grid and its tool bar are disabled, as the prototypes' under theirs.
void HabilitarGridsGestio(const ComponentRegistry &r, AreaParticipantes area);
// Under "No" to the prototypes question (`prop2`) the grid `ppp` takes no rows, whatever enabled
// every grid (an opening, an unlock): rows left there can only be deleted, an empty grid and its
// tool bar are disabled.
void CerrarGridsPrototipos(const ComponentRegistry &r);

// Chains `f` after whatever the box's click hook already runs.
void encadenarClick(TCheckBoxEx *box, std::function<void(QWidget *)> f);

class DeclaracionesPIC : public QObject, public ParteDeclaraciones, public PaginasDeclaracion {
    Q_OBJECT
public:
    explicit DeclaracionesPIC(TFPIC &form);
    static DeclaracionesPIC *de(const TFPIC &form);

    // Row heights of a declaration grid: every row fitted to its lines.
    void AjustarAltoFilasDeclaracion(GridData &grid) override;

    void mesura1Click(TCheckBoxEx *box);
    void prop1Click(TCheckBoxEx *box);
    void sieranetClick(TCheckBoxEx *box);

    // PaginasDeclaracion
    const ComponentRegistry &Registro() const override;
    bool AyudaPermitida(const ParDeclaracion &par, const TCheckBoxEx &si) const override;
    bool Abriendo() const override;
    void VaciarGridDeclaracion(const QString &grid) override;

protected:
    void MostrarAyuda(int numero) override;

private:
    TFPIC &m_form;
    // "Sí" was unticked by the "No" being ticked now: a refused question restores it.
    bool m_gestioEraSi = false;
    bool m_prototipoEraSi = false;
    bool m_restaurando = false;
};

// Installs the declarations as the form's declarations part and binds their boxes.
DeclaracionesPIC &instalarDeclaraciones(TFPIC &form);
// Binds the boxes to an already created part (tests use their own).
void enlazarDeclaraciones(TFPIC &form, DeclaracionesPIC &partes);

} // namespace vv::form
