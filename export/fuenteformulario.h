#pragma once
// The application form as the export reads it: its own edits, memos, combo boxes, check boxes
// and grids by component name, and the document tree it holds.
#include "export/generarxml.h"

namespace vv::form {
class TFPIC;
}

namespace vv::exportacion {

class FuenteFormulario : public ExportSource {
public:
    // The form must outlive the source.
    explicit FuenteFormulario(form::TFPIC &form) : m_form(form) {}

    QString text(const QString &component) const override;
    bool checked(const QString &component) const override;
    const GridData &grid(const QString &component) const override;
    const XmlElement *solicitud() const override;

private:
    form::TFPIC &m_form;
};

// The export of the form's application (GenerarXML over FuenteFormulario): its bytes, also left
// in "xml_envio.xml". Throws VvError as GenerarXML does.
QByteArray GenerarXML(form::TFPIC &form);

} // namespace vv::exportacion
