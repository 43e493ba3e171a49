/*
 * Answers the export's lookups from a live form: each component name is resolved through the
 * form's registry, and any name that gives no component of the needed kind throws VvError. A wrong
 * name therefore stops the export instead of yielding an empty value.
 */
#include "export/fuenteformulario.h"

#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "form/tfpic.h"

namespace vv::exportacion {
namespace {

[[noreturn]] void sinComponente(const QString &component)
{
    throw VvError(QStringLiteral("El formulari no té el component %1.").arg(component));
}

} // namespace

QString FuenteFormulario::text(const QString &component) const
{
    QWidget *w = m_form.registry().widget(component);
    DataControl *control = w ? DataControl::of(w) : nullptr;
    // A check box is also a data control, but its value is read through checked(). Asking for it
    // as text is treated like a missing component.
    if (!control || qobject_cast<TCheckBoxEx *>(w))
        sinComponente(component);
    return control->fieldText();
}

bool FuenteFormulario::checked(const QString &component) const
{
    auto *box = m_form.registry().get<TCheckBoxEx>(component);
    if (!box)
        sinComponente(component);
    return box->Checked();
}

const GridData &FuenteFormulario::grid(const QString &component) const
{
    const GridData *cells = m_form.registry().gridData(component);
    if (!cells)
        sinComponente(component);
    return *cells;
}

const XmlElement *FuenteFormulario::solicitud() const
{
    return m_form.Documento().root();
}

QByteArray GenerarXML(form::TFPIC &form)
{
    return GenerarXML(FuenteFormulario(form));
}

} // namespace vv::exportacion
