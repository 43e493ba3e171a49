#pragma once
// The page-template filling: the open document's values written into the eleven page
// templates, one set of pages per participant company, the project report as an attachment
// and, for the submission, the barcode picture; the result is a new `tforms` package.
//
// The filling reads the form through FormularioAnexo, so that it can be run on a fake form.
#include "annex/tforms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vv {
class GridData;
class XmlElement;
} // namespace vv

namespace vv::annex {

// One of the form's own components, with its value, as the filling reads it.
struct ComponenteFormulario {
    enum class Tipo { Edit, Check, Memo, Combo, Grid };
    QString nombre;
    Tipo tipo = Tipo::Edit;
    QString texto;                 // edits, memos (the whole text), combo boxes
    bool marcado = false;          // check boxes
    int indice = -1;               // combo boxes: the selected index
    int tag = 0;
    const GridData *grid = nullptr;
};

// What the filling needs of the application form.
class FormularioAnexo {
public:
    virtual ~FormularioAnexo();
    // The form's own components in component order (not the company pages').
    virtual QList<ComponenteFormulario> componentes() const = 0;
    // The document's `solicitud` element (header code, stored companies).
    virtual const XmlElement *solicitud() const = 0;
    virtual QString nombreSolicitud() const = 0;
    // The `dades` export (UTF-8).
    virtual QByteArray exportacion() = 0;
};

// The eleven templates in the order they are read, without folder and extension.
const QStringList &plantillas();

// ConstruirFormularios (with the barcode) and ConstruirFormulariosSinCodigo (without): the
// same filling. The templates are deciphered in memory; "Plantillas" never holds a plain copy.
std::unique_ptr<TXMLTFORMS> ConstruirFormularios(FormularioAnexo &form, bool borrador, const QString &codigo);
std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(FormularioAnexo &form, bool borrador,
                                                           const QString &codigo);

} // namespace vv::annex
