#pragma once
// The net under the fields' exit checks: a value that reached a field without its check (the
// check skipped, a document made elsewhere) is judged by the same check when the whole form is
// validated, so that no value the field would refuse reaches the annex.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace vv {
class ComponentRegistry;
class XmlElement;
} // namespace vv

namespace vv::form {

class TFPIC;
class TFSolicitud;

struct ValorRechazado {
    QWidget *campo = nullptr;
    QString mensaje; // the error-list entry
};

// Every data-entry control among `campos` that has an exit check and holds text, judged by
// that check on a copy of its text: refused, or not in the normal form the check writes (an
// amount stored "60000"). Answers one entry per such field, in the given order.
QList<ValorRechazado> ValoresRechazados(const QList<QWidget *> &campos);
// The same for the form's own fields, hidden ones included; the company pages, which show one
// stored company at a time, are judged by the company's validation.
QList<ValorRechazado> ValoresRechazados(const TFPIC &form);
// Every stored company of `anexos` judged value by value by the check of its field on the
// company pages (`paginas`), with the record's own values wherever a check compares: one entry
// per value refused or not in its normal form, naming the field, the value and the company.
QStringList ValoresRechazadosEmpresas(const ComponentRegistry &paginas, const XmlElement &anexos);
// One error-list entry of the document per rejected value, on its field (row -1).
void InformarValoresRechazados(const TFSolicitud &documento, const QList<ValorRechazado> &rechazados);

} // namespace vv::form
