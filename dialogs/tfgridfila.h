#pragma once
// The fourteen row dialogs of the form's grids, each built from its table (tablasfilas.h) on the
// row-dialog base: the expense dialogs with their expense-type, activity and person pickers and
// computed amount, the entity, activity, prototype, deliverable and member dialogs, the person
// dialog with its rename cascade and sorting, and the additional-data dialog.
#include "dialogs/tablasfilas.h"
#include "dialogs/tfdialogofila.h"

#include <memory>

namespace vv {
class TPBEditEx;
}

namespace vv::dialogs {

class TFGridFila : public TFDialogoFila {
    Q_OBJECT
public:
    TFGridFila(const TablaDialogo &tabla, PropietarioGrid *propietario, QWidget *parent = nullptr);

    const TablaDialogo &tabla() const { return m_tabla; }
    TPBEditEx *edit(const QString &nombre) const;

    void CargarFila() override;
    void ObtenerFila() override;
    bool ValidarObligatorios() override;

    // The "V" buttons and the other buttons of the dialogs.
    void ElegirTipoDespesa();
    void ElegirActividad();
    void ElegirPersona();
    void ElegirTipoEntidad();
    void BitBtn2Click();
    // "Dades addicionals" of the person dialog.
    void DadesAddicionalsExecute();
    // hours x cost per hour into `Importe` ("0,00" when either is empty).
    void CalcularImporte();

    // The person dialog: the name and position loaded for modification.
    QString NombreAnterior, CargoAnterior;
    // ... and those of the last accept.
    QString NombreNuevo, CargoNuevo;

protected:
    QStringList Columnas() const override { return columnasFila(m_tabla); }
    QWidget *Ancla() const override;
    bool AntesDeValidar() override;
    void Presets() override;
    void FilaEscrita() override;

private:
    void instalarCampos();
    void comprobarFechasActividad(TPBEditEx *dejado);
    // `durada` from the two activity dates; empty unless both are filled.
    void calcularDurada();
    const TablaDialogo &m_tabla;
    bool m_trasFila = false;
};

// A person renamed (or moved to another position): the role grids' column 1 and the staff-cost
// grids' columns 0 and 1 (matched on name and position) of the owner follow; `empresa` for the
// company pages' grids.
void RenombrarPersona(PropietarioGrid &formulario, bool empresa, const QString &nombreAnterior,
                      const QString &cargoAnterior, const QString &nombre, const QString &cargo);

// The description a row dialog is built from: one page of the table's controls in creation order.
// Kept for the program's lifetime (registries point into it).
const OwnerDesc &descripcionDialogo(const TablaDialogo &t);

// Creates the row dialog of that class (TFGridColaboracion, ...) for a grid of `propietario`.
// Throws VvError for an unknown class.
std::unique_ptr<TFGridFila> crearDialogoFila(const QString &clase, PropietarioGrid *propietario,
                                             QWidget *parent = nullptr);

} // namespace vv::dialogs
