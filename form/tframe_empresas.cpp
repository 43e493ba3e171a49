#include "form/tframe_empresas.h"
#include "form/description.h"
#include "form/dibujogrids.h"

#include <QTabWidget>

namespace vv::form {

TFrame_empresas::TFrame_empresas(QWidget *parent, const ComponentRegistry *actionSource)
    : TFrame_base(parent)
{
    setObjectName(companyPages().name);
    FormBuilder builder(companyPages(), m_registry);
    builder.setActionSource(actionSource);
    m_pages = builder.build(this);
    DibujarGrids(m_registry, true);
    AlinearTotales(m_registry, true);
}

} // namespace vv::form
