#pragma once
// The shareholder and aid-declaration grids of the application form and of the company pages:
// their owners as the declaration dialogs see them, the form's actions "Afegir", "Eliminar" and
// "Editar" of `mem2_5`, `mem2_6` and `mem2_7` with their tool bars and totals, the six tool-bar
// actions that press the company pages' declaration buttons, and the capital buttons of
// `GridCapital` and `GridCapital_par`. Everything works on the form it is installed on.
#include "dialogs/tfdeclaracion.h"
#include "form/titular.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAbstractButton;

namespace vv::form {

class TFPIC;

// The form or its company pages as the owner of their declaration grids.
std::unique_ptr<dialogs::PropietarioDeclaracion> propietarioDeclaracion(TFPIC &form, Titular titular);

// The row actions on a declaration or capital grid of the form or of the company pages, with
// the grid's totals written afterwards.
void AnadirFilaDeclaracion(TFPIC &form, Titular titular, const QString &grid);
void EliminarFilaDeclaracion(TFPIC &form, Titular titular, const QString &grid);
void EditarFilaDeclaracion(TFPIC &form, Titular titular, const QString &grid);
// The total fields under a declaration grid (nothing for the capital grids).
void RecalcularTotalesDeclaracion(TFPIC &form, Titular titular, const QString &grid);

// A change of the shown company made by a control that is no edit: the company pages' change
// marker (TFrame_empresas::MarcarCambio).
void MarcarCambioEmpresa(TFPIC &form);

class AyudasGridPIC : public QObject {
    Q_OBJECT
public:
    explicit AyudasGridPIC(TFPIC &form);
    static AyudasGridPIC *de(const TFPIC &form);

    // The declaration actions of the form. The grid is chosen by the scroll box holding the
    // button that raised the action ("sc7" `mem2_5`, "sc6" `mem2_6`, "sc6b" `mem2_7`), or is the
    // grid that was double-clicked; nothing when neither is known.
    void Action1Execute();
    void Action2Execute();
    void Action3Execute();
    void Action3Execute(const QString &grid);
    // The grid of a scroll box, empty for another box.
    static QString GridDePagina(const QString &pagina);

    // Capital buttons of the form and of the company pages.
    void btnCapitalAfegirClick();
    void btnCapitalEliminarClick();
    void btnCapitalEditarClick();
    void btnCapitalAfegir_parClick();
    void btnCapitalEliminar_parClick();
    void btnCapitalEditar_parClick();

    // Binds the actions, buttons, tool bars and double clicks.
    void instalar();

private:
    QString gridDelBoton() const;
    void pulsar(QAbstractButton *boton, QAction *accion);
    TFPIC &m_form;
    QPointer<QAbstractButton> m_boton; // the button raising the action being run
};

// Installs the declaration and capital grid actions on the form.
AyudasGridPIC &instalarAyudasGrid(TFPIC &form);

} // namespace vv::form
