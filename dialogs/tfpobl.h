#pragma once
// The municipality chooser: lists the municipalities that share a postal code and hands back the
// one the user accepts. One instance serves the whole run (Fpobl()); its search text stays as
// the user left it between uses.
#include "dialogs/busquedamunicipio.h"

#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QToolBar;

namespace vv {
class GridData;
class GridView;
class MarcoFilasEnteras;
} // namespace vv

namespace vv::dialogs {

class TFpobl : public QDialog {
    Q_OBJECT
public:
    explicit TFpobl(QWidget *parent = nullptr);
    ~TFpobl() override;

    // Empties Municipio and Comarca and lists, in file order, the rows of `lista` whose key is
    // CodigoPostal.
    void CargarMunicipios(const QList<FilaMunicipio> &lista);

    // Selects the first row whose municipality agrees with `texto` (comparar); no such row
    // leaves the selection.
    void busqueda(const QString &texto);
    // Whether two texts agree over the length of the shorter: letters a to z without regard to
    // case, every other character exactly.
    static bool comparar(const QString &a, const QString &b);

    QString CodigoPostal;
    QString Municipio;
    QString Comarca;

    GridData *StringGrid1 = nullptr;
    GridView *vistaGrid = nullptr;
    QLineEdit *Edit1 = nullptr;
    QAction *aceptar = nullptr;
    QAction *cancelar = nullptr;

public slots:
    void aceptarExecute();
    void cancelarExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    MarcoFilasEnteras *m_marco = nullptr;
};

// The chooser of the run, created on first use and deleted when the application ends.
TFpobl &Fpobl();

} // namespace vv::dialogs
