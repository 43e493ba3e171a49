/*
 * Builds one owner's widgets from its description and keeps a registry of them by name.
 * FormBuilder::build creates the check-box groups and actions first, then the page controls, then
 * each page with its splitter and scroll box. For each control, makeWidget creates and registers
 * the widget and place puts it into the page's grid layout. resolveReferences runs last, once
 * every name can be found. ComponentRegistry keeps every component in insertion order, but only
 * the first component of a name answers lookups. The row and line maps shared by place are reset
 * for each scroll box, except m_rowOf and m_nextCell.
 */
#include "core/widgets/builder.h"

#include "core/griddata.h"
#include "core/lineasmemo.h"
#include "core/widgets/camposedicion.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "core/widgets/pestanas.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace vv {

// ---- ComponentRegistry ----

void ComponentRegistry::add(QObject *component, const ControlDesc *desc)
{
    // A null component is ignored entirely: it is neither ordered nor looked up.
    if (!component)
        return;
    // Every non-null component is ordered, even an unnamed or duplicate one. The QPointer lets
    // components() and the other lists skip components destroyed since.
    m_order.append(component);
    const QString name = component->objectName();
    // Unnamed components are kept only in the order; no lookup can return them.
    if (name.isEmpty())
        return;
    // The first component of a name wins, and only its description is kept; a later duplicate's
    // desc is dropped.
    if (!m_byName.contains(name)) {
        m_byName.insert(name, component);
        if (desc)
            m_desc.insert(name, desc);
    }
    // The lowercase map is filled separately. After "Total" and then "TOTAL", find() answers each
    // one, but findIgnoringCase("total") answers "Total", the first.
    const QString lower = name.toLower();
    if (!m_byLowerName.contains(lower))
        m_byLowerName.insert(lower, component);
}

QObject *ComponentRegistry::find(const QString &name) const
{
    return m_byName.value(name);
}

QObject *ComponentRegistry::findIgnoringCase(const QString &name) const
{
    return m_byLowerName.value(name.toLower());
}

QWidget *ComponentRegistry::widget(const QString &name) const
{
    return qobject_cast<QWidget *>(find(name));
}

GridData *ComponentRegistry::gridData(const QString &name) const
{
    // Only a GridView has cells behind it; any other component of that name gives nullptr.
    auto *view = qobject_cast<GridView *>(find(name));
    return view ? view->grid() : nullptr;
}

QAction *ComponentRegistry::action(const QString &name) const
{
    return qobject_cast<QAction *>(find(name));
}

TGrupoEx *ComponentRegistry::group(const QString &name) const
{
    return qobject_cast<TGrupoEx *>(find(name));
}

const ControlDesc *ComponentRegistry::description(const QString &name) const
{
    return m_desc.value(name);
}

QList<QObject *> ComponentRegistry::components() const
{
    QList<QObject *> out;
    out.reserve(m_order.size());
    for (const QPointer<QObject> &c : m_order)
        if (c)
            out.append(c.data());
    return out;
}

QList<QWidget *> ComponentRegistry::dataControls() const
{
    QList<QWidget *> out;
    for (const QPointer<QObject> &c : m_order) {
        auto *w = qobject_cast<QWidget *>(c.data());
        // Only widgets for which DataControl::of answers non-null count, so actions, labels and
        // buttons are left out.
        if (w && DataControl::of(w))
            out.append(w);
    }
    return out;
}

QList<GridView *> ComponentRegistry::grids() const
{
    QList<GridView *> out;
    for (const QPointer<QObject> &c : m_order)
        if (auto *g = qobject_cast<GridView *>(c.data()))
            out.append(g);
    return out;
}

// ---- Looks ----

