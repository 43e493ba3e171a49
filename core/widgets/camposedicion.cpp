/*
 * Sets up keyboard filtering and checks for edit and memo fields. admiteTecla decides which typed
 * characters a kind of field takes, and Filtro applies it together with a length limit as an event
 * filter. campoImporte and campoFecha attach exit checks; amounts also get rewritten on Enter,
 * after any handler already there. formatoMemo stores a memo's text width as a property and sizes
 * the memo from it. anchoTextoMemo and limitarLineasMemo read that width to count lines as
 * displayed.
 */
#include "core/widgets/camposedicion.h"

#include "core/lineasmemo.h"
#include "core/mensajes.h"
#include "core/textutil.h"
#include "core/validators.h"
#include "core/widgets/controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QtMath>
#include <QTextBlock>
#include <QTextCursor>

#include <utility>

namespace vv {

namespace {

// Returning true swallows the key. Ctrl or Meta combinations and non-printing keys go to the
// control untouched.
class Filtro : public QObject {
public:
    Filtro(FiltroTeclas modo, int longitud, QObject *parent)
        : QObject(parent), m_modo(modo), m_longitud(longitud)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QString typed = ke->text();
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false; // Enter, Esc, Tab, arrows: the controls' own handling
        auto *line = qobject_cast<QLineEdit *>(watched);
        const QString current = line ? line->text() : QString();
        for (QChar c : typed)
            if (!admiteTecla(m_modo, c, current))
                return true;
        // Selected text will be replaced, so it does not count. Example: limit 6, text "123456"
        // with "34" selected gives 6-2=4, and the key is allowed.
        if (m_longitud > 0 && line && current.size() - line->selectedText().size() >= m_longitud)
            return true;
        return false;
    }

private:
    FiltroTeclas m_modo;
    int m_longitud;
};

// Property name shared by formatoMemo, anchoTextoMemo and limitarLineasMemo.
const char *const kAnchoTexto = "anchoTextoMemo";

QList<LineaMostrada> lineasDe(const TMemoEx *memo)
{
    return LineasMostradas(memo->toPlainText(), anchoTextoMemo(memo), memo->font());
}

class LimiteLineas : public QObject {
public:
    LimiteLineas(int lineas, QObject *parent) : QObject(parent), m_lineas(lineas) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto *memo = qobject_cast<TMemoEx *>(watched);
        // Only Return and Enter are blocked once the limit is reached. Lines added by wrapping are
        // trimmed afterwards by OnChange.
        return memo && lineasDe(memo).size() == m_lineas;
    }

private:
    int m_lineas;
};

// The earlier handler runs first, then the new one. An empty earlier handler is simply replaced.
template <class F>
F encadenar(F antes, F despues)
{
    if (!antes)
        return despues;
    return [antes = std::move(antes), despues = std::move(despues)](QWidget *w) {
        antes(w);
        despues(w);
    };
}

} // namespace

// Backspace (char 8) and digits always pass. Amounts also take one comma. Other modes take '/' or
// '-' only while the text has no comma. Example: amount text "12,5" refuses another ','.
bool admiteTecla(FiltroTeclas modo, QChar c, const QString &texto)
{
    if (c == QChar(8) || (c >= u'0' && c <= u'9'))
        return true;
    if (modo == FiltroTeclas::Digitos)
        return false;
    if (modo == FiltroTeclas::Importe)
        return c == u',' && !texto.contains(u',');
    return !texto.contains(u',') && (c == u'/' || c == u'-');
}

void filtrarTeclas(QWidget *w, FiltroTeclas modo, int longitud)
{
    if (w)
        w->installEventFilter(new Filtro(modo, longitud, w));
}

// An empty returned message means the text is accepted. vImporte checks the format first, then the
// length is checked.
void campoImporte(TPBEditEx *edit, int longitud)
{
    if (!edit)
        return;
    filtrarTeclas(edit, FiltroTeclas::Importe, longitud);
    edit->OnEnter = encadenar<NotifyEvent>(std::move(edit->OnEnter), [](QWidget *w) {
        auto *e = static_cast<TPBEditEx *>(w);
        e->setText(NormalizarImporte(e->text()));
    });
    edit->exitCheck = [longitud](QString &texto) -> QString {
        QString codigo;
        if (!vImporte(texto, codigo))
            return ObtenerMensajeError(codigo, QStringLiteral("cat"));
        QString mensaje;
        if (longitud > 0 && !vLongitudMaxima(texto, longitud, mensaje))
            return mensaje;
        return {};
    };
}

void campoFecha(TPBEditEx *edit)
{
    if (!edit)
        return;
    edit->exitCheck = [](QString &texto) -> QString {
        QString codigo;
        if (!vFecha(texto, codigo))
            return ObtenerMensajeError(codigo, QStringLiteral("cat"));
        return {};
    };
}

// Example: width 400, document margin 4, contents margins 1+1 and a 15 px scroll bar give
// 400+8+2+15 = 425 px, leaving exactly 400 px for text.
void formatoMemo(TMemoEx *memo, int ancho)
{
    if (!memo)
        return;
    memo->setFont(fuenteMemo());
    memo->setProperty(kAnchoTexto, ancho);
    // The scroll bar always takes its place, so the text width never depends on the text.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int margen = qCeil(memo->document()->documentMargin());
    const QMargins m = memo->contentsMargins();
    memo->setFixedWidth(ancho + 2 * margen + m.left() + m.right()
                        + memo->verticalScrollBar()->sizeHint().width());
}

// A null or never-formatted memo falls back to kAnchoTextoMemo.
int anchoTextoMemo(const TMemoEx *memo)
{
    const QVariant ancho = memo ? memo->property(kAnchoTexto) : QVariant();
    return ancho.isValid() ? ancho.toInt() : kAnchoTextoMemo;
}

void limitarLineasMemo(TMemoEx *memo, int lineas)
{
    if (!memo || lineas < 1)
        return;
    // The memo is formatted first if needed, so line counting uses a known width.
    if (!memo->property(kAnchoTexto).isValid())
        formatoMemo(memo, kAnchoTextoMemo);
    memo->installEventFilter(new LimiteLineas(lineas, memo));
    memo->OnChange = encadenar<NotifyEvent>(std::move(memo->OnChange), [lineas](QWidget *sender) {
        auto *m = static_cast<TMemoEx *>(sender);
        const QList<LineaMostrada> mostradas = lineasDe(m);
        if (mostradas.size() <= lineas)
            return;
        // Everything after the last line the memo may show goes.
        const LineaMostrada &ultima = mostradas.at(lineas - 1);
        QTextCursor cursor(m->document());
        cursor.setPosition(int(ultima.inicio + ultima.longitud));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

} // namespace vv
