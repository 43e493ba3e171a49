#include "form/tfpic.h"

#include "core/widgets/gridview.h"
#include "form/tframe_empresas.h"

#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vv::form {

TFPIC::TFPIC(QWidget *parent) : QWidget(parent)
{
    const OwnerDesc &desc = applicationForm();
    setObjectName(desc.name);
    setWindowTitle(desc.caption);
    resize(1180, 760);

    FormBuilder builder(desc, m_registry);
    m_pages = builder.build(this);

    // The company pages stand on the lower scroll box of the participants page.
    if (QScrollArea *box = builder.scrollBox(QStringLiteral("sc13"))) {
        m_frame = new TFrame_empresas(nullptr, &m_registry);
        box->setWidget(m_frame);
        m_registry.add(m_frame);
        if (auto *splitter = qobject_cast<QSplitter *>(box->parentWidget())) {
            splitter->setStretchFactor(0, 1);
            splitter->setStretchFactor(1, 4);
        }
    }
    if (m_pages)
        m_pages->setCurrentIndex(0);
}

TFPIC::~TFPIC() = default;

} // namespace vv::form
