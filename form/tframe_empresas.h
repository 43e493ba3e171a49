#pragma once

#include "form/tframe_base.h"

class QTabWidget;

namespace vv::form {

class TFPIC;

// Every total and summary amount of the company pages: "0,00" in new pages and for a new company.
inline const char *const kTotalesPaginasEmpresa[] = {
    "persrecerca", "colrecerca", "adqrecerca", "altrecerca", "gesrecerca", "indrecerca", "viatrecerca",
    "audrecerca", "colextrecerca", "persdesen", "coldesen", "adqdesen", "altdesen", "gesdesen", "inddesen",
    "viatdesen", "auddesen", "colextdesen", "persrecercaane", "colrecercaane", "adqrecercaane",
    "altrecercaane", "colextrecercaane", "persdesenane", "coldesenane", "adqdesenane", "altdesenane",
    "colextdesenane", "persgen", "colgen", "adqgen", "altgen", "gesgen", "indgen", "viatgen", "audgen",
    "perstotal", "coltotal", "adqtotal", "alttotal", "gestotal", "indtotal", "viattotal", "audtotal",
    "colexttotal", "ea1", "ea2", "ea3", "ea5", "ea6", "ea7", "Imp2", "Imp3", "Imp4", "Imp5", "Imp6",
    "Imp7", "Imp8", "Imp9", "total_ppcp", "total_cep", "total_aep", "total_adp", "total_dgp",
    "total_indp", "total_dvp", "total_aud", "total_resActPar", "mem2_8_11_2", "mem2_8_11_3",
    "mem2_8_11_4", "mem2_8_11_5", "mem2_9_11_2", "mem2_9_11_3", "mem2_9_11_4", "mem2_9_11_5",
    "mem2_7_11_4", "mem2_7_11_6", "mem2_7_11_7", "mem2_7_11_8", "mem2_7_11_9"};

// The company pages: one participant company at a time, built from their description.
// `actionSource` is the form whose actions the pages' grid tool bars raise (may be null).
class TFrame_empresas : public TFrame_base {
    Q_OBJECT
public:
    explicit TFrame_empresas(QWidget *parent = nullptr,
                             const ComponentRegistry *actionSource = nullptr);

    QTabWidget *pageControl() const { return m_pages; }

    // Set while the form clears the pages for a new company; the declaration handlers read it.
    bool FLimpiando = false;

    // ---- The change marker, the capital total and the company check ----

    // The form these pages stand on: its company part tells while a company is being loaded.
    // Also reports every change of a check box or grid of the pages to the form's company
    // change hook, as the edits and memos report theirs.
    void setFormulario(TFPIC *form);
    TFPIC *formulario() const { return m_form; }

    // The change marker of the handlers that report a change themselves (capital buttons,
    // declarations, company type): the hidden `validat` toggles between "0" and "1" (any other
    // text becomes "0"), and its change notification marks the shown company changed. Silent
    // while the form loads or clears a company.
    void MarcarCambio();
    // The participation total of `GridCapital_par` (column 3), 0 unless positive. A share that
    // is not an amount raises "1001".
    double SumaCapital() const;
    // The company check: the capital distribution (while its grid is enabled) and the company's
    // contribution to the budget, as entries of the error list. Answers whether none was added.
    bool ValidarObligatorios(DocumentHost *errores, const QString &documento) override;

private:
    void avisarCambio(QWidget *origen);
    QTabWidget *m_pages = nullptr;
    TFPIC *m_form = nullptr;
};

} // namespace vv::form
