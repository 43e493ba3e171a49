#pragma once
// The data-entry controls of the forms and row dialogs: edit, memo, combo box, check box, the
// non-visual check-box group and code-point group, and a status bar. Beside their value they
// carry what the required-field check and the error list need (Obligado, ObligadoSi,
// NombreCampo, Apartado, CodOrden). They are light yellow while idle and light lavender while
// they hold the focus, and they accept only characters that Windows-1252 can hold, since stored
// documents and templates are written in that code page.
//
// Enter and exit handling (colouring, OnEnter, the exit check, OnExit) is driven by the
// FocusController of the owning window, never by Qt's raw focus events, so that window
// activation, popups and message boxes fire nothing.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <functional>

class QAbstractButton;

namespace vv {

class TCodPuntos;
class TGrupoEx;

// VCL colour values keep blue in the high byte ($BBGGRR).
constexpr QRgb vclColor(quint32 bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
inline const QColor kColorIdle = QColor::fromRgb(vclColor(0xCDF4FE));  // light yellow
inline const QColor kColorFocus = QColor::fromRgb(vclColor(0xF9D5D8)); // light lavender

// True when Windows-1252 can hold the character.
bool isCp1252(QChar c);
// The text without the characters Windows-1252 cannot hold.
QString cp1252Only(const QString &text);
// What a one-line field keeps of a text: no control characters (tab, CR, LF, ...) and nothing
// that Windows-1252 cannot hold.
QString textoUnaLinea(const QString &text);

// What the user is told when a paste or an edit held characters the document cannot hold.
extern const QString kTextoCaracteresOmitidos;
// Tells the user, once for whatever one paste or edit of `control` left out, that characters
// were omitted (information box, after the edit has ended).
void avisarCaracteresOmitidos(QWidget *control);

using NotifyEvent = std::function<void(QWidget *sender)>;
// Runs on leaving a non-empty field. Answers the message to show when the text is refused
// (empty when accepted); may rewrite `text` into its normal form on acceptance.
using ExitCheck = std::function<QString(QString &text)>;

// What every data-entry control shares: focus colours, enter and exit handling, the exit check.
class DataControl {
public:
    explicit DataControl(QWidget *self);
    virtual ~DataControl();
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    QWidget *widget() const { return m_self; }

    QColor Color() const { return m_color; }
    void setColor(const QColor &c);
    QColor ColorEdit() const { return m_colorEdit; }
    void setColorEdit(const QColor &c) { m_colorEdit = c; }
    bool ColorActivo() const { return m_colorActivo; }
    void setColorActivo(bool on) { m_colorActivo = on; }
    QPointer<QWidget> ObligadoSi;

    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    ExitCheck exitCheck;

    // The control's text as the required-field check reads it (a check box: its caption).
    virtual QString fieldText() const = 0;
    virtual void setFieldText(const QString &text) = 0;

    // The exit check judging `text` without touching the field: the refusal's message, or the
    // empty text when accepted (`text` then holds its normal form). An empty text, or a control
    // without a check, is accepted as it stands. The check's own failures propagate.
    QString checkText(QString &text) const;

    // Focus entry: saves the colour and shows ColorEdit (when ColorActivo), fires OnEnter.
    virtual void doEnter();
    // Focus exit: restores the colour, runs the exit check on a non-empty text, fires OnExit.
    // A refused text: the check's message is shown through vv::prompter() (information icon),
    // the field is emptied, OnExit does not fire, and the answer is false. The caller (the focus
    // controller) gives the focus back.
    virtual bool doExit();
    // Set while enter or exit handling runs: text rewritten then is not a user's edit.
    bool inFocusChange() const { return m_focusChange; }

    // The data control behind a widget, or nullptr.
    static DataControl *of(QWidget *w);

protected:
    void applyColor(const QColor &c);
    bool m_focusChange = false;

private:
    QWidget *m_self;
    QColor m_color = kColorIdle;
    QColor m_saved = kColorIdle;
    QColor m_colorEdit = kColorFocus;
    bool m_colorActivo = true;
};

// Edits, memos and combo boxes: the metadata of a field.
class FieldControl : public DataControl {
public:
    using DataControl::DataControl;
    bool Obligado() const { return m_obligado; }
    void SetObligado(bool on) { m_obligado = on; }
    QString NombreCampo;
    QString Apartado;
    int CodOrden = 0;
    TCodPuntos *CodPuntos() const { return m_codPuntos; }
    // Appends the control to the group's list; nullptr only clears the reference.
    void setCodPuntos(TCodPuntos *group);

    static FieldControl *of(QWidget *w);

private:
    bool m_obligado = false;
    QPointer<TCodPuntos> m_codPuntos;
};

enum class TTipoCaracter { tcNormal, tcMayusculas, tcMinusculas };

// Single-line edit: case forcing, OnCambio for edits made outside enter/exit handling, readable
// text while disabled.
class TPBEditEx : public QLineEdit, public FieldControl {
    Q_OBJECT
public:
    explicit TPBEditEx(QWidget *parent = nullptr);

    QPointer<QAbstractButton> CompoFoco;
    TTipoCaracter Caracteres() const { return m_caracteres; }
    void setCaracteres(TTipoCaracter c) { m_caracteres = c; }
    QColor TextDisabled() const { return m_textDisabled; }
    virtual void setTextDisabled(const QColor &c);

    NotifyEvent OnChange;
    NotifyEvent OnCambio;

    QString fieldText() const override { return text(); }
    void setFieldText(const QString &t) override { setText(t); }
    void doEnter() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void onTextChanged(const QString &t);
    TTipoCaracter m_caracteres = TTipoCaracter::tcNormal;
    QColor m_textDisabled = Qt::black;
    bool m_forcing = false;
};

// Multi-line memo. Its text is read and written with CR LF line ends, as documents keep them.
class TMemoEx : public QPlainTextEdit, public FieldControl {
    Q_OBJECT
public:
    explicit TMemoEx(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &crlfText);
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; } // 0: no limit

    NotifyEvent OnChange;
    // As the edit's: a real change of the text made outside enter and exit handling.
    NotifyEvent OnCambio;

    QString fieldText() const override { return text(); }
    void setFieldText(const QString &t) override { setText(t); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    QString admissible(const QString &typed) const;
    int m_maxLength = 0;
    QString m_textoNotificado;
};

// Combo box (pick list or editable). OnChange fires on the user's choice only.
class TComboBoxExt : public QComboBox, public FieldControl {
    Q_OBJECT
public:
    explicit TComboBoxExt(QWidget *parent = nullptr);
    NotifyEvent OnChange;
    // Hides QComboBox::setEditable: the typed text is held to the code page as well.
    void setEditable(bool on);
    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int i) { setCurrentIndex(i); }
    QString fieldText() const override { return currentText(); }
    void setFieldText(const QString &t) override;
};

// Check box; never required by itself: its group is. OnClick fires on every change of the
// checked state, from the user or from code.
class TCheckBoxEx : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    explicit TCheckBoxEx(QWidget *parent = nullptr);
    TGrupoEx *Grupo() const { return m_grupo; }
    // Appends the box to the group's Casillas; nullptr only clears the reference.
    void setGrupo(TGrupoEx *group);
    bool Checked() const { return isChecked(); }
    void setChecked(bool on) { QCheckBox::setChecked(on); }

