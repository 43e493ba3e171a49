/*
 * Builds the control descriptions that form definitions are made of, one builder per kind of
 * control, and answers name lookups over an owner's pages, controls and groups. Most builders
 * start from basic, which sets kind, name and label, and then fill the fields that kind uses;
 * amount and heading build on edit and label. OwnerDesc searches its pages in order and returns
 * pointers into its own lists.
 */
#include "core/widgets/description.h"

#include "core/lineasmemo.h"

namespace vv {

// Trims, drops one trailing colon and trims again: " Import : " gives "Import", and "a::" gives
// "a:".
QString sinDosPuntos(const QString &rotulo)
{
    QString text = rotulo.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString ControlDesc::fieldName() const
{
    // An explicit nombreCampo wins; otherwise the name comes from the label without its colon.
    return nombreCampo.isEmpty() ? sinDosPuntos(label) : nombreCampo;
}

namespace {
ControlDesc basic(Kind kind, const QString &name, const QString &label)
{
    ControlDesc d;
    d.kind = kind;
    d.name = name;
    d.label = label;
    return d;
}
} // namespace

ControlDesc edit(const QString &name, const QString &label, int maxLength)
{
    ControlDesc d = basic(Kind::Edit, name, label);
    d.maxLength = maxLength;
    return d;
}

ControlDesc amount(const QString &name, const QString &label, int maxLength)
{
    // Still Kind::Edit: an amount differs from an edit only in its right alignment.
    ControlDesc d = edit(name, label, maxLength);
    d.alignRight = true;
    return d;
}

ControlDesc memo(const QString &name, const QString &label, int maxLength, int lines)
{
    ControlDesc d = basic(Kind::Memo, name, label);
    d.maxLength = maxLength;
    d.lines = lines;
    // Memos start at the default text width from lineasmemo.h.
    d.textWidth = kAnchoTextoMemo;
    return d;
}

ControlDesc combo(const QString &name, const QString &label, const QStringList &items)
{
    ControlDesc d = basic(Kind::Combo, name, label);
    d.items = items;
    return d;
}

ControlDesc check(const QString &name, const QString &caption, const QString &group)
{
    ControlDesc d = basic(Kind::Check, name, caption);
    d.group = group;
    return d;
}

ControlDesc grid(const QString &name, const QString &label, std::vector<Column> columns)
{
    ControlDesc d = basic(Kind::Grid, name, label);
    d.columns = std::move(columns);
    d.lines = 4;
    return d;
}

ControlDesc label(const QString &name, const QString &caption)
{
    ControlDesc d = basic(Kind::Label, name, caption);
    return d;
}

ControlDesc heading(const QString &name, const QString &caption)
{
    ControlDesc d = label(name, caption);
    d.heading = true;
    return d;
}

ControlDesc button(const QString &name, const QString &caption, const QString &beside)
{
    ControlDesc d = basic(Kind::BitButton, name, caption);
    d.beside = beside;
    return d;
}

ControlDesc speedButton(const QString &name, const QString &caption, const QString &action)
{
    ControlDesc d = basic(Kind::SpeedButton, name, caption);
    d.action = action;
    return d;
}

ControlDesc actionBar(const QString &name, const QString &actions)
{
    // Action bars, images and panels skip basic, so their label stays empty; the bar keeps its
    // actions in the action field.
    ControlDesc d;
    d.kind = Kind::ActionBar;
    d.name = name;
    d.action = actions;
    return d;
}

ControlDesc image(const QString &name)
{
    ControlDesc d;
    d.kind = Kind::Image;
    d.name = name;
    return d;
}

ControlDesc panel(const QString &name)
{
    ControlDesc d;
    d.kind = Kind::Panel;
    d.name = name;
    return d;
}

const ControlDesc *OwnerDesc::find(const QString &component) const
{
    // Returns the first match in page order, so a name repeated on a later page is never found.
    for (const PageDesc &page : pages)
        for (const ControlDesc &c : page.controls)
            if (c.name == component)
                return &c;
    return nullptr;
}

const PageDesc *OwnerDesc::pageOf(const QString &component) const
{
    // Walks in the same order as find, so it returns the page of the control that find returns.
    for (const PageDesc &page : pages)
        for (const ControlDesc &c : page.controls)
            if (c.name == component)
                return &page;
    return nullptr;
}

const GroupDesc *OwnerDesc::group(const QString &groupName) const
{
    for (const GroupDesc &g : groups)
        if (g.name == groupName)
            return &g;
    return nullptr;
}

QStringList OwnerDesc::names() const
{
    QStringList out;
    out << name;
    for (const PageControlDesc &pc : pageControls)
        out << pc.name;
    for (const PageDesc &page : pages) {
        out << page.name << page.scrollBox;
        for (const ControlDesc &c : page.controls)
            out << c.name;
    }
    for (const GroupDesc &g : groups)
        out << g.name;
    for (const ActionDesc &a : actions)
        out << a.name;
    out << actionList;
    // Drops empty names, such as the scroll box of a page without one; duplicate names stay.
    out.removeAll(QString());
    return out;
}

} // namespace vv
