#pragma once
// What the activity-code dialog (TFCnae) and the technology-code dialog (TFCodiSic) share: the
// list grid, the search text `abuscar` with its choice "Per codi" (`a1`), the note panel
// `Panel4` with its text `RichView1`, the actions "Accepta", "Cancel·la" and "Cerca", and the
// results read by the opener once the dialog has closed.
#include "core/codelists.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <optional>

class QAction;
class QFrame;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;

namespace vv {
class GridData;
class GridView;
class MarcoFilasEnteras;
} // namespace vv

namespace vv::dialogs {

class TFBuscaCodigo : public QDialog {
    Q_OBJECT
public:
    // What the grid shows; it decides the drawing of the rows.
    enum class Vista { CCAE, IAE, CodisSIC };

    Vista vista() const { return m_vista; }

    // Selects the first row whose code (with `a1` checked, as it is unless the user changes
    // it) or whose second column starts with the search text, and makes it the top row. An
    // empty text or no match leaves the selection.
    void abuscarChange();
    // The search ("Cerca", or Enter in `abuscar`): lists the entries of the view's list whose
    // code or description holds the text; an empty text, or one found nowhere, lists them all,
    // the latter after "No s'ha trobat cap codi amb aquesta numeració.".
    void Button1Click();
    virtual void aceptarExecute() = 0;
    void cancelarExecute();

    // Clears the note and writes "NOTA: " in bold and then the note, justified.
    void EscribirNota(const QString &nota);
    // Adds the lead and the note after what the note view already holds.
    void AnadirNota(const QString &nota);
    // Every row's height: 18 pixels for each line of its second column.
    void AjustarFilas();

    // Results, read by the opener after the dialog has closed.
    bool Aceptado = false;
    QString Codigo;
    QString Descripcion;

    GridData *StringGrid1 = nullptr;
    GridView *vistaGrid = nullptr;
    QLineEdit *abuscar = nullptr;
    QRadioButton *a1 = nullptr; // "Per codi"
    QRadioButton *a2 = nullptr; // by the second column's text
    QFrame *Panel4 = nullptr;
    QTextEdit *RichView1 = nullptr;
    QAction *aceptar = nullptr;
    QAction *cancelar = nullptr;
    QAction *busca = nullptr;

    static constexpr int kAnchoGrid = 719;

protected:
    TFBuscaCodigo(QWidget *parent, int columnas, const QString &textoColumna);

    // The rows of a refill: every listed entry of the view's list when `indices` is null,
    // otherwise the entries at those indexes.
    virtual void LlenarDesdeLista(const QList<int> *indices) = 0;
    void setVista(Vista v) { m_vista = v; }
    const L_registros *m_lista = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_barraBusqueda = nullptr;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrarSeleccion(int fila);
    Vista m_vista = Vista::CCAE;
    int m_filaArriba = 0; // the row last made the top row, 0 for none
    MarcoFilasEnteras *m_marco = nullptr;
};

} // namespace vv::dialogs

namespace vv::dialogs {

// How a data cell of the search dialogs is drawn (over black one-pixel cell lines).
struct AspectoCelda {
    QColor fondo;
    QString fuente = QStringLiteral("Courier New"); // 8 points
    bool negrita = false;
    int sangria = 2; // pixels from the left
    QString texto;   // wrapped at word breaks
};
AspectoCelda aspectoCelda(TFBuscaCodigo::Vista vista, const GridData &grid, int col, int fila);

// Which list an activity-code picker offers.
enum class ListaCodigos { CCAE, IAE, CodisSIC };

struct CodigoElegido {
    QString codigo;
    QString descripcion;
};

// What every activity-code and technology-code button of the forms does: creates the dialog
// (no owner), loads the list, jumps "Per codi" to `actual` when it is not empty, shows the note
// panel (TFCnae; TFCodiSic keeps its own, 59 pixels high) with "NOTA: " and `nota` when `nota`
// is not empty, shows the dialog through the dialog factory and frees it. Answers the accepted
// code and description, or nothing.
std::optional<CodigoElegido> ElegirCodigo(ListaCodigos lista, const QString &actual, const QString &nota);

} // namespace vv::dialogs