void applyLook(QWidget *control, Look look)
{
    // Widgets without a DataControl only have their enabled state changed. Computed, Picked and
    // Code share the disabled state and the computed colour.
    DataControl *dc = DataControl::of(control);
    switch (look) {
    case Look::Editable:
        control->setEnabled(true);
        if (dc)
            dc->setColor(QColor::fromRgb(kColorEditable));
        break;
    case Look::Computed:
    case Look::Picked:
    case Look::Code:
        control->setEnabled(false);
        if (dc)
            dc->setColor(QColor::fromRgb(kColorComputed));
        break;
    case Look::NotApplicable:
        control->setEnabled(false);
        if (dc)
            dc->setColor(QColor::fromRgb(kColorNotApplicable));
        break;
    }
}

namespace {

constexpr int kLastColumn = 7;  // columns 1..7 hold fields; 0 holds the labels
// Minimum width of the label column, and the fixed width of wrapped captions.
constexpr int kLabelWidth = 300;
// Fixed width of every right-aligned edit, whatever its maximum length.
constexpr int kAmountWidth = 110;

// Limits what the user types or pastes to the maximum length, as a line edit's own maximum
// does: of an insertion that would pass it, what fits is kept. Text written by code (an amount
// rewritten with its thousands points) is never cut: the line edit validates that too, but
// with its undo history cleared, which a user's edit never leaves it.
class TypingLengthValidator : public QValidator {
public:
    // The textChanged connection keeps m_anterior equal to the text before the next edit, so
    // validate can tell which part of the input was inserted.
    TypingLengthValidator(int maxLength, const QValidator *inner, QLineEdit *edit)
        : QValidator(edit), m_max(maxLength), m_inner(inner), m_edit(edit), m_anterior(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, protegido([this](const QString &t) { m_anterior = t; }));
    }
    // The inner validator runs first and may rewrite input and pos. Only its Invalid answer is
    // passed on.
    State validate(QString &input, int &pos) const override
    {
        if (m_inner && m_inner->validate(input, pos) == Invalid)
            return Invalid;
        // Accepted without cutting when there is no limit, the text fits, the text did not grow,
        // or the undo history is empty (text written by code).
        if (m_max <= 0 || input.size() <= m_max || input.size() <= m_anterior.size()
            || (m_edit && !m_edit->isUndoAvailable()))
            return Acceptable;
        // The insertion ends at the caret; before it stands what was kept of the former text.
        const qsizetype detras = input.size() - pos;
        // If the text after the caret is not the tail of the former text, the change is not a
        // plain insertion before the caret, and it is refused.
        if (detras > m_anterior.size() || input.right(detras) != m_anterior.right(detras))
            return Invalid;
        // The common prefix is bounded so that prefix and kept tail never overlap in the former
        // text.
        const qsizetype tope = std::min<qsizetype>(pos, m_anterior.size() - detras);
        qsizetype delante = 0;
        while (delante < tope && input.at(delante) == m_anterior.at(delante))
            ++delante;
        // Example: limit 5, former "abc", "wxyz" pasted after "ab" gives input "abwxyzc" with pos
        // 6. Then detras 1, delante 2, and the kept former text is 7-(6-2)=3 long, so cabe is 2.
        // The result is "abwxc" with the caret at 4.
        const qsizetype cabe = m_max - (input.size() - (pos - delante));
        if (cabe < 0)
            return Invalid;
        const QString cortado = input.left(delante) + input.mid(delante, cabe) + input.right(detras);
        if (cortado == m_anterior)
            return Invalid; // nothing fits: the text stays as it was
        input = cortado;
        // The caret goes right after the part of the insertion that was kept.
        pos = int(delante + cabe);
        return Acceptable;
    }

private:
    int m_max;
    QPointer<const QValidator> m_inner;
    QPointer<QLineEdit> m_edit;
    QString m_anterior; // the text before the change being validated
};

// Example: maxLength 10 gives 84 px, 200 is clamped to 64 chars giving 462 px, and no maximum
// gives 30 chars, 224 px.
int editWidth(const ControlDesc &d)
{
    if (d.alignRight)
        return kAmountWidth;
    const int chars = d.maxLength > 0 ? qBound(4, d.maxLength, 64) : 30;
    return chars * 7 + 14;
}

