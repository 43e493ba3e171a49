#pragma once
// The base of the row dialogs: a dialog built from a description (one page of data controls in
// component order) under the Accept/Cancel bar, that adds a row to a grid of its owner or
// modifies one. A row dialog describes its controls, names the control of each row value
// (Columnas) and overrides only what its own rules add.
//
// The opener: creates the dialog with the grid's owner, AsignarGrid, AsignarModo (0 add, 1
// modify the grid's current row), an optional caption, exec(), then its own totals.
#include "core/widgets/builder.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QAction;

namespace vv {
class FocusController;
class GridData;
} // namespace vv

namespace vv::dialogs {

// What a row dialog may ask of the owner of the grid it edits: the application form or the
// company pages. The form and the company part implement it.
class PropietarioGrid {
public:
    virtual ~PropietarioGrid();
    // A grid of the owner by name, or nullptr.
    virtual GridData *GridPorNombre(const QString &nombre) const = 0;
    // The text of one of the owner's controls (project dates, applicant type), empty when the
    // owner has none of that name.
    virtual QString TextoControl(const QString &nombre) const = 0;
    // True for the application form (the applicant), false for the company pages.
    virtual bool EsSolicitante() const = 0;
};

// How a control reacts to Enter and Esc (controls without one react to neither).
enum class Tecla {
    Siguiente, // Enter: the next control in tab order; Esc: cancel
    Ultimo,    // Enter: accept; Esc: cancel
    Escape,    // Esc: cancel; Enter: nothing
};

class TFDialogoFila : public QDialog {
    Q_OBJECT
public:
    // Builds the controls of `desc` and the bar. `propietario` is not owned and may be null for
    // dialogs that ask nothing of their owner.
    TFDialogoFila(const OwnerDesc &desc, PropietarioGrid *propietario, QWidget *parent = nullptr);
    ~TFDialogoFila() override;

    ComponentRegistry &registry() { return m_registry; }
    const ComponentRegistry &registry() const { return m_registry; }
    PropietarioGrid *Propietario() const { return m_propietario; }
    QAction *Aceptar() const { return m_aceptar; }
    QAction *Cancelar() const { return m_cancelar; }

    // 0: add, 1: modify.
    int Modo = 0;
    QPointer<GridData> GridDestino;
    int FilaEdicion = 0;
    QStringList ValoresFila;

    void AsignarGrid(GridData *grid);
    // 0: the accept action reads "Afegir" and the presets are written; 1: the grid's current row
    // is loaded.
    void AsignarModo(int modo);
    // The cells of row FilaEdicion into the controls.
    virtual void CargarFila();
    // ValoresFila from the controls; then the controls are emptied and the presets written.
    virtual void ObtenerFila();
    // The required edits, memos and check-box groups in component order: the first empty one
    // is named by AvisoCampoVacio and gets the focus (its CompoFoco for an edit that has one).
    virtual bool ValidarObligatorios();
    // "El camp "<nombre>" no pot estar buit." (information).
    static void AvisoCampoVacio(const QString &nombre);
    // The largest whole-number key of the grid's hidden column plus one; "1" when none.
    QString SiguienteClave() const;

    // Accept: the focus to the anchor (its pending exit check runs; a refusal ends here),
    // AntesDeValidar, the required fields, ObtenerFila, then modify writes the row and closes,
    // add appends it and stays open for the next one.
    virtual void AceptarExecute();
    // Closes without writing.
    virtual void CancelarExecute();

    // The dialog's focus controller (enter and exit events of its controls).
    FocusController *Foco() const { return m_foco; }

    // Gives a control its Enter and Esc handling.
    void AsignarTecla(QWidget *control, Tecla tecla);

protected:
    // The control (or check-box group) of each row value in column order, an empty name for a
    // value always written empty. Default: the data controls in component order.
    virtual QStringList Columnas() const;
    // The field the focus moves to before accepting. Default: the first data control.
    virtual QWidget *Ancla() const;
    // After the anchor got the focus, before the required fields: false ends the accept.
    virtual bool AntesDeValidar() { return true; }
    // Fields written again whenever the controls are emptied (add mode, after each row).
    virtual void Presets() {}
    // After the row was written (both modes), before a modify closes the dialog.
    virtual void FilaEscrita() {}
    // Empties every data control and unchecks every group.
    void VaciarCampos();

    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    QString valor(const QString &columna) const;
    void ponerValor(const QString &columna, const QString &valor);

    ComponentRegistry m_registry;
    PropietarioGrid *m_propietario = nullptr;
    FocusController *m_foco = nullptr;
    QAction *m_aceptar = nullptr;
    QAction *m_cancelar = nullptr;
    QHash<QObject *, Tecla> m_teclas;
};

} // namespace vv::dialogs
