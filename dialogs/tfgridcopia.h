#pragma once
// The copy picker behind the row dialogs' "V" buttons: a list copied from a grid of the form
// (activities, staff) or an expense-type list; the chosen row's code, description and index are
// read by the opener after an OK close.
#include <QDialog>
#include <QString>

class QAction;

namespace vv {
class GridData;
class GridView;
class MarcoFilasEnteras;
} // namespace vv

namespace vv::dialogs {

class TFGridCopia : public QDialog {
    Q_OBJECT
public:
    explicit TFGridCopia(QWidget *parent = nullptr);

    // Column 0 becomes 620 pixels wide; rows and header of `origen` are copied, columns 0..n-1
    // (the picker's column count stays).
    void CopiarGrid(const GridData &origen, int n);
    // The expense types for an applicant or participant of type `tipo` ("organisme" in any case
    // takes the organisation list). Throws VvError when the list cannot be read.
    void CargarTiposDespesa(const QString &tipo);

    void aceptarExecute();
    void cancelarExecute();

    QString Codigo;
    QString Descripcion;
    int FilaElegida = 0;

    GridData *StringGrid1 = nullptr;
    GridView *vistaGrid = nullptr;
    QAction *aceptar = nullptr;
    QAction *cancelar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    MarcoFilasEnteras *m_marco = nullptr;
};

// The expense-type rows of a list: code and description of every line after the heading, the
// codes exactly as written ("R", "D", "R (ane)", "D (ane)"). Throws ListaMalmesa for a damaged
// list, VvError naming the list when it cannot be read.
QList<std::pair<QString, QString>> tiposDespesa(const QString &tipo);

} // namespace vv::dialogs