// The buddy lets the label's mnemonic move focus to its field. Captions over 48 characters wrap.
QLabel *rowLabel(const QString &text, QWidget *parent, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    if (text.size() > 48) {
        // Wrapped captions get a fixed width so that their row takes their full height.
        l->setWordWrap(true);
        l->setFixedWidth(kLabelWidth);
        l->setMinimumHeight(l->heightForWidth(kLabelWidth));
    }
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Section and grid captions are bold. Headings are one point larger with extra space above.
QLabel *captionLabel(const QString &text, QWidget *parent, bool heading)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    if (heading)
        f.setPointSizeF(f.pointSizeF() + 1);
    l->setFont(f);
    if (heading)
        l->setContentsMargins(0, 8, 0, 2);
    return l;
}

// The changes are bracketed by beginUpdate/endUpdate. With a key column, an "ID" title is written
// at position ColCount(), past the titled columns.
void setupGrid(GridData &g, const ControlDesc &d)
{
    g.beginUpdate();
    g.setColCount(int(d.columns.size()));
    QStringList titles;
    for (const Column &c : d.columns)
        titles << c.title;
    g.setHeader(titles);
    for (int i = 0; i < int(d.columns.size()); ++i)
        g.setColWidth(i, d.columns[size_t(i)].width);
    if (d.keyColumn)
        g.setCell(g.ColCount(), 0, QStringLiteral("ID"));
    g.setRowCount(2);
    g.endUpdate();
}

} // namespace

// ---- FormBuilder ----

FormBuilder::FormBuilder(const OwnerDesc &desc, ComponentRegistry &registry)
    : m_desc(desc), m_registry(registry)
{
}

