#pragma once

#include "form/builder.h"

#include <QWidget>

class QTabWidget;

namespace vv::form {

class TFrame_empresas;

// The application form: every page, field and grid of an application document, with the
// company pages placed on the participants page. This builds the window; the document's
// opening, saving and checks work on it through the registry.
class TFPIC : public QWidget {
    Q_OBJECT
public:
    explicit TFPIC(QWidget *parent = nullptr);
    ~TFPIC() override;

    // The form's own components (not those of the company pages) by name, in component order.
    ComponentRegistry &registry() { return m_registry; }
    const ComponentRegistry &registry() const { return m_registry; }
    QObject *component(const QString &name) const { return m_registry.find(name); }
    QList<QObject *> components() const { return m_registry.components(); }

    TFrame_empresas *Frame_empresas1() const { return m_frame; }
    QTabWidget *AdvPageControl1() const { return m_pages; }

private:
    ComponentRegistry m_registry;
    TFrame_empresas *m_frame = nullptr;
    QTabWidget *m_pages = nullptr;
};

} // namespace vv::form
