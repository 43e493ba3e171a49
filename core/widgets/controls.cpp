#include "core/widgets/controls.h"

#include "core/cp1252.h"
#include "core/prompter.h"
#include "core/widgets/guard.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QValidator>

namespace vv {

bool isCp1252(QChar c)
{
    return cp1252::canEncode(c);
}

QString cp1252Only(const QString &text)
{
    if (cp1252::canEncode(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (cp1252::canEncode(c))
            out.append(c);
    return out;
}

QString textoUnaLinea(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control && cp1252::canEncode(c))
            out.append(c);
    return out;
}

const QString kTextoCaracteresOmitidos =
    QStringLiteral("S'han omès els caràcters que el document no pot desar.");

void avisarCaracteresOmitidos(QWidget *control)
{
    static const char *const kPendiente = "vvAvisoOmitidos";
    if (!control || control->property(kPendiente).toBool())
        return;
    control->setProperty(kPendiente, true);
    // After the edit: a box shown from inside the edit's own handling would interrupt it.
    QTimer::singleShot(0, control, protegido([control] {
        control->setProperty(kPendiente, false);
        prompter().message(kTextoCaracteresOmitidos, PromptIcon::Information);
    }));
}

namespace {

// One-line fields: drops what Windows-1252 cannot hold and control characters (a pasted tab
// or line break), keeping the caret after the kept text. The user learns of the first only:
// a line break pasted into a one-line field is not lost from anything the field could hold.
class UnaLineaValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        const QString before = textoUnaLinea(input.left(pos));
        const QString after = textoUnaLinea(input.mid(pos));
        if (before.size() + after.size() == input.size())
            return Acceptable;
        if (!cp1252::canEncode(input))
            avisarCaracteresOmitidos(qobject_cast<QWidget *>(parent()));
        input = before + after;
        pos = int(before.size());
        return Acceptable;
    }
};

// Case forcing character by character, so that the length (and the caret) never changes;
// a partner outside the code page leaves the character as it is.
QString forceCase(const QString &text, TTipoCaracter mode)
{
    if (mode == TTipoCaracter::tcNormal)
        return text;
    QString out = text;
    for (QChar &c : out) {
        const QChar f = mode == TTipoCaracter::tcMayusculas ? c.toUpper() : c.toLower();
        if (cp1252::canEncode(f))
            c = f;
    }
    return out;
}

// Sets a flag for the lifetime of the object.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// Runs a control's hook inside the guard: a failing hook shows its text and the control goes on.
void avisar(const NotifyEvent &hook, QWidget *sender)
{
    if (hook)
        ejecutarProtegido([&] { hook(sender); });
}

} // namespace

// ---- DataControl ----

DataControl::DataControl(QWidget *self) : m_self(self) {}

DataControl::~DataControl() = default;

void DataControl::setColor(const QColor &c)
{
    m_color = c;
    applyColor(c);
}

void DataControl::applyColor(const QColor &c)
{
    QPalette p = m_self->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    m_self->setPalette(p);
    m_self->update();
}

void DataControl::doEnter()
{
    FlagScope f(m_focusChange);
    if (m_colorActivo) {
        m_saved = m_color;
        setColor(m_colorEdit);
    }
    avisar(OnEnter, m_self);
}

QString DataControl::checkText(QString &text) const
{
    if (!exitCheck || text.isEmpty())
        return {};
    return exitCheck(text);
}

bool DataControl::doExit()
{
    FlagScope f(m_focusChange);
    if (m_colorActivo)
        setColor(m_saved);
    const QString text = fieldText();
    if (exitCheck && !text.isEmpty()) {
        QString normal = text;
        QString message;
        // A check that fails refuses the text as a refusal does, after its own message.
        const bool checked = ejecutarProtegido([&] { message = checkText(normal); });
        if (!checked) {
            setFieldText(QString());
            return false;
        }
        if (!message.isEmpty()) {
            prompter().message(message, PromptIcon::Information);
            setFieldText(QString());
            return false;
        }
        if (normal != text)
            setFieldText(normal);
    }
    avisar(OnExit, m_self);
    return true;
}

DataControl *DataControl::of(QWidget *w)
{
    return dynamic_cast<DataControl *>(w);
}

