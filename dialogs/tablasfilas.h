#pragma once
// The row dialogs as data: for each dialog its window, the grids it edits and its controls in
// creation order (the order of the required-field check), each with the row value it carries,
// its kind, length, required name and key handling. The dialogs are built from these tables and
// a test checks them; nothing here depends on widgets.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vv::dialogs {

enum class TipoCampo {
    Texto,
    Importe,     // amount: key filter, plain while focused, checked and formatted when left
    Fecha,       // dd/mm/yyyy, checked when left
    SoloLectura, // disabled, white; filled by a picker or computed
    Memo,
    SiNo,        // the "Sí" box of a yes/no pair; `controlNo` is the "No" box
    Boton,       // "V" picker button or help button
};

enum class TeclaCampo { Ninguna, Siguiente, Ultimo, Escape };

struct CampoFila {
    QString control;
    int valor = -1;        // index in the row; -1 for a control that carries none (buttons)
    TipoCampo tipo = TipoCampo::Texto;
    QString etiqueta;      // label beside it (caption of a button or box)
    int longitud = 0;      // MaxLength
    QString obligatorio;   // NombreCampo when required (a pair: the group's name)
    TeclaCampo tecla = TeclaCampo::Ninguna;
    bool visible = true;
    QString foco;          // CompoFoco: the "V" button the empty-field message focuses
    QString preset;        // written again whenever the fields are emptied
    bool centrado = false;
    bool mayusculas = false;
    int lineas = 0;        // memo line limit
    QString controlNo;     // SiNo: the "No" box
    QString grupo;         // SiNo: the group's name
};

struct TablaDialogo {
    QString clase;
    QString titulo;
    QSize cliente;
    QString grupo;         // caption of the group box
    QStringList grids;     // grids it edits
    QString ancla;         // the control Accept moves the focus to
    bool repetirAncla = false; // the anchor's exit check runs once more on Accept
    bool formPIC = true;
    int valores = 0;       // length of the row it writes
    QList<CampoFila> campos; // creation order
    QStringList ordenTab;  // visible controls in tab order (empty: creation order)
    // Amount without and with VAT, compared after the required fields.
    QString sinIVA, conIVA;
    QString ayuda;         // help file of its "AJUDA" button
    QSize tamAyuda;        // width x height of the help window
};

// One control of a table (texts in UTF-8).
CampoFila campoFila(const char *control, int valor, TipoCampo tipo, const char *etiqueta, int longitud,
                    const char *obligatorio = "", TeclaCampo tecla = TeclaCampo::Siguiente);

const QList<TablaDialogo> &tablasDialogos();
// The table of a dialog class; throws VvError for an unknown class.
const TablaDialogo &tablaDialogo(const QString &clase);
// Control names of the row values in order; an empty name for a value always written empty.
QStringList columnasFila(const TablaDialogo &t);

} // namespace vv::dialogs
