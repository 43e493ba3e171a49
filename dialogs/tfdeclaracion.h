#pragma once
// The shareholder and aid-declaration dialogs: TFCapital (the capital distribution grids),
// TFmem2_5 (aids for the same costs) and TFmem2_6 (de minimis aids, also in the fishing sector).
// Unlike the other row dialogs they write straight into the selected row of the grid they are
// given, and stay open in add mode, one row per accept; the opener appends the blank row they
// write into and removes the one left over when they close (AnadirDeclaracion).
//
// They reach the grid's owner, the application form or the company pages, through
// PropietarioDeclaracion: its total fields, its row heights and its column sums.
#include "dialogs/tfgridfila.h"

#include <QList>
#include <QPointer>
#include <QString>

class QGroupBox;

namespace vv {
class GridData;
}

namespace vv::dialogs {

// The owner of the shareholder and declaration grids: the application form or the company pages.
class PropietarioDeclaracion {
public:
    virtual ~PropietarioDeclaracion();
    // True for the application form, false for the company pages: `mem2_7` is the fishing-sector
    // de minimis grid on the form and the same-costs grid on the company pages.
    virtual bool EsSolicitante() const = 0;
    // One of its grids by name, or nullptr.
    virtual GridData *GridDeclaracion(const QString &nombre) const = 0;
    // Writes one of its total fields.
    virtual void PonerTotal(const QString &campo, const QString &texto) = 0;
    // Fits the row heights of one of its declaration grids, as the owner does for that grid.
    virtual void AjustarAltoFilas(GridData &grid) = 0;
    // The sum of an amount column over the data rows, in cents; VvError("1001") on a cell that is
    // no amount.
    virtual qint64 SumarColumna(const GridData &grid, int columna) const = 0;
};

enum class TipoDeclaracion { Capital, MismosCostes, Minimis };

struct TotalDeclaracion {
    int columna;
    QString campo;
};

// One shareholder or declaration grid of an owner.
struct GridDeclaracionInfo {
    QString grid;
    bool solicitante = true;
    TipoDeclaracion tipo = TipoDeclaracion::Capital;
    int columnaClave = 1;          // its filled column: row 1 empty there means an empty grid
    bool pesca = false;            // the fishing-sector de minimis grid
    QList<TotalDeclaracion> totales; // written under the grid
};
// The declaration grids, the form's first.
const QList<GridDeclaracionInfo> &gridsDeclaracion();
// The grid of that owner, or nullptr.
const GridDeclaracionInfo *gridDeclaracion(bool solicitante, const QString &grid);

// Writes the owner's total fields of the grid: each the sum of its column, "0,00" for none.
void TotalesDeclaracion(PropietarioDeclaracion &propietario, const GridData &grid);

class TFDeclaracion : public TFGridFila {
    Q_OBJECT
public:
    TFDeclaracion(TipoDeclaracion tipo, PropietarioDeclaracion *propietario, QWidget *parent = nullptr);

    // The target grid, set by the opener before Nuevo or Editar.
    QPointer<GridData> Grid;

    // Add mode: rows are accepted into the selected row until the dialog is cancelled or closed;
    // answers false.
    bool Nuevo();
    // Modify mode on the grid's selected row; answers true when the change was accepted.
    bool Editar();

    // The required fields, the field being left, the row written into the grid's selected row,
    // the totals; add mode then moves to a new blank row, modify mode closes.
    void AceptarExecute() override;
    void CancelarExecute() override;
    // The first empty required field: its message (no full stop) and the focus.
    bool ValidarObligatorios() override;
    // The capital share total in hundredths of a percent: the share being entered plus the
    // column of every other row (in modify mode the row being changed counts with its new value
    // only); 0 when not positive.
    qint64 CalculaParticipacio() const;

    TipoDeclaracion Tipo() const { return m_tipo; }
    bool Modificando() const { return m_modificar; }
    // The fishing-sector grids `mem2_7` (form) and `mem2_9` (company pages).
    bool Pesca() const;
    QGroupBox *GrupoDatos() const { return m_grupo; }

private:
    void aplicarRedaccion();
    void ayudaEnter(QWidget *edit, int numero);
    void ajustarGrid();
    int columnaClave() const;
    bool m_modificar = false;
    bool m_resultado = false;
    bool m_pescaAplicada = false;
    TipoDeclaracion m_tipo;
    PropietarioDeclaracion *m_propietario;
    QGroupBox *m_grupo = nullptr;
};

class TFCapital : public TFDeclaracion {
    Q_OBJECT
public:
    explicit TFCapital(PropietarioDeclaracion *propietario, QWidget *parent = nullptr)
        : TFDeclaracion(TipoDeclaracion::Capital, propietario, parent)
    {
    }
};

class TFmem2_5 : public TFDeclaracion {
    Q_OBJECT
public:
    explicit TFmem2_5(PropietarioDeclaracion *propietario, QWidget *parent = nullptr)
        : TFDeclaracion(TipoDeclaracion::MismosCostes, propietario, parent)
    {
    }
};

class TFmem2_6 : public TFDeclaracion {
    Q_OBJECT
public:
    explicit TFmem2_6(PropietarioDeclaracion *propietario, QWidget *parent = nullptr)
        : TFDeclaracion(TipoDeclaracion::Minimis, propietario, parent)
    {
    }
};

// The openers' protocol, shared by the form and the company pages.
// "Afegir": a blank row is appended when row 1 is filled, the last row is selected (and emptied
// first with `vaciarUltima`), the grid's dialog runs Nuevo, and the blank row it leaves is
// dropped. Answers whether the grid's rows changed (a first row into an empty grid too).
bool AnadirDeclaracion(QWidget *padre, PropietarioDeclaracion &propietario, GridData &grid,
                       bool vaciarUltima = false);
// "Editar": the grid's dialog runs Editar on the selected row when it is a filled data row.
// Answers what Editar answered (false when nothing opened).
bool EditarDeclaracion(QWidget *padre, PropietarioDeclaracion &propietario, GridData &grid);
// "Eliminar", never confirmed: with more than two rows the selected data row goes (the later
// rows move up); the only data row is blanked when its filled column holds a text.
void EliminarDeclaracion(GridData &grid, int columnaClave);

} // namespace vv::dialogs