// ---- FieldControl ----

void FieldControl::setCodPuntos(TCodPuntos *group)
{
    m_codPuntos = group;
    if (group)
        group->Controles.append(widget());
}

FieldControl *FieldControl::of(QWidget *w)
{
    return dynamic_cast<FieldControl *>(w);
}

// ---- TPBEditEx ----

TPBEditEx::TPBEditEx(QWidget *parent) : QLineEdit(parent), FieldControl(this)
{
    setFont(QFont(QStringLiteral("Courier New"), 8));
    setValidator(new UnaLineaValidator(this));
    setColor(kColorIdle);
    connect(this, &QLineEdit::textChanged, this, &TPBEditEx::onTextChanged);
}

void TPBEditEx::setTextDisabled(const QColor &c)
{
    if (c == m_textDisabled)
        return;
    m_textDisabled = c;
    if (!isEnabled())
        update();
}

void TPBEditEx::doEnter()
{
    FlagScope f(m_focusChange);
    FieldControl::doEnter();
    // Deferred so that the mouse press that gave the focus does not undo the selection.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
    selectAll();
}

void TPBEditEx::onTextChanged(const QString &t)
{
    if (m_forcing)
        return;
    // The one-line filter also runs here: form code may replace the validator with its own.
    const QString forced = forceCase(textoUnaLinea(t), m_caracteres);
    if (forced != t) {
        const int pos = int(textoUnaLinea(t.left(cursorPosition())).size());
        FlagScope f(m_forcing);
        setText(forced);
        setCursorPosition(pos);
    }
    avisar(OnChange, this);
    if (!m_focusChange)
        avisar(OnCambio, this);
}

void TPBEditEx::paintEvent(QPaintEvent *e)
{
    if (isEnabled()) {
        QLineEdit::paintEvent(e);
        return;
    }
    // Disabled: our own painting, so the text stays readable in TextDisabled.
    QPainter p(this);
    const int w = width(), h = height();
    if (hasFrame()) {
        p.fillRect(0, 0, w, h, Qt::black);
        p.fillRect(1, 1, w - 2, h - 2, Color());
    } else {
        p.fillRect(0, 0, w, h, Color());
    }
    p.setFont(font());
    p.setPen(m_textDisabled);
    const QFontMetrics fm(font());
    QString t = text();
    int tw = fm.horizontalAdvance(t);
    const Qt::Alignment a = alignment() & Qt::AlignHorizontal_Mask;
    int x = 1;
    if (tw > w) {
        while (!t.isEmpty() && fm.horizontalAdvance(t) > w)
            t.chop(1);
        tw = fm.horizontalAdvance(t);
        if (a & Qt::AlignHCenter)
            x = w / 2 - tw / 2;
        else if (a & Qt::AlignRight)
            x = w - tw - 1;
    } else if (a & Qt::AlignHCenter) {
        x = w / 2 - tw / 2;
    } else if (a & Qt::AlignRight) {
        x = hasFrame() ? w - tw - 5 : w - tw - 1;
    }
    // Centred on the height, as an editable field places its text.
    p.drawText(x, (h - fm.height() + 1) / 2 + fm.ascent(), t);
}

// ---- TMemoEx ----

TMemoEx::TMemoEx(QWidget *parent) : QPlainTextEdit(parent), FieldControl(this)
{
    setColor(kColorIdle);
    // As in the desktop memo: Tab moves to the next field, the memo takes no tab characters.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        avisar(OnChange, this);
        // Only a real change of the text counts, never the same text written again.
        const QString ahora = toPlainText();
        if (ahora == m_textoNotificado)
            return;
        m_textoNotificado = ahora;
        if (!m_focusChange)
            avisar(OnCambio, this);
    });
}

QString TMemoEx::text() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void TMemoEx::setText(const QString &crlfText)
{
    QString t = cp1252Only(crlfText);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(t);
}

