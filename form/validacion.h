#pragma once
// Whole-document validation of the application form: the required fields page by page, the
// rules of the first two pages, the participants, the activity dates, the declarations, the
// harassment measures and the attached report. Every problem becomes one entry of the error
// list naming the control to go to (row -1); nothing is shown to the user here. A stored value
// that is not a date or an amount is one entry, named by its field's own check; the rules that
// would read it pass it by and the validation goes on.
#include <QString>
#include <QStringList>

#include <initializer_list>


class QWidget;

namespace vv::form {

class TFPIC;

// What the main window tells the user when the validation added no entry.
QString textoValidacionCorrecta();

// The scroll boxes whose required fields the validation never checks.
const QStringList &paginasSinValidar();

class ValidadorSolicitud {
public:
    // The entries go to the form's host (its error list), named after the form's document.
    explicit ValidadorSolicitud(TFPIC &form);
    virtual ~ValidadorSolicitud();

    // Adds the entries in the order of the rules.
    void ValidarSolicitud();
    // The rules of the page "Sol·licitud" (requested amount, minimum eligible cost).
    void ValidarPaginaSolicitud();
    // The rules of the page "Empresa" (capital distribution, number of participants, budget).
    void ValidarPaginaEmpresa();
    // Total of the "% Participació" column of `GridCapital` (TotalParticipacion); 0 when
    // the total is not positive.
    double SumaCapital() const;

protected:
    // The required-field check of one page (a scroll box): the form's ObtenerControles on the
    // box, then its ValidarObligatorios on the result.
    virtual void ObligatoriosPagina(QWidget *pagina);

private:
    QString texto(const char *nombre) const;
    bool marcado(const char *nombre) const;
    void error(const QString &mensaje, const char *control);
    void obligatorios(QWidget *pagina);
    void participantes();
    void indicadoresDespesa();
    void prototipo();
    // The grids (the applicant's and every company's) that a question answered "No" or left
    // unanswered excludes hold no rows.
    void gridsBajoNo();
    void fechasActividades();
    void declaraciones();
    void medidasAcoso();
    void titulosPersonal();
    void adjunto();

    TFPIC &m_form;
};

// ValidadorSolicitud(form).ValidarSolicitud().
void ValidarSolicitud(TFPIC &form);
// Installs this as the form's whole-form validation (ParteValidacion).
void instalarValidacion(TFPIC &form);

} // namespace vv::form
