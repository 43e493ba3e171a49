#pragma once
// Building blocks shared by the field checks of the form and of the company pages. Their names
// stay in `comprobacion`: each file that calls them unqualified declares the ones it uses.
#include "core/widgets/controls.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vv {
class ComponentRegistry;
}

namespace vv::form {

namespace comprobacion {

// The edit of that name, or nullptr.
TPBEditEx *edit(const ComponentRegistry &registry, const QString &name);

// Hooks chained after whatever the control already runs.
void alEntrar(QWidget *w, NotifyEvent f);
void alSalir(QWidget *w, NotifyEvent f);
void alCambiar(QWidget *w, NotifyEvent f); // edits, memos and combo boxes
// The control's exit check (runs on leaving a non-empty field). Whole-form validation runs it
// on stored values too, so it only judges and rewrites the text: what else follows an accepted
// text (a lookup, a question) goes to alSalir.
void comprobar(QWidget *w, ExitCheck check);

// An amount edit shows its plain number while edited (LimpiarImporte on entering).
void importeAlEntrar(QWidget *w);

// Help text "ajuda<n>.rvf" when the entered field is empty and has a help number n. Failures
// are swallowed.
void mostrarAyudaCampo(QWidget *w, QPair<int, int> (*tamano)(int));

// The message of a validation code (language "cat").
QString mensaje(const QString &codigo);

// After a valid five-character postal code: municipality and comarca from the postal-code list.
void buscarMunicipio(const QString &codigoPostal, TPBEditEx *municipio, TPBEditEx *comarca);

// A field whose requirement depends on `maestro`: applies while the master holds a text.
void actualizarDependientes(const ComponentRegistry &registry, QWidget *maestro);

// The messages of an exit check that can raise two, as one text, one per line: a check only
// judges (validation runs it on stored values), so it shows nothing itself.
QString unirMensajes(const QStringList &mensajes);

// The field's maximum length as the form description gives it.
int longitudMaxima(const QWidget *w);

// While one lives, the company pages' checks read the other fields they judge a value with (the
// month of a day, the other shares of a share) from a stored company's values instead of the
// pages: validation judges every stored company with the pages' own checks. One at a time.
class LecturaRegistroEmpresa {
public:
    explicit LecturaRegistroEmpresa(const QHash<QString, QString> &valores);
    ~LecturaRegistroEmpresa();
    LecturaRegistroEmpresa(const LecturaRegistroEmpresa &) = delete;
    LecturaRegistroEmpresa &operator=(const LecturaRegistroEmpresa &) = delete;
    // The values being judged, or nullptr while the checks read the pages.
    static const QHash<QString, QString> *activa();
};

// The contact and identity fields that the form and the company pages both carry.
struct CamposContacto {
    struct Postal {
        QString codigo, municipio, comarca;
        bool prefijoCatalunya; // only Catalan postal codes (08, 17, 25, 43) are accepted
    };
    QString nif, dni;
    QList<Postal> postales;
    QStringList correos, telefonos;
    QString fax, anyoConstitucion, anyoFinanciero;
};
// Binds their exit checks: NIF, DNI, postal codes with the municipality lookup, e-mail
// addresses, telephones, fax and the two year fields.
void comprobarContacto(const ComponentRegistry &registry, const CamposContacto &campos);

} // namespace comprobacion

} // namespace vv::form

namespace vv::form {
class TFrame_empresas;
class ComprobacionesPIC;
// The company pages' checks; the form's links serve them too.
void instalarComprobacionesEmpresa(TFrame_empresas &frame, ComprobacionesPIC &comprobaciones);
// The company pages' help buttons, activity-code pickers and month and year choosers.
void instalarBotonesEmpresa(TFrame_empresas &frame);
} // namespace vv::form