// Groups and actions are registered before any page so that makeWidget can attach check boxes to
// their group and action bars to their actions.
QTabWidget *FormBuilder::build(QWidget *root)
{
    for (const GroupDesc &g : m_desc.groups) {
        auto *group = new TGrupoEx(root);
        group->setObjectName(g.name);
        group->Nombre = g.nombre;
        group->SetObligado(g.obligado);
        group->setExclusivo(g.exclusivo);
        m_registry.add(group);
    }
    for (const ActionDesc &a : m_desc.actions) {
        auto *action = new QAction(a.caption, root);
        action->setObjectName(a.name);
        // Only actions with a shortcut are added to root. WidgetWithChildrenShortcut makes the
        // shortcut fire only while focus is inside root.
        if (!a.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(a.shortcut));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            root->addAction(action);
        }
        m_registry.add(action);
    }

    QHash<QString, QTabWidget *> pageControls;
    QTabWidget *outer = nullptr;
    // All page controls start as children of root. The first one with no parent page becomes the
    // outer one, and nested ones are moved into their page's layout further down.
    for (const PageControlDesc &pc : m_desc.pageControls) {
        auto *tabs = new ControlPaginas(root);
        tabs->setObjectName(pc.name);
        tabs->setDocumentMode(false);
        pageControls.insert(pc.name, tabs);
        if (pc.parentPage.isEmpty() && !outer)
            outer = tabs;
        m_registry.add(tabs);
    }
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    if (outer)
        rootLayout->addWidget(outer);

    QHash<QString, QSplitter *> splitters;
    // Pages are handled in description order. A page with a hostPage puts its scroll box into the
    // splitter of an earlier page; if that host has no splitter yet, the page is skipped below.
    for (const PageDesc &page : m_desc.pages) {
        QSplitter *splitter = nullptr;
        if (!page.hostPage.isEmpty()) {
            splitter = splitters.value(page.hostPage);
        } else {
            // An empty or unknown page-control name falls back to the outer page control. tabs is
            // null only when no page control exists.
            QTabWidget *tabs = pageControls.value(page.pageControl, outer);
            auto *tab = new QWidget;
            tab->setObjectName(page.name);
            auto *tabLayout = new QVBoxLayout(tab);
            tabLayout->setContentsMargins(0, 0, 0, 0);
            // Without a page control (a row dialog) the pages stand one below the other.
            const int index = !tabs ? -1
                            : page.tabIndex >= 0 ? tabs->insertTab(page.tabIndex, tab, page.caption)
                                                 : tabs->addTab(tab, page.caption);
            if (!tabs)
                rootLayout->addWidget(tab);
            // A hidden tab keeps its index, so later insertTab positions stay as described.
            if (tabs && !page.tabVisible)
                tabs->setTabVisible(index, false);
            m_tabs.insert(page.name, tab);
            m_registry.add(tab);
            // Page controls whose parentPage is this page are laid out inside its tab.
            for (const PageControlDesc &pc : m_desc.pageControls)
                if (pc.parentPage == page.name)
                    tabLayout->addWidget(pageControls.value(pc.name));
            // Only a page with a scroll box gets a splitter. Collapsing is disabled so a pane can
            // never be dragged to zero height.
            if (!page.scrollBox.isEmpty()) {
                splitter = new QSplitter(Qt::Vertical, tab);
                splitter->setChildrenCollapsible(false);
                tabLayout->addWidget(splitter);
                splitters.insert(page.name, splitter);
            }
        }
        if (page.scrollBox.isEmpty() || !splitter)
            continue;

        auto *box = new QScrollArea;
        box->setObjectName(page.scrollBox);
        box->setWidgetResizable(true);
        box->setFrameShape(QFrame::NoFrame);
        splitter->addWidget(box);
        m_scrollBoxes.insert(page.scrollBox, box);
        m_registry.add(box);

        auto *content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette pal = content->palette();
        pal.setColor(QPalette::Window, Qt::white);
        content->setPalette(pal);
        // Lines and the latest heading belong to one grid layout, so they are reset for each new
        // scroll box.
        m_lines.clear();
        m_ultimoApartado.clear();
        auto *grid = new QGridLayout(content);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(4);
        grid->setContentsMargins(12, 8, 12, 8);
        box->setWidget(content);
        for (const ControlDesc &d : page.controls) {
            QWidget *w = makeWidget(d, content);
            if (!w)
                continue;
            // A hidden picture is shown later (the barcode of a presented document): it keeps
            // its place in the page, which takes no room while it is hidden.
            if (d.visible || d.kind == Kind::Image)
                place(d, w, content);
            if (!d.visible)
                w->hide();
        }
        // Column kLastColumn+1 (8) takes all spare width, so fields stay packed to the left. The
        // stretch on the row after the last keeps content at the top.
        grid->setColumnStretch(kLastColumn + 1, 1);
        grid->setColumnMinimumWidth(0, kLabelWidth);
        grid->setRowStretch(grid->rowCount(), 1);
    }
    // Run only after every page is built, so a control can refer to one on a later page.
    resolveReferences();
    return outer;
}

