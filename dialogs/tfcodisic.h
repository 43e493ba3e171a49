#pragma once
// The technology-code search (caption "Codis SIC"): the list "CodisSIC", read again from its
// file each time the dialog is loaded. Only three-level codes can be accepted; the group rows
// (two-level codes) are drawn apart and refuse the choice silently.
#include "dialogs/tfbuscacodigo.h"

namespace vv::dialogs {

class TFCodiSic : public TFBuscaCodigo {
    Q_OBJECT
public:
    explicit TFCodiSic(QWidget *parent = nullptr);

    // A list that cannot be read after a few attempts leaves the grid without data rows; the
    // dialog still opens and nothing in it can be accepted. A damaged list is named once.
    void CargarCodisSIC();

    // Accepts a row marked "1" only: Codigo without surrounding blanks, Descripcion as listed.
    void aceptarExecute() override;

    static constexpr int kIntentosLectura = 3;

protected:
    void LlenarDesdeLista(const QList<int> *indices) override;
};

} // namespace vv::dialogs
