#include "form/tframe_empresas.h"
#include "form/description.h"
#include "form/dibujogrids.h"

#include "core/widgets/gridview.h"

#include <QGridLayout>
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
    alinearTotales();
}

void TFrame_empresas::alinearTotales()
{
    // The totals of the participant's budget by activity stand under their columns.
    auto *view = m_registry.get<GridView>(QStringLiteral("gridResActPar"));
    QWidget *caption = m_registry.widget(QStringLiteral("lblTotalsPar"));
    QWidget *content = caption ? caption->parentWidget() : nullptr;
    auto *layout = content ? qobject_cast<QGridLayout *>(content->layout()) : nullptr;
    if (!view || !layout)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    const int index = layout->indexOf(caption);
    if (index < 0)
        return;
    layout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    QList<QWidget *> cells;
    for (const char *n : {"total_ppcp", "total_cep", "total_aep", "total_adp", "total_indp",
                          "total_aud", "total_resActPar"})
        cells.append(m_registry.widget(QLatin1String(n)));
    auto *footer = new GridFooter(view, caption, cells, content);
    footer->setObjectName(QStringLiteral("peu_gridResActPar"));
    layout->addWidget(footer, row, 0, 1, layout->columnCount(), Qt::AlignLeft);
}

} // namespace vv::form
