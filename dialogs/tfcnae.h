#pragma once
// The activity-code search: the CCAE list (caption "CCAE") or the IAE list (caption "Epígraf
// IAE") read at start-up, with a search over codes and activities and a jump to a code. The
// opener creates it, loads a list, may jump to the field's code and write a note, shows it
// and reads Aceptado, Codigo and Descripcion.
#include "dialogs/tfbuscacodigo.h"

namespace vv::dialogs {

class TFCnae : public TFBuscaCodigo {
    Q_OBJECT
public:
    explicit TFCnae(QWidget *parent = nullptr);

    void CargarCNAE();
    // Also hides the note panel; the IAE list's heading rows ("1", "2", "3") show their
    // activity alone and cannot be selected.
    void CargarIAE();

    // The selected row's code and activity without the lists' trailing blank.
    void aceptarExecute() override;

protected:
    void LlenarDesdeLista(const QList<int> *indices) override;

private:
    void cargar(const L_registros &lista);
};

} // namespace vv::dialogs