    NotifyEvent OnClick;

    QString fieldText() const override { return text(); }
    void setFieldText(const QString &) override {}

private:
    QPointer<TGrupoEx> m_grupo;
};

// Non-visual group of check boxes, treated as one field by the required-field check. With
// Exclusivo, checking one box unchecks the others (one answer of several).
class TGrupoEx : public QObject {
    Q_OBJECT
public:
    explicit TGrupoEx(QObject *parent = nullptr);
    QString Nombre;
    QString Apartado;
    int CodOrden = 0;
    bool Obligado() const { return m_obligado; }
    void SetObligado(bool on) { m_obligado = on; }
    bool Exclusivo() const { return m_exclusivo; }
    void setExclusivo(bool on) { m_exclusivo = on; }
    TCodPuntos *CodPuntos() const { return m_codPuntos; }
    void setCodPuntos(TCodPuntos *group);

    // Boxes whose Grupo is this group, in binding order (a box bound twice is listed twice).
    QList<TCheckBoxEx *> Casillas() const;
    bool anyChecked() const;
    // Unchecks every box but `keep` (the group rule for one-answer groups).
    void uncheckOthers(TCheckBoxEx *keep);
    // Unchecks every box.
    void clear();

private:
    friend class TCheckBoxEx;
    QList<QPointer<TCheckBoxEx>> m_casillas;
    bool m_obligado = false;
    bool m_exclusivo = false;
    QPointer<TCodPuntos> m_codPuntos;
};

// Non-visual code-point group; carried so that form definitions keep it.
class TCodPuntos : public QObject {
    Q_OBJECT
public:
    explicit TCodPuntos(QObject *parent = nullptr) : QObject(parent) {}
    QString Nombre;
    QString ImagenPDF;
    QList<QPointer<QObject>> Controles;
};

// Status bar that holds child controls (Qt's already does).
class TAceptStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TAceptStatusBar(QWidget *parent = nullptr) : QStatusBar(parent) {}
};

// The text of any control as the required-field check reads it: edits, memos, combo boxes,
// check boxes (their caption), labels; empty for anything else.
QString controlText(const QWidget *w);

} // namespace vv
