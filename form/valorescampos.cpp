#include "form/valorescampos.h"

#include "core/vverror.h"
#include "core/widgets/builder.h"
#include "core/widgets/controls.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <exception>

namespace vv::form {

namespace {

QString nombreDe(QWidget *w)
{
    const FieldControl *f = FieldControl::of(w);
    return f && !f->NombreCampo.isEmpty() ? f->NombreCampo : w->objectName();
}

QString comillas(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

} // namespace

QList<ValorRechazado> ValoresRechazados(const QList<QWidget *> &campos)
{
    QList<ValorRechazado> out;
    for (QWidget *w : campos) {
        const DataControl *d = DataControl::of(w);
        if (!d || !d->exitCheck)
            continue;
        const QString guardado = d->fieldText();
        if (guardado.isEmpty())
            continue;
        QString normal = guardado;
        QString motivo;
        try {
            motivo = d->checkText(normal);
        } catch (const VvError &e) {
            motivo = e.text();
        } catch (const std::exception &e) {
            motivo = QString::fromUtf8(e.what());
        }
        const QString campo = comillas(nombreDe(w));
        if (!motivo.isEmpty())
            out.append({w, QStringLiteral("El valor ") + comillas(guardado) + QStringLiteral(" del camp ")
                               + campo + QStringLiteral(" no és vàlid: ") + motivo});
        else if (normal != guardado)
            out.append({w, QStringLiteral("El valor ") + comillas(guardado) + QStringLiteral(" del camp ")
                               + campo + QStringLiteral(" no està escrit com el camp demana: ")
                               + comillas(normal) + QLatin1Char('.')});
    }
    return out;
}

QList<ValorRechazado> ValoresRechazados(const TFPIC &form)
{
    const QWidget *empresas = form.Frame_empresas1();
    QList<QWidget *> campos;
    for (QWidget *w : form.registry().dataControls())
        if (!empresas || !empresas->isAncestorOf(w))
            campos.append(w);
    return ValoresRechazados(campos);
}

void InformarValoresRechazados(const TFSolicitud &documento, const QList<ValorRechazado> &rechazados)
{
    if (DocumentHost *host = documento.host())
        for (const ValorRechazado &v : rechazados)
            host->AnadirError(documento.NombreSolicitud(), v.mensaje, v.campo, -1);
}

} // namespace vv::form
