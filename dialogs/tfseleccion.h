#pragma once
// The pick-list dialog driven by a selection list: caption, button language, columns (header,
// width, shown, returned, searchable), rows and their shading all come from the list.
//
// Every field whose value comes from a selection list is filled through ElegirDeLista, the one
// opener: it deciphers the list in memory, preselects the field's value, shows the dialog and
// answers the first returned value of the accepted row.
#include "dialogs/listaseleccion.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolBar;

namespace vv {
class GridData;
class GridView;
class MarcoFilasEnteras;
} // namespace vv

namespace vv::dialogs {

class TFseleccion : public QDialog {
    Q_OBJECT
public:
    explicit TFseleccion(QWidget *parent = nullptr);

    // Loads a plain selection-list file. A failure is shown in a message box; the dialog keeps
    // what was loaded before it.
    void CargarLista(const QString &path);
    // The same from the list's bytes (the openers decipher in memory).
    void CargarListaDatos(const QByteArray &xml);

    // Makes the first data row whose column-0 text equals `texto` (ignoring case) the selected
    // and top row. False when no row matches.
    bool Preseleccionar(const QString &texto);

    void aceptarExecute();
    void cancelarExecute();
    // A click on either search choice: relabels the search, restripes the rows, back to row 1.
    void a1Click();

    // Results, valid once the dialog has closed.
    QStringList Valores;
    bool Aceptado = false;

    GridData *StringGrid1 = nullptr;
    GridView *vistaGrid = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *abuscar = nullptr;
    QRadioButton *a1 = nullptr;
    QRadioButton *a2 = nullptr;
    QAction *aceptar = nullptr;
    QAction *cancelar = nullptr;
    QToolBar *ActionToolBar1 = nullptr;
    QToolBar *ActionToolBar2 = nullptr;

    const ListaSeleccion &lista() const { return m_lista; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void aplicarLista();
    void colocarBarras();
    void buscar(const QString &texto);
    ListaSeleccion m_lista;
    bool m_rayado = false; // striped after a search choice, whatever the list says
    int m_filaArriba = 0;  // the preselected row, made the top row when shown
    MarcoFilasEnteras *m_marco = nullptr;
};

// The opener every selection-list field uses: "Llistats/<lista>.bd" deciphered in memory, the
// dialog (owned by `owner`) loaded with it and `alto` pixels high, the row equal to `actual`
// preselected, shown through the dialog factory. Answers the first returned value of the
// accepted row; nothing when cancelled, when the row returns no value, or on any failure (the
// field keeps its value). A damaged list is named in one message and opens no dialog; other
// failures are not reported.
std::optional<QString> ElegirDeLista(QWidget *owner, const QString &lista, const QString &actual,
                                     int alto);

} // namespace vv::dialogs
