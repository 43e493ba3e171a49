/*
 * Keeps the error list as rows of three strings and shows them in a dockable table whose hidden
 * second and third columns carry the control name and the grid row. Each change to the entries
 * goes through refrescar, which copies every cell into the table and then sizes the rows with
 * AjustarFilas. Row heights come from LineasFila, which wraps the text at a character count taken
 * from the pixel width and counts the resulting lines. A double click reads the document name back
 * out of the entry text to reach the control. Printing writes the escaped list as an HTML page and
 * hands it to the installed or default HtmlPrinter.
 */
#include "shell/tferrores.h"

#include "core/atomicfile.h"
#include "core/programfolder.h"
#include "shell/documentwindow.h"
#include "shell/shellservices.h"
#include "core/widgets/guard.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QHelpEvent>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <cmath>

namespace vv::shell {

namespace {

// Joins message and document name in each entry text; NombreSolicitud searches for this same
// string, so both ends must agree on it.
const QString kSeparadorSolicitud = QString::fromUtf8("-Sol·licitud: ");

// The characters after which a line may be cut.
bool esCorte(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Wraps at `maxCol` characters with CR LF, cutting after the last break character of the line.
QString envolver(const QString &line, int maxCol)
{
    const QString crlf = QStringLiteral("\r\n");
    const int len = int(line.size());
    auto at = [&](int p) { return line.at(p - 1); };
    auto crlfAt = [&](int p) { return p + 1 <= len && at(p) == QLatin1Char('\r') && at(p + 1) == QLatin1Char('\n'); };
    // Positions are 1-based through at(); col counts characters on the current output line,
    // linePos is where that line starts in the input, and breakPos is the last cut point seen, 0
    // until one is found.
    int col = 1, pos = 1, linePos = 1, breakPos = 0;
    bool existing = false;
    QString result;
    while (pos <= len) {
        const QChar cur = at(pos);
        if (cur == QLatin1Char('\r')) {
            // Only a CR directly followed by LF counts; the scan steps onto the LF and makes it
            // the cut point, so the pair stays at the end of the emitted piece.
            existing = crlfAt(pos);
            if (existing) {
                ++pos;
                breakPos = pos;
            }
        } else if (esCorte(cur)) {
            breakPos = pos;
        }
        ++pos;
        ++col;
        // A cut needs a break point inside the current line, so a word with none runs past maxCol
        // uncut. Example with maxCol 10 and "aaaa bbbb cccc": the blank at 10 makes col 11 > 10,
        // so "aaaa bbbb " is emitted, CR LF is added, and "cccc" follows from position 11.
        if (existing || (col > maxCol && breakPos > linePos)) {
            col = pos - breakPos;
            result += line.mid(linePos - 1, breakPos - linePos + 1);
            // This loop only moves the scan past further break characters and CR LF pairs; those
            // characters still begin the next piece, since linePos comes from breakPos, but they
            // add nothing to col.
            while (pos <= len) {
                if (esCorte(at(pos)))
                    ++pos;
                else if (crlfAt(pos))
                    pos += 2;
                else
                    break;
            }
            // An existing CR LF already ends the piece, and a cut at the very end of the text adds
            // no empty line.
            if (!existing && pos <= len)
                result += crlf;
            ++breakPos;
            linePos = breakPos;
            existing = false;
        }
    }
    // The tail after the last cut, or the whole text if none was made.
    result += line.mid(linePos - 1);
    return result;
}

// Entity names for code points 160 through 255, in order: the index is the code point minus 160.
const char *const kEntidades[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
    "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
    "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute",
    "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash",
    "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
    "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
    "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
    "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};

// Escapes to plain ASCII: named entities for the markup characters and Latin-1 from 160 on,
// numeric references beyond, so the page prints the same whatever encoding the printer assumes.
QString escapar(const QString &s)
{
    QString out;
    for (QChar c : s) {
        // For example U+00E0 (224) takes entry 64 and becomes "&agrave;", and U+20AC becomes
        // "&#8364;"; the output is pure ASCII, which lets Imprimir1Click store it with toLatin1
        // without loss.
        const ushort u = c.unicode();
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (u >= 160 && u <= 255)
            out += QLatin1Char('&') + QLatin1String(kEntidades[u - 160]) + QLatin1Char(';');
        else if (u > 255)
            out += QStringLiteral("&#%1;").arg(u);
        else
            out += c;
    }
    return out;
}

class DefaultHtmlPrinter : public HtmlPrinter {
public:
    bool imprimir(const QString &htmlFile) override
    {
        // When this environment variable names a path, the page is rendered to a PDF there instead
        // of being printed, and no printer is consulted.
        const QString pdf = qEnvironmentVariable("VEVERIVOV_PRINT_PDF");
        if (!pdf.isEmpty()) {
            // Printed in memory and put in place as every file of ours is: a link or anything
            // else at that name is replaced, never written through.
            QBuffer salida;
            salida.open(QIODevice::WriteOnly);
            {
                QPdfWriter escritor(&salida);
                QTextDocument doc;
                // Read back as Latin-1, the encoding Imprimir1Click saves the page in.
                doc.setHtml(QString::fromLatin1(readWholeFile(htmlFile)));
                doc.print(&escritor);
            }
            writeFileAtomically(pdf, salida.data());
            return true;
        }
        if (QPrinterInfo::defaultPrinter().isNull()) {
            // No printer set up: hand the page to the desktop, as the system's fallback does.
            return QDesktopServices::openUrl(QUrl::fromLocalFile(htmlFile));
        }
        QPrinter printer(QPrinter::HighResolution);
        QTextDocument doc;
        doc.setHtml(QString::fromLatin1(readWholeFile(htmlFile)));
        doc.print(&printer);
        return true;
    }
};

// One slot shared by htmlPrinter and setHtmlPrinter, kept in a function-local static so it exists
// before any caller uses it.
HtmlPrinter *&printerSlot()
{
    static HtmlPrinter *p = nullptr;
    return p;
}

} // namespace

int LineasFila(const QString &text, int gridWidth)
{
    // Characters per line from the pixel width: 25 pixels are set aside and 7.2 pixels allowed per
    // character, so a width of 500 gives trunc(475 / 7.2) + 1 = 66.
    const int ancho = int(std::trunc((gridWidth - 25) / 7.2)) + 1;
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1Char('#'));
    t.replace(QLatin1Char('"'), QLatin1Char('#'));
    // One line plus one per CR LF in the wrapped text, counting any CR LF the text already had.
    return 1 + int(envolver(t, ancho).count(QLatin1String("\r\n")));
}

// ---- ErrorEntries ----

ErrorEntries::ErrorEntries() { m_rows.append(QStringList{QString(), QString(), QString()}); }

void ErrorEntries::AnadirError(const QString &documento, const QString &mensaje, const QString &control, int fila)
{
    const QString texto = QStringLiteral("[Error] ") + mensaje + kSeparadorSolicitud + documento;
    // The lone row with empty text stands for an empty list and is reused, so the first error
    // after construction or Limpiar lands in row 0 and each later one appends a row.
    if (!(m_rows.size() == 1 && m_rows.first().at(0).isEmpty()))
        m_rows.append(QStringList{QString(), QString(), QString()});
    // fila is stored as text; the default -1 becomes "-1", which gridDblClick reads as no grid
    // row.
    m_rows.last() = QStringList{texto, control, QString::number(fila)};
}

void ErrorEntries::Limpiar()
{
    // The hidden cells of the first row stay; the next entry overwrites them.
    QStringList first = m_rows.first();
    // Clearing only the text restores the empty state that tieneErrores tests, and m_rows never
    // becomes empty, so first() stays valid.
    first[0].clear();
    m_rows = {first};
}

// Even rows get a pale tint, odd rows white.
QColor ErrorEntries::colorFila(int row) { return row % 2 == 0 ? QColor(255, 251, 240) : QColor(Qt::white); }

QString ErrorEntries::NombreSolicitud(const QString &texto)
{
    const qsizetype i = texto.indexOf(kSeparadorSolicitud);
    // Text without the separator gives an empty name.
    return i < 0 ? QString() : texto.mid(i + kSeparadorSolicitud.size());
}

QString ErrorEntries::html() const
{
    QString out = QStringLiteral("<table bgcolor=\"#FFFFFF\" border=\"0\">\r\n");
    for (const QStringList &r : m_rows)
        out += QStringLiteral("<tr><td>") + escapar(r.at(0)) + QStringLiteral("</td></tr>\r\n");
    out += QStringLiteral("</table>\r\n");
    return out;
}

HtmlPrinter &htmlPrinter()
{
    static DefaultHtmlPrinter def;
    // An installed printer wins; otherwise the built-in one, created on first call.
    return printerSlot() ? *printerSlot() : def;
}

HtmlPrinter *setHtmlPrinter(HtmlPrinter *printer)
{
    // Returns the previous printer so a caller can put it back.
    HtmlPrinter *prev = printerSlot();
    printerSlot() = printer;
    return prev;
}

// ---- TFErrores ----

TFErrores::TFErrores(TDockHandler &handler, QMainWindow *mainWindow)
    : TDockableForm(QStringLiteral("Errors"), handler, mainWindow), m_grid(new QTableWidget(1, 3, this))
{
    setObjectName(QStringLiteral("FErrores"));
    setAllowedAreas(Qt::BottomDockWidgetArea);
    resize(487, 228);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(1); // heights follow the line count exactly
    // Columns 1 and 2 hold the control name and grid row that gridDblClick needs; only the text is
    // shown.
    m_grid->setColumnHidden(1, true);
    m_grid->setColumnHidden(2, true);
    m_grid->setColumnWidth(0, 471);
    m_grid->setWordWrap(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setCursor(Qt::PointingHandCursor);
    m_grid->viewport()->setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("Courier New"), 8);
    f.setBold(true);
    m_grid->setFont(f);
    m_grid->setStyleSheet(QStringLiteral("QToolTip { background-color: #FFFF00; color: black; font: italic 10pt \"Arial\"; }"));
    // Tooltip events arrive at the viewport, not the table, so the filter sits there.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, protegido([this] { gridDblClick(); }));
    setWidget(m_grid);
    // Fills the table from the one empty row the entries start with.
    refrescar();
}

void TFErrores::setDocumentos(DocumentWindowList *lista, ShellServices *servicios)
{
    m_lista = lista;
    m_servicios = servicios;
}

void TFErrores::AnadirError(const QString &documento, const QString &mensaje, const QString &control, int fila)
{
    m_entries.AnadirError(documento, mensaje, control, fila);
    refrescar();
}

void TFErrores::AnadirError(const QString &documento, const QString &mensaje, const QObject *control, int fila)
{
    AnadirError(documento, mensaje, control ? control->objectName() : QString(), fila);
}

void TFErrores::Limpiar()
{
    m_entries.Limpiar();
    refrescar();
}

void TFErrores::refrescar()
{
    // Shrinking the row count drops the surplus items; cells that already exist are reused and
    // only their text is replaced.
    m_grid->setRowCount(m_entries.rowCount());
    for (int r = 0; r < m_entries.rowCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem *it = m_grid->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                m_grid->setItem(r, c, it);
            }
            it->setText(m_entries.row(r).at(c));
        }
    AjustarFilas();
}

void TFErrores::AjustarFilas()
{
    // The grid's full width goes to LineasFila, which subtracts the same 25 pixels that
    // resizeEvent leaves beside column 0. Example: width 500 allows 66 characters a line, and a
    // text wrapping to 3 lines gets 45 pixels.
    const int w = m_grid->width();
    for (int r = 0; r < m_entries.rowCount(); ++r) {
        m_grid->setRowHeight(r, ErrorEntries::alturaFila(m_entries.texto(r), w));
        if (QTableWidgetItem *it = m_grid->item(r, 0))
            it->setBackground(ErrorEntries::colorFila(r));
    }
}

void TFErrores::resizeEvent(QResizeEvent *e)
{
    TDockableForm::resizeEvent(e);
    // At 300 pixels or less the column keeps its width, but heights are still recomputed from the
    // new grid width.
    if (width() > 300)
        m_grid->setColumnWidth(0, m_grid->width() - 25);
    AjustarFilas();
    m_grid->viewport()->update();
}

bool TFErrores::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = m_grid->rowAt(help->pos().y());
        // The hint shows only over rows with text; elsewhere any open tip is hidden, and the event
        // is consumed either way so the table shows no tooltip of its own.
        if (row >= 0 && row < m_entries.rowCount() && !m_entries.texto(row).isEmpty())
            QToolTip::showText(help->globalPos() + QPoint(10, 20), QString::fromUtf8("Faci doble click per anar a l'error."),
                               m_grid, QRect(), 150000);
        else
            QToolTip::hideText();
        return true;
    }
    return TDockableForm::eventFilter(watched, event);
}

