#pragma once
// The error list: one entry per problem a validation found, naming the message, the document
// and the control. ErrorEntries holds the entries and the layout rules without widgets; TFErrores
// shows them in a dockable window, and a double click takes the user to the control.
#include "shell/docking.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace vv::shell {

class DocumentWindowList;
class ShellServices;

// Lines a text takes in a column `gridWidth` pixels wide: the text is wrapped at
// trunc((gridWidth - 25) / 7.2) + 1 characters after a blank, comma, hyphen or full stop (quotes
// count as ordinary characters); an existing CR LF ends a line too.
int LineasFila(const QString &text, int gridWidth);

// The entries: rows of three cells (text, control name, grid row). An empty list is one row
// whose text is empty.
class ErrorEntries {
public:
    ErrorEntries();
    void AnadirError(const QString &documento, const QString &mensaje, const QString &control, int fila);
    void Limpiar();
    bool tieneErrores() const { return !m_rows.first().at(0).isEmpty(); }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList &row(int i) const { return m_rows.at(i); }
    QString texto(int i) const { return m_rows.at(i).at(0); }
    QString control(int i) const { return m_rows.at(i).at(1); }
    QString fila(int i) const { return m_rows.at(i).at(2); }

    static int alturaFila(const QString &text, int gridWidth) { return 15 * LineasFila(text, gridWidth); }
    static QColor colorFila(int row);
    // The document name of an entry's text: what follows the first "-Sol·licitud: ".
    static QString NombreSolicitud(const QString &texto);
    // The printed page: a bare table, one row per entry, its text HTML-escaped.
    QString html() const;

private:
    QList<QStringList> m_rows;
};

// Prints an HTML file; the system's HTML printing, replaceable in tests.
class HtmlPrinter {
public:
    virtual ~HtmlPrinter() = default;
    // Throws or answers false on failure; the caller stays silent either way.
    virtual bool imprimir(const QString &htmlFile) = 0;
};
HtmlPrinter &htmlPrinter();
HtmlPrinter *setHtmlPrinter(HtmlPrinter *printer); // not owned; nullptr restores the default

class TFErrores : public TDockableForm {
    Q_OBJECT
public:
    TFErrores(TDockHandler &handler, QMainWindow *mainWindow);

    QString Idioma = QStringLiteral("cat");

    // `control` is the component's name.
    void AnadirError(const QString &documento, const QString &mensaje, const QString &control, int fila = -1);
    void AnadirError(const QString &documento, const QString &mensaje, const QObject *control, int fila = -1);
    void Limpiar();
    bool tieneErrores() const { return m_entries.tieneErrores(); }
    const ErrorEntries &entries() const { return m_entries; }
    QTableWidget *grid() const { return m_grid; }

    // Writes "errores.html" in the program folder and prints it; never reports a failure.
    void Imprimir1Click();
    // Goes to the control of the current entry, opening its document when needed.
    void gridDblClick();

    // Where double clicks find and open documents.
    void setDocumentos(DocumentWindowList *lista, ShellServices *servicios);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refrescar();
    void AjustarFilas();

    ErrorEntries m_entries;
    QTableWidget *m_grid;
    DocumentWindowList *m_lista = nullptr;
    ShellServices *m_servicios = nullptr;
};

} // namespace vv::shell
