#pragma once
// The `dades` export of an application: the project, its documents and the applicant company
// from the live values of the application form, then one company per stored participant
// record, every empty leaf filled with "-".
//
// The builders read the form through ExportSource, so they run without widgets; the form's
// own implementation is in fuenteformulario.h.
#include <QByteArray>
#include <QSet>
#include <QString>

namespace vv {
class GridData;
class XmlElement;
} // namespace vv

namespace vv::exportacion {

class DadesNode;

// What the export reads of the application form it exports.
class ExportSource {
public:
    virtual ~ExportSource();
    // The text of the form's own edit, memo (lines joined by CR LF) or combo box (the text of
    // the chosen item, empty for none). Throws VvError when the form has no such control.
    virtual QString text(const QString &component) const = 0;
    // Whether the form's check box of that name is ticked. Throws as text().
    virtual bool checked(const QString &component) const = 0;
    // The cells of the form's grid of that name. Throws as text().
    virtual const GridData &grid(const QString &component) const = 0;
    // The open document's root `solicitud` (read, never changed), or nullptr when none.
    virtual const XmlElement *solicitud() const = 0;
};

// Builds the export and answers its bytes (UTF-8, the declaration and the root each ended by
// CR LF, no other whitespace between elements). Throws VvError `"<text>" is not a valid
// integer value` when `dadgnemp` is neither empty nor a whole number.
QByteArray ConstruirDades(const ExportSource &form);

// ConstruirDades, then the same bytes left in "xml_envio.xml" in the program folder, written
// atomically and readable by the owner only. A failure to write throws VvError "No es pot crear
// el fitxer ..." and leaves any earlier file as it was; nothing is returned then.
QByteArray GenerarXML(const ExportSource &form);

// Appends one `empresa` to the `empreses` of `projecte` per stored company record of the
// form's document, in stored order, skipping records whose `id` contains "pag". Changes
// nothing in the document.
void GenerarXMLParticipantes(DadesNode &projecte, const ExportSource &form);

// The file the last export is left in, inside the program folder.
QString rutaXmlEnvio();

// Names (lower case) of the company pages' edits, memos, combo boxes and check boxes, and of
// the declarations no page asks (form::kDeclaracionesSinPagina): the stored fields of a
// company record that count.
const QSet<QString> &camposEmpresa();

} // namespace vv::exportacion