void TFErrores::gridDblClick()
{
    if (!m_entries.tieneErrores() || !m_lista)
        return;
    // With no current row (-1) the first row is used.
    const int row = qMax(0, m_grid->currentRow());
    if (row >= m_entries.rowCount())
        return;
    const QString nombre = ErrorEntries::NombreSolicitud(m_entries.texto(row));
    // An open document of that name is used first; otherwise the services are asked to open it,
    // and without either the click does nothing.
    DocumentWindow *w = m_lista->buscar(nombre);
    if (!w && m_servicios)
        w = m_servicios->abrirDocumento(nombre, *m_lista);
    if (!w)
        return;
    m_lista->activar(w);
    w->IrAControlPorNombre(m_entries.control(row));
    // Only entries given a real grid row select it, and only when that text parses as a number.
    if (m_entries.fila(row) != QLatin1String("-1")) {
        bool ok = false;
        const int fila = m_entries.fila(row).toInt(&ok);
        if (ok)
            w->SeleccionarFilaGrid(m_entries.control(row), fila);
    }
}

void TFErrores::Imprimir1Click()
{
    try {
        // Any exception from writing or printing is swallowed, and a false answer from imprimir is
        // ignored as well.
        const QString path = programPath(QStringLiteral("errores.html"));
        writeFileAtomically(path, m_entries.html().toLatin1());
        htmlPrinter().imprimir(path);
    } catch (...) {
        // Printing is silent: a failure leaves at most the page in the program folder.
    }
}

} // namespace vv::shell
