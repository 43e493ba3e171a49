#pragma once
// The month or year picker behind the form's "V" buttons. Each row shows the second field of a
// line of "Llistats/mesos.bd" or "Llistats/anys.bd" and is sorted by the first field, kept in
// the hidden column. Both cells hold their field followed by one blank, and so does Seleccion:
// the month names the form compares with end in that blank.
#include <QDialog>
#include <QList>
#include <QString>

#include <utility>

class QAction;
class QToolBar;

namespace vv {
class GridData;
class GridView;
class MarcoFilasEnteras;
} // namespace vv

namespace vv::dialogs {

// (key, label) pairs of a picker list, each with its blank, sorted by key in character-code
// order (the heading and the trailer line are not rows).
QList<std::pair<QString, QString>> leerListaPicker(const QByteArray &plain);

class TFMeses : public QDialog {
    Q_OBJECT
public:
    explicit TFMeses(QWidget *parent = nullptr);

    void cargarDatosMeses();
    void cargarDatosAnys();

    // The visible cell of the accepted row, blank included.
    QString Seleccion;

    GridData *StringGrid1 = nullptr;
    GridView *vistaGrid = nullptr;
    QAction *aceptar = nullptr;
    QAction *cancelar = nullptr;

public slots:
    void aceptarExecute();
    void cancelarExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void cargarDatos(const QString &fichero, const QString &titulo);
    MarcoFilasEnteras *m_marco = nullptr;
};

} // namespace vv::dialogs