QString TMemoEx::admissible(const QString &typed) const
{
    QString ok = cp1252Only(typed);
    if (ok.size() != typed.size())
        avisarCaracteresOmitidos(const_cast<TMemoEx *>(this));
    if (m_maxLength > 0) {
        QString selected = textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
        const qsizetype room = m_maxLength - (text().size() - selected.size());
        QString crlf = ok;
        crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (crlf.size() > room) {
            // Keep whole characters (a line break counts two) up to the room left.
            QString cut;
            qsizetype used = 0;
            for (QChar c : ok) {
                const int cost = c == u'\n' ? 2 : 1;
                if (used + cost > room)
                    break;
                used += cost;
                cut.append(c);
            }
            ok = cut;
        }
    }
    return ok;
}

void TMemoEx::keyPressEvent(QKeyEvent *e)
{
    QString typed = e->text();
    const bool newline = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (newline)
        typed = QStringLiteral("\n");
    if (!typed.isEmpty() && (newline || typed.at(0).isPrint())) {
        const QString ok = admissible(typed);
        if (ok.isEmpty()) {
            e->accept();
            return;
        }
        if (ok != typed) {
            QKeyEvent filtered(e->type(), e->key(), e->modifiers(), ok, e->isAutoRepeat(),
                               ushort(e->count()));
            QPlainTextEdit::keyPressEvent(&filtered);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMemoEx::inputMethodEvent(QInputMethodEvent *e)
{
    const QString ok = admissible(e->commitString());
    if (ok == e->commitString()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    filtered.setCommitString(ok, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

bool TMemoEx::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TMemoEx::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    QString t = source->text();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString ok = admissible(t);
    if (!ok.isEmpty())
        insertPlainText(ok);
}

// ---- TComboBoxExt ----

TComboBoxExt::TComboBoxExt(QWidget *parent) : QComboBox(parent), FieldControl(this)
{
    setColor(kColorIdle);
    connect(this, &QComboBox::activated, this, [this] { avisar(OnChange, this); });
}

void TComboBoxExt::setEditable(bool on)
{
    QComboBox::setEditable(on);
    QLineEdit *edit = on ? lineEdit() : nullptr;
    // Once per line edit (a unique connection cannot be asked for with a lambda).
    if (edit && !edit->property("vvFiltrada").toBool()) {
        edit->setProperty("vvFiltrada", true);
        edit->setValidator(new UnaLineaValidator(edit));
        connect(edit, &QLineEdit::textEdited, this, [this] { avisar(OnChange, this); });
    }
}

void TComboBoxExt::setFieldText(const QString &t)
{
    if (isEditable())
        setEditText(textoUnaLinea(t));
    else
        setCurrentIndex(findText(t));
}

// ---- TCheckBoxEx ----

TCheckBoxEx::TCheckBoxEx(QWidget *parent) : QCheckBox(parent), DataControl(this)
{
    setAutoFillBackground(true);
    setColor(kColorIdle);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (on && m_grupo && m_grupo->Exclusivo())
            m_grupo->uncheckOthers(this);
        avisar(OnClick, this);
    });
}

void TCheckBoxEx::setGrupo(TGrupoEx *group)
{
    m_grupo = group;
    if (group)
        group->m_casillas.append(this);
}

// ---- TGrupoEx ----

TGrupoEx::TGrupoEx(QObject *parent) : QObject(parent) {}

void TGrupoEx::setCodPuntos(TCodPuntos *group)
{
    m_codPuntos = group;
    if (group)
        group->Controles.append(this);
}

QList<TCheckBoxEx *> TGrupoEx::Casillas() const
{
    QList<TCheckBoxEx *> out;
    for (const QPointer<TCheckBoxEx> &b : m_casillas)
        if (b)
            out.append(b.data());
    return out;
}

bool TGrupoEx::anyChecked() const
{
    for (TCheckBoxEx *b : Casillas())
        if (b->isChecked())
            return true;
    return false;
}

void TGrupoEx::uncheckOthers(TCheckBoxEx *keep)
{
    for (TCheckBoxEx *b : Casillas())
        if (b != keep && b->isChecked())
            b->setChecked(false);
}

void TGrupoEx::clear()
{
    uncheckOthers(nullptr);
}

// ---- helpers ----

QString controlText(const QWidget *w)
{
    QWidget *mw = const_cast<QWidget *>(w);
    if (!mw)
        return {};
    if (DataControl *d = DataControl::of(mw))
        return d->fieldText();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(w))
        return m->toPlainText();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    return {};
}

} // namespace vv
