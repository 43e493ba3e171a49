#pragma once
// The company pages' declarations and the rules that follow the company's answers: the
// declaration pairs (the pair engine of the form, with the pages' own quiet times), the
// declaration grid actions, the exclusive check-box groups, the harassment measures, the company
// type with its question and budget reset, the legal-form and capital rules, and the pickers of
// the legal entity, the territorial dimension and the centre's activity code.
//
// One per form, on that form's own company pages: every handler acts on this form and saves
// this document, whatever other document is open.
#include "form/codigo.h"
#include "form/declaraciones.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;

namespace vv {
class GridData;
class TCheckBoxEx;
} // namespace vv

namespace vv::form {

class TFPIC;
class TFrame_empresas;

// A declaration grid of the company pages: the scroll box of its buttons, its filled column and
// its totals (field, column).
struct GridDeclaracionEmpresa {
    const char *grid;
    const char *caja;
    int columnaClave;
    bool mismosCostes; // the dialog of aids for the same costs; otherwise the de minimis one
    QList<QPair<const char *, int>> totales;
};
const QList<GridDeclaracionEmpresa> &GridsDeclaracionEmpresa();
// The four declaration pairs of the company pages.
const ParDeclaracion (&ParesDeclaracionEmpresa())[4];

class ReglasEmpresa : public QObject, public PaginasDeclaracion {
    Q_OBJECT
public:
    explicit ReglasEmpresa(TFPIC &form);
    // The rules installed on `form`; throws ParteNoInstalada when none are.
    static ReglasEmpresa &de(const TFPIC &form);

    TFrame_empresas &paginas() const;

    // ---- Changes ----
    // Reports a change of a box, grid or the type: unless a company is being loaded, the hidden
    // `validat` toggles, and its change notification withdraws the company's validation.
    void MarcarCambio() override;

    // ---- Declaration grids ----
    // "Afegir", "Eliminar", "Editar" of the grid whose scroll box holds `boton`.
    void Action1Execute(QAbstractButton *boton);
    void Action2Execute(QAbstractButton *boton);
    void Action3Execute(QAbstractButton *boton);
    // Double click on a declaration grid: its edit action.
    void mem2_7DblClick(const QString &grid);
    // Empties the grid (RowCount 2); a declaration grid's totals become "0,00".
    void VaciarGridEmpresa(const QString &grid);
    // Writes the totals of a declaration grid.
    void TotalesGrid(const QString &grid);

    // ---- Boxes ----
    void fsol5Click(TCheckBoxEx *box);
    void fsol39Click(TCheckBoxEx *box);
    void fmesura1Click(TCheckBoxEx *box);
    void faltresmesuresChange();

    // ---- Company type ----
    // The type's index before the last change; the company part sets it when it shows a
    // company.
    int FTipoAnterior = -1;
    void fitxempsoltipChange();
    void RecalcularPresupuesto();
    // `alMostrar`: the rules follow a company being shown, and empty none of its centre's fields.
    void AplicarTipoEmpresa(bool alMostrar = false);
    void HabilitarCamposTipo();
    void DeshabilitarCamposTipo(ValoresTipo valores = ValoresTipo::Vaciar);
    void HabilitarCapital(bool habilitado);

    // ---- Pickers ----
    void BitBtn_entjurClick();
    void BitBtndimensio_parClick();
    void btnBitBtncnae2Click();

    // PaginasDeclaracion
    const ComponentRegistry &Registro() const override;
    bool RetiradaMuda() const override;
    bool Limpiando() const override;
    bool AyudaPermitida(const ParDeclaracion &par, const TCheckBoxEx &si) const override;
    void VaciarGridDeclaracion(const QString &grid) override;
    void MostrarAyuda(int numero) override;

protected:
    // The declaration dialogs on the selected row of `grid` (aids for the same costs or de
    // minimis, by the grid): add rows as `Nuevo` does, answering false; modify the row as
    // `Editar` does, answering whether it was accepted.
    virtual bool DialogoNuevo(const GridDeclaracionEmpresa &d, GridData &grid);
    virtual bool DialogoEditar(const GridDeclaracionEmpresa &d, GridData &grid);

private:
    bool cargando() const;
    const GridDeclaracionEmpresa *gridDeBoton(QAbstractButton *boton) const;
    GridData *gridDatos(const char *nombre) const;
    void poner(const char *campo, const QString &texto) const;
    // A computed field written without reporting a change of the company.
    void ponerCalculado(const char *campo, const QString &texto) const;
    QString texto(const char *campo) const;
    void elegirLista(const QString &lista, const char *campo);

    TFPIC &m_form;
    // The rules follow a company being shown, also where they check an answer themselves (a
    // checked box runs its click and the rules again).
    bool m_mostrando = false;
};

// Installs the rules on the form's company pages (once) and binds their hooks.
ReglasEmpresa &instalarReglasEmpresa(TFPIC &form);
// Binds the hooks to rules already created (tests use their own).
void enlazarReglasEmpresa(ReglasEmpresa &reglas);

} // namespace vv::form