// Creates one widget for a control description and sets its kind-specific size and state. Then it
// names, tags and registers the widget with its description. A kind without a case here yields
// nullptr, and build skips it.
QWidget *FormBuilder::makeWidget(const ControlDesc &d, QWidget *parent)
{
    QWidget *w = nullptr;
    QObject *registered = nullptr;
    switch (d.kind) {
    case Kind::Edit:
    case Kind::PlainEdit: {
        auto *e = new TPBEditEx(parent);
        e->NombreCampo = d.fieldName();
        e->Apartado = d.apartado;
        e->SetObligado(d.obligado);
        if (d.upperCase)
            e->setCaracteres(TTipoCaracter::tcMayusculas);
        if (d.alignRight)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The typing limit wraps whatever validator the edit already has, and the edit owns the
        // new one.
        if (d.maxLength > 0)
            e->setValidator(new TypingLengthValidator(d.maxLength, e->validator(), e));
        e->setFixedWidth(editWidth(d));
        w = e;
        break;
    }
    case Kind::Memo: {
        auto *m = new TMemoEx(parent);
        m->NombreCampo = d.fieldName();
        m->Apartado = d.apartado;
        m->SetObligado(d.obligado);
        m->setMaxLength(d.maxLength);
        formatoMemo(m, d.textWidth > 0 ? d.textWidth : kAnchoTextoMemo);
        const int lines = d.lines > 0 ? d.lines : 3;
        // Example: with the default 3 lines and a 15 px line spacing the memo is 15*3+12 = 57 px
        // high.
        m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
        w = m;
        break;
    }
    case Kind::Combo: {
        auto *c = new TComboBoxExt(parent);
        c->NombreCampo = d.fieldName();
        c->Apartado = d.apartado;
        c->SetObligado(d.obligado);
        c->addItems(d.items);
        // No item is chosen at first, so the field starts empty.
        c->setCurrentIndex(-1);
        c->setMinimumWidth(200);
        w = c;
        break;
    }
    case Kind::Check: {
        auto *b = new TCheckBoxEx(parent);
        b->setText(d.label);
        // The group must have been created in build. An unknown group name leaves the box without
        // a group.
        if (TGrupoEx *g = m_registry.group(d.group))
            b->setGrupo(g);
        w = b;
        break;
    }
    case Kind::Grid: {
        // The data has at least one column even when no columns are described. Parenting it to the
        // view makes the view delete it.
        auto *data = new GridData(d.name, qMax(1, int(d.columns.size())));
        setupGrid(*data, d);
        auto *view = new GridView(data, parent);
        data->setParent(view);
        int width = 4;
        for (const Column &c : d.columns)
            width += c.width;
        // Example: columns of 100 and 200 give 4+300+20 = 324 px. Wider tables are capped at 1120
        // px.
        view->setFixedWidth(qMin(width + 20, 1120));
        const int rows = d.lines > 0 ? d.lines : 4;
        // Height is a 36 px header, kLineHeight per row (4 rows by default) and 6 px.
        view->setFixedHeight(36 + rows * GridData::kLineHeight + 6);
        w = view;
        break;
    }
    case Kind::Label: {
        auto *l = new QLabel(d.label, parent);
        if (d.label.isEmpty() && !d.heading) {
            // A line that the form writes under a table: shown only while it says something.
            l->setWordWrap(true);
            l->hide();
            w = l;
            break;
        }
        // A label is bold when it is a heading or stands on its own, and plain when it sits beside
        // another component.
        if (d.heading || d.beside.isEmpty()) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        // Only labels not put into a grid column wrap.
        l->setWordWrap(d.cell == 0);
        w = l;
        break;
    }
    case Kind::BitButton: {
        auto *b = new QPushButton(d.label, parent);
        // A "..." button, which typically opens a picker next to a field, gets a narrow fixed
        // width.
        if (d.label == QLatin1String("..."))
            b->setFixedWidth(32);
        w = b;
        break;
    }
    case Kind::SpeedButton: {
        auto *b = new QToolButton(parent);
        b->setText(d.label);
        w = b;
        break;
    }
    case Kind::Image: {
        auto *l = new QLabel(parent);
        l->setFixedSize(300, 37);
        w = l;
        break;
    }
    case Kind::ActionBar: {
        auto *bar = new QToolBar(parent);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->setIconSize(QSize(16, 16));
        // d.action is a comma-separated list of names. A name found neither here nor in the source
        // gets a placeholder action with the name as caption; it is not registered.
        for (const QString &name : d.action.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QAction *a = m_registry.action(name);
            if (!a && m_actionSource)
                a = m_actionSource->action(name);
            if (!a) {
                a = new QAction(name, parent);
                a->setObjectName(name);
            }
            bar->addAction(a);
        }
        w = bar;
        break;
    }
    case Kind::Panel: {
        auto *f = new QFrame(parent);
        f->setFrameShape(QFrame::NoFrame);
        w = f;
        break;
    }
    }
    if (!w)
        return nullptr;
    w->setObjectName(d.name);
    // Kept as dynamic properties so later code can read them by name from the widget.
    w->setProperty("HelpContext", d.helpContext);
    w->setProperty("Tag", d.tag);
    w->setProperty("MaxLength", d.maxLength);
    if (d.isDataControl())
        applyLook(w, d.look);
    // Runs after applyLook, so a check box keeps the enabled state of its look but always shows
    // the computed colour.
    if (d.kind == Kind::Check)
        if (DataControl *dc = DataControl::of(w))
            dc->setColor(QColor::fromRgb(kColorComputed));
    registered = w;
    // The stored description points into m_desc, so the owner description must outlive lookups of
    // it.
    m_registry.add(registered, &d);
    return w;
}

