#pragma once
// The field checks of the application form and of its company pages: what runs when a field is
// entered (help text, an amount prepared for editing), typed into (key filters, mirrors, joined
// names, memo line limits) and left (validators with their messages, postal-code lookup, project
// dates copied into the participant companies), and the applicant-type change that may discard
// the applicant's expense tables. Handlers are bound to the controls' hooks (OnEnter, OnExit,
// exitCheck, OnChange), chained after any handler already bound.
#include "form/partes.h"

#include <QObject>
#include <QString>

class QWidget;

namespace vv {
class TPBEditEx;
}

namespace vv::FicheroDatos {
class TXMLAnexosType;
}

namespace vv::form {

class TFPIC;
class TFrame_empresas;

// The installed checks of one form (a child of the form).
class ComprobacionesPIC : public QObject, public ParteComprobaciones {
    Q_OBJECT
public:
    explicit ComprobacionesPIC(TFPIC &form);

    // Item index of `dadesmida` after its last accepted change; the opener sets it after loading.
    int TipoAnterior = -1;

    // Applicant type changed: asks before a change that discards the applicant's expense tables.
    void dadesmidaChange() override;
    int TamanoRecordado() const override { return TipoAnterior; }
    // Empties the applicant's expense tables and their totals, then recomputes the budget.
    void VaciarDesglosesSolicitante() override;
    // Legal entity changed: enables or clears the fields that depend on it.
    void dadestipusChange();

    // The checks installed on `form`, or nullptr.
    static ComprobacionesPIC *de(const TFPIC &form);

    // Internal: used by the handlers.
    TFPIC &form() const { return m_form; }
    bool abriendo() const;
    bool cargandoEmpresa() const;
    void irAControl(QWidget *control) const;
    // The participation total of `GridCapital` in hundredths of a percent.
    qint64 sumaCapital() const;
    void calcularDuracion() const;
    // Writes project-wide values into every company annex and the company pages, keeping the
    // shown company's validation state.
    void copiarAEmpresas(const QList<QPair<QString, QString>> &campos) const;

private:
    TFPIC &m_form;
    bool m_enTipo = false;
};

// Installs every check on the form and on its company pages, and the checks as the form's
// ParteComprobaciones. Call once, after the form is built. The checks reach the company pages,
// the budget and the applicant-type rules through the form's other parts.
ComprobacionesPIC &InstalarComprobaciones(TFPIC &form);

// The company tax-code check of the applicant's NIF, for any edit that holds such a code (the
// member dialog's NIF too): pads to 9 with "0", then checks and normalises. Answers the message
// to show ("Ha d'introduir un NIF vàlid") or empty; usable as an edit's exitCheck.
QString ComprobarNIFEmpresa(QString &texto);

// A project date ("dginiral" or "dgfinral") judged as leaving the field judges it, beside the
// other date the form holds; the order of the two is the end's to answer for. The refusal's
// message, or empty (`texto` then holds the date as dd/mm/yyyy). Never raises.
QString JuzgarFechaProyecto(const TFPIC &form, const QString &campo, QString &texto);

// Help window size (height, width) for a help number entered on the form or the company pages.
QPair<int, int> TamanoAyudaFormulario(int numero);
QPair<int, int> TamanoAyudaEmpresa(int numero);
// Size (height, width) of the help window of a company-page help button that shows its own
// help number.
QPair<int, int> TamanoAyudaBotonEmpresa(int numero);

} // namespace vv::form
