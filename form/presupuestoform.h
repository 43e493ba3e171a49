#pragma once
// The budget on the application form: its fields and grids, the company page and the stored
// companies as the budget's source, and the change handlers that make it follow its outputs.
#include "form/partes.h"
#include "form/presupuesto.h"

#include <QObject>

namespace vv {
class ComponentRegistry;
}

namespace vv::form {

class TFPIC;

// The budget installed on one form (a child of the form).
class PresupuestoPIC : public QObject, public OrigenPresupuesto, public PartePresupuesto {
    Q_OBJECT
public:
    explicit PresupuestoPIC(TFPIC &form);

    Presupuesto &presupuesto() { return m_presupuesto; }
    // The installed budget of `form`, or nullptr.
    static PresupuestoPIC *de(const TFPIC &form);

    void SumarDesglosesSolicitante() override { m_presupuesto.SumarDesglosesSolicitante(); }
    void SumarDesglosesParticipante() override { m_presupuesto.SumarDesglosesParticipante(); }
    void TotalesParticipantes() override { m_presupuesto.TotalesParticipantes(); }
    void CalcularPresupuesto() override { m_presupuesto.CalcularPresupuesto(); }

    // The change handlers bound on the form's fields (virtual: tests count their runs).
    virtual void Imp3Change();
    virtual void Imp6Change();
    virtual void totcostsubChange();
    virtual void indrecercasolChange();
    virtual void fintotalChange();
    // An answer that governs grids the budget sums changed: the whole budget again.
    virtual void respuestaChange();

    QString texto(Lugar lugar, const QString &campo) const override;
    QString respuesta(Lugar lugar, const QString &nombre) const override;
    void escribir(Lugar lugar, const QString &campo, const QString &texto) override;
    GridData *grid(Lugar lugar, const QString &nombre) const override;
    bool componenteEmpresa(const QString &nombre) const override;
    std::vector<EmpresaGuardada> empresas() const override;

private:
    QObject *componente(Lugar lugar, const QString &nombre) const;
    TFPIC &m_form;
    Presupuesto m_presupuesto;
};

// TotalesDeGrids on the fields of a form's or the company pages' controls in `registro`.
void TotalesDeGrids(Titular titular, const ComponentRegistry &registro,
                    const std::function<const GridData *(const QString &)> &grid);

// Installs the budget as the form's budget part and binds its change handlers.
PresupuestoPIC &instalarPresupuesto(TFPIC &form);
// Installs an already created budget of the form (tests use their own) and binds its handlers.
void enlazarPresupuesto(TFPIC &form, PresupuestoPIC &presupuesto);

} // namespace vv::form
