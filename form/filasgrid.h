#pragma once
// The row actions of the form's grids: "Afegir", "Editar" and "Eliminar" of the 24 grids (the
// action table), the double-click and Enter dispatch, the cascades over the applicant's grids
// and the stored companies, `VaciarGrid` and `HabilitarGridCapital`.
#include "form/accionesgrid.h"
#include "form/partes.h"

#include <QObject>

#include <memory>

namespace vv {
class GridData;
}

namespace vv::dialogs {
class PropietarioGrid;
}

namespace vv::form {

class TFPIC;

class FilasGridPIC : public QObject, public ParteFilasGrid, public HostCascada {
    Q_OBJECT
public:
    explicit FilasGridPIC(TFPIC &form);
    ~FilasGridPIC() override;

    // Binds the actions, double clicks and Enter keys of the grids.
    void instalar();

    void Nuevo(const AccionGrid &a);
    void Editar(const AccionGrid &a);
    void Eliminar(const AccionGrid &a);
    // "Dades addicionals" of `per` and `perp`.
    void EditarAddicional(const QString &grid);
    // Double click or Enter on a grid: its "_editar" action when the first data row is filled,
    // its "_nuevo" action otherwise; every failure is swallowed.
    void Despachar(const QString &grid);

    // ParteFilasGrid
    void SeleccionarFilaGrid(const QString &grid, int fila) override;
    void VaciarGrid(const QString &grid) override;
    void VaciarGestionEmpresas() override;

    // HostCascada
    GridData &grid(const QString &nombre) override;
    void ponerCampo(const QString &nombre, const QString &valor) override;
    int empresas() const override;
    int filaEmpresa() const override;
    void seleccionarEmpresa(int fila) override;
    GridData &gridEmpresa(const QString &nombre) override;
    void ponerCampoEmpresa(const QString &nombre, const QString &valor) override;
    void guardarEmpresa() override;
    void preguntarEmpresa(bool on) override;
    void sumarDesglosesSolicitante() override;
    void sumarDesglosesParticipante() override;
    void calcularPresupuesto() override;
    void totalesParticipantes() override;

private:
    GridData *gridDe(const AccionGrid &a) const;
    dialogs::PropietarioGrid *propietarioDe(const AccionGrid &a) const;
    void abrir(const AccionGrid &a, int modo);
    void despues(const AccionGrid &a);
    QString titulo(const AccionGrid &a) const;
    TFPIC &m_form;
    std::unique_ptr<dialogs::PropietarioGrid> m_paginas;
};

// Installs the row actions on the form.
void instalarFilasGrid(TFPIC &form);

// Enables or disables the capital-distribution grid with its buttons; disabling empties it.
void HabilitarGridCapital(TFPIC &form, bool habilitar);

} // namespace vv::form
