#pragma once

#include "core/widgets/builder.h"

#include <QWidget>

namespace vv::FicheroDatos {
class TXMLCamposType;
class TXMLTablasType;
} // namespace vv::FicheroDatos

namespace vv::form {

class DocumentHost;

// Base of the page frames: groups of pages, fields and grids placed once on a document form
// whose values are stored apart from the form's own, in an annex of the document. The frame
// owns its components (its registry), so the form's storage never sees them.
class TFrame_base : public QWidget {
    Q_OBJECT
public:
    explicit TFrame_base(QWidget *parent = nullptr);

    ComponentRegistry &registry() { return m_registry; }
    const ComponentRegistry &registry() const { return m_registry; }

    // Appends one `campo` per data control in component order (never `fitxempnum`); empties
    // the list first only when `limpiar` is true.
    virtual void GuardarCampos(const FicheroDatos::TXMLCamposType &campos, bool limpiar);
    // Sets the controls named by the entries (names compared ignoring case).
    virtual void CargarCampos(const FicheroDatos::TXMLCamposType &campos);
    // Stores every grid: RowCount `fila` entries of ColCount + 1 `columna` values.
    virtual void GuardarTablas(const FicheroDatos::TXMLTablasType &tablas);
    // Fills the grids named by the entries; the row below the last grid row is written empty.
    virtual void CargarTablas(const FicheroDatos::TXMLTablasType &tablas);
    // Brings a control of the frame into view (its tabs to the front) and focuses it.
    virtual void IrAControl(QWidget *control);
    // Empties every field and grid (header and one blank row left in each grid).
    virtual void Limpiar();
    // The frame's own rules, reported into the document's error list (`errores`, may be null)
    // under the document's name; the base has none and answers true.
    virtual bool ValidarObligatorios(DocumentHost *errores, const QString &documento);

protected:
    ComponentRegistry m_registry;
};

// The stored text of a data control ("S"/"N" for a check box, the item index for a combo
// box) and its inverse; shared by the form and the frames.
QString storedValue(QWidget *control);
void loadStoredValue(QWidget *control, const QString &value);

} // namespace vv::form
