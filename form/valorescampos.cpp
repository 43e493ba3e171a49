#include "form/valorescampos.h"

#include "core/vverror.h"
#include "core/widgets/builder.h"
#include "core/widgets/controls.h"
#include "core/xmltree.h"
#include "form/comprobaciones.h"
#include "form/comprobaciones_comun.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QComboBox>

#include <exception>
#include <functional>

namespace vv::form {

namespace {

QString nombreDe(QWidget *w)
{
    const FieldControl *f = FieldControl::of(w);
    return f && !f->NombreCampo.isEmpty() ? f->NombreCampo : w->objectName();
}

QString comillas(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }


// Judges a field whose check runs after leaving it rather than as its exit check: true when
// it is one, with the refusal in `motivo`.
using JuezPropio = std::function<bool(QWidget *, QString &texto, QString &motivo)>;

// The entry of a stored value of field `w` (`deQuien` names whose it is, after the field), or
// the empty text when its check takes it as it stands.
QString juzgarValor(QWidget *w, const QString &guardado, const JuezPropio &propio, const QString &deQuien = {})
{
    const DataControl *d = DataControl::of(w);
    if (!d || guardado.isEmpty())
        return {};
    QString normal = guardado;
    QString motivo;
    if (propio && propio(w, normal, motivo)) {
        // judged
    } else if (!d->exitCheck) {
        return {};
    } else {
        try {
            motivo = d->checkText(normal);
        } catch (const VvError &e) {
            motivo = e.text();
        } catch (const std::exception &e) {
            motivo = QString::fromUtf8(e.what());
        }
    }
    const QString campo = QStringLiteral("El valor ") + comillas(guardado) + QStringLiteral(" del camp ")
                          + comillas(nombreDe(w)) + deQuien;
    if (!motivo.isEmpty())
        return campo + QStringLiteral(" no és vàlid: ") + motivo;
    if (normal != guardado)
        return campo + QStringLiteral(" no està escrit com el camp demana: ") + comillas(normal) + QLatin1Char('.');
    return {};
}

QList<ValorRechazado> juzgarValores(const QList<QWidget *> &campos, const JuezPropio &propio)
{
    QList<ValorRechazado> out;
    for (QWidget *w : campos)
        if (const DataControl *d = DataControl::of(w))
            if (const QString m = juzgarValor(w, d->fieldText(), propio); !m.isEmpty())
                out.append({w, m});
    return out;
}

} // namespace

QList<ValorRechazado> ValoresRechazados(const QList<QWidget *> &campos) { return juzgarValores(campos, {}); }

QList<ValorRechazado> ValoresRechazados(const TFPIC &form)
{
    const QWidget *empresas = form.Frame_empresas1();
    QList<QWidget *> campos;
    for (QWidget *w : form.registry().dataControls())
        if (!empresas || !empresas->isAncestorOf(w))
            campos.append(w);
    // The project dates are judged after leaving them (their check also moves the duration and
    // the companies' copies).
    return juzgarValores(campos, [&form](QWidget *w, QString &texto, QString &motivo) {
        if (w->objectName() != QLatin1String("dginiral") && w->objectName() != QLatin1String("dgfinral"))
            return false;
        motivo = JuzgarFechaProyecto(form, w->objectName(), texto);
        return true;
    });
}

QStringList ValoresRechazadosEmpresas(const ComponentRegistry &paginas, const XmlElement &anexos)
{
    QStringList out;
    int fila = 0;
    for (const XmlElement *anexo : anexos.elements(QStringLiteral("anexo"))) {
        if (!esRegistroEmpresa(*anexo))
            continue;
        ++fila;
        const QList<QPair<QString, QString>> campos = camposAnexo(*anexo);
        QHash<QString, QString> valores;
        for (const auto &[nombre, valor] : campos)
            valores.insert(nombre, valor);
        const QString deQuien = QStringLiteral(" de ")
                                + entidadParticipante({fila, valores.value(QStringLiteral("fitxempnom"))});
        const comprobacion::LecturaRegistroEmpresa lectura(valores);
        for (const auto &[nombre, valor] : campos) {
            QWidget *w = paginas.widget(nombre);
            // A list stores its item's index, which is no text its check could judge.
            if (!w || qobject_cast<QComboBox *>(w))
                continue;
            if (const QString m = juzgarValor(w, valor, {}, deQuien); !m.isEmpty())
                out.append(m);
        }
    }
    return out;
}

void InformarValoresRechazados(const TFSolicitud &documento, const QList<ValorRechazado> &rechazados)
{
    if (DocumentHost *host = documento.host())
        for (const ValorRechazado &v : rechazados)
            host->AnadirError(documento.NombreSolicitud(), v.mensaje, v.campo, -1);
}

} // namespace vv::form
