/*
 * Stores a page frame's field and grid values in a document annex, restores them, and clears or
 * reveals the frame's controls. Each data control becomes text through storedValue and is set back
 * through loadStoredValue. Fields and grids are taken from the frame's own registry, not the
 * form's. Grid rows are written by GuardarGridEnTablas and read by CargarFilasEnGrid.
 */
#include "form/tframe_base.h"

#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/widgets/mostrarcontrol.h"

#include <QScrollArea>
#include <QTabWidget>

namespace vv::form {

using namespace vv::FicheroDatos;

namespace {

// The frame's number is filled by the form each time a company is shown, never stored.
const QString kNotStored = QStringLiteral("fitxempnum");

// Folds "\r\n" and lone "\r" into "\n" first, then turns each "\n" into "\r\n". For example,
// "a\rb\r\nc" becomes "a\r\nb\r\nc". Running the last step first would turn an existing "\r\n"
// into "\r\r\n".
QString toCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

// Checks the control types in a fixed order. A widget of any other type yields an empty string.
QString storedValue(QWidget *control)
{
    if (auto *box = qobject_cast<TCheckBoxEx *>(control))
        return box->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (auto *combo = qobject_cast<TComboBoxExt *>(control))
        return QString::number(combo->currentIndex());
    if (auto *memo = qobject_cast<TMemoEx *>(control))
        return memo->text();
    if (auto *edit = qobject_cast<TPBEditEx *>(control))
        return edit->text();
    return {};
}

void loadStoredValue(QWidget *control, const QString &value)
{
    if (auto *box = qobject_cast<TCheckBoxEx *>(control)) {
        box->setChecked(value == QLatin1String("S"));
    } else if (auto *combo = qobject_cast<TComboBoxExt *>(control)) {
        bool ok = false;
        // Trims the value before parsing, so " 1 " selects item 1. With two items, "3" or "x"
        // selects -1, and "-1" is kept as no selection.
        const int index = value.trimmed().toInt(&ok);
        // A damaged value selects nothing rather than stopping the load half-way.
        combo->setCurrentIndex(ok && index >= -1 && index < combo->count() ? index : -1);
    } else if (auto *memo = qobject_cast<TMemoEx *>(control)) {
        // Memo text is stored and restored with "\r\n" line ends, whatever line breaks the stored
        // value holds.
        memo->setText(toCrLf(value));
    } else if (auto *edit = qobject_cast<TPBEditEx *>(control)) {
        edit->setText(value);
    }
}

TFrame_base::TFrame_base(QWidget *parent) : QWidget(parent)
{
    resize(320, 240);
}

void TFrame_base::GuardarCampos(const TXMLCamposType &campos, bool limpiar)
{
    if (limpiar)
        campos.Clear();
    for (QWidget *control : m_registry.dataControls()) {
        if (control->objectName() == kNotStored)
            continue;
        TXMLCampoType campo = campos.Add();
        campo.Set_Nombre(control->objectName());
        campo.Set_Valor(storedValue(control));
    }
}

void TFrame_base::CargarCampos(const TXMLCamposType &campos)
{
    for (int i = 0; i < campos.Count(); ++i) {
        const TXMLCampoType campo = campos.Get_Campo(i);
        // The lookup ignores case. Entries that name no control, or a widget that is not a data
        // control, are skipped.
        auto *control = qobject_cast<QWidget *>(m_registry.findIgnoringCase(campo.Get_Nombre()));
        if (control && DataControl::of(control))
            loadStoredValue(control, campo.Get_Valor());
    }
}

void TFrame_base::GuardarTablas(const TXMLTablasType &tablas)
{
    for (GridView *view : m_registry.grids())
        GuardarGridEnTablas(tablas, view->grid()->name(), *view->grid());
}

void TFrame_base::CargarTablas(const TXMLTablasType &tablas)
{
    for (int t = 0; t < tablas.Count(); ++t) {
        const TXMLTablaType tabla = tablas.Get_Tabla(t);
        // Tables whose id names no grid of this frame are skipped.
        GridData *grid = m_registry.gridData(tabla.Get_Id());
        if (!grid)
            continue;
        CargarFilasEnGrid(tabla.Get_Filas(), *grid, true);
    }
}

void TFrame_base::IrAControl(QWidget *control)
{
    if (!control)
        return;
    const QList<QWidget *> cadena = cadenaDeControl(control);
    // If the first widget of the control's chain is a window, it is shown before mostrarControl
    // runs.
    if (cadena.first()->isWindow())
        cadena.first()->show();
    mostrarControl(control);
}

void TFrame_base::Limpiar()
{
    for (QObject *component : m_registry.components()) {
        if (auto *edit = qobject_cast<TPBEditEx *>(component)) {
            edit->setText(QString());
        } else if (auto *memo = qobject_cast<TMemoEx *>(component)) {
            memo->setText(QString());
        } else if (auto *box = qobject_cast<TCheckBoxEx *>(component)) {
            box->setChecked(false);
        } else if (auto *combo = qobject_cast<TComboBoxExt *>(component)) {
            combo->setCurrentIndex(-1);
        } else if (auto *view = qobject_cast<GridView *>(component)) {
            GridData &grid = *view->grid();
            // Row 0 holds the titles and is kept. The column loop runs to ColCount inclusive, one
            // column past ColCount. setRowCount(2) then leaves the title row and one blank row.
            grid.beginUpdate();
            // The hidden key goes too: a key left on the blank row could later be matched by
            // an entity rename and receive that entity's name.
            for (int row = 1; row < grid.RowCount(); ++row)
                for (int col = 0; col <= grid.ColCount(); ++col)
                    grid.setCell(col, row, QString());
            grid.setRowCount(2);
            grid.endUpdate();
        }
    }
}

bool TFrame_base::ValidarObligatorios(DocumentHost *, const QString &)
{
    // Accepts every frame and adds no error.
    return true;
}

} // namespace vv::form