void FormBuilder::place(const ControlDesc &d, QWidget *w, QWidget *content)
{
    // The content widget always carries the QGridLayout made in build, which the static_cast
    // relies on.
    auto *grid = static_cast<QGridLayout *>(content->layout());
    const bool isField = d.kind == Kind::Edit || d.kind == Kind::PlainEdit
        || d.kind == Kind::Combo || d.kind == Kind::Image;

    // A line of side-by-side components starting at `col` of `row`.
    auto lineAt = [&](int row, int col) {
        // One horizontal line per grid row, spanning from col to the last grid column. The col of
        // the first call for a row fixes where the line starts.
        QHBoxLayout *line = m_lines.value(row);
        if (!line) {
            line = new QHBoxLayout;
            line->setSpacing(6);
            line->addStretch(1);
            grid->addLayout(line, row, col, 1, kLastColumn + 2 - col);
            m_lines.insert(row, line);
        }
        return line;
    };
    auto append = [](QHBoxLayout *line, QWidget *widget) {
        // Widgets go before the trailing stretch, so they stay packed left in the order they are
        // placed.
        line->insertWidget(line->count() - 1, widget, 0, Qt::AlignVCenter);
    };

    // Beside another component: appended to that component's line, or, for the rows of the
    // breakdown tables, in the grid column asked for.
    QString anchor = d.beside;
    // A grouped check box without beside, whose group already has a row, joins that row; in a
    // column group it gets a row of its own instead.
    if (anchor.isEmpty() && d.kind == Kind::Check && !d.group.isEmpty()
        && m_rowOf.contains(QStringLiteral("group:") + d.group)) {
        const GroupDesc *g = m_desc.group(d.group);
        if (g && g->enColumna) {
            // Long answers: each box on a line of its own under the first.
            const int row = grid->rowCount();
            m_rowOf.insert(d.name, row);
            append(lineAt(row, 1), w);
            return;
        }
        anchor = QStringLiteral("group:") + d.group;
    }
    if (!anchor.isEmpty() && m_rowOf.contains(anchor)) {
        const int row = m_rowOf.value(anchor);
        m_rowOf.insert(d.name, row);
        // A positive cell puts the component straight into that grid column, labels centred and
        // the others left-aligned.
        if (d.cell > 0) {
            grid->addWidget(w, row, d.cell,
                            d.kind == Kind::Label ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            return;
        }
        // The line starts at the anchor's next free column (1 by default). Once the row already
        // has a line, that column is ignored.
        QHBoxLayout *line = lineAt(row, m_nextCell.value(anchor, 1));
        // A labelled field beside another gets its own caption, 10 px after what precedes it.
        // Check boxes get 16 px.
        if (!d.label.isEmpty() && isField) {
            auto *l = new QLabel(d.label, content);
            l->setBuddy(w);
            line->insertSpacing(line->count() - 1, 10);
            append(line, l);
        }
        if (d.kind == Kind::Check)
            line->insertSpacing(line->count() - 1, 16);
        append(line, w);
        return;
    }

    // Anything not beside another component starts a new row at the bottom of the grid.
    const int row = grid->rowCount();
    m_rowOf.insert(d.name, row);
    m_nextCell.insert(d.name, 1);
    switch (d.kind) {
    case Kind::Grid:
        // A caption that only repeats the heading of its section is not shown twice in a row.
        if (!d.label.isEmpty() && d.label != m_ultimoApartado) {
            grid->addWidget(captionLabel(d.label, content, false), row, 0, 1, kLastColumn + 2);
            grid->addWidget(w, row + 1, 0, 1, kLastColumn + 2, Qt::AlignLeft);
            // The grid, not its caption, becomes the grid's row for components placed beside it.
            m_rowOf.insert(d.name, row + 1);
        } else {
            grid->addWidget(w, row, 0, 1, kLastColumn + 2, Qt::AlignLeft);
        }
        return;
    case Kind::Label:
        if (d.cell > 0) {
            grid->addWidget(w, row, d.cell, Qt::AlignCenter);
        } else if (d.heading) {
            // Later grids on this page whose caption equals this heading are shown without a
            // caption.
            m_ultimoApartado = d.label;
            static_cast<QLabel *>(w)->setContentsMargins(0, 10, 0, 2);
            QFont f = w->font();
            f.setPointSizeF(f.pointSizeF() + 1);
            w->setFont(f);
            grid->addWidget(w, row, 0, 1, kLastColumn + 2);
        } else if (d.label.isEmpty()) {
            grid->addWidget(w, row, 0, 1, kLastColumn + 2);
        } else if (d.label.size() < 40) {
            // A short caption heads a line of fields (totals under a grid).
            static_cast<QLabel *>(w)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(w, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            grid->addWidget(w, row, 0, 1, kLastColumn + 2);
        }
        return;
    case Kind::Memo:
        // Aligned to the top because the memo is taller than one row.
        grid->addWidget(rowLabel(d.label, content, w), row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(w, row, 1, 1, kLastColumn + 1, Qt::AlignLeft);
        return;
    case Kind::Check:
        // The first box of a group puts the group's question in column 0 and records the row under
        // "group:" plus the group name. That key keeps it apart from component names and lets
        // later boxes find the row.
        if (!d.group.isEmpty()) {
            const GroupDesc *g = m_desc.group(d.group);
            const QString question = g ? (g->caption.isEmpty() ? g->nombre : g->caption)
                                       : QString();
            grid->addWidget(rowLabel(question, content, nullptr), row, 0,
                            Qt::AlignRight | Qt::AlignVCenter);
            m_rowOf.insert(QStringLiteral("group:") + d.group, row);
            m_nextCell.insert(QStringLiteral("group:") + d.group, 1);
        }
        append(lineAt(row, 1), w);
        return;
    case Kind::ActionBar:
        // An action bar's line starts in column 0, under the labels. Components placed beside it
        // join that line.
        append(lineAt(row, 0), w);
        m_nextCell.insert(d.name, 0);
        return;
    case Kind::SpeedButton:
    case Kind::BitButton:
        // Buttons start a line from column 1 with no row label.
        append(lineAt(row, 1), w);
        return;
    case Kind::Panel:
        grid->addWidget(w, row, 0, 1, kLastColumn + 2);
        return;
    default:
        break;
    }
    // Labelled field: the label in column 0, the field starting its line (or in the grid
    // column a table row asks for).
    if (!d.label.isEmpty())
        grid->addWidget(rowLabel(d.label, content, w), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (d.cell > 0)
        grid->addWidget(w, row, d.cell, Qt::AlignLeft | Qt::AlignVCenter);
    else
        append(lineAt(row, 1), w);
}

// Turns names stored in descriptions into widget pointers once all components exist. Lookups are
// exact and answer the first component of a name. An unregistered or wrongly typed target leaves
// nullptr.
void FormBuilder::resolveReferences()
{
    for (const PageDesc &page : m_desc.pages) {
        for (const ControlDesc &d : page.controls) {
            if (d.obligadoSi.isEmpty() && d.compoFoco.isEmpty())
                continue;
            QWidget *w = m_registry.widget(d.name);
            DataControl *dc = w ? DataControl::of(w) : nullptr;
            if (!dc)
                continue;
            if (!d.obligadoSi.isEmpty())
                dc->ObligadoSi = m_registry.widget(d.obligadoSi);
            // Only TPBEditEx has CompoFoco, and the target must be a button.
            if (auto *edit = qobject_cast<TPBEditEx *>(w); edit && !d.compoFoco.isEmpty())
                edit->CompoFoco = qobject_cast<QAbstractButton *>(m_registry.widget(d.compoFoco));
        }
    }
}

} // namespace vv
