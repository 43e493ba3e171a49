#pragma once

#include "core/widgets/description.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QHBoxLayout;
class QObject;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace vv {

class GridData;
class GridView;
class TGrupoEx;

// The components of one owner (the form, or the company pages) by name, in component order.
// Component names are unique per owner; the same name may exist on two owners (the form and
// its company pages, a form and a row dialog).
// The registry does not own the components: they belong to the owner's widget tree.
class ComponentRegistry {
public:
    // Appends a component (its objectName is its name). A second component of a name already
    // present is kept in the order but the first one answers lookups.
    void add(QObject *component, const ControlDesc *desc = nullptr);

    // Exact (case-sensitive) lookup; nullptr when absent.
    QObject *find(const QString &name) const;
    // Lookup ignoring letter case, as the document loaders and the grid dispatch do.
    QObject *findIgnoringCase(const QString &name) const;
    template <class T>
    T *get(const QString &name) const
    {
        return qobject_cast<T *>(find(name));
    }
    QWidget *widget(const QString &name) const;
    GridData *gridData(const QString &name) const; // the cells behind a grid view
    QAction *action(const QString &name) const;
    TGrupoEx *group(const QString &name) const;
    const ControlDesc *description(const QString &name) const;

    // Every component in component order (still alive).
    QList<QObject *> components() const;
    // Data controls (edits, memos, check boxes, combo boxes) in component order.
    QList<QWidget *> dataControls() const;
    // Grid views in component order.
    QList<GridView *> grids() const;
    int size() const { return int(m_order.size()); }

private:
    QList<QPointer<QObject>> m_order;
    QHash<QString, QObject *> m_byName;
    QHash<QString, QObject *> m_byLowerName;
    QHash<QString, const ControlDesc *> m_desc;
};

// Builds an owner's widgets from its description: page controls with their tabs, one scroll
// box per page holding labelled controls in a form grid, grids with their columns, buttons,
// action bars, check-box groups and actions. Every component gets its name as objectName and
// is registered in component order.
class FormBuilder {
public:
    FormBuilder(const OwnerDesc &desc, ComponentRegistry &registry);

    // Action bars raise actions of this owner first, then of `source` (the company pages'
    // tool bars raise actions of the form); an action found in neither is created here.
    void setActionSource(const ComponentRegistry *source) { m_actionSource = source; }

    // Builds everything as children of `root` (which receives a vertical layout holding the
    // outermost page control) and answers that page control.
    QTabWidget *build(QWidget *root);

    // The scroll box of that name after build(), or nullptr.
    QScrollArea *scrollBox(const QString &name) const { return m_scrollBoxes.value(name); }

private:
    QWidget *makeWidget(const ControlDesc &d, QWidget *parent);
    void place(const ControlDesc &d, QWidget *w, QWidget *content);
    void resolveReferences();

    const OwnerDesc &m_desc;
    ComponentRegistry &m_registry;
    const ComponentRegistry *m_actionSource = nullptr;
    QHash<QString, QScrollArea *> m_scrollBoxes;
    QHash<QString, QWidget *> m_tabs;
    QHash<QString, int> m_rowOf;     // component name -> grid row of its page layout
    QHash<QString, int> m_nextCell;  // component name -> first column free for its line
    QHash<int, QHBoxLayout *> m_lines; // layout row -> the line of side-by-side components
    QString m_ultimoApartado;          // text of the page's latest section heading
};

// Initial enabled state and colour of a data control by its editability class.
void applyLook(QWidget *control, Look look);

} // namespace vv
