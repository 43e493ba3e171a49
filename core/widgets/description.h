#pragma once
// The declarative description of a form or a row dialog: its page controls, pages (one scroll
// box each), and on every page its components in component order. The builder makes the
// widgets from it; the stored document, the templates and the required-field checks follow
// the same order. Nothing here depends on widgets, so tests and tools read a description
// headless.
#include <QString>
#include <QStringList>

#include <vector>

namespace vv {

enum class Kind {
    Edit,        // data-entry edit (stored)
    PlainEdit,   // edit that is not a data control (not stored)
    Memo,
    Combo,
    Check,
    Grid,
    Label,       // a caption that code reads (dialog titles) or a section heading
    BitButton,   // push button: pickers, help buttons, file buttons
    SpeedButton, // small tool button beside a grid
    Image,
    ActionBar,   // tool bar of a grid or of the participant list
    Panel,
};

// Editability class of a field: decides its initial enabled state and colour, and tells the
// lock and unlock which fields are computed.
enum class Look {
    Editable,      // enabled, idle yellow
    Computed,      // disabled, white: derived by the form
    Picked,        // disabled, white: filled by the button beside it
    NotApplicable, // disabled, grey until a choice makes it apply
    Code,          // presentation code fields: disabled, white
};

// Colours as RGB (the form definitions give them as $BBGGRR).
inline constexpr unsigned kColorEditable = 0xFEF4CD;      // $CDF4FE
inline constexpr unsigned kColorComputed = 0xFFFFFF;      // $FFFFFF
inline constexpr unsigned kColorNotApplicable = 0xEFEFEF; // $EFEFEF
inline constexpr unsigned kColorFocusRgb = 0xD8D5F9;      // $F9D5D8, the QColor kColorFocus

// Converts a colour as the form definitions write it ($BBGGRR) to 0xRRGGBB.
constexpr unsigned rgbFromBgr(unsigned bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

struct Column {
    QString title;
    int width = 0; // pixels; 0 hides a column that still holds data
};

// A caption without its trailing colon and the blanks around it.
QString sinDosPuntos(const QString &rotulo);

struct ControlDesc {
    Kind kind = Kind::Edit;
    QString name;        // component name: objectName and data key
    QString label;       // label beside the field; caption of a check box, button or heading
    QString nombreCampo; // human-readable name in messages; defaults to the label
    bool obligado = false;
    QString obligadoSi;  // component whose text makes this field required
    QString compoFoco;   // control an error entry names instead of this edit
    QString apartado;
    int maxLength = 0;   // 0: unlimited
    int helpContext = 0;
    int tag = 0;
    bool upperCase = false;
    bool alignRight = false; // amounts
    bool visible = true;
    Look look = Look::Editable;
    QString group;       // check-box group
    QStringList items;   // combo-box items
    std::vector<Column> columns; // grid columns (the hidden key column is not listed)
    bool keyColumn = false;      // the grid keeps a row key one past its last column
    int lines = 0;       // memo height in text lines; grid height in data rows
    int textWidth = 0;   // memo: the width its text wraps at, in pixels (its lines are counted
                         // at it, also by the annex)
    QString beside;      // put this component on the row of the named one
    bool heading = false; // a label that opens a section of the page
    QString action;      // buttons and action bars: the actions they raise, comma separated
    int cell = 0;        // with `beside`: the grid column of the row (0: next free one)

    ControlDesc &req(bool on = true) { obligado = on; return *this; }
    ControlDesc &len(int n) { maxLength = n; return *this; }
    ControlDesc &help(int n) { helpContext = n; return *this; }
    ControlDesc &tagged(int n) { tag = n; return *this; }
    ControlDesc &upper() { upperCase = true; return *this; }
    ControlDesc &hidden() { visible = false; return *this; }
    ControlDesc &computed() { look = Look::Computed; return *this; }
    ControlDesc &picked() { look = Look::Picked; return *this; }
    ControlDesc &notApplicable() { look = Look::NotApplicable; return *this; }
    ControlDesc &named(const QString &n) { nombreCampo = n; return *this; }
    ControlDesc &requiredIf(const QString &master) { obligadoSi = master; return *this; }
    ControlDesc &focusOn(const QString &c) { compoFoco = c; return *this; }
    ControlDesc &in(const QString &g) { group = g; return *this; }
    ControlDesc &nextTo(const QString &c) { beside = c; return *this; }
    ControlDesc &height(int n) { lines = n; return *this; }
    ControlDesc &key() { keyColumn = true; return *this; }
    ControlDesc &raises(const QString &a) { action = a; return *this; }
    ControlDesc &section(const QString &a) { apartado = a; return *this; }
    ControlDesc &at(int column) { cell = column; return *this; }

    // The name used in messages: NombreCampo, else the label without a trailing colon.
    QString fieldName() const;
    bool isDataControl() const
    {
        return kind == Kind::Edit || kind == Kind::Memo || kind == Kind::Combo
            || kind == Kind::Check;
    }
};

// Shorthands for the description tables.
ControlDesc edit(const QString &name, const QString &label, int maxLength = 0);
ControlDesc amount(const QString &name, const QString &label, int maxLength = 15); // right-aligned
ControlDesc memo(const QString &name, const QString &label, int maxLength = 0, int lines = 3);
ControlDesc combo(const QString &name, const QString &label, const QStringList &items);
ControlDesc check(const QString &name, const QString &caption, const QString &group = {});
ControlDesc grid(const QString &name, const QString &label, std::vector<Column> columns);
ControlDesc label(const QString &name, const QString &caption);
ControlDesc heading(const QString &name, const QString &caption);
ControlDesc button(const QString &name, const QString &caption, const QString &beside = {});
ControlDesc speedButton(const QString &name, const QString &caption, const QString &action = {});
ControlDesc actionBar(const QString &name, const QString &actions);
ControlDesc image(const QString &name);
ControlDesc panel(const QString &name);

// A check-box group (`TGrupoEx`): its name in messages and whether one box must be checked.
struct GroupDesc {
    QString name;
    QString nombre;      // the group's name in the required-group message
    bool obligado = false;
    QString caption;     // the question shown beside the boxes (defaults to nombre)
    bool exclusivo = true; // one answer of several; false: any number of boxes may be checked
    bool enColumna = false; // one box a line (long answers) instead of all on the question's line
};

// A named action (row actions of the grids, company actions, declaration actions).
struct ActionDesc {
    QString name;
    QString caption;
    QString shortcut;
};

struct PageDesc {
    QString name;        // tab sheet (empty for a scroll box added to another page's tab)
    QString caption;
    QString scrollBox;   // the page's scroll box; every data control stands directly on it
    QString pageControl; // page control that holds the tab
    bool tabVisible = true;
    int tabIndex = -1;   // its place among the page control's tabs; -1: after those before it
    QString hostPage;    // set: a further scroll box on that page's tab, below a splitter
    std::vector<ControlDesc> controls; // component order
};

// A page control and the page (tab sheet) it stands on; empty for the outermost one.
struct PageControlDesc {
    QString name;
    QString parentPage;
};

struct OwnerDesc {
    QString name;    // the owner's component name ("FPIC", "Frame_empresas1", a dialog)
    QString caption;
    std::vector<PageControlDesc> pageControls;
    std::vector<PageDesc> pages; // component order of the scroll boxes
    std::vector<GroupDesc> groups;
    std::vector<ActionDesc> actions;
    QString actionList; // the non-visual list holding the actions

    const ControlDesc *find(const QString &component) const; // case-sensitive
    const PageDesc *pageOf(const QString &component) const;
    const GroupDesc *group(const QString &name) const;
    // Every name the owner defines: page controls, pages, scroll boxes, components, groups,
    // actions.
    QStringList names() const;
};

} // namespace vv
