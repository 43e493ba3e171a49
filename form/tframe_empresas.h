#pragma once

#include "form/tframe_base.h"

class QTabWidget;

namespace vv::form {

// The company pages: one participant company at a time, built from their description.
// `actionSource` is the form whose actions the pages' grid tool bars raise (may be null).
class TFrame_empresas : public TFrame_base {
    Q_OBJECT
public:
    explicit TFrame_empresas(QWidget *parent = nullptr,
                             const ComponentRegistry *actionSource = nullptr);

    QTabWidget *pageControl() const { return m_pages; }

    // Set while the form clears the pages for a new company; the declaration handlers read it.
    bool FLimpiando = false;

private:
    QTabWidget *m_pages = nullptr;
};

} // namespace vv::form
